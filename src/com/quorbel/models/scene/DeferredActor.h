// An actor a script asked for in the next scene: created right after that scene's own actors,
// camera and joints.
#pragma once

#include "com/quorbel/Engine.h"
#include "platform/core/Object.h"

#include <cstdint>

namespace com::quorbel::models::scene {

class DeferredActor : public platform::core::Object {
public:
    DeferredActor(ActorTypePtr type, double x, double y, std::int32_t layer)
        : type(std::move(type)), x(x), y(y), layer(layer) {}
    ActorTypePtr type;
    double x;
    double y;
    std::int32_t layer;  // passed on unchanged
};

}  // namespace com::quorbel::models::scene
