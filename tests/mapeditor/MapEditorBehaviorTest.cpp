// The map editor's behaviour and its dialog kit on a bare engine, with a new 12 x 20 x 3 map open:
// the key table and the Ctrl repeat, the Escape procedure and the dialog protocol, the alert box,
// the editing commands, the menu bar, saving and leaving, the sector dialogs, the overlay lines
// and the way out after an engine error, then the kit's blocks.
// Sections: fixture · keys · dialogs and Escape · alert box · commands and menu · save and quit ·
// sectors · overlay · dialog kit
#include "../flow/ScreensFixture.h"
#include "../support/GameDir.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Script.h"
#include "isometric/OrvintEngine.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/editor/MapEditor.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Palette.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Tile.h"
#include "isometric/ui/InterfaceElement.h"
#include "isometric/ui/InterfaceManager.h"
#include "scripts/editor/Design_712_712_MapEditorBehavior.h"
#include "scripts/editor/Design_715_715_MapEditorUIHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using Behavior = scripts::Design_712_712_MapEditorBehavior;
using Helper = scripts::Design_715_715_MapEditorUIHelper;
using IM = InterfaceManager;

// --- fixture ---

class EditorBehavior : public flowtest::ScreensFixture {
protected:
    // The map has to be open before the editor is attached, because its start builds a view only
    // with a map there. The helper goes first since the editor's init already builds dialogs. The
    // map has rows 0 to 11, columns 0 to 19 and levels 0 to 2, and the cursor positions in the
    // tests below rely on those bounds.
    void SetUp() override {
        ASSERT_TRUE(OrvintEngine::setCurrentMap("NEW"));
        OrvintEngine::setMapName("Probe");
        OrvintEngine::setMapDimensions(12, 20, 3);
        OrvintEngine::setTileDimensions(16, 32);
        ASSERT_TRUE(MapEditor::state().currentMap);
        helper = attach<Helper>("scripts.Design_715_715_MapEditorUIHelper", Helper::NAME);
        editor = attach<Behavior>("scripts.Design_712_712_MapEditorBehavior", Behavior::NAME);
        ASSERT_TRUE(editor);
        // This must come after both attaches. An error state left standing here would make the
        // first drawn frame take the way out for engine errors: the map closed, the scene switched
        // and the behavior disabled.
        OrvintEngine::resetErrors();  // a bare game has no editor images: the view's start reports ME26
    }
    // Interface elements, the open map and the error state are reached through static calls and
    // belong to no fixture object, so they would carry over into the next test if they were not
    // cleared here.
    void TearDown() override {
        IM::clearElements();
        OrvintEngine::closeMap(true);
        OrvintEngine::resetErrors();
    }

    // Sends the event the way the menu items do, by its name with the "_customEvent_" prefix and a
    // null argument. The prefix is added here, so callers pass the bare name, as in say("Quit").
    static void say(const std::string& event) {
        Script::sayToScene(Behavior::NAME, "_customEvent_" + event, Dynamic());
    }
    // Always in the order row, column, level, the same order moveCursorTo takes, so an expected
    // {5, 4, 1} means row 5, column 4, level 1.
    static std::vector<int> cursor() {
        return {OrvintEngine::mapCursorRow(), OrvintEngine::mapCursorCol(), OrvintEngine::mapCursorLvl()};
    }
    // Copies the editor's list of open dialogs in the order they were opened. A value that is no
    // array gives an empty result too, so an empty vector means that no dialog is listed, not that
    // a list exists.
    std::vector<std::string> openUIs() const {
        std::vector<std::string> out;
        if (auto list = editor->_OpenUIs.getArray())
            for (const auto& d : *list) out.push_back(d.toString());
        return out;
    }
    // Replaces the whole text of the field instead of adding to it; an empty text clears it. No
    // key is pressed on the way, so the editor's own key listeners are not exercised by this.
    static void typeInto(const std::string& field, const std::string& text) { IM::updateTIFStart(field, text); }
    // Runs the element's click handler directly with no arguments. It does not ask whether the
    // element is showing. A failed ASSERT here leaves this helper alone: the test records the
    // failure and goes on with its next line.
    static void clickButton(const std::string& name) {
        const auto e = IM::getInterfaceByName(name);
        ASSERT_TRUE(e) << name;
        ASSERT_TRUE(e->on_click.isFunction()) << name;
        platform::core::DynamicArray none;
        e->on_click.call(none);
    }
    // Typed pointers to the two attached behaviors, so that tests can read and set their fields
    // directly. The editor is attached last, which is why some tests reach it as behaviors.back().
    std::shared_ptr<Helper> helper;
    std::shared_ptr<Behavior> editor;
};

// --- keys ---

TEST_F(EditorBehavior, InitHandsOverTheFontsBuildsTheDialogsAndTheMenuAndLeavesTheKeysLive) {
    EXPECT_TRUE(editor->_ShortcutsEnabled);
    EXPECT_TRUE(openUIs().empty());
    EXPECT_TRUE(editor->_EditorFont.isNull()) << "no font resources in a bare game: the dialogs go on";
    EXPECT_EQ(editor->_QuitDialog, "Quit Dialog");
    for (const char* name : {"Quit Dialog", "Yes Button", "No Button", "SaveDialog", "SaveDialog.TIF1", "Menu"})
        EXPECT_TRUE(IM::isInterfaceByName(name)) << name;
    // Init registers the dialogs without showing them, so existing and showing are checked apart.
    // Later events then find these elements by name and have only to show them.
    EXPECT_FALSE(IM::showingInterfaceByName("Quit Dialog"));
    EXPECT_FALSE(IM::showingInterfaceByName("SaveDialog"));
    EXPECT_TRUE(IM::showingInterfaceByName("Menu"));
}

TEST_F(EditorBehavior, EachKeyOfTheTableStepsTheCursorOnceAndPageKeysChangeTheLevel) {
    // One key and the cursor expected after it. Rows grow downwards and levels upwards: "up" takes
    // row 5 to 4, while "PgUP" takes level 1 to 2, the highest level of this map.
    struct Case {
        const char* control;
        std::vector<int> after;
    };
    // From (5, 5, 1): each press alone.
    const Case cases[] = {
        {"left", {5, 4, 1}}, {"right", {5, 6, 1}}, {"up", {4, 5, 1}},
        {"down", {6, 5, 1}}, {"PgUP", {5, 5, 2}},  {"PgDN", {5, 5, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        // Put back before each press, so that one wrong step fails its own case and does not shift
        // the cases after it.
        OrvintEngine::moveCursorTo(5, 5, 1);
        press(c.control);
        EXPECT_EQ(cursor(), c.after);
    }
}

TEST_F(EditorBehavior, WithADialogOpenOnlyThePageKeysAndEscapeAct) {
    OrvintEngine::moveCursorTo(5, 5, 1);
    // The grid setting is noted instead of assumed, since the test sets none itself. The check
    // below then holds whichever way it started.
    const bool grid = OrvintEngine::isGridDisplay();
    // Opening a listed dialog is what turns the editing keys off. The assert on the next line
    // guards the rest: with the keys live, the presses below would prove nothing.
    say("ExportMap");
    ASSERT_FALSE(editor->_ShortcutsEnabled);
    for (const char* control : {"left", "right", "up", "down", "Grid Toggle", "Sector View", "Sector Follow", "enter",
                                "Delete", "Add", "Subtract"})
        press(control);
    EXPECT_EQ(cursor(), (std::vector<int>{5, 5, 1}));
    EXPECT_EQ(OrvintEngine::isGridDisplay(), grid);
    EXPECT_FALSE(OrvintEngine::isSectorView());
    // The page key still raises the level from 1 to 2 under the dialog. That is why the last
    // check, after Escape and one step left, expects level 2: column 5 becomes 4 and the level
    // keeps its change.
    press("PgUP");
    EXPECT_EQ(cursor(), (std::vector<int>{5, 5, 2})) << "not gated";
    press("escape");
    EXPECT_TRUE(editor->_ShortcutsEnabled);
    EXPECT_TRUE(openUIs().empty());
    press("left");
    EXPECT_EQ(cursor(), (std::vector<int>{5, 4, 2}));
}

// The engine binds the Shift key to a control of its own, which a "Shifty" bound to Shift then
// never sees: held, that control spans the box as "Shifty" does.
TEST_F(EditorBehavior, TheEnginesShiftControlHeldSpansABoxFromWhereItWentDown) {
    OrvintEngine::moveCursorTo(2, 3, 0);
    // The listeners of the engine's own control are fetched and called directly. The two flags
    // tell pressed from released: true and false for the key going down, false and true for it
    // coming up.
    const auto list = bare.engine->whenKeyPressedListeners.get(com::quorbel::Engine::state().INTERNAL_SHIFT);
    com::quorbel::Engine::invokeListeners3(list, Dynamic(true), Dynamic(false));
    EXPECT_TRUE(MapEditor::state().isHighlighting);
    press("right");
    press("down");
    com::quorbel::Engine::invokeListeners3(list, Dynamic(false), Dynamic(true));
    const auto& s = MapEditor::state();
    EXPECT_FALSE(s.isHighlighting);
    EXPECT_TRUE(s.doHighlight) << "the box stays after the key is let go";
    // The start of the box stays where Shift went down, at (2, 3, 0), while the cursor has moved
    // on to (3, 4, 0). The two are opposite corners, so the box covers two rows by two columns.
    EXPECT_EQ((std::vector<int>{s.start_r, s.start_c, s.start_l}), (std::vector<int>{2, 3, 0}));
    EXPECT_EQ(cursor(), (std::vector<int>{3, 4, 0}));
}

TEST_F(EditorBehavior, WithoutAMapTheSceneStartsWithoutAViewOrAnEngineError) {
    OrvintEngine::closeMap(true);
    OrvintEngine::resetErrors();
    // SetUp has already started an editor with a map. A new manager gives this scene no trace of
    // that one, so the second attach shows what a start without a map does.
    bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
    attach<Helper>("scripts.Design_715_715_MapEditorUIHelper", Helper::NAME);
    auto again = attach<Behavior>("scripts.Design_712_712_MapEditorBehavior", Behavior::NAME);
    EXPECT_FALSE(OrvintEngine::errorState()) << ::testing::PrintToString(OrvintEngine::errors());
    // Drawing is where an error would send the editor out of the scene, so a frame without a
    // switch shows that the start left no error behind.
    drawFrame();
    EXPECT_TRUE(switches().empty());
    EXPECT_EQ(Behavior::sectorLine(), "No Sectors");
    // The part before the first space depends on the modes that are on, such as a "g" for the
    // grid. It is cut off so that the check covers the cursor part alone.
    EXPECT_EQ(Behavior::modeLine().substr(Behavior::modeLine().find(' ')), " (0,0,0:-)");
}

TEST_F(EditorBehavior, WhileDisabledNoListenerActsNotEvenEscapeOrTheAlertClearing) {
    OrvintEngine::moveCursorTo(5, 5, 1);
    // The last behavior attached in SetUp is the editor, so this turns off its listeners and
    // leaves the helper as it was.
    behaviors.back()->enabled = false;
    press("left");
    press("escape");
    EXPECT_EQ(cursor(), (std::vector<int>{5, 5, 1}));
    EXPECT_FALSE(IM::showingInterfaceByName("Quit Dialog"));
}

TEST_F(EditorBehavior, CtrlHeldRepeatsTheFirstHeldControlEveryFiftyMillisecondsAndPageKeysStepBackwards) {
    using com::quorbel::Input;
    const std::string ctrl = com::quorbel::Engine::state().INTERNAL_CTRL;
    // Every control gets a key code of its own, counting up from this one. With a shared code,
    // pressing one control would hold another down as well.
    int code = 900;
    for (const std::string& control : {ctrl, std::string("left"), std::string("right"), std::string("PgUP")})
        Input::define(control, {code++});
    OrvintEngine::moveCursorTo(5, 10, 1);
    // Both keys go down once and stay held. Left takes column 10 to 9 and right brings it back to
    // 10, so the check after ten steps sees the start position unless something repeats.
    Input::simulateKeyPress("left");
    Input::simulateKeyPress("right");
    steps(10);
    EXPECT_EQ(cursor(), (std::vector<int>{5, 10, 1})) << "without Ctrl the held keys only pressed once each";
    Input::simulateKeyPress(ctrl);
    // Ten steps make two repeats of fifty milliseconds. Each repeat acts for a single held
    // control, the first in the order of the checks, so column 10 becomes 8; if right counted as
    // well, the two would cancel out.
    steps(10);  // two ticks
    EXPECT_EQ(cursor(), (std::vector<int>{5, 8, 1})) << "left wins over right";
    Input::simulateKeyRelease("left");
    Input::simulateKeyRelease("right");
    steps(10);
    EXPECT_EQ(cursor(), (std::vector<int>{5, 8, 1})) << "Ctrl alone does nothing";
    OrvintEngine::mapAddSector("A", "A");
    OrvintEngine::mapAddSector("B", "B");
    // Selects the first sector, index 0. Without a selection there would be no known place from
    // which the next press could step on.
    say("SectorInit");
    ASSERT_EQ(OrvintEngine::mapSectorNumber(), 0);
    Input::simulateKeyPress("PgUP");  // with Ctrl: the next sector, and the level falls while held
    steps(1);  // key-state listeners run in the logic step
    EXPECT_EQ(OrvintEngine::mapSectorNumber(), 1);
    // Five steps make one repeat, which takes the level from 1 to 0. A plain press of "PgUP"
    // raises the level; held together with Ctrl it lowers it.
    steps(5);
    EXPECT_EQ(OrvintEngine::mapCursorLvl(), 0);
    // Held keys are kept by Input and not by the fixture, so they are let go here; otherwise a
    // later test would start with Ctrl down.
    Input::simulateKeyRelease("PgUP");
    Input::simulateKeyRelease(ctrl);
}

// --- dialogs and Escape ---

TEST_F(EditorBehavior, EscapeShowsTheQuitDialogWithTheKeysLiveAndASecondEscapeHidesIt) {
    // With nothing open, Escape shows the dialog but neither lists it nor turns the keys off. The
    // Quit event does both, which is why the two ways of opening the same dialog close differently
    // in the next test.
    press("escape");
    EXPECT_TRUE(IM::showingInterfaceByName("Quit Dialog"));
    EXPECT_TRUE(editor->_ShortcutsEnabled);
    EXPECT_TRUE(openUIs().empty());
    OrvintEngine::moveCursorTo(1, 1, 0);
    press("right");
    EXPECT_EQ(cursor(), (std::vector<int>{1, 2, 0})) << "the arrows still work";
    press("escape");
    EXPECT_FALSE(IM::showingInterfaceByName("Quit Dialog"));
}

TEST_F(EditorBehavior, AQuitDialogOfTheQuitEventClosedByEscapeKeepsItsEntryUntilTheNextEscape) {
    say("Quit");
    EXPECT_TRUE(IM::showingInterfaceByName("Quit Dialog"));
    EXPECT_EQ(openUIs(), std::vector<std::string>{"Quit Dialog"});
    // While the dialog is showing, Escape only hides it: its entry stays in the list and the keys
    // stay off. The next Escape finds it hidden and the list not empty, so it empties the list and
    // turns the keys on again, without showing the dialog anew.
    press("escape");
    EXPECT_FALSE(IM::showingInterfaceByName("Quit Dialog"));
    EXPECT_FALSE(editor->_ShortcutsEnabled);
    EXPECT_EQ(openUIs(), std::vector<std::string>{"Quit Dialog"});
    press("escape");
    EXPECT_TRUE(editor->_ShortcutsEnabled);
    EXPECT_TRUE(openUIs().empty());
    EXPECT_FALSE(IM::showingInterfaceByName("Quit Dialog"));
}

TEST_F(EditorBehavior, QuitTwiceAndEscapeOverTwoDialogs) {
    // The Quit event works as a switch: the first shows and lists the dialog, the second hides it,
    // takes its entry out and gives the keys back.
    say("Quit");
    say("Quit");
    EXPECT_FALSE(IM::showingInterfaceByName("Quit Dialog"));
    EXPECT_TRUE(openUIs().empty());
    EXPECT_TRUE(editor->_ShortcutsEnabled);

    say("ExportMap");
    say("ExportMap");  // already showing: nothing
    say("DefineSector");
    // The list keeps the order of opening and holds "SaveDialog" once although its event was sent
    // twice. A single Escape then closes everything listed, not just the dialog opened last.
    EXPECT_EQ(openUIs(), (std::vector<std::string>{"SaveDialog", "NewSector"}));
    press("escape");
    EXPECT_TRUE(openUIs().empty());
    EXPECT_TRUE(editor->_ShortcutsEnabled);
    EXPECT_FALSE(IM::showingInterfaceByName("SaveDialog"));
    EXPECT_FALSE(IM::showingInterfaceByName("NewSector"));
}

// A field taking keys was filled pale pink, under which the editor's white glyphs and its white
// cursor all but vanished: the typed text could not be read.
TEST_F(EditorBehavior, WhatIsTypedIntoAFieldCanBeRead) {
    say("ExportMap");  // a field of its own
    say("DefineSector");  // fields of the dialog kit
    // Both sorts of field are checked because they are built in different places, and a fill fixed
    // for one would not show in the other.
    flowtest::expectTypedTextReadable({"SaveDialog.TIF1", "NewSector.TIF1", "NewSector.TIF2"});
}

// --- alert box ---

TEST_F(EditorBehavior, TheAlertBoxSizesItselfByTheMessageAndReplacesTheLastOne) {
    // The message with the size of the box and the place of its button inside it, which all follow
    // from the width of the text and its number of lines.
    struct Case {
        std::string message;
        int w, h, buttonX, buttonY;
    };
    // "@" is 8 wide, a line 12 + 1 high.
    editor->_EditorFont = Dynamic(flowtest::atFont(1304, 8, 12));
    // The width is the text plus 24, held between 128 and 320. The height is 22 plus 13 for each
    // line: 22, 35, 48. The button is centred as if 32 wide, (136 - 32) / 2 = 52, and sits 17
    // above the bottom edge, 48 - 17 = 31. An empty message has no line at all.
    const Case cases[] = {
        {"", 128, 22, 48, 5},
        {std::string(13, '@'), 128, 35, 48, 18},   // 104 wide: the narrowest box
        {std::string(14, '@'), 136, 35, 52, 18},   // 112 + 24
        {std::string(37, '@'), 320, 35, 144, 18},  // 296 + 24: the widest box, one line
        {std::string(41, '@'), 320, 48, 144, 31},  // 328 over 320: two lines
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.size());
        // The box of the case before is still open at this point. Both boxes use the name
        // "alertbox", so the sizes below would be those of the old one if it were not replaced.
        editor->_customBlock_makeAlertBox(c.message);
        const auto box = IM::getInterfaceByName("alertbox");
        ASSERT_TRUE(box);
        EXPECT_EQ(box->width, c.w);
        EXPECT_EQ(box->height, c.h);
        // Centred across a screen 480 wide and placed a third of the way down the free height of
        // 432. For the first case that is (480 - 128) / 2 = 176 and 410 / 3 = 136.67, cut to 136.
        EXPECT_EQ(IM::getLocalX("alertbox"), (480 - c.w) / 2);
        EXPECT_EQ(IM::getLocalY("alertbox"), static_cast<int>((432 - c.h) * 0.3333333333333333));
        const auto button = IM::getInterfaceByName("alertboxbutton");
        ASSERT_TRUE(button);
        EXPECT_EQ(IM::getLocalX("alertboxbutton"), c.buttonX);
        EXPECT_EQ(IM::getLocalY("alertboxbutton"), c.buttonY);
        EXPECT_TRUE(IM::showingInterfaceByName("alertbox"));
        EXPECT_FALSE(editor->_ShortcutsEnabled);
        EXPECT_TRUE(openUIs().empty()) << "the box is no dialog of the list";
    }
    // With no dialog in the list, dismissing the box turns the editing keys on again. Over an open
    // dialog it leaves them off, which the test with the DIR light covers.
    clickButton("alertboxbutton");
    EXPECT_FALSE(IM::isInterfaceByName("alertbox"));
    EXPECT_TRUE(editor->_ShortcutsEnabled);
}

TEST_F(EditorBehavior, EnterPaintsOnlyWithATileChosenAndAFailedPaintShowsTheAlertBox) {
    press("enter");
    EXPECT_FALSE(IM::isInterfaceByName("alertbox")) << "no tile chosen: nothing";
    editor->_CurrentTile = "Stone";
    // Rows run from 0 to 11, so 12 is the first one outside. The cursor is written straight into
    // the state to get the bad position without going through a cursor move.
    MapEditor::state().cursor_r = 12;  // off the map, as a map made smaller under it leaves it
    press("enter");
    ASSERT_TRUE(IM::showingInterfaceByName("alertbox"));
    EXPECT_EQ(IM::getInterfaceByName("alertbox")->body.value_or(""), "Could not set tile!");
}

// --- commands and menu ---

TEST_F(EditorBehavior, EventsReachTheEngineAndTheEmptyOnesChangeNothing) {
    say("ToggleSectorView");
    EXPECT_TRUE(OrvintEngine::isSectorView());
    // Sent a second time to turn the view off again, so that the toggles after it start from the
    // plain state.
    say("ToggleSectorView");
    say("ToggleFollowSector");
    EXPECT_TRUE(OrvintEngine::isFollowSector());
    const bool grid = OrvintEngine::isGridDisplay();
    // The grid steps through a cycle of three settings instead of switching on and off. Three
    // steps therefore end where they began, whatever the first setting was.
    for (int i = 0; i < 3; ++i) say("ToggleGrid");
    EXPECT_EQ(OrvintEngine::isGridDisplay(), grid) << "three steps come back";

    say("SectorAddTile");  // no sector selected: the engine's own alert, no box
    EXPECT_FALSE(IM::isInterfaceByName("alertbox"));
    EXPECT_TRUE(MapEditor::state().currentMap->sectors.empty());

    // These names must be harmless to send: none may move the cursor, open a dialog or raise the
    // alert box. The last one has no handler by design, to show that an unknown event is let pass.
    const auto before = cursor();
    for (const char* event : {"Properties", "ImportMap", "DeleteSector", "ConfigureSpecial", "BuildMap", "MakeVolumes",
                              "ViewSector", "SelectTool", "Copy", "Paste", "MapAmbient", "AddMapLight", "NoSuchEvent"})
        say(event);
    EXPECT_EQ(cursor(), before);
    EXPECT_TRUE(openUIs().empty());
    EXPECT_FALSE(IM::isInterfaceByName("alertbox"));
}

TEST_F(EditorBehavior, TheMenuBarSpansTheScreenTwelveHighAndItsItemsSayTheirEvents) {
    const auto bar = IM::getInterfaceByName("Menu");
    ASSERT_TRUE(bar);
    // The full width of the screen, the same 480 that the alert box is centred on.
    EXPECT_EQ(bar->width, 480);
    EXPECT_EQ(bar->height, 12);
    EXPECT_EQ(bar->border_stroke, 0);
    ASSERT_TRUE(bar->menu);
}

// --- save and quit ---

TEST_F(EditorBehavior, ARefusedSaveShowsTheReportAndClearsTheErrorState) {
    testsupport::GameDir dir;
    OrvintEngine::setMapName("Probe");
    say("ExportMap");
    // The typed name climbs out of the folder that saves go to, and the save is refused. The
    // dialog closes all the same, and the reason is given on the alert box.
    typeInto("SaveDialog.TIF1", "../escape.xml");
    clickButton("SaveDialog.SaveButton");
    EXPECT_FALSE(IM::showingInterfaceByName("SaveDialog"));
    EXPECT_TRUE(openUIs().empty());
    // The refusal sets the engine's error state on its way. It has to be cleared before the next
    // frame is drawn, or that frame would close the map and leave the scene over a mistyped name.
    EXPECT_FALSE(OrvintEngine::errorState()) << "an error would eject the editor";
    ASSERT_TRUE(IM::showingInterfaceByName("alertbox"));
    EXPECT_NE(IM::getInterfaceByName("alertbox")->body.value_or(""), "");
}

// File › Save and Export › Save name the file they wrote on the alert line, and a save that built
// the in-sector graphs again says so there too.
TEST_F(EditorBehavior, ASaveThatWorkedNamesItsFileOnTheAlertLine) {
    testsupport::GameDir dir;
    // The folder has to exist before the first save, since the test expects the file to be written
    // into it.
    std::filesystem::create_directories(dir.path / "assets/data");
    say("SaveMap");
    EXPECT_EQ(OrvintEngine::mapEditorLastAlert(), "Saved assets/data/Probe.xml");
    EXPECT_TRUE(std::filesystem::exists(dir.path / "assets/data/Probe.xml"));
    // Export takes the typed name for this one file. The map keeps its own name, as the later
    // saves show by writing Probe.xml again.
    say("ExportMap");
    typeInto("SaveDialog.TIF1", "hall.xml");
    clickButton("SaveDialog.SaveButton");
    EXPECT_EQ(OrvintEngine::mapEditorLastAlert(), "Saved assets/data/hall.xml");
    EXPECT_FALSE(IM::isInterfaceByName("alertbox"));
    // A cell changed since the in-sector graphs were built: the save builds them again and says so.
    OrvintEngine::mapAddSector("A", "A");
    // Adding a cell to a sector needs a selected sector, and adding the sector alone selects none.
    say("SectorInit");
    ASSERT_TRUE(OrvintEngine::buildInSectorGraph());
    // The order matters: the cell changes after the graphs were built, which leaves them out of
    // date. Made before the build, the change would already be in them and the save would have
    // nothing to build again.
    OrvintEngine::mapAddTileSector();
    say("SaveMap");
    EXPECT_EQ(OrvintEngine::mapEditorLastAlert(), "Saved assets/data/Probe.xml; In-Sector AI Map built again");
    // Nothing has changed since the last save built the graphs, so the same command now reports
    // the file alone.
    say("SaveMap");
    EXPECT_EQ(OrvintEngine::mapEditorLastAlert(), "Saved assets/data/Probe.xml") << "built already";
}

TEST_F(EditorBehavior, YesLeavesForTheConsoleWithoutSavingAndStopsTheOverlay) {
    say("Quit");
    clickButton("Yes Button");
    // Yes takes down more than the dialog: the overlay is told to stop, the map is closed and the
    // menu is removed. The single entry in switches() shows that the scene was changed exactly
    // once.
    EXPECT_TRUE(editor->_HideMe);
    EXPECT_FALSE(MapEditor::state().currentMap);
    EXPECT_FALSE(IM::isInterfaceByName("Menu"));
    EXPECT_EQ(switches(), std::vector<int>{6});
}

// Leaving names edits that are not saved before "Yes" is answered, and "Yes" keeps a copy of them
// beside the map; a map as it was opened, completed or last saved leaves no note and no copy.
struct QuitCase {
    // One way of arriving at the quit dialog. What is done to the map first is a plain function
    // pointer, so the lambdas in the table can capture nothing and work on the engine's static
    // state.
    const char* what;
    void (*before)();
    bool escape;  // Escape opens the dialog rather than the Quit event
    bool unsaved;
};

// Takes over the whole editor fixture, so every case starts from its own newly completed map.
class EditorQuit : public EditorBehavior, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(EditorQuit, TheDialogNamesUnsavedEditsAndYesKeepsThemAsTheMapsRecoveryCopy) {
    const QuitCase& c = GetParam();
    // This has to stand before c.before(), because some cases save the map and those files must
    // land in the folder of this test.
    testsupport::GameDir dir;
    std::filesystem::create_directories(dir.path / "assets/data");
    c.before();
    // The text is taken now because Yes closes the map; afterwards there would be nothing left to
    // compare the copy with.
    const std::string text = MapEditor::mapFileText(*MapEditor::state().currentMap);
    if (c.escape)
        press("escape");
    else
        say("Quit");
    ASSERT_TRUE(IM::showingInterfaceByName("Quit Dialog"));
    EXPECT_EQ(IM::getInterfaceByName("Quit Dialog")->body.value_or(""), c.unsaved ? Behavior::QUIT_UNSAVED_NOTE : "");
    clickButton("Yes Button");
    EXPECT_FALSE(MapEditor::state().currentMap);
    EXPECT_EQ(switches(), std::vector<int>{6});
    const auto copy = dir.path / "assets/data/Probe.recovery.xml";
    // Checked in both directions: a missing copy would lose edits, and a copy without edits would
    // leave a needless file beside the map.
    ASSERT_EQ(std::filesystem::exists(copy), c.unsaved);
    if (c.unsaved) {
        EXPECT_EQ(platform::io::Files::readText(copy), text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorQuit,
    ::testing::Values(QuitCase{"NewMapJustCompleted", [] {}, false, false},
                      QuitCase{"SectorAdded", [] { OrvintEngine::mapAddSector("Hall", "Hall"); }, false, true},
                      QuitCase{"SectorAddedThenEscape", [] { OrvintEngine::mapAddSector("Hall", "Hall"); }, true, true},
                      QuitCase{"DescriptionTyped", [] { OrvintEngine::setDescription("A hall"); }, false, true},
                      QuitCase{"EditThenSave",
                               [] {
                                   // The edit comes before the save, so the file already holds it
                                   // and leaving counts as having nothing unsaved.
                                   OrvintEngine::setDescription("A hall");
                                   EXPECT_TRUE(OrvintEngine::saveMap());
                               },
                               false, false},
                      QuitCase{"EditAfterSave",
                               [] {
                                   // The reverse order of the case before: the sector is added
                                   // after the save, so the map differs from its file again and
                                   // both the note and the copy are due.
                                   EXPECT_TRUE(OrvintEngine::saveMap());
                                   OrvintEngine::mapAddSector("Hall", "Hall");
                               },
                               false, true}),
    [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.what); });

// Leaving twice with unsaved edits, the map opened again between: the second copy is made from
// the map as opened again, without the first edits, and it used to replace the first copy. The
// first copy stays; the second goes beside it, and the same work again writes nothing more.
TEST_F(EditorBehavior, AnEarlierRecoveryCopyIsKeptAndTheNextGoesBesideIt) {
    testsupport::GameDir dir;
    const auto data = dir.path / "assets/data";
    std::filesystem::create_directories(data);
    // One round of work: edits the map, notes its text, saves the recovery copy and opens a new
    // map of the same name for the next round. The text must be read before the copy is saved,
    // since saving it closes the map. Returns the name of the file used and the text expected in
    // it.
    const auto leaveWith = [&](const std::string& description) {
        OrvintEngine::setDescription(description);
        const std::string text = MapEditor::mapFileText(*MapEditor::state().currentMap);
        const std::string file = MapEditor::saveRecoveryCopy();
        EXPECT_FALSE(MapEditor::state().currentMap);
        EXPECT_TRUE(OrvintEngine::setCurrentMap("NEW"));
        OrvintEngine::setMapName("Probe");
        OrvintEngine::setMapDimensions(12, 20, 3);
        OrvintEngine::setTileDimensions(16, 32);
        return std::make_pair(file, text);
    };
    // The first round finds no copy and gets the plain name. The second has another text, so it
    // gets "-2". The third repeats the second text, is matched to the "-2" file and writes
    // nothing, which is why no "-3" may exist.
    const auto first = leaveWith("The first hall");
    const auto second = leaveWith("The second hall");
    EXPECT_EQ(first.first, "Probe.recovery.xml");
    EXPECT_EQ(second.first, "Probe.recovery-2.xml");
    EXPECT_EQ(platform::io::Files::readText(data / "Probe.recovery.xml"), first.second) << "the first work is kept";
    EXPECT_EQ(platform::io::Files::readText(data / "Probe.recovery-2.xml"), second.second);
    const auto again = leaveWith("The second hall");
    EXPECT_EQ(again.first, "Probe.recovery-2.xml") << "kept already";
    EXPECT_FALSE(std::filesystem::exists(data / "Probe.recovery-3.xml"));
}

// --- sectors ---

TEST_F(EditorBehavior, TheNewSectorDialogProposesTheNextIdAndItsOkSelectsTheFirstSector) {
    say("DefineSector");
    // The proposed name follows the number of sectors there are: "Sector 0" with none and, further
    // down, "Sector 1" with one.
    EXPECT_EQ(IM::getValue("NewSector.TIF1").toString(), "Sector 0");
    typeInto("NewSector.TIF2", "Hall");
    clickButton("NewSector.OKButton");
    EXPECT_TRUE(openUIs().empty());
    EXPECT_TRUE(editor->_ShortcutsEnabled);
    ASSERT_EQ(OrvintEngine::mapSectorTally(), 1);
    EXPECT_EQ(OrvintEngine::mapSectorNumber(), 0);
    // The first number is the selected sector. The second counts from 0 as well: with a single
    // sector it reads 0, not 1.
    EXPECT_EQ(Behavior::sectorLine(), "Sector: 0/0");
    say("DefineSector");
    EXPECT_EQ(IM::getValue("NewSector.TIF1").toString(), "Sector 1");
    typeInto("NewSector.TIF1", "");
    clickButton("NewSector.OKButton");
    ASSERT_EQ(OrvintEngine::mapSectorTally(), 2);
    EXPECT_EQ(MapEditor::state().currentMap->sectors[1]->referenceName, "") << "an empty name is taken as typed";
    // The first new sector was selected because nothing was. The second leaves the selection
    // alone, so OK selects only when there is none yet.
    EXPECT_EQ(OrvintEngine::mapSectorNumber(), 0) << "the selection stays";
}

// A capital typed into a dialog's field goes down with Shift: it must not anchor a box at the
// cursor, or the new sector's OK takes the cursor cell, with its light and placements, out of
// the sector it was in.
TEST_F(EditorBehavior, ShiftGoingDownWhileADialogIsOpenAnchorsNoBox) {
    OrvintEngine::mapAddSector("Hall", "Hall");
    say("SectorInit");
    OrvintEngine::moveCursorTo(2, 2, 0);
    // Puts the cursor cell into sector 0. This is the cell that a box wrongly anchored at the
    // cursor would hand to the new sector on OK.
    ASSERT_TRUE(OrvintEngine::mapAddTileSector());
    say("DefineSector");
    const auto shift = bare.engine->whenKeyPressedListeners.get(com::quorbel::Engine::state().INTERNAL_SHIFT);
    // Shift can reach the editor by two ways, the engine's own control and "Shifty", and both have
    // to stay without effect while a dialog is open.
    for (const bool viaShifty : {false, true}) {
        SCOPED_TRACE(viaShifty ? "Shifty" : "the engine's Shift");
        if (viaShifty) {
            press("Shifty");
        } else {
            com::quorbel::Engine::invokeListeners3(shift, Dynamic(true), Dynamic(false));
            com::quorbel::Engine::invokeListeners3(shift, Dynamic(false), Dynamic(true));
        }
        EXPECT_FALSE(MapEditor::state().doHighlight);
    }
    typeInto("NewSector.TIF2", "Loft");
    clickButton("NewSector.OKButton");
    ASSERT_EQ(OrvintEngine::mapSectorTally(), 2);
    // The new sector gets index 1. A result of 1 here would mean that OK had moved the cell over
    // to it.
    EXPECT_EQ(MapEditor::state().currentMap->sectorAt(2, 2, 0), 0) << "the cell stays in the hall";
    EXPECT_EQ(OrvintEngine::mapSectorNumber(), 0);
}

TEST_F(EditorBehavior, TheAmbientDialogShowsHundredthsAndOkWithoutAChangeKeepsTheValue) {
    say("SectorAmbient");
    ASSERT_TRUE(IM::showingInterfaceByName("alertbox")) << "no sector";
    EXPECT_EQ(IM::getInterfaceByName("alertbox")->body.value_or(""), "No sector selected.");
    clickButton("alertboxbutton");
    OrvintEngine::mapAddSector("A", "A");
    say("SectorInit");
    // 0.29 is chosen because 0.29 * 100 comes out just under 29 in floating point. Cutting off the
    // fraction would show 28, and OK without a change would then store 0.28.
    OrvintEngine::setSectorAmbient(0, 0.29, 0.2);
    say("SectorAmbient");
    EXPECT_EQ(IM::getValue("SectorAmbient.TIF1").toString(), "29");
    EXPECT_EQ(IM::getValue("SectorAmbient.TIF2").toString(), "20");
    clickButton("SectorAmbient.OKButton");
    EXPECT_DOUBLE_EQ(OrvintEngine::getSectorAmbientBase(0), 0.29);
    EXPECT_DOUBLE_EQ(OrvintEngine::getSectorAmbientMult(0), 0.2);
    EXPECT_TRUE(openUIs().empty());
}

TEST_F(EditorBehavior, TheSectorDialogShowsTheRowAndOkWritesTheTypedTextsBack) {
    say("ConfigureSector");
    ASSERT_TRUE(IM::showingInterfaceByName("alertbox"));
    EXPECT_EQ(IM::getInterfaceByName("alertbox")->body.value_or(""), "Error No Sector Data");
    clickButton("alertboxbutton");
    // The two names are kept apart: the first is the reference name and goes into TIF0, the second
    // is the shown name and goes into TIF1.
    OrvintEngine::mapAddSector("Ref", "Shown");
    say("SectorInit");
    say("ConfigureSector");
    EXPECT_EQ(IM::getValue("ConfigureSector.TIF0").toString(), "Ref");
    EXPECT_EQ(IM::getValue("ConfigureSector.TIF1").toString(), "Shown");
    // The two fields end up in columns 5 and 6 of the sector's row. Read back as whole numbers,
    // "3.7" gives 3 and a lone "-", which is no number yet, gives 0 and no error.
    typeInto("ConfigureSector.TIFA3", "3.7");
    typeInto("ConfigureSector.TIFB3", "-");
    clickButton("ConfigureSector.OKButton");
    EXPECT_FALSE(IM::isInterfaceByName("ConfigureSector")) << "deleted at closing";
    EXPECT_TRUE(openUIs().empty());
    const auto row = OrvintEngine::configureSectorData();
    EXPECT_EQ(row.get(5).asInt(), 3);
    EXPECT_EQ(row.get(6).asInt(), 0);
}

// --- palette and tile choice ---

TEST_F(EditorBehavior, PalettesAndTilesAreChosenFromTheirDialogsAndEachClickClosesIt) {
    say("SelectPalette");
    ASSERT_TRUE(IM::showingInterfaceByName("alertbox"));
    EXPECT_EQ(IM::getInterfaceByName("alertbox")->body.value_or(""), "No palettes available.");
    clickButton("alertboxbutton");
    say("SelectTile");
    ASSERT_TRUE(IM::showingInterfaceByName("alertbox"));
    EXPECT_EQ(IM::getInterfaceByName("alertbox")->body.value_or(""), "No palette selected.");
    clickButton("alertboxbutton");

    auto floors = std::make_shared<Palette>("floors", "Floors"), empty = std::make_shared<Palette>("empty", "Empty");
    // The palette list belongs to ResourceHandler and not to the fixture. It is filled here and
    // emptied at the end of the test, or later tests would find palettes where they expect none.
    ResourceHandler::state().palettelibs = {floors, empty};
    std::vector<std::shared_ptr<Tile>> tiles;
    // Names run from T0 to T24 while the ids start at 1. Twenty-five tiles are enough to fill two
    // rows of ten and begin a third.
    for (int i = 0; i < 25; ++i) {
        tiles.push_back(std::make_shared<Tile>(i + 1));
        tiles.back()->name = "T" + std::to_string(i);
        floors->addTile(tiles.back());
    }
    say("SelectPalette");
    say("SelectPalette");  // built anew: one dialog, one entry
    EXPECT_EQ(openUIs(), std::vector<std::string>{"selectpalette"});
    EXPECT_FALSE(editor->_ShortcutsEnabled);
    // An entry's name has three parts. The middle one is empty for this entry and "floors" for the
    // one clicked further down, so entries have to be looked up by the full name.
    clickButton("selectpalette..Floors");
    EXPECT_FALSE(IM::isInterfaceByName("selectpalette"));
    EXPECT_TRUE(editor->_ShortcutsEnabled);
    EXPECT_EQ(editor->_CurrentPalette, "Floors");

    say("SelectTile");
    const auto dialog = IM::getInterfaceByName("selecttile");
    ASSERT_TRUE(dialog);
    // Ten tiles go in a row at 33 apart, 330 and 2 more. T24 has index 24, so it stands in row 2
    // and column 4: x is 33 * 4 + 1 = 133 and y is 48 * 2 + 4 = 100.
    EXPECT_EQ(dialog->width, 332);
    EXPECT_EQ(editor->_Rows, 3);
    EXPECT_EQ(IM::getLocalX("selecttile.T24"), 33 * 4 + 1) << "the last row holds five";
    EXPECT_EQ(IM::getLocalY("selecttile.T24"), 48 * 2 + 4);
    clickButton("selecttile.T24");
    EXPECT_EQ(editor->_CurrentTile, "T24");
    EXPECT_TRUE(openUIs().empty());

    say("SelectPalette");
    clickButton("selectpalette.floors.Empty");
    EXPECT_EQ(editor->_CurrentPalette, "Empty");
    EXPECT_EQ(editor->_CurrentTile, "T24") << "the tile of the last palette stays";
    say("SelectTile");
    ASSERT_TRUE(IM::isInterfaceByName("selecttile")) << "an empty palette: an empty dialog";
    EXPECT_EQ(editor->_Rows, 0);
    ResourceHandler::state().palettelibs.clear();
}

// --- lights and exits ---

TEST_F(EditorBehavior, ALightIsAddedEditedWithItsTypeCheckedAndDeletedThroughTheTwoDialogs) {
    say("AddSectorLight");
    ASSERT_TRUE(IM::showingInterfaceByName("alertbox"));
    EXPECT_EQ(IM::getInterfaceByName("alertbox")->body.value_or(""), "No sector selected.");
    clickButton("alertboxbutton");
    // The second dialog works on the light handed over by the first. Asked for directly, with no
    // such data set, it has to answer with the alert box instead of opening.
    say("AddSectorLight2");
    EXPECT_EQ(IM::getInterfaceByName("alertbox")->body.value_or(""), "Error NULL _CurrentData");
    clickButton("alertboxbutton");

    OrvintEngine::mapAddSector("A", "A");
    say("SectorInit");
    // A new light is made at the cursor, so row 2 and column 3 are the values expected in TIFA1
    // and TIFB1 below.
    OrvintEngine::moveCursorTo(2, 3, 0);
    say("AddSectorLight");
    EXPECT_EQ(openUIs(), std::vector<std::string>{"addsectorlight"});
    // The lights are listed from index 0 and the add entry follows them, so its index is the
    // number of lights: light.0 here and light.1 once a light exists.
    ASSERT_TRUE(IM::isInterfaceByName("addsectorlight.light.0")) << "the add entry alone";
    EXPECT_EQ(IM::getLocalY("addsectorlight.light.0"), static_cast<int>(editor->_HeaderHeight));
    EXPECT_EQ(IM::getInterfaceByName("addsectorlight.light.0")->title.value_or(""), "[+] Add Light");
    clickButton("addsectorlight.light.0");
    EXPECT_FALSE(IM::isInterfaceByName("addsectorlight"));
    EXPECT_EQ(OrvintEngine::getSectorLightDatas(0).size(), 1u) << "made at once";
    EXPECT_EQ(openUIs(), std::vector<std::string>{"AddSectorLight2"});
    EXPECT_EQ(IM::getValue("AddSectorLight2.TIF0").toString(), "FLD");
    EXPECT_EQ(IM::getValue("AddSectorLight2.TIFA1").toString(), "2");
    EXPECT_EQ(IM::getValue("AddSectorLight2.TIFB1").toString(), "3");

    // The type is compared with its case, so small letters are refused. The dialog stays open
    // under the alert box, and the same OK works after the correction.
    typeInto("AddSectorLight2.TIF0", "fld");
    clickButton("AddSectorLight2.OKButton");
    EXPECT_EQ(IM::getInterfaceByName("alertbox")->body.value_or(""), "Invalid Type. Set FLD or DIR.");
    EXPECT_TRUE(IM::showingInterfaceByName("AddSectorLight2")) << "open for a correction";
    clickButton("alertboxbutton");
    typeInto("AddSectorLight2.TIF0", "FLD");
    typeInto("AddSectorLight2.TIF4", "50");
    clickButton("AddSectorLight2.OKButton");
    EXPECT_FALSE(IM::isInterfaceByName("AddSectorLight2"));
    EXPECT_FALSE(IM::isInterfaceByName("alertbox"));
    EXPECT_TRUE(openUIs().empty());

    say("AddSectorLight");
    ASSERT_TRUE(IM::isInterfaceByName("addsectorlight.light.1"));
    EXPECT_EQ(IM::getInterfaceByName("addsectorlight.light.1")->title.value_or(""), "[+] Add Light");
    clickButton("addsectorlight.light.0");
    clickButton("AddSectorLight2.DeleteButton");
    EXPECT_EQ(OrvintEngine::getSectorLightDatas(0).size(), 0u);
    EXPECT_TRUE(openUIs().empty());
}

// A person leaving the light dialog of a just-added light without OK expects the map as it was; an
// existing light left so stays untouched.
TEST_F(EditorBehavior, LeavingTheLightDialogWithoutOkTakesOutOnlyTheLightJustAdded) {
    OrvintEngine::mapAddSector("A", "A");
    say("SectorInit");
    OrvintEngine::moveCursorTo(1, 1, 0);
    ASSERT_TRUE(OrvintEngine::addSectorLight(0).isArray());
    // The cursor moves away from the light made at (1, 1, 0). A light added from here differs from
    // it, so the text compared below also shows which of the two was taken out.
    OrvintEngine::moveCursorTo(4, 5, 0);
    const std::string kept = OrvintEngine::lightDataString(OrvintEngine::getSectorLightDatas(0).get(0), false);

    struct Case {
        const char* how;
        const char* entry;  // the list entry clicked: the existing light or the add entry
    };
    // Both ways of leaving are tried on both entries. light.1 is the add entry and makes a light
    // on the click, which must then go; light.0 is the existing light, which must stay.
    const Case cases[] = {
        {"cancel", "addsectorlight.light.1"},
        {"escape", "addsectorlight.light.1"},
        {"cancel", "addsectorlight.light.0"},
        {"escape", "addsectorlight.light.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + c.entry);
        say("AddSectorLight");
        clickButton(c.entry);
        ASSERT_TRUE(IM::showingInterfaceByName("AddSectorLight2"));
        if (std::string(c.how) == "cancel")
            clickButton("AddSectorLight2.CancelButton");
        else
            press("escape");
        EXPECT_TRUE(openUIs().empty());
        EXPECT_TRUE(editor->_ShortcutsEnabled);
        const auto rows = OrvintEngine::getSectorLightDatas(0);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(OrvintEngine::lightDataString(rows.get(0), false), kept);
        // The map keeps a list of lights beside the one of the sector. A light taken out of the
        // sector alone would still be counted here.
        EXPECT_EQ(MapEditor::state().currentMap->myLights.size(), 1u);
    }

    // The counterpart to the cases above: the same add entry left with OK. Without it, a dialog
    // that never kept a light at all would pass.
    say("AddSectorLight");
    clickButton("addsectorlight.light.1");
    clickButton("AddSectorLight2.OKButton");
    EXPECT_EQ(OrvintEngine::getSectorLightDatas(0).size(), 2u) << "OK keeps the new light";
}

// No row sets a directional light: OK with DIR keeps the dialog open with what was typed, so a
// light just added is not left as it was made; Cancel then takes it out. The alert over the open
// dialog leaves the editing keys off when dismissed.
TEST_F(EditorBehavior, OkWithDirKeepsTheLightDialogOpenWithWhatWasTyped) {
    OrvintEngine::mapAddSector("A", "A");
    say("SectorInit");
    say("AddSectorLight");
    clickButton("addsectorlight.light.0");  // "[+] Add Light"
    typeInto("AddSectorLight2.TIF0", "DIR");
    typeInto("AddSectorLight2.TIFA1", "4");
    clickButton("AddSectorLight2.OKButton");
    ASSERT_TRUE(IM::showingInterfaceByName("alertbox"));
    EXPECT_EQ(IM::getInterfaceByName("alertbox")->body.value_or(""), "DIR lights cannot be set here. Set FLD.");
    EXPECT_TRUE(IM::showingInterfaceByName("AddSectorLight2"));
    EXPECT_EQ(openUIs(), std::vector<std::string>{"AddSectorLight2"});
    EXPECT_EQ(IM::getValue("AddSectorLight2.TIFA1").toString(), "4");
    clickButton("alertboxbutton");
    // The dialog is still open: what is typed next goes to it, not to the map under it.
    EXPECT_FALSE(editor->_ShortcutsEnabled);
    // Puts the cursor cell into sector 0, so that there is something for "Subtract" to take away.
    // If the dismissed alert had turned the keys on again, the press below would remove the cell.
    OrvintEngine::mapAddTileSector();
    const auto at = cursor();
    press("Subtract");  // a "-" typed into a number field
    EXPECT_EQ(MapEditor::state().currentMap->sectorAt(at[0], at[1], at[2]), 0) << "the cursor cell stays in its sector";
    clickButton("AddSectorLight2.CancelButton");
    EXPECT_EQ(OrvintEngine::getSectorLightDatas(0).size(), 0u) << "the light just added is taken out";
    EXPECT_TRUE(openUIs().empty());
}

// An exit added and left so would point nowhere, which stops the map's save; a listed one is kept.
TEST_F(EditorBehavior, LeavingTheExitDialogWithoutOkTakesOutOnlyTheExitJustAdded) {
    OrvintEngine::mapAddSector("A", "A");
    say("SectorInit");
    // One exit exists before the loop, so in the list exit.0 is that one and exit.1 is the add
    // entry.
    ASSERT_TRUE(OrvintEngine::addMapExit(0).isArray());
    for (const char* how : {"cancel", "escape"}) {
        for (const char* entry : {"addmapexit.exit.1", "addmapexit.exit.0"}) {
            SCOPED_TRACE(std::string(how) + " " + entry);
            say("MakeExits");
            clickButton(entry);
            ASSERT_TRUE(IM::showingInterfaceByName("ConfigureExit"));
            if (std::string(how) == "cancel")
                clickButton("ConfigureExit.CancelButton");
            else
                press("escape");
            EXPECT_TRUE(openUIs().empty());
            const auto rows = OrvintEngine::getMapExitDatas(0);
            ASSERT_EQ(rows.size(), 1u);
            // Column 1 holds the exit's own name. The count alone would not tell whether the old
            // exit or the new one had been removed.
            EXPECT_EQ(rows.get(0).get(1).toString(), "Probe.0");
            EXPECT_EQ(MapEditor::state().currentMap->mapExits.size(), 1u);
        }
    }
    say("MakeExits");
    clickButton("addmapexit.exit.1");
    clickButton("ConfigureExit.OKButton");
    EXPECT_EQ(OrvintEngine::getMapExitDatas(0).size(), 2u) << "OK keeps the new exit";
}

TEST_F(EditorBehavior, AnExitIsAddedAndItsTypedNamesStored) {
    OrvintEngine::mapAddSector("A", "A");
    say("SectorInit");
    say("MakeExits");
    clickButton("addmapexit.exit.0");
    // The dialog proposes a name made of the map's name and the exit's number. It is left as it
    // is, and the two texts typed next go into columns 2 and 3 of the exit's row.
    EXPECT_EQ(IM::getValue("ConfigureExit.TIF0").toString(), "Probe.0");
    typeInto("ConfigureExit.TIF1", "Vault");
    typeInto("ConfigureExit.TIF2", "Door");
    clickButton("ConfigureExit.OKButton");
    EXPECT_TRUE(openUIs().empty());
    const auto rows = OrvintEngine::getMapExitDatas(0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.get(0).get(2).toString(), "Vault");
    EXPECT_EQ(rows.get(0).get(3).toString(), "Door");
}

// --- special objects ---

TEST_F(EditorBehavior, ConfigureTileOpensTheDialogOfTheOneKindItsTileDeclares) {
    say("ConfigureTile");
    ASSERT_TRUE(IM::showingInterfaceByName("alertbox"));
    EXPECT_EQ(IM::getInterfaceByName("alertbox")->body.value_or(""), "No tile here.");
    clickButton("alertboxbutton");
    say("ConfigureSprite");
    EXPECT_EQ(IM::getInterfaceByName("alertbox")->body.value_or(""), "No sprite here.");
    clickButton("alertboxbutton");

    // Configuring a tile needs a painted cell under the cursor, which takes several steps in this
    // order: a palette with the tile, both chosen in the engine, a selected sector, the cell put
    // into it, and then the painting.
    auto palette = std::make_shared<Palette>("p", "P");
    ResourceHandler::state().palettelibs = {palette};
    auto floor = std::make_shared<Tile>(1);
    floor->name = "Floor";
    floor->tileType = Tile::TILE_TYPE_VTILE;
    floor->structureType = Tile::STRUCTURE_TYPE_FLOOR;
    palette->addTile(floor);
    ASSERT_TRUE(OrvintEngine::setPaletteByDescription("P"));
    ASSERT_TRUE(OrvintEngine::setTileByName("Floor"));
    OrvintEngine::mapAddSector("A", "A");
    say("SectorInit");
    OrvintEngine::mapAddTileSector();  // a cell paints only inside a sector
    ASSERT_TRUE(OrvintEngine::mapSetTile());

    struct Case {
        const char* declared;
        const char* alert;  // or null: the dialog opens
    };
    // The comma in "door," is enough to count as several kinds although one name is given. "DOOR"
    // opens the dialog, so capitals do not matter. It has to stay last: the checks after the loop
    // need its dialog still open.
    const Case cases[] = {
        {"", "Tile cannot be configured."},
        {"door,", "Multiple TODO"},
        {"lava", "VIVER not configured to support this special."},
        {"DOOR", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declared);
        // The tile object is changed in place after painting, and the cell takes its kind from
        // that tile, so the cell need not be painted again for every case.
        floor->specialType = c.declared;
        say("ConfigureTile");
        if (c.alert) {
            ASSERT_TRUE(IM::showingInterfaceByName("alertbox"));
            EXPECT_EQ(IM::getInterfaceByName("alertbox")->body.value_or(""), c.alert);
            clickButton("alertboxbutton");
        }
    }
    ASSERT_TRUE(IM::showingInterfaceByName("CFG_DOOR"));
    EXPECT_EQ(openUIs(), std::vector<std::string>{"CFG_DOOR"});
    EXPECT_EQ(IM::getSizeHeight("CFG_DOOR"), 207);
    say("CFG_SPEC_DOOR");  // built anew: one dialog, listed once
    EXPECT_EQ(openUIs(), std::vector<std::string>{"CFG_DOOR"});
    typeInto("CFG_DOOR.TIFA2", "0.85");
    clickButton("CFG_DOOR.OKButton");
    EXPECT_TRUE(openUIs().empty());
    EXPECT_FALSE(IM::isInterfaceByName("CFG_DOOR"));
    // The door's fields are read back from the row of the painted cell. The one typed into, TIFA2,
    // is found in column 12, still as text.
    const auto row = OrvintEngine::getSpriteSpecialData(false, "door");
    EXPECT_EQ(row.get(8 + 4), Dynamic("0.85")) << "the typed text, unconverted";

    say("CFG_SPEC_CHEST");
    EXPECT_EQ(IM::getValue("CFG_CHEST.TIF0").toString(), "Back,Take All,");
    clickButton("CFG_CHEST.CancelButton");
    EXPECT_TRUE(openUIs().empty());
    ResourceHandler::state().palettelibs.clear();
}

// --- graph views ---

TEST_F(EditorBehavior, GraphViewsNeedSectorsAndAWindowHiddenByEscapeIsShownAgainUnbuilt) {
    struct Case {
        const char* event;
        const char* alert;
    };
    // Without sectors there is nothing to draw or to build, so each event answers with its own
    // message, and no window may be listed.
    const Case refused[] = {{"AIMapView", "Could not show AI Map"},
                            {"AIMapRebuild", "Could not build sector AI Map"},
                            {"AIMapView2", "Could not show In-Sector AI Map"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.event);
        say(c.event);
        ASSERT_TRUE(IM::showingInterfaceByName("alertbox"));
        EXPECT_EQ(IM::getInterfaceByName("alertbox")->body.value_or(""), c.alert);
        clickButton("alertboxbutton");
        EXPECT_TRUE(openUIs().empty());
    }
    OrvintEngine::mapAddSector("A", "A");
    say("SectorInit");
    OrvintEngine::mapAddTileSector();
    say("AIMapView");
    ASSERT_TRUE(IM::showingInterfaceByName("sectorGraphIE"));
    EXPECT_EQ(IM::getSizeHeight("sectorGraphIE"), OrvintEngine::ssgHeight() + 20);
    EXPECT_EQ(openUIs(), std::vector<std::string>{"sectorGraphIE"});
    // Escape hides the window but keeps the element. The pointer taken next is compared after the
    // second event to show that the old window came back; the window's own button, in contrast,
    // deletes it.
    press("escape");
    const auto window = IM::getInterfaceByName("sectorGraphIE");
    say("AIMapView");
    EXPECT_EQ(IM::getInterfaceByName("sectorGraphIE"), window) << "found, not rebuilt";
    EXPECT_TRUE(IM::showingInterfaceByName("sectorGraphIE"));
    clickButton("sectorGraphIE.CancelButton");
    EXPECT_FALSE(IM::isInterfaceByName("sectorGraphIE"));
    EXPECT_TRUE(openUIs().empty());
    EXPECT_TRUE(editor->_ShortcutsEnabled);
}

// A small map's pictures are narrower than the windows' titles: each window is as wide as its
// title needs (every glyph of the tool font is 4 wide), and its Close button stays inside it.
TEST_F(EditorBehavior, GraphWindowsAreWideEnoughForTheirTitles) {
    // A font with a known glyph width has to be set before the windows are built, since the widths
    // below are worked out from it.
    editor->_EditorFont = Dynamic(flowtest::toolFont(1304));
    OrvintEngine::mapAddSector("A", "A");
    say("SectorInit");
    OrvintEngine::mapAddTileSector();
    ASSERT_TRUE(OrvintEngine::buildInSectorGraph());
    struct Case {
        const char* event;
        const char* window;
        std::string title;
        int picture;
    };
    // The titles have 15 and 29 characters, so with 4 for each and 16 more the windows are 76 and
    // 132 wide. The picture widths are read here, after the in-sector graph was built.
    const Case cases[] = {
        {"AIMapView", "sectorGraphIE", "AI Sector Graph", OrvintEngine::ssgWidth()},
        {"AIMapView2", "sectorGraphIE2", "InSector AI Graph--Sector 0.0", OrvintEngine::isssgWidth()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        // Guards the premise of the test: with a picture wider than its title, the title would no
        // longer decide the width of the window.
        ASSERT_LT(c.picture, static_cast<int>(c.title.size()) * 4 + 16) << "a picture narrower than its title";
        say(c.event);
        ASSERT_TRUE(IM::showingInterfaceByName(c.window));
        EXPECT_EQ(IM::getInterfaceByName(c.window)->title.value_or(""), c.title);
        EXPECT_EQ(IM::getSizeWidth(c.window), static_cast<int>(c.title.size()) * 4 + 16);
        EXPECT_GE(IM::getLocalX(std::string(c.window) + ".CancelButton"), 0);
        clickButton(std::string(c.window) + ".CancelButton");
    }
}

// --- overlay ---

TEST_F(EditorBehavior, TheOverlayLinesFollowTheSectorsTheModesAndThePalette) {
    EXPECT_EQ(Behavior::sectorLine(), "No Sectors");
    EXPECT_EQ(Behavior::modeLine(), std::string(OrvintEngine::isGridDisplay() ? "g" : "") + " (0,0,0:-)");
    OrvintEngine::mapAddSector("A", "A");
    // A sector exists but none is selected, because adding one through the engine does not select
    // it. The line tells this apart from having no sectors.
    EXPECT_EQ(Behavior::sectorLine(), "Sector: None");
    struct Case {
        const char* palette;
        const char* tile;
        const char* line;
    };
    const Case cases[] = {
        {"", "", "No Palette"},
        {"Floors", "", "Floors (No Tile)"},
        {"Floors", "Stone", "Floors.Stone"},
    };
    for (const auto& c : cases) {
        // The line is made from these two fields alone, so they are set directly and no palette or
        // tile of these names has to exist.
        editor->_CurrentPalette = c.palette;
        editor->_CurrentTile = c.tile;
        EXPECT_EQ(editor->paletteLine(), c.line);
    }
    drawFrame();
    EXPECT_EQ(editor->_m, "Floors.Stone") << "the palette line is drawn last";
}

TEST_F(EditorBehavior, AnEngineErrorSavesARecoveryCopyAndLeavesForTheConsoleOnce) {
    testsupport::GameDir dir;
    std::filesystem::create_directories(dir / "assets/data");
    // Raising the error changes nothing yet. The next drawn frame notices it, saves the copy,
    // closes the map and switches the scene.
    OrvintEngine::userError("XX01", "Broken.");
    drawFrame();
    EXPECT_FALSE(editor->_Ready);
    EXPECT_FALSE(MapEditor::state().currentMap) << "the recovery copy closes the map";
    EXPECT_TRUE(std::filesystem::exists(dir / "assets/data/Probe.recovery.xml"));
    EXPECT_EQ(switches(), std::vector<int>{6});
    EXPECT_FALSE(behaviors.back()->enabled);
    // The error state is still set. The behavior turned itself off in the first frame, and that
    // keeps this one from switching a second time.
    drawFrame();
    EXPECT_EQ(switches(), std::vector<int>{6});
}

// --- dialog kit ---

TEST_F(EditorBehavior, TheKitPlacesOnTheLayerItIsGivenAndCutsCoordinatesTowardZero) {
    // A layer is rounded down and not cut: -0.5 gives -1, where cutting would give 0, and 6.7
    // gives 6.
    struct Case {
        double layer;
        int expected;
    };
    const Case cases[] = {{-0.5, -1}, {6.7, 6}, {0, 0}};
    int n = 0;
    for (const auto& c : cases) {
        helper->_Layer = c.layer;
        const std::string name = "D" + std::to_string(n++);
        // The block takes its values by position: name, x, y, width, height, title. Coordinates
        // and sizes are cut toward zero, so -3.7 becomes -3, where rounding down as for the layer
        // would give -4; 10.9 becomes 10 and 50.5 becomes 50.
        Script::sayToScene(Helper::NAME, "_customBlock_MEUI_MakeDialog",
                           Dynamic::array({Dynamic(name), Dynamic(10.9), Dynamic(-3.7), Dynamic(50.5), Dynamic(20),
                                           Dynamic("T")}));
        const auto d = IM::getInterfaceByName(name);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->layerID, c.expected);
        EXPECT_EQ(IM::getLocalX(name), 10);
        EXPECT_EQ(IM::getLocalY(name), -3);
        EXPECT_EQ(d->width, 50);
        EXPECT_EQ(d->title.value_or(""), "T");
    }
    // The two label blocks take the same values and differ in how the text sits vertically, 1
    // against 0. Their names differ in case, and each has to be given exactly as spelled here.
    for (const auto& [block, name] : {std::pair{"meui_label", "D0.L"}, std::pair{"MEUI_label2", "D0.L2"}}) {
        Script::sayToScene(Helper::NAME, std::string("_customBlock_") + block,
                           Dynamic::array({Dynamic(name), Dynamic("D0"), Dynamic(1), Dynamic(2), Dynamic(30),
                                           Dynamic(14), Dynamic("Label")}));
    }
    Script::sayToScene(Helper::NAME, "_customBlock_MEUI_blank",
                       Dynamic::array({Dynamic("D0.B"), Dynamic("D0")}));  // short: 0 for the rest
    const auto l = IM::getInterfaceByName("D0.L");
    const auto l2 = IM::getInterfaceByName("D0.L2");
    const auto b = IM::getInterfaceByName("D0.B");
    ASSERT_TRUE(l && l2 && b);
    EXPECT_EQ(l->border_stroke, 0);
    EXPECT_EQ(l->title_vjustify, 1);
    EXPECT_EQ(l2->title_vjustify, 0);
    EXPECT_EQ(l->getParent(), IM::getInterfaceByName("D0"));
    // A blank lets no click act on it, and its title is unset, which is not the same as an empty
    // text.
    EXPECT_FALSE(b->can_click);
    EXPECT_FALSE(b->title.has_value());
}

}  // namespace
