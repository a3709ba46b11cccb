// The actor's animations, their shapes and origins, and the drawing transform.
#include "com/quorbel/models/Actor.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::models {

void Actor::addAnim(const AnimationPtr&) {}
void Actor::switchAnimation(const std::string&, bool) {}
void Actor::switchToDefaultAnimation() {}
void Actor::updateDrawingMatrix(std::optional<bool>) {}
void Actor::reloadAnimationGraphics(int) {}

void Actor::describeDrawing(Builder&) {}

}  // namespace com::quorbel::models
