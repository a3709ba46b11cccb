// Sections: the record file (open, walk it whole, name the file in every fault) ·
// the members outside the tables of RecordTables.h (references, shapes, attached behaviours) ·
// config/ (nesting and integer width bounded) · game.mbs and the record lists ·
// resources.mbs with the recipes in the descriptions · scenes.mbs, scene-<id>.mbs and .scn ·
// readGame.
#include "GameReader.h"
#include "IsoContent.h"
#include "UiLibraries.h"

#include "FreeFiles.h"

#include "PixelFont.h"
#include "Recipe.h"
#include "RecordTables.h"
#include "ScnFile.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "com/quorbel/io/mbs/Typedefs.h"
#include "mbs/io/MbsDynamicList.h"
#include "mbs/io/MbsJson.h"
#include "mbs/io/MbsReader.h"

namespace gamedata {

using namespace com::quorbel::io::mbs;
using ::mbs::core::MbsObject;
using ::mbs::io::MbsDynamicList;
using ObjectPtr = std::shared_ptr<MbsObject>;

namespace fs = std::filesystem;

namespace {

// A fault in one file of the game directory; the message starts with the file's path.
[[noreturn]] void damaged(const std::string& path, const std::string& what) {
    // readTileLayers() looks for the path at the start of a message to tell whether the file is
    // named already, so the path has to stay first.
    throw std::runtime_error(path + ": " + what);
}

std::string readText(const std::string& path) {
    // With the error_code overload a failed lookup does not throw; it comes out as one of the two
    // faults below, with the path in front.
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    if (!fs::exists(st)) damaged(path, "missing");
    // A FIFO would wait for a writer for ever.
    if (!fs::is_regular_file(st)) damaged(path, "not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) damaged(path, "cannot be read");
    std::stringstream s;
    // An empty file sets the fail bit on the string stream, not on the file, so it returns an
    // empty string here and the fault is left to whoever parses the text. Only a real read error
    // sets bad() on the file.
    s << in.rdbuf();
    if (in.bad()) damaged(path, "cannot be read");
    return s.str();
}

// One record file, open for its views. The reader must outlive every view made on it.
struct RecordFile {
    std::string path;
    std::unique_ptr<::mbs::io::MbsReader> reader;
    // Declared after the reader, so it is destroyed before it; swapping the two members would let
    // the root view outlive its reader.
    ObjectPtr root;

    // Once the constructor returns, the file has been decoded from end to end and root is not
    // null, and rootAs() and listOf() build on both. The text is read outside guard() because
    // readText() names the file in its own faults.
    explicit RecordFile(std::string p) : path(std::move(p)) {
        std::string bytes = readText(path);
        guard([&] {
            reader = std::make_unique<::mbs::io::MbsReader>(Typedefs::get(), false, true);
            reader->readData(std::vector<uint8_t>(bytes.begin(), bytes.end()));
            // The views read lazily and only what the model needs: walking the whole file first
            // (as mbs-json does) finds a fault in any value, and texts that are not UTF-8.
            ::mbs::io::MbsJson::dump(*reader).dump();
            // This comes after the full walk, so a damaged value deep in the file is reported
            // ahead of a root of the wrong kind.
            auto v = reader->getRoot();
            root = v.getObjectAs<MbsObject>();
            if (!root) damaged(path, "the root is not a record or a list");
        });
    }

    // Every read of this file goes through here, so the message names the file.
    void guard(const std::function<void()>& read) const {
        // Only the engine's errors and the JSON library's are reworded. A std::runtime_error from
        // damaged() inside the read matches neither handler and passes through, so the path is not
        // put in front twice.
        try {
            read();
        } catch (const platform::core::Error& e) {
            damaged(path, e.what());
        } catch (const nlohmann::json::exception& e) {
            // The JSON library throws while dumping a string that is not valid UTF-8, which is how
            // the walk in the constructor turns a bad text into a fault.
            damaged(path, std::string("a text is not valid UTF-8 or a value cannot be shown (") + e.what() + ")");
        }
    }

    // The reference points into the object that root holds, so it is good only as long as this
    // RecordFile lives.
    template <class T>
    T& rootAs(const char* what) const {
        auto* r = dynamic_cast<T*>(root.get());
        if (!r) damaged(path, std::string("the root is not ") + what);
        return *r;
    }

    // The root as a list of records of type T.
    template <class T>
    ::mbs::io::MbsList& listOf(const char* what) const {
        // Both tests matter: the cast proves that the root is a typed list, and the record type
        // proves what its elements are. The static_cast in readList() rests on the second one.
        auto* list = dynamic_cast<::mbs::io::MbsList*>(root.get());
        if (!list || list->type != T::recordType()) damaged(path, std::string("the root is not a list of ") + what);
        return *list;
    }
};

// The shared pointer owns the view. Callers keep it in a local, or within one full expression,
// while they use raw pointers cast from it.
ObjectPtr objectOf(const ::mbs::io::MbsDynamicHelper::Value& v) { return v.getObjectAs<MbsObject>(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The members outside the tables.

void getFields(RecordIn& in, MbsAtlas& r, Atlas& x) {
    // The common pattern of these overloads: getTable() copies the members listed in
    // RecordTables.h, then the code adds what a table cannot say, mostly plain ids turned into
    // references.
    getTable(in, r, x);
    for (int32_t m : getInts(r.getMembers())) x.members.push_back(Ref::ofId(m));
}

void getFields(RecordIn&, MbsCollisionPair& r, Pair& x) {
    x.a = Ref::ofId(r.getGroup1());
    x.b = Ref::ofId(r.getGroup2());
}

void getFields(RecordIn& in, MbsGame& r, GameSettings& x) {
    getTable(in, r, x);
    // The length is taken once and getNextObject() steps through the list, so a loop like this
    // must call it exactly once per turn. Attributes are appended in file order, and a repeated
    // key would be kept twice.
    auto& attrs = r.getGameAttributes();
    for (int k = 0, n = attrs.length(); k < n; ++k) {
        MbsMapElement* e = attrs.getNextObject();
        std::string key = e->getKey();
        x.attributes.emplace_back(std::move(key), in.value(e->getValue()));
    }
}

// Serves the behaviours of a scene as well as those of a customized placement. Only ids and values
// are filled in here; an attribute's name and meaning belong to the behaviour definition.
void getFields(RecordIn& in, MbsSnippet& r, Attachment& x) {
    x.behavior = Ref::ofId(r.getId());
    x.enabled = r.getEnabled();
    auto& props = r.getProperties();
    for (int p = 0, m = props.length(); p < m; ++p) {
        MbsAttribute* e = props.getNextObject();
        AttachedValue v;
        v.attributeId = e->getId();
        // The attribute is named by its number in text form: id 7 gives "7".
        v.attribute = std::to_string(v.attributeId);
        v.type = e->getType();
        v.value = in.value(e->getValue());
        x.values.push_back(std::move(v));
    }
}

void getFields(RecordIn& in, MbsAnimShape& r, AnimShape& x) {
    // Held in a local so that the circle or polygon pointer cast from it stays valid to the end of
    // the function.
    ObjectPtr shape = objectOf(r.getShape());
    if (auto* circle = dynamic_cast<MbsCircle*>(shape.get())) {
        x.circle = true;
        x.position = getPoint(circle->getPosition());
        x.radius = static_cast<float>(circle->getRadius());
    } else if (auto* poly = dynamic_cast<MbsPolygon*>(shape.get())) {
        x.points = getPoints(poly->getPoints());
    } else {
        damaged(in.path, "a collision shape is neither a circle nor a polygon");
    }
    getTable(in, r, x);
    // groupId is filled by getTable() one line above, so this test cannot move up. The value -1000
    // leaves the reference unset.
    if (x.groupId != -1000) x.group = Ref::ofId(x.groupId);
}

void getFields(RecordIn& in, MbsAnimation& r, Animation& x) {
    getTable(in, r, x);
    // The sheet's size over its frames; the recipe gives the exact frame size.
    x.frameWidth = x.across > 0 ? r.getWidth() / x.across : 0;
    // getTable() has to run first, since it fills across and down. A sheet 96 high with 3 frames
    // down gives 32; a count of 0 gives 0 instead of a division by zero.
    x.frameHeight = x.down > 0 ? r.getHeight() / x.down : 0;
}

void getFields(RecordIn& in, MbsTile& r, Tile& x) {
    // A list of exactly {0} is emptied, while {0, 100} or {100} stays as it is.
    getTable(in, r, x);
    // The one frame of a static tile, as the writer stores a tile without durations.
    if (x.durations == std::vector<int32_t>{0}) x.durations.clear();
    // An id of -1 means that the tile has no autotile, and the reference stays unset.
    if (x.autotileId != -1) x.autotile = Ref::ofId(x.autotileId);
}

void getFields(RecordIn& in, MbsActorInstance& r, Placement& x) {
    getTable(in, r, x);
    x.type = Ref::ofId(x.typeId);
    x.layer = Ref::ofId(x.layerId);
    // The behaviours of a placement that is not customized are not read, and its list stays empty.
    // The flag comes from getTable() above.
    if (x.customized) {
        auto& list = r.getSnippets();
        for (int k = 0, n = list.length(); k < n; ++k) {
            Attachment a;
            getFields(in, *list.getNextObject(), a);
            x.behaviors.push_back(std::move(a));
        }
    }
}

namespace {

// ---------------------------------------------------------------------------------------------
// config/

// Deeper than any source writes; the bound keeps a damaged file from overflowing the stack.
constexpr int kMaxConfigDepth = 64;

// Calls itself for each element of a list or map. A value of the top-level object starts at depth
// 0 and its elements are at 1, so depth 64 is still read and depth 65 is refused before going
// further down.
Value fromConfigJson(const nlohmann::ordered_json& j, const std::string& path, int depth = 0) {
    if (depth > kMaxConfigDepth)
        damaged(path, "values nested more than " + std::to_string(kMaxConfigDepth) + " deep; no source writes that");
    if (j.is_null()) return Value{};
    if (j.is_boolean()) return Value::boolean(j.get<bool>());
    // Integers are tested before is_number(), which is true for them too. The unsigned form gets
    // its own comparison because a huge value read as int64_t could turn negative and seem to fit:
    // 2147483647 passes, 2147483648 does not.
    if (j.is_number_integer()) {
        // Sources hold 32-bit integers; a wider one would come back as another number.
        bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= INT32_MAX
                                           : j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX;
        if (!fits) damaged(path, "the integer " + j.dump() + " is outside the 32-bit range the sources hold");
        return Value::integer(j.get<int32_t>());
    }
    if (j.is_number()) return Value::real(j.get<double>());
    if (j.is_string()) return Value::text(j.get<std::string>());
    // Null, booleans, numbers and text have returned by now, so what is left is an array or an
    // object.
    Value v;
    if (j.is_array()) {
        v.kind = Value::Kind::List;
        for (auto& e : j) v.list.push_back(fromConfigJson(e, path, depth + 1));
    } else {
        v.kind = Value::Kind::Map;
        // The ordered JSON type keeps the keys in file order, and appending them here carries that
        // order into the model.
        for (auto& [k, e] : j.items()) v.map.emplace_back(k, fromConfigJson(e, path, depth + 1));
    }
    return v;
}

void readConfig(const std::string& dir, Content& c) {
    std::string path = dir + "/config/game-config.json";
    // With exceptions switched off the parser returns a discarded value for malformed text, so one
    // test covers both broken JSON and a root that is not an object.
    auto j = nlohmann::ordered_json::parse(readText(path), nullptr, false);
    if (j.is_discarded() || !j.is_object()) damaged(path, "not a JSON object");
    for (auto& [k, v] : j.items()) c.config.emplace_back(k, fromConfigJson(v, path));
    // One path per line; blank lines are skipped, so a final line break adds no empty entry.
    std::istringstream preload(readText(dir + "/config/preloadPaths.txt"));
    for (std::string line; std::getline(preload, line);)
        if (!line.empty()) c.preload.push_back(line);
}

// ---------------------------------------------------------------------------------------------
// assets/data/: game.mbs, behaviors.mbs

void readGameFile(const std::string& dir, Content& c) {
    RecordFile f(dir + "/game.mbs");
    RecordIn in{f.path};
    // rootAs() runs inside the guard as well, but its fault already carries the path and passes
    // through unchanged.
    f.guard([&] { getFields(in, f.rootAs<MbsGame>("the game settings"), c.game); });
}

// A file whose root is a list of records of one type.
template <class R, class Model>
void readList(const std::string& path, const char* what, std::vector<Model>& out,
              const std::function<void(Model&)>& check = {}) {
    // The check sees each record after its fields are filled and before it joins the output, so it
    // can rely on the model's members. A fault in any record abandons the whole read.
    RecordFile f(path);
    RecordIn in{f.path};
    f.guard([&] {
        auto& list = f.listOf<R>(what);
        for (int k = 0, n = list.length(); k < n; ++k) {
            Model x;
            // The cast is unchecked here because listOf<R>() has already compared the list's
            // record type with R.
            getFields(in, *static_cast<R*>(list.getNextObject()), x);
            if (check) check(x);
            out.push_back(std::move(x));
        }
    });
}

// ---------------------------------------------------------------------------------------------
// assets/data/resources.mbs

ResourceHead head(MbsResource& r) {
    ResourceHead h;
    h.id = r.getId();
    h.name = r.getName();
    h.atlasId = r.getAtlasID();
    // Atlas id 0 leaves the reference unset, although the number itself is kept.
    if (h.atlasId != 0) h.atlas = Ref::ofId(h.atlasId);
    // The record's description holds the media recipe, not the resource's own text.
    return h;
}

Sprite readSprite(RecordIn& in, MbsSprite& r) {
    Sprite s;
    s.head = head(r);
    getTable(in, r, s);
    s.defaultAnimation = Ref::ofId(s.defaultAnimationId);
    // The recipe comes last, so the exact frame size it gives replaces the one that getFields()
    // derived by dividing the sheet.
    applySpriteRecipe(r.getDescription(), s);
    return s;
}

ActorType readActorType(RecordIn& in, MbsActorType& r) {
    ActorType a;
    a.head = head(r);
    getTable(in, r, a);
    a.sprite = Ref::ofId(a.spriteId);
    a.group = Ref::ofId(a.groupId);
    // Only the event sheet is optional, with -1 for none; the sprite and the group get a reference
    // whatever their ids are.
    if (a.eventSheetId != -1) a.eventSheet = Ref::ofId(a.eventSheetId);
    return a;
}

Tileset readTileset(RecordIn& in, MbsTileset& r) {
    Tileset t;
    t.head = head(r);
    getTable(in, r, t);
    applyTilesetRecipe(r.getDescription(), t);
    return t;
}

Background readBackground(RecordIn& in, MbsBackground& r) {
    Background b;
    b.head = head(r);
    getTable(in, r, b);
    // One frame per duration, its drawing still empty. The frames must exist before
    // applyBackgroundRecipe() is called on the background.
    for (int32_t d : getInts(r.getDurations())) b.frames.push_back(BackgroundFrame{d, {}});
    // Taken from the record's own frame count, not from the number of durations read above.
    b.animated = r.getNumFrames() > 0;
    applyBackgroundRecipe(r.getDescription(), b);
    return b;
}

Font readFont(MbsFont& r) {
    Font font;
    font.head = head(r);
    // Beyond the common head, everything the model keeps of a font comes from the recipe, so no
    // table is read.
    applyFontRecipe(r.getDescription(), font.scale, font.color, font.spacing);
    return font;
}

Sound readSound(RecordIn& in, MbsMusic& r) {
    Sound s;
    s.head = head(r);
    getTable(in, r, s);
    applySoundRecipe(r.getDescription(), s);
    return s;
}

void readResources(const std::string& dir, Content& c) {
    RecordFile f(dir + "/resources.mbs");
    RecordIn in{f.path};
    f.guard([&] {
        auto& list = f.rootAs<MbsDynamicList>("a list of resources");
        for (int k = 0, n = list.length(); k < n; ++k) {
            // The shared pointer must last for the whole turn, because r and each pointer cast
            // from it below refer to the object it owns.
            ObjectPtr held = objectOf(list.readObject());
            MbsObject* r = held.get();
            // Cast to the common base first, so that the id and name are at hand when a recipe
            // turns out to be bad.
            auto* resource = dynamic_cast<MbsResource*>(r);
            // The number in this message is the position in the list, counted from 0, while the
            // recipe fault below gives the resource's id.
            if (!resource) damaged(f.path, "resource " + std::to_string(k) + " is not a resource record");
            try {
                // The record's dynamic type picks both the reader and the list it joins. A new
                // kind of resource needs a branch here, or the last one refuses the whole file.
                if (auto* s = dynamic_cast<MbsSprite*>(r)) c.sprites.push_back(readSprite(in, *s));
                else if (auto* a = dynamic_cast<MbsActorType*>(r)) c.actorTypes.push_back(readActorType(in, *a));
                else if (auto* t = dynamic_cast<MbsTileset*>(r)) c.tilesets.push_back(readTileset(in, *t));
                else if (auto* b = dynamic_cast<MbsBackground*>(r)) c.backgrounds.push_back(readBackground(in, *b));
                else if (auto* fo = dynamic_cast<MbsFont*>(r)) c.fonts.push_back(readFont(*fo));
                else if (auto* m = dynamic_cast<MbsMusic*>(r)) c.sounds.push_back(readSound(in, *m));
                else damaged(f.path, "resource " + std::to_string(k) + " is of a kind with no source form");
            } catch (const RecipeError& e) {
                damaged(f.path, "resource " + std::to_string(resource->getId()) + " \"" + resource->getName() +
                                    "\": description: " + e.what());
            }
        }
    });
}

// ---------------------------------------------------------------------------------------------
// assets/data/: scenes.mbs, scene-<id>.mbs, scene-<id>.scn

// A scene's source path comes from the game directory: it must stay inside the dump's folder,
// not take the place of another source file, and be text a TOML file can name (the whole-file
// walk has refused text that is not UTF-8).
void checkSceneFile(const std::string& path, const std::string& file, std::set<std::string>& seen) {
    // These names stand at the top of the content folder, so a scene that claimed one would
    // overwrite that source in a dump.
    static const std::set<std::string> reserved = {"config.toml", "game.toml", "fonts.toml", "scenes.toml",
                                                   "behaviors.toml", "sprites.toml", "actortypes.toml",
                                                   "tilesets.toml", "backgrounds.toml", "sounds.toml"};
    // Looked at byte by byte, before the name is treated as a path or quoted in the later message.
    for (char ch : file)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f || ch == '\\') {
            std::string shown;
            for (char c : file) {
                char hex[8];
                // A control byte is shown as hex to keep the message readable: a tab becomes \x09.
                // The cast to unsigned char keeps bytes above 0x7f from being widened as negative
                // numbers.
                std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
                shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? std::string(hex) : std::string(1, c);
            }
            damaged(path, "the scene file name \"" + shown + "\" holds a control character or a backslash");
        }
    fs::path p(file);
    // A path must already be in its normal form. "scenes/hall.toml" passes; "scenes/../game.toml"
    // normalizes to "game.toml", no longer equals itself and is refused, and a path that climbs
    // out still starts with "..".
    std::string normal = p.lexically_normal().generic_string();
    bool inside = !file.empty() && p.is_relative() && normal == p.generic_string() &&
                  normal.rfind("..", 0) != 0 && p.extension() == ".toml";
    // The insert comes last and so runs only for a name that passed the other tests; it is what
    // catches two scenes claiming one file.
    if (!inside || reserved.count(normal) || !seen.insert(normal).second)
        damaged(path, "the scene file \"" + file + "\" is not a fresh .toml path inside the content folder");
}

void readSceneList(const std::string& dir, Content& c) {
    // Lives across the whole list, so that each scene's name is compared with those of the scenes
    // before it.
    std::set<std::string> files;
    std::string path = dir + "/scenes.mbs";
    readList<MbsSceneHeader, Scene>(path, "scene headers", c.scenes,
                                    [&](Scene& s) { checkSceneFile(path, s.file, files); });
}

Layer readLayer(RecordIn& in, MbsObject* e, int k) {
    Layer l;
    // An entry that holds no object arrives as a null pointer. Every cast of it fails, and it ends
    // in the last branch as "not a layer record".
    if (auto* color = dynamic_cast<MbsColorBackground*>(e)) {
        l.kind = Layer::Kind::Color;
        l.color = color->getColor();
    } else if (auto* gradient = dynamic_cast<MbsGradientBackground*>(e)) {
        l.kind = Layer::Kind::Gradient;
        l.color = gradient->getColor1();
        l.color2 = gradient->getColor2();
    } else if (auto* layer = dynamic_cast<MbsLayer*>(e)) {
        // Tile and image layers share these members, so they are read once before the two kinds
        // part. Colour and gradient layers take nothing from this table.
        getTable(in, *layer, l);
        if (auto* tiles = dynamic_cast<MbsInteractiveLayer*>(e)) {
            l.kind = Layer::Kind::Tiles;
            l.color = tiles->getColor();
        } else if (auto* image = dynamic_cast<MbsImageBackground*>(e)) {
            l.kind = Layer::Kind::Image;
            l.backgroundId = image->getResourceID();
            l.background = Ref::ofId(l.backgroundId);
            l.customScroll = image->getCustomScroll();
        } else {
            damaged(in.path, "layer " + std::to_string(k) + " is of an unknown kind");
        }
    } else {
        damaged(in.path, "layer " + std::to_string(k) + " is not a layer record");
    }
    return l;
}

Joint readJoint(RecordIn& in, MbsObject* o, int k) {
    auto* e = dynamic_cast<MbsJoint*>(o);
    if (!e) damaged(in.path, "joint " + std::to_string(k) + " is not a joint record");
    Joint j;
    // The members common to all joints come from this table; each branch below then reads a second
    // table for its own kind into the same Joint.
    getTable(in, *e, j);
    if (auto* stick = dynamic_cast<MbsStickJoint*>(e)) {
        j.kind = Joint::Kind::Stick;
        getTable(in, *stick, j);
    } else if (auto* hinge = dynamic_cast<MbsHingeJoint*>(e)) {
        j.kind = Joint::Kind::Hinge;
        getTable(in, *hinge, j);
    } else if (auto* sliding = dynamic_cast<MbsSlidingJoint*>(e)) {
        j.kind = Joint::Kind::Sliding;
        getTable(in, *sliding, j);
    } else {
        damaged(in.path, "joint " + std::to_string(k) + " is of an unknown kind");
    }
    return j;
}

// Also called for terrain regions, whose records derive from MbsRegion; readScene() adds their
// group afterwards. The table is read before the shape so that the fault below can give the
// region's id.
Region readRegion(RecordIn& in, MbsRegion& e) {
    Region g;
    getTable(in, e, g);
    ObjectPtr shape = objectOf(e.getShape());
    if (auto* circle = dynamic_cast<MbsCircle*>(shape.get())) {
        g.circle = true;
        g.radius = static_cast<float>(circle->getRadius());
    } else if (auto* poly = dynamic_cast<MbsPolyRegion*>(shape.get())) {
        g.points = getPoints(poly->getPoints());
        g.width = poly->getWidth();
        g.height = poly->getHeight();
    } else {
        damaged(in.path, "region " + std::to_string(g.id) + " is neither a circle nor a polygon");
    }
    return g;
}

void readTileLayers(const std::string& dir, Scene& s, int32_t depth) {
    int32_t tileLayers = 0;
    // The comparison adds 1 for each tile layer. Two tile layers and one image layer make 2, and
    // the record's depth must then be 2.
    for (auto& l : s.layers) tileLayers += l.kind == Layer::Kind::Tiles;
    std::string mbsPath = dir + "/scene-" + std::to_string(s.id) + ".mbs";
    // Checked ahead of decoding, because the same depth is handed to decodeScn().
    if (depth != tileLayers)
        damaged(mbsPath, "the depth " + std::to_string(depth) + " is not the number of tile layers (" +
                             std::to_string(tileLayers) + ")");
    std::string scnPath = dir + "/scene-" + std::to_string(s.id) + ".scn";
    std::map<int32_t, ScnLayer> grids;
    try {
        // The grid size is counted in tiles: a scene 640 wide with tiles 32 wide has 20 columns.
        // readScene() has refused tile sizes below 1 by now, so neither division can be by zero.
        grids = decodeScn(readText(scnPath), depth, s.width / s.tileWidth, s.height / s.tileHeight);
    } catch (const std::runtime_error& e) {
        std::string what = e.what();
        // A fault from readText() already begins with this path and goes on as it is; a message
        // from the decoder does not, and gets the path added.
        if (what.rfind(scnPath, 0) == 0) throw;
        damaged(scnPath, what);
    }
    for (auto& l : s.layers) {
        if (l.kind != Layer::Kind::Tiles) continue;
        // Blocks are matched to layers by id, not by position.
        auto it = grids.find(l.id);
        if (it == grids.end()) damaged(scnPath, "has no block for tile layer " + std::to_string(l.id));
        // A block without runs leaves hasGrid unset and the cells empty, which keeps "no grid"
        // apart from a grid that was stored.
        if (it->second.hasRuns) {
            l.hasGrid = true;
            l.cells = std::move(it->second.cells);
        }
    }
}

void readScene(const std::string& dir, Scene& s) {
    RecordFile f(dir + "/scene-" + std::to_string(s.id) + ".mbs");
    RecordIn in{f.path};
    // Declared outside the guarded read because the tile layers are read after it.
    int32_t depth = 0;
    f.guard([&] {
        auto& r = f.rootAs<MbsScene>("a scene");
        // The file was found by the id in its name, so the id inside has to agree with the scene
        // list.
        if (r.getId() != s.id) damaged(f.path, "holds scene " + std::to_string(r.getId()) + ", not " + std::to_string(s.id));
        getTable(in, r, s);
        depth = r.getDepth();
        if (s.eventSheetId != -1) s.eventSheet = Ref::ofId(s.eventSheetId);
        // readTileLayers() divides by the tile size, so this has to come before it. A scene of
        // width or height 0 is allowed and simply has no cells.
        if (s.tileWidth < 1 || s.tileHeight < 1 || s.width < 0 || s.height < 0)
            damaged(f.path, "the scene or tile size is out of range");
        for (int32_t a : s.atlasIds) s.atlases.push_back(Ref::ofId(a));
        auto& layers = r.getLayers();
        // The temporary shared pointer lives until the end of the full expression, so the raw
        // pointer is good throughout readLayer(), which returns a model that owns its data.
        for (int k = 0, n = layers.length(); k < n; ++k) s.layers.push_back(readLayer(in, objectOf(layers.readObject()).get(), k));
        auto& joints = r.getJoints();
        for (int k = 0, n = joints.length(); k < n; ++k) s.joints.push_back(readJoint(in, objectOf(joints.readObject()).get(), k));
        // Plain regions, then terrain regions: the order the sources list them in.
        auto& regions = r.getRegions();
        for (int k = 0, n = regions.length(); k < n; ++k) s.regions.push_back(readRegion(in, *regions.getNextObject()));
        auto& snippets = r.getSnippets();
        for (int k = 0, n = snippets.length(); k < n; ++k) {
            Attachment a;
            getFields(in, *snippets.getNextObject(), a);
            s.behaviors.push_back(std::move(a));
        }
        auto& wires = r.getTerrain();
        for (int k = 0, n = wires.length(); k < n; ++k) {
            Wireframe w;
            getFields(in, *wires.getNextObject(), w);
            s.terrain.push_back(std::move(w));
        }
        auto& terrainRegions = r.getTerrainRegions();
        for (int k = 0, n = terrainRegions.length(); k < n; ++k) {
            MbsTerrainRegion* e = terrainRegions.getNextObject();
            Region g = readRegion(in, *e);
            g.terrain = true;
            g.groupId = e->getGroupID();
            // Group 1 leaves the reference unset; the number is kept in groupId either way.
            if (g.groupId != 1) g.group = Ref::ofId(g.groupId);
            s.regions.push_back(std::move(g));
        }
    });
    // Left outside the guard: this step reads the .scn file, and its messages name the file they
    // concern.
    readTileLayers(dir, s, depth);
}

}  // namespace

Content readGame(const std::string& gameDir) {
    if (!fs::is_directory(gameDir)) throw std::runtime_error(gameDir + ": not a game directory (no such folder)");
    Content c;
    // The order counts in one place above all: the scene list must be read before the loop over
    // c.scenes, since each scene's file is found by the id in that list. The first fault ends the
    // read, and no partial content is returned.
    readConfig(gameDir, c);
    std::string data = gameDir + "/assets/data";
    readGameFile(data, c);
    readSceneList(data, c);
    readResources(data, c);
    readList<MbsSnippetDef, Behavior>(data + "/behaviors.mbs", "behaviour definitions", c.behaviors);
    for (auto& s : c.scenes) readScene(data, s);
    readIsoGame(gameDir, c);
    readUiGame(gameDir, c);
    // Free-standing files: drawn ones come back from their recipe, copied ones from the file
    // itself. A game directory without the list has none.
    std::string files = gameDir + "/" + kFilesRecipe;
    // symlink_status() does not follow links, so a dangling link counts as present and readText()
    // reports it, where exists() on the target would pass it over as "no list".
    if (fs::exists(fs::symlink_status(files))) {
        try {
            c.files = readFilesRecipe(readText(files));
        } catch (const RecipeError& e) {
            damaged(files, e.what());
        }
        // Maps a source name to the first file copied from it. The pointers stay valid because
        // c.files does not grow inside the loop.
        std::map<std::string, const FreeFile*> sources;
        for (auto& f : c.files) {
            if (f.copy.empty()) continue;
            // Only copied files are read back; an entry with an empty copy name is made from its
            // recipe.
            f.text = readText(gameDir + "/" + f.path);
            // Copies of one source hold one text; anything else cannot be given back as a source.
            auto [at, fresh] = sources.emplace(f.copy, &f);
            // With two files copied from "a.txt", the first is remembered and the second is
            // compared with it byte for byte.
            if (!fresh && at->second->text != f.text)
                damaged(gameDir + "/" + f.path, "differs from \"" + at->second->path + "\", a copy of the same source \"" + f.copy + "\"");
        }
    }
    std::string fnt = gameDir + "/assets/graphics/default-font.fnt";
    readText(fnt);   // missing, or not a file
    std::string recipe = readFontRecipe(fnt);
    if (recipe.empty()) damaged(fnt, "has no recipe of the default font");
    try {
        applyFontRecipe(recipe, c.defaultFont.scale, c.defaultFont.color, c.defaultFont.spacing);
    } catch (const RecipeError& e) {
        damaged(fnt, e.what());
    }
    return c;
}

}  // namespace gamedata
