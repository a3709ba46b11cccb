// libFuzzer target for the characters reached by name, as scripts and the authoring-tool link
// reach them: the bytes are a sequence of calls and field writes on the static classes (Player,
// Consts, World, Mobile, Projectile, MobileIndexData ...) and on the objects of a 6 x 6 x 2 map
// made in code: a pawn, a sensor and a spike trap with their brains and character data, a task, a
// skill, a kind, a projectile type, a flag and a game, with fuzzed Dynamic arguments (nulls, NaN,
// infinities, huge and negative numbers, texts, lists, the scene's own objects and objects of the
// wrong class), between runs of world steps with the engine's timers. Each call may end in a
// script error; nothing may crash, hang or trip a sanitizer. Kept inputs live in
// tests/data/fuzz/char_calls/.
#include "CharFuzzInput.h"

#include "../tests/isometric/map/IsoMapFixture.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/AIHandler.h"
#include "isometric/character/AITask.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/CharacterSkill.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/MobileIndexData.h"
#include "isometric/character/Player.h"
#include "isometric/character/Projectile.h"
#include "isometric/character/ProjectileType.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/world/Flag.h"
#include "isometric/world/Game.h"
#include "isometric/world/World.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Error.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <box2d/b2_body.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using com::quorbel::models::actor::ActorType;
using platform::core::ClassInfo;
using platform::core::ClassRegistry;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::Object;

// Scripts may build reference cycles through the fields they set; those are not faults of the code
// under test, so the leak check at exit stays off for this target. The replay program shares
// iso_calls' switch, which a second definition would clash with.
#ifndef LLVMFuzzerTestOneInput
extern "C" int __lsan_is_turned_off() { return 1; }
#endif

namespace {

const char* const STATICS[] = {"Player", "Consts", "World", "Mobile", "Projectile", "MobileIndexData",
                               "CharacterData", "AIHandler", "Game", "Statistic", "AITask"};
constexpr std::size_t CALLS = 48;

// Calls that leave the process or the game directory's files are no part of the characters.
bool refused(const std::string& name) {
    return name == "exitGame" || name == "restart" || name.rfind("read", 0) == 0 || name.rfind("load", 0) == 0 ||
           name.rfind("save", 0) == 0;
}

struct Scene {
    std::vector<std::pair<std::shared_ptr<Object>, const char*>> objects;  // with the class they are called as
    std::shared_ptr<Object> at(std::uint8_t b) const { return objects.empty() ? nullptr : objects[b % objects.size()].first; }
};

Dynamic argument(charfuzz::Bytes& in, const Scene& w) {
    const std::uint8_t kind = in.next();
    if (kind >= 200) return Dynamic(w.at(in.next()));
    // The other kinds put back the byte they chose by, so a value reads two bytes as before.
    --in.at;
    return charfuzz::value(in, 1);
}

template <class Names>
const std::string* pick(const Names& names, std::uint8_t b) {
    return names.empty() ? nullptr : &names[b % names.size()];
}

void worldSteps(isotest::IsoMapFixture& fix, int n) {
    for (int i = 0; i < n; ++i) {
        fix.bare.engine->update(10);
        if (auto w = World::currentWorld()) w->update();
    }
}

// One call or field write; script errors are a normal outcome of a bad call.
void step(charfuzz::Bytes& in, const Scene& w, isotest::IsoMapFixture& fix) {
    const std::uint8_t op = in.next();
    const std::uint8_t which = in.next();
    const std::uint8_t count = in.next() % 5;
    DynamicArray args;
    try {
        if (op % 8 == 7) {
            worldSteps(fix, 1 + which % 32);
            return;
        }
        if (op % 2 == 1) {
            const auto& [target, className] = w.objects[(op >> 1) % w.objects.size()];
            const ClassInfo* info = ClassRegistry::find(className);
            if (!target || !info) return;
            if (op & 0x80) {
                const auto fields = info->fieldNames();
                if (const auto* name = pick(fields, which)) info->setField(*target, *name, argument(in, w));
            } else {
                const auto methods = info->methodNames();
                const auto* name = pick(methods, which);
                if (!name || refused(*name)) return;
                for (int i = 0; i < count; ++i) args.push_back(argument(in, w));
                info->callMethod(*target, *name, args);
            }
            return;
        }
        const ClassInfo* info = ClassRegistry::find(STATICS[(op >> 1) % std::size(STATICS)]);
        if (!info) return;
        const auto names = info->staticNames();
        const auto* name = pick(names, which);
        if (!name || refused(*name)) return;
        if (op & 0x80) {
            info->setStatic(*name, argument(in, w));
        } else {
            for (int i = 0; i < count; ++i) args.push_back(argument(in, w));
            info->callStatic(*name, args);
        }
    } catch (const platform::core::Error&) {
    }
}

std::shared_ptr<MobileIndexData> kindOf(const char* name, const char* brain, std::vector<std::string> states) {
    auto k = std::make_shared<MobileIndexData>();
    k->name = name;
    k->template_ = std::make_shared<ActorType>(30, 0, std::string(name) + "Actor", 0, -1, ActorType::BehaviorValues{},
                                               b2BodyDef{}, 1, false, true, false);
    k->vatname = "NpcVat";
    k->AIHandler = brain;
    k->states = std::move(states);
    k->strikeMoves = 1;
    MobileIndexData::state().registry.push_back(k);
    return k;
}

std::shared_ptr<Mobile> place(isotest::IsoMapFixture& fix, const std::shared_ptr<MobileIndexData>& k, int r, int c,
                              const char* special, DynamicArray parameters) {
    auto m = Mobile::create(k, true);
    if (!m) return nullptr;
    if (special) {
        auto s = std::make_shared<MapSpecial>();
        s->name = special;
        s->parameters = std::move(parameters);
        m->mapSpecials.push_back(s);
    }
    m->putInMap(fix.map, r, c, 0);
    m->enable();
    m->update();  // makes the brain
    return m;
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
        isotest::IsoMapFixture fix(6, 6, 2, {3});
        World::currentWorld()->map = fix.map;
        charfuzz::defineKit();
        Player::initialize();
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
        ResourceHandler::state().projectileTypes.push_back(pebble);

        auto player = fix.spawn(48, 48, 0, isotest::IsoMapFixture::type(0.25, 1, "P"));
        fix.map->player = player;
        Player::state().vactor = player;

        auto grunt = kindOf("Grunt", "AIPawn", {"walk", "attack", "damage", "shoot"});
        grunt->shooter = true;
        grunt->shootProjectile = pebble;
        auto eye = kindOf("Eye", "AISensor", {"alert"});
        auto jaws = kindOf("Jaws", "AISpikeTrap", {"raising", "raised", "lowering"});
        auto pawn = place(fix, grunt, 1, 1, nullptr, {});
        auto sensor = place(fix, eye, 4, 4, "sensor", {Dynamic(80), Dynamic(60), Dynamic(5), Dynamic("playerAt")});
        auto trap = place(fix, jaws, 2, 4, "spikes", {Dynamic("playernear"), Dynamic("lower"), Dynamic(2)});
        auto shot = Projectile::makeProjectile(pebble, 100, 100, 0);

        Scene w;
        auto add = [&](std::shared_ptr<Object> o, const char* cls) {
            if (o) w.objects.emplace_back(std::move(o), cls);
        };
        for (const auto& m : {pawn, sensor, trap}) {
            if (!m) continue;
            add(m, "Mobile");
            add(m->charData, "CharacterData");
            if (m->brain) add(m->brain, m == pawn ? "AIPawn" : m == sensor ? "AISensor" : "AISpikeTrap");
        }
        if (pawn && pawn->brain) {
            add(std::make_shared<AITask>(pawn->brain, "goto", 5, Dynamic(), Dynamic(), Dynamic(),
                                         Dynamic::array({Dynamic(20), Dynamic(20), Dynamic(0)})),
                "AITask");
        }
        add(std::make_shared<CharacterSkill>("Jump", pawn ? pawn->charData : nullptr, 2), "CharacterSkill");
        add(grunt, "MobileIndexData");
        add(pebble, "ProjectileType");
        if (!fix.map->projectiles.empty()) add(fix.map->projectiles.front(), "Projectile");
        add(player, "VActor");
        auto flag = std::make_shared<Flag>("Saved", 1, 2, 0);
        fix.map->addFlag(flag);
        add(flag, "Flag");
        add(std::make_shared<Game>("CharTest"), "Game");
        (void)shot;

        charfuzz::Bytes in{data, size};
        for (std::size_t i = 0; i < CALLS && !in.empty(); ++i) step(in, w, fix);
        worldSteps(fix, 20);

        for (const auto& m : {pawn, sensor, trap}) {
            if (m) m->disable();
        }
        for (auto p : std::vector(fix.map->projectiles)) {
            if (p) p->kill();
        }
        Player::state().vactor = nullptr;
        fix.map->player.reset();
    }
    platform::core::StaticStates::resetAll();
    return 0;
}
