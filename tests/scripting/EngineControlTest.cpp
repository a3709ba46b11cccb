// Engine control, time and random, called by name as scripts call them: the random formulas on a
// seeded source, pause against pauseAll around a transition, sizes, the screenshot's pixels,
// offscreen margins, atlas queues, debug drawing, fonts, and exitGame through the exit hook.
#include "../actors/ActorsTestSupport.h"
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/EngineDebugDraw.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/transitions/FadeOutTransition.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Atlas.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Process.h"
#include "platform/core/Random.h"
#include "platform/core/ScriptError.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::Random;

// The lookup goes through the registry under the class's full name, so the tests take the same
// road as a script that knows the class only by its text name.
const platform::core::ClassInfo& scriptClass() {
    const auto* info = platform::core::ClassRegistry::find("com.quorbel.behavior.Script");
    EXPECT_NE(info, nullptr);
    return *info;
}

// args is taken by value so a test can write a braced list, or nothing for a call without
// arguments, and callStatic still gets a named array it can bind to.
Dynamic byName(const std::string& name, DynamicArray args = {}) { return scriptClass().callStatic(name, args); }

// googletest builds a new fixture for each test, so each test starts on its own engine. The
// members are built in the order declared: e refers to the engine that bare holds, so bare has to
// stay above it.
struct EngineControl : ::testing::Test {
    testsupport::BareEngine bare;
    Engine& e = *bare.engine;
    testsupport::TraceRecorder traces;
};

// ---- Random numbers ----

TEST_F(EngineControl, RandomNumbersFollowTheirFormulasOnTheSeededSource) {
    // The bounds are doubles for both functions, so one table can also hand randomInt fractions.
    // expected is a plain function pointer, so its lambdas can't capture and spell the bounds out
    // again as constants.
    struct Case {
        const char* name;
        double low, high;
        double (*expected)(double r);  // from the source's next number r
    };
    // For 3 to 7 the span is 7 - 3 + 1 = 5 values, so r = 0.5 gives 3 + floor(2.5) = 5. Swapped
    // bounds give the same result, since the lower one is always the base. Bounds 2.9 and -1.9
    // become 2 and -1, a span of 4 starting at -1; rounding down instead would start at -2 and
    // fail.
    const Case cases[] = {
        {"randomInt", 3, 7, [](double r) { return 3 + std::floor(r * 5); }},
        {"randomInt", 7, 3, [](double r) { return 3 + std::floor(r * 5); }},
        {"randomInt", 5, 5, [](double) { return 5.0; }},
        {"randomInt", -3, -1, [](double r) { return -3 + std::floor(r * 3); }},
        // By name the bounds are ints, cut toward zero.
        {"randomInt", 2.9, -1.9, [](double r) { return -1 + std::floor(r * 4); }},
        {"randomFloatBetween", 1, 3, [](double r) { return 1 + r * 2; }},
        {"randomFloatBetween", 2, 1, [](double r) { return 1 + r * 1; }},
        {"randomFloatBetween", 1, 1, [](double) { return 1.0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "(" + std::to_string(c.low) + ", " + std::to_string(c.high) + ")");
        // Each seed is set twice: once to read the number r that comes next, and again so the call
        // under test draws that same r. This holds as long as the call computes its result from
        // the first number it draws.
        for (std::uint64_t seed = 1; seed <= 50; ++seed) {
            Random::seed(seed);
            const double r = Random::next();
            Random::seed(seed);
            // The comparison is exact, with no tolerance, so the float formulas have to agree to
            // the last bit. ASSERT stops at the first bad seed rather than reporting up to fifty.
            ASSERT_EQ(byName(c.name, {c.low, c.high}).numberOrZero(), c.expected(r));
        }
    }
    Random::seed(9);
    const double r = Random::next();
    Random::seed(9);
    EXPECT_EQ(byName("randomFloat").numberOrZero(), r);
}

// Comparing whole sets checks both directions at once: a value that is never drawn and a value
// outside the range each make the sets differ.
TEST_F(EngineControl, RandomIntReachesEveryValueOfItsRangeAndNoOther) {
    struct Case {
        std::int32_t low, high;
        std::set<std::int32_t> all;
    };
    const Case cases[] = {{3, 7, {3, 4, 5, 6, 7}}, {7, 3, {3, 4, 5, 6, 7}}, {-3, -1, {-3, -2, -1}}, {5, 5, {5}}};
    // The fixed seed makes the draws the same in each run. With at most five values in a range,
    // 500 draws leave practically no chance of missing one.
    Random::seed(2024);
    for (const auto& c : cases) {
        std::set<std::int32_t> seen;
        for (int i = 0; i < 500; ++i) seen.insert(Script::randomInt(c.low, c.high));
        EXPECT_EQ(seen, c.all) << c.low << ", " << c.high;
    }
    // The span of the whole int range does not fit an int: both halves are reached, no overflow.
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        const std::int32_t v = Script::randomInt(INT32_MIN, INT32_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
    // With the bounds swapped over the whole int range, the span is 2^32 = 4294967296. For r = 0.5
    // the expected value is -2147483648 + 2147483648 = 0. The sum is done in 64 bits because the
    // floor alone can reach 4294967295, which no 32-bit int holds.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        Random::seed(seed);
        const double r = Random::next();
        Random::seed(seed);
        EXPECT_EQ(Script::randomInt(INT32_MAX, INT32_MIN),
                  static_cast<std::int64_t>(INT32_MIN) + static_cast<std::int64_t>(std::floor(r * 4294967296.0)));
    }
}

// The upper bound is excluded, as r stays below 1. The bounds 2 and 1 are passed in falling order
// on purpose, and the result still has to lie from 1 up to, but not including, 2.
TEST_F(EngineControl, RandomFloatsStayInTheirHalfOpenRange) {
    Random::seed(77);
    for (int i = 0; i < 1000; ++i) {
        const double f = Script::randomFloat();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        const double between = Script::randomFloatBetween(2, 1);
        ASSERT_GE(between, 1.0);
        ASSERT_LT(between, 2.0);
    }
}

// ---- Pause ----

TEST_F(EngineControl, PauseAndPauseAllShareTheFlagButOnlyPauseTellsActorsAndListeners) {
    // The actor is put into allActors by hand, with a type marked pausable, so that pause has one
    // actor to reach without any scene being loaded.
    auto actor = std::make_shared<com::quorbel::models::Actor>();
    actor->type = std::make_shared<com::quorbel::models::actor::ActorType>(8, 0, "T8");
    actor->type->pausable = true;
    e.allActors->set(1, actor);
    // Each notification adds one entry, true for a pause and false for the end of one. The length
    // of the list therefore also shows which calls told nobody.
    std::vector<bool> told;
    e.whenPausedListeners.push(Dynamic::function([&](DynamicArray& args) {
        told.push_back(args.at(0).getBool());
        return Dynamic();
    }));
    auto& s = Engine::state();

    byName("pause");
    EXPECT_TRUE(s.paused);
    EXPECT_TRUE(actor->isPaused());
    byName("unpauseAll");
    EXPECT_FALSE(s.paused);
    EXPECT_TRUE(actor->isPaused()) << "unpauseAll leaves the actors paused";
    EXPECT_EQ(told, std::vector<bool>{true});

    // The flag is already false here, yet unpause still resumes the actor and adds a false to
    // told. It must not return early on the flag, or actors left paused by unpauseAll would stay
    // so.
    byName("unpause");
    EXPECT_FALSE(actor->isPaused());
    byName("pauseAll");
    EXPECT_TRUE(s.paused);
    EXPECT_FALSE(actor->isPaused()) << "pauseAll pauses no actor";
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    byName("unpause");
    EXPECT_FALSE(s.paused);
    EXPECT_EQ(told, (std::vector<bool>{true, false, false})) << "unpause after pauseAll still tells";

    // During a transition pause is ignored; pauseAll still sets the flag.
    EXPECT_FALSE(byName("isTransitioning").getBool());
    // The flag and the actor are both unpaused at this point, so a pause that got through the
    // transition would show in s.paused, in the actor and as a fourth entry in told.
    e.leave = std::make_shared<com::quorbel::graphics::transitions::FadeOutTransition>(0.5, 0xFF000000);
    e.leave->start();
    EXPECT_TRUE(byName("isTransitioning").getBool());
    byName("pause");
    EXPECT_FALSE(s.paused);
    EXPECT_FALSE(actor->isPaused());
    byName("pauseAll");
    EXPECT_TRUE(s.paused);
    EXPECT_EQ(told.size(), 3u);
}

// ---- Screen, stage and screenshot ----

TEST_F(EngineControl, StageSizesCountWindowPixelsAndScreenSizesScenePixels) {
    // The stage is twice the size of the screen, 960 against 480 and 864 against 432, so a call
    // that read the wrong pair would return a visibly different number.
    auto& s = Engine::state();
    EXPECT_EQ(byName("getStageWidth").getInt(), 0) << "no stage yet";
    platform::display::Stage stage(960, 864);
    s.stage = &stage;
    s.screenWidth = 480;
    s.screenHeight = 432;
    EXPECT_EQ(byName("getStageWidth").getInt(), 960);
    EXPECT_EQ(byName("getStageHeight").getInt(), 864);
    EXPECT_EQ(byName("getScreenWidth").getInt(), 480);
    EXPECT_EQ(byName("getScreenHeight").getInt(), 432);
    // The state holds a plain pointer to a stage that lives in this function. It has to be cleared
    // before the stage goes out of scope, because the fixture is torn down after that.
    s.stage = nullptr;
}

TEST_F(EngineControl, TheScreenshotIsANewCopyOfTheStagesPixels) {
    // Two pixels are enough: the shape covers the left one and leaves the right one bare, which
    // shows the stage's background.
    platform::display::Stage stage(2, 1);
    Engine::state().stage = &stage;
    auto red = std::make_shared<platform::display::Shape>();
    red->getGraphics()->beginFill(0xFF0000, 1.0);
    red->getGraphics()->drawRect(0, 0, 1, 1);
    stage.addChild(red);
    // The stage is rendered once after the shape is added, so that its pixels hold the red square
    // when the screenshot copies them.
    stage.render();

    auto shot = byName("captureScreenshot").getObjectAs<platform::display::BitmapData>();
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->getWidth(), 2);
    ASSERT_EQ(shot->getHeight(), 1);
    EXPECT_EQ(shot->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(shot->getPixel32(1, 0), 0xFFFFFFFFu) << "nothing drawn there: the stage's opaque white";

    // Painting the first copy green and then taking another shot shows that neither the stage nor
    // the second bitmap shares the first one's pixels: the second still reads red.
    shot->setPixel32(0, 0, 0xFF00FF00);
    auto second = Script::captureScreenshot();
    EXPECT_NE(second, shot);
    EXPECT_EQ(second->getPixel32(0, 0), 0xFFFF0000u) << "the caller's copy is its own";
    Engine::state().stage = nullptr;

    // Without a stage the result is a bitmap of width 1 holding opaque white, not null, so a
    // script can use it without a check.
    auto none = Script::captureScreenshot();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getWidth(), 1);
    EXPECT_EQ(none->getPixel32(0, 0), 0xFFFFFFFFu);
}

TEST_F(EngineControl, OffscreenToleranceCutsTowardZeroInItsArgumentOrder) {
    auto& s = Engine::state();
    struct Case {
        double top, left, bottom, right;
        std::int32_t wantTop, wantLeft, wantBottom, wantRight;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The four results in the first row differ, so swapped arguments would show. Cutting toward
    // zero turns -2.7 into -2, where rounding down would give -3. In the last row NaN becomes 0
    // and values beyond the int range stop at its ends instead of wrapping.
    const Case cases[] = {
        {1.9, -2.7, 3.5, 4.2, 1, -2, 3, 4},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {nan, 1e12, -1e12, -0.5, 0, INT32_MAX, INT32_MIN, 0},
    };
    for (const auto& c : cases) {
        byName("setOffscreenTolerance", {c.top, c.left, c.bottom, c.right});
        EXPECT_EQ(s.paddingTop, c.wantTop);
        EXPECT_EQ(s.paddingLeft, c.wantLeft);
        EXPECT_EQ(s.paddingBottom, c.wantBottom);
        EXPECT_EQ(s.paddingRight, c.wantRight);
    }
    // These margins add up to 1 - 2 + 3 + 4 = 6, so the sum of 0 after makeSceneTables can't be
    // left over from the call.
    byName("setOffscreenTolerance", {1.9, -2.7, 3.5, 4.2});
    e.makeSceneTables();
    EXPECT_EQ(s.paddingTop + s.paddingLeft + s.paddingBottom + s.paddingRight, 0) << "the next scene starts at 0";
}

TEST_F(EngineControl, FullScreenTogglesAndTellsItsListeners) {
    int told = 0;
    e.fullscreenListeners.push(Dynamic::function([&](DynamicArray&) {
        ++told;
        return Dynamic();
    }));
    byName("toggleFullScreen");
    EXPECT_TRUE(e.isFullScreen);
    byName("toggleFullScreen");
    EXPECT_FALSE(e.isFullScreen);
    EXPECT_EQ(told, 2);
}

TEST_F(EngineControl, TheTimeScaleIsStoredUnchecked) {
    // Negative, zero and very large scales come back exactly as given, so code that reads
    // timeScale can't count on a positive number.
    for (const double scale : {0.5, -3.0, 0.0, 1e9}) {
        byName("setTimeScale", {scale});
        EXPECT_EQ(Engine::state().timeScale, scale);
    }
}

// ---- Atlases, debug drawing, fonts ----

TEST_F(EngineControl, AtlasQueuesWaitForTheNextSceneLoad) {
    EXPECT_FALSE(byName("atlasIsLoaded", {4}).getBool()) << "no game model";
    auto& model = com::quorbel::models::GameModel::makeEmpty();
    model.atlases[4] = std::make_shared<com::quorbel::models::Atlas>(4, false, std::vector<std::int32_t>{});
    // These are ASSERTs because the queues are used through their pointers below; a null one has
    // to end the test here.
    ASSERT_NE(e.atlasesToLoad, nullptr);
    ASSERT_NE(e.atlasesToUnload, nullptr);

    byName("loadAtlas", {4});
    byName("unloadAtlas", {9});
    byName("loadAtlas", {123456});  // any ID is accepted
    EXPECT_TRUE(e.atlasesToLoad->has(4));
    EXPECT_TRUE(e.atlasesToLoad->has(123456));
    EXPECT_TRUE(e.atlasesToUnload->has(9));
    EXPECT_FALSE(e.atlasesToUnload->has(4));
    EXPECT_FALSE(byName("atlasIsLoaded", {4}).getBool()) << "only queued";
    // The flag is set by hand in place of a scene load. Queueing atlas 4 left the answer false,
    // and setting active turns it true, so atlasIsLoaded reports the atlas's own state and not its
    // place in the queue.
    model.atlases[4]->active = true;
    EXPECT_TRUE(byName("atlasIsLoaded", {4}).getBool());
    EXPECT_FALSE(byName("atlasIsLoaded", {5}).getBool());
}

TEST_F(EngineControl, DebugDrawingClearsTheDrawerUnlessThereIsNoPhysics) {
    auto& s = Engine::state();
    auto sprite = std::make_shared<platform::display::Shape>();
    com::quorbel::EngineDebugDraw drawer(sprite->getGraphics().get());
    s.debugDrawer = &drawer;
    // Each case draws afresh. Without this, the graphics emptied by one case would still be empty
    // in the next and cleared would seem true for the wrong reason.
    auto drawSomething = [&] {
        sprite->getGraphics()->beginFill(0x00FF00, 1.0);
        sprite->getGraphics()->drawRect(0, 0, 4, 4);
    };
    struct Case {
        const char* name;
        bool noPhysics, flag, cleared;
    };
    // The flag changes in all four rows, but the drawing is wiped only where physics is on. From
    // the second row on, each row turns DEBUG_DRAW to the opposite of what the row before left, so
    // a call that did nothing would fail.
    const Case cases[] = {{"enableDebugDrawing", false, true, true},
                          {"disableDebugDrawing", false, false, true},
                          {"enableDebugDrawing", true, true, false},
                          {"disableDebugDrawing", true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.noPhysics ? " without physics" : ""));
        s.NO_PHYSICS = c.noPhysics;
        drawSomething();
        byName(c.name);
        EXPECT_EQ(s.DEBUG_DRAW, c.flag);
        EXPECT_EQ(sprite->getGraphics()->isEmpty(), c.cleared);
    }
    // The pointer to the local drawer is dropped before the drawer goes out of scope. Physics is
    // turned back on so that the next call takes the path that clears a drawer, now with none
    // there.
    s.debugDrawer = nullptr;
    s.NO_PHYSICS = false;
    EXPECT_NO_THROW(byName("enableDebugDrawing")) << "no drawer: only the flag";
    // The last row of the table left the flag false, so true here comes from this call.
    EXPECT_TRUE(s.DEBUG_DRAW);
}

TEST_F(EngineControl, GetFontGivesOnlyFontsAndNullSilentlyOtherwise) {
    EXPECT_TRUE(byName("getFont", {5}).isNull()) << "no game data";
    actors_test::GameDir dir;
    actors_test::writeGameData(dir, {}, {{31, -1}});
    auto& data = com::quorbel::Data::get();
    auto font = std::make_shared<com::quorbel::models::Font>(5, 0, "Title", false);
    // The font goes straight into the resource map under ID 5, while ID 31 exists only in the
    // written game data and is built when first asked for.
    data.resources.map[5] = font;
    // Messages from setting up the game data are dropped, so the check at the end covers the
    // getFont calls alone.
    traces.lines.clear();

    EXPECT_EQ(byName("getFont", {5}).getObjectAs<com::quorbel::models::Font>(), font);
    EXPECT_TRUE(byName("getFont", {31}).isNull()) << "an actor type is not a font";
    EXPECT_NE(data.resources.map[31], nullptr) << "built on request";
    EXPECT_TRUE(byName("getFont", {999}).isNull());
    EXPECT_TRUE(byName("getFont", {"x"}).isNull());
    EXPECT_TRUE(traces.lines.empty()) << "no message for a missing font";
}

TEST_F(EngineControl, GameURLIsEmpty) { EXPECT_EQ(byName("gameURL").getString(), ""); }

// ---- Ending the program ----

struct ExitCalled {
    int status;
};

TEST_F(EngineControl, ExitGameEndsWithStatusZeroThroughTheProcess) {
    std::vector<int> statuses;
    // The hook throws so that control leaves exitGame before the process can end. The exception
    // passes back through the call by name to EXPECT_THROW, which lets one test observe two exits.
    platform::core::Process::setExitHook([&](int status) {
        statuses.push_back(status);
        throw ExitCalled{status};
    });
    EXPECT_THROW(byName("exitGame"), ExitCalled);
    EXPECT_THROW(byName("exitGame", {3}), ExitCalled) << "an argument changes nothing";
    // The hook refers to the local list of statuses, so it has to be removed before this function
    // returns. EXPECT_THROW doesn't leave the test when it fails, so this line is still reached.
    platform::core::Process::setExitHook(nullptr);
    EXPECT_EQ(statuses, (std::vector<int>{0, 0}));
}

TEST(EngineControlDeathTest, ExitGameByNameEndsTheProcessWithStatusZero) {
    // In this style the child process runs the test binary again from its start instead of going
    // on from a fork of the running one, which is the sounder choice when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(byName("exitGame"), testing::ExitedWithCode(0), "");
    // A hook that returns cannot keep the program running.
    EXPECT_EXIT(
        {
            platform::core::Process::setExitHook([](int) {});
            byName("exitGame");
        },
        testing::ExitedWithCode(0), "");
}

// ---- Without an engine ----

TEST(EngineControlWithoutEngine, EveryCallGivesItsNeutralResult) {
    // The test means something only with no engine standing, so an engine left over from elsewhere
    // ends it at once.
    ASSERT_EQ(Script::engine(), nullptr);
    // exitGame is left out of the list because it would end the test program itself.
    const std::vector<std::string> names = {
        "getFont",         "pause",          "unpause",           "pauseAll",     "unpauseAll",
        "toggleFullScreen", "getScreenWidth", "getScreenHeight",   "getStageWidth", "getStageHeight",
        "captureScreenshot", "setOffscreenTolerance", "isTransitioning", "setTimeScale", "randomFloat",
        "randomFloatBetween", "randomInt",   "loadAtlas",         "unloadAtlas",  "atlasIsLoaded",
        "enableDebugDrawing", "disableDebugDrawing", "gameURL"};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        DynamicArray none;
        EXPECT_NO_THROW(scriptClass().callStatic(name, none));
        // A map stands where some calls expect a number, text where others do, and a null and a
        // bool follow. The neutral result has to come without a throw whatever kinds arrive.
        DynamicArray wrongKinds{Dynamic::map(), "text", Dynamic::array(), Dynamic(), true};
        EXPECT_NO_THROW(scriptClass().callStatic(name, wrongKinds));
    }
    DynamicArray none;
    EXPECT_FALSE(scriptClass().callStatic("isTransitioning", none).getBool());
    EXPECT_FALSE(scriptClass().callStatic("atlasIsLoaded", none).getBool());
    EXPECT_TRUE(scriptClass().callStatic("getFont", none).isNull());
}

}  // namespace
