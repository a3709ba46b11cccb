// The world's destruction listener: frees the engine's records of the fixtures and joints that go
// with a body, and tells the engine of each joint that goes.
#pragma once

#include "com/quorbel/models/physics/JointData.h"

#include <box2d/box2d.h>
#include <functional>

namespace com::quorbel::models::physics {

// Frees the records of the fixtures and joints that go with a body (or one by one).
class B2DestructionListener : public b2DestructionListener {
public:
    // Called with a joint's record just before the record is freed (the engine drops the
    // joint from its table).
    std::function<void(b2Joint* joint, const JointData& record)> jointGone;

    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;
};

}  // namespace com::quorbel::models::physics
