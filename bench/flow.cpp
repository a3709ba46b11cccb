// The game's flow on the built game (build/game), started headless by HeadlessGame.h.
//
// --- room ---
// BM_RoomLoad: scene 30 entered afresh over the Foyer, then its chunked load driven one step at a
// time as the loading scene's drawing listener drives it (one step per drawn frame); the time is
// the longest single step of the load, the step a frame must hold. BM_RoomLoadBaseline: one
// Stage::render of the same room, the frame's own drawing. Both read against 15.4 ms (a frame at
// 60 Hz less the engine's share).
#include "HeadlessGame.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "isometric/OrvintEngine.h"
#include "platform/display/Stage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

using com::quorbel::behavior::Script;

constexpr double FRAME_BUDGET_MS = 15.4;

[[noreturn]] void stop(const std::string& why) { benchgame::stop("flow", why); }

// The game's libraries read and its maps prepared once, the game begun: what the boot console
// leaves behind before "launch" and New Game.
benchgame::HeadlessGame& game() {
    static benchgame::HeadlessGame g(ORVINT_GAME_DIR, "flow");
    static const bool ready = [] {
        const auto libraries = OrvintEngine::readIndex("orvint.xml");
        if (libraries.empty()) stop("orvint.xml lists no library");
        for (const auto& library : libraries) OrvintEngine::readAssets(library);
        OrvintEngine::startMapProcessing();
        for (int i = 0; i < 100 && !OrvintEngine::processNextMap(); ++i) {
        }
        if (!OrvintEngine::beginGame("BEX")) stop("the game BEX did not begin");
        return true;
    }();
    (void)ready;
    return g;
}

// Scene 30 anew, its logic run until the loading scene has started the load (no frame drawn, so
// nothing but the caller loads).
void enterRoomScene(benchgame::HeadlessGame& g) {
    g.engine->switchScene(30);
    for (int i = 0; i < 10 && OrvintEngine::chunksToLoad() == 0; ++i) g.engine->update(10);
    for (int i = 0; i < 3; ++i) g.engine->update(10);
    if (!g.engine->scene || g.engine->scene->ID != 30) stop("scene 30 was not entered");
}

void BM_RoomLoad(benchmark::State& state) {
    auto& g = game();
    double longest = 0;
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        enterRoomScene(g);
        state.ResumeTiming();
        double worst = 0;
        bool done = false;
        steps = 0;
        while (!done && steps < 10000) {
            const auto t0 = std::chrono::steady_clock::now();
            done = OrvintEngine::loadNextChunk();
            const auto t1 = std::chrono::steady_clock::now();
            worst = std::max(worst, std::chrono::duration<double>(t1 - t0).count());
            ++steps;
        }
        if (!done) stop("the Foyer's load did not end");
        state.SetIterationTime(worst);
        longest = std::max(longest, worst);
    }
    state.counters["steps"] = steps;
    state.counters["longest_ms"] = longest * 1000;
    state.counters["share_of_15.4ms"] = longest * 1000 / FRAME_BUDGET_MS;
}
BENCHMARK(BM_RoomLoad)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_RoomLoadBaseline(benchmark::State& state) {
    auto& g = game();
    enterRoomScene(g);
    while (!OrvintEngine::loadNextChunk()) {
    }
    for (auto _ : state) g.stage->render();
    // Seconds per render over the budget's seconds.
    state.counters["share_of_15.4ms"] = benchmark::Counter(
        FRAME_BUDGET_MS / 1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoomLoadBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
