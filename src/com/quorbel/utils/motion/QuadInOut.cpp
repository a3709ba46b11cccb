/*
 * Eases along two mirrored parabolas that meet at one half.
 */
#include "com/quorbel/utils/motion/QuadInOut.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::utils::motion {

double QuadInOut::apply(double t) {
    if (t < 0.5) return 2.0 * t * t;
    const double rest = 1.0 - t;
    // For t = 0.75, rest is 0.25 and the result 0.875, mirroring 0.125 at t = 0.25.
    return 1.0 - 2.0 * rest * rest;
}

}  // namespace com::quorbel::utils::motion

using com::quorbel::utils::motion::EasingFunction;
using com::quorbel::utils::motion::QuadInOut;

ORVINT_REGISTER_CLASS(QuadInOut, "com.quorbel.utils.motion.QuadInOut", EasingFunction) {}
