// Shader tests run under Xvfb with Mesa's software rasteriser: a pattern stage goes through the
// passes and the window is read back, to compare with the formulas computed on the CPU.
#pragma once

#include "com/quorbel/graphics/shaders/BasicShader.h"
#include "com/quorbel/graphics/shaders/PostProcess.h"
#include "platform/core/Trace.h"
#include "platform/core/TracePosition.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLApi.h"
#include "platform/gl/GLPresenter.h"
#include "../support/XvfbGL.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace shadertest {

using namespace platform::display;

class ShaderGLTest : public testsupport::XvfbGLTest {
protected:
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
