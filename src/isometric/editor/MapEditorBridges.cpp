// `MapEditor`: the operations still to build. Each traces "not built yet" once, changes nothing
// and gives its neutral result: false, "", null, -1 for the ambient readers, 0 for the sizes.
#include "isometric/editor/MapEditor.h"

#include "isometric/core/IsoFields.h"
#include "platform/display/BitmapData.h"

namespace {

// Puts the class name before the operation's, so setTileByName is reported as
// "MapEditor.setTileByName". The callers pass their names as plain literals, which have to be
// changed by hand when a method is renamed.
void mapEditorBridge(const char* name) { isometric_fields::notBuiltYet(std::string("MapEditor.") + name); }

}  // namespace

// False is also the answer for a description that no palette has, and the current palette stays as
// it was.
bool MapEditor::setPaletteByDescription(const std::string&) {
    mapEditorBridge("setPaletteByDescription");
    return false;
}

bool MapEditor::setTileByName(const std::string&) {
    mapEditorBridge("setTileByName");
    return false;
}

// A default-made Row is null, the same answer as for no current palette, not an empty list.
MapEditor::Row MapEditor::getTileDatas() {
    mapEditorBridge("getTileDatas");
    return {};
}

// The result is the empty text, which is distinct from the "nullvg" marker of a cell without a
// node.
std::string MapEditor::canConfigureTile() {
    mapEditorBridge("canConfigureTile");
    return {};
}

std::string MapEditor::canConfigureSprite() {
    mapEditorBridge("canConfigureSprite");
    return {};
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

MapEditor::BitmapPtr MapEditor::showSectorGraph() {
    mapEditorBridge("showSectorGraph");
    return nullptr;
}

// Zero agrees with the null picture from showSectorGraph, so picture and size both say that there
// is nothing to show.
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

