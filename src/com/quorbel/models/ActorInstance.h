// One actor placed in a scene by the scene file. The scene reader fills it; here only its place.
#pragma once

#include "com/quorbel/Engine.h"
#include "platform/core/Object.h"

#include <cstdint>

namespace com::quorbel::models {

class ActorInstance : public platform::core::Object {
public:
    std::int32_t elementID = 0;
    double x = 0, y = 0;
    double scaleX = 1, scaleY = 1;
    std::int32_t layerID = -1;
    double angle = 0;
    std::int32_t groupID = 0;
    std::int32_t actorID = 0;
    ActorTypePtr actorType;
    platform::core::StringMapPtr behaviorValues;
    bool isCustomized = false;
};

}  // namespace com::quorbel::models
