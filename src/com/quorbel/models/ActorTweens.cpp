// The actor's four tween slots: what each writes into the actor, and starting them.
#include "com/quorbel/models/Actor.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::models {

void Actor::updateTweenXY() {}
void Actor::updateTweenAngle() {}
void Actor::updateTweenAlpha() {}
void Actor::updateTweenScaleXY() {}

void Actor::describeTweens(Builder&) {}

}  // namespace com::quorbel::models
