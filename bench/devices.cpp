// SectorWake: one "UpdatePlayerSector" of the scene's "General Game Manager" over 200 sector-bound
// actors, each an "Enemy Spawn Point" that asks the manager's block "GMM_Sector" by name for its
// sector and compares it with the camera's: 50 in the camera's sector (awake already: nothing to
// do), 150 in three others (each writes its " sleepy time..." line, silenced here, its text still
// made). The manager here is a stand-in on a bare engine: its "UpdatePlayerSector" shouts
// "CheckPlayerSector" to its 200 actors and its "GMM_Sector" answers an actor's first sector.
// Beside "Baseline": a plain loop of the same arithmetic over plain arrays (the sector read, the
// comparison, the flag). Aim: under 1 ms.
#include "../tests/support/EngineTestSupport.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/SceneScript.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/render/DrawStack.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"
#include "scripts/player/Design_673_673_EnemySpawnPoint.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace benchdevices {

using platform::core::Dynamic;

class Manager : public com::quorbel::behavior::SceneScript {
public:
    Dynamic _customBlock_GMM_Sector(const Dynamic& actor) {
        auto a = actor.getObjectAs<com::quorbel::models::Actor>();
        return Dynamic(a && a->sectorData && !a->sectorData->empty() ? double(a->sectorData->front()) : -1.0);
    }
    void _customEvent_UpdatePlayerSector() {
        for (const auto& a : actors) {
            if (a->isAlive()) a->shout("_customEvent_CheckPlayerSector", Dynamic());
        }
    }
    std::vector<com::quorbel::ActorPtr> actors;
};

}  // namespace benchdevices

ORVINT_REGISTER_CLASS(benchdevices::Manager, "bench.devices.Manager", com::quorbel::behavior::SceneScript) {
    c.method("_customBlock_GMM_Sector", &benchdevices::Manager::_customBlock_GMM_Sector)
        .method("_customEvent_UpdatePlayerSector", &benchdevices::Manager::_customEvent_UpdatePlayerSector);
}

namespace {

using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::BehaviorManager;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using Spawn = scripts::Design_673_673_EnemySpawnPoint;

constexpr int ACTORS = 200;
constexpr int SECTORS = 4;

[[noreturn]] void stop(const char* why) {
    std::fprintf(stderr, "bench_devices: %s\n", why);
    std::exit(1);
}

struct Room {
    testsupport::BareEngine bare;
    std::shared_ptr<benchdevices::Manager> manager;
    std::vector<std::shared_ptr<Spawn>> spawns;

    Room() {
        platform::core::Trace::silence();
        auto& engine = *bare.engine;
        engine.behaviors = std::make_shared<BehaviorManager>();
        auto m = std::make_shared<Behavior>(Dynamic(bare.engine), &engine, 651, "General Game Manager",
                                            "bench.devices.Manager", true, false, Behavior::Attributes{}, "scene",
                                            false);
        engine.behaviors->add(m);
        m->initScript(true);
        manager = std::dynamic_pointer_cast<benchdevices::Manager>(m->script);
        if (!manager) stop("the stand-in manager was not made");
        DrawStack::state().cameraSector = 0;
        for (int i = 0; i < ACTORS; ++i) {
            auto a = std::make_shared<com::quorbel::models::Actor>();
            a->behaviors = std::make_shared<BehaviorManager>();
            // As an isometric actor's list holds it (plain actors have none).
            a->sectorData = std::vector<std::int32_t>{i % SECTORS};
            auto b = std::make_shared<Behavior>(Dynamic(a), &engine, 673, "Enemy Spawn Point",
                                                "scripts.Design_673_673_EnemySpawnPoint", true, false,
                                                Behavior::Attributes{}, "actor", false);
            a->behaviors->add(b);
            b->initScript(true);
            auto s = std::dynamic_pointer_cast<Spawn>(b->script);
            if (!s) stop("a spawn point was not made");
            s->_awake = i % SECTORS == 0;
            spawns.push_back(s);
            manager->actors.push_back(a);
        }
        // The first wake answers as every later one: the ones shown stay awake, the others asleep.
        wake();
        for (int i = 0; i < ACTORS; ++i) {
            if (spawns[std::size_t(i)]->_awake != (i % SECTORS == 0)) stop("a spawn point woke or slept wrongly");
        }
    }
    static void wake() { Script::sayToScene("General Game Manager", "_customEvent_UpdatePlayerSector", Dynamic()); }
};

void BM_SectorWake(benchmark::State& state) {
    Room room;
    for (auto _ : state) Room::wake();
    state.counters["actors"] = ACTORS;
}
BENCHMARK(BM_SectorWake)->Unit(benchmark::kMicrosecond);

void BM_SectorWakeBaseline(benchmark::State& state) {
    struct Bound {
        int sector;
        bool awake;
    };
    std::vector<Bound> bound;
    for (int i = 0; i < ACTORS; ++i) bound.push_back({i % SECTORS, i % SECTORS == 0});
    const int camera = 0;
    for (auto _ : state) {
        for (auto& b : bound) {
            const double s = b.sector;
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
