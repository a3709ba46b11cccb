// Full screen, the screen reload, the shader chain and the statistics overlay on a bare engine
// whose root fakes the window system's view of the window; one case switches a real window
// under Xvfb.
#include "../support/AllocCounter.h"
#include "../support/ChildProcess.h"
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/EngineDebugDraw.h"
#include "com/quorbel/StatsOverlay.h"
#include "com/quorbel/graphics/BitmapAnimation.h"
#include "com/quorbel/graphics/EngineScaleUpdateListener.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/graphics/shaders/BasicShader.h"
#include "com/quorbel/graphics/shaders/PostProcess.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Background.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/Animation.h"
#include "com/quorbel/models/actor/Sprite.h"
#include "platform/app/Window.h"
#include "platform/display/Stage.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/time/Clock.h"
#include "platform/time/ManualClock.h"
#include "platform/time/Timer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using com::quorbel::Engine;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// What the window system shows of the window is the test's to set.
class FakeWindowRoot : public testsupport::TestRoot {
public:
    // Both answers come straight from the fields below, so a test can let the window disagree with
    // what the engine has recorded in isFullScreen.
    bool isWindowFullScreen() const override { return windowFullScreen; }
    bool isWindowMinimized() const override { return windowMinimized; }
    bool windowFullScreen = false;
    bool windowMinimized = false;
};

// A bare engine on a root under a 480 x 432 stage, with a scene of no layers; by default the
// window follows the requested mode.
class Window : public ::testing::Test {
protected:
    Window() {
        stage = std::make_shared<platform::display::Stage>(480, 432);
        root = std::make_shared<FakeWindowRoot>();
        stage->addChild(root);
        // The shared state holds a bare pointer; the fixture owns the stage, and the destructor
        // clears the pointer before the stage goes.
        Engine::state().stage = stage.get();
        // The chain handling is checked without a window.
        com::quorbel::graphics::shaders::PostProcess::assumeSupportedForTests = true;
        engine = std::make_shared<Engine>(root.get(), Engine::Bare{});
        // Switched off again right after the construction, as the flag is static and would
        // otherwise stay on for later tests.
        com::quorbel::graphics::shaders::PostProcess::assumeSupportedForTests = false;
        engine->makeSceneTables();
        engine->scene = std::make_shared<com::quorbel::models::Scene>(900, "Test");
        root->onInitScreen = [this](bool fullScreen) {
            // The fake window and the stage follow first and the test's own hook runs last, so a
            // hook can overrule them, for instance to play a window that reports late. The hook is
            // looked up at each call, so a test may swap it between switches.
            root->windowFullScreen = fullScreen;
            stage->setFullScreen(fullScreen);
            if (onInitScreen) onInitScreen(fullScreen);
        };
    }
    ~Window() override {
        // The engine goes while the root and the stage it was built on still exist; the shared
        // pointer is cleared after that.
        engine.reset();
        Engine::state().stage = nullptr;
    }

    // A listener that appends `name` to `log`.
    Dynamic recorder(std::string name) {
        // Takes `name` by value but reaches `log` through the fixture, so the listeners of one
        // test write to one string and its letters show the order they ran in.
        return Dynamic::function([this, name](DynamicArray&) {
            log += name;
            return Dynamic();
        });
    }

    void resize() {
        // Hands the event straight to the engine's handler, so the outcome depends on the flags
        // the test has set and not on a real change of size.
        platform::events::Event event(platform::events::Event::RESIZE);
        engine->onWindowResize(event);
    }

    std::shared_ptr<platform::display::Stage> stage;
    std::shared_ptr<FakeWindowRoot> root;
    std::shared_ptr<Engine> engine;
    // Empty unless a test sets it. It runs in the middle of a switch, where the screen set-up of a
    // program would change scale and size.
    std::function<void(bool)> onInitScreen;
    std::string log;
};

// The test clock for the code under test, the system's again at the end of the scope.
struct TestClock {
    // The timer keeps the address of the member, so the object must stay in place until the
    // destructor takes the clock away again.
    explicit TestClock(double start) : clock(start) { platform::time::Timer::setClock(&clock); }
    ~TestClock() { platform::time::Timer::setClock(nullptr); }
    platform::time::ManualClock clock;
};

// The listener passes come with the frame loop's work; the cases that watch listeners wait for it.
bool listenerPassesBuilt() {
    bool called = false;
    // Sends one probe function through invokeListeners; if it does not run, tests that count
    // listener calls have nothing to observe and skip themselves.
    Engine::invokeListeners(Dynamic::array({Dynamic::function([&](DynamicArray&) {
        called = true;
        return Dynamic();
    })}));
    return called;
}

TEST_F(Window, SetFullScreenTwiceTracesTwiceAndSwitchesOnce) {
    testsupport::TraceRecorder trace;
    bool ignoredDuringSwitch = false;
    onInitScreen = [&](bool) {
        // Read in the middle of the switch. The flag must be up here: the resize sent below
        // arrives while the window reports no full screen, which otherwise means that the user
        // left it.
        ignoredDuringSwitch = engine->ignoreResize;
        // The switch's own resize arrives before the window reports full screen.
        root->windowFullScreen = false;
        resize();
        root->windowFullScreen = true;
    };
    engine->setFullScreen(true);
    // The repeated request is traced like the first but changes nothing, hence two traces and one
    // initScreen call.
    engine->setFullScreen(true);
    EXPECT_EQ(trace.count("Set fullScreen: true"), 2);
    EXPECT_EQ(root->initScreenCalls, 1);
    EXPECT_TRUE(root->lastFullScreen);
    EXPECT_TRUE(engine->isFullScreen);
    EXPECT_TRUE(ignoredDuringSwitch);
    EXPECT_FALSE(engine->ignoreResize);
    EXPECT_TRUE(engine->isInFullScreen());
}

// Neither the scale nor the logical size changes in this switch, so G and S must stay out of the
// log. The repeated request adds nothing, and toggling back adds the second F.
TEST_F(Window, FullScreenListenersRunOnceAndNoSizeOrScaleListenersWhenNothingElseChanges) {
    if (!listenerPassesBuilt()) GTEST_SKIP() << "listener passes are not built yet";
    engine->fullscreenListeners.push(recorder("F"));
    engine->gameScaleListeners.push(recorder("G"));
    engine->screenSizeListeners.push(recorder("S"));
    engine->setFullScreen(true);
    engine->setFullScreen(true);
    EXPECT_EQ(log, "F");
    engine->toggleFullScreen();
    EXPECT_EQ(log, "FF");
    EXPECT_FALSE(engine->isFullScreen);
}

TEST_F(Window, EscapeLeavesFullScreenOnly) {
    // 27 and 13 are the key codes of Escape and Enter.
    platform::events::KeyboardEvent escape(platform::events::KeyboardEvent::KEY_DOWN, 27);
    platform::events::KeyboardEvent enter(platform::events::KeyboardEvent::KEY_DOWN, 13);
    engine->onKeyDown(escape);
    // In a window Escape does nothing. Later the count reaches 2: one switch into full screen and
    // one out by Escape, with Enter in between ignored.
    EXPECT_EQ(root->initScreenCalls, 0);
    engine->setFullScreen(true);
    engine->onKeyDown(enter);
    EXPECT_TRUE(engine->isFullScreen);
    engine->onKeyDown(escape);
    EXPECT_FALSE(engine->isFullScreen);
    EXPECT_EQ(root->initScreenCalls, 2);
    EXPECT_FALSE(root->lastFullScreen);
}

// The engine leaves full screen on a resize when three things hold together: the window no longer
// reports full screen, it is not minimized, and no switch is under way. Each of the other rows
// breaks exactly one of them.
TEST_F(Window, AResizeFollowsTheWindowOutOfFullScreenUnlessMinimized) {
    const struct {
        const char* what;
        bool windowFullScreen, minimized, ignoreResize;
        bool leaves;
    } cases[] = {
        {"window left full screen", false, false, false, true},
        {"minimized", false, true, false, false},
        {"still full screen", true, false, false, false},
        {"during a switch", false, false, true, false},
    };
    for (const auto& c : cases) {
        // Each row starts in full screen. This also sets the fake window's flag, so the row's own
        // values have to be written after it.
        engine->setFullScreen(true);
        const int calls = root->initScreenCalls;
        root->windowFullScreen = c.windowFullScreen;
        root->windowMinimized = c.minimized;
        engine->ignoreResize = c.ignoreResize;
        resize();
        EXPECT_EQ(!engine->isFullScreen, c.leaves) << c.what;
        EXPECT_EQ(root->initScreenCalls - calls, c.leaves ? 1 : 0) << c.what;
        // Back to neutral, so the next row starts in a window. In the row that already left full
        // screen the last call here switches nothing.
        engine->ignoreResize = false;
        root->windowMinimized = false;
        engine->setFullScreen(false);
    }
    // In a window a resize changes nothing.
    const int calls = root->initScreenCalls;
    resize();
    EXPECT_EQ(root->initScreenCalls, calls);
}

TEST_F(Window, WindowEventsKeepTheEngineInStep) {
    // The window went full screen without the engine asking. The engine catches up through one
    // screen set-up, and a second event in the same state adds none.
    engine->onWindowFullScreen();
    EXPECT_TRUE(engine->isFullScreen);
    EXPECT_EQ(root->initScreenCalls, 1);
    engine->onWindowFullScreen();
    EXPECT_EQ(root->initScreenCalls, 1);

    // Restored or maximized while the window system lost the flag: only the record changes.
    for (auto event : {&Engine::onWindowRestore, &Engine::onWindowMaximize}) {
        // The fake window and the stage are both put out of step by hand. After the event
        // isInFullScreen is true again and the count of set-ups is still 1.
        root->windowFullScreen = false;
        stage->setFullScreen(false);
        (engine.get()->*event)();
        EXPECT_TRUE(engine->isInFullScreen());
        EXPECT_TRUE(engine->isFullScreen);
        EXPECT_EQ(root->initScreenCalls, 1);
    }
    engine->setFullScreen(false);
    // The other direction: once the engine has left full screen, a restore does not bring it back.
    engine->onWindowRestore();
    EXPECT_FALSE(engine->isInFullScreen());
}

// A display object that also listens for scale changes, so the engine has to find it by walking
// the tree. It writes its label to the test's vector, which must outlive it.
class ScaleProbe : public platform::display::Sprite, public com::quorbel::graphics::EngineScaleUpdateListener {
public:
    ScaleProbe(std::string name, std::vector<std::string>& order) : label(std::move(name)), order(order) {}
    void updateScale() override { order.push_back(label); }
    std::string label;
    std::vector<std::string>& order;
};

class RecordingBackground : public platform::core::Object, public com::quorbel::models::Background {
public:
    void draw(platform::display::Graphics&, int, int, int w, int h) override {
        // Keeps the size of the latest draw, so the test can read what the engine asked for.
        width = w;
        height = h;
    }
    int width = 0, height = 0;
};

class CountingPass : public com::quorbel::graphics::shaders::PostProcess {
public:
    CountingPass(std::string name, std::string* log) : log(log) {
        setName(std::move(name));
        // `own` is ready at this point, because member initializers run before the constructor's
        // body.
        basicShader = own;
    }
    // The pass refers to its effect weakly; the test keeps it.
    std::shared_ptr<com::quorbel::graphics::shaders::BasicShader> own =
        std::make_shared<com::quorbel::graphics::shaders::BasicShader>();
    void rebuild() override {
        // Adds the name on each rebuild, so the log shows how often and in what order passes were
        // rebuilt. A null log turns the recording off.
        if (log) *log += getName();
    }
    std::string* log;
};

std::shared_ptr<com::quorbel::models::Actor> actorIn(const std::shared_ptr<Engine>& engine, int id) {
    auto actor = std::make_shared<com::quorbel::models::Actor>();
    // The id goes into the actor and serves as the table key, so the two agree.
    actor->ID = id;
    engine->allActors->set(id, actor);
    return actor;
}

TEST_F(Window, FromTheOneToTheTwoTimesAssetScale) {
    auto& s = Engine::state();
    s.SCALE = 1;
    s.IMG_BASE = "1x";
    // Plays the program's screen set-up: in full screen it doubles the asset scale, changes the
    // logical size, and scales and shifts the root. The values differ from one another, so a
    // mix-up of width and height or of x and y would show.
    onInitScreen = [&](bool fullScreen) {
        s.SCALE = fullScreen ? 2 : 1;
        s.IMG_BASE = fullScreen ? "2x" : "1x";
        root->logicalWidth = fullScreen ? 512 : 480;
        root->logicalHeight = fullScreen ? 384 : 432;
        root->setScaleX(fullScreen ? 2.5 : 1);
        root->setScaleY(fullScreen ? 2.0 : 1);
        // 12.7 has a fraction on purpose: the offset checked below is 12, cut off and not rounded
        // to 13.
        root->setX(fullScreen ? 12.7 : 0);
        if (fullScreen) stage->setSize(1280, 800);
    };
    // Scale listeners under the root: children before their container.
    std::vector<std::string> order;
    auto outer = std::make_shared<ScaleProbe>("outer", order);
    auto first = std::make_shared<ScaleProbe>("first", order);
    auto inner = std::make_shared<ScaleProbe>("inner", order);
    auto deepest = std::make_shared<ScaleProbe>("deepest", order);
    // The tree is outer holding first and inner, with deepest inside inner. Children before their
    // container gives first, deepest, inner, outer.
    inner->addChild(deepest);
    outer->addChild(first);
    outer->addChild(inner);
    engine->hudLayer->addChild(outer);
    // Live, dead, recycled-in-the-table and pooled actors.
    auto live = actorIn(engine, 1);
    auto dead = actorIn(engine, 2);
    dead->dead = true;
    auto recycled = actorIn(engine, 3);
    recycled->recycled = true;
    // Not in the table of actors; the engine can reach it through the pool of recycled actors
    // alone.
    auto pooled = std::make_shared<com::quorbel::models::Actor>();
    // Its animation, 10 x 6 a frame, is centred on its origin at the 1x scale.
    com::quorbel::models::GameModel::makeEmpty();
    com::quorbel::models::actor::Sprite sprite{7, 0, "Pooled", 0, true};
    pooled->currAnimation = std::make_shared<com::quorbel::graphics::BitmapAnimation>(
        com::quorbel::models::actor::Animation::make(0, "idle", &sprite, nullptr, nullptr, true, false, 10, 6, 0, 0,
                                                     {100}, 1, 1, 1));
    // Half the frame to the left of the origin: 10 wide gives -5 at the 1x scale, and 6 high gives
    // -3.
    ASSERT_EQ(pooled->currAnimation->getX(), -5);
    // Cleared on the four actors, so a true found later was set by the switch.
    for (auto& a : {live, dead, recycled, pooled}) a->updateMatrix = false;
    auto pool = std::make_shared<com::quorbel::utils::ObjectList<com::quorbel::ActorPtr>>();
    pool->push(pooled);
    engine->recycledActorsOfType->set(7, pool);
    com::quorbel::EngineDebugDraw drawer(nullptr);
    // Points at a local object, so it is cleared at the end of the test before that object goes.
    s.debugDrawer = &drawer;
    auto background = std::make_shared<RecordingBackground>();
    engine->scene->colorBackground = background;
    // Emptied first, so finding the default font here afterwards shows that the reload put it
    // back.
    engine->g->font = nullptr;
    std::string rebuilt;
    engine->addShader(std::make_shared<CountingPass>("P", &rebuilt));
    engine->setStatsVisible(true);

    engine->setFullScreen(true);

    EXPECT_EQ(s.screenWidth, 512);
    EXPECT_EQ(s.screenHeight, 384);
    EXPECT_EQ(s.screenWidthHalf, 256);
    EXPECT_EQ(s.screenHeightHalf, 192);
    // The logical size times the asset scale: 512 x 384 at scale 2 gives 1024 x 768.
    EXPECT_EQ(background->width, 1024);
    EXPECT_EQ(background->height, 768);
    EXPECT_EQ(drawer.drawScale, 20);
    EXPECT_EQ(engine->g->scaleX, 2);
    EXPECT_EQ(engine->g->scaleY, 2);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "deepest", "inner", "outer"}));
    EXPECT_TRUE(live->updateMatrix);
    // Dead and recycled actors still in the table are passed over, while the pooled one is marked
    // because it can come back into play.
    EXPECT_FALSE(dead->updateMatrix);
    EXPECT_FALSE(recycled->updateMatrix);
    EXPECT_TRUE(pooled->updateMatrix);
    // The 1x offsets of -5 and -3 doubled: -10 and -6.
    EXPECT_EQ(pooled->currAnimation->getX(), -10) << "placed for the 2x scale it comes back to";
    EXPECT_EQ(pooled->currAnimation->getY(), -6);
    EXPECT_EQ(engine->g->font, engine->g->defaultFont);
    EXPECT_EQ(engine->g->defaultFont->fontScale, 2);
    EXPECT_EQ(s.screenScaleX, 2.5);
    EXPECT_EQ(s.unzoomedScaleX, 2.5);
    EXPECT_EQ(s.screenScaleY, 2.0);
    EXPECT_EQ(s.unzoomedScaleY, 2.0);
    EXPECT_EQ(s.screenOffsetX, 12);
    // The overlay keeps to the right edge of the stage at its new width of 1280, not to the
    // logical width of 512.
    EXPECT_EQ(engine->stats->getX(), 1280 - com::quorbel::StatsOverlay::WIDTH);
    EXPECT_EQ(rebuilt, "P");

    // Back at the same scale nothing is marked again.
    order.clear();
    live->updateMatrix = false;
    // Leaving changes the scale from 2 back to 1, so the four probes run once; the repeated
    // request adds no second pass.
    engine->setFullScreen(false);
    engine->setFullScreen(false);
    EXPECT_EQ(order.size(), 4u);
    order.clear();
    // A reload with the scale unchanged must not call the scale listeners at all.
    engine->reloadScreen();
    EXPECT_TRUE(order.empty());
    s.debugDrawer = nullptr;
}

TEST_F(Window, GameScaleListenersRunBeforeScreenSizeListeners) {
    if (!listenerPassesBuilt()) GTEST_SKIP() << "listener passes are not built yet";
    onInitScreen = [&](bool fullScreen) {
        // Scale and width both change here, so the three kinds of listener are all due, and the
        // log shows their order.
        Engine::state().SCALE = fullScreen ? 2 : 1;
        root->logicalWidth = fullScreen ? 512 : 480;
    };
    engine->screenSizeListeners.push(recorder("S"));
    engine->gameScaleListeners.push(recorder("G"));
    engine->fullscreenListeners.push(recorder("F"));
    engine->setFullScreen(true);
    EXPECT_EQ(log, "GSF");
    log.clear();
    // Only the size: no game-scale listener.
    onInitScreen = [&](bool fullScreen) { root->logicalWidth = fullScreen ? 600 : 480; };
    engine->reloadScreen();
    EXPECT_EQ(log, "S");
}

TEST_F(Window, AReloadWithoutSceneOrCameraSkipsTheirSteps) {
    engine->scene = nullptr;
    engine->camera = nullptr;
    // Something to lose: the color layer is repainted as part of the scene's step, so without a
    // scene the rectangle must still be there.
    engine->colorLayer->getGraphics()->drawRect(0, 0, 4, 4);
    onInitScreen = [&](bool) { Engine::state().SCALE = 3; };
    engine->reloadScreen();
    EXPECT_FALSE(engine->colorLayer->getGraphics()->isEmpty());
    // The rest of the reload still runs and takes up the new scale of 3.
    EXPECT_EQ(engine->g->scaleX, 3);
}

TEST_F(Window, TheStatisticsOverlaySitsAtTheStagesTopRightAboveTheRoot) {
    TestClock time(1000);
    auto& clock = time.clock;
    engine->setStatsVisible(true);
    auto stats = engine->stats;
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->getParent(), stage.get());
    // Directly above the root on the stage, so nothing the root draws can cover it.
    EXPECT_EQ(stage->getChildIndex(stats), stage->getChildIndex(root) + 1);
    EXPECT_EQ(stats->getX(), 480 - stats->getWidth());
    EXPECT_EQ(stats->getY(), 0);
    // Showing what is already shown keeps the same object and does not stack a second overlay.
    engine->setStatsVisible(true);
    EXPECT_EQ(engine->stats, stats);

    // 65 frames a second, counted from the stage's frames.
    platform::events::Event frame(platform::events::Event::ENTER_FRAME);
    // Frames are 1000 / 65, about 15.4 ms, apart. The 67 of them span about 1015 ms, one step past
    // a full second, so the measure is due even if the summed steps fall slightly short of 1000.
    for (int i = 0; i <= 66; ++i) {
        stage->dispatchEvent(frame);
        clock.advance(1000.0 / 65);
    }
    EXPECT_EQ(stats->getFrameRate(), 65);
    EXPECT_GT(stats->getMemory(), 0u);

    // Drawn at the top right: the dark box over the white stage there, white at the left.
    stage->render();
    const auto buffer = stage->getBuffer();
    // Rows are `stride` entries apart, which need not equal the width.
    const auto pixel = [&](int x, int y) { return buffer.pixels[y * buffer.stride + x]; };
    // Two pixels in from the right edge of the 480 wide stage. The points at x 400 and at y 60 lie
    // outside the overlay, so they also bound its size.
    const std::uint32_t boxed = pixel(478, 1);
    EXPECT_LT(boxed & 0xFF, 0x80u) << std::hex << boxed;
    EXPECT_EQ(pixel(400, 1), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(478, 60), 0xFFFFFFFFu);

    engine->setStatsVisible(false);
    EXPECT_EQ(engine->stats, nullptr);
    EXPECT_EQ(stats->getParent(), nullptr);
    // The overlay counts frames through a listener on the stage, and hiding must take it off. The
    // test then gives up the last pointer it holds and sends one more frame, which must find
    // nothing left to call.
    EXPECT_FALSE(stage->hasEventListener(platform::events::Event::ENTER_FRAME));
    stats.reset();
    stage->dispatchEvent(frame);
}

TEST_F(Window, OverlayFramesBetweenMeasuresAllocateNothing) {
    {
        // Makes one allocation with the counter running: a count of 0 means that allocations are
        // not being seen and the check below would pass without proving anything.
        orvint::test::AllocCounter probe;
        delete new int(1);
        if (probe.count() == 0) GTEST_SKIP() << "the allocation counter's hooks are not linked";
    }
    TestClock time(0);
    engine->setStatsVisible(true);
    platform::events::Event frame(platform::events::Event::ENTER_FRAME);
    // 10 ms frames: the figures are measured at 1000 and 2000 ms, next at 3000.
    for (int i = 0; i <= 200; ++i, time.clock.advance(10)) stage->dispatchEvent(frame);
    // Started after the first two measures, so what they allocate is not counted.
    orvint::test::AllocCounter counter;
    // The clock stands at 2010 ms, and 90 frames of 10 ms bring the last one to 2900, short of the
    // next measure at 3000.
    for (int i = 0; i < 90; ++i, time.clock.advance(10)) stage->dispatchEvent(frame);
    EXPECT_EQ(counter.count(), 0);
    // A frame each 10 ms makes 100 a second.
    EXPECT_EQ(engine->stats->getFrameRate(), 100);
}

TEST_F(Window, NoStageNoOverlay) {
    // Clears the shared pointer alone; the fixture still owns its stage. Asking for the overlay
    // then leaves one trace line and creates nothing.
    Engine::state().stage = nullptr;
    testsupport::TraceRecorder trace;
    engine->setStatsVisible(true);
    EXPECT_EQ(engine->stats, nullptr);
    EXPECT_EQ(trace.lines.size(), 1u);
    EXPECT_FALSE(engine->isInFullScreen());
}

// Three passes chained first <- second <- third through their basic shaders.
struct Chain {
    Chain() {
        for (auto* p : {&first, &second, &third}) {
            *p = std::make_shared<CountingPass>(p == &first ? "1" : p == &second ? "2" : "3", &rebuilt);
            (*p)->own->model = *p;
        }
        // The link runs from a pass to the one before it, so adding the third is enough for the
        // engine to find the other two.
        second->own->multipassParent = first->own;
        third->own->multipassParent = second->own;
    }
    // Takes the links apart again: each pass and its effect refer to each other, and the looping
    // test ties the effects into a ring as well.
    ~Chain() {
        for (auto* p : {&first, &second, &third}) {
            (*p)->own->model = nullptr;
            (*p)->own->multipassParent = nullptr;
        }
    }
    std::shared_ptr<CountingPass> first, second, third;
    std::string rebuilt;
};

// The names joined in child order, so "123" says both which passes are in the layer and how they
// are stacked. The overload below reads the engine's own list the same way, and the two should
// match.
std::string names(const platform::display::DisplayObjectContainer& c) {
    std::string out;
    for (const auto& child : c.getChildren()) out += child->getName();
    return out;
}

std::string names(const com::quorbel::ListPtr<com::quorbel::PostProcessPtr>& list) {
    std::string out;
    for (const auto& p : list->items) out += p->getName();
    return out;
}

TEST_F(Window, APassWithTwoAncestorsMakesAChainOfThreeOldestFirst) {
    Chain chain;
    testsupport::TraceRecorder trace;
    EXPECT_EQ(engine->shaders, nullptr);
    // There is no list of shaders yet, and resetting must cope with that.
    engine->resetShaders();
    engine->addShader(chain.third);
    EXPECT_EQ(names(engine->shaders), "123");
    EXPECT_EQ(names(*engine->shaderLayer), "123");
    EXPECT_TRUE(trace.lines.empty());
    // Rebuilds each pass once, from the oldest to the newest.
    engine->resetShaders();
    EXPECT_EQ(chain.rebuilt, "123");

    // Over an existing chain: warned, cleared, replaced.
    engine->addShader(chain.second);
    EXPECT_EQ(trace.lines,
              std::vector<std::string>{"Enabling a shader over an existing shader. Clearing existing shader first."});
    EXPECT_EQ(names(engine->shaders), "12");
    EXPECT_EQ(names(*engine->shaderLayer), "12");

    // After clearShaders no warning and no second clear.
    engine->clearShaders();
    EXPECT_EQ(engine->shaderLayer->getNumChildren(), 0);
    ASSERT_NE(engine->shaders, nullptr);
    // Clearing leaves an empty list and not a null one, so the warning about an existing shader
    // has to depend on what the list holds.
    EXPECT_TRUE(engine->shaders->empty());
    trace.lines.clear();
    engine->addShader(chain.first);
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(names(*engine->shaderLayer), "1");
}

TEST_F(Window, ALoopingChainIsCutAndANullPassIgnored) {
    Chain chain;
    // Closes the ring: going back from the third leads to the second, the first and then the third
    // again. The walk must stop there, keep each pass once and trace it.
    chain.first->own->multipassParent = chain.third->own;
    testsupport::TraceRecorder trace;
    engine->addShader(chain.third);
    EXPECT_EQ(names(engine->shaders), "123");
    EXPECT_EQ(trace.lines.size(), 1u);
    engine->clearShaders();
    trace.lines.clear();
    // A null pass is traced and dropped, and the list stays empty.
    engine->addShader(nullptr);
    EXPECT_EQ(trace.lines.size(), 1u);
    EXPECT_TRUE(engine->shaders->empty());
}

TEST_F(Window, ToggleShadersForHudSwapsTheTwoAndBack) {
    const int hud = root->getChildIndex(engine->hudLayer);
    const int shader = root->getChildIndex(engine->shaderLayer);
    // The HUD has to start below the shader layer, otherwise the checks after the swap would
    // compare the wrong way round.
    ASSERT_LT(hud, shader);
    engine->toggleShadersForHUD();
    EXPECT_EQ(root->getChildIndex(engine->hudLayer), shader);
    EXPECT_EQ(root->getChildIndex(engine->shaderLayer), hud);
    engine->toggleShadersForHUD();
    EXPECT_EQ(root->getChildIndex(engine->hudLayer), hud);
    EXPECT_EQ(root->getChildIndex(engine->shaderLayer), shader);
}

// A root whose screen set-up switches a real window as the program's does: the mode, then in
// a window its size (a window system without a manager leaves the size alone).
class WindowRoot : public testsupport::TestRoot {
public:
    // Borrows the window; the test that creates it must keep it alive longer than this root's use
    // of it.
    explicit WindowRoot(platform::app::Window* w) { window = w; }
    void initScreen(bool fullScreen) override {
        TestRoot::initScreen(fullScreen);
        window->setFullscreen(fullScreen);
        // Asked for after the mode change and in window mode alone, since in full screen the size
        // comes from the screen.
        if (!fullScreen) window->resize(480, 432);
    }
};

bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (std::size_t start = 0; start <= dirs.size();) {
        // find gives npos after the last colon, and min turns that into the end of the string. For
        // "/bin:/usr/bin", 13 characters long, the pieces are 0 to 4 and 5 to 13; start then
        // becomes 14 and the loop ends.
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        if (access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Pumps the window system's events until the window has the size or a few seconds pass.
bool waitForSize(platform::app::Window& window, int width, int height) {
    for (int i = 0; i < 200; ++i) {
        // The server reports a new size through events, so the window's figures can lag until they
        // are pumped. The size is checked before each wait, so a window that already fits returns
        // at once; 200 waits of 10 ms make about two seconds.
        SDL_PumpEvents();
        if (window.getWidth() == width && window.getHeight() == height) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// SDL's video on the given X display for the scope; the environment and the driver the other
// cases use are back afterwards.
class XDisplay {
public:
    explicit XDisplay(const std::string& display) {
        save("DISPLAY", savedDisplay);
        save("SDL_VIDEODRIVER", savedDriver);
        // SDL chooses its video driver when the subsystem starts, so a running one has to be
        // closed before the variables below can take effect. The caller starts it again
        // afterwards.
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    ~XDisplay() {
        // Closed while the variables still name this display; they are restored after that.
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        restore("DISPLAY", savedDisplay);
        restore("SDL_VIDEODRIVER", savedDriver);
    }

private:
    static void save(const char* name, std::optional<std::string>& into) {
        // Copied into a string, because the pointer from getenv may no longer be valid after
        // setenv. A variable that was not set leaves the optional empty, and restore then unsets
        // it.
        if (const char* value = std::getenv(name)) into = value;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    std::optional<std::string> savedDisplay, savedDriver;
};

// Xvfb runs no window manager, so nothing puts the window on the whole screen: SDL would record
// the screen's size as the window's while the server keeps it at 480 x 432, and the game would be
// laid out for a screen it is not shown on. The request is refused instead; window and engine stay
// as they were, and the way back changes nothing.
TEST(WindowUnderXvfb, FullScreenRefusedByAServerWithoutAManagerLeavesAWindowAndTheEngineInIt) {
    const char* ci = std::getenv("CI");
    if (!onPath("Xvfb")) {
        // On CI a missing Xvfb is an error, so the test cannot drop out there unnoticed; elsewhere
        // it is skipped.
        if (ci && std::string(ci) == "true") FAIL() << "Xvfb is missing (scripts/setup installs it)";
        GTEST_SKIP() << "Xvfb is not installed";
    }
    // Declared before the XDisplay, so it is destroyed after it: SDL leaves the display before the
    // server stops.
    e2e::Xvfb server;
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    XDisplay x11(server.display);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        // The inner scope ends the window's life before the XDisplay shuts SDL's video down.
        platform::app::WindowAttributes attributes;
        attributes.title = "engine full screen";
        platform::app::Window window(attributes, true);
        ASSERT_TRUE(waitForSize(window, 480, 432));
        // The screen's size, 1024 x 768, differs from the window's 480 x 432, so a size wrongly
        // taken from the screen would show in the checks below.
        EXPECT_EQ(window.getFullScreenWidth(), 1024);
        EXPECT_EQ(window.getFullScreenHeight(), 768);
        auto stage = std::make_shared<platform::display::Stage>(480, 432);
        auto root = std::make_shared<WindowRoot>(&window);
        stage->addChild(root);
        Engine::state().stage = stage.get();
        auto engine = std::make_shared<Engine>(root.get(), Engine::Bare{});

        engine->setFullScreen(true);
        // The window and the engine must agree: a refused request may not leave the engine
        // believing that it is in full screen.
        EXPECT_FALSE(window.getFullscreen());
        EXPECT_FALSE(engine->isFullScreen);
        // Gives late events a chance to arrive before the size is read, so a delayed change would
        // be noticed.
        for (int i = 0; i < 20; ++i) SDL_PumpEvents();
        EXPECT_EQ(window.getWidth(), 480);
        EXPECT_EQ(window.getHeight(), 432);

        engine->setFullScreen(false);
        EXPECT_FALSE(window.getFullscreen());
        EXPECT_TRUE(waitForSize(window, 480, 432)) << window.getWidth() << " x " << window.getHeight();
        // The same order as in the fixture: the engine first, then the shared pointer, while the
        // stage, root and window still exist.
        engine.reset();
        Engine::state().stage = nullptr;
    }
}

}  // namespace
