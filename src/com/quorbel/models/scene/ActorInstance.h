// One actor placement: what the scene file (or a script creating an actor of a type) says about
// an actor until the engine builds it. Plain record; every field public.
#pragma once

#include "com/quorbel/Engine.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>

namespace com::quorbel::models::scene {

class ActorInstance : public platform::core::Object {
public:
    ActorInstance() = default;
    // Looks the type up in the game data under `actorID`: null when there is none, and (traced)
    // when that resource is of another kind.
    ActorInstance(std::int32_t elementID, std::int32_t x, std::int32_t y, double scaleX, double scaleY,
                  std::int32_t layerID, std::int32_t angle, std::int32_t groupID, std::int32_t actorID,
                  platform::core::StringMapPtr behaviorValues, bool isCustomized);

    std::int32_t elementID = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    double scaleX = 1;
    double scaleY = 1;
    std::int32_t layerID = -1;
    std::int32_t angle = 0;
    std::int32_t groupID = 0;
    std::int32_t actorID = 0;
    bool isCustomized = false;
    // Behaviour ID as text -> Dynamic holding a behavior::BehaviorInstance; null when not customised.
    platform::core::StringMapPtr behaviorValues;
    ActorTypePtr actorType;
};

}  // namespace com::quorbel::models::scene
