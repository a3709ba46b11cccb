// An actor asked for in the next scene: made once that scene has loaded.
#pragma once

#include "com/quorbel/Engine.h"
#include "platform/core/Object.h"

#include <cstdint>

namespace com::quorbel::models {

class DeferredActor : public platform::core::Object {
public:
    DeferredActor(ActorTypePtr type, double x, double y, std::int32_t layer)
        : type(std::move(type)), x(x), y(y), layer(layer) {}
    ActorTypePtr type;
    double x;
    double y;
    std::int32_t layer;
};

}  // namespace com::quorbel::models
