/*
 * Hands the elapsed fraction back unchanged, so a tween on this curve covers equal distances in
 * equal times.
 */
#include "com/quorbel/utils/motion/Linear.h"

#include "platform/core/ClassBuilder.h"

namespace com::quorbel::utils::motion {

double Linear::apply(double t) { return t; }

}  // namespace com::quorbel::utils::motion

using com::quorbel::utils::motion::EasingFunction;
using com::quorbel::utils::motion::Linear;

ORVINT_REGISTER_CLASS(Linear, "com.quorbel.utils.motion.Linear", EasingFunction) {}
