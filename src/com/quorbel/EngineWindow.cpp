// (in progress)
#include "com/quorbel/Engine.h"

namespace com::quorbel {

void Engine::onWindowResize(platform::events::Event& /*event*/) {}
void Engine::onWindowRestore() {}
void Engine::onWindowMaximize() {}
void Engine::onWindowFullScreen() {}
void Engine::onKeyDown(platform::events::KeyboardEvent& /*event*/) {}
bool Engine::isInFullScreen() const { return false; }
void Engine::setFullScreen(bool /*value*/) {}
void Engine::toggleFullScreen() {}
void Engine::reloadScreen() {}
void Engine::setStatsVisible(bool /*visible*/) {}
void Engine::addShader(const PostProcessPtr& /*pass*/) {}
void Engine::clearShaders() {}
void Engine::resetShaders() {}
void Engine::toggleShadersForHUD() {}

}  // namespace com::quorbel
