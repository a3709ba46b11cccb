/*
 * Makes the fade-out constructible from script arguments, duration first and colour second; its
 * run on the screen and the fields scripts read are those of ColorFade.
 */
#include "com/quorbel/graphics/transitions/FadeOutTransition.h"

#include "com/quorbel/graphics/transitions/TransitionArgs.h"
#include "platform/core/ClassBuilder.h"

using com::quorbel::graphics::transitions::ColorFade;
using com::quorbel::graphics::transitions::FadeOutTransition;

ORVINT_REGISTER_CLASS(FadeOutTransition, "com.quorbel.graphics.transitions.FadeOutTransition", ColorFade) {
    using com::quorbel::graphics::transitions::TransitionArgs;
    using platform::core::DynamicArray;
    c.factory([](DynamicArray& args) {
        const TransitionArgs in(args);
        return std::make_shared<FadeOutTransition>(in.duration(0), in.color(1));
    });
}
