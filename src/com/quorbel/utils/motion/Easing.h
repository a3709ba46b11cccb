// The shared easing curves. Curves keep no state, so one instance of each serves every tween;
// tweens given no curve take `linear`.
#pragma once

#include "com/quorbel/utils/motion/EasingFunction.h"

namespace com::quorbel::utils::motion {

class Easing {
public:
    static const EasingFunctionPtr linear;     // Linear
    static const EasingFunctionPtr quadInOut;  // QuadInOut
};

}  // namespace com::quorbel::utils::motion
