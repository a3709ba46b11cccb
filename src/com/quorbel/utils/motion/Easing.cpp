#include "com/quorbel/utils/motion/Easing.h"

#include "com/quorbel/utils/motion/Linear.h"
#include "com/quorbel/utils/motion/QuadInOut.h"
#include "platform/core/ClassBuilder.h"

namespace com::quorbel::utils::motion {

// Made once and never replaced: a reload keeps them, as they hold nothing that could go stale.
const EasingFunctionPtr Easing::linear = std::make_shared<Linear>();
const EasingFunctionPtr Easing::quadInOut = std::make_shared<QuadInOut>();

}  // namespace com::quorbel::utils::motion

using com::quorbel::utils::motion::Easing;

ORVINT_REGISTER_STATICS(Easing, "com.quorbel.utils.motion.Easing") {
    c.staticProperty("linear", [] { return Easing::linear; }, nullptr)
        .staticProperty("quadInOut", [] { return Easing::quadInOut; }, nullptr);
}
