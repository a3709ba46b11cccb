// The application object: starts SDL, owns the one window, the input translator and the
// joysticks, and runs the event loop whose result is the process's exit status. Each loop turn
// pumps SDL's events (window notifications, input), dispatches one "enterFrame" on the frame
// target (the stage), runs the render callback (the stage's renderer and presenter), presents,
// and sleeps until the next frame is due. ApplicationMain creates it.
#pragma once

#include "platform/app/FramePacer.h"
#include "platform/app/Window.h"
#include "platform/app/WindowAttributes.h"
#include "platform/events/EventDispatcher.h"
#include "platform/input/InputTranslator.h"
#include "platform/input/Joysticks.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace platform::time {
class Clock;
}

namespace platform::app {

class Application {
public:
    // Starts SDL's video, events, joystick and game-controller subsystems. Headless selects
    // SDL's dummy video driver: a window without a GL context, for tests and CI. Throws
    // core::Error when SDL cannot start.
    explicit Application(bool headless = false);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application, or null (non-owning; set while an Application exists).
    static Application* current();

    // Build, company, file, name, packageName, version, ...
    std::map<std::string, std::string> meta;

    bool isHeadless() const { return headless; }

    // Opens the window (one per application: a second call replaces the first). Throws
    // core::Error when it fails, naming the reason.
    Window& createWindow(const WindowAttributes& attributes);
    Window* getWindow() const { return window.get(); }

    // Runs frames until quit() or the window closes; returns the exit status. `target` gets
    // "enterFrame" every frame plus "activate", "deactivate", "resize" and "fullScreen" (when
    // the window enters full screen); input events go to it too. `render` runs after the enterFrame handlers. Both must outlive the loop.
    int exec(events::EventDispatcher& target, std::function<void()> render = {});
    // Ends the loop after the current frame with this status.
    void quit(int status = 0);
    bool isRunning() const { return running; }

    // Quits after this many frames (the program's --frames); 0 for no limit.
    void setFrameLimit(int frames) { frameLimit = frames; }
    int getFrameCount() const { return frameCount; }
    // The pacing rate; the window's frameRate when it opens.
    void setFrameRate(double fps) { pacer.setFrameRate(fps); }
    double getFrameRate() const { return pacer.getFrameRate(); }

    // Runs at the start of each frame, before its pump, with the frame's number (0 first): the
    // --input script puts its events into SDL's queue there. Empty: nothing.
    void setBeforePump(std::function<void(int frame)> hook) { beforePump = std::move(hook); }

    // Handles every pending SDL event once: window notifications, input, joysticks, quit.
    // The loop calls it at the start of each frame.
    void pumpEvents();

    input::InputTranslator& getInput() { return input; }
    input::Joysticks& getJoysticks() { return *joysticks; }

    // Milliseconds since the process started (the engine's timer).
    static double getTimer();

    // Tests: replaces the time source of the loop and the timer (non-owning; null restores).
    void setClock(time::Clock* clock);

private:
    void handle(const SDL_Event& event);
    void syncInputScale();
    void dispatchSafely(events::EventDispatcher& on, events::Event& event, const char* what);

    bool headless;
    std::unique_ptr<Window> window;
    events::Listener forwardFullScreen;
    input::InputTranslator input;
    std::unique_ptr<input::Joysticks> joysticks;
    FramePacer pacer;
    time::Clock* clock;
    events::EventDispatcher* target = nullptr;
    bool running = false;
    bool quitRequested = false;
    int exitStatus = 0;
    int frameLimit = 0;
    int frameCount = 0;
    std::function<void(int)> beforePump;
};

}  // namespace platform::app
