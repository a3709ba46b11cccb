// One simple-physics step of 500 mask actors on a tile floor: each actor is pushed into the floor
// and along it, so every move probes its destination, sweeps the blocked axis a pixel at a time,
// snaps flush and refreshes its records; the step then drops the stale ones. Beside it, the plain
// rectangle tests of the same boxes against the same candidates (the floor, and with /1 every
// other actor too), which bound what the queries cost. The counter gives the records held at the
// end, to tell the runs alike.
#include "../tests/support/EngineTestSupport.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/models/collision/Grid.h"
#include "com/quorbel/models/collision/Hitbox.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using com::quorbel::models::Actor;
using com::quorbel::models::actor::Group;
using com::quorbel::models::collision::Grid;
using com::quorbel::models::collision::Hitbox;

namespace {

constexpr int ACTORS = 500;
constexpr int TILE = 16;
constexpr int COLUMNS = 400;
constexpr int ROWS = 16;
constexpr int FLOOR_ROW = 14;
constexpr double SIZE = 10;
constexpr double SPACING = 12;  // two pixels between neighbours
constexpr int SETTLE_STEPS = 20;

double startX(int i) { return 40 + i * SPACING; }
// Resting on the floor: bottom edge on the floor's top.
constexpr double REST_Y = FLOOR_ROW * TILE - SIZE / 2;

struct Scene {
    testsupport::BareEngine bare{COLUMNS * TILE, ROWS * TILE};
    std::vector<std::shared_ptr<Actor>> actors;
    std::shared_ptr<Actor> layer;

    explicit Scene(bool actorsCollide) {
        auto tiles = std::make_shared<Group>(1, "Terrain");
        auto movers = std::make_shared<Group>(0, "Players");
        bare.engine->groups->set(1, tiles);
        bare.engine->groups->set(0, movers);
        auto grid = std::make_shared<Grid>(COLUMNS * TILE, ROWS * TILE, TILE, TILE);
        grid->setRect(0, FLOOR_ROW, COLUMNS, 1);
        layer = make(1, COLUMNS * TILE / 2.0, ROWS * TILE / 2.0, COLUMNS * TILE, ROWS * TILE, grid);
        layer->ID = 100000000;
        tiles->addChild(layer);
        for (int i = 0; i < ACTORS; ++i) {
            auto box = std::make_shared<Hitbox>(SIZE, SIZE, 0, 0, true, 0);
            box->collideTypes = actorsCollide ? std::vector<std::int32_t>{1, 0} : std::vector<std::int32_t>{1};
            auto a = make(0, startX(i), REST_Y, SIZE, SIZE, box);
            a->ID = i + 1;
            movers->addChild(a);
            actors.push_back(a);
        }
    }

    std::shared_ptr<Actor> make(std::int32_t group, double x, double y, double w, double h,
                                const std::shared_ptr<Hitbox>& mask) {
        auto a = std::make_shared<Actor>();
        a->engine = bare.engine.get();
        a->physicsMode = 1;
        a->groupID = group;
        a->cacheWidth = w;
        a->cacheHeight = h;
        a->set_shape(mask);
        a->HITBOX = mask;
        a->resetReal(x, y);
        return a;
    }

    // Along the floor by half a pixel, into it by one: the actors turn back every 40 steps.
    void step(int n) {
        const double dx = (n / 40) % 2 == 0 ? 0.5 : -0.5;
        for (const auto& a : actors) {
            a->moveActorBy(dx, 1, false);
            a->disposeRemovedCollisionInfo();
        }
    }
};

void MaskStep(benchmark::State& state) {
    Scene scene(state.range(0) != 0);
    int n = 0;
    for (; n < SETTLE_STEPS; ++n) scene.step(n);
    for (auto _ : state) {
        scene.step(n++);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * ACTORS);
    std::size_t records = 0;
    for (const auto& a : scene.actors) records += a->simpleCollisions.size();
    state.counters["records"] = static_cast<double>(records);
}

struct Box {
    double x, y, w, h;
};

bool overlaps(const Box& a, const Box& b) {
    return a.x + a.w > b.x && a.y + a.h > b.y && b.x + b.w > a.x && b.y + b.h > a.y;
}

// The same boxes, moved when their destination meets nothing: one rectangle test per candidate.
void RectangleBaseline(benchmark::State& state) {
    const bool actorsCollide = state.range(0) != 0;
    std::vector<Box> boxes;
    for (int i = 0; i < ACTORS; ++i) boxes.push_back({startX(i) - SIZE / 2, REST_Y - SIZE / 2, SIZE, SIZE});
    const Box floor{0, FLOOR_ROW * TILE, COLUMNS * TILE, TILE};
    int n = 0;
    for (auto _ : state) {
        const double dx = (n++ / 40) % 2 == 0 ? 0.5 : -0.5;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (const double ddx : {dx, 0.0}) {
                const Box to{boxes[i].x + ddx, boxes[i].y + (ddx == 0 ? 1 : 0), SIZE, SIZE};
                bool hit = overlaps(to, floor);
                if (actorsCollide) {
                    for (std::size_t j = 0; j < boxes.size() && !hit; ++j) hit = j != i && overlaps(to, boxes[j]);
                }
                if (!hit) boxes[i] = to;
            }
        }
        benchmark::DoNotOptimize(boxes.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * ACTORS);
}

}  // namespace

BENCHMARK(MaskStep)->Arg(0)->Arg(1);
BENCHMARK(RectangleBaseline)->Arg(0)->Arg(1);
