// The application's one window: an SDL window with its OpenGL context (none when headless).
// Application creates it; the presenter draws into its context; the engine reads its size and
// full-screen state and listens to its notifications, which it dispatches as plain events.
#pragma once

#include "platform/app/WindowAttributes.h"
#include "platform/events/EventDispatcher.h"

#include <SDL.h>

#include <optional>
#include <string>
#include <utility>

namespace platform::app {

class Window : public events::EventDispatcher {
public:
    // Notifications dispatched on the window.
    static constexpr const char* RESTORE = "restore";
    static constexpr const char* MAXIMIZE = "maximize";
    static constexpr const char* MINIMIZE = "minimize";
    static constexpr const char* FULL_SCREEN = "fullScreen";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* FOCUS_IN = "focusIn";
    static constexpr const char* FOCUS_OUT = "focusOut";
    static constexpr const char* CLOSE = "close";

    // Throws core::Error when the window or (unless headless) its GL context cannot be made.
    // SDL's video subsystem must be initialised (Application does it).
    Window(const WindowAttributes& attributes, bool headless);
    ~Window() override;

    const WindowAttributes& getAttributes() const { return attributes; }
    bool isHeadless() const { return headless; }
    // "opengl": the kind of rendering context the display layer draws with.
    const std::string& getContextType() const { return attributes.context.type; }

    // Size in window coordinates (what the window system calls the window's size).
    int getWidth() const;
    int getHeight() const;
    // Size of the drawing area in pixels; differs from the window size on high-DPI screens.
    int getDrawableWidth() const;
    int getDrawableHeight() const;
    // Drawing pixels per window coordinate, to map pointer positions onto the stage.
    double getScaleX() const;
    double getScaleY() const;

    // Resizes the window (in window coordinates); leaves full screen alone.
    void resize(int width, int height);
    void setTitle(const std::string& title);
    std::string getTitle() const;

    // Full screen at the screen's size (the desktop mode, no mode switch). A window server that
    // does not follow (an X server without a window manager keeps the window's size) refuses it:
    // the window stays as it was, with one log line.
    bool getFullscreen() const;
    void setFullscreen(bool value);
    bool getMinimized() const;
    // The size of the screen the window is on, for full screen.
    int getFullScreenWidth() const;
    int getFullScreenHeight() const;

    // The GL context is current on the main thread from creation on. Null when headless.
    SDL_Window* getSDLWindow() const { return window; }
    SDL_GLContext getGLContext() const { return context; }
    Uint32 getWindowID() const;
    // Presents the back buffer (nothing when headless).
    void swapBuffers();

    // True once the window server has said this window no longer exists (another program, a
    // window manager or xkill, destroyed it): nothing can be shown any more. Until then the
    // server's errors about the window are taken here instead of ending the process.
    bool isLost() const;

    // Turns an SDL window event of this window into notifications. Returns the stage event
    // the application should send as well ("activate", "deactivate", "resize") or nullptr.
    const char* handleWindowEvent(const SDL_WindowEvent& event);

private:
    void createContext();
    void notify(const char* type);
    // The window's size as the X server holds it; nullopt on other window systems. SDL records a
    // size as set when it asks for it, before (or without) the server's answer.
    std::optional<std::pair<int, int>> serverSize() const;
    bool serverFollowsFullScreen() const;
    // Takes the X server's errors about this window (see isLost); nothing on other window systems.
    void watchServer();
    void unwatchServer();

    WindowAttributes attributes;
    bool headless;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool wasFullscreen = false;
};

}  // namespace platform::app
