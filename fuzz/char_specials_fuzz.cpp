// libFuzzer target for the characters' map data: a 6 x 6 x 2 map of two sectors made in code, the
// player on it, and up to six non-player characters whose kinds (brain name, states, fields set by
// name as the asset reader sets them) and sprite specials ("sensor", "spikes", "fbwall", ... with
// fuzzed parameters) come from the input, beside "fbwall" cell specials; then 500 world steps with
// the engine's timers, the player pushed about between sectors. Bad values must end in the
// characters' reports, never a crash, hang or sanitizer report. Kept inputs live in
// tests/data/fuzz/char_specials/.
#include "CharFuzzInput.h"

#include "../tests/isometric/map/IsoMapFixture.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/MobileIndexData.h"
#include "isometric/character/Player.h"
#include "isometric/character/Projectile.h"
#include "isometric/character/ProjectileType.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/world/World.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Error.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <box2d/b2_body.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using com::quorbel::models::actor::ActorType;
using platform::core::Dynamic;

namespace {

constexpr int W = 6;
constexpr int H = 6;
constexpr int STEPS = 500;

const char* const BRAINS[] = {"AIPawn", "AISensor", "AICamera", "AISpikeTrap", "AINull", "AIHandler", "Nope", ""};
const char* const SPECIALS[] = {"sensor", "spikes", "fbwall", "chest", "door"};
const char* const STATES[] = {"walk", "attack", "damage", "shoot", "alert", "raising", "raised", "lowering", "idle"};

std::shared_ptr<MapSpecial> special(charfuzz::Bytes& in) {
    auto s = std::make_shared<MapSpecial>();
    const std::uint8_t b = in.next();
    s->name = b < 200 ? SPECIALS[b % std::size(SPECIALS)] : charfuzz::TEXTS[b % std::size(charfuzz::TEXTS)];
    const int count = in.next() % 12;  // a fire-ball wall reads 11
    for (int i = 0; i < count; ++i) s->parameters.push_back(charfuzz::value(in, 1));
    return s;
}

std::shared_ptr<MobileIndexData> kind(charfuzz::Bytes& in, int n, const std::shared_ptr<ProjectileType>& pebble) {
    auto k = std::make_shared<MobileIndexData>();
    k->name = "Kind" + std::to_string(n);
    k->template_ = std::make_shared<ActorType>(40 + n, 0, k->name + "Actor", 0, -1, ActorType::BehaviorValues{},
                                               b2BodyDef{}, 1, false, true, false);
    k->vatname = "NpcVat";
    k->AIHandler = std::string(BRAINS[in.next() % std::size(BRAINS)]);
    const std::uint8_t mask = in.next();
    for (std::size_t i = 0; i < std::size(STATES); ++i) {
        if (mask & (1u << (i % 8))) k->states.push_back(STATES[i]);
    }
    k->shootProjectile = pebble;
    // The npc values as the asset reader writes them, by name, any of them any value.
    const auto* info = platform::core::ClassRegistry::find("MobileIndexData");
    const auto fields = info ? info->fieldNames() : std::vector<std::string>{};
    const int writes = in.next() % 8;
    for (int i = 0; i < writes && !fields.empty(); ++i) {
        const std::string& field = fields[in.next() % fields.size()];
        const Dynamic v = charfuzz::value(in, 1);
        // The kind's engine actor type and its name are what the test builds on.
        if (field == "template" || field == "name" || field == "vatname") continue;
        try {
            info->setField(*k, field, v);
        } catch (const platform::core::Error&) {
        }
    }
    return k;
}

void step(isotest::IsoMapFixture& fix) {
    fix.bare.engine->update(10);
    if (auto w = World::currentWorld()) w->update();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::core::Trace::setHandler({});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::core::StaticStates::resetAll();
    {
        com::quorbel::Engine::state().NO_PHYSICS = true;
        World::initialize();
        isotest::IsoMapFixture fix(W, H, 2, {3});
        World::currentWorld()->map = fix.map;
        auto vat = isotest::IsoMapFixture::type(0.25, 1, "NpcVat");
        vat->npc = true;
        ResourceHandler::state().vActorTypes.push_back(vat);
        auto shotVat = isotest::IsoMapFixture::type(0.1, 0.5, "PebbleVat");
        shotVat->projectile = true;
        ResourceHandler::state().vActorTypes.push_back(shotVat);
        auto pebble = std::make_shared<ProjectileType>("Pebble");
        pebble->template_ = std::make_shared<ActorType>(31, 0, "PebbleActor", 0, -1, ActorType::BehaviorValues{},
                                                        b2BodyDef{}, 1, false, true, false);
        pebble->vatname = "PebbleVat";
        ResourceHandler::state().projectileTypes.push_back(pebble);  // what the walls fire

        charfuzz::Bytes in{data, size};
        // Read one after the other: the order a call's arguments are evaluated in is the compiler's.
        const double px = 16 + in.next() % (W * 32 - 32);
        const double py = 16 + in.next() % (H * 32 - 32);
        auto player = fix.spawn(px, py, 0, isotest::IsoMapFixture::type(0.25, 1, "P"));
        fix.map->player = player;
        Player::state().vactor = player;

        // Fire-ball walls and other cell specials on level 0.
        const int cellSpecials = in.next() % 4;
        for (int i = 0; i < cellSpecials; ++i) {
            const std::uint8_t at = in.next();
            auto s = special(in);
            s->row = at % H;
            s->col = at / H % W;
            s->tileSpecial = true;
            if (auto cell = fix.cell(s->row, s->col, 0)) cell->addSpecial(s);
        }

        std::vector<std::shared_ptr<Mobile>> mobiles;
        const int count = 1 + in.next() % 6;
        for (int n = 0; n < count; ++n) {
            auto m = Mobile::create(kind(in, n, pebble), true);
            if (!m) continue;
            const int specials = in.next() % 3;
            for (int i = 0; i < specials; ++i) m->mapSpecials.push_back(special(in));
            const std::uint8_t at = in.next();
            m->putInMap(fix.map, at % H, at / H % W, 0);
            m->enable();
            mobiles.push_back(m);
        }

        // The rest of the input moves the player, a byte per ten steps, up to 8 pixels each way
        // and within the map, across the sectors' border and back.
        for (int t = 0; t < STEPS; ++t) {
            if (t % 10 == 0 && !in.empty() && Player::state().vactor) {
                const std::uint8_t b = in.next();
                auto& p = *Player::state().vactor;
                p.gx = std::clamp(p.gx + double(int(b % 16) - 8), 8.0, W * 32 - 8.0);
                p.gy = std::clamp(p.gy + double(int(b / 16) - 8), 8.0, H * 32 - 8.0);
                p.positionUpdate();
            }
            step(fix);
        }

        for (const auto& m : mobiles) m->disable();
        for (auto p : std::vector(fix.map->projectiles)) {
            if (p) p->kill();
        }
        Player::state().vactor = nullptr;
        fix.map->player.reset();
    }
    platform::core::StaticStates::resetAll();
    return 0;
}
