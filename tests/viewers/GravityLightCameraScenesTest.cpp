// The isometric test scenes' behaviours on a bare engine: the lighting scene's start-up, counting
// and keys, the camera scene's target line, the light update scene's period and its way out after
// an engine error, the gravity scene's z physics and the kill-event test's one shout per kill.
// Sections: fixture · lighting · camera · light update · gravity and kills
#include "../flow/ScreensFixture.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/OrvintEngine.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/render/DrawStack.h"
#include "isometric/world/IsometricActor.h"
#include "scripts/viewers/Design_146_146_Test3.h"
#include "scripts/viewers/Design_1_1_Test1.h"
#include "scripts/viewers/Design_203_203_Test6B.h"
#include "scripts/viewers/Design_2_2_TestB.h"
#include "scripts/viewers/Design_51_51_Test2.h"

#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using com::quorbel::ActorPtr;
using com::quorbel::behavior::Script;
using com::quorbel::models::actor::ActorType;
using platform::core::Dynamic;

// --- fixture ---

class TestScenes : public flowtest::ScreensFixture {
protected:
    // The group is entered under its id and its name, because the engine keeps a table for each;
    // the id 3 is the one that the type in actor() refers to. The error state of DrawStack is
    // static, so an earlier test could have left it set.
    TestScenes() {
        com::quorbel::Engine::state().NO_PHYSICS = true;
        auto group = std::make_shared<com::quorbel::models::actor::Group>(3, "Actors");
        bare.engine->groups->set(3, group);
        bare.engine->reverseGroups->set("Actors", group);
        DrawStack::resetErrors();
        com::quorbel::Input::define(com::quorbel::Engine::state().INTERNAL_SHIFT, {16});
    }
    // Engine errors are static too. One left by userError() would send the next test's light
    // update scene to the console on its first frame.
    ~TestScenes() override {
        Script::simulateKeyRelease(com::quorbel::Engine::state().INTERNAL_SHIFT);
        OrvintEngine::resetErrors();
    }
    // The type is built on the first call and then shared by every test in the process, while each
    // call creates a new actor at the origin. Tests change the actors, not the type.
    ActorPtr actor() {
        static const auto type = std::make_shared<ActorType>(20, 0, "Plain", 3, -1, ActorType::BehaviorValues{},
                                                             b2BodyDef{}, 1, false, true, false);
        return Script::createActor(type, 0, 0, 0);
    }
    // Shift reverses or redirects most of these keys, so it is released at once to keep the
    // following press() plain.
    void pressShifted(const std::string& control) {
        Script::simulateKeyPress(com::quorbel::Engine::state().INTERNAL_SHIFT);
        press(control);
        Script::simulateKeyRelease(com::quorbel::Engine::state().INTERNAL_SHIFT);
    }
};

// --- lighting ---

using Lighting = scripts::Design_51_51_Test2;

// The trace also carries lines from other parts of the engine, so only those beginning with "Test
// 2" are kept. Comparing the whole vector fixes their order and shows that each comes once.
TEST_F(TestScenes, TheLightingSceneSaysItIsMadeAndGivesThreeLevels) {
    attach<Lighting>("scripts.Design_51_51_Test2", "Lighting");
    std::vector<std::string> own;
    for (const auto& l : trace.lines)
        if (l.rfind("Test 2", 0) == 0) own.push_back(l);
    EXPECT_EQ(own, (std::vector<std::string>{"Test 2 created", "Test 2 creation complete"}));
    EXPECT_EQ(OrvintIsometric::state().nLevels, 3);
    EXPECT_GT(DrawStack::state().viewBuckets, 0) << "the buckets are there for renderScene";
}

// 100 steps of 10 ms make one second. Three frames in the first second give 3; one more frame in
// the next gives 4 frames / 2 seconds = 2, where a rate for the last second alone would be 1.
TEST_F(TestScenes, TheFrameRateIsTheAverageSinceCountingBegan) {
    auto t = attach<Lighting>("scripts.Design_51_51_Test2", "Lighting");
    for (int i = 0; i < 3; ++i) drawFrame();
    EXPECT_EQ(t->_FPS, 0) << "0 until the first count";
    steps(100);
    EXPECT_EQ(t->_Seconds, 1);
    EXPECT_EQ(t->_FPS, 3);
    // The ambient value starts at 1 and is lowered by a delayed start-up, so 0.2 proves that the
    // delay has run out.
    EXPECT_EQ(t->_Ambient, 0.2) << "the start-up ran at 20 ms";
    drawFrame();
    steps(100);
    EXPECT_EQ(t->_FPS, 2);
}

// The 27 indices cover three axes with the steps -1, 0 and 1, and the cases fit base 3 with x as
// the highest digit: 9 is 1,0,0, which less 1 each gives 0, -1, -1, and 13 is 1,1,1, the zero
// step. 26 goes on to 0, and 0 goes back to 26.
TEST_F(TestScenes, TheDirectionIndexWrapsAndGivesEveryUnitStep) {
    auto t = attach<Lighting>("scripts.Design_51_51_Test2", "Lighting");
    struct Case {
        double from;
        bool shift;
        double to, dx, dy, dz;
    };
    const Case cases[] = {{26, false, 0, -1, -1, -1}, {0, true, 26, 1, 1, 1}, {12, false, 13, 0, 0, 0},
                          {10, true, 9, 0, -1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        // Set directly, so that each case is independent of where the last one ended.
        t->_dirmode = c.from;
        c.shift ? pressShifted("7") : press("7");
        EXPECT_EQ(t->_dirmode, c.to);
        EXPECT_EQ(t->_dx, c.dx);
        EXPECT_EQ(t->_dy, c.dy);
        EXPECT_EQ(t->_dz, c.dz);
    }
}

// Each value is placed on its bound first, so a single press shows whether it would be passed:
// 4096 above and 64 below for the light level, 1 above for the ambient light.
TEST_F(TestScenes, ValuesStopAtTheirBoundsAndModeFlipsAloneWithoutLightSources) {
    auto t = attach<Lighting>("scripts.Design_51_51_Test2", "Lighting");
    t->_LightLevel = 4096;
    press("1");
    EXPECT_EQ(t->_LightLevel, 4096);
    t->_LightLevel = 64;
    pressShifted("1");
    EXPECT_EQ(t->_LightLevel, 64);
    t->_Ambient = 1;
    press("2");
    EXPECT_EQ(t->_Ambient, 1);
    // The angle and the direction get values unlike each other and are read back after the press,
    // so a change to either would show.
    t->_da = 30;
    t->_dirmode = 3;
    press("5");
    EXPECT_TRUE(t->_DirectionLight);
    EXPECT_EQ(t->_da, 30) << "no live light source: only the flag";
    EXPECT_EQ(t->_dirmode, 3);
    t->_da = 120;
    press("6");
    EXPECT_EQ(t->_da, 120);
    pressShifted("up");  // no light actor: nothing moves, nothing breaks
}

// The behaviour is disabled straight after it is attached, before the 20 ms of the start-up have
// passed. One second of steps is far beyond that delay, so an ambient value still at 1 means that
// the start-up was dropped and not just late.
TEST_F(TestScenes, DisabledTheLightingSceneCountsAndAnswersNothing) {
    auto t = attach<Lighting>("scripts.Design_51_51_Test2", "Lighting");
    behaviors.back()->enabled = false;
    drawFrame();
    press("1");
    steps(100);
    EXPECT_EQ(t->_Frames, 0);
    EXPECT_EQ(t->_Seconds, 0);
    EXPECT_EQ(t->_LightLevel, 256);
    EXPECT_EQ(t->_Ambient, 1) << "the start-up is skipped for good";
}

// --- camera ---

using Camera = scripts::Design_146_146_Test3;

// One press moves the target by 64: "right" adds to x, and "up" takes from y, so two of them give
// -128. With Shift, "up" adds 64 to z instead, while "left" still takes x from 64 back to 0.
TEST_F(TestScenes, TheCameraLineShowsTheTargetItHeadsFor) {
    // An x of 500 is handed in to show that the scene begins at the origin regardless.
    auto t = attach<Camera>("scripts.Design_146_146_Test3", "Camera", {{"_x", Dynamic(500)}});
    EXPECT_EQ(t->line(), "Camera: 0,0,0") << "whatever the game data set";
    press("right");
    press("up");
    press("up");
    EXPECT_EQ(t->line(), "Camera: 64,-128,0");
    pressShifted("up");
    pressShifted("left");
    EXPECT_EQ(t->line(), "Camera: 0,-128,64") << "Shift raises with up; left ignores it";
    // The line shows the target at once, whereas the camera travels there over planned positions;
    // those are what is checked here.
    EXPECT_FALSE(DrawStack::state().cameraPositions.empty()) << "a move is planned";
    // After this the key must not move the target any more.
    behaviors.back()->enabled = false;
    press("down");
    EXPECT_EQ(t->line(), "Camera: 0,-128,64");
}

// --- light update ---

using LightUpdate = scripts::Design_203_203_Test6B;

// 200 steps are 2 seconds. Stopping at 199 first pins the exact step, and the second round of 200
// shows that the timer repeats and does not fire just once.
TEST_F(TestScenes, LightsAreRefreshedEveryTwoHundredSteps) {
    attach<LightUpdate>("scripts.Design_203_203_Test6B", "Lights");
    steps(199);
    EXPECT_EQ(trace.count("Update all lights"), 0);
    steps(1);
    EXPECT_EQ(trace.count("Update all lights"), 1);
    steps(200);
    EXPECT_EQ(trace.count("Update all lights"), 2);
    behaviors.back()->enabled = false;
    steps(200);
    EXPECT_EQ(trace.count("Update all lights"), 2);
}

// The error is only noticed while drawing, so a frame is needed after userError(). The behaviour
// then disables itself, and that keeps the second frame from asking for the switch again.
TEST_F(TestScenes, AnEngineErrorLeavesForTheConsoleOnceWithRedFades) {
    attach<LightUpdate>("scripts.Design_203_203_Test6B", "Lights");
    OrvintEngine::userError("XX01", "Broken.");
    drawFrame();
    EXPECT_EQ(switches(), std::vector<int>{6});
    EXPECT_FALSE(behaviors.back()->enabled);
    drawFrame();
    EXPECT_EQ(switches(), std::vector<int>{6});
}

// While a transition is active the error must not start another switch; the frame just fills the
// screen, and the fill colour left in the context shows that it did.
TEST_F(TestScenes, DuringATransitionTheErrorStateFillsTheScreenDarkRed) {
    attach<LightUpdate>("scripts.Design_203_203_Test6B", "Lights");
    OrvintEngine::userError("XX01", "Broken.");
    bare.engine->enter = Script::createFadeIn(0, Dynamic(0));  // a fade of 0 s is active at once
    drawFrame();
    EXPECT_TRUE(switches().empty());
    EXPECT_EQ(g->fillColor, 0x990000);
    endTransitions();
}

// --- gravity and kills ---

using Gravity = scripts::Design_1_1_Test1;

// Two actors at the same height differ only in zGravityEnabled, so the second one shows that
// gravity is applied to those that ask for it. After five steps the speed is 5 × -0.6 = -3.0. The
// comparison has a tolerance because 0.6 has no exact binary form and the sum collects rounding.
TEST_F(TestScenes, AnActorInTheAirFallsSixTenthsFasterEachStep) {
    attach<Gravity>("scripts.Design_1_1_Test1", "Gravity", {{"_ag", Dynamic(5)}});
    EXPECT_EQ(OrvintIsometric::state().nLevels, 3);
    // The grid takes a third of the 480 pixel screen width, which is 160.
    EXPECT_EQ(OrvintIsometric::state().gridWidth, 480 / 3);
    auto falling = actor();
    auto still = actor();
    for (const auto& a : {falling, still}) {
        // The actor is made isometric before its height is set. 150 keeps the falling one off the
        // ground for all five steps.
        IsometricActor::makeIsometric(a, 0, nullptr, false);
        IsometricActor::setGridActorZ(a, 150);
    }
    falling->zGravityEnabled = true;
    steps(1);
    EXPECT_NEAR(falling->gridVelocityZ, -0.6, 1e-12);
    steps(4);
    EXPECT_NEAR(falling->gridVelocityZ, -3.0, 1e-12);
    EXPECT_EQ(still->gridVelocityZ, 0);
    EXPECT_EQ(IsometricActor::gridActorZ(still), 150);
}

// The shout is observed indirectly: the listening scene script has no handler for the event, so
// each shout leaves one line in the trace, and counting those lines counts the shouts.
TEST_F(TestScenes, AKilledActorShoutsTOnceAndNotWhileDisabled) {
    attach<com::quorbel::behavior::SceneScript>("scripts.enginetest.ProbeListener", "Scene");
    const std::string heard = "Scene has no _customEvent_T";
    struct Case {
        const char* what;
        bool enabled;
        int shouts;
    };
    const Case cases[] = {{"enabled", true, 1}, {"disabled", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto a = actor();
        // Built by hand because this behaviour belongs to an actor, while attach() serves the
        // scene.
        auto b = std::make_shared<com::quorbel::behavior::Behavior>(
            Dynamic(a), bare.engine.get(), 2, "Test B", "scripts.Design_2_2_TestB", true, false,
            com::quorbel::behavior::Behavior::Attributes{}, "actor", false);
        // A new actor may come without a manager, and addBehavior() needs one.
        if (!a->behaviors) a->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        a->addBehavior(b);
        // The script object exists only after initScript(), so the cast and init() have to follow
        // it.
        b->initScript(true);
        auto script = std::dynamic_pointer_cast<scripts::Design_2_2_TestB>(b->script);
        ASSERT_TRUE(script);
        script->init();
        // Disabled only after init(), so that the two cases differ in nothing but the flag at the
        // time of the kill.
        b->enabled = c.enabled;
        // Drops what creation and init() traced, and the shout of the case before.
        trace.lines.clear();
        // Recycled twice on purpose: the second call on an actor already killed must not shout
        // again.
        Script::recycleActor(a);
        Script::recycleActor(a);
        EXPECT_EQ(trace.count(heard), c.shouts);
    }
}

}  // namespace
