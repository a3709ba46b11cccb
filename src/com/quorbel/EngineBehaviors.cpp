// Behaviour attachment; the behaviour runtime completes it.
#include "com/quorbel/Engine.h"

namespace com::quorbel {

void Engine::initBehaviors(const BehaviorManagerPtr& /*manager*/, const platform::core::StringMapPtr& /*behaviorValues*/, const Dyn& /*parent*/, Engine* /*engine*/, bool /*initScripts*/) {}

}  // namespace com::quorbel
