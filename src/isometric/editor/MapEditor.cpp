// `MapEditor`: its state, opening and closing the edited map, the alert list, and the
// registration by name.
#include "isometric/editor/MapEditor.h"

#include "com/quorbel/graphics/BitmapWrapper.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/light/VLight.h"
#include "isometric/map/MapExit.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Palette.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Tile.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Dynamic.h"
#include "platform/core/StaticState.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>
#include <utility>

// Keeps the whole editor state in one function-local object, made on the first call, and builds
// the open, close and change checks on it. Opening a map fetches it from ResourceHandler and
// records two baselines, a link to the map plus its file text: one as opened, one as last kept.
// The change checks serialise the map again and compare with a baseline, and closing uses the
// opened one to raise a flag that a later call takes. The registration at the end publishes the
// fields of this same object by address, so it must stay the one instance.
MapEditor::State& MapEditor::state() {
    static State s;
    return s;
}

// Assigns a fresh State into the existing object instead of replacing it, so references from
// state() and the field addresses given to the registration stay valid. The old values, the
// baselines and the changed-map flag included, are overwritten together.
void MapEditor::resetStatics() { state() = State{}; }

ORVINT_STATIC_STATE(MapEditor, "MapEditor");

// ---- the edited map ----

bool MapEditor::setCurrentMap(const std::string& name) {
    // A name that ResourceHandler does not know leaves currentMap null, yet the steps below still
    // run: the baselines then become a null link and an empty text, and the call returns false.
    auto& s = state();
    // No check for a map already open: opening replaces it, and an unknown name leaves none.
    s.currentMap = ResourceHandler::getMapData(name);
    // A sector ID has meaning only within its own map, so the selection from the previous map must
    // not carry over.
    s.currentSectorID = -1;
    // Set even when no map was found, so the level alone does not prove that a map is open;
    // hasUnsavedChanges tests currentMap first for that reason.
    s.mapLoadLevel = MAP_LOAD_LEVEL_CAN_EDIT;
    // Must follow the assignment of currentMap, because markKept takes its snapshot from there.
    // Both baselines start from this one snapshot, so the map is serialised once here.
    markKept();
    // From here on the two baselines part: another markKept moves only the kept pair, while the
    // opened pair stays as it was when this map was opened.
    s.openedMap = s.keptMap;
    s.openedText = s.keptText;
    return s.currentMap != nullptr;
}

// Makes the map's present content the baseline for hasUnsavedChanges. It stores the full file
// text, not a dirty flag, so an edit that is later undone counts as no change. The opened baseline
// is left alone, so loadedMapChanged can still report a difference after this call.
void MapEditor::markKept() {
    auto& s = state();
    s.keptMap = s.currentMap;
    // With no map open the text is empty; the test also keeps the null pointer from being
    // dereferenced.
    s.keptText = s.currentMap ? mapFileText(*s.currentMap) : std::string();
}

// Compares by content: if the kept text is A and an edit makes it B, the answer is true, and
// editing back to A makes it false again. The price is a full serialisation of the map whenever
// the cheaper tests do not settle it, so it is a costly call to make on every frame.
bool MapEditor::hasUnsavedChanges() {
    const auto& s = state();
    // A map still below the editable level, such as one whose dimensions or tiles are being set
    // up, is reported as having nothing unsaved.
    if (!s.currentMap || s.mapLoadLevel != MAP_LOAD_LEVEL_CAN_EDIT) return false;
    // Identity comes first: currentMap is also registered as a field and can be replaced without
    // markKept, and a map that was never kept counts as unsaved whatever its text. The same holds
    // when the kept map is gone, since lock() then gives null. Only for the same map is the text
    // built and compared.
    return s.keptMap.lock() != s.currentMap || mapFileText(*s.currentMap) != s.keptText;
}

// Reads and clears the flag in one step, so one change is reported once: after closing a changed
// map the first call returns true and the next false, until another changed map is closed.
bool MapEditor::takeChangedMapClosed() { return std::exchange(state().changedMapClosed, false); }

// Asks whether the map that ResourceHandler holds now differs from what was opened, whether or not
// the edits were kept. Example: opened with text A, edited to B, then markKept: hasUnsavedChanges
// gives false, this gives true.
bool MapEditor::loadedMapChanged() {
    const auto& s = state();
    // The opened text describes one particular map object, so a current map that came from
    // elsewhere has no baseline here and gives false.
    if (!s.currentMap || s.openedMap.lock() != s.currentMap) return false;
    const auto& maps = ResourceHandler::state().maps;
    // Searches by pointer, not by name: an equal copy in the list does not count. Once the list
    // has dropped this object, its edits no longer affect what the list hands out, and the answer
    // is false.
    if (std::find(maps.begin(), maps.end(), s.currentMap) == maps.end()) return false;
    return mapFileText(*s.currentMap) != s.openedText;
}

// The argument is ignored and the result is true even when no map was open. Unsaved edits do not
// stop the closing, so a caller that wants to ask about them must call hasUnsavedChanges
// beforehand.
bool MapEditor::closeMap(bool) {
    auto& s = state();
    // Has to run before currentMap is cleared, since loadedMapChanged answers false without a map.
    // The flag is only raised here, so closing an unchanged map afterwards does not erase a change
    // that nobody has taken yet.
    if (loadedMapChanged()) s.changedMapClosed = true;
    s.currentMap = nullptr;
    // The camera goes back to the origin so that the next map does not start at a position taken
    // from this one.
    s.camera_r = s.camera_c = s.camera_l = 0;
    return true;
}

// ---- alerts ----

void MapEditor::appendAlert(const std::string& text) {
    auto& alerts = state().alerts;
    // The list is held by pointer and may be null; the alert is then dropped silently.
    if (alerts) alerts->push_back(text);
}

std::string MapEditor::lastAlert() {
    const auto& alerts = state().alerts;
    // A missing list and an empty one both give an empty string, which a caller cannot tell from
    // an alert with empty text. The result is a copy, so later appends do not affect it.
    return alerts && !alerts->empty() ? alerts->back() : std::string();
}

// ---- by name ----

namespace {

// One row ties together the two names registered for an image, its path and its place in State, so
// adding an image means adding a row here and a member in State.
struct MapEditorImageField {
    const char* constant;
    const char* path;
    const char* field;
    // A pointer to member names the field without naming an object, so the table can be constant
    // and is applied to the live state only at registration.
    MapEditor::BitmapPtr MapEditor::State::*image;
};

// The editor images: the constant naming each path, and the field the view loads it into.
const MapEditorImageField MAP_EDITOR_IMAGES[] = {
    {"CURSOR_IMG_NAME", "ed-images/grid-cursor.png", "image_cursor", &MapEditor::State::image_cursor},
    {"GRID_IMG_NAME", "ed-images/grid-empty.png", "image_grid", &MapEditor::State::image_grid},
    {"NONE_SECTOR_NAME", "ed-images/grid-none.png", "image_none", &MapEditor::State::image_none},
    {"NONE2_SECTOR_NAME", "ed-images/grid-none2.png", "image_none2", &MapEditor::State::image_none2},
    {"GRID_SECTOR_NAME1", "ed-images/grid-my-sector1.png", "image_sector1", &MapEditor::State::image_sector1},
    {"GRID_SECTOR_NAME2", "ed-images/grid-my-sector2.png", "image_sector2", &MapEditor::State::image_sector2},
    {"DIR_LIGHT_ICON_NAME", "ed-images/dir-light.png", "image_dir_light", &MapEditor::State::image_dir_light},
    {"FLOOD_LIGHT_ICON_NAME", "ed-images/flood-light.png", "image_flood_light", &MapEditor::State::image_flood_light},
    {"DIR_LIGHT2_ICON_NAME", "ed-images/dir-light2.png", "image_dir_light2", &MapEditor::State::image_dir_light2},
    {"FLOOD_LIGHT2_ICON_NAME", "ed-images/flood-light2.png", "image_flood_light2",
     &MapEditor::State::image_flood_light2},
    {"DIR_LIGHT3_ICON_NAME", "ed-images/dir-light3.png", "image_dir_light3", &MapEditor::State::image_dir_light3},
    {"FLOOD_LIGHT3_ICON_NAME", "ed-images/flood-light3.png", "image_flood_light3",
     &MapEditor::State::image_flood_light3},
    {"DOOR_DIR_2_NAME", "ed-images/doorway-2.png", "image_door_dir_2", &MapEditor::State::image_door_dir_2},
    {"DOOR_DIR_4_NAME", "ed-images/doorway-4.png", "image_door_dir_4", &MapEditor::State::image_door_dir_4},
    {"DOOR_DIR_6_NAME", "ed-images/doorway-6.png", "image_door_dir_6", &MapEditor::State::image_door_dir_6},
    {"DOOR_DIR_8_NAME", "ed-images/doorway-8.png", "image_door_dir_8", &MapEditor::State::image_door_dir_8},
    {"DOOR_DIR_D_NAME", "ed-images/doorway-d.png", "image_door_dir_d", &MapEditor::State::image_door_dir_d},
    {"DOOR_DIR_U_NAME", "ed-images/doorway-u.png", "image_door_dir_u", &MapEditor::State::image_door_dir_u},
    {"SPECIALTAG_NAME", "ed-images/specialtag.png", "image_specialtag", &MapEditor::State::image_specialtag},
};

}  // namespace

// Registers by address, not by value: the constants through static copies and the fields inside
// the one State object. Everything whose address is passed must therefore outlive this body, and a
// new local added here needs static storage too.
ORVINT_REGISTER_STATICS(MapEditor, "MapEditor") {
    using M = MapEditor;
    using platform::core::Dynamic;
    // Binding a reference matters: with a plain auto this would be a copy, and the addresses below
    // would point into a local that dies at the end of the body.
    auto& s = M::state();
    // ---- constants ----
    static const std::int32_t maxDim = M::MAX_DIM, maxTSize = M::MAX_TSIZE, maxTDepth = M::MAX_TDEPTH,
                              gridTypes = M::NUM_SECTOR_GRID_TYPES, levelNew = M::MAP_LOAD_LEVEL_NEW,
                              levelSetDim = M::MAP_LOAD_LEVEL_SET_DIM, levelSetTile = M::MAP_LOAD_LEVEL_SET_TILE,
                              levelCanEdit = M::MAP_LOAD_LEVEL_CAN_EDIT;
    static const std::string invisTileName = M::INVIS_TILE_NAME, airTileName = M::AIR_TILE_NAME;
    c.staticReadOnly("MAX_DIM", &maxDim)
        .staticReadOnly("MAX_TSIZE", &maxTSize)
        .staticReadOnly("MAX_TDEPTH", &maxTDepth)
        .staticReadOnly("NUM_SECTOR_GRID_TYPES", &gridTypes)
        .staticReadOnly("MAP_LOAD_LEVEL_NEW", &levelNew)
        .staticReadOnly("MAP_LOAD_LEVEL_SET_DIM", &levelSetDim)
        .staticReadOnly("MAP_LOAD_LEVEL_SET_TILE", &levelSetTile)
        .staticReadOnly("MAP_LOAD_LEVEL_CAN_EDIT", &levelCanEdit)
        .staticReadOnly("INVIS_TILE_NAME", &invisTileName)
        .staticReadOnly("AIR_TILE_NAME", &airTileName);
    // Built once, in table order, so that index i means the same image in both. The strings are
    // registered by address and the vector is const, so no later growth can move them.
    static const std::vector<std::string> imagePaths = [] {
        std::vector<std::string> paths;
        for (const auto& image : MAP_EDITOR_IMAGES) paths.emplace_back(image.path);
        return paths;
    }();
    // For i = 0 this registers CURSOR_IMG_NAME with the path ed-images/grid-cursor.png, read-only,
    // and image_cursor as the field s.image_cursor.
    for (std::size_t i = 0; i < imagePaths.size(); ++i) {
        c.staticReadOnly(MAP_EDITOR_IMAGES[i].constant, &imagePaths[i]);
        c.staticField(MAP_EDITOR_IMAGES[i].field, &(s.*MAP_EDITOR_IMAGES[i].image));
    }

    // ---- the edited map, view window, cursor, camera, highlight ----
    c.staticField("currentMap", &s.currentMap)
        .staticField("mapLoadLevel", &s.mapLoadLevel)
        .staticField("view_width", &s.view_width)
        .staticField("view_height", &s.view_height)
        .staticField("view_depth", &s.view_depth)
        .staticField("cursor_r", &s.cursor_r)
        .staticField("cursor_c", &s.cursor_c)
        .staticField("cursor_l", &s.cursor_l)
        .staticField("camera_r", &s.camera_r)
        .staticField("camera_c", &s.camera_c)
        .staticField("camera_l", &s.camera_l)
        .staticField("origin_x", &s.origin_x)
        .staticField("origin_y", &s.origin_y)
        .staticField("margin_x", &s.margin_x)
        .staticField("margin_y", &s.margin_y)
        .staticField("start_r", &s.start_r)
        .staticField("start_c", &s.start_c)
        .staticField("start_l", &s.start_l)
        .staticField("isHighlighting", &s.isHighlighting)
        .staticField("doHighlight", &s.doHighlight);
    // ---- display toggles, selection ----
    c.staticField("showGrid", &s.showGrid)
        .staticField("sector_grid_type", &s.sector_grid_type)
        .staticField("showCurrentSector", &s.showCurrentSector)
        .staticField("followSector", &s.followSector)
        .staticField("showDoors", &s.showDoors)
        .staticField("currentSectorID", &s.currentSectorID)
        .staticField("selected_sector", &s.selected_sector);
    // ---- layers and cell images ----
    c.staticField("mapLayerID", &s.mapLayerID)
        .staticField("spriteLayerID", &s.spriteLayerID)
        .staticField("gridLayerID", &s.gridLayerID)
        .staticField("fxLayerID", &s.fxLayerID)
        .staticField("cursorLayerID", &s.cursorLayerID)
        .staticField("mlayer", &s.mlayer)
        .staticField("slayer", &s.slayer)
        .staticField("glayer", &s.glayer)
        .staticField("fxlayer", &s.fxlayer)
        .staticField("clayer", &s.clayer)
        .staticField("psuedoMapLayers", &s.psuedoMapLayers)
        .staticField("psuedoSpriteLayers", &s.psuedoSpriteLayers)
        .staticField("psuedoGridLayers", &s.psuedoGridLayers)
        .staticField("psuedofxLayers", &s.psuedofxLayers)
        .staticField("drawMap", &s.drawMap)
        .staticField("spriteMap", &s.spriteMap)
        .staticField("gridMap", &s.gridMap)
        .staticField("fxMap", &s.fxMap)
        .staticField("cursor", &s.cursor);
    // ---- alerts, palette, tiles ----
    c.staticField("alerts", &s.alerts)
        .staticField("currentPalette", &s.currentPalette)
        .staticField("currentTile", &s.currentTile)
        .staticField("invisTile", &s.invisTile)
        .staticField("airTile", &s.airTile);

    // ---- operations ----
    c.staticMethod("setCurrentMap", &M::setCurrentMap)
        .staticMethod("closeMap", &M::closeMap)
        .staticMethod("initVariables", &M::initVariables)
        .staticMethod("appendAlert", &M::appendAlert)
        .staticMethod("lastAlert", &M::lastAlert)
        .staticMethod("setNewMap", &M::setNewMap)
        .staticMethod("setName", &M::setName)
        .staticMethod("getName", &M::getName)
        .staticMethod("setDescription", &M::setDescription)
        .staticMethod("setShortDesc", &M::setShortDesc)
        .staticMethod("setMapWidth", &M::setMapWidth)
        .staticMethod("setMapHeight", &M::setMapHeight)
        .staticMethod("setMapDepth", &M::setMapDepth)
        .staticMethod("setMapDimensions", &M::setMapDimensions)
        .staticMethod("setMapInit", &M::setMapInit)
        .staticMethod("setTileSize", &M::setTileSize)
        .staticMethod("setTileDepth", &M::setTileDepth)
        .staticMethod("setMapTileDimensions", &M::setMapTileDimensions)
        .staticMethod("getSectorSID", &M::getSectorSID)
        .staticMethod("getSectorDatas", &M::getSectorDatas)
        .staticMethod("mapExitDataString", &M::mapExitDataString)
        .staticMethod("buildWalls", &M::buildWalls)
        .staticMethod("saveMapAs", &M::saveMapAs)
        .staticMethod("saveRecoveryCopy", &M::saveRecoveryCopy)
        .staticMethod("setRenderingLayer", &M::setRenderingLayer)
        .staticMethod("setSpriteLayer", &M::setSpriteLayer)
        .staticMethod("setfxLayer", &M::setfxLayer)
        .staticMethod("setCursorLayer", &M::setCursorLayer)
        .staticMethod("setGridLayer", &M::setGridLayer)
        .staticMethod("initDrawingLayer", &M::initDrawingLayer)
        .staticMethod("load_images", &M::load_images)
        .staticMethod("initSprites", &M::initSprites)
        .staticMethod("xSceneAtRC", &M::xSceneAtRC)
        .staticMethod("ySceneAtRC", &M::ySceneAtRC)
        .staticMethod("gridImage", &M::gridImage)
        .staticMethod("imageAtMapLayer", &M::imageAtMapLayer)
        .staticMethod("moveCursorTo", &M::moveCursorTo)
        .staticMethod("moveCursorBy", &M::moveCursorBy)
        .staticMethod("setCameraToSector", &M::setCameraToSector)
        .staticMethod("setSceneCamera", &M::setSceneCamera)
        .staticMethod("beginHighlight", &M::beginHighlight)
        .staticMethod("endHighlight", &M::endHighlight)
        .staticMethod("clearHighlight", &M::clearHighlight)
        .staticMethod("toggleGridDisplay", &M::toggleGridDisplay)
        .staticMethod("cycleSectorGridTypes", &M::cycleSectorGridTypes)
        .staticMethod("toggleSectorView", &M::toggleSectorView)
        .staticMethod("toggleFollowSector", &M::toggleFollowSector)
        .staticMethod("toggleShowDoors", &M::toggleShowDoors)
        .staticMethod("displayUpdate", &M::displayUpdate, {Dynamic(true)})
        .staticMethod("setOneTile", &M::setOneTile)
        .staticMethod("paintTiles", &M::paintTiles)
        .staticMethod("setTileRCL", &M::setTileRCL, {Dynamic(), Dynamic(), Dynamic(), Dynamic(true)})
        .staticMethod("mapDeleteTile", &M::mapDeleteTile)
        .staticMethod("mapDeleteRCL", &M::mapDeleteRCL)
        .staticMethod("spriteDeleteRCL", &M::spriteDeleteRCL)
        .staticMethod("makeInvisibleWalls", &M::makeInvisibleWalls)
        .staticMethod("deleteInvisibleWalls", &M::deleteInvisibleWalls)
        .staticMethod("makeAirTiles", &M::makeAirTiles)
        .staticMethod("deleteAirTiles", &M::deleteAirTiles)
        .staticMethod("moveSectorUp", &M::moveSectorUp)
        .staticMethod("moveSectorDown", &M::moveSectorDown)
        .staticMethod("addSector", &M::addSector)
        .staticMethod("addTileSector", &M::addTileSector)
        .staticMethod("deleteTileSector", &M::deleteTileSector)
        .staticMethod("autoSizeSector", &M::autoSizeSector)
        .staticMethod("configureSectorData", &M::configureSectorData)
        .staticMethod("importConfigureSectorData", &M::importConfigureSectorData)
        .staticMethod("setSectorAmbient", &M::setSectorAmbient)
        .staticMethod("getSectorAmbientBase", &M::getSectorAmbientBase)
        .staticMethod("getSectorAmbientMult", &M::getSectorAmbientMult)
        .staticMethod("findDoorways", &M::findDoorways)
        .staticMethod("buildSectorGraph", &M::buildSectorGraph)
        .staticMethod("buildInSectorGraph", &M::buildInSectorGraph)
        .staticMethod("getSectorLightData", &M::getSectorLightData)
        .staticMethod("getSectorLightDatas", &M::getSectorLightDatas)
        .staticMethod("addSectorLight", &M::addSectorLight)
        .staticMethod("setSectorLightData", &M::setSectorLightData)
        .staticMethod("deleteSectorLightData", &M::deleteSectorLightData)
        .staticMethod("lightDataString", &M::lightDataString)
        .staticMethod("getMapExitData", &M::getMapExitData)
        .staticMethod("getMapExitDatas", &M::getMapExitDatas)
        .staticMethod("addMapExit", &M::addMapExit)
        .staticMethod("importConfigureExitData", &M::importConfigureExitData)
        .staticMethod("removeMapExit", &M::removeMapExit)
        .staticMethod("getTiles", &M::getTiles)
        .staticMethod("getTile", &M::getTile)
        .staticMethod("getTileDatas", &M::getTileDatas)
        .staticMethod("setPaletteByDescription", &M::setPaletteByDescription)
        .staticMethod("setTileByName", &M::setTileByName)
        .staticMethod("canConfigureTile", &M::canConfigureTile)
        .staticMethod("canConfigureSprite", &M::canConfigureSprite)
        .staticMethod("getTileSpecialData", &M::getTileSpecialData)
        .staticMethod("getSpriteSpecialData", &M::getSpriteSpecialData)
        .staticMethod("setTileSpecialData", &M::setTileSpecialData)
        .staticMethod("setSpriteSpecialData", &M::setSpriteSpecialData)
        .staticMethod("computedMinRow", &M::computedMinRow)
        .staticMethod("computedMinCol", &M::computedMinCol)
        .staticMethod("computedMinLvl", &M::computedMinLvl)
        .staticMethod("showSectorGraph", &M::showSectorGraph)
        .staticMethod("ssgWidth", &M::ssgWidth)
        .staticMethod("ssgHeight", &M::ssgHeight)
        .staticMethod("showInSectorGraph", &M::showInSectorGraph)
        .staticMethod("isssgWidth", &M::isssgWidth)
        .staticMethod("isssgHeight", &M::isssgHeight);
}
