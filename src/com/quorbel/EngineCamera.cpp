// Camera, scrolling and screen shake; the scene model completes it.
#include "com/quorbel/Engine.h"

namespace com::quorbel {

void Engine::loadCamera() {}
void Engine::moveCamera(double /*x*/, double /*y*/) {}
void Engine::cameraFollow(const ActorPtr& /*actor*/, bool /*ignored1*/, bool /*ignored2*/) {}
void Engine::setZoom(double /*zoom*/) {}
void Engine::setOffscreenTolerance(std::int32_t /*top*/, std::int32_t /*left*/, std::int32_t /*bottom*/, std::int32_t /*right*/) {}
void Engine::shakeScreen(double /*intensity*/, double /*duration*/) {}
void Engine::stopShakingScreen() {
    shakeTimer = 0;
    isShaking = false;
    if (master) {
        master->setX(0);
        master->setY(0);
    }
}

}  // namespace com::quorbel
