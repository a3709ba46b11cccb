// The graphics test's loads on the display list, each beside a baseline in the same run:
//  - "5": flat copies of the 32 x 16 test tile (1,000 a press; 1,000 and 5,000 here) at the test's
//    random places on a 480 x 432 stage, drawn by Stage::render, against the same bitmaps
//    composited straight through pixman into a frame of the same size;
//  - "4": a chain 1,000 levels deep (998 copies), each the child of the one before it (offset as the test offsets
//    them, so most of the chain lies off screen), through Stage::render, against pixman
//    composites at the same absolute places;
//  - "6": the 2,000 loose copies re-stacked by height (a stable sort of the children by their y,
//    each moved to the bottom in turn, as the test does), against std::stable_sort of the same keys;
//  - `drawtest`: the engine's in-place transposition of the 384 x 384 test image, against a plain
//    transposing loop over a uint32_t array of the same size.
// Counters: µs and the share of a 15.4 ms frame.
#include "isometric/OrvintEngine.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Surface.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

using namespace platform::display;

namespace {

constexpr double FRAME_MS = 15.4;
constexpr int W = 480, H = 432, TILE_W = 32, TILE_H = 16;
// The renderer draws 1,000 levels below the stage: the layer and each copy's bitmap take two.
constexpr int CHAIN = 998;

// The share of a 15.4 ms frame one iteration takes (the benchmark's own time is per iteration).
void report(benchmark::State& state, double seconds) {
    if (state.iterations() > 0) state.counters["frame_%"] = 100 * seconds / double(state.iterations()) / (FRAME_MS / 1000);
}

struct Timed {
    std::chrono::steady_clock::time_point from = std::chrono::steady_clock::now();
    double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count(); }
};

std::shared_ptr<BitmapData> tile() {
    auto data = std::make_shared<BitmapData>(TILE_W, TILE_H, true, 0x00000000);
    // A diamond, as the test tile: opaque inside, clear at the corners.
    for (int y = 0; y < TILE_H; ++y)
        for (int x = 0; x < TILE_W; ++x)
            if (std::abs(x - TILE_W / 2 + 0.5) / (TILE_W / 2) + std::abs(y - TILE_H / 2 + 0.5) / (TILE_H / 2) <= 1)
                data->getPixelBuffer()[y * TILE_W + x] = 0xFF80A060;
    data->writeBack();
    return data;
}

// The test's places: x in 0..352, y in 0..304.
struct Places {
    std::vector<int> x, y;
    explicit Places(int n) {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> column(0, 352), row(0, 304);
        for (int i = 0; i < n; ++i) {
            x.push_back(column(random));
            y.push_back(row(random));
        }
    }
};

std::shared_ptr<Sprite> copyOf(const std::shared_ptr<BitmapData>& data, int x, int y) {
    auto s = std::make_shared<Sprite>();
    s->addChild(std::make_shared<Bitmap>(data));
    s->setX(x);
    s->setY(y);
    return s;
}

// The stage the test draws on, with a copy of the tile at each place; `chained` nests each copy in
// the one before it, offset by the test's half-tile so that its place is relative.
struct Scene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(W, H, 0x000000);
    std::shared_ptr<Sprite> layer = std::make_shared<Sprite>();
    std::shared_ptr<BitmapData> data = tile();
    std::vector<std::shared_ptr<Sprite>> copies;
    std::vector<int> absX, absY;

    Scene(int n, bool chained) {
        stage->addChild(layer);
        const Places p(n);
        std::shared_ptr<Sprite> parent;
        int ax = 0, ay = 0;
        for (int i = 0; i < n; ++i) {
            const int x = chained && parent ? p.x[i] - TILE_W / 2 : p.x[i];
            const int y = chained && parent ? p.y[i] - TILE_H / 2 : p.y[i];
            auto c = copyOf(data, x, y);
            ax = chained ? ax + x : x;
            ay = chained ? ay + y : y;
            absX.push_back(ax);
            absY.push_back(ay);
            (chained && parent ? static_cast<DisplayObjectContainer&>(*parent) : *layer).addChild(c);
            if (chained) parent = c;
            copies.push_back(c);
        }
    }
};

void BM_StageCopies(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    const Timed t;
    for (auto _ : state) {
        scene.stage->render();
        benchmark::DoNotOptimize(scene.stage->getBuffer().pixels);
    }
    report(state, t.seconds());
}
BENCHMARK(BM_StageCopies)->ArgNames({"copies", "chain"})->Args({1000, 0})->Args({5000, 0})->Args({CHAIN, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_DirectPixmanCopies(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    std::vector<std::uint32_t> pixels(std::size_t(W) * H);
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, pixels.data(), W * 4);
    scene.stage->render();  // the bitmap's surface made, as the renderer makes it
    pixman_image_t* source = scene.data->getSurface()->pixman;
    const Timed t;
    for (auto _ : state) {
        pixman_fill(pixels.data(), W, 32, 0, 0, W, H, 0xFF000000u);
        for (std::size_t i = 0; i < scene.absX.size(); ++i) {
            const int x = scene.absX[i], y = scene.absY[i];
            if (x + TILE_W <= 0 || y + TILE_H <= 0 || x >= W || y >= H) continue;
            pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target, 0, 0, 0, 0, x, y, TILE_W, TILE_H);
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    const double seconds = t.seconds();
    pixman_image_unref(target);
    report(state, seconds);
}
BENCHMARK(BM_DirectPixmanCopies)->ArgNames({"copies", "chain"})->Args({1000, 0})->Args({5000, 0})->Args({CHAIN, 1})
    ->Unit(benchmark::kMicrosecond);

// "6" on the 2,000 copies of two presses of "5": sorted by y, then each in turn to the bottom (the
// last sorted lowest), in one pass as the test does it, and by a move each as it did before.
template <bool ONE_PASS>
void restack(benchmark::State& state) {
    Scene scene(2000, false);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto list = scene.copies;
        std::shuffle(list.begin(), list.end(), std::mt19937(3));
        state.ResumeTiming();
        const Timed t;
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->getY() < b->getY(); });
        if (ONE_PASS) {
            scene.layer->placeFirst(std::vector<DisplayObjectPtr>(list.rbegin(), list.rend()));
        } else {
            for (const auto& c : list) scene.layer->setChildIndex(c, 0);
        }
        benchmark::DoNotOptimize(scene.layer->getChildAt(0));
        seconds += t.seconds();
    }
    report(state, seconds);
}
void BM_Restack(benchmark::State& state) { restack<true>(state); }
BENCHMARK(BM_Restack)->Unit(benchmark::kMicrosecond);
void BM_RestackByMoves(benchmark::State& state) { restack<false>(state); }
BENCHMARK(BM_RestackByMoves)->Unit(benchmark::kMicrosecond);

void BM_StableSortKeys(benchmark::State& state) {
    const Places p(2000);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto keys = p.y;
        std::shuffle(keys.begin(), keys.end(), std::mt19937(3));
        state.ResumeTiming();
        const Timed t;
        std::stable_sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
        seconds += t.seconds();
    }
    report(state, seconds);
}
BENCHMARK(BM_StableSortKeys)->Unit(benchmark::kMicrosecond);

void BM_Drawtest(benchmark::State& state) {
    auto image = std::make_shared<BitmapData>(384, 384, true, 0xFF204060);
    OrvintEngine::settempimage(image);
    const Timed t;
    for (auto _ : state) {
        OrvintEngine::drawtest();
        benchmark::DoNotOptimize(image->getPixelBuffer());
    }
    report(state, t.seconds());
    OrvintEngine::settempimage(nullptr);
}
BENCHMARK(BM_Drawtest)->Unit(benchmark::kMicrosecond);

void BM_TransposingLoop(benchmark::State& state) {
    std::vector<std::uint32_t> pixels(384 * 384, 0xFF204060);
    const Timed t;
    for (auto _ : state) {
        for (int i = 0; i < 384; ++i)
            for (int j = 0; j < 320; ++j) {
                const std::uint32_t from = pixels[std::size_t(j) * 384 + std::size_t(i)];
                std::uint32_t& to = pixels[std::size_t(i) * 384 + std::size_t(j)];
                to = (to & 0xFF000000u) | (from & 0x00FFFFFFu);
            }
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    report(state, t.seconds());
}
BENCHMARK(BM_TransposingLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
