// The actor's behaviours, its value registry and its listener lists.
#include "com/quorbel/models/Actor.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::models {

void Actor::initScripts() {}

void Actor::describeScripts(Builder&) {}

}  // namespace com::quorbel::models
