// One logic step plus the drawing pass of a bare engine with 8 layers, 500 update listeners and
// 500 running tweens, beside a plain loop making the same 500 listener calls and 500 tween steps
// through std::function (what the engine's own work costs on top). Each reports the heap
// allocations per step on the main thread, 0 once the scene is up.
#define ORVINT_ALLOC_COUNTER_DEFINE
#include "../tests/support/AllocCounter.h"
#include "../tests/support/EngineStepScene.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace {

constexpr int LISTENERS = 500;
constexpr int TWEENS = 500;

// Arguments: listeners, tweens. The parts alone show where the step's time goes.
void BM_EngineStepAndDraw(benchmark::State& state) {
    testsupport::EngineStepScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (int n = 0; n < 5; ++n) scene.frame();
    orvint::test::AllocCounter counter;
    for (auto _ : state) scene.frame();
    benchmark::DoNotOptimize(scene.sum);
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(counter.count()) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EngineStepAndDraw)->Args({LISTENERS, TWEENS})->Args({LISTENERS, 0})->Args({0, TWEENS})->Args({0, 0});

// The floor: the listeners' bodies and the tweens' linear steps, called through std::function.
void BM_PlainStdFunctionLoop(benchmark::State& state) {
    double sum = 0;
    std::vector<std::function<void(double)>> listeners;
    for (int n = 0; n < LISTENERS; ++n) listeners.emplace_back([&sum](double elapsed) { sum += elapsed; });
    struct Tween {
        double time = 0, duration = 1e9, value = 0;
    };
    std::vector<Tween> tweens(TWEENS);
    std::vector<std::function<void(Tween&, int)>> steps(
        TWEENS, [](Tween& t, int ms) {
            t.time = t.time + ms < t.duration ? t.time + ms : t.duration;
            t.value = t.time / t.duration;
        });
    orvint::test::AllocCounter counter;
    for (auto _ : state) {
        for (std::size_t i = tweens.size(); i-- > 0;) steps[i](tweens[i], 10);
        for (auto& l : listeners) l(10.0);
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(tweens.data());
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(counter.count()) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PlainStdFunctionLoop);

}  // namespace
