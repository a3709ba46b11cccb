/*
 * Connects the scene to the isometric engine's physics: start-up hands over the gravity figure and
 * hooks a per-update listener, and that listener runs the engine's iterations as two flags allow.
 * The flags begin with the values the fields hold and are raised by two events, which the
 * registration at the end exposes by name. No code here lowers a flag again.
 */
#include "scripts/iso/Design_285_285_IsometricPhysics.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

namespace scripts {

using platform::core::Dynamic;
using platform::core::DynamicArray;

Design_285_285_IsometricPhysics::Design_285_285_IsometricPhysics(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {
    nameMap["Gravity"] = "_Gravity";
    nameMap["Gravity Ready"] = "_GravityReady";
    nameMap["Velocity Ready"] = "_VelocityReady";
}

void Design_285_285_IsometricPhysics::init() {
    // Nothing else in the game gives the room its z gravity: without it nothing with z gravity
    // would ever fall. "Gravity" is the scene data's figure for it.
    OrvintEngine::setIsometricGravity(0, 0, _Gravity);
    // shared_from_this needs a shared owner, which is why this happens in init and not in the
    // constructor. The listener holds only a weak pointer, so it does not keep the script alive
    // and does nothing once the script is gone.
    std::weak_ptr<Design_285_285_IsometricPhysics> weak =
        std::static_pointer_cast<Design_285_285_IsometricPhysics>(shared_from_this());
    addWhenUpdatedListener(nullptr, Dynamic::function([weak](DynamicArray&) {
                               if (auto me = weak.lock()) me->step();
                               return Dynamic();
                           }));
}

void Design_285_285_IsometricPhysics::forwardMessage(const std::string&) {}

void Design_285_285_IsometricPhysics::step() {
    auto w = getWrapper();
    // A script without a wrapper counts as disabled here, so it does not step.
    if (!w || !w->enabled) return;
    auto* engine = Script::engine();
    if (engine && engine->isPaused()) return;
    // The flags are tested separately, so either iteration can run alone.
    if (_GravityReady) OrvintEngine::gravityIteration();
    if (_VelocityReady) OrvintEngine::velocityIteration();
}

void Design_285_285_IsometricPhysics::_customEvent_EnableVelocity() {
    TRACE("EnableVelocity");
    _VelocityReady = true;
}

void Design_285_285_IsometricPhysics::_customEvent_EnableGravity() {
    TRACE("EnableGravity");
    _GravityReady = true;
}

}  // namespace scripts

using scripts::Design_285_285_IsometricPhysics;

ORVINT_REGISTER_CLASS(Design_285_285_IsometricPhysics, "scripts.Design_285_285_IsometricPhysics",
                      com::quorbel::behavior::SceneScript) {
    using P = Design_285_285_IsometricPhysics;
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<P>(0, nullptr); });
    c.field("_Gravity", &P::_Gravity)
        .field("_GravityReady", &P::_GravityReady)
        .field("_VelocityReady", &P::_VelocityReady)
        .method("_customEvent_EnableVelocity", &P::_customEvent_EnableVelocity)
        .method("_customEvent_EnableGravity", &P::_customEvent_EnableGravity);
}
