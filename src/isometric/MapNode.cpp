/*
 * Sizes a map's per-cell tables, turns grid places and points into table positions, and makes the
 * class reachable by name. One side of the data is flat: sectorMap, populationMap and wallMap
 * share the index worked out by cellIndex. The other is nested: mapNodes and mapPNTiles hold a
 * vector per row, with every level of that row laid end to end. initialize has to run once the
 * sizes are set and before cells or sector ids are stored, since it replaces the contents of all
 * five tables. Lookups test a place against the current sizes and then against the real table
 * length, so an unsized or refused map answers with null or -1.
 */
#include "isometric/MapNode.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/IsoFields.h"
#include "isometric/MapExit.h"
#include "isometric/MapSpecial.h"
#include "isometric/OrvintIsometric.h"
#include "isometric/Sector.h"
#include "isometric/VGraphNode.h"
#include "isometric/Mobile.h"
#include "isometric/Projectile.h"
#include "isometric/VObject.h"
#include "isometric/VLight.h"
#include "isometric/VPhysics.h"
#include "isometric/VActor.h"
#include "isometric/Tile.h"
#include "isometric/Tileset.h"
#include "isometric/PlaceNode.h"
#include "isometric/MetaNode.h"
#include "isometric/Flag.h"
#include "isometric/MapDrawStack.h"
#include "isometric/VGraph.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "platform/core/StaticState.h"

#include <algorithm>
#include <cmath>

using com::quorbel::models::Actor;
using platform::core::floorTo;
using platform::core::truncTo;

MapNode::MapNode(std::string name) : name(std::move(name)) {}

// The state is built on the first call and stays at one address for the rest of the run, which the
// registration below relies on when it takes a pointer to currentMap.
MapNode::State& MapNode::state() {
    static State s;
    return s;
}

// Assigns a fresh State into the same object instead of replacing it, so the pointer registered
// for currentMap stays good. The map held there loses this reference.
void MapNode::resetStatics() { state() = State{}; }

// Can be run again after a size change, but nothing is carried over: nodes, sector ids, population
// and wall marks all start afresh. The sectors list is left alone.
void MapNode::initialize() {
    // Widened to 64 bits before any multiplying. For 1024 columns and 1024 rows the last test
    // below gives 1048576 / (1024 * 1024) = 1, so one level fits and two are refused. The tests
    // for a zero side come first because they keep zero out of the divisors.
    const std::int64_t w = width, h = height, d = depth;
    // Tested by division: the product of three sides set by name overflows even 64 bits.
    const bool fits = w >= 0 && h >= 0 && d >= 0 &&
                      (w == 0 || h == 0 || d == 0 || (w <= MAX_CELLS && h <= MAX_CELLS / w && d <= MAX_CELLS / (w * h)));
    if (!fits) {
        TRACE("MapNode.initialize: map " + name + " of " + std::to_string(width) + " x " + std::to_string(height) +
              " x " + std::to_string(depth) + " cells is outside 0.." + std::to_string(MAX_CELLS) +
              " cells; it keeps no cells");
        // The refused sizes stay in width, height and depth, so it is the emptied tables that make
        // later lookups fail: cellIndex finds no index below a length of 0, and nodeAtGrid finds
        // no row.
        sectorMap.clear();
        populationMap.clear();
        wallMap.clear();
        mapNodes.clear();
        mapPNTiles.clear();
        initialized = false;
        return;
    }
    // Cannot overflow here, as the test above has held the product to MAX_CELLS.
    const std::int64_t cells = w * h * d;
    sectorMap.assign(std::size_t(cells), -1);
    populationMap.assign(std::size_t(cells), {});
    wallMap.assign(std::size_t(cells), false);
    // One row holds its columns for every level: a map 3 wide and 2 deep has 6 entries per row,
    // level 0 in entries 0 to 2 and level 1 in 3 to 5.
    const std::int64_t rowLength = std::int64_t(std::max(width, 0)) * std::max(depth, 0);
    mapNodes.assign(std::size_t(std::max(height, 0)), std::vector<std::shared_ptr<VGraphNode>>(std::size_t(rowLength)));
    mapPNTiles.assign(std::size_t(std::max(height, 0)), std::vector<std::shared_ptr<Tile>>(std::size_t(rowLength)));
    initialized = true;
}

// Columns run fastest, then rows, then levels. With width 10 and height 5, row 2, column 3, level
// 1 gives 3 + 10 * (2 + 1 * 5) = 73.
std::int64_t MapNode::cellIndex(std::int32_t row, std::int32_t column, std::int32_t level) const {
    if (row < 0 || column < 0 || level < 0 || row >= height || column >= width || level >= depth) return -1;
    const std::int64_t i = std::int64_t(column) + std::int64_t(width) * (std::int64_t(row) + std::int64_t(level) * height);
    // The sizes may have changed since the tables were made, so the length has the last word. Only
    // sectorMap is measured; populationMap and wallMap must therefore be kept at the same length,
    // as initialize does.
    return i < std::int64_t(sectorMap.size()) ? i : -1;
}

// Uses the nested layout, not cellIndex: with width 10, row 2, column 3, level 1 is entry 3 + 1 *
// 10 = 13 of row 2. An index from one layout must not be used in the other.
std::shared_ptr<VGraphNode> MapNode::nodeAtGrid(std::int32_t row, std::int32_t column, std::int32_t level) const {
    if (row < 0 || column < 0 || level < 0 || row >= height || column >= width || level >= depth) return nullptr;
    if (std::size_t(row) >= mapNodes.size()) return nullptr;
    const auto& r = mapNodes[std::size_t(row)];
    const std::int64_t i = std::int64_t(column) + std::int64_t(level) * width;
    return i < std::int64_t(r.size()) ? r[std::size_t(i)] : nullptr;
}

std::shared_ptr<VGraphNode> MapNode::nodeAtGridXYZ(double x, double y, double z) const {
    // Also refuses NaN: every comparison with it is false.
    if (!(x >= 0 && y >= 0 && z >= 0)) return nullptr;
    // Worked out in doubles, so large sizes do not overflow, and the upper edge is exclusive.
    // Infinity stops here too, which leaves only finite points to be converted to integers.
    if (!(x < double(tileSize) * width && y < double(tileSize) * height && z < double(depth) * tileDepth)) return nullptr;
    if (tileSize == 0 || tileDepth == 0) return nullptr;
    // The row comes from y and the column from x. With tileSize 32 and tileDepth 64, the point
    // (70, 40, 64) is row 1, column 2, level 1.
    return nodeAtGrid(truncTo<std::int32_t>(y / tileSize), truncTo<std::int32_t>(x / tileSize),
                      truncTo<std::int32_t>(z / tileDepth));
}

// Replaces whatever the cell held, and a null node empties it. The sector id and population of the
// cell are not touched.
void MapNode::setNodeAtGrid(std::int32_t row, std::int32_t column, std::int32_t level, std::shared_ptr<VGraphNode> node) {
    if (row < 0 || column < 0 || level < 0 || row >= height || column >= width || level >= depth) return;
    if (std::size_t(row) >= mapNodes.size()) return;
    auto& r = mapNodes[std::size_t(row)];
    const std::int64_t i = std::int64_t(column) + std::int64_t(level) * width;
    if (i < std::int64_t(r.size())) r[std::size_t(i)] = std::move(node);
}

std::int32_t MapNode::sectorAt(std::int32_t row, std::int32_t column, std::int32_t level) const {
    // Unchecked in the map's own Part; out of the table it reads as no sector rather than
    // reading past the end.
    const std::int64_t i = cellIndex(row, column, level);
    return i < 0 ? -1 : sectorMap[std::size_t(i)];
}

// Gives the same answer as sectorAt, whose index is already bounds-checked.
std::int32_t MapNode::safeSectorAt(std::int32_t row, std::int32_t column, std::int32_t level) const {
    return sectorAt(row, column, level);
}

// Any id is stored as given, without checking that a sector with it exists; a place outside the
// map is ignored.
void MapNode::setSectorAt(std::int32_t row, std::int32_t column, std::int32_t level, std::int32_t id) {
    const std::int64_t i = cellIndex(row, column, level);
    if (i >= 0) sectorMap[std::size_t(i)] = id;
}

bool MapNode::hasSector(double id) const { return getSector(id) != nullptr; }

// Searches the list from the front, so the first of two sectors sharing an id wins. The comparison
// is exact, and a NaN id finds nothing.
std::shared_ptr<Sector> MapNode::getSector(double id) const {
    for (const auto& s : sectors) {
        if (s && double(s->id) == id) return s;
    }
    return nullptr;
}

// Duplicates are not filtered out. The map must already be held by a shared_ptr, because
// shared_from_this needs an owner to share.
void MapNode::addSector(const std::shared_ptr<Sector>& sector) {
    if (!sector) return;
    sectors.push_back(sector);
    sector->owner = std::static_pointer_cast<MapNode>(shared_from_this());
}

ORVINT_STATIC_STATE(MapNode, "MapNode");

// The quoted names are the keys for reaching members by name, so renaming one breaks its users
// even though the code still compiles. The grid sizes are computed from other fields and are
// registered without a setter.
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
        .field("costMatrix", &MapNode::costMatrix)
        .field("mapPNTiles", &MapNode::mapPNTiles)
        .property("gridWidth", &MapNode::gridWidth, nullptr)
        .property("gridHeight", &MapNode::gridHeight, nullptr)
        .property("gridDepth", &MapNode::gridDepth, nullptr)
        .method("initialize", &MapNode::initialize)
        .method("nodeAtGrid", &MapNode::nodeAtGrid)
        .method("nodeAtGridXYZ", &MapNode::nodeAtGridXYZ)
        .method("sectorAt", &MapNode::sectorAt)
        .method("safeSectorAt", &MapNode::safeSectorAt)
        .method("setSectorAt", &MapNode::setSectorAt)
        .method("hasSector", &MapNode::hasSector)
        .method("getSector", &MapNode::getSector)
        .method("addSector", &MapNode::addSector)
        .method("addToPopulationMap", &MapNode::addToPopulationMap)
        .method("removeFromPopulationMap", &MapNode::removeFromPopulationMap)
        .method("blockerAtPosition", &MapNode::blockerAtPosition)
        .method("blockerAtScenePosition", &MapNode::blockerAtScenePosition)
        .method("get_gridWidth", &MapNode::gridWidth)
        .method("get_gridHeight", &MapNode::gridHeight)
        .method("get_gridDepth", &MapNode::gridDepth);
    // player is a weak_ptr, so the map does not keep its player alive; it is registered through a
    // helper of its own.
    isometric_fields::weakField(c, "player", &MapNode::player);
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
}
