// One joint of a scene file as the scene reader leaves it in `Scene.joints`: the library's joint
// kind with the record's values, as stored (pixels, no change of units), and the engine's three
// values (the joint's ID and the two actors' IDs). Engine::loadJoints makes the joint from it.
#pragma once

#include "platform/core/Object.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <optional>

namespace com::quorbel::models::scene {

class JointDef : public platform::core::Object {
public:
    explicit JointDef(b2JointType type = e_unknownJoint) : type(type) {}

    // e_distanceJoint (stick), e_revoluteJoint (hinge) or e_wheelJoint (sliding).
    b2JointType type;
    std::int32_t ID = -1;
    std::int32_t actor1 = -1;
    std::int32_t actor2 = -1;  // -1: none (a hinge or slide then holds to the ground)
    bool collideConnected = false;
    // Empty as read: the engine places the joint from its bodies.
    std::optional<b2Vec2> localAnchorA;
    std::optional<b2Vec2> localAnchorB;
    // Stick.
    double dampingRatio = 0;
    double frequencyHz = 0;
    // Hinge and sliding.
    bool enableLimit = false;
    bool enableMotor = false;
    double motorSpeed = 0;
    // Hinge.
    double lowerAngle = 0;
    double upperAngle = 0;
    double maxMotorTorque = 0;
    // Sliding.
    double lowerTranslation = 0;
    double upperTranslation = 0;
    double maxMotorForce = 0;
    b2Vec2 localAxisA{1, 0};
};

using JointDefPtr = std::shared_ptr<JointDef>;

}  // namespace com::quorbel::models::scene
