// Lighting lit actors: IsometricLight.doOneLightUpdate over 200 mode-1 actors (full-light and dark
// images on all three faces, four corner samples a face) and 8 point lights on the bucket scene's
// grid, in light x sample evaluations per second, with the heap allocations per pass; beside a
// plain loop of the same falloff, (1 - d / reach)^specular x power summed into the four corners,
// clamped and averaged per face, over the same actor, face, corner and light tuples.
#define ORVINT_ALLOC_COUNTER_DEFINE
#include "../tests/support/AllocCounter.h"
#include "../tests/support/BucketScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using testsupport::BucketScene;

constexpr int ACTORS = 200;
constexpr int LIGHTS = 8;
constexpr int PLANES = 3;
constexpr int CORNERS = 4;

// 200 crates on a 20 x 10 lattice over the floor and 8 lamps above it.
void field(BucketScene& s) {
    auto image = std::make_shared<platform::display::BitmapData>(16, 16, true, 0xFF806040u);
    auto light = std::make_shared<platform::display::BitmapData>(16, 16, true, 0x80FFF0C0u);
    auto dark = std::make_shared<platform::display::BitmapData>(16, 16, true, 0x80000010u);
    for (int k = 0; k < ACTORS; ++k) {
        auto a = s.piece(0, 8 + 15.5 * (k % 20), 12 + 30.0 * (k / 20), 16 * (k % 3), 0, image, true);
        for (int plane = 0; plane < PLANES; ++plane) {
            (*a->lightImage)[std::size_t(plane * 6 + IsometricLight::DIR_F)] = light;
            (*a->lightImage)[std::size_t(plane * 6 + IsometricLight::DIR_K)] = dark;
        }
        IsometricActor::setLightBooleans(a);
        IsometricActor::registerIlluminableK(a);
        a->lightLevel = 0.1;
    }
    for (int k = 0; k < LIGHTS; ++k) s.lamp(20 + 40.0 * k, 300 - 36.0 * k, 24 + 8 * (k % 4));
}

BucketScene& scene() {
    static BucketScene s(&field);
    return s;
}

std::vector<com::quorbel::ActorPtr> litActors() {
    std::vector<com::quorbel::ActorPtr> lit;
    for (const auto& a : scene().pieces) {
        if (a->illuminableType == 1) lit.push_back(a);
    }
    return lit;
}

constexpr double EVALUATIONS = double(ACTORS) * PLANES * CORNERS * LIGHTS;

void BM_DoOneLightUpdate(benchmark::State& state) {
    const auto lit = litActors();
    for (const auto& a : lit) IsometricLight::doOneLightUpdate(a);
    orvint::test::AllocCounter counter;
    for (auto _ : state) {
        for (const auto& a : lit) IsometricLight::doOneLightUpdate(a);
    }
    benchmark::DoNotOptimize(IsometricActor::getLightOpacity(lit.front(), 2, IsometricLight::DIR_F));
    state.counters["light-samples/s"] =
        benchmark::Counter(EVALUATIONS * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocs_per_pass"] = double(counter.count()) / double(state.iterations());
    state.counters["actors"] = double(lit.size());
}
BENCHMARK(BM_DoOneLightUpdate)->Unit(benchmark::kMicrosecond);

// The floor: the falloff alone over the same tuples, from plain arrays of the grid positions.
void BM_PlainFalloffLoop(benchmark::State& state) {
    struct P {
        double x, y, z;
    };
    std::vector<P> actors, lights;
    for (const auto& a : litActors()) {
        actors.push_back({IsometricActor::gridActorX(a), IsometricActor::gridActorY(a), IsometricActor::gridActorZ(a)});
    }
    for (const auto& l : scene().lamps) {
        lights.push_back({IsometricActor::gridActorX(l), IsometricActor::gridActorY(l), IsometricActor::gridActorZ(l)});
    }
    const auto& lamp = *scene().lamps.front();
    const double reach = lamp.lightReach, spec = lamp.lightSpecular, power = lamp.lightPower;
    std::vector<double> values(actors.size() * PLANES);
    for (auto _ : state) {
        for (std::size_t i = 0; i < actors.size(); ++i) {
            for (int plane = 0; plane < PLANES; ++plane) {
                // The corners of a face share each light's distance and falloff.
                double sums[CORNERS] = {0, 0, 0, 0};
                for (const P& l : lights) {
                    const double dx = actors[i].x - l.x, dy = actors[i].y - l.y, dz = actors[i].z - l.z;
                    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
                    if (!(d <= reach)) continue;
                    const double light = std::pow(1 - d / reach, spec) * power;
                    for (double& sum : sums) sum += light;
                }
                double mean = 0;
                for (double sum : sums) mean += std::clamp(sum, 0.0, 1.0);
                values[i * PLANES + std::size_t(plane)] = std::max(0.1, 0.25 * mean);
            }
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.counters["light-samples/s"] =
        benchmark::Counter(EVALUATIONS * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainFalloffLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
