// The map editor's status overlay, drawn every frame, and its way out after an engine error.
#include "scripts/editor/Design_712_712_MapEditorBehavior.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Font.h"
#include "isometric/OrvintEngine.h"
#include "isometric/editor/MapEditor.h"
#include "isometric/ui/InterfaceManager.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using MapEd = Design_712_712_MapEditorBehavior;

namespace {

// Covers the screen while an engine error waits for a running scene transition to end.
constexpr std::int32_t MEB_ERROR_COLOUR = 0xFFE0E0;

// Tells drawLine which corner or edge a text belongs to; the palette line is its default case.
enum MebLine { MEB_SECTOR_LINE, MEB_MODE_LINE, MEB_ALERT_LINE, MEB_PALETTE_LINE };

}  // namespace

// Sectors count from 0, so the figure after the slash is the last sector's number and not how many
// there are: with 5 sectors and number 2 selected it reads "Sector: 2/4".
std::string MapEd::sectorLine() {
    const std::int32_t tally = OrvintEngine::mapSectorTally();
    if (tally < 1) return "No Sectors";
    const std::int32_t selected = OrvintEngine::mapSectorNumber();
    if (selected < 0) return "Sector: None";
    return "Sector: " + std::to_string(selected) + "/" + std::to_string(tally - 1);
}

// One letter for each view mode that is on, then the cursor's row, column, level and sector. With
// grid and sector view on, at row 3, column 7, level 0 and in no sector, it reads "gs (3,7,0:-)".
std::string MapEd::modeLine() {
    std::string line;
    if (OrvintEngine::isGridDisplay()) line += "g";
    if (OrvintEngine::isSectorView()) line += "s";
    if (OrvintEngine::isFollowSector()) line += "f";
    // Without a map the cursor's sector reads "-", as for a cell in no sector.
    line += " (" + std::to_string(OrvintEngine::mapCursorRow()) + "," + std::to_string(OrvintEngine::mapCursorCol()) +
            "," + std::to_string(OrvintEngine::mapCursorLvl()) + ":" + OrvintEngine::mapCursorSector() + ")";
    return line;
}

// Palette and tile are joined by a dot, so palette "walls" with tile "t3" reads "walls.t3".
// Without a palette the tile is not shown, even if one is set.
std::string MapEd::paletteLine() const {
    if (_CurrentPalette.empty()) return "No Palette";
    return _CurrentPalette + (_CurrentTile.empty() ? " (No Tile)" : "." + _CurrentTile);
}

void MapEd::drawLine(com::quorbel::graphics::G& g, const std::string& text, int line) {
    const double scale = com::quorbel::Engine::state().SCALE;
    const double sw = Script::getScreenWidth();
    const double sh = Script::getScreenHeight();
    // The shadow in the second font, then the text one pixel higher; a missing font keeps the last.
    for (int pass = 0; pass < 2; ++pass) {
        const FontPtr f = pass == 0 ? font2() : font();
        if (f) g.setFont(f);
        // The font measures in scaled pixels while the positions here are unscaled, hence the
        // division. Each pass measures with its own font, so shadow and text both end at the right
        // edge even if their widths differ.
        const double w = f && f->font ? f->font->getTextWidth(text, f->letterSpacing) / scale : 0;
        const double h = f ? f->getHeight() / scale : 0;
        double x = sw - w;
        double y = 0;
        switch (line) {
            // On a screen 480 high with a text height of 10, the shadow is at 469 and the text at
            // 468.
            case MEB_SECTOR_LINE: y = sh - (h + 1 + pass); break;
            case MEB_MODE_LINE: y = 2 - pass; break;
            // One text height further down than the mode line, which shares the top right corner.
            case MEB_ALERT_LINE: y = h + 5 - pass; break;
            default:
                x = 2;
                y = sh - (h + 1 + pass);
                break;
        }
        g.drawString(text, x, y);
    }
}

// The error check comes before _HideMe, so a hidden overlay still leaves the editor when the
// engine fails.
void MapEd::draw(com::quorbel::graphics::G& g) {
    if (OrvintEngine::errorState()) {
        _Ready = false;
        // No second scene switch is started during a transition. The frame is only filled, and the
        // first one drawn after the transition ends goes on to the save and switch below.
        if (Script::isTransitioning()) {
            g.translateToScreen();
            g.fillColor = MEB_ERROR_COLOUR;
            g.fillRect(0, 0, Script::getScreenWidth(), Script::getScreenHeight());
            return;
        }
        // Unsaved work would be lost with the map: a copy beside it first, unchecked.
        MapEditor::saveRecoveryCopy();
        InterfaceManager::clearElements();
        Script::switchSceneIfPresent(CONSOLE_SCENE, Script::createFadeOut(0.05, Dynamic(0xFF5500)),
                                     Script::createFadeIn(0.05, Dynamic(0x7E97A2)));
        disableThisBehavior();
        return;
    }
    if (_HideMe) return;
    // Needed before the lines are drawn, as drawLine places them by the screen's width and height
    // and not by the scene's.
    g.translateToScreen();
    // _m is shared scratch: the dialogs use it for element names and typed text, and each frame
    // drawn here overwrites it, so its value must not be relied on between frames.
    _m = sectorLine();
    drawLine(g, _m, MEB_SECTOR_LINE);
    _m = modeLine();
    drawLine(g, _m, MEB_MODE_LINE);
    if (OrvintEngine::mapEditorHasAlerts()) {
        _m = OrvintEngine::mapEditorLastAlert();
        drawLine(g, _m, MEB_ALERT_LINE);
    }
    _m = paletteLine();
    drawLine(g, _m, MEB_PALETTE_LINE);
}

}  // namespace scripts
