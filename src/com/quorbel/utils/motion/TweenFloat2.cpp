/*
 * Moves two numbers on one clock and one curve, so they start, pause and finish together. `tween`
 * stores both pairs of ends before _tween starts the clock, and each step comes back through
 * applyEasing.
 */
#include "com/quorbel/utils/motion/TweenFloat2.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::utils::motion {

std::shared_ptr<TweenFloat2> TweenFloat2::tween(double start1, double end1, double start2, double end2,
                                                EasingFunctionPtr curve, int durationMs) {
    startValue1 = start1;
    endValue1 = end1;
    value1 = start1;
    startValue2 = start2;
    endValue2 = end2;
    value2 = start2;
    // With a duration of 0 this call already computes both values and runs the callbacks, so both
    // pairs must be in place.
    _tween(std::move(curve), durationMs);
    return std::static_pointer_cast<TweenFloat2>(shared_from_this());
}

// Both values are set before onUpdate runs: for 0 to 10 and 100 to 50, f = 0.5 gives 5 and 75.
void TweenFloat2::applyEasing(double f) {
    value1 = startValue1 + (endValue1 - startValue1) * f;
    value2 = startValue2 + (endValue2 - startValue2) * f;
}

}  // namespace com::quorbel::utils::motion

using com::quorbel::utils::motion::TweenFloat2;
using com::quorbel::utils::motion::TweenObject;

ORVINT_REGISTER_CLASS(TweenFloat2, "com.quorbel.utils.motion.TweenFloat2", TweenObject) {
    c.constructor<>()
        .field("startValue1", &TweenFloat2::startValue1)
        .field("endValue1", &TweenFloat2::endValue1)
        .field("value1", &TweenFloat2::value1)
        .field("startValue2", &TweenFloat2::startValue2)
        .field("endValue2", &TweenFloat2::endValue2)
        .field("value2", &TweenFloat2::value2)
        .method("tween", &TweenFloat2::tween);
}
