// Physics units, world switches and joints. Bodies that let a scene without joints load, run and
// be left; the physics model completes them.
#include "com/quorbel/Engine.h"

#include <box2d/box2d.h>

namespace com::quorbel {

double Engine::toPhysicalUnits(double value) { return value / state().physicsScale; }
double Engine::toPixelUnits(double value) { return value * state().physicsScale; }
b2Vec2& Engine::vToPhysicalUnits(b2Vec2& v) {
    v.x = static_cast<float>(v.x / state().physicsScale);
    v.y = static_cast<float>(v.y / state().physicsScale);
    return v;
}
b2Vec2& Engine::vToPixelUnits(b2Vec2& v) {
    v.x = static_cast<float>(v.x * state().physicsScale);
    v.y = static_cast<float>(v.y * state().physicsScale);
    return v;
}
void Engine::enableGlobalSleeping() {}
void Engine::disableGlobalSleeping() {}
double Engine::getPhysicalWidth() const { return physicalWidth; }
double Engine::getPhysicalHeight() const { return physicalHeight; }
std::int32_t Engine::nextJointID() const { return 0; }
void Engine::addJoint(b2Joint* /*joint*/) {}
b2Joint* Engine::getJoint(std::int32_t /*ID*/) { return nullptr; }
void Engine::destroyJoint(b2Joint* /*joint*/) {}
b2Joint* Engine::createStickJoint(b2Body* /*one*/, b2Body* /*two*/, std::int32_t /*jointID*/, bool /*collide*/, double /*damping*/, double /*frequency*/) { return nullptr; }
b2Joint* Engine::createCustomStickJoint(b2Body* /*one*/, double /*x1*/, double /*y1*/, b2Body* /*two*/, double /*x2*/, double /*y2*/) { return nullptr; }
b2Joint* Engine::createHingeJoint(b2Body* /*one*/, b2Body* /*two*/, const b2Vec2* /*point*/, std::int32_t /*jointID*/, bool /*collide*/, bool /*limit*/, bool /*motor*/, double /*lower*/, double /*upper*/, double /*torque*/, double /*speed*/) { return nullptr; }
b2Joint* Engine::createSlidingJoint(b2Body* /*one*/, b2Body* /*two*/, const b2Vec2* /*direction*/, std::int32_t /*jointID*/, bool /*collide*/, bool /*limit*/, bool /*motor*/, double /*lower*/, double /*upper*/, double /*force*/, double /*speed*/) { return nullptr; }
void Engine::loadJoints() {}
void Engine::installJointHooks() {}

}  // namespace com::quorbel
