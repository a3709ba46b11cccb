// The linear easing curve, apply(t) = t: the default of every tween. Share Easing::linear.
#pragma once

#include "com/quorbel/utils/motion/EasingFunction.h"

namespace com::quorbel::utils::motion {

class Linear : public EasingFunction {
public:
    double apply(double t) override;
};

}  // namespace com::quorbel::utils::motion
