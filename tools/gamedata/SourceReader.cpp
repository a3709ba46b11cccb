// Sections: engine configuration (the engine's settings table, ranges, key and enum names) ·
// shared readers (resource head, draw steps, attached behaviours) · config.toml and game.toml ·
// behaviors.toml · sprites, actor types, tilesets, backgrounds, fonts, sounds ·
// scenes.toml and the scene files (layers, regions, joints, terrain) ·
// files.toml (free-standing files) · readSources (refuses FIFOs and dangling links first) and
// sourceFiles.
#include "SourceReader.h"

#include "Autotiles.h"
#include "Fields.h"
#include "FreeFiles.h"

#include "com/quorbel/ConfigSettings.h"
#include "com/quorbel/Key.h"
#include "com/quorbel/graphics/ScaleMode.h"
#include "com/quorbel/models/PhysicsMode.h"
#include "platform/display/PngCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace gamedata {

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// Engine configuration: the engine's own settings table, so a setting added there is known here.

using com::quorbel::CONFIG_MAX_STAGE_SIDE;
using com::quorbel::ConfigKind;
using com::quorbel::ConfigRange;

// One row of the engine's settings table, cut down to what the reader needs. The name points at a
// string literal made by the macro below, so it stays valid for the whole run.
struct ConfigKey {
    const char* name;
    ConfigKind kind;
    ConfigRange range;
};

// The port is any JSON value to the engine (it reads a string as a number too); the sources
// write it as an integer, so a typo is caught here rather than read as "no link".
ConfigKind sourceKind(const std::string& name, ConfigKind engineKind) {
    return name == "toolsetInterfacePort" ? ConfigKind::Int : engineKind;
}

// Built once, on the first call, by expanding the engine's settings macro into one push_back for
// each setting. The rows keep the engine's order, which readConfigTable passes on to its output;
// the start value and the action are dropped.
const std::vector<ConfigKey>& configKeys() {
    static const std::vector<ConfigKey> keys = [] {
        std::vector<ConfigKey> k;
#define GAMEDATA_CONFIG_KEY(name, kind, start, action, range) k.push_back({#name, sourceKind(#name, ConfigKind::kind), range});
        ORVINT_CONFIG_SETTINGS(GAMEDATA_CONFIG_KEY)
#undef GAMEDATA_CONFIG_KEY
        return k;
    }();
    return keys;
}

// keyFromName answers with a code, and 0 is taken to mean that the name is unknown.
bool isKeyName(const std::string& name) { return com::quorbel::Key::keyFromName(name) != 0; }

// ScaleMode gives its first name for every code without one, which ends the walk.
std::vector<std::string> scaleModeNames() {
    using com::quorbel::graphics::ScaleMode;
    // With names A, B and C for codes 0 to 2, code 3 gives A again and ends the loop. The test for
    // code > 0 keeps the first name from ending it at once.
    std::vector<std::string> out;
    for (int code = 0;; ++code) {
        std::string name = ScaleMode::toString(code);
        if (code > 0 && name == ScaleMode::toString(0)) break;
        out.push_back(name);
    }
    return out;
}

// Copied into a vector of strings so that readConfigTable can choose between this list and the
// scale modes with one reference.
std::vector<std::string> physicsModeNames() {
    const auto& names = com::quorbel::models::PhysicsMode::NAMES;
    return std::vector<std::string>(names.begin(), names.end());
}

// %g drops trailing zeros, so a fault shows 1.5 where std::to_string would show 1.500000. Its six
// significant digits fit easily into the buffer.
std::string showNumber(double n) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", n);
    return text;
}

// Numbers the engine takes as sizes, scales, ports and times: outside their setting's range the
// game cannot start (or starts with a window no screen holds, or without its link), so the build
// refuses them.
void checkConfigRange(const ConfigRange& r, const Value& v, const Where& w) {
    // The value must be an Int or a Float: anything that is not Int is read through f. The callers
    // store one of these two kinds just before the call.
    const double n = v.kind == Value::Kind::Int ? double(v.i) : v.f;
    if (r.contains(n)) return;
    const std::string seen = v.kind == Value::Kind::Int ? std::to_string(v.i) : showNumber(v.f);
    const std::string range = r.lowestExcluded ? "the range " + r.text() : r.text();
    fail(w, seen + " is outside " + range + "; " + r.fix);
}

// The engine refuses a window side (stage side times gameScale, truncated) outside
// 1..CONFIG_MAX_WINDOW_SIDE; catch it here, where the file and line are known.
void checkWindowSize(Fields& f, const std::vector<std::pair<std::string, Value>>& members) {
    // These point into members, which must not grow while they are in use.
    const Value* width = nullptr;
    const Value* height = nullptr;
    const Value* scale = nullptr;
    for (const auto& [k, v] : members) {
        if (k == "stageWidth") width = &v;
        if (k == "stageHeight") height = &v;
        if (k == "gameScale") scale = &v;
    }
    // With one of the three absent there is no product to test, so a section that sets only a
    // gameScale passes here.
    if (!width || !height || !scale) return;
    const double factor = scale->kind == Value::Kind::Int ? double(scale->i) : scale->f;
    // The sides are read through i, so this relies on the settings table declaring both stage
    // sides as integers. The scale may be either kind of number.
    for (const Value* side : {width, height}) {
        // A stage of 480 at scale 1.5 gives 720 pixels. A side of 1 at scale 0.5 gives 0.5, which
        // is cut to 0 and refused.
        const double pixels = std::trunc(double(side->i) * factor);
        if (pixels < 1 || pixels > com::quorbel::CONFIG_MAX_WINDOW_SIDE) {
            fail(f.where("gameScale"), "a window side of " + showNumber(pixels) + " pixels (" + std::to_string(side->i) +
                                           " x " + showNumber(factor) + ") is outside 1.." +
                                           std::to_string(com::quorbel::CONFIG_MAX_WINDOW_SIDE) +
                                           "; give a smaller gameScale or stage");
        }
    }
}

// Fills out with the settings present in one section, in the order of the engine's table and not
// of the source. Each value is brought to the kind the table names, and a wrong one ends the read
// with its own line.
void readConfigTable(Fields& f, std::vector<std::pair<std::string, Value>>& out) {
    static const std::vector<std::string> scaleModes = scaleModeNames();
    static const std::vector<std::string> physicsModes = physicsModeNames();
    static const std::set<std::string> scales = {"1x", "1.5x", "2x", "3x", "4x"};
    // Visit the members in the order of the known-key table, then the conditional sections.
    for (auto& [name, kind, range] : configKeys()) {
        const std::string key = name;
        // An absent key adds no entry, so out holds just what the source wrote. It also means that
        // the fallbacks passed to the readers in the switch do not come into play.
        if (!f.has(key)) continue;
        Where w = f.where(key);
        switch (kind) {
            case ConfigKind::Bool: out.emplace_back(key, Value::boolean(f.boolean(key, false))); break;
            case ConfigKind::Int:
                out.emplace_back(key, Value::integer(f.integer(key, 0)));
                // The range is tested on the stored entry, so the value that was checked is the
                // one that is kept.
                checkConfigRange(range, out.back().second, w);
                break;
            case ConfigKind::Float:
                out.emplace_back(key, Value::real(f.number(key, 0)));
                checkConfigRange(range, out.back().second, w);
                break;
            case ConfigKind::Text: out.emplace_back(key, Value::text(f.string(key, ""))); break;
            case ConfigKind::ScaleMode:
            case ConfigKind::PhysicsMode: {
                std::string v = f.string(key, "");
                // Both lists are static vectors of the same type, so this binds a reference to one
                // of them and copies nothing.
                const auto& allowed = kind == ConfigKind::ScaleMode ? scaleModes : physicsModes;
                if (std::find(allowed.begin(), allowed.end(), v) == allowed.end()) {
                    // The list of accepted words is put together only when there is a fault to
                    // report, so that the message can name every choice.
                    std::string list;
                    for (auto& a : allowed) list += (list.empty() ? "" : ", ") + a;
                    fail(w, "\"" + v + "\" is not one of " + list);
                }
                out.emplace_back(key, Value::text(v));
                break;
            }
            case ConfigKind::Scales: {
                // The array is kept as written once each entry is known to be one of the five
                // words. An empty array passes, and an entry such as "2.5x" is refused.
                Value v = f.value(key);
                if (v.kind != Value::Kind::List) fail(w, "expected an array of scale words");
                for (auto& e : v.list)
                    if (e.kind != Value::Kind::String || !scales.count(e.s))
                        fail(w, "a scale is one of \"1x\", \"1.5x\", \"2x\", \"3x\", \"4x\"");
                out.emplace_back(key, v);
                break;
            }
            case ConfigKind::Keys: {
                Value v = f.value(key);
                if (v.kind != Value::Kind::Map) fail(w, "expected a table of controls");
                // Each control maps to an array of key names, which may be empty. A bad name is
                // reported with the control added to the key, as in "keys.jump" for a setting
                // called keys, because the line alone covers the whole table.
                for (auto& [control, names] : v.map) {
                    if (names.kind != Value::Kind::List)
                        fail(w, "control \"" + control + "\" needs an array of key names");
                    for (auto& n : names.list)
                        if (n.kind != Value::Kind::String || !isKeyName(n.s))
                            fail(Where{w.file, w.line, w.key + "." + control},
                                 "unknown key name" + (n.kind == Value::Kind::String
                                                           ? " \"" + n.s + "\"" : std::string()));
                }
                out.emplace_back(key, v);
                break;
            }
            // Raw settings go through with whatever kind the source gave them; nothing is tested
            // here.
            case ConfigKind::Raw: out.emplace_back(key, f.value(key)); break;
        }
    }
    // Left until the loop is done, because the window size depends on three settings and each may
    // come at any place in the table.
    checkWindowSize(f, out);
}

// Reads the plain settings of one section and then its "config-" tables, calling itself for each,
// so sections can be nested to any depth. Each nested section becomes one Map entry of its parent,
// placed after the parent's own settings.
void readConfigSections(const toml::table& table, Fields& f,
                        std::vector<std::pair<std::string, Value>>& out) {
    readConfigTable(f, out);
    for (auto&& [k, n] : table) {
        std::string key(k.str());
        // rfind with position 0 looks only at the start, so "config-web" is taken as a section and
        // "my-config-web" is not.
        if (key.rfind("config-", 0) != 0) continue;
        const toml::table* t = f.table(key);
        if (!t) continue;
        // The path grows with the depth: a table "config-web" inside "engine" reports its faults
        // under "engine.config-web".
        Fields sub(*t, f.file(), f.path().empty() ? key : f.path() + "." + key);
        // A fresh list for each section keeps its settings apart from the parent's, and lets the
        // window check in readConfigTable see this section alone.
        std::vector<std::pair<std::string, Value>> members;
        readConfigSections(*t, sub, members);
        // Must follow the recursive call, which does all the lookups on sub.
        sub.finish();
        Value v;
        v.kind = Value::Kind::Map;
        v.map = std::move(members);
        out.emplace_back(key, v);
    }
}

// ---------------------------------------------------------------------------------------------

// Frame times in milliseconds; a negative one would run the animation backwards in time.
void checkDurations(const std::vector<int32_t>& durations, const Where& w) {
    // Zero passes, and so does an empty list; whether the count fits the frames is the caller's
    // concern.
    for (int32_t d : durations)
        if (d < 0) fail(w, "duration " + std::to_string(d) + " is negative; give each frame's time in milliseconds (0 or more)");
}

// Tile data is words separated by single spaces, some key=value; the isometric floor builder
// reads the actor type of a tile from its first "actor=" word and stops at a word before it that
// does not split into one key and one value (it has two or more "="), so such data is refused here.
void checkTileData(const std::string& data, int32_t tileId, const Where& w) {
    // In "solid actor=12 a=b=c" the word "solid" has no "=" and is skipped, then "actor=12" ends
    // the check before the last word is seen. In "a=b=c actor=12" the first word is refused.
    std::size_t start = 0;
    // The <= allows one empty word at the end, which an empty text or a trailing space produces;
    // it has no "=" and passes. After the last word start becomes size + 1, which ends the loop.
    while (start <= data.size()) {
        std::size_t end = data.find(' ', start);
        if (end == std::string::npos) end = data.size();
        const std::string word = data.substr(start, end - start);
        const std::size_t eq = word.find('=');
        if (eq != std::string::npos) {
            // Tested before the key is compared, so "actor=1=2" is refused as well.
            if (word.find('=', eq + 1) != std::string::npos)
                fail(w, "tile " + std::to_string(tileId) + ": the word \"" + word +
                            "\" has more than one \"=\"; tile data words are a key or key=value");
            if (word.substr(0, eq) == "actor") return;
        }
        start = end + 1;
    }
}

// Reads the keys shared by all resources. The caller goes on with the same Fields and calls finish
// itself once its own keys are read.
ResourceHead readHead(Fields& f) {
    ResourceHead h;
    h.where = f.where();
    // -1 stands for an id that was not written, which the resolver fills in later.
    h.id = f.integer("id", -1);
    // Only a written id is tested, since the fallback -1 would fail too. This makes an explicit -1
    // an error instead of a request for an automatic id.
    if (f.has("id") && h.id < 0) fail(f.where("id"), "a resource id is 0 or more");
    h.name = f.requiredString("name");
    h.atlas = f.ref("atlas");
    return h;
}

// Shared by actor types, scenes and placed actors. The behaviour stays a reference by name or id,
// and the values stay untyped, because the definitions they belong to are matched up by the
// resolver.
std::vector<Attachment> readAttachments(Fields& f, const std::string& key) {
    std::vector<Attachment> out;
    for (Fields& b : f.tables(key)) {
        Attachment a;
        a.where = b.where();
        // Tested before the reference is read, so a forgotten key gets this message rather than an
        // empty reference.
        if (!b.has("behavior")) fail(b.where("behavior"), "missing the behaviour's name or id");
        a.behavior = b.ref("behavior");
        a.enabled = b.boolean("enabled", true);
        // Any key is accepted here, as the attributes a behaviour has are not looked up at this
        // point. The table may be left out, which gives an attachment without values.
        if (const toml::table* vals = b.table("values")) {
            for (auto&& [k, n] : *vals) {
                AttachedValue v;
                v.attribute = std::string(k.str());
                // Each value keeps its own line and path, so a later check can point at the value
                // itself and not just at the attachment.
                v.where = Where{b.file(), lineOf(n), b.path() + ".values." + v.attribute};
                v.value = valueOf(n, v.where);
                a.values.push_back(std::move(v));
            }
        }
        b.finish();
        out.push_back(std::move(a));
    }
    return out;
}

// A preload entry names an asset of the game directory: a relative path that stays inside it.
void checkPreloadPath(const std::string& path, const Where& w) {
    fs::path p(path);
    // Backslashes are refused on every platform, although fs::path treats them as separators only
    // on Windows; the same content is thus judged alike everywhere.
    bool inside = !path.empty() && p.is_relative() && path.find('\\') == std::string::npos &&
                  path.find('\r') == std::string::npos && path.find('\n') == std::string::npos;
    // Whole path parts are compared, so "a..b.png" passes while "a/../b.png" is refused, even
    // though it would end up inside the folder.
    for (auto& part : p)
        if (part == ".." || part == ".") inside = false;
    if (!inside)
        fail(w, "preload path \"" + path + "\" is not an asset id; write a path inside the game directory such as "
                "\"assets/graphics/IMG_BASE/sprite-10-0.png\"");
}

void readConfig(const std::string& dir, Content& c) {
    // The engine cannot start without a stage size, so there is no game without this file.
    if (!fs::exists(dir + "/config.toml"))
        fail(Where{"config.toml", 0, ""}, "missing; every content folder has one with an [engine] table "
                                          "giving at least stageWidth and stageHeight");
    toml::table t = parseFile(dir, "config.toml");
    Fields f(t, "config.toml", "");
    const toml::table* e = f.table("engine");
    if (!e) fail(f.where("engine"), "missing the [engine] table; give at least stageWidth and stageHeight");
    Fields ef(*e, "config.toml", "engine");
    readConfigSections(*e, ef, c.config);
    // Remembers the line of every entry, nested sections included, because the stored values carry
    // no position of their own.
    for (auto& [k, v] : c.config) c.configLines.line[k] = ef.where(k).line;
    // The top level must hold what the screen is built from: a section may not be active.
    for (auto& [name, kind, range] : configKeys())
        if (range.forScreen && !ef.has(name))
            fail(ef.where(name), "missing; the engine builds the screen from it: " + std::string(range.fix));
    ef.finish();
    // The preload table is optional, and so is its list. An empty array is accepted and adds
    // nothing.
    if (const toml::table* p = f.table("preload")) {
        Fields pf(*p, "config.toml", "preload");
        Value paths = pf.value("paths");
        // A Null value is treated as a key that was not written.
        if (paths.kind != Value::Kind::Null) {
            if (paths.kind != Value::Kind::List) fail(pf.where("paths"), "expected an array of asset ids");
            for (auto& v : paths.list) {
                // The kind is tested first, so that the text is looked at only when there is one.
                // Entries are appended in source order, and repeated paths are kept.
                if (v.kind != Value::Kind::String || v.s.empty() || v.s.find('\n') != std::string::npos)
                    fail(pf.where("paths"), "each preload path is a non-empty one-line string");
                checkPreloadPath(v.s, pf.where("paths"));
                c.preload.push_back(v.s);
            }
        }
        pf.finish();
    }
    f.finish();
}

// Reads the game-wide tables. Groups, shapes, atlases and autotile formats must write their ids,
// unlike the resources read through readHead. Without the file, c.game is left as it was.
void readGame(const std::string& dir, Content& c) {
    if (!fs::exists(dir + "/game.toml")) return;
    toml::table t = parseFile(dir, "game.toml");
    Fields f(t, "game.toml", "");
    for (Fields& g : f.tables("group")) {
        Group x;
        x.where = g.where();
        x.id = g.requiredInteger("id");
        x.name = g.requiredString("name");
        g.finish();
        c.game.groups.push_back(x);
    }
    for (Fields& p : f.tables("pair")) {
        Pair x;
        x.where = p.where();
        std::vector<Ref> groups = p.refs("groups");
        // Must come before groups[0] and groups[1], which a shorter list would not have.
        if (groups.size() != 2) fail(p.where("groups"), "a pair names exactly two groups");
        x.a = groups[0];
        x.b = groups[1];
        p.finish();
        c.game.pairs.push_back(x);
    }
    for (Fields& s : f.tables("shape")) {
        CollisionShape x;
        x.where = s.where();
        x.id = s.requiredInteger("id");
        x.points = s.points("points");
        s.finish();
        c.game.shapes.push_back(x);
    }
    for (Fields& a : f.tables("atlas")) {
        Atlas x;
        x.where = a.where();
        x.id = a.requiredInteger("id");
        x.name = a.string("name", "");
        x.allScenes = a.boolean("allScenes", false);
        x.members = a.refs("members");
        a.finish();
        c.game.atlases.push_back(x);
    }
    // A format comes in one of two forms: a named rule that derives the tables, or corners and
    // flags written out by hand.
    for (Fields& a : f.tables("autotile")) {
        AutotileFormat x;
        x.where = a.where();
        x.id = a.requiredInteger("id");
        x.name = a.string("name", "");
        if (a.has("rule")) {
            if (a.string("rule", "") != "quarters") fail(a.where("rule"), "the only rule is \"quarters\"");
            // Tables written beside a rule are refused rather than ignored, as their author would
            // expect them to take effect.
            for (const char* key : {"corners", "flags"})
                if (a.has(key)) fail(a.where(key), std::string("a format with a rule derives its ") + key + ": leave it out");
            // The block size may be repeated for clarity, but only with the values the rule works
            // with; leaving it out gives the same result.
            int32_t across = a.integer("across", kQuartersAcross), down = a.integer("down", kQuartersDown);
            if (across != kQuartersAcross || down != kQuartersDown)
                fail(a.where("across"), "the quarters rule takes a block of 5 x 1 tiles");
            applyQuartersRule(x);
            // finish is called here because the continue below skips the one at the end of the
            // loop. The checks on handwritten tables are skipped with it.
            a.finish();
            c.game.autotileFormats.push_back(x);
            continue;
        }
        x.across = a.integer("across", 1);
        x.down = a.integer("down", 1);
        if (x.across < 1 || x.down < 1) fail(a.where("across"), "across and down are at least 1");
        // Each entry is an array of four points, and its position in the list is the number that
        // flags refers to.
        if (const toml::array* corners = a.array("corners")) {
            for (size_t k = 0; k < corners->size(); ++k) {
                // The position goes into the key, as in "corners[2]", so a fault can be found in a
                // long list.
                Where w{a.file(), lineOf(*corners->get(k)), a.path() + ".corners[" + std::to_string(k) + "]"};
                // as_array gives null for anything that is not an array, so it has to be tested
                // before size is called.
                const toml::array* four = corners->get(k)->as_array();
                if (!four || four->size() != 4)
                    fail(w, "an arrangement is four points: top left, top right, bottom left, bottom right");
                // Filled in the order the message gives: top left, top right, bottom left, bottom
                // right. The size test above guarantees that all four are set.
                Point p[4];
                for (size_t q = 0; q < 4; ++q) {
                    Value v = valueOf(*four->get(q), w);
                    if (v.kind != Value::Kind::List || v.list.size() != 2) fail(w, "expected [x, y]");
                    for (int e = 0; e < 2; ++e) {
                        const Value& n = v.list[e];
                        if (n.kind != Value::Kind::Int && n.kind != Value::Kind::Float) fail(w, "expected a number");
                        // Whole numbers and decimals may be mixed in the source; both end up as
                        // float.
                        float val = n.kind == Value::Kind::Int ? static_cast<float>(n.i) : n.f;
                        (e == 0 ? p[q].x : p[q].y) = val;
                    }
                }
                x.corners.push_back(Corners{p[0], p[1], p[2], p[3]});
            }
        }
        // Read after the corners, since each entry is an index into them. With three arrangements,
        // 0 to 2 are valid and 3 is refused; with none written, every entry is refused.
        x.flags = a.integers("flags");
        if (x.flags.size() != 256) fail(a.where("flags"), "an autotile format has 256 flags entries");
        for (int32_t v : x.flags)
            if (v < 0 || v >= static_cast<int32_t>(x.corners.size()))
                fail(a.where("flags"), "flags entry " + std::to_string(v) + " names no arrangement");
        a.finish();
        c.game.autotileFormats.push_back(x);
    }
    // Game attributes may have any name and any kind of value. Each is stored as written, with the
    // line used only for faults found while converting it.
    if (const toml::table* attrs = f.table("attributes")) {
        for (auto&& [k, n] : *attrs) {
            std::string name(k.str());
            c.game.attributes.emplace_back(name, valueOf(n, Where{"game.toml", lineOf(n), "attributes." + name}));
        }
    }
    f.finish();
}

// Reads the behaviour definitions that attachments refer to. Nothing is matched against the
// attachments here, so the order in which the two are read does not matter.
void readBehaviors(const std::string& dir, Content& c) {
    if (!fs::exists(dir + "/behaviors.toml")) return;
    toml::table t = parseFile(dir, "behaviors.toml");
    Fields f(t, "behaviors.toml", "");
    for (Fields& b : f.tables("behavior")) {
        Behavior x;
        x.where = b.where();
        // -1 marks an id left for the resolver to assign.
        x.id = b.integer("id", -1);
        x.name = b.requiredString("name");
        x.classname = b.requiredString("class");
        x.type = b.string("type", "scene");
        if (x.type != "scene" && x.type != "actor")
            fail(b.where("type"), "a behaviour's type is \"scene\" or \"actor\"");
        x.event = b.boolean("attachedEvent", false);
        x.description = b.string("description", "");
        x.packageName = b.string("packageName", "");
        x.design = b.boolean("design", false);
        x.actorID = b.integer("actorID", -1);
        x.sceneID = b.integer("sceneID", -1);
        x.drawOrder = b.integer("drawOrder", 0);
        // Numbers the attributes of one behaviour and starts again at 0 for the next.
        int32_t next = 0;
        for (Fields& a : b.tables("attribute")) {
            AttributeDef d;
            d.where = a.where();
            d.id = a.integer("id", next);
            // max keeps next above every id seen so far: attributes written as (none), 5, 2,
            // (none) get the ids 0, 5, 2 and 6.
            next = std::max(next, d.id + 1);
            d.name = a.requiredString("name");
            // The fallback uses the name read just before, so these two lines cannot be swapped.
            // The same holds for the display name of an event below.
            d.fullname = a.string("fullname", d.name);
            d.type = a.requiredString("type");
            d.hidden = a.boolean("hidden", false);
            d.description = a.string("description", "");
            d.dropdown = a.string("dropdown", "");
            d.order = a.integer("order", 0);
            // Kept in the kind the source used. When it is absent, defaultValue stays untouched,
            // so a missing default can be told from an empty text or a zero.
            if (a.has("default")) d.defaultValue = a.value("default");
            a.finish();
            x.attributes.push_back(std::move(d));
        }
        for (Fields& e : b.tables("event")) {
            EventDef d;
            d.name = e.requiredString("name");
            d.displayName = e.string("displayName", d.name);
            d.enabled = e.boolean("enabled", true);
            d.id = e.integer("id", 0);
            d.order = e.integer("order", 0);
            d.repeats = e.boolean("repeats", false);
            e.finish();
            x.events.push_back(d);
        }
        for (Fields& k : b.tables("block")) {
            BlockDef d;
            d.type = k.requiredString("type");
            d.id = k.integer("id", 0);
            d.blockID = k.integer("blockID", 0);
            k.finish();
            x.blocks.push_back(d);
        }
        b.finish();
        c.behaviors.push_back(std::move(x));
    }
    f.finish();
}

// Reads one collision shape of an animation. index is its place among the animation's shapes and
// serves as the id when none is written.
AnimShape readShape(Fields& s, int32_t index) {
    AnimShape x;
    x.where = s.where();
    x.id = s.integer("id", index);
    x.name = s.string("name", "");
    bool hasCircle = s.has("circle"), hasPoints = s.has("points");
    // Equal flags mean that both keys are there or neither is; both cases are refused with one
    // test.
    if (hasCircle == hasPoints) fail(s.where(), "a shape has either \"points\" or \"circle\"");
    if (hasCircle) {
        Where w = s.where("circle");
        Value v = s.value("circle");
        // The length is tested before the loop, which reads exactly three elements into a fixed
        // array.
        if (v.kind != Value::Kind::List || v.list.size() != 3) fail(w, "expected [x, y, radius]");
        float n[3];
        for (int k = 0; k < 3; ++k) {
            if (v.list[k].kind == Value::Kind::Int) n[k] = static_cast<float>(v.list[k].i);
            else if (v.list[k].kind == Value::Kind::Float) n[k] = v.list[k].f;
            else fail(w, "expected [x, y, radius]");
        }
        // A circle leaves points empty, and a polygon leaves circle, position and radius at their
        // defaults, so circle must be tested before either is used.
        x.circle = true;
        x.position = Point{n[0], n[1]};
        x.radius = n[2];
    } else {
        x.points = s.points("points");
        if (x.points.size() < 3) fail(s.where("points"), "a polygon has at least three points");
    }
    // Without these keys a shape has density 1 and neither friction nor restitution.
    x.density = s.number("density", 1);
    x.friction = s.number("friction", 0);
    x.restitution = s.number("restitution", 0);
    x.group = s.ref("group");
    x.sensor = s.boolean("sensor", false);
    s.finish();
    return x;
}

void readSprites(const std::string& dir, Content& c) {
    if (!fs::exists(dir + "/sprites.toml")) return;
    toml::table t = parseFile(dir, "sprites.toml");
    Fields f(t, "sprites.toml", "");
    for (Fields& s : f.tables("sprite")) {
        Sprite x;
        x.head = readHead(s);
        x.readableImages = s.boolean("readableImages", false);
        // Stays a reference for the resolver, since the animations it may name are read only
        // further down.
        x.defaultAnimation = s.ref("defaultAnimation");
        // Animation ids are counted for each sprite, in the same way as attribute ids: one past
        // the highest id so far.
        int32_t next = 0;
        for (Fields& a : s.tables("animation")) {
            Animation an;
            an.where = a.where();
            an.id = a.integer("id", next);
            next = std::max(next, an.id + 1);
            an.name = a.requiredString("name");
            an.across = a.integer("across", 1);
            an.down = a.integer("down", 1);
            if (an.across < 1 || an.down < 1) fail(a.where("across"), "across and down are at least 1");
            // By default every cell of the grid is a frame: 4 across and 2 down give 8. A smaller
            // number, such as 7, leaves the last cells unused.
            an.frames = a.integer("frames", an.across * an.down);
            if (an.frames < 1 || an.frames > an.across * an.down)
                fail(a.where("frames"), "an animation has between 1 and across x down frames");
            // The fallback of -1 makes a missing frameSize fail the same test as one that is too
            // small.
            Point size = a.point("frameSize", Point{-1, -1});
            // A size is whole when cutting it to an integer changes nothing: 32.0 passes, 32.5 is
            // cut to 32 and refused.
            if (size.x < 1 || size.y < 1 || size.x != static_cast<int32_t>(size.x) ||
                size.y != static_cast<int32_t>(size.y))
                fail(a.where("frameSize"), "expected the frame size [width, height] in whole pixels");
            an.frameWidth = static_cast<int32_t>(size.x);
            an.frameHeight = static_cast<int32_t>(size.y);
            an.durations = a.integers("durations");
            // Only an absent key gives 100 milliseconds to every frame. An array that is written
            // but empty stays empty and fails the count below.
            if (!a.has("durations")) an.durations.assign(static_cast<size_t>(an.frames), 100);
            if (an.durations.size() != static_cast<size_t>(an.frames))
                fail(a.where("durations"), "one duration per frame");
            checkDurations(an.durations, a.where("durations"));
            // Fractions of the origin are cut without a fault, unlike those of the frame size:
            // 12.9 becomes 12.
            Point origin = a.point("origin", Point{0, 0});
            an.originX = static_cast<int32_t>(origin.x);
            an.originY = static_cast<int32_t>(origin.y);
            an.loop = a.boolean("loop", true);
            an.sync = a.boolean("sync", false);
            an.version = a.integer("version", 0);
            int32_t shapeIndex = 0;
            // The counter goes up for each shape, also for one with its own id, so the fallback is
            // always the position in the list.
            for (Fields& sh : a.tables("shape")) an.shapes.push_back(readShape(sh, shapeIndex++));
            an.draw = readDraw(a, "draw");
            a.finish();
            x.animations.push_back(std::move(an));
        }
        s.finish();
        c.sprites.push_back(std::move(x));
    }
    f.finish();
}

// Turns the word into its number: 0 static, 1 kinematic, 2 dynamic. Without the key a body is
// dynamic.
int32_t bodyTypeOf(Fields& f) {
    if (!f.has("body")) return 2;
    std::string v = f.string("body", "");
    if (v == "static") return 0;
    if (v == "kinematic") return 1;
    if (v == "dynamic") return 2;
    // No return follows, so this relies on fail not coming back. physicsModeOf ends in the same
    // way.
    fail(f.where("body"), "a body is \"static\", \"kinematic\" or \"dynamic\"");
}

// 0 normal, 1 simple, 2 minimal. An absent key means normal, while an empty or misspelled word is
// refused rather than taken as the default.
int32_t physicsModeOf(Fields& f) {
    if (!f.has("physics")) return 0;
    std::string v = f.string("physics", "");
    if (v == "normal") return 0;
    if (v == "simple") return 1;
    if (v == "minimal") return 2;
    fail(f.where("physics"), "physics is \"normal\", \"simple\" or \"minimal\"");
}

// Reads the actor types with their physics settings and attached behaviours. Sprite, group, event
// sheet and behaviours are kept as references, so they may name things read later.
void readActorTypes(const std::string& dir, Content& c) {
    if (!fs::exists(dir + "/actortypes.toml")) return;
    toml::table t = parseFile(dir, "actortypes.toml");
    Fields f(t, "actortypes.toml", "");
    for (Fields& a : f.tables("actortype")) {
        ActorType x;
        x.head = readHead(a);
        // The sprite is the one reference that must be written; group and event sheet may be left
        // out.
        if (!a.has("sprite")) fail(a.where("sprite"), "missing the actor type's sprite");
        x.sprite = a.ref("sprite");
        x.group = a.ref("group");
        x.eventSheet = a.ref("eventSheet");
        x.bodyType = bodyTypeOf(a);
        x.physicsMode = physicsModeOf(a);
        // Every physics number has a fallback, of which only the mass is not zero. The values are
        // taken without a range test.
        x.angularDamping = a.number("angularDamping", 0);
        x.friction = a.number("friction", 0);
        x.inertia = a.number("inertia", 0);
        x.linearDamping = a.number("linearDamping", 0);
        x.mass = a.number("mass", 1);
        x.restitution = a.number("restitution", 0);
        x.autoScale = a.boolean("autoScale", true);
        x.continuous = a.boolean("continuous", false);
        x.fixedRotation = a.boolean("fixedRotation", false);
        x.ignoreGravity = a.boolean("ignoreGravity", false);
        x.pausable = a.boolean("pausable", true);
        x.isStatic = a.boolean("isStatic", false);
        x.behaviors = readAttachments(a, "behavior");
        a.finish();
        c.actorTypes.push_back(std::move(x));
    }
    f.finish();
}

void readTilesets(const std::string& dir, Content& c) {
    if (!fs::exists(dir + "/tilesets.toml")) return;
    toml::table t = parseFile(dir, "tilesets.toml");
    Fields f(t, "tilesets.toml", "");
    for (Fields& s : f.tables("tileset")) {
        Tileset x;
        x.head = readHead(s);
        x.across = s.integer("across", 1);
        x.down = s.integer("down", 1);
        // Must hold before the frame test below, which takes across x down as the number of cells.
        if (x.across < 1 || x.down < 1) fail(s.where("across"), "across and down are at least 1");
        Point size = s.point("tileSize", Point{32, 32});
        // Tested before the fractions are cut, so 0.5 is refused instead of becoming a tile of no
        // width. 32.5 passes and becomes 32.
        if (size.x < 1 || size.y < 1) fail(s.where("tileSize"), "a tile is at least 1 x 1 pixels");
        x.tileWidth = static_cast<int32_t>(size.x);
        x.tileHeight = static_cast<int32_t>(size.y);
        x.readableImages = s.boolean("readableImages", false);
        x.draw = readDraw(s, "draw");
        int32_t next = 0;
        for (Fields& tf : s.tables("tile")) {
            Tile tile;
            tile.where = tf.where();
            tile.id = tf.integer("id", next);
            // Tested here because a tile id is written without readHead. An id taken from next
            // cannot be negative.
            if (tile.id < 0) fail(tf.where("id"), "a tile id is 0 or more");
            next = std::max(next, tile.id + 1);
            // A tile shows the cell with its own number unless told otherwise. In an image of 4 x
            // 2 cells the frames run from 0 to 7, so a tile with id 12 has to name its frame.
            tile.frame = tf.integer("frame", tile.id);
            if (tile.frame < 0 || tile.frame >= x.across * x.down)
                fail(tf.where("frame"), "the frame is a cell of the tileset image (0 to " +
                                            std::to_string(x.across * x.down - 1) + ")");
            tile.collision = tf.integer("collision", -1);
            tile.metadata = tf.string("metadata", "");
            // Run on an absent text too, which is empty and passes.
            checkTileData(tile.metadata, tile.id, tf.where("metadata"));
            // Durations are optional for a tile, and their number is not compared with anything
            // here; only negative times are refused.
            tile.durations = tf.integers("durations");
            checkDurations(tile.durations, tf.where("durations"));
            tile.order = tf.integer("order", 0);
            tile.autotile = tf.ref("autotile");
            tile.merge = tf.integers("merge");
            tile.draw = readDraw(tf, "draw");
            tf.finish();
            x.tiles.push_back(std::move(tile));
        }
        s.finish();
        c.tilesets.push_back(std::move(x));
    }
    f.finish();
}

void readBackgrounds(const std::string& dir, Content& c) {
    if (!fs::exists(dir + "/backgrounds.toml")) return;
    toml::table t = parseFile(dir, "backgrounds.toml");
    Fields f(t, "backgrounds.toml", "");
    for (Fields& b : f.tables("background")) {
        Background x;
        x.head = readHead(b);
        // The size has no usable default: the fallback fails the test below, so a background
        // without one is refused.
        Point size = b.point("size", Point{-1, -1});
        if (size.x < 1 || size.y < 1) fail(b.where("size"), "expected the image size [width, height]");
        x.width = static_cast<int32_t>(size.x);
        x.height = static_cast<int32_t>(size.y);
        x.readableImages = b.boolean("readableImages", false);
        x.repeats = b.boolean("repeats", false);
        x.resized = b.boolean("resized", false);
        Point parallax = b.point("parallax", Point{0, 0});
        x.parallaxX = parallax.x;
        x.parallaxY = parallax.y;
        Point velocity = b.point("velocity", Point{0, 0});
        x.velocityX = velocity.x;
        x.velocityY = velocity.y;
        // Kept in a variable because the tables are needed three times: for the default of
        // animated, for the frames, and for the clash with "draw".
        std::vector<Fields> frames = b.tables("frame");
        // Having frame tables makes a background animated, but the key can turn this off and keep
        // the frames.
        x.animated = b.boolean("animated", !frames.empty());
        for (Fields& fr : frames) {
            BackgroundFrame bf;
            bf.duration = fr.integer("duration", 100);
            // Wrapped in a list of one, so that the shared check and its message can be used.
            checkDurations({bf.duration}, fr.where("duration"));
            bf.draw = readDraw(fr, "draw");
            fr.finish();
            x.frames.push_back(std::move(bf));
        }
        // The short form for a still image. It becomes a single frame, so later steps find all
        // images in frames. A background with neither form keeps an empty list.
        if (b.has("draw")) {
            if (!frames.empty()) fail(b.where("draw"), "use \"draw\" for one still frame or [[frame]] tables, not both");
            BackgroundFrame bf;
            bf.draw = readDraw(b, "draw");
            x.frames.push_back(std::move(bf));
            // Overrides an animated key in the source, since one frame has nothing to play. The
            // frame keeps the default duration of its type.
            x.animated = false;
        }
        b.finish();
        c.backgrounds.push_back(std::move(x));
    }
    f.finish();
}

// Reads the default font and the named fonts. They share the same settings and limits, but the
// default has no resource head, so it cannot be given an id or a name here.
void readFonts(const std::string& dir, Content& c) {
    if (!fs::exists(dir + "/fonts.toml")) return;
    toml::table t = parseFile(dir, "fonts.toml");
    Fields f(t, "fonts.toml", "");
    // Without this table defaultFont keeps the values its type starts with.
    if (const toml::table* d = f.table("default")) {
        Fields df(*d, "fonts.toml", "default");
        c.defaultFont.scale = df.integer("scale", 1);
        c.defaultFont.color = df.colour("color", "#ffffff");
        c.defaultFont.spacing = df.integer("spacing", 1);
        if (c.defaultFont.scale < 1 || c.defaultFont.scale > 8) fail(df.where("scale"), "scale is 1 to 8");
        if (c.defaultFont.spacing < 0 || c.defaultFont.spacing > 8) fail(df.where("spacing"), "spacing is 0 to 8");
        df.finish();
    }
    // Each font falls back to the fixed values given here, not to those of the default table read
    // above.
    for (Fields& ff : f.tables("font")) {
        Font x;
        x.head = readHead(ff);
        x.scale = ff.integer("scale", 1);
        x.color = ff.colour("color", "#ffffff");
        x.spacing = ff.integer("spacing", 1);
        if (x.scale < 1 || x.scale > 8) fail(ff.where("scale"), "scale is 1 to 8");
        if (x.spacing < 0 || x.spacing > 8) fail(ff.where("spacing"), "spacing is 0 to 8");
        ff.finish();
        c.fonts.push_back(std::move(x));
    }
    f.finish();
}

// Reads the sounds as recipes: each carries a table of synth settings instead of the name of an
// audio file.
void readSounds(const std::string& dir, Content& c) {
    if (!fs::exists(dir + "/sounds.toml")) return;
    toml::table t = parseFile(dir, "sounds.toml");
    Fields f(t, "sounds.toml", "");
    for (Fields& s : f.tables("sound")) {
        Sound x;
        x.head = readHead(s);
        x.stream = s.boolean("stream", false);
        x.loop = s.boolean("loop", false);
        x.pan = s.integer("pan", 0);
        x.volume = s.integer("volume", 100);
        // Both limits are included, so -100 and 100 pass, as do 0 and 100 for the volume.
        if (x.pan < -100 || x.pan > 100) fail(s.where("pan"), std::to_string(x.pan) + " is outside -100..100; give the pan in percent, left to right");
        if (x.volume < 0 || x.volume > 100) fail(s.where("volume"), std::to_string(x.volume) + " is outside 0..100; give the volume in percent");
        x.type = s.string("type", "ogg");
        if (const toml::table* syn = s.table("synth")) {
            // The table is converted whole and copied without looking at its keys, so a misspelled
            // synth setting is not noticed at this point.
            Value v = valueOf(*syn, s.where("synth"));
            x.synth = v.map;
        } else {
            fail(s.where("synth"), "missing the [sound.synth] table that makes the sound");
        }
        s.finish();
        c.sounds.push_back(std::move(x));
    }
    f.finish();
}

// Reads one layer, and looks up only the keys that belong to its kind. index is its place among
// all layers of the scene, whatever their kinds.
Layer readLayer(Fields& l, int32_t index) {
    Layer x;
    x.where = l.where();
    std::string kind = l.requiredString("kind");
    if (kind == "tiles") x.kind = Layer::Kind::Tiles;
    else if (kind == "image") x.kind = Layer::Kind::Image;
    else if (kind == "color") x.kind = Layer::Kind::Color;
    else if (kind == "gradient") x.kind = Layer::Kind::Gradient;
    else fail(l.where("kind"), "a layer is \"tiles\", \"image\", \"color\" or \"gradient\"");
    // Colour and gradient layers take no id, name or order from the source, yet they count in
    // index.
    if (x.kind == Layer::Kind::Color) {
        x.color = l.integer("color", 0);
    } else if (x.kind == Layer::Kind::Gradient) {
        // A gradient uses both colour fields: color for the top and color2 for the bottom.
        x.color = l.integer("top", 0);
        x.color2 = l.integer("bottom", 0);
    } else {
        // For a colour layer followed by a tile layer, the tile layer has index 1, so without keys
        // it gets id 1, the name "Layer 1" and order 1. The id is read first because the default
        // name is built from it.
        x.id = l.integer("id", index);
        x.name = l.string("name", "Layer " + std::to_string(x.id));
        x.order = l.integer("order", index);
        x.opacity = l.integer("opacity", 100);
        if (x.opacity < 0 || x.opacity > 100)
            fail(l.where("opacity"), std::to_string(x.opacity) + " is outside 0..100; give the layer's opacity in percent");
        x.blend = l.string("blend", "normal");
        // Layers scroll by a factor of 1 on both axes unless the source says otherwise.
        Point scroll = l.point("scroll", Point{1, 1});
        x.scrollX = scroll.x;
        x.scrollY = scroll.y;
        x.visible = l.boolean("visible", true);
        x.locked = l.boolean("locked", false);
        if (x.kind == Layer::Kind::Tiles) {
            x.color = l.integer("color", 0);
            x.tileset = l.ref("tileset");
            if (const toml::array* g = l.array("grid")) {
                // Set apart from the rows themselves, so that a grid written as an empty array
                // differs from no grid at all.
                x.hasGrid = true;
                for (size_t k = 0; k < g->size(); ++k) {
                    // value_exact gives a result only for a node that really is a string, so a
                    // number in the grid is refused rather than converted.
                    auto row = g->get(k)->value_exact<std::string>();
                    if (!row) fail(l.where("grid"), "a grid is an array of strings, one per tile row");
                    // Rows are kept as text. Their length and the signs in them are not tested
                    // here; the resolver turns them into cells.
                    x.grid.push_back(*row);
                }
            }
        } else {
            if (!l.has("background")) fail(l.where("background"), "an image layer names its background");
            x.background = l.ref("background");
            x.customScroll = l.boolean("customScroll", false);
        }
    }
    l.finish();
    return x;
}

// Reads both plain and terrain regions. They end up in one list of the scene, where the terrain
// flag is what tells them apart.
Region readRegion(Fields& r, bool terrain) {
    Region x;
    x.where = r.where();
    x.terrain = terrain;
    x.id = r.integer("id", -1);
    x.name = r.string("name", "");
    Point at = r.point("position", Point{0, 0});
    x.x = static_cast<int32_t>(at.x);
    x.y = static_cast<int32_t>(at.y);
    x.color = r.integer("color", 0);
    // The presence of a radius decides the shape, and with it the keys that may not stand beside
    // it.
    if (r.has("radius")) {
        if (r.has("size") || r.has("points")) fail(r.where("radius"), "a region is a circle or a polygon, not both");
        x.circle = true;
        x.radius = r.number("radius", 0);
        if (x.radius <= 0) fail(r.where("radius"), "the radius is greater than 0");
    } else {
        // The box is required even when points are given. A side of 0 passes, and only a negative
        // or missing one is refused.
        Point size = r.point("size", Point{-1, -1});
        if (size.x < 0 || size.y < 0) fail(r.where("size"), "expected the region's box [width, height] or a radius");
        x.width = static_cast<int32_t>(size.x);
        x.height = static_cast<int32_t>(size.y);
        if (r.has("points")) {
            x.points = r.points("points");
            if (x.points.size() < 3) fail(r.where("points"), "a polygon has at least three points");
        } else {
            // Without points the box itself becomes the polygon: a size of 64 x 32 gives (0,0),
            // (64,0), (64,32), (0,32). Later steps then deal with circles and polygons only.
            x.points = {Point{0, 0}, Point{size.x, 0}, size, Point{0, size.y}};
        }
    }
    // Only terrain has a collision group, so the key is not looked up for a plain region.
    if (terrain) x.group = r.ref("group");
    r.finish();
    return x;
}

// Reads one joint between two actors. index is its place in the joint list and serves as the id
// when none is written.
Joint readJoint(Fields& j, int32_t index) {
    Joint x;
    x.where = j.where();
    std::string kind = j.requiredString("kind");
    if (kind == "stick") x.kind = Joint::Kind::Stick;
    else if (kind == "hinge") x.kind = Joint::Kind::Hinge;
    else if (kind == "sliding") x.kind = Joint::Kind::Sliding;
    else fail(j.where("kind"), "a joint is \"stick\", \"hinge\" or \"sliding\"");
    x.id = j.integer("id", index);
    x.name = j.string("name", "");
    // Actors are named by number, not by name. Whether the scene has such actors is not tested
    // here.
    x.actor1 = j.requiredInteger("actor1");
    x.actor2 = j.requiredInteger("actor2");
    x.collide = j.boolean("collide", false);
    // Each kind reads only its own settings: a stick has damping and frequency, while the other
    // two share limits and a motor.
    if (x.kind == Joint::Kind::Stick) {
        x.damping = j.number("damping", 0);
        x.frequency = j.number("frequency", 0);
    } else {
        x.limit = j.boolean("limit", false);
        x.motor = j.boolean("motor", false);
        x.lower = j.number("lower", 0);
        x.upper = j.number("upper", 0);
        x.speed = j.number("speed", 0);
        // The motor's strength is a torque for a hinge and a force for a sliding joint, and only
        // the latter has an axis, by default (0, 1).
        if (x.kind == Joint::Kind::Hinge) {
            x.torque = j.number("torque", 0);
        } else {
            x.force = j.number("force", 0);
            Point axis = j.point("axis", Point{0, 1});
            x.axisX = axis.x;
            x.axisY = axis.y;
        }
    }
    j.finish();
    return x;
}

// Fills in a scene whose file name readScenes has already checked and stored; id and name come
// from scenes.toml and are left alone here.
void readScene(const std::string& dir, Scene& s) {
    toml::table t = parseFile(dir, s.file);
    Fields f(t, s.file, "");
    Point size = f.point("size", Point{480, 432});
    s.width = static_cast<int32_t>(size.x);
    s.height = static_cast<int32_t>(size.y);
    Point tile = f.point("tileSize", Point{32, 32});
    s.tileWidth = static_cast<int32_t>(tile.x);
    s.tileHeight = static_cast<int32_t>(tile.y);
    // Tested after the cut to whole pixels, so a tile of 0.5 is caught as 0.
    if (s.tileWidth < 1 || s.tileHeight < 1) fail(f.where("tileSize"), "a tile is at least 1 x 1 pixels");
    // A size of 0 passes; only a negative one is refused.
    if (s.width < 0 || s.height < 0) fail(f.where("size"), "a scene size is 0 or more");
    Point gravity = f.point("gravity", Point{0, 0});
    s.gravityX = gravity.x;
    s.gravityY = gravity.y;
    s.retainAtlases = f.boolean("retainAtlases", false);
    s.atlases = f.refs("atlases");
    s.eventSheet = f.ref("eventSheet");
    s.behaviors = readAttachments(f, "behavior");
    // Counts the layers here and is set back to 0 before the joints, so both lists number their
    // defaults from 0.
    int32_t index = 0;
    for (Fields& l : f.tables("layer")) s.layers.push_back(readLayer(l, index++));
    for (Fields& a : f.tables("actor")) {
        Placement p;
        p.where = a.where();
        // -1 marks a placement that gives no number of its own.
        p.aid = a.integer("aid", -1);
        p.name = a.string("name", "");
        if (!a.has("type")) fail(a.where("type"), "missing the actor's type");
        p.type = a.ref("type");
        Point at = a.point("position", Point{0, 0});
        p.x = static_cast<int32_t>(at.x);
        p.y = static_cast<int32_t>(at.y);
        p.layer = a.ref("layer");
        p.angle = a.number("angle", 0);
        Point scale = a.point("scale", Point{1, 1});
        p.scaleX = scale.x;
        p.scaleY = scale.y;
        p.group = a.ref("group");
        // Having behaviours of its own is enough to make a placement customized. The key serves to
        // mark one that has none.
        p.customized = a.has("behavior") || a.boolean("customized", false);
        p.behaviors = readAttachments(a, "behavior");
        a.finish();
        s.actors.push_back(std::move(p));
    }
    // Plain regions go in before terrain ones, whatever their order in the source, and each group
    // keeps its own order.
    for (Fields& r : f.tables("region")) s.regions.push_back(readRegion(r, false));
    for (Fields& r : f.tables("terrainRegion")) s.regions.push_back(readRegion(r, true));
    index = 0;
    for (Fields& j : f.tables("joint")) s.joints.push_back(readJoint(j, index++));
    for (Fields& w : f.tables("terrain")) {
        Wireframe x;
        x.where = w.where();
        x.position = w.point("position", Point{0, 0});
        x.points = w.points("points");
        // An outline may be a single line, so two points are enough where a region's polygon needs
        // three.
        if (x.points.size() < 2) fail(w.where("points"), "a terrain outline has at least two points");
        w.finish();
        s.terrain.push_back(std::move(x));
    }
    f.finish();
}

// Works in two passes: the index is read and checked completely, then each scene file is opened. A
// bad entry is thus reported before any scene file is parsed.
void readScenes(const std::string& dir, Content& c) {
    if (!fs::exists(dir + "/scenes.toml")) return;
    toml::table t = parseFile(dir, "scenes.toml");
    Fields f(t, "scenes.toml", "");
    std::set<std::string> files;
    for (Fields& e : f.tables("scene")) {
        Scene s;
        s.where = e.where();
        s.id = e.requiredInteger("id");
        s.name = e.requiredString("name");
        s.file = e.requiredString("file");
        fs::path p(s.file);
        // The text is searched for "..", not the path parts, so a name like "a..b.toml" is refused
        // as well.
        if (p.is_absolute() || s.file.find("..") != std::string::npos || p.extension() != ".toml")
            fail(e.where("file"), "a scene file is a .toml path inside the content folder");
        // second is false when the path was already in the set. Two scenes sharing one file would
        // both be filled from it.
        if (!files.insert(s.file).second) fail(e.where("file"), "another scene uses this file");
        e.finish();
        c.scenes.push_back(std::move(s));
    }
    f.finish();
    // Scenes are changed in place through references, which is fine because the list no longer
    // grows.
    for (Scene& s : c.scenes) readScene(dir, s);
}

// files.toml: free-standing files. Every name a file takes (its scale variants too) is checked
// against the others here, where the line is known, so two never land on one path.
void readFiles(const std::string& dir, Content& c) {
    if (!fs::exists(dir + "/files.toml")) return;
    toml::table t = parseFile(dir, "files.toml");
    Fields f(t, "files.toml", "");
    // Maps every output name to the place that claimed it first, so a clash can name both lines.
    std::map<std::string, Where> taken;
    for (Fields& e : f.tables("file")) {
        FreeFile x;
        x.where = e.where();
        x.path = e.requiredString("path");
        // The answer is the reason for the refusal, and an empty text means that the path is
        // accepted. refusedText below works the same way.
        if (std::string why = refusedGamePath(x.path); !why.empty()) fail(e.where("path"), why);
        // A file is either copied or drawn. The keys of a drawing are refused beside copy, so
        // neither form can hide the other.
        if (e.has("copy")) {
            for (const char* key : {"size", "scales", "draw"})
                if (e.has(key)) fail(e.where(key), "a copied file takes no drawing; give either copy or size and draw");
            x.copy = e.requiredString("copy");
            Where w = e.where("copy");
            if (!isPlainRelativePath(x.copy))
                fail(w, "\"" + x.copy + "\" is not a path inside the content folder; write it relative to the folder, "
                        "without \"..\", \".\", empty segments or backslashes");
            // The sources themselves are .toml: a dump writes the copy back beside them.
            if (fs::path(x.copy).extension() == ".toml")
                fail(w, "\"" + x.copy + "\" is a source file (.toml); copy text files of another kind");
            // The forms that take an error code do not throw, so a file that is missing or out of
            // reach ends in the fault below, with its line.
            std::error_code ec;
            fs::path from = fs::path(dir) / x.copy;
            if (!fs::is_regular_file(from, ec)) fail(w, "\"" + x.copy + "\" is not a file of the content folder");
            // The size is tested before reading, so a huge file is never loaded. file_size gives
            // the largest possible number on an error, which is refused too. The message comes
            // from refusedText, handed a text one byte over the limit so that the wording stays
            // the same.
            if (fs::file_size(from, ec) > kMaxCopiedBytes)
                fail(w, "\"" + x.copy + "\" " + refusedText(std::string(kMaxCopiedBytes + 1, ' ')));
            // Binary mode keeps line ends as they are in the file.
            std::ifstream in(from, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            // An empty file sets the fail bit on bytes and not on in, so it passes this line and
            // is left to refusedText.
            if (!in && !in.eof()) fail(w, "\"" + x.copy + "\" cannot be read");
            x.text = bytes.str();
            if (std::string why = refusedText(x.text); !why.empty()) fail(w, "\"" + x.copy + "\" " + why);
        } else {
            if (fs::path(x.path).extension() != ".png")
                fail(e.where("path"), "\"" + x.path + "\" is drawn as a PNG image; end it in .png, or give copy for a text file");
            Point size = e.point("size", Point{-1, -1});
            if (size.x < 1 || size.y < 1 || size.x != std::floor(size.x) || size.y != std::floor(size.y))
                fail(e.where("size"), "expected the image size [width, height] in whole pixels at 1x");
            // The cap keeps the conversion within 32 bits for absurd sizes; the pixel limits are
            // tested further down.
            x.width = static_cast<int32_t>(std::min(size.x, 1e9f));
            x.height = static_cast<int32_t>(std::min(size.y, 1e9f));
            // The plain size always comes first, so the list is never empty, even when the source
            // gives no scales.
            x.scales.push_back("1x");
            Value scales = e.value("scales");
            if (scales.kind != Value::Kind::Null && scales.kind != Value::Kind::List)
                fail(e.where("scales"), "expected an array of scale names such as [\"1x\", \"1.5x\", \"2x\"]");
            for (auto& v : scales.list) {
                if (v.kind != Value::Kind::String || !isFileScale(v.s))
                    fail(e.where("scales"), "each scale is a name such as \"1.5x\" or \"2x\", above 0x up to 16x");
                if (v.s == "1x") continue;   // the plain name is always drawn
                // Compared as text with the scales accepted so far, so a repeated name is reported
                // rather than drawn twice.
                if (std::find(x.scales.begin(), x.scales.end(), v.s) != x.scales.end())
                    fail(e.where("scales"), "scale \"" + v.s + "\" is listed twice");
                x.scales.push_back(v.s);
            }
            // Every scale is tested, as the list need not be in order of size and both a lower and
            // an upper limit apply.
            for (auto& scale : x.scales) {
                double s = scaleFactor(scale);
                // Rounded to the nearest pixel with halves going up: a width of 33 at 1.5x is 49.5
                // and becomes 50.
                long long w = std::llround(x.width * s), h = std::llround(x.height * s);
                if (!platform::display::PngCodec::fits(w, h))
                    fail(e.where("size"), "the image would be " + std::to_string(w) + " x " + std::to_string(h) + " pixels at " +
                                              scale + "; an image is 1 to " + std::to_string(platform::display::PngCodec::MAX_SIDE) +
                                              " pixels a side and at most " +
                                              std::to_string(platform::display::PngCodec::MAX_PIXELS) +
                                              " pixels at every scale, change the size or the scales");
            }
            // readDraw alone would return an empty list for a missing key, so the key is asked for
            // first.
            if (!e.has("draw")) fail(e.where("draw"), "missing the drawing steps; give [[file.draw]] steps, or copy for a text file");
            x.draw = readDraw(e, "draw");
        }
        e.finish();
        for (auto& name : freeFileNames(x)) {
            // emplace leaves an existing entry alone, so on a clash the entry at hand is still the
            // earlier file, whose line the message gives.
            auto [at, fresh] = taken.emplace(name, e.where("path"));
            if (!fresh)
                fail(e.where("path"), "\"" + name + "\" is also made by the file at line " + std::to_string(at->second.line) +
                                          "; give each file its own path");
        }
        c.files.push_back(std::move(x));
    }
    // The folder check that follows needs the full set of names, as either of two clashing files
    // may come first. For "a/b" and "a/b/c.png" it cuts the second name at each slash, giving "a"
    // and then "a/b", which is taken.
    f.finish();
    // A file cannot also be a folder of another file.
    for (auto& [name, w] : taken)
        for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
            if (auto folder = taken.find(name.substr(0, slash)); folder != taken.end())
                fail(folder->second, "\"" + folder->first + "\" is also the folder of \"" + name + "\"; rename one of them");
}

// Reading a FIFO would wait for a writer forever and a device could give anything: the content
// folder holds files and folders only (links to them are followed).
void checkOnlyFiles(const std::string& dir) {
    // By default this iterator does not enter folders that are links, so such a link is accepted
    // but what lies behind it is not walked.
    for (auto& e : fs::recursive_directory_iterator(dir)) {
        std::error_code ec;
        // status follows links, so a link to a file counts as a file. For a link to nothing it
        // reports that nothing exists, which picks the message below.
        fs::file_status st = fs::status(e.path(), ec);
        if (fs::is_regular_file(st) || fs::is_directory(st)) continue;
        std::string name = e.path().lexically_relative(dir).generic_string();
        fail(Where{name, 0, ""}, fs::exists(st) ? "neither a file nor a folder (a FIFO, socket or device); move it out of the content folder"
                                                : "a link to nothing; remove it or make it name a file");
    }
}

}  // namespace

std::vector<DrawOp> readDraw(Fields& f, const std::string& key) {
    std::vector<DrawOp> ops;
    // ops.size() serves as the index of the current step in the array, which holds only while
    // every pass adds exactly one step. A continue placed before the push would pair later steps
    // with the wrong arguments.
    for (Fields& op : f.tables(key)) {
        DrawOp d;
        d.where = op.where();
        d.op = op.requiredString("op");
        // Every other key of the step is an argument, checked by the painter.
        Value all = valueOf(*f.array(key)->get(static_cast<size_t>(ops.size())), op.where());
        for (auto& [k, v] : all.map)
            if (k != "op") {
                // Arguments keep the kind they were written with, and no name is refused here.
                d.args.emplace_back(k, v);
                // The result is dropped on purpose: the lookup is made so that the key counts as
                // read when finish is called.
                op.node(k);
            }
        op.finish();
        ops.push_back(std::move(d));
    }
    return ops;
}


// Reads a whole content folder into one model, or ends at the first fault. References between
// objects are still names or ids when it returns, so the resolver has to run next.
Content readSources(const std::string& dir) {
    if (!fs::is_directory(dir)) fail(Where{dir, 0, ""}, "the content folder does not exist");
    // Must come before the first file is opened, since opening a FIFO would already block.
    checkOnlyFiles(dir);
    Content c;
    // Each reader fills its own part of c and uses nothing from the others, so their order only
    // decides which fault is reported first.
    readConfig(dir, c);
    readGame(dir, c);
    readBehaviors(dir, c);
    readSprites(dir, c);
    readActorTypes(dir, c);
    readTilesets(dir, c);
    readBackgrounds(dir, c);
    readFonts(dir, c);
    readSounds(dir, c);
    readScenes(dir, c);
    readFiles(dir, c);
    return c;
}

// Lists every .toml file below the folder, including ones that no scene entry refers to. Paths are
// relative to the folder.
std::vector<std::string> sourceFiles(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".toml")
            out.push_back(e.path().lexically_relative(dir).string());
    // A directory is walked in no particular order, so sorting is what makes the list the same on
    // every machine.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace gamedata
