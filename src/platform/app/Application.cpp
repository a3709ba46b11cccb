#include "platform/app/Application.h"

#include "platform/app/QuitSignals.h"

#include "platform/core/Error.h"
#include "platform/core/Trace.h"
#include "platform/time/Clock.h"
#include "platform/time/Timer.h"

#include <exception>

namespace platform::app {

using time::Clock;
using time::Timer;

namespace {

constexpr Uint32 SUBSYSTEMS = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;

Application* instance = nullptr;

// Errors that escape a handler are reported and the loop goes on.
void report(const char* what, const char* message) {
    core::traceFrom("Application", std::string("Error in ") + what + ": " + message);
}

}  // namespace

Application::Application(bool headless) : headless(headless), clock(&Timer::clock()) {
    if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // SDL's own handlers turn a kill into a quit event, which a frame stuck in long work never
    // reads; ours end such a process after a grace second.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SUBSYSTEMS) != 0) {
        throw core::Error(std::string("Cannot start SDL: ") + SDL_GetError());
    }
    QuitSignals::install();
    // Text input gives each key-down the character it typed (layout and Shift applied).
    SDL_StartTextInput();
    joysticks = std::make_unique<input::Joysticks>();
    instance = this;
}

Application::~Application() {
    joysticks.reset();
    window.reset();
    if (instance == this) instance = nullptr;
    QuitSignals::uninstall();
    SDL_QuitSubSystem(SUBSYSTEMS);
    // Others (audio) may still hold their subsystems; the last one out ends SDL.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

Application* Application::current() { return instance; }

double Application::getTimer() { return Timer::getTimer(); }

void Application::setClock(Clock* c) {
    Timer::setClock(c);
    clock = &Timer::clock();
    pacer.reset();
}

Window& Application::createWindow(const WindowAttributes& attributes) {
    window.reset();
    window = std::make_unique<Window>(attributes, headless);
    // The stage hears of full screen too, however the window got there.
    forwardFullScreen = events::makeListener([this](events::Event&) {
        if (!target) return;
        events::Event event(events::Event::FULL_SCREEN);
        dispatchSafely(*target, event, events::Event::FULL_SCREEN);
    });
    window->addEventListener(Window::FULL_SCREEN, forwardFullScreen);
    pacer.setFrameRate(attributes.frameRate);
    syncInputScale();
    return *window;
}

void Application::syncInputScale() {
    if (!window) return;
    input.setScale(window->getScaleX(), window->getScaleY());
    input.setStageSize(window->getDrawableWidth(), window->getDrawableHeight());
}

void Application::quit(int status) {
    quitRequested = true;
    exitStatus = status;
}

void Application::dispatchSafely(events::EventDispatcher& on, events::Event& event, const char* what) {
    try {
        on.dispatchEvent(event);
    } catch (const std::exception& e) {
        report(what, e.what());
    } catch (...) {
        report(what, "unknown error");
    }
}

void Application::handle(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        quit(0);
        return;
    }
    if (e.type == SDL_WINDOWEVENT) {
        if (!window || e.window.windowID != window->getWindowID()) return;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) syncInputScale();
        const char* stageEvent = nullptr;
        try {
            stageEvent = window->handleWindowEvent(e.window);
        } catch (const std::exception& ex) {
            report("a window handler", ex.what());
        }
        if (stageEvent && target) {
            events::Event event(stageEvent);
            dispatchSafely(*target, event, stageEvent);
        }
        return;
    }
    try {
        if (!input.handle(e)) joysticks->handle(e);
    } catch (const std::exception& ex) {
        report("an input handler", ex.what());
    } catch (...) {
        report("an input handler", "unknown error");
    }
}

void Application::pumpEvents() {
    if (QuitSignals::received() != 0) {
        QuitSignals::noticed();
        quit(0);
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (window && window->isLost() && !quitRequested) {
        // As a close: the loop ends and everything shuts down in order.
        core::log(1, "The window was destroyed from outside (by another program); the game ends.");
        quit(0);
        return;
    }
    try {
        input.flush();
    } catch (const std::exception& ex) {
        report("an input handler", ex.what());
    }
}

int Application::exec(events::EventDispatcher& frameTarget, std::function<void()> render) {
    if (running) throw core::Error("The event loop is already running");
    target = &frameTarget;
    input.setTarget(&frameTarget);
    running = true;
    quitRequested = false;
    exitStatus = 0;
    frameCount = 0;
    pacer.start(clock->now());
    while (!quitRequested) {
        if (beforePump) {
            try {
                beforePump(frameCount);
            } catch (const std::exception& ex) {
                report("the frame's input", ex.what());
            }
        }
        pumpEvents();
        if (quitRequested) break;
        events::Event enterFrame(events::Event::ENTER_FRAME);
        dispatchSafely(frameTarget, enterFrame, "an enterFrame handler");
        if (render) {
            try {
                render();
            } catch (const std::exception& ex) {
                report("the stage render", ex.what());
            }
        }
        if (window) window->swapBuffers();
        ++frameCount;
        if (frameLimit > 0 && frameCount >= frameLimit) quit(exitStatus);
        if (quitRequested) break;
        // A handler that blocked for a long time lands here late: the pacer starts a new
        // schedule instead of running the missed frames.
        clock->sleepUntil(pacer.frameEnded(clock->now()));
    }
    running = false;
    input.setTarget(nullptr);
    target = nullptr;
    return exitStatus;
}

}  // namespace platform::app
