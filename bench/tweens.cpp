// One logic step of the tween manager over a scene's worth of running tweens (10,000 TweenFloats
// with the linear curve, with an onUpdate each (/1) and without (/0)), beside its floor: the same
// lerp written as a plain loop over 10,000 structs, without the list, the virtual curve or the
// callback.
#include "com/quorbel/utils/motion/Easing.h"
#include "com/quorbel/utils/motion/TweenFloat.h"
#include "com/quorbel/utils/motion/TweenManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace com::quorbel::utils::motion;

namespace {

constexpr int TWEENS = 10000;
// Long enough that no tween ends while the benchmark runs, one ms per step.
constexpr int DURATION = 1 << 30;

void ManagerUpdate(benchmark::State& state) {
    TweenManager::resetStatics();
    std::vector<TweenFloatPtr> tweens;
    tweens.reserve(TWEENS);
    long updates = 0;
    for (int i = 0; i < TWEENS; ++i) {
        auto t = std::make_shared<TweenFloat>();
        t->tween(i, i + 100.0, Easing::linear, DURATION);
        if (state.range(0) != 0) t->doOnUpdate([&updates] { ++updates; });
        tweens.push_back(t);
    }
    for (auto _ : state) {
        TweenManager::update(1);
        benchmark::DoNotOptimize(tweens.front()->value);
    }
    benchmark::DoNotOptimize(updates);
    state.SetItemsProcessed(state.iterations() * TWEENS);
    TweenManager::resetStatics();
}
BENCHMARK(ManagerUpdate)->Arg(0)->Arg(1);

struct Lerp {
    double startValue, endValue, value;
    int time, duration;
};

void PlainLerpLoop(benchmark::State& state) {
    std::vector<Lerp> items(TWEENS);
    for (int i = 0; i < TWEENS; ++i) items[static_cast<std::size_t>(i)] = {double(i), i + 100.0, double(i), 0, DURATION};
    for (auto _ : state) {
        for (Lerp& l : items) {
            l.time = std::min(l.time + 1, l.duration);
            const double f = static_cast<double>(l.time) / l.duration;
            l.value = l.startValue + (l.endValue - l.startValue) * f;
        }
        benchmark::DoNotOptimize(items.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * TWEENS);
}
BENCHMARK(PlainLerpLoop);

}  // namespace
