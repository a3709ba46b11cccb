// Relighting the hall (bench/IsoHall.h): one SectorDrawStack.update with the lights flag raised
// (recast with the lantern, the actor-shadow pass, every wall redrawn), back to back with the
// lantern still and with the player stepping to and fro (the lantern moves every relight, as when
// walking), and once a frame while walking (the pool's threads asleep in between, as in the game);
// the recast alone, still and walking; the redraw alone in light-pixel evaluations (one light copy
// tested at one lit pixel) per second, as the update makes it (one batch) and wall by wall; each on
// one, two and four threads and on the game's own count, with the allocations each makes; beside a
// plain loop over the same faces' pixels that reads both source images and writes the ambient
// blend. Faces drawn again from unchanged inputs keep their images
// (WallFaceLighting.keepUnchanged): the pixel walk is measured with that off, and the relight with
// the lantern still once more with it on. Beside the relight: the same on the 256-bit loops where
// the processor has wider ones, and the colour model's floor (its own loop alone over the same
// light-pixels). Beside each relight's wall time, `cpu_all_us`: every thread's processor time a
// relight (the lit work however it was shared, the hand-out and the waits while a thread held its
// processor).
// Goals: a relight under 1 ms, 400 M light-pixels/s or more.
#include "IsoHall.h"

#include "isometric/core/VThreadPool.h"
#include "isometric/light/WallFaceLighting.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <time.h>

// Every allocation of the process, counted: a redraw should make none.
namespace {
std::atomic<std::int64_t> allocations{0};
}
[[gnu::noinline]] void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

isobench::IsoHall& hall() {
    static isobench::IsoHall h;
    return h;
}

// Light-pixel evaluations and allocations over one benchmark's timed loop.
struct Counts {
    const std::int64_t& evaluations = WallFaceLighting::state().lightPixelEvaluations;
    const std::int64_t before = evaluations;
    const std::int64_t allocated = allocations.load();
    // Pixels of the colour model lit in single precision, and the share of them lit again in
    // doubles because their float levels could not fix the bytes.
    const std::int64_t& floats = WallFaceLighting::state().floatLanes;
    const std::int64_t& relit = WallFaceLighting::state().relitLanes;
    const std::int64_t floatsBefore = floats, relitBefore = relit;
    // Every thread's processor time: the lit work however it was shared, with the caller's waits
    // while it held its processor.
    const double cpuBefore = processSeconds();

    static double processSeconds() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
    }

    void report(benchmark::State& state, bool perIteration) const {
        state.counters["light-px/s"] = benchmark::Counter(double(evaluations - before), benchmark::Counter::kIsRate);
        if (perIteration) state.counters["light-px"] = double(evaluations - before) / double(state.iterations());
        state.counters["allocs"] = double(allocations.load() - allocated) / double(state.iterations());
        if (perIteration) state.counters["cpu_all_us"] = 1e6 * (processSeconds() - cpuBefore) / double(state.iterations());
        if (floats > floatsBefore) {
            state.counters["relit%"] = 100.0 * double(relit - relitBefore) / double(floats - floatsBefore);
        }
    }
};

// Every face lit anew each time, as when keeping unchanged images is off.
struct LightEveryPixel {
    LightEveryPixel() { WallFaceLighting::state().keepUnchanged = false; }
    ~LightEveryPixel() { WallFaceLighting::state().keepUnchanged = true; }
};

// The relight's loops on one packing (the processor's widest unless forced), while alive.
struct LanesTaken {
    const WallFaceLighting::Lanes before = WallFaceLighting::state().lanes;
    explicit LanesTaken(WallFaceLighting::Lanes lanes) { WallFaceLighting::state().lanes = lanes; }
    ~LanesTaken() { WallFaceLighting::state().lanes = before; }
};

void relightHall(benchmark::State& state) {
    auto& h = hall();
    const LightEveryPixel every;
    WallFaceLighting::setThreads(int(state.range(0)));
    const Counts counts;
    for (auto _ : state) {
        h.stack->updateLightsFlag();
        h.stack->update();
    }
    counts.report(state, true);
}

void BM_HallRelight(benchmark::State& state) { relightHall(state); }

// The same on the 256-bit loops, where the processor has wider ones: the road the colour floor
// below measures.
void BM_HallRelight256(benchmark::State& state) {
    if (!WallFaceLighting::hasLanes(WallFaceLighting::Lanes::AVX2)) {
        state.SkipWithError("no 256-bit lanes (AVX2 and FMA) on this processor");
        return;
    }
    const LanesTaken lanes(WallFaceLighting::Lanes::AVX2);
    relightHall(state);
}

// The colour model's floor beside it: the same relight's colour light-pixels (the lantern still,
// every face lit), packed once as the relight's eight-lane colour loop reads them (each group of
// eight pixels' points and sources and the lights that reach it), lit by that loop's own steps and
// bytes into one stream, the unsure pixels again in doubles (WallFaceLighting::ColourFloor). Left
// out: the face points, the shadow and reach tests, the gathers, the stores into the images, the
// recast and the faces' tables. Shared among the threads in pieces taken in turn, as the relight
// shares its slices. In the set-up the stream is checked against the relight's bytes, pixel by
// pixel; a difference stops the benchmark.
struct ColourFloorOfHall {
    WallFaceLighting::ColourFloor floor;
    std::int64_t relightLightPixels = 0;
    std::size_t mismatches = 0;
};

ColourFloorOfHall& colourFloor() {
    static std::unique_ptr<ColourFloorOfHall> f;
    if (f) return *f;
    f = std::make_unique<ColourFloorOfHall>();
    auto& h = hall();
    const LightEveryPixel every;
    const std::int64_t before = WallFaceLighting::state().lightPixelEvaluations;
    const LanesTaken lanes(WallFaceLighting::Lanes::AVX2);
    f->floor.beginCapture();
    h.stack->updateLightsFlag();
    h.stack->update();
    f->floor.endCapture();
    f->relightLightPixels = WallFaceLighting::state().lightPixelEvaluations - before;
    f->floor.light(0, f->floor.groups());
    f->mismatches = f->floor.mismatches();
    return *f;
}

void BM_HallColourFloor(benchmark::State& state) {
    auto& f = colourFloor();
    if (!f.floor.complete()) {
        state.SkipWithError("the hall's colour runs did not all take the eight-lane loop: no floor to measure");
        return;
    }
    if (f.mismatches != 0) {
        const std::string what = std::to_string(f.mismatches) + " pixels of the floor differ from the relight's";
        state.SkipWithError(what.c_str());
        return;
    }
    const int threads = int(state.range(0));
    WallFaceLighting::setThreads(threads);
    const std::size_t groups = f.floor.groups();
    const std::size_t pieces = std::size_t(threads) * std::size_t(WallFaceLighting::SLICES_PER_THREAD);
    for (auto _ : state) {
        if (threads <= 1) {
            f.floor.light(0, groups);
            continue;
        }
        std::atomic<std::size_t> next{0};
        WallFaceLighting::pool().runShared(
            [&] {
                for (std::size_t k = next.fetch_add(1); k < pieces; k = next.fetch_add(1)) {
                    f.floor.light(groups * k / pieces, groups * (k + 1) / pieces);
                }
            },
            threads - 1);
    }
    const auto lightPixels = double(f.floor.lightPixels());
    state.counters["light-px/s"] = benchmark::Counter(lightPixels * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["light-px"] = lightPixels;
    // The share of the relight's light-pixels the floor takes (the rest: the windows' banded model).
    state.counters["of-relight%"] = 100.0 * lightPixels / double(f.relightLightPixels);
}

// The same with unchanged faces kept: the recast, the actor-shadow pass and a comparison a face.
void BM_HallRelightUnchanged(benchmark::State& state) {
    auto& h = hall();
    const Counts counts;
    for (auto _ : state) {
        h.stack->updateLightsFlag();
        h.stack->update();
    }
    counts.report(state, true);
}

// The player one step along x and back, in turn: the lantern's copies and every shadow it casts
// are new at each relight, and the grille turns toward it.
void stepPlayer(isobench::IsoHall& h, std::int64_t k) { h.player->gx = k % 2 == 0 ? 176 : 178; }

void BM_HallRelightWalking(benchmark::State& state) {
    auto& h = hall();
    WallFaceLighting::setThreads(int(state.range(0)));
    const Counts counts;
    std::int64_t k = 0;
    for (auto _ : state) {
        stepPlayer(h, ++k);
        h.stack->updateLightsFlag();
        h.stack->update();
    }
    stepPlayer(h, 0);
    counts.report(state, true);
}

// As the game runs it: one relight a frame while walking, the pool's threads asleep again when the
// next comes (the gap, a few milliseconds, is not timed).
void BM_HallRelightEachFrame(benchmark::State& state) {
    auto& h = hall();
    WallFaceLighting::setThreads(int(state.range(0)));
    std::int64_t k = 0;
    for (auto _ : state) {
        stepPlayer(h, ++k);
        h.stack->updateLightsFlag();
        h.stack->update();
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
        state.ResumeTiming();
    }
    stepPlayer(h, 0);
}

// The recast alone: every wall's light copies and the shadows cast on them, then the actor-shadow
// pass (main thread only, whatever the thread count).
void BM_HallRecast(benchmark::State& state) {
    auto& h = hall();
    const Counts counts;
    for (auto _ : state) {
        h.sector->reCastShadows();
        h.sector->castActorShadows();
    }
    counts.report(state, false);
}

// The same while walking: the lantern's copies are cast anew each time, the lamps' kept.
void BM_HallRecastWalking(benchmark::State& state) {
    auto& h = hall();
    const Counts counts;
    std::int64_t k = 0;
    for (auto _ : state) {
        stepPlayer(h, ++k);
        h.sector->reCastShadows();
        h.sector->castActorShadows();
    }
    stepPlayer(h, 0);
    counts.report(state, false);
}

// The redraw alone as the frame update makes it: every visible wall not current, the flags down
// (the carried light raised them again), all faces lit in one batch.
void BM_HallRedraw(benchmark::State& state) {
    auto& h = hall();
    const LightEveryPixel every;
    WallFaceLighting::setThreads(int(state.range(0)));
    const Counts counts;
    for (auto _ : state) {
        for (const auto& w : h.sector->renderer->visibleWalls) w->isCurrent = false;
        h.stack->lights_need_updating = false;
        h.stack->actor_shadows_need_casting = false;
        h.stack->update();
    }
    counts.report(state, false);
}

// Wall by wall, as a draw by name makes it: each face lit and joined on its own.
void BM_HallRedrawWallByWall(benchmark::State& state) {
    auto& h = hall();
    const LightEveryPixel every;
    WallFaceLighting::setThreads(int(state.range(0)));
    const Counts counts;
    for (auto _ : state) {
        for (const auto& w : h.sector->renderer->visibleWalls) w->drawWall();
    }
    counts.report(state, false);
}

// The floor: read both sources, blend by the ambient level, write; no lights.
void BM_AmbientBlendBaseline(benchmark::State& state) {
    auto& h = hall();
    const double A = h.sector->renderer->ambient;
    std::int64_t pixels = 0;
    for (auto _ : state) {
        for (const auto& f : h.faces) {
            const std::uint32_t* a = f->image_source_pixels[0]->getPixelBuffer();
            const std::uint32_t* b = f->image_source_pixels[1]->getPixelBuffer();
            std::uint32_t* out = f->image_light_pixels->getPixelBuffer();
            const std::size_t n = std::size_t(f->width) * std::size_t(f->height);
            for (std::size_t k = 0; k < n; ++k) {
                if (a[k] == 0) continue;
                auto ch = [&](int shift) {
                    const double x = (a[k] >> shift) & 255, y = (b[k] >> shift) & 255;
                    return std::uint32_t((x * (1 - A) + y * A) * A) << shift;
                };
                out[k] = (a[k] & 0xFF000000u) | ch(16) | ch(8) | ch(0);
                ++pixels;
            }
            f->image_light_pixels->writeBack();
        }
        benchmark::DoNotOptimize(pixels);
    }
    state.counters["px/s"] = benchmark::Counter(double(pixels), benchmark::Counter::kIsRate);
}

// One thread, two and four, and the threads the game lights with (the machine's, at most 8).
void threadCounts(benchmark::internal::Benchmark* b) {
    for (int n : {1, 2, 4}) b->Arg(n);
    if (WallFaceLighting::defaultThreads() > 4) b->Arg(WallFaceLighting::defaultThreads());
}
BENCHMARK(BM_HallRelight)->Apply(threadCounts)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HallRelight256)->Apply(threadCounts)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HallColourFloor)->Apply(threadCounts)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HallRelightUnchanged)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HallRelightWalking)->Apply(threadCounts)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HallRelightEachFrame)->Apply(threadCounts)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HallRecast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HallRecastWalking)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HallRedraw)->Apply(threadCounts)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HallRedrawWallByWall)->Apply(threadCounts)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AmbientBlendBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
