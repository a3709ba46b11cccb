/*
 * Opens an SDL window, gives it a current OpenGL context unless headless, and passes window
 * changes on as events. The constructor goes through fixed stages: GL attributes, window, context,
 * then the watch on the window server's errors; the destructor takes down the context, the window
 * and then the watch. Size and full-screen state are asked of SDL at each call rather than kept
 * here. Full screen can change through setFullscreen or through the window manager, seen in
 * handleWindowEvent; both paths share wasFullscreen, so that one entry is announced once.
 */
#include "platform/app/Window.h"

#include "platform/core/Error.h"
#include "platform/core/Trace.h"
#include "platform/gl/GLApi.h"

namespace platform::app {

namespace {

// A depth of 16 asks for 5-6-5 bits and 24 for 8-8-8, both without alpha; any other value, 32
// included, gets 8 bits of alpha as well.
void setColourBits(int colorDepth) {
    if (colorDepth == 16) {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, colorDepth == 24 ? 0 : 8);
    }
}

// Both attributes are written even for 0 samples, because SDL keeps earlier values: the
// constructor's second attempt relies on this to clear the first request.
void setMultisampling(int samples) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

}  // namespace

Window::Window(const WindowAttributes& attrs, bool headless) : attributes(attrs), headless(headless) {
    if (attributes.width <= 0 || attributes.height <= 0) {
        throw core::Error("Cannot create a window of " + std::to_string(attributes.width) + " x " +
                          std::to_string(attributes.height) + " pixels");
    }
    // Refers to the member's copy, not to the caller's record.
    const ContextAttributes& ctx = attributes.context;
    Uint32 flags = 0;
    if (!headless) {
        flags |= SDL_WINDOW_OPENGL;
        // Some attributes below are set only under a condition, so values left from an earlier
        // window, such as a core profile, must go first.
        SDL_GL_ResetAttributes();
        setColourBits(ctx.colorDepth);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, ctx.depth ? 24 : 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, ctx.stencil ? 8 : 0);
        setMultisampling(ctx.antialiasing);
        if (ctx.hardware) SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
        // A major version of 0 leaves the choice of version to SDL.
        if (ctx.glMajorVersion > 0) {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, ctx.glMajorVersion);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, ctx.glMinorVersion);
        }
        if (ctx.glCoreProfile) SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    }
    if (attributes.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (attributes.allowHighDPI) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (attributes.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (attributes.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    if (attributes.minimized) flags |= SDL_WINDOW_MINIMIZED;
    if (attributes.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (attributes.borderless) flags |= SDL_WINDOW_BORDERLESS;
    if (attributes.alwaysOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (!attributes.hidden) flags |= SDL_WINDOW_SHOWN;

    const int x = attributes.x ? *attributes.x : static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
    const int y = attributes.y ? *attributes.y : static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
    window = SDL_CreateWindow(attributes.title.c_str(), x, y, attributes.width, attributes.height, flags);
    if (!window && !headless && ctx.antialiasing > 0) {
        // Many drivers have no multisampled visual: a window without it beats no window.
        core::log(2, "No " + std::to_string(ctx.antialiasing) + "-sample OpenGL visual (" + SDL_GetError() +
                         "); opening the window without antialiasing");
        // SDL reads the GL attributes when it creates the window, so the samples must be cleared
        // before the second call.
        setMultisampling(0);
        window = SDL_CreateWindow(attributes.title.c_str(), x, y, attributes.width, attributes.height, flags);
    }
    if (!window) {
        // Copied at once: later SDL calls may overwrite the error text.
        std::string why = SDL_GetError();
        if (!headless) {
            throw core::Error("Cannot open an OpenGL window (video driver \"" +
                              std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none") +
                              "\"): " + why + ". Run with --headless where there is no display.");
        }
        throw core::Error("Cannot open the window: " + why);
    }
    if (!headless) {
        // A constructor that throws never reaches its destructor, so the window has to be
        // destroyed here before the error goes on.
        try {
            createContext();
        } catch (...) {
            SDL_DestroyWindow(window);
            window = nullptr;
            throw;
        }
    }
    // Taken from the window's real flags: a window opened in full screen does not announce
    // FULL_SCREEN at its first size change.
    wasFullscreen = getFullscreen();
    if (!headless) watchServer();
}

// Needs a window made with SDL_WINDOW_OPENGL. On failure it throws with context null, and the
// constructor disposes of the window.
void Window::createContext() {
    context = SDL_GL_CreateContext(window);
    if (!context) {
        throw core::Error(std::string("Cannot create the OpenGL context: ") + SDL_GetError() +
                          ". Check the graphics driver (Mesa's libgl1-mesa-dri provides a software one), "
                          "or run with --headless.");
    }
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        // The message is saved before the context is deleted, since that call may replace it.
        std::string why = SDL_GetError();
        SDL_GL_DeleteContext(context);
        context = nullptr;
        throw core::Error("Cannot make the OpenGL context current: " + why);
    }
    if (attributes.context.vsync) {
        // Adaptive vsync first: a late frame tears instead of waiting a whole refresh.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    // The colour is read as 0xRRGGBB and higher bits are ignored: 0x336699 gives 51, 102 and 153,
    // so 0.2, 0.4 and 0.6. Clearing and swapping at once shows this colour until the first frame
    // is drawn.
    const std::uint32_t bg = attributes.context.background;
    glClearColor(static_cast<float>((bg >> 16) & 0xFF) / 255.0f, static_cast<float>((bg >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(bg & 0xFF) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
}

// The watch ends last, because destroying a window the server has already lost raises errors that
// the handler still has to take.
Window::~Window() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (!headless) unwatchServer();
}

int Window::getWidth() const {
    int w = 0;
    SDL_GetWindowSize(window, &w, nullptr);
    return w;
}

int Window::getHeight() const {
    int h = 0;
    SDL_GetWindowSize(window, nullptr, &h);
    return h;
}

// Without a context the window's size stands in, which makes the scale 1 when headless.
int Window::getDrawableWidth() const {
    int w = 0;
    if (context) {
        SDL_GL_GetDrawableSize(window, &w, nullptr);
    } else {
        SDL_GetWindowSize(window, &w, nullptr);
    }
    return w;
}

int Window::getDrawableHeight() const {
    int h = 0;
    if (context) {
        SDL_GL_GetDrawableSize(window, nullptr, &h);
    } else {
        SDL_GetWindowSize(window, nullptr, &h);
    }
    return h;
}

// A window 480 wide with a drawable 960 wide gives 2.0. A width of 0 gives 1.0 instead of a
// division by zero.
double Window::getScaleX() const {
    const int w = getWidth();
    return w > 0 ? static_cast<double>(getDrawableWidth()) / w : 1.0;
}

double Window::getScaleY() const {
    const int h = getHeight();
    return h > 0 ? static_cast<double>(getDrawableHeight()) / h : 1.0;
}

// Sizes of zero or less are ignored. The attributes keep the size asked for at creation; getWidth
// and getHeight tell the current one.
void Window::resize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    SDL_SetWindowSize(window, width, height);
}

void Window::setTitle(const std::string& title) {
    attributes.title = title;
    SDL_SetWindowTitle(window, title.c_str());
}

std::string Window::getTitle() const { return SDL_GetWindowTitle(window); }

// The desktop full-screen flag contains the SDL_WINDOW_FULLSCREEN bit, so this test covers both
// kinds.
bool Window::getFullscreen() const { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }

// On entering, this may block for about half a second while serverFollowsFullScreen waits for the
// server. The attributes and wasFullscreen change only once the switch has held.
void Window::setFullscreen(bool value) {
    if (value == getFullscreen()) return;
    // Read before the switch, since afterwards SDL reports the screen's size and the old one could
    // not be restored.
    const int width = getWidth(), height = getHeight();
    if (SDL_SetWindowFullscreen(window, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        core::log(2, std::string("Cannot ") + (value ? "enter" : "leave") + " full screen: " + SDL_GetError());
        return;
    }
    if (value && !serverFollowsFullScreen()) {
        // Left so, SDL would take the screen's size for the window's and the game would be laid
        // out for a screen it is not shown on.
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, width, height);
        core::log(2, "Cannot enter full screen: the window system kept the window at " + std::to_string(width) +
                         " x " + std::to_string(height) + " (is there no window manager?); it stays a window.");
        return;
    }
    attributes.fullscreen = value;
    // The window system reports the change only as a resize; say it once here.
    if (value && !wasFullscreen) notify(FULL_SCREEN);
    // Also cleared on leaving, so that the next entry is announced again.
    wasFullscreen = value;
}

// A window manager answers within a few frames; without one the server never changes the size.
bool Window::serverFollowsFullScreen() const {
    // A headless window is still a window of the server; only its GL context is missing.
    if (!window) return true;
    // Success means that the server's own size equals the desktop's, since SDL's record may run
    // ahead of the server.
    const int wantW = getFullScreenWidth(), wantH = getFullScreenHeight();
    const Uint32 deadline = SDL_GetTicks() + 500;
    for (;;) {
        const auto size = serverSize();
        // No size from the server, as on systems other than X11, counts as following: there is
        // nothing to compare.
        if (!size || (size->first == wantW && size->second == wantH)) return true;
        // The macro compares by difference, so the wait still ends properly when the 32-bit
        // millisecond counter wraps.
        if (SDL_TICKS_PASSED(SDL_GetTicks(), deadline)) return false;
        SDL_Delay(5);
    }
}

bool Window::getMinimized() const { return (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0; }

int Window::getFullScreenWidth() const {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window);
    // When the display or its mode cannot be found, the window's own width is the answer.
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) return getWidth();
    return mode.w;
}

int Window::getFullScreenHeight() const {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) return getHeight();
    return mode.h;
}

Uint32 Window::getWindowID() const { return SDL_GetWindowID(window); }

void Window::swapBuffers() {
    if (context) SDL_GL_SwapWindow(window);
}

void Window::notify(const char* type) {
    events::Event event(type);
    dispatchEvent(event);
}

// The window's own listeners are notified here, before the caller gets the stage event to send. A
// nullptr means that there is nothing for the stage.
const char* Window::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_RESTORED:
            notify(RESTORE);
            return nullptr;
        case SDL_WINDOWEVENT_MAXIMIZED:
            notify(MAXIMIZE);
            return nullptr;
        case SDL_WINDOWEVENT_MINIMIZED:
            notify(MINIMIZE);
            return nullptr;
        // SDL sends SIZE_CHANGED for changes made by the program as well as by the user, so
        // RESIZED is left to the default case: handling both would announce one change twice.
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // A window manager may enter or leave full screen on its own: only the size tells.
            const bool full = getFullscreen();
            // FULL_SCREEN goes out before RESIZE, and only on entering; leaving shows as a RESIZE
            // alone.
            if (full && !wasFullscreen) notify(FULL_SCREEN);
            wasFullscreen = full;
            attributes.fullscreen = full;
            notify(RESIZE);
            return events::Event::RESIZE;
        }
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            notify(FOCUS_IN);
            return events::Event::ACTIVATE;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            notify(FOCUS_OUT);
            return events::Event::DEACTIVATE;
        // Only announces the request; the window stays open until its owner destroys it.
        case SDL_WINDOWEVENT_CLOSE:
            notify(CLOSE);
            return nullptr;
        default:
            return nullptr;
    }
}

}  // namespace platform::app
