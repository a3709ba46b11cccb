#include "com/quorbel/utils/motion/EasingFunction.h"

#include "platform/core/ClassBuilder.h"

using com::quorbel::utils::motion::EasingFunction;

// Scripts pass curves as tween arguments and may call them; the curves themselves are made here.
ORVINT_REGISTER_CLASS(EasingFunction, "com.quorbel.utils.motion.EasingFunction", platform::core::Object) {
    c.noFactory().method("apply", &EasingFunction::apply);
}
