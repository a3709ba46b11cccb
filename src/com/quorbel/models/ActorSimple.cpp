// Simple-mode movement: the mask sweep, collision queries and the actor's simple collision records.
#include "com/quorbel/models/Actor.h"

#include "platform/core/ClassBuilder.h"

#include "com/quorbel/models/collision/Mask.h"

namespace com::quorbel::models {

Actor::MaskPtr Actor::set_shape(const MaskPtr& mask) {
    _mask = mask;
    return mask;
}
void Actor::moveActorBy(double dx, double dy, bool, bool) { resetReal(realX + dx, realY + dy); }
void Actor::handleCollisionsSimple() {}
void Actor::disposeRemovedCollisionInfo() {}

void Actor::describeSimple(Builder&) {}

}  // namespace com::quorbel::models
