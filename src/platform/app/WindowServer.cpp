// `Window`: the size the window server itself holds. Compiled alone (the X headers define macros
// such as None and Bool that other files of a unit would meet).
#include "platform/app/Window.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

namespace platform::app {

std::optional<std::pair<int, int>> Window::serverSize() const {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!window) return std::nullopt;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    // SDL's X driver has libX11 open already; nothing is linked for these two calls.
    static void* const x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return std::nullopt;
    using Sync = int (*)(Display*, int);
    using GetAttributes = int (*)(Display*, ::Window, XWindowAttributes*);
    const auto sync = reinterpret_cast<Sync>(dlsym(x11, "XSync"));
    const auto get = reinterpret_cast<GetAttributes>(dlsym(x11, "XGetWindowAttributes"));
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
