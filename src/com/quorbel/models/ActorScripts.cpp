// The actor's behaviours, its value registry and its listener lists.
#include "com/quorbel/models/Actor.h"

namespace com::quorbel::models {

void Actor::initScripts() {}

}  // namespace com::quorbel::models
