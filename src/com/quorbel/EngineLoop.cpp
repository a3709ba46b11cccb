// (in progress)
#include "com/quorbel/Engine.h"

namespace com::quorbel {

void Engine::postUpdate(double /*currTime*/) {}
void Engine::update(double /*elapsed*/) {}
void Engine::draw() {}
void Engine::pause() {}
void Engine::unpause() {}
bool Engine::isPaused() const { return false; }
void Engine::onFocus(platform::events::Event& /*event*/) {}
void Engine::onFocusLost(platform::events::Event& /*event*/) {}
void Engine::focusChanged(bool /*lost*/) {}
void Engine::addTask(const TimedTaskPtr& /*task*/) {}
void Engine::removeTask(const TimedTaskPtr& /*task*/) {}
void Engine::soundFinished(std::int32_t /*channelNum*/) {}

void Engine::onUpdate(platform::events::Event& /*event*/) {}

}  // namespace com::quorbel
