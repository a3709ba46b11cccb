// Shadow casting in the hall (bench/IsoHall.h): the Wall.castLightAgainstWall calls of one recast
// (every receiver, each of its light copies, every other wall that may cast on it), beside a plain
// loop of only the four ray projections of the same triples. Casts per second.
#include "IsoHall.h"

#include "isometric/geom/IsometricUtils.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

struct Cast {
    // Shared ownership keeps both walls and the light copy alive as long as the list does.
    std::shared_ptr<Wall> receiver, caster;
    std::shared_ptr<VLight> light;
};

struct Casts {
    isobench::IsoHall hall;
    std::vector<Cast> casts;
    Casts() {
        // Both calls come before the loops, which read the visible walls and their lights just
        // once; the list is not rebuilt afterwards.
        hall.stack->updateLightsFlag();
        hall.stack->update();
        for (const auto& r : hall.sector->renderer->visibleWalls) {
            for (const auto& l : r->illuminatedBy) {
                for (const auto& w : hall.sector->walls) {
                    // A wall is not paired with itself, with one marked no_cast, or with one that
                    // sameWall matches to the receiver.
                    if (w == r || w->no_cast || IsometricUtils::sameWall(r, w)) continue;
                    // The caster's plane is given by its first corner and normal, and tested
                    // against the light's position.
                    if (!IsometricUtils::planeFacesPoint(l->x, l->y, l->z, w->v0_x, w->v0_y, w->v0_z, w->nx, w->ny,
                                                         w->nz)) {
                        continue;
                    }
                    casts.push_back({r, w, l});
                }
            }
        }
    }
};

Casts& casts() {
    // Built on the first call and then shared, so both benchmarks walk the same triples in the
    // same order, and the setup stays outside their timed loops.
    static Casts c;
    return c;
}

void BM_CastLightAgainstWall(benchmark::State& state) {
    auto& c = casts();
    std::int64_t stored = 0;
    for (auto _ : state) {
        for (const auto& k : c.casts) {
            const Wall& w = *k.caster;
            stored += k.receiver->castLightAgainstWall(k.light, k.caster, true, w.v0_x, w.v0_y, w.v0_z, w.v1_x, w.v1_y,
                                                       w.v1_z, w.v2_x, w.v2_y, w.v2_z, w.v3_x, w.v3_y, w.v3_z);
        }
        // Shadows left by one pass would still be on the lights in the next, so they are cleared
        // with the clock stopped.
        state.PauseTiming();
        for (const auto& k : c.casts) k.light->shadows.clear();
        state.ResumeTiming();
    }
    state.counters["casts/s"] =
        benchmark::Counter(double(state.iterations()) * double(c.casts.size()), benchmark::Counter::kIsRate);
    state.counters["casts"] = double(c.casts.size());
    // Averaged per pass, so it does not grow with the iteration count.
    state.counters["stored"] = double(stored) / double(state.iterations());
}

// Only the rays: where each caster corner's ray from the light meets the receiver's plane.
void BM_FourRayProjections(benchmark::State& state) {
    auto& c = casts();
    double sum = 0;
    for (auto _ : state) {
        for (const auto& k : c.casts) {
            const Wall& r = *k.receiver;
            const Wall& w = *k.caster;
            const VLight& l = *k.light;
            // The same for all four corners, so it is computed once per cast.
            const double N = r.nx * (r.v0_x - l.x) + r.ny * (r.v0_y - l.y) + r.nz * (r.v0_z - l.z);
            const double px[4] = {w.v0_x, w.v1_x, w.v2_x, w.v3_x}, py[4] = {w.v0_y, w.v1_y, w.v2_y, w.v3_y},
                         pz[4] = {w.v0_z, w.v1_z, w.v2_z, w.v3_z};
            for (int i = 0; i < 4; ++i) {
                const double dx = px[i] - l.x, dy = py[i] - l.y, dz = pz[i] - l.z;
                // Scale along the ray, 1 at the corner itself. With the light at x = 0, the
                // receiver's plane at x = 10 with normal (1, 0, 0) and a corner at x = 4, N is 10,
                // kk is 10 / 4 = 2.5 and the hit lies at x = 2.5 * 4 = 10.
                const double kk = N / (r.nx * dx + r.ny * dy + r.nz * dz);
                sum += l.x + kk * dx + l.y + kk * dy + l.z + kk * dz;
            }
        }
        // Without a use of the sum the compiler could drop the whole loop.
        benchmark::DoNotOptimize(sum);
    }
    state.counters["casts/s"] =
        benchmark::Counter(double(state.iterations()) * double(c.casts.size()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_CastLightAgainstWall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FourRayProjections)->Unit(benchmark::kMicrosecond);

}  // namespace
