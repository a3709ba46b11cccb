#include "platform/gl/GLApi.h"

#include "platform/core/Error.h"

#include <dlfcn.h>

#include <string>

namespace platform::gl {

const GLApi& glApi() {
    static const GLApi api = [] {
        GLApi a;
        const char* name = "libepoxy.so.0";
        void* lib = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            core::fail(std::string("cannot load ") + name + " (" + (why ? why : "not found") +
                       "), which a window's OpenGL needs: install libepoxy 0, or run with --headless");
        }
        auto bind = [&](auto& slot, const char* symbol) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(lib, symbol));
            if (!slot) core::fail(std::string(name) + " has no " + symbol + "; install libepoxy 0");
        };
#define ORVINT_GL_BIND(entry) bind(a.entry, "epoxy_gl" #entry);
        ORVINT_GL_ENTRY_POINTS(ORVINT_GL_BIND)
#undef ORVINT_GL_BIND
        bind(a.glVersion, "epoxy_gl_version");
        return a;
    }();
    return api;
}

}  // namespace platform::gl
