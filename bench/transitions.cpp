// The per-frame work of the mosaic and the slide on a 1920 x 1080 screen, each beside a memcpy of
// one frame (the floor: every pixel of the shown image is written once per frame).
//   pixelize p = 2: the most blocks (one sample per 4 pixels); p = 15: long runs per block.
//   slide: two scene draws and two full-screen bitmap draws into bitmap data, one refill.
#include "../tests/support/EngineTestSupport.h"
#include "com/quorbel/graphics/transitions/PixelizeTransition.h"
#include "com/quorbel/graphics/transitions/SlideTransition.h"
#include "com/quorbel/utils/motion/TweenManager.h"
#include "platform/display/Shape.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace com::quorbel::graphics::transitions;

namespace {

constexpr int W = 1920;
constexpr int H = 1080;

// A bare engine on a 1920 x 1080 screen at scale 1 whose scene is a few coloured rectangles.
struct Screen {
    Screen() {
        auto& s = com::quorbel::Engine::state();
        s.SCALE = 1;
        s.screenWidth = W;
        s.screenHeight = H;
        auto& g = *bare.engine->colorLayer->getGraphics();
        g.clear();
        g.beginFill(0x203040);
        g.drawRect(0, 0, W, H);
        g.endFill();
        auto scene = std::make_shared<platform::display::Shape>();
        for (int i = 0; i < 16; ++i) {
            scene->getGraphics()->beginFill(0x102030u * static_cast<std::uint32_t>(i + 1));
            scene->getGraphics()->drawRect((i * 97) % (W - 200), (i * 61) % (H - 150), 200, 150);
            scene->getGraphics()->endFill();
        }
        bare.engine->master->addChild(scene);
    }
    testsupport::BareEngine bare{W, H};
};

void pixelize(benchmark::State& state, int p) {
    Screen screen;
    auto t = std::make_shared<PixelizeTransition>(1000.0, p, p);
    t->start();
    t->draw(nullptr);
    for (auto _ : state) {
        t->draw(nullptr);
        benchmark::DoNotOptimize(t->displayImg->getPixelBuffer());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * W * H * 4);
}

void BM_PixelizeDrawP2(benchmark::State& state) { pixelize(state, 2); }
BENCHMARK(BM_PixelizeDrawP2)->Unit(benchmark::kMillisecond);

void BM_PixelizeDrawP15(benchmark::State& state) { pixelize(state, 15); }
BENCHMARK(BM_PixelizeDrawP15)->Unit(benchmark::kMillisecond);

void BM_SlideDraw(benchmark::State& state) {
    Screen screen;
    auto t = std::make_shared<SlideTransition>(screen.bare.engine->master, screen.bare.engine->colorLayer, 1.0,
                                               SlideTransition::SLIDE_LEFT);
    t->start();
    // Half a screen along, so both pictures are drawn at an offset.
    for (int i = 0; i < 50; ++i) com::quorbel::utils::motion::TweenManager::update(10);
    t->update(10);
    t->draw(nullptr);
    for (auto _ : state) {
        t->draw(nullptr);
        benchmark::DoNotOptimize(t->drawBitmap->getPixelBuffer());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * W * H * 4);
}
BENCHMARK(BM_SlideDraw)->Unit(benchmark::kMillisecond);

void BM_MemcpyOneFrame(benchmark::State& state) {
    std::vector<std::uint32_t> a(static_cast<std::size_t>(W) * H, 0xFF203040), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * W * H * 4);
}
BENCHMARK(BM_MemcpyOneFrame)->Unit(benchmark::kMillisecond);

}  // namespace
