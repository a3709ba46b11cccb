// The engine's data carried by Box2D's bodies, fixtures and joints (through the library's user
// data), and the definitions that add the engine's fields to the library's. Read by the world
// wrapper, the contact listener and filter, and the actor model.
#pragma once

#include "com/quorbel/models/GameModel.h"
#include "platform/core/Object.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>

namespace com::quorbel::models {
class Actor;
}

namespace com::quorbel::models::physics {

// Bits of a body record's flag word; the library's own flags stay in the library.
enum BodyFlag : std::uint32_t {
    e_ignoreGravityFlag = 128,
    e_alwaysActiveFlag = 256,
    e_pausedFlag = 512,
};

// Hangs on b2Body::GetUserData().pointer; made and freed by PhysicsWorld.
struct BodyData {
    Actor* actor = nullptr;  // non-owning: the actor owns the body, not the other way round
    std::int32_t groupID = GameModel::ACTOR_ID;
    std::uint32_t flags = 0;
    b2Vec2 origin{0, 0};  // body position to the top-left of the actor's extent
    b2Vec2 size{0, 0};    // the actor's extent
    // Taken by setPaused(true), given back by setPaused(false).
    b2Vec2 savedLinearVelocity{0, 0};
    float savedAngularVelocity = 0;
    // Where a paused body stood before the step, so the restore can put it back.
    b2Transform pausedTransform;
    bool recycled = false;  // disabled and asleep in the world, skipped by its walks
};

// Hangs on b2Fixture::GetUserData().pointer; freed by the world's destruction listener.
struct FixtureData {
    Actor* actor = nullptr;  // non-owning
    std::int32_t groupID = GameModel::ACTOR_ID;  // INHERIT_ID: the body's group
};

// A linear motor along a sliding joint's axis, applied by the world wrapper before each step.
struct SlidingMotor {
    bool enabled = false;
    float motorSpeed = 0;     // relative speed along the axis, physics units a second
    float maxMotorForce = 0;  // impulse cap per step = this × the time step
};

// Hangs on b2Joint::GetUserData().pointer; freed by the world's destruction listener.
struct JointData {
    std::int32_t ID = -1;
    std::int32_t actor1 = -1;
    std::int32_t actor2 = -1;
    SlidingMotor motor;
};

struct BodyDef {
    b2BodyDef def;
    std::int32_t groupID = GameModel::ACTOR_ID;
    bool ignoreGravity = false;
    // An actor type's material and mass values, read when its fixtures and mass are built.
    double friction = 0;
    double bounciness = 0;
    double mass = 0;
    double aMass = 0;
};

// An object so that an animation's list of them can sit in the actor's `shapeMap`.
struct FixtureDef : platform::core::Object {
    b2FixtureDef def;
    std::int32_t groupID = GameModel::ACTOR_ID;
    // Keeps `def.shape` alive when the definition owns its shape (null: the caller does).
    std::shared_ptr<b2Shape> ownedShape;
};

// The records of a library object, or null when it carries none (made outside the wrapper).
inline BodyData* bodyData(const b2Body* body) {
    return body ? reinterpret_cast<BodyData*>(const_cast<b2Body*>(body)->GetUserData().pointer) : nullptr;
}
inline FixtureData* fixtureData(const b2Fixture* fixture) {
    return fixture ? reinterpret_cast<FixtureData*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer)
                   : nullptr;
}
inline JointData* jointData(const b2Joint* joint) {
    return joint ? reinterpret_cast<JointData*>(const_cast<b2Joint*>(joint)->GetUserData().pointer) : nullptr;
}

}  // namespace com::quorbel::models::physics
