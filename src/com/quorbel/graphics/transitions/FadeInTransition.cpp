/*
 * Lets scripts construct a fade-in: the registered factory reads the duration from the first
 * argument and the colour from the second, while the cover and its tween come with the ColorFade
 * registration.
 */
#include "com/quorbel/graphics/transitions/FadeInTransition.h"

#include "com/quorbel/graphics/transitions/TransitionArgs.h"
#include "platform/core/ClassBuilder.h"

using com::quorbel::graphics::transitions::ColorFade;
using com::quorbel::graphics::transitions::FadeInTransition;

ORVINT_REGISTER_CLASS(FadeInTransition, "com.quorbel.graphics.transitions.FadeInTransition", ColorFade) {
    using com::quorbel::graphics::transitions::TransitionArgs;
    using platform::core::DynamicArray;
    c.factory([](DynamicArray& args) {
        const TransitionArgs in(args);
        return std::make_shared<FadeInTransition>(in.duration(0), in.color(1));
    });
}
