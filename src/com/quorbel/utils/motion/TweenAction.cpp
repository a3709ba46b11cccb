// `TweenAction`: a tween's callback run once, the function kept alive while it runs.
#include "com/quorbel/utils/motion/TweenAction.h"

namespace com::quorbel::utils::motion {

using platform::core::DynamicArray;

void TweenAction::operator()() const {
    if (!fn) return;
    platform::core::FunctionPtr keep = fn;
    DynamicArray none;
    keep->call(none);
}

}  // namespace com::quorbel::utils::motion
