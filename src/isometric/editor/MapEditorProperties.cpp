// `MapEditor`: a new map and its properties (name, descriptions, sizes, tile sizes, the grid), and
// the sector list, the exit line and the walls of the edited map.
#include "isometric/editor/MapEditor.h"

#include "isometric/assets/ResourceHandler.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <optional>

namespace {

const std::string NO_MAP = "No map loaded.";
const std::string ALREADY_INITIALIZED = "Map already initialized.";
const std::string NOT_INITIALIZED = "Map not initialized.";

// The message names 0 as the lower end although 0 is refused.
std::string outOfRange(std::int32_t limit) { return "Value must be element of [0," + std::to_string(limit) + "]."; }

bool editorRefuses(const char* code, const std::string& message) {
    IsoErrors::report(code, message);
    return false;
}

// The codes of one size setter: no map, the wrong initialization state, out of range.
struct SizeCodes {
    const char* noMap;
    const char* wrongState;
    const char* outOfRange;
};

// The sizes are set before the grid is built, the tile sizes after: `initialized` must be `before`.
bool setEditedSize(std::int32_t MapNode::*field, std::int32_t value, std::int32_t limit, bool wantInitialized,
                   const SizeCodes& codes) {
    const auto& map = MapEditor::state().currentMap;
    if (!map) return editorRefuses(codes.noMap, NO_MAP);
    if (map->initialized != wantInitialized) {
        return editorRefuses(codes.wrongState, wantInitialized ? NOT_INITIALIZED : ALREADY_INITIALIZED);
    }
    if (value < 1 || value > limit) return editorRefuses(codes.outOfRange, outOfRange(limit));
    (*map).*field = value;
    return true;
}

// The descriptions change only on a map whose grid is built.
template <class Field>
bool setEditedText(Field MapNode::*field, const std::string& text, const char* noMap, const char* notInitialized) {
    const auto& map = MapEditor::state().currentMap;
    if (!map) return editorRefuses(noMap, NO_MAP);
    if (!map->initialized) return editorRefuses(notInitialized, NOT_INITIALIZED);
    (*map).*field = text;
    return true;
}

}  // namespace

// ---- a new map ----

bool MapEditor::setNewMap(const std::string& name) {
    auto& s = state();
    if (s.currentMap) return editorRefuses("ME00", "Cannot setNewMap already a map loaded.");
    if (ResourceHandler::getMapData(name)) {
        return editorRefuses("ME01", "Cannot setNewMap already a map \"" + name + "\".");
    }
    // Not registered as an asset: the new map lives in the editor until it is saved.
    s.currentMap = std::make_shared<MapNode>(name);
    // The light reach a new map's file states.
    s.currentMap->sceneLightReach = 512;
    s.currentSectorID = -1;
    s.mapLoadLevel = MAP_LOAD_LEVEL_NEW;
    return true;
}

bool MapEditor::setName(const std::string& name) {
    auto& s = state();
    if (!s.currentMap) return editorRefuses("ME23", NO_MAP);
    // An opened map is the registry's own: the registry must find it under the new name only, and
    // its index, which knows the old name, cannot see a rename by itself.
    s.currentMap->name = name;
    ResourceHandler::state().mapIndex.clear();
    if (s.mapLoadLevel == MAP_LOAD_LEVEL_NEW) s.mapLoadLevel = MAP_LOAD_LEVEL_SET_DIM;
    return true;
}

std::string MapEditor::getName() {
    const auto& map = state().currentMap;
    if (!map) {
        IsoErrors::report("ME24", NO_MAP);
        return {};
    }
    return map->name;
}

bool MapEditor::setDescription(const std::string& text) {
    return setEditedText(&MapNode::description, text, "ME19", "ME20");
}

bool MapEditor::setShortDesc(const std::string& text) {
    return setEditedText(&MapNode::short_description, text, "ME21", "ME22");
}

// ---- sizes and the grid ----

bool MapEditor::setMapWidth(std::int32_t columns) {
    return setEditedSize(&MapNode::width, columns, MAX_DIM, false, {"ME02", "ME03", "ME08"});
}

bool MapEditor::setMapHeight(std::int32_t rows) {
    return setEditedSize(&MapNode::height, rows, MAX_DIM, false, {"ME04", "ME05", "ME09"});
}

bool MapEditor::setMapDepth(std::int32_t levels) {
    return setEditedSize(&MapNode::depth, levels, MAX_DIM, false, {"ME06", "ME07", "ME10"});
}

bool MapEditor::setMapDimensions(std::int32_t rows, std::int32_t columns, std::int32_t levels) {
    // The reader refuses maps over 2^20 cells, which sides of up to 128 each can reach.
    const auto side = [](std::int32_t v) { return v >= 1 && v <= MAX_DIM; };
    if (side(rows) && side(columns) && side(levels) && state().currentMap && !state().currentMap->initialized) {
        const std::int64_t cells = std::int64_t(rows) * columns * levels;
        if (cells > MapNode::MAX_CELLS) return editorRefuses("ME59", "Map too large: " + std::to_string(cells) + " cells.");
    }
    // Sizes set before a refusal stay set.
    if (!setMapHeight(rows) || !setMapWidth(columns) || !setMapDepth(levels)) return false;
    auto& s = state();
    if (s.mapLoadLevel == MAP_LOAD_LEVEL_SET_DIM) {
        s.currentMap->initialize();
        s.mapLoadLevel = MAP_LOAD_LEVEL_SET_TILE;
    }
    return true;
}

bool MapEditor::setMapInit() {
    const auto& map = state().currentMap;
    if (!map) return editorRefuses("ME11", NO_MAP);
    if (map->initialized) return editorRefuses("ME12", ALREADY_INITIALIZED);
    // The sizes are not looked at: a map still 0 x 0 x 0 gets an empty grid.
    map->initialize();
    return true;
}

bool MapEditor::setTileSize(std::int32_t size) {
    return setEditedSize(&MapNode::tileSize, size, MAX_TSIZE, true, {"ME13", "ME14", "ME15"});
}

bool MapEditor::setTileDepth(std::int32_t depth) {
    return setEditedSize(&MapNode::tileDepth, depth, MAX_TDEPTH, true, {"ME16", "ME17", "ME18"});
}

bool MapEditor::setMapTileDimensions(std::int32_t size, std::int32_t depth) {
    // The map's processing at every start draws a level as a whole number of tiles high (MN16): a
    // map saved with any other pair would stop the next start with no word of which map it is.
    const auto inRange = [](std::int32_t v, std::int32_t max) { return v >= 1 && v <= max; };
    if (inRange(size, MAX_TSIZE) && inRange(depth, MAX_TDEPTH) && state().currentMap &&
        state().currentMap->initialized && depth % size != 0) {
        return editorRefuses("ME61", "Tile depth " + std::to_string(depth) + " is not a whole multiple of the tile size " +
                                         std::to_string(size) + ".");
    }
    if (!setTileSize(size) || !setTileDepth(depth)) return false;
    auto& s = state();
    if (s.mapLoadLevel == MAP_LOAD_LEVEL_SET_TILE) {
        s.mapLoadLevel = MAP_LOAD_LEVEL_CAN_EDIT;
        // A new map just completed holds nothing a person made yet.
        markKept();
    }
    return true;
}

// ---- sectors, exits, walls ----

std::int32_t MapEditor::getSectorSID() {
    const auto& map = state().currentMap;
    std::optional<std::int32_t> highest;
    if (map) {
        for (const auto& sector : map->sectors) {
            if (sector) highest = std::max(highest.value_or(sector->id), sector->id);
        }
    }
    return highest ? *highest + 1 : 0;
}

MapEditor::Row MapEditor::getSectorDatas() {
    Row rows = Row::array();
    const auto& map = state().currentMap;
    if (!map) return rows;
    for (const auto& sector : map->sectors) {
        if (!sector) continue;
        rows.push(Row::array({Row(sector->id), Row(sector->referenceName), Row(sector->displayName)}));
    }
    return rows;
}

std::string MapEditor::mapExitDataString(const Row& row, bool) {
    return row[1].toString() + " -> " + row[2].toString() + "." + row[3].toString();
}

void MapEditor::buildWalls() {
    const auto& map = state().currentMap;
    if (!map) return;
    TRACE_CLASS("MapEditor", "buildWalls function...");
    map->buildWalls();
}
