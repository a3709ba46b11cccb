// A tween of one number from `startValue` to `endValue`; `value` follows the eased fraction.
// Actors, backgrounds and transitions hold one per moving quantity. Made without arguments, it is
// not active until `tween` starts it.
#pragma once

#include "com/quorbel/utils/motion/TweenObject.h"

#include <memory>

namespace com::quorbel::utils::motion {

class TweenFloat : public TweenObject {
public:
    double startValue = 0;
    double endValue = 0;
    double value = 0;

    // Sets startValue and value to `start` and endValue to `end`, then starts the tween over
    // `durationMs` with `easing` (null: linear). A duration of 0 ends inside this call: value is
    // `end` and the callbacks already set have run. Returns this tween.
    std::shared_ptr<TweenFloat> tween(double start, double end, EasingFunctionPtr easing, int durationMs);

protected:
    void applyEasing(double f) override;
};

using TweenFloatPtr = std::shared_ptr<TweenFloat>;

}  // namespace com::quorbel::utils::motion
