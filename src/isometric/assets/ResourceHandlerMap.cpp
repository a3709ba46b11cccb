// ResourceHandler: its map reader. One pass over a "map" asset element that fills a new MapNode
// (size, view box, sectors, the sector map, cells, placements, flags, specials, lights, exits,
// graphs, doorways and stored wall records) and registers it at the end. Every child may only name
// what came before it in the document; the first fault stops the read (but for the nine meta-node
// and map-text reports, which go on with a fallback) and the map is then thrown away, taking with
// it the characters and objects it had queued for the next world and the specials it had listed.
//
// Sections: values and messages / cell lists / the map element / sectors, view box, light, text /
// sector maps, floor plans, pt / place, flag, special, vlight, mapexit / graphs, doorways, wid,
// wsd / end of read and disposal.
#include "isometric/assets/ResourceHandler.h"

#include "isometric/resource/AssetXml.h"
#include "isometric/core/LoadArena.h"
#include "isometric/map/Doorway.h"
#include "isometric/world/Flag.h"
#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/light/IsometricLight.h"
#include "isometric/map/MapExit.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/map/MetaActor.h"
#include "isometric/character/Mobile.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/PlaceNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Tile.h"
#include "isometric/map/Tileset.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/light/VLight.h"
#include "isometric/world/VObject.h"
#include "isometric/map/WallIndexData.h"
#include "isometric/world/World.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "platform/core/Dynamic.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Error.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using platform::core::numberToString;
using platform::core::truncTo;

namespace {

// ---- values and messages ----

constexpr std::int64_t MAX_MAP_CELLS = std::int64_t(1) << 20;
// Held as a double because checkBuckets multiplies in floating point, where a huge product cannot
// wrap around. 1 << 24 is 16,777,216 bucket lists, counted over all sectors of a map together.
constexpr double MAX_MAP_BUCKETS = double(std::int64_t(1) << 24);
// Every per-sector table of the draw side is indexed by sector id.
constexpr std::int32_t MAX_SECTOR_ID = 99;

// Keeps an absent attribute (no value) apart from an empty one (an empty string). The readers
// below rely on this to report a missing field under its own code before they look at its number.
std::optional<std::string> attr(const pugi::xml_node& e, const char* name) {
    auto a = e.attribute(name);
    if (!a) return std::nullopt;
    return std::string(a.value());
}


// All text and CDATA parts of the element, in order.
std::string innerText(const pugi::xml_node& e) {
    std::string out;
    // Only direct children are looked at, so text inside a nested element is left out: a<b>x</b>c
    // gives "ac". Comments between the parts do not break the text.
    for (auto n = e.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
    }
    return out;
}

// Empty pieces are kept, as their place can matter: "1,,2" gives three strings and "1," gives two.
// Empty text gives one empty string, so the result never has zero entries.
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const auto comma = text.find(',', start);
        if (comma == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

// The overloads keep whole numbers away from the floating-point formatter. A call with another
// integer type is ambiguous, which is why sizes are cast to std::int64_t before they are passed.
std::string num(double v) { return numberToString(v); }
std::string num(std::int64_t v) { return std::to_string(v); }
std::string num(std::int32_t v) { return std::to_string(v); }

std::string rcl(std::int32_t r, std::int32_t c, std::int32_t l) { return num(r) + "," + num(c) + "," + num(l); }

bool endsWithPng(const std::string& s) { return s.size() >= 4 && s.compare(s.size() - 4, 4, ".png") == 0; }

// ---- cell lists ----

// One entry of a cell list: its place in the list and its value; empty entries, entries that are
// no number and negative ones name nothing and are left out here.
struct ListEntry {
    // Counted from 0 over all entries, the dropped ones included, so that it still tells which
    // cell the value belongs to.
    std::int64_t index;
    // Never negative, as cellEntries drops values below 0 after the cut to a whole number.
    std::int32_t value;
};

struct CellList {
    std::vector<ListEntry> entries;
    // The entries that are neither empty nor a number, and the first of them, for the trace.
    std::int64_t bad = 0, firstBad = 0;
    std::string firstBadText;
};

bool isBlankText(std::string_view t) {
    return t.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Walks the text once and keeps only entries that name something. "3,,x,-1,5" gives (0,3) and
// (4,5), with bad = 1, firstBad = 2 and firstBadText "x": the blank entry and the negative one are
// dropped without being counted as bad. The entries come out in rising index order, which lets the
// sector map readers stop early.
CellList cellEntries(const std::string& text) {
    CellList out;
    std::int64_t i = 0;
    std::size_t start = 0;
    for (;;) {
        const auto comma = text.find(',', start);
        const auto piece = std::string_view(text).substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (const auto v = AssetXml::decimal(piece)) {
            const auto iv = truncTo<std::int32_t>(*v);
            if (iv >= 0) out.entries.push_back({i, iv});
        } else if (!isBlankText(piece) && out.bad++ == 0) {
            out.firstBad = i;
            // Cut to 40 characters, so that a long run of text without commas cannot flood the
            // trace.
            out.firstBadText = std::string(piece.substr(0, 40));
        }
        // The last piece has no comma after it, so the end is tested only after the piece has been
        // handled.
        if (comma == std::string::npos) break;
        start = comma + 1;
        ++i;
    }
    return out;
}

// A list file's rows end in line breaks: each becomes a comma, and a comma left last is dropped.
std::string listFromFileText(std::string text) {
    // "1,2\n3,4\n" becomes "1,2,3,4". A row must not end in a comma of its own: "1,2,\n3" becomes
    // "1,2,,3", where the empty entry takes up a place and moves all later cells on by one.
    std::replace(text.begin(), text.end(), '\n', ',');
    if (!text.empty() && text.back() == ',') text.pop_back();
    return text;
}

// Reads one map element and is then discarded. The bool readers share one contract: false means
// the fault has already been reported through fail, and the caller only passes it on until run
// disposes of the map. What a reader puts outside the map must also be noted in one of the lists
// below, or dispose cannot take it back.
class MapReader {
public:
    MapReader(const std::string& file, const pugi::xml_node& element) : file(file), element(element) {}

    void run();
    // The map's attributes alone, read without making its cells or touching the light: whether
    // they would let the read go on.
    bool checkFrame() {
        frameOnly = true;
        // A fault met here is reported just as in a full read. No dispose is needed afterwards,
        // since reading the attributes queues nothing and the half-filled map goes away with the
        // reader.
        return readMapAttributes();
    }

private:
    // Held by reference, not copied. Both arguments must outlive the reader, which they do while
    // it is a temporary inside readMap or checkMapFrame.
    const std::string& file;
    const pugi::xml_node& element;
    std::shared_ptr<MapNode> map;
    bool frameOnly = false;
    // What this read queued for the next world: taken back when the read stops.
    std::vector<std::shared_ptr<Mobile>> queuedMobiles;
    // Kept apart from the mobiles because dispose looks for them in another waiting list and does
    // not pull them from the map.
    std::vector<std::shared_ptr<VObject>> queuedObjects;
    // The specials it added to the game-wide list that every game start uses.
    std::vector<std::shared_ptr<MapSpecial>> madeSpecials;

    std::string in() const { return "In file \"" + file + "\", "; }
    // Empty until the name attribute has been read, as there is no map before that.
    std::string mapName() const { return map ? map->name : std::string(); }
    // Reports and returns false: the read stops.
    bool fail(const std::string& code, const std::string& message) {
        IsoErrors::report(code, in() + message);
        return false;
    }
    void warn(const std::string& code, const std::string& message) { IsoErrors::report(code, in() + message); }
    // One code serves all the size faults; the text after the map's name says which limit was
    // broken.
    bool badSize(const std::string& what) {
        return fail("RH1A", "bad size for \"" + mapName() + "\": " + what + ".");
    }
    // Numbers through the one reader of the asset files: text that is no number, or one outside
    // the range, is traced and gives the fallback. A required number falls back to NaN, an
    // integer to 0, as text without a number reads.
    std::int32_t integer(const pugi::xml_node& e, const char* name, std::int32_t fallback = 0,
                         AssetXml::Range range = AssetXml::INTEGER) const {
        return AssetXml::integer(file, e, name, fallback, range);
    }
    // The NaN fallback fails every comparison. The range tests on required numbers are therefore
    // written as "not inside the range", so that NaN is refused along with values outside it.
    double number(const pugi::xml_node& e, const char* name, double fallback = std::nan(""),
                  AssetXml::Range range = AssetXml::ANY) const {
        return AssetXml::number(file, e, name, fallback, range);
    }
    // The cells of a list that names none (an entry that is no number) are left alone: one trace
    // for the list.
    std::vector<ListEntry> cells(const pugi::xml_node& e, const std::string& text) const;

    bool readMapAttributes();
    bool readChild(const pugi::xml_node& child);
    bool checkBuckets();

    bool readSector(const pugi::xml_node& e);
    bool readViewbox(const pugi::xml_node& e);
    void readLight(const pugi::xml_node& e);
    void readText(const pugi::xml_node& e);
    bool readSectorMap(const pugi::xml_node& e);
    bool readSectorMap3D(const pugi::xml_node& e);
    bool readFloorplan(const pugi::xml_node& e);
    bool readPt(const pugi::xml_node& e);
    bool readPlace(const pugi::xml_node& e);
    bool readFlag(const pugi::xml_node& e);
    bool readSpecial(const pugi::xml_node& e);
    bool readVLight(const pugi::xml_node& e);
    bool readMapExit(const pugi::xml_node& e);
    bool readSectorGraph(const pugi::xml_node& e);
    bool readInSectorGraph(const pugi::xml_node& e);
    bool readDoorway(const pugi::xml_node& e);
    bool readWid(const pugi::xml_node& e);
    bool readWsd(const pugi::xml_node& e);

    // The value of a meta node read from a child of `place` or `flag`; codes are the owner's.
    struct MetaValue {
        // The order of these fields matters: metaValue fills them by position.
        std::string behavior, attribute, tag, value;
    };
    MetaValue metaValue(const pugi::xml_node& child, const char* noBehavior, const char* noAttribute,
                        const char* noImage);
    std::shared_ptr<VGraphNode> cellAtRowPlace(std::int32_t r, std::int32_t c) const;

    void finish();
    void dispose();
};

std::vector<ListEntry> MapReader::cells(const pugi::xml_node& e, const std::string& text) const {
    CellList list = cellEntries(text);
    if (list.bad > 0) {
        platform::core::contentFault("ResourceHandler",
                                     in() + "<" + e.name() + "> entry " + num(list.firstBad) + " \"" +
                                         list.firstBadText + "\" is not a number (" + num(list.bad) +
                                         " such entries); their cells are left alone.",
                                     0);
    }
    // The move is needed because entries is a member of a local: returning it plainly would copy
    // the whole list.
    return std::move(list.entries);
}

// ---- the map element ----

void MapReader::run() {
    // The map can still be null at this point, if its name was missing. dispose copes with that,
    // as its lists are empty and resetting a null pointer does nothing.
    if (!readMapAttributes()) {
        dispose();
        return;
    }
    // Children are read strictly in document order, which is what makes a sector, tile cell or
    // graph node available to the elements after it. Text and comments between them are skipped.
    for (auto child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (!readChild(child)) {
            dispose();
            return;
        }
    }
    finish();
}

bool MapReader::readMapAttributes() {
    const auto name = attr(element, "name");
    if (!name) return fail("RH16", "no name specified for map asset.");
    map = std::make_shared<MapNode>(*name);
    const auto width = attr(element, "width");
    if (!width) return fail("RH17", "no width specified for \"" + *name + "\".");
    // Text that is no number reads as 0 here, so width="abc" is traced and then refused by the
    // test for below 1. Height, depth and the tile sizes work the same way.
    map->width = integer(element, "width");
    if (map->width < 1) return badSize("width " + num(map->width) + " is below 1");
    const auto height = attr(element, "height");
    if (!height) return fail("RH18", "no height specified for \"" + *name + "\".");
    map->height = integer(element, "height");
    if (map->height < 1) return badSize("height " + num(map->height) + " is below 1");
    const auto depth = attr(element, "depth");
    if (!depth) return fail("RH19", "no depth specified for \"" + *name + "\".");
    map->depth = integer(element, "depth");
    if (map->depth < 1) return badSize("depth " + num(map->depth) + " is below 1");
    const std::int64_t w = map->width, h = map->height, d = map->depth;
    // Dividing the limit instead of multiplying the sides keeps the test free of overflow, and the
    // sides are known to be at least 1. The limit is 1,048,576 cells: 1024 x 1024 x 1 passes,
    // since 1024 is not over 1024 and 1048576 is not over 1048576. With depth 2 the second test
    // compares 1048576 with 524288 and refuses the map.
    if (w > MAX_MAP_CELLS / h || w * h > MAX_MAP_CELLS / d) {
        return badSize(num(map->width) + " x " + num(map->height) + " x " + num(map->depth) + " cells are over " +
                       num(MAX_MAP_CELLS));
    }
    // Must stay below the size test, which bounds what the map can be asked to set up. A frame
    // check skips it.
    if (!frameOnly) map->initialize();
    const auto tileSize = attr(element, "tilesize");
    if (!tileSize) return fail("RH29", "no tilesize specified for \"" + *name + "\".");
    map->tileSize = integer(element, "tilesize");
    // Also a guard for checkBuckets, which divides by the tile size.
    if (map->tileSize < 1) return badSize("tilesize " + num(map->tileSize) + " is below 1");
    const auto tileDepth = attr(element, "tiledepth");
    if (!tileDepth) return fail("RH30", "no tiledepth specified for \"" + *name + "\".");
    map->tileDepth = integer(element, "tiledepth");
    if (map->tileDepth < 1) return badSize("tiledepth " + num(map->tileDepth) + " is below 1");
    if (auto v = attr(element, "description")) map->description = *v;
    if (auto v = attr(element, "shortdesc")) map->short_description = *v;
    // The mere presence of the attribute stops the read, whatever its value.
    if (element.attribute("importFile")) return fail("RH76", "importFile feature deprecated.");
    // The view box counts cells: the buckets and the renderer index by cell.
    map->viewboxWidth = map->width;
    map->viewboxHeight = map->height;
    map->viewboxDepth = map->depth;
    // Leaves before the light lines: the reach is set through a static call, so a mere check of
    // the frame would otherwise change it for everything else. A full read starts both reaches at
    // 0, and a light element may raise them later.
    if (frameOnly) return true;
    IsometricLight::setLightReach(0);
    map->sceneLightReach = 0;
    return true;
}

// Hands the element to its reader by tag name. A light or text element cannot stop the read, so
// those two branches return true by themselves. A new element type needs a branch here, or it ends
// the read with RH20.
bool MapReader::readChild(const pugi::xml_node& child) {
    const std::string_view n = child.name();
    if (n == "doorway") return readDoorway(child);
    if (n == "flag") return readFlag(child);
    if (n == "floorplan") return readFloorplan(child);
    if (n == "insectorgraph") return readInSectorGraph(child);
    if (n == "light") {
        readLight(child);
        return true;
    }
    if (n == "mapexit") return readMapExit(child);
    if (n == "place") return readPlace(child);
    // Accepted and passed over: these elements are allowed in a map but change nothing.
    if (n == "pn" || n == "sun") return true;
    if (n == "pt") return readPt(child);
    if (n == "sector") return readSector(child);
    if (n == "sectorgraph") return readSectorGraph(child);
    if (n == "sectormap") return readSectorMap(child);
    if (n == "sectormap3D") return readSectorMap3D(child);
    if (n == "special") return readSpecial(child);
    if (n == "text") {
        readText(child);
        return true;
    }
    if (n == "viewbox") return readViewbox(child);
    if (n == "vlight") return readVLight(child);
    if (n == "wid") return readWid(child);
    if (n == "wsd") return readWsd(child);
    return fail("RH20", "no such element as \"" + std::string(n) + "\".");
}

// Every sector gets one bucket list per cell of its view box and level skew at processing time;
// refused here so that no file can ask for more than the game's largest maps use by far.
bool MapReader::checkBuckets() {
    // A whole-number quotient: tile depth 64 over tile size 32 gives 2, and 16 over 32 gives 0,
    // which means no skew at all.
    const double aspect = std::trunc(double(map->tileDepth) / double(map->tileSize));
    const double skew = (double(map->viewboxDepth) - 1) * aspect;
    // Worked through: a view box of 100 x 80 x 5 with aspect 2 has a skew of (5 - 1) * 2 = 8, so a
    // sector needs 108 * 88 = 9504 buckets, and ten sectors need 95,040. The product grows with
    // each sector and changes with the view box, so both readers call this check. Without sectors
    // the total is 0.
    const double perSector = (double(map->viewboxWidth) + skew) * (double(map->viewboxHeight) + skew);
    const double total = perSector * double(map->sectors.size());
    if (total > MAX_MAP_BUCKETS) {
        return badSize(num(std::int64_t(map->sectors.size())) + " sectors of " + num(perSector) +
                       " buckets each are over " + num(MAX_MAP_BUCKETS) + " buckets");
    }
    return true;
}

// ---- sectors, view box, light, text ----

bool MapReader::readSector(const pugi::xml_node& e) {
    const auto idText = attr(e, "id");
    if (!idText) return fail("RH46", "id not specified for sector.");
    const double id = number(e, "id");
    const std::string ids = num(id);
    // NaN, which is what an id without a number reads as, fails both comparisons and is refused
    // here too.
    if (!(std::trunc(id) >= 0 && std::trunc(id) <= MAX_SECTOR_ID)) {
        return fail("RH1B", "sector id " + ids + " outside 0.." + num(MAX_SECTOR_ID) + " for \"" + map->name + "\".");
    }
    if (map->getSector(id)) return fail("RH49", "sector \"" + ids + "\" already defined.");
    std::optional<std::string> v[9];
    static constexpr const char* names[9] = {"cameraX", "cameraY", "cameraZ", "row", "col", "level", "width", "height", "depth"};
    static constexpr const char* codes[9] = {"RH47", "RH48", "RH50", "RHA8", "RHA9", "RHAD", "RHAA", "RHAB", "RHAC"};
    // All nine attributes must be present before any is judged, so a missing one is reported ahead
    // of a bad value. The three tables share their indexes: an entry moved in one has to move in
    // the others and in the box lines below.
    for (int i = 0; i < 9; ++i) {
        v[i] = attr(e, names[i]);
        if (!v[i]) return fail(codes[i], std::string(names[i]) + " not specified for sector \"" + ids + "\".");
    }
    // The box lies inside the map: the pipeline walks it row by row and column by column, so a
    // box at the integer limit would keep map preparation busy for ever.
    struct Axis {
        // Index 3 is row and 7 is height, 4 is col and 6 is width, 5 is level and 8 is depth, each
        // pair set against the matching side of the map.
        int first, extent;  // indexes into v and names
        std::int32_t side;
    };
    std::int32_t box[9] = {};
    for (const Axis a : {Axis{3, 7, map->height}, Axis{4, 6, map->width}, Axis{5, 8, map->depth}}) {
        // Compared before the cut to 32 bits: the message quotes the value as the file gives it.
        const double first = std::trunc(number(e, names[a.first])), extent = std::trunc(number(e, names[a.extent]));
        if (!(first >= 0 && first < a.side)) {
            return badSize("sector " + ids + " " + names[a.first] + " " + num(first) + " is outside 0.." + num(a.side - 1));
        }
        // The room left shrinks with the start: on a map 50 rows high, a sector from row 40 may be
        // at most 10 high, and 11 is refused. An extent of 0 is accepted.
        if (!(extent >= 0 && extent <= a.side - first)) {
            return badSize("sector " + ids + " " + names[a.extent] + " " + num(extent) + " is outside 0.." +
                           num(a.side - std::int32_t(first)) + " from " + names[a.first] + " " + num(first));
        }
        // The casts are in range by now: both values are whole and lie between 0 and the side of
        // the map.
        box[a.first] = std::int32_t(first);
        box[a.extent] = std::int32_t(extent);
    }
    auto sector = std::make_shared<Sector>(id);
    if (auto t = attr(e, "displayname")) sector->displayName = *t;
    if (auto t = attr(e, "refname")) sector->referenceName = *t;
    sector->baseAmbient = 0.2;
    sector->baseAmbient = number(e, "baseambient", 0.2);
    sector->multAmbient = number(e, "multambient", 0);
    sector->setX(integer(e, "cameraX"));
    sector->setY(integer(e, "cameraY"));
    sector->setZ(integer(e, "cameraZ"));
    sector->min_row = box[3];
    sector->min_column = box[4];
    sector->min_level = box[5];
    sector->width = box[6];
    sector->height = box[7];
    sector->depth = box[8];
    // The upper bounds are inclusive: row 4 with height 3 ends at row 6. A height of 0 gives 3,
    // one below the start, so that a loop from min to max does nothing.
    sector->max_row = sector->min_row + sector->height - 1;
    sector->max_column = sector->min_column + sector->width - 1;
    sector->max_level = sector->min_level + sector->depth - 1;
    map->addSector(sector);
    sector->setScreenOffset();
    // Has to follow addSector, as the new sector counts in the total.
    return checkBuckets();
}

bool MapReader::readViewbox(const pugi::xml_node& e) {
    const auto w = attr(e, "width");
    if (!w) return fail("RH25", "width not specified for viewbox.");
    const auto h = attr(e, "height");
    if (!h) return fail("RH26", "height not specified for viewbox.");
    const auto d = attr(e, "depth");
    if (!d) return fail("RH27", "depth not specified for viewbox.");
    const auto side = [&](const char* what, std::int32_t max, std::int32_t& out) -> bool {
        const double v = std::trunc(number(e, what));
        // Converting a double that does not fit the integer is undefined, so a value outside the
        // range, NaN included, is replaced by 0 before the cast.
        out = std::int32_t(v >= 1 && v <= max ? v : 0);
        if (v >= 1 && v <= max) return true;
        return badSize(std::string("viewbox ") + what + " " + num(v) + " is outside 1.." + num(max));
    };
    std::int32_t W = 0, H = 0, D = 0;
    // Stops at the first bad side, so one fault gives one report. The map's view box is written
    // only after all three sides have passed.
    if (!side("width", map->width, W) || !side("height", map->height, H) || !side("depth", map->depth, D)) return false;
    map->viewboxWidth = W;
    map->viewboxHeight = H;
    map->viewboxDepth = D;
    const double S = com::quorbel::Engine::state().SCALE;
    const double sw = com::quorbel::behavior::Script::getScreenWidth();
    const double sh = com::quorbel::behavior::Script::getScreenHeight();
    const double T = map->tileSize, Z = map->tileDepth;
    // The sum is made in double so that two large sides cannot overflow. With a screen width of
    // 800, scale 1, tile size 32 and a view box 10 wide and 8 high, the margin is 800 - 18 * 32 =
    // 224. A box wider than the screen gives a negative margin.
    map->margin_x = truncTo<std::int32_t>(sw / S - ((double(W) + H) * T) / S);
    map->margin_y = truncTo<std::int32_t>((double(D) * Z) / S + (sh / S - double(std::max(W, H)) * T));
    return checkBuckets();
}

void MapReader::readLight(const pugi::xml_node& e) {
    // Without maxradius the element has no effect.
    if (!attr(e, "maxradius")) return;
    // Text that is no reach keeps the reach the map has so far.
    const double reach = number(e, "maxradius", map->sceneLightReach, AssetXml::NOT_NEGATIVE);
    // The reach is kept twice, in the light code and on the map; both have to get the same value.
    // With several light elements the last valid one stays.
    IsometricLight::setLightReach(reach);
    map->sceneLightReach = reach;
}

void MapReader::readText(const pugi::xml_node& e) {
    std::string behavior = "none", attribute = "none";
    if (auto b = attr(e, "behavior")) behavior = *b;
    else warn("RH39", "node \"text\" has no behavior declaration.");
    if (auto a = attr(e, "attribute")) attribute = *a;
    else warn("RH40", "node \"text\" has no attribute declaration.");
    std::string value = innerText(e);
    // An unknown image costs the node its value but not its place: addNode still runs, with an
    // empty string.
    if (endsWithPng(value) && !ResourceHandler::getImageResource(value)) {
        warn("RH41", "reference to an image not loaded: " + value);
        value.clear();
    }
    map->addNode(behavior, attribute, "text", value);
}

// Shared by place and flag, which differ only in the three codes they pass. It always gives a
// usable value: missing parts are reported and become "none", and an unknown image becomes an
// empty string, so the callers need no test.
MapReader::MetaValue MapReader::metaValue(const pugi::xml_node& child, const char* noBehavior,
                                          const char* noAttribute, const char* noImage) {
    MetaValue m{"none", "none", child.name(), innerText(child)};
    if (auto b = attr(child, "behavior")) m.behavior = *b;
    else warn(noBehavior, "node \"" + m.tag + "\" has no behavior declaration.");
    if (auto a = attr(child, "attribute")) m.attribute = *a;
    else warn(noAttribute, "node \"" + m.tag + "\" has no attribute declaration.");
    if (endsWithPng(m.value) && !ResourceHandler::getImageResource(m.value)) {
        warn(noImage, "reference to an image not loaded: " + m.value);
        m.value.clear();
    }
    return m;
}

// ---- sector maps, floor plans, pt ----

bool MapReader::readSectorMap(const pugi::xml_node& e) {
    const auto fileName = attr(e, "file");
    // A file attribute wins over text inside the element, which is then not read.
    const std::string text = fileName ? listFromFileText(ResourceHandler::readTextData(*fileName)) : innerText(e);
    // An absent level and one that is no number both give -1, which stands for all levels below.
    const std::int32_t level = integer(e, "level", -1);
    const std::int64_t W = map->width;
    for (const auto& [i, v] : cells(e, text)) {
        // The list runs row by row: on a map 10 wide, entry 23 lies in row 2, column 3. Dropped
        // entries still count in the index, so a gap in the list leaves its cell alone.
        const std::int64_t row = i / W;
        const auto column = std::int32_t(i % W);
        if (row >= map->height) break;  // the rest of the list lies beyond the map too
        if (level == -1) {
            for (std::int32_t l = 0; l < map->depth; ++l) map->setSectorAt(std::int32_t(row), column, l, v);
        } else if (level >= 0 && level < map->depth) {
            // A level outside the map, other than -1, writes nothing and does not stop the read.
            map->setSectorAt(std::int32_t(row), column, level, v);
        }
    }
    // Opens the way for a floorplan with sector="map", which is refused until this is set. The
    // sector map therefore has to stand before such floorplans in the document.
    map->sectorMapLoaded = true;
    return true;
}

bool MapReader::readSectorMap3D(const pugi::xml_node& e) {
    const std::int64_t W = map->width, H = map->height;
    for (const auto& [i, v] : cells(e, innerText(e))) {
        // The index is column + width * (row + height * level). On a map 10 wide and 5 high, entry
        // 123 gives level 123 / 50 = 2, row (123 - 100) / 10 = 2 and column 123 - 10 * (2 + 5 * 2)
        // = 3.
        const std::int64_t level = i / (W * H);
        // The entries come in rising index order, so once one lies above the top level all the
        // rest do too.
        if (level >= map->depth) break;
        const std::int64_t row = (i - W * H * level) / W;
        const std::int64_t column = i - W * (row + H * level);
        map->setSectorAt(std::int32_t(row), std::int32_t(column), std::int32_t(level), v);
    }
    map->sectorMapLoaded = true;
    // Called only for this form of the sector map, and after its cells have their numbers.
    map->autoSector();
    return true;
}

bool MapReader::readFloorplan(const pugi::xml_node& e) {
    const auto tilesetName = attr(e, "tileset");
    if (!tilesetName) return fail("RH34", "tileset for floorplan not defined.");
    const auto tileset = ResourceHandler::getTileset(*tilesetName);
    if (!tileset) return fail("RH35", "specified tileset does not exist.");
    if (!attr(e, "level")) return fail("RH36", "level for floorplan not defined.");
    const std::int32_t level = integer(e, "level");
    const std::string sector = attr(e, "sector").value_or("");
    const bool sectorFromMap = sector == "map";
    // An attribute that is present is checked even when empty; an absent one is not checked, and
    // its placements get one empty sector name.
    if (!sectorFromMap && e.attribute("sector") && !map->checkSector(sector)) {
        return fail("RH45", "there is no sector \"" + sector + "\" defined among [" + map->listSectors() + "]");
    }
    // The width of the plan, not of the map: a small plan can be laid anywhere by the offsets. It
    // divides the entry index below, so it must be at least 1.
    const std::int32_t width = integer(e, "width", map->width);
    if (width < 1) return badSize("floorplan width " + num(width) + " is below 1");
    const auto fileName = attr(e, "file");
    // Held in 64 bits so that adding an offset to a position cannot overflow.
    const std::int64_t rowOffset = integer(e, "rowOffset"), colOffset = integer(e, "colOffset"),
                       levelOffset = integer(e, "levelOffset");
    if (sectorFromMap && !map->sectorMapLoaded) return fail("RH77", "tried to load floorplan with no sector map.");
    const std::string text = fileName ? listFromFileText(ResourceHandler::readTextData(*fileName)) : innerText(e);
    // Left empty for sector="map", where each placement takes the number of its own cell instead.
    const std::vector<std::string> sectors = sectorFromMap ? std::vector<std::string>{} : splitAtCommas(sector);
    const std::int64_t l = std::int64_t(level) + levelOffset;
    for (const auto& [i, v] : cells(e, text)) {
        // With a plan width of 4, entry 6 is row 1, column 2 of the plan; offsets of 10 rows and 2
        // columns put it at row 11, column 4 of the map.
        const std::int64_t r = i / width + rowOffset;
        const std::int64_t c = i % width + colOffset;
        // Entries beyond the map name no cell: neither a cell nor a placement is made for them.
        if (r < 0 || r >= map->height || c < 0 || c >= map->width || l < 0 || l >= map->depth) continue;
        // Looked up only for entries that land on the map, so an unknown number outside it does
        // not stop the read. 0 is looked up like any other number; a cell meant to stay without a
        // tile needs an empty or negative entry.
        const auto tile = tileset->getTileID(v);
        if (!tile) {
            return fail("RH42", "could not find tile with ID=" + num(v) + "from tileset \"" + tileset->name + "\".");
        }
        const auto row = std::int32_t(r), column = std::int32_t(c), lvl = std::int32_t(l);
        // A tile may yield a graph node, a placement, both or neither; the two tests are
        // independent.
        if (tile->makesGraphNode()) map->addVGraphNode(tile, row, column, lvl);
        if (tile->asset) {
            map->addPlacement(tile->asset, row, column, lvl,
                              sectorFromMap ? std::vector<std::string>{num(map->sectorAt(row, column, lvl))} : sectors);
            // Marks the placement that addPlacement has just made, so nothing may be placed
            // between the two lines.
            map->lastPlacement->fromTile = true;
        }
    }
    return true;
}

bool MapReader::readPt(const pugi::xml_node& e) {
    const auto ts = attr(e, "ts");
    if (!ts) return fail("RHAY", "tileset (ts) for pt not defined.");
    const auto tileset = ResourceHandler::getTileset(*ts);
    if (!tileset) return fail("RHAX", "specified tileset does not exist.");
    if (!attr(e, "tid")) return fail("RHBA", "tile (tid) for pt not defined.");
    const std::int32_t tid = integer(e, "tid");
    // The tile is settled before the coordinates, so an unknown tile is the fault that gets
    // reported when both are bad.
    const auto tile = tileset->getTileID(tid);
    if (!tile) {
        return fail("RHAZ", "specified tile id \"" + num(tid) + "\" for \"" + tileset->name + "\" does not exist.");
    }
    if (!attr(e, "r")) return fail("RHBB", "r for pt not defined.");
    if (!attr(e, "c")) return fail("RHBC", "c for pt not defined.");
    if (!attr(e, "l")) return fail("RHBD", "l for pt not defined.");
    const std::int32_t r = integer(e, "r"), c = integer(e, "c"), l = integer(e, "l");
    const std::string at = "(" + rcl(r, c, l) + ")";
    // The type of the tile decides what the point becomes. The first case makes a graph node
    // alone; the other three also record the tile at the grid position before they check for the
    // data they need.
    switch (tile->tileType) {
        case Tile::TILE_TYPE_VTILE:
            map->addVGraphNode(tile, r, c, l);
            return true;
        case Tile::TILE_TYPE_VACTOR: {
            map->setPNTileAtGrid(r, c, l, tile);
            if (!tile->asset) return fail("RHBJ", "there is no meta defined for tilen \"" + tile->name + "\" at PT " + at);
            const auto sec = attr(e, "sec");
            if (!sec) {
                return fail("RHBI", "there is no sector string \"sec\" defined for tilen \"" + tile->name + "\" at PT " + at);
            }
            if (!map->checkSector(*sec)) {
                return fail("RHBH", "there is no sector \"" + *sec + "\" defined among [" + map->listSectors() + "]");
            }
            // The names were checked as one string and are split at commas only here, for the
            // placement.
            map->addPlacement(tile->asset, r, c, l, splitAtCommas(*sec));
            map->lastPlacement->fromTile = true;
            return true;
        }
        case Tile::TILE_TYPE_MOBILE: {
            map->setPNTileAtGrid(r, c, l, tile);
            if (!tile->mobileIndexData) return fail("RHCL", "tile \"" + tile->name + "\" at " + at + " is null MobileIndexData.");
            auto mobile = Mobile::create(tile->mobileIndexData, false);
            // Noted straight after creation, before the mobile goes into the map, so that any
            // later stop of the read finds it and takes it off the waiting list.
            queuedMobiles.push_back(mobile);
            // finish uses these three start coordinates to look up the sprite specials at the
            // mobile's cell, so they have to be set here.
            mobile->init_row = r;
            mobile->init_col = c;
            mobile->init_lvl = l;
            mobile->putInMap(map, r, c, l);
            return true;
        }
        case Tile::TILE_TYPE_OBJECT: {
            map->setPNTileAtGrid(r, c, l, tile);
            if (!tile->objectIndexData) return fail("RHE6", "tile \"" + tile->name + "\" at " + at + " is null VObjectData.");
            auto object = VObject::make(tile->objectIndexData, false);
            // Noted at once for the same reason as a mobile: dispose removes from the waiting list
            // only what is listed here.
            queuedObjects.push_back(object);
            object->putInMapRCL(map, r, c, l);
            return true;
        }
        default:
            return fail("RHBG", "tile \"" + tile->name + "\" at " + at + " is not supported by pt constructor.");
    }
}

// ---- place, flag, special, vlight, mapexit ----

bool MapReader::readPlace(const pugi::xml_node& e) {
    const auto asset = attr(e, "asset");
    if (!asset) return fail("RH21", "no asset specified for place instruction.");
    const auto row = attr(e, "row");
    if (!row) return fail("RH22", "no row specified for place instruction.");
    const auto col = attr(e, "col");
    if (!col) return fail("RH23", "no col specified for place instruction.");
    const auto level = attr(e, "level");
    if (!level) return fail("RH24", "no level specified for place instruction.");
    // The meta actor must have been registered before this map is read; a place element cannot
    // define one.
    const auto meta = ResourceHandler::getMetaActor(*asset);
    if (!meta) return fail("RH28", "asset \"" + *asset + "\" does not exist.");
    const auto sector = attr(e, "sector");
    if (sector && !map->checkSector(*sector)) {
        return fail("RH51", "there is no sector \"" + *sector + "\" defined among [" + map->listSectors() + "]");
    }
    // Without a sector attribute the placement gets a list holding one empty string, not an empty
    // list.
    map->addPlacement(meta, integer(e, "row"), integer(e, "col"), integer(e, "level"), splitAtCommas(sector.value_or("")));
    // Held in a local so that the nodes below go to this placement.
    const auto placement = map->lastPlacement;
    for (auto child = e.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const auto m = metaValue(child, "RH12", "RH13", "RH14");
        placement->addNode(m.behavior, m.attribute, m.tag, m.value);
    }
    return true;
}

bool MapReader::readFlag(const pugi::xml_node& e) {
    const auto modifies = attr(e, "modifies");
    if (!modifies) return fail("RH52", "flag has no field \"modifies\".");
    const auto row = attr(e, "row");
    if (!row) return fail("RH53", "flag has no row.");
    const auto col = attr(e, "col");
    if (!col) return fail("RH54", "flag has no col.");
    const auto level = attr(e, "level");
    if (!level) return fail("RH55", "flag has no level.");
    // An absent offset reads as 0. With row 5 and rowOffset 2 the flag lies at row 7.
    const auto at = [&](const char* name, const char* offset) {
        // Summed in floating point: an offset at the integer limit must not wrap a flag onto the map.
        return double(integer(e, name)) + double(integer(e, offset));
    };
    auto flag = std::make_shared<Flag>(*modifies, at("row", "rowOffset"), at("col", "colOffset"),
                                       at("level", "levelOffset"));
    // Only the exact text "true" turns saving on; any other text turns it off, and without the
    // attribute the flag keeps the value it was made with.
    if (auto s = attr(e, "saves")) flag->saves = *s == "true";
    for (auto child = e.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const auto m = metaValue(child, "RH56", "RH57", "RH58");
        flag->addNode(m.behavior, m.attribute, m.tag, m.value);
    }
    // Added only once its nodes are complete. finish then matches flags to placements, so a flag
    // may stand before or after the placement it modifies.
    map->addFlag(flag);
    return true;
}

bool MapReader::readSpecial(const pugi::xml_node& e) {
    const auto name = attr(e, "name");
    if (!name) return fail("RHDR", "no name for special.");
    const auto row = attr(e, "row");
    if (!row) return fail("RHDS", "no row for special \"" + *name + "\".");
    const auto col = attr(e, "col");
    if (!col) return fail("RHDT", "no col for special \"" + *name + "\".");
    const auto lvl = attr(e, "lvl");
    if (!lvl) return fail("RHDU", "no lvl for special \"" + *name + "\".");
    bool tileSpecial = false, spriteSpecial = false;
    // The sprite attribute is looked at only when the tile one is absent, so a special is never
    // both kinds. If neither turns out "true" the read stops, before anything has been made.
    if (const auto t = attr(e, "tilespecial")) {
        tileSpecial = *t == "true";
    } else if (const auto s = attr(e, "spritespecial")) {
        spriteSpecial = *s == "true";
    }
    if (!tileSpecial && !spriteSpecial) return fail("RHDW", "special \"" + *name + "\" is tile or sprite special???");
    auto special = MapSpecial::make(map, *name, integer(e, "row"), integer(e, "col"), integer(e, "lvl"));
    // Noted before the parameters are read, since an unknown child can still stop the read and
    // dispose must then find the special in the game-wide list.
    madeSpecials.push_back(special);
    special->tileSpecial = tileSpecial;
    special->spriteSpecial = spriteSpecial;
    for (auto child = e.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (std::string_view(child.name()) != "param") {
            return fail("RHDV", "no special element \"" + std::string(child.name()) + "\".");
        }
        // A parameter that is no number still holds its place, as 0, like an absent one.
        if (attr(child, "integer")) special->parameters.push_back(integer(child, "integer"));
        // The three attributes are tested one by one: a param carrying more than one adds a
        // parameter for each, in the order integer, number, string.
        if (attr(child, "number")) special->parameters.push_back(number(child, "number", 0));
        if (auto v = attr(child, "string")) special->parameters.emplace_back(*v);
    }
    // Comes last, when the kind and all parameters are in place.
    special->link();
    return true;
}

bool MapReader::readVLight(const pugi::xml_node& e) {
    if (!attr(e, "row")) return fail("RHBL", "vlight has no row");
    if (!attr(e, "col")) return fail("RHBM", "vlight has no col");
    if (!attr(e, "level")) return fail("RHBN", "vlight has no level");
    const double row = number(e, "row"), col = number(e, "col"), level = number(e, "level");
    const std::string at = "(" + num(row) + "," + num(col) + "," + num(level) + ")";
    // The column gives x and the row gives y. With tile size 32, column 2.5 and row 4 become x 80
    // and y 128: fractions of a cell are kept until after the multiplication.
    auto light = VLight::create(truncTo<std::int32_t>(map->tileSize * col), truncTo<std::int32_t>(map->tileSize * row),
                                truncTo<std::int32_t>(map->tileDepth * level));
    map->myLights.push_back(light);
    // A named sector must exist. Without one, the sector map is asked for the cell that holds the
    // light, its position cut to whole numbers, so that map has to be read before the light.
    if (const auto s = attr(e, "sector")) {
        const std::int32_t id = integer(e, "sector");
        const auto sector = map->getSector(id);
        if (!sector) return fail("RHBP", "no sector \"" + num(id) + "\" for vlight");
        light->sector = sector;
    } else {
        const std::int32_t id =
            map->sectorAt(truncTo<std::int32_t>(row), truncTo<std::int32_t>(col), truncTo<std::int32_t>(level));
        if (id < 0) return fail("RHBO", "no sector at RCL=" + at + " for vlight");
        light->sector = map->getSector(id);
    }
    // Limits power and the colour factors to 0..1: 1.5 becomes 1 and -0.2 becomes 0. The sector
    // ambient is not limited.
    const auto unit = [](double v) { return v > 1 ? 1.0 : v < 0 ? 0.0 : v; };
    light->radius = number(e, "radius", light->radius, AssetXml::NOT_NEGATIVE);
    light->fRadius = number(e, "fullradius", light->fRadius, AssetXml::NOT_NEGATIVE);
    light->sectorAmbient = number(e, "sectorambient", light->sectorAmbient);
    light->power = unit(number(e, "power", light->power));
    light->redMultiplier = unit(number(e, "red", light->redMultiplier));
    light->greenMultiplier = unit(number(e, "green", light->greenMultiplier));
    light->blueMultiplier = unit(number(e, "blue", light->blueMultiplier));
    double spot = number(e, "spot", 0);
    // Without a positive spot the light is complete here, and direction attributes are not asked
    // for.
    if (!(spot > 0)) return true;
    // A spot of 200 is held at 179, so the angle handed on stays below 180.
    spot = std::min(spot, 179.0);
    const auto dx = attr(e, "dirx");
    if (!dx) return fail("RHBP", "no dirx for vlight at RCL=" + at);
    const auto dy = attr(e, "diry");
    if (!dy) return fail("RHBQ", "no diry for vlight at RCL=" + at);
    const auto dz = attr(e, "dirz");
    if (!dz) return fail("RHBR", "no dirz for vlight at RCL=" + at);
    light->setSpot(spot, number(e, "dirx"), number(e, "diry"), number(e, "dirz"));
    return true;
}

bool MapReader::readMapExit(const pugi::xml_node& e) {
    static constexpr const char* ints[6] = {"minrow", "mincol", "minlvl", "maxrow", "maxcol", "maxlvl"};
    static constexpr const char* intCodes[6] = {"RHDE", "RHDF", "RHDG", "RHDH", "RHDI", "RHDJ"};
    std::int32_t box[6];
    // The three lower bounds come first and the upper ones after, the order in which the values
    // are passed to MapExit below. The doorway reader pairs them differently, so its tables cannot
    // be shared.
    for (int i = 0; i < 6; ++i) {
        const auto v = attr(e, ints[i]);
        if (!v) return fail(intCodes[i], std::string("no ") + ints[i] + " for mapexit.");
        box[i] = integer(e, ints[i]);
    }
    const auto referenceName = attr(e, "referencename");
    if (!referenceName) return fail("RHDK", "no referencename for mapexit.");
    const auto mapName = attr(e, "mapname");
    if (!mapName) return fail("RHDL", "no mapname for mapexit.");
    const auto targetName = attr(e, "targetname");
    if (!targetName) return fail("RHDM", "no targetname for mapexit.");
    const auto sectorText = attr(e, "sector");
    if (!sectorText) return fail("RHDN", "no sector for mapexit.");
    const std::int32_t id = integer(e, "sector");
    const auto sector = map->getSector(id);
    if (!sector) return fail("RHDO", "no sector \"" + num(id) + "\" found defined in mapexit.");
    auto exit = std::make_shared<MapExit>(box[0], box[1], box[2], box[3], box[4], box[5]);
    exit->referenceName = *referenceName;
    exit->mapName = *mapName;
    exit->targetName = *targetName;
    exit->map = map;
    exit->sector = sector;
    // The exit is entered with both its sector and the map, only after all of its fields have been
    // read.
    sector->mapExits.push_back(exit);
    map->mapExits.push_back(exit);
    return true;
}

// ---- graphs, doorways, wid, wsd ----

// r is a row, c the place in that row's list (column + level x width); null where no cell was made.
std::shared_ptr<VGraphNode> MapReader::cellAtRowPlace(std::int32_t r, std::int32_t c) const {
    // Each row's list is measured by itself instead of by the map's width, as rows may differ in
    // length. On a map 10 wide, level 2 and column 3 are place 23.
    if (r < 0 || std::size_t(r) >= map->mapNodes.size()) return nullptr;
    const auto& row = map->mapNodes[std::size_t(r)];
    if (c < 0 || std::size_t(c) >= row.size()) return nullptr;
    return row[std::size_t(c)];
}

bool MapReader::readSectorGraph(const pugi::xml_node& e) {
    auto graph = std::make_shared<GenGraph>();
    graph->name = "SG." + map->name;
    // Set before the children are read; a second sectorgraph element replaces the graph of the
    // first.
    map->sectorGraph = graph;
    for (auto child = e.first_child(); child; child = child.next_sibling()) {
        const std::string_view n = child.name();
        if (child.type() != pugi::node_element) continue;
        if (n == "node") {
            const auto sec = attr(child, "sec");
            if (!sec) return fail("RHCA", "no sec for sectorgraph node.");
            const std::int32_t id = integer(child, "sec");
            const auto sector = map->getSector(id);
            if (!sector) return fail("RHCB", "no sector for sectorgraph node " + num(id));
            auto node = std::make_shared<GenNode>(0, id);
            graph->add(node);
            node->sector = sector;
            // Links sector and node both ways. The cons elements reach the nodes through this
            // pointer, so a node element has to precede every connection that names its sector.
            sector->sectorGraphNode = node;
        } else if (n == "cons") {
            const auto fromText = attr(child, "from");
            if (!fromText) return fail("RHCC", "no from for sectorgraph cons.");
            const auto toText = attr(child, "to");
            if (!toText) return fail("RHCD", "no to for sectorgraph cons.");
            const std::int32_t fromId = integer(child, "from"), toId = integer(child, "to");
            const auto from = map->getSector(fromId);
            if (!from) return fail("RHCE", "no owner sector for sectorgraph cons " + num(fromId));
            const auto to = map->getSector(toId);
            if (!to) return fail("RHCF", "no to sector for sectorgraph cons " + num(toId));
            // An absent cost, or one that is no number, reads as 0 and is treated like a written
            // 0: the distance between the sector centres is used instead.
            double cost = integer(child, "cost");
            if (cost == 0) {
                // Added as doubles, which keeps halves. Sectors over columns 0..9 and 10..19 with
                // equal rows and levels have centres 4.5 and 14.5, so the cost is 10.
                const auto centre = [](std::int32_t lo, std::int32_t hi) { return (double(hi) + double(lo)) / 2; };
                const double dc = centre(to->min_column, to->max_column) - centre(from->min_column, from->max_column);
                const double dr = centre(to->min_row, to->max_row) - centre(from->min_row, from->max_row);
                const double dl = centre(to->min_level, to->max_level) - centre(from->min_level, from->max_level);
                cost = std::sqrt(dc * dc + dr * dr + dl * dl);
            }
            if (!from->sectorGraphNode) return fail("RHCG", "no osector sectorGraphNode cons " + num(from->id));
            if (!to->sectorGraphNode) return fail("RHCH", "no tsector sectorGraphNode cons " + num(to->id));
            // Connected once in each direction at the same cost, so a cons element need not be
            // written twice.
            graph->connectNode(from->sectorGraphNode, to->sectorGraphNode, cost);
            graph->connectNode(to->sectorGraphNode, from->sectorGraphNode, cost);
        }
    }
    return true;
}

bool MapReader::readInSectorGraph(const pugi::xml_node& e) {
    const auto sec = attr(e, "sector");
    if (!sec) return fail("RHCS", "no sector for insectorgraph.");
    const std::int32_t id = integer(e, "sector");
    const auto sector = map->getSector(id);
    if (!sector) return fail("RHCT", "sector " + num(id) + " is not defined.");
    // Reused when present, so several elements for one sector add to the same graph, unlike
    // sectorgraph, which starts afresh.
    if (!sector->inSectorGraph) sector->inSectorGraph = std::make_shared<GenGraph>();
    const auto graph = sector->inSectorGraph;
    graph->name = "ISG." + map->name + "." + num(id);
    const auto noCell = [&](const char* code, std::int32_t r, std::int32_t c) {
        return fail(code, "no vgraphnode at " + num(r) + "," + num(c) + ".");
    };
    for (auto child = e.first_child(); child; child = child.next_sibling()) {
        const std::string_view n = child.name();
        if (child.type() != pugi::node_element) continue;
        if (n == "node") {
            if (!attr(child, "r")) return fail("RHCU", "no r for node of insectorgraph.");
            if (!attr(child, "c")) return fail("RHCV", "no c for node of insectorgraph.");
            const std::int32_t r = integer(child, "r"), c = integer(child, "c");
            // The cell must have been made by an earlier floorplan or pt; a graph node cannot
            // stand on an empty place.
            const auto cell = cellAtRowPlace(r, c);
            if (!cell) return noCell("RHCW", r, c);
            auto node = std::make_shared<GenNode>(r, c);
            graph->add(node);
            node->vgNode = cell;
            // The cons elements below find the node through its cell, so nodes have to come before
            // the connections that use them.
            cell->inSectorGraphNode = node;
        } else if (n == "cons") {
            static constexpr const char* names[4] = {"fromrow", "fromcol", "torow", "tocol"};
            static constexpr const char* codes[4] = {"RHCX", "RHCY", "RHCZ", "RHD0"};
            std::int32_t v[4];
            for (int i = 0; i < 4; ++i) {
                if (!attr(child, names[i])) {
                    return fail(codes[i], std::string("no ") + names[i] + " for connection of insectorgraph.");
                }
                v[i] = integer(child, names[i]);
            }
            const auto from = cellAtRowPlace(v[0], v[1]);
            if (!from) return noCell("RHD1", v[0], v[1]);
            const auto to = cellAtRowPlace(v[2], v[3]);
            if (!to) return noCell("RHD2", v[2], v[3]);
            const auto noNode = [&](const char* code, const VGraphNode& cell) {
                return fail(code, "null inSectorGraphNode at " + num(cell.r) + "," + num(cell.c) + ".");
            };
            if (!from->inSectorGraphNode) return noNode("RHD3", *from);
            if (!to->inSectorGraphNode) return noNode("RHD4", *to);
            const double cost = number(child, "cost", 1);
            const std::int32_t colour = integer(child, "color", 1);
            // One call in the direction written, where sectorgraph makes two. The connection can
            // come back null, which is why the name is set only after a test.
            const auto connection = from->inSectorGraphNode->connectTo(to->inSectorGraphNode, cost, colour);
            if (auto t = attr(child, "name"); t && connection) connection->name = *t;
        }
    }
    return true;
}

bool MapReader::readDoorway(const pugi::xml_node& e) {
    const auto ownerText = attr(e, "ownerid");
    if (!ownerText) return fail("RHBQ", "no ownerid for doorway.");
    const auto toText = attr(e, "toid");
    if (!toText) return fail("RHBR", "no toid for doorway.");
    const std::int32_t ownerId = integer(e, "ownerid"), toId = integer(e, "toid");
    const auto owner = map->getSector(ownerId);
    if (!owner) return fail("RHBS", "no owner sector for doorway " + num(ownerId));
    const auto to = map->getSector(toId);
    if (!to) return fail("RHBT", "no to sector for doorway " + num(toId));
    auto doorway = std::make_shared<Doorway>(owner, to);
    // Entered with the owning sector only. A stop further down leaves it there, but the sector
    // goes away with the map.
    owner->doorways.push_back(doorway);
    static constexpr const char* names[6] = {"minrow", "maxrow", "mincol", "maxcol", "minlvl", "maxlvl"};
    static constexpr const char* codes[6] = {"RHBU", "RHBV", "RHBW", "RHBX", "RHBY", "RHBZ"};
    std::int32_t v[6];
    for (int i = 0; i < 6; ++i) {
        if (!attr(e, names[i])) return fail(codes[i], std::string("no ") + names[i] + " for doorway.");
        v[i] = integer(e, names[i]);
    }
    // Clamped to the grid: a box from a file may span the whole integer range.
    const std::int32_t r0 = std::max(v[0], 0), r1 = std::min(v[1], map->height - 1);
    // On a map 20 wide, mincol -5 and maxcol 400 become 0 and 19. A box wholly outside the map, or
    // one with its ends swapped, gives an empty loop and a doorway without cells.
    const std::int32_t c0 = std::max(v[2], 0), c1 = std::min(v[3], map->width - 1);
    const std::int32_t l0 = std::max(v[4], 0), l1 = std::min(v[5], map->depth - 1);
    for (std::int32_t r = r0; r <= r1; ++r) {
        for (std::int32_t c = c0; c <= c1; ++c) {
            for (std::int32_t l = l0; l <= l1; ++l) {
                // Only cells that exist by now are taken, so a doorway has to follow the
                // floorplans and points that make its cells.
                if (auto cell = map->nodeAtGrid(r, c, l)) doorway->addNode(cell);
            }
        }
    }
    return true;
}

bool MapReader::readWid(const pugi::xml_node& e) {
    const auto seText = attr(e, "se");
    if (!seText) return fail("RHF1", "wid has no sector.");
    const std::int32_t se = integer(e, "se");
    const auto sector = map->getSector(se);
    if (!sector) return fail("RHF2", "wid references null sector \"" + num(se) + "\".");
    auto wid = std::make_shared<WallIndexData>(sector);
    // The list is optional and comes into being with the first record, so a sector without stored
    // walls can be told from one with them.
    if (!sector->wids) sector->wids.emplace();
    sector->wids->push_back(wid);
    const std::string ofSector = "wid for sector \"" + num(se) + "\"";
    const auto idText = attr(e, "id");
    if (!idText) return fail("RHF4", ofSector + " has no id.");
    wid->id = integer(e, "id");
    const std::string ofWall = ofSector + " wall \"" + num(wid->id) + "\"has no ";
    // Reports a missing attribute and gives no value; each caller must then return false itself,
    // as the result of fail is not passed on.
    const auto need = [&](const char* name, const char* code) -> std::optional<std::string> {
        auto v = attr(e, name);
        if (!v) fail(code, ofWall + name + ".");
        return v;
    };
    auto v = need("nt", "RHF5");
    if (!v) return false;
    wid->nodeType = integer(e, "nt");
    if (!(v = need("nx", "RHF6"))) return false;
    wid->nx = number(e, "nx");
    if (!(v = need("ny", "RHF7"))) return false;
    wid->ny = number(e, "ny");
    if (!(v = need("nz", "RHF8"))) return false;
    wid->nz = number(e, "nz");
    // Only its presence is required; the value is not used.
    if (!(v = need("a1", "RHF9"))) return false;
    // v now holds the a2 text that the loop below splits, so no other need call may come between
    // them.
    if (!(v = need("a2", "RHFA"))) return false;
    wid->wparray.clear();
    // An entry that is no number counts as 0, as one beyond the end of the list does.
    for (const auto& entry : splitAtCommas(*v)) {
        // A bad entry is replaced and not skipped, so the later ones keep their places: "1,x,3"
        // gives 1, 0, 3.
        wid->wparray.push_back(truncTo<std::int32_t>(AssetXml::numberIn(file, e, "a2 entry", entry, AssetXml::INTEGER).value_or(0)));
    }
    if (!(v = need("vw", "RHFB"))) return false;
    wid->visibleWallPosition = integer(e, "vw");
    if (!(v = need("ds", "RHFC"))) return false;
    wid->drawStackPosition = integer(e, "ds");
    if (!(v = need("li", "RHFD"))) return false;
    wid->layerIndex = integer(e, "li");
    // The presence of "su" alone decides, not its value.
    if (e.attribute("su")) {
        wid->hasSubs = true;
        // Without "sv" the layer is 0, as an absent number reads.
        wid->subsLayerIndex = integer(e, "sv");
    }
    return true;
}

bool MapReader::readWsd(const pugi::xml_node& e) {
    const auto seText = attr(e, "se");
    if (!seText) return fail("RHFP", "wsd has no sector.");
    const std::int32_t se = integer(e, "se");
    const auto sector = map->getSector(se);
    if (!sector) return fail("RHFQ", "wsd references null sector \"" + num(se) + "\".");
    const auto wl = attr(e, "wl");
    if (!wl) return fail("RHFR", "wsd for sector \"" + num(se) + "\" has no wl.");
    // A layer count.
    sector->widLayers = integer(e, "wl", 0, AssetXml::NOT_NEGATIVE_INTEGER);
    return true;
}

// ---- end of read and disposal ----

void MapReader::finish() {
    // Runs after the last child, so each flag is known whatever the order in the document. A flag
    // applies when its name, row, column and level match those of the placement. Placements
    // without an asset have no name to match and are skipped.
    for (const auto& placement : map->placements) {
        if (!placement || !placement->asset) continue;
        if (auto flag = map->getFlag(placement->asset->name, placement->row, placement->column, placement->level)) {
            placement->addNodesFromFlag(flag);
        }
    }
    map->copySectorData();
    map->setVLights();
    for (const auto& mobile : map->mobiles) {
        // Waits until now because a special may follow the mobile in the document.
        if (mobile) mobile->mapSpecials = map->mapSpriteSpecialsAt(mobile->init_row, mobile->init_col, mobile->init_lvl);
    }
    auto& s = ResourceHandler::state();
    // The one place where the map enters the shared state, so a map that failed is never seen
    // there.
    s.maps.push_back(map);
    s.latestAssets.push_back("Map: " + map->name);
}

// A stopped map is unreachable: what it queued for the next world would enter that world
// pointing into it, so it is taken off the waiting lists and out of the map; its specials leave
// the game-wide list, which every game start would otherwise use.
void MapReader::dispose() {
    auto& specials = MapSpecial::state().allSpecials;
    for (const auto& special : madeSpecials) {
        // An entry that is no longer in the list is simply passed by, so the removal does not
        // depend on who else has changed the list.
        if (auto it = std::find(specials.begin(), specials.end(), special); it != specials.end()) specials.erase(it);
    }
    auto& w = World::state();
    for (const auto& mobile : queuedMobiles) {
        auto& list = w.mob_registry_0;
        if (auto it = std::find(list.begin(), list.end(), mobile); it != list.end()) list.erase(it);
        // Done while the map still exists; the reset at the end has to stay last.
        mobile->pullFromMap();
    }
    for (const auto& object : queuedObjects) {
        auto& list = w.obj_registry_0;
        if (auto it = std::find(list.begin(), list.end(), object); it != list.end()) list.erase(it);
    }
    map.reset();
}

}  // namespace

void ResourceHandler::readMap(const std::string& fileName, const std::string& /*type*/, const pugi::xml_node& map) {
    // The map's cells, faces and corners lie together, where each was an allocation of its own.
    const LoadArena arena;
    // The reader is a temporary that ends with this statement, before the arena declared above it
    // does.
    MapReader(fileName, map).run();
}

bool ResourceHandler::checkMapFrame(const std::string& fileName, const pugi::xml_node& map) {
    // Runs without an arena, as no cells are made.
    return MapReader(fileName, map).checkFrame();
}
