// One drawn frame of the bucket road: DrawStack.doDrawStack over a lit room (tests/support/
// BucketScene.h: raw floor tiles on plane 0, wall pieces on planes 1 and 2, a mode-1 lit crate with
// its faded overlays, moved through the draw registry, four lamps) on a 480 x 432 stage; alone, with
// the stage's render, and with every light recomputed each frame; beside a memcpy of one frame's
// pixels. Each reports the pieces drawn per frame and the heap allocations per frame on the main
// thread (0 for a steady frame).
#define ORVINT_ALLOC_COUNTER_DEFINE
#include "../tests/support/AllocCounter.h"
#include "../tests/support/BucketScene.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using testsupport::BucketScene;

// What the scene shows; a test game's scene can take the hand-made room's place here.
constexpr BucketScene::Content CONTENT = &BucketScene::room;

BucketScene& scene() {
    static BucketScene s(CONTENT);
    return s;
}

void report(benchmark::State& state, const orvint::test::AllocCounter& counter) {
    const double frames = double(state.iterations());
    state.counters["pieces"] = double(DrawStack::state().population);
    state.counters["allocs_per_frame"] = double(counter.count()) / frames;
    state.SetItemsProcessed(std::int64_t(state.iterations()) * DrawStack::state().population);
}

void BM_BucketDraw(benchmark::State& state) {
    auto& s = scene();
    for (int n = 0; n < 3; ++n) s.frame();
    orvint::test::AllocCounter counter;
    for (auto _ : state) s.frame();
    report(state, counter);
}
BENCHMARK(BM_BucketDraw)->Unit(benchmark::kMicrosecond);

void BM_BucketDrawAndRender(benchmark::State& state) {
    auto& s = scene();
    for (int n = 0; n < 3; ++n) {
        s.frame();
        s.render();
    }
    orvint::test::AllocCounter counter;
    for (auto _ : state) {
        s.frame();
        s.render();
        benchmark::DoNotOptimize(s.stage->getBuffer().pixels);
    }
    report(state, counter);
}
BENCHMARK(BM_BucketDrawAndRender)->Unit(benchmark::kMicrosecond);

// Every lit actor flagged before each frame, as after a light moved: the crate is recomputed in
// the pass that draws it.
void BM_BucketDrawRelit(benchmark::State& state) {
    auto& s = scene();
    for (int n = 0; n < 3; ++n) s.frame();
    orvint::test::AllocCounter counter;
    for (auto _ : state) {
        IsometricLight::updateAllLights();
        s.frame();
    }
    report(state, counter);
}
BENCHMARK(BM_BucketDrawRelit)->Unit(benchmark::kMicrosecond);

// The floor: one frame's pixels copied.
void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<std::uint32_t> from(std::size_t(BucketScene::W) * BucketScene::H, 0xFF406080u), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(from.size() * sizeof(std::uint32_t)));
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
