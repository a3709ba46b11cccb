// BusyRoomStep: one 10 ms logic step of a busy room on a bare engine with a 12 x 12 floor: 50
// monsters of "Enemy Manager" (25 walking at the player, 25 idle), 10 wisps hovering, 6 spikeballs
// orbiting, 4 firing walls and 20 shots in flight, every behaviour said to by name as the game's
// scripts do. "Baseline": the same actors moving at the same velocities with no behaviour. The
// counters give the step in µs and its share of the 10 ms step. Aim (a guess): under 1 ms.
// PitStep: the enemies test game's monster pit (scene 250) through the engine as the game runs it,
// 30 s in: 39 monsters an isometric actor type moves, most of them reinforcements crowding the
// player; "Baseline": the same room with every "Enemy Manager" switched off (no decisions, no
// walking), so the difference is the monsters' behaviour. The engine starts as HeadlessGame.h
// starts it, without emptying the asset loader the scene's probe fills.
#include "../tests/support/EngineTestSupport.h"
#include "HeadlessGame.h"
#include "platform/core/StaticState.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/world/IsometricFloor.h"
#include "platform/core/Trace.h"

#include <benchmark/benchmark.h>
#include <box2d/b2_body.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using com::quorbel::ActorPtr;
using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;

struct BusyRoom {
    testsupport::BareEngine bare{960, 256};
    std::shared_ptr<com::quorbel::models::actor::ActorType> playerType, monsterType, shotType;
    std::vector<ActorPtr> shots;

    explicit BusyRoom(bool behaviours) {
        platform::core::Trace::silence();
        com::quorbel::models::GameModel::makeEmpty();
        com::quorbel::Engine::state().NO_PHYSICS = true;
        auto& engine = *bare.engine;
        engine.behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
        for (int group : {0, 9, 3, 6}) {
            engine.groups->set(group, std::make_shared<com::quorbel::models::actor::Group>(group, "G"));
        }
        auto type = [](int id, int group) {
            return std::make_shared<com::quorbel::models::actor::ActorType>(
                id, 0, "T" + std::to_string(id), group, -1, com::quorbel::models::actor::ActorType::BehaviorValues{},
                b2BodyDef{}, 1, false, true, false);
        };
        playerType = type(50, 0);
        monsterType = type(51, 9);
        shotType = type(52, 3);
        auto& iso = OrvintIsometric::state();
        iso.tileSize = 16;
        iso.tileDepth = 32;
        iso.gridWidth = 192;
        iso.gridHeight = 192;
        iso.gridDepth = 64;
        IsometricFloor::initFloors(12 * 12 * 2);
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 12; ++c) IsometricFloor::setFloor(r, c, 0, true);
        actor(playerType, 96, 96);
        auto with = [&](const ActorPtr& a, const char* name, const char* cls,
                        std::vector<std::pair<const char*, Dynamic>> values) {
            if (!behaviours) return;
            a->behaviors = std::make_shared<com::quorbel::behavior::BehaviorManager>();
            auto b = std::make_shared<Behavior>(Dynamic(a), &engine, 1, name, cls, true, false, Behavior::Attributes{},
                                                "actor", false);
            a->addBehavior(b);
            b->initScript(true);
            for (const auto& [field, value] : values) a->setValue(name, field, value);
            std::dynamic_pointer_cast<Script>(b->script)->init();
        };
        for (int i = 0; i < 50; ++i) {
            auto m = actor(monsterType, 8 + (i % 10) * 17, 8 + (i / 10) * 30);
            m->setXVelocity(i % 2 ? 3 : 0);
            with(m, "Enemy Manager", "scripts.Design_423_423_EnemyManager",
                 {{"_BeginsAwake", Dynamic(true)},
                  {"_WalktoPlayer", Dynamic(i % 2 == 1)},
                  {"_Strikes", Dynamic(false)},
                  {"_InitialDirection", Dynamic(std::string("2"))}});
        }
        for (int i = 0; i < 10; ++i) {
            auto w = actor(monsterType, 20 + i * 15, 170);
            w->setYVelocity(-6);
            with(w, "Enemy Manager", "scripts.Design_423_423_EnemyManager",
                 {{"_BeginsAwake", Dynamic(true)},
                  {"_WalktoPlayer", Dynamic(true)},
                  {"_Strikes", Dynamic(false)},
                  {"_DecisionProgram", Dynamic(std::string("checkwispattack"))},
                  {"_AttackProgram", Dynamic(std::string("initwispattack"))},
                  {"_WalkProgram", Dynamic(std::string("doWisp"))},
                  {"_WalkInitProgram", Dynamic(std::string("initwispwalk"))}});
        }
        for (int i = 0; i < 6; ++i) {
            auto s = actor(monsterType, 40 + i * 20 + 32, 60);
            with(s, "Rotate Around Point", "scripts.Design_39_39_RotateAroundPoint",
                 {{"CenterX", Dynamic(40.0 + i * 20)}, {"CenterY", Dynamic(60)}, {"TrapDistance", Dynamic(64)}});
            if (behaviours) s->say("Rotate Around Point", "_customEvent_activate", Dynamic());
        }
        for (int i = 0; i < 4; ++i) {
            auto w = actor(monsterType, 10, 20 + i * 40);
            with(w, "Projectile Wall", "scripts.Design_415_415_ProjectileWall",
                 {{"FireRate", Dynamic(0.5)}, {"_ProjectileType", Dynamic(shotType)}});
            if (behaviours) w->say("Projectile Wall", "_customEvent_CheckPlayerSector", Dynamic());
        }
        for (int i = 0; i < 20; ++i) {
            auto s = actor(shotType, 30 + i * 7, 10 + i * 8);
            s->setXVelocity(8);
            with(s, "Projectile Behavior", "scripts.Design_407_407_ProjectileBehavior",
                 {{"_DamagePlayer", Dynamic(true)}});
            shots.push_back(s);
        }
        for (int i = 0; i < 10; ++i) step();  // awake, set up, walking
    }
    ActorPtr actor(const com::quorbel::ActorTypePtr& type, double x, double y) {
        ActorPtr a = Script::createActor(type, 0, 0, 0);
        a->setXY(x, y);
        a->makeAlwaysSimulate();
        return a;
    }
    void step() {
        bare.engine->update(10);
        // Shots leave the room: back to the start, so the room stays as busy.
        for (const auto& s : shots) {
            if (s->getX(false) > 180) s->setX(30, false, true);
        }
    }
};

void run(benchmark::State& state, bool behaviours) {
    BusyRoom room(behaviours);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        room.step();
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
    const double perStep = total / static_cast<double>(state.iterations());
    state.counters["us_per_step"] = perStep;
    state.counters["share_of_10ms"] = perStep / 10000.0;
}

void BM_BusyRoomStep(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_BusyRoomStep)->Unit(benchmark::kMicrosecond);

void BM_BusyRoomStepBaseline(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_BusyRoomStepBaseline)->Unit(benchmark::kMicrosecond);

// HeadlessGame's start, less its emptying of the asset loader: the pit's probe fills it as the
// scene begins, and the room's monsters need its isometric actor types.
struct PitGame {
    platform::time::ManualClock clock{1000};
    std::unique_ptr<platform::app::Application> app;
    std::shared_ptr<testsupport::TestRoot> root = std::make_shared<testsupport::TestRoot>();
    std::shared_ptr<platform::display::Stage> stage;
    std::shared_ptr<com::quorbel::Engine> engine;

    PitGame() {
        // The engine-wide state the busy room's bare engine left behind goes first.
        platform::core::StaticStates::resetAll();
        platform::assets::installPlatformDecoders();
        platform::io::Files::setGameDirectory(std::string(ORVINT_TESTGAMES_DIR) + "/enemies");
        platform::time::Timer::setClock(&clock);
        app = std::make_unique<platform::app::Application>(true);
        app->setClock(&clock);
        com::quorbel::Config::load();
        com::quorbel::Input::loadInputConfig();
        com::quorbel::Engine::state().SCALE = 1;
        com::quorbel::Engine::state().IMG_BASE = "1x";
        root->logicalWidth = 480;
        root->logicalHeight = 432;
        stage = std::make_shared<platform::display::Stage>(480, 432, 0x000000);
        stage->addChild(root);
        com::quorbel::Engine::state().stage = stage.get();
        platform::core::Trace::silence();
        engine = std::make_shared<com::quorbel::Engine>(root.get());
        if (!engine->scene) benchgame::stop("bench_enemy_room_step", "the engine entered no scene");
    }
};

struct Pit {
    PitGame game;
    std::size_t monsters = 0;

    Pit() {
        Script::setValueForScene("Enemy Room Probe", "_EndStep", Dynamic(1e12));
        // Whole frames: the room's map loads in the drawing pass, a chunk a frame.
        for (int i = 0; i < 3000; ++i) frame();
        if (const auto group = Script::getActorGroup(9)) {
            for (const auto& a : group->list) monsters += a && a->isAlive();
        }
        if (monsters < 30) benchgame::stop("bench_enemy_room_step", "the pit holds " + std::to_string(monsters) + " monsters");
    }
    void frame() {
        game.clock.advance(10);
        game.engine->onUpdate(enterFrame);
    }
    platform::events::Event enterFrame{platform::events::Event::ENTER_FRAME};
    void enemies(bool on) {
        if (const auto group = Script::getActorGroup(9)) {
            for (const auto& a : group->list) {
                if (!a || !a->isAlive() || !a->behaviors) continue;
                if (on) {
                    a->enableBehavior("Enemy Manager");
                } else {
                    a->disableBehavior("Enemy Manager");
                }
            }
        }
    }
};

Pit& pit() {
    static Pit p;
    return p;
}

void runPit(benchmark::State& state, bool behaviours) {
    auto& p = pit();
    p.enemies(behaviours);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        p.game.engine->update(10);
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
    const double perStep = total / static_cast<double>(state.iterations());
    state.counters["us_per_step"] = perStep;
    state.counters["share_of_10ms"] = perStep / 10000.0;
    state.counters["monsters"] = static_cast<double>(p.monsters);
}

void BM_PitStep(benchmark::State& state) { runPit(state, true); }
BENCHMARK(BM_PitStep)->Unit(benchmark::kMicrosecond);

void BM_PitStepBaseline(benchmark::State& state) { runPit(state, false); }
BENCHMARK(BM_PitStepBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
