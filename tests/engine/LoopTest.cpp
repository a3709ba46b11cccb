// The frame loop on a bare engine with a manual clock.
//   [clock]    steps per frame, the accumulator, the 200 ms clamp, the link's hold
//   [step]     the logic step's parts in order, through probes of the classes it calls
//   [frame]    the drawing-matrix pass, the drawing pass, errors leaving the frame
//   [input]    mouse clicks and drags through the stage's events, timed tasks
//   [state]    pause, focus, sound completion, the screen shake's end
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/EngineDebugDraw.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/behavior/TimedTask.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/graphics/shaders/PostProcess.h"
#include "com/quorbel/graphics/transitions/Transition.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/SoundChannel.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/scene/Tile.h"
#include "com/quorbel/utils/ToolsetInterface.h"
#include "com/quorbel/utils/motion/TweenFloat.h"
#include "platform/core/Random.h"
#include "platform/display/Stage.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/time/Clock.h"
#include "platform/time/ManualClock.h"
#include "platform/time/Timer.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using com::quorbel::Engine;
using com::quorbel::Input;
using platform::core::Dynamic;
using platform::core::DynamicArray;
namespace models = com::quorbel::models;
namespace transitions = com::quorbel::graphics::transitions;

namespace {

using Log = std::vector<std::string>;

// Makes a listener that appends one fixed word to the log. The log is held by reference and the
// entry by copy, so the log has to outlive every call of the listener, while the string passed in
// may be a temporary.
Dynamic loopLogger(Log& log, std::string entry) {
    return Dynamic::function([&log, entry](DynamicArray&) {
        log.push_back(entry);
        return Dynamic();
    });
}

// The manual clock behind Timer, and a bare engine whose clock starts at the engine's lastTime.
struct Loop : ::testing::Test {
    // Declared before the engine and so destroyed after it. Timer holds a plain pointer to this
    // clock, which is why the destructor hands back nullptr before the members go.
    platform::time::ManualClock clock{1000};
    testsupport::BareEngine t;
    Engine& e = *t.engine;
    platform::events::Event enterFrame{platform::events::Event::ENTER_FRAME};
    int steps = 0;

    // The clock has to be installed before lastTime is read. Otherwise the first frame would
    // measure the gap between two unrelated clocks. The listener counts logic steps, since the
    // step calls the update list once each time it runs.
    Loop() {
        platform::time::Timer::setClock(&clock);
        e.lastTime = platform::time::Timer::getTimer();
        e.whenUpdatedListeners.push(Dynamic::function([this](DynamicArray&) {
            ++steps;
            return Dynamic();
        }));
    }
    ~Loop() override { platform::time::Timer::setClock(nullptr); }

    // One frame `ms` after the last; the number of steps it ran.
    int frame(double ms) {
        // The counter keeps running over the whole test, so a frame's share is the difference
        // before and after it.
        const int before = steps;
        clock.advance(ms);
        e.onUpdate(enterFrame);
        return steps - before;
    }
};

// --- [clock] ----------------------------------------------------------------------------------

TEST_F(Loop, StepsPerFrameFollowTheAccumulator) {
    struct Case {
        const char* what;
        std::vector<double> frames;
        std::vector<int> steps;
        double acc;
    };
    // A step runs while more than 10 ms are stored, and each takes 10 away. Exactly 10 therefore
    // waits, and 10 + 10 = 20 gives one step with 10 left. A 5000 ms gap is cut to 200, which
    // gives 19 steps and again leaves 10. Steady 16 ms frames go 16 to 6, then 22 to 2, then 18 to
    // 8.
    const Case cases[] = {
        {"a first frame of 16 ms", {16}, {1}, 6},
        {"exactly 10 ms runs nothing; the next frame does", {10, 10}, {0, 1}, 10},
        {"a 5 s gap counts 200 ms", {5000}, {19}, 10},
        {"steady 16 ms frames", {16, 16, 16}, {1, 2, 1}, 8},
    };
    for (const Case& c : cases) {
        // Each case gets its own engine so that the accumulator starts empty. The fixture's step
        // counter listens to the fixture's engine, hence the separate count here.
        testsupport::BareEngine fresh;
        Engine& engine = *fresh.engine;
        int count = 0;
        engine.whenUpdatedListeners.push(Dynamic::function([&](DynamicArray&) {
            ++count;
            return Dynamic();
        }));
        // The clock is shared by the cases and has already moved on, so the new engine must start
        // from its present reading.
        engine.lastTime = platform::time::Timer::getTimer();
        std::vector<int> got;
        for (double ms : c.frames) {
            const int before = count;
            clock.advance(ms);
            engine.onUpdate(enterFrame);
            got.push_back(count - before);
        }
        EXPECT_EQ(got, c.steps) << c.what;
        EXPECT_DOUBLE_EQ(engine.acc, c.acc) << c.what;
        // The time taken is the full reading, even for the clamped frame. The 4800 ms cut from the
        // long gap are dropped and do not come back in later frames.
        EXPECT_DOUBLE_EQ(engine.lastTime, platform::time::Timer::getTimer()) << c.what;
    }
}

// 16.5 and then the clamped 200 make 216.5, but the total is expected as 216: it keeps whole
// milliseconds, while the elapsed time of a frame keeps its fraction.
TEST_F(Loop, ElapsedTimeAndTheTotalCountTheClampedFrame) {
    frame(16.5);
    EXPECT_DOUBLE_EQ(Engine::state().elapsedTime, 16.5);
    frame(5000);
    EXPECT_DOUBLE_EQ(Engine::state().elapsedTime, 200);
    EXPECT_EQ(Engine::state().totalElapsedTime, 216);
}

// With the mark set, a frame longer than 10 ms counts as 10 and uses the mark up. That comes out
// below the usual clamp: 5000 gives 10 here, not 200.
TEST_F(Loop, AfterTheLinksHoldAFrameCountsTenMilliseconds) {
    auto& tool = com::quorbel::utils::ToolsetInterface::state();
    tool.wasPaused = true;
    frame(5000);
    EXPECT_DOUBLE_EQ(Engine::state().elapsedTime, 10);
    EXPECT_FALSE(tool.wasPaused);

    tool.wasPaused = true;
    frame(4);
    EXPECT_DOUBLE_EQ(Engine::state().elapsedTime, 4) << "a short frame counts as it is";
    EXPECT_TRUE(tool.wasPaused) << "and leaves the mark for the next longer frame";
    frame(30);
    EXPECT_DOUBLE_EQ(Engine::state().elapsedTime, 10);
    EXPECT_FALSE(tool.wasPaused);
}

// A clock that jumps forward once, right after the next reading: the time a hold takes.
class HoldingClock : public platform::time::ManualClock {
public:
    using ManualClock::ManualClock;
    // Hands out the old time first and applies the jump afterwards, so the reading that starts the
    // hold looks normal and the following one is late. Clearing the jump makes it a single event.
    double now() override {
        const double t = time;
        time += jump;
        jump = 0;
        return t;
    }
    double jump = 0;
};

// The frame reads 1016 on this clock, and then the clock leaps to 6016 during the hold. The next
// frame reads 6032. It counts 16 because the engine takes its last time anew after the hold;
// measured from 1016 the gap would be 5016, clamped to 200.
TEST_F(Loop, TheHoldItselfIsNotCountedInTheNextFrame) {
    HoldingClock holding(1000);
    platform::time::Timer::setClock(&holding);
    e.lastTime = platform::time::Timer::getTimer();
    com::quorbel::utils::ToolsetInterface::state().paused = true;  // no link: the hold ends at once
    holding.advance(16);
    holding.jump = 5000;
    e.onUpdate(enterFrame);
    EXPECT_DOUBLE_EQ(Engine::state().elapsedTime, 10);
    holding.advance(16);
    e.onUpdate(enterFrame);
    EXPECT_DOUBLE_EQ(Engine::state().elapsedTime, 16) << "the hold's 5 s are not counted again";
    // The holding clock is local to this test, so Timer must stop pointing at it before it goes
    // out of scope.
    platform::time::Timer::setClock(&clock);
}

// The last time lies 50 ms ahead and the clock gains 16, which leaves a difference of -34. It
// counts as zero, so the accumulator cannot go negative.
TEST_F(Loop, ATimerBehindTheLastFrameCountsNoTime) {
    e.lastTime = platform::time::Timer::getTimer() + 50;
    frame(16);
    EXPECT_DOUBLE_EQ(Engine::state().elapsedTime, 0);
    EXPECT_DOUBLE_EQ(e.acc, 0);
}

// Both halves look at the update list, which is what the step counter hangs on. In the second half
// the scene is flagged as initialised but the pointer is null, so the step has to return before it
// reaches its listeners.
TEST_F(Loop, WithoutAnInitialisedSceneNoStepRuns) {
    e.sceneInitialized = false;
    EXPECT_EQ(frame(50), 0);
    e.sceneInitialized = true;
    e.scene = nullptr;
    EXPECT_EQ(frame(50), 0) << "a step without a scene does nothing";
}

// The first half repeats the uninitialised scene of the test above, but with a leave transition
// set, and the 16 ms frame now runs its step. In the second half a finished enter transition is
// dropped by the engine; the test's own pointer keeps the probe alive so that its state can still
// be read.
TEST_F(Loop, ALeaveTransitionKeepsTheOldSceneRunningAndACompleteEnterIsCleanedUp) {
    struct Probe : transitions::Transition {
        using Transition::Transition;
        void cleanup() override { ++cleanups; }
        int cleanups = 0;
    };
    auto leave = std::make_shared<Probe>(1.0);
    e.leave = leave;
    e.sceneInitialized = false;
    EXPECT_EQ(frame(16), 1) << "a playing leave transition runs the steps";
    auto enter = std::make_shared<Probe>(1.0);
    e.leave = nullptr;
    e.enter = enter;
    e.sceneInitialized = true;
    enter->active = true;
    enter->complete = true;
    frame(16);
    EXPECT_EQ(e.enter, nullptr);
    EXPECT_FALSE(enter->isActive());
    EXPECT_EQ(enter->cleanups, 1);
}

// --- [step] -----------------------------------------------------------------------------------

struct RegionProbe : models::Region {
    explicit RegionProbe(Log& log) : log(log) {}
    // The question mark shows up in the log if the step passes a false flag, so comparing the
    // order of entries checks this argument too.
    void innerUpdate(double, bool hudCheck) override { log.push_back(hudCheck ? "region" : "region?"); }
    Log& log;
};
struct ActorProbe : models::Actor {
    explicit ActorProbe(Log& log) : log(log) {}
    void innerUpdate(double, bool) override { log.push_back("actor"); }
    Log& log;
};
// Besides logging, it reports a changed picture through updateSource. The step passes that on as
// the engine's tileUpdated, which makes the drawing pass redraw the tile layers.
struct TileProbe : models::scene::Tile {
    explicit TileProbe(Log& log) : Tile(0, -1, "", 0, {100, 100}, nullptr, nullptr, nullptr), log(log) {}
    void update(double) override {
        log.push_back("tile");
        updateSource = true;
    }
    Log& log;
};
struct TransitionProbe : transitions::Transition {
    TransitionProbe(Log& log) : Transition(1.0), log(log) {}
    void update(double) override { log.push_back("transition"); }
    void draw(platform::display::Graphics*) override { log.push_back("transition draw"); }
    Log& log;
};
struct LayerProbe : models::scene::Layer {
    LayerProbe(Log& log, Engine& e)
        : Layer(1, "probe", 1, 1.0, 1.0, 1.0, platform::display::BlendMode::NORMAL, nullptr), log(log), e(e) {}
    // Notes where the master layer stands at the moment of scrolling, which tells whether the
    // shake has already moved it. The base call is kept so that the layer really follows the
    // camera.
    void updatePosition(double cameraX, double cameraY, double elapsed) override {
        log.push_back("scroll");
        masterXAtScroll = e.master->getX();
        Layer::updatePosition(cameraX, cameraY, elapsed);
    }
    Log& log;
    Engine& e;
    // Starts at a value the test does not expect, so a scroll that did not happen cannot pass for
    // a master still at 0.
    double masterXAtScroll = -1;
};
// The world's debug drawing: what it draws tells the step ran the world and drew it.
struct DrawProbe : b2Draw {
    // With just the shape bit set, the world draws fixtures and no joints, boxes or centres of
    // mass. One box fixture therefore gives one entry per drawing. The empty methods are there
    // because b2Draw declares them pure virtual.
    explicit DrawProbe(Log& log) : log(log) { SetFlags(e_shapeBit); }
    void DrawPolygon(const b2Vec2*, int32, const b2Color&) override { log.push_back("physics"); }
    void DrawSolidPolygon(const b2Vec2*, int32, const b2Color&) override { log.push_back("physics"); }
    void DrawCircle(const b2Vec2&, float, const b2Color&) override {}
    void DrawSolidCircle(const b2Vec2&, float, const b2Vec2&, const b2Color&) override {}
    void DrawSegment(const b2Vec2&, const b2Vec2&, const b2Color&) override {}
    void DrawTransform(const b2Transform&) override {}
    void DrawPoint(const b2Vec2&, float, const b2Color&) override {}
    Log& log;
};

// Each part of the step gets one probe that writes one word, and all share one log. A part that
// runs twice, is left out or changes place makes the comparison fail, so a deliberate change of
// order in the step needs a change here.
TEST_F(Loop, ALogicStepRunsItsPartsInOrder) {
    Log log;
    auto& s = Engine::state();
    s.cameraX = 30;
    s.cameraY = 20;
    // The shake picks random offsets. A fixed seed makes the later check for a non-zero offset
    // repeatable.
    platform::core::Random::seed(7);

    auto tween = std::make_shared<com::quorbel::utils::motion::TweenFloat>();
    tween->tween(0, 1, nullptr, 1000);
    tween->doOnUpdate([&] { log.push_back("tween"); });
    Input::state().mousePressed = true;
    e.whenMousePressedListeners.push(loopLogger(log, "mouse"));
    // The delay equals the length of the step, so the task fires in this very step. As it does not
    // repeat, it must also leave the list.
    e.addTask(std::make_shared<com::quorbel::behavior::TimedTask>(
        [&](com::quorbel::behavior::TimedTask&) { log.push_back("task"); }, 10, false));
    Input::define("up", {38});
    // The control is set directly, since this test has no stage that could deliver a key event.
    Input::getControl("up")->pressed = true;
    e.whenKeyPressedListeners.set("up", Dynamic::array({loopLogger(log, "key")}));
    e.hasKeyPressedListeners = true;
    e.whenUpdatedListeners.push(loopLogger(log, "update"));

    DrawProbe draw(log);
    e.world = std::make_unique<b2World>(b2Vec2(0, 10));
    e.world->SetDebugDraw(&draw);
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    b2Body* body = e.world->CreateBody(&bodyDef);
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    body->CreateFixture(&box, 1);
    s.DEBUG_DRAW = true;

    e.regions->set(0, std::make_shared<RegionProbe>(log));
    auto actor = std::make_shared<ActorProbe>(log);
    // Mode 1 lets the actor update without a physics body. With the camera at 30,20 the position
    // 40,30 lies 10,10 inside the view, so the actor counts as on screen.
    actor->physicsMode = 1;
    actor->colX = 40;
    actor->colY = 30;
    actor->cacheWidth = actor->cacheHeight = 8;
    e.allActors->set(0, actor);
    e.animatedTiles->push(std::make_shared<TileProbe>(log));
    auto enter = std::make_shared<TransitionProbe>(log);
    enter->active = true;
    e.enter = enter;
    auto layer = std::make_shared<LayerProbe>(log, e);
    e.layers->set(1, layer);
    e.isShaking = true;
    e.shakeTimer = 100;
    e.shakeIntensity = 0.1;

    // Calls the step directly, past the clock and the accumulator, so exactly one step of 10 ms
    // runs.
    e.update(10);
    EXPECT_EQ(log, (Log{"tween", "mouse", "task", "key", "update", "physics", "region", "actor", "tile", "transition",
                        "scroll"}));
    EXPECT_TRUE(e.tasks->empty()) << "the finished task left the list";
    EXPECT_GT(body->GetPosition().y, 0) << "gravity moved the body";
    EXPECT_TRUE(actor->isOnScreenCache);
    EXPECT_TRUE(e.tileUpdated);
    EXPECT_FALSE(e.keyPollOccurred) << "set for the key listeners, cleared before the step ends";
    EXPECT_DOUBLE_EQ(e.debugLayer->getX(), -30);
    EXPECT_DOUBLE_EQ(e.debugLayer->getY(), -20);
    EXPECT_DOUBLE_EQ(layer->getX(), -30) << "layers follow the camera";
    EXPECT_DOUBLE_EQ(layer->masterXAtScroll, 0) << "the shake comes after the layers";
    // The intensity is a fraction of the screen size: 0.1 allows an offset of up to a tenth of the
    // scaled width or height to either side.
    const double limit = 0.1 * s.screenWidth * s.SCALE;
    EXPECT_NE(e.master->getX(), 0);
    EXPECT_LE(std::abs(e.master->getX()), limit);
    EXPECT_LE(std::abs(e.master->getY()), 0.1 * s.screenHeight * s.SCALE);
    EXPECT_EQ(e.shakeTimer, 90);
    // The world keeps a plain pointer to the drawing probe and outlives it, as the engine belongs
    // to the fixture and the probe to this test.
    e.world->SetDebugDraw(nullptr);
}

// Both transitions are active and write the same words, so a second one taking part would show up
// as a doubled entry.
TEST_F(Loop, TheLeaveTransitionIsUpdatedBeforeTheEnterOne) {
    Log log;
    auto leave = std::make_shared<TransitionProbe>(log);
    auto enter = std::make_shared<TransitionProbe>(log);
    leave->active = enter->active = true;
    e.leave = leave;
    e.enter = enter;
    e.update(10);
    e.draw();
    EXPECT_EQ(log, (Log{"transition", "transition draw"})) << "only the leave transition plays";
}

TEST_F(Loop, ActorsOffScreenAndDeadActorsFollowTheirPhysicsMode) {
    struct Case {
        const char* what;
        int mode;
        bool killLeaveScreen, alwaysSimulate, onScreen;
        bool updated;
    };
    // Off screen, a simple actor is skipped unless it is always simulated. An actor that dies on
    // leaving the screen is not updated once outside. Normal physics needs a body, so the last
    // case is skipped although it is both on screen and always simulated.
    const Case cases[] = {
        {"simple, on screen", 1, false, false, true, true},
        {"simple, off screen", 1, false, false, false, false},
        {"simple, off screen, always simulated", 1, false, true, false, true},
        {"minimal, kill on leaving, on screen", 2, true, false, true, true},
        {"minimal, kill on leaving, off screen (recycled instead)", 2, true, false, false, false},
        {"normal without a body", 0, false, true, true, false},
    };
    for (const Case& c : cases) {
        Log log;
        auto actor = std::make_shared<ActorProbe>(log);
        actor->physicsMode = c.mode;
        actor->killLeaveScreen = c.killLeaveScreen;
        actor->alwaysSimulate = c.alwaysSimulate;
        // With a width of 4, x = 10 lies within the screen and x = 5000 far beyond it.
        actor->colX = c.onScreen ? 10 : 5000;
        actor->cacheWidth = actor->cacheHeight = 4;
        e.allActors->clear();
        e.allActors->set(0, actor);
        e.update(10);
        EXPECT_EQ(!log.empty(), c.updated) << c.what;
        // Being always simulated does not count as being on screen, as the third case shows. In
        // mode 0 the flag stays false because the actor without a body is passed over.
        EXPECT_EQ(actor->isOnScreenCache, c.onScreen && c.mode != 0) << c.what;
    }
    // An actor that dies in its update stops handling collisions at the end of the step, and
    // leaves the list at the next one.
    struct Dying : models::Actor {
        void innerUpdate(double, bool) override { dead = true; }
    };
    auto dying = std::make_shared<Dying>();
    dying->physicsMode = 1;
    e.allActors->clear();
    e.allActors->set(0, dying);
    e.update(10);
    EXPECT_FALSE(dying->handlesCollisions);
    ASSERT_EQ(e.disableCollisionList->size(), 1u);
    // With the actor out of the main list, the next step cannot put it back among those waiting,
    // so what is seen is the list being emptied.
    e.allActors->clear();
    e.update(10);
    EXPECT_TRUE(e.disableCollisionList->empty());
}

// The same falling body and moved camera as in the ordered step, where the body sank and the debug
// layer went to -30. With physics off, both must stay at 0 even though debug drawing is on.
TEST_F(Loop, WithoutPhysicsTheWorldIsNotSteppedAndTheDebugLayerStays) {
    auto& s = Engine::state();
    s.NO_PHYSICS = true;
    s.DEBUG_DRAW = true;
    s.cameraX = 30;
    e.world = std::make_unique<b2World>(b2Vec2(0, 10));
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    b2Body* body = e.world->CreateBody(&bodyDef);
    e.update(10);
    EXPECT_EQ(body->GetPosition().y, 0);
    EXPECT_EQ(e.debugLayer->getX(), 0);
}

// --- [frame] ----------------------------------------------------------------------------------

TEST_F(Loop, TheDrawingMatrixPassRefreshesMovedActorsAndRemovesDeadOnes) {
    // Replaces the real matrix work with a counter, so the test sees which actors the pass picks
    // and not what it computes for them.
    struct Counting : models::Actor {
        void updateDrawingMatrix(std::optional<bool>) override { ++refreshed; }
        int refreshed = 0;
    };
    auto moved = std::make_shared<Counting>();
    moved->physicsMode = 1;
    moved->updateMatrix = true;
    auto smooth = std::make_shared<Counting>();
    smooth->physicsMode = 1;
    // The update flag is off here, so this refresh comes from smooth movement with a drawing
    // position of its own.
    smooth->smoothMove = true;
    smooth->updateMatrix = false;
    smooth->drawX = 1;
    auto still = std::make_shared<Counting>();
    still->physicsMode = 1;
    still->updateMatrix = false;
    still->resetOrigin = false;
    auto normal = std::make_shared<Counting>();
    normal->updateMatrix = true;  // normal physics without a body: skipped
    e.allActors->set(0, moved);
    e.allActors->set(1, smooth);
    e.allActors->set(2, still);
    e.allActors->set(3, normal);
    e.postUpdate(0);
    EXPECT_EQ(moved->refreshed, 1);
    // The pass clears the flag, so an actor that then stays still is not refreshed again because
    // of an old move.
    EXPECT_FALSE(moved->updateMatrix);
    EXPECT_EQ(smooth->refreshed, 1);
    EXPECT_EQ(still->refreshed, 0);
    EXPECT_EQ(normal->refreshed, 0);
}

struct TilesProbe : models::scene::TileLayer {
    explicit TilesProbe(Log& log) : TileLayer(0, nullptr, 1, 1), log(log) {}
    void draw(std::int32_t x, std::int32_t y) override {
        log.push_back("tiles " + std::to_string(x) + "," + std::to_string(y));
    }
    Log& log;
};
struct CaptureProbe : com::quorbel::graphics::shaders::PostProcess {
    explicit CaptureProbe(Log& log) : log(log) {}
    void capture() override { log.push_back("capture"); }
    Log& log;
};

TEST_F(Loop, TheDrawingPassRunsItsPartsInOrder) {
    Log log;
    auto& s = Engine::state();
    s.cameraX = 25.7;
    s.cameraY = -9.5;
    auto layer = std::make_shared<models::scene::Layer>(0, "default", 0, 0.5, 1.0, 1.0,
                                                        platform::display::BlendMode::NORMAL,
                                                        std::make_shared<TilesProbe>(log));
    e.interactiveLayers->items = {layer};
    // Leaves something on the overlay, so the empty bounds seen in the actor's listener prove that
    // it was cleared before the actors draw.
    layer->overlay->getGraphics()->beginFill(0xFF0000);
    layer->overlay->getGraphics()->drawRect(0, 0, 5, 5);

    auto actor = std::make_shared<models::Actor>();
    actor->layer = layer;
    actor->colX = 12;
    actor->colY = 7;
    e.g->scaleX = 2;
    e.g->scaleY = 3;
    // A left-over alpha that the pass must set back to 1 before an actor draws. The listener adds
    // a question mark to its entry if this or the drawing target is wrong.
    e.g->alpha = 0.5;
    actor->whenDrawingListeners.push(Dynamic::function([&](DynamicArray& args) {
        auto g = args[0].getObjectAs<com::quorbel::graphics::G>();
        log.push_back("actor " + std::to_string(static_cast<int>(g->x)) + "," + std::to_string(static_cast<int>(g->y)) +
                      (g->drawActor && g->graphics == layer->overlay->getGraphics().get() && g->alpha == 1 ? "" : " ?"));
        EXPECT_TRUE(layer->overlay->getGraphics()->getBounds().isEmpty()) << "overlays are cleared first";
        return Dynamic();
    }));
    e.allActors->set(0, actor);
    // The scene's listeners draw after the actors, so the shared drawing object must have let go
    // of the last actor and point at the transition layer.
    e.whenDrawingListeners.push(Dynamic::function([&](DynamicArray& args) {
        auto g = args[0].getObjectAs<com::quorbel::graphics::G>();
        log.push_back(std::string("scene") +
                      (!g->drawActor && !g->actor && g->graphics == e.transitionLayer->getGraphics().get() ? "" : " ?"));
        return Dynamic();
    }));
    auto enter = std::make_shared<TransitionProbe>(log);
    enter->active = true;
    e.enter = enter;
    e.shaders = std::make_shared<com::quorbel::utils::ObjectList<com::quorbel::PostProcessPtr>>();
    // Two effects are listed but the log expects one capture, so the pass captures once per
    // drawing and not once per effect.
    e.shaders->push(std::make_shared<CaptureProbe>(log));
    e.shaders->push(std::make_shared<CaptureProbe>(log));

    e.draw();
    EXPECT_EQ(log, (Log{"actor 24,21", "tiles 12,-9", "scene", "transition draw", "capture"}));
    EXPECT_FALSE(layer->cameraMoved);
    log.clear();
    e.draw();
    EXPECT_EQ(log, (Log{"actor 24,21", "scene", "transition draw", "capture"})) << "still tiles are not redrawn";
    // The camera has not moved since the last pass, so this flag alone brings the redraw. It is
    // cleared again by the pass that used it.
    e.tileUpdated = true;
    log.clear();
    e.draw();
    EXPECT_EQ(log[1], "tiles 12,-9") << "a changed animated tile redraws them";
    EXPECT_FALSE(e.tileUpdated);
}

// The error skips the line that stores the time, so the next frame measures from the older mark:
// 16 + 10 = 26 ms. The throwing listener was added last, so removing the last entry leaves the
// step counter in place.
TEST_F(Loop, AnErrorThatIsNoTextLeavesTheFrameBeforeTheTimeIsTaken) {
    e.whenUpdatedListeners.push(Dynamic::function([](DynamicArray&) -> Dynamic { throw std::runtime_error("x"); }));
    const double before = e.lastTime;
    EXPECT_THROW(frame(16), std::runtime_error);
    EXPECT_EQ(e.lastTime, before);
    e.whenUpdatedListeners.getArray()->pop_back();
    EXPECT_GT(frame(10), 0) << "the next frame runs";
}

// --- [input] ----------------------------------------------------------------------------------

struct WithStage : Loop {
    std::shared_ptr<platform::display::Stage> stage = std::make_shared<platform::display::Stage>(64, 48);
    Log log;
    WithStage() {
        // The state gets a plain pointer and the fixture keeps the ownership. It has to be set
        // before Input is enabled, because Input hangs its listeners on the stage.
        Engine::state().stage = stage.get();
        Input::enable();
        e.whenMousePressedListeners.push(loopLogger(log, "pressed"));
        e.whenMouseReleasedListeners.push(loopLogger(log, "released"));
        e.whenMouseMovedListeners.push(loopLogger(log, "moved"));
        e.whenMouseDraggedListeners.push(loopLogger(log, "dragged"));
        // From an empty accumulator a 10 ms frame would run nothing, as 10 is not more than 10.
        // With 6 left over, each such frame reaches 16, runs one step and falls back to 6.
        e.acc = 0;
        frame(16);  // the accumulator now holds 6 ms: each 10 ms frame below runs one step
    }
    // The event reaches Input at once, but no step runs here. What the listeners see of it appears
    // in the frames that follow.
    void mouse(const char* type, double x, double y) {
        platform::events::MouseEvent event(type, x, y);
        stage->dispatchEvent(event);
    }
    // Clears the earlier entries, runs one frame and returns what it logged. The check for one
    // step ensures that the entries belong to a single step.
    Log stepLog() {
        log.clear();
        EXPECT_EQ(frame(10), 1);
        return log;
    }
};

// Stage positions are turned into game positions by taking off the offset and dividing by the
// scale: (50 - 10) / 2 = 20 across and 40 / 2 = 20 down. Since the position is taken at the end of
// a step, the move is reported one step later.
TEST_F(WithStage, AClickAtAStandingMouse) {
    auto& s = Engine::state();
    s.screenOffsetX = 10;
    s.screenScaleX = 2;
    s.screenScaleY = 2;
    mouse(platform::events::MouseEvent::MOUSE_MOVE, 50, 40);
    frame(10);  // the position is taken at the end of the step
    EXPECT_DOUBLE_EQ(Input::state().mouseX, 20);
    EXPECT_DOUBLE_EQ(Input::state().mouseY, 20);
    EXPECT_EQ(stepLog(), Log{"moved"});
    EXPECT_EQ(stepLog(), Log{});
    mouse(platform::events::MouseEvent::MOUSE_DOWN, 50, 40);
    EXPECT_EQ(stepLog(), Log{"pressed"});
    EXPECT_EQ(com::quorbel::behavior::Script::state().mpx, 20);
    EXPECT_EQ(stepLog(), Log{}) << "held without moving";
    mouse(platform::events::MouseEvent::MOUSE_UP, 50, 40);
    EXPECT_EQ(stepLog(), Log{"released"});
    EXPECT_EQ(com::quorbel::behavior::Script::state().mry, 20);
    EXPECT_FALSE(Input::state().mouseReleased) << "cleared after its step";
}

// The first two frames use up the move to 5,5: one takes the position and the next reports it. The
// press at 8,8 sets the position at once, so its own step reports a move but no drag. The later
// move to 9,8 again needs one step to be taken and a second to be reported, now as a drag.
TEST_F(WithStage, ADragIsReportedOnlyInStepsAfterThePress) {
    mouse(platform::events::MouseEvent::MOUSE_MOVE, 5, 5);
    frame(10);
    frame(10);
    mouse(platform::events::MouseEvent::MOUSE_DOWN, 8, 8);
    EXPECT_EQ(stepLog(), (Log{"pressed", "moved"})) << "the press step sees the pointer where it went down";
    EXPECT_EQ(com::quorbel::behavior::Script::state().mpx, 8);
    EXPECT_EQ(stepLog(), Log{}) << "the move before the press is no drag";
    mouse(platform::events::MouseEvent::MOUSE_MOVE, 9, 8);
    EXPECT_EQ(stepLog(), Log{});
    EXPECT_EQ(stepLog(), (Log{"moved", "dragged"}));
    mouse(platform::events::MouseEvent::MOUSE_UP, 9, 8);
    mouse(platform::events::MouseEvent::MOUSE_MOVE, 20, 8);
    // This step takes the new position and handles the release, so its entries are not compared.
    // The move itself is due in the step after it.
    stepLog();
    EXPECT_EQ(stepLog(), Log{"moved"}) << "no drag once released";
}

TEST_F(WithStage, EnablingTwiceRegistersOnceAndAResetTakesTheListenersOff) {
    Input::enable();
    mouse(platform::events::MouseEvent::MOUSE_DOWN, 0, 0);
    EXPECT_EQ(stepLog(), Log{"pressed"});
    // The reset also takes Input off the stage. The second press therefore reaches nobody and the
    // flag stays false.
    Input::resetStatics();
    mouse(platform::events::MouseEvent::MOUSE_DOWN, 1, 1);
    EXPECT_FALSE(Input::state().mousePressed);
}

TEST_F(WithStage, KeysSetTheirControlAndCallTheAnyKeyLists) {
    Input::define("jump", {32});
    Input::define("jump", {90});  // redefined: the old key no longer maps to it
    EXPECT_EQ(Input::controlOfKey(32), nullptr);
    std::vector<int> codes;
    auto recordCode = Dynamic::function([&](DynamicArray& args) {
        auto event = args[0].getObjectAs<Input::KeyEvent>();
        // A code of -1 marks an argument that is not a key event, so a wrong type fails the
        // comparison instead of crashing.
        codes.push_back(event ? event->event.keyCode : -1);
        return Dynamic();
    });
    e.whenAnyKeyPressedListeners.push(recordCode);
    e.whenAnyKeyReleasedListeners.push(recordCode);
    Log keyLog;
    // The two arguments are the pressed and the released state. The list is called for both
    // changes of the key, which is why one press and release give two entries.
    e.whenKeyPressedListeners.set("jump", Dynamic::array({Dynamic::function([&](DynamicArray& args) {
        keyLog.push_back(args[0].toString() + " " + args[1].toString());
        return Dynamic();
    })}));
    e.hasKeyPressedListeners = true;

    platform::events::KeyboardEvent down(platform::events::KeyboardEvent::KEY_DOWN, 90);
    stage->dispatchEvent(down);
    // The control changes as soon as the event is dispatched, before any step. The step then
    // clears the pressed state, while check stays true as long as the key is down.
    EXPECT_TRUE(Input::pressed("jump"));
    EXPECT_TRUE(Input::check("jump"));
    frame(10);
    EXPECT_FALSE(Input::pressed("jump")) << "one step only";
    EXPECT_TRUE(Input::check("jump"));
    platform::events::KeyboardEvent up(platform::events::KeyboardEvent::KEY_UP, 90);
    stage->dispatchEvent(up);
    frame(10);
    EXPECT_EQ(codes, (std::vector<int>{90, 90}));
    EXPECT_EQ(keyLog, (Log{"true false", "false true"})) << "the step's key-state pass";
}

// The task that ends stands first on purpose: taking it out during the pass moves the next one
// into its place, and that one must still run in the same step.
TEST_F(Loop, AFinishedTaskLeavesInItsStepAndTheNextStillRuns) {
    Log log;
    using com::quorbel::behavior::TimedTask;
    auto once = std::make_shared<TimedTask>([&](TimedTask&) { log.push_back("once"); }, 10, false);
    auto repeating = std::make_shared<TimedTask>([&](TimedTask&) { log.push_back("repeating"); }, 10, true);
    e.addTask(once);
    e.addTask(repeating);
    e.update(10);
    EXPECT_EQ(log, (Log{"once", "repeating"}));
    ASSERT_EQ(e.tasks->size(), 1u);
    EXPECT_EQ(e.tasks->items[0], repeating);
    e.removeTask(repeating);
    e.removeTask(repeating);  // absent: nothing
    EXPECT_TRUE(e.tasks->empty());
}

// A null list stands for the time between scenes. The task is not stored, so its empty callback is
// not called, and the following step has to cope with the missing list.
TEST_F(Loop, ATaskAddedBetweenScenesIsDroppedWithATrace) {
    testsupport::TraceRecorder trace;
    e.tasks = nullptr;
    e.addTask(std::make_shared<com::quorbel::behavior::TimedTask>(nullptr, 10, false));
    EXPECT_EQ(trace.lines.size(), 1u);
    EXPECT_NO_THROW(e.update(10));
}

// --- [state] ----------------------------------------------------------------------------------

TEST_F(Loop, PauseTellsActorsAndListenersUnpauseAlwaysNotifies) {
    Log log;
    e.whenPausedListeners.push(Dynamic::function([&](DynamicArray& args) {
        log.push_back(args[0].toString());
        return Dynamic();
    }));
    auto actor = std::make_shared<models::Actor>();
    actor->type = std::make_shared<models::actor::ActorType>(1, 0, "Pausable");  // only pausable types pause
    e.allActors->set(0, actor);
    e.pause();
    EXPECT_TRUE(e.isPaused());
    EXPECT_TRUE(actor->paused);
    e.unpause();
    e.unpause();
    EXPECT_FALSE(e.isPaused());
    EXPECT_FALSE(actor->paused);
    EXPECT_EQ(log, (Log{"true", "false", "false"}));
}

TEST_F(Loop, PauseDuringATransitionDoesNothing) {
    auto leave = std::make_shared<transitions::Transition>(1.0);
    leave->active = true;
    e.leave = leave;
    if (!e.isTransitioning()) GTEST_SKIP() << "isTransitioning comes with the scene lifecycle";
    int calls = 0;
    e.whenPausedListeners.push(Dynamic::function([&](DynamicArray&) {
        ++calls;
        return Dynamic();
    }));
    e.pause();
    EXPECT_FALSE(e.isPaused());
    EXPECT_EQ(calls, 0);
    // The engine was not paused, yet unpause still notifies its listeners. This one call is what
    // the count of 1 shows.
    e.unpause();
    EXPECT_EQ(calls, 1);
}

// The argument tells whether focus was lost, so losing it gives true and regaining it false. The
// repeated event of each kind finds the state unchanged and is not passed on.
TEST_F(Loop, FocusListenersHearEachChangeOnce) {
    Log log;
    e.whenFocusChangedListeners.push(Dynamic::function([&](DynamicArray& args) {
        log.push_back(args[0].toString());
        return Dynamic();
    }));
    platform::events::Event deactivate(platform::events::Event::DEACTIVATE);
    platform::events::Event activate(platform::events::Event::ACTIVATE);
    e.onFocusLost(deactivate);
    e.onFocusLost(deactivate);
    EXPECT_FALSE(Engine::state().inFocus);
    e.onFocus(activate);
    e.onFocus(activate);
    EXPECT_EQ(log, (Log{"true", "false"}));
    e.dropListenerLists();
    EXPECT_NO_THROW(e.onFocusLost(deactivate)) << "between scenes nobody is told";
}

// A sound's list is found by the clip object the channel holds, and a channel's list by its
// number. The new clip in the second part is a different object, so just the channel's list is
// called. The values -1 and 32 are the first ones outside the range on either side.
TEST_F(Loop, ASoundEndingCallsTheSoundsListThenTheChannels) {
    Log log;
    auto clip = std::make_shared<platform::core::Object>();
    e.channels->items[3]->currentClip = clip;
    e.soundListeners->set(clip, Dynamic::array({loopLogger(log, "sound")}));
    e.channelListeners.setKey(3, Dynamic::array({loopLogger(log, "channel")}));
    e.channelListeners.setKey(4, Dynamic::array({loopLogger(log, "other channel")}));
    e.soundFinished(3);
    EXPECT_EQ(log, (Log{"sound", "channel"}));

    log.clear();
    e.channels->items[3]->currentClip = std::make_shared<platform::core::Object>();
    e.soundFinished(3);
    EXPECT_EQ(log, Log{"channel"}) << "no list for this sound";

    e.dropListenerLists();
    EXPECT_NO_THROW(e.soundFinished(3)) << "null lists are skipped";
    testsupport::TraceRecorder trace;
    e.soundFinished(-1);
    e.soundFinished(32);
    EXPECT_EQ(trace.lines.size(), 2u) << "a channel outside 0..31 is traced";
}

// 15 - 10 leaves 5, so the first step still shakes. The second would reach -5: the timer is set to
// 0 instead, and the master layer goes back to its origin, so no offset is left behind.
TEST_F(Loop, TheShakeStopsWhenItsTimeRunsOut) {
    platform::core::Random::seed(3);
    e.isShaking = true;
    e.shakeTimer = 15;
    e.update(10);
    EXPECT_TRUE(e.isShaking);
    EXPECT_NE(e.master->getX(), 0);
    e.update(10);
    EXPECT_FALSE(e.isShaking);
    EXPECT_EQ(e.shakeTimer, 0);
    EXPECT_EQ(e.master->getX(), 0);
    EXPECT_EQ(e.master->getY(), 0);
}

}  // namespace
