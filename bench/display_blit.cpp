// The hottest drawing road: a bitmap fill with a pure translation over an axis-aligned
// rectangle (one per actor per frame), which the renderer turns into a plain blit; beside it
// the same fill at a fractional offset (Cairo's general path) and a memcpy of the bytes.
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

using namespace platform::display;
using platform::geom::Matrix;

namespace {

constexpr int SIZE = 64;
constexpr int FILLS = 100;

void fillScene(benchmark::State& state, double offset) {
    auto stage = std::make_shared<Stage>(480, 432, 0);
    auto img = std::make_shared<BitmapData>(SIZE, SIZE, true, 0xC0806040);
    auto shape = std::make_shared<Shape>();
    stage->addChild(shape);
    auto draw = [&] {
        auto& g = *shape->getGraphics();
        g.clear();
        for (int i = 0; i < FILLS; ++i) {
            const double x = (i * 29) % (480 - SIZE) + offset, y = (i * 17) % (432 - SIZE);
            Matrix m(1, 0, 0, 1, x, y);
            g.beginBitmapFill(img, &m, false, false);
            g.drawRect(x, y, SIZE, SIZE);
            g.endFill();
        }
    };
    draw();
    stage->render();
    for (auto _ : state) {
        draw();
        stage->render();
        benchmark::DoNotOptimize(stage->getBuffer().pixels);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * FILLS);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FILLS * SIZE * SIZE * 4);
}

void BM_TranslatedBitmapFillBlit(benchmark::State& state) { fillScene(state, 0); }
BENCHMARK(BM_TranslatedBitmapFillBlit)->Unit(benchmark::kMicrosecond);

void BM_FractionalBitmapFill(benchmark::State& state) { fillScene(state, 0.5); }
BENCHMARK(BM_FractionalBitmapFill)->Unit(benchmark::kMicrosecond);

void BM_MemcpySameBytes(benchmark::State& state) {
    std::vector<uint32_t> a(SIZE * SIZE * FILLS, 0xC0806040), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FILLS * SIZE * SIZE * 4);
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
