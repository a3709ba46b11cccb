// One World.update of a busy 32 x 32 x 2 map: 50 mobiles (30 pawns chasing the player, 10 cameras,
// 10 spike traps), 20 projectiles in flight (topped up between steps) and 4 fire-ball walls, beside
// "baseline": the same step with every brain stopped, so each think returns at once. The engine's
// timers (timed blows, trap timers) run between the timed steps, outside the figure. The goal is
// under 0.25 ms a step.
#include "../tests/isometric/character/CharWorldScene.h"

#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <benchmark/benchmark.h>

namespace {

void run(benchmark::State& state, bool thinking) {
    platform::core::StaticStates::resetAll();
    platform::core::Trace::setHandler({});
    {
        chartest::CharWorldScene scene;
        scene.thinking(thinking);
        for (int i = 0; i < 200; ++i) {
            scene.step();
            scene.topUpProjectiles();
        }
        double flying = 0;
        for (auto _ : state) {
            scene.worldUpdate();
            state.PauseTiming();
            scene.timers();
            flying += double(scene.projectiles());
            scene.topUpProjectiles();
            state.ResumeTiming();
        }
        state.counters["projectiles"] = flying / double(state.iterations());
        state.counters["mobiles"] = double(scene.mobiles.size());
    }
    platform::core::StaticStates::resetAll();
}

void BM_WorldStep(benchmark::State& state) { run(state, true); }
void BM_WorldStepWithoutThinking(benchmark::State& state) { run(state, false); }

BENCHMARK(BM_WorldStep)->Name("World.update")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldStepWithoutThinking)->Name("baseline")->Unit(benchmark::kMicrosecond);

}  // namespace
