// The map editor's menu bar, its save and quit dialogs and its sector dialogs.
// Sections: menu bar · save and quit · sector dialogs
#include "scripts/editor/Design_712_712_MapEditorBehavior.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/OrvintEngine.h"
#include "isometric/editor/MapEditor.h"
#include "isometric/ui/InterfaceManager.h"
#include "platform/core/DynamicConvert.h"

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::numberToString;
using platform::core::truncTo;
using IM = InterfaceManager;
using MapEd = Design_712_712_MapEditorBehavior;

namespace {

// Shared by the menu bar and by each root that mebCreateRoot makes, so they all sit on the same
// layer.
constexpr int MEB_DIALOG_LAYER = -1;

// Layout is worked out in doubles (_x, _w and the like), while the toolkit's place and size calls
// used here are given whole numbers. Each computed place or size goes through this one conversion,
// so they all round the same way.
std::int32_t mebWhole(double v) { return truncTo<std::int32_t>(v); }

// Text of a field by its full dotted name, such as "NewSector.TIF1". The callers read it before
// they close the dialog, and number fields also come back as text, to be parsed or handed on by
// the caller.
std::string mebFieldText(const std::string& name) { return IM::getValue(name).toString(); }

// A row place as the dialogs show it: an int as its digits, a text as it is, null as "null".
std::string mebPlaceText(const Dynamic& row, std::size_t i) {
    const Dynamic v = row.get(i);
    if (v.isString()) return v.getString();
    // The null test has to come before numberOrZero, otherwise an empty place would be shown as a
    // number and could be written back as one.
    if (v.isNull()) return "null";
    return numberToString(v.numberOrZero());
}

// Makes a bare, sized root only. The caller still sets fonts and texts and renders it, and nothing
// is shown here. The sector dialogs do not use this; they get their root from makeDialogBox.
void mebCreateRoot(const std::string& name, double x, double y, double w, double h) {
    IM::createInterfaceElementWithName(mebWhole(x), mebWhole(y), name, MEB_DIALOG_LAYER, IM::TYPEID_NORMAL);
    IM::setSizeWidth(name, mebWhole(w));
    IM::setSizeHeight(name, mebWhole(h));
}

}  // namespace

// --- menu bar ---

void MapEd::_customEvent_MakeMenu() {
    _Menu = "Menu";
    IM::createInterfaceElementWithName(0, 0, _Menu, MEB_DIALOG_LAYER, IM::TYPEID_NORMAL);
    IM::setSizeWidth(_Menu, Script::getScreenWidth());
    IM::setSizeHeight(_Menu, 12);
    IM::setTitleFont(_Menu, font());
    IM::setParameter(6, _Menu, 0);
    IM::makeMenu(_Menu);
    // The first text of a pair is the submenu's path, the second its label. The path is the key
    // that the items below use before their dot, so changing one here means changing it in ITEMS
    // too.
    static const std::pair<const char*, const char*> ENTRIES[] = {
        {"FileMenu", "File"},     {"ViewMenu", "View"}, {"BuildMenu", "Build"},     {"LightMenu", "Light"},
        {"SectorMenu", "Sector"}, {"DrawMenu", "Tile"}, {"SpecialMenu", "FX-Prog"}, {"AIMenu", "AI"},
    };
    // Submenus go in before any item, because each item's path names one of them as its parent.
    for (const auto& [path, label] : ENTRIES) IM::addSubmenuToMenu(_Menu, path, label);
    struct Item {
        const char* label;
        const char* path;
        const char* event;
    };
    // Each event is the tail of a "_customEvent_" name and is bound by text at run time, so the
    // compiler does not notice when a handler is renamed and its row is not. Two items may share
    // an event: ConfigureTile and ConfigureSprite each stand under both DrawMenu and SpecialMenu,
    // with different paths.
    static const Item ITEMS[] = {
        {"Map Properties", "FileMenu.Properties", "Properties"},
        {"Save", "FileMenu.Save", "SaveMap"},
        {"Export", "FileMenu.Export", "ExportMap"},
        {"Import", "FileMenu.Import", "ImportMap"},
        {"Quit", "FileMenu.Quit", "Quit"},
        {"Toggle Grid", "ViewMenu.Grid", "ToggleGrid"},
        {"Toggle Sector View", "ViewMenu.SectorView", "ToggleSectorView"},
        {"Toggle Follow Sector", "ViewMenu.FollowSector", "ToggleFollowSector"},
        {"Toggle Show Doors", "ViewMenu.ShowDoors", "ToggleShowDoors"},
        {"Define Map Exits", "BuildMenu.MapExits", "MakeExits"},
        {"Build Doorways", "BuildMenu.Doorways", "BuildDoorways"},
        {"Build Sector AI Map", "BuildMenu.BuildAIMap", "AIMapRebuild"},
        {"Build In-Sector AI Map", "BuildMenu.BuildAIMap2", "AIMapRebuild2"},
        {"Fill Invisible Pillars", "BuildMenu.MakeInvis", "MakeInvis"},
        {"Delete Invisible Pillars", "BuildMenu.DelInvis", "DelInvis"},
        {"Fill Air Tiles", "BuildMenu.MakeAir", "MakeAir"},
        {"Delete Air Tiles", "BuildMenu.DelAir", "DelAir"},
        {"Sector Ambient Light", "LightMenu.SectorLighting", "SectorAmbient"},
        {"Sector Light Sources", "LightMenu.AddLocalLight", "AddSectorLight"},
        {"Define New Sector", "SectorMenu.Define", "DefineSector"},
        {"Add Tile to Sector", "SectorMenu.AddTo", "SectorAddTile"},
        {"Delete Tile from Sector", "SectorMenu.DeleteFrom", "SectorDeleteTile"},
        {"Delete Sector", "SectorMenu.Delete", "DeleteSector"},
        {"Configure Sector", "SectorMenu.Configure", "ConfigureSector"},
        {"Select Tile", "DrawMenu.SelectTile", "SelectTile"},
        {"Select Palette", "DrawMenu.SelectPalette", "SelectPalette"},
        {"Configure Tile", "DrawMenu.SpecialTile", "ConfigureTile"},
        {"Configure Sprite", "DrawMenu.SpecialSprite", "ConfigureSprite"},
        {"Configure Special", "DrawMenu.SpecialEffect", "ConfigureSpecial"},
        {"Configure Tile", "SpecialMenu.addConfigure", "ConfigureTile"},
        {"Configure Sprite", "SpecialMenu.removeConfigure", "ConfigureSprite"},
        {"View Sector AI Map", "AIMenu.ViewAIMap", "AIMapView"},
        {"View In-Sector AI Map at Current Level", "AIMenu.ViewAIMap2", "AIMapView2"},
    };
    // An item holds no reference to the behaviour: its event reaches whichever behaviour bears the name.
    for (const Item& item : ITEMS) {
        // Built once per item and captured by value, so the handler still has its text after this
        // loop has ended. For Save it is "_customEvent_SaveMap".
        const std::string message = std::string("_customEvent_") + item.event;
        IM::addItemToMenu(_Menu, item.path, item.label, Dynamic::function([message](DynamicArray&) {
                              Script::sayToScene(NAME, message, Dynamic());
                              return Dynamic();
                          }));
    }
    IM::renderElement(_Menu);
    IM::showElement(_Menu, true);
}

// --- save and quit ---

void MapEd::_customEvent_MakeDialogs() {
    // Builds the export dialog without showing it; _customEvent_ExportMap shows it later, so this
    // event has to run first. _w and _h are set before centreBox, which works out _x and _y from
    // them, and they stay the base for the places of the field and buttons below.
    _w = 188;
    _h = 60;
    centreBox();
    mebCreateRoot("SaveDialog", _x, _y, _w, _h);
    IM::setTitleFont("SaveDialog", font());
    IM::setTitleText("SaveDialog", "Export Map To File");
    IM::renderElement("SaveDialog");
    const std::string field = "SaveDialog.TIF1";
    // The field is 160 wide in a box of 188, so it starts at (188 - 160) * 0.5 = 14, leaving 14
    // free on each side. Its top is at 60 - 38 = 22.
    IM::createChildInterfaceElementWithName(mebWhole((_w - 160) * 0.5), mebWhole(_h - 38), field, "SaveDialog",
                                            IM::TYPEID_NORMAL);
    IM::setSizeWidth(field, 160);
    IM::setSizeHeight(field, 14);
    IM::setBodyFont(field, font());
    IM::setBodyJustifyV(field, 1);
    IM::setClick(field, true);
    IM::makeTextInputField(field, "", Dynamic(6));
    IM::setColorInputActive(field, IM::COLOR_TYPING_DARK);
    IM::renderElement(field);
    struct Button {
        const char* name;
        double x, w;
        const char* title;
        void (MapEd::*fn)();
    };
    // Each x takes a share of the room left beside that button's own width: Save lands at (188 -
    // 32) * 0.25 = 39 and Cancel at (188 - 48) * 0.75 = 105. Both have their top at 60 - 17 = 43
    // and are 14 high, which leaves 3 below them.
    const Button buttons[] = {
        {"SaveDialog.SaveButton", (_w - 32) * 0.25, 32, "Save", &MapEd::saveDialogSave},
        {"SaveDialog.CancelButton", (_w - 48) * 0.75, 48, "Cancel", &MapEd::closeSaveDialog},
    };
    for (const Button& b : buttons) {
        IM::createChildInterfaceElementWithName(mebWhole(b.x), mebWhole(_h - 17), b.name, "SaveDialog",
                                                IM::TYPEID_NORMAL);
        IM::setSizeWidth(b.name, mebWhole(b.w));
        IM::setSizeHeight(b.name, 14);
        IM::setTitleFont(b.name, font());
        IM::setTitleText(b.name, b.title);
        IM::setTitleJustifyV(b.name, 1);
        IM::setClick(b.name, true);
        IM::setMouseFunction(b.name, handler(b.fn));
        IM::renderElement(b.name);
    }
}

// Builds the quit dialog and leaves it hidden. It also gives _QuitDialog its value, which
// _customEvent_Quit, showQuitDialog and closeQuitDialog use to find the element, so it has to run
// before any of them.
void MapEd::_customEvent_MakeQuitDialog() {
    _QuitDialog = "Quit Dialog";
    _w = 128;
    _h = 48;
    _YesButton = "Yes Button";
    _NoButton = "No Button";
    centreBox();
    mebCreateRoot(_QuitDialog, _x, _y, _w, _h);
    IM::setTitleFont(_QuitDialog, font());
    IM::setTitleText(_QuitDialog, "Really Exit?");
    IM::setBodyFont(_QuitDialog, font());
    IM::setBodyJustifyH(_QuitDialog, 1);
    IM::renderElement(_QuitDialog);
    struct Button {
        std::string name;
        double x;
        const char* title;
        void (MapEd::*fn)();
    };
    // With _w = 128 the buttons start at 96 * 0.25 = 24 and 96 * 0.75 = 72. "No" only closes the
    // dialog, while "Yes" goes on to leave the editor.
    const Button buttons[] = {
        {_YesButton, (_w - 32) * 0.25, "Yes", &MapEd::yesPressed},
        {_NoButton, (_w - 32) * 0.75, "No", &MapEd::closeQuitDialog},
    };
    for (const Button& b : buttons) {
        IM::createChildInterfaceElementWithName(mebWhole(b.x), mebWhole(_h - 17), b.name, _QuitDialog,
                                                IM::TYPEID_NORMAL);
        IM::setSizeWidth(b.name, 32);
        IM::setSizeHeight(b.name, 14);
        IM::setTitleFont(b.name, font());
        IM::setTitleText(b.name, b.title);
        IM::setTitleJustifyV(b.name, 1);
        IM::setClick(b.name, true);
        IM::setMouseFunction(b.name, handler(b.fn));
        IM::renderElement(b.name);
    }
}

// The dialog closes, then every behaviour of the scene hears "Close". Edits not saved were named
// in the dialog; a copy of them is kept beside the map all the same, so a slip of the mouse loses
// nothing.
void MapEd::yesPressed() {
    // The order matters: the recovery copy must be taken before "Close" is sent, because the
    // handler of that event closes the map and there would be no edits left to copy.
    closeQuitDialog();
    if (OrvintEngine::mapHasUnsavedChanges()) MapEditor::saveRecoveryCopy();
    Script::shoutToScene("_customEvent_Close", Dynamic());
}

void MapEd::closeQuitDialog() {
    // Undoes what _customEvent_Quit did: keys on again, dialog hidden with its children, name
    // taken off the open list. The literal "Quit Dialog" must stay equal to the text pushed there
    // and to the value of _QuitDialog.
    _ShortcutsEnabled = true;
    IM::hideElement(_QuitDialog, true);
    removeOpenUI("Quit Dialog");
}

// "Yes" would drop edits not saved: the dialog says so before it is answered.
void MapEd::showQuitDialog() {
    // The body is chosen at each showing, not when the dialog is built, because the same dialog is
    // used again and the map may have been edited or saved in between. It is set before the render
    // so that the picture shown carries the current text.
    IM::setBodyText(_QuitDialog, OrvintEngine::mapHasUnsavedChanges() ? QUIT_UNSAVED_NOTE : "");
    IM::renderElement(_QuitDialog);
    IM::showElement(_QuitDialog, true);
}

void MapEd::_customEvent_Quit() {
    // Quit works as a toggle: asked for a second time while the dialog is up, it acts like "No".
    // That also keeps the name from being listed twice in _OpenUIs.
    if (IM::showingInterfaceByName(_QuitDialog)) {
        closeQuitDialog();
        return;
    }
    _ShortcutsEnabled = false;
    showQuitDialog();
    // _OpenUIs is a dynamic value that may not hold an array yet, so one is made before the first
    // push.
    if (!_OpenUIs.isArray()) _OpenUIs = Dynamic::array();
    _OpenUIs.push(Dynamic("Quit Dialog"));
}

// A failed save would leave the engine's error state set, which ejects the editor: the report goes
// to the alert box and the state is cleared.
static void reportFailedSave(MapEd& me) {
    // A copy of the list, taken before resetErrors so that the reset cannot empty it. Only the
    // newest error is reported; with an empty list a general text stands in, since back() on an
    // empty list is undefined.
    const auto errors = OrvintEngine::errors();
    OrvintEngine::resetErrors();
    me._customBlock_makeAlertBox(errors.empty() ? "Could not save the map." : errors.back());
}

// A save that worked says so on the alert line: nothing else on screen changes. The line shows the
// newest alert alone, so it also tells of in-sector graphs the save built again.
static void reportSaved(const std::string& fileName) {
    // Has to be read before appendAlert, which makes the new message the latest one. For
    // "cave.xml" after a rebuild the line reads "Saved assets/data/cave.xml; In-Sector AI Map
    // built again".
    const bool rebuilt = MapEditor::lastAlert() == MapEditor::GRAPHS_REBUILT_ALERT;
    MapEditor::appendAlert("Saved assets/data/" + fileName + (rebuilt ? "; In-Sector AI Map built again" : ""));
}

void MapEd::_customEvent_SaveMap() {
    // The success line is written only when saveMap returns true; a failure goes to the alert box
    // and ends here.
    if (!OrvintEngine::saveMap()) {
        reportFailedSave(*this);
        return;
    }
    reportSaved(OrvintEngine::getMapName() + ".xml");
}

void MapEd::_customEvent_ExportMap() {
    // Unlike Quit, asking again while the dialog is up does nothing, so a name being typed is kept
    // and the dialog is not opened twice.
    if (IM::showingInterfaceByName("SaveDialog")) return;
    openDialog("SaveDialog");
}

void MapEd::saveDialogSave() {
    // The name is read while the dialog is still open. The dialog then closes whether or not the
    // save worked, and before any alert box is made, so the alert does not have to share the
    // screen with it.
    const std::string name = mebFieldText("SaveDialog.TIF1");
    const bool saved = OrvintEngine::saveMapAs(name);
    closeSaveDialog();
    if (!saved) {
        reportFailedSave(*this);
        return;
    }
    // The name is reported just as it was typed; no ".xml" is added here, whereas
    // _customEvent_SaveMap adds it to the map's name.
    reportSaved(name);
}

void MapEd::closeSaveDialog() { closeDialog("SaveDialog"); }

// The editor changes a loaded map in place, the very map the game plays, whose walls and draw data
// were prepared at start-up. Left changed (saved, or dropped by "Yes"), the assets are read again
// as the console's reboot reads them: the game then plays the map as its file holds it, and a later
// visit opens that, not edits that were dropped.
void MapEd::_customEvent_Close() {
    // Interface elements go first, then the map they work on. The changed-map question below is
    // asked after closeMap, so it covers a map closed here as well as one closed earlier by the
    // recovery copy.
    IM::clearElements();
    OrvintEngine::closeMap(true);
    _HideMe = true;
    // Yes's recovery copy closed the map already; the note outlives it.
    if (MapEditor::takeChangedMapClosed()) {
        // Both attributes are cleared before the engine restarts. A map left unchanged skips all
        // three steps and goes straight to the fade, which runs in either case.
        Script::setGameAttribute("did_load_editor", Dynamic(false));
        Script::setGameAttribute("Game Initialized", Dynamic(false));
        OrvintEngine::restart();
    }
    Script::fadeToScene(CONSOLE_SCENE, 0.25, Dynamic(0));
}

// --- sector dialogs ---

void MapEd::makeDialogBox(const std::string& name, const std::string& title) {
    // Takes place and size from the members, so a caller sets _w and _h, then calls centreBox,
    // then this. Another order would use the box of whichever dialog was laid out before.
    block("MEUI_MakeDialog", {Dynamic(name), Dynamic(_x), Dynamic(_y), Dynamic(_w), Dynamic(_h), Dynamic(title)});
}

void MapEd::_customEvent_SectorInit() {
    // Makes sure a sector is selected once the map has one. A number below 0 means no selection;
    // with one sector and number -1 the selection is moved up, while an existing selection is left
    // alone. Without sectors there is nothing to select.
    if (OrvintEngine::mapSectorTally() < 1) return;
    if (OrvintEngine::mapSectorNumber() < 0) OrvintEngine::moveSectorUp();
}

void MapEd::_customEvent_DefineSector() {
    _UIEName = "NewSector";
    const std::string& d = _UIEName;
    const std::string proposed = "Sector " + std::to_string(OrvintEngine::getSectorSID());
    // This dialog is built at its first use and kept: OK and Cancel only close it. Later calls
    // skip the building and go on to the opening steps.
    if (!IM::isInterfaceByName(d)) {
        _w = 288;
        _h = 81;
        centreBox();
        makeDialogBox(d, "Define New Sector");
        block("meui_input", {Dynamic(d + ".TIF1"), Dynamic(d), Dynamic(124), Dynamic(22), Dynamic(158), Dynamic(14),
                             Dynamic(proposed)});
        block("meui_label", {Dynamic(d + ".TIF1Label"), Dynamic(d), Dynamic(4), Dynamic(22), Dynamic(120), Dynamic(14),
                             Dynamic("Reference Name")});
        block("meui_input",
              {Dynamic(d + ".TIF2"), Dynamic(d), Dynamic(124), Dynamic(43), Dynamic(158), Dynamic(14), Dynamic("")});
        block("meui_label", {Dynamic(d + ".TIF2Label"), Dynamic(d), Dynamic(4), Dynamic(43), Dynamic(120), Dynamic(14),
                             Dynamic("Display Name")});
        dialogButton(d + ".OKButton", d, 202, 64, 32, "OK", &MapEd::newSectorOk);
        dialogButton(d + ".CancelButton", d, 237, 64, 48, "Cancel", &MapEd::newSectorCancel);
    }
    if (IM::showingInterfaceByName(d)) return;
    openDialog(d);
    // The kept dialog still has the name proposed when it was built, so the proposal is worked out
    // again at each opening. With a next id of 4 the field starts with "Sector 4".
    IM::updateTIFStart(d + ".TIF1", "Sector " + std::to_string(OrvintEngine::getSectorSID()));
}

void MapEd::newSectorOk() {
    // Both texts are taken before the dialog closes. SectorInit is sent last, when the new sector
    // has been added, so that a map which had no selection gets one.
    const std::string reference = mebFieldText("NewSector.TIF1");
    const std::string display = mebFieldText("NewSector.TIF2");
    OrvintEngine::mapAddSector(reference, display);
    closeDialog("NewSector");
    sayToSelf("SectorInit");
}

void MapEd::newSectorCancel() { closeDialog("NewSector"); }

void MapEd::_customEvent_ConfigureSector() {
    // Holds the selected sector's values as a list of 11 places: 0 and 1 are the names, 2 to 4 the
    // position, 5 to 7 the dimension, 8 to 10 the camera. It stays in the member while the dialog
    // is open, because OK writes the edited texts back into it.
    _CurrentData = OrvintEngine::configureSectorData();
    if (!_CurrentData.isArray()) {
        _customBlock_makeAlertBox("Error No Sector Data");
        return;
    }
    _UIEName = "ConfigureSector";
    const std::string d = _UIEName;
    // The dialog is rebuilt at each call, since its fields are created with the sector's values in
    // them. One that is still up is hidden and taken off the open list before it is deleted, so
    // its name does not linger there when openDialog lists it again.
    if (IM::showingInterfaceByName(d)) {
        IM::hideElement(d, true);
        removeOpenUI(d);
    }
    if (IM::isInterfaceByName(d)) IM::deleteInterfaceByName(d);
    _RowHeight = 14;
    _w = 288;
    _h = 165;
    centreBox();
    _NVar = 0;
    makeDialogBox(d, "Edit Sector Properties");
    static const char* const LABELS[] = {"Reference Name", "Display Name", "Position", "Dimension", "Camera"};
    for (int row = 0; row < 5; ++row) {
        // _NVar counts the rows as a double and must rise by one at the end of each pass. A row
        // takes 7 + 14 = 21, so the five tops are 22, 43, 64, 85 and 106, clear of the buttons at
        // 148.
        const double y = (7 + _RowHeight) * _NVar + 22;
        const std::string n = std::to_string(row);
        if (row < 2) {
            block("meui_input", {Dynamic(d + ".TIF" + n), Dynamic(d), Dynamic(124), Dynamic(y), Dynamic(158),
                                 Dynamic(_RowHeight), Dynamic(mebPlaceText(_CurrentData, row))});
        } else {
            const char* const columns[] = {"A", "B", "C"};
            for (int k = 0; k < 3; ++k) {
                // Maps a row and column to a place in the list: row 2 gives 2 to 4, row 3 gives 5
                // to 7, row 4 gives 8 to 10. Row 3, column B is 2 + 3 * 1 + 1 = 6, shown in the
                // field "TIFB3".
                const std::size_t entry = 2 + 3 * (row - 2) + k;
                block("meui_num_input", {Dynamic(d + ".TIF" + columns[k] + n), Dynamic(d), Dynamic(124 + 34 * k),
                                         Dynamic(y), Dynamic(32), Dynamic(_RowHeight),
                                         Dynamic(mebPlaceText(_CurrentData, entry))});
            }
        }
        block("meui_label", {Dynamic(d + ".TIFLabel" + n), Dynamic(d), Dynamic(4), Dynamic(y), Dynamic(120),
                             Dynamic(_RowHeight), Dynamic(LABELS[row])});
        _NVar += 1;
    }
    dialogButton(d + ".OKButton", d, 202, 148, 32, "OK", &MapEd::configureSectorOk);
    dialogButton(d + ".CancelButton", d, 237, 148, 48, "Cancel", &MapEd::configureSectorCancel);
    dialogButton(d + ".DeleteButton", d, 4, 148, 48, "Auto", &MapEd::configureSectorAuto);
    openDialog(d);
    IM::focusElement(d);
}

void MapEd::configureSectorOk() {
    // The position in this table is the place in _CurrentData, so it must follow the numbering
    // used when the dialog was built: "TIFB3" stands at 6 here as well. A swapped pair would
    // silently store one value as another.
    static const char* const FIELDS[] = {"TIF0",  "TIF1",  "TIFA2", "TIFB2", "TIFC2", "TIFA3",
                                         "TIFB3", "TIFC3", "TIFA4", "TIFB4", "TIFC4"};
    // The fields' texts replace the old values in place, numbers included, so the import receives
    // 11 texts. If the member is not an array nothing is copied, but the import still runs and its
    // result decides about the alert.
    if (_CurrentData.isArray()) {
        for (std::size_t i = 0; i < 11; ++i)
            _CurrentData.set(i, Dynamic(mebFieldText(std::string("ConfigureSector.") + FIELDS[i])));
    }
    _b = OrvintEngine::importConfigureSectorData(_CurrentData);
    configureSectorCancel();
    if (!_b) _customBlock_makeAlertBox("Could not set Sector Data Error");
}

void MapEd::configureSectorCancel() {
    // Also the way out for OK and Auto. The dialog is deleted and not just hidden, so its fields
    // must have been read before this is called.
    closeDialog("ConfigureSector");
    IM::deleteInterfaceByName("ConfigureSector");
}

// "Auto": the selected sector's box becomes its cells' box.
void MapEd::configureSectorAuto() {
    // Does not read the fields: anything typed into the dialog is dropped, and the new box shows
    // when the dialog is next opened.
    _b = OrvintEngine::autoSizeSector();
    configureSectorCancel();
    if (!_b) _customBlock_makeAlertBox("Could not size sector");
}

void MapEd::_customEvent_SectorAmbient() {
    // Both tests are needed: a map may have no sectors at all, or have some with none selected.
    // Past this point n is a selected sector, which the two ambient getters below rely on.
    if (OrvintEngine::mapSectorTally() < 1 || OrvintEngine::mapSectorNumber() < 0) {
        _customBlock_makeAlertBox("No sector selected.");
        return;
    }
    _UIEName = "SectorAmbient";
    const std::string d = _UIEName;
    if (IM::showingInterfaceByName(d)) {
        IM::hideElement(d, true);
        removeOpenUI(d);
    }
    // An earlier dialog is deleted because OK and Cancel only close it, and its fields would still
    // hold the values of the sector it was opened for.
    if (IM::isInterfaceByName(d)) IM::deleteInterfaceByName(d);
    _w = 188;
    _h = 81;
    centreBox();
    makeDialogBox(d, "Sector Ambient Light");
    const std::int32_t n = OrvintEngine::mapSectorNumber();
    // The number text of 100 x the value: 0.29 shows 29, so OK without a change keeps it.
    const std::string base = numberToString(100 * OrvintEngine::getSectorAmbientBase(n));
    const std::string mult = numberToString(100 * OrvintEngine::getSectorAmbientMult(n));
    block("meui_num_input",
          {Dynamic(d + ".TIF1"), Dynamic(d), Dynamic(146), Dynamic(22), Dynamic(32), Dynamic(14), Dynamic(base)});
    block("meui_label", {Dynamic(d + ".TIF1Label"), Dynamic(d), Dynamic(4), Dynamic(22), Dynamic(142), Dynamic(14),
                         Dynamic("Base Ambient")});
    block("meui_num_input",
          {Dynamic(d + ".TIF2"), Dynamic(d), Dynamic(146), Dynamic(43), Dynamic(32), Dynamic(14), Dynamic(mult)});
    block("meui_label", {Dynamic(d + ".TIF2Label"), Dynamic(d), Dynamic(4), Dynamic(43), Dynamic(142), Dynamic(14),
                         Dynamic("Ambient Multiplier")});
    dialogButton(d + ".OKButton", d, 102, 64, 32, "OK", &MapEd::sectorAmbientOk);
    dialogButton(d + ".CancelButton", d, 137, 64, 48, "Cancel", &MapEd::sectorAmbientCancel);
    if (!IM::showingInterfaceByName(d)) openDialog(d);
}

void MapEd::sectorAmbientOk() {
    const std::int32_t n = OrvintEngine::mapSectorNumber();
    // The fields hold hundredths, so this reverses the scaling done at opening: a typed "35" is
    // stored as 0.35. The multiplier is treated the same way, so "100" means 1.
    const double base = platform::core::parseDecimalPrefix(mebFieldText("SectorAmbient.TIF1")) / 100;
    const double mult = platform::core::parseDecimalPrefix(mebFieldText("SectorAmbient.TIF2")) / 100;
    OrvintEngine::setSectorAmbient(n, base, mult);
    closeDialog("SectorAmbient");
}

void MapEd::sectorAmbientCancel() { closeDialog("SectorAmbient"); }

}  // namespace scripts
