// A fixture's definition as a sprite's shapes give it: the library's definition with the
// engine's group, and the shape it owns.
#pragma once

#include "com/quorbel/models/GameModel.h"
#include "platform/core/Object.h"

#include <box2d/box2d.h>
#include <cstdint>
#include <memory>

namespace com::quorbel::models::physics {

// An object so that an animation's list of them can sit in the actor's `shapeMap`.
struct FixtureDef : platform::core::Object {
    b2FixtureDef def;
    std::int32_t groupID = GameModel::ACTOR_ID;
    // Keeps `def.shape` alive when the definition owns its shape (null: the caller does).
    std::shared_ptr<b2Shape> ownedShape;
};

}  // namespace com::quorbel::models::physics
