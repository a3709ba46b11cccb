// Sections: helpers · the sword and the bow · the attack state · damage and the item state ·
// the damage of one hit
#include "scripts/player/Design_321_321_StateManager.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/OrvintEngine.h"
#include "isometric/actor/StateManager.h"
#include "isometric/actor/StripPoint.h"
#include "isometric/actor/VActor.h"
#include "isometric/character/Player.h"
#include "isometric/ui/EasyMath.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"
#include "scripts/player/Macros.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using SM = Design_321_321_StateManager;

// --- helpers ---

namespace {

// NaN is the one value unequal to itself, so an attribute that reads as NaN becomes 0. An infinity
// passes through, and a caller that needs a whole number or a delay must bound the result itself,
// as _customEvent_initattack does.
double readNumber(const char* name) {
    const double v = Script::asNumber(Script::getGameAttribute(name));
    return v == v ? v : 0;
}

// True, or a number other than 0.
bool isSet(const Dynamic& v) {
    if (v.isBool()) return v.getBool();
    if (v.isNumber()) return v.asNumber() != 0;
    return false;
}
bool isSet(const char* name) { return isSet(Script::getGameAttribute(name)); }

// A skill level: a number as it is, a flag 1 or 0.
double skillLevel(const char* name) {
    const Dynamic v = Script::getGameAttribute(name);
    if (v.isBool()) return v.getBool() ? 1 : 0;
    return readNumber(name);
}

// Halves go towards positive infinity: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
double roundHalfUp(double x) { return std::floor(x + 0.5); }

struct Offset {
    char direction;
    double x, y;
};
constexpr Offset STRIKE_OFFSETS[] = {
    {'1', 0, 8},        {'2', 5.66, 5.66}, {'3', 8, 0},         {'4', -5.66, 5.66},
    {'6', 5.66, -5.66}, {'7', -8, 0},      {'8', -5.66, -5.66}, {'9', 0, -8},
};

bool liveActor(const com::quorbel::ActorPtr& a) { return a && !a->dead && !a->recycled; }

}  // namespace

void SM::say(const char* block, const Dyn& value) {
    Script::sayToScene("HUD Behavior", block, Dynamic::array(DynamicArray{value}));
}

void SM::whileCurrent(double ms, void (SM::*fn)()) {
    auto actor = getActor();
    if (!actor) return;
    // The task holds only a weak pointer, so a pending timer does not keep the behaviour alive.
    // The object must already be owned by a shared_ptr when this is called.
    std::weak_ptr<SM> weak = std::static_pointer_cast<SM>(shared_from_this());
    // The counter is copied when the timer starts. A timer started in entry 5 finds entry_ at 6
    // after any state change and does nothing, even if the player is back in a state of the same
    // name.
    const std::uint64_t entry = entry_;
    Script::runLater(ms, Dynamic::function([weak, entry, fn](DynamicArray&) {
                         auto me = weak.lock();
                         if (me && me->entry_ == entry) ((*me).*fn)();
                         return Dynamic();
                     }),
                     actor);
}

// --- the sword and the bow ---

void SM::_customEvent_sword1() {
    if (_Lock) return;
    if (!isSet("Weapon Equipped"))
        return say("_customBlock_hud_setmessage", Dynamic("You don't have a weapon equipped!"));
    // The number is set before the state changes because strikeAndSpend reads it when the strike
    // timer fires: 1 is the sword, 2 the bow. A refused attack leaves both the number and the
    // state as they were.
    _AttackNumber = 1;
    _customBlock_sm_setstate(Dynamic("attack"));
}

void SM::_customEvent_bow1() {
    if (_Lock) return;
    if (!isSet("Has Bow")) return say("_customBlock_hud_setmessage", Dynamic("You don't have a bow!"));
    if (!isSet("Has Arrows")) return say("_customBlock_hud_setmessage", Dynamic("You don't have any arrows!"));
    _AttackNumber = 2;
    _customBlock_sm_setstate(Dynamic("attack"));
}

// --- the attack state ---

void SM::_customEvent_initattack() {
    // A whole number of ms: an infinite or huge time is the longest delay, not an undefined one.
    const double attackMs = platform::core::truncTo<std::int32_t>(readNumber("Attack Time") * 1000);
    // Both timers belong to the same entry, so whichever ends the state cancels the other. With an
    // "Attack Time" of 0.1 the state ends at 100 ms and the strike due at 200 ms neither hits nor
    // spends move points.
    whileCurrent(STRIKE_MS, &SM::strikeAndSpend);
    whileCurrent(attackMs, &SM::endTimedState);
}

void SM::strikeAndSpend() {
    auto actor = getActor();
    if (!actor) return;
    // Only the sword strikes here, while both weapons spend move points below. The strike comes
    // first so that _customBlock_compute_dmg reads "MV" before the HUD is asked to take this
    // attack's cost.
    if (_AttackNumber == 1) actor->say(NAME, "_customEvent_swordAttack", Dynamic());
    say("_customBlock_hud_reducemv", Dynamic(readNumber("Move Points Required")));
}

void SM::endTimedState() { _customBlock_sm_setstate(Dynamic("idle")); }

void SM::_customEvent_swordAttack() {
    auto actor = isometricActor("swordAttack");
    if (!actor) return;
    Player::do_strike();
    const std::string dir = StateManager::getDirection(actor).value_or("");
    // From her grid point's strip point, as the monsters' own blows: the offsets are grid steps.
    strip_point::fightPoint(*actor, _x, _y);
    for (const auto& o : STRIKE_OFFSETS) {
        // The length is tested first, so dir[0] is read only from a one-character string. Facing
        // "6" from (40, 24) moves the strike point to (45.66, 18.34).
        if (dir.size() == 1 && dir[0] == o.direction) {
            _x += o.x;
            _y += o.y;
        }
    }
    const auto group = Script::getActorGroup(MONSTERS);
    if (!group) return;
    // The list is read anew after each monster: a hit may add to it or kill.
    for (std::size_t i = 0; i < group->list.size(); ++i) {
        // The loop holds its own pointer to the monster, so the object outlives the damage call
        // below even if that call takes it off the list.
        const auto monster = group->list[i];
        if (!liveActor(monster) || !monster->hasBehavior("Enemy Manager")) continue;
        double mx = 0, my = 0;
        strip_point::fightPoint(*monster, mx, my);
        const double d = EasyMath::distance_between_points(Dynamic(_x), Dynamic(_y), Dynamic(mx), Dynamic(my));
        // The distance runs from the shifted strike point, so the sword reaches further ahead than
        // behind. A monster 20 straight ahead is 12 away and is hit; one 10 behind is 18 away and
        // is missed. The negated test also skips a NaN distance, and exactly 16 is a miss.
        if (!(d < REACH)) continue;
        // The damage is rolled inside the loop, so two monsters caught by one swing take separate
        // rolls.
        const double damage = _customBlock_compute_dmg(Dynamic(monster));
        monster->say("Enemy Manager", "_customBlock_em_damage", Dynamic::array(DynamicArray{Dynamic(damage)}));
    }
}

// --- damage and the item state ---

void SM::_customEvent_inititem() { whileCurrent(ITEM_MS, &SM::endTimedState); }

void SM::_customEvent_initdmg() {
    auto actor = getActor();
    if (!actor) return;
    _DamageTimer = 0.65;
    std::weak_ptr<SM> weak = std::static_pointer_cast<SM>(shared_from_this());
    // Two counters are kept because the timer has two jobs: entry_ decides whether the state may
    // end, dmgEntry_ whether the knock-back direction may be cleared. If the player leaves "dmg"
    // for another state after 300 ms, the timer leaves that state alone but still clears the
    // direction.
    const std::uint64_t entry = entry_, dmgEntry = dmgEntry_;
    Script::runLater(_DamageTimer * 1000, Dynamic::function([weak, entry, dmgEntry](DynamicArray&) {
                         auto me = weak.lock();
                         if (!me) return Dynamic();
                         // Going to "idle" bumps entry_ but not dmgEntry_, so the test below still
                         // holds after this call.
                         if (me->entry_ == entry) me->endTimedState();
                         // A newer hurt keeps the knock-back direction it was given.
                         if (me->dmgEntry_ == dmgEntry) {
                             me->_dmgX = 0;
                             me->_dmgY = 0;
                         }
                         return Dynamic();
                     }),
                     actor);
}

void SM::_customEvent_motiondmg() {
    if (_Lock) return;
    auto actor = isometricActor("motiondmg");
    if (!actor) return;
    const double length = std::hypot(_dmgX, _dmgY);
    // The direction is scaled to length 1, so the push does not grow with the values given: (3, 4)
    // has length 5 and becomes (0.6, 0.8). A zero, infinite or NaN direction takes the other
    // branch, which moves the player the way it is facing.
    if ((_dmgX != 0 || _dmgY != 0) && std::isfinite(length) && length > 0) {
        _xDir = _dmgX / length;
        _yDir = _dmgY / length;
    } else {
        _Direction = Script::asNumber(Dynamic(StateManager::getDirection(actor).value_or("")));
        const auto d = platform::core::truncTo<std::int32_t>(_Direction);
        _xDir = Macros::xDir(d);
        _yDir = Macros::yDir(d);
    }
    // With the default _WalkSpeed of 6 the factor is 1.8, so a direction of (0.6, 0.8) gives
    // velocities of 1.08 and 1.44.
    setVelocity(0, actor, 0.3 * _WalkSpeed * _xDir);
    setVelocity(1, actor, 0.3 * _WalkSpeed * _yDir);
    _WalkingTemp = true;
}

void SM::_customEvent_stunnedmsg() { say("_customBlock_hud_msg2", Dynamic("You are in too much pain!")); }

// --- the damage of one hit ---

double SM::_customBlock_compute_dmg(const Dyn& target) {
    // A target that is no actor gives null here. The damage is still rolled, and only the armour
    // step is left out.
    const auto monster = platform::core::fromDynamic<com::quorbel::ActorPtr>(target);
    const auto roll = [] {
        const double d = roundHalfUp(OrvintEngine::randomNormal(readNumber("Wielded Mean"), readNumber("Wielded STD")));
        return d == d ? d : 0;
    };
    // A normal distribution can go below zero, so the first roll is held at 0 or more. The skill
    // rolls further down can then only raise it.
    _dmg = std::max(0.0, roll());
    const double second = skillLevel("skill_2ndattack");
    // An extra roll replaces the damage only when it is higher; it is never added. At skill 3 the
    // chance figure is 0.55 + 0.15 = 0.70; if it passes, rolls of 4 and 7 give 7, while 4 and 2
    // stay at 4. The third attack is tested on its own, whether or not the second one passed.
    if (second > 0 && 0.55 + 0.05 * second > Script::randomFloat()) _dmg = std::max(_dmg, roll());
    const double third = skillLevel("skill_3rdattack");
    if (third > 0 && 0.4 + 0.03 * third > Script::randomFloat()) _dmg = std::max(_dmg, roll());
    const double required = readNumber("Move Points Required"), mv = readNumber("MV");
    if (required > mv && _dmg > 0) {
        // Too few move points scale the damage down, but a hit that rolled above 0 keeps at least
        // 1. With 10 required, 4 left and a roll of 7, 7 * 4 / 10 = 2.8 rounds to 3.
        _dmg = std::max(1.0, roundHalfUp(_dmg * mv / required));
        say("_customBlock_hud_setmessage", Dynamic("You are feeling exhausted!"));
    }
    if (monster && monster->hasBehavior("Enemy Manager")) {
        using platform::core::truncTo;
        const double armour = Script::asNumber(monster->getValue("Enemy Manager", "_Armor"));
        const std::int32_t a = Script::randomInt(0, truncTo<std::int32_t>(armour));
        const std::int32_t b = Script::randomInt(0, truncTo<std::int32_t>(readNumber("Wielded DMG vs Armor")));
        // The weapon's roll only cancels armour and never adds damage: armour 5 against 2 takes
        // off 3, while 2 against 5 takes off nothing.
        _dmg -= std::max(0, a - b);
    } else if (!monster) {
        TRACE("State Manager.compute_dmg: the target is no actor");
    }
    return _dmg;
}

}  // namespace scripts
