// A circle in the floor plane: the footprint of an isometric actor.
#pragma once

#include "platform/core/Object.h"

#include <memory>

class VCircle : public platform::core::Object {
public:
    using Ptr = std::shared_ptr<VCircle>;
    VCircle(double x = 0, double y = 0, double radius = 0) : x(x), y(y), radius(radius) {}

    double x = 0;
    double y = 0;
    double radius = 0;
};
