// `MapEditor`: the current palette and tile, and the tile rows of the tile dialog.
#include "isometric/editor/MapEditor.h"

#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Palette.h"
#include "isometric/map/Tile.h"
#include "platform/display/BitmapData.h"

// Selects the editor's current palette by description, then serves tile lookups and dialog rows
// from it. Everything but the palette choice reads `currentPalette`, so a palette has to be set
// first; until then lookups fail and row lists are null, not empty arrays.
MapEditor::Row MapEditor::getTiles() {
    const auto& palette = state().currentPalette;
    if (!palette) return Row();
    Row tiles = Row::array();
    for (const auto& tile : palette->tiles) tiles.push(Row(std::static_pointer_cast<platform::core::Object>(tile)));
    return tiles;
}

std::shared_ptr<Tile> MapEditor::getTile(const std::string& name) {
    const auto& palette = state().currentPalette;
    if (!palette) return nullptr;
    for (const auto& tile : palette->tiles) {
        // With duplicate names the first tile in palette order wins.
        if (tile && tile->name == name) return tile;
    }
    return nullptr;
}

MapEditor::Row MapEditor::getTileDatas() {
    const auto& palette = state().currentPalette;
    if (!palette) return Row();
    Row rows = Row::array();
    for (const auto& tile : palette->tiles) {
        // Skipping empty slots shifts positions against `getTiles`, which keeps them: for A, null,
        // B, tile B is row 1 here but entry 2 there.
        if (!tile) continue;
        rows.push(Row::array({Row(tile->name), Row(tile->id),
                              tile->editorTile ? Row(std::static_pointer_cast<platform::core::Object>(tile->editorTile))
                                               : Row()}));
    }
    return rows;
}

bool MapEditor::setPaletteByDescription(const std::string& description) {
    for (const auto& palette : ResourceHandler::state().palettelibs) {
        if (palette && palette->description == description) {
            // `currentTile` is not touched, so it may still belong to the previous palette.
            state().currentPalette = palette;
            return true;
        }
    }
    return false;
}

bool MapEditor::setTileByName(const std::string& name) {
    const auto tile = getTile(name);
    if (!tile) return false;
    state().currentTile = tile;
    return true;
}
