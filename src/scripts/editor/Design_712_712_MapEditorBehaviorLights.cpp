// `Design_712_712_MapEditorBehavior`: the light and exit dialogs, a list of the selected sector's
// lights or exits, then an edit dialog for the one chosen or added.
#include "scripts/editor/Design_712_712_MapEditorBehavior.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/OrvintEngine.h"
#include "isometric/ui/InterfaceManager.h"
#include "platform/core/DynamicConvert.h"

#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::numberToString;
using platform::core::truncTo;
using IM = InterfaceManager;
using MapEd = Design_712_712_MapEditorBehavior;

namespace {

// Positions and sizes are worked out in doubles, while the list's elements are placed on whole
// pixels; the fraction is cut off here.
std::int32_t listWhole(double v) { return truncTo<std::int32_t>(v); }

// What the light list and the exit list differ in.
struct ListKind {
    const char* root;
    const char* title;
    // A result that is not an array means there is nothing to list, and noRows is then the alert
    // text. An empty array is fine and gives a list holding the add entry alone.
    Dynamic (*rows)(std::int32_t sector);
    const char* noRows;
    const char* entry;
    std::string (*text)(const Dynamic& row, bool padded);
    const char* addText;
    Dynamic (*add)(std::int32_t sector);
    // The event openList sends to this same behavior once _CurrentData is set; its handler builds
    // the edit dialog.
    const char* editEvent;
};

const ListKind LIGHTS{"addsectorlight", "Sector Light Sources", &OrvintEngine::getSectorLightDatas,
                      "Invalid vlight list or no sector selected", "light", &OrvintEngine::lightDataString,
                      "[+] Add Light", &OrvintEngine::addSectorLight, "AddSectorLight2"};
const ListKind EXITS{"addmapexit", "Map Exits From Sector", &OrvintEngine::getMapExitDatas,
                     "Invalid map exit list or no sector selected", "exit", &OrvintEngine::mapExitDataString,
                     "[+] Add Exit", &OrvintEngine::addMapExit, "MakeExits2"};

// A row place as a field shows it: a text unchanged, anything else its number text.
std::string shown(const Dynamic& row, std::size_t i) {
    const Dynamic v = row.get(i);
    return v.isString() ? v.getString() : numberToString(v.numberOrZero());
}

// The result is text for numeric fields too, so the OK handlers write strings into the row's
// number places. shown() passes such strings through unchanged if the row is edited again.
std::string typed(const std::string& field) { return IM::getValue(field).toString(); }

// One row of an edit dialog: its fields (suffix, numeric, x, width, row place), then its label.
struct Field {
    // Added to the dialog's name to make the field's element name, as in "AddSectorLight2.TIFA1".
    // The OK handlers build the same names from their own suffix lists, so a suffix changed in one
    // must change in the other.
    const char* suffix;
    bool numeric;
    double x, w;
    // Index into _CurrentData. The tables start at place 1: place 0 has no field and the OK
    // handlers leave it as it was.
    std::size_t place;
};
struct EditRow {
    const char* label;
    std::vector<Field> fields;
};

}  // namespace

void MapEd::_customEvent_AddSectorLight() { openList(&LIGHTS); }
void MapEd::_customEvent_MakeExits() { openList(&EXITS); }

// Builds the list from scratch at each opening: one clickable entry per row, then the add entry. A
// click closes the list, puts the row in _CurrentData and sends the edit event, so the edit dialog
// works on whatever was stored there last.
void MapEd::openList(const void* which) {
    const ListKind& kind = *static_cast<const ListKind*>(which);
    // Both tests matter: the map may have no sectors at all, or have some with none selected,
    // which a negative number stands for.
    if (OrvintEngine::mapSectorTally() < 1 || OrvintEngine::mapSectorNumber() < 0) {
        _customBlock_makeAlertBox("No sector selected.");
        return;
    }
    const std::string n = kind.root;
    dropDialog(n);
    _LVar = kind.rows(OrvintEngine::mapSectorNumber());
    if (!_LVar.isArray()) {
        _customBlock_makeAlertBox(kind.noRows);
        return;
    }
    const DynamicArray rows = *_LVar.getArray();
    _Columns = 1;
    _ColumnWidth = 320;
    _ColumnHeader = 4;
    _w = 328;
    // One more than the rows, for the add entry. With 3 lights and a line height of 10, _Rows is
    // 4, _RowHeight 14 and _HeaderHeight 18, so _h is 18 + 2 + 56 = 76.
    _Rows = static_cast<double>(rows.size()) + 1;
    const double f = fontLineHeight();
    _RowHeight = f + 4;
    _HeaderHeight = f + 8;
    _h = _HeaderHeight + 2 + _RowHeight * _Rows;
    centreBox();
    _NVar = 0;
    makeChoiceRoot(n, kind.title);
    IM::setBodyJustifyH(n, 3);
    IM::renderElement(n);
    std::weak_ptr<MapEd> weak = std::static_pointer_cast<MapEd>(shared_from_this());
    // Captures by reference, so it may only be called while openList runs. The click handlers
    // given to it outlive the call and therefore capture by value, with a weak pointer that makes
    // a click do nothing once the behavior is gone.
    auto entry = [&](const std::string& title, Dynamic onClick) {
        // _NVar stays below _Rows, so _c is 0 here and the entries form one column. With rows 14
        // high and a header of 18, the third entry has _r = 2 and lies at x = 4, y = 46.
        _r = std::fmod(_NVar, _Rows);
        _c = std::trunc(_NVar / _Rows);
        _m = n + "." + kind.entry + "." + numberToString(_NVar);
        IM::createChildInterfaceElementWithName(listWhole(_ColumnWidth * _c + _ColumnHeader),
                                                listWhole(_RowHeight * _r + _HeaderHeight), _m, n, IM::TYPEID_NORMAL);
        IM::setSizeWidth(_m, listWhole(_ColumnWidth));
        IM::setSizeHeight(_m, listWhole(_RowHeight));
        IM::setTitleFont(_m, font());
        IM::setTitleText(_m, title);
        IM::setTitleJustifyH(_m, 0);
        IM::setParameter(6, _m, 0);
        IM::setClick(_m, true);
        IM::setKeyboardScrollable(_m, true);
        IM::setMouseFunction(_m, onClick);
        IM::renderElement(_m);
        _NVar += 1;
    };
    for (const auto& row : rows) {
        const std::string event = kind.editEvent;
        entry(kind.text(row, true), Dynamic::function([weak, row, n, event](DynamicArray&) {
                  if (auto me = weak.lock()) {
                      me->closeChoice(n);
                      // An existing row was picked, so both flags go down; one left up would make
                      // Cancel remove a light or exit that was there before.
                      me->lightJustAdded = false;
                      me->exitJustAdded = false;
                      me->_CurrentData = row;
                      // Sent last, because the event's handler reads _CurrentData and gives up
                      // with an alert if it has no value.
                      me->sayToSelf(event);
                  }
                  return Dynamic();
              }));
    }
    entry(kind.addText, Dynamic::function([weak, which, n](DynamicArray&) {
              if (auto me = weak.lock()) {
                  const ListKind& k = *static_cast<const ListKind*>(which);
                  // The light or exit is made in the map before its dialog opens, not when OK is
                  // pressed. The flag set next is what lets Cancel take it out again.
                  me->_CurrentData = k.add(OrvintEngine::mapSectorNumber());
                  me->lightJustAdded = &k == &LIGHTS;
                  me->exitJustAdded = &k == &EXITS;
                  me->closeChoice(n);
                  me->sayToSelf(k.editEvent);
              }
              return Dynamic();
          }));
    _ShortcutsEnabled = false;
    IM::showElement(n, true);
    _OpenUIs.push(Dynamic(n));
    IM::focusElement(n);
}

// The rows of an edit dialog at (7 + 14) x n + 22, each field showing its row place.
void MapEd::buildEditRows(const std::string& d, const void* table, std::size_t count, double labelWidth) {
    const auto* rows = static_cast<const EditRow*>(table);
    _RowHeight = 14;
    for (std::size_t i = 0; i < count; ++i) {
        // The sixth light row has _NVar = 5, so y = 21 x 5 + 22 = 127 and it ends at 141, clear of
        // the buttons at 148. A seventh would run into them unless _h grew.
        const double y = (7 + _RowHeight) * _NVar + 22;
        for (const Field& f : rows[i].fields) {
            block(f.numeric ? "meui_num_input" : "meui_input",
                  {Dynamic(d + f.suffix), Dynamic(d), Dynamic(f.x), Dynamic(y), Dynamic(f.w), Dynamic(_RowHeight),
                   Dynamic(shown(_CurrentData, f.place))});
        }
        block("meui_label", {Dynamic(d + ".TIFLabel" + numberToString(_NVar)), Dynamic(d), Dynamic(4), Dynamic(y),
                             Dynamic(labelWidth), Dynamic(_RowHeight), Dynamic(rows[i].label)});
        _NVar += 1;
    }
}

void MapEd::_customEvent_AddSectorLight2() {
    if (!_CurrentData.hasValue()) {
        _customBlock_makeAlertBox("Error NULL _CurrentData");
        return;
    }
    _UIEName = "AddSectorLight2";
    const std::string d = _UIEName;
    dropDialog(d);
    _RowHeight = 14;
    _Rows = 6;
    _w = 238;
    _h = 165;
    centreBox();
    _NVar = 0;
    makeDialogBox(d, "Edit Sector Light");
    // Places 1 to 8 of the light's row, in the order lightOk writes them back. The three position
    // fields are 32 wide and 34 apart, so the last ends at 234 in a window 238 wide.
    static const EditRow ROWS[] = {
        {"Type", {{".TIF0", false, 134, 32, 1}}},
        {"Position", {{".TIFA1", true, 134, 32, 2}, {".TIFB1", true, 168, 32, 3}, {".TIFC1", true, 202, 32, 4}}},
        {"Radius", {{".TIF2", true, 134, 32, 5}}},
        {"Full Radius", {{".TIF3", true, 134, 32, 6}}},
        {"Power", {{".TIF4", true, 134, 32, 7}}},
        {"Sector Ambient", {{".TIF5", true, 134, 32, 8}}},
    };
    buildEditRows(d, ROWS, 6, 130);
    dialogButton(d + ".OKButton", d, _w - 86, _h - 17, 32, "OK", &MapEd::lightOk);
    dialogButton(d + ".CancelButton", d, _w - 51, _h - 17, 48, "Cancel", &MapEd::lightCancel);
    dialogButton(d + ".DeleteButton", d, 4, _h - 17, 48, "Delete", &MapEd::lightDelete);
    openChoice(d);
}

void MapEd::lightOk() {
    const std::string d = "AddSectorLight2";
    _m = typed(d + ".TIF0");
    // The match is exact, so lower case is refused. Nothing has been written yet, and the dialog
    // stays open with the typed text in it.
    if (_m != "FLD" && _m != "DIR") {
        _customBlock_makeAlertBox("Invalid Type. Set FLD or DIR.");
        return;
    }
    // No row sets a directional light: closed, the dialog would throw away what was typed and
    // leave a light just added as it was made, which Cancel would have taken out. It stays open
    // for FLD or Cancel.
    if (_m == "DIR") {
        _customBlock_makeAlertBox("DIR lights cannot be set here. Set FLD.");
        return;
    }
    if (_CurrentData.isArray()) {
        _CurrentData.set(1, Dynamic(_m));
        static const char* const FIELDS[] = {".TIFA1", ".TIFB1", ".TIFC1", ".TIF2", ".TIF3", ".TIF4", ".TIF5"};
        // Place 1 is the type set above, so the seven fields fill places 2 to 8: i = 0 puts .TIFA1
        // in place 2 and i = 6 puts .TIF5 in place 8. FIELDS must keep the order of the places in
        // ROWS.
        for (std::size_t i = 0; i < 7; ++i) _CurrentData.set(2 + i, Dynamic(typed(d + FIELDS[i])));
    }
    _b = OrvintEngine::setSectorLightData(_CurrentData);
    // From here the light counts as kept, whether or not the engine took the data:
    // dropJustAddedLight no longer removes it.
    lightJustAdded = false;
    closeChoice(d);
    if (!_b) _customBlock_makeAlertBox("Could not set Light Data Error");
}

// For a light that was already in the sector the flag is down, so this only closes the dialog and
// the typed text is dropped.
void MapEd::lightCancel() {
    dropJustAddedLight();
    closeChoice("AddSectorLight2");
}

void MapEd::dropJustAddedLight() {
    if (!lightJustAdded) return;
    // Lowered before the deletion, so a second call finds nothing left to undo.
    lightJustAdded = false;
    OrvintEngine::deleteSectorLightData(_CurrentData);
}

void MapEd::lightDelete() {
    // The light is deleted right below, new or old, so the flag must not leave a second deletion
    // of the same data for dropJustAddedLight.
    lightJustAdded = false;
    _b = OrvintEngine::deleteSectorLightData(_CurrentData);
    closeChoice("AddSectorLight2");
    if (!_b) _customBlock_makeAlertBox("Could not DELETE Light Data Error");
}

void MapEd::_customEvent_MakeExits2() {
    if (!_CurrentData.hasValue()) {
        _customBlock_makeAlertBox("Error No Exit Data");
        return;
    }
    // The dialog's name differs from the event's, MakeExits2. exitOk and exitCancel repeat this
    // name as a literal to find the fields and close the window.
    _UIEName = "ConfigureExit";
    const std::string d = _UIEName;
    dropDialog(d);
    _RowHeight = 14;
    _Rows = 6;
    _w = 288;
    _h = 165;
    centreBox();
    _NVar = 0;
    makeDialogBox(d, "Map Exit Properties");
    static const EditRow ROWS[] = {
        {"Reference Name", {{".TIF0", false, 124, 158, 1}}},
        {"Target Map", {{".TIF1", false, 124, 158, 2}}},
        {"Target Name", {{".TIF2", false, 124, 158, 3}}},
        {"RCL Min", {{".TIFA3", true, 124, 32, 4}, {".TIFB3", true, 158, 32, 5}, {".TIFC3", true, 192, 32, 6}}},
        {"RCL Max", {{".TIFA4", true, 124, 32, 7}, {".TIFB4", true, 158, 32, 8}, {".TIFC4", true, 192, 32, 9}}},
    };
    buildEditRows(d, ROWS, 5, 120);
    // The same offsets as in the light dialog, written out: 288 - 86 = 202, 288 - 51 = 237 and 165
    // - 17 = 148. They do not follow _w and _h if those change.
    dialogButton(d + ".OKButton", d, 202, 148, 32, "OK", &MapEd::exitOk);
    dialogButton(d + ".CancelButton", d, 237, 148, 48, "Cancel", &MapEd::exitCancel);
    openChoice(d);
}

// Unlike lightOk, this checks none of the typed text and leaves it to the engine to accept or
// refuse the row. The dialog closes either way, and a refusal shows as an alert afterwards.
void MapEd::exitOk() {
    const std::string d = "ConfigureExit";
    if (_CurrentData.isArray()) {
        static const char* const FIELDS[] = {".TIF0",  ".TIF1",  ".TIF2",  ".TIFA3", ".TIFB3",
                                             ".TIFC3", ".TIFA4", ".TIFB4", ".TIFC4"};
        // The nine fields fill places 1 to 9 in table order: i = 3 puts .TIFA3, the first RCL Min
        // field, in place 4.
        for (std::size_t i = 0; i < 9; ++i) _CurrentData.set(1 + i, Dynamic(typed(d + FIELDS[i])));
    }
    _b = OrvintEngine::importConfigureExitData(_CurrentData);
    exitJustAdded = false;
    closeChoice(d);
    if (!_b) _customBlock_makeAlertBox("Could not set Map Exit Data Error");
}

void MapEd::exitCancel() {
    dropJustAddedExit();
    closeChoice("ConfigureExit");
}

// Does nothing for an exit picked from the list, whose click lowered the flag. For a new one the
// flag goes down first, so the exit is removed once at most.
void MapEd::dropJustAddedExit() {
    if (!exitJustAdded) return;
    exitJustAdded = false;
    OrvintEngine::removeMapExit(_CurrentData);
}

}  // namespace scripts
