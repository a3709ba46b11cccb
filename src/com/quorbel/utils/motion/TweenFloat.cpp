/*
 * Gives the shared tween clock a single number to move. `tween` stores both ends and starts the
 * clock through _tween; each step then calls applyEasing back with the eased fraction.
 */
#include "com/quorbel/utils/motion/TweenFloat.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::utils::motion {

std::shared_ptr<TweenFloat> TweenFloat::tween(double start, double end, EasingFunctionPtr curve, int durationMs) {
    startValue = start;
    endValue = end;
    value = start;
    // Comes after the values are set, since a duration of 0 applies the easing and runs callbacks
    // inside this call.
    _tween(std::move(curve), durationMs);
    return std::static_pointer_cast<TweenFloat>(shared_from_this());
}

// From 10 to 20, f = 0.25 gives 12.5.
void TweenFloat::applyEasing(double f) { value = startValue + (endValue - startValue) * f; }

}  // namespace com::quorbel::utils::motion

using com::quorbel::utils::motion::TweenFloat;
using com::quorbel::utils::motion::TweenObject;

ORVINT_REGISTER_CLASS(TweenFloat, "com.quorbel.utils.motion.TweenFloat", TweenObject) {
    c.constructor<>()
        .field("startValue", &TweenFloat::startValue)
        .field("endValue", &TweenFloat::endValue)
        .field("value", &TweenFloat::value)
        .method("tween", &TweenFloat::tween);
}
