// Both vertical passes (gravity, then velocity) over a registry of 5,000 isometric actors of
// which 200 have z gravity and rest on the floor of level 1: each step pulls them down a little
// and the velocity pass lands them again (the floor probe, the ramp lookup, the height setter
// through the actor's grid position). Beside it, the floor that bounds it: a plain loop over
// 200 structs doing the same arithmetic and the same five-point floor test on a bool array.
// Counter: actors moved per second.
#include "com/quorbel/models/Actor.h"
#include "isometric/world/IsometricActor.h"
#include "isometric/world/IsometricFloor.h"
#include "isometric/world/IsometricPhysics.h"
#include "isometric/core/OrvintIsometric.h"
#include "platform/core/StaticState.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using com::quorbel::models::Actor;

namespace {

constexpr int REGISTRY = 5000;
constexpr int FALLERS = 200;
constexpr int SIDE = 32;    // cell side, grid pixels
constexpr int DEPTH = 16;   // level height
constexpr int CELLS = 10;   // rows and columns
constexpr int LEVELS = 7;
constexpr double GRAVITY = 60;
constexpr int STEP = 10;

// Where faller i stands on the floor grid.
double fallerX(int i) { return 4 + (i % 20) * 15.5; }
double fallerY(int i) { return 4 + (i / 20) * 31.0; }

struct Registry {
    std::vector<std::shared_ptr<Actor>> actors;

    Registry() {
        platform::core::StaticStates::resetAll();
        IsometricFloor::initFloors(CELLS * CELLS * LEVELS);
        for (int r = 0; r < CELLS; ++r)
            for (int c = 0; c < CELLS; ++c) IsometricFloor::setFloor(r, c, 1, true);
        IsometricPhysics::state().gravityZ = GRAVITY;
        for (int i = 0; i < REGISTRY; ++i) {
            auto a = std::make_shared<Actor>();
            IsometricActor::makeIsometric(a, 0, nullptr, false);
            if (i % (REGISTRY / FALLERS) == 0) {
                const int k = i / (REGISTRY / FALLERS);
                IsometricActor::setGridActorZ(a, DEPTH);
                IsometricActor::setGridActorX(a, fallerX(k));
                IsometricActor::setGridActorY(a, fallerY(k));
                a->zGravityEnabled = true;
                a->isZFloor = true;
            }
            actors.push_back(a);
        }
    }
    ~Registry() { platform::core::StaticStates::resetAll(); }
};

void BM_ZPasses(benchmark::State& state) {
    Registry registry;
    for (auto _ : state) {
        IsometricPhysics::gravityIteration();
        IsometricPhysics::velocityIteration();
    }
    state.SetItemsProcessed(state.iterations() * FALLERS);
    benchmark::DoNotOptimize(registry.actors.front()->gridZ);
}
BENCHMARK(BM_ZPasses);

// The same steps on plain data: a bool per cell, 200 structs.
struct Body {
    double x, y, z, v;
    bool onFloor;
};

void BM_PlainLoop(benchmark::State& state) {
    std::vector<bool> floors(CELLS * CELLS * LEVELS, false);
    for (int i = 0; i < CELLS * CELLS; ++i) floors[std::size_t(CELLS * CELLS + i)] = true;
    auto floorAt = [&](double x, double y, double z) {
        const int r = int(std::floor(y / SIDE)), c = int(std::floor(x / SIDE)), l = int(std::floor(z / DEPTH));
        if (r < 0 || r >= CELLS || c < 0 || c >= CELLS || l < 0 || l >= LEVELS) return false;
        return bool(floors[std::size_t(c + (r + l * CELLS) * CELLS)]);
    };
    std::vector<Body> bodies;
    for (int i = 0; i < FALLERS; ++i) bodies.push_back({fallerX(i), fallerY(i), DEPTH, 0, false});
    const double pull = GRAVITY / (STEP * STEP);
    constexpr double d = 4.0;
    for (auto _ : state) {
        for (auto& b : bodies) b.v -= pull;
        for (auto& b : bodies) {
            const double nz = b.z + b.v / STEP;
            const int level = int(std::floor(b.z / DEPTH));
            const bool floor = floorAt(b.x, b.y, b.z) || floorAt(b.x + d, b.y, b.z) || floorAt(b.x - d, b.y, b.z) ||
                               floorAt(b.x, b.y + d, b.z) || floorAt(b.x, b.y - d, b.z);
            if (b.v < 0 && floor && level > nz / DEPTH) {
                b.z = level * DEPTH;
                b.v = std::max(0.0, b.v);
                b.onFloor = true;
            } else {
                b.z = nz;
                b.onFloor = false;
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * FALLERS);
    benchmark::DoNotOptimize(bodies.front().z);
}
BENCHMARK(BM_PlainLoop);

}  // namespace
