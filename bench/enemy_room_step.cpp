// BusyRoomStep: one 10 ms logic step of the busy room of tests/support/BusyRoom.h: 50 monsters of
// "Enemy Manager" (25 walking at the player, 25 idle), 10 wisps hovering, 6 spikeballs orbiting, 4
// firing walls and 20 shots in flight, every behaviour said to by name as the game's scripts do.
// "Baseline": the same actors moving at the same velocities with no behaviour. The
// counters give the step in µs and its share of the 10 ms step. Aim (a guess): under 1 ms.
// PitStep: the enemies test game's monster pit (scene 250) through the engine as the game runs it,
// 30 s in: 39 monsters an isometric actor type moves, most of them reinforcements crowding the
// player; "Baseline": the same room with every "Enemy Manager" switched off (no decisions, no
// walking), so the difference is the monsters' behaviour. The engine starts as HeadlessGame.h
// starts it, without emptying the asset loader the scene's probe fills.
#include "../tests/support/BusyRoom.h"
#include "../tests/support/EngineTestSupport.h"
#include "HeadlessGame.h"
#include "platform/core/StaticState.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/actor/Group.h"
#include "../tests/support/TreePaths.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;

using testsupport::BusyRoom;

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
