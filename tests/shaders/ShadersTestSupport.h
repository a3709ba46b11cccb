// Shader tests run under Xvfb with Mesa's software rasteriser: a pattern stage goes through the
// passes and the window is read back, to compare with the formulas computed on the CPU.
#pragma once

#include "com/quorbel/graphics/shaders/BasicShader.h"
#include "com/quorbel/graphics/shaders/PostProcess.h"
#include "platform/core/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLPresenter.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace shadertest {

using namespace platform::display;

class ShaderGLTest : public ::testing::Test {
protected:
    // One server for the whole binary: SDL's video stays connected to it across the suites.
    static void SetUpTestSuite() {
        if (server > 0) return;
        const char* candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
        std::string xvfb;
        for (const char* c : candidates) {
            if (access(c, X_OK) == 0) xvfb = c;
        }
        if (xvfb.empty()) return;
        // A free display number: neither its socket nor its lock file exists, and our server
        // is the one that got it (parallel test processes race for numbers).
        for (int n = 90 + getpid() % 200; n < 400 && server <= 0; ++n) {
            const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n), lock = "/tmp/.X" + std::to_string(n) + "-lock";
            if (std::filesystem::exists(sock) || std::filesystem::exists(lock)) continue;
            const std::string name = ":" + std::to_string(n);
            std::vector<std::string> args{xvfb, name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t fa;
            posix_spawn_file_actions_init(&fa);
            posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
            pid_t pid = -1;
            const int rc = posix_spawn(&pid, xvfb.c_str(), &fa, nullptr, argv.data(), environ);
            posix_spawn_file_actions_destroy(&fa);
            if (rc != 0) return;
            bool alive = true;
            for (int i = 0; i < 100; ++i) {
                if (waitpid(pid, nullptr, WNOHANG) == pid) {
                    alive = false;
                    break;
                }
                if (std::filesystem::exists(sock)) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (!alive) continue;
            if (!std::filesystem::exists(sock)) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
                return;
            }
            server = pid;
            display = n;
            std::atexit(stopServer);
        }
    }

    static void stopServer() {
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
            server = -1;
        }
    }

    void SetUp() override {
        if (server <= 0) GTEST_SKIP() << "Xvfb is not available";
        savedDriver = getenv("SDL_VIDEODRIVER") ? getenv("SDL_VIDEODRIVER") : "";
        setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
    }

    void TearDown() override {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        // SDL's video stays up: quitting it unloads Mesa, whose cached allocations then show as
        // leaks without a library name the suppressions could match.
        if (!savedDriver.empty()) setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
    }

    void open(int w, int h) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window = SDL_CreateWindow("shader test", 0, 0, w, h, SDL_WINDOW_OPENGL);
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


    // ARGB, top row first: gradients in red and green, blue on the diagonal, a white row every
    // seventh row and a black column every eleventh.
    static std::vector<uint32_t> pattern(int w, int h) {
        std::vector<uint32_t> px(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint32_t r = static_cast<uint32_t>(x * 255 / std::max(1, w - 1));
                uint32_t g = static_cast<uint32_t>(y * 255 / std::max(1, h - 1));
                uint32_t b = static_cast<uint32_t>((x * 3 + y * 5) % 256);
                if (y % 7 == 3) r = g = b = 255;
                if (x % 11 == 5) r = g = b = 0;
                px[static_cast<std::size_t>(y * w + x)] = 0xFF000000u | r << 16 | g << 8 | b;
            }
        }
        return px;
    }

    // A stage holding the pixels, then the passes (as the engine's shader layer would).
    std::shared_ptr<Stage> stageOf(int w, int h, const std::vector<uint32_t>& px) {
        auto stage = std::make_shared<Stage>(w, h, 0x000000);
        auto bd = std::make_shared<BitmapData>(w, h, true, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bd->setPixel32(x, y, px[static_cast<std::size_t>(y * w + x)]);
        stage->addChild(std::make_shared<Bitmap>(bd));
        return stage;
    }

    // Runs one frame with the passes on a layer after the picture; the first is captured.
    std::vector<uint32_t> runFrame(Stage& stage, const std::vector<com::quorbel::graphics::shaders::PostProcessPtr>& passes,
                                   int frames = 1) {
        auto layer = std::make_shared<Sprite>();
        for (const auto& p : passes) layer->addChild(p);
        stage.addChild(layer);
        platform::gl::GLPresenter presenter(window);
        presenter.attach(stage);
        for (int i = 0; i < frames; ++i) {
            if (!passes.empty()) passes[0]->capture();
            stage.render();
            presenter.present(stage, platform::gl::GLPresenter::Placement());
        }
        stage.removeChild(layer);
        return readBack(stage.getStageWidth(), stage.getStageHeight());
    }

    static std::vector<uint32_t> headless(const Stage& stage) {
        auto bd = stage.toBitmapData();
        return std::vector<uint32_t>(bd->getPixelBuffer(), bd->getPixelBuffer() + bd->getWidth() * bd->getHeight());
    }

    static inline pid_t server = -1;
    static inline int display = -1;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string savedDriver;
};

using RGBA = std::array<double, 4>;

inline RGBA channels(uint32_t argb) {
    return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0};
}

// The input as the programs see it: T(x, y) of a pixel in GL coordinates (row 0 the bottom),
// clamped at the edges as the textures are.
struct Image {
    int w, h;
    std::vector<uint32_t> top;  // ARGB, top row first
    RGBA at(int x, int glY) const {
        x = std::clamp(x, 0, w - 1);
        glY = std::clamp(glY, 0, h - 1);
        return channels(top[static_cast<std::size_t>((h - 1 - glY) * w + x)]);
    }
};

// Every pixel of the read-back within `tolerance` (in 1/255) of `expect(x, glY)`, clamped to 0..1;
// the alpha only when checkAlpha.
inline ::testing::AssertionResult matches(const std::vector<uint32_t>& shown, const Image& in,
                                          const std::function<RGBA(int, int)>& expect, bool checkAlpha = false,
                                          double tolerance = 2.0) {
    for (int glY = 0; glY < in.h; ++glY) {
        for (int x = 0; x < in.w; ++x) {
            const RGBA got = channels(shown[static_cast<std::size_t>((in.h - 1 - glY) * in.w + x)]);
            const RGBA want = expect(x, glY);
            for (int c = 0; c < (checkAlpha ? 4 : 3); ++c) {
                const double w = std::clamp(want[static_cast<std::size_t>(c)], 0.0, 1.0);
                if (std::abs(got[static_cast<std::size_t>(c)] - w) * 255 > tolerance) {
                    return ::testing::AssertionFailure() << "pixel " << x << "," << glY << " (GL row) channel " << c
                                                         << ": got " << got[static_cast<std::size_t>(c)] * 255
                                                         << ", want " << w * 255;
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Collects the trace lines while alive.
struct TraceLog {
    TraceLog() : saved(platform::core::Trace::handler()) {
        platform::core::Trace::setHandler(
            [this](const platform::core::Dynamic& v, const platform::core::TracePosition&) { lines.push_back(v.toString()); });
    }
    ~TraceLog() { platform::core::Trace::setHandler(saved); }
    bool has(const std::string& part) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    platform::core::TraceHandler saved;
    std::vector<std::string> lines;
};

}  // namespace shadertest
