// `Design_712_712_MapEditorBehavior`: the palette and tile choice dialogs.
#include "scripts/editor/Design_712_712_MapEditorBehavior.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Font.h"
#include "isometric/OrvintEngine.h"
#include "isometric/ui/InterfaceManager.h"
#include "platform/core/DynamicConvert.h"
#include "platform/display/BitmapData.h"

#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::truncTo;
using IM = InterfaceManager;
using MapEd = Design_712_712_MapEditorBehavior;

namespace {

constexpr int MEB_CHOICE_LAYER = -1;
// Applied to finished positions and not to the row height itself, so fractions don't add up: with
// rows of 20.5, the third row starts 41 below the first, not 40.
std::int32_t choiceWhole(double v) { return truncTo<std::int32_t>(v); }

}  // namespace

// A choice dialog is built anew at each opening: an old one, shown or not, goes first.
void MapEd::dropDialog(const std::string& name) {
    // Hiding and unlisting apply to a dialog on screen, deletion to one that merely exists.
    // Afterwards the name is free for a new root element. Unlike closeChoice, this leaves
    // _ShortcutsEnabled alone.
    if (IM::showingInterfaceByName(name)) {
        IM::hideElement(name, true);
        removeOpenUI(name);
    }
    if (IM::isInterfaceByName(name)) IM::deleteInterfaceByName(name);
}

// Dividing by the engine scale turns the font's height into scene units: 30 at scale 2 gives 15.
// Without a font the result is 0, and the callers' added margins are all that remains.
double MapEd::fontLineHeight() const {
    const auto f = font();
    return (f ? f->getHeight() : 0) / com::quorbel::Engine::state().SCALE;
}

// Takes place and size from _x, _y, _w and _h, so the caller must set the size and centre the box
// first.
void MapEd::makeChoiceRoot(const std::string& name, const std::string& title) {
    IM::createInterfaceElementWithName(choiceWhole(_x), choiceWhole(_y), name, MEB_CHOICE_LAYER, IM::TYPEID_NORMAL);
    IM::setSizeWidth(name, choiceWhole(_w));
    IM::setSizeHeight(name, choiceWhole(_h));
    IM::setTitleJustifyH(name, 1);
    IM::setTitleFont(name, font());
    IM::setTitleText(name, title);
    IM::setBodyFont(name, font());
}

void MapEd::openChoice(const std::string& name) {
    openDialog(name);
    IM::focusElement(name);
}

// Turns the shortcuts back on and deletes the element as well as hiding it, as the next opening
// builds a new one. The special dialogs close through here too.
void MapEd::closeChoice(const std::string& name) {
    _ShortcutsEnabled = true;
    IM::hideElement(name, true);
    removeOpenUI(name);
    IM::deleteInterfaceByName(name);
}

void MapEd::_customEvent_SelectPalette() {
    const std::string n = "selectpalette";
    dropDialog(n);
    const auto descriptions = OrvintEngine::listPaletteDescriptions();
    DynamicArray list;
    for (const auto& d : descriptions) list.emplace_back(d);
    _LVar = Dynamic::array(list);
    if (list.empty()) {
        _customBlock_makeAlertBox("No palettes available.");
        return;
    }
    // The grid is 2 columns of 12, so the box is sized for 24 palettes. Its width of 328 is two
    // columns of 160 with 4 on either side.
    _Columns = 2;
    _ColumnWidth = 160;
    _ColumnHeader = 4;
    _w = 328;
    _Rows = 12;
    const double h = fontLineHeight();
    _RowHeight = h + 4;
    _HeaderHeight = h + 8;
    _h = _HeaderHeight + 2 + _RowHeight * _Rows;
    centreBox();
    _NVar = 0;
    makeChoiceRoot(n, "Select Palette");
    IM::setBodyJustifyH(n, 3);
    IM::renderElement(n);
    const std::string current = OrvintEngine::currentPaletteName();
    std::weak_ptr<MapEd> weak = std::static_pointer_cast<MapEd>(shared_from_this());
    for (const auto& d : descriptions) {
        // Fills downwards, column by column: index 13 gives row 1 and column 1, so its x is 160 +
        // 4 = 164.
        _r = std::fmod(_NVar, _Rows);
        _c = std::floor(_NVar / _Rows);
        _m = n + "." + current + "." + d;
        IM::createChildInterfaceElementWithName(choiceWhole(_ColumnWidth * _c + _ColumnHeader),
                                                choiceWhole(_RowHeight * _r + _HeaderHeight), _m, n, IM::TYPEID_NORMAL);
        IM::setSizeWidth(_m, choiceWhole(_ColumnWidth));
        IM::setSizeHeight(_m, choiceWhole(_RowHeight));
        IM::setTitleFont(_m, font());
        IM::setTitleText(_m, d);
        IM::setTitleJustifyH(_m, 0);
        IM::setParameter(6, _m, 0);
        IM::setClick(_m, true);
        IM::setKeyboardScrollable(_m, true);
        // The description is captured by value, because the list it comes from is gone by the time
        // of a click.
        IM::setMouseFunction(_m, Dynamic::function([weak, d](DynamicArray&) {
                                 if (auto me = weak.lock()) me->choosePalette(d);
                                 return Dynamic();
                             }));
        IM::renderElement(_m);
        _NVar += 1;
    }
    openChoice(n);
}

// Closes the dialog first, whatever follows. _CurrentPalette changes only on success and is read
// back from the engine.
void MapEd::choosePalette(const std::string& description) {
    closeChoice("selectpalette");
    if (OrvintEngine::setPaletteByDescription(description)) {
        _CurrentPalette = OrvintEngine::currentPaletteDesc();
    } else {
        _customBlock_makeAlertBox("Could not set palette!");
    }
}

void MapEd::_customEvent_SelectTile() {
    const std::string n = "selecttile";
    dropDialog(n);
    _LVar = OrvintEngine::getTileDatas();
    if (!_LVar.isArray()) {
        _customBlock_makeAlertBox("No palette selected.");
        return;
    }
    const DynamicArray rows = *_LVar.getArray();
    _Columns = 10;
    _RowHeight = 48;
    // Rounded up so that a part-filled last row gets its full height: 23 tiles make 3 rows. The 10
    // here must match _Columns. An empty list gives 0 rows and a box with just its title.
    _Rows = std::ceil(static_cast<double>(rows.size()) / 10);
    _x2 = 1;
    _ColumnWidth = 33;
    // Ten columns of 33 plus 2 make 332; with _x2 at 1, one unit stays free on each side.
    _w = _ColumnWidth * _Columns + 2;
    _y2 = fontLineHeight() + 4;
    _h = _y2 + _Rows * _RowHeight;
    centreBox();
    _r = _c = _Skip = 0;
    makeChoiceRoot(n, "Select Tile");
    IM::setParameter(6, n, 0);
    IM::renderElement(n);
    std::weak_ptr<MapEd> weak = std::static_pointer_cast<MapEd>(shared_from_this());
    for (const auto& row : rows) {
        // Slot 0 of a tile row is the name that chooseTile hands to the engine, and slot 2 is the
        // picture shown in the cell.
        const std::string tile = row.get(0).toString();
        _m = n + "." + tile;
        IM::createChildInterfaceElementWithName(choiceWhole(_ColumnWidth * _c + _x2),
                                                choiceWhole(_RowHeight * _r + _y2),
                                                _m, n, IM::TYPEID_NORMAL);
        IM::setSizeWidth(_m, choiceWhole(_ColumnWidth));
        IM::setSizeHeight(_m, choiceWhole(_RowHeight));
        IM::setBackgroundImage(_m, row.get(2).getObjectAs<platform::display::BitmapData>());
        IM::setAlphaMouseover(_m, 0.5);
        IM::setAlphaMousedown(_m, 0.5);
        IM::setParameter(6, _m, 0);
        IM::setClick(_m, true);
        IM::setKeyboardScrollable2D(_m, true);
        // The cell's own row and column, then the size of the grid. These must be set before _c
        // and _r move on below.
        IM::setKBParameter(0, _m, _r);
        IM::setKBParameter(1, _m, _c);
        IM::setKBParameter(2, _m, _Rows);
        IM::setKBParameter(3, _m, _Columns);
        IM::setMouseFunction(_m, Dynamic::function([weak, tile](DynamicArray&) {
                                 if (auto me = weak.lock()) me->chooseTile(tile);
                                 return Dynamic();
                             }));
        IM::renderElement(_m);
        // Fills across, unlike the palette list: the eleventh tile starts row 1 at column 0.
        _c += 1;
        if (_c >= _Columns) {
            _c = 0;
            _r += 1;
        }
    }
    openChoice(n);
}

// Works as choosePalette does: close, try to set, then either read the name back into _CurrentTile
// or alert.
void MapEd::chooseTile(const std::string& name) {
    closeChoice("selecttile");
    if (OrvintEngine::setTileByName(name)) {
        _CurrentTile = OrvintEngine::currentTileName();
    } else {
        _customBlock_makeAlertBox("Could not set tile!");
    }
}

}  // namespace scripts
