// The screens between the console and play, on a bare engine: press-to-start, the scene event
// sheets, the error screen, the win screen and the manual.
// Sections: press-to-start · scene event sheets · error screen · win screen · manual · title debris
#include "ScreensFixture.h"

#include "../support/GameDir.h"

#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/utils/KeyedTable.h"
#include "isometric/OrvintEngine.h"
#include "isometric/core/OrvintIsometric.h"
#include "platform/display/PngCodec.h"
#include "scripts/flow/Design_398_398_WinScreenBehavior.h"
#include "scripts/flow/Design_720_720_PreloadingSceneBehavior.h"
#include "scripts/flow/Design_741_741_ManualPagesBehavior.h"
#include "scripts/flow/Design_778_778_ErrorScreenBehavior.h"
#include "scripts/flow/SceneEventSheet.h"

#include <cmath>
#include <limits>

namespace {

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using com::quorbel::behavior::SceneScript;
using flowtest::ScreensFixture;
using platform::core::Dynamic;

// --- press-to-start ---

using PressToStart = scripts::Design_720_720_PreloadingSceneBehavior;
constexpr int TICK = 33;  // 330 ms in steps

// Steps are 10 ms and a tick is 330 ms, so the tests count in TICK. Presses and clicks take no
// logic time, because they call the listeners directly.
class PressToStartScene : public ScreensFixture {
protected:
    // Values are set on the script before its init runs, so a test can begin in the middle of the
    // count, for instance at _F 3, one tick before the switch.
    std::shared_ptr<PressToStart> start(const flowtest::Values& values = {}, bool enabled = true) {
        return attach<PressToStart>("scripts.Design_720_720_PreloadingSceneBehavior", "Press Start", values, enabled);
    }
};

TEST_F(PressToStartScene, WaitsForEnterOrAClickThenShowsThreeFramesAndOpensTheConsoleOnce) {
    for (const bool byMouse : {false, true}) {
        SCOPED_TRACE(byMouse ? "click" : "enter");
        // switches() reads the trace, so the 6 logged in the enter round would still be listed in
        // the click round unless it were cleared here.
        trace.lines.clear();
        endTransitions();
        // Each round gets its own behaviour manager, so engine updates do not reach the previous
        // round's behaviour through the old one.
        bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        bare.engine->makeSceneTables();
        auto p = start();
        // Ten full ticks pass, 3300 ms. The wait is a whole number of ticks on purpose: the next
        // tick then falls exactly 33 steps after the input, where a wait of 335 steps would bring
        // it after 28.
        steps(10 * TICK);
        EXPECT_EQ(p->_F, 0) << "no input: it waits";
        EXPECT_TRUE(switches().empty());
        press("escape");  // another control does nothing
        EXPECT_FALSE(p->_Active);
        if (byMouse) {
            click();
        } else {
            press("enter");
        }
        EXPECT_TRUE(p->_Active);
        steps(TICK);  // a tick is due at every 330 ms of logic time since init
        EXPECT_EQ(p->_F, 1);
        steps(2 * TICK);
        EXPECT_EQ(p->_F, 3);
        EXPECT_TRUE(switches().empty());
        // The fourth tick takes _F from 3 to 4, and that is the tick that asks for scene 6. The
        // count of three before it covers the three drawn frames.
        steps(TICK);
        EXPECT_EQ(p->_F, 4);
        EXPECT_EQ(switches(), std::vector<int>{6});
        EXPECT_DOUBLE_EQ(crossfade(), 0.01);
        // With the transition gone, a second request would be accepted and logged. Left in place,
        // it would hide a repeated request, and the check below would prove nothing.
        endTransitions();
        steps(3 * TICK);
        EXPECT_EQ(p->_F, 7) << "it keeps counting";
        EXPECT_EQ(switches(), std::vector<int>{6}) << "without asking again";
    }
}

// The request is first made when _F reaches 4 and repeated on later ticks until it is accepted.
// Here _F 4 and 5 meet the transition, and _F 6 gets through.
TEST_F(PressToStartScene, ASwitchThatMeetsATransitionIsAskedAgainAtTheNextTickWithout) {
    auto p = start({{"_Active", Dynamic(true)}, {"_F", Dynamic(3)}});
    bare.engine->switchScene(15);  // a transition still running
    // The switch to 15 just made is itself logged, so it is cleared to leave only what the
    // behaviour asks for.
    trace.lines.clear();
    steps(TICK);
    EXPECT_EQ(p->_F, 4);
    EXPECT_TRUE(switches().empty());
    steps(TICK);
    EXPECT_TRUE(switches().empty()) << "still in the transition";
    endTransitions();
    steps(TICK);
    EXPECT_EQ(switches(), std::vector<int>{6});
    EXPECT_EQ(p->_F, 6);
}

// Eight ticks are twice what a count from 0 needs to reach 4, so a switch would show up in that
// time. The request hangs on _F landing on exactly 4: a start at 4 goes straight to 5, and a start
// at 2.5 passes from 3.5 to 4.5.
TEST_F(PressToStartScene, GameDataValuesThatNeverSwitch) {
    struct Case {
        const char* name;
        flowtest::Values values;
        bool enabled;
    };
    const Case cases[] = {
        {"an initial F of 4", {{"_Active", Dynamic(true)}, {"_F", Dynamic(4)}}, true},
        {"an initial F that is no whole number", {{"_Active", Dynamic(true)}, {"_F", Dynamic(2.5)}}, true},
        {"a text F: 0, counts from there", {{"_F", Dynamic("x")}}, true},
        {"disabled, whatever it is given", {{"_Active", Dynamic(true)}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        trace.lines.clear();
        bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        bare.engine->makeSceneTables();
        auto p = start(c.values, c.enabled);
        // attach skips init for a disabled behaviour, so it is called by hand. This way the test
        // shows that the disabled state itself holds the script back, not merely the lack of
        // listeners.
        if (!c.enabled) p->init();  // listeners registered, the behaviour still off
        steps(8 * TICK);
        EXPECT_TRUE(switches().empty());
    }
}

TEST_F(PressToStartScene, AConsoleSceneTheGameLacksIsTracedAndTheSceneStays) {
    dropScene(6);
    // Starting at _F 3 makes the very first tick ask for the scene, so one tick gives exactly one
    // trace line.
    start({{"_Active", Dynamic(true)}, {"_F", Dynamic(3)}});
    steps(TICK);
    EXPECT_TRUE(switches().empty());
    EXPECT_EQ(trace.count("Scene 6 is not in the game data."), 1);
}

// After a draw, _CVar and _R hold the last column and row reached, which is how the test sees the
// tiling without reading pixels. Only _F 1, 2 and 3 draw; at 0 and 4 both stay 0.
TEST_F(PressToStartScene, EachFrameTilesTheScreenWithAtSignsInItsFont) {
    struct Case {
        double f;
        double scale;
        int lastColumn, lastRow;  // -1: nothing drawn
    };
    // "@" 8 wide, 12 high, over 480 x 432: 60 columns, 36 rows; at scale 2 the counts halve.
    const Case cases[] = {{1, 1, 59, 35}, {3, 1, 59, 35}, {2, 2, 29, 17}, {0, 1, -1, -1}, {4, 1, -1, -1}};
    g->font = flowtest::atFont(1, 8, 12);
    for (const auto& c : cases) {
        SCOPED_TRACE("F " + std::to_string(c.f) + " scale " + std::to_string(c.scale));
        Engine::state().SCALE = c.scale;
        bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        bare.engine->makeSceneTables();
        auto p = start({{"_F", Dynamic(c.f)}});
        drawFrame();
        EXPECT_EQ(p->_CVar, c.lastColumn < 0 ? 0 : c.lastColumn);
        EXPECT_EQ(p->_R, c.lastRow < 0 ? 0 : c.lastRow);
    }
    // SCALE belongs to the shared engine state, not to this fixture, so it is put back for
    // whatever runs next.
    Engine::state().SCALE = 1;
}

TEST_F(PressToStartScene, AFontWithoutTheSignDrawsNothing) {
    g->font = flowtest::atFont(1, 0, 12);
    // The 7 is a marker: a column loop that ran at all would overwrite it. The font has the "@"
    // glyph, but with width 0.
    auto p = start({{"_F", Dynamic(1)}, {"_CVar", Dynamic(7)}});
    drawFrame();
    EXPECT_EQ(p->_CVar, 7) << "no columns";
}

// --- scene event sheets ---

class SceneSheets : public ScreensFixture {
protected:
    // Brings up one sheet as if the scene had just been entered. The old transition must end
    // first, since a request made during one is not accepted, and the trace must be empty because
    // switches() reads all of it.
    std::shared_ptr<scripts::SceneEventSheet> enter(int scene, bool enabled = true) {
        trace.lines.clear();
        endTransitions();
        bare.engine->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        bare.engine->makeSceneTables();
        return attach<scripts::SceneEventSheet>("scripts.SceneEvents_" + std::to_string(scene),
                                                "Scene Events " + std::to_string(scene), {}, enabled);
    }
};

TEST_F(SceneSheets, EverySceneOfTheGameHasItsSheetAndNoOther) {
    // The range runs past both ends of the valid ids, so a stray registration at 4, 5 or 34 and
    // above fails as surely as a missing sheet.
    for (int id = 0; id <= 40; ++id) {
        const bool has = id == 3 || (id >= 6 && id <= 33);
        EXPECT_EQ(platform::core::ClassRegistry::find("scripts.SceneEvents_" + std::to_string(id)) != nullptr, has)
            << id;
    }
    auto sheet = enter(9);
    EXPECT_EQ(sheet->toString(), "SceneEvents_9");
}

TEST_F(SceneSheets, EachSheetLeavesByItsTriggersForItsTarget) {
    // Timeouts are in 10 ms steps: 100 is one second and 450 is four and a half. A sheet with
    // target 0 must ignore every input and any amount of time.
    struct Case {
        int scene;
        bool mouse, key;
        int timeoutSteps;  // 0: none
        int target;        // 0: the sheet is empty
        double fade;
    };
    const Case cases[] = {
        {9, true, true, 100, 15, 0.01}, {12, true, true, 0, 13, 0.1},    {13, true, true, 0, 14, 0.1},
        {14, true, true, 0, 15, 0.1},   {16, true, true, 450, 15, 0.01}, {23, true, true, 0, 9, 0.5},
        {32, true, true, 0, 15, 0.01},  {6, false, false, 0, 0, 0},      {15, false, false, 0, 0, 0},
        {29, false, false, 0, 0, 0},    {33, false, false, 0, 0, 0},
    };
    // These three scenes are not among the ids the fixture adds. The targets 9, 13, 14 and 15
    // already are.
    addScene(12);
    addScene(16);
    addScene(23);
    for (const auto& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        const std::vector<int> want = c.target ? std::vector<int>{c.target} : std::vector<int>{};
        // By itself: only a sheet with a timeout leaves, at exactly its step.
        enter(c.scene);
        if (c.timeoutSteps) {
            // Stopping one step short pins the timeout from both sides: nothing at step 99 and the
            // switch at step 100 for scene 9.
            steps(c.timeoutSteps - 1);
            EXPECT_TRUE(switches().empty());
            steps(1);
            EXPECT_EQ(switches(), want);
        } else {
            // Six seconds is longer than the longest timeout in the table, 450 steps, so a timer
            // on a sheet that should have none would show.
            steps(600);
            EXPECT_TRUE(switches().empty());
        }
        // A key; a mouse press; both in one step move one scene on.
        enter(c.scene);
        anyKey();
        EXPECT_EQ(switches(), c.key ? want : std::vector<int>{});
        // crossfade() gives -1 when no switch was accepted, so the length is compared only for
        // sheets that have a target.
        if (c.target) {
            EXPECT_DOUBLE_EQ(crossfade(), c.fade);
        }
        enter(c.scene);
        click();
        EXPECT_EQ(switches(), c.mouse ? want : std::vector<int>{});
        enter(c.scene);
        click();
        anyKey();
        // The click has already moved the scene on. Neither the key after it nor, for scenes 9 and
        // 16, the timer running out here may add a second entry.
        steps(c.timeoutSteps);
        EXPECT_EQ(switches(), want);
        // Disabled: nothing acts, the timer neither.
        auto off = enter(c.scene, false);
        // As attach leaves a disabled script without init, this call gives it the chance to set up
        // its triggers. The steps below then go one past the timeout.
        off->init();
        anyKey();
        click();
        steps(c.timeoutSteps + 1);
        EXPECT_TRUE(switches().empty());
    }
}

TEST_F(SceneSheets, ATargetTheGameLacksIsTracedAndTheScreenStays) {
    dropScene(15);
    // Scene 32 is used because its target is 15, the scene just removed. The failed request leaves
    // a trace message and no switch.
    enter(32);
    anyKey();
    EXPECT_TRUE(switches().empty());
    EXPECT_EQ(trace.count("Scene 15 is not in the game data."), 1);
}

// --- error screen ---

using ErrorScreen = scripts::Design_778_778_ErrorScreenBehavior;

class ErrorScreenScene : public ScreensFixture {};

TEST_F(ErrorScreenScene, ShowsTheFirstReportedCodeOnly) {
    // Only the first code counts, cut to four characters; with no code the text from the game data
    // stays. The cut is by character, not byte: the accented text is six bytes long, and a cut
    // after four bytes would split its second accented letter.
    struct Case {
        std::vector<std::string> codes;
        std::string shown;
    };
    const Case cases[] = {
        {{}, "kept"},
        {{"JB00"}, "JB00"},
        {{"FD06", "JB00"}, "FD06"},
        {{"AB01", "AB02", "AB03", "AB04", "AB05", "AB06"}, "AB01"},
        {{"X1"}, "X1"},
        {{"Inventory Button"}, "Inve"},
        {{"\xC3\xA9t\xC3\xA9s"}, "\xC3\xA9t\xC3\xA9s"},  // four characters, whole
        {{"\xC3\xA9t\xC3\xA9s\xC3\xA9"}, "\xC3\xA9t\xC3\xA9s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // Reported codes outlast a single screen, and the first one wins, so without this reset
        // every later row would still show JB00.
        OrvintEngine::resetErrors();
        for (const auto& code : c.codes) OrvintIsometric::orvintError(code, "test");
        bare.engine->makeSceneTables();
        auto e = attach<ErrorScreen>("scripts.Design_778_778_ErrorScreenBehavior", "Error Screen",
                                     {{"_m", Dynamic("kept")}});
        drawFrame();
        EXPECT_EQ(e->_m, c.shown);
    }
}

TEST_F(ErrorScreenScene, ADisabledScreenKeepsItsText) {
    OrvintIsometric::orvintError("FD06", "test");
    // The number 12 is stored in a text field and reads back as "12". Although a code has been
    // reported and both init and a draw run, the disabled screen does not take it over.
    auto e = attach<ErrorScreen>("scripts.Design_778_778_ErrorScreenBehavior", "Error Screen", {{"_m", Dynamic(12)}},
                                 false);
    e->init();
    drawFrame();
    EXPECT_EQ(e->_m, "12") << "the data's number as text";
}

// --- win screen ---

using WinScreen = scripts::Design_398_398_WinScreenBehavior;

class WinScreenScene : public ScreensFixture {
protected:
    std::shared_ptr<WinScreen> start() {
        bare.engine->makeSceneTables();
        return attach<WinScreen>("scripts.Design_398_398_WinScreenBehavior", "Win Screen");
    }
};

// All ten items and six treasures are held with an hour left. The time gives 125 × 60 = 7500 of
// the 16000 points, and the finds give the other 8500.
TEST_F(WinScreenScene, CountsFindsAndScoresThemWithTheTimeLeft) {
    const char* items[] = {"Has Sword", "Has Key 1", "Has Key 2", "Has Key 3", "Has Lamp",
                           "Has Shield", "Has Bow", "Has Arrows", "Has Wand", "Has Bomb"};
    const char* treasures[] = {"Has Necklace", "Has Emerald", "Has Coins", "Has Goblet", "Has Gold", "Has Crown"};
    for (const char* a : items) Script::setGameAttribute(a, Dynamic(true));
    for (const char* a : treasures) Script::setGameAttribute(a, Dynamic(1));
    Script::setGameAttribute("Game Timer", Dynamic(3600));
    auto w = start();
    EXPECT_EQ(w->_ItemsFound, 10);
    EXPECT_EQ(w->_TreasuresFound, 6);
    EXPECT_EQ(w->_Score, 16000);
    EXPECT_EQ(w->line(1), "Items Found: 10 of 10");
    EXPECT_EQ(w->line(2), "Treasures Found: 6 of 6");
    EXPECT_EQ(w->line(3), "Time Left: 60 minutes, 0 seconds");
    EXPECT_EQ(w->line(4), "Score: 16,000");
    g->font = flowtest::atFont(1, 8, 12);
    drawFrame();
    EXPECT_EQ(w->_msg, scripts::Design_398_398_WinScreenBehavior::ADDRESS) << "the last line drawn";
}

TEST_F(WinScreenScene, WhatCountsAsFoundAndWhatScores) {
    // Items count when true, or when the text is "1". Treasures go by number: 1 counts in the test
    // above and 0.5 does not, while text, false and an array count as none. An amount of 2.5 is
    // still one treasure worth 1000, not 2500.
    struct Case {
        const char* attribute;
        Dynamic value;
        double items, treasures, score;
    };
    const Case cases[] = {
        {"Has Sword", Dynamic(true), 1, 0, 0},      {"Has Bomb", Dynamic(true), 1, 0, 0},
        {"Has Shield", Dynamic(true), 1, 0, 500},   {"Has Wand", Dynamic("1"), 1, 0, 1000},
        {"Has Crown", Dynamic(2.5), 0, 1, 1000},    {"Has Crown", Dynamic(0.5), 0, 0, 0},
        {"Has Gold", Dynamic("yes"), 0, 0, 0},      {"Has Gold", Dynamic(false), 0, 0, 0},
        {"Has Coins", Dynamic::array(), 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + " = " + c.value.toString());
        // Attributes live on the engine and would carry over, so the sword from the first row
        // would still be counted in the second.
        bare.engine->gameAttributes = Dynamic::map();
        Script::setGameAttribute(c.attribute, c.value);
        auto w = start();
        EXPECT_EQ(w->_ItemsFound, c.items);
        EXPECT_EQ(w->_TreasuresFound, c.treasures);
        EXPECT_EQ(w->_Score, c.score);
    }
}

TEST_F(WinScreenScene, TheTimeLeftLineAndBonus) {
    // The bonuses fit 125 times the square root of the seconds, rounded up: 900 gives 125 × 30 =
    // 3750, and 60 gives 968.2, so 969. The fraction counts for the bonus but not for the line:
    // 90.7 scores 1191, where 90 would give 1186, yet reads 30 seconds. Minutes do not roll over
    // into hours, and only "second" has a singular.
    struct Case {
        Dynamic timer;
        std::string line;
        double bonus;
        Dynamic stored;  // "Game Timer" after init; null: unchanged
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {Dynamic(60), "Time Left: 1 minutes, 0 seconds", 969, Dynamic()},
        {Dynamic(61), "Time Left: 1 minutes, 1 second", 977, Dynamic()},
        {Dynamic(62), "Time Left: 1 minutes, 2 seconds", 985, Dynamic()},
        {Dynamic(90.7), "Time Left: 1 minutes, 30 seconds", 1191, Dynamic()},
        {Dynamic(1800), "Time Left: 30 minutes, 0 seconds", 5304, Dynamic()},
        {Dynamic(3604), "Time Left: 60 minutes, 4 seconds", 7505, Dynamic()},
        {Dynamic("900s"), "Time Left: 15 minutes, 0 seconds", 3750, Dynamic()},
        {Dynamic(0), "Time Left: 0 minutes, 0 seconds", 0, Dynamic(0)},
        {Dynamic(-5), "Time Left: 0 minutes, 0 seconds", 0, Dynamic(0)},
        {Dynamic(), "Time Left: 0 minutes, 0 seconds", 0, Dynamic(0)},
        {Dynamic("0x10"), "Time Left: 0 minutes, 0 seconds", 0, Dynamic(0)},
        {Dynamic(inf), "Time Left: 0 minutes, 0 seconds", 0, Dynamic(0)},
        {Dynamic("inf"), "Time Left: 0 minutes, 0 seconds", 0, Dynamic(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timer.toString());
        bare.engine->gameAttributes = Dynamic::map();
        Script::setGameAttribute("Game Timer", c.timer);
        auto w = start();
        EXPECT_EQ(w->_Score, c.bonus);
        EXPECT_EQ(w->line(3), c.line);
        // A time that is missing, negative, infinite or not readable as a positive number is
        // treated as 0 and written back as 0. Rows with a null here do not compare the stored
        // value.
        if (!c.stored.isNull()) {
            EXPECT_EQ(Script::getGameAttribute("Game Timer"), c.stored);
        }
    }
}

TEST_F(WinScreenScene, SmallScoresAreWrittenWithoutSeparator) {
    Script::setGameAttribute("Has Shield", Dynamic(true));
    Script::setGameAttribute("Game Timer", Dynamic(1));
    auto w = start();
    // 500 for the shield plus 125 for one second. The separator appears in larger scores such as
    // 16,000.
    EXPECT_EQ(w->line(4), "Score: 625");
    bare.engine->gameAttributes = Dynamic::map();
    Script::setGameAttribute("Game Timer", Dynamic(1));
    EXPECT_EQ(start()->line(4), "Score: 125");
}

// --- manual ---

using ManualPages = scripts::Design_741_741_ManualPagesBehavior;

class ManualScene : public ScreensFixture {
protected:
    // The widths identify the pages: shown() gets the page number back as width minus one, so the
    // tests need not compare pixels.
    ManualScene() {
        // Page i is an image 1 + i pixels wide.
        for (int i = 0; i < 3; ++i) {
            std::vector<std::uint32_t> px(static_cast<std::size_t>(i + 1), 0xFF336699u);
            dir.write("assets/data/manual/page-" + std::to_string(i) + ".png",
                      platform::display::PngCodec::encode(px.data(), i + 1, 1));
        }
        layer = std::make_shared<com::quorbel::models::scene::Layer>(
            1, "MP", 1, 1.0, 1.0, 1.0, platform::display::BlendMode::NORMAL, nullptr);
        bare.engine->layersByName->set("MP", layer);
    }
    std::shared_ptr<ManualPages> start(double pages, const flowtest::Values& more = {}) {
        bare.engine->makeSceneTables();
        flowtest::Values values = more;
        // attach sets fields in list order, so the page count, added last, wins over one given in
        // the extra values.
        values.emplace_back("_PagesCount", Dynamic(pages));
        return attach<ManualPages>("scripts.Design_741_741_ManualPagesBehavior", ManualPages::NAME, values);
    }
    // The page shown: the width of the image attached to "MP"; 0 for an empty one.
    int shown(const ManualPages& m) const {
        // A result of -1 means that no page is attached to the layer, and -2 that one is attached
        // but has no image. The two are kept apart so that a missing file can be told from a page
        // that was never put up.
        if (!m._MPInstance || m._MPInstance->getParent() != layer.get()) return -1;
        return m._MPImage ? m._MPImage->getWidth() - 1 : -2;
    }
    void clickAt(double x) {
        // The click listeners are called without coordinates, so the mouse position has to be in
        // place before the click.
        com::quorbel::Input::state().mouseX = x;
        click();
    }

    testsupport::GameDir dir{"orvint-manual"};
    std::shared_ptr<com::quorbel::models::scene::Layer> layer;
};

TEST_F(ManualScene, StartsOnTheFirstPageAndTurnsBothWaysRound) {
    auto m = start(3, {{"_Page", Dynamic(2)}});
    EXPECT_EQ(shown(*m), 0) << "page 0 whatever the data gave";
    struct Step {
        const char* input;
        int page;
    };
    // Right and up go forward, left and down go back. The seven steps wrap at both ends: 0, 1, 2,
    // then 0 again, back to 2, 1, 0, and round to 2 once more.
    const Step road[] = {{"right", 1}, {"up", 2}, {"right", 0}, {"left", 2}, {"down", 1}, {"down", 0}, {"down", 2}};
    for (const auto& s : road) {
        press(s.input);
        EXPECT_EQ(shown(*m), s.page) << s.input;
    }
    // The screen is 480 wide, so 240 is the first position that turns forward and 239.5 still
    // turns back. The road ended on page 2, so forward wraps to 0.
    clickAt(240);  // the middle turns forward
    EXPECT_EQ(shown(*m), 0);
    clickAt(239.5);
    EXPECT_EQ(shown(*m), 2);
    ASSERT_TRUE(layer->attachedImages.getArray());
    EXPECT_EQ(layer->attachedImages.getArray()->size(), 1u) << "one page attached at a time";
}

TEST_F(ManualScene, OnePageIsShownAgainOnEveryTurnAndAMissingPageShowsNothing) {
    auto m = start(1);
    const auto first = m->_MPInstance;
    // With one page the turn wraps from 0 to 0. The page number cannot show that anything
    // happened, so the test compares the attached instance instead.
    press("right");
    EXPECT_EQ(shown(*m), 0);
    EXPECT_NE(m->_MPInstance, first) << "loaded and attached anew";
    auto five = start(5);
    // Going back from page 0 of five wraps to page 4, but the fixture wrote files only for pages 0
    // to 2. The page still turns, and the attached instance simply has no image.
    press("left");
    EXPECT_EQ(five->_Page, 4);
    EXPECT_EQ(shown(*five), -2) << "manual/page-4.png is missing: an empty image";
}

// Page numbers are held as doubles, but the name carries no decimal part. A negative number is
// kept as it is, and NaN becomes page 0.
TEST_F(ManualScene, PageFilesAreWholeNumbers) {
    EXPECT_EQ(ManualPages::pageFile(10), "manual/page-10.png");
    EXPECT_EQ(ManualPages::pageFile(-1), "manual/page--1.png");
    EXPECT_EQ(ManualPages::pageFile(std::nan("")), "manual/page-0.png");
}

TEST_F(ManualScene, EscapeFadesBackToTheTitle) {
    start(3);
    press("escape");
    EXPECT_EQ(switches(), std::vector<int>{15});
    // Nothing has ended the transition from the first press, so this second request arrives during
    // it and leaves no new entry.
    press("escape");
    EXPECT_EQ(switches(), std::vector<int>{15}) << "again during the fade: ignored";
}

}  // namespace

namespace {

// --- title debris ---

class TitleDebris : public flowtest::ScreensFixture {};

// The delay depends on the piece's horizontal position: at x 100 it is 99 / 99 = 1 second, or 100
// steps. The piece is recycled at the end of it even though no debris could be made.
TEST_F(TitleDebris, WithoutAParticleTypeThePieceLeavesAloneAfterItsDelay) {
    using com::quorbel::behavior::Behavior;
    auto actor = std::make_shared<com::quorbel::models::Actor>();
    // The behaviour belongs to an actor here, so the fixture's attach, which builds scene
    // behaviours, does not fit. It goes into the actor's own manager, and initScript gets false
    // instead of true.
    actor->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
    actor->setX(100);
    auto b = std::make_shared<Behavior>(Dynamic(actor), bare.engine.get(), 547, "Title Debris Explosion",
                                        "scripts.Design_547_547_TitleDebrisExplosion", true, false,
                                        Behavior::Attributes{}, "actor", false);
    actor->behaviors->add(b);
    b->initScript(false);
    // Only the engine is stepped, never the actor itself, so the delay has to run on the engine's
    // logic time. One step short of the second, the piece must still be there.
    steps(99);  // (100 - 1) / 99 s
    EXPECT_FALSE(actor->recycled);
    steps(1);
    EXPECT_TRUE(actor->recycled);
    EXPECT_EQ(trace.count(actor->toString() + ": the debris burst has no particle type; no debris made."), 1);
}

}  // namespace
