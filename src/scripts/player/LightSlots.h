// What the lit-actor behaviours share: an overlay slot filled from an actor-type attribute, and
// the face and slot numbers of the lighting.
#pragma once

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/OrvintEngine.h"
#include "platform/core/Dynamic.h"

#include <cstdint>

namespace scripts::lightslots {

inline constexpr std::int32_t FACE_LEFT = 0;
inline constexpr std::int32_t FACE_RIGHT = 1;
inline constexpr std::int32_t FACE_TOP = 2;
inline constexpr std::int32_t SLOT_SHADOW = 4;
inline constexpr std::int32_t SLOT_IMAGE = 5;

// A value that is no actor type passes as none: the facade reports FD03 for it.
inline void fill(const com::quorbel::ActorPtr& actor, const platform::core::Dynamic& type, std::int32_t face,
                 std::int32_t slot) {
    OrvintEngine::setLightActor(actor, type.getObjectAs<com::quorbel::models::actor::ActorType>(), face, slot);
}

}  // namespace scripts::lightslots
