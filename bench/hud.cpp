// The HUD's inventory screen on its test game (scene 232 of build/testgames/hud, headless): the
// game "HudTest" with 40 carried objects over the eight tabs, then one `InventoryToggle` (40 cards
// and the tab frame from the pools, laid out and filtered), a tab change (`RefreshCards`) and
// `CloseInventory` (all recycled). Beside "Baseline": the same 41 actors made from and returned to
// their pools directly, with no layout, no behaviour messages and no filter. Aim: under one
// 15.4 ms frame.
//
// HudFrame: one drawing pass of the HUD's own listeners in its busiest view: an open card's page
// (a wrapped description and 20 rows) and the HUD's running branch with a prompt line, drawn into
// a surface of their own; beside "Baseline": the same texts through `G.drawString` from a flat
// array, with no layout and no attribute reads. Reported with its share of a 15.4 ms frame.
#include "HeadlessGame.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/character/Player.h"
#include "isometric/core/OrvintIsometric.h"
#include "com/quorbel/graphics/G.h"
#include "platform/display/Graphics.h"
#include "scripts/hud/Design_319_319_HUDBehavior.h"
#include "scripts/hud/Design_551_551_CardBehavior.h"
#include "../tests/support/TreePaths.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using HUD = scripts::Design_319_319_HUDBehavior;
using platform::core::DynamicArray;

constexpr int OBJECTS = 40;
constexpr double FRAME_BUDGET_MS = 15.4;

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
        if (!hud) benchgame::stop("bench_hud", "scene 232 has no \"HUD Behavior\"");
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

// A card shown by itself with a page of 20 rows and a wrapped description; the game then runs
// (unpaused by hand) with a prompt line, so the HUD draws its running branch.
struct Frame {
    std::shared_ptr<scripts::Design_551_551_CardBehavior> card;
    platform::display::Graphics surface;
    com::quorbel::graphics::G g;
    struct Text {
        std::string text;
        double x, y;
    };
    std::vector<Text> texts;

    Frame() {
        auto& r = room();
        auto records = Player::getInventoryDisplayList();
        auto record = (*records.getArray())[0];
        DynamicArray stats;
        for (int i = 0; i < 20; ++i) {
            stats.push_back(Dynamic::array({Dynamic("Statistic " + std::to_string(i)), Dynamic(i * 7), Dynamic(false)}));
        }
        (*record.getArray())[8] = Dynamic::array(std::move(stats));
        (*record.getArray())[4] = Dynamic("a plain blade of the lower town, notched and oiled, that has seen more "
                                          "kitchens than battles and fits the hand as a spoon does");
        Script::sayToScene("HUD Behavior", "_customBlock_hud_createcard", Dynamic::array({record, Dynamic(0), Dynamic(0)}));
        const auto actor = Script::getLastCreatedActor();
        r.hud->_Card = Dynamic(actor);
        Room::say("_customEvent_ShowCard");
        for (int i = 0; i < 30; ++i) r.game.engine->update(10);
        auto b = actor ? actor->behaviors->cache.find("Card Behavior") : decltype(actor->behaviors->cache.end()){};
        if (!actor || b == actor->behaviors->cache.end()) benchgame::stop("bench_hud", "no card shown");
        card = std::dynamic_pointer_cast<scripts::Design_551_551_CardBehavior>(b->second->script);
        if (!card || card->_StatsCaptions.getArray()->size() != 20) benchgame::stop("bench_hud", "the page has not 20 rows");
        r.game.engine->unpause();
        r.hud->_PromptString = "[ Pull the lever ]";
        g.graphics = &surface;
        // The same texts for the baseline, read off the page once.
        for (const auto& w : *card->_DescriptionWords.getArray()) texts.push_back({w.toString(), 40, 12});
        const auto& captions = *card->_StatsCaptions.getArray();
        const auto& values = *card->_StatsValues.getArray();
        for (std::size_t i = 0; i < captions.size(); ++i) {
            texts.push_back({captions[i].toString(), 40, 30.0 + double(i) * 9});
            texts.push_back({values[i].toString(), 120, 30.0 + double(i) * 9});
        }
        texts.push_back({card->_Caption, 40, 2});
        texts.push_back({r.hud->_PromptString, 180, 420});
        draw();
    }
    // The surface's list is emptied first, as the engine empties the drawing layer's each frame:
    // kept, it grew by every pass and its growth was timed with the drawing.
    void draw() {
        auto& r = room();
        surface.clear();
        g.resetFont();
        r.hud->_ClearPromptString = false;  // the trigger refreshes it every step
        r.hud->draw(g);
        card->draw(g);
    }
};

Frame& frame() {
    static Frame f;
    return f;
}

void BM_HudFrame(benchmark::State& state) {
    auto& f = frame();
    for (auto _ : state) {
        f.draw();
        benchmark::ClobberMemory();
    }
    state.counters["texts"] = static_cast<double>(f.texts.size());
    // Seconds per pass over 15.4 ms, in per cent.
    state.counters["percent_of_15.4ms"] = benchmark::Counter(
        FRAME_BUDGET_MS / 1000 / 100, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

void BM_HudFrameBaseline(benchmark::State& state) {
    auto& f = frame();
    for (auto _ : state) {
        f.surface.clear();
        f.g.resetFont();
        f.g.setFont(Script::getFont(HUD::MAIN_FONT));
        for (const auto& t : f.texts) f.g.drawString(t.text, t.x, t.y);
        benchmark::ClobberMemory();
    }
    // Seconds per pass over 15.4 ms, in per cent.
    state.counters["percent_of_15.4ms"] = benchmark::Counter(
        FRAME_BUDGET_MS / 1000 / 100, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HudFrameBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
