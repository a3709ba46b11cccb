#include "com/quorbel/graphics/transitions/FadeInTransition.h"

#include "platform/core/ClassBuilder.h"

using com::quorbel::graphics::transitions::ColorFade;
using com::quorbel::graphics::transitions::FadeInTransition;

ORVINT_REGISTER_CLASS(FadeInTransition, "com.quorbel.graphics.transitions.FadeInTransition", ColorFade) {
    using platform::core::DynamicArray;
    using platform::core::fromDynamic;
    c.factory([](DynamicArray& args) {
        const double duration = args.empty() ? 0.0 : fromDynamic<double>(args[0]);
        if (args.size() < 2 || args[1].isNull()) return std::make_shared<FadeInTransition>(duration);
        return std::make_shared<FadeInTransition>(duration, fromDynamic<std::uint32_t>(args[1]));
    });
}
