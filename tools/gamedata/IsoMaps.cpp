// Map sources (iso/maps/<name>.toml) into the map XML the loader reads: the map's attributes,
// view box, sectors, one picture per level through a legend (or a [generate] table that lays a
// grid of rooms), placements, flags, specials, lights, exits, doorways (and the sector graph
// they give), map-level texts. Sections: the grid · pictures and the generator · the parts of
// a map · the checks over the whole map · the XML.
#include "IsoContent.h"
#include "RoomChecks.h"

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <sstream>
#include <tuple>

namespace gamedata {

namespace {

// The highest id, not the count: ids run 0 to 99. The generator's room limit is therefore this
// plus one, so a grid of 10 x 10 rooms just fits, with ids 0 to 99.
constexpr int kMaxSector = 99;        // the engine keeps per-sector tables of 100

// One cell's contents as the pictures give them.
struct Cell {
    // -1 stands for "nothing" in each field, since 0 is a usable tile and sector id. `tile` goes
    // to the floorplan, `sector` to the sectormap, and `put` becomes a separate pt element on top
    // of whatever tile the cell has.
    int tile = -1, sector = -1, put = -1;
};

// Cells lie level by level, row by row, so the index is c + w * (r + h * l). In a map 10 columns
// wide and 8 rows high, row 2, column 3, level 1 is cell 3 + 10 * (2 + 8) = 103. `at` does no
// range test: coordinates that come from a source pass needInside or `inside` first. Note the
// argument order row, column, level, while sizes are given as columns, rows, levels.
struct Grid {
    int w = 0, h = 0, d = 0;
    std::vector<Cell> cells;
    Cell& at(int r, int c, int l) { return cells[static_cast<size_t>(c + w * (r + h * l))]; }
    const Cell& at(int r, int c, int l) const { return cells[static_cast<size_t>(c + w * (r + h * l))]; }
    bool inside(int r, int c, int l) const { return r >= 0 && r < h && c >= 0 && c < w && l >= 0 && l < d; }
};

// A sector as the source or the generator gives it. The has flags tell an absent key from one that
// repeats the default, so the XML carries just the optional attributes the source names and leaves
// the others to the loader. `where` is kept for checkSectorCells, which reports its errors long
// after the table was read.
struct SectorSrc {
    int id = 0, camX = 0, camY = 0, camZ = 0, row = 0, col = 0, level = 0, width = 1, height = 1, depth = 1;
    std::string displayName, refName;
    float baseAmbient = 0.2f, multAmbient = 0;
    bool hasDisplay = false, hasRef = false, hasBase = false, hasMult = false;
    Where where;
};

// A way from sector `owner` into sector `to` through a box of cells, both corners included. One
// table describes one direction; the generator adds a second entry with the two ids swapped for
// the way back.
struct Doorway {
    int owner, to, r0, c0, l0, r1, c1, l1;
    int cost;  // the route's cost between the two sectors; 0 leaves it to the loader
};

// One value for a behaviour's attribute. `tag` becomes the name of the XML element that holds
// `text`.
struct MetaValue {
    std::string behavior, attribute, tag, text;
};

// A meta actor set on a cell. `sectors` is never empty once read: without the key it holds the
// sector of the cell itself.
struct Place {
    std::string asset;
    int r, c, l;
    std::vector<int> sectors;
    std::vector<MetaValue> values;
};

// An optional key that is absent gives an empty vector, so a caller that passes `required` as
// false tests for the key before indexing the result. The meaning of the three numbers is the
// caller's: cells are row, column, level, but sizes, view box and camera begin with the column
// axis.
std::vector<int> triple(Fields& f, const std::string& key, bool required) {
    if (!f.has(key)) {
        if (required) fail(f.where(key), "missing; give [row, column, level]");
        return {};
    }
    std::vector<int32_t> v = f.integers(key);
    if (v.size() != 3) fail(f.where(key), "expected three integers");
    return {v[0], v[1], v[2]};
}

// Reads exactly n numbers; an absent key fails the same way as a wrong count. TOML keeps integers
// and floats apart, so both are tried and `[2, 3.5, 0]` is accepted. TOML also allows inf and nan
// as floats, which isfinite turns away before they can reach the XML.
std::vector<float> numbers(Fields& f, const std::string& key, size_t n) {
    const toml::array* a = f.array(key);
    if (!a || a->size() != n) fail(f.where(key), "expected " + std::to_string(n) + " numbers");
    std::vector<float> out;
    for (size_t k = 0; k < n; ++k) {
        const toml::node& e = *a->get(k);
        if (auto i = e.value_exact<int64_t>()) out.push_back(static_cast<float>(*i));
        else if (auto d = e.value_exact<double>(); d && std::isfinite(*d)) out.push_back(static_cast<float>(*d));
        else fail(f.where(key), "expected " + std::to_string(n) + " finite numbers");
    }
    return out;
}

std::string rcl(int r, int c, int l) { return "(" + std::to_string(r) + ", " + std::to_string(c) + ", " + std::to_string(l) + ")"; }

// The specials the characters read by position: each parameter a number ('n') or a text ('t'), a
// sound name checked against the sounds read before the map. A parameter of the other kind reads
// as 0 or no text in the engine, silently.
struct CharacterSpecial {
    // The name of the special as the map source writes it, compared exactly.
    const char* name;
    // One letter per parameter, in order. Its length doubles as the required parameter count, so
    // "nnntt" asks for five parameters, of which the last two are texts.
    const char* kinds;
    const char* parameters;  // what each is, for the message
    const char* kind;        // "sprite" (a mobile's special) or "tile" (a cell's action)
    // Counted from 0 into `kinds`, and must point at a 't', because the sound check reads the
    // parameter as text.
    int sound;               // the index of a sound name, -1 for none
    bool soundMayBeEmpty;
};

// A new entry is enough to have a special checked; the loop in readIsoMap walks this table. For
// "fbwall" the eleven letters are three offsets, four texts and four numbers, and index 4 is the
// launch sound, the second of the texts.
constexpr CharacterSpecial kCharacterSpecials[] = {
    {"sensor", "nnntt", "horizontal view, vertical view, alarm cool-down, report message, alarm sound", "sprite", 4, false},
    {"spikes", "ttn", "raise message, lower message, automatic lower time", "sprite", -1, false},
    {"fbwall", "nnnttttnnnn",
     "row, column and level offsets, projectile, launch sound, activate message, deactivate message, life, "
     "steps between shots, angle, first wait",
     "tile", 4, true},
};

// Stops with the source position when the cell is not on the grid. Calls to Grid::at with
// coordinates from a source rely on this having run before.
void needInside(const Grid& g, int r, int c, int l, const Where& w) {
    if (!g.inside(r, c, l)) fail(w, "cell " + rcl(r, c, l) + " lies outside the map's " + std::to_string(g.h) + " rows, " +
                                        std::to_string(g.w) + " columns and " + std::to_string(g.d) + " levels");
}

// A box of cells, `min` to `max` ([row, column, level] each), inside the map.
std::pair<std::vector<int>, std::vector<int>> box(Fields& f, const Grid& g) {
    // Both corners belong to the box, so equal `min` and `max` give a single cell. Since both lie
    // inside the map and max is not below min on any axis, every cell between them is inside too.
    std::vector<int> lo = triple(f, "min", true), hi = triple(f, "max", true);
    needInside(g, lo[0], lo[1], lo[2], f.where("min"));
    needInside(g, hi[0], hi[1], hi[2], f.where("max"));
    if (hi[0] < lo[0] || hi[1] < lo[1] || hi[2] < lo[2]) fail(f.where("max"), "max is min or beyond on each axis");
    return {lo, hi};
}

// A value a map or placement gives a behaviour: the engine writes it into the field of that name,
// so the behaviour must be one of behaviors.toml and the attribute one it declares by field name
// (a display name there would stop every loading step).
void needField(const IsoContext& ctx, const std::string& behavior, const std::string& attribute, Fields& v) {
    // Finds the behaviour by name, then its attribute by field name, which ends the check at once.
    // If just a display name matches, the field behind it is remembered, so that the error can
    // tell the writer which name to use instead.
    const Behavior* b = nullptr;
    for (const auto& x : ctx.content.behaviors)
        if (x.name == behavior) b = &x;
    if (!b) fail(v.where("behavior"), "\"" + behavior + "\" is no behaviour of behaviors.toml");
    std::string field;
    for (const auto& a : b->attributes) {
        if (a.name == attribute) return;
        if (a.fullname == attribute) field = a.name;
    }
    fail(v.where("attribute"), "\"" + attribute + "\" is no attribute field of \"" + behavior + "\"" +
                                   (field.empty() ? std::string() : " (the field of that name is \"" + field + "\")"));
}

// A map's own values go to the behaviours of the scene that loads it: each scene carrying the
// loading behaviour must carry theirs too.
void needOnLoadingScenes(const IsoContext& ctx, const std::string& behavior, Fields& v) {
    // The class name, not the display name, picks out the behaviour that loads maps. A scene
    // without it is of no concern here, whatever else is attached to it.
    constexpr const char* LOADER = "scripts.Design_207_207_LoadMetaScene";
    auto idOf = [&](const std::string& name) {
        for (const auto& b : ctx.content.behaviors)
            if (b.name == name) return b.id;
        return int32_t(-1);
    };
    // The callers run needField first, so the name is known and the id found is a real one. The -1
    // of idOf is then not reached.
    const int32_t wanted = idOf(behavior);
    for (const auto& scene : ctx.content.scenes) {
        bool loads = false, has = false;
        for (const auto& a : scene.behaviors) {
            for (const auto& b : ctx.content.behaviors)
                if (b.id == a.behavior.id && b.classname == LOADER) loads = true;
            if (a.behavior.id == wanted) has = true;
        }
        if (loads && !has)
            fail(v.where("behavior"), "\"" + behavior + "\" is not attached to scene " + std::to_string(scene.id) +
                                          ", which loads the maps");
    }
}

// Reads the value tables of one placement or flag and checks each against the behaviours and
// images already known. They are collected rather than written at once, so the caller can create
// its XML element after its own checks are done.
std::vector<MetaValue> readValues(Fields& f, const std::string& key, const IsoContext& ctx) {
    std::vector<MetaValue> out;
    for (Fields& v : f.tables(key)) {
        MetaValue m;
        m.behavior = v.requiredString("behavior");
        m.attribute = v.requiredString("attribute");
        needField(ctx, m.behavior, m.attribute, v);
        m.tag = v.string("tag", "text");
        // The tag is used as an element name, so anything but letters could make the XML
        // malformed. The test for empty is needed on its own, as all_of is true for an empty
        // string. The character is taken as unsigned because isalpha is undefined for negative
        // values.
        if (m.tag.empty() || !std::all_of(m.tag.begin(), m.tag.end(), [](unsigned char ch) { return std::isalpha(ch); }))
            fail(v.where("tag"), "the tag is a word of letters, such as \"text\"");
        m.text = v.requiredString("text");
        checkRoomText(ctx.content, m.behavior, m.attribute, m.text, v.where("text"));  // --- rooms ---
        // A text that ends in ".png" is taken as an image file and must be among those the build
        // makes. The length test comes first, since size() - 4 would wrap around for a shorter
        // text.
        if (m.text.size() >= 4 && m.text.compare(m.text.size() - 4, 4, ".png") == 0 && !ctx.images.count(m.text))
            fail(v.where("text"), "\"" + m.text + "\" is no image the build makes");
        v.finish();
        out.push_back(std::move(m));
    }
    return out;
}

// Adds one element per value under `n`, which may be a placement, a flag or the map itself.
// pugixml escapes characters such as & and < when the document is written, so the text goes in as
// it is.
void appendValues(pugi::xml_node n, const std::vector<MetaValue>& values) {
    for (auto& v : values) {
        pugi::xml_node e = n.append_child(v.tag.c_str());
        e.append_attribute("behavior").set_value(v.behavior.c_str());
        e.append_attribute("attribute").set_value(v.attribute.c_str());
        e.append_child(pugi::node_pcdata).set_value(v.text.c_str());
    }
}

// A fixed sequence from the seed, the same on every machine.
struct Random {
    // A 32-bit xorshift generator. A state of 0 would yield 0 forever, so seed 0 is replaced by a
    // fixed constant. The result of a seed depends on the order of the draws: adding, removing or
    // moving a call to `below` changes the generated maps.
    uint32_t s;
    explicit Random(uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Gives 0 to n - 1. `n` must be above 0, as the remainder by 0 is undefined; the generator
    // ensures it with its minimum room size and its check of the placement count.
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

// Collects the parts of one map before they are written. readIsoMap fills in the grid's size, the
// tile sizes, the view box and `tiles` first; then either readSectors followed by readPictures, or
// generate, fills sectors and cells; checkSectorCells needs both. Placements and doorways from the
// source are appended to those the generator laid. Members are initialised by position in
// readIsoMap, so a new field means changing that list too.
struct MapReader {
    const std::string file;
    IsoContext& ctx;
    std::string name, tileset;
    int tileSize = 0, tileDepth = 0;
    int vbW = 0, vbH = 0, vbD = 0;
    bool hasViewbox = false;
    Grid g;
    std::vector<SectorSrc> sectors;
    std::vector<Doorway> doorways;
    std::vector<Place> places;
    // Borrowed from the tilesets in `ctx`, not owned. It must be set before `tile` is called,
    // which looks ids up through it.
    const std::map<int, IsoTile>* tiles = nullptr;

    // Returns null for an unknown id, which readSectors uses to detect duplicates. The pointer
    // goes into the vector, so it is good just until the next sector is added; code that keeps one
    // does so after the last push_back.
    const SectorSrc* sector(int id) const {
        for (auto& s : sectors)
            if (s.id == id) return &s;
        return nullptr;
    }
    void needSector(int id, const Where& w) const {
        if (!sector(id)) fail(w, "sector " + std::to_string(id) + " is no sector of the map");
    }
    // Looks a tile id up in the map's tileset and stops at `w` when it is absent, so callers can
    // use the result without a test.
    const IsoTile& tile(int id, const Where& w) const {
        auto it = tiles->find(id);
        if (it == tiles->end()) fail(w, "tile " + std::to_string(id) + " is no tile of the tileset \"" + tileset + "\"");
        return it->second;
    }

    // Reads the sector tables. These must be read before the pictures, because the legend may
    // refer to sectors by id and each such id is checked on the spot.
    void readSectors(Fields& f) {
        for (Fields& s : f.tables("sector")) {
            SectorSrc x;
            x.where = s.where();
            x.id = s.requiredInteger("id");
            if (x.id < 0 || x.id > kMaxSector) fail(s.where("id"), "a sector id is 0 to " + std::to_string(kMaxSector));
            if (sector(x.id)) fail(s.where("id"), "sector " + std::to_string(x.id) + " is defined already");
            // Three triples with two axis orders: `at` is row, column, level, while `camera` and
            // `size` begin with the column axis. Swapping them goes unnoticed on square maps.
            std::vector<int> cam = triple(s, "camera", true), at = triple(s, "at", true), size = triple(s, "size", true);
            // The camera is written column, row, level (x, y, z).
            x.camX = cam[0], x.camY = cam[1], x.camZ = cam[2];
            x.row = at[0], x.col = at[1], x.level = at[2];
            x.width = size[0], x.height = size[1], x.depth = size[2];
            if (x.width < 1 || x.height < 1 || x.depth < 1) fail(s.where("size"), "a sector is 1 cell or more each way");
            needInside(g, x.row, x.col, x.level, s.where("at"));
            // The last cell is start plus size minus 1: a sector at row 2 with height 3 covers
            // rows 2, 3 and 4. Testing the first and the last corner is enough to know the whole
            // box is inside.
            needInside(g, x.row + x.height - 1, x.col + x.width - 1, x.level + x.depth - 1, s.where("size"));
            // The camera cell has to lie in the map but not in its own sector. Whether the
            // sector's cells are in view from there is decided later by checkSectorCells, once the
            // pictures are read.
            needInside(g, x.camY, x.camX, x.camZ, s.where("camera"));
            x.hasDisplay = s.has("displayname"), x.displayName = s.string("displayname", "");
            x.hasRef = s.has("refname"), x.refName = s.string("refname", "");
            x.hasBase = s.has("baseambient"), x.baseAmbient = s.number("baseambient", 0.2f);
            x.hasMult = s.has("multambient"), x.multAmbient = s.number("multambient", 0);
            s.finish();
            sectors.push_back(std::move(x));
        }
    }

    // Turns the legend into one ready Cell per character, with its ids checked once, then copies
    // these cells into the grid. A mistake in the legend is thus reported at the legend and not at
    // each place that uses the character.
    void readPictures(Fields& f) {
        const toml::table* legend = f.table("legend");
        if (!legend) fail(f.where("legend"), "missing: the [legend] of the pictures' characters");
        std::map<char, Cell> chars;
        for (auto&& [k, node] : *legend) {
            std::string key(k.str());
            Where w{file, lineOf(node), "legend." + key};
            // Rows are read byte by byte, one byte per column. A character of several UTF-8 bytes
            // would take several columns, so keys are limited to 0x20 (space) to 0x7e.
            if (key.size() != 1 || static_cast<unsigned char>(key[0]) < 0x20 || static_cast<unsigned char>(key[0]) > 0x7e)
                fail(w, "a legend key is one printable ASCII character");
            const toml::table* t = node.as_table();
            if (!t) fail(w, "expected a table such as { tile = 1, sector = 0 }");
            Fields e(*t, file, "legend." + key);
            Cell cell;
            if (e.has("tile")) {
                // A cell tile is of type 0 to 2. Types 3 to 5 are placements and go through `put`,
                // so a character can hold both: the floor below and the thing that stands on it.
                cell.tile = e.integer("tile", -1);
                int type = tile(cell.tile, e.where("tile")).type;
                if (type > 2) fail(e.where("tile"), "tile " + std::to_string(cell.tile) + " is a placement tile (vactor, mobile, object): write it as `put`");
            }
            if (e.has("put")) {
                cell.put = e.integer("put", -1);
                const IsoTile& pt = tile(cell.put, e.where("put"));
                if (pt.type < 3) fail(e.where("put"), "`put` takes a vactor, mobile or object tile; tile " + std::to_string(cell.put) + " is not one");
                // Each placement type must carry what it places: a vactor its asset, a mobile its
                // NPC kind, an object its object id. Without this check the mistake would show up
                // in the game and not in the build.
                if (pt.type == 3 && pt.asset.empty()) fail(e.where("put"), "the vactor tile " + std::to_string(cell.put) + " has no asset");
                if (pt.type == 4 && pt.mid.empty()) fail(e.where("put"), "the mobile tile " + std::to_string(cell.put) + " names no NPC kind");
                if (pt.type == 5 && pt.oid.empty()) fail(e.where("put"), "the object tile " + std::to_string(cell.put) + " names no object");
            }
            if (e.has("sector")) {
                cell.sector = e.integer("sector", -1);
                needSector(cell.sector, e.where("sector"));
            }
            // Both `put` and a tile of type 2 place something and need a sector to place it in. A
            // plain cell may go without: an empty table is a legal entry and gives a cell with no
            // tile, no sector and nothing on it.
            if ((cell.put >= 0 || (cell.tile >= 0 && tile(cell.tile, e.where()).type == 2)) && cell.sector < 0)
                fail(e.where(), "a character that places something names its sector");
            e.finish();
            chars[key[0]] = cell;
        }
        std::vector<Fields> levels = f.tables("level");
        // Pictures belong to levels by their order in the file: the first is level 0. Their number
        // must equal the map's depth, or some level would have no cells or a picture would have no
        // level.
        if (static_cast<int>(levels.size()) != g.d)
            fail(f.where("level"), "one [[level]] picture per level: the map has " + std::to_string(g.d) + ", the source " +
                                       std::to_string(levels.size()));
        for (int l = 0; l < g.d; ++l) {
            Fields& lf = levels[static_cast<size_t>(l)];
            const toml::array* rows = lf.array("picture");
            if (!rows || static_cast<int>(rows->size()) != g.h)
                fail(lf.where("picture"), "a picture has one string per row, " + std::to_string(g.h) + " rows");
            for (int r = 0; r < g.h; ++r) {
                const toml::node& n = *rows->get(static_cast<size_t>(r));
                Where w{file, lineOf(n), lf.where("picture").key + "[" + std::to_string(r) + "]"};
                auto s = n.value_exact<std::string>();
                // Width is compared in bytes, which equals the number of characters as long as the
                // row uses legend characters. A row of the right length is what lets the loop
                // below index it without further tests.
                if (!s || static_cast<int>(s->size()) != g.w)
                    fail(w, "a row is a string of " + std::to_string(g.w) + " characters, one per column");
                for (int c = 0; c < g.w; ++c) {
                    auto it = chars.find((*s)[static_cast<size_t>(c)]);
                    if (it == chars.end()) fail(w, std::string("'") + (*s)[static_cast<size_t>(c)] + "' at column " + std::to_string(c) + " is not in the legend");
                    // The whole cell is copied, so tile, sector and placement of a character
                    // arrive together.
                    g.at(r, c, l) = it->second;
                }
            }
            lf.finish();
        }
    }

    // A grid of rooms, one sector each, walled, with a door gap to each neighbour and things
    // strewn over the floors.
    void generate(Fields& gen) {
        // Note the order [columns, rows] of rooms. Rooms share the map evenly: a map of 40 columns
        // and 24 rows with rooms [4, 2] gives 8 rooms of 10 x 12 cells. The steps depend on their
        // order: rooms are walled first, then the sealed room is built, then gaps are cut into the
        // walls, and just then the free floor is counted for placements.
        std::vector<int32_t> rooms = gen.integers("rooms");
        if (rooms.size() != 2 || rooms[0] < 1 || rooms[1] < 1) fail(gen.where("rooms"), "expected [columns, rows] of rooms, 1 or more");
        int rc = rooms[0], rr = rooms[1];
        if (g.w % rc || g.h % rr) fail(gen.where("rooms"), "the rooms divide the map's columns and rows evenly");
        int rw = g.w / rc, rh = g.h / rr;
        // Two of the four cells each way are the room's own walls. The remaining two leave at
        // least two positions for a gap, which also keeps the random range above 0.
        if (rw < 4 || rh < 4) fail(gen.where("rooms"), "a room is 4 cells or more each way");
        if (rc * rr > kMaxSector + 1) fail(gen.where("rooms"), "at most 100 rooms, one sector each");
        // The one source of chance here. Gaps are drawn before placements, so changing the number
        // of placements leaves the doors of a seed where they were.
        Random rnd(static_cast<uint32_t>(gen.integer("seed", 1)));
        int floor = gen.requiredInteger("floor"), wall = gen.requiredInteger("wall");
        for (auto [key, id] : {std::pair<const char*, int>{"floor", floor}, {"wall", wall}})
            if (tile(id, gen.where(key)).type > 1) fail(gen.where(key), "a floor or wall is a cell tile (tile or vtile)");
        // Optional: a tile for the rooms' space above the ground level (else no cell there), a
        // flight of stairs tiles along +x in every room up to a landing on level 1, and a room
        // sealed by walls and a roof.
        int air = gen.integer("air", -1);
        if (air >= 0 && tile(air, gen.where("air")).type > 1) fail(gen.where("air"), "the air is a cell tile (tile or vtile)");
        std::vector<int32_t> flight = gen.has("stairs") ? gen.integers("stairs") : std::vector<int32_t>{};
        for (int32_t id : flight)
            if (tile(id, gen.where("stairs")).type > 1) fail(gen.where("stairs"), "a stairs step is a cell tile (tile or vtile)");
        if (!flight.empty() && g.d < 2) fail(gen.where("stairs"), "stairs lead up to level 1: the map needs 2 levels or more");
        // Order is [row, column, columns, rows]. The minimum of 3 leaves at least one cell inside
        // the ring of walls. An absent key leaves the vector empty, and the later steps test for
        // that.
        std::vector<int32_t> sealed = gen.has("sealed") ? gen.integers("sealed") : std::vector<int32_t>{};
        if (gen.has("sealed") && (sealed.size() != 4 || sealed[2] < 3 || sealed[3] < 3))
            fail(gen.where("sealed"), "expected [row, column, columns, rows], 3 or more each way");
        if (!sealed.empty() && g.d < 2) fail(gen.where("sealed"), "a sealed room has a roof on level 1: the map needs 2 levels or more");
        std::string asset = gen.string("asset", "");
        int count = gen.integer("placements", 0);
        if (count < 0) fail(gen.where("placements"), "0 or more");
        if (count > 0 && !ctx.has("meta actor", asset)) fail(gen.where("asset"), "\"" + asset + "\" names no meta actor read before it");
        // Rooms take these in turn by id, so that neighbours in a row differ: room 5 takes entry 5
        // % 4 = 1, which is 0.2.
        std::vector<float> ambients = {0.5f, 0.2f, 0.35f, 0.65f};
        for (int ry = 0; ry < rr; ++ry)
            for (int rx = 0; rx < rc; ++rx) {
                SectorSrc s;
                s.where = gen.where();
                // Row by row: with 4 rooms to a row, the room at rx 2, ry 1 is 1 * 4 + 2 = 6. The
                // gap code below computes neighbours from the same rule (+1 to the right, +rc to
                // the next row), so the two must change together.
                s.id = ry * rc + rx;
                s.row = ry * rh, s.col = rx * rw, s.level = 0;
                s.width = rw, s.height = rh, s.depth = g.d;
                // The camera cell is the room's first corner on level 0. If the map also gives a
                // view box, it must therefore be at least as large as a room and as deep as the
                // map, or checkSectorCells stops the build.
                s.camX = s.col, s.camY = s.row, s.camZ = 0;
                s.hasDisplay = true, s.displayName = "Room " + std::to_string(s.id);
                s.hasBase = true, s.baseAmbient = ambients[static_cast<size_t>(s.id) % ambients.size()];
                sectors.push_back(s);
                for (int l = 0; l < g.d; ++l)
                    for (int r = s.row; r < s.row + rh; ++r)
                        for (int c = s.col; c < s.col + rw; ++c) {
                            // Each room has its own ring of wall on every level, so two neighbours
                            // are separated by two walls. This is why a gap later opens two cells
                            // and not one.
                            bool border = r == s.row || r == s.row + rh - 1 || c == s.col || c == s.col + rw - 1;
                            g.at(r, c, l) = Cell{border ? wall : (l == 0 ? floor : air), s.id, -1};
                        }
                if (flight.empty()) continue;
                // The flight starts two cells in, clear of the walls and of the gaps beside them;
                // the landing stands on a wall at its top.
                const int fr = s.row + 2, fc = s.col + 2, n = static_cast<int>(flight.size());
                // In a room 10 columns wide the flight starts at column 2 and the landing may
                // stand at column 7 at the furthest, which allows 5 steps. Column 8 stays clear in
                // front of the wall at column 9.
                if (fc + n > s.col + rw - 3 || fr > s.row + rh - 3) fail(gen.where("stairs"), "the flight and its landing do not fit a room");
                // Replaces the tile and leaves the sector as laid above. The steps sit on level 0;
                // the landing is a wall cell there with a floor cell on level 1 over it, and the
                // map has that level because of the depth check at the top.
                for (int k = 0; k < n; ++k) g.at(fr, fc + k, 0).tile = flight[static_cast<size_t>(k)];
                g.at(fr, fc + n, 0).tile = wall;
                g.at(fr, fc + n, 1).tile = floor;
            }
        if (!sealed.empty()) {
            // Both ends are inclusive: [5, 6, 4, 3] covers rows 5 to 7 and columns 6 to 9.
            const int r0 = sealed[0], c0 = sealed[1], r1 = r0 + sealed[3] - 1, c1 = c0 + sealed[2] - 1;
            // `inside` has to come first, as Grid::at does not test its range. A start outside the
            // map gives -1 and then the same message as one that touches a wall.
            const int id = g.inside(r0, c0, 0) ? g.at(r0, c0, 0).sector : -1;
            const SectorSrc* s = id >= 0 ? sector(id) : nullptr;
            // Inside one room, off the cells next to its walls (the gaps) and off the flight's row.
            if (!s || r0 < s->row + 3 || c0 < s->col + 2 || r1 > s->row + rh - 3 || c1 > s->col + rw - 3)
                fail(gen.where("sealed"), "the sealed room lies inside one room, clear of its walls and of its stairs");
            for (int l = 0; l < g.d; ++l)
                for (int r = r0; r <= r1; ++r)
                    for (int c = c0; c <= c1; ++c) {
                        // The ring is wall on each level. Inside it, level 0 is floor, level 1 is
                        // the roof, and anything higher goes back to `air`. No gap is cut into it
                        // later, as it does not touch the room's walls.
                        bool ring = r == r0 || r == r1 || c == c0 || c == c1;
                        g.at(r, c, l).tile = ring || l == 1 ? wall : (l == 0 ? floor : air);
                    }
        }
        // Gaps: through the two walls between neighbours, on the ground level.
        for (int ry = 0; ry < rr; ++ry)
            for (int rx = 0; rx < rc; ++rx) {
                // Each room looks just to its right and to its next row, so a pair of neighbours
                // is handled once and gets exactly one gap.
                int a = ry * rc + rx;
                if (rx + 1 < rc) {
                    // The gap avoids the corners: in a room of 12 rows it falls on row 1 to 10 of
                    // the room. `c0` is this room's last column and `c1` the neighbour's first, so
                    // both walls open on the same row.
                    int r = ry * rh + 1 + rnd.below(rh - 2), c0 = rx * rw + rw - 1, c1 = c0 + 1;
                    g.at(r, c0, 0).tile = floor;
                    g.at(r, c1, 0).tile = floor;
                    // One box over both gap cells, entered twice for the two directions. The last
                    // 0 is the cost, which leaves the route's length to the loader.
                    doorways.push_back({a, a + 1, r, c0, 0, r, c1, 0, 0});
                    doorways.push_back({a + 1, a, r, c0, 0, r, c1, 0, 0});
                }
                if (ry + 1 < rr) {
                    int c = rx * rw + 1 + rnd.below(rw - 2), r0 = ry * rh + rh - 1, r1 = r0 + 1;
                    g.at(r0, c, 0).tile = floor;
                    g.at(r1, c, 0).tile = floor;
                    doorways.push_back({a, a + rc, r0, c, 0, r1, c, 0, 0});
                    doorways.push_back({a + rc, a, r0, c, 0, r1, c, 0, 0});
                }
            }
        // Gathers the ground cells that can take a placement, in row order. Matching the floor
        // tile leaves out walls, the landing's foot, and stairs whose tile differs from the floor.
        std::vector<std::pair<int, int>> free;
        for (int r = 0; r < g.h; ++r)
            for (int c = 0; c < g.w; ++c)
                if (g.at(r, c, 0).tile == floor && g.at(r, c, 0).sector >= 0) {
                    const SectorSrc& s = *sector(g.at(r, c, 0).sector);
                    // Keep the cells beside the walls free, so no gap is blocked, and no thing
                    // goes into the sealed room.
                    bool inSealed = !sealed.empty() && r >= sealed[0] && r < sealed[0] + sealed[3] && c >= sealed[1] &&
                                    c < sealed[1] + sealed[2];
                    // Two cells are kept clear on each side, the wall and the cell beside it: in a
                    // room of 12 rows, rows 2 to 9 remain. A room 4 cells wide therefore has no
                    // free cell at all, and one of 5 x 5 has just its centre.
                    if (!inSealed && r > s.row + 1 && r < s.row + s.height - 2 && c > s.col + 1 && c < s.col + s.width - 2)
                        free.emplace_back(r, c);
                }
        if (count > static_cast<int>(free.size())) fail(gen.where("placements"), "more placements than free floor cells (" + std::to_string(free.size()) + ")");
        for (int k = 0; k < count; ++k) {
            // A partial shuffle: the pick comes from the cells not used yet, k to the end, and is
            // swapped to position k. No cell is drawn twice, and because `count` is no larger than
            // the list, the range stays above 0.
            int pick = k + rnd.below(static_cast<int>(free.size()) - k);
            std::swap(free[static_cast<size_t>(k)], free[static_cast<size_t>(pick)]);
            auto [r, c] = free[static_cast<size_t>(k)];
            places.push_back({asset, r, c, 0, {g.at(r, c, 0).sector}, {}});
        }
        // Puts the placements in row and column order, so the XML lists them by position and not
        // by the order of the draws. All are on level 0 and no two share a cell, so the order is
        // fully determined.
        std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.r != b.r ? a.r < b.r : a.c < b.c; });
        gen.finish();
    }

    // Checks that each cell of a sector can be seen from the sector's camera cell. The view box
    // begins at the camera cell and extends forward: with the camera at column 4 and a box 10
    // wide, columns 4 to 13 are covered. Without a view box the size of the map is used, so then
    // just cells before the camera cell can fail. It goes by the cells' sector ids, not by the
    // sectors' boxes.
    void checkSectorCells() const {
        int w = hasViewbox ? vbW : g.w, h = hasViewbox ? vbH : g.h, d = hasViewbox ? vbD : g.d;
        for (int l = 0; l < g.d; ++l)
            for (int r = 0; r < g.h; ++r)
                for (int c = 0; c < g.w; ++c) {
                    int id = g.at(r, c, l).sector;
                    if (id < 0) continue;
                    const SectorSrc& s = *sector(id);
                    int dr = r - s.camY, dc = c - s.camX, dl = l - s.camZ;
                    if (dr < 0 || dr >= h || dc < 0 || dc >= w || dl < 0 || dl >= d)
                        fail(s.where, "sector " + std::to_string(id) + " holds cell " + rcl(r, c, l) + ", outside the view box of " +
                                          std::to_string(w) + " x " + std::to_string(h) + " x " + std::to_string(d) +
                                          " cells from its camera cell (column " + std::to_string(s.camX) + ", row " +
                                          std::to_string(s.camY) + ", level " + std::to_string(s.camZ) + ")");
                }
    }
};

// Joins ids with commas and no spaces: {3, 4} becomes "3,4".
std::string list(const std::vector<int>& v) {
    std::string out;
    for (size_t k = 0; k < v.size(); ++k) out += (k ? "," : "") + std::to_string(v[k]);
    return out;
}

// Rows of a level, one line each (the loader drops the line breaks, the commas remain).
std::string levelList(const Grid& g, int l, int Cell::*field) {
    // The field pointer lets the sector map and the floorplan share this code. A comma also
    // follows the last cell of each row but the final one, because once the line breaks are
    // dropped the ends of two rows would run together. A 2 x 2 level of 1 1 / 0 0 gives "1,1," and
    // "0,0"; without the comma the loader would see "10" in the middle.
    std::string out;
    for (int r = 0; r < g.h; ++r) {
        out += "\n";
        for (int c = 0; c < g.w; ++c) out += std::to_string(g.at(r, c, l).*field) + (r == g.h - 1 && c == g.w - 1 ? "" : ",");
    }
    return out + "\n";
}

// Appends without looking for an attribute of the same name, so setting a key twice would write it
// twice. Attributes appear in the order of the calls.
void set(pugi::xml_node n, const char* key, const std::string& v) { n.append_attribute(key).set_value(v.c_str()); }
void set(pugi::xml_node n, const char* key, int v) { set(n, key, std::to_string(v)); }
// Has a name of its own on purpose: passing a float to `set` would pick the int version and cut
// 0.5 down to 0.
void setNum(pugi::xml_node n, const char* key, float v) { set(n, key, isoNumber(v)); }
// Integer attributes in the order given, the order the loader tests them in.
void setInts(pugi::xml_node n, std::initializer_list<std::pair<const char*, int>> values) {
    for (auto& [k, v] : values) set(n, k, v);
}

}  // namespace

// Strips the folder: "maps/cave" and "cave" both give "cave". This is the name a map must carry in
// its source and by which exits refer to it.
std::string isoMapName(const std::string& libName) {
    return libName.rfind("maps/", 0) == 0 ? libName.substr(5) : libName;
}

// As a map, "cave" and "maps/cave" both lead to iso/maps/cave.toml; they differ in where the
// result is built. `xml` has an effect for the bare form alone. For a library, "cave" is
// iso/cave.toml.
std::string isoSourceFile(const std::string& libName, bool map, bool xml) {
    if (map && libName.rfind("maps/", 0) != 0) return "iso/maps/" + libName + (xml ? ".xml" : ".toml");
    return "iso/" + libName + ".toml";
}

bool isTopLevelMap(const std::string& dir, const std::string& libName) {
    namespace fs = std::filesystem;
    return libName.rfind("maps/", 0) != 0 && libName.find('/') == std::string::npos &&
           !fs::is_regular_file(fs::path(dir) / ("iso/" + libName + ".toml")) &&
           (fs::is_regular_file(fs::path(dir) / ("iso/maps/" + libName + ".toml")) ||
            fs::is_regular_file(fs::path(dir) / ("iso/maps/" + libName + ".xml")));
}

namespace {

// --- editor44 ---
// A top-level map kept as the map editor writes it (iso/maps/<name>.xml), so an edited map comes
// back into the sources unchanged. The game's reader is above this tool's layers: what is checked
// here is what would stop a start-up or a load (the file's form, its name, its sizes, the tilesets
// and tiles it names, its exits for the other maps' checks); the file is copied as it stands.
IsoLibrary readIsoMapXml(const std::string& dir, const std::string& libName, IsoContext& ctx) {
    const std::string file = isoSourceFile(libName, true, true);
    const std::string path = (std::filesystem::path(dir) / file).string();
    // Binary mode keeps the bytes as they are: the text is handed on unchanged, and the parser's
    // offsets can be used to count lines in it.
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) fail(Where{file, 0, ""}, "cannot be read");
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    auto lineAt = [&](std::ptrdiff_t offset) {
        const auto end = text.begin() + std::min<std::ptrdiff_t>(std::max<std::ptrdiff_t>(offset, 0), std::ptrdiff_t(text.size()));
        return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
    };
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) fail(Where{file, lineAt(parsed.offset), ""}, std::string("not well-formed XML: ") + parsed.description());
    auto where = [&](const pugi::xml_node& n, const std::string& key) { return Where{file, lineAt(n.offset_debug()), key}; };
    const std::string name = isoMapName(libName);
    pugi::xml_node map = doc.document_element();
    if (std::string(map.name()) == "library") {
        // The content build's own form: a library holding the one map.
        pugi::xml_node only;
        int count = 0;
        // Keeps the last asset and counts them all. A count other than 1 stops the build, so
        // `only` is the single asset afterwards.
        for (pugi::xml_node c : map.children("asset")) only = c, ++count;
        if (count != 1) fail(where(map, ""), "a map file holds one map: a library of " + std::to_string(count) + " assets");
        map = only;
    }
    if (std::string(map.name()) != "asset" || std::string(map.attribute("type").value()) != "map")
        fail(where(map, ""), "not a map: the root is <asset type=\"map\"> (as the map editor writes it)");
    // pugixml returns an empty string for a missing attribute, so a map without a name fails here
    // as well, with "" shown as its name.
    if (map.attribute("name").value() != name)
        fail(where(map, "name"), "a map is named as its file: \"" + name + "\", not \"" + map.attribute("name").value() + "\"");
    auto integer = [&](const pugi::xml_node& n, const char* key) {
        const pugi::xml_attribute a = n.attribute(key);
        char* end = nullptr;
        // The whole value must be a number: `end` at the start means no digits, and anything left
        // after the digits fails too. strtoll returns its largest value on overflow, which the
        // upper limit catches. The limit of 2^20 also means that the result fits an int.
        const long long v = a ? std::strtoll(a.value(), &end, 10) : 0;
        if (!a || end == a.value() || *end != '\0' || v < 0 || v > (1 << 20))
            fail(where(n, key), std::string("missing or not a whole number from 0 to 2^20: \"") + a.value() + "\"");
        return static_cast<int>(v);
    };
    const int w = integer(map, "width"), h = integer(map, "height"), d = integer(map, "depth");
    if (w < 1 || h < 1 || d < 1) fail(where(map, "width"), "a map is 1 cell or more each way");
    // Each side is at most 2^20 by now, so the product is at most 2^60 and fits a long long.
    // Multiplying as int could overflow before the comparison.
    if (static_cast<long long>(w) * h * d > (1 << 20)) fail(where(map, "width"), "a map holds at most 2^20 cells");
    const int size = integer(map, "tilesize"), depth = integer(map, "tiledepth");
    if (size < 1 || depth < 1 || depth % size != 0)
        fail(where(map, "tiledepth"), "the tile depth is a whole multiple of the tile size, both 1 pixel or more (e.g. 16 and 32)");
    // `idKey` may be null, for elements that name a tileset but no single tile. A floorplan is
    // checked that way, so the tile numbers in its text are not looked at here.
    auto needTile = [&](const pugi::xml_node& n, const char* tsKey, const char* idKey) {
        const std::string ts = n.attribute(tsKey).value();
        const auto found = ctx.tilesets.find(ts);
        if (found == ctx.tilesets.end() || !ctx.has("tileset", ts))
            fail(where(n, tsKey), "\"" + ts + "\" names no tileset read before the map");
        if (idKey && !found->second.count(integer(n, idKey)))
            fail(where(n, idKey), "tileset \"" + ts + "\" has no tile " + n.attribute(idKey).value());
    };
    for (pugi::xml_node n : map.children("floorplan")) needTile(n, "tileset", nullptr);
    for (pugi::xml_node n : map.children("pt")) needTile(n, "ts", "tid");
    for (pugi::xml_node n : map.children("place"))
        if (!ctx.has("meta actor", n.attribute("asset").value()))
            fail(where(n, "asset"), std::string("\"") + n.attribute("asset").value() + "\" names no meta actor read before the map");
    // Exits are gathered in `ctx`, not judged here, since the target map may be read later. The
    // positions are stored with them so a later error can still point to the line.
    for (pugi::xml_node n : map.children("mapexit"))
        ctx.exits.push_back({name, n.attribute("referencename").value(), n.attribute("mapname").value(),
                             n.attribute("targetname").value(), where(n, "mapname"), where(n, "targetname")});
    // Comes after the checks, so a map that fails is not registered.
    ctx.add("map", name, where(map, "name"));
    IsoLibrary lib;
    lib.name = libName;
    lib.map = true;
    lib.xmlSource = true;
    // The original text and not the parsed document, so that spacing, comments and attribute order
    // survive the copy. `xmlSource` marks the library as having no TOML source to go with it.
    lib.xml = text;
    return lib;
}

}  // namespace

IsoLibrary readIsoMap(const std::string& dir, const std::string& libName, IsoContext& ctx) {
    // The editor's file is looked for first, and for bare names alone. If a TOML source stands
    // beside it the build stops, because choosing either one would silently ignore changes made in
    // the other.
    if (libName.rfind("maps/", 0) != 0 && std::filesystem::is_regular_file(std::filesystem::path(dir) / isoSourceFile(libName, true, true))) {
        if (std::filesystem::is_regular_file(std::filesystem::path(dir) / isoSourceFile(libName, true)))
            fail(Where{isoSourceFile(libName, true, true), 1, ""},
                 "the map has two sources, " + isoSourceFile(libName, true) + " and this: keep one");
        return readIsoMapXml(dir, libName, ctx);
    }
    const std::string file = isoSourceFile(libName, true);
    toml::table t = parseFile(dir, file);
    Fields f(t, file, "");
    // By position, in the order the members are declared in MapReader. The grid, the tile sizes
    // and the tileset are filled in below before anything reads them.
    MapReader m{file, ctx, {}, {}, 0, 0, 0, 0, 0, false, {}, {}, {}, {}, nullptr};
    m.name = f.requiredString("name");
    if (m.name != isoMapName(libName)) fail(f.where("name"), "a map is named as its file: \"" + isoMapName(libName) + "\"");
    // Columns, rows, levels, unlike the cells of placements and boxes, which give the row first.
    std::vector<int> size = triple(f, "size", true);
    m.g.w = size[0], m.g.h = size[1], m.g.d = size[2];
    if (m.g.w < 1 || m.g.h < 1 || m.g.d < 1) fail(f.where("size"), "a map is 1 cell or more each way: [columns, rows, levels]");
    if (static_cast<long long>(m.g.w) * m.g.h * m.g.d > (1 << 20)) fail(f.where("size"), "a map holds at most 2^20 cells");
    m.g.cells.assign(static_cast<size_t>(m.g.w * m.g.h * m.g.d), Cell{});
    std::vector<int32_t> tile = f.integers("tile");
    if (tile.size() != 2) fail(f.where("tile"), "missing or not [size, depth]: the cell's pixels along x and y, then along z");
    m.tileSize = tile[0], m.tileDepth = tile[1];
    if (m.tileSize < 1 || m.tileDepth < 1) fail(f.where("tile"), "tile size and depth are 1 pixel or more");
    // The engine's post-load pipeline stops on any other ratio.
    if (m.tileDepth % m.tileSize != 0)
        fail(f.where("tile"), "the tile depth " + std::to_string(m.tileDepth) + " is no whole multiple of the tile size " +
                                  std::to_string(m.tileSize) + " (e.g. [16, 32])");
    if (f.has("viewbox")) {
        // Same axis order as the map's size. The has test above makes sure the result holds three
        // values before it is indexed.
        std::vector<int> vb = triple(f, "viewbox", false);
        m.hasViewbox = true, m.vbW = vb[0], m.vbH = vb[1], m.vbD = vb[2];
        if (m.vbW < 1 || m.vbH < 1 || m.vbD < 1 || m.vbW > m.g.w || m.vbH > m.g.h || m.vbD > m.g.d)
            fail(f.where("viewbox"), "the view box is 1 cell or more each way and no larger than the map");
    }
    m.tileset = f.requiredString("tileset");
    auto ts = ctx.tilesets.find(m.tileset);
    if (ts == ctx.tilesets.end() || !ctx.has("tileset", m.tileset))
        fail(f.where("tileset"), "\"" + m.tileset + "\" names no tileset read before the map");
    // Points into `ctx`. It must be set before either branch below, as both check tile ids through
    // it.
    m.tiles = &ts->second;
    if (f.has("generate")) {
        // These keys would otherwise compete with the generated rooms for the same sectors and
        // cells. Placements, doorways, lights and the rest may still be given and are added to
        // what the generator lays.
        for (const char* k : {"sector", "legend", "level"})
            if (f.has(k)) fail(f.where(k), "a generated map lays its own rooms: leave out sectors, legend and levels");
        const toml::table* gt = f.table("generate");
        if (!gt) fail(f.where("generate"), "expected a table");
        Fields gen(*gt, file, "generate");
        m.generate(gen);
    } else {
        // Sectors first: the legend checks the sector ids it names.
        m.readSectors(f);
        m.readPictures(f);
    }
    // Here and not earlier, because it compares the cells with the sectors' cameras, and both are
    // complete just now, whichever branch was taken.
    m.checkSectorCells();

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("library");
    pugi::xml_node map = root.append_child("asset");
    set(map, "type", "map");
    set(map, "name", m.name);
    setInts(map, {{"width", m.g.w}, {"height", m.g.h}, {"depth", m.g.d}, {"tilesize", m.tileSize}, {"tiledepth", m.tileDepth}});
    if (f.has("description")) set(map, "description", f.string("description", ""));
    if (f.has("shortdesc")) set(map, "shortdesc", f.string("shortdesc", ""));
    if (m.hasViewbox) {
        pugi::xml_node vb = map.append_child("viewbox");
        set(vb, "width", m.vbW);
        set(vb, "height", m.vbH);
        set(vb, "depth", m.vbD);
    }
    if (f.has("lightreach")) {
        // In the source the reach is counted in cells: 12 with a tile size of 16 is written as
        // 192.
        float reach = f.number("lightreach", 0);
        if (reach <= 0) fail(f.where("lightreach"), "the light reach is above 0 cells");
        // The map file holds the reach in grid pixels, as every other distance of its lights.
        setNum(map.append_child("light"), "maxradius", reach * float(m.tileSize));
    }
    for (auto& s : m.sectors) {
        pugi::xml_node n = map.append_child("sector");
        setInts(n, {{"id", s.id}, {"cameraX", s.camX}, {"cameraY", s.camY}, {"cameraZ", s.camZ}, {"row", s.row}, {"col", s.col},
                    {"level", s.level}, {"width", s.width}, {"height", s.height}, {"depth", s.depth}});
        if (s.hasDisplay) set(n, "displayname", s.displayName);
        if (s.hasRef) set(n, "refname", s.refName);
        if (s.hasBase) setNum(n, "baseambient", s.baseAmbient);
        if (s.hasMult) setNum(n, "multambient", s.multAmbient);
    }
    for (int l = 0; l < m.g.d; ++l) {
        pugi::xml_node n = map.append_child("sectormap");
        set(n, "level", l);
        n.append_child(pugi::node_pcdata).set_value(levelList(m.g, l, &Cell::sector).c_str());
    }
    for (int l = 0; l < m.g.d; ++l) {
        pugi::xml_node n = map.append_child("floorplan");
        set(n, "tileset", m.tileset);
        set(n, "level", l);
        set(n, "sector", "map");
        n.append_child(pugi::node_pcdata).set_value(levelList(m.g, l, &Cell::tile).c_str());
    }
    // Objects by cell, for the specials that need one.
    std::set<std::tuple<int, int, int>> objects;
    // Writes one pt per cell that has a `put` and notes the objects among them. A generated map
    // has no `put` in any cell, so `objects` stays empty there, and a door, switch or chest is
    // refused.
    for (int l = 0; l < m.g.d; ++l)
        for (int r = 0; r < m.g.h; ++r)
            for (int c = 0; c < m.g.w; ++c) {
                const Cell& cell = m.g.at(r, c, l);
                if (cell.put < 0) continue;
                pugi::xml_node n = map.append_child("pt");
                set(n, "ts", m.tileset);
                set(n, "tid", cell.put);
                set(n, "r", r);
                set(n, "c", c);
                set(n, "l", l);
                // The lookup cannot miss, as the legend checked each `put` against the same
                // tileset.
                int type = m.tiles->at(cell.put).type;
                if (type == 3) set(n, "sec", cell.sector);
                if (type == 5) objects.insert({r, c, l});
            }
    // Placements of the source go behind those of the generator in `places`, and the loop after
    // this one writes them all alike.
    for (Fields& p : f.tables("place")) {
        Place x;
        x.asset = p.requiredString("asset");
        if (!ctx.has("meta actor", x.asset)) fail(p.where("asset"), "\"" + x.asset + "\" names no meta actor read before the map");
        std::vector<int> at = triple(p, "at", true);
        x.r = at[0], x.c = at[1], x.l = at[2];
        needInside(m.g, x.r, x.c, x.l, p.where("at"));
        if (p.has("sectors")) {
            x.sectors = p.integers("sectors");
            if (x.sectors.empty()) fail(p.where("sectors"), "at least one sector id");
            for (int s : x.sectors) m.needSector(s, p.where("sectors"));
        } else {
            // needInside has already accepted the cell. A thing that reaches over several sectors
            // has to list them; the default is the one sector its cell is in.
            int s = m.g.at(x.r, x.c, x.l).sector;
            if (s < 0) fail(p.where("at"), "the cell is in no sector: give `sectors`");
            x.sectors = {s};
        }
        x.values = readValues(p, "value", ctx);
        p.finish();
        m.places.push_back(std::move(x));
    }
    for (auto& x : m.places) {
        pugi::xml_node n = map.append_child("place");
        set(n, "asset", x.asset);
        set(n, "row", x.r);
        set(n, "col", x.c);
        set(n, "level", x.l);
        set(n, "sector", list(x.sectors));
        appendValues(n, x.values);
    }
    for (Fields& fl : f.tables("flag")) {
        std::string modifies = fl.requiredString("modifies");
        if (!ctx.has("meta actor", modifies)) fail(fl.where("modifies"), "\"" + modifies + "\" names no meta actor read before the map");
        std::vector<int> at = triple(fl, "at", true);
        needInside(m.g, at[0], at[1], at[2], fl.where("at"));
        bool saves = fl.boolean("saves", false);
        std::vector<MetaValue> values = readValues(fl, "value", ctx);
        fl.finish();
        pugi::xml_node n = map.append_child("flag");
        set(n, "modifies", modifies);
        set(n, "row", at[0]);
        set(n, "col", at[1]);
        set(n, "level", at[2]);
        // Written when true and left out otherwise.
        if (saves) set(n, "saves", "true");
        appendValues(n, values);
    }
    // Doors and switches may come in any order, so a switch can name a door further down. Uids and
    // targets are collected during the loop and compared after it.
    std::set<std::string> gateUids;
    std::vector<std::pair<std::string, Where>> switchTargets;
    for (Fields& sp : f.tables("special")) {
        std::string sname = sp.requiredString("name");
        if (sname.empty()) fail(sp.where("name"), "a special has a name, its kind (\"door\", \"switch\", \"chest\", ...)");
        std::vector<int> at = triple(sp, "at", true);
        needInside(m.g, at[0], at[1], at[2], sp.where("at"));
        std::string kind = sp.string("kind", "sprite");
        if (kind != "sprite" && kind != "tile") fail(sp.where("kind"), "\"sprite\" or \"tile\"");
        const Cell& cell = m.g.at(at[0], at[1], at[2]);
        if (cell.sector < 0) fail(sp.where("at"), "the special's cell is in no sector");
        // The first half guards the second: a tile of -1 is in no tileset, and `at` would throw.
        // Types 0 and 1 are the tiles that make up a cell.
        if (kind == "tile" && (cell.tile < 0 || m.tiles->at(cell.tile).type > 1)) fail(sp.where("at"), "a tile special sits on a cell of the map");
        std::vector<Value> params;
        if (const toml::array* a = sp.array("params"))
            for (size_t k = 0; k < a->size(); ++k) {
                Value v = valueOf(*a->get(k), sp.where("params"));
                if (v.kind != Value::Kind::Int && v.kind != Value::Kind::Float && v.kind != Value::Kind::String)
                    fail(sp.where("params"), "a parameter is an integer, a number or a string");
                params.push_back(v);
            }
        // A missing parameter, or one that is not a text, reads as an empty string. The checks
        // below can then ask by index, and a wrong kind fails as an unknown name or state.
        auto text = [&](size_t k) { return k < params.size() && params[k].kind == Value::Kind::String ? params[k].s : std::string(); };
        // An integer is accepted where a number is wanted, so 1 and 1.0 give the same result. Past
        // the end it reads as 0.
        auto number = [&](size_t k) {
            if (k >= params.size()) return 0.0f;
            return params[k].kind == Value::Kind::Int ? static_cast<float>(params[k].i) : params[k].f;
        };
        // `objects` was filled from the pictures above, so this works just after the loop that
        // writes the pt elements.
        if (sname == "door" || sname == "switch" || sname == "chest") {
            if (kind != "sprite") fail(sp.where("kind"), "a " + sname + " is a sprite special");
            if (!objects.count({at[0], at[1], at[2]})) fail(sp.where("at"), "a " + sname + " works the object on its cell; `put` an object tile there");
        }
        if (sname == "door") {
            // The count is checked before the indices are used. From 0: uid 0, direction 1 to 3,
            // times 4 to 6, sounds 7 and 8, state 9.
            if (params.size() != 10)
                fail(sp.where("params"), "a door has 10 parameters: uid, dx, dy, dz, open time, open delay, close time, open sound, close sound, state");
            if (number(1) == 0 && number(2) == 0 && number(3) == 0) fail(sp.where("params"), "a door opens along a direction other than (0, 0, 0)");
            if (number(4) < 0 || number(6) < 0) fail(sp.where("params"), "open and close times are 0 seconds or more");
            for (size_t k : {7u, 8u})
                if (!ctx.has("sound", text(k))) fail(sp.where("params"), "\"" + text(k) + "\" names no sound read before the map");
            if (text(9) != "open" && text(9) != "closed")
                fail(sp.where("params"), "the door's state is \"open\" or \"closed\", not \"" + text(9) + "\"");
            // Kept for the switches, which are matched once all specials are read.
            gateUids.insert(text(0));
        }
        if (sname == "switch") {
            if (params.size() != 4) fail(sp.where("params"), "a switch has 4 parameters: uid, type, target uid, key name");
            if (text(1) != "gate" && text(1) != "goat") fail(sp.where("params"), "the switch type is \"gate\" or \"goat\"");
            // Just a "gate" switch is matched against a door of this map; the target of a "goat"
            // switch is not looked up here.
            if (text(1) == "gate") switchTargets.emplace_back(text(2), sp.where("params"));
        }
        if (sname == "chest") {
            if (params.size() != 1 || params[0].kind != Value::Kind::String)
                fail(sp.where("params"), "a chest has one parameter, the names of its objects joined by \",\"");
            // "key,potion" is looked up as two objects, with no trimming of spaces, so "key,
            // potion" asks for " potion". An empty text gives no items and passes as a chest with
            // nothing in it.
            std::stringstream in(params[0].s);
            for (std::string item; std::getline(in, item, ',');)
                if (!ctx.has("object", item)) fail(sp.where("params"), "\"" + item + "\" names no object read before the map");
        }
        for (const CharacterSpecial& cs : kCharacterSpecials) {
            // For the specials of the table the order of checks matters: once the count is right,
            // `kinds` can be indexed by parameter and the sound's index is known to exist.
            if (sname != cs.name) continue;
            const std::string count = std::to_string(std::strlen(cs.kinds));
            if (kind != cs.kind) fail(sp.where("kind"), "a \"" + sname + "\" special is a " + cs.kind + " special");
            if (params.size() != std::strlen(cs.kinds))
                fail(sp.where("params"), "a \"" + sname + "\" special has " + count + " parameters (" + cs.parameters + "), not " +
                                             std::to_string(params.size()));
            for (size_t k = 0; k < params.size(); ++k) {
                const bool isText = params[k].kind == Value::Kind::String;
                if (isText != (cs.kinds[k] == 't'))
                    fail(sp.where("params"), "parameter " + std::to_string(k) + " of a \"" + sname + "\" special is " +
                                                 (cs.kinds[k] == 't' ? "a text" : "a number") + " (" + cs.parameters + ")");
            }
            // The table decides whether silence is allowed: an empty launch sound passes for
            // "fbwall", while "sensor" must name a sound that was read.
            if (cs.sound >= 0 && !(cs.soundMayBeEmpty && text(size_t(cs.sound)).empty()) &&
                !ctx.has("sound", text(size_t(cs.sound))))
                fail(sp.where("params"), "\"" + text(size_t(cs.sound)) + "\" names no sound read before the map");
        }
        sp.finish();
        pugi::xml_node n = map.append_child("special");
        set(n, "name", sname);
        set(n, "row", at[0]);
        set(n, "col", at[1]);
        set(n, "lvl", at[2]);
        set(n, kind == "tile" ? "tilespecial" : "spritespecial", "true");
        // The attribute name tells the loader the kind of each parameter, and the order of the
        // elements is the order of the parameters.
        for (auto& v : params) {
            pugi::xml_node p = n.append_child("param");
            if (v.kind == Value::Kind::Int) set(p, "integer", v.i);
            else if (v.kind == Value::Kind::Float) setNum(p, "number", v.f);
            else set(p, "string", v.s);
        }
    }
    for (auto& [uid, w] : switchTargets)
        if (!gateUids.count(uid)) fail(w, "no door of the map has the uid \"" + uid + "\"");
    for (Fields& li : f.tables("light")) {
        std::vector<float> at = numbers(li, "at", 3);
        // A light sits at a fraction of a cell, and cutting off the fraction gives the cell it is
        // in: (2.5, 3.9, 0.5) is in cell (2, 3, 0).
        int r = static_cast<int>(at[0]), c = static_cast<int>(at[1]), l = static_cast<int>(at[2]);
        // Needed besides needInside, because -0.5 is cut to 0 and would count as inside.
        if (at[0] < 0 || at[1] < 0 || at[2] < 0) fail(li.where("at"), "a light lies inside the map");
        needInside(m.g, r, c, l, li.where("at"));
        pugi::xml_node n = map.append_child("vlight");
        setNum(n, "row", at[0]);
        setNum(n, "col", at[1]);
        setNum(n, "level", at[2]);
        // A given sector is written; otherwise no attribute is, and the light depends on its cell
        // having a sector, so a cell without one is refused.
        if (li.has("sector")) {
            int s = li.integer("sector", -1);
            m.needSector(s, li.where("sector"));
            set(n, "sector", s);
        } else if (m.g.at(r, c, l).sector < 0) {
            fail(li.where("at"), "the light's cell is in no sector: give `sector`");
        }
        for (const char* k : {"radius", "fullradius", "sectorambient"})
            if (li.has(k)) setNum(n, k, li.number(k, 0));
        // Shares from 0 to 1, unlike the three keys above, which are passed on without a range
        // check. Keys that are absent are left out of the XML.
        for (const char* k : {"power", "red", "green", "blue"})
            if (li.has(k)) {
                float v = li.number(k, 0);
                if (v < 0 || v > 1) fail(li.where(k), "0 to 1");
                setNum(n, k, v);
            }
        // Cone and direction belong together: `spot` without `dir` fails in `numbers`, and `dir`
        // without `spot` fails below.
        if (li.has("spot")) {
            float spot = li.number("spot", 0);
            if (spot <= 0 || spot > 1) fail(li.where("spot"), "a spot cone is above 0 up to 1");
            std::vector<float> dir = numbers(li, "dir", 3);
            setNum(n, "spot", spot);
            setNum(n, "dirx", dir[0]);
            setNum(n, "diry", dir[1]);
            setNum(n, "dirz", dir[2]);
        } else if (li.has("dir")) {
            fail(li.where("dir"), "a direction belongs to a spot: give `spot`");
        }
        li.finish();
    }
    std::set<std::string> exitNames;
    for (Fields& x : f.tables("exit")) {
        std::string ref = x.requiredString("name");
        // insert reports whether the name was new. Names need to be unique within a map because an
        // exit elsewhere picks its target by map and name.
        if (!exitNames.insert(ref).second) fail(x.where("name"), "the map has an exit \"" + ref + "\" already");
        auto [lo, hi] = box(x, m.g);
        std::string target = x.requiredString("map"), targetExit = x.requiredString("target");
        int s = x.requiredInteger("sector");
        m.needSector(s, x.where("sector"));
        // Whether the target map and its exit exist cannot be told before the other maps are read,
        // so the exit is handed on with its two positions.
        ctx.exits.push_back({m.name, ref, target, targetExit, x.where("map"), x.where("target")});
        x.finish();
        pugi::xml_node n = map.append_child("mapexit");
        setInts(n, {{"minrow", lo[0]}, {"mincol", lo[1]}, {"minlvl", lo[2]}, {"maxrow", hi[0]}, {"maxcol", hi[1]}, {"maxlvl", hi[2]}});
        set(n, "referencename", ref);
        set(n, "mapname", target);
        set(n, "targetname", targetExit);
        set(n, "sector", s);
    }
    for (Fields& dw : f.tables("doorway")) {
        // Joins the generator's doorways in the same list, so both kinds are written and enter the
        // sector graph alike. One table gives one direction; the way back needs a table of its
        // own.
        Doorway d{};
        d.owner = dw.requiredInteger("owner");
        d.to = dw.requiredInteger("to");
        m.needSector(d.owner, dw.where("owner"));
        m.needSector(d.to, dw.where("to"));
        if (d.owner == d.to) fail(dw.where("to"), "a doorway joins two sectors");
        auto [lo, hi] = box(dw, m.g);
        d.r0 = lo[0], d.c0 = lo[1], d.l0 = lo[2], d.r1 = hi[0], d.c1 = hi[1], d.l1 = hi[2];
        d.cost = dw.integer("cost", 0);
        if (d.cost < 0) fail(dw.where("cost"), "a doorway's cost is 0 or more (0: the sectors' centre distance in cells)");
        dw.finish();
        m.doorways.push_back(d);
    }
    // The cost is not written here: it belongs to the connection in the sector graph below.
    for (auto& d : m.doorways) {
        pugi::xml_node n = map.append_child("doorway");
        setInts(n, {{"ownerid", d.owner}, {"toid", d.to}, {"minrow", d.r0}, {"maxrow", d.r1}, {"mincol", d.c0}, {"maxcol", d.c1},
                    {"minlvl", d.l0}, {"maxlvl", d.l1}});
    }
    if (!m.sectors.empty()) {
        // The route planner's graph: a node per sector, a way each direction per joined pair.
        pugi::xml_node g = map.append_child("sectorgraph");
        for (auto& s : m.sectors) set(g.append_child("node"), "sec", s.id);
        // Pairs already written. Doorways 3 to 1 and 1 to 3 share the key (1, 3), as do two doors
        // between the same sectors, so the pair gets one connection.
        std::set<std::pair<int, int>> joined;
        for (auto& d : m.doorways) {
            // minmax returns references, so `key` refers to the fields of `d` in the vector. It is
            // usable while `m.doorways` is left unchanged, as it is in this loop.
            auto key = std::minmax(d.owner, d.to);
            if (!joined.insert(key).second) continue;
            pugi::xml_node c = g.append_child("cons");
            set(c, "from", key.first);
            set(c, "to", key.second);
            // The pair's one connection takes the first cost either doorway gives.
            for (auto& other : m.doorways) {
                if (std::minmax(other.owner, other.to) == key && other.cost > 0) {
                    set(c, "cost", other.cost);
                    break;
                }
            }
        }
    }
    for (Fields& tx : f.tables("text")) {
        MetaValue v;
        v.behavior = tx.requiredString("behavior");
        v.attribute = tx.requiredString("attribute");
        // Must come before the scene check, which expects a behaviour that exists.
        needField(ctx, v.behavior, v.attribute, tx);
        needOnLoadingScenes(ctx, v.behavior, tx);
        v.text = tx.requiredString("text");
        checkRoomText(ctx.content, v.behavior, v.attribute, v.text, tx.where("text"));  // --- rooms ---
        v.tag = "text";
        if (v.text.size() >= 4 && v.text.compare(v.text.size() - 4, 4, ".png") == 0 && !ctx.images.count(v.text))
            fail(tx.where("text"), "\"" + v.text + "\" is no image the build makes");
        tx.finish();
        // Map-level texts become direct children of the asset, after the other parts, with the
        // fixed tag "text".
        appendValues(map, {v});
    }
    f.finish();
    // The name is registered after the last check, as in readIsoMapXml, so `ctx` holds maps that
    // were read completely.
    ctx.add("map", m.name, f.where("name"));
    IsoLibrary lib;
    lib.name = libName;
    lib.map = true;
    // The whole source table is kept next to the XML built from it.
    lib.source = valueOf(t, Where{file, 1, ""});
    lib.xml = isoXml(root);
    return lib;
}

}  // namespace gamedata
