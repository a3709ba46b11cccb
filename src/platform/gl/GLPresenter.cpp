/*
 * Draws a software-rendered frame with one shader program and one quad buffer, built in the
 * constructor and used for both the stage and the overlay. present() sends pixels through
 * upload(), which remembers the size each texture was allocated with, then has drawQuad() place
 * the texture in the window. Custom objects issue their own GL calls between the two, so
 * framebuffer and viewport are set again around them. letterbox() is pure arithmetic and needs no
 * context; the constructor and present() do.
 */
#include "platform/gl/GLPresenter.h"

#include "platform/core/Error.h"
#include "platform/gl/GLApi.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <string>

namespace platform::gl {

namespace {

const char* VERTEX = R"(#version 120
attribute vec2 aPos;
attribute vec2 aUV;
uniform vec4 uRect;
varying vec2 vUV;
void main() {
    vUV = aUV;
    gl_Position = vec4(uRect.xy + aPos * uRect.zw, 0.0, 1.0);
}
)";

const char* FRAGMENT = R"(#version 120
uniform sampler2D uImage0;
varying vec2 vUV;
void main() {
    gl_FragColor = texture2D(uImage0, vUV);
}
)";

GLuint compile(GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw core::Error(std::string("Cannot compile the presenter's shader: ") + log);
    }
    return s;
}

}  // namespace

GLPresenter::GLPresenter(SDL_Window* w) : window(w) {
    if (!window || !SDL_GL_GetCurrentContext()) throw core::Error("GLPresenter needs a window with a current GL context");
    if (epoxy_gl_version() < 21) throw core::Error("OpenGL 2.1 or later is required, found " + std::to_string(epoxy_gl_version()));
    GLuint vs = compile(GL_VERTEX_SHADER, VERTEX), fs = compile(GL_FRAGMENT_SHADER, FRAGMENT);
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked here; GL frees it once the program holding it is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) throw core::Error("Cannot link the presenter's shader program");
    posSlot = glGetAttribLocation(program, "aPos");
    uvSlot = glGetAttribLocation(program, "aUV");
    rectUniform = glGetUniformLocation(program, "uRect");
    imageUniform = glGetUniformLocation(program, "uImage0");
    // A unit quad (x, y, u, v); v runs down so buffer row 0 is the top of the screen.
    const float quad[] = {0, 0, 0, 1, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0};
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

GLPresenter::~GLPresenter() {
    // The context may already be gone when the app shuts down in another order.
    if (!SDL_GL_GetCurrentContext()) return;
    if (stageTexture) glDeleteTextures(1, &stageTexture);
    if (overlayTexture) glDeleteTextures(1, &overlayTexture);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (program) glDeleteProgram(program);
}

// The tighter axis sets the scale. An 800 × 600 buffer in a 1920 × 1080 window gets min(2.4, 1.8)
// = 1.8 and offset (240, 0); with wholeSteps the scale drops to 1 and the offset becomes (560,
// 240). If a size is zero or less, the default placement comes back: scale 1 at (0, 0).
GLPresenter::Placement GLPresenter::letterbox(int bw, int bh, int ww, int wh, bool wholeSteps) {
    Placement p;
    if (bw <= 0 || bh <= 0 || ww <= 0 || wh <= 0) return p;
    double s = std::min(static_cast<double>(ww) / bw, static_cast<double>(wh) / bh);
    // Scales below 1 stay fractional, since floor would turn them into 0 and the picture would
    // vanish.
    if (wholeSteps && s >= 1) s = std::floor(s);
    p.scaleX = p.scaleY = s;
    p.offsetX = std::floor((ww - bw * s) / 2);
    p.offsetY = std::floor((wh - bh * s) / 2);
    return p;
}

// Allocates storage only when the size differs from the last upload, and otherwise replaces the
// pixels in place. texW and texH start at 0, so the first real buffer allocates.
void GLPresenter::upload(unsigned int& texture, int& texW, int& texH, const display::Stage::Buffer& b) {
    if (!texture) glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Counted in pixels, not bytes. It goes back to 0 below because it is context state and would
    // skew other uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, b.stride);
    if (texW != b.width || texH != b.height) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, b.width, b.height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, b.pixels);
        texW = b.width;
        texH = b.height;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, b.width, b.height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, b.pixels);
    }
    // Set on each upload, so a change of smoothing shows with the next frame. GL's default
    // minifying filter expects mipmaps, and without them the texture would be incomplete.
    const GLint filter = smoothing ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GLPresenter::drawQuad(unsigned int texture, double x, double y, double w, double h, int winW, int winH) {
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(imageUniform, 0);
    // Window pixels (y down) to clip space (y up).
    const float nx = static_cast<float>(2 * x / winW - 1), ny = static_cast<float>(1 - 2 * (y + h) / winH);
    // In a 1920 × 1080 window, x 240, y 0 and size 1440 × 1080 give corner (-0.75, -1) and size
    // (1.5, 2).
    glUniform4f(rectUniform, nx, ny, static_cast<float>(2 * w / winW), static_cast<float>(2 * h / winH));
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(static_cast<GLuint>(posSlot));
    glEnableVertexAttribArray(static_cast<GLuint>(uvSlot));
    glVertexAttribPointer(static_cast<GLuint>(posSlot), 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    // With a buffer bound, the pointer is a byte offset: a vertex is four floats, 16 bytes, and u,
    // v start at byte 8.
    glVertexAttribPointer(static_cast<GLuint>(uvSlot), 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glDisableVertexAttribArray(static_cast<GLuint>(posSlot));
    glDisableVertexAttribArray(static_cast<GLuint>(uvSlot));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
}

void GLPresenter::present(const display::Stage& stage, const Placement& p) {
    int winW = 0, winH = 0;
    SDL_GL_GetDrawableSize(window, &winW, &winH);
    const display::Stage::Buffer buf = stage.getBuffer();
    // drawQuad() divides by both sizes, so a window without area must stop here.
    if (winW <= 0 || winH <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, winW, winH);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!buf.pixels) return;

    const double x = p.offsetX, y = p.offsetY, w = buf.width * p.scaleX, h = buf.height * p.scaleY;
    upload(stageTexture, stageW, stageH, buf);
    glDisable(GL_BLEND);
    drawQuad(stageTexture, x, y, w, h, winW, winH);

    if (!stage.getCustomObjects().empty()) {
        display::GLFrame frame;
        frame.stageTexture = stageTexture;
        frame.bufferWidth = buf.width;
        frame.bufferHeight = buf.height;
        frame.windowWidth = winW;
        frame.windowHeight = winH;
        frame.viewportX = static_cast<int>(std::lround(x));
        frame.viewportY = static_cast<int>(std::lround(winH - y - h));  // GL counts from the bottom
        frame.viewportWidth = static_cast<int>(std::lround(w));
        frame.viewportHeight = static_cast<int>(std::lround(h));
        for (display::CustomDisplayObject* pass : stage.getCustomObjects()) {
            // Set again for each pass, as the one before may have bound its own target or
            // viewport.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(frame.viewportX, frame.viewportY, frame.viewportWidth, frame.viewportHeight);
            pass->renderGL(frame);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // drawQuad() computes clip coordinates for the whole window, so the viewport must cover it
        // again.
        glViewport(0, 0, winW, winH);
    }
    if (stage.hasOverlay()) {
        upload(overlayTexture, overlayW, overlayH, stage.getOverlay());
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied
        drawQuad(overlayTexture, x, y, w, h, winW, winH);
        glDisable(GL_BLEND);
    }
    // The letterbox bars last, over anything a pass drew outside the stage area.
    glEnable(GL_SCISSOR_TEST);
    // Clamped because a placement may reach past the window. With x 240 and w 1440 in a 1920-wide
    // window, ix0 is 240 and ix1 is 1680, which leaves a 240-pixel bar on each side.
    const int ix0 = std::clamp(static_cast<int>(std::lround(x)), 0, winW), ix1 = std::clamp(static_cast<int>(std::lround(x + w)), 0, winW);
    const int iy0 = std::clamp(static_cast<int>(std::lround(winH - y - h)), 0, winH), iy1 = std::clamp(static_cast<int>(std::lround(winH - y)), 0, winH);
    auto bar = [&](int bx, int by, int bw, int bh) {
        if (bw <= 0 || bh <= 0) return;
        glScissor(bx, by, bw, bh);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    bar(0, 0, ix0, winH);
    bar(ix1, 0, winW - ix1, winH);
    bar(ix0, 0, ix1 - ix0, iy0);
    bar(ix0, iy1, ix1 - ix0, winH - iy1);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace platform::gl
