// `Mobile`: its actions (walking, closing in to strike, shooting, damage and stun).
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorInternal.h"
#include "isometric/actor/VActorType.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/AIHandler.h"
#include "isometric/character/AITask.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/Player.h"
#include "isometric/character/Projectile.h"
#include "isometric/character/ProjectileType.h"
#include "isometric/core/Consts.h"
#include "isometric/ui/VLabel.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/IsoFields.h"
#include "isometric/geom/VCircle.h"
#include "isometric/geom/VCylinder.h"
#include "isometric/map/MapNode.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/ui/VPrompt.h"
#include "platform/core/DynamicConvert.h"

#include <algorithm>
#include <cmath>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// Without a current map the size is 0, which makes `inReach` false for every pair and the walking
// speed 0.
double currentTileSize() {
    auto m = MapNode::state().currentMap;
    return m ? m->tileSize : 0;
}
double currentTileDepth() {
    auto m = MapNode::state().currentMap;
    return m ? m->tileDepth : 0;
}
using vactor_detail::baseRadius;

}  // namespace

// --- helpers ---

Dynamic Mobile::later(void (Mobile::*step)()) {
    // Held weakly so that a step waiting on the engine does not keep a removed mobile alive. Only
    // the mobile's life is checked here; whether it still has an actor is for the step itself to
    // test.
    std::weak_ptr<Mobile> self = std::static_pointer_cast<Mobile>(shared_from_this());
    return Dynamic::function([self, step](DynamicArray&) {
        if (auto m = self.lock()) ((*m).*step)();
        return Dynamic();
    });
}

void Mobile::thinkEvent(const std::string& event) {
    // The copy keeps the handler alive should the thought replace the mobile's brain.
    auto b = brain;
    if (!b) return;
    b->think(std::make_shared<AITask>(b, event, 0, AIHandler::priorityFunction(AIHandler::PRIORITY_NORMAL), Dynamic(),
                                      Dynamic(), Dynamic()));
}

bool Mobile::inReach(const VActor& m, const VActor& t) {
    // The gap is the distance of the centers less 0.6 of both radii, and not below 0. With a tile
    // size of 32 the reach is 12: two radii of 10 take off 12, so centers 23 apart leave 11 and
    // are in reach, while 24 leave 12 and are not. The height limit, in contrast, includes its
    // edge.
    const double d = std::max(0.0, std::hypot(m.gx - t.gx, m.gy - t.gy) - (0.6 * baseRadius(t) + 0.6 * baseRadius(m)));
    return currentTileSize() * 0.375 > d && currentTileDepth() * 0.375 >= std::abs(m.gz - t.gz);
}

// --- walking ---

void Mobile::startWalkingTo(double x, double y) {
    if (!vactor) {
        IsoErrors::report("MB11", "Cannot startWalkingTo no vactor  " + name);
        return;
    }
    if (brain) {
        brain->remember("target_gx", Dynamic(x));
        brain->remember("target_gy", Dynamic(y));
    }
    vactor->forceState("walk", 0, true);
    do_walk();
}

void Mobile::do_walk() {
    auto va = vactor;
    if (!va) return;
    // The target lives in the brain's memory, not in the mobile, so a new `startWalkingTo`
    // redirects the next step. Without a brain both coordinates read as 0.
    const double tx = brain ? brain->memory.get("target_gx").numberOrZero() : 0;
    const double ty = brain ? brain->memory.get("target_gy").numberOrZero() : 0;
    const double dx = tx - va->gx, dy = ty - va->gy;
    // The first flag shows the walk for the rest of this step; the second carries it into the next
    // `update`, which would otherwise brake.
    in_moving_state = true;
    in_moving_state_temp = true;
    // Snaps onto the target so that small steps cannot circle it. Nothing here leaves the "walk"
    // state; that is up to what the brain does with "arrived".
    if (std::hypot(dx, dy) < 1.0) {
        va->jump_to(tx, ty);
        thinkEvent("arrived");
        return;
    }
    setDirectionToPoint(tx, ty);
    // Speed is given in tiles: the default `walk_speed` of 0.375 on tiles of 32 makes 12.
    const double s = currentTileSize() * walk_speed;
    va->XYAccelerate(dx, dy, s, s, 1.25);
    VJukebox::playToPlayer(soundMap.get("step"), va->gx, va->gy, va->gz, 50, 1);
}

void Mobile::scan_on_frame_while_walking() {
    if (brain && brain->knows("targetVA")) thinkEvent("walkscan");
}

void Mobile::stop_walk(bool toIdle) {
    if (!vactor) return;
    vactor->XYDecelerate(0);
    // Callers that force a state of their own right after, such as "attack", "shoot" or "dmg",
    // pass false to avoid a detour through "idle".
    if (toIdle) vactor->forceState("idle", 0, true);
}

void Mobile::setDirectionToPoint(double x, double y) {
    if (!vactor) {
        IsoErrors::report("MB10", "setDirectionToPoint no vactor " + name);
        return;
    }
    vactor->setDirectionToPoint(x, y);
}

// --- closing in to strike ---

void Mobile::do_walk_and_strike() {
    if (!vactor || !charData || !brain) return;
    // The move points are tested here but paid in `do_strike`, so a blow broken off during the
    // warm-up costs nothing. Each failed condition returns silently, and the call can simply be
    // repeated.
    if (charData->en < charData->strikeMoves) return;
    auto target = brain->recall("targetVA").getObjectAs<VActor>();
    if (!target || !inReach(*vactor, *target)) return;
    setDirectionToPoint(target->gx, target->gy);
    stop_walk(false);
    vactor->forceState("attack", 0, true);
    vactor->doLater(400, later(&Mobile::do_strike));
}

void Mobile::do_stand_and_strike() {
    if (!vactor || !charData || !brain) return;
    if (charData->en < charData->strikeMoves) return;
    if (!brain->knows("targetVA")) return;
    auto target = brain->recall("targetVA").getObjectAs<VActor>();
    if (!target || !inReach(*vactor, *target)) return;
    setDirectionToPoint(target->gx, target->gy);
    stop_walk(false);
    vactor->forceState("attack", 0, true);
    brain->do_say("gotcha", Dynamic(), Dynamic());
    // The warm-up is in seconds: 0.5 lands the blow after 500 ms. `do_strike` tests reach and
    // facing again then, so the player can step away in the meantime.
    vactor->doLater(charData->strikeWarmup * 1000, later(&Mobile::do_strike));
}

void Mobile::do_strike() {
    // A blow due after `disable` has no actor to strike with: nothing (not an error).
    auto me = vactor;
    if (!me || !charData) return;
    // Damaged or turned to another state during the warm-up: no blow, no cost.
    if (!me->idleState || me->getStateName() != "attack") return;
    // Scheduled before the tests on the player, because their early return would otherwise leave
    // the mobile in "attack".
    me->doLater(charData->strikeTime * 1000, later(&Mobile::end_strike));
    auto& player = Player::state();
    // After the player's death its actor is gone and the blow falls on no one.
    auto pva = player.vactor;
    auto pcd = player.charData;
    if (!pva || !pcd || pcd->hp < 0) return;
    const std::int32_t moves = charData->strikeMoves;
    // In reach, in front and not too steep above or below: the player's blow's rules.
    const bool hits = inReach(*me, *pva) && me->is_facing_h(pva) && me->is_facing_v(pva);
    if (hits) {
        std::int32_t damage = charData->damage_to_hit_char(pcd, charData->strikeMean, charData->strikeMissStd,
                                                           charData->strikeCriticalStd, charData->strikeDmgVsArmor, 0);
        // The points may have dropped since the blow was begun; it then lands at half strength,
        // rounded down. A damage of 7 becomes 3, and 1 becomes 0, which is told as a failed blow.
        if (charData->en < moves) damage /= 2;
        auto playerActor = pva->owner.lock();
        const auto& charName = Consts::state().CHAR_NAME;
        if (damage > 0) {
            VPrompt::send_to_char(charName + " takes " + std::to_string(damage) + ".", 2);
            VLabel::damage_message(playerActor, damage);
            // With a `strikeMean` of 10, a damage of 15 sounds normal and 16 critical.
            VJukebox::playToPlayer(player.soundMap.get(damage > charData->strikeMean * 1.5 ? "struck_crit" : "struck_norm"),
                                   me->gx, me->gy, me->gz, 50, 1);
            // A true result means that the player survived.
            if (pcd->decrease_hp(damage, false)) {
                const double len = std::hypot(pva->gx - me->gx, pva->gy - me->gy);
                const double ux = len > 0 ? (pva->gx - me->gx) / len : 0, uy = len > 0 ? (pva->gy - me->gy) / len : 0;
                Player::start_damage();
                // The push away from the mobile grows with the root of the damage: 25 gives 3 * 5
                // + 10 = 25, and 100 gives 40. It is added after `Player::start_damage`, on top of
                // the velocity that call leaves. Two actors on the same spot have no direction,
                // and nothing is added.
                const double k = 3 * std::sqrt(double(damage)) + 10;
                pva->vx += ux * k;
                pva->vy += uy * k;
            } else {
                VPrompt::send_to_char_gb(charName + " has been KILLED by " + name);
                pva->killMe();
            }
        } else {
            VLabel::damage_message(playerActor, 0);
            VPrompt::send_to_char(displayName + " fails to damage " + charName + ".", 2);
            VJukebox::playToPlayer(player.soundMap.get("struck_zero"), me->gx, me->gy, me->gz, 50, 1);
        }
    }
    // Reached by hits and misses alike, so a blow the player dodged still costs its move points.
    charData->decrease_mv(moves);
}

void Mobile::end_strike() {
    if (vactor) vactor->forceState("idle", 0, true);
}

// --- shooting ---

void Mobile::shootToward(double x, double y, double z) {
    if (!vactor) return;
    if (brain) brain->remember("no_shoot", Dynamic(true));
    // The delay is in seconds and runs from the turn, not from the launch. With a `shootDelay` of
    // 2 the mark is forgotten after 2000 ms, while the projectile leaves after 400. These actions
    // set and clear the mark but do not test it.
    vactor->doLater((index ? index->shootDelay : 0) * 1000, later(&Mobile::resume_shoot));
    setDirectionToPoint(x, y);
    stop_walk(false);
    vactor->forceState("shoot", 0, true);
    if (brain) {
        // Remembers a point, not a target, so the shot goes where it was aimed even if the target
        // moves during the 400 ms.
        brain->remember("shoot_gx", Dynamic(x));
        brain->remember("shoot_gy", Dynamic(y));
        brain->remember("shoot_gz", Dynamic(z));
    }
    vactor->doLater(400, later(&Mobile::do_shoot));
}

void Mobile::do_shoot() {
    if (!vactor) return;
    if (!index || !index->shootProjectile) {
        IsoErrors::report("MB15", "null ProjectileType " + (index ? index->name : std::string("null")));
        return;
    }
    const auto& type = index->shootProjectile;
    // Without the isometric actor type the start is not moved off the shooter; the projectile
    // itself then reports the missing type.
    auto vat = type->vatname ? ResourceHandler::getVActorTypeByName(*type->vatname) : nullptr;
    const double width = vat ? vat->gridWidth() : 0;
    const Dynamic memory = brain ? brain->memory : Dynamic();
    const double dx = memory.get("shoot_gx").numberOrZero() - vactor->gx;
    const double dy = memory.get("shoot_gy").numberOrZero() - vactor->gy;
    const double dz = memory.get("shoot_gz").numberOrZero() - vactor->gz;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A shot at the shooter's own point has no direction: nothing flies, and the shot still ends.
    if (length > 0 && std::isfinite(length)) {
        // For an aim 30 and 40 away in x and y, the length is 50 and the direction 0.6 and 0.8. A
        // projectile 10 wide starts 6 and 8 off the shooter, and at velocity 5 it flies with 3 and
        // 4.
        const double ux = dx / length, uy = dy / length, uz = dz / length;
        auto shot = Projectile::makeProjectile(type, vactor->gx + ux * width, vactor->gy + uy * width,
                                               vactor->gz + uz * width);
        if (!shot) return;
        const auto p = shot->projectile.lock();
        const double v = p ? p->velocity : 0;
        shot->vx = ux * v;
        shot->vy = uy * v;
        shot->vz = uz * v;
        VJukebox::playToPlayer(soundMap.get("shoots"), vactor->gx, vactor->gy, vactor->gz, 50, 1);
    }
    vactor->doLater((charData ? charData->strikeTime : 0) * 1000, later(&Mobile::end_strike));
}

void Mobile::resume_shoot() {
    // Needs the brain but no actor, so the mark is also lifted if the step runs on a disabled
    // mobile.
    if (brain) brain->forget("no_shoot");
}

// --- damage ---

void Mobile::start_damage(double stun) {
    if (!vactor) return;
    if (stun > 0) VPrompt::send_to_char(displayName + " is STUNNED.", 0);
    stop_walk(false);
    vactor->forceState("dmg", 0, true);
    // One number counts world steps of stun and milliseconds of the damage state.
    const double s = std::isnan(stun) || stun < 65 ? 65 : stun;
    // With 120 steps left, a plain hit of 65 leaves the timer at 120. A hit without stun thus also
    // keeps the brain from thinking for at least 65 steps, just without the message.
    if (charData) charData->stunTimer = platform::core::truncTo<std::int32_t>(std::max(s, double(charData->stunTimer)));
    vactor->doLater(s, later(&Mobile::end_damage));
}

void Mobile::end_damage() {
    // Ends the state but not the stun: `stunTimer` runs down in `update`, so the mobile may stand
    // in "idle" for a while before it thinks again.
    if (vactor) vactor->forceState("idle", 0, true);
}
