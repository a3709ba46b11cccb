// Sections: built-in groups · Resolver: references by name or id (groups, behaviours, atlases,
// resources) · indexes and duplicate checks (resources, game settings, behaviours) · attribute
// types and attached values · resources (sprites, actor types, tilesets) · scenes (grids, cells,
// actors, joints, regions) · config · assetScales and scaleFactor.
#include "Resolver.h"

#include "Fields.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace gamedata {

namespace {

// Ids and names every game starts with. indexGame() enters them before the content's own groups,
// so content can reuse neither. Two of these ids are also written out as defaults further down: 3
// for an actor type without a group and 1 for a terrain region without one, so renumbering here
// means changing those too.
const std::vector<Group>& builtInGroups() {
    static const std::vector<Group> groups = {
        {-2, "Regions", {}}, {0, "Players", {}}, {1, "Terrain", {}}, {2, "Doodads", {}}, {3, "Actors", {}}};
    return groups;
}

// A reference as error messages print it: a name in quotes, an id as a bare number.
std::string show(const Ref& r) { return r.byName ? "\"" + r.name + "\"" : std::to_string(r.id); }

// Attributes whose kind a script class fixes: the scripts read them as that kind, and a number
// outside its range names nothing the engine has. A behaviour of such a class may declare fewer
// attributes (the class keeps its own defaults), but none of another type.
struct ScriptAttribute {
    // Compared with the name of a behaviour's attribute definition, underscore included; the
    // display text only appears in messages.
    const char* field;
    const char* display;
    std::vector<std::string> types;
    // The default bounds are wide enough that checkRange() lets ordinary numbers through, so an
    // entry sets low, high and range together or none of them.
    double low = -1e300, high = 1e300;
    const char* range = "";  // what the range is, for the message
};

// Returns null for a class that is not in the table, which leaves its attributes without extra
// type or range checks. The result points into a static map, so it stays valid for the whole run.
const std::vector<ScriptAttribute>* scriptAttributes(const std::string& classname) {
    // Each list holds the type names accepted for one kind. A number may be declared as "number",
    // "float" or "int", while a list or an actor has one spelling only.
    static const std::vector<std::string> NUMBER = {"number", "float", "int"}, FLAG = {"bool", "boolean"},
                                          SOUND = {"sound"}, LIST = {"list"}, ACTOR = {"actor"}, TEXT = {"text"},
                                          FONT = {"font"};
    static const std::map<std::string, std::vector<ScriptAttribute>> classes = {
        {"scripts.Design_406_406_Jukebox2",
         {{"_SFXPlaylist", "SFX Playlist", LIST},
          {"_NoRepeatDelay", "No Repeat Delay", NUMBER},
          {"_MusicChannel", "Music Channel", NUMBER, 0, 31, "the engine's sound channels"},
          {"_AutoplayTrack", "Autoplay Track", SOUND},
          {"_PlayTrackonSceneLoad", "Play Track on Scene Load", FLAG},
          {"_LastTrack", "Last Track", SOUND},
          {"_TrackRequested", "Track Requested", FLAG},
          {"_RefreshTrackRate", "Refresh Track Rate", NUMBER},
          {"_ForceRestart", "Force Restart", FLAG},
          {"_UseBackupTrack", "Use Backup Track", FLAG},
          {"_BackupTrack", "Backup Track", SOUND},
          {"_UsingBackupTrack", "Using Backup Track", FLAG},
          {"_LoopMusic", "Loop Music", FLAG},
          {"_rnd", "rnd", NUMBER},
          {"_LoopOnce", "Loop Once", FLAG},
          {"_MasterVolume", "Master Volume", NUMBER},
          {"_Distance", "Distance", NUMBER},
          {"_DistanceMultiplier", "Distance Multiplier", NUMBER},
          {"_Player", "Player", ACTOR},
          {"_SoundData", "Sound Data", LIST},
          {"_ch", "ch", NUMBER},
          {"_Channels", "Channels", LIST},
          {"_y", "y", NUMBER},
          {"_x", "x", NUMBER},
          {"_z", "z", NUMBER},
          {"_level", "level", NUMBER}}},
        // --- console --- "Load Game Behavior": its words, lists and fonts are read as such.
        {"scripts.Design_202_202_LoadGameBehavior",
         {{"_MessagesList", "Messages List", LIST},     {"_n", "n", NUMBER},
          {"_start", "start", NUMBER},                  {"_Rows", "Rows", NUMBER},
          {"_Row", "Row", NUMBER},                      {"_StartY", "Start Y", NUMBER},
          {"_StartX", "Start X", NUMBER},               {"_EventsList", "Events List", LIST},
          {"_Event", "Event", TEXT},                    {"_Libraries", "Libraries", LIST},
          {"_Library", "Library", TEXT},                {"_m", "m", TEXT},
          {"_Hue", "Hue", NUMBER},                      {"_Ready", "Ready", FLAG},
          {"_Command", "Command", LIST},                {"_ValidCommand", "Valid Command", FLAG},
          {"_path", "path", TEXT},                      {"_Closing", "Closing", FLAG},
          {"_TheFont", "The Font", FONT},               {"_ind", "ind", NUMBER},
          {"_maxl", "maxl", NUMBER},                    {"_MapCount", "Map Count", NUMBER},
          {"_CurrentMap", "Current Map", NUMBER},       {"_ErrorPause", "Error Pause", FLAG},
          {"_TheFont2", "The Font 2", FONT},            {"_Unrecoverable", "Unrecoverable", FLAG},
          {"_EnterBehavior", "Enter Behavior", TEXT},   {"_SubCommand", "Sub Command", LIST},
          {"_CanMapEdit", "Can Map Edit", FLAG},        {"_NoDraw", "No Draw", FLAG}}},
    };
    auto it = classes.find(classname);
    return it == classes.end() ? nullptr : &it->second;
}

// Null has two causes, an unlisted class or a field the class does not list, and callers treat
// both as "nothing fixed". That is why a behaviour may declare attributes the table does not know.
const ScriptAttribute* scriptAttribute(const std::string& classname, const std::string& field) {
    const auto* list = scriptAttributes(classname);
    if (!list) return nullptr;
    for (const auto& a : *list)
        if (a.field == field) return &a;
    return nullptr;
}

// Quotes the words and separates them with commas for a message: number, float and int become
// "number", "float", "int". An empty list gives an empty string.
std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "\"" : ", \"") + w + "\"";
    return out;
}

// Turns the references in a Content into ids, in place. The index passes fill the maps below and
// refuse duplicates; the later passes look names and ids up in them and store the result back into
// the content. Code after a fail() goes on to use the iterator or pointer just tested, so it
// relies on fail() not returning.
struct Resolver {
    explicit Resolver(Content& content) : c(content) {}
    Content& c;

    // Holds built-in and content groups alike, so a lookup does not tell them apart.
    std::map<int32_t, std::string> groupById;
    std::map<std::string, int32_t> groupByName;
    // Points at elements of c.behaviors, so that vector must not grow or be reordered once
    // indexBehaviors() has run. The same holds for autotileById and the game's autotile formats.
    std::map<int32_t, const Behavior*> behaviorById;
    std::map<std::string, int32_t> behaviorByName;
    std::set<int32_t> atlasIds;
    std::map<std::string, int32_t> atlasByName;
    // Resources: id -> kind ("sprite", "actortype", ...), names by name space.
    std::map<int32_t, std::string> resourceKind;
    // These kinds share one name space: a font and a sound cannot have the same name, but a sprite
    // and an actor type can, because sprites have their own map.
    std::map<std::string, int32_t> resourceByName;   // every kind but sprites
    std::map<std::string, int32_t> spriteByName;
    // Filled by resources() and read by scene() for actors that name no group, so the actor types
    // have to be resolved before any scene.
    std::map<int32_t, int32_t> actorTypeGroup;
    std::map<std::string, int32_t> sceneByName;
    std::set<int32_t> sceneIds;
    std::set<int32_t> shapeIds;
    std::map<int32_t, const AutotileFormat*> autotileById;
    std::map<std::string, int32_t> autotileByName;
    std::map<std::string, int32_t> tilesetByName;

    // The word in "what" only colours the message for an unknown name. An id is checked against
    // the known groups as well, so the result is a group that exists either way.
    int32_t group(const Ref& r, const std::string& what) {
        if (r.byName) {
            auto it = groupByName.find(r.name);
            if (it == groupByName.end()) fail(r.where, "no " + what + " group is named \"" + r.name + "\"");
            return it->second;
        }
        if (!groupById.count(r.id)) fail(r.where, "no group has the id " + std::to_string(r.id));
        return r.id;
    }

    int32_t behavior(const Ref& r) {
        if (r.byName) {
            auto it = behaviorByName.find(r.name);
            if (it == behaviorByName.end()) fail(r.where, "no behaviour is named \"" + r.name + "\"");
            return it->second;
        }
        if (!behaviorById.count(r.id)) fail(r.where, "no behaviour has the id " + std::to_string(r.id));
        return r.id;
    }

    int32_t atlas(const Ref& r) {
        // An atlas is optional, and a reference left out becomes 0 without a check that such an
        // atlas is defined. An id that is written out has to be defined.
        if (!r.present()) return 0;
        if (r.byName) {
            auto it = atlasByName.find(r.name);
            if (it == atlasByName.end()) fail(r.where, "no atlas is named \"" + r.name + "\"");
            return it->second;
        }
        if (!atlasIds.count(r.id)) fail(r.where, "no atlas has the id " + std::to_string(r.id));
        return r.id;
    }

    // A resource of one kind ("sprite", "font", ...), or of any kind when kind is empty.
    int32_t resource(const Ref& r, const std::string& kind) {
        int32_t id = r.id;
        if (r.byName) {
            // Both name spaces are searched up front because an empty kind may match either of
            // them.
            auto shared = resourceByName.find(r.name);
            auto sprite = spriteByName.find(r.name);
            if (kind == "sprite") {
                if (sprite == spriteByName.end()) fail(r.where, "no sprite is named \"" + r.name + "\"");
                id = sprite->second;
            } else if (shared != resourceByName.end() && (kind.empty() || resourceKind[shared->second] == kind)) {
                // Without a kind, a name held by both a sprite and another resource has no single
                // answer, so the id is demanded instead of preferring one of them.
                if (kind.empty() && sprite != spriteByName.end())
                    fail(r.where, "\"" + r.name + "\" names a sprite and another resource: write the id");
                id = shared->second;
            } else if (kind.empty() && sprite != spriteByName.end()) {
                id = sprite->second;
            } else {
                // Also reached when the name exists but belongs to another kind: asking for a
                // sound by the name of a font reports that no sound has that name.
                fail(r.where, "no " + (kind.empty() ? std::string("resource") : kind) + " is named \"" + r.name + "\"");
            }
        }
        // Serves both paths. Names found above are already of the right kind, so these checks
        // matter for references by id: id 12 asked for as a sprite but registered as a font fails
        // with "resource 12 is a font, not a sprite".
        auto it = resourceKind.find(id);
        if (it == resourceKind.end()) fail(r.where, "no resource has the id " + std::to_string(id));
        if (!kind.empty() && it->second != kind)
            fail(r.where, "resource " + show(r) + " is a " + it->second + ", not a " + kind);
        return id;
    }

    // Registers one resource. A negative id means none was given and takes the next free one;
    // "next" is a reference, so the counter carries on across resources and kinds. The kind string
    // stored here is the one resource() compares with, so both must spell it alike, as in "actor
    // type" with a space.
    void head(ResourceHead& h, const std::string& kind, int32_t& next) {
        if (h.id < 0) h.id = next++;
        if (resourceKind.count(h.id))
            fail(Where{h.where.file, h.where.line, h.where.key + ".id"},
                 "duplicate resource id " + std::to_string(h.id) + " (also a " + resourceKind[h.id] + ")");
        resourceKind[h.id] = kind;
        auto& names = kind == "sprite" ? spriteByName : resourceByName;
        // emplace leaves an existing entry alone and reports false, which is how a duplicate name
        // is noticed without a separate lookup.
        if (!names.emplace(h.name, h.id).second)
            fail(Where{h.where.file, h.where.line, h.where.key + ".name"},
                 "duplicate resource name \"" + h.name + "\"");
    }

    // Works in two rounds, because automatic ids must not take one that is written further down.
    // The first round finds the highest id in use, the second hands out ids above it.
    void indexResources() {
        int32_t maxId = 0;
        auto seen = [&](const ResourceHead& h) { maxId = std::max(maxId, h.id); };
        for (auto& x : c.sprites) seen(x.head);
        for (auto& x : c.actorTypes) seen(x.head);
        for (auto& x : c.tilesets) seen(x.head);
        for (auto& x : c.backgrounds) seen(x.head);
        for (auto& x : c.fonts) seen(x.head);
        for (auto& x : c.sounds) seen(x.head);
        // With 40 as the highest written id, the first resource without one gets 41 and the next
        // 42, even if one is a sprite and the other a font. With no ids written, numbering starts
        // at 1. Automatic ids follow the order of the kinds and of the content, so inserting a
        // resource without an id shifts those after it.
        int32_t next = maxId + 1;
        for (auto& x : c.sprites) head(x.head, "sprite", next);
        for (auto& x : c.actorTypes) head(x.head, "actor type", next);
        for (auto& x : c.tilesets) head(x.head, "tileset", next);
        for (auto& x : c.backgrounds) head(x.head, "background", next);
        for (auto& x : c.fonts) head(x.head, "font", next);
        for (auto& x : c.sounds) head(x.head, "sound", next);
        for (auto& x : c.tilesets) {
            tilesetByName[x.head.name] = x.head.id;
            // Tested after head() has run, so that an automatic id is held to the limit too: one
            // very high id on a sprite can push a tileset without an id past it.
            if (x.head.id > kMaxTilesetId)
                fail(x.head.where, "a tileset id is at most " + std::to_string(kMaxTilesetId) +
                                       " (tile layers store it in 16 bits)");
        }
    }

    // Indexes groups, collision shapes, atlases and autotile formats. It runs first because values
    // and resources refer to these, and it resolves the collision pairs at once since they need
    // nothing but groups.
    void indexGame() {
        for (auto& g : builtInGroups()) {
            groupById[g.id] = g.name;
            groupByName[g.name] = g.id;
        }
        for (auto& g : c.game.groups) {
            Where w{g.where.file, g.where.line, g.where.key + ".id"};
            // Comes before the sign test, so reusing the built-in -2 is reported as a duplicate,
            // and other negative ids as out of range.
            if (groupById.count(g.id)) fail(w, "duplicate group id " + std::to_string(g.id));
            if (g.id < 0) fail(w, "a group id is 0 or more");
            groupById[g.id] = g.name;
            if (!groupByName.emplace(g.name, g.id).second)
                fail(Where{g.where.file, g.where.line, g.where.key + ".name"}, "duplicate group name \"" + g.name + "\"");
        }
        // Both sides become plain ids and are marked as such, so later readers of a pair need no
        // name lookup. This has to follow the loop over the content's groups, which a pair may
        // name.
        for (auto& p : c.game.pairs) {
            p.a.id = group(p.a, "");
            p.b.id = group(p.b, "");
            p.a.byName = p.b.byName = false;
        }
        for (auto& s : c.game.shapes)
            if (!shapeIds.insert(s.id).second)
                fail(Where{s.where.file, s.where.line, s.where.key + ".id"}, "duplicate collision shape id " + std::to_string(s.id));
        for (auto& a : c.game.atlases) {
            if (!atlasIds.insert(a.id).second)
                fail(Where{a.where.file, a.where.line, a.where.key + ".id"}, "duplicate atlas id " + std::to_string(a.id));
            // A name is optional here; an atlas without one can be referred to by id only.
            if (!a.name.empty() && !atlasByName.emplace(a.name, a.id).second)
                fail(Where{a.where.file, a.where.line, a.where.key + ".name"}, "duplicate atlas name \"" + a.name + "\"");
        }
        for (auto& f : c.game.autotileFormats) {
            if (!autotileById.emplace(f.id, &f).second)
                fail(Where{f.where.file, f.where.line, f.where.key + ".id"}, "duplicate autotile format id " + std::to_string(f.id));
            if (!f.name.empty()) autotileByName[f.name] = f.id;
        }
        std::set<std::string> attr;
        for (auto& [k, v] : c.game.attributes) (void)v, attr.insert(k);
    }

    // Gives ids to behaviours as indexResources() does to resources, but from a counter of their
    // own: a behaviour and a sprite may have the same id. It also checks attribute definitions,
    // leaving their default values to behaviorDefaults(), since those may name resources and
    // scenes not indexed yet.
    void indexBehaviors() {
        int32_t maxId = 0;
        for (auto& b : c.behaviors) maxId = std::max(maxId, b.id);
        int32_t next = maxId + 1;
        for (auto& b : c.behaviors) {
            if (b.id < 0) b.id = next++;
            if (!behaviorById.emplace(b.id, &b).second)
                fail(Where{b.where.file, b.where.line, b.where.key + ".id"}, "duplicate behaviour id " + std::to_string(b.id));
            if (!behaviorByName.emplace(b.name, b.id).second)
                fail(Where{b.where.file, b.where.line, b.where.key + ".name"}, "duplicate behaviour name \"" + b.name + "\"");
            // Declared inside the loop, so attribute ids and names have to be unique within one
            // behaviour, not across behaviours.
            std::set<int32_t> ids;
            std::set<std::string> names;
            for (auto& a : b.attributes) {
                Where w{a.where.file, a.where.line, a.where.key};
                if (!ids.insert(a.id).second) fail(Where{w.file, w.line, w.key + ".id"}, "duplicate attribute id " + std::to_string(a.id));
                if (!names.insert(a.name).second) fail(Where{w.file, w.line, w.key + ".name"}, "duplicate attribute name \"" + a.name + "\"");
                checkType(a.type, Where{w.file, w.line, w.key + ".type"});
                // For a listed script class the declared type must be one the script can read:
                // "_MusicChannel" of the jukebox class may be "int" but not "text". The type has
                // passed checkType() by now, so a misspelled one gets the more general message
                // first.
                if (const ScriptAttribute* fixed = scriptAttribute(b.classname, a.name)) {
                    if (std::find(fixed->types.begin(), fixed->types.end(), a.type) == fixed->types.end())
                        fail(Where{w.file, w.line, w.key + ".type"},
                             "\"" + std::string(fixed->display) + "\" of " + b.classname + " is of type " +
                                 joined(fixed->types) + ", not \"" + a.type + "\"");
                }
            }
        }
    }

    // The full set of type names a definition may use. typed() has a branch for each of them, so a
    // new name needs one there too.
    static void checkType(const std::string& type, const Where& w) {
        static const std::set<std::string> types = {
            "int", "float", "number", "bool", "boolean", "color", "sound", "font", "actortype",
            "actorgroup", "control", "effect", "animation", "game-attribute", "scene", "text",
            "list", "map", "actor", "joint", "region"};
        if (!types.count(type)) fail(w, "unknown attribute type \"" + type + "\"");
    }

    // A value of an attribute, typed by the attribute's definition.
    Value typed(const std::string& type, const Value& v, const Where& w) {
        // Declared to return a Value so that a branch can write "return wrong(...)" in one
        // statement.
        auto wrong = [&](const std::string& expected) -> Value {
            fail(w, "attribute of type \"" + type + "\" needs " + expected);
        };
        using K = Value::Kind;
        // A null passes for every type and stays null, so an attribute may be left without a
        // value.
        if (v.kind == K::Null) return v;
        if (type == "int" || type == "color") {
            if (v.kind != K::Int) return wrong("an integer");
            return v;
        }
        if (type == "float" || type == "number") {
            // A 3 written for a number attribute is stored as the real 3.0, so later readers find
            // one kind whichever way it was written.
            if (v.kind == K::Int) return Value::real(v.i);
            if (v.kind != K::Float) return wrong("a number");
            return v;
        }
        if (type == "bool" || type == "boolean") {
            if (v.kind != K::Bool) return wrong("a boolean");
            return v;
        }
        if (type == "text" || type == "control" || type == "effect" || type == "animation" ||
            type == "game-attribute") {
            if (v.kind != K::String) return wrong("a string");
            return v;
        }
        if (type == "sound" || type == "font" || type == "actortype") {
            // The attribute type is spelled "actortype" but the resource index says "actor type";
            // without this step the kind would never match.
            std::string kind = type == "actortype" ? "actor type" : type;
            if (v.kind == K::Int) {
                // -1 passes unchecked as an id that refers to no resource. Scene and group values
                // have no such exception.
                if (v.i == -1) return v;
                Ref r = Ref::ofId(v.i);
                r.where = w;
                return Value::integer(resource(r, kind));
            }
            if (v.kind != K::String) return wrong("a " + kind + " name or id");
            Ref r;
            r.byName = true;
            r.name = v.s;
            r.where = w;
            return Value::integer(resource(r, kind));
        }
        if (type == "scene") {
            if (v.kind == K::Int) {
                if (!sceneIds.count(v.i)) fail(w, "no scene has the id " + std::to_string(v.i));
                return v;
            }
            if (v.kind != K::String) return wrong("a scene name or id");
            auto it = sceneByName.find(v.s);
            if (it == sceneByName.end()) fail(w, "no scene is named \"" + v.s + "\"");
            return Value::integer(it->second);
        }
        // Builds a reference from the value so that group() does the lookup for both spellings,
        // with the attribute's position kept for messages.
        if (type == "actorgroup") {
            Ref r;
            r.where = w;
            if (v.kind == K::Int) r.id = v.i;
            else if (v.kind == K::String) r.byName = true, r.name = v.s;
            else return wrong("a group name or id");
            return Value::integer(group(r, ""));
        }
        if (type == "list") {
            if (v.kind != K::List) return wrong("an array");
            return v;
        }
        if (type == "map") {
            if (v.kind != K::Map) return wrong("a table");
            return v;
        }
        // Accepted by kind alone: these values are not looked up among a scene's actors, joints or
        // regions.
        if (type == "actor" || type == "joint" || type == "region") {
            if (v.kind != K::Int && v.kind != K::String) return wrong("an integer or a string");
            return v;
        }
        // Not reached for a type checkType() accepts. A type added there without a branch here
        // would pass through unconverted.
        return v;
    }

    // Resolves the behaviours attached to an actor type, a scene or a placed actor, along with the
    // values given to them. Needs indexBehaviors() first, and the other indexes for the values.
    void attachments(std::vector<Attachment>& list) {
        std::set<int32_t> seen;
        for (auto& a : list) {
            a.behavior.id = behavior(a.behavior);
            a.behavior.byName = false;
            // The id has just come from behavior(), which fails for unknown ones, so this entry
            // exists and the pointer is set.
            const Behavior& def = *behaviorById[a.behavior.id];
            if (!seen.insert(a.behavior.id).second)
                fail(a.behavior.where, "behaviour \"" + def.name + "\" is attached twice");
            std::set<int32_t> given;
            for (auto& v : a.values) {
                const AttributeDef* d = nullptr;
                // An attribute may be written by its name, its full name or its id in decimal
                // digits.
                for (auto& ad : def.attributes)
                    if (ad.name == v.attribute || ad.fullname == v.attribute || std::to_string(ad.id) == v.attribute) d = &ad;
                if (!d) fail(v.where, "behaviour \"" + def.name + "\" has no attribute \"" + v.attribute + "\"");
                // Compares ids, not the text written, so giving one attribute once by name and
                // once by id is caught as well.
                if (!given.insert(d->id).second) fail(v.where, "attribute given twice");
                v.attributeId = d->id;
                v.type = d->type;
                // The value is converted before its range is checked, so checkRange() sees the
                // form that will be stored.
                v.value = typed(d->type, v.value, v.where);
                checkRange(def.classname, d->name, v.value, v.where);
            }
            // Stored by ascending attribute id, so the order in which the values were written does
            // not matter to later readers.
            std::sort(a.values.begin(), a.values.end(),
                      [](const AttachedValue& x, const AttachedValue& y) { return x.attributeId < y.attributeId; });
        }
    }

    // Brings default values through the same type and range checks as attached ones. It is kept
    // apart from indexBehaviors() because a default may name a sound, a scene or an actor type.
    void behaviorDefaults() {
        for (auto& b : c.behaviors)
            for (auto& a : b.attributes) {
                const Where w{a.where.file, a.where.line, a.where.key + ".default"};
                a.defaultValue = typed(a.type, a.defaultValue, w);
                checkRange(b.classname, a.name, a.defaultValue, w);
            }
    }

    // A number of an attribute that its script class holds to a range.
    static void checkRange(const std::string& classname, const std::string& field, const Value& v, const Where& w) {
        const ScriptAttribute* fixed = scriptAttribute(classname, field);
        // Null and other values that are not numbers pass here; typed() has already judged their
        // kind.
        if (!fixed || (v.kind != Value::Kind::Int && v.kind != Value::Kind::Float)) return;
        const double x = v.kind == Value::Kind::Int ? v.i : v.f;
        // Both ends are allowed. For the jukebox's music channel 0 and 31 pass, while 32 fails
        // with "Music Channel" 32 is outside 0..31, followed by the range text.
        if (x >= fixed->low && x <= fixed->high) return;
        std::ostringstream text;
        text << "\"" << fixed->display << "\" " << x << " is outside " << fixed->low << ".." << fixed->high
             << ", " << fixed->range;
        fail(w, text.str());
    }

    // Resolves what each resource refers to and checks its parts. Actor types come before scenes,
    // which read their groups; atlas members come last, but need only the indexes.
    void resources() {
        for (auto& s : c.sprites) {
            s.head.atlasId = atlas(s.head.atlas);
            // Animation ids and names are unique per sprite; shape ids are unique per animation.
            std::set<int32_t> ids;
            std::map<std::string, int32_t> names;
            for (auto& a : s.animations) {
                Where w{a.where.file, a.where.line, a.where.key};
                if (!ids.insert(a.id).second) fail(Where{w.file, w.line, w.key + ".id"}, "duplicate animation id " + std::to_string(a.id));
                if (!names.emplace(a.name, a.id).second) fail(Where{w.file, w.line, w.key + ".name"}, "duplicate animation name \"" + a.name + "\"");
                std::set<int32_t> shapes;
                for (auto& sh : a.shapes) {
                    if (!shapes.insert(sh.id).second)
                        fail(Where{sh.where.file, sh.where.line, sh.where.key + ".id"}, "duplicate shape id " + std::to_string(sh.id));
                    // -1000 marks a shape that names no group. It cannot be mistaken for a real
                    // one, whose ids are -2 or from 0 upward.
                    sh.groupId = sh.group.present() ? group(sh.group, "") : -1000;
                }
            }
            if (s.animations.empty()) fail(s.head.where, "a sprite has at least one [[sprite.animation]]");
            const Ref& d = s.defaultAnimation;
            // Without a stated default the first animation in content order is used. The emptiness
            // check above has to come first, because front() needs an element.
            if (!d.present()) s.defaultAnimationId = s.animations.front().id;
            else if (d.byName) {
                auto it = names.find(d.name);
                if (it == names.end()) fail(d.where, "the sprite has no animation named \"" + d.name + "\"");
                s.defaultAnimationId = it->second;
            } else {
                if (!ids.count(d.id)) fail(d.where, "the sprite has no animation with the id " + std::to_string(d.id));
                s.defaultAnimationId = d.id;
            }
        }
        for (auto& a : c.actorTypes) {
            a.head.atlasId = atlas(a.head.atlas);
            a.spriteId = resource(a.sprite, "sprite");
            // An actor type without a group goes to the built-in group 3, "Actors"; one without an
            // event sheet gets -1.
            a.groupId = a.group.present() ? group(a.group, "") : 3;
            a.eventSheetId = a.eventSheet.present() ? behavior(a.eventSheet) : -1;
            actorTypeGroup[a.head.id] = a.groupId;
            attachments(a.behaviors);
        }
        for (auto& t : c.tilesets) {
            t.head.atlasId = atlas(t.head.atlas);
            std::set<int32_t> ids;
            for (auto& tile : t.tiles) {
                Where w{tile.where.file, tile.where.line, tile.where.key};
                if (!ids.insert(tile.id).second) fail(Where{w.file, w.line, w.key + ".id"}, "duplicate tile id " + std::to_string(tile.id));
                if (tile.id > kMaxTilesetId) fail(Where{w.file, w.line, w.key + ".id"}, "a tile id is at most 32767");
                // -1 means the tile has no collision shape; any other value must be the id of a
                // shape in the game settings.
                if (tile.collision != -1 && !shapeIds.count(tile.collision))
                    fail(Where{w.file, w.line, w.key + ".collision"}, "no collision shape has the id " + std::to_string(tile.collision));
                if (tile.autotile.present()) {
                    if (tile.autotile.byName) {
                        auto it = autotileByName.find(tile.autotile.name);
                        if (it == autotileByName.end()) fail(tile.autotile.where, "no autotile format is named \"" + tile.autotile.name + "\"");
                        tile.autotileId = it->second;
                    } else {
                        if (!autotileById.count(tile.autotile.id))
                            fail(tile.autotile.where, "no autotile format has the id " + std::to_string(tile.autotile.id));
                        tile.autotileId = tile.autotile.id;
                    }
                }
                // More than one duration means an animated tile. It or an autotile needs draw
                // steps of its own, while a plain tile may go without. The autotile id is resolved
                // just above, so this test has to stay below it.
                bool ownImage = tile.durations.size() > 1 || tile.autotileId != -1;
                if (ownImage && tile.draw.empty())
                    fail(w, "an animated or autotile tile draws its own image: give it [[...tile.draw]] steps");
            }
        }
        for (auto& b : c.backgrounds) {
            b.head.atlasId = atlas(b.head.atlas);
            if (b.frames.empty()) fail(b.head.where, "a background needs \"draw\" steps or [[background.frame]] tables");
        }
        for (auto& f : c.fonts) f.head.atlasId = atlas(f.head.atlas);
        for (auto& s : c.sounds) {
            s.head.atlasId = atlas(s.head.atlas);
            // The engine loads an effect only while an atlas above 0 is active; one of atlas 0
            // would stay silent for the whole game.
            if (!s.stream && s.head.atlasId <= 0) {
                const Where& h = s.head.where;
                // Points at the atlas reference if one was written, otherwise at where the sound's
                // atlas key would stand.
                fail(!s.head.atlas.where.file.empty() ? s.head.atlas.where : Where{h.file, h.line, h.key + ".atlas"},
                     "the effect \"" + s.head.name + "\" (" + std::to_string(s.head.id) +
                         ") loads only with an atlas above 0: give it one, or stream it");
            }
        }
        for (auto& a : c.game.atlases) {
            for (auto& m : a.members) {
                // An atlas may list resources of any kind, hence the empty kind. A name shared by
                // a sprite and another resource must therefore be given as an id here.
                m.id = resource(m, "");
                m.byName = false;
            }
        }
    }

    // Only registers ids and names, so that attribute values can refer to any scene before scene()
    // has resolved it. Scenes get no automatic ids, unlike resources and behaviours.
    void indexScenes() {
        for (auto& s : c.scenes) {
            Where w{s.where.file, s.where.line, s.where.key};
            if (!sceneIds.insert(s.id).second) fail(Where{w.file, w.line, w.key + ".id"}, "duplicate scene id " + std::to_string(s.id));
            if (!sceneByName.emplace(s.name, s.id).second) fail(Where{w.file, w.line, w.key + ".name"}, "duplicate scene name \"" + s.name + "\"");
        }
    }

    // A grid cell: "." empty, "T" tile T of the layer's tileset, "S:T" tile T of tileset S,
    // each optionally followed by "/A", the cell's autotile value.
    Layer::Cell cell(const std::string& token, int32_t layerTileset, const Where& w) {
        Layer::Cell out;
        // An empty cell keeps the defaults of Layer::Cell and needs no tileset, so a layer of dots
        // may leave its tileset out.
        if (token == ".") return out;
        std::string body = token;
        auto slash = body.find('/');
        auto number = [&](const std::string& text, const std::string& what) {
            // Digits only, so signs and blanks are refused before the conversion. 32767 still
            // fits; 32768 is reported.
            if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
                fail(w, "cell \"" + token + "\": " + what + " is not a number");
            long v = std::stol(text);
            if (v > 32767) fail(w, "cell \"" + token + "\": " + what + " does not fit in 16 bits");
            return static_cast<int32_t>(v);
        };
        // The autotile part is cut off first, leaving the tile number at the end of the text. The
        // first slash and the first colon split the token, so a tileset whose name contains either
        // has to be given by id.
        if (slash != std::string::npos) {
            out.autotile = number(body.substr(slash + 1), "the autotile value");
            body = body.substr(0, slash);
        }
        auto colon = body.find(':');
        if (colon != std::string::npos) {
            std::string ts = body.substr(0, colon);
            Ref r;
            r.where = w;
            // Text made of digits alone is read as an id, so a tileset whose name is a number
            // cannot be named in a cell.
            if (!ts.empty() && ts.find_first_not_of("0123456789") == std::string::npos) r.id = number(ts, "the tileset");
            else r.byName = true, r.name = ts;
            out.tileset = resource(r, "tileset");
            body = body.substr(colon + 1);
        } else {
            if (layerTileset < 0) fail(w, "cell \"" + token + "\" names no tileset and the layer has no \"tileset\"");
            out.tileset = layerTileset;
        }
        out.tile = number(body, "the tile");
        const Tileset* ts = nullptr;
        // Finds the tileset again by id. One is sure to match, because the id came from resource()
        // with the kind "tileset", and only entries of c.tilesets are registered as that.
        for (auto& t : c.tilesets) if (t.head.id == out.tileset) ts = &t;
        bool found = false;
        for (auto& t : ts->tiles) found = found || t.id == out.tile;
        if (!found) fail(w, "cell \"" + token + "\": tileset \"" + ts->head.name + "\" has no tile " + std::to_string(out.tile));
        return out;
    }

    // Resolves one scene in an order that matters: layers before actors, which are placed on them,
    // and actors before joints, which connect them.
    void scene(Scene& s) {
        s.atlasIds.clear();
        for (auto& a : s.atlases) s.atlasIds.push_back(atlas(a));
        s.eventSheetId = s.eventSheet.present() ? behavior(s.eventSheet) : -1;
        attachments(s.behaviors);
        std::map<int32_t, const Layer*> layerById;
        std::map<std::string, int32_t> layerByName;
        // Integer division, so a remainder smaller than a tile adds no column or row: a width of
        // 650 with tiles of 32 gives 20 columns. Both tile sizes must be nonzero by now.
        int32_t cols = s.width / s.tileWidth, rows = s.height / s.tileHeight;
        // A scene without layers is given the engine's default layer, ID 0: its actors go there.
        int32_t firstTiles = s.layers.empty() ? 0 : -1;
        for (auto& l : s.layers) {
            // Colour and gradient layers enter neither map, so an actor's layer reference cannot
            // find one.
            if (l.kind == Layer::Kind::Color || l.kind == Layer::Kind::Gradient) continue;
            Where w{l.where.file, l.where.line, l.where.key};
            if (!layerById.emplace(l.id, &l).second) fail(Where{w.file, w.line, w.key + ".id"}, "duplicate layer id " + std::to_string(l.id));
            if (!layerByName.emplace(l.name, l.id).second) fail(Where{w.file, w.line, w.key + ".name"}, "duplicate layer name \"" + l.name + "\"");
            if (l.kind == Layer::Kind::Image) {
                l.backgroundId = resource(l.background, "background");
                continue;
            }
            // Remembers the first tile layer as the place for actors that name no layer. It is set
            // before the grid is looked at, so a layer without a grid counts too.
            if (firstTiles < 0) firstTiles = l.id;
            int32_t ts = l.tileset.present() ? resource(l.tileset, "tileset") : -1;
            l.cells.clear();
            // Leaves the cells empty, which is how a layer without a grid differs from one whose
            // cells are all dots.
            if (!l.hasGrid) continue;
            if (static_cast<int32_t>(l.grid.size()) != rows)
                fail(Where{w.file, w.line, w.key + ".grid"}, "the grid has " + std::to_string(l.grid.size()) +
                                                                 " rows; the scene has " + std::to_string(rows));
            for (size_t r = 0; r < l.grid.size(); ++r) {
                Where rw{w.file, w.line, w.key + ".grid[" + std::to_string(r) + "]"};
                // Cells are separated by any run of blanks, so columns may be aligned freely, but
                // a tileset name with a space in it cannot be used in a cell.
                std::istringstream in(l.grid[r]);
                std::string token;
                int32_t n = 0;
                while (in >> token) {
                    // Cells are appended row by row, giving cell (column, row) the index row *
                    // cols + column. The exact row and column counts demanded around this keep
                    // that true.
                    l.cells.push_back(cell(token, ts, rw));
                    ++n;
                }
                if (n != cols)
                    fail(rw, "the row has " + std::to_string(n) + " cells; the scene has " + std::to_string(cols) + " columns");
            }
        }
        std::set<int32_t> aids;
        int32_t maxAid = 0;
        for (auto& p : s.actors) maxAid = std::max(maxAid, p.aid);
        // Actors without an id are numbered from one above the highest id written in this scene,
        // so the count starts afresh in each scene.
        int32_t nextAid = maxAid + 1;
        for (auto& p : s.actors) {
            Where w{p.where.file, p.where.line, p.where.key};
            if (p.aid < 0) p.aid = nextAid++;
            if (!aids.insert(p.aid).second) fail(Where{w.file, w.line, w.key + ".aid"}, "duplicate actor id " + std::to_string(p.aid));
            p.typeId = resource(p.type, "actor type");
            if (!p.layer.present()) {
                // This is the first tile layer, 0 for a scene without layers, or -1 if the scene
                // has layers but none of them holds tiles.
                p.layerId = firstTiles;
            } else if (p.layer.byName) {
                auto it = layerByName.find(p.layer.name);
                if (it == layerByName.end()) fail(p.layer.where, "the scene has no layer named \"" + p.layer.name + "\"");
                p.layerId = it->second;
            } else {
                // -1 is accepted as written, and 0 is accepted in a scene without layers, where it
                // means the default layer. Any other id must belong to a tile or image layer of
                // this scene.
                if (p.layer.id != -1 && !layerById.count(p.layer.id) && !(s.layers.empty() && p.layer.id == 0))
                    fail(p.layer.where, "the scene has no layer with the id " + std::to_string(p.layer.id));
                p.layerId = p.layer.id;
            }
            // A group on the placed actor wins over that of its type. The type's group was
            // recorded by resources(), and typeId is set above, so the entry exists.
            p.groupId = p.group.present() ? group(p.group, "") : actorTypeGroup[p.typeId];
            attachments(p.behaviors);
        }
        std::set<int32_t> regionIds, terrainIds;
        for (auto& r : s.regions) {
            // Terrain and ordinary regions are counted apart, so one of each may share an id.
            // Negative ids are not compared at all.
            if (r.id >= 0 && !(r.terrain ? terrainIds : regionIds).insert(r.id).second)
                fail(Where{r.where.file, r.where.line, r.where.key + ".id"}, "duplicate region id " + std::to_string(r.id));
            // Terrain without a group goes to the built-in group 1, "Terrain". Groups of ordinary
            // regions are not looked up here.
            if (r.terrain) r.groupId = r.group.present() ? group(r.group, "") : 1;
        }
        std::set<int32_t> jointIds;
        for (auto& j : s.joints) {
            Where w{j.where.file, j.where.line, j.where.key};
            if (!jointIds.insert(j.id).second) fail(Where{w.file, w.line, w.key + ".id"}, "duplicate joint id " + std::to_string(j.id));
            if (!aids.count(j.actor1)) fail(Where{w.file, w.line, w.key + ".actor1"}, "no actor of the scene has the id " + std::to_string(j.actor1));
            // An actor2 of -1 ties the joint to the ground instead of a second actor. A stick
            // joint is excluded from this and needs two actors of the scene.
            bool ground = j.actor2 == -1 && j.kind != Joint::Kind::Stick;
            if (!ground && !aids.count(j.actor2))
                fail(Where{w.file, w.line, w.key + ".actor2"}, "no actor of the scene has the id " + std::to_string(j.actor2));
        }
    }

    // Checks that the scene the game starts with exists; the other settings pass without a look.
    void config() {
        for (auto& [k, v] : c.config)
            if (k == "initSceneID" && !sceneIds.count(v.i))
                fail(Where{"config.toml", c.configLines.line["initSceneID"], "engine.initSceneID"}, "no scene has the id " + std::to_string(v.i));
    }

    // The index passes come first because references may point forward, to things defined later in
    // the content. Defaults, resources and scenes then resolve values against the finished
    // indexes, and scenes follow resources because they use the actor types' groups.
    void run() {
        indexGame();
        indexBehaviors();
        indexResources();
        indexScenes();
        behaviorDefaults();
        resources();
        for (auto& s : c.scenes) scene(s);
        config();
    }
};

}  // namespace

// Changes the content in place. The indexes live only as long as this call, and afterwards the
// content carries the ids it needs.
void resolve(Content& content) { Resolver(content).run(); }

// The scales listed in the config, with "1x" put in front if it is missing: "2x", "4x" gives "1x",
// "2x", "4x". A list that already has "1x" keeps its order, and a config without scales gives "1x"
// alone.
std::vector<std::string> assetScales(const Content& content) {
    std::vector<std::string> out;
    for (auto& [k, v] : content.config)
        if (k == "scales")
            for (auto& s : v.list) out.push_back(s.s);
    if (std::find(out.begin(), out.end(), "1x") == out.end()) out.insert(out.begin(), "1x");
    return out;
}

// Drops the last character, whatever it is, and reads the rest as a number: "1.5x" gives 1.5.
// std::stod throws if no number is left.
double scaleFactor(const std::string& scale) { return std::stod(scale.substr(0, scale.size() - 1)); }

}  // namespace gamedata
