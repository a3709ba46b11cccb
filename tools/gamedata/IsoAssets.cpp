// Sections: the asset schemas (attributes, kinds, references, children per asset type) · the
// checks a schema cannot say (light models, tile kinds, animations) · reading a library source
// into its XML · the index and readIsoSources · writing the game files · reading them back and
// the sources of the dump.
#include "IsoContent.h"

#include "Painter.h"
#include "Recipe.h"
#include "SoundFile.h"
#include "SourceReader.h"
#include "SourceWriter.h"
#include "Synth.h"

#include "platform/io/Files.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace gamedata {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// Relative to the game directory, unlike the library names, which are relative to assets/data/.
// writeIsoGame() writes this file and readIsoGame() needs it, since the images and tracks alone do
// not tell how they were made.
const char* const kIsoRecipe = "assets/data/iso-sources.json";

// Images are kept in a set of their own, by file path; other assets are kept by kind and name. A
// kind with no names yet is answered with false, and find() avoids creating an entry for it.
bool IsoContext::has(const std::string& kind, const std::string& name) const {
    if (kind == "image") return images.count(name) > 0;
    auto at = names.find(kind);
    return at != names.end() && at->second.count(name) > 0;
}

// The set for a kind comes into being with its first name. The same name may be used by two
// different kinds.
void IsoContext::add(const std::string& kind, const std::string& name, const Where& where) {
    // The loader finds the first of a name; a second would never be reached.
    if (!names[kind].insert(name).second) fail(where, "a " + kind + " named \"" + name + "\" is read already; names are unique");
}

// to_chars() gives the shortest text that reads back as the same float and pays no heed to the
// locale: 0.1f becomes "0.1" and 2 becomes "2". The dump therefore shows the number much as it was
// written.
std::string isoNumber(float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The node is copied into a document of its own because saving a document also writes the XML
// declaration. The fixed tab indent and encoding make equal trees give equal text.
std::string isoXml(const pugi::xml_node& root) {
    pugi::xml_document doc;
    doc.append_copy(root);
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

namespace {

// ---------------------------------------------------------------------------------------------
// Schemas

enum class Kind { Text, Int, Num, Bool, Texts, Ints, Nums, Presence, Child };

// One row describes an attribute in both directions: lowerValue() turns the TOML value into text
// by its kind, and typed() turns the text back. A new kind needs a case in each.
struct Attr {
    const char* name;
    Kind kind;
    bool required = false;
    const char* ref = nullptr;   // the kind of asset it names, read earlier
};

// An element allowed inside an asset, written in TOML as an array of tables of the same name. With
// text set, its content is taken from the key "text".
struct ChildSchema {
    const char* element;
    std::vector<Attr> attrs;
    bool text = false, textRequired = false;
};

// The single description of an asset type. readLibrary() builds XML from it and libraryValue()
// reads XML back with it, refusing attributes and elements it does not list, so a key added here
// works in both directions.
struct Schema {
    const char* type;
    std::vector<Attr> attrs;
    // A type that sets this key makes it required, since readLibrary() passes the test for null as
    // the "required" flag.
    const char* textKey = nullptr;          // the element's text content
    std::vector<ChildSchema> children;
    // Left null for a type that no other asset refers to by name. A type that sets it must also
    // have a required "name", because readLibrary() uses that attribute without testing it.
    const char* registers = nullptr;        // the kind its name joins
};

// Shared by the tile planes and the sprite planes. Which of these keys a plane may really carry
// depends on its light model, and checkPlane() decides that.
const std::vector<Attr> kPlaneImages = {
    {"image", Kind::Text, false, "image"}, {"prefix", Kind::Text},
    {"diffuse", Kind::Text, false, "image"}, {"ambient", Kind::Text, false, "image"}, {"dark", Kind::Text, false, "image"}};

// Takes the first list by value, so the caller's own list is left as it was.
std::vector<Attr> join(std::vector<Attr> a, const std::vector<Attr>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Used by npc, object and player alike; checkAnimation() relies on the four required attributes
// being there.
const ChildSchema kAnimation = {"animation", {{"state", Kind::Text, true}, {"directions", Kind::Ints, true},
                                              {"frames", Kind::Int, true}, {"times", Kind::Ints, true},
                                              {"loops", Kind::Bool}}};

// The order of attributes within a row is the order they get in the XML, because lowerElement()
// walks the row and not the source. Moving one changes every built library that uses it.
std::vector<Schema> makeSchemas() {
    std::vector<Schema> s;
    // Five types with one shape, all registered as "meta actor". They share one set of names, so
    // an icon and a structure cannot both be called "door".
    for (const char* t : {"actor", "flag", "icon", "structure", "trigger"})
        s.push_back({t,
                     {{"template", Kind::Text, true, "actortype"}, {"name", Kind::Text, true},
                      {"behaviors", Kind::Texts}, {"event", Kind::Text}},
                     nullptr,
                     {{"text", {{"behavior", Kind::Text, true}, {"attribute", Kind::Text, true}}, true, true}},
                     "meta actor"});
    // The four flag and item lists are elements with text and no attributes. The start map is only
    // text at this point, as maps may be read after the game; readIsoSources() resolves it at the
    // end.
    s.push_back({"game",
                 {{"name", Kind::Text, true}, {"fullName", Kind::Text}, {"date", Kind::Text}, {"author", Kind::Text},
                  {"copyright", Kind::Text}, {"url", Kind::Text}, {"startLives", Kind::Int}, {"startTime", Kind::Int},
                  {"startHP", Kind::Int}, {"startMaxHP", Kind::Int}, {"startMV", Kind::Int}, {"startMaxMV", Kind::Int},
                  {"startMVRefresh", Kind::Int}, {"startMap", Kind::Text, true}},
                 nullptr,
                 {{"chestflags", {}, true, true},
                  {"generalflags", {}, true, true},
                  {"inventory", {}, true, true},
                  {"equip", {}, true, true},
                  {"map", {{"name", Kind::Text, true}}},
                  {"message", {{"name", Kind::Text, true}, {"message", Kind::Text, true}, {"type", Kind::Text, true},
                               {"position", Kind::Text, true}}}},
                 "game"});
    // The file name is the element's text and not an attribute. Size and drawing are absent from
    // this row because they go to the recipe file instead of the XML.
    s.push_back({"image", {}, "file", {}, "image"});
    s.push_back({"normal",
                 {{"name", Kind::Text, true}, {"id", Kind::Int, true}, {"x", Kind::Num, true}, {"y", Kind::Num, true},
                  {"z", Kind::Num, true}, {"xoffset", Kind::Num}, {"yoffset", Kind::Num}},
                 nullptr, {}, "normal"});
    // Four attributes refer to other assets, so the actor type must exist and the vactor, the
    // projectile and the sound tracks must have been read before the npc.
    s.push_back({"npc",
                 {{"name", Kind::Text, true}, {"template", Kind::Text, true, "actortype"}, {"displayname", Kind::Text},
                  {"vatname", Kind::Text, true, "vactor"}, {"aihandler", Kind::Text, true}, {"level", Kind::Int},
                  {"difficulty", Kind::Int}, {"gravity", Kind::Bool}, {"movable", Kind::Bool}, {"defaultstate", Kind::Text},
                  {"defaultdir", Kind::Int}, {"hitpoints", Kind::Int}, {"enpoints", Kind::Int}, {"armor", Kind::Int},
                  {"strikemean", Kind::Int}, {"strikestd", Kind::Int}, {"strikecriticalstd", Kind::Int},
                  {"strikemissstd", Kind::Int}, {"strikedmgvsarmor", Kind::Int}, {"striketime", Kind::Num},
                  {"strikeanimtime", Kind::Num}, {"strikedelay", Kind::Num}, {"strikewarmup", Kind::Num},
                  {"strikemoves", Kind::Int}, {"stunresist", Kind::Num}, {"shoottime", Kind::Num},
                  {"shootanimtime", Kind::Num}, {"shootmindist", Kind::Num}, {"shootprob", Kind::Num},
                  {"shootdelay", Kind::Num}, {"projectile", Kind::Text, false, "projectile"}, {"hfov", Kind::Num},
                  {"vfov", Kind::Num}, {"sounddelay", Kind::Int}, {"hearingrange", Kind::Num}, {"raisingtime", Kind::Num},
                  {"loweringtime", Kind::Num}, {"states", Kind::Texts, true}, {"animdir", Kind::Text},
                  {"flags", Kind::Texts}, {"walkspeed", Kind::Num}},
                 nullptr,
                 {kAnimation, {"sound", {{"name", Kind::Text, true}, {"track", Kind::Text, true, "sound"}, {"volume", Kind::Num}}}},
                 "npc"});
    s.push_back({"object",
                 {{"name", Kind::Text, true}, {"asset", Kind::Text, false, "meta actor"}, {"icon", Kind::Text, false, "meta actor"},
                  {"vatname", Kind::Text, false, "vactor"}, {"template", Kind::Text, false, "actortype"},
                  {"displaytype", Kind::Text}, {"animdir", Kind::Text}, {"displayname", Kind::Text}, {"canSave", Kind::Bool},
                  {"psuedo", Kind::Bool}, {"stacks", Kind::Bool}, {"actions", Kind::Text}, {"states", Kind::Texts},
                  {"typename", Kind::Text}, {"subtypename", Kind::Text}, {"gold", Kind::Int}},
                 nullptr,
                 {kAnimation, {"description", {}, true, true},
                  {"statistic", {{"name", Kind::Text, true}, {"value", Kind::Text, true}, {"hidden", Kind::Bool}}}},
                 "object"});
    s.push_back({"palettelib", {{"name", Kind::Text, true}, {"description", Kind::Text, true}}, nullptr, {}, "palettelib"});
    // The player has no name and registers nothing, so no asset can refer to it.
    s.push_back({"player",
                 {{"displayname", Kind::Text}, {"hitpoints", Kind::Int}, {"enpoints", Kind::Int}, {"currhitpoints", Kind::Int},
                  {"currenpoints", Kind::Int}, {"currgold", Kind::Int}, {"exp", Kind::Int}, {"earnedexp", Kind::Int},
                  {"jump", Kind::Num}, {"walkspeed", Kind::Num}, {"animdir", Kind::Text}},
                 nullptr,
                 {kAnimation, {"sound", {{"name", Kind::Text, true}, {"track", Kind::Text, true, "sound"}}}}});
    s.push_back({"projectile",
                 {{"name", Kind::Text, true}, {"displayname", Kind::Text}, {"mean", Kind::Int}, {"criticalstd", Kind::Int},
                  {"missstd", Kind::Int}, {"dmgvsarmor", Kind::Int}, {"explodesound", Kind::Text, false, "sound"},
                  {"maxlife", Kind::Int}, {"velocity", Kind::Num}, {"template", Kind::Text, true, "actortype"},
                  {"vatname", Kind::Text, true, "vactor"}},
                 nullptr, {}, "projectile"});
    s.push_back({"sound",
                 {{"name", Kind::Text, true}},
                 nullptr,
                 {{"track", {{"filename", Kind::Text, true}, {"coeff", Kind::Nums}, {"volumefactor", Kind::Num}}}},
                 "sound"});
    s.push_back({"spriteplane",
                 join({{"name", Kind::Text, true}, {"gridlength", Kind::Num, true}, {"gridheight", Kind::Num, true},
                       {"lightmodel", Kind::Int, true}, {"xoffset", Kind::Num}, {"yoffset", Kind::Num}},
                      kPlaneImages),
                 nullptr, {}, "spriteplane"});
    s.push_back({"text", {{"filename", Kind::Text, true}}, nullptr, {}});
    s.push_back({"tileplane",
                 join({{"name", Kind::Text, true}, {"face", Kind::Text, true, "normal"}, {"lightmodel", Kind::Int, true},
                       {"xoffset", Kind::Num}, {"yoffset", Kind::Num}},
                      kPlaneImages),
                 nullptr, {}, "tileplane"});
    // Built in steps because the faces and switches come in regular families. The references here
    // are looked up in lowerElement() as for any asset, with the faces as an exception.
    std::vector<Attr> tile = {
        {"id", Kind::Int, true}, {"type", Kind::Text, true}, {"structuretype", Kind::Text}, {"special", Kind::Text},
        {"noenter", Kind::Bool}, {"psuedofloor", Kind::Bool}, {"palette", Kind::Text, false, "image"},
        {"palettelib", Kind::Text, false, "palettelib"}, {"spriteplane", Kind::Text, false, "spriteplane"},
        {"mid", Kind::Text, false, "npc"}, {"oid", Kind::Text, false, "object"}, {"name", Kind::Text},
        {"asset", Kind::Text, false, "meta actor"}, {"capheight", Kind::Num}};
    // The faces carry no reference kind because some of them also accept the word "omit";
    // checkTile() looks up their planes itself.
    for (const char* face : {"xz", "yz", "xy", "xz2", "yz2", "xy2"}) tile.push_back({face, Kind::Text});
    for (const char* f : {"noCastXY", "noCastXZ", "noCastYZ", "noCastXY2", "noCastXZ2", "noCastYZ2"}) tile.push_back({f, Kind::Presence});
    for (const char* f : {"xslope", "yslope", "xintercept", "yintercept"}) tile.push_back({f, Kind::Num});
    // Given as a key in TOML but written as an empty child element in the XML. appendElement() and
    // libraryValue() treat it specially for that reason.
    tile.push_back({"light", Kind::Child});
    s.push_back({"tileset", {{"name", Kind::Text, true}}, nullptr, {{"tile", tile}}, "tileset"});
    s.push_back({"vactor",
                 {{"name", Kind::Text, true}, {"originx", Kind::Num}, {"originy", Kind::Num}, {"offsetx", Kind::Num},
                  {"offsety", Kind::Num}, {"radius", Kind::Num}, {"depth", Kind::Num}, {"width", Kind::Num},
                  {"height", Kind::Num}, {"vsm", Kind::Bool}, {"player", Kind::Bool}, {"npc", Kind::Bool},
                  {"projectile", Kind::Bool}, {"object", Kind::Bool}, {"stayonbottom", Kind::Bool}, {"sensor", Kind::Bool},
                  {"onxycollision", Kind::Text}, {"onzcollision", Kind::Text}},
                 nullptr, {}, "vactor"});
    return s;
}

// Built once on first use and unchanged from then on, so the pointers that schemaOf() hands out
// stay valid for the whole run.
const std::vector<Schema>& schemas() {
    static const std::vector<Schema> s = makeSchemas();
    return s;
}

// Null for an unknown type. Each caller words its own fault, as one can point at a source line and
// the other only at a built file.
const Schema* schemaOf(const std::string& type) {
    for (auto& s : schemas())
        if (type == s.type) return &s;
    return nullptr;
}

std::string typeList() {
    std::string out;
    for (auto& s : schemas()) out += std::string(out.empty() ? "" : ", ") + s.type;
    return out;
}

// ---------------------------------------------------------------------------------------------
// An element as read: attributes in schema order with the line each came from.

struct Element {
    std::string name;
    // A list and not a map, so that the XML keeps the order in which the attributes were added.
    std::vector<std::pair<std::string, std::string>> attrs;
    std::map<std::string, Where> at;
    bool hasText = false;
    std::string text;
    std::vector<Element> children;
    Where where;

    // The pointer leads into attrs and is valid until that list changes. Null means that the
    // source left the key out; for an attribute marked required, lowerElement() has ruled that
    // out, which is why later checks use the result directly.
    const std::string* get(const std::string& key) const {
        for (auto& [k, v] : attrs)
            if (k == key) return &v;
        return nullptr;
    }
    // A key that was not given has no place of its own, so a fault about it points at the element.
    Where whereOf(const std::string& key) const {
        auto it = at.find(key);
        return it == at.end() ? where : it->second;
    }
};

// {"1", "2"} becomes "1,2" and an empty list becomes "". typed() cuts the text at the same commas.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t k = 0; k < parts.size(); ++k) out += (k ? "," : "") + parts[k];
    return out;
}

// A value of `kind` from the TOML key, as the XML attribute's text; false when it writes none.
bool lowerValue(Fields& f, const Attr& a, std::string& out) {
    // Fields reports a value of the wrong type itself; the defaults passed here only fill a
    // parameter, since lowerElement() asks for keys that are present.
    const std::string key = a.name;
    switch (a.kind) {
        case Kind::Text: out = f.string(key, ""); return true;
        case Kind::Int: out = std::to_string(f.integer(key, 0)); return true;
        // The number goes through a float and its shortest text, so 0.50 in the source is written
        // as 0.5.
        case Kind::Num: out = isoNumber(f.number(key, 0)); return true;
        case Kind::Bool: out = f.boolean(key, false) ? "true" : "false"; return true;
        case Kind::Presence:
        case Kind::Child:
            // Present means set, whatever the value says: false is written by leaving the key out.
            if (!f.boolean(key, false)) fail(f.where(key), "write true or leave the key out");
            out = "true";
            return true;
        case Kind::Ints: {
            std::vector<std::string> parts;
            for (int32_t v : f.integers(key)) parts.push_back(std::to_string(v));
            out = joined(parts);
            return true;
        }
        case Kind::Texts:
        case Kind::Nums: {
            const toml::array* arr = f.array(key);
            if (!arr) fail(f.where(key), "expected an array");
            std::vector<std::string> parts;
            for (size_t k = 0; k < arr->size(); ++k) {
                const toml::node& e = *arr->get(k);
                // A place for the single entry, such as states[1], so that a fault in a long list
                // can be found.
                Where w{f.file(), lineOf(e), f.where(key).key + "[" + std::to_string(k) + "]"};
                if (a.kind == Kind::Texts) {
                    auto s = e.value_exact<std::string>();
                    if (!s) fail(w, "expected a string");
                    // The loader cuts the list at commas, so an entry holding one would be two.
                    if (s->find(',') != std::string::npos) fail(w, "an entry holds no comma");
                    parts.push_back(*s);
                } else {
                    double d;
                    // value_exact() does not convert between types, so an integer and a real are
                    // tried in turn: both 2 and 2.0 are taken.
                    if (auto i = e.value_exact<int64_t>()) d = static_cast<double>(*i);
                    else if (auto x = e.value_exact<double>()) d = *x;
                    else fail(w, "expected a number");
                    // TOML can write inf and nan, which would be useless as numbers in the XML.
                    if (!std::isfinite(d)) fail(w, "expected a finite number");
                    parts.push_back(isoNumber(static_cast<float>(d)));
                }
            }
            out = joined(parts);
            return true;
        }
    }
    return false;
}

// Turns one TOML table into an Element by its schema row. It goes through the row and not the
// table, which gives a fixed attribute order. The extra checks of checkAsset() come later and can
// count on the required attributes.
Element lowerElement(Fields& f, const std::string& name, const std::vector<Attr>& attrs, const char* textKey, bool textRequired,
                     const IsoContext& ctx) {
    Element e;
    e.name = name;
    e.where = f.where();
    for (auto& a : attrs) {
        // A missing optional key writes no attribute at all, so the loader's own default applies
        // and the dump leaves the key out again.
        if (!f.has(a.name)) {
            if (a.required) fail(f.where(a.name), std::string("missing; the loader needs \"") + a.name + "\"");
            continue;
        }
        std::string v;
        Where w = f.where(a.name);
        if (!lowerValue(f, a, v)) continue;
        // The context holds only what has been read so far, so this tests the order as well as the
        // name: a reference to an asset further down the same library fails just like a misspelt
        // one.
        if (a.ref && !ctx.has(a.ref, v))
            fail(w, "\"" + v + "\" names no " + a.ref +
                        (std::string(a.ref) == "actortype" ? " of actortypes.toml"
                         : std::string(a.ref) == "image"   ? " the build makes before it (an \"image\" asset, or a .png of files.toml under assets/data/)"
                                                           : " read before it; an asset finds only what the index and its library list earlier"));
        e.attrs.emplace_back(a.name, v);
        // The place is kept with the value, because most checks run after the TOML table has been
        // left behind.
        e.at[a.name] = w;
    }
    if (textKey) {
        if (f.has(textKey)) {
            // hasText is set even for an empty text; it says that the key was there.
            e.hasText = true;
            e.text = f.string(textKey, "");
            e.at[textKey] = f.where(textKey);
        } else if (textRequired) {
            fail(f.where(textKey), "missing; the element's text is required");
        }
    }
    return e;
}

// ---------------------------------------------------------------------------------------------
// Checks beyond the schema

bool isImageName(const std::string& s) {
    // The length test refuses a bare ".png": a name needs at least one character before the
    // ending.
    return platform::io::Files::isSafeRelativeId(s) && s.size() > 4 && s.compare(s.size() - 4, 4, ".png") == 0;
}

// For names put together by the build from a prefix, a direction or a frame number. The message
// gives the finished name, which appears nowhere in the source as it stands.
void needImage(const IsoContext& ctx, const std::string& file, const Where& w, const std::string& what) {
    if (!ctx.images.count(file))
        fail(w, what + " \"" + file + "\" is no image the build makes (an \"image\" asset read before it, or a .png of files.toml under assets/data/)");
}

// Checks that a plane has the images its light model needs, then that it has no image key the
// model ignores. Both halves have to be changed together when a model is added.
void checkPlane(const Element& e, const IsoContext& ctx, const std::string& what) {
    // The attribute is required and was written from an integer, so atoi() has a proper number to
    // read.
    int model = std::atoi(e.get("lightmodel")->c_str());
    Where w = e.whereOf("lightmodel");
    const std::string plane = what + " \"" + *e.get("name") + "\"";
    // Returning the dereferenced pointer depends on fail() not coming back.
    auto need = [&](const char* key) -> const std::string& {
        const std::string* v = e.get(key);
        if (!v) fail(w, plane + ": light model " + std::to_string(model) + " needs \"" + key + "\"");
        return *v;
    };
    switch (model) {
        case 0: need("image"); break;
        case 11: {
            const std::string& p = need("prefix");
            // The prefix "floor" needs five images, floor-L0.png to floor-L4.png.
            for (int k = 0; k < 5; ++k) needImage(ctx, p + "-L" + std::to_string(k) + ".png", e.whereOf("prefix"), plane + ": image");
            break;
        }
        // The images are optional for this model, so there is nothing to demand here.
        case 17: break;
        case 32: {
            const std::string& p = need("prefix");
            // Both ends count: the prefix "floor" needs 33 images, floor0.png to floor32.png, with
            // no separator before the number.
            for (int k = 0; k <= 32; ++k) needImage(ctx, p + std::to_string(k) + ".png", e.whereOf("prefix"), plane + ": image");
            break;
        }
        default: fail(w, plane + ": light model " + std::to_string(model) + " is none of 0, 11, 17, 32");
    }
    // A key the model does not read would be silently ignored: refuse it.
    for (const char* key : {"image", "prefix", "diffuse", "ambient", "dark"}) {
        if (!e.get(key)) continue;
        // Model 0 reads "image", models 11 and 32 read "prefix", and model 17 reads "diffuse",
        // "ambient" and "dark". A plane of model 0 that also gives "dark" is refused.
        bool used = (model == 0 && std::string(key) == "image") || ((model == 11 || model == 32) && std::string(key) == "prefix") ||
                    (model == 17 && std::string(key) != "image" && std::string(key) != "prefix");
        if (!used) fail(e.whereOf(key), plane + ": light model " + std::to_string(model) + " reads no \"" + key + "\"");
    }
}

// The numbers are stored in IsoTile, and checkTile() compares against them directly, so the order
// matters: 0 and 1 are the types that take a structure.
const std::map<std::string, int>& tileTypes() {
    static const std::map<std::string, int> t = {{"tile", 0}, {"vtile", 1}, {"actor", 2}, {"vactor", 3}, {"mobile", 4}, {"object", 5}};
    return t;
}

const std::set<std::string>& structureTypes() {
    static const std::set<std::string> s = {"air", "floor", "water", "pillar", "invisiblepillar", "partialpillar", "halfpillar",
                                            "pillar1q", "pillar2q", "pillar3q", "statue", "stairs", "wall2", "wall4", "wall6",
                                            "wall8", "windowxz", "windowyz", "doorxz", "dooryz"};
    return s;
}

// The set is sorted, so the allowed names come out in the same order in each message.
std::string listOf(const std::set<std::string>& s) {
    std::string out;
    for (auto& x : s) out += std::string(out.empty() ? "" : ", ") + x;
    return out;
}

// Checks one tile and enters it in the tileset's table, by id, with the few facts that are kept
// about it. Nothing is entered until the tile has passed its checks.
void checkTile(const Element& t, IsoContext& ctx, std::map<int, IsoTile>& tiles) {
    IsoTile info;
    const std::string& type = *t.get("type");
    auto tt = tileTypes().find(type);
    if (tt == tileTypes().end()) fail(t.whereOf("type"), "\"" + type + "\" is no tile type (tile, vtile, actor, vactor, mobile, object)");
    info.type = tt->second;
    const std::string* st = t.get("structuretype");
    // Only "tile" and "vtile" have a structure type, and they must have one; for the other four
    // types it is a fault to give it.
    if (info.type <= 1) {
        if (!st) fail(t.where, "a " + type + " tile needs \"structuretype\"");
        if (!structureTypes().count(*st))
            fail(t.whereOf("structuretype"), "\"" + *st + "\" is no structure type (" + listOf(structureTypes()) + ")");
        info.structure = *st;
    } else if (st) {
        fail(t.whereOf("structuretype"), "a " + type + " tile takes no structure type");
    }
    // The palette image and its library go together: either one without the other is refused.
    if (t.get("palette") && !t.get("palettelib")) fail(t.whereOf("palette"), "a palette image needs \"palettelib\"");
    if (t.get("palettelib") && !t.get("palette")) fail(t.whereOf("palettelib"), "\"palettelib\" lists the tile by its \"palette\" image; give one");
    // A tile may leave these ids out, but one on the wrong type of tile is refused.
    if (t.get("mid") && info.type != 4) fail(t.whereOf("mid"), "only a mobile tile names an NPC kind");
    if (t.get("oid") && info.type != 5) fail(t.whereOf("oid"), "only an object tile names an object");
    if (info.type == 2 && !t.get("asset")) fail(t.where, "an actor tile needs \"asset\"");
    for (const char* face : {"xz", "yz", "xy", "xz2", "yz2", "xy2"}) {
        const std::string* v = t.get(face);
        if (!v) continue;
        // "omit" is accepted only for the faces with two-letter names. On "xz2" the same word is
        // looked up as a tileplane, and the message then leaves out the hint.
        bool omit = *v == "omit" && std::string(face).size() == 2;
        if (!omit && !ctx.has("tileplane", *v))
            fail(t.whereOf(face), "\"" + *v + "\" names no tileplane read before it" +
                                      std::string(std::string(face).size() == 2 ? " (or \"omit\")" : ""));
    }
    if (const std::string* a = t.get("asset")) info.asset = *a;
    if (const std::string* m = t.get("mid")) info.mid = *m;
    if (const std::string* o = t.get("oid")) info.oid = *o;
    int id = std::atoi(t.get("id")->c_str());
    // emplace() does not replace an entry, so the second tile with an id is refused and the first
    // one stays.
    if (!tiles.emplace(id, info).second) fail(t.whereOf("id"), "tile " + std::to_string(id) + " is in the tileset already");
}

// Checks that the frames of an animation all exist as images. The folder comes from the owner and
// the rest from the animation, so the owner's place is passed in for the case that "animdir" is
// missing.
void checkAnimation(const Element& a, const std::string& animdir, const IsoContext& ctx, const Where& ownerWhere) {
    if (animdir.empty()) fail(ownerWhere, "an \"animation\" needs the owner's \"animdir\"");
    std::vector<int> dirs, times;
    // The lists were written from integers by lowerValue(), so the parts are plain numbers and an
    // empty list gives no parts.
    auto ints = [](const std::string& s, std::vector<int>& out) {
        std::stringstream in(s);
        for (std::string p; std::getline(in, p, ',');) out.push_back(std::atoi(p.c_str()));
    };
    ints(*a.get("directions"), dirs);
    ints(*a.get("times"), times);
    int frames = std::atoi(a.get("frames")->c_str());
    if (frames < 1) fail(a.whereOf("frames"), "an animation has 1 frame or more");
    // An animation of 3 frames with the times "100,100" is refused, as the last frame would have
    // no time.
    if (static_cast<int>(times.size()) != frames)
        fail(a.whereOf("times"), "one time per frame: " + std::to_string(frames) + " frames, " + std::to_string(times.size()) + " times");
    for (int d : dirs) {
        // Directions follow the number keypad, where 5 is the middle and points nowhere.
        if (d < 1 || d > 9 || d == 5) fail(a.whereOf("directions"), std::to_string(d) + " is no keypad direction (1-4, 6-9)");
        // The parts are joined as they stand, so "animdir" must bring its own slash:
        // "npcs/guard/", state "walk", direction 2 and 2 frames need npcs/guard/walk-2-0.png and
        // npcs/guard/walk-2-1.png.
        for (int k = 0; k < frames; ++k)
            needImage(ctx, animdir + *a.get("state") + "-" + std::to_string(d) + "-" + std::to_string(k) + ".png",
                      a.whereOf("state"), "frame");
    }
}

const std::set<std::string> kAiHandlers = {"AICamera", "AIPawn", "AISensor", "AISpikeTrap", "none"};
const std::set<std::string> kNpcStates = {"alert", "attack", "damage", "lowering", "raised", "raising", "shoot", "walk"};
const std::set<std::string> kLabelTypes = {"normal", "warning", "danger", "endamage", "pldamage", "enhealth", "bonus"};

// Splits the value at commas, which serves a list such as "states" and a single word such as
// "aihandler" alike. A key that was left out passes.
void checkEntries(const Element& e, const char* key, const std::set<std::string>& allowed) {
    const std::string* v = e.get(key);
    if (!v) return;
    std::stringstream in(*v);
    for (std::string p; std::getline(in, p, ',');)
        if (!allowed.count(p)) fail(e.whereOf(key), "\"" + p + "\" is none of " + listOf(allowed));
}

// The rules of each type that its schema row cannot express. It runs before the asset's own name
// is registered, and some branches also leave something in the context for later: the tiles of a
// tileset, and the maps a game names.
void checkAsset(const std::string& type, Element& e, IsoContext& ctx) {
    if (type == "tileplane") checkPlane(e, ctx, "tileplane");
    if (type == "spriteplane") checkPlane(e, ctx, "sprite plane");
    if (type == "tileplane" || type == "spriteplane")
        for (const char* key : {"diffuse", "ambient", "dark", "image"})
            if (const std::string* v = e.get(key)) needImage(ctx, *v, e.whereOf(key), key);
    if (type == "tileset") {
        // The entry is made even for a tileset without tiles, and the table fills up as the tiles
        // are checked.
        auto& tiles = ctx.tilesets[*e.get("name")];
        for (auto& t : e.children) checkTile(t, ctx, tiles);
    }
    if (type == "npc") {
        checkEntries(e, "aihandler", kAiHandlers);
        checkEntries(e, "states", kNpcStates);
        checkEntries(e, "flags", {"guard", "shooter"});
    }
    if (type == "npc" || type == "object" || type == "player") {
        const std::string* dir = e.get("animdir");
        // A missing "animdir" is passed on as an empty string, which checkAnimation() refuses. An
        // asset without animations may therefore leave it out.
        for (auto& c : e.children)
            if (c.name == "animation") checkAnimation(c, dir ? *dir : "", ctx, e.where);
    }
    if (type == "sound")
        for (auto& t : e.children) {
            const std::string* coeff = t.get("coeff");
            // Six numbers have five commas between them. The check counts commas because the list
            // is already joined text here.
            if (coeff && std::count(coeff->begin(), coeff->end(), ',') != 5) fail(t.whereOf("coeff"), "six numbers: a, b, c, d, e, f");
            if (!platform::io::Files::isSafeRelativeId(*t.get("filename")))
                fail(t.whereOf("filename"), "a relative path under assets/data/ without \"..\"");
        }
    if (type == "game") {
        bool anyMap = false;
        for (auto& c : e.children) {
            if (c.name == "map") {
                anyMap = true;
                // Only noted for now: maps are usually listed after the game, so readIsoSources()
                // looks these names up once everything has been read.
                ctx.mapRefs.emplace_back(*c.get("name"), c.whereOf("name"));
            }
            if (c.name == "message") {
                if (!kLabelTypes.count(*c.get("type"))) fail(c.whereOf("type"), "\"" + *c.get("type") + "\" is none of " + listOf(kLabelTypes));
                if (*c.get("position") != "label" && *c.get("position") != "prompt")
                    fail(c.whereOf("position"), "\"label\" or \"prompt\"");
            }
        }
        if (!anyMap) fail(e.where, "a game lists its maps in [[asset.map]] tables");
        ctx.mapRefs.emplace_back(*e.get("startMap"), e.whereOf("startMap"));
        // The start map has to pass two tests: here it must be among the game's own maps, and at
        // the end it must be a map of the index.
        bool listed = false;
        for (auto& c : e.children)
            if (c.name == "map" && *c.get("name") == *e.get("startMap")) listed = true;
        if (!listed) fail(e.whereOf("startMap"), "the start map is one of the game's maps");
        // The start inventory and equipment, each a list of object names joined by ",": an
        // unknown one is lost at the start, and equipping what is not carried equips nothing.
        std::set<std::string> carried;
        // The outer loop fixes the order: the whole inventory is collected before any equipment is
        // looked at, wherever the two stand. With the inventory "lamp,knife", equipping "knife"
        // passes and "sword" does not.
        for (const char* part : {"inventory", "equip"})
            for (auto& c : e.children) {
                if (c.name != part) continue;
                std::stringstream in(c.text);
                for (std::string item; std::getline(in, item, ',');) {
                    // Empty parts are skipped, so an empty list or a doubled comma does no harm.
                    if (item.empty()) continue;
                    if (!ctx.has("object", item)) fail(c.whereOf("text"), "\"" + item + "\" names no object read before the game");
                    if (std::string(part) == "inventory") carried.insert(item);
                    else if (!carried.count(item)) fail(c.whereOf("text"), "\"" + item + "\" is no object of the game's inventory");
                }
            }
    }
    if (type == "object") {
        const std::string* kind = e.get("typename");
        const std::string* sub = e.get("subtypename");
        // The player's attack knows a blow and a shot; any other weapon is reported at each attack.
        if (kind && *kind == "weapon" && (!sub || (*sub != "strike" && *sub != "shoot")))
            fail(sub ? e.whereOf("subtypename") : e.where, "a weapon's subtypename is \"strike\" or \"shoot\"");
        // --- hud41 --- A card's button runs its action through the object actions, which know
        // these ten; any other is reported there, and the report ends play.
        if (const std::string* actions = e.get("actions")) {
            static const std::set<std::string> kActions = {"disarm", "drink", "equip", "open", "read",
                                                           "remove", "skills", "stats", "take", "use"};
            // The actions are one text with commas, not a TOML array: "take,read" is tested as
            // "take" and then "read".
            std::stringstream in(*actions);
            for (std::string a; std::getline(in, a, ',');)
                if (!kActions.count(a))
                    fail(e.whereOf("actions"), "the action \"" + a + "\" is none of the object actions " + listOf(kActions) +
                                                   ": its button would report OA00, which ends play");
        }
        // A lantern burns its fuel at its burn rate; without one it is reported at every lighting.
        if (kind && *kind == "light") {
            bool burns = false;
            for (auto& c : e.children)
                if (c.name == "statistic" && *c.get("name") == "Burn Rate") burns = true;
            if (!burns) fail(e.where, "a light has a statistic \"Burn Rate\" ([[asset.statistic]])");
        }
    }
    if (type == "text") {
        const std::string& file = *e.get("filename");
        bool made = false;
        // Compared with the path in the game directory, so "notes.txt" needs an entry for
        // assets/data/notes.txt.
        for (auto& f : ctx.content.files)
            if (f.path == "assets/data/" + file) made = true;
        if (!made) fail(e.whereOf("filename"), "\"" + file + "\" is no file of files.toml under assets/data/");
    }
    if (type == "image" && !isImageName(e.text))
        fail(e.whereOf("file"), "\"" + e.text + "\" is no .png path relative to assets/data/");
}

// ---------------------------------------------------------------------------------------------
// A library source

pugi::xml_node appendElement(pugi::xml_node parent, const Element& e) {
    // Writes an element in a fixed order: attributes, text, children and then the light. It calls
    // itself for the children, so one function serves the asset and what is inside it.
    pugi::xml_node n = parent.append_child(e.name.c_str());
    for (auto& [k, v] : e.attrs) {
        // The light is held as an attribute only inside the build; it becomes an empty child
        // element below.
        if (k == "light") continue;
        n.append_attribute(k.c_str()).set_value(v.c_str());
    }
    // The text goes in ahead of any child, because elementValue() takes it only from the first
    // child node.
    if (e.hasText) n.append_child(pugi::node_pcdata).set_value(e.text.c_str());
    for (auto& c : e.children) appendElement(n, c);
    if (e.get("light")) n.append_child("light");
    return n;
}

// Reads one library source and returns its XML, while its images and tracks go into the content
// and its names into the context. Assets are handled one at a time in source order, so each can
// refer to those above it and to earlier libraries.
IsoLibrary readLibrary(const std::string& dir, const std::string& name, IsoContext& ctx, Content& c) {
    std::string file = "iso/" + name + ".toml";
    toml::table t = parseFile(dir, file);
    Fields top(t, file, "");
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("library");
    for (Fields& a : top.tables("asset")) {
        std::string type = a.requiredString("type");
        const Schema* s = schemaOf(type);
        if (!s) fail(a.where("type"), "\"" + type + "\" is no asset type of a library (" + typeList() + "; maps are iso/maps/ sources)");
        Element e = lowerElement(a, "asset", s->attrs, s->textKey, s->textKey != nullptr, ctx);
        // The type is no schema attribute, so it is put in by hand, and first. Reading back skips
        // it in the same way and puts it first again.
        e.attrs.insert(e.attrs.begin(), {"type", type});
        // Children are gathered kind by kind in schema order. A source that mixes animations and
        // sounds comes out with all the animations first, each kind keeping its own order.
        for (auto& cs : s->children)
            for (Fields& cf : a.tables(cs.element)) {
                Element child = lowerElement(cf, cs.element, cs.attrs, cs.text ? "text" : nullptr, cs.textRequired, ctx);
                if (type == "sound") {
                    IsoTrack track;
                    track.where = cf.where();
                    track.file = *child.get("filename");
                    const toml::table* syn = cf.table("synth");
                    if (!syn) fail(cf.where("synth"), "missing the [asset.track.synth] table that makes the track");
                    track.synth = valueOf(*syn, cf.where("synth")).map;
                    // The result is dropped: the call is made to bring out a fault in the recipe
                    // while the source place is known. writeIsoGame() makes the sound again for
                    // the file.
                    synthesize(track.synth, track.where);
                    // Two tracks with one file name would write the same .ogg, so the name is
                    // compared with those of all libraries read so far.
                    for (auto& other : c.iso.tracks)
                        if (other.file == track.file) fail(child.whereOf("filename"), "the track \"" + track.file + "\" is made already");
                    c.iso.tracks.push_back(std::move(track));
                }
                cf.finish();
                e.children.push_back(std::move(child));
            }
        if (type == "image") {
            IsoImage img;
            img.where = a.where();
            img.file = e.text;
            const toml::array* size = a.array("size");
            std::vector<int32_t> wh = a.integers("size");
            // The size must be exactly two numbers. The bounds also keep the canvas that
            // writeIsoGame() makes from being empty or huge.
            if (!size || wh.size() != 2 || wh[0] < 1 || wh[1] < 1 || wh[0] > 4096 || wh[1] > 4096)
                fail(a.where("size"), "the image's [width, height], 1 to 4096 pixels each");
            img.width = wh[0];
            img.height = wh[1];
            img.draw = readDraw(a, "draw");
            checkDraw(img.draw);
            // The form of the name is tested first so that a malformed one is left to
            // checkAsset(), whose message says what is wrong with it.
            if (isImageName(img.file) && ctx.images.count(img.file)) fail(a.where("file"), "the image \"" + img.file + "\" is made already");
            c.iso.images.push_back(std::move(img));
        }
        a.finish();
        checkAsset(type, e, ctx);
        // Registered only after the checks, so an asset cannot meet a reference by naming itself.
        if (type == "image") ctx.images.insert(e.text);
        else if (s->registers) ctx.add(s->registers, *e.get("name"), e.whereOf("name"));
        appendElement(root, e);
    }
    top.finish();
    IsoLibrary lib;
    lib.name = name;
    // Built after the last asset. The document is local, so the library keeps the text and not the
    // tree.
    lib.xml = isoXml(root);
    return lib;
}

// Decides what may become a path under iso/ and assets/data/, and readIsoGame() applies it again
// to the names in a built index. "maps/Hall" passes; "/Hall", "maps//Hall" and "Hall/" do not. The
// last two words are taken by the index source and the index file.
bool isLibraryName(const std::string& n) {
    if (!platform::io::Files::isSafeRelativeId(n) || n.empty()) return false;
    for (unsigned char ch : n)
        if (!(std::isalnum(ch) || ch == '-' || ch == '_' || ch == '/')) return false;
    return n.front() != '/' && n.back() != '/' && n.find("//") == std::string::npos && n != "index" && n != "orvint";
}

}  // namespace

// Reads the whole isometric part in the order of the index. The actor types and the list of
// free-standing files must be in the content already, because references are checked against both.
// Without an index the content stays marked as having no isometric part, and the writers then do
// nothing.
void readIsoSources(const std::string& dir, Content& c) {
    const std::string indexFile = "iso/index.toml";
    if (!fs::exists(fs::path(dir) / indexFile)) return;
    toml::table t = parseFile(dir, indexFile);
    Fields f(t, indexFile, "");
    c.iso.present = true;
    c.iso.indexType = f.string("type", "orvint");
    if (c.iso.indexType.empty()) fail(f.where("type"), "the index's type is a word, such as \"orvint\"");
    if (!f.has("libraries")) fail(f.where("libraries"), "missing: the libraries in load order, e.g. [\"planes\", \"maps/Hall\"]");
    const toml::array* libs = f.array("libraries");
    if (!libs) fail(f.where("libraries"), "expected an array of library names");
    IsoContext ctx{c, {}, {}, {}, {}, {}, {}};
    for (auto& at : c.actorTypes) ctx.names["actortype"].insert(at.head.name);
    // Drawn files under assets/data/ count as images too. The 12 is the length of "assets/data/",
    // so assets/data/ui/a.png is entered as ui/a.png. Files copied from a source are not entered.
    for (auto& file : c.files)
        if (file.copy.empty() && file.path.rfind("assets/data/", 0) == 0) ctx.images.insert(file.path.substr(12));
    std::vector<std::pair<std::string, Where>> names;
    for (size_t k = 0; k < libs->size(); ++k) {
        Where w{indexFile, lineOf(*libs->get(k)), "libraries[" + std::to_string(k) + "]"};
        auto n = libs->get(k)->value_exact<std::string>();
        // A name is checked before any path is made from it.
        if (!n || !isLibraryName(*n)) fail(w, "a library name: letters, digits, '-', '_' and '/' (\"props\", \"maps/Hall\")");
        for (auto& [other, ow] : names)
            if (other == *n) fail(w, "\"" + *n + "\" is listed already");
        // A map may stand at the top level instead of under iso/maps/, in which case no .toml of
        // that name is asked for.
        const bool topMap = isTopLevelMap(dir, *n);
        if (!topMap && !fs::is_regular_file(fs::path(dir) / ("iso/" + *n + ".toml"))) fail(w, "no source iso/" + *n + ".toml");
        // Maps are remembered by their short name, which the look through iso/maps/ compares with
        // the file names without their ending.
        if (topMap || n->rfind("maps/", 0) == 0) ctx.mapsListed.insert(isoMapName(*n));
        names.emplace_back(*n, w);
    }
    // Maps and libraries built beside the game for tests, tools and the console's `import` to
    // read, which the game itself never loads.
    std::vector<std::pair<std::string, Where>> unlisted;
    if (f.has("unlisted")) {
        const toml::array* more = f.array("unlisted");
        if (!more) fail(f.where("unlisted"), "expected an array of map or library names, e.g. [\"maps/Big\", \"extra\"]");
        for (size_t k = 0; k < more->size(); ++k) {
            Where w{indexFile, lineOf(*more->get(k)), "unlisted[" + std::to_string(k) + "]"};
            auto n = more->get(k)->value_exact<std::string>();
            if (!n || !isLibraryName(*n)) fail(w, "a map name under \"maps/\" or a library name (\"maps/Big\", \"extra\")");
            // An unlisted name must be new to both lists, because each library is written to one
            // file named after it.
            for (auto& [other, ow] : names)
                if (other == *n) fail(w, "\"" + *n + "\" is listed already");
            for (auto& [other, ow] : unlisted)
                if (other == *n) fail(w, "\"" + *n + "\" is listed already");
            const bool topMap = isTopLevelMap(dir, *n);
            if (!topMap && !fs::is_regular_file(fs::path(dir) / ("iso/" + *n + ".toml"))) fail(w, "no source iso/" + *n + ".toml");
            if (topMap || n->rfind("maps/", 0) == 0) ctx.mapsListed.insert(isoMapName(*n));
            unlisted.emplace_back(*n, w);
        }
    }
    f.finish();
    // Every map source is loaded, so one left out of the index is a mistake rather than a draft.
    if (fs::is_directory(fs::path(dir) / "iso/maps"))
        for (auto& e : fs::directory_iterator(fs::path(dir) / "iso/maps"))
            if ((e.path().extension() == ".toml" || e.path().extension() == ".xml") && !ctx.mapsListed.count(e.path().stem().string()))
                fail(Where{"iso/maps/" + e.path().filename().string(), 1, ""},
                     e.path().extension() == ".xml" ? "the index does not list \"" + e.path().stem().string() + "\""
                                                    : "the index does not list \"maps/" + e.path().stem().string() + "\"");
    // Decides which reader gets a name; readLibrary() refuses maps and readIsoMap() takes nothing
    // else.
    auto isMap = [&](const std::string& n) { return n.rfind("maps/", 0) == 0 || isTopLevelMap(dir, n); };
    // Reading in index order is what gives "read before it" its meaning in the checks. Sorting
    // this list or reading it in parallel would break references between libraries.
    for (auto& [n, w] : names) c.iso.libraries.push_back(isMap(n) ? readIsoMap(dir, n, ctx) : readLibrary(dir, n, ctx, c));
    for (auto& [n, w] : unlisted) {
        // These come after all the listed ones, so an unlisted map may use the assets of the game
        // while nothing in the game can come to depend on an unlisted library.
        c.iso.libraries.push_back(isMap(n) ? readIsoMap(dir, n, ctx) : readLibrary(dir, n, ctx, c));
        // Both readers return a library marked as listed, so the mark is taken away here;
        // indexXml() goes by it.
        c.iso.libraries.back().listed = false;
    }
    // Now that every map is read, the names noted by games can be resolved, whichever came first.
    for (auto& [m, w] : ctx.mapRefs)
        if (!ctx.has("map", m)) fail(w, "\"" + m + "\" names no map of the index");
    for (auto& x : ctx.exits) {
        if (!ctx.has("map", x.targetMap)) fail(x.where, "\"" + x.targetMap + "\" names no map of the index");
        bool found = false;
        // Exits are matched by map and name together. An exit leading to "door" in "Hall" needs
        // some exit whose map is "Hall" and whose own name is "door". Two maps can point at each
        // other, which is why this waits until the end.
        for (auto& y : ctx.exits)
            if (y.map == x.targetMap && y.ref == x.target) found = true;
        if (!found) fail(x.targetWhere, "map \"" + x.targetMap + "\" has no exit named \"" + x.target + "\"");
    }
}

// ---------------------------------------------------------------------------------------------
// The game files

namespace {

void writeFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // Closed before the test, since a full disk may show only when the last buffered bytes are
    // written out.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
    // Tested ahead of opening, so a folder or a pipe at this path gives a message instead of an
    // odd read.
    if (!fs::is_regular_file(path)) throw std::runtime_error(path + ": missing or not a regular file");
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string indexXml(const IsoContent& iso) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("index");
    root.append_attribute("type").set_value(iso.indexType.c_str());
    for (auto& l : iso.libraries)
        if (l.listed) root.append_child("library").append_child(pugi::node_pcdata).set_value((l.name + ".xml").c_str());
    return isoXml(root);
}

// Keeps what cannot be recovered from the built files: the drawing steps of the images, the
// synthesis of the tracks and the sources of the maps. Ordinary libraries are not in it, because
// libraryValue() rebuilds them from their XML.
std::string recipeText(const IsoContent& iso) {
    json images = json::array(), tracks = json::array(), maps = json::object();
    for (auto& i : iso.images) images.push_back(json{{"file", i.file}, {"size", {i.width, i.height}}, {"draw", drawToJson(i.draw)}});
    for (auto& t : iso.tracks) {
        // toJson() takes a Value, so the bare list of synthesis keys is wrapped in a map first.
        Value v;
        v.kind = Value::Kind::Map;
        v.map = t.synth;
        tracks.push_back(json{{"file", t.file}, {"synth", toJson(v)}});
    }
    json unlisted = json::array(), xmlMaps = json::array();
    for (auto& l : iso.libraries) {
        // Stored under the library's name, which is how readIsoGame() finds a map's source, and
        // how it knows a map that does not stand under maps/.
        if (l.map && !l.xmlSource) maps[l.name] = toJson(l.source);
        if (l.xmlSource) xmlMaps.push_back(l.name);
        if (!l.listed) unlisted.push_back(l.name);
    }
    json recipe{{"gamedata", "iso"}, {"images", images}, {"tracks", tracks}, {"maps", maps}};
    // Only when there are some, so the recipes of games without them stay as they were.
    if (!unlisted.empty()) recipe["unlisted"] = unlisted;
    // Maps whose source is the built file itself: the dump gives that file back.
    if (!xmlMaps.empty()) recipe["xmlMaps"] = xmlMaps;
    return recipe.dump(1) + "\n";
}

}  // namespace

// Writes the index, the library XML, the images, the tracks and last the recipe. It relies on
// readIsoSources() having checked the content, and makes no checks of names or sizes itself.
void writeIsoGame(const Content& c, const std::string& dir) {
    if (!c.iso.present) return;
    const std::string data = dir + "/assets/data/";
    writeFile(data + "orvint.xml", indexXml(c.iso));
    // Unlisted libraries are written as well, and maps under maps/ get their folder from
    // writeFile().
    for (auto& l : c.iso.libraries) writeFile(data + l.name + ".xml", l.xml);
    for (auto& i : c.iso.images) {
        Canvas canvas(i.width, i.height);
        canvas.paint(i.draw, 0, 0, i.width, i.height, 1.0, 0);
        // writeFile() is not used for images, so their folder has to be made here.
        fs::create_directories(fs::path(data + i.file).parent_path());
        canvas.writePng(data + i.file);
    }
    for (size_t k = 0; k < c.iso.tracks.size(); ++k) {
        auto& t = c.iso.tracks[k];
        // The second argument is the track's place in the list counted from 1, so it differs for
        // each track and is the same for each build of the same sources. Reordering the tracks
        // changes the files.
        writeFile(data + t.file + ".ogg", encodeOgg(synthesize(t.synth, t.where), static_cast<int32_t>(k + 1)));
    }
    writeFile(dir + "/" + kIsoRecipe, recipeText(c.iso));
}

// ---------------------------------------------------------------------------------------------
// Back from the game directory

namespace {

[[noreturn]] void damaged(const std::string& path, const std::string& what) {
    throw std::runtime_error(path + ": damaged: " + what);
}

// The node returned points into the document, so the caller supplies it and must keep it alive for
// as long as the node is used.
pugi::xml_node parseRoot(pugi::xml_document& doc, const std::string& text, const std::string& path, const char* root) {
    pugi::xml_parse_result r = doc.load_string(text.c_str());
    if (!r) damaged(path, std::string("not well-formed XML: ") + r.description() + " at offset " + std::to_string(r.offset));
    pugi::xml_node n = doc.document_element();
    if (std::string(n.name()) != root) damaged(path, std::string("the root is not <") + root + ">");
    return n;
}

// The way back from lowerValue(): the text of an attribute becomes a value of the kind its schema
// row gives. Text that does not fit the kind is a fault of the file.
Value typed(const Attr& a, const std::string& text, const std::string& path) {
    auto parts = [&] {
        std::vector<std::string> out;
        std::stringstream in(text);
        for (std::string p; std::getline(in, p, ',');) out.push_back(p);
        // getline() does not report an empty part after the last comma, so it is added by hand:
        // "a,," gives "a", "" and "".
        if (!text.empty() && text.back() == ',') out.push_back("");
        return out;
    };
    auto integer = [&](const std::string& s) {
        int32_t v = 0;
        auto r = std::from_chars(s.data(), s.data() + s.size(), v);
        // The whole text has to be used up: "12x" and an empty text are refused, and so is a
        // number beyond 32 bits, which from_chars() reports as an error.
        if (r.ec != std::errc() || r.ptr != s.data() + s.size()) damaged(path, "\"" + s + "\" of \"" + a.name + "\" is no integer");
        return Value::integer(v);
    };
    auto number = [&](const std::string& s) {
        char* end = nullptr;
        double d = std::strtod(s.c_str(), &end);
        if (s.empty() || *end || !std::isfinite(d)) damaged(path, "\"" + s + "\" of \"" + a.name + "\" is no number");
        float f = static_cast<float>(d);
        // A whole number is given back as an integer, so "2" is dumped as 2 and "0.5" as 0.5. The
        // bound keeps the conversion to 32 bits within range; larger values stay real.
        if (f == std::trunc(f) && std::fabs(f) < 1e9f) return Value::integer(static_cast<int32_t>(f));
        return Value::real(f);
    };
    Value list;
    list.kind = Value::Kind::List;
    switch (a.kind) {
        case Kind::Text: return Value::text(text);
        case Kind::Int: return integer(text);
        case Kind::Num: return number(text);
        case Kind::Bool:
            if (text != "true" && text != "false") damaged(path, "\"" + text + "\" of \"" + a.name + "\" is no boolean");
            return Value::boolean(text == "true");
        case Kind::Presence:
        // Being there is the meaning, so the text is not looked at.
        case Kind::Child: return Value::boolean(true);
        case Kind::Texts:
            // Empty text stands for an empty list and is tested first, which keeps the last-comma
            // rule in parts() away from it.
            if (!text.empty())
                for (auto& p : parts()) list.list.push_back(Value::text(p));
            return list;
        case Kind::Ints:
            if (!text.empty())
                for (auto& p : parts()) list.list.push_back(integer(p));
            return list;
        case Kind::Nums:
            if (!text.empty())
                for (auto& p : parts()) list.list.push_back(number(p));
            return list;
    }
    return Value{};
}

// Makes a map value from an element's attributes in the order of the file, with the text last.
// Child elements are left to libraryValue().
Value elementValue(const pugi::xml_node& n, const std::vector<Attr>& attrs, const char* textKey, const std::string& path,
                   const char* skip = nullptr) {
    Value v;
    v.kind = Value::Kind::Map;
    for (pugi::xml_attribute x = n.first_attribute(); x; x = x.next_attribute()) {
        std::string key = x.name();
        if (skip && key == skip) continue;
        const Attr* a = nullptr;
        // The light is excluded because it is written as a child element, so an attribute of that
        // name is refused as unknown.
        for (auto& at : attrs)
            if (key == at.name && at.kind != Kind::Child) a = &at;
        if (!a) damaged(path, "<" + std::string(n.name()) + "> has an attribute \"" + key + "\" the build never writes");
        v.map.emplace_back(key, typed(*a, x.value(), path));
    }
    if (textKey) {
        pugi::xml_node t = n.first_child();
        // Only a leading text node counts. An element that starts with a child, or is empty, gets
        // no text key.
        if (t && t.type() == pugi::node_pcdata) v.map.emplace_back(textKey, Value::text(t.value()));
    }
    return v;
}

// The kept recipe of an image or a track the library names.
template <class T>
const T* recipeOf(const std::vector<T>& list, const std::string& file, const std::string& path) {
    // The pointer leads into the caller's list, which must not grow while it is used. It is never
    // null, since a missing recipe ends in the fault below.
    for (auto& x : list)
        if (x.file == file) return &x;
    damaged(path, "\"" + file + "\" has no recipe in " + kIsoRecipe);
}

// Turns library XML back into the value of its TOML source, taking sizes, drawings and synthesis
// from the kept recipes. The dump uses the result; readIsoGame() calls it only for the faults it
// finds. The images and tracks must therefore be loaded before.
Value libraryValue(const std::string& xml, const std::string& path, const IsoContent& iso) {
    pugi::xml_document doc;
    pugi::xml_node root = parseRoot(doc, xml, path, "library");
    Value assets;
    assets.kind = Value::Kind::List;
    for (pugi::xml_node a : root.children()) {
        if (std::string(a.name()) != "asset") damaged(path, "<" + std::string(a.name()) + "> in a library");
        std::string type = a.attribute("type").value();
        const Schema* s = schemaOf(type);
        if (!s) damaged(path, "an asset of type \"" + type + "\"");
        Value v = elementValue(a, s->attrs, s->textKey, path, "type");
        // elementValue() was told to skip the type, which has no schema row, so it is added here
        // in its usual first place.
        v.map.insert(v.map.begin(), {"type", Value::text(type)});
        if (type == "image") {
            std::string file = a.child_value();
            const IsoImage* img = recipeOf(iso.images, file, path);
            Value size;
            size.kind = Value::Kind::List;
            size.list = {Value::integer(img->width), Value::integer(img->height)};
            v.map.emplace_back("size", size);
            Value draw;
            draw.kind = Value::Kind::List;
            for (auto& op : img->draw) {
                Value step;
                step.kind = Value::Kind::Map;
                step.map.emplace_back("op", Value::text(op.op));
                // A drawing step is kept as an operation and its arguments; in the source they
                // share one table with "op" as the first key.
                step.map.insert(step.map.end(), op.args.begin(), op.args.end());
                draw.list.push_back(std::move(step));
            }
            // An image without drawing steps leaves the key out instead of showing an empty list.
            if (!draw.list.empty()) v.map.emplace_back("draw", draw);
        }
        for (auto& cs : s->children) {
            Value list;
            list.kind = Value::Kind::List;
            for (pugi::xml_node ch : a.children(cs.element)) {
                Value cv = elementValue(ch, cs.attrs, cs.text ? "text" : nullptr, path);
                for (pugi::xml_node sub : ch.children()) {
                    // Text nodes are passed over; elementValue() has dealt with them.
                    if (sub.type() != pugi::node_element) continue;
                    bool light = std::string(sub.name()) == "light";
                    // A light in a tile is the one element allowed at this depth. Any other would
                    // be lost in the dump without a word, so it is refused.
                    if (!light || cs.element != std::string("tile")) damaged(path, "<" + std::string(sub.name()) + "> in <" + cs.element + ">");
                    cv.map.emplace_back("light", Value::boolean(true));
                }
                if (type == "sound") {
                    std::string file = ch.attribute("filename").value();
                    const IsoTrack* tr = recipeOf(iso.tracks, file, path);
                    Value syn;
                    syn.kind = Value::Kind::Map;
                    syn.map = tr->synth;
                    cv.map.emplace_back("synth", syn);
                }
                list.list.push_back(std::move(cv));
            }
            // No key is made for a kind of child that does not occur.
            if (!list.list.empty()) v.map.emplace_back(cs.element, std::move(list));
        }
        // The loop above asks only for the children the schema knows, so it would not notice any
        // others. This second pass finds them.
        for (pugi::xml_node ch : a.children()) {
            if (ch.type() != pugi::node_element) continue;
            bool known = false;
            for (auto& cs : s->children) known = known || ch.name() == std::string(cs.element);
            if (!known) damaged(path, "<" + std::string(ch.name()) + "> in an asset of type \"" + type + "\"");
        }
        assets.list.push_back(std::move(v));
    }
    Value file;
    file.kind = Value::Kind::Map;
    file.map.emplace_back("asset", std::move(assets));
    return file;
}

// TOML text of a map value, the keys as they stand (they were written by the build's own reader).
std::string tomlText(const Value& v, const std::string& header);

}  // namespace

// Reads the built isometric part back: the index, the recipe file, then each library. An absent
// index file means a game without this part. The link itself is tested, not its target, so a
// dangling one is reported as a fault.
void readIsoGame(const std::string& gameDir, Content& c) {
    const std::string data = gameDir + "/assets/data/";
    if (!fs::exists(fs::symlink_status(data + "orvint.xml"))) return;
    c.iso.present = true;
    pugi::xml_document doc;
    pugi::xml_node root = parseRoot(doc, readFile(data + "orvint.xml"), data + "orvint.xml", "index");
    c.iso.indexType = root.attribute("type").value();
    json recipe = json::parse(readFile(gameDir + "/" + kIsoRecipe), nullptr, false);
    const std::string rpath = gameDir + "/" + kIsoRecipe;
    // The object test stands before value(), which works only on objects.
    if (recipe.is_discarded() || !recipe.is_object() || recipe.value("gamedata", "") != "iso")
        damaged(rpath, "not the recipe list of the isometric assets");
    try {
        // From here a missing key or a value of the wrong type throws a JSON exception, and the
        // handler below turns it into a fault of the recipe file. Images and tracks come first
        // because libraryValue() looks them up.
        for (auto& i : recipe.at("images")) {
            IsoImage img;
            img.file = i.at("file").get<std::string>();
            img.width = i.at("size").at(0).get<int32_t>();
            img.height = i.at("size").at(1).get<int32_t>();
            img.draw = drawFromJson(i.at("draw"));
            c.iso.images.push_back(std::move(img));
        }
        for (auto& t : recipe.at("tracks")) {
            IsoTrack tr;
            tr.file = t.at("file").get<std::string>();
            tr.synth = fromJson(t.at("synth")).map;
            c.iso.tracks.push_back(std::move(tr));
        }
        std::set<std::string> xmlMaps;
        if (recipe.contains("xmlMaps"))
            for (auto& x : recipe.at("xmlMaps")) xmlMaps.insert(x.get<std::string>());
        // A map kept in the editor's form is its own source.
        auto readMap = [&](IsoLibrary& lib) {
            // For such a map the source value stays empty; the XML already in the library is what
            // the dump gives back.
            if (xmlMaps.count(lib.name)) {
                lib.xmlSource = true;
                return;
            }
            if (!recipe.at("maps").contains(lib.name)) damaged(rpath, "no source of the map \"" + lib.name + "\"");
            lib.source = fromJson(recipe.at("maps").at(lib.name));
        };
        for (pugi::xml_node l : root.children()) {
            std::string file = l.child_value();
            // The length test refuses a bare ".xml". The name without its ending must pass
            // isLibraryName() before a path is made from it, since it comes from a file of the
            // game directory.
            if (std::string(l.name()) != "library" || file.size() < 5 || file.compare(file.size() - 4, 4, ".xml") != 0 ||
                !isLibraryName(file.substr(0, file.size() - 4)))
                damaged(data + "orvint.xml", "an entry that is not a library the build writes");
            IsoLibrary lib;
            lib.name = file.substr(0, file.size() - 4);
            // The folder marks most maps; one that stands at the top level is known only because
            // the recipe lists it.
            lib.map = lib.name.rfind("maps/", 0) == 0 || recipe.at("maps").contains(lib.name) || xmlMaps.count(lib.name);
            lib.xml = readFile(data + file);
            if (lib.map) {
                readMap(lib);
            } else {
                // The value is dropped. The call makes sure that the library holds nothing the
                // schemas do not describe, so a fault appears while reading and not later in the
                // dump.
                libraryValue(lib.xml, data + file, c.iso);
            }
            c.iso.libraries.push_back(std::move(lib));
        }
        if (recipe.contains("unlisted")) {
            for (auto& u : recipe.at("unlisted")) {
                IsoLibrary lib;
                lib.name = u.get<std::string>();
                lib.map = lib.name.rfind("maps/", 0) == 0 || recipe.at("maps").contains(lib.name) || xmlMaps.count(lib.name);
                // A name under maps/ counts as a map even when the recipe has no source for it,
                // and that case is refused here together with malformed names.
                if (!isLibraryName(lib.name) || (lib.map && !recipe.at("maps").contains(lib.name) && !xmlMaps.count(lib.name)))
                    damaged(rpath, "an unlisted entry that is no map of the recipe nor a library");
                // The index does not mention these libraries, so the mark has to be set from the
                // recipe for the next build to leave them out again.
                lib.listed = false;
                lib.xml = readFile(data + lib.name + ".xml");
                if (lib.map) {
                    readMap(lib);
                } else {
                    libraryValue(lib.xml, data + lib.name + ".xml", c.iso);
                }
                c.iso.libraries.push_back(std::move(lib));
            }
        }
    } catch (const json::exception& e) {
        damaged(rpath, e.what());
    } catch (const RecipeError& e) {
        damaged(rpath, e.what());
    }
}

namespace {

// The table type keeps its keys sorted, so the text does not follow the order of the map value;
// lists keep theirs. That matters for assets, whose order carries meaning.
std::string tomlText(const Value& v, const std::string& header) {
    toml::table t;
    for (auto& [k, e] : v.map) putValue(t, k, e);
    std::ostringstream out;
    out << header << "\n\n" << toml::toml_formatter(t) << "\n";
    return out.str();
}

}  // namespace

// Adds the sources of the isometric part to the dump, by path. It leaves the other entries alone
// and writes nothing to disk.
void writeIsoSources(const Content& c, std::map<std::string, std::string>& files) {
    if (!c.iso.present) return;
    Value index;
    index.kind = Value::Kind::Map;
    index.map.emplace_back("type", Value::text(c.iso.indexType));
    Value libs;
    libs.kind = Value::Kind::List;
    Value unlisted;
    unlisted.kind = Value::Kind::List;
    // Splits the libraries into two lists, each keeping its order, because the load order must
    // come back as it was.
    for (auto& l : c.iso.libraries) (l.listed ? libs : unlisted).list.push_back(Value::text(l.name));
    // Written even when the list is empty, since readIsoSources() insists on this key; "unlisted"
    // may be left out.
    index.map.emplace_back("libraries", libs);
    if (!unlisted.list.empty()) index.map.emplace_back("unlisted", unlisted);
    files["iso/index.toml"] = tomlText(index, "# The isometric asset libraries, in load order.");
    for (auto& l : c.iso.libraries) {
        if (l.xmlSource) {
            // The built XML is the source of such a map and is passed on unchanged, without the
            // heading line that the TOML files get.
            files[isoSourceFile(l.name, true, true)] = l.xml;
            continue;
        }
        // A map comes from the source kept in the recipe, while a library is rebuilt from its XML.
        // Both then go through the same TOML writer.
        files[isoSourceFile(l.name, l.map)] =
            l.map ? tomlText(l.source, "# A map of the isometric world.")
                  : tomlText(libraryValue(l.xml, "assets/data/" + l.name + ".xml", c.iso), "# An isometric asset library.");
    }
}

}  // namespace gamedata
