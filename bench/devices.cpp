// SectorWake: one "UpdatePlayerSector" of the scene's "General Game Manager" over 200 sector-bound
// actors of group 18, each an "Enemy Spawn Point" that asks the manager's block "GMM_Sector" by
// name for its sector (the sector of its VActor's cell on a 40 x 4 x 3 map of four sectors by
// column, built by hand as the isometric tests build theirs) and compares it with the camera's: 50
// in the camera's sector (awake already: nothing more to do), 150 in the other three (each writes
// its " sleepy time..." line, silenced here, its text still made). Beside "Baseline": a plain loop
// of the same arithmetic over plain arrays (the cell from the grid point, the sector table read,
// the comparison, the flag). Aim: under 1 ms.
//
// DevicesStep: a 10 ms step of the game's scene 30 in the Foyer (the room with the most devices:
// trigger tiles, action triggers, the keyed exit, the spawn point's poll, the doors, the lights,
// the camera task), 300 frames after it is set up, the player standing by the keyed north exit.
// "Baseline": the same step with the devices' behaviours (the scene's world step, exits and trigger
// manager, the actors' tiles, triggers, doors, lights, spawns, posts, controller and camera)
// switched off, so the difference is what those behaviours cost. Aim (a guess): under 0.1 ms. The
// heap allocations per warm step are counted beside it (the aim is none).
#define ORVINT_ALLOC_COUNTER_DEFINE
#include "../tests/support/AllocCounter.h"
#include "../tests/isometric/map/IsoMapFixture.h"
#include "HeadlessGame.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/utils/KeyedTable.h"
#include "isometric/OrvintEngine.h"
#include "isometric/render/DrawStack.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "isometric/actor/VActor.h"
#include "scripts/player/Design_673_673_EnemySpawnPoint.h"
#include "../tests/support/TreePaths.h"

#include <benchmark/benchmark.h>

#include <chrono>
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

// The game's own start: its libraries read, its maps processed, the game begun, scene 30 entered.
struct Foyer {
    int reset = (platform::core::StaticStates::resetAll(), 0);  // what the sector rooms left behind
    benchgame::HeadlessGame game{ORVINT_GAME_DIR, "bench_devices"};
    platform::events::Event enterFrame{platform::events::Event::ENTER_FRAME};
    std::vector<com::quorbel::ActorPtr> devices;
    std::size_t triggers = 0;
    double hp = 0;

    static constexpr const char* SCENE_BEHAVIOURS[] = {"General Game Manager", "Grid Scene Exit", "Star Tile Manager"};
    static constexpr const char* ACTOR_BEHAVIOURS[] = {
        "State Manager",  "Camera Follow", "When Killed",       "Star Tile Behavior", "Exit Tile Behavior",
        "Door Behavior",  "Illuminate",    "Wall Lighting",     "Floor Lighting",     "Light Blocking",
        "Has Shadow",     "Enemy Spawn Point", "Spikeball Post", "Action Trigger"};

    Foyer() {
        const auto libraries = OrvintEngine::readIndex("orvint.xml");
        if (libraries.empty()) benchgame::stop("bench_devices", "the game has no libraries");
        for (const auto& library : libraries) OrvintEngine::readAssets(library);
        OrvintEngine::startMapProcessing();
        for (int i = 0; i < 20 && !OrvintEngine::processNextMap(); ++i) {
        }
        if (!OrvintEngine::beginGame("BEX")) benchgame::stop("bench_devices", "the game did not begin");
        Script::switchScene(30);
        for (int i = 0; i < 900; ++i) frame();  // the room loads a chunk a frame, then sets up
        const auto player = onlyOf(37);
        if (!player) benchgame::stop("bench_devices", "no player in the Foyer");
        // Beside the keyed north exit (row 0, column 4) and its prompt, on the hall's floor.
        if (const auto va = std::dynamic_pointer_cast<VActor>(player->orvintData)) {
            va->set_gx(4 * 16 + 8);
            va->set_gy(1 * 16 + 8);
        }
        // The hall's monsters stand still and the game's clock is set far off in both runs: left
        // to walk, the monsters reach her some game minutes into the first run, and the game's
        // 900 s run out in it; the rest of it and the whole baseline would measure a room without
        // a player.
        Script::setGameAttribute("Game Timer", Dynamic(1e6));
        game.engine->allActors->forEachValue([](com::quorbel::ActorPtr& a) {
            if (a && a->behaviors && a->behaviors->hasBehavior("Enemy Manager")) a->disableBehavior("Enemy Manager");
        });
        for (int i = 0; i < 300; ++i) frame();
        hp = Script::getGameAttribute("HP").asNumber();
        for (int g = 0; g < 64; ++g) {
            const auto group = Script::getActorGroup(g);
            if (!group) continue;
            for (const auto& a : group->list) {
                if (!a || !a->isAlive() || !a->behaviors) continue;
                devices.push_back(a);
                if (a->behaviors->hasBehavior("Star Tile Behavior")) ++triggers;
            }
        }
        if (triggers == 0) benchgame::stop("bench_devices", "the Foyer holds no trigger tile");
    }
    static com::quorbel::ActorPtr onlyOf(int type) {
        auto list = Script::getActorsOfType(Script::getActorType(type));
        if (!list) return nullptr;
        for (const auto& a : list->items) {
            if (a && a->isAlive()) return a;
        }
        return nullptr;
    }
    void frame() {
        game.clock.advance(10);
        game.engine->onUpdate(enterFrame);
    }
    void attach(bool on) {
        for (const char* name : SCENE_BEHAVIOURS) {
            if (on) {
                Script::enableBehaviorForScene(name);
            } else {
                Script::disableBehaviorForScene(name);
            }
        }
        for (const auto& a : devices) {
            if (!a->isAlive()) continue;
            for (const char* name : ACTOR_BEHAVIOURS) {
                if (!a->behaviors->hasBehavior(name)) continue;
                if (on) {
                    a->enableBehavior(name);
                } else {
                    a->disableBehavior(name);
                }
            }
        }
    }
};

Foyer& foyer() {
    static Foyer f;
    return f;
}

void runFoyer(benchmark::State& state, bool behaviours) {
    auto& f = foyer();
    f.attach(behaviours);
    for (int i = 0; i < 10; ++i) f.game.engine->update(10);  // warm after the switch
    double total = 0;
    orvint::test::AllocCounter counter;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        f.game.engine->update(10);
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
    // What the figures claim: she is still there, unhurt, by the exit.
    if (!Foyer::onlyOf(37) || Script::getGameAttribute("HP").asNumber() != f.hp) {
        benchgame::stop("bench_devices", "the player did not stay unhurt by the exit through the run (HP " +
                                             Script::getGameAttribute("HP").toString() + ")");
    }
    const double perStep = total / static_cast<double>(state.iterations());
    state.counters["us_per_step"] = perStep;
    state.counters["share_of_10ms"] = perStep / 10000.0;
    state.counters["trigger_tiles"] = static_cast<double>(f.triggers);
    state.counters["allocs_per_step"] = double(counter.count()) / double(state.iterations());
}

void BM_DevicesStep(benchmark::State& state) { runFoyer(state, true); }
BENCHMARK(BM_DevicesStep)->Unit(benchmark::kMicrosecond);

void BM_DevicesStepBaseline(benchmark::State& state) { runFoyer(state, false); }
BENCHMARK(BM_DevicesStepBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
