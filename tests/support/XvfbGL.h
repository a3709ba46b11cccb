// GL tests on a real context: an Xvfb of our own with Mesa's software rasteriser, one server for
// the whole binary, since SDL's video stays connected to it across the suites.
#pragma once

#include "ChildProcess.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLApi.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class XvfbGLTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (server) return;
        server = new e2e::Xvfb();
        std::atexit([] {
            delete server;
            server = nullptr;
        });
    }

    void SetUp() override {
        if (!server || server->display.empty()) GTEST_SKIP() << "Xvfb is not available";
        savedDriver = getenv("SDL_VIDEODRIVER") ? getenv("SDL_VIDEODRIVER") : "";
        setenv("DISPLAY", server->display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        // No rasteriser or cache threads: the leak checker stops every thread at exit, and Mesa's
        // idle workers have made it crash on loaded machines.
        setenv("LP_NUM_THREADS", "0", 1);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
    }

    void TearDown() override {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        context = nullptr;
        window = nullptr;
        // SDL's video stays up: quitting it unloads Mesa, whose cached allocations then show as
        // leaks without a library name the suppressions could match.
        if (!savedDriver.empty()) setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
    }

    // A window of w x h with a GL 2.1 context, current.
    void open(int w, int h, const char* title = "GL test") {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window = SDL_CreateWindow(title, 0, 0, w, h, SDL_WINDOW_OPENGL);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        context = SDL_GL_CreateContext(window);
        ASSERT_NE(context, nullptr) << SDL_GetError();
        SDL_GL_MakeCurrent(window, context);
    }

    // The back buffer as ARGB rows, top row first.
    std::vector<uint32_t> readBack(int w, int h) {
        glFinish();
        std::vector<uint32_t> px(static_cast<std::size_t>(w) * h);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, px.data());
        std::vector<uint32_t> top(px.size());
        for (int y = 0; y < h; ++y) std::copy_n(px.begin() + (h - 1 - y) * w, w, top.begin() + y * w);
        return top;
    }

    // The same stage drawn by the software renderer.
    static std::vector<uint32_t> headless(const platform::display::Stage& stage) {
        auto bd = stage.toBitmapData();
        return std::vector<uint32_t>(bd->getPixelBuffer(), bd->getPixelBuffer() + bd->getWidth() * bd->getHeight());
    }

    static inline e2e::Xvfb* server = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string savedDriver;
};

}  // namespace testsupport
