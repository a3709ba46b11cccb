// One drawn frame of the game road in its busiest room: the render test game's hall
// (tests/support/HallFrameScene.h: RenderHall loaded chunk by chunk, the player with its lantern,
// six walkers, the camera on sector 0), MapDrawStack.update then Stage::render at 480 x 432:
//   still    nothing moves; the lantern is lit, and a re-cast moves a carried light to its actor,
//            which raises the lights flag again: the sector re-casts every frame all the same;
//   still, lantern out: nothing is flagged at all;
//   walking  the seven figures step between frames (the sort and actor-shadow flags raised); the
//            re-cast moves the player's lantern with it, so its shadows move as well;
//   walkers  only the six walkers step, the player and its lantern stand;
//   lantern  the player carries its light a step between frames (its shadows move).
// Where the time goes: the update alone and the render alone in each case, and the update's steps
// one by one (re-cast, actor shadows, wall redraws after each, wall sort, actor sort).
// Each reports ms per frame, its share of a 15.4 ms frame (65 per second), its multiple of a
// memcpy of one frame's pixels measured in the same run, and the heap allocations per frame on
// the main thread. Only the frame's work is timed; the steps between frames are not.
// Aims: still and walking under 5 % of a frame, the lantern under 15 %.
#define ORVINT_ALLOC_COUNTER_DEFINE
#include "../tests/support/AllocCounter.h"
#include "../tests/support/HallFrameScene.h"

#include "isometric/render/LayerDrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/light/WallFaceLighting.h"
#include "../tests/support/TreePaths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using testsupport::HallFrameScene;
using Clock = std::chrono::steady_clock;

constexpr double FRAME_MS = 1000.0 / 65;

HallFrameScene& hall() {
    static HallFrameScene h(std::string(ORVINT_TESTGAMES_DIR) + "/render");
    if (!h.ok()) {
        std::fprintf(stderr, "iso_frame: %s\n", h.failure.c_str());
        for (const auto& e : IsoErrors::state().errorStrings) std::fprintf(stderr, "  %s\n", e.c_str());
        std::exit(1);
    }
    return h;
}

// The floor: one frame's pixels copied; the best of many runs, measured once.
double memcpyMs() {
    static const double ms = [] {
        std::vector<std::uint32_t> from(std::size_t(HallFrameScene::W) * HallFrameScene::H, 0xFF406080u),
            to(from.size());
        double best = 1e9;
        for (int n = 0; n < 2000; ++n) {
            const auto t0 = Clock::now();
            std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
            best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        return best;
    }();
    return ms;
}

// Runs `between` untimed and `timed` timed each iteration, after three warm-up rounds.
template <class Between, class Timed>
void measure(benchmark::State& state, Between between, Timed timed) {
    auto& h = hall();
    (void)h;
    for (int n = 0; n < 3; ++n) {
        between();
        timed();
    }
    const double floor = memcpyMs();
    double total = 0;
    long allocs = 0;
    orvint::test::AllocCounter counter;
    for (auto _ : state) {
        between();
        const long before = counter.count();
        const auto t0 = Clock::now();
        timed();
        const auto t1 = Clock::now();
        allocs += counter.count() - before;
        const double s = std::chrono::duration<double>(t1 - t0).count();
        total += s;
        state.SetIterationTime(s);
    }
    const double frames = double(state.iterations());
    const double ms = total * 1000 / frames;
    state.counters["ms"] = ms;
    state.counters["frame_%"] = 100 * ms / FRAME_MS;
    state.counters["x_memcpy"] = ms / floor;
    state.counters["allocs_per_frame"] = double(allocs) / frames;
    if (!IsoErrors::state().errorStrings.empty()) state.SkipWithError(IsoErrors::state().errorStrings.front().c_str());
}

void nothing() {}

// Every flag of the hall's draw stack down and every wall current: only what the step raises runs.
void settle() {
    auto& h = hall();
    auto& ds = h.drawStack();
    ds.lights_need_updating = false;
    ds.actor_shadows_need_casting = false;
    ds.walls_need_sorting = false;
    ds.actors_need_sorting = false;
    MapDrawStack::update();
}

// ---- whole frames ----

void BM_FrameStill(benchmark::State& state) {
    measure(state, nothing, [] { hall().frame(); });
}
void BM_FrameStillLanternOut(benchmark::State& state) {
    hall().putLanternOut();
    measure(state, nothing, [] { hall().frame(); });
    hall().lightLantern();
}
// The two still frames side by side, for their ratio: each iteration times a block of frames with
// the lantern lit and one with it out, the one that goes first swapped every time, so both blocks
// meet the same minutes of a shared machine (apart, the two figures moved by a third against each
// other between runs). `x_lantern_out` is the ratio of the two blocks' medians; the reported time
// is the lit frame's. The frames after each switch, which re-cast and relight, are not timed.
double median(std::vector<double> values) {
    const std::size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
    return values[mid];
}
void BM_FrameStillBesideLanternOut(benchmark::State& state) {
    constexpr int FRAMES = 50;
    constexpr int SETTLE = 3;
    auto& h = hall();
    bool lit = true;
    auto block = [&](bool lantern) {
        if (lantern != lit) {
            if (lantern) {
                h.lightLantern();
            } else {
                h.putLanternOut();
            }
            lit = lantern;
        }
        for (int n = 0; n < SETTLE; ++n) h.frame();
        const auto t0 = Clock::now();
        for (int n = 0; n < FRAMES; ++n) h.frame();
        return std::chrono::duration<double>(Clock::now() - t0).count() / FRAMES;
    };
    std::vector<double> litFrames, outFrames;
    bool litFirst = true;
    for (auto _ : state) {
        double withLantern = 0;
        double without = 0;
        if (litFirst) {
            withLantern = block(true);
            without = block(false);
        } else {
            without = block(false);
            withLantern = block(true);
        }
        litFirst = !litFirst;
        litFrames.push_back(withLantern);
        outFrames.push_back(without);
        state.SetIterationTime(withLantern);
    }
    if (!lit) h.lightLantern();
    if (litFrames.empty()) return;
    const double litMs = median(litFrames) * 1000;
    const double outMs = median(outFrames) * 1000;
    state.counters["lit_ms"] = litMs;
    state.counters["out_ms"] = outMs;
    state.counters["x_lantern_out"] = litMs / outMs;
    if (!IsoErrors::state().errorStrings.empty()) state.SkipWithError(IsoErrors::state().errorStrings.front().c_str());
}
void BM_FrameWalking(benchmark::State& state) {
    measure(state, [] { hall().walk(); }, [] { hall().frame(); });
}
void BM_FrameWalkers(benchmark::State& state) {
    measure(state, [] { hall().walk(false); }, [] { hall().frame(); });
}
void BM_FrameLantern(benchmark::State& state) {
    measure(state, [] { hall().carryLantern(); }, [] { hall().frame(); });
}

// ---- the two halves ----

void BM_UpdateStill(benchmark::State& state) {
    measure(state, nothing, [] { MapDrawStack::update(); });
}
void BM_UpdateWalking(benchmark::State& state) {
    measure(state, [] { hall().walk(); }, [] { MapDrawStack::update(); });
}
void BM_UpdateWalkers(benchmark::State& state) {
    measure(state, [] { hall().walk(false); }, [] { MapDrawStack::update(); });
}
void BM_UpdateLantern(benchmark::State& state) {
    measure(state, [] { hall().carryLantern(); }, [] { MapDrawStack::update(); });
}
void BM_RenderStill(benchmark::State& state) {
    measure(state, nothing, [] { hall().stage->render(); });
}
// The render after the walls were redrawn: each redrawn face's image is uploaded anew.
void BM_RenderAfterWalking(benchmark::State& state) {
    measure(state, [] {
        hall().walk();
        MapDrawStack::update();
    }, [] { hall().stage->render(); });
}

// ---- the update's steps ----

void BM_StepRecast(benchmark::State& state) {
    measure(state, settle, [] { hall().sector->reCastShadows(); });
}
void BM_StepActorShadows(benchmark::State& state) {
    measure(state, settle, [] { hall().sector->castActorShadows(); });
}
// The redraw an actor-shadow pass leaves: the floors and the walls that held actor shadows.
void BM_StepRedrawAfterActorShadows(benchmark::State& state) {
    measure(state, [] {
        settle();
        hall().sector->castActorShadows();
    }, [] { MapDrawStack::update(); });
}
// The redraw a re-cast leaves: every wall.
void BM_StepRedrawAll(benchmark::State& state) {
    measure(state, [] {
        settle();
        hall().staleWalls();
    }, [] { MapDrawStack::update(); });
}
void BM_StepWallSort(benchmark::State& state) {
    measure(state, [] {
        settle();
        hall().drawStack().sortWallsFlag();
    }, [] { MapDrawStack::update(); });
}
// The actors' pass over every layer after the figures stepped.
void BM_StepActorSort(benchmark::State& state) {
    measure(state, [] {
        hall().walk();
        settle();
        hall().drawStack().sortActorsFlag();
    }, [] { MapDrawStack::update(); });
}

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<std::uint32_t> from(std::size_t(HallFrameScene::W) * HallFrameScene::H, 0xFF406080u), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(from.size() * sizeof(std::uint32_t)));
}

#define FRAME_BENCHMARK(name) BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMicrosecond)
FRAME_BENCHMARK(BM_FrameStill);
FRAME_BENCHMARK(BM_FrameStillLanternOut);
// Pairs of blocks enough for the ratio's median to hold between runs; few enough for the
// sanitizer build's brief run in the tests.
FRAME_BENCHMARK(BM_FrameStillBesideLanternOut)->Iterations(21);
FRAME_BENCHMARK(BM_FrameWalking);
FRAME_BENCHMARK(BM_FrameWalkers);
FRAME_BENCHMARK(BM_FrameLantern);
FRAME_BENCHMARK(BM_UpdateStill);
FRAME_BENCHMARK(BM_UpdateWalking);
FRAME_BENCHMARK(BM_UpdateWalkers);
FRAME_BENCHMARK(BM_UpdateLantern);
FRAME_BENCHMARK(BM_RenderStill);
FRAME_BENCHMARK(BM_RenderAfterWalking);
FRAME_BENCHMARK(BM_StepRecast);
FRAME_BENCHMARK(BM_StepActorShadows);
FRAME_BENCHMARK(BM_StepRedrawAfterActorShadows);
FRAME_BENCHMARK(BM_StepRedrawAll);
FRAME_BENCHMARK(BM_StepWallSort);
// Its step takes about a microsecond after a walk and relight of about 600: held to the usual half
// second of timed work, it ran half a million walks a repetition, half an hour for the program.
FRAME_BENCHMARK(BM_StepActorSort)->MinTime(0.002);
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
