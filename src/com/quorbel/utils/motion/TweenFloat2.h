// A tween of two numbers at one eased rate (a position, a scale pair): `value1` runs from
// `startValue1` to `endValue1` and `value2` from `startValue2` to `endValue2`. Made without
// arguments, it is not active until `tween` starts it.
#pragma once

#include "com/quorbel/utils/motion/TweenObject.h"

#include <memory>

namespace com::quorbel::utils::motion {

class TweenFloat2 : public TweenObject {
public:
    double startValue1 = 0;
    double endValue1 = 0;
    double value1 = 0;
    double startValue2 = 0;
    double endValue2 = 0;
    double value2 = 0;

    // As TweenFloat::tween, for both values.
    std::shared_ptr<TweenFloat2> tween(double start1, double end1, double start2, double end2, EasingFunctionPtr easing,
                                       int durationMs);

protected:
    void applyEasing(double f) override;
};

using TweenFloat2Ptr = std::shared_ptr<TweenFloat2>;

}  // namespace com::quorbel::utils::motion
