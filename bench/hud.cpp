// The HUD's inventory screen on its test game (scene 230 of build/testgames/hud, headless): the
// game "HudTest" with 40 carried objects over the eight tabs, then one `InventoryToggle` (40 cards
// and the tab frame from the pools, laid out and filtered), a tab change (`RefreshCards`) and
// `CloseInventory` (all recycled). Beside "Baseline": the same 41 actors made from and returned to
// their pools directly, with no layout, no behaviour messages and no filter. Aim: under one
// 15.4 ms frame.
#include "HeadlessGame.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/character/Player.h"
#include "isometric/core/OrvintIsometric.h"
#include "scripts/hud/Design_319_319_HUDBehavior.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using HUD = scripts::Design_319_319_HUDBehavior;

constexpr int OBJECTS = 40;

struct Room {
    benchgame::HeadlessGame game{std::string(ORVINT_TESTGAMES_DIR) + "/hud", "bench_hud"};
    std::shared_ptr<HUD> hud;

    Room() {
        for (const auto& library : ResourceHandler::readIndex("orvint.xml")) ResourceHandler::readAssets(library);
        if (!OrvintIsometric::beginGame("HudTest")) benchgame::stop("bench_hud", "the game HudTest did not begin");
        // Objects that do not stack, one record each, until the list holds 40.
        const char* const names[] = {"Short Sword", "Lamp", "Jerkin", "Tonic", "Primer", "Brass Key", "Pebble"};
        for (int i = 0; Player::getInventoryDisplayList().getArray()->size() < OBJECTS; ++i) {
            Player::addInventoryByName(names[i % std::size(names)]);
        }
        Script::shoutToScene("_customEvent_Initialize", Dynamic::array());
        for (int i = 0; i < 12; ++i) game.engine->update(10);
        const auto it = game.engine->behaviors->cache.find("HUD Behavior");
        hud = it == game.engine->behaviors->cache.end() ? nullptr : std::dynamic_pointer_cast<HUD>(it->second->script);
        if (!hud) benchgame::stop("bench_hud", "scene 230 has no \"HUD Behavior\"");
        // One open and close first: every pool holds its actors from then on.
        open();
        if (hud->_IconList.getArray()->size() != OBJECTS) benchgame::stop("bench_hud", "not 40 cards");
        close();
    }
    static void say(const char* event) { Script::sayToScene("HUD Behavior", event, Dynamic::array()); }
    void open() { say("_customEvent_InventoryToggle"); }
    void close() { say("_customEvent_CloseInventory"); }
};

Room& room() {
    static Room r;
    return r;
}

void BM_InventoryOpen(benchmark::State& state) {
    auto& r = room();
    for (auto _ : state) {
        r.open();
        r.hud->_InventoryTypeSelected = 2;
        r.hud->_InventoryType = "weapon";
        Room::say("_customEvent_RefreshCards");
        r.close();
    }
}
BENCHMARK(BM_InventoryOpen)->Unit(benchmark::kMicrosecond);

void BM_InventoryOpenBaseline(benchmark::State& state) {
    auto& r = room();
    const auto card = Script::getActorTypeByName("HudItemCard");
    const auto frame = Script::getActorType(HUD::TAB_FRAME_TYPE);
    std::vector<com::quorbel::ActorPtr> made;
    made.reserve(OBJECTS + 1);
    for (auto _ : state) {
        made.push_back(Script::createRecycledActor(frame, 0, 0, Script::FRONT));
        for (int i = 0; i < OBJECTS; ++i) made.push_back(Script::createRecycledActor(card, 42, 19, Script::FRONT));
        for (const auto& a : made) Script::recycleActor(a);
        made.clear();
    }
    benchmark::DoNotOptimize(r.hud.get());
}
BENCHMARK(BM_InventoryOpenBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
