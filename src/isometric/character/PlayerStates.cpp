// `Player`: its movement and action states: walking with the direction controls, stopping,
// jumping, the attack state entered with the equipped weapon's warm-up, and the short damage
// state after a hit.
#include "isometric/character/Player.h"

#include "isometric/actor/VActor.h"
#include "isometric/character/CharacterData.h"
#include "isometric/core/Consts.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/map/MapNode.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/world/Game.h"
#include "isometric/world/Statistic.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectData.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <algorithm>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// In milliseconds, the unit doLater is given throughout: the time from entering "dmg" until
// end_damage returns the actor to "idle".
constexpr double DAMAGE_MS = 650;
constexpr std::int32_t JUMP_HANG = 30;

// The handlers run from the actor's own states; a call by name without an actor does nothing.
std::shared_ptr<VActor> actorFor(const char* op) {
    // The returned shared_ptr keeps the actor alive for the length of the handler, even if the
    // player's state drops it meanwhile.
    auto va = Player::state().vactor;
    if (!va) TRACE(std::string("Player.") + op + ": no actor; nothing done");
    return va;
}

// Wraps a plain function as a timer callback. Only the function pointer is captured, so no actor
// or weapon is held while the timer waits; the function looks both up afresh when it runs.
Dynamic later(void (*fn)()) {
    return Dynamic::function([fn](DynamicArray&) {
        fn();
        return Dynamic();
    });
}

// Shared start of both attacks. The weapon given here only supplies the warm-up time: the blow
// fetches the equipped weapon again when it falls, so a swap during the warm-up counts. The state
// name "attack" must stay as it is, because do_strike and do_shoot give up when the actor is no
// longer in it.
void startAttackState(const char* op, const std::shared_ptr<VObject>& weapon, void (*blow)()) {
    if (!weapon) {
        TRACE(std::string("Player.") + op + ": no weapon; nothing done");
        return;
    }
    auto va = actorFor(op);
    if (!va) return;
    va->forceState("attack", 0, true);
    va->doLater(Player::weaponMs(*weapon, "Attack Warmup"), later(blow));
}

void backToIdle(const char* op) {
    if (auto va = actorFor(op)) va->forceState("idle", 0, true);
}

}  // namespace

// Turns a statistic in seconds into whole milliseconds, dropping the fraction and raising
// negatives to 0: 1.5 gives 1500, 0.0004 gives 0 and -2 gives 0. The blows use it too, for "Attack
// Time".
double Player::weaponMs(const VObject& weapon, const std::string& statistic) {
    const double seconds = Statistic::numberOf(weapon.getStatisticValue(statistic));
    return std::max(0, platform::core::truncTo<std::int32_t>(seconds * 1000));
}

void Player::start_walk() {
    if (Consts::directionCode(Consts::motionCode()) == 0) return;
    auto va = actorFor("start_walk");
    if (!va) return;
    va->forceState("walk", 0, true);
    // The first push comes in the same call, without waiting for the walk state's next step.
    do_walk();
}

void Player::do_walk() {
    auto va = actorFor("do_walk");
    if (!va) return;
    const std::int32_t m = Consts::motionCode();
    const std::int32_t code = Consts::directionCode(m);
    if (code == 0) {
        // Still sliding: the per-step braking slows the player until it is slow enough to stop.
        if (va->velocity() < Consts::STOP_SPEED) stop_walk();
        return;
    }
    const auto map = MapNode::state().currentMap;
    // The speed limit grows with the tile size, so the pace in tiles stays the same from map to
    // map. Without a map it is 0.
    const double limit = (map ? map->tileSize : 0) * state().WALK_SPEED;
    va->XYAccelerate(Consts::xDirKey(m), Consts::yDirKey(m), limit, 1.0, Consts::ACCEL_FACTOR);
    // The animation only changes with the direction; holding it keeps the running animation.
    va->setDirection(code);
    VJukebox::playToPlayer(state().soundMap.get("step"), va->gx, va->gy, va->gz, 50, 1);
    // Reached only with a direction held; a sliding step has already returned above.
    state().in_moving_state = true;
    state().in_moving_state_temp = true;
}

// Called by do_walk once the slide is slow enough, but by start_damage at whatever speed the
// player has.
void Player::stop_walk() {
    auto va = actorFor("stop_walk");
    if (!va) return;
    va->XYDecelerate(0);
    va->forceState("idle", 0, true);
}

void Player::do_jump1() {
    // Missing character data counts as lacking the skill. This test precedes the one for the
    // ground, so an unskilled player gets the message even in mid-air.
    const auto& data = state().charData;
    if (!data || data->skillLevel("Jump") <= 0) {
        if (const auto game = OrvintIsometric::state().game) {
            game->showMessage("nojump");
        } else {
            TRACE("Player.do_jump1: no game; no message");
        }
        return;
    }
    auto va = actorFor("do_jump1");
    // A jump in the air is ignored without a message, so jumps can't be stacked.
    if (!va || !va->onGround) return;
    va->hang = JUMP_HANG;
    // Added to the present vertical speed, not put in its place.
    va->vz += state().jump_vz;
}

void Player::start_attack() {
    auto va = actorFor("start_attack");
    if (!va) return;
    const auto weapon = firstObjectOfTypeEquipped("weapon");
    if (!weapon) {
        va->forceState("idle", 0, true);
        return;
    }
    // A weapon without an index gets an empty subtype, which ends in the PL10 report below.
    const std::string subtype = weapon->index ? weapon->index->subtypename : std::string();
    if (subtype == "shoot") {
        start_shoot(weapon);
    } else if (subtype == "strike") {
        start_strike(weapon);
    } else {
        const std::string name = weapon->index ? weapon->index->name : std::string();
        IsoErrors::report(subtype == "generic" ? "PL09" : "PL10",
                          "No subtypename for weapon \"" + name + "\" found.");
    }
}

void Player::start_strike(const std::shared_ptr<VObject>& weapon) {
    startAttackState("start_strike", weapon, &do_strike);
}
void Player::start_shoot(const std::shared_ptr<VObject>& weapon) {
    startAttackState("start_shoot", weapon, &do_shoot);
}
void Player::end_strike() { backToIdle("end_strike"); }
void Player::end_shoot() { backToIdle("end_shoot"); }
void Player::end_damage() { backToIdle("end_damage"); }

void Player::start_damage() {
    auto va = actorFor("start_damage");
    if (!va) return;
    // Must come before "dmg" is forced: stop_walk itself forces "idle" and would otherwise end the
    // damage state at once. Leaving "attack" here also voids a blow still warming up.
    stop_walk();
    va->forceState("dmg", 0, true);
    va->doLater(DAMAGE_MS, later(&end_damage));
}

// Makes the handlers callable by name. do_strike and do_shoot are not among them here;
// start_strike and start_shoot reach them through the warm-up timer.
void registerStates(platform::core::ClassBuilder<Player>& c) {
    c.staticMethod("start_walk", &Player::start_walk)
        .staticMethod("do_walk", &Player::do_walk)
        .staticMethod("stop_walk", &Player::stop_walk)
        .staticMethod("do_jump1", &Player::do_jump1)
        .staticMethod("start_attack", &Player::start_attack)
        .staticMethod("start_strike", &Player::start_strike)
        .staticMethod("start_shoot", &Player::start_shoot)
        .staticMethod("end_strike", &Player::end_strike)
        .staticMethod("end_shoot", &Player::end_shoot)
        .staticMethod("start_damage", &Player::start_damage)
        .staticMethod("end_damage", &Player::end_damage);
}
