// A body's definition as an actor type gives it: the library's definition with the engine's
// group, gravity mark and material values.
#pragma once

#include "com/quorbel/models/GameModel.h"

#include <box2d/box2d.h>
#include <cstdint>

namespace com::quorbel::models::physics {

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

}  // namespace com::quorbel::models::physics
