// The engine's record on a Box2D body: its actor, group, flags, extent and what pausing keeps;
// read by the world wrapper, the contact listener and filter, and the actor model.
#pragma once

#include "com/quorbel/models/GameModel.h"

#include <box2d/box2d.h>
#include <cstdint>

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

// The records of a library object, or null when it carries none (made outside the wrapper).
inline BodyData* bodyData(const b2Body* body) {
    return body ? reinterpret_cast<BodyData*>(const_cast<b2Body*>(body)->GetUserData().pointer) : nullptr;
}

}  // namespace com::quorbel::models::physics
