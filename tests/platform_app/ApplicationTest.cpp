/*
 * Runs the application loop headless on a manual clock and reads the results from a text log,
 * frame counts and exit statuses. The fixture hands its clock to the application, opens a default
 * window and offers a stage dispatcher as the target for exec. Handlers on the stage act from
 * inside a frame: they push SDL events, advance the clock, throw, quit or raise a signal, and the
 * effect shows in that frame or the next. Tests that need no fixture stand alone; the stuck-frame
 * one forks children, since its signals kill the process.
 */
#include "platform/app/Application.h"
#include "platform/app/QuitSignals.h"
#include "platform/core/Error.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/time/Clock.h"
#include "platform/time/ManualClock.h"
#include "platform/time/Timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace platform::app;
using namespace platform::events;
using namespace platform::time;

namespace {

// Milliseconds between frames at the default rate of 65 a second, about 15.385.
constexpr double INTERVAL = 1000.0 / 65;

struct ApplicationTest : ::testing::Test {
    // A start other than zero lets a test tell the timer's count from the clock's raw reading.
    ManualClock clock{500};
    std::unique_ptr<Application> app;
    EventDispatcher stage;
    std::vector<Listener> keep;
    std::string log;

    void SetUp() override {
        app = std::make_unique<Application>(true);
        app->setClock(&clock);
        app->createWindow(WindowAttributes());
    }
    void TearDown() override {
        app.reset();
        // Timer's clock is static state while the manual clock dies with the fixture, so it is
        // dropped here before a later test could read it.
        Timer::setClock(nullptr);
    }
    // Listeners added through here share one priority, so they run in the order of the calls.
    Listener on(EventDispatcher& d, const char* type, std::function<void(Event&)> fn) {
        keep.push_back(makeListener(std::move(fn)));
        d.addEventListener(type, keep.back());
        return keep.back();
    }
    void logEvents(EventDispatcher& d, std::initializer_list<const char*> types) {
        for (const char* t : types) {
            // Each name is followed by a space, which is why the expected logs end in one.
            on(d, t, [this](Event& e) { log += e.type + " "; });
        }
    }
    void pushWindowEvent(Uint8 which, int data1 = 0, int data2 = 0) {
        // Zeroed so that fields not set below hold no garbage. SDL_PushEvent copies the event into
        // the queue, so a local is enough.
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = app->getWindow()->getWindowID();
        e.window.event = which;
        e.window.data1 = data1;
        e.window.data2 = data2;
        SDL_PushEvent(&e);
    }
};

TEST(WindowAttributes, DefaultsAreTheGameWindow) {
    WindowAttributes a;
    EXPECT_EQ(a.width, 480);
    EXPECT_EQ(a.height, 432);
    EXPECT_FALSE(a.x.has_value());
    EXPECT_FALSE(a.y.has_value());
    EXPECT_FALSE(a.resizable);
    EXPECT_FALSE(a.allowHighDPI);
    EXPECT_FALSE(a.fullscreen || a.maximized || a.minimized || a.hidden || a.borderless || a.alwaysOnTop);
    EXPECT_EQ(a.frameRate, 65);
    EXPECT_TRUE(a.context.depth);
    EXPECT_TRUE(a.context.stencil);
    EXPECT_EQ(a.context.colorDepth, 32);
    EXPECT_EQ(a.context.background, 0u);
    EXPECT_TRUE(a.context.vsync);
    EXPECT_EQ(a.context.antialiasing, 0);
    EXPECT_TRUE(a.context.hardware);
    EXPECT_EQ(a.context.type, "opengl");
}

TEST_F(ApplicationTest, HeadlessWindowHasTheAttributesSizeAndNoGLContext) {
    Window& w = *app->getWindow();
    EXPECT_TRUE(w.isHeadless());
    EXPECT_EQ(w.getGLContext(), nullptr);
    EXPECT_EQ(w.getWidth(), 480);
    EXPECT_EQ(w.getHeight(), 432);
    EXPECT_EQ(w.getDrawableWidth(), 480);
    EXPECT_DOUBLE_EQ(w.getScaleX(), 1.0);
    EXPECT_EQ(w.getTitle(), "Orvint");
    EXPECT_EQ(w.getContextType(), "opengl");
    EXPECT_FALSE(w.getFullscreen());
    EXPECT_FALSE(w.getMinimized());
    // The width depends on the display of the machine, so no exact value can be expected.
    EXPECT_GT(w.getFullScreenWidth(), 0);
}

TEST_F(ApplicationTest, AWindowWithoutPixelsIsRefused) {
    WindowAttributes a;
    // The height stays 432: one empty side is enough for the refusal.
    a.width = 0;
    EXPECT_THROW(app->createWindow(a), platform::core::Error);
}

TEST_F(ApplicationTest, EveryFrameDispatchesOneEnterFrameThenRenders) {
    logEvents(stage, {Event::ENTER_FRAME});
    // No handler quits here, so the limit is what makes exec return.
    app->setFrameLimit(3);
    EXPECT_EQ(app->exec(stage, [this] { log += "render "; }), 0);
    EXPECT_EQ(log, "enterFrame render enterFrame render enterFrame render ");
    EXPECT_EQ(app->getFrameCount(), 3);
}

TEST_F(ApplicationTest, TheLoopPacesItselfAtTheWindowsFrameRate) {
    std::vector<double> starts;
    on(stage, Event::ENTER_FRAME, [&](Event&) { starts.push_back(Application::getTimer()); });
    app->setFrameLimit(10);
    app->exec(stage);
    ASSERT_EQ(starts.size(), 10u);
    // The clock starts at 500, yet the first frame reads 0, because the timer counts from its own
    // origin.
    EXPECT_EQ(starts[0], 0);
    for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], INTERVAL, 1e-6);
}

TEST_F(ApplicationTest, AHandlerThatBlocksDoesNotCauseACatchUpBurst) {
    std::vector<double> starts;
    on(stage, Event::ENTER_FRAME, [&](Event&) {
        starts.push_back(Application::getTimer());
        // The link's pause pumps its socket inside a frame for seconds.
        if (starts.size() == 3) clock.advance(4000);
    });
    app->setFrameLimit(6);
    app->exec(stage);
    ASSERT_EQ(starts.size(), 6u);
    // The late frame starts as soon as the handler is done, and the pace then restarts from it.
    // 4000 ms hold 260 intervals; a loop that kept to the old schedule would run those frames back
    // to back.
    EXPECT_NEAR(starts[3] - starts[2], 4000, 1e-6);
    EXPECT_NEAR(starts[4] - starts[3], INTERVAL, 1e-6);
    EXPECT_NEAR(starts[5] - starts[4], INTERVAL, 1e-6);
}

TEST_F(ApplicationTest, AnErrorInAFrameHandlerEndsThatFrameOnly) {
    int frame = 0;
    on(stage, Event::ENTER_FRAME, [&](Event&) {
        ++frame;
        log += "a" + std::to_string(frame) + " ";
        if (frame == 2) throw platform::core::Error("boom");
        // An int has no message to report, so this takes the "unknown error" path.
        if (frame == 3) throw 42;
    });
    on(stage, Event::ENTER_FRAME, [&](Event&) { log += "b" + std::to_string(frame) + " "; });
    app->setFrameLimit(4);
    // The error reports are expected on stdout, despite the name err below. The capture must be
    // ended by GetCapturedStdout.
    testing::internal::CaptureStdout();
    EXPECT_EQ(app->exec(stage, [&] { log += "r "; }), 0);
    const std::string err = testing::internal::GetCapturedStdout();
    // A throw skips the listeners after it, so b2 and b3 are missing, but the render step still
    // runs, and frame 4 is whole again.
    EXPECT_EQ(log, "a1 b1 r a2 r a3 r a4 b4 r ");
    EXPECT_NE(err.find("Error in an enterFrame handler: boom"), std::string::npos) << err;
    EXPECT_NE(err.find("Error in an enterFrame handler: unknown error"), std::string::npos) << err;
}

TEST_F(ApplicationTest, QuitFromAHandlerGivesTheExitStatus) {
    on(stage, Event::ENTER_FRAME, [&](Event&) {
        // The count goes up after a frame, so 1 means the second frame is running. That frame
        // still completes and is counted, hence 2 below.
        if (app->getFrameCount() == 1) app->quit(3);
    });
    EXPECT_EQ(app->exec(stage), 3);
    EXPECT_EQ(app->getFrameCount(), 2);
    EXPECT_FALSE(app->isRunning());
}

TEST_F(ApplicationTest, AQuitEventEndsTheLoopWithStatusZero) {
    on(stage, Event::ENTER_FRAME, [&](Event&) {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    });
    EXPECT_EQ(app->exec(stage), 0);
    // The quit is read before the second frame dispatches, so the handler runs once.
    EXPECT_EQ(app->getFrameCount(), 1);
}

// A kill is a quit the next frame reads; the status is the quit event's.
TEST_F(ApplicationTest, AKillEndsTheLoopAtTheNextFrame) {
    // raise returns after the signal handler has run, so the request is already recorded when this
    // frame ends.
    on(stage, Event::ENTER_FRAME, [&](Event&) { ::raise(SIGTERM); });
    EXPECT_EQ(app->exec(stage), 0);
    EXPECT_EQ(app->getFrameCount(), 1);
}

// A frame that never returns still ends of the kill, after the grace second; so does a second
// kill, at once. Each runs in a child, which the signal ends.
TEST(QuitSignals, AStuckFrameEndsOfTheKillWithinItsGrace) {
    struct Case {
        const char* name;
        int kills;
        double atMostSeconds;
    };
    // The 1.5 seconds leave room for start-up. 0.9 is below the grace second, so two kills pass
    // only if the second one does not wait for it.
    for (const Case c : {Case{"one kill", 1, QuitSignals::GRACE_SECONDS + 1.5}, Case{"two kills", 2, 0.9}}) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Application app(true);
            EventDispatcher target;
            // The sleep outlasts both time limits, so a child that merely waits it out fails the
            // test.
            auto stuck = makeListener([&](Event&) {
                for (int k = 0; k < c.kills; ++k) ::raise(SIGTERM);
                ::sleep(20);
            });
            target.addEventListener(Event::ENTER_FRAME, stuck);
            // Should exec return, _exit gives status 3 without running the parent's inherited exit
            // work, and the WIFSIGNALED check then fails.
            app.exec(target);
            ::_exit(3);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // WTERMSIG has a meaning only for a child ended by a signal, so this has to stop the test
        // first.
        ASSERT_TRUE(WIFSIGNALED(status)) << "wait status " << status;
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
        EXPECT_LT(took, c.atMostSeconds);
    }
}

TEST_F(ApplicationTest, WindowNotificationsReachTheWindowAndTheStage) {
    Window& w = *app->getWindow();
    // RESIZE and FULL_SCREEN are logged too, so that a stray one would spoil the comparison.
    logEvents(w, {Window::RESTORE, Window::MAXIMIZE, Window::MINIMIZE, Window::FOCUS_IN, Window::FOCUS_OUT,
                  Window::RESIZE, Window::FULL_SCREEN});
    logEvents(stage, {Event::ACTIVATE, Event::DEACTIVATE, Event::RESIZE});
    on(stage, Event::ENTER_FRAME, [&](Event&) {
        if (app->getFrameCount() == 0) {
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
            pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
            pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
            pushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
        }
    });
    // Events pushed in the first frame are read at the start of the second, so two frames are
    // needed.
    app->setFrameLimit(2);
    app->exec(stage);
    // A focus change tells the window first, then the stage. Minimizing, restoring and maximizing
    // add none of the logged stage events.
    EXPECT_EQ(log, "focusIn activate focusOut deactivate minimize restore maximize ");
}

TEST_F(ApplicationTest, ResizeAndFullScreen) {
    Window& w = *app->getWindow();
    logEvents(w, {Window::RESIZE, Window::FULL_SCREEN});
    logEvents(stage, {Event::RESIZE, Event::FULL_SCREEN});
    on(stage, Event::ENTER_FRAME, [&](Event&) {
        if (app->getFrameCount() == 0) w.resize(960, 864);
        if (app->getFrameCount() == 1) {
            w.setFullscreen(true);
            w.setFullscreen(true);
        }
    });
    // The resize is asked for in the first frame and full screen in the second; the third lets the
    // last notifications arrive.
    app->setFrameLimit(3);
    app->exec(stage);
    EXPECT_EQ(w.getWidth(), w.getFullScreenWidth());
    EXPECT_TRUE(w.getFullscreen());
    // The resize reaches both; entering full screen is told once however often it is asked.
    EXPECT_EQ(log.find("resize resize "), 0u) << log;
    // Window first, then the stage; once each.
    const auto first = log.find("fullScreen fullScreen ");
    // This must stop the test on a miss: npos + 22 would wrap round to 21. The pair is 22
    // characters long, so the next search starts right behind it.
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("fullScreen", first + 22), std::string::npos) << log;
    w.setFullscreen(false);
    EXPECT_FALSE(w.getFullscreen());
}

TEST_F(ApplicationTest, InputEventsGoToTheFrameTarget) {
    std::vector<int> codes;
    on(stage, KeyboardEvent::KEY_DOWN, [&](Event& e) { codes.push_back(static_cast<KeyboardEvent&>(e).keyCode); });
    on(stage, Event::ENTER_FRAME, [&](Event&) {
        // Pushing in the first frame alone keeps the list at one code.
        if (app->getFrameCount() != 0) return;
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_LEFT;
        e.key.keysym.scancode = SDL_SCANCODE_LEFT;
        SDL_PushEvent(&e);
    });
    app->setFrameLimit(2);
    app->exec(stage);
    // SDLK_LEFT arrives as 37, not as SDL's own value, so the key is translated on its way to the
    // stage.
    EXPECT_EQ(codes, std::vector<int>{37});
}

TEST_F(ApplicationTest, TheTimerCountsMillisecondsFromItsOrigin) {
    const double t0 = Application::getTimer();
    clock.advance(12.5);
    EXPECT_DOUBLE_EQ(Application::getTimer() - t0, 12.5);
    // Without the manual clock the timer still counts. Two readings may be equal, so they are only
    // required not to go back.
    Timer::setClock(nullptr);
    const double a = Timer::getTimer();
    const double b = Timer::getTimer();
    EXPECT_GE(a, 0);
    EXPECT_GE(b, a);
}

TEST(Clock, SystemClockSleepsUntilTheGivenTime) {
    platform::time::Clock& c = platform::time::Clock::system();
    const double start = c.now();
    c.sleepUntil(start + 5);
    // A sleep may overrun, so only the lower bound is checked.
    EXPECT_GE(c.now(), start + 5);
    // A time in the past returns at once.
    c.sleepUntil(start - 1000);
}

}  // namespace
