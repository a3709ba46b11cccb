#include "com/quorbel/graphics/transitions/FadeOutTransition.h"

#include "platform/core/ClassBuilder.h"

using com::quorbel::graphics::transitions::ColorFade;
using com::quorbel::graphics::transitions::FadeOutTransition;

ORVINT_REGISTER_CLASS(FadeOutTransition, "com.quorbel.graphics.transitions.FadeOutTransition", ColorFade) {
    using platform::core::DynamicArray;
    using platform::core::fromDynamic;
    c.factory([](DynamicArray& args) {
        const double duration = args.empty() ? 0.0 : fromDynamic<double>(args[0]);
        if (args.size() < 2 || args[1].isNull()) return std::make_shared<FadeOutTransition>(duration);
        return std::make_shared<FadeOutTransition>(duration, fromDynamic<std::uint32_t>(args[1]));
    });
}
