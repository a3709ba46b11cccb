// The fields the game's isometric engine keeps on every actor, reachable by name.
#include "com/quorbel/models/Actor.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::models {

void Actor::describeIsometric(Builder&) {}

}  // namespace com::quorbel::models
