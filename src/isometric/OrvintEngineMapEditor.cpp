// `OrvintEngine`: its map-editor family, the editor front end's and the boot console's whole
// vocabulary. Most members forward one call to `MapEditor`; the readers return its statics; a few
// add a check of their own (a new map by the name "new", the alert list's queries, the cursor's
// sector, the selected sector's cells, FD08 for walls without a map, FD09 for a bad file name).
#include "isometric/OrvintEngine.h"

#include "isometric/core/OrvintIsometric.h"
#include "isometric/editor/MapEditor.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Palette.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Tile.h"
#include "platform/core/Dynamic.h"
#include "platform/io/Files.h"

namespace {

// The name a new map starts with; the console gives it its own through setMapName.
constexpr const char* NEW_MAP_NAME = "Untitled";

// Hands out a reference to the editor's one shared state, not a copy. The readers below therefore
// see whatever the last `MapEditor` call left there, and `mapEditorClearAlerts` changes the real
// list through it. Take the reference afresh in each call, as the members here do.
MapEditor::State& editorState() { return MapEditor::state(); }

}  // namespace

// ---- the edited map and the alerts ----

bool OrvintEngine::setCurrentMap(const std::string& name) {
    // Exactly these two spellings: "New" is a map name like any other.
    if (name == "new" || name == "NEW") return MapEditor::setNewMap(NEW_MAP_NAME);
    // The name goes on untrimmed and unchecked, so "new " with a trailing space or an empty string
    // is treated as the name of a map to open, not as a request for a new one.
    return MapEditor::setCurrentMap(name);
}

bool OrvintEngine::closeMap(bool flag) { return MapEditor::closeMap(flag); }

bool OrvintEngine::mapHasUnsavedChanges() { return MapEditor::hasUnsavedChanges(); }

std::int32_t OrvintEngine::mapEditorLoadLevel() { return editorState().mapLoadLevel; }

std::string OrvintEngine::mapEditorLastAlert() { return MapEditor::lastAlert(); }

bool OrvintEngine::mapEditorHasAlerts() {
    // The list itself may be absent, so that is tested before it is looked into. An absent list
    // and an empty one both answer false, and a caller cannot tell them apart here.
    const auto& alerts = editorState().alerts;
    return alerts && !alerts->empty();
}

// Clears by building a fresh empty list in place of the old one, so nothing may hold on to an
// element of the old list across this call. An absent or already empty list is left as it is.
void OrvintEngine::mapEditorClearAlerts() {
    // A null list stays null: alerts before the view starts are dropped, not kept.
    if (mapEditorHasAlerts()) editorState().alerts.emplace();
}

// ---- layers and display ----

void OrvintEngine::setMapEditorRenderingLayer(std::int32_t id) { MapEditor::setRenderingLayer(id); }
// The id is passed on as given, here and in the other layer setters of this group; none of them
// returns a result, so a caller learns nothing about a bad id from the call.
void OrvintEngine::setMapEditorSpriteLayer(std::int32_t id) { MapEditor::setSpriteLayer(id); }
void OrvintEngine::setMapEditorfxLayer(std::int32_t id) { MapEditor::setfxLayer(id); }
void OrvintEngine::setMapEditorCursorLayer(std::int32_t id) { MapEditor::setCursorLayer(id); }
void OrvintEngine::setMapEditorGridLayer(std::int32_t id) { MapEditor::setGridLayer(id); }
void OrvintEngine::initMapDrawingLayer() { MapEditor::initDrawingLayer(); }
void OrvintEngine::toggleGridDisplay() { MapEditor::toggleGridDisplay(); }
void OrvintEngine::cycleSectorGridTypes() { MapEditor::cycleSectorGridTypes(); }
void OrvintEngine::toggleSectorView() { MapEditor::toggleSectorView(); }
void OrvintEngine::toggleFollowSector() { MapEditor::toggleFollowSector(); }
void OrvintEngine::toggleShowDoors() { MapEditor::toggleShowDoors(); }
// The three flag readers look straight at the state and change nothing. The toggles above take no
// target value, so a caller that wants a certain setting has to read the flag first and toggle
// only when it differs.
bool OrvintEngine::isGridDisplay() { return editorState().showGrid; }
bool OrvintEngine::isSectorView() { return editorState().showCurrentSector; }
bool OrvintEngine::isFollowSector() { return editorState().followSector; }

// ---- cursor and highlight ----

bool OrvintEngine::moveCursorTo(std::int32_t row, std::int32_t column, std::int32_t level) {
    // The order is row, column, level, the same as in `mapCursorSector` and the map's dimensions.
    // All three are plain integers, so swapped arguments compile without a word and move the
    // cursor elsewhere.
    return MapEditor::moveCursorTo(row, column, level);
}

bool OrvintEngine::moveCursorBy(std::int32_t rows, std::int32_t columns, std::int32_t levels) {
    // These are signed steps, not a position: -1 for `rows` asks for one row less. No range is
    // checked here; the result is the editor's own answer.
    return MapEditor::moveCursorBy(rows, columns, levels);
}

// The cursor's coordinates are returned without asking whether a map is open, so a number from
// these three readers is no proof of one. `mapCursorSector` does ask.
std::int32_t OrvintEngine::mapCursorRow() { return editorState().cursor_r; }
std::int32_t OrvintEngine::mapCursorCol() { return editorState().cursor_c; }
std::int32_t OrvintEngine::mapCursorLvl() { return editorState().cursor_l; }

std::string OrvintEngine::mapCursorSector() {
    const auto& s = editorState();
    // Off the map no sector, where the plain lookup would read sector 0.
    const std::int32_t sector = s.currentMap ? s.currentMap->safeSectorAt(s.cursor_r, s.cursor_c, s.cursor_l) : -1;
    // Only negative numbers mean "no sector": 0 is a real sector and comes out as "0", 12 as "12",
    // while -1, from the lookup or from having no map, comes out as "-".
    return sector < 0 ? "-" : std::to_string(sector);
}

bool OrvintEngine::beginHighlight() { return MapEditor::beginHighlight(); }
bool OrvintEngine::endHighlight() { return MapEditor::endHighlight(); }

// ---- palettes and tiles ----

bool OrvintEngine::setPaletteByDescription(const std::string& description) {
    return MapEditor::setPaletteByDescription(description);
}

std::string OrvintEngine::currentPaletteName() {
    // No palette chosen yields an empty string rather than an error, which looks the same as a
    // palette whose name is empty. The description reader below follows the same rule.
    const auto& palette = editorState().currentPalette;
    return palette ? palette->name : std::string();
}

std::string OrvintEngine::currentPaletteDesc() {
    const auto& palette = editorState().currentPalette;
    return palette ? palette->description : std::string();
}

bool OrvintEngine::setTileByName(const std::string& name) { return MapEditor::setTileByName(name); }

std::string OrvintEngine::currentTileName() {
    // Tested for null because no tile may be chosen yet. The name is returned by value, so the
    // caller's string stays good when another tile is picked later.
    const auto& tile = editorState().currentTile;
    return tile ? tile->name : std::string();
}

OrvintEngine::EditorRow OrvintEngine::getTileDatas() { return MapEditor::getTileDatas(); }
bool OrvintEngine::mapSetTile() { return MapEditor::setOneTile(); }
bool OrvintEngine::mapDeleteTile() { return MapEditor::mapDeleteTile(); }
std::string OrvintEngine::canConfigureTile() { return MapEditor::canConfigureTile(); }
std::string OrvintEngine::canConfigureSprite() { return MapEditor::canConfigureSprite(); }
void OrvintEngine::makeInvisibleWalls() { MapEditor::makeInvisibleWalls(); }
void OrvintEngine::deleteInvisibleWalls() { MapEditor::deleteInvisibleWalls(); }
void OrvintEngine::makeAirTiles() { MapEditor::makeAirTiles(); }
void OrvintEngine::deleteAirTiles() { MapEditor::deleteAirTiles(); }

// ---- sectors and their ambient light ----

std::int32_t OrvintEngine::mapSectorTally() {
    // -1 says that no map is open, and 0 that the open map has an empty sector list, so a caller
    // must not treat the two alike or use the result as a size unchecked.
    const auto& map = editorState().currentMap;
    return map ? std::int32_t(map->sectors.size()) : -1;
}

std::int32_t OrvintEngine::mapSectorNumber() {
    // The -1 for "nothing selected" is what `mapAddTileSector` and `mapDeleteTileSector` test for,
    // so it must stay below every number a real sector may have.
    const auto& sector = editorState().selected_sector;
    return sector ? sector->id : -1;
}

std::int32_t OrvintEngine::getSectorSID() { return MapEditor::getSectorSID(); }

OrvintEngine::EditorRow OrvintEngine::getSectorDatas() { return MapEditor::getSectorDatas(); }

void OrvintEngine::mapAddSector(const std::string& referenceName, const std::string& displayName) {
    MapEditor::addSector(referenceName, displayName);
}

// Kept as the editor has always answered: a refusal for want of a sector is true, with its alert.
bool OrvintEngine::mapAddTileSector() {
    // The test is `>= 0` because sector 0 can be selected like any other; `> 0` would refuse it.
    if (mapSectorNumber() >= 0) return MapEditor::addTileSector();
    MapEditor::appendAlert("No sector selected.");
    return true;
}

bool OrvintEngine::mapDeleteTileSector() {
    // The same rule as for adding: without a selected sector the cell stays as it was, an alert is
    // appended and the answer is still true. True therefore does not prove that a cell was
    // removed.
    if (mapSectorNumber() >= 0) return MapEditor::deleteTileSector();
    MapEditor::appendAlert("No sector selected.");
    return true;
}

bool OrvintEngine::moveSectorUp() { return MapEditor::moveSectorUp(); }
bool OrvintEngine::moveSectorDown() { return MapEditor::moveSectorDown(); }
OrvintEngine::EditorRow OrvintEngine::configureSectorData() { return MapEditor::configureSectorData(); }
bool OrvintEngine::autoSizeSector() { return MapEditor::autoSizeSector(); }

bool OrvintEngine::importConfigureSectorData(const EditorRow& row) {
    return MapEditor::importConfigureSectorData(row);
}

void OrvintEngine::setSectorAmbient(std::int32_t index, double base, double mult) {
    // The index is not checked here, nor in the two readers below; `base` and `mult` are both
    // doubles, so only their order tells them apart.
    MapEditor::setSectorAmbient(index, base, mult);
}

double OrvintEngine::getSectorAmbientBase(std::int32_t index) { return MapEditor::getSectorAmbientBase(index); }
double OrvintEngine::getSectorAmbientMult(std::int32_t index) { return MapEditor::getSectorAmbientMult(index); }

// ---- sector lights and map exits ----

OrvintEngine::EditorRow OrvintEngine::getSectorLightDatas(std::int32_t index) {
    return MapEditor::getSectorLightDatas(index);
}

OrvintEngine::EditorRow OrvintEngine::addSectorLight(std::int32_t index) { return MapEditor::addSectorLight(index); }
bool OrvintEngine::setSectorLightData(const EditorRow& row) { return MapEditor::setSectorLightData(row); }
bool OrvintEngine::deleteSectorLightData(const EditorRow& row) { return MapEditor::deleteSectorLightData(row); }

std::string OrvintEngine::lightDataString(const EditorRow& row, bool wholeNumbers) {
    return MapEditor::lightDataString(row, wholeNumbers);
}

OrvintEngine::EditorRow OrvintEngine::getMapExitDatas(std::int32_t index) { return MapEditor::getMapExitDatas(index); }
OrvintEngine::EditorRow OrvintEngine::addMapExit(std::int32_t index) { return MapEditor::addMapExit(index); }
bool OrvintEngine::importConfigureExitData(const EditorRow& row) { return MapEditor::importConfigureExitData(row); }
bool OrvintEngine::removeMapExit(const EditorRow& row) { return MapEditor::removeMapExit(row); }

std::string OrvintEngine::mapExitDataString(const EditorRow& row, bool flag) {
    return MapEditor::mapExitDataString(row, flag);
}

// ---- special objects ----

OrvintEngine::EditorRow OrvintEngine::getTileSpecialData(bool create, const std::string& kind) {
    return MapEditor::getTileSpecialData(create, kind);
}

bool OrvintEngine::setTileSpecialData(const EditorRow& row) { return MapEditor::setTileSpecialData(row); }

OrvintEngine::EditorRow OrvintEngine::getSpriteSpecialData(bool create, const std::string& kind) {
    return MapEditor::getSpriteSpecialData(create, kind);
}

bool OrvintEngine::setSpriteSpecialData(const EditorRow& row) { return MapEditor::setSpriteSpecialData(row); }

// ---- doorways, walls and sector graphs ----

void OrvintEngine::findDoorways() { MapEditor::findDoorways(); }

void OrvintEngine::buildWalls() {
    // This looks at the editor's own map, not at `MapNode`'s. As the member returns nothing, the
    // FD08 report is the only sign to the caller that no walls were built.
    if (!editorState().currentMap) {
        OrvintIsometric::orvintError("FD08", "Null map referenced or currentMap not set.");
        return;
    }
    MapEditor::buildWalls();
}

bool OrvintEngine::buildSectorGraph() { return MapEditor::buildSectorGraph(); }
bool OrvintEngine::buildInSectorGraph() { return MapEditor::buildInSectorGraph(); }
OrvintEngine::BitmapPtr OrvintEngine::showSectorGraph() { return MapEditor::showSectorGraph(); }
std::int32_t OrvintEngine::ssgWidth() { return MapEditor::ssgWidth(); }
std::int32_t OrvintEngine::ssgHeight() { return MapEditor::ssgHeight(); }
OrvintEngine::BitmapPtr OrvintEngine::showInSectorGraph() { return MapEditor::showInSectorGraph(); }
std::int32_t OrvintEngine::isssgWidth() { return MapEditor::isssgWidth(); }
std::int32_t OrvintEngine::isssgHeight() { return MapEditor::isssgHeight(); }

// ---- properties of the map, and saving ----

bool OrvintEngine::setMapName(const std::string& name) { return MapEditor::setName(name); }
std::string OrvintEngine::getMapName() { return MapEditor::getName(); }

std::string OrvintEngine::getMapDisplayName() {
    // Unlike `getMapName`, this reads the map current in `MapNode`, not the one in the editor's
    // state. The two are separate fields, so the two members need not speak of the same map.
    const auto& map = MapNode::state().currentMap;
    if (!map) return {};
    // The short description wins only if it is present and not empty. A map named "cave" shows as
    // "cave" when the description is absent or "", and as "The Cave" when it holds that text.
    return map->short_description && !map->short_description->empty() ? *map->short_description : map->name;
}

bool OrvintEngine::setMapDimensions(std::int32_t rows, std::int32_t columns, std::int32_t levels) {
    // Rows come first, then columns, then levels. In terms of the single setters below, (20, 30,
    // 2) is height 20, width 30 and depth 2, so the first number is not the width.
    return MapEditor::setMapDimensions(rows, columns, levels);
}

bool OrvintEngine::setMapWidth(std::int32_t columns) { return MapEditor::setMapWidth(columns); }
bool OrvintEngine::setMapHeight(std::int32_t rows) { return MapEditor::setMapHeight(rows); }
bool OrvintEngine::setMapDepth(std::int32_t levels) { return MapEditor::setMapDepth(levels); }

bool OrvintEngine::setTileDimensions(std::int32_t size, std::int32_t depth) {
    return MapEditor::setMapTileDimensions(size, depth);
}

bool OrvintEngine::setMapInit() { return MapEditor::setMapInit(); }
bool OrvintEngine::setShortDesc(const std::string& text) { return MapEditor::setShortDesc(text); }
bool OrvintEngine::setDescription(const std::string& text) { return MapEditor::setDescription(text); }

bool OrvintEngine::saveMapAs(const std::string& fileName) {
    // A name typed at the console chose the path ("../x", "a/b"): only a file of the data folder.
    if (!platform::io::Files::isPlainFileName(fileName)) {
        // The refusal comes before the editor is called, so a bad name leads to no save at all.
        // The report quotes the name as it was typed.
        OrvintIsometric::orvintError("FD09", "saveMapAs: bad file name \"" + fileName + "\".");
        return false;
    }
    // The name is used as given: no extension is added here, so a caller who wants ".xml" must
    // include it.
    return MapEditor::saveMapAs(fileName);
}

bool OrvintEngine::saveMap() {
    // With no map open the answer is false without a report. Otherwise a map named "cave" is saved
    // as "cave.xml", and by way of `saveMapAs`, so a map whose own name holds a path, such as
    // "a/b", is refused with FD09 just like a typed one.
    const auto& map = editorState().currentMap;
    return map && saveMapAs(map->name + ".xml");
}
