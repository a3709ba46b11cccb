/*
 * Keeps one process-wide State holding the texture limit, which initialize() fills from the GL
 * query and the halving rule. The texture operations work on bitmaps alone and make no GL calls.
 */
#include "platform/gl/GLUtil.h"

#include "platform/gl/GLApi.h"

#include <SDL.h>
#include <algorithm>

namespace platform::gl {

GLUtil::State& GLUtil::state() {
    static State s;
    return s;
}

// A reported 16384 halves to 8192 and is capped at 4096; a reported 4096 gives 2048.
int GLUtil::textureLimitFrom(std::optional<int> reported) {
    if (!reported) return 0;
    return std::min(*reported / 2, MAX_TEXTURE_CAP);
}

std::optional<int> GLUtil::queryMaxTextureSize() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_GL_GetCurrentContext()) return std::nullopt;
    GLint v = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
    if (glGetError() != GL_NO_ERROR || v <= 0) return std::nullopt;
    return v;
}

void GLUtil::initialize(const std::function<void(const std::string&)>& trace) {
    State& s = state();
    if (s.initialized) return;
    // Set before the query, so a run without a context is not asked again: the limit then stays 0
    // until reset().
    s.initialized = true;
    const std::optional<int> reported = queryMaxTextureSize();
    if (trace) trace("GL value of MAX_TEXTURE_SIZE: " + (reported ? std::to_string(*reported) : std::string("null")));
    s.textureMaxSize = textureLimitFrom(reported);
}

void GLUtil::uploadTexture(display::BitmapData& bitmap, bool disposeSoftware) {
    if (disposeSoftware) disposeSoftwareBuffer(bitmap);
}

std::shared_ptr<display::BitmapData> GLUtil::createNewTexture(int size) {
    auto b = std::make_shared<display::BitmapData>(std::max(size, 0), std::max(size, 0), true, 0);
    b->setReadable(false);
    return b;
}

void GLUtil::clearTexture(display::BitmapData& bitmap) { bitmap.fillRect(bitmap.getRect(), 0); }

}  // namespace platform::gl
