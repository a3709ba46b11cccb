// The player's blow among 200 mobiles on a 16 x 16 map: Player.do_strike walking a copy of the
// map's mobiles with its reach, cone and elevation tests, cheapest first, with nobody in reach or
// with two mobiles struck (their roll, labels, damage state and push). Beside it, "baseline": the
// same distance, height, cone and elevation tests in a plain loop over arrays of the same
// positions, which bounds what the walk costs without the records and the copy.
#include "../tests/isometric/map/IsoMapFixture.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/MobileIndexData.h"
#include "isometric/character/Player.h"
#include "isometric/ui/VLabel.h"
#include "isometric/world/Statistic.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectData.h"
#include "isometric/world/World.h"
#include "platform/core/Trace.h"

#include <benchmark/benchmark.h>
#include <box2d/b2_body.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

using isotest::IsoMapFixture;

namespace {

constexpr int MOBILES = 200;
constexpr int SIDE = 16;
constexpr double TS = IsoMapFixture::TS;
constexpr double TD = IsoMapFixture::TD;
constexpr double PX = SIDE * TS / 2, PY = SIDE * TS / 2;  // the player, facing +x
constexpr double RADIUS = 0.25 * TS;

struct Spot {
    double x, y;
};

// Mobiles spread over the map by a fixed sequence, none within 40 pixels of the player; the first
// `struck` of them stand in front of it, within reach.
std::vector<Spot> spots(int struck) {
    std::vector<Spot> out;
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    };
    const Spot front[] = {{PX + 20, PY}, {PX + 16, PY + 6}};
    for (int i = 0; i < struck; ++i) out.push_back(front[i]);
    while (int(out.size()) < MOBILES) {
        const Spot s{8 + next() * (SIDE * TS - 16), 8 + next() * (SIDE * TS - 16)};
        if (std::hypot(s.x - PX, s.y - PY) > 40) out.push_back(s);
    }
    return out;
}

// A map with the player and its striking weapon (damage 1 without spread, never stunning) and the
// mobiles; hit points enough for every blow of a run.
struct StrikeScene {
    IsoMapFixture fix{SIDE, SIDE, 2};
    std::shared_ptr<VActor> player;

    explicit StrikeScene(int struck) {
        platform::core::Trace::silence();
        com::quorbel::Engine::state().NO_PHYSICS = true;
        World::initialize();
        Player::initialize();
        player = fix.spawn(PX, PY, 0);
        player->isPlayer = true;
        player->direction = 3;
        Player::state().vactor = player;
        fix.map->player = player;
        Player::makeStates(player);
        Player::state().charData->en = 1 << 30;

        auto d = std::make_shared<VObjectData>("Club");
        d->typename_ = "weapon";
        d->subtypename = "strike";
        for (auto [n, v] : {std::pair{"Damage Mean", 1.0}, {"Damage Low STD", 0.0}, {"Damage High STD", 0.0},
                            {"Damage vs Armor", 0.0}, {"Attack Time", 0.2}, {"Move Points", 1.0},
                            {"Stunning Z", 1e9}, {"Stunning Damage", 0.0}}) {
            d->statistics.push_back(std::make_shared<Statistic>(n, platform::core::Dynamic(v)));
        }
        Player::equipObject(Player::addInventoryByData(d), true);

        auto kind = std::make_shared<MobileIndexData>();
        kind->name = "Rat";
        kind->template_ = std::make_shared<com::quorbel::models::actor::ActorType>(
            30, 0, "RatActor", 0, -1, com::quorbel::models::actor::ActorType::BehaviorValues{}, b2BodyDef{}, 1, false,
            true, false);
        kind->vatname = "RatVat";
        kind->AIHandler = "none";
        kind->states = {"walk", "attack", "damage"};
        ResourceHandler::state().vActorTypes.push_back(IsoMapFixture::type(0.25, 1, "RatVat"));
        for (const auto& s : spots(struck)) {
            auto m = Mobile::create(kind, true);
            m->putInMap(fix.map, int(s.y / TS), int(s.x / TS), 0);
            m->enable();
            m->vactor->gx = s.x;
            m->vactor->gy = s.y;
            m->charData->hp = m->charData->max_hp = 2000000000;
        }
        player->forceState("attack", 0, true);
    }
    ~StrikeScene() {
        for (auto& m : std::vector(fix.map->mobiles)) m->disable();
    }
    // What one blow leaves behind that the game's steps would consume: its timed steps and labels.
    void settle() {
        fix.bare.engine->tasks->items.clear();
        VLabel::state().messages.clear();
    }
};

void BM_PlayerStrike(benchmark::State& state) {
    StrikeScene scene(int(state.range(0)));
    for (auto _ : state) {
        Player::do_strike();
        scene.settle();
    }
    std::int64_t lost = 0;
    for (const auto& m : scene.fix.map->mobiles) lost += 2000000000 - m->charData->hp;
    state.counters["hp_taken_per_blow"] = double(lost) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * MOBILES);
}
BENCHMARK(BM_PlayerStrike)->Arg(0)->ArgName("struck")->Arg(2);

// The same four tests on arrays of the same positions, counting the targets found.
void BM_Baseline(benchmark::State& state) {
    const auto at = spots(int(state.range(0)));
    std::vector<double> xs, ys, zs;
    for (const auto& s : at) {
        xs.push_back(s.x);
        ys.push_back(s.y);
        zs.push_back(0);
    }
    constexpr double reach = TS * 0.5178571428571428, lift = TD * 0.375, edge = 0.6 * RADIUS * 2;
    std::int64_t found = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < xs.size(); ++i) {
            const double dx = xs[i] - PX, dy = ys[i] - PY;
            const double d = std::max(0.0, std::hypot(dx, dy) - edge);
            if (!(d < reach) || std::abs(zs[i]) > lift) continue;
            double b = std::atan2(dy, dx) * 180 / std::numbers::pi;
            if (b < 0) b += 360;
            const double delta = 0 - b;
            if (std::abs(delta - 360 * std::floor((delta + 180) / 360)) > 60) continue;
            const double h = TD * 0.5 + zs[i];
            if (std::asin(std::abs(h) / std::sqrt(dx * dx + dy * dy + h * h)) * 180 / std::numbers::pi > 60) continue;
            ++found;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["targets_per_blow"] = double(found) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * MOBILES);
}
BENCHMARK(BM_Baseline)->Name("baseline")->Arg(0)->ArgName("struck")->Arg(2);

}  // namespace
