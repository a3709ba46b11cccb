// The trigger tiles' and action triggers' test of a contact: the other actor of a collision record
// when it is the player (group 0, by its actor type or its group), no transition runs, and its
// centre lies less than `widths` tile widths from `self`'s; else null.
#pragma once

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/ui/EasyMath.h"
#include "platform/core/Dynamic.h"

namespace scripts::playercontact {

inline com::quorbel::ActorPtr playerInReach(const platform::core::Dynamic& record, const com::quorbel::ActorPtr& self,
                                            double widths) {
    using com::quorbel::behavior::Script;
    using platform::core::Dynamic;
    const auto collision = record.getObjectAs<com::quorbel::models::actor::Collision>();
    auto other = collision ? collision->otherActor.lock() : nullptr;
    if (!other || !self) return nullptr;
    const Dynamic players(Script::getActorGroup(0));
    if (!Script::sameAsAny(players, Dynamic(other->getType()), Dynamic(other->getGroup()))) return nullptr;
    if (Script::isTransitioning()) return nullptr;
    if (!(EasyMath::distance_to_target(Dynamic(self), Dynamic(other)) < widths * Script::getTileWidth())) return nullptr;
    return other;
}

}  // namespace scripts::playercontact
