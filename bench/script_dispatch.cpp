// The cost of messages by name and of the timed-task walk, each beside a baseline in the same run:
// a shout to 16 behaviours (member looked up by name in each script's class, arguments passed as
// a list) against 16 direct virtual calls; one step of 1000 timed tasks against a loop that counts
// down 1000 plain timers, once with no task due and once with every task firing.
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/SceneScript.h"
#include "com/quorbel/behavior/TimedTask.h"
#include "platform/core/ClassBuilder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace benchdispatch {

class Ticker : public com::quorbel::behavior::SceneScript {
public:
    std::int64_t ticks = 0;
};

// The baseline: the same work behind a virtual call.
class Direct {
public:
    virtual ~Direct() = default;
    virtual platform::core::Dynamic tick(const platform::core::Dynamic& arg) = 0;
};

class DirectTicker : public Direct {
public:
    platform::core::Dynamic tick(const platform::core::Dynamic& arg) override {
        ticks += arg.getInt();
        return platform::core::Dynamic(static_cast<std::int32_t>(ticks));
    }
    std::int64_t ticks = 0;
};

}  // namespace benchdispatch

ORVINT_REGISTER_CLASS(benchdispatch::Ticker, "bench.dispatch.Ticker", com::quorbel::behavior::SceneScript) {
    c.rawMethod("_customEvent_tick", [](benchdispatch::Ticker& t, platform::core::DynamicArray& args) {
        t.ticks += args.empty() ? 0 : args[0].getInt();
        return platform::core::Dynamic(static_cast<std::int32_t>(t.ticks));
    });
}

namespace {

using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::BehaviorManager;
using com::quorbel::behavior::TimedTask;
using platform::core::Dynamic;

constexpr int BEHAVIORS = 16;
constexpr int TASKS = 1000;

void BM_ShoutByNameTo16(benchmark::State& state) {
    BehaviorManager manager;
    for (int i = 0; i < BEHAVIORS; ++i) {
        // Attached by hand: no engine, so the class is not resolved; the script is set directly.
        auto b = std::make_shared<Behavior>(Dynamic(), nullptr, i, "B" + std::to_string(i), "bench.dispatch.Ticker",
                                            true, false, Behavior::Attributes{}, "scene", false);
        b->script = std::make_shared<benchdispatch::Ticker>();
        manager.add(b);
    }
    const Dynamic args = Dynamic::array({Dynamic(1)});
    for (auto _ : state) {
        Dynamic result = manager.call("_customEvent_tick", args);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * BEHAVIORS);
}
BENCHMARK(BM_ShoutByNameTo16);

void BM_DirectVirtualCallsTo16(benchmark::State& state) {
    std::vector<std::unique_ptr<benchdispatch::Direct>> targets;
    for (int i = 0; i < BEHAVIORS; ++i) targets.push_back(std::make_unique<benchdispatch::DirectTicker>());
    const Dynamic arg(1);
    for (auto _ : state) {
        Dynamic result;
        for (auto& t : targets) result = t->tick(arg);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * BEHAVIORS);
}
BENCHMARK(BM_DirectVirtualCallsTo16);

// One logic step over 1000 tasks: none due (a long period), or all due (period of one step).
void BM_TaskWalk1000(benchmark::State& state) {
    const bool firing = state.range(0) != 0;
    std::int64_t calls = 0;
    std::vector<std::shared_ptr<TimedTask>> tasks;
    for (int i = 0; i < TASKS; ++i) {
        tasks.push_back(std::make_shared<TimedTask>([&calls](TimedTask&) { ++calls; }, firing ? 10 : 1000000000,
                                                    true));
    }
    for (auto _ : state) {
        for (auto& t : tasks) t->update(10);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * TASKS);
}
BENCHMARK(BM_TaskWalk1000)->Arg(0)->Arg(1);

void BM_PlainTimerLoop1000(benchmark::State& state) {
    const bool firing = state.range(0) != 0;
    std::int64_t calls = 0;
    std::vector<std::int32_t> timers(TASKS, firing ? 10 : 1000000000);
    for (auto _ : state) {
        for (auto& t : timers) {
            t -= 10;
            if (t < 1) {
                ++calls;
                t += 10;
            }
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * TASKS);
}
BENCHMARK(BM_PlainTimerLoop1000)->Arg(0)->Arg(1);

}  // namespace
