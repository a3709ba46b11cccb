// Box2D contacts of an actor turned into collision records and dispatched.
#include "com/quorbel/models/Actor.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::models {

void Actor::handleCollisions() {}

void Actor::describeContacts(Builder&) {}

}  // namespace com::quorbel::models
