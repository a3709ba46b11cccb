// `Window`: the size the window server itself holds, and the watch on its errors about the window.
// Compiled alone (the X headers define macros such as None and Bool that other files of a unit
// would meet).
#include "platform/app/Window.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>

namespace platform::app {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The window whose errors the handler takes, and whether the server has said it is gone. Xlib's
// own handler ends the process on any error; a window destroyed by another program makes every
// later request about it one.
struct ServerWatch {
    std::atomic<unsigned long> window{0};
    std::atomic<bool> lost{false};
    Display* display = nullptr;
    XErrorHandler previous = nullptr;
    bool installed = false;
};

ServerWatch& watch() {
    static ServerWatch w;
    return w;
}

int onServerError(Display* display, XErrorEvent* error) {
    auto& w = watch();
    const unsigned long ours = w.window.load();
    const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    // Once the window is gone, whatever still names it (the GL swap, input selections, the
    // window's own destruction at the end) fails too: all of it is expected.
    if (ours != 0 && (w.lost.load() || (gone && error->resourceid == ours))) {
        w.lost = true;
        return 0;
    }
    return w.previous ? w.previous(display, error) : 0;
}

void* x11() {
    // SDL's X driver has libX11 open already; nothing is linked for these calls.
    static void* const library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    return library;
}

}  // namespace
#endif

void Window::watchServer() {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!window) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !x11()) return;
    auto& w = watch();
    if (!w.installed) {
        using SetHandler = XErrorHandler (*)(XErrorHandler);
        const auto set = reinterpret_cast<SetHandler>(dlsym(x11(), "XSetErrorHandler"));
        if (!set) return;
        w.previous = set(onServerError);
        w.installed = true;
    }
    w.lost = false;
    w.display = info.info.x11.display;
    w.window = info.info.x11.window;
#endif
}

void Window::unwatchServer() {
#if defined(SDL_VIDEO_DRIVER_X11)
    auto& w = watch();
    if (w.lost.load() && w.display && x11()) {
        // The destruction of a lost window fails as well: its error is taken here, before SDL
        // puts Xlib's own handler back as it closes the display.
        using Sync = int (*)(Display*, int);
        if (const auto sync = reinterpret_cast<Sync>(dlsym(x11(), "XSync"))) sync(w.display, 0);
    }
    // A lost window's errors may still be on their way: those stay taken.
    if (!w.lost.load()) w.window = 0;
    w.display = nullptr;
#endif
}

bool Window::isLost() const {
#if defined(SDL_VIDEO_DRIVER_X11)
    return !headless && watch().window.load() != 0 && watch().lost.load();
#else
    return false;
#endif
}

std::optional<std::pair<int, int>> Window::serverSize() const {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!window) return std::nullopt;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    if (!x11()) return std::nullopt;
    using Sync = int (*)(Display*, int);
    using GetAttributes = int (*)(Display*, ::Window, XWindowAttributes*);
    const auto sync = reinterpret_cast<Sync>(dlsym(x11(), "XSync"));
    const auto get = reinterpret_cast<GetAttributes>(dlsym(x11(), "XGetWindowAttributes"));
    if (!sync || !get) return std::nullopt;
    sync(info.info.x11.display, 0);
    XWindowAttributes attributes{};
    if (!get(info.info.x11.display, info.info.x11.window, &attributes)) return std::nullopt;
    return std::pair{attributes.width, attributes.height};
#else
    return std::nullopt;
#endif
}

}  // namespace platform::app
