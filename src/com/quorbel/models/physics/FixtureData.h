// The engine's record on a Box2D fixture: its actor and collision group.
#pragma once

#include "com/quorbel/models/GameModel.h"

#include <box2d/box2d.h>
#include <cstdint>

namespace com::quorbel::models {
class Actor;
}

namespace com::quorbel::models::physics {

// Hangs on b2Fixture::GetUserData().pointer; freed by the world's destruction listener.
struct FixtureData {
    Actor* actor = nullptr;  // non-owning
    std::int32_t groupID = GameModel::ACTOR_ID;  // INHERIT_ID: the body's group
};

inline FixtureData* fixtureData(const b2Fixture* fixture) {
    return fixture ? reinterpret_cast<FixtureData*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer)
                   : nullptr;
}

}  // namespace com::quorbel::models::physics
