// Box2D contacts of an actor turned into collision records and dispatched.
#include "com/quorbel/models/Actor.h"

namespace com::quorbel::models {

void Actor::handleCollisions() {}

}  // namespace com::quorbel::models
