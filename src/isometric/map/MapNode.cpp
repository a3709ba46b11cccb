/*
 * Keeps a map's cells, placement tiles and sector ids in per-cell tables and answers lookups by
 * row, column and level or by grid point. Once width, height and depth are set, initialize makes
 * the tables; before that no cell is found. sectorMap, populationMap and wallMap are flat and
 * share the index of cellIndex, while mapNodes and mapPNTiles hold one vector per row, indexed by
 * inRowIndex, so the two kinds of index must not be mixed. Sector ids go into sectorMap,
 * copySectorData hands them to the cells, and setVLights files lights through the sectors the
 * cells point to.
 */
#include "isometric/map/MapNode.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/core/IsoFields.h"
#include "isometric/map/MapExit.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/Sector.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/Projectile.h"
#include "isometric/world/VObject.h"
#include "isometric/light/VLight.h"
#include "isometric/actor/VPhysics.h"
#include "isometric/actor/VActor.h"
#include "isometric/map/Tile.h"
#include "isometric/map/TilePlaneInstance.h"
#include "isometric/map/Tileset.h"
#include "isometric/map/MetaActor.h"
#include "isometric/map/PlaceNode.h"
#include "isometric/map/MetaNode.h"
#include "isometric/world/Flag.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/map/VGraph.h"
#include "isometric/map/VGraphTools.h"
#include "isometric/nav/GenGraph.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "platform/core/StaticState.h"

#include <algorithm>
#include <cmath>

using com::quorbel::models::Actor;
using platform::core::floorTo;
using platform::core::truncTo;

MapNode::MapNode(std::string name) : name(std::move(name)) {}

// A function-local static is built on the first call, so the class registration below can take the
// address of currentMap whenever it runs, whatever the order in which other static objects are
// built.
MapNode::State& MapNode::state() {
    static State s;
    return s;
}

// Assigns an empty State into the same object: the map held there is let go, while the address
// registered for currentMap stays good.
void MapNode::resetStatics() { state() = State{}; }

void MapNode::initialize() {
    // A zero side is settled before the divisions, and h is held against MAX_CELLS / w before w *
    // h is formed, so the test itself cannot overflow. 1024 x 1024 x 1 just fits; a depth of 2 is
    // refused.
    const std::int64_t w = width, h = height, d = depth;
    // Tested by division: the product of three sides set by name overflows even 64 bits.
    const bool fits = w >= 0 && h >= 0 && d >= 0 &&
                      (w == 0 || h == 0 || d == 0 || (w <= MAX_CELLS && h <= MAX_CELLS / w && d <= MAX_CELLS / (w * h)));
    if (!fits) {
        TRACE("MapNode.initialize: map " + name + " of " + std::to_string(width) + " x " + std::to_string(height) +
              " x " + std::to_string(depth) + " cells is outside 0.." + std::to_string(MAX_CELLS) +
              " cells; it keeps no cells");
        // Emptied so that a map initialized earlier under other sizes does not go on with tables
        // that no longer match them.
        sectorMap.clear();
        populationMap.clear();
        wallMap.clear();
        mapNodes.clear();
        mapPNTiles.clear();
        initialized = false;
        return;
    }
    const std::int64_t cells = w * h * d;
    // -1 is also what safeSectorAt gives outside the map, so a cell not yet given a sector and a
    // place off the map read alike.
    sectorMap.assign(std::size_t(cells), -1);
    populationMap.assign(std::size_t(cells), {});
    wallMap.assign(std::size_t(cells), false);
    const std::int64_t rowLength = std::int64_t(std::max(width, 0)) * std::max(depth, 0);
    mapNodes.assign(std::size_t(std::max(height, 0)), std::vector<std::shared_ptr<VGraphNode>>(std::size_t(rowLength)));
    mapPNTiles.assign(std::size_t(std::max(height, 0)), std::vector<std::shared_ptr<Tile>>(std::size_t(rowLength)));
    mapGraph = VGraphTools::createGraph("VG" + name, true);
    initialized = true;
}

// Column runs fastest, then row, then level. With width 4 and height 3, row 1, column 2, level 1
// is 2 + 4 * (1 + 1 * 3) = 18.
std::int64_t MapNode::cellIndex(std::int32_t row, std::int32_t column, std::int32_t level) const {
    if (row < 0 || column < 0 || level < 0 || row >= height || column >= width || level >= depth) return -1;
    const std::int64_t i = std::int64_t(column) + std::int64_t(width) * (std::int64_t(row) + std::int64_t(level) * height);
    // The sizes can be changed by name after the tables were made, so the index is also held
    // against the table itself. Before initialize the table is empty and the answer is -1.
    return i < std::int64_t(sectorMap.size()) ? i : -1;
}

bool MapNode::hasSector(double id) const { return getSector(id) != nullptr; }

std::shared_ptr<Sector> MapNode::getSector(double id) const {
    for (const auto& s : sectors) {
        // Compared as doubles without rounding, so 2.5 does not find sector 2. When two sectors
        // share an id, the earlier one in the list is found.
        if (s && double(s->id) == id) return s;
    }
    return nullptr;
}

void MapNode::addSector(const std::shared_ptr<Sector>& sector) {
    if (!sector) {
        TRACE_CLASS("MapNode", "addSector: needs a Sector; nothing done");
        return;
    }
    sectors.push_back(sector);
    // shared_from_this needs the map to be held by a shared_ptr already, so a map on the stack
    // cannot take sectors.
    sector->owner = std::static_pointer_cast<MapNode>(shared_from_this());
}

// ---- cell grid lookups ----

namespace {
// Shared by the cell table and the tile table. It goes by the real lengths of the table and the
// row, not by the map's sizes, and returns its own copy of the pointer.
template <class Rows>
auto rowEntry(const Rows& rows, std::int32_t row, std::int64_t index) -> typename Rows::value_type::value_type {
    if (row < 0 || std::size_t(row) >= rows.size() || index < 0) return nullptr;
    const auto& r = rows[std::size_t(row)];
    return std::size_t(index) < r.size() ? r[std::size_t(index)] : nullptr;
}
}  // namespace

// Needed before inRowIndex, which does not notice a column past its axis: with width 4, column 5
// of level 0 would be entry 5, the place of column 1 on level 1.
bool MapNode::inMap(std::int32_t row, std::int32_t column, std::int32_t level) const {
    return row >= 0 && column >= 0 && level >= 0 && row < height && column < width && level < depth;
}

// The row is left out because it picks the vector: with width 4, column 2 on level 1 is entry 2 +
// 1 * 4 = 6.
std::int64_t MapNode::inRowIndex(std::int32_t column, std::int32_t level) const {
    return std::int64_t(column) + std::int64_t(level) * width;
}

std::shared_ptr<VGraphNode> MapNode::nodeAt(std::int32_t row, std::int32_t index) const {
    return rowEntry(mapNodes, row, index);
}

bool MapNode::hasNodeAt(std::int32_t row, std::int32_t index) const { return nodeAt(row, index) != nullptr; }

// Null has three causes a caller cannot tell apart: a place outside the map, tables not made, and
// a place where no cell was put.
std::shared_ptr<VGraphNode> MapNode::nodeAtGrid(std::int32_t row, std::int32_t column, std::int32_t level) const {
    if (!inMap(row, column, level)) return nullptr;
    return rowEntry(mapNodes, row, inRowIndex(column, level));
}

std::shared_ptr<VGraphNode> MapNode::nodeAtGridXYZ(double x, double y, double z) const {
    // Also refuses NaN: every comparison with it is false.
    if (!(x >= 0 && y >= 0 && z >= 0)) return nullptr;
    // Testing the upper bounds before dividing also covers zero sizes: with tileSize 0 the bound
    // is 0, no x or y passes, and nothing is divided by zero.
    if (!(x < double(tileSize) * width && y < double(tileSize) * height && z < double(depth) * tileDepth)) return nullptr;
    // y gives the row and x the column. With tileSize 32, y 70 and x 40 fall in row 2, column 1.
    return nodeAtGrid(truncTo<std::int32_t>(y / tileSize), truncTo<std::int32_t>(x / tileSize),
                      truncTo<std::int32_t>(z / tileDepth));
}

bool MapNode::floorAt(std::int32_t row, std::int32_t column, std::int32_t level) const {
    auto n = nodeAtGrid(row, column, level);
    return n && VGraphNode::isSolidFloorType(n->nodeType);
}

std::shared_ptr<Tile> MapNode::PNTileAt(std::int32_t row, std::int32_t index) const {
    return rowEntry(mapPNTiles, row, index);
}

bool MapNode::hasPNTileAt(std::int32_t row, std::int32_t index) const { return PNTileAt(row, index) != nullptr; }

std::shared_ptr<Tile> MapNode::PNTileAtGrid(std::int32_t row, std::int32_t column, std::int32_t level) const {
    if (!inMap(row, column, level)) return nullptr;
    return rowEntry(mapPNTiles, row, inRowIndex(column, level));
}

std::shared_ptr<Tile> MapNode::PNTileAtGridXYZ(double x, double y, double z) const {
    // Truncated before the test: a point just below 0 on an axis reads index 0 there.
    if (tileSize == 0 || tileDepth == 0) return nullptr;
    // With tileSize 32 an x of -10 gives -0.31 and so column 0, while -40 gives -1.25, column -1,
    // which PNTileAtGrid refuses. nodeAtGridXYZ answers null for both.
    return PNTileAtGrid(truncTo<std::int32_t>(y / tileSize), truncTo<std::int32_t>(x / tileSize),
                        truncTo<std::int32_t>(z / tileDepth));
}

void MapNode::setPNTileAtGrid(std::int32_t row, std::int32_t column, std::int32_t level, std::shared_ptr<Tile> tile) {
    // inMap goes by the sizes, so the table's own length is tested as well; a map without tables
    // drops the tile silently.
    if (!inMap(row, column, level) || std::size_t(row) >= mapPNTiles.size()) return;
    auto& r = mapPNTiles[std::size_t(row)];
    const std::int64_t i = inRowIndex(column, level);
    if (i < std::int64_t(r.size())) r[std::size_t(i)] = std::move(tile);
}

// Writes the table alone: the cell graph, the sector map and the node's own sectorNum are not
// touched. A null node empties the place.
void MapNode::setNodeAtGrid(std::int32_t row, std::int32_t column, std::int32_t level, std::shared_ptr<VGraphNode> node) {
    if (!inMap(row, column, level) || std::size_t(row) >= mapNodes.size()) return;
    auto& r = mapNodes[std::size_t(row)];
    const std::int64_t i = inRowIndex(column, level);
    if (i < std::int64_t(r.size())) r[std::size_t(i)] = std::move(node);
}

// ---- sector ids ----

std::int32_t MapNode::sectorAt(std::int32_t row, std::int32_t column, std::int32_t level) const {
    // Unchecked on purpose: a coordinate past its axis lands on another cell; only the table's
    // ends are guarded.
    const std::int64_t i = std::int64_t(column) + std::int64_t(width) * (std::int64_t(row) + std::int64_t(level) * height);
    // With width 4, row 0 and column 4 give index 4, the entry of row 1, column 0. Use
    // safeSectorAt where the place may lie outside the map.
    return i < 0 || i >= std::int64_t(sectorMap.size()) ? 0 : sectorMap[std::size_t(i)];
}

std::int32_t MapNode::safeSectorAt(std::int32_t row, std::int32_t column, std::int32_t level) const {
    // A map whose tables were never made (or were refused) holds no place: -1, not sector 0.
    const std::int64_t i = cellIndex(row, column, level);
    // The -1 comes either from the missing index or from the entry itself, so MapExit::isDirection
    // gets one answer for off the map and for no sector.
    return i < 0 ? -1 : sectorMap[std::size_t(i)];
}

// Changes the table only: cells keep their sectorNum until copySectorData runs, and the id is not
// looked up among the sectors.
void MapNode::setSectorAt(std::int32_t row, std::int32_t column, std::int32_t level, std::int32_t id) {
    const std::int64_t i = cellIndex(row, column, level);
    if (i >= 0) sectorMap[std::size_t(i)] = id;
}

namespace {
// The cell's sector, or the report for a missing cell or a cell without a sector and null.
std::shared_ptr<Sector> sectorOfCell(const std::shared_ptr<VGraphNode>& n, const char* noCell, const char* noSector,
                                     const std::string& mapName, const std::string& at) {
    if (!n) {
        // The message opens a quote before the map's name and the text in `at` closes it, so each
        // caller's text must begin with a quote.
        IsoErrors::report(noCell, "node null \"" + mapName + at);
        return nullptr;
    }
    // The cell holds its sector weakly, so a sector that has since been destroyed is reported like
    // one never set.
    auto s = n->sector.lock();
    if (!s) IsoErrors::report(noSector, "node null sector \"" + mapName + at);
    return s;
}
}  // namespace

std::shared_ptr<Sector> MapNode::sectorAtGrid(std::int32_t row, std::int32_t column, std::int32_t level) const {
    return sectorOfCell(nodeAtGrid(row, column, level), "MN34", "MN35", name,
                        "\".(" + std::to_string(row) + "," + std::to_string(column) + "," + std::to_string(level) + ").");
}

std::shared_ptr<Sector> MapNode::sectorAtGridXYZ(double x, double y, double z) const {
    using platform::core::numberToString;
    return sectorOfCell(nodeAtGridXYZ(x, y, z), "MN36", "MN33", name,
                        "\".grid(" + numberToString(x) + "," + numberToString(y) + "," + numberToString(z) + ").");
}

// ---- the sector list ----

std::string MapNode::listSectors() const {
    std::string out;
    for (const auto& s : sectors) {
        if (!s) continue;
        // A number's text is never empty, so out is empty only before the first id. Sectors 1,
        // null and 4 give "1,4", with no gap for the null.
        if (!out.empty()) out += ",";
        out += std::to_string(s->id);
    }
    return out;
}

// Stops at the first piece that names no sector. In "1,4" the comma at 1 ends the piece "1", start
// becomes 2, and with no further comma "4" is the last piece.
bool MapNode::checkSector(const std::string& list) const {
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        const auto piece = std::string_view(list).substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!hasSector(platform::core::parseNumberPrefix(piece))) return false;
        if (comma == std::string::npos) return true;
        // After a trailing comma start equals the length of the list, which substr still accepts:
        // the next piece is empty and nothing is thrown.
        start = comma + 1;
    }
}

// Empties the list only: the ids in sectorMap remain, so getSector gives null for an id that
// safeSectorAt still returns.
void MapNode::resetSectors() { sectors = {}; }

// ---- grid conversions ----

// In 64 bits, saturated: the sizes are set by name too.
std::int32_t MapNode::origin_x() const {
    // The offset comes from the rows, not the columns: 10 rows of 32 with a margin of 5 give 325.
    // The sum fits in 64 bits, so clamp sees its true value.
    return std::int32_t(std::clamp<std::int64_t>(std::int64_t(height) * tileSize + margin_x, INT32_MIN, INT32_MAX));
}

std::int32_t MapNode::origin_y() const {
    return std::int32_t(std::clamp<std::int64_t>(std::int64_t(depth) * tileDepth + margin_y, INT32_MIN, INT32_MAX));
}

std::int32_t MapNode::graphRowAtGrid(double y) const { return truncTo<std::int32_t>(y / tileSize); }

std::int32_t MapNode::graphColumnAtGrid(double x, double z) const {
    // The fractions are added before the cut: with tileSize 32 and tileDepth 64, x 48 and z 32
    // give 1.5 + 0.5 = 2, where cutting each first would give 1.
    return truncTo<std::int32_t>(x / tileSize + z / tileDepth);
}

// ---- finishing a read map ----

void MapNode::copySectorData() {
    // Sizes changed by name after initialize no longer describe the tables: walk nothing.
    if (std::int64_t(std::max(width, 0)) * std::max(height, 0) * std::max(depth, 0) != std::int64_t(sectorMap.size())) {
        // sectorAt does not test its axes, so with changed sizes the loop below could give cells
        // the ids of other places. On this path the cells keep the sectorNum they had.
        TRACE_CLASS("MapNode", "copySectorData: map " + name + " is no longer " + std::to_string(width) + " x " +
                                   std::to_string(height) + " x " + std::to_string(depth) +
                                   " cells as initialized; nothing copied");
        return;
    }
    // The grid's own entries, not counted copies: every cell of the map is visited.
    for (std::int32_t row = 0; row < height && std::size_t(row) < mapNodes.size(); ++row) {
        const auto& cells = mapNodes[std::size_t(row)];
        for (std::int32_t column = 0; column < width; ++column) {
            for (std::int32_t level = 0; level < depth; ++level) {
                const auto index = std::size_t(inRowIndex(column, level));
                // The loops stay within the sizes, so the unchecked sectorAt is enough. A cell
                // without a sector gets -1, and only the number is set, not the cell's sector
                // pointer.
                if (index < cells.size() && cells[index]) cells[index]->sectorNum = sectorAt(row, column, level);
            }
        }
    }
}

// Run it once the cells point to their sectors, as a light without a sector finds one through its
// cell.
void MapNode::setVLights() {
    const auto lights = myLights;  // a sector's lights are other lists, but a script may add here
    for (const auto& light : lights) {
        if (!light) continue;
        if (auto s = light->sector.lock()) {
            // A sector set beforehand wins over the light's position, which is not looked at.
            s->myLights.push_back(light);
            continue;
        }
        // Reports MN36 or MN33 when the position has no cell or no sector; the light is then filed
        // nowhere and its sector stays empty, so a later call looks again.
        auto s = sectorAtGridXYZ(light->x, light->y, light->z);
        if (s) s->myLights.push_back(light);
        light->sector = s;
    }
}

ORVINT_STATIC_STATE(MapNode, "MapNode");

// The strings are the names under which members are reached, so they must stay when a C++ member
// is renamed. gridWidth, gridHeight and gridDepth are worked out from the sizes and are given
// without a setter. setNodeAtGrid, cellIndex and releasePopulation get no name here.
ORVINT_REGISTER_CLASS(MapNode, "MapNode", platform::core::Object) {
    c.constructor<std::string>()
        .field("name", &MapNode::name)
        .field("short_description", &MapNode::short_description)
        .field("description", &MapNode::description)
        .field("width", &MapNode::width)
        .field("height", &MapNode::height)
        .field("depth", &MapNode::depth)
        .field("tileSize", &MapNode::tileSize)
        .field("tileDepth", &MapNode::tileDepth)
        .field("tileSightRadius", &MapNode::tileSightRadius)
        .field("tileSightDepth", &MapNode::tileSightDepth)
        .field("viewboxWidth", &MapNode::viewboxWidth)
        .field("viewboxHeight", &MapNode::viewboxHeight)
        .field("viewboxDepth", &MapNode::viewboxDepth)
        .field("margin_x", &MapNode::margin_x)
        .field("margin_y", &MapNode::margin_y)
        .field("placements", &MapNode::placements)
        .field("metaNodes", &MapNode::metaNodes)
        .field("sectors", &MapNode::sectors)
        .field("flags", &MapNode::flags)
        .field("lastPlacement", &MapNode::lastPlacement)
        .field("tileset", &MapNode::tileset)
        .field("sightData", &MapNode::sightData)
        .field("rIndex", &MapNode::rIndex)
        .field("mobiles", &MapNode::mobiles)
        .field("projectiles", &MapNode::projectiles)
        .field("activeTiles", &MapNode::activeTiles)
        .field("objects", &MapNode::objects)
        .field("importFile", &MapNode::importFile)
        .field("doImport", &MapNode::doImport)
        .field("importMap", &MapNode::importMap)
        .field("lightData", &MapNode::lightData)
        .field("hasLightData", &MapNode::hasLightData)
        .field("sectorMap", &MapNode::sectorMap)
        .field("sectorMapLoaded", &MapNode::sectorMapLoaded)
        .field("populationMap", &MapNode::populationMap)
        .field("wallMap", &MapNode::wallMap)
        .field("aspectRatio", &MapNode::aspectRatio)
        .field("myLights", &MapNode::myLights)
        .field("myDrawStack", &MapNode::myDrawStack)
        .field("physics", &MapNode::physics)
        .field("initialized", &MapNode::initialized)
        .field("sun_x", &MapNode::sun_x)
        .field("sun_y", &MapNode::sun_y)
        .field("sun_z", &MapNode::sun_z)
        .field("mapExits", &MapNode::mapExits)
        .field("mapGraph", &MapNode::mapGraph)
        .field("mapNodes", &MapNode::mapNodes)
        .field("sectorGraph", &MapNode::sectorGraph)
        .field("costMatrix", &MapNode::costMatrix)
        .field("mapPNTiles", &MapNode::mapPNTiles)
        .property("gridWidth", &MapNode::gridWidth, nullptr)
        .property("gridHeight", &MapNode::gridHeight, nullptr)
        .property("gridDepth", &MapNode::gridDepth, nullptr)
        .method("initialize", &MapNode::initialize)
        .method("nodeAt", &MapNode::nodeAt)
        .method("hasNodeAt", &MapNode::hasNodeAt)
        .method("nodeAtGrid", &MapNode::nodeAtGrid)
        .method("nodeAtGridXYZ", &MapNode::nodeAtGridXYZ)
        .method("floorAt", &MapNode::floorAt)
        .method("PNTileAt", &MapNode::PNTileAt)
        .method("hasPNTileAt", &MapNode::hasPNTileAt)
        .method("PNTileAtGrid", &MapNode::PNTileAtGrid)
        .method("PNTileAtGridXYZ", &MapNode::PNTileAtGridXYZ)
        .method("setPNTileAtGrid", &MapNode::setPNTileAtGrid)
        .method("sectorAt", &MapNode::sectorAt)
        .method("safeSectorAt", &MapNode::safeSectorAt)
        .method("setSectorAt", &MapNode::setSectorAt)
        .method("sectorAtGrid", &MapNode::sectorAtGrid)
        .method("sectorAtGridXYZ", &MapNode::sectorAtGridXYZ)
        .method("hasSector", &MapNode::hasSector)
        .method("getSector", &MapNode::getSector)
        .method("addSector", &MapNode::addSector)
        .method("listSectors", &MapNode::listSectors)
        .method("checkSector", &MapNode::checkSector)
        .method("resetSectors", &MapNode::resetSectors)
        .method("origin_x", &MapNode::origin_x)
        .method("origin_y", &MapNode::origin_y)
        .method("graphRowAtGrid", &MapNode::graphRowAtGrid)
        .method("graphColumnAtGrid", &MapNode::graphColumnAtGrid)
        .method("copySectorData", &MapNode::copySectorData)
        .method("setVLights", &MapNode::setVLights)
        .method("addPlacement", &MapNode::addPlacement)
        .method("addNode", &MapNode::addNode)
        .method("toNodeVector", &MapNode::toNodeVector)
        .method("getMapExit", &MapNode::getMapExit)
        .method("addFlag", &MapNode::addFlag)
        .method("getFlag", &MapNode::getFlag)
        .method("loadSightMap", &MapNode::loadSightMap)
        .method("loadSightMap1", &MapNode::loadSightMap1)
        .method("loadSightMap2", &MapNode::loadSightMap2)
        .method("loadSightMap2B", &MapNode::loadSightMap2B)
        .method("importSightMap", &MapNode::importSightMap)
        .method("importSightMapFromFile", &MapNode::importSightMapFromFile)
        .method("exportSightMap", &MapNode::exportSightMap)
        .method("saveLightData", &MapNode::saveLightData)
        .method("getLightData", &MapNode::getLightData)
        .method("rclCanSeercl", &MapNode::rclCanSeercl)
        .method("setrclCanSeercl", &MapNode::setrclCanSeercl)
        .method("addToPopulationMap", &MapNode::addToPopulationMap)
        .method("removeFromPopulationMap", &MapNode::removeFromPopulationMap)
        .method("blockerAtPosition", &MapNode::blockerAtPosition)
        .method("blockerAtScenePosition", &MapNode::blockerAtScenePosition)
        .method("get_gridWidth", &MapNode::gridWidth)
        .method("get_gridHeight", &MapNode::gridHeight)
        .method("get_gridDepth", &MapNode::gridDepth);
    isometric_fields::weakField(c, "player", &MapNode::player);
    // This address must stay valid after registration, so the State object may be written to but
    // not replaced by another one.
    c.staticField("currentMap", &MapNode::state().currentMap);
    // ---- population map and map devices ----
    c.method("blockerAtGraphPosition", &MapNode::blockerAtGraphPosition, {platform::core::Dynamic(), platform::core::Dynamic(), platform::core::Dynamic(0)})
        .method("checkCollisionAgainstMap", &MapNode::checkCollisionAgainstMap)
        .staticMethod("updateActorSector", &MapNode::updateActorSector)
        .method("mapTileSpecialAt", &MapNode::mapTileSpecialAt)
        .method("mapSpriteSpecialAt", &MapNode::mapSpriteSpecialAt)
        .method("mapTileSpecialsAt", &MapNode::mapTileSpecialsAt)
        .method("mapSpriteSpecialsAt", &MapNode::mapSpriteSpecialsAt)
        .method("gatesWithUID", &MapNode::gatesWithUID)
        .method("switchesWithUID", &MapNode::switchesWithUID)
        .method("getGoat", &MapNode::getGoat)
        .field("mapSpecials", &MapNode::mapSpecials);
    // ---- map reader ----
    c.field("sceneLightReach", &MapNode::sceneLightReach);
    // ---- cells by structure type, post-load pipeline, sector graph ----
    c.method("addVGraphNode", &MapNode::addVGraphNode)
        .method("placeAirNode", &MapNode::placeAirNode)
        .method("placeFloorNode", &MapNode::placeFloorNode)
        .method("placePillarNode", &MapNode::placePillarNode)
        .method("placeStairsNode", &MapNode::placeStairsNode)
        .method("placeWindowXZNode", &MapNode::placeWindowXZNode)
        .method("placeWindowYZNode", &MapNode::placeWindowYZNode)
        .method("placeStatueNode", &MapNode::placeStatueNode)
        .method("placeDoorXZNode", &MapNode::placeDoorXZNode)
        .method("placeDoorYZNode", &MapNode::placeDoorYZNode)
        .method("placeFractionPillarNode", &MapNode::placeFractionPillarNode)
        .method("placeWaterNode", &MapNode::placeWaterNode)
        .method("deleteVGraphNode", &MapNode::deleteVGraphNode)
        .method("setTileset", &MapNode::setTileset)
        .method("makeDrawData", &MapNode::makeDrawData)
        .method("buildWalls", &MapNode::buildWalls)
        .method("autoSector", &MapNode::autoSector)
        .method("buildSectorGraph", &MapNode::buildSectorGraph)
        .method("buildInSectorGraph", &MapNode::buildInSectorGraph)
        .method("sectorsConnected", &MapNode::sectorsConnected)
        .method("makeAIGraphCostMatrix", &MapNode::makeAIGraphCostMatrix)
        .method("costMatrixLookup", &MapNode::costMatrixLookup);
}
