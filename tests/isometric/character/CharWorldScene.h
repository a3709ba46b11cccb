// A busy world for the world-step benchmark and its allocation case: a 32 x 32 x 2 map of two
// sectors made as the actor tests make theirs, the player in the middle (too many hit points to
// die), 50 mobiles (30 pawns that chase it, 10 cameras, 10 spike traps that rise when it comes
// near), projectiles kept at 20 or more and 4 fire-ball walls firing west. `step` is
// one world step with the engine's timers; `thinking(false)` stops every brain, the baseline.
#pragma once

#include "../map/IsoMapFixture.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/AIHandler.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/MobileIndexData.h"
#include "isometric/character/Player.h"
#include "isometric/character/Projectile.h"
#include "isometric/character/ProjectileType.h"
#include "isometric/map/ActiveAction.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/world/World.h"

#include <box2d/b2_body.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace chartest {

class CharWorldScene {
public:
    static constexpr int SIZE = 32;
    static constexpr int PROJECTILES = 20;

    CharWorldScene() {
        World::currentWorld()->map = fix.map;
        auto vat = isotest::IsoMapFixture::type(0.25, 1, "NpcVat");
        vat->npc = true;
        ResourceHandler::state().vActorTypes.push_back(vat);
        auto shotVat = isotest::IsoMapFixture::type(0.1, 0.5, "PebbleVat");
        shotVat->projectile = true;
        ResourceHandler::state().vActorTypes.push_back(shotVat);
        pebble->template_ = engineType(31, "PebbleActor");
        pebble->vatname = "PebbleVat";

        Player::initialize();
        Player::state().charData->max_hp = Player::state().charData->hp = INT32_MAX / 2;
        player = fix.spawn(SIZE * 16, SIZE * 16, 0, isotest::IsoMapFixture::type(0.25, 1, "P"));
        fix.map->player = player;
        Player::state().vactor = player;

        auto pawn = kind("Grunt", "AIPawn", {"walk", "attack", "damage", "shoot"});
        auto eye = kind("Eye", "AICamera", {"alert"});
        auto jaws = kind("Jaws", "AISpikeTrap", {"raising", "raised", "lowering"});
        std::mt19937 rng(50);
        auto cell = [&] { return int(rng() % (SIZE - 2)) + 1; };
        for (int i = 0; i < 30; ++i) place(pawn, cell(), cell(), nullptr, {});
        for (int i = 0; i < 10; ++i) {
            place(eye, cell(), cell(), "sensor",
                  {platform::core::Dynamic(80), platform::core::Dynamic(60), platform::core::Dynamic(20),
                   platform::core::Dynamic("playerAt")});
        }
        for (int i = 0; i < 10; ++i) {
            place(jaws, cell(), cell(), "spikes",
                  {platform::core::Dynamic("playernear"), platform::core::Dynamic("lower"), platform::core::Dynamic(2)});
        }
        // Walls on the east edge fire pebbles west every 20 steps, for ever once switched on.
        ResourceHandler::state().projectileTypes.push_back(pebble);
        for (int i = 0; i < 4; ++i) {
            auto wall = MapSpecial::make(fix.map, "fbwall", 2 + 8 * i, SIZE - 2, 0);
            if (!wall) continue;
            wall->tileSpecial = true;
            using platform::core::Dynamic;
            wall->parameters = {Dynamic(0),  Dynamic(-1), Dynamic(0),   Dynamic("Pebble"), Dynamic(""), Dynamic("walls-on"),
                                Dynamic("walls-off"), Dynamic(0), Dynamic(19), Dynamic(180), Dynamic(0)};
            auto n = fix.cell(wall->row, wall->col, 0);
            if (!n) continue;
            n->addSpecial(wall);
            for (const auto& a : n->activeActions) a->hearMessage("walls-on");
        }
        topUpProjectiles();
    }

    ~CharWorldScene() {
        for (const auto& m : mobiles) m->disable();
        for (auto p : std::vector(fix.map->projectiles)) {
            if (p) p->kill();
        }
        Player::state().vactor = nullptr;
        fix.map->player.reset();
    }

    // One world step: the engine's timers (the mobiles' timed blows and the traps' timers), then
    // World.update.
    void step() {
        fix.bare.engine->update(10);
        World::currentWorld()->update();
    }
    void worldUpdate() { World::currentWorld()->update(); }
    void timers() { fix.bare.engine->update(10); }

    // Every brain thinks (true) or none does.
    void thinking(bool on) {
        for (const auto& m : mobiles) {
            if (m->brain) m->brain->stop = !on;
        }
    }

    // New projectiles across the map until there are 20 in flight, each toward the player.
    void topUpProjectiles() {
        while (fix.map->projectiles.size() < PROJECTILES && launched < 100000) {
            const double x = 16 + double(launched * 37 % (SIZE * 32 - 32)), y = 16 + double(launched * 53 % (SIZE * 32 - 32));
            ++launched;
            auto shot = Projectile::makeProjectile(pebble, x, y, 4);
            if (!shot) continue;
            const double dx = player->gx - x, dy = player->gy - y;
            const double len = std::sqrt(dx * dx + dy * dy);
            if (len > 0) {
                shot->vx = 4 * dx / len;
                shot->vy = 4 * dy / len;
            }
        }
    }

    std::size_t projectiles() const { return fix.map->projectiles.size(); }

    int ready = init();  // before the map
    isotest::IsoMapFixture fix{SIZE, SIZE, 2, std::vector<int>{SIZE / 2}};
    std::shared_ptr<ProjectileType> pebble = std::make_shared<ProjectileType>("Pebble");
    std::shared_ptr<VActor> player;
    std::vector<std::shared_ptr<Mobile>> mobiles;
    int launched = 0;

private:
    // Before the map: the world and the engine's settings the fixture's actors are made under.
    static int init() {
        com::quorbel::Engine::state().NO_PHYSICS = true;
        World::initialize();
        return 0;
    }

    static std::shared_ptr<com::quorbel::models::actor::ActorType> engineType(int id, const std::string& name) {
        using com::quorbel::models::actor::ActorType;
        return std::make_shared<ActorType>(id, 0, name, 0, -1, ActorType::BehaviorValues{}, b2BodyDef{}, 1, false, true,
                                           false);
    }

    std::shared_ptr<MobileIndexData> kind(const char* name, const char* brain, std::vector<std::string> states) {
        auto k = std::make_shared<MobileIndexData>();
        k->name = name;
        k->template_ = engineType(40 + int(MobileIndexData::state().registry.size()), std::string(name) + "Actor");
        k->vatname = "NpcVat";
        k->AIHandler = brain;
        k->states = std::move(states);
        k->strikeMoves = 1;
        k->strikeTime = 0.3;
        k->soundDelay = 20;
        MobileIndexData::state().registry.push_back(k);
        return k;
    }

    void place(const std::shared_ptr<MobileIndexData>& k, int r, int c, const char* special,
               platform::core::DynamicArray parameters) {
        auto m = Mobile::create(k, true);
        if (!m) return;
        if (special) {
            auto s = std::make_shared<MapSpecial>();
            s->name = special;
            s->parameters = std::move(parameters);
            m->mapSpecials.push_back(s);
        }
        m->putInMap(fix.map, r, c, 0);
        m->enable();
        m->update();  // makes the brain
        // A fixture's engine actor has no sprite to place it by: the cell's centre by hand.
        if (m->vactor) {
            m->vactor->gx = c * isotest::IsoMapFixture::TS + 16;
            m->vactor->gy = r * isotest::IsoMapFixture::TS + 16;
        }
        mobiles.push_back(m);
    }
};

}  // namespace chartest
