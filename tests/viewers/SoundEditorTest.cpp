// The sound-library editor on a bare engine with a game directory holding "sounds.xml": its menu
// and dialogs, the three track dialogs built through the dialog kit, the plot band's releases,
// Update's typed numbers, Export into the data folder and the way out.
#include "../flow/ScreensFixture.h"
#include "../support/GameDir.h"

#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Script.h"
#include "isometric/OrvintEngine.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/sound/VSoundContainer.h"
#include "isometric/ui/InterfaceElement.h"
#include "isometric/ui/InterfaceMGraph.h"
#include "isometric/ui/InterfaceManager.h"
#include "isometric/ui/TextInputField.h"
#include "platform/io/Files.h"
#include "scripts/editor/Design_715_715_MapEditorUIHelper.h"
#include "scripts/editor/Design_732_732_VSoundEditorBehavior.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using IM = InterfaceManager;
using Editor = scripts::Design_732_732_VSoundEditorBehavior;
using Kit = scripts::Design_715_715_MapEditorUIHelper;

const std::string LIB = R"(<library>
	<asset type="sound" name="beep">
		<track coeff="1,0,0,0,0,0" filename="beep"></track>
	</asset>
	<asset type="sound" name="echo-3">
		<track coeff="1,-0.5,0,0.5,-0.1,0" filename="echo-a"></track>
		<track coeff="0.2,0,0,1,0,0" filename="echo-b"></track>
		<track coeff="0,1,0,0,0,0" filename="echo-c"></track>
	</asset>
</library>)";

class SoundEditor : public flowtest::ScreensFixture {
protected:
    void SetUp() override {
        dir.write("assets/data/sounds.xml", LIB);
        ResourceHandler::readAssets("sounds.xml");
        VJukebox::initialize();
    }
    void TearDown() override { IM::clearElements(); }

    std::shared_ptr<Editor> start(const std::string& sound = "echo-3") {
        if (!sound.empty()) {
            EXPECT_TRUE(OrvintEngine::setCurrentSound(sound));
            Script::setGameAttribute("vsedit_sound", Dynamic(sound));
        }
        attach<Kit>("scripts.Design_715_715_MapEditorUIHelper", Kit::NAME, {{"_Layer", Dynamic(-1)}});
        auto e = attach<Editor>("scripts.Design_732_732_VSoundEditorBehavior", Editor::NAME);
        steps(2);  // the deferred graphs and label
        return e;
    }
    static std::string label() {
        const auto e = IM::getInterfaceByName("helplabel");
        return e ? e->title.value_or("") : "<none>";
    }
    static std::vector<std::string> openUIs(const Editor& e) {
        std::vector<std::string> out;
        if (const auto list = e._OpenUIs.getArray())
            for (const auto& d : *list) out.push_back(d.toString());
        return out;
    }
    static std::size_t played() { return VJukebox::state().channels.size(); }
    static void quiet() {
        VJukebox::state().channels.clear();
        VJukebox::reset();
    }
    static void clickOn(const std::string& name) {
        const auto e = IM::getInterfaceByName(name);
        ASSERT_TRUE(e) << name;
        ASSERT_TRUE(e->on_click.isFunction()) << name;
        IM::state().last_ie_clicked = name;
        platform::core::DynamicArray none;
        e->on_click.call(none);
    }
    // Types into a field as the keys do: its text changes, the text it was made with does not.
    static void typeInto(const std::string& name, const std::string& text) {
        const auto e = IM::getInterfaceByName(name);
        ASSERT_TRUE(e) << name;
        const auto field = std::dynamic_pointer_cast<TextInputField>(e->tif);
        ASSERT_TRUE(field) << name;
        while (!field->content.empty()) field->delCharacter(Dynamic(0));  // the cursor stands at the end
        for (char c : text) field->addCharacter(std::string(1, c));
    }
    // What the menu's "Export Library" sends.
    static void exportItem() { Script::sayToScene(Editor::NAME, "_customEvent_Export", Dynamic()); }
    std::string dataFile(const std::string& name) const {
        return platform::io::Files::tryReadText(dir.path / "assets/data" / name).value_or("<missing>");
    }

    testsupport::GameDir dir;
};

TEST_F(SoundEditor, EachTrackHasADialogItsPlotAndItsCoefficients) {
    auto e = start();
    for (int n : {0, 1, 2}) {
        const std::string g = "graph" + std::to_string(n);
        SCOPED_TRACE(g);
        ASSERT_TRUE(IM::showingInterfaceByName(g));
        EXPECT_EQ(IM::getLocalY(g), 14 + 108 * n);
        EXPECT_EQ(IM::getSizeWidth(g), 472);
        EXPECT_EQ(IM::getInterfaceByName(g)->title.value_or(""), "Track " + std::to_string(n));
        EXPECT_TRUE(IM::showingInterfaceByName(g + "G"));
        EXPECT_EQ(IM::getLocalX(g + "cd"), 472 - 234);
        EXPECT_EQ(IM::getLocalY(g + "cd"), 86);
        EXPECT_EQ(IM::getLocalY(g + "ca"), 70);
        EXPECT_EQ(IM::getbdata(g + "cbtn"), Dynamic(n));
    }
    EXPECT_EQ(IM::getValue("graph0cb"), Dynamic("-0.5"));
    EXPECT_EQ(IM::getValue("graph1cd"), Dynamic("1"));
    EXPECT_EQ(IM::getInterfaceByName("graph2F")->title.value_or(""), "Filename: echo-c");
    EXPECT_EQ(label(), Editor::HELP);
    EXPECT_EQ(e->_t, -1);
    EXPECT_TRUE(IM::showingInterfaceByName("Menu"));
    EXPECT_FALSE(IM::showingInterfaceByName("Quit Dialog"));
    EXPECT_FALSE(IM::showingInterfaceByName("SaveDialog"));
    EXPECT_EQ(IM::getLocalX("Quit Dialog"), 176);
    EXPECT_EQ(IM::getLocalY("Quit Dialog"), 128);
    EXPECT_EQ(IM::getLocalX("SaveDialog.CancelButton"), 105);
}

TEST_F(SoundEditor, AReleaseInThePlotBandPlaysAtTheDistanceUnderThePointer) {
    auto e = start();
    struct Case {
        double x, y;
        double t;
        bool plays;
        const char* label;
    };
    const Case cases[] = {
        {8, 100, -0.1, false, Editor::HELP},
        {16, 100, 0, true, "Played sample at t=0"},
        {24, 100, 0.1, true, "Played sample at t=0.1"},
        {96, 100, 1, true, "Played sample at t=1"},
        {97, 100, 1.0125, true, "Played sample at t=1.013"},
        {256, 100, 3, true, "Played sample at t=3"},
        {257, 100, 3.0125, false, Editor::HELP},
        {265, 100, -1, false, Editor::HELP},
        {100, 16, -1, false, Editor::HELP},
        {100, 432 - 16, -1, false, Editor::HELP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        quiet();
        e->clickToPlay(c.x, c.y);
        EXPECT_DOUBLE_EQ(e->_t, c.t);
        EXPECT_EQ(played(), c.plays ? 3u : 0u);
        EXPECT_EQ(label(), c.label);
        if (c.plays) {
            EXPECT_DOUBLE_EQ(InterfaceMGraph::state().obar, c.t);
        }
        EXPECT_TRUE(IM::showingInterfaceByName("graph2G"));
    }
}

TEST_F(SoundEditor, EachTrackPlaysAtTheGainItsCurveGivesAtTheReleasesDistance) {
    auto e = start();
    struct Case {
        double x;
        std::vector<double> volumes;  // a + b t near (t <= 1), d + e t far, each held to 0..1
    };
    const Case cases[] = {
        {16, {1, 0.2, 0}},               // t 0
        {56, {0.75, 0.2, 0.5}},          // t 0.5
        {200, {0.5 - 0.1 * 2.3, 1, 0}},  // t 2.3: the far curves
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        quiet();
        e->clickToPlay(c.x, 100);
        const auto& playing = VJukebox::state().channels;
        ASSERT_EQ(playing.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(playing[i]->volume, c.volumes[i], 1e-12) << "track " << i;
    }
}

TEST_F(SoundEditor, AReleaseActsTenMillisecondsLaterThroughTheListener) {
    auto e = start();
    e->released();
    EXPECT_EQ(e->_t, -1);
    steps(2);
    EXPECT_NE(label(), "<none>");
}

TEST_F(SoundEditor, WithTheQuitDialogOpenReleasesChangeNothingAndEscapeTwiceClosesIt) {
    auto e = start();
    press("escape");
    EXPECT_TRUE(IM::showingInterfaceByName("Quit Dialog"));
    EXPECT_FALSE(e->_CanPlay);
    EXPECT_EQ(openUIs(*e), std::vector<std::string>{"Quit Dialog"});
    quiet();
    e->clickToPlay(96, 100);
    EXPECT_EQ(played(), 0u);
    EXPECT_EQ(label(), Editor::HELP);
    EXPECT_EQ(e->_t, -1);
    press("escape");
    EXPECT_FALSE(IM::showingInterfaceByName("Quit Dialog"));
    EXPECT_TRUE(e->_CanPlay);
    EXPECT_TRUE(openUIs(*e).empty());
    press("escape");
    clickOn("No Button");
    EXPECT_TRUE(openUIs(*e).empty());
    EXPECT_TRUE(switches().empty());
    press("escape");
    clickOn("Yes Button");
    EXPECT_EQ(switches(), std::vector<int>{6});
    EXPECT_TRUE(e->_HideMe);
    EXPECT_FALSE(IM::isInterfaceByName("Menu")) << "every element cleared";
}

TEST_F(SoundEditor, UpdateReadsTheLeadingNumberOfEachFieldAndRedrawsThatPlotOnly) {
    start();
    const std::pair<const char*, double> fields[] = {{"", 0}, {"-", 0}, {"1.2.3", 1.2}, {"-.5", -0.5}, {"7", 7},
                                                     {"2e-1", 0.2}};
    const char* letters[] = {"a", "b", "c", "d", "e", "f"};
    for (std::size_t i = 0; i < 6; ++i) IM::updateTIFStart(std::string("graph1c") + letters[i], fields[i].first);
    const auto plot0 = IM::getInterfaceByName("graph0G");
    const auto plot1 = IM::getInterfaceByName("graph1G");
    clickOn("graph1cbtn");
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(OrvintEngine::vsedit_getCoefficient(letters[i], 1), fields[i].second) << letters[i];
    EXPECT_EQ(OrvintEngine::vsedit_getCoefficient("a", 0), 1) << "the other tracks keep theirs";
    EXPECT_EQ(IM::getInterfaceByName("graph0G"), plot0);
    EXPECT_NE(IM::getInterfaceByName("graph1G"), plot1);
    EXPECT_TRUE(IM::showingInterfaceByName("graph1G"));
    EXPECT_EQ(IM::getValue("graph1cc"), Dynamic("1.2.3")) << "the fields keep what was typed";
}

TEST_F(SoundEditor, TypedTextStaysInEveryFieldWhenPlotsAreRedrawnOverThem) {
    // The first column of fields and an open dialog are put back above each new plot; that must
    // not give them back the text they were made with, or the next Update writes the old numbers.
    auto e = start();
    exportItem();
    typeInto("SaveDialog.TIF1", "mine.xml");
    typeInto("graph0ca", "0.5");
    typeInto("graph2cd", "0.25");
    clickOn("graph0cbtn");
    EXPECT_DOUBLE_EQ(OrvintEngine::vsedit_getCoefficient("a", 0), 0.5);
    e->clickToPlay(96, 100);
    EXPECT_EQ(IM::getValue("graph0ca").toString(), "0.5");
    EXPECT_EQ(IM::getValue("graph2cd").toString(), "0.25");
    EXPECT_EQ(IM::getValue("SaveDialog.TIF1").toString(), "mine.xml");
    clickOn("graph0cbtn");
    clickOn("graph2cbtn");
    EXPECT_DOUBLE_EQ(OrvintEngine::vsedit_getCoefficient("a", 0), 0.5) << "a second Update keeps the edit";
    EXPECT_DOUBLE_EQ(OrvintEngine::vsedit_getCoefficient("d", 2), 0.25);
    clickOn("SaveDialog.SaveButton");
    EXPECT_NE(dataFile("mine.xml").find("coeff=\"0.5,-0.5,0,0.5,-0.1,0\""), std::string::npos) << dataFile("mine.xml");
}

TEST_F(SoundEditor, ExportWritesIntoTheDataFolderAndTheLabelSaysWhatHappened) {
    auto e = start();
    OrvintEngine::vsedit_setCoefficient("b", 0, -0.25);
    exportItem();
    exportItem();
    EXPECT_EQ(openUIs(*e), std::vector<std::string>{"SaveDialog"}) << "a second Export adds nothing";
    IM::updateTIFStart("SaveDialog.TIF1", "sounds.xml");
    clickOn("SaveDialog.SaveButton");
    EXPECT_TRUE(openUIs(*e).empty());
    EXPECT_TRUE(e->_ShortcutsEnabled);
    EXPECT_EQ(label(), "Exported ./assets/data/sounds.xml");
    const std::string written = dataFile("sounds.xml");
    EXPECT_NE(written.find("name=\"beep\""), std::string::npos) << "every sound of the library stays";
    EXPECT_NE(written.find("coeff=\"1,-0.25,0,0.5,-0.1,0\""), std::string::npos) << written;

    exportItem();
    IM::updateTIFStart("SaveDialog.TIF1", "..");
    clickOn("SaveDialog.SaveButton");
    EXPECT_EQ(label().rfind("VE00: ", 0), 0u) << label();
    EXPECT_FALSE(OrvintEngine::errorState()) << "told in the label, the refusal does not halt the console";
    e->clickToPlay(96, 100);
    EXPECT_EQ(label(), "Played sample at t=1") << "the next release shows its sample again";

    exportItem();
    clickOn("SaveDialog.CancelButton");
    EXPECT_TRUE(openUIs(*e).empty());
    EXPECT_FALSE(IM::showingInterfaceByName("SaveDialog"));

    OrvintEngine::userError("TS01", "A fault before the export.");
    exportItem();
    IM::updateTIFStart("SaveDialog.TIF1", "..");
    clickOn("SaveDialog.SaveButton");
    EXPECT_TRUE(OrvintEngine::errorState()) << "an earlier fault stays for the console";
    OrvintEngine::resetErrors();
}

// A release as the engine hands it on: the toolkit's listener (the dialogs' buttons, the menu's
// items) first, then the editor's, with the pointer at (x, y).
void releaseAt(double x, double y) {
    auto& in = com::quorbel::Input::state();
    in.stageMouseX = in.mouseX = x;
    in.stageMouseY = in.mouseY = y;
    in.mouseReleased = true;
    com::quorbel::Engine::invokeListeners(com::quorbel::Engine::get()->whenMouseReleasedListeners);
    in.mouseReleased = false;
}

// No, Save, Cancel and the save dialog lie in the plot band (x 8 to 264): a release meant for them
// is theirs. It used to play 10 ms later too, once No had let playing go on again; Save, Cancel
// and the dialog never stopped it.
struct DialogRelease {
    const char* what;
    const char* opens;                 // "quit" or "save"
    std::vector<const char*> targets;  // released on in turn, at their middle
    bool atCorner = false;             // the last one near its top-left corner instead
};

class SoundEditorDialogRelease : public SoundEditor, public ::testing::WithParamInterface<DialogRelease> {};

TEST_P(SoundEditorDialogRelease, PlaysNothingAndKeepsTheLabel) {
    auto e = start();
    const DialogRelease& c = GetParam();
    if (std::string(c.opens) == "quit") press("escape");
    if (std::string(c.opens) == "save") exportItem();
    IM::updateTIFStart("SaveDialog.TIF1", "mine.xml");
    const double marker = InterfaceMGraph::state().obar;
    for (std::size_t i = 0; i < c.targets.size(); ++i) {
        const auto target = IM::getInterfaceByName(c.targets[i]);
        ASSERT_TRUE(target) << c.targets[i];
        const bool last = i + 1 == c.targets.size();
        const double x = target->screenX() + (last && c.atCorner ? 8 : target->width / 2);
        const double y = target->screenY() + (last && c.atCorner ? 4 : target->height / 2);
        if (last) {
            ASSERT_TRUE(x >= 8 && x <= 264 && y > 16 && y < 432 - 16) << x << "," << y << " is in the plot band";
        }
        releaseAt(x, y);
        steps(2);
    }
    EXPECT_EQ(e->_t, -1) << "nothing played";
    EXPECT_EQ(InterfaceMGraph::state().obar, marker) << "the plots' marker stays";
    EXPECT_EQ(label().rfind("Played sample", 0), std::string::npos) << label();
    EXPECT_FALSE(IM::showingInterfaceByName("Quit Dialog"));
}

INSTANTIATE_TEST_SUITE_P(
    SoundEditor, SoundEditorDialogRelease,
    ::testing::Values(DialogRelease{"No", "quit", {"No Button"}, true},
                      DialogRelease{"Save", "save", {"SaveDialog.SaveButton"}},
                      DialogRelease{"Cancel", "save", {"SaveDialog.CancelButton"}, true},
                      DialogRelease{"SaveField", "save", {"SaveDialog.TIF1"}},
                      DialogRelease{"SaveDialogsTitle", "save", {"SaveDialog"}, true}),
    [](const auto& info) { return std::string(info.param.what); });

// The menu's list hangs down into the band (its items are 10 high below the bar of 12 in the
// game's font): File > Export Library and File > Quit, released on at x 40, y 20, as the toolkit
// runs an item's functions before the editor's listener. Export Library used to play at t = 0.3;
// Quit, closing the quit dialog, at t = 0.3 too.
TEST_F(SoundEditor, AReleaseOnTheMenusItemsPlaysNothing) {
    auto e = start();
    for (const bool quitOpen : {false, true}) {
        SCOPED_TRACE(quitOpen ? "Quit, closing the quit dialog" : "Export Library");
        if (quitOpen) press("escape");
        const char* title = quitOpen ? "Quit" : "Export Library";
        InterfaceManager::Element item;
        for (const auto& el : IM::state().interfaceElements)
            if (el->title.value_or("") == title && el->on_click.isFunction()) item = el;
        ASSERT_TRUE(item) << title;
        auto& in = com::quorbel::Input::state();
        in.stageMouseX = in.mouseX = 40;
        in.stageMouseY = in.mouseY = 20;
        in.mouseReleased = true;
        platform::core::DynamicArray none;
        item->on_click.call(none);
        e->released();
        in.mouseReleased = false;
        steps(2);
        EXPECT_EQ(e->_t, -1) << "nothing played";
        EXPECT_EQ(label(), Editor::HELP);
        EXPECT_EQ(IM::showingInterfaceByName("SaveDialog"), !quitOpen);
        EXPECT_FALSE(IM::showingInterfaceByName("Quit Dialog"));
        if (!quitOpen) clickOn("SaveDialog.CancelButton");
    }
}

TEST_F(SoundEditor, BesideAnOpenSaveDialogAReleaseInTheBandStillPlays) {
    auto e = start();
    exportItem();
    quiet();
    releaseAt(100, 300);
    steps(2);
    EXPECT_DOUBLE_EQ(e->_t, (100 - 8) * 0.0125 - 0.1);
    EXPECT_TRUE(IM::showingInterfaceByName("SaveDialog"));
}

TEST_F(SoundEditor, ADialogsButtonRunWithoutAMouseReleaseLeavesTheNextReleaseToThePlots) {
    start();
    press("escape");
    clickOn("No Button");  // as the Enter key runs it
    quiet();
    releaseAt(96, 100);
    steps(2);
    EXPECT_EQ(label(), "Played sample at t=1");
}

TEST_F(SoundEditor, TheLabelShowsWhatTheExportDidUntilTheNextReleaseInTheBand) {
    start();
    const auto saveAs = [&](const std::string& name) {
        exportItem();
        IM::updateTIFStart("SaveDialog.TIF1", name);
        releaseAt(200, 174);  // on Save
        steps(2);
    };
    saveAs("sounds.xml");
    EXPECT_EQ(label(), "Exported ./assets/data/sounds.xml");
    saveAs("..");
    EXPECT_EQ(label().rfind("VE00: ", 0), 0u) << label();
    releaseAt(200, 174);  // the dialog is closed: the plots lie there
    steps(2);
    EXPECT_EQ(label(), "Played sample at t=2.3");
}

// A long typed name made the label wider than the screen: its start, and with it the word that
// says whether the export was made, lay beyond the left edge. Every glyph of the tool font is 4
// wide, so the screen holds 118 of them.
TEST_F(SoundEditor, ALabelTooLongForTheScreenKeepsItsStartAndItsEndOnIt) {
    auto e = start();
    e->_EditorFont = Dynamic(flowtest::toolFont(1304));
    struct Case {
        std::string name;
        const char* start;
        std::string end;
    };
    const std::string longName = std::string(150, 'a') + "-the-end.xml";
    const std::string refused = std::string(150, 'b') + "/x.xml";
    const Case cases[] = {
        {"mine.xml", "Exported ./assets/data/mine.xml", "mine.xml"},
        {longName, "Exported ...", "-the-end.xml"},
        {refused, "VE00: ...", "/x.xml\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 12));
        exportItem();
        IM::updateTIFStart("SaveDialog.TIF1", c.name);
        clickOn("SaveDialog.SaveButton");
        const std::string text = label();
        EXPECT_EQ(text.rfind(c.start, 0), 0u) << text;
        ASSERT_GE(text.size(), c.end.size());
        EXPECT_EQ(text.substr(text.size() - c.end.size()), c.end) << text;
        EXPECT_GE(IM::getLocalX("helplabel"), 0) << text;
        EXPECT_LE(IM::getLocalX("helplabel") + IM::getSizeWidth("helplabel"), 480) << text;
    }
    EXPECT_NE(dataFile(longName), "<missing>") << "the long name is written as typed";
}

// A field taking keys was filled pale pink, under which the white glyphs and cursor vanished.
TEST_F(SoundEditor, WhatIsTypedIntoAFieldCanBeRead) {
    start();
    exportItem();
    flowtest::expectTypedTextReadable({"SaveDialog.TIF1", "graph0ca", "graph2cf"});
}

TEST_F(SoundEditor, PlotsRedrawnUnderAnOpenDialogStayBelowItSoItsButtonsTakeTheClicks) {
    auto e = start();
    exportItem();
    e->clickToPlay(100, 300);  // a release in the band beside the dialog
    IM::updateTIFStart("SaveDialog.TIF1", "x");
    clickOn("graph0cbtn");
    const auto& active = IM::state().activeInterfaceElements;
    auto at = [&](const std::string& name) {
        for (std::size_t i = 0; i < active.size(); ++i)
            if (active[i]->id == name) return static_cast<long>(i);
        return -1L;
    };
    EXPECT_GT(at("graph0ca"), at("graph0G")) << "the fields over the plot's edge stay above it";
    EXPECT_GT(at("graph2cd"), at("graph2G"));
    EXPECT_GT(at("SaveDialog.SaveButton"), at("graph1G"));
    EXPECT_GT(at("SaveDialog.SaveButton"), at("graph0G"));
    EXPECT_EQ(IM::getValue("SaveDialog.TIF1"), Dynamic("x")) << "the typed name stays";
}

// Both dialogs open, the save dialog opened last and so on top: Save (x 185 to 217, y 167 to 181)
// covers a corner of Yes (x 200 to 232, y 159 to 173). A plot made anew by Update put the dialogs
// back on top in a fixed order, the quit dialog last, so the same spot then pressed Yes and left.
TEST_F(SoundEditor, DialogsPutBackOnTopKeepTheirOrder) {
    start();
    press("escape");
    exportItem();
    const auto hitAt = [] { return IM::hitElement(210, 170); };
    ASSERT_TRUE(hitAt());
    EXPECT_EQ(hitAt()->id, "SaveDialog.SaveButton");
    clickOn("graph0cbtn");
    ASSERT_TRUE(hitAt());
    EXPECT_EQ(hitAt()->id, "SaveDialog.SaveButton") << "the save dialog stays above the quit dialog";
    EXPECT_TRUE(IM::showingInterfaceByName("Quit Dialog"));
}

TEST_F(SoundEditor, AReleaseThatComesDueAfterYesDoesNothing) {
    auto e = start();
    press("escape");
    clickOn("Yes Button");
    trace.lines.clear();
    e->clickToPlay(96, 100);
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_FALSE(IM::isInterfaceByName("helplabel"));
}

TEST_F(SoundEditor, WithoutASoundNoTrackDialogAndTheLabelSaysHowToChooseOne) {
    auto e = start("");
    EXPECT_FALSE(IM::isInterfaceByName("graph0"));
    EXPECT_EQ(label(), Editor::NO_SOUND);
    quiet();
    e->clickToPlay(96, 100);
    EXPECT_EQ(played(), 0u);
    EXPECT_EQ(label(), Editor::NO_SOUND);
    press("escape");
    EXPECT_TRUE(IM::showingInterfaceByName("Quit Dialog")) << "the way out still works";
}

TEST_F(SoundEditor, TheHeadingNamesTheSoundInTheTopRightCorner) {
    auto e = start();
    drawFrame();
    EXPECT_EQ(e->_UIEName, "VS-EDIT: echo-3");
}

// A sound of five tracks: three dialogs stand above the help label, the other two on a second
// page in their places, which PgDn (or the menu's Tracks) shows instead and PgUp takes back; a
// field typed and not yet Updated waits with its page, and a release plays every track.
TEST_F(SoundEditor, MoreTracksThanTheScreenHoldsAreShownAPageAtATime) {
    std::string tracks;
    for (const char* c : {"1,0,0,0,0,0", "0.5,0,0,0,0,0", "0,1,0,0,0,0", "0.25,0,0,1,0,0", "1,-1,0,0,0,0"})
        tracks += std::string("<track coeff=\"") + c + "\" filename=\"beep\"></track>";
    dir.write("assets/data/many.xml", "<library><asset type=\"sound\" name=\"five\">" + tracks + "</asset></library>");
    ResourceHandler::readAssets("many.xml");
    auto e = start("five");
    const auto shownDialogs = [] {
        std::vector<int> out;
        for (int n = 0; n < 5; ++n)
            if (IM::showingInterfaceByName("graph" + std::to_string(n))) out.push_back(n);
        return out;
    };
    using Dialogs = std::vector<int>;
    EXPECT_EQ(shownDialogs(), (Dialogs{0, 1, 2}));
    EXPECT_LE(IM::getLocalY("graph2") + IM::getSizeHeight("graph2"), IM::getLocalY("helplabel"));
    for (int n : {3, 4})
        EXPECT_EQ(IM::getLocalY("graph" + std::to_string(n)), IM::getLocalY("graph" + std::to_string(n - 3)));
    typeInto("graph1ca", "0.75");
    IM::getInterfaceByName("graph1ca")->activateTIF();  // typing when PgDn is pressed

    press("PgDN");
    EXPECT_EQ(shownDialogs(), (Dialogs{3, 4}));
    EXPECT_TRUE(IM::showingInterfaceByName("graph4G"));
    press("PgDN");
    EXPECT_EQ(shownDialogs(), (Dialogs{3, 4})) << "no third page";
    typeInto("graph4cd", "0.125");
    clickOn("graph4cbtn");
    EXPECT_DOUBLE_EQ(OrvintEngine::vsedit_getCoefficient("d", 4), 0.125);
    quiet();
    e->clickToPlay(56, 100);
    EXPECT_EQ(played(), 5u) << "every track plays";
    EXPECT_FALSE(IM::showingInterfaceByName("graph0G")) << "nor is a plot of the page away shown";

    press("PgUP");
    EXPECT_EQ(shownDialogs(), (Dialogs{0, 1, 2}));
    EXPECT_EQ(IM::getValue("graph1ca").toString(), "0.75") << "typed, not Updated, and kept";
    EXPECT_FALSE(IM::getInterfaceByName("graph1ca")->tifActive()) << "no longer taking keys";
    EXPECT_DOUBLE_EQ(OrvintEngine::vsedit_getCoefficient("a", 1), 0.5);
    // The plot made while its page was away lies under the fields that reach over its edge.
    const auto field = IM::getInterfaceByName("graph0ca");
    ASSERT_TRUE(field);
    const auto hit = IM::hitElement(field->screenX() + 2, field->screenY() + 2);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->id, "graph0ca");

    InterfaceManager::Element next;
    for (const auto& el : IM::state().interfaceElements)
        if (el->title.value_or("") == "Next Tracks (PgDn)" && el->on_click.isFunction()) next = el;
    ASSERT_TRUE(next) << "the menu's Tracks";
    platform::core::DynamicArray none;
    next->on_click.call(none);
    EXPECT_EQ(shownDialogs(), (Dialogs{3, 4}));
}

// Three tracks fit: no page to turn, and the menu has no Tracks.
TEST_F(SoundEditor, ASoundThatFitsHasOnePage) {
    start();
    press("PgDN");
    for (int n : {0, 1, 2}) EXPECT_TRUE(IM::showingInterfaceByName("graph" + std::to_string(n)));
    for (const auto& el : IM::state().interfaceElements) EXPECT_NE(el->title.value_or(""), "Next Tracks (PgDn)");
}

}  // namespace
