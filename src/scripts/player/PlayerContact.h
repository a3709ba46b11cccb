// The trigger tiles' and action triggers' test of a contact: the other actor of a collision record
// when it is the player (group 0, by its actor type or its group), no transition runs, and its
// centre lies less than `widths` tile widths from `self`'s (an isometric player on a map-placed tile:
// its grid point's strip point); else null.
#pragma once

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/actor/StripPoint.h"
#include "isometric/ui/EasyMath.h"
#include "platform/core/Dynamic.h"

#include <cmath>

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
    // An isometric player stands where it is drawn, a map-placed tile at its strip point: the
    // player is measured from its grid point's strip point there.
    const auto va = std::dynamic_pointer_cast<VActor>(other->orvintData);
    const double reach = widths * Script::getTileWidth();
    if (va && strip_point::standsOnItsStrip(*self)) {
        if (!(std::hypot(self->getXCenter() - strip_point::stripX(*va), self->getYCenter() - va->gy) < reach)) return nullptr;
    } else if (!(EasyMath::distance_to_target(Dynamic(self), Dynamic(other)) < reach)) {
        return nullptr;
    }
    return other;
}

}  // namespace scripts::playercontact
