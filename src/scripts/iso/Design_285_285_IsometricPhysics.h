// The scene behaviour that runs the isometric z physics once per logic step: the gravity
// iteration while "Gravity Ready" is true, then the velocity iteration once "EnableVelocity" has
// come. "EnableGravity" sets "Gravity Ready" the same way, for a scene whose data leaves it off.
// Its start gives the isometric world the z gravity "Gravity".
#pragma once

#include "com/quorbel/behavior/SceneScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_285_285_IsometricPhysics : public com::quorbel::behavior::SceneScript {
public:
    Design_285_285_IsometricPhysics(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    void _customEvent_EnableVelocity();
    void _customEvent_EnableGravity();
    // One logic step: nothing while disabled or paused.
    void step();

    // The z gravity set at start (grid pixels per step squared, over the step size squared).
    double _Gravity = 20;
    bool _GravityReady = false;
    bool _VelocityReady = false;
};

}  // namespace scripts
