// `Design_712_712_MapEditorBehavior`: the special-object dialogs, one per kind, for the special at
// the cursor (made with its defaults when the cell has none).
#include "scripts/editor/Design_712_712_MapEditorBehavior.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/OrvintEngine.h"
#include "isometric/ui/InterfaceManager.h"
#include "platform/core/DynamicConvert.h"

#include <cctype>
#include <vector>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::numberToString;
using IM = InterfaceManager;
using MapEd = Design_712_712_MapEditorBehavior;

namespace {

// One field of a special's dialog: its suffix before the row number, text or number, x, width and
// the parameter it shows.
struct SpecialField {
    // The full element name is dialog name, suffix and row number, so the middle offset in the
    // first fbwall row is "CFG_FBWALL.TIFB0". Fields of one row need different suffixes; different
    // rows may reuse one.
    const char* suffix;
    bool numeric;
    double x, w;
    // Counted from 0 after the leading slots of the data row. Two fields of one dialog must not
    // share a number, or OK would keep just the later field's text.
    std::size_t parameter;
};
struct SpecialRow {
    const char* label;  // null: the one wide field of the chest and flag dialogs
    std::vector<SpecialField> fields;
};
struct SpecialDialog {
    // Matched exactly, in lower case, by openSpecial; its upper-case form goes into the dialog
    // name and the event name.
    const char* kind;
    const char* title;
    double w;
    bool tilePlane;  // fetched as a tile special, else as a sprite special
    std::vector<SpecialRow> rows;
};

// Slot of parameter 0 in a data row. The dialogs leave slots 0 to 7 alone; the last fbwall field,
// parameter 10, reads and writes slot 18.
constexpr std::size_t FIRST_PARAMETER = 8;

// The table is built at the first call and then stays in place until the program ends. The OK
// handlers depend on that, because they keep a reference to their entry long after openSpecial has
// returned.
const std::vector<SpecialDialog>& specialDialogs() {
    static const std::vector<SpecialDialog> DIALOGS = {
        {"fbwall",
         "Fire-Ball Wall Properties",
         288,
         true,
         {{"RCL Offset", {{".TIFA", true, 124, 32, 0}, {".TIFB", true, 158, 32, 1}, {".TIFC", true, 192, 32, 2}}},
          {"Projectile", {{".TIF", false, 124, 158, 3}}},
          {"Fire Sound", {{".TIF", false, 124, 158, 4}}},
          {"Arm Flag", {{".TIF", false, 124, 158, 5}}},
          {"Disarm Flag", {{".TIF", false, 124, 158, 6}}},
          {"Disarm Ticks", {{".TIFA", true, 124, 48, 7}}},
          {"Rate Ticks", {{".TIFA", true, 124, 36, 8}}},
          {"Firing Angle", {{".TIFA", true, 124, 36, 9}}},
          {"Delay Ticks", {{".TIFA", true, 124, 36, 10}}}}},
        {"spikes",
         "Spikes Properties",
         288,
         false,
         {{"Arm Flag", {{".TIF", false, 124, 158, 0}}},
          {"Disarm Flag", {{".TIF", false, 124, 158, 1}}},
          {"Disarm Time", {{".TIFA", true, 124, 32, 2}}}}},
        {"sensor",
         "Sensor Properties",
         288,
         false,
         {{"Horiz FOV", {{".TIFA", true, 124, 32, 0}}},
          {"Vertical FOV", {{".TIFA", true, 124, 32, 1}}},
          {"Delay Ticks", {{".TIFA", true, 124, 48, 2}}},
          {"Report Msg", {{".TIF", false, 124, 158, 3}}},
          {"Alert Sound", {{".TIF", false, 124, 158, 4}}}}},
        {"door",
         "Door/Gate Properties",
         288,
         false,
         {{"Name UID", {{".TIF", false, 124, 158, 0}}},
          {"Open Dir", {{".TIFA", true, 124, 32, 1}, {".TIFB", true, 158, 32, 2}, {".TIFC", true, 192, 32, 3}}},
          {"Open Time", {{".TIFA", true, 124, 48, 4}}},
          {"Open Delay", {{".TIFA", true, 124, 48, 5}}},
          {"Close Time", {{".TIFA", true, 124, 48, 6}}},
          {"Open Sound", {{".TIF", false, 124, 158, 7}}},
          {"Close Sound", {{".TIF", false, 124, 158, 8}}},
          {"State", {{".TIF", false, 124, 158, 9}}}}},
        {"switch",
         "Switch Properties",
         288,
         false,
         {{"Name UID", {{".TIF", false, 124, 158, 0}}},
          {"Type", {{".TIF", false, 124, 158, 1}}},
          {"Target", {{".TIF", false, 124, 158, 2}}},
          {"Key", {{".TIF", false, 124, 158, 3}}}}},
        {"chest", "List Container Contents A,B,C,...", 320, false, {{nullptr, {{".TIF", false, 4, 312, 0}}}}},
        {"flag", "Flag Special", 320, false, {{nullptr, {{".TIF", false, 4, 312, 0}}}}},
    };
    return DIALOGS;
}

// The cast to unsigned char is needed because std::toupper is undefined for negative values, which
// a plain char may hold.
std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A parameter as its field shows it: a text unchanged, null "null", a number its number text.
std::string parameterText(const Dynamic& row, std::size_t k) {
    const Dynamic v = row.get(FIRST_PARAMETER + k);
    if (v.isString()) return v.getString();
    if (v.isNull()) return "null";
    return numberToString(v.numberOrZero());
}

}  // namespace

void MapEd::_customEvent_ConfigureTile() {
    configureSpecial(OrvintEngine::canConfigureTile(), "nullvg", "No tile here.", "Tile cannot be configured.");
}

void MapEd::_customEvent_ConfigureSprite() {
    configureSpecial(OrvintEngine::canConfigureSprite(), "nullpnt", "No sprite here.", "Sprite cannot be configured.");
}

// Sorts out the answer for the cell in a fixed order: the marker for an empty cell, then an empty
// text, then a comma list of several kinds, and last a single kind. A single kind such as "door"
// is sent as the event "CFG_SPEC_DOOR", whose handler calls openSpecial.
void MapEd::configureSpecial(const std::string& kinds, const char* none, const char* noneAlert,
                             const char* emptyAlert) {
    _m = kinds;
    if (_m == none) {
        _customBlock_makeAlertBox(noneAlert);
        return;
    }
    if (_m.empty()) {
        _customBlock_makeAlertBox(emptyAlert);
        return;
    }
    if (_m.find(',') != std::string::npos) {
        _LVar = Dynamic::array({Dynamic(_m)});
        _customBlock_makeAlertBox("Multiple TODO");
        return;
    }
    _LVar = Dynamic::array({Dynamic(_m)});
    // Cleared before the event, so that a true left by an earlier dialog can't hide a kind that no
    // handler takes up. openSpecial sets it again once it has found the kind.
    _ValidSpecial = false;
    sayToSelf("CFG_SPEC_" + upper(_m));
    if (!_ValidSpecial) _customBlock_makeAlertBox("VIVER not configured to support this special.");
}

// Builds the dialog for one kind from its table entry: fetch the data row, size the box, add a
// line of inputs per table row, then the two buttons, and open it last. An unknown kind returns
// with _ValidSpecial untouched, which lets configureSpecial raise its alert.
void MapEd::openSpecial(const std::string& kind) {
    const SpecialDialog* found = nullptr;
    for (const auto& d : specialDialogs())
        if (kind == d.kind) found = &d;
    if (!found) return;
    const SpecialDialog& dialog = *found;
    // Set before the data is fetched: when the fetch yields nothing, the user gets "Error No Data"
    // without a second alert about an unsupported kind.
    _ValidSpecial = true;
    _UIEName = "CFG_" + upper(kind);
    // A local copy, because the button handlers need this dialog's name later, when _UIEName may
    // hold another one.
    const std::string d = _UIEName;
    _CurrentData = dialog.tilePlane ? OrvintEngine::getTileSpecialData(true, kind)
                                    : OrvintEngine::getSpriteSpecialData(true, kind);
    // Leaving here comes before dropDialog, so a failed fetch doesn't remove a dialog of this kind
    // that already exists.
    if (!_CurrentData.hasValue()) {
        _customBlock_makeAlertBox("Error No Data");
        return;
    }
    dropDialog(d);
    _RowHeight = 14;
    _Rows = static_cast<double>(dialog.rows.size());
    _w = dialog.w;
    // 21 is the row height of 14 plus a gap of 7, and must follow if either changes. For the three
    // rows of spikes the box is 102 high: the rows start at 22, 43 and 64, the last ends at 78,
    // and the buttons stand at 85.
    _h = 21 * _Rows + 39;
    centreBox();
    _NVar = 0;
    makeDialogBox(d, dialog.title);
    for (const auto& row : dialog.rows) {
        const double y = (7 + _RowHeight) * _NVar + 22;
        // The OK handler counts the rows again to rebuild these names, so both loops must walk the
        // rows in the same order from 0.
        const std::string n = numberToString(_NVar);
        for (const auto& f : row.fields) {
            std::string text = parameterText(_CurrentData, f.parameter);
            // An empty chest offers the two choices every chest has.
            if (kind == "chest" && text.empty()) text = "Back,Take All,";
            if (!row.label) _m = text;
            block(f.numeric ? "meui_num_input" : "meui_input", {Dynamic(d + f.suffix + n), Dynamic(d), Dynamic(f.x),
                                                                Dynamic(y), Dynamic(f.w), Dynamic(_RowHeight),
                                                                Dynamic(text)});
        }
        // A label spans 4 to 124, exactly where the inputs of the labelled rows begin.
        if (row.label) {
            block("meui_label", {Dynamic(d + ".TIFLabel" + n), Dynamic(d), Dynamic(4), Dynamic(y), Dynamic(120),
                                 Dynamic(_RowHeight), Dynamic(row.label)});
        }
        _NVar += 1;
    }
    // OK writes the row this dialog opened with, even when another dialog has replaced _CurrentData.
    const Dynamic row = _CurrentData;
    // The handlers hold a weak pointer so that the interface doesn't keep this behaviour alive; a
    // click after it has gone does nothing.
    std::weak_ptr<MapEd> weak = std::static_pointer_cast<MapEd>(shared_from_this());
    // In a box 288 wide, OK covers 202 to 234 and Cancel 237 to 285, leaving 3 between them and 3
    // at the edge.
    block("meui_button", {Dynamic(d + ".OKButton"), Dynamic(d), Dynamic(_w - 86), Dynamic(_h - 17), Dynamic(32),
                          Dynamic(_RowHeight), Dynamic("OK")});
    IM::setMouseFunction(d + ".OKButton", Dynamic::function([weak, &dialog, row, d](DynamicArray&) {
                             auto me = weak.lock();
                             if (!me) return Dynamic();
                             std::size_t i = 0;
                             for (const auto& r : dialog.rows) {
                                 const std::string n = numberToString(static_cast<double>(i++));
                                 // Values go back as text, those of numeric fields too;
                                 // parameterText shows such a text unchanged at the next opening.
                                 for (const auto& f : r.fields)
                                     row.set(FIRST_PARAMETER + f.parameter,
                                             Dynamic(IM::getValue(d + f.suffix + n).toString()));
                             }
                             // The setter gets the row after all fields are in it. The dialog
                             // closes whatever the result, and a failure is reported afterwards.
                             me->_b = dialog.tilePlane ? OrvintEngine::setTileSpecialData(row)
                                                       : OrvintEngine::setSpriteSpecialData(row);
                             me->closeChoice(d);
                             if (!me->_b) me->_customBlock_makeAlertBox("Could not set data");
                             return Dynamic();
                         }));
    block("meui_button", {Dynamic(d + ".CancelButton"), Dynamic(d), Dynamic(_w - 51), Dynamic(_h - 17), Dynamic(48),
                          Dynamic(_RowHeight), Dynamic("Cancel")});
    // Cancel closes without writing to the row, since the inputs are copied into it nowhere but in
    // the OK handler.
    IM::setMouseFunction(d + ".CancelButton", Dynamic::function([weak, d](DynamicArray&) {
                             if (auto me = weak.lock()) me->closeChoice(d);
                             return Dynamic();
                         }));
    openChoice(d);
}

// Targets of the event that configureSpecial sends. A new kind needs a table entry and a handler
// here named after the kind in capitals.
void MapEd::_customEvent_CFG_SPEC_FBWALL() { openSpecial("fbwall"); }
void MapEd::_customEvent_CFG_SPEC_SPIKES() { openSpecial("spikes"); }
void MapEd::_customEvent_CFG_SPEC_SENSOR() { openSpecial("sensor"); }
void MapEd::_customEvent_CFG_SPEC_DOOR() { openSpecial("door"); }
void MapEd::_customEvent_CFG_SPEC_SWITCH() { openSpecial("switch"); }
void MapEd::_customEvent_CFG_SPEC_CHEST() { openSpecial("chest"); }
void MapEd::_customEvent_CFG_SPEC_FLAG() { openSpecial("flag"); }

}  // namespace scripts
