// Collision dispatch to the scene's collision listeners; the collision model completes it.
#include "com/quorbel/Engine.h"

namespace com::quorbel {

void Engine::handleCollision(const ActorPtr& /*actor*/, const CollisionPtr& /*event*/) {}

}  // namespace com::quorbel
