// Screen and mouse state, death and destruction of an actor.
#include "com/quorbel/models/Actor.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::models {

bool Actor::isMouseOver() { return false; }
void Actor::checkMouseState() {}
void Actor::checkScreenState() {}
void Actor::die() { dying = true; }
void Actor::destroy() { destroyed = true; }
void Actor::removeAllListeners() {}

void Actor::describeLife(Builder&) {}

}  // namespace com::quorbel::models
