// The engine's record on a Box2D joint: its id, its two actors and its sliding motor.
#pragma once

#include "com/quorbel/models/physics/SlidingMotor.h"

#include <box2d/box2d.h>
#include <cstdint>

namespace com::quorbel::models::physics {

// Hangs on b2Joint::GetUserData().pointer; freed by the world's destruction listener.
struct JointData {
    std::int32_t ID = -1;
    std::int32_t actor1 = -1;
    std::int32_t actor2 = -1;
    SlidingMotor motor;
};

inline JointData* jointData(const b2Joint* joint) {
    return joint ? reinterpret_cast<JointData*>(const_cast<b2Joint*>(joint)->GetUserData().pointer) : nullptr;
}

}  // namespace com::quorbel::models::physics
