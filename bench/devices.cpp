// SectorWake: one "UpdatePlayerSector" of the scene's "General Game Manager" over 200 sector-bound
// actors of group 18, each an "Enemy Spawn Point" that asks the manager's block "GMM_Sector" by
// name for its sector (the sector of its VActor's cell on a 40 x 4 x 3 map of four sectors by
// column, built by hand as the isometric tests build theirs) and compares it with the camera's: 50
// in the camera's sector (awake already: nothing more to do), 150 in the other three (each writes
// its " sleepy time..." line, silenced here, its text still made). Beside "Baseline": a plain loop
// of the same arithmetic over plain arrays (the cell from the grid point, the sector table read,
// the comparison, the flag). Aim: under 1 ms.
//
// DevicesStep (a step of scene 30 in the busiest room against the same step with the issue's
// behaviours detached) is not here yet: the game's room does not yet carry every device.
#include "../tests/isometric/map/IsoMapFixture.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/utils/Tables.h"
#include "isometric/OrvintEngine.h"
#include "isometric/render/DrawStack.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "scripts/player/Design_673_673_EnemySpawnPoint.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::BehaviorManager;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using Spawn = scripts::Design_673_673_EnemySpawnPoint;

constexpr int ACTORS = 200;
constexpr int COLUMNS = 40, ROWS = 4, LEVELS = 3;
constexpr int SECTOR_GROUP = 18;

[[noreturn]] void stop(const char* why) {
    std::fprintf(stderr, "bench_devices: %s\n", why);
    std::exit(1);
}

struct Room {
    isotest::IsoMapFixture f{COLUMNS, ROWS, LEVELS, {10, 20, 30}};
    std::vector<std::shared_ptr<Spawn>> spawns;
    std::vector<double> gx, gy;  // the spawn points' grid points, for the baseline
    int camera = 0;

    Room() {
        platform::core::Trace::silence();
        DrawStack::state().currentMap = f.map;  // the map the draw stack shows: the sector table read
        auto& engine = *f.bare.engine;
        engine.behaviors = std::make_shared<BehaviorManager>();
        engine.groups = std::make_shared<com::quorbel::utils::IntTable<com::quorbel::GroupPtr>>();
        engine.groups->set(SECTOR_GROUP, std::make_shared<com::quorbel::models::actor::Group>(SECTOR_GROUP, "G"));
        auto m = std::make_shared<Behavior>(Dynamic(f.bare.engine), &engine, 651, "General Game Manager",
                                            "scripts.Design_651_651_GeneralGameManager", true, false,
                                            Behavior::Attributes{}, "scene", false);
        engine.behaviors->add(m);
        m->initScript(true);
        if (!m->script) stop("no General Game Manager");
        for (int i = 0; i < ACTORS; ++i) {
            // Five to a column across all 40, so a quarter stand in each sector.
            const double x = (i / 5) * isotest::IsoMapFixture::TS + 16;
            const double y = (i % ROWS) * isotest::IsoMapFixture::TS + 16;
            if (!f.spawn(x, y, 0)) stop("an actor was not placed");
            auto a = f.owners.back();
            a->behaviors = std::make_shared<BehaviorManager>();
            engine.groups->get(SECTOR_GROUP)->addChild(a);
            auto b = std::make_shared<Behavior>(Dynamic(a), &engine, 673, "Enemy Spawn Point",
                                                "scripts.Design_673_673_EnemySpawnPoint", true, false,
                                                Behavior::Attributes{}, "actor", false);
            a->behaviors->add(b);
            b->initScript(true);
            auto s = std::dynamic_pointer_cast<Spawn>(b->script);
            if (!s) stop("a spawn point was not made");
            spawns.push_back(s);
            gx.push_back(x);
            gy.push_back(y);
        }
        camera = sectorOf(0);
        DrawStack::state().cameraSector = camera;
        for (std::size_t i = 0; i < spawns.size(); ++i) spawns[i]->_awake = sectorOf(i) == camera;
        // The first wake answers as every later one: the ones shown stay awake, the others asleep.
        wake();
        int awake = 0;
        for (std::size_t i = 0; i < spawns.size(); ++i) {
            if (spawns[i]->_awake != (sectorOf(i) == camera)) stop("a spawn point woke or slept wrongly");
            awake += spawns[i]->_awake;
        }
        if (awake != ACTORS / 4) {
            std::fprintf(stderr, "camera %d, awake %d, sectors:", camera, awake);
            for (std::size_t i = 0; i < spawns.size(); i += 10) std::fprintf(stderr, " %d", sectorOf(i));
            std::fprintf(stderr, "\n");
            stop("not a quarter of the spawn points in the camera's sector");
        }
    }
    int sectorOf(std::size_t i) const {
        return int(Script::sayToScene("General Game Manager", "_customBlock_GMM_Sector",
                                      Dynamic::array({Dynamic(f.owners[i])}))
                       .asNumber());
    }
    static void wake() { Script::sayToScene("General Game Manager", "_customEvent_UpdatePlayerSector", Dynamic()); }
};

void BM_SectorWake(benchmark::State& state) {
    platform::core::StaticStates::resetAll();
    Room room;
    for (auto _ : state) Room::wake();
    state.counters["actors"] = ACTORS;
}
BENCHMARK(BM_SectorWake)->Unit(benchmark::kMicrosecond);

void BM_SectorWakeBaseline(benchmark::State& state) {
    // The same map's sector table as plain numbers, the spawn points' grid points and flags.
    std::vector<int> table(std::size_t(COLUMNS * ROWS * LEVELS));
    for (int l = 0; l < LEVELS; ++l)
        for (int r = 0; r < ROWS; ++r)
            for (int c = 0; c < COLUMNS; ++c)
                table[std::size_t(c + COLUMNS * (r + l * ROWS))] = 1 + (c >= 10) + (c >= 20) + (c >= 30);
    struct Bound {
        double gx, gy;
        bool awake;
    };
    std::vector<Bound> bound;
    for (int i = 0; i < ACTORS; ++i) {
        const double x = (i / 5) * 32 + 16;
        bound.push_back({x, (i % ROWS) * 32.0 + 16, x < 320});
    }
    const int camera = 1;
    for (auto _ : state) {
        for (auto& b : bound) {
            const int c = int(std::floor(b.gx / 32)), r = int(std::floor(b.gy / 32));
            const double s = table[std::size_t(c + COLUMNS * r)];
            if (s != camera) {
                b.awake = false;
            } else if (!b.awake) {
                b.awake = true;
            }
        }
        benchmark::DoNotOptimize(bound.data());
        benchmark::ClobberMemory();
    }
    state.counters["actors"] = ACTORS;
}
BENCHMARK(BM_SectorWakeBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
