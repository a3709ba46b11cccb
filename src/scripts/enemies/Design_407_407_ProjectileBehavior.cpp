/*
 * Sorts a shot's contacts by the group of the other actor, through three collision listeners that
 * share otherIn as their filter and burst as their ending. The player rule hands over knock-back
 * and damage, the monster rule damage alone, and the third rule only ends the shot. Beside them an
 * update listener keeps two successive velocity readings, and the knock-back is taken from the
 * older one.
 */
#include "scripts/enemies/Design_407_407_ProjectileBehavior.h"

#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Collision.h"
#include "isometric/actor/StateManager.h"
#include "isometric/actor/VActor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"

#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Shot = Design_407_407_ProjectileBehavior;

namespace {

// Turns one of the three rules into a collision callback that holds the shot weakly. The first
// argument is the contact record; a call without arguments passes an empty one.
template <void (Shot::*Rule)(const Dynamic&)>
Dynamic shotRule(Shot& self) {
    std::weak_ptr<Shot> weak = std::static_pointer_cast<Shot>(self.shared_from_this());
    return Dynamic::function([weak](DynamicArray& args) {
        if (auto me = weak.lock()) ((*me).*Rule)(args.empty() ? Dynamic() : args[0]);
        return Dynamic();
    });
}

}  // namespace

Design_407_407_ProjectileBehavior::Design_407_407_ProjectileBehavior(std::int32_t unused,
                                                                     const com::quorbel::ActorPtr& actor,
                                                                     com::quorbel::Engine* engine)
    : ActorScript(unused, actor, engine) {
    static constexpr std::pair<const char*, const char*> NAMES[] = {
        {"Actor", "actor"},
        {"Damage Points", "_DamagePoints"},
        {"Damage Player", "_DamagePlayer"},
        {"Damage Enemy", "_DamageEnemy"},
        {"Player Arrow", "_PlayerArrow"},
        {"xVel", "_xVel"},
        {"yVel", "_yVel"},
        {"xVel temp", "_xVeltemp"},
        {"yVel temp", "_yVeltemp"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void Design_407_407_ProjectileBehavior::init() {
    auto actor = getActor();
    std::weak_ptr<Shot> weak = std::static_pointer_cast<Shot>(shared_from_this());
    addWhenUpdatedListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock()) me->rememberVelocity();
                               return Dynamic();
                           }));
    // Each contact is offered to all three rules. Their groups differ, so at most one of them
    // accepts a given actor.
    addCollisionListener(actor, shotRule<&Shot::playerRule>(*this));
    addCollisionListener(actor, shotRule<&Shot::monsterRule>(*this));
    addCollisionListener(actor, shotRule<&Shot::burstRule>(*this));
}

void Design_407_407_ProjectileBehavior::forwardMessage(const std::string&) {}

void Design_407_407_ProjectileBehavior::rememberVelocity() {
    auto actor = getActor();
    auto w = getWrapper();
    if (!actor || !w || !w->enabled) return;
    // Shift before reading: the older pair takes the last reading, then the temp pair takes the
    // new one. With x velocities 5, 8 and 0 on three updates, _xVel ends at 8 while _xVeltemp is
    // 0, so a shot just stopped by a contact still has its flight velocity here.
    _xVel = _xVeltemp;
    _yVel = _yVeltemp;
    _xVeltemp = actor->getXVelocity();
    _yVeltemp = actor->getYVelocity();
}

com::quorbel::ActorPtr Design_407_407_ProjectileBehavior::otherIn(const Dynamic& value, std::int32_t group) const {
    auto self = getActor();
    auto w = getWrapper();
    // A shot recycled by an earlier rule of this contact, or one already back in its pool, hits
    // nothing more.
    if (!self || !self->isAlive() || !w || !w->enabled) return nullptr;
    auto record = value.getObjectAs<com::quorbel::models::actor::Collision>();
    // The record refers to the other actor weakly, so one that is already gone gives null and
    // counts as no hit.
    auto other = record ? record->otherActor.lock() : nullptr;
    if (!other) return nullptr;
    // A group that does not exist matches nothing, not even an actor without a group.
    const auto g = Script::getActorGroup(group);
    return g && other->getGroup() == g ? other : nullptr;
}

void Design_407_407_ProjectileBehavior::burst() {
    auto actor = getActor();
    if (!actor) return;
    // The shout goes first, so the shot's behaviours hear it before the actor is recycled.
    actor->shout("_customEvent_explode", Dynamic());
    Script::recycleActor(actor);
}

void Design_407_407_ProjectileBehavior::playerRule(const Dynamic& record) {
    auto other = otherIn(record, PLAYER_GROUP);
    // A shot marked as the player's own passes through the player: no damage and no burst.
    if (!other || _PlayerArrow) return;
    // Without this flag the shot still bursts on the player, but hurts nobody.
    if (_DamagePlayer) {
        const double shield = platform::core::scriptNumber(Script::getGameAttribute("Has Shield"));
        // Blocking needs both a shield and the "attack" state. The attribute is cut to a whole
        // number, so 0.5 counts as no shield; an actor without a state does not block.
        if (platform::core::truncTo<std::int64_t>(shield) != 0 &&
            StateManager::getState(other).value_or("") == "attack") {
            Script::sayToScene("HUD Behavior", "_customBlock_hud_setmessage",
                               Dynamic::array(DynamicArray{Dynamic("You block with your shield!")}));
        } else {
            // The shot flies in the scene, where she is drawn, but her knock-back moves her on the
            // grid: a player on the isometric grid is pushed along the grid direction drawn as the
            // shot's flight (at the same length). Taken as it stands, a bolt flying south along a
            // column pushed her west across it.
            double kx = _xVel, ky = _yVel;
            if (std::dynamic_pointer_cast<VActor>(other->orvintData)) {
                // A flight of (0, 10) gives (10, 10), scaled back to length 10 as about (7.07,
                // 7.07); a flight of (10, 0) gives about (7.07, -7.07). The length is zero only
                // for a shot at rest, which then pushes with 0 instead of dividing by zero.
                const double gx = _yVel + 0.5 * _xVel, gy = _yVel - 0.5 * _xVel, length = std::hypot(gx, gy);
                kx = length > 0 ? gx * std::hypot(_xVel, _yVel) / length : 0;
                ky = length > 0 ? gy * std::hypot(_xVel, _yVel) / length : 0;
            }
            // The knock-back is stored before the damage message goes out, so it is in place when
            // the HUD handles the hit.
            other->setValue("State Manager", "_dmgX", Dynamic(kx));
            other->setValue("State Manager", "_dmgY", Dynamic(ky));
            Script::sayToScene("HUD Behavior", "_customBlock_hud_dmgplayer",
                               Dynamic::array(DynamicArray{Dynamic(_DamagePoints)}));
        }
    }
    // Reached after a block as well, so a shielded hit also uses up the shot.
    burst();
}

void Design_407_407_ProjectileBehavior::monsterRule(const Dynamic& record) {
    auto other = otherIn(record, MONSTER_GROUP);
    // A member of the monster group without "Enemy Manager" is ignored, and the shot flies on
    // through it.
    if (!other || !_DamageEnemy || !other->hasBehavior("Enemy Manager")) return;
    other->say("Enemy Manager", "_customBlock_em_damage", Dynamic::array(DynamicArray{Dynamic(_DamagePoints)}));
    burst();
}

void Design_407_407_ProjectileBehavior::burstRule(const Dynamic& record) {
    // Contact with this group deals no damage and depends on none of the flags.
    if (otherIn(record, BURST_GROUP)) burst();
}

}  // namespace scripts

ORVINT_REGISTER_CLASS(scripts::Design_407_407_ProjectileBehavior, "scripts.Design_407_407_ProjectileBehavior",
                      com::quorbel::behavior::ActorScript) {
    using S = scripts::Design_407_407_ProjectileBehavior;
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<S>(
            0,
            platform::core::fromDynamic<com::quorbel::ActorPtr>(args.size() > 1 ? args[1] : platform::core::Dynamic()),
            nullptr);
    });
    // These names repeat the right-hand side of the constructor's table; keep the two in step.
    c.field("_DamagePoints", &S::_DamagePoints)
        .field("_DamagePlayer", &S::_DamagePlayer)
        .field("_DamageEnemy", &S::_DamageEnemy)
        .field("_PlayerArrow", &S::_PlayerArrow)
        .field("_xVel", &S::_xVel)
        .field("_yVel", &S::_yVel)
        .field("_xVeltemp", &S::_xVeltemp)
        .field("_yVeltemp", &S::_yVeltemp);
}
