// The physics world's contact listener and filter, wired to the actors, the regions and the
// game's collision matrix.
#include "com/quorbel/Engine.h"

namespace com::quorbel {

void Engine::installContactHooks() {}

}  // namespace com::quorbel
