// The motor a sliding joint's record carries, which the world wrapper applies itself.
#pragma once

namespace com::quorbel::models::physics {

// A linear motor along a sliding joint's axis, applied by the world wrapper before each step.
struct SlidingMotor {
    bool enabled = false;
    float motorSpeed = 0;     // relative speed along the axis, physics units a second
    float maxMotorForce = 0;  // impulse cap per step = this × the time step
};

}  // namespace com::quorbel::models::physics
