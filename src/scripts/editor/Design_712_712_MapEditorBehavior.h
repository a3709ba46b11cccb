// The scene behaviour "Map Editor Behavior" of the map editor (scene 27): hands the scene's layers
// to the editing engine, turns keys into editing commands, builds the menu bar and the dialogs,
// reports refused commands in an alert box and draws the status overlay. Every edit goes through
// the facade `OrvintEngine`; other scripts reach it only by name (its events "_customEvent_<name>"
// and its block "_customBlock_makeAlertBox"), dialog elements come from "Map Editor UI Helper".
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>
#include <string>

namespace com::quorbel::graphics {
class G;
}
namespace com::quorbel::models {
class Font;
}
namespace platform::display {
class BitmapData;
}

namespace scripts {

class Design_712_712_MapEditorBehavior : public com::quorbel::behavior::SceneScript {
public:
    using Dyn = platform::core::Dynamic;
    using FontPtr = std::shared_ptr<com::quorbel::models::Font>;

    static constexpr const char* NAME = "Map Editor Behavior";
    static constexpr const char* UI_HELPER = "Map Editor UI Helper";
    static constexpr std::int32_t CONSOLE_SCENE = 6;
    // The quit dialog's body while the map holds edits not saved.
    static constexpr const char* QUIT_UNSAVED_NOTE = "Changes not saved!";

    Design_712_712_MapEditorBehavior(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    // The program is ending (its window closed, a quit signal, its frames run out): when the
    // editor scene is running with a map that holds unsaved edits, they are kept as its recovery copy,
    // as an engine error keeps it. Nothing is done outside the editor or once it is leaving.
    static void keepUnsavedWorkOnExit();

    // ---- input and the alert box (Design_712_712_MapEditorBehavior.cpp) ----
    void _customBlock_makeAlertBox(const std::string& message);
    void dismissAlert();
    void escapePressed();
    void repeatTick();
    void shiftWentDown();
    // Cursor step, by (rows, columns, levels).
    static void step(std::int32_t rows, std::int32_t columns, std::int32_t levels);

    // ---- editing commands ----
    void _customEvent_ToggleGrid();
    void _customEvent_ToggleSectorView();
    void _customEvent_ToggleFollowSector();
    void _customEvent_ToggleShowDoors();
    void _customEvent_SectorAddTile();
    void _customEvent_SectorDeleteTile();
    void _customEvent_BuildDoorways();
    void _customEvent_MakeInvis();
    void _customEvent_DelInvis();
    void _customEvent_MakeAir();
    void _customEvent_DelAir();
    // Events without a body: they change nothing.
    void _customEvent_Nothing() {}

    // ---- menu, save and quit (Design_712_712_MapEditorBehaviorDialogs.cpp) ----
    void _customEvent_MakeMenu();
    void _customEvent_MakeQuitDialog();
    void _customEvent_MakeDialogs();
    void _customEvent_SaveMap();
    void _customEvent_ExportMap();
    void _customEvent_Quit();
    void _customEvent_Close();
    void saveDialogSave();
    void closeSaveDialog();
    void closeQuitDialog();
    void yesPressed();
    // Shows the quit dialog, its body naming edits that are not saved.
    void showQuitDialog();

    // ---- sector dialogs ----
    void _customEvent_SectorInit();
    void _customEvent_DefineSector();
    void _customEvent_ConfigureSector();
    void _customEvent_SectorAmbient();
    void newSectorOk();
    void newSectorCancel();
    void configureSectorOk();
    void configureSectorCancel();
    void configureSectorAuto();
    void sectorAmbientOk();
    void sectorAmbientCancel();

    // ---- palette and tile choice (Design_712_712_MapEditorBehaviorTiles.cpp) ----
    void _customEvent_SelectPalette();
    void _customEvent_SelectTile();
    void choosePalette(const std::string& description);
    void chooseTile(const std::string& name);

    // ---- lights and exits (Design_712_712_MapEditorBehaviorLights.cpp) ----
    void _customEvent_AddSectorLight();
    void _customEvent_MakeExits();
    void _customEvent_AddSectorLight2();
    void _customEvent_MakeExits2();
    void lightOk();
    void lightCancel();
    void lightDelete();
    void exitOk();
    void exitCancel();

    // ---- special objects (Design_712_712_MapEditorBehaviorSpecials.cpp) ----
    void _customEvent_ConfigureTile();
    void _customEvent_ConfigureSprite();
    void _customEvent_CFG_SPEC_FBWALL();
    void _customEvent_CFG_SPEC_SPIKES();
    void _customEvent_CFG_SPEC_SENSOR();
    void _customEvent_CFG_SPEC_DOOR();
    void _customEvent_CFG_SPEC_SWITCH();
    void _customEvent_CFG_SPEC_CHEST();
    void _customEvent_CFG_SPEC_FLAG();

    // ---- graph views (Design_712_712_MapEditorBehaviorGraphs.cpp) ----
    void _customEvent_AIMapRebuild();
    void _customEvent_AIMapRebuild2();
    void _customEvent_AIMapView();
    void _customEvent_AIMapView2();

    // ---- overlay (Design_712_712_MapEditorBehaviorOverlay.cpp) ----
    void draw(com::quorbel::graphics::G& g);
    // The four status lines as the overlay builds them.
    static std::string sectorLine();
    static std::string modeLine();
    std::string paletteLine() const;

    // ---- attributes (display names in the constructor's name map) ----
    Dyn _EditorFont;
    Dyn _EditorFont2;
    std::string _m;
    bool _Ready = false;
    Dyn _img;
    bool _HideMe = false;
    double _x = 0;
    double _y = 0;
    double _w = 0;
    double _h = 0;
    std::string _QuitDialog;
    std::string _YesButton;
    std::string _NoButton;
    std::string _PaletteDialog;
    std::string _Menu;
    Dyn _LVar;
    double _Columns = 0;
    double _ColumnWidth = 0;
    double _NVar = 0;
    std::string _CurrentPalette;
    double _Skip = 0;
    double _r = 0;
    double _c = 0;
    double _Rows = 0;
    double _y2 = 0;
    double _x2 = 0;
    double _RowHeight = 0;
    std::string _CurrentTile;
    double _l = 0;
    double _HeaderHeight = 0;
    double _ColumnHeader = 0;
    std::string _UIEName;
    Dyn _CurrentData;
    bool _b = false;
    bool _ValidSpecial = false;
    bool _ShortcutsEnabled = false;
    Dyn _OpenUIs;
    double _RepeatTicks = 0;


private:
    FontPtr font() const;
    FontPtr font2() const;
    // A handler holding this behaviour weakly, for the toolkit's buttons and menu items.
    Dyn handler(void (Design_712_712_MapEditorBehavior::*fn)());
    void sayToSelf(const std::string& event);
    // The dialog protocol: keys off, shown with its children, listed; and the reverse.
    void openDialog(const std::string& name);
    void closeDialog(const std::string& name);
    void removeOpenUI(const std::string& name);
    // _x, _y for a dialog of _w x _h.
    void centreBox();
    // The root of a dialog at _x, _y, _w x _h, by "Map Editor UI Helper".
    void makeDialogBox(const std::string& name, const std::string& title);
    // One block of "Map Editor UI Helper".
    static void block(const std::string& name, std::initializer_list<Dyn> args);
    void dialogButton(const std::string& name, const std::string& parent, double x, double y, double w,
                      const std::string& text, void (Design_712_712_MapEditorBehavior::*fn)());
    // Hidden, unlisted and deleted when there; the choice dialogs' shared steps.
    void dropDialog(const std::string& name);
    void makeChoiceRoot(const std::string& name, const std::string& title);
    void openChoice(const std::string& name);
    void closeChoice(const std::string& name);
    double fontLineHeight() const;
    // The light or exit list (its kind is private to the part file).
    void openList(const void* kind);
    // The kinds a cell's tile or placement declares, into the dialog of its one kind.
    void configureSpecial(const std::string& kinds, const char* none, const char* noneAlert, const char* emptyAlert);
    void openSpecial(const std::string& kind);
    void showGraph(const std::string& name, const std::shared_ptr<platform::display::BitmapData>& picture,
                   double width, double height, const std::string& title, const std::string& failure);
    void buildEditRows(const std::string& dialog, const void* rows, std::size_t count, double labelWidth);
    void drawLine(com::quorbel::graphics::G& g, const std::string& text, int line);
    // The light or exit dialog is showing what "[+] Add Light" or "[+] Add Exit" has just made:
    // leaving the dialog by Cancel or Escape takes it out again, so the map is as it was before
    // the add (an exit left pointing nowhere would stop the map's save).
    bool lightJustAdded = false;
    bool exitJustAdded = false;
    void dropJustAddedLight();
    void dropJustAddedExit();
};

}  // namespace scripts
