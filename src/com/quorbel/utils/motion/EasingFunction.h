// An easing curve of the tween manager: maps the elapsed fraction of a tween (0 to 1) to the
// fraction of the way from its start value to its end value. Every easing argument of the tweens
// is one; the shared instances live in Easing.
#pragma once

#include "platform/core/Object.h"

#include <memory>

namespace com::quorbel::utils::motion {

class EasingFunction : public platform::core::Object {
public:
    // `t` runs from 0 to 1; the result is 0 at 0 and 1 at 1, and may leave that range between.
    virtual double apply(double t) = 0;
};

using EasingFunctionPtr = std::shared_ptr<EasingFunction>;

}  // namespace com::quorbel::utils::motion
