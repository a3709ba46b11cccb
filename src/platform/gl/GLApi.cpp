/*
 * Fills the table of GL pointers once, on the first call, and hands out the same table afterwards.
 */
#include "platform/gl/GLApi.h"

#include "platform/core/Error.h"
#include "platform/core/SystemLibrary.h"

namespace platform::gl {

const GLApi& glApi() {
    // If the initialiser throws, the static stays uninitialised and the next call tries again.
    static const GLApi api = [] {
        GLApi a;
        core::SystemLibrary lib("libepoxy.so.0", ", which a window's OpenGL needs: install libepoxy 0, or run with --headless",
                                "; install libepoxy 0");
        if (!lib.usable()) core::fail(lib.failure);
// For Clear this binds a.Clear to "epoxy_glClear".
#define ORVINT_GL_BIND(entry) lib.bind(a.entry, "epoxy_gl" #entry);
        ORVINT_GL_ENTRY_POINTS(ORVINT_GL_BIND)
#undef ORVINT_GL_BIND
        lib.bind(a.glVersion, "epoxy_gl_version");
        if (!lib.usable()) core::fail(lib.failure);
        return a;
    }();
    return api;
}

}  // namespace platform::gl
