// (in progress)
#include "com/quorbel/Engine.h"

namespace com::quorbel {

void Engine::invokeListeners(const Dyn& /*list*/) {}
void Engine::invokeListeners2(const Dyn& /*list*/, const Dyn& /*a*/) {}
void Engine::invokeListeners3(const Dyn& /*list*/, const Dyn& /*a*/, const Dyn& /*b*/) {}
void Engine::invokeListeners4(const Dyn& /*list*/, const Dyn& /*a*/, const Dyn& /*b*/, const Dyn& /*c*/) {}
void Engine::invokeListeners5(const Dyn& /*list*/, const Dyn& /*a*/, const Dyn& /*b*/, const Dyn& /*c*/, const Dyn& /*d*/) {}
void Engine::invokeListeners6(const Dyn& /*list*/, const Dyn& /*a*/, const Dyn& /*b*/, const Dyn& /*c*/, const Dyn& /*d*/, const Dyn& /*e*/) {}
void Engine::invokeListenersWith(const Dyn& /*list*/, platform::core::DynamicArray& /*args*/) {}
Engine::Dyn Engine::say(const std::string& /*behaviorName*/, const std::string& /*message*/, const Dyn& /*args*/) { return {}; }
Engine::Dyn Engine::shout(const std::string& /*message*/, const Dyn& /*args*/) { return {}; }
Engine::Dyn Engine::getValue(const std::string& /*behaviorName*/, const std::string& /*attributeName*/) { return {}; }
void Engine::setValue(const std::string& /*behaviorName*/, const std::string& /*attributeName*/, const Dyn& /*value*/) {}
void Engine::setGameAttribute(const std::string& /*name*/, const Dyn& /*value*/) {}
Engine::Dyn Engine::getGameAttribute(const std::string& /*name*/) const { return {}; }

}  // namespace com::quorbel
