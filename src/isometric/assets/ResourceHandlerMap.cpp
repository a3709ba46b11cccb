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

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using platform::core::numberToString;
using platform::core::parseNumberPrefix;
using platform::core::truncTo;

namespace {

// ---- values and messages ----

constexpr std::int64_t MAX_MAP_CELLS = std::int64_t(1) << 20;
constexpr double MAX_MAP_BUCKETS = double(std::int64_t(1) << 24);
// Every per-sector table of the draw side is indexed by sector id.
constexpr std::int32_t MAX_SECTOR_ID = 99;

std::optional<std::string> attr(const pugi::xml_node& e, const char* name) {
    auto a = e.attribute(name);
    if (!a) return std::nullopt;
    return std::string(a.value());
}

double toNumber(const std::string& text) { return parseNumberPrefix(text); }
std::int32_t toInt(const std::string& text) { return truncTo<std::int32_t>(parseNumberPrefix(text)); }

// All text and CDATA parts of the element, in order.
std::string innerText(const pugi::xml_node& e) {
    std::string out;
    for (auto n = e.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
    }
    return out;
}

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

std::string num(double v) { return numberToString(v); }
std::string num(std::int64_t v) { return std::to_string(v); }
std::string num(std::int32_t v) { return std::to_string(v); }

std::string rcl(std::int32_t r, std::int32_t c, std::int32_t l) { return num(r) + "," + num(c) + "," + num(l); }

bool endsWithPng(const std::string& s) { return s.size() >= 4 && s.compare(s.size() - 4, 4, ".png") == 0; }

// ---- cell lists ----

// One entry of a cell list: its place in the list and its value; empty entries, entries without a
// number and negative ones name nothing and are left out here.
struct ListEntry {
    std::int64_t index;
    std::int32_t value;
};

std::vector<ListEntry> cellEntries(const std::string& text) {
    std::vector<ListEntry> out;
    std::int64_t i = 0;
    std::size_t start = 0;
    for (;;) {
        const auto comma = text.find(',', start);
        const auto piece = std::string_view(text).substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const double v = parseNumberPrefix(piece);
        if (!std::isnan(v)) {
            const auto iv = truncTo<std::int32_t>(v);
            if (iv >= 0) out.push_back({i, iv});
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
        ++i;
    }
    return out;
}

// A list file's rows end in line breaks: each becomes a comma, and a comma left last is dropped.
std::string listFromFileText(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ',');
    if (!text.empty() && text.back() == ',') text.pop_back();
    return text;
}

class MapReader {
public:
    MapReader(const std::string& file, const pugi::xml_node& element) : file(file), element(element) {}

    void run();

private:
    const std::string& file;
    const pugi::xml_node& element;
    std::shared_ptr<MapNode> map;
    // What this read queued for the next world: taken back when the read stops.
    std::vector<std::shared_ptr<Mobile>> queuedMobiles;
    std::vector<std::shared_ptr<VObject>> queuedObjects;
    // The specials it added to the game-wide list that every game start uses.
    std::vector<std::shared_ptr<MapSpecial>> madeSpecials;

    std::string in() const { return "In file \"" + file + "\", "; }
    std::string mapName() const { return map ? map->name : std::string(); }
    // Reports and returns false: the read stops.
    bool fail(const std::string& code, const std::string& message) {
        IsoErrors::report(code, in() + message);
        return false;
    }
    void warn(const std::string& code, const std::string& message) { IsoErrors::report(code, in() + message); }
    bool badSize(const std::string& what) {
        return fail("RH1A", "bad size for \"" + mapName() + "\": " + what + ".");
    }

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
        std::string behavior, attribute, tag, value;
    };
    MetaValue metaValue(const pugi::xml_node& child, const char* noBehavior, const char* noAttribute,
                        const char* noImage);
    std::shared_ptr<VGraphNode> cellAtRowPlace(std::int32_t r, std::int32_t c) const;

    void finish();
    void dispose();
};

// ---- the map element ----

void MapReader::run() {
    if (!readMapAttributes()) {
        dispose();
        return;
    }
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
    map->width = toInt(*width);
    if (map->width < 1) return badSize("width " + num(map->width) + " is below 1");
    const auto height = attr(element, "height");
    if (!height) return fail("RH18", "no height specified for \"" + *name + "\".");
    map->height = toInt(*height);
    if (map->height < 1) return badSize("height " + num(map->height) + " is below 1");
    const auto depth = attr(element, "depth");
    if (!depth) return fail("RH19", "no depth specified for \"" + *name + "\".");
    map->depth = toInt(*depth);
    if (map->depth < 1) return badSize("depth " + num(map->depth) + " is below 1");
    const std::int64_t w = map->width, h = map->height, d = map->depth;
    if (w > MAX_MAP_CELLS / h || w * h > MAX_MAP_CELLS / d) {
        return badSize(num(map->width) + " x " + num(map->height) + " x " + num(map->depth) + " cells are over " +
                       num(MAX_MAP_CELLS));
    }
    map->initialize();
    const auto tileSize = attr(element, "tilesize");
    if (!tileSize) return fail("RH29", "no tilesize specified for \"" + *name + "\".");
    map->tileSize = toInt(*tileSize);
    if (map->tileSize < 1) return badSize("tilesize " + num(map->tileSize) + " is below 1");
    const auto tileDepth = attr(element, "tiledepth");
    if (!tileDepth) return fail("RH30", "no tiledepth specified for \"" + *name + "\".");
    map->tileDepth = toInt(*tileDepth);
    if (map->tileDepth < 1) return badSize("tiledepth " + num(map->tileDepth) + " is below 1");
    if (auto v = attr(element, "description")) map->description = *v;
    if (auto v = attr(element, "shortdesc")) map->short_description = *v;
    if (element.attribute("importFile")) return fail("RH76", "importFile feature deprecated.");
    // The view box counts cells: the buckets and the renderer index by cell.
    map->viewboxWidth = map->width;
    map->viewboxHeight = map->height;
    map->viewboxDepth = map->depth;
    IsometricLight::setLightReach(0);
    map->sceneLightReach = 0;
    return true;
}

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
    const double aspect = std::trunc(double(map->tileDepth) / double(map->tileSize));
    const double skew = (double(map->viewboxDepth) - 1) * aspect;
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
    const double id = toNumber(*idText);
    const std::string ids = num(id);
    if (!(std::trunc(id) >= 0 && std::trunc(id) <= MAX_SECTOR_ID)) {
        return fail("RH1B", "sector id " + ids + " outside 0.." + num(MAX_SECTOR_ID) + " for \"" + map->name + "\".");
    }
    if (map->getSector(id)) return fail("RH49", "sector \"" + ids + "\" already defined.");
    std::optional<std::string> v[9];
    static constexpr const char* names[9] = {"cameraX", "cameraY", "cameraZ", "row", "col", "level", "width", "height", "depth"};
    static constexpr const char* codes[9] = {"RH47", "RH48", "RH50", "RHA8", "RHA9", "RHAD", "RHAA", "RHAB", "RHAC"};
    for (int i = 0; i < 9; ++i) {
        v[i] = attr(e, names[i]);
        if (!v[i]) return fail(codes[i], std::string(names[i]) + " not specified for sector \"" + ids + "\".");
    }
    auto sector = std::make_shared<Sector>(id);
    if (auto t = attr(e, "displayname")) sector->displayName = *t;
    if (auto t = attr(e, "refname")) sector->referenceName = *t;
    sector->baseAmbient = 0.2;
    if (auto t = attr(e, "baseambient")) sector->baseAmbient = toNumber(*t);
    sector->multAmbient = 0;
    if (auto t = attr(e, "multambient")) sector->multAmbient = toNumber(*t);
    sector->setX(toInt(*v[0]));
    sector->setY(toInt(*v[1]));
    sector->setZ(toInt(*v[2]));
    sector->min_row = toInt(*v[3]);
    sector->min_column = toInt(*v[4]);
    sector->min_level = toInt(*v[5]);
    sector->width = toInt(*v[6]);
    sector->height = toInt(*v[7]);
    sector->depth = toInt(*v[8]);
    // Saturated: a box given at the integer limit keeps its extent instead of wrapping.
    sector->max_row = truncTo<std::int32_t>(double(sector->min_row) + sector->height - 1);
    sector->max_column = truncTo<std::int32_t>(double(sector->min_column) + sector->width - 1);
    sector->max_level = truncTo<std::int32_t>(double(sector->min_level) + sector->depth - 1);
    map->addSector(sector);
    sector->setScreenOffset();
    return checkBuckets();
}

bool MapReader::readViewbox(const pugi::xml_node& e) {
    const auto w = attr(e, "width");
    if (!w) return fail("RH25", "width not specified for viewbox.");
    const auto h = attr(e, "height");
    if (!h) return fail("RH26", "height not specified for viewbox.");
    const auto d = attr(e, "depth");
    if (!d) return fail("RH27", "depth not specified for viewbox.");
    const std::int32_t W = toInt(*w), H = toInt(*h), D = toInt(*d);
    const auto side = [&](const char* what, std::int32_t v, std::int32_t max) -> bool {
        if (v >= 1 && v <= max) return true;
        return badSize(std::string("viewbox ") + what + " " + num(v) + " is outside 1.." + num(max));
    };
    if (!side("width", W, map->width) || !side("height", H, map->height) || !side("depth", D, map->depth)) return false;
    map->viewboxWidth = W;
    map->viewboxHeight = H;
    map->viewboxDepth = D;
    const double S = com::quorbel::Engine::state().SCALE;
    const double sw = com::quorbel::behavior::Script::getScreenWidth();
    const double sh = com::quorbel::behavior::Script::getScreenHeight();
    const double T = map->tileSize, Z = map->tileDepth;
    map->margin_x = truncTo<std::int32_t>(sw / S - ((double(W) + H) * T) / S);
    map->margin_y = truncTo<std::int32_t>((double(D) * Z) / S + (sh / S - double(std::max(W, H)) * T));
    return checkBuckets();
}

void MapReader::readLight(const pugi::xml_node& e) {
    const auto r = attr(e, "maxradius");
    if (!r) return;
    const double reach = toNumber(*r);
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
    if (endsWithPng(value) && !ResourceHandler::getImageResource(value)) {
        warn("RH41", "reference to an image not loaded: " + value);
        value.clear();
    }
    map->addNode(behavior, attribute, "text", value);
}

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
    const std::string text = fileName ? listFromFileText(ResourceHandler::readTextData(*fileName)) : innerText(e);
    std::int32_t level = -1;
    if (auto l = attr(e, "level")) level = toInt(*l);
    const std::int64_t W = map->width;
    for (const auto& [i, v] : cellEntries(text)) {
        const std::int64_t row = i / W;
        const auto column = std::int32_t(i % W);
        if (row >= map->height) break;  // the rest of the list lies beyond the map too
        if (level == -1) {
            for (std::int32_t l = 0; l < map->depth; ++l) map->setSectorAt(std::int32_t(row), column, l, v);
        } else if (level >= 0 && level < map->depth) {
            map->setSectorAt(std::int32_t(row), column, level, v);
        }
    }
    map->sectorMapLoaded = true;
    return true;
}

bool MapReader::readSectorMap3D(const pugi::xml_node& e) {
    const std::int64_t W = map->width, H = map->height;
    for (const auto& [i, v] : cellEntries(innerText(e))) {
        const std::int64_t level = i / (W * H);
        if (level >= map->depth) break;
        const std::int64_t row = (i - W * H * level) / W;
        const std::int64_t column = i - W * (row + H * level);
        map->setSectorAt(std::int32_t(row), std::int32_t(column), std::int32_t(level), v);
    }
    map->sectorMapLoaded = true;
    map->autoSector();
    return true;
}

bool MapReader::readFloorplan(const pugi::xml_node& e) {
    const auto tilesetName = attr(e, "tileset");
    if (!tilesetName) return fail("RH34", "tileset for floorplan not defined.");
    const auto tileset = ResourceHandler::getTileset(*tilesetName);
    if (!tileset) return fail("RH35", "specified tileset does not exist.");
    const auto levelText = attr(e, "level");
    if (!levelText) return fail("RH36", "level for floorplan not defined.");
    const std::int32_t level = toInt(*levelText);
    const std::string sector = attr(e, "sector").value_or("");
    const bool sectorFromMap = sector == "map";
    if (!sectorFromMap && e.attribute("sector") && !map->checkSector(sector)) {
        return fail("RH45", "there is no sector \"" + sector + "\" defined among [" + map->listSectors() + "]");
    }
    std::int32_t width = map->width;
    if (auto w = attr(e, "width")) width = toInt(*w);
    if (width < 1) return badSize("floorplan width " + num(width) + " is below 1");
    const auto fileName = attr(e, "file");
    std::int64_t rowOffset = 0, colOffset = 0, levelOffset = 0;
    if (auto v = attr(e, "rowOffset")) rowOffset = toInt(*v);
    if (auto v = attr(e, "colOffset")) colOffset = toInt(*v);
    if (auto v = attr(e, "levelOffset")) levelOffset = toInt(*v);
    if (sectorFromMap && !map->sectorMapLoaded) return fail("RH77", "tried to load floorplan with no sector map.");
    const std::string text = fileName ? listFromFileText(ResourceHandler::readTextData(*fileName)) : innerText(e);
    const std::vector<std::string> sectors = sectorFromMap ? std::vector<std::string>{} : splitAtCommas(sector);
    const std::int64_t l = std::int64_t(level) + levelOffset;
    for (const auto& [i, v] : cellEntries(text)) {
        const std::int64_t r = i / width + rowOffset;
        const std::int64_t c = i % width + colOffset;
        // Entries beyond the map name no cell: neither a cell nor a placement is made for them.
        if (r < 0 || r >= map->height || c < 0 || c >= map->width || l < 0 || l >= map->depth) continue;
        const auto tile = tileset->getTileID(v);
        if (!tile) {
            return fail("RH42", "could not find tile with ID=" + num(v) + "from tileset \"" + tileset->name + "\".");
        }
        const auto row = std::int32_t(r), column = std::int32_t(c), lvl = std::int32_t(l);
        if (tile->makesGraphNode()) map->addVGraphNode(tile, row, column, lvl);
        if (tile->asset) {
            map->addPlacement(tile->asset, row, column, lvl,
                              sectorFromMap ? std::vector<std::string>{num(map->sectorAt(row, column, lvl))} : sectors);
        }
    }
    return true;
}

bool MapReader::readPt(const pugi::xml_node& e) {
    const auto ts = attr(e, "ts");
    if (!ts) return fail("RHAY", "tileset (ts) for pt not defined.");
    const auto tileset = ResourceHandler::getTileset(*ts);
    if (!tileset) return fail("RHAX", "specified tileset does not exist.");
    const auto tidText = attr(e, "tid");
    if (!tidText) return fail("RHBA", "tile (tid) for pt not defined.");
    const std::int32_t tid = toInt(*tidText);
    const auto tile = tileset->getTileID(tid);
    if (!tile) {
        return fail("RHAZ", "specified tile id \"" + num(tid) + "\" for \"" + tileset->name + "\" does not exist.");
    }
    const auto rt = attr(e, "r");
    if (!rt) return fail("RHBB", "r for pt not defined.");
    const auto ct = attr(e, "c");
    if (!ct) return fail("RHBC", "c for pt not defined.");
    const auto lt = attr(e, "l");
    if (!lt) return fail("RHBD", "l for pt not defined.");
    const std::int32_t r = toInt(*rt), c = toInt(*ct), l = toInt(*lt);
    const std::string at = "(" + rcl(r, c, l) + ")";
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
            map->addPlacement(tile->asset, r, c, l, splitAtCommas(*sec));
            return true;
        }
        case Tile::TILE_TYPE_MOBILE: {
            map->setPNTileAtGrid(r, c, l, tile);
            if (!tile->mobileIndexData) return fail("RHCL", "tile \"" + tile->name + "\" at " + at + " is null MobileIndexData.");
            auto mobile = Mobile::create(tile->mobileIndexData, false);
            queuedMobiles.push_back(mobile);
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
    const auto meta = ResourceHandler::getMetaActor(*asset);
    if (!meta) return fail("RH28", "asset \"" + *asset + "\" does not exist.");
    const auto sector = attr(e, "sector");
    if (sector && !map->checkSector(*sector)) {
        return fail("RH51", "there is no sector \"" + *sector + "\" defined among [" + map->listSectors() + "]");
    }
    map->addPlacement(meta, toInt(*row), toInt(*col), toInt(*level), splitAtCommas(sector.value_or("")));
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
    const auto offset = [&](const char* name) -> double {
        const auto v = attr(e, name);
        return v ? double(toInt(*v)) : 0.0;
    };
    // Sums in floating point: an offset at the integer limit must not wrap a flag onto the map.
    auto flag = std::make_shared<Flag>(*modifies, double(toInt(*row)) + offset("rowOffset"),
                                       double(toInt(*col)) + offset("colOffset"),
                                       double(toInt(*level)) + offset("levelOffset"));
    if (auto s = attr(e, "saves")) flag->saves = *s == "true";
    for (auto child = e.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const auto m = metaValue(child, "RH56", "RH57", "RH58");
        flag->addNode(m.behavior, m.attribute, m.tag, m.value);
    }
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
    if (const auto t = attr(e, "tilespecial")) {
        tileSpecial = *t == "true";
    } else if (const auto s = attr(e, "spritespecial")) {
        spriteSpecial = *s == "true";
    }
    if (!tileSpecial && !spriteSpecial) return fail("RHDW", "special \"" + *name + "\" is tile or sprite special???");
    auto special = MapSpecial::make(map, *name, toInt(*row), toInt(*col), toInt(*lvl));
    madeSpecials.push_back(special);
    special->tileSpecial = tileSpecial;
    special->spriteSpecial = spriteSpecial;
    for (auto child = e.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (std::string_view(child.name()) != "param") {
            return fail("RHDV", "no special element \"" + std::string(child.name()) + "\".");
        }
        if (auto v = attr(child, "integer")) special->parameters.push_back(toInt(*v));
        if (auto v = attr(child, "number")) special->parameters.push_back(toNumber(*v));
        if (auto v = attr(child, "string")) special->parameters.push_back(*v);
    }
    special->link();
    return true;
}

bool MapReader::readVLight(const pugi::xml_node& e) {
    const auto rowText = attr(e, "row");
    if (!rowText) return fail("RHBL", "vlight has no row");
    const auto colText = attr(e, "col");
    if (!colText) return fail("RHBM", "vlight has no col");
    const auto levelText = attr(e, "level");
    if (!levelText) return fail("RHBN", "vlight has no level");
    const double row = toNumber(*rowText), col = toNumber(*colText), level = toNumber(*levelText);
    const std::string at = "(" + num(row) + "," + num(col) + "," + num(level) + ")";
    auto light = VLight::create(truncTo<std::int32_t>(map->tileSize * col), truncTo<std::int32_t>(map->tileSize * row),
                                truncTo<std::int32_t>(map->tileDepth * level));
    map->myLights.push_back(light);
    if (const auto s = attr(e, "sector")) {
        const std::int32_t id = toInt(*s);
        const auto sector = map->getSector(id);
        if (!sector) return fail("RHBP", "no sector \"" + num(id) + "\" for vlight");
        light->sector = sector;
    } else {
        const std::int32_t id =
            map->sectorAt(truncTo<std::int32_t>(row), truncTo<std::int32_t>(col), truncTo<std::int32_t>(level));
        if (id < 0) return fail("RHBO", "no sector at RCL=" + at + " for vlight");
        light->sector = map->getSector(id);
    }
    const auto unit = [](double v) { return v > 1 ? 1.0 : v < 0 ? 0.0 : v; };
    if (auto v = attr(e, "radius")) light->radius = toNumber(*v);
    if (auto v = attr(e, "fullradius")) light->fRadius = toNumber(*v);
    if (auto v = attr(e, "sectorambient")) light->sectorAmbient = toNumber(*v);
    if (auto v = attr(e, "power")) light->power = unit(toNumber(*v));
    if (auto v = attr(e, "red")) light->redMultiplier = unit(toNumber(*v));
    if (auto v = attr(e, "green")) light->greenMultiplier = unit(toNumber(*v));
    if (auto v = attr(e, "blue")) light->blueMultiplier = unit(toNumber(*v));
    const auto spotText = attr(e, "spot");
    if (!spotText) return true;
    double spot = toNumber(*spotText);
    if (!(spot > 0)) return true;
    spot = std::min(spot, 179.0);
    const auto dx = attr(e, "dirx");
    if (!dx) return fail("RHBP", "no dirx for vlight at RCL=" + at);
    const auto dy = attr(e, "diry");
    if (!dy) return fail("RHBQ", "no diry for vlight at RCL=" + at);
    const auto dz = attr(e, "dirz");
    if (!dz) return fail("RHBR", "no dirz for vlight at RCL=" + at);
    light->setSpot(spot, toNumber(*dx), toNumber(*dy), toNumber(*dz));
    return true;
}

bool MapReader::readMapExit(const pugi::xml_node& e) {
    static constexpr const char* ints[6] = {"minrow", "mincol", "minlvl", "maxrow", "maxcol", "maxlvl"};
    static constexpr const char* intCodes[6] = {"RHDE", "RHDF", "RHDG", "RHDH", "RHDI", "RHDJ"};
    std::int32_t box[6];
    for (int i = 0; i < 6; ++i) {
        const auto v = attr(e, ints[i]);
        if (!v) return fail(intCodes[i], std::string("no ") + ints[i] + " for mapexit.");
        box[i] = toInt(*v);
    }
    const auto referenceName = attr(e, "referencename");
    if (!referenceName) return fail("RHDK", "no referencename for mapexit.");
    const auto mapName = attr(e, "mapname");
    if (!mapName) return fail("RHDL", "no mapname for mapexit.");
    const auto targetName = attr(e, "targetname");
    if (!targetName) return fail("RHDM", "no targetname for mapexit.");
    const auto sectorText = attr(e, "sector");
    if (!sectorText) return fail("RHDN", "no sector for mapexit.");
    const std::int32_t id = toInt(*sectorText);
    const auto sector = map->getSector(id);
    if (!sector) return fail("RHDO", "no sector \"" + num(id) + "\" found defined in mapexit.");
    auto exit = std::make_shared<MapExit>(box[0], box[1], box[2], box[3], box[4], box[5]);
    exit->referenceName = *referenceName;
    exit->mapName = *mapName;
    exit->targetName = *targetName;
    exit->map = map;
    exit->sector = sector;
    sector->mapExits.push_back(exit);
    map->mapExits.push_back(exit);
    return true;
}

// ---- graphs, doorways, wid, wsd ----

// r is a row, c the place in that row's list (column + level x width); null where no cell was made.
std::shared_ptr<VGraphNode> MapReader::cellAtRowPlace(std::int32_t r, std::int32_t c) const {
    if (r < 0 || std::size_t(r) >= map->mapNodes.size()) return nullptr;
    const auto& row = map->mapNodes[std::size_t(r)];
    if (c < 0 || std::size_t(c) >= row.size()) return nullptr;
    return row[std::size_t(c)];
}

bool MapReader::readSectorGraph(const pugi::xml_node& e) {
    auto graph = std::make_shared<GenGraph>();
    graph->name = "SG." + map->name;
    map->sectorGraph = graph;
    for (auto child = e.first_child(); child; child = child.next_sibling()) {
        const std::string_view n = child.name();
        if (child.type() != pugi::node_element) continue;
        if (n == "node") {
            const auto sec = attr(child, "sec");
            if (!sec) return fail("RHCA", "no sec for sectorgraph node.");
            const std::int32_t id = toInt(*sec);
            const auto sector = map->getSector(id);
            if (!sector) return fail("RHCB", "no sector for sectorgraph node " + num(id));
            auto node = std::make_shared<GenNode>(0, id);
            graph->add(node);
            node->sector = sector;
            sector->sectorGraphNode = node;
        } else if (n == "cons") {
            const auto fromText = attr(child, "from");
            if (!fromText) return fail("RHCC", "no from for sectorgraph cons.");
            const auto toText = attr(child, "to");
            if (!toText) return fail("RHCD", "no to for sectorgraph cons.");
            const std::int32_t fromId = toInt(*fromText), toId = toInt(*toText);
            const auto from = map->getSector(fromId);
            if (!from) return fail("RHCE", "no owner sector for sectorgraph cons " + num(fromId));
            const auto to = map->getSector(toId);
            if (!to) return fail("RHCF", "no to sector for sectorgraph cons " + num(toId));
            double cost = 0;
            if (auto c = attr(child, "cost")) cost = toInt(*c);
            if (cost == 0) {
                const auto centre = [](std::int32_t lo, std::int32_t hi) { return (double(hi) + double(lo)) / 2; };
                const double dc = centre(to->min_column, to->max_column) - centre(from->min_column, from->max_column);
                const double dr = centre(to->min_row, to->max_row) - centre(from->min_row, from->max_row);
                const double dl = centre(to->min_level, to->max_level) - centre(from->min_level, from->max_level);
                cost = std::sqrt(dc * dc + dr * dr + dl * dl);
            }
            if (!from->sectorGraphNode) return fail("RHCG", "no osector sectorGraphNode cons " + num(from->id));
            if (!to->sectorGraphNode) return fail("RHCH", "no tsector sectorGraphNode cons " + num(to->id));
            graph->connectNode(from->sectorGraphNode, to->sectorGraphNode, cost);
            graph->connectNode(to->sectorGraphNode, from->sectorGraphNode, cost);
        }
    }
    return true;
}

bool MapReader::readInSectorGraph(const pugi::xml_node& e) {
    const auto sec = attr(e, "sector");
    if (!sec) return fail("RHCS", "no sector for insectorgraph.");
    const std::int32_t id = toInt(*sec);
    const auto sector = map->getSector(id);
    if (!sector) return fail("RHCT", "sector " + num(id) + " is not defined.");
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
            const auto rt = attr(child, "r");
            if (!rt) return fail("RHCU", "no r for node of insectorgraph.");
            const auto ct = attr(child, "c");
            if (!ct) return fail("RHCV", "no c for node of insectorgraph.");
            const std::int32_t r = toInt(*rt), c = toInt(*ct);
            const auto cell = cellAtRowPlace(r, c);
            if (!cell) return noCell("RHCW", r, c);
            auto node = std::make_shared<GenNode>(r, c);
            graph->add(node);
            node->vgNode = cell;
            cell->inSectorGraphNode = node;
        } else if (n == "cons") {
            static constexpr const char* names[4] = {"fromrow", "fromcol", "torow", "tocol"};
            static constexpr const char* codes[4] = {"RHCX", "RHCY", "RHCZ", "RHD0"};
            std::int32_t v[4];
            for (int i = 0; i < 4; ++i) {
                const auto t = attr(child, names[i]);
                if (!t) return fail(codes[i], std::string("no ") + names[i] + " for connection of insectorgraph.");
                v[i] = toInt(*t);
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
            double cost = 1;
            if (auto t = attr(child, "cost")) cost = toNumber(*t);
            std::int32_t colour = 1;
            if (auto t = attr(child, "color")) colour = toInt(*t);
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
    const std::int32_t ownerId = toInt(*ownerText), toId = toInt(*toText);
    const auto owner = map->getSector(ownerId);
    if (!owner) return fail("RHBS", "no owner sector for doorway " + num(ownerId));
    const auto to = map->getSector(toId);
    if (!to) return fail("RHBT", "no to sector for doorway " + num(toId));
    auto doorway = std::make_shared<Doorway>(owner, to);
    owner->doorways.push_back(doorway);
    static constexpr const char* names[6] = {"minrow", "maxrow", "mincol", "maxcol", "minlvl", "maxlvl"};
    static constexpr const char* codes[6] = {"RHBU", "RHBV", "RHBW", "RHBX", "RHBY", "RHBZ"};
    std::int32_t v[6];
    for (int i = 0; i < 6; ++i) {
        const auto t = attr(e, names[i]);
        if (!t) return fail(codes[i], std::string("no ") + names[i] + " for doorway.");
        v[i] = toInt(*t);
    }
    // Clamped to the grid: a box from a file may span the whole integer range.
    const std::int32_t r0 = std::max(v[0], 0), r1 = std::min(v[1], map->height - 1);
    const std::int32_t c0 = std::max(v[2], 0), c1 = std::min(v[3], map->width - 1);
    const std::int32_t l0 = std::max(v[4], 0), l1 = std::min(v[5], map->depth - 1);
    for (std::int32_t r = r0; r <= r1; ++r) {
        for (std::int32_t c = c0; c <= c1; ++c) {
            for (std::int32_t l = l0; l <= l1; ++l) {
                if (auto cell = map->nodeAtGrid(r, c, l)) doorway->addNode(cell);
            }
        }
    }
    return true;
}

bool MapReader::readWid(const pugi::xml_node& e) {
    const auto seText = attr(e, "se");
    if (!seText) return fail("RHF1", "wid has no sector.");
    const std::int32_t se = toInt(*seText);
    const auto sector = map->getSector(se);
    if (!sector) return fail("RHF2", "wid references null sector \"" + num(se) + "\".");
    auto wid = std::make_shared<WallIndexData>(sector);
    if (!sector->wids) sector->wids.emplace();
    sector->wids->push_back(wid);
    const std::string ofSector = "wid for sector \"" + num(se) + "\"";
    const auto idText = attr(e, "id");
    if (!idText) return fail("RHF4", ofSector + " has no id.");
    wid->id = toInt(*idText);
    const std::string ofWall = ofSector + " wall \"" + num(wid->id) + "\"has no ";
    const auto need = [&](const char* name, const char* code) -> std::optional<std::string> {
        auto v = attr(e, name);
        if (!v) fail(code, ofWall + name + ".");
        return v;
    };
    auto v = need("nt", "RHF5");
    if (!v) return false;
    wid->nodeType = toInt(*v);
    if (!(v = need("nx", "RHF6"))) return false;
    wid->nx = toNumber(*v);
    if (!(v = need("ny", "RHF7"))) return false;
    wid->ny = toNumber(*v);
    if (!(v = need("nz", "RHF8"))) return false;
    wid->nz = toNumber(*v);
    if (!(v = need("a1", "RHF9"))) return false;
    if (!(v = need("a2", "RHFA"))) return false;
    wid->wparray.clear();
    for (const auto& entry : splitAtCommas(*v)) wid->wparray.push_back(toInt(entry));
    if (!(v = need("vw", "RHFB"))) return false;
    wid->visibleWallPosition = toInt(*v);
    if (!(v = need("ds", "RHFC"))) return false;
    wid->drawStackPosition = toInt(*v);
    if (!(v = need("li", "RHFD"))) return false;
    wid->layerIndex = toInt(*v);
    if (e.attribute("su")) {
        wid->hasSubs = true;
        // Without "sv" the layer is 0, as an absent number reads.
        wid->subsLayerIndex = toInt(attr(e, "sv").value_or(""));
    }
    return true;
}

bool MapReader::readWsd(const pugi::xml_node& e) {
    const auto seText = attr(e, "se");
    if (!seText) return fail("RHFP", "wsd has no sector.");
    const std::int32_t se = toInt(*seText);
    const auto sector = map->getSector(se);
    if (!sector) return fail("RHFQ", "wsd references null sector \"" + num(se) + "\".");
    const auto wl = attr(e, "wl");
    if (!wl) return fail("RHFR", "wsd for sector \"" + num(se) + "\" has no wl.");
    sector->widLayers = toInt(*wl);
    return true;
}

// ---- end of read and disposal ----

void MapReader::finish() {
    for (const auto& placement : map->placements) {
        if (!placement || !placement->asset) continue;
        if (auto flag = map->getFlag(placement->asset->name, placement->row, placement->column, placement->level)) {
            placement->addNodesFromFlag(flag);
        }
    }
    map->copySectorData();
    map->setVLights();
    for (const auto& mobile : map->mobiles) {
        if (mobile) mobile->mapSpecials = map->mapSpriteSpecialsAt(mobile->init_row, mobile->init_col, mobile->init_lvl);
    }
    auto& s = ResourceHandler::state();
    s.maps.push_back(map);
    s.latestAssets.push_back("Map: " + map->name);
}

// A stopped map is unreachable: what it queued for the next world would enter that world
// pointing into it, so it is taken off the waiting lists and out of the map; its specials leave
// the game-wide list, which every game start would otherwise use.
void MapReader::dispose() {
    auto& specials = MapSpecial::state().allSpecials;
    for (const auto& special : madeSpecials) {
        if (auto it = std::find(specials.begin(), specials.end(), special); it != specials.end()) specials.erase(it);
    }
    auto& w = World::state();
    for (const auto& mobile : queuedMobiles) {
        auto& list = w.mob_registry_0;
        if (auto it = std::find(list.begin(), list.end(), mobile); it != list.end()) list.erase(it);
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
    MapReader(fileName, map).run();
}
