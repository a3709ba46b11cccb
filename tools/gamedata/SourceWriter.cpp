// Sections: number and value printing · Writer: names for references (a name where it is
// unique, else the id) · config.toml, game.toml, behaviors.toml · sprites, actor types, tilesets,
// backgrounds, fonts, sounds · scenes.toml and the scene files (layers and their grids, actors,
// regions, joints, terrain) · writeSources.
#include "SourceWriter.h"
#include "IsoContent.h"
#include "UiLibraries.h"

#include "Autotiles.h"

#include <charconv>
#include <cstdlib>
#include <sstream>

#include <toml++/toml.h>

namespace gamedata {

namespace {

// The shortest text of a single-precision value, as a double, so "0.1" prints as 0.1.
double shortest(float f) {
    // The longest shortest-form float, such as -1.17549435e-38, takes far fewer than 64
    // characters, so the conversion cannot run out of room and there is space left for the
    // terminator.
    char buf[64];
    // Plain to_chars gives the fewest digits that still identify the float. Widening 0.1f directly
    // would give 0.10000000149011612; going through the text "0.1" gives the double nearest to
    // 0.1. to_chars writes no terminator, so the next line adds the one strtod needs.
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    *r.ptr = 0;
    return std::strtod(buf, nullptr);
}

// Floats pass through shortest here, while ipair keeps integers as TOML integers. A size of 32 by
// 16 therefore prints as [32, 16], with no decimal point.
toml::array pair(float a, float b) { return toml::array{shortest(a), shortest(b)}; }
toml::array ipair(int32_t a, int32_t b) { return toml::array{a, b}; }

// Gives a nested array, one [x, y] pair per point in the order of the vector. That order matters
// to callers, since it carries the outline of a polygon.
toml::array points(const std::vector<Point>& pts) {
    toml::array a;
    for (auto& p : pts) a.push_back(pair(p.x, p.y));
    return a;
}

// The list half of a mutually recursive pair: nested lists recurse here and nested maps go to
// putValue. That function is defined further down and outside the unnamed namespace, so the call
// relies on its declaration in an included header.
void pushValue(toml::array& a, const Value& v) {
    switch (v.kind) {
        // TOML has no null, so a null element adds nothing and the elements after it move up: the
        // list 1, null, 3 becomes [1, 3].
        case Value::Kind::Null: break;
        case Value::Kind::Bool: a.push_back(v.b); break;
        case Value::Kind::Int: a.push_back(v.i); break;
        case Value::Kind::Float: a.push_back(shortest(v.f)); break;
        case Value::Kind::String: a.push_back(v.s); break;
        case Value::Kind::List: {
            toml::array sub;
            for (auto& e : v.list) pushValue(sub, e);
            a.push_back(std::move(sub));
            break;
        }
        case Value::Kind::Map: {
            toml::table sub;
            for (auto& [k, e] : v.map) putValue(sub, k, e);
            a.push_back(std::move(sub));
            break;
        }
    }
}

}  // namespace

// Stores a value under a key, replacing what the key held before. A null leaves the table
// untouched, so the key stays absent if it was absent. Lists are built through pushValue and maps
// by recursion, to whatever depth the value has.
void putValue(toml::table& t, const std::string& key, const Value& v) {
    switch (v.kind) {
        case Value::Kind::Null: break;
        case Value::Kind::Bool: t.insert_or_assign(key, v.b); break;
        case Value::Kind::Int: t.insert_or_assign(key, v.i); break;
        case Value::Kind::Float: t.insert_or_assign(key, shortest(v.f)); break;
        case Value::Kind::String: t.insert_or_assign(key, v.s); break;
        case Value::Kind::List: {
            toml::array a;
            for (auto& e : v.list) pushValue(a, e);
            t.insert_or_assign(key, std::move(a));
            break;
        }
        case Value::Kind::Map: {
            toml::table sub;
            for (auto& [k, e] : v.map) putValue(sub, k, e);
            t.insert_or_assign(key, std::move(sub));
            break;
        }
    }
}

namespace {

// Makes the full text of one source file. The header goes out as it stands, so it has to bring its
// own "#". toml++ keeps a table's keys sorted, so the order in which the methods below insert keys
// has no effect on the printed order; the order within arrays does.
std::string text(const toml::table& t, const std::string& header) {
    std::ostringstream out;
    out << header << "\n\n" << toml::toml_formatter(t) << "\n";
    return out.str();
}

// Holds a reference to the content, which must outlive the Writer, and no state of its own, so the
// section methods can run in any order. They leave out many keys whose value equals a default
// written into the condition. Changing such a default changes what a missing key means, so the
// code that reads the key has to change with it.
struct Writer {
    const Content& c;

    // Looks through the resource kinds other than sprites and returns the first name found for the
    // id. An empty result means no match or a resource without a name; putResource treats both
    // alike and writes the id.
    std::string resourceName(int32_t id) const {
        for (auto& x : c.actorTypes) if (x.head.id == id) return x.head.name;
        for (auto& x : c.tilesets) if (x.head.id == id) return x.head.name;
        for (auto& x : c.backgrounds) if (x.head.id == id) return x.head.name;
        for (auto& x : c.fonts) if (x.head.id == id) return x.head.name;
        for (auto& x : c.sounds) if (x.head.id == id) return x.head.name;
        return "";
    }
    // Covers the same kinds as resourceName. A new resource kind has to be added to both, or
    // putResource would know its names in one branch and not in the other.
    bool hasSharedName(const std::string& n) const {
        for (auto& x : c.actorTypes) if (x.head.name == n) return true;
        for (auto& x : c.tilesets) if (x.head.name == n) return true;
        for (auto& x : c.backgrounds) if (x.head.name == n) return true;
        for (auto& x : c.fonts) if (x.head.name == n) return true;
        for (auto& x : c.sounds) if (x.head.name == n) return true;
        return false;
    }
    bool isSprite(int32_t id) const {
        for (auto& x : c.sprites) if (x.head.id == id) return true;
        return false;
    }
    // A resource reference: its name when that names it alone, else its id.
    void putResource(toml::table& t, const std::string& key, int32_t id, bool sprite = false,
                     bool anyKind = false) const {
        // An empty name is the signal for "write the id". Both branches below either fill it or
        // clear it again, and the final test decides between the two forms.
        std::string name;
        if (sprite) {
            for (auto& x : c.sprites) if (x.head.id == id) name = x.head.name;
            // Where any kind of resource may be meant, a sprite name is ambiguous when another
            // resource shares it.
            if (anyKind && !name.empty() && hasSharedName(name)) name.clear();
        } else {
            // For a resource that is not a sprite, a sprite of the same name takes the name away.
            // With an actor type 7 and a sprite both called "Crate", a reference to the actor type
            // is written as 7, while a sprite reference without anyKind is still written as
            // "Crate".
            name = resourceName(id);
            if (!name.empty())
                for (auto& x : c.sprites) if (x.head.name == name) name.clear();
        }
        // The TOML type tells the two forms apart: an integer is an id, a string is a name. An id
        // that matches no resource also ends up here as an integer, so the reference is kept and
        // not dropped.
        if (name.empty()) t.insert_or_assign(key, id);
        else t.insert_or_assign(key, name);
    }
    // The fixed names are tried before the game's own groups, so for these ids the built-in name
    // wins even if c.game.groups has an entry with the same id. An empty result makes putGroup
    // write the number.
    std::string groupName(int32_t id) const {
        static const std::pair<int32_t, const char*> builtIn[] = {
            {-2, "Regions"}, {0, "Players"}, {1, "Terrain"}, {2, "Doodads"}, {3, "Actors"}};
        for (auto& [i, n] : builtIn) if (i == id) return n;
        for (auto& g : c.game.groups) if (g.id == id) return g.name;
        return "";
    }
    void putGroup(toml::table& t, const std::string& key, int32_t id) const {
        std::string n = groupName(id);
        if (n.empty()) t.insert_or_assign(key, id);
        else t.insert_or_assign(key, n);
    }
    // Writes the name of the first behavior with this id. If there is none, such as for a behavior
    // missing from c.behaviors, the number itself is written.
    void putBehavior(toml::table& t, const std::string& key, int32_t id) const {
        for (auto& b : c.behaviors)
            if (b.id == id) {
                t.insert_or_assign(key, b.name);
                return;
            }
        t.insert_or_assign(key, id);
    }
    // An atlas is written by name when it has one and no other atlas shares it, else by id. Scenes
    // and resource heads both come through here, so they refer to an atlas in the same way.
    void putAtlas(toml::table& t, const std::string& key, int32_t id) const {
        for (auto& a : c.game.atlases)
            if (a.id == id && !a.name.empty()) {
                // The count includes the atlas itself, so 1 means the name is unique. With atlases
                // 1 and 4 both called "Main", the count is 2 and the references are written as 1
                // and 4.
                int named = 0;
                for (auto& o : c.game.atlases) named += o.name == a.name;
                if (named == 1) {
                    t.insert_or_assign(key, a.name);
                    return;
                }
            }
        t.insert_or_assign(key, id);
    }

    // The keys shared by the resource kinds. Atlas id 0 writes no key, so a missing "atlas" stands
    // for 0.
    void head(toml::table& t, const ResourceHead& h) const {
        t.insert_or_assign("id", h.id);
        t.insert_or_assign("name", h.name);
        if (h.atlasId != 0) putAtlas(t, "atlas", h.atlasId);
    }

    // Turns drawing steps into an array of tables, in the order they are stored. The arguments lie
    // beside "op" in the same table and are put after it, so no argument may itself be called
    // "op".
    toml::array draw(const std::vector<DrawOp>& ops) const {
        toml::array a;
        for (auto& op : ops) {
            toml::table t;
            t.insert_or_assign("op", op.op);
            for (auto& [k, v] : op.args) putValue(t, k, v);
            a.push_back(std::move(t));
        }
        return a;
    }

    // Writes the behaviors attached to a scene, an actor type or a placed actor. "enabled" appears
    // just when it is false, and "values" just when the attachment has values of its own.
    toml::array attachments(const std::vector<Attachment>& list) const {
        toml::array a;
        for (auto& at : list) {
            toml::table t;
            putBehavior(t, "behavior", at.behavior.id);
            if (!at.enabled) t.insert_or_assign("enabled", false);
            // The definition is needed to turn attribute ids into names. It stays null when the
            // behavior is not in c.behaviors, and the values are then keyed by id.
            const Behavior* def = nullptr;
            for (auto& b : c.behaviors) if (b.id == at.behavior.id) def = &b;
            if (!at.values.empty()) {
                toml::table vals;
                for (auto& v : at.values) {
                    // Starts as the decimal id and is replaced by the attribute's name if the
                    // definition has that id. Attribute 3 named "Speed" gives the key "Speed";
                    // without a match the key is "3". Attribute names must differ within a
                    // behavior, since a repeated key replaces the earlier value.
                    std::string key = std::to_string(v.attributeId);
                    if (def)
                        for (auto& ad : def->attributes)
                            if (ad.id == v.attributeId) key = ad.name;
                    putValue(vals, key, v.value);
                }
                t.insert_or_assign("values", std::move(vals));
            }
            a.push_back(std::move(t));
        }
        return a;
    }

    // Both parts are optional: without engine values and preload paths the file holds just its
    // header comment. The emptiness test is made on the built table, so a configuration of nothing
    // but nulls leaves out "engine" too.
    std::string config() const {
        toml::table engine;
        for (auto& [k, v] : c.config) putValue(engine, k, v);
        toml::table root;
        if (!engine.empty()) root.insert_or_assign("engine", std::move(engine));
        if (!c.preload.empty()) {
            toml::array paths;
            for (auto& p : c.preload) paths.push_back(p);
            root.insert_or_assign("preload", toml::table{{"paths", std::move(paths)}});
        }
        return text(root, "# The engine configuration and the preload list.");
    }

    std::string game() const {
        toml::table root;
        toml::array groups, pairs, shapes, atlases, autotiles;
        for (auto& g : c.game.groups) groups.push_back(toml::table{{"id", g.id}, {"name", g.name}});
        for (auto& p : c.game.pairs) {
            // putGroup can write only into a table, so a scratch table takes the two references
            // and their nodes are then copied into the array. A pair of group 0 and an unnamed
            // group 12 comes out as groups = ["Players", 12].
            toml::table t, tmp;
            putGroup(tmp, "a", p.a.id);
            putGroup(tmp, "b", p.b.id);
            toml::array both;
            both.push_back(*tmp.get("a"));
            both.push_back(*tmp.get("b"));
            t.insert_or_assign("groups", std::move(both));
            pairs.push_back(std::move(t));
        }
        for (auto& s : c.game.shapes) shapes.push_back(toml::table{{"id", s.id}, {"points", points(s.points)}});
        for (auto& a : c.game.atlases) {
            toml::table t{{"id", a.id}};
            if (!a.name.empty()) t.insert_or_assign("name", a.name);
            if (a.allScenes) t.insert_or_assign("allScenes", true);
            // One scratch table serves all members of the atlas, because putResource replaces the
            // value under "m" on each turn. The node must be copied into the array before the next
            // turn.
            toml::table tmp;
            toml::array members;
            for (auto& m : a.members) {
                // An atlas can hold resources of any kind, so anyKind is set: a sprite whose name
                // is shared with another kind is written by id. isSprite picks the branch, which
                // means an id found among the sprites is taken as a sprite.
                putResource(tmp, "m", m.id, isSprite(m.id), true);
                members.push_back(*tmp.get("m"));
            }
            t.insert_or_assign("members", std::move(members));
            atlases.push_back(std::move(t));
        }
        for (auto& f : c.game.autotileFormats) {
            // A format that isQuartersRule accepts is written as the rule's name, with no across,
            // down, corners or flags. Those values must therefore follow from the rule alone; a
            // format that differs in any of them needs the long form below.
            if (isQuartersRule(f)) {
                toml::table t{{"id", f.id}, {"rule", "quarters"}};
                if (!f.name.empty()) t.insert_or_assign("name", f.name);
                autotiles.push_back(std::move(t));
                continue;
            }
            toml::table t{{"id", f.id}, {"across", f.across}, {"down", f.down}};
            if (!f.name.empty()) t.insert_or_assign("name", f.name);
            toml::array corners, flags;
            // The corners have no keys, so their position is their meaning: top left, top right,
            // bottom left, bottom right, each an [x, y] pair. The reading side has to use the same
            // order.
            for (auto& k : f.corners)
                corners.push_back(toml::array{pair(k.topLeft.x, k.topLeft.y), pair(k.topRight.x, k.topRight.y),
                                              pair(k.bottomLeft.x, k.bottomLeft.y),
                                              pair(k.bottomRight.x, k.bottomRight.y)});
            for (int32_t v : f.flags) flags.push_back(v);
            t.insert_or_assign("corners", std::move(corners));
            t.insert_or_assign("flags", std::move(flags));
            autotiles.push_back(std::move(t));
        }
        // The keys are singular because the arrays of tables print as repeated entries, such as
        // [[group]]. Empty arrays are left out, so a game without shapes has no "shape" key at
        // all.
        if (!groups.empty()) root.insert_or_assign("group", std::move(groups));
        if (!pairs.empty()) root.insert_or_assign("pair", std::move(pairs));
        if (!shapes.empty()) root.insert_or_assign("shape", std::move(shapes));
        if (!atlases.empty()) root.insert_or_assign("atlas", std::move(atlases));
        if (!autotiles.empty()) root.insert_or_assign("autotile", std::move(autotiles));
        if (!c.game.attributes.empty()) {
            toml::table attrs;
            for (auto& [k, v] : c.game.attributes) putValue(attrs, k, v);
            root.insert_or_assign("attributes", std::move(attrs));
        }
        return text(root, "# Game settings: groups, pairs, collision shapes, atlases, autotile formats, game attributes.");
    }

    // Writes the behavior definitions that the other files refer to by name through putBehavior.
    // Attributes, events and blocks become nested arrays of tables, and each is left out when
    // empty.
    std::string behaviors() const {
        toml::array list;
        for (auto& b : c.behaviors) {
            toml::table t{{"id", b.id}, {"name", b.name}, {"class", b.classname}};
            if (b.type != "scene") t.insert_or_assign("type", b.type);
            if (b.event) t.insert_or_assign("attachedEvent", true);
            if (!b.description.empty()) t.insert_or_assign("description", b.description);
            if (!b.packageName.empty()) t.insert_or_assign("packageName", b.packageName);
            if (b.design) t.insert_or_assign("design", true);
            // Here -1 is the value that is left out, so an id of 0 is written. For drawOrder
            // below, and for the order and id fields of attributes, events and blocks, it is 0
            // that is left out.
            if (b.actorID != -1) t.insert_or_assign("actorID", b.actorID);
            if (b.sceneID != -1) t.insert_or_assign("sceneID", b.sceneID);
            if (b.drawOrder != 0) t.insert_or_assign("drawOrder", b.drawOrder);
            toml::array attrs, events, blocks;
            for (auto& a : b.attributes) {
                toml::table at{{"id", a.id}, {"name", a.name}, {"type", a.type}};
                // Written just when it differs from the name, so a missing "fullname" stands for
                // the name itself. The "displayName" of an event follows the same rule.
                if (a.fullname != a.name) at.insert_or_assign("fullname", a.fullname);
                if (a.hidden) at.insert_or_assign("hidden", true);
                if (!a.description.empty()) at.insert_or_assign("description", a.description);
                if (!a.dropdown.empty()) at.insert_or_assign("dropdown", a.dropdown);
                if (a.order != 0) at.insert_or_assign("order", a.order);
                // A null default writes no key, which keeps "no default" apart from a default of
                // 0, false or an empty string.
                putValue(at, "default", a.defaultValue);
                attrs.push_back(std::move(at));
            }
            for (auto& e : b.events) {
                toml::table et{{"name", e.name}};
                if (e.displayName != e.name) et.insert_or_assign("displayName", e.displayName);
                if (!e.enabled) et.insert_or_assign("enabled", false);
                if (e.id != 0) et.insert_or_assign("id", e.id);
                if (e.order != 0) et.insert_or_assign("order", e.order);
                if (e.repeats) et.insert_or_assign("repeats", true);
                events.push_back(std::move(et));
            }
            for (auto& k : b.blocks) {
                toml::table bt{{"type", k.type}};
                if (k.id != 0) bt.insert_or_assign("id", k.id);
                if (k.blockID != 0) bt.insert_or_assign("blockID", k.blockID);
                blocks.push_back(std::move(bt));
            }
            if (!attrs.empty()) t.insert_or_assign("attribute", std::move(attrs));
            if (!events.empty()) t.insert_or_assign("event", std::move(events));
            if (!blocks.empty()) t.insert_or_assign("block", std::move(blocks));
            list.push_back(std::move(t));
        }
        return text(toml::table{{"behavior", std::move(list)}}, "# Behaviour definitions.");
    }

    // Nests three levels: sprites, their animations, and the collision shapes and drawing steps of
    // each animation. The order of the animations is significant, because the first one is the
    // implied default.
    std::string sprites() const {
        toml::array list;
        for (auto& s : c.sprites) {
            toml::table t;
            head(t, s.head);
            if (s.readableImages) t.insert_or_assign("readableImages", true);
            // The key is left out when the default is the first animation. With animations 4 and
            // 7, a default of 4 writes nothing and a default of 7 is written. The emptiness test
            // has to come first, since front() on an empty vector is undefined; without animations
            // the id is always written.
            if (s.animations.empty() || s.defaultAnimationId != s.animations.front().id)
                t.insert_or_assign("defaultAnimation", s.defaultAnimationId);
            toml::array anims;
            for (auto& a : s.animations) {
                toml::table at{{"id", a.id}, {"name", a.name}, {"frameSize", ipair(a.frameWidth, a.frameHeight)}};
                if (a.across != 1) at.insert_or_assign("across", a.across);
                if (a.down != 1) at.insert_or_assign("down", a.down);
                // A sheet is taken as full unless this key says otherwise. Four across and two
                // down with 8 frames writes nothing; with 7 frames it writes frames = 7. Changing
                // how across or down is left out affects this sum as well.
                if (a.frames != a.across * a.down) at.insert_or_assign("frames", a.frames);
                toml::array d;
                for (int32_t v : a.durations) d.push_back(v);
                at.insert_or_assign("durations", std::move(d));
                if (a.originX || a.originY) at.insert_or_assign("origin", ipair(a.originX, a.originY));
                if (!a.loop) at.insert_or_assign("loop", false);
                if (a.sync) at.insert_or_assign("sync", true);
                if (a.version) at.insert_or_assign("version", a.version);
                toml::array shapes;
                for (auto& sh : a.shapes) {
                    toml::table st{{"id", sh.id}};
                    if (!sh.name.empty()) st.insert_or_assign("name", sh.name);
                    // The two forms exclude each other and the key shows which one applies:
                    // "circle" holds x, y and radius in that order, "points" holds the polygon's
                    // outline.
                    if (sh.circle)
                        st.insert_or_assign("circle", toml::array{shortest(sh.position.x), shortest(sh.position.y), shortest(sh.radius)});
                    else
                        st.insert_or_assign("points", points(sh.points));
                    if (sh.density != 1) st.insert_or_assign("density", shortest(sh.density));
                    if (sh.friction != 0) st.insert_or_assign("friction", shortest(sh.friction));
                    if (sh.restitution != 0) st.insert_or_assign("restitution", shortest(sh.restitution));
                    // The number -1000 is the one that leaves the group out here. It differs from
                    // the defaults used elsewhere: 3 for actor types and 1 for terrain regions.
                    if (sh.groupId != -1000) putGroup(st, "group", sh.groupId);
                    if (sh.sensor) st.insert_or_assign("sensor", true);
                    shapes.push_back(std::move(st));
                }
                if (!shapes.empty()) at.insert_or_assign("shape", std::move(shapes));
                if (!a.draw.empty()) at.insert_or_assign("draw", draw(a.draw));
                anims.push_back(std::move(at));
            }
            t.insert_or_assign("animation", std::move(anims));
            list.push_back(std::move(t));
        }
        return text(toml::table{{"sprite", std::move(list)}}, "# Sprites: animations, their frames, shapes and drawing steps.");
    }

    std::string actorTypes() const {
        toml::array list;
        for (auto& a : c.actorTypes) {
            toml::table t;
            head(t, a.head);
            // This key can mean nothing but a sprite, so anyKind stays false and the sprite's name
            // is used even if, say, a sound has the same name.
            putResource(t, "sprite", a.spriteId, true);
            // Group 3 is the built-in "Actors" group, which is what a missing key stands for. The
            // scene method starts from the same number when it works out an actor's default group.
            if (a.groupId != 3) putGroup(t, "group", a.groupId);
            if (a.eventSheetId != -1) putBehavior(t, "eventSheet", a.eventSheetId);
            // Body types other than 0 and 1 write no key, so a missing "body" stands for the
            // remaining kind. The physics mode below works the same way, with names for 1 and 2.
            if (a.bodyType == 0) t.insert_or_assign("body", "static");
            if (a.bodyType == 1) t.insert_or_assign("body", "kinematic");
            if (a.physicsMode == 1) t.insert_or_assign("physics", "simple");
            if (a.physicsMode == 2) t.insert_or_assign("physics", "minimal");
            // Compares the float exactly with its default and writes it only if they differ. Mass
            // is the one number here whose default is 1 and not 0.
            auto num = [&](const char* k, float v, float def) { if (v != def) t.insert_or_assign(k, shortest(v)); };
            num("angularDamping", a.angularDamping, 0);
            num("friction", a.friction, 0);
            num("inertia", a.inertia, 0);
            num("linearDamping", a.linearDamping, 0);
            num("mass", a.mass, 1);
            num("restitution", a.restitution, 0);
            // The defaults are not all alike: autoScale and pausable are true unless stated, so
            // they appear in the file just as false, while the other flags appear just as true.
            auto flag = [&](const char* k, bool v, bool def) { if (v != def) t.insert_or_assign(k, v); };
            flag("autoScale", a.autoScale, true);
            flag("continuous", a.continuous, false);
            flag("fixedRotation", a.fixedRotation, false);
            flag("ignoreGravity", a.ignoreGravity, false);
            flag("pausable", a.pausable, true);
            flag("isStatic", a.isStatic, false);
            if (!a.behaviors.empty()) t.insert_or_assign("behavior", attachments(a.behaviors));
            list.push_back(std::move(t));
        }
        return text(toml::table{{"actortype", std::move(list)}}, "# Actor types.");
    }

    // The sheet's grid and tile size are always written, and the "draw" at this level paints the
    // sheet as a whole. A tile can add drawing steps of its own in its entry.
    std::string tilesets() const {
        toml::array list;
        for (auto& s : c.tilesets) {
            toml::table t;
            head(t, s.head);
            t.insert_or_assign("across", s.across);
            t.insert_or_assign("down", s.down);
            t.insert_or_assign("tileSize", ipair(s.tileWidth, s.tileHeight));
            if (s.readableImages) t.insert_or_assign("readableImages", true);
            if (!s.draw.empty()) t.insert_or_assign("draw", draw(s.draw));
            toml::array tiles;
            for (auto& tile : s.tiles) {
                toml::table tt{{"id", tile.id}};
                // A tile normally shows the frame with its own number, so tile 5 with frame 5
                // writes no key and tile 5 with frame 9 writes frame = 9.
                if (tile.frame != tile.id) tt.insert_or_assign("frame", tile.frame);
                if (tile.collision != -1) tt.insert_or_assign("collision", tile.collision);
                if (!tile.metadata.empty()) tt.insert_or_assign("metadata", tile.metadata);
                if (!tile.durations.empty()) {
                    toml::array d;
                    for (int32_t v : tile.durations) d.push_back(v);
                    tt.insert_or_assign("durations", std::move(d));
                }
                if (tile.order) tt.insert_or_assign("order", tile.order);
                // The autotile format is written by name, or by number when the format has no name
                // or is not in the game's list. The value -1 means no format and writes nothing.
                if (tile.autotileId != -1) {
                    std::string name;
                    for (auto& f : c.game.autotileFormats) if (f.id == tile.autotileId) name = f.name;
                    if (name.empty()) tt.insert_or_assign("autotile", tile.autotileId);
                    else tt.insert_or_assign("autotile", name);
                }
                if (!tile.merge.empty()) {
                    toml::array m;
                    for (int32_t v : tile.merge) m.push_back(v);
                    tt.insert_or_assign("merge", std::move(m));
                }
                if (!tile.draw.empty()) tt.insert_or_assign("draw", draw(tile.draw));
                tiles.push_back(std::move(tt));
            }
            if (!tiles.empty()) t.insert_or_assign("tile", std::move(tiles));
            list.push_back(std::move(t));
        }
        return text(toml::table{{"tileset", std::move(list)}}, "# Tilesets: the sheet's drawing steps and the tiles.");
    }

    // Writes a background in one of two forms, a short one for a still picture and a long one with
    // a list of frames. Parallax and velocity are written as pairs as soon as either part is not
    // zero.
    std::string backgrounds() const {
        toml::array list;
        for (auto& b : c.backgrounds) {
            toml::table t;
            head(t, b.head);
            t.insert_or_assign("size", ipair(b.width, b.height));
            if (b.readableImages) t.insert_or_assign("readableImages", true);
            if (b.repeats) t.insert_or_assign("repeats", true);
            if (b.resized) t.insert_or_assign("resized", true);
            if (b.parallaxX || b.parallaxY) t.insert_or_assign("parallax", pair(b.parallaxX, b.parallaxY));
            if (b.velocityX || b.velocityY) t.insert_or_assign("velocity", pair(b.velocityX, b.velocityY));
            // The short form fits just one case: not animated, one frame, duration 100. Its steps
            // then go straight under "draw". A still picture with a duration of 200 takes the long
            // form, as the short one has no place for the duration.
            if (!b.animated && b.frames.size() == 1 && b.frames[0].duration == 100) {
                t.insert_or_assign("draw", draw(b.frames[0].draw));
            } else {
                // Written in the long form alone. There a missing "animated" stands for true,
                // whereas a "draw" at the top level already implies a still picture.
                if (!b.animated) t.insert_or_assign("animated", false);
                toml::array frames;
                for (auto& f : b.frames) {
                    toml::table ft{{"duration", f.duration}};
                    if (!f.draw.empty()) ft.insert_or_assign("draw", draw(f.draw));
                    frames.push_back(std::move(ft));
                }
                t.insert_or_assign("frame", std::move(frames));
            }
            list.push_back(std::move(t));
        }
        return text(toml::table{{"background", std::move(list)}}, "# Backgrounds.");
    }

    std::string files() const {
        toml::array list;
        for (auto& f : c.files) {
            toml::table t{{"path", f.path}};
            // A copied file needs no more than its target path and the source it comes from; its
            // text goes into the result of writeSources under that source name. Size, scales and
            // drawing steps belong to drawn images.
            if (!f.copy.empty()) {
                t.insert_or_assign("copy", f.copy);
            } else {
                t.insert_or_assign("size", ipair(f.width, f.height));
                // The list is written from two scales upwards, so a missing "scales" stands for a
                // file drawn in a single variant.
                if (f.scales.size() > 1) {
                    toml::array scales;
                    for (auto& s : f.scales) scales.push_back(s);
                    t.insert_or_assign("scales", std::move(scales));
                }
                t.insert_or_assign("draw", draw(f.draw));
            }
            list.push_back(std::move(t));
        }
        return text(toml::table{{"file", std::move(list)}},
                    "# Free-standing files of the game directory: drawn images (a variant per scale) and copied texts.");
    }

    // The default font has no id, name or atlas, so it is not passed through head and gets a table
    // of its own. That table is always filled, which is why this file has content even when the
    // font list is empty.
    std::string fonts() const {
        toml::table root;
        toml::table def;
        def.insert_or_assign("scale", c.defaultFont.scale);
        def.insert_or_assign("color", c.defaultFont.color);
        def.insert_or_assign("spacing", c.defaultFont.spacing);
        root.insert_or_assign("default", std::move(def));
        toml::array list;
        for (auto& f : c.fonts) {
            toml::table t;
            head(t, f.head);
            t.insert_or_assign("scale", f.scale);
            t.insert_or_assign("color", f.color);
            t.insert_or_assign("spacing", f.spacing);
            list.push_back(std::move(t));
        }
        if (!list.empty()) root.insert_or_assign("font", std::move(list));
        return text(root, "# Bitmap fonts: [default] is the engine's default font.");
    }

    // Volume 100, pan 0 and type "ogg" are left out. The "synth" table is written even when it is
    // empty, so each sound entry shows where its parameters belong.
    std::string sounds() const {
        toml::array list;
        for (auto& s : c.sounds) {
            toml::table t;
            head(t, s.head);
            if (s.stream) t.insert_or_assign("stream", true);
            if (s.loop) t.insert_or_assign("loop", true);
            if (s.pan) t.insert_or_assign("pan", s.pan);
            if (s.volume != 100) t.insert_or_assign("volume", s.volume);
            if (s.type != "ogg") t.insert_or_assign("type", s.type);
            toml::table synth;
            for (auto& [k, v] : s.synth) putValue(synth, k, v);
            t.insert_or_assign("synth", std::move(synth));
            list.push_back(std::move(t));
        }
        return text(toml::table{{"sound", std::move(list)}}, "# Sounds, synthesized by the build.");
    }

    // Gives the id, name and file of each scene. The scene's own file repeats id and name just in
    // its header comment, so this list is where they are stored as data.
    std::string sceneList() const {
        toml::array list;
        for (auto& s : c.scenes) list.push_back(toml::table{{"id", s.id}, {"name", s.name}, {"file", s.file}});
        return text(toml::table{{"scene", std::move(list)}}, "# The scene list.");
    }

    // Writes one scene without its id, name and file name as keys, as sceneList holds those.
    // References to layers, actor types, atlases and behaviors are names where possible, so the
    // tables read well without looking up numbers.
    std::string scene(const Scene& s) const {
        toml::table t;
        t.insert_or_assign("size", ipair(s.width, s.height));
        t.insert_or_assign("tileSize", ipair(s.tileWidth, s.tileHeight));
        if (s.gravityX || s.gravityY) t.insert_or_assign("gravity", pair(s.gravityX, s.gravityY));
        if (s.retainAtlases) t.insert_or_assign("retainAtlases", true);
        if (!s.atlasIds.empty()) {
            toml::array a;
            toml::table tmp;
            for (int32_t id : s.atlasIds) {
                putAtlas(tmp, "a", id);
                a.push_back(*tmp.get("a"));
            }
            t.insert_or_assign("atlases", std::move(a));
        }
        if (s.eventSheetId != -1) putBehavior(t, "eventSheet", s.eventSheetId);
        if (!s.behaviors.empty()) t.insert_or_assign("behavior", attachments(s.behaviors));
        toml::array layers;
        for (auto& l : s.layers) {
            toml::table lt;
            // Color and gradient layers carry nothing but their colors. They get no id, name or
            // order, so their place in the "layer" array is all that positions them, and actors
            // cannot refer to them.
            if (l.kind == Layer::Kind::Color) {
                lt.insert_or_assign("kind", "color");
                lt.insert_or_assign("color", l.color);
            } else if (l.kind == Layer::Kind::Gradient) {
                lt.insert_or_assign("kind", "gradient");
                lt.insert_or_assign("top", l.color);
                lt.insert_or_assign("bottom", l.color2);
            } else {
                lt.insert_or_assign("kind", l.kind == Layer::Kind::Tiles ? "tiles" : "image");
                lt.insert_or_assign("id", l.id);
                lt.insert_or_assign("name", l.name);
                lt.insert_or_assign("order", l.order);
                if (l.opacity != 100) lt.insert_or_assign("opacity", l.opacity);
                if (l.blend != "normal") lt.insert_or_assign("blend", l.blend);
                if (l.scrollX != 1 || l.scrollY != 1) lt.insert_or_assign("scroll", pair(l.scrollX, l.scrollY));
                if (!l.visible) lt.insert_or_assign("visible", false);
                if (l.locked) lt.insert_or_assign("locked", true);
                if (l.kind == Layer::Kind::Image) {
                    putResource(lt, "background", l.backgroundId);
                    if (l.customScroll) lt.insert_or_assign("customScroll", true);
                } else {
                    // For a tile layer the color is an extra and 0 leaves it out, unlike the color
                    // layer above, where it is always written. A layer without a grid keeps its
                    // other keys and has no "grid".
                    if (l.color) lt.insert_or_assign("color", l.color);
                    if (l.hasGrid) grid(lt, l, s);
                }
            }
            layers.push_back(std::move(lt));
        }
        if (!layers.empty()) t.insert_or_assign("layer", std::move(layers));
        toml::array actors;
        for (auto& p : s.actors) {
            toml::table at{{"aid", p.aid}};
            if (!p.name.empty()) at.insert_or_assign("name", p.name);
            putResource(at, "type", p.typeId);
            at.insert_or_assign("position", ipair(p.x, p.y));
            // The layer is written by name if a tile or image layer with this id has one, else by
            // number. Color and gradient layers are passed over, since their id is not written and
            // could match by accident.
            std::string layerName;
            for (auto& l : s.layers)
                if ((l.kind == Layer::Kind::Tiles || l.kind == Layer::Kind::Image) && l.id == p.layerId) layerName = l.name;
            if (layerName.empty()) at.insert_or_assign("layer", p.layerId);
            else at.insert_or_assign("layer", layerName);
            if (p.angle) at.insert_or_assign("angle", shortest(p.angle));
            if (p.scaleX != 1 || p.scaleY != 1) at.insert_or_assign("scale", pair(p.scaleX, p.scaleY));
            // The actor's group is compared with that of its type, and the key is written just for
            // a difference. If the type is in group 3, an actor in group 3 writes nothing and one
            // in group 0 writes "Players". For an unknown type the comparison is with 3.
            int32_t typeGroup = 3;
            for (auto& a : c.actorTypes) if (a.head.id == p.typeId) typeGroup = a.groupId;
            if (p.groupId != typeGroup) putGroup(at, "group", p.groupId);
            // The flag is written by itself just for a customized actor without attachments.
            // Otherwise the "behavior" list stands in its place.
            if (p.customized && p.behaviors.empty()) at.insert_or_assign("customized", true);
            if (!p.behaviors.empty()) at.insert_or_assign("behavior", attachments(p.behaviors));
            actors.push_back(std::move(at));
        }
        if (!actors.empty()) t.insert_or_assign("actor", std::move(actors));
        // Both kinds come from s.regions but go to separate arrays, so the key "terrainRegion"
        // replaces a flag in the entry. The order is kept within each kind, not between the two.
        toml::array regions, terrainRegions;
        for (auto& r : s.regions) {
            toml::table rt;
            if (r.id != -1) rt.insert_or_assign("id", r.id);
            if (!r.name.empty()) rt.insert_or_assign("name", r.name);
            rt.insert_or_assign("position", ipair(r.x, r.y));
            if (r.color) rt.insert_or_assign("color", r.color);
            if (r.circle) {
                rt.insert_or_assign("radius", shortest(r.radius));
            } else {
                rt.insert_or_assign("size", ipair(r.width, r.height));
                // A region whose outline is its plain box needs no points. The comparison is exact
                // and in this order: a 32 by 16 region matches with (0,0), (32,0), (32,16),
                // (0,16). The same rectangle started from another corner does not match and has
                // its points written out.
                float w = static_cast<float>(r.width), h = static_cast<float>(r.height);
                std::vector<Point> box = {Point{0, 0}, Point{w, 0}, Point{w, h}, Point{0, h}};
                if (r.points != box) rt.insert_or_assign("points", points(r.points));
            }
            // Group 1 is the built-in "Terrain" group and is left out. The group of an ordinary
            // region is not written at all.
            if (r.terrain && r.groupId != 1) putGroup(rt, "group", r.groupId);
            (r.terrain ? terrainRegions : regions).push_back(std::move(rt));
        }
        if (!regions.empty()) t.insert_or_assign("region", std::move(regions));
        if (!terrainRegions.empty()) t.insert_or_assign("terrainRegion", std::move(terrainRegions));
        toml::array joints;
        for (auto& j : s.joints) {
            // Indexed by the numeric value of Joint::Kind, so the names must stay in the enum's
            // order, and a new kind needs a name here as well.
            static const char* kinds[] = {"stick", "hinge", "sliding"};
            toml::table jt{{"kind", kinds[static_cast<int>(j.kind)]}, {"id", j.id}, {"actor1", j.actor1}, {"actor2", j.actor2}};
            if (!j.name.empty()) jt.insert_or_assign("name", j.name);
            if (j.collide) jt.insert_or_assign("collide", true);
            auto num = [&](const char* k, float v) { if (v != 0) jt.insert_or_assign(k, shortest(v)); };
            // The keys depend on the kind: a stick has damping and frequency, while a hinge and a
            // sliding joint share limits and motor and then differ in torque or force. Values of 0
            // are left out.
            if (j.kind == Joint::Kind::Stick) {
                num("damping", j.damping);
                num("frequency", j.frequency);
            } else {
                if (j.limit) jt.insert_or_assign("limit", true);
                if (j.motor) jt.insert_or_assign("motor", true);
                num("lower", j.lower);
                num("upper", j.upper);
                num("speed", j.speed);
                if (j.kind == Joint::Kind::Hinge) num("torque", j.torque);
                else {
                    num("force", j.force);
                    // The default axis is (0, 1). If either part differs both are written, as
                    // "axis" is one pair.
                    if (j.axisX != 0 || j.axisY != 1) jt.insert_or_assign("axis", pair(j.axisX, j.axisY));
                }
            }
            joints.push_back(std::move(jt));
        }
        if (!joints.empty()) t.insert_or_assign("joint", std::move(joints));
        toml::array terrain;
        for (auto& w : s.terrain)
            terrain.push_back(toml::table{{"position", pair(w.position.x, w.position.y)}, {"points", points(w.points)}});
        if (!terrain.empty()) t.insert_or_assign("terrain", std::move(terrain));
        return text(t, "# Scene " + std::to_string(s.id) + ", " + s.name + ".");
    }

    // The grid in cell tokens; the layer's tileset is the one most of its cells use.
    void grid(toml::table& lt, const Layer& l, const Scene& s) const {
        // Counts how many cells use each tileset, passing over empty cells, whose tileset is
        // negative. The most used one becomes the layer's own, so its cells can go without a
        // prefix and the rows stay short.
        std::map<int32_t, int> uses;
        for (auto& cell : l.cells) if (cell.tileset >= 0) ++uses[cell.tileset];
        int32_t main = -1;
        int best = 0;
        // The map runs by rising id and the test is strict, so a tie goes to the lowest id: with
        // 10 cells each for tilesets 5 and 9, 5 wins. This keeps the output the same from run to
        // run. If no cell is filled, main stays -1 and no "tileset" is written.
        for (auto& [id, n] : uses) if (n > best) best = n, main = id;
        if (main >= 0) putResource(lt, "tileset", main);
        std::string mainName;
        for (auto& t : c.tilesets) if (t.head.id == main) mainName = t.head.name;
        // The cells are stored row by row, and this is the row length: a width of 640 with 32-wide
        // tiles gives 20. The tile width must not be 0 and the scene must be at least one tile
        // wide, since the loop below takes a remainder by this number.
        int32_t cols = s.width / s.tileWidth;
        toml::array rows;
        std::string row;
        for (size_t k = 0; k < l.cells.size(); ++k) {
            const Layer::Cell& cell = l.cells[k];
            std::string token;
            if (cell.tileset < 0) token = ".";
            else {
                // A cell from another tileset names it before a colon. In a layer whose main
                // tileset is "Grass", tile 12 of "Stone" is written as Stone:12, and tile 12 of
                // "Grass" as plain 12.
                if (cell.tileset != main) {
                    std::string name;
                    for (auto& t : c.tilesets) if (t.head.id == cell.tileset) name = t.head.name;
                    // A name can stand in a token only if it cannot be misread. Spaces separate
                    // tokens, a colon ends the tileset and a slash starts the autotile number, and
                    // a name of digits alone would look like an id. Tileset 4 called "My Tiles" is
                    // therefore written as 4:12.
                    bool plain = !name.empty() && name.find_first_of(" :/") == std::string::npos &&
                                 name.find_first_not_of("0123456789") != std::string::npos;
                    token = (plain ? name : std::to_string(cell.tileset)) + ":";
                }
                token += std::to_string(cell.tile);
                // The autotile number follows a slash and is left out when it is 0, so tile 12
                // with autotile 3 gives 12/3 and a missing part stands for 0.
                if (cell.autotile) token += "/" + std::to_string(cell.autotile);
            }
            row += (row.empty() ? "" : " ") + token;
            // The row ends with its last cell: with 20 columns, k = 19 completes the first row. A
            // row is stored at no other point, so the number of cells has to be a multiple of the
            // column count.
            if (static_cast<int32_t>((k + 1) % static_cast<size_t>(cols)) == 0) {
                rows.push_back(row);
                row.clear();
            }
        }
        lt.insert_or_assign("grid", std::move(rows));
    }
};

}  // namespace

// Returns the texts keyed by file name and writes nothing to disk itself. The configuration, game,
// font and scene lists are always present; the other lists appear just when the content has such
// entries, so a missing file stands for an empty list.
std::map<std::string, std::string> writeSources(const Content& c) {
    Writer w{c};
    std::map<std::string, std::string> files;
    files["config.toml"] = w.config();
    files["game.toml"] = w.game();
    files["fonts.toml"] = w.fonts();
    files["scenes.toml"] = w.sceneList();
    if (!c.behaviors.empty()) files["behaviors.toml"] = w.behaviors();
    if (!c.sprites.empty()) files["sprites.toml"] = w.sprites();
    if (!c.actorTypes.empty()) files["actortypes.toml"] = w.actorTypes();
    if (!c.tilesets.empty()) files["tilesets.toml"] = w.tilesets();
    if (!c.backgrounds.empty()) files["backgrounds.toml"] = w.backgrounds();
    if (!c.sounds.empty()) files["sounds.toml"] = w.sounds();
    // The key is the same s.file that sceneList writes, which ties the list to the files.
    // Assigning to a key replaces its text, so scene files need names that differ from each other
    // and from the fixed names here.
    for (auto& s : c.scenes) files[s.file] = w.scene(s);
    if (!c.files.empty()) files["files.toml"] = w.files();
    // Copied texts are stored under the source name that files.toml gives in "copy", not under the
    // target path, so that the reference finds its text.
    for (auto& f : c.files)
        if (!f.copy.empty()) files[f.copy] = f.text;
    // The last two writers get the map with the other files already in it, so they must stay after
    // the assignments above.
    writeIsoSources(c, files);
    writeUiSources(c, files);
    return files;
}

}  // namespace gamedata
