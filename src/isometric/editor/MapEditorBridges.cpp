// `MapEditor`: the operations still to build. Each traces "not built yet" once, changes nothing
// and gives its neutral result: false, "", null, -1 for the ambient readers, 0 for the sizes.
#include "isometric/editor/MapEditor.h"

#include "isometric/core/IsoFields.h"
#include "platform/display/BitmapData.h"

namespace {

void mapEditorBridge(const char* name) { isometric_fields::notBuiltYet(std::string("MapEditor.") + name); }

}  // namespace

void MapEditor::setRenderingLayer(std::int32_t) {
    mapEditorBridge("setRenderingLayer");
}

void MapEditor::setSpriteLayer(std::int32_t) {
    mapEditorBridge("setSpriteLayer");
}

void MapEditor::setfxLayer(std::int32_t) {
    mapEditorBridge("setfxLayer");
}

void MapEditor::setCursorLayer(std::int32_t) {
    mapEditorBridge("setCursorLayer");
}

void MapEditor::setGridLayer(std::int32_t) {
    mapEditorBridge("setGridLayer");
}

void MapEditor::initDrawingLayer() {
    mapEditorBridge("initDrawingLayer");
}

void MapEditor::toggleGridDisplay() {
    mapEditorBridge("toggleGridDisplay");
}

void MapEditor::cycleSectorGridTypes() {
    mapEditorBridge("cycleSectorGridTypes");
}

void MapEditor::toggleSectorView() {
    mapEditorBridge("toggleSectorView");
}

void MapEditor::toggleFollowSector() {
    mapEditorBridge("toggleFollowSector");
}

void MapEditor::toggleShowDoors() {
    mapEditorBridge("toggleShowDoors");
}

bool MapEditor::moveCursorTo(std::int32_t, std::int32_t, std::int32_t) {
    mapEditorBridge("moveCursorTo");
    return false;
}

bool MapEditor::moveCursorBy(std::int32_t, std::int32_t, std::int32_t) {
    mapEditorBridge("moveCursorBy");
    return false;
}

bool MapEditor::beginHighlight() {
    mapEditorBridge("beginHighlight");
    return false;
}

bool MapEditor::endHighlight() {
    mapEditorBridge("endHighlight");
    return false;
}

bool MapEditor::setPaletteByDescription(const std::string&) {
    mapEditorBridge("setPaletteByDescription");
    return false;
}

bool MapEditor::setTileByName(const std::string&) {
    mapEditorBridge("setTileByName");
    return false;
}

MapEditor::Row MapEditor::getTileDatas() {
    mapEditorBridge("getTileDatas");
    return {};
}

bool MapEditor::setOneTile() {
    mapEditorBridge("setOneTile");
    return false;
}

bool MapEditor::mapDeleteTile() {
    mapEditorBridge("mapDeleteTile");
    return false;
}

std::string MapEditor::canConfigureTile() {
    mapEditorBridge("canConfigureTile");
    return {};
}

std::string MapEditor::canConfigureSprite() {
    mapEditorBridge("canConfigureSprite");
    return {};
}

void MapEditor::makeInvisibleWalls() {
    mapEditorBridge("makeInvisibleWalls");
}

void MapEditor::deleteInvisibleWalls() {
    mapEditorBridge("deleteInvisibleWalls");
}

void MapEditor::makeAirTiles() {
    mapEditorBridge("makeAirTiles");
}

void MapEditor::deleteAirTiles() {
    mapEditorBridge("deleteAirTiles");
}

void MapEditor::addSector(const std::string&, const std::string&) {
    mapEditorBridge("addSector");
}

bool MapEditor::addTileSector() {
    mapEditorBridge("addTileSector");
    return false;
}

bool MapEditor::deleteTileSector() {
    mapEditorBridge("deleteTileSector");
    return false;
}

bool MapEditor::moveSectorUp() {
    mapEditorBridge("moveSectorUp");
    return false;
}

bool MapEditor::moveSectorDown() {
    mapEditorBridge("moveSectorDown");
    return false;
}

MapEditor::Row MapEditor::configureSectorData() {
    mapEditorBridge("configureSectorData");
    return {};
}

bool MapEditor::importConfigureSectorData(const Row&) {
    mapEditorBridge("importConfigureSectorData");
    return false;
}

void MapEditor::setSectorAmbient(std::int32_t, double, double) {
    mapEditorBridge("setSectorAmbient");
}

double MapEditor::getSectorAmbientBase(std::int32_t) {
    mapEditorBridge("getSectorAmbientBase");
    return -1;
}

double MapEditor::getSectorAmbientMult(std::int32_t) {
    mapEditorBridge("getSectorAmbientMult");
    return -1;
}

MapEditor::Row MapEditor::getSectorLightDatas(std::int32_t) {
    mapEditorBridge("getSectorLightDatas");
    return {};
}

MapEditor::Row MapEditor::addSectorLight(std::int32_t) {
    mapEditorBridge("addSectorLight");
    return {};
}

bool MapEditor::setSectorLightData(const Row&) {
    mapEditorBridge("setSectorLightData");
    return false;
}

bool MapEditor::deleteSectorLightData(const Row&) {
    mapEditorBridge("deleteSectorLightData");
    return false;
}

std::string MapEditor::lightDataString(const Row&, bool) {
    mapEditorBridge("lightDataString");
    return {};
}

MapEditor::Row MapEditor::getMapExitDatas(std::int32_t) {
    mapEditorBridge("getMapExitDatas");
    return {};
}

MapEditor::Row MapEditor::addMapExit(std::int32_t) {
    mapEditorBridge("addMapExit");
    return {};
}

bool MapEditor::importConfigureExitData(const Row&) {
    mapEditorBridge("importConfigureExitData");
    return false;
}

MapEditor::Row MapEditor::getTileSpecialData(bool, const std::string&) {
    mapEditorBridge("getTileSpecialData");
    return {};
}

bool MapEditor::setTileSpecialData(const Row&) {
    mapEditorBridge("setTileSpecialData");
    return false;
}

MapEditor::Row MapEditor::getSpriteSpecialData(bool, const std::string&) {
    mapEditorBridge("getSpriteSpecialData");
    return {};
}

bool MapEditor::setSpriteSpecialData(const Row&) {
    mapEditorBridge("setSpriteSpecialData");
    return false;
}

void MapEditor::findDoorways() {
    mapEditorBridge("findDoorways");
}

bool MapEditor::buildSectorGraph() {
    mapEditorBridge("buildSectorGraph");
    return false;
}

bool MapEditor::buildInSectorGraph() {
    mapEditorBridge("buildInSectorGraph");
    return false;
}

MapEditor::BitmapPtr MapEditor::showSectorGraph() {
    mapEditorBridge("showSectorGraph");
    return nullptr;
}

std::int32_t MapEditor::ssgWidth() {
    mapEditorBridge("ssgWidth");
    return 0;
}

std::int32_t MapEditor::ssgHeight() {
    mapEditorBridge("ssgHeight");
    return 0;
}

MapEditor::BitmapPtr MapEditor::showInSectorGraph() {
    mapEditorBridge("showInSectorGraph");
    return nullptr;
}

std::int32_t MapEditor::isssgWidth() {
    mapEditorBridge("isssgWidth");
    return 0;
}

std::int32_t MapEditor::isssgHeight() {
    mapEditorBridge("isssgHeight");
    return 0;
}

void MapEditor::saveMapAs(const std::string&) {
    mapEditorBridge("saveMapAs");
}
