// A fade of the whole screen to one colour: an opaque cover whose opacity goes from 0 to 1. The
// leave transition the scenes use most; scripts make it through Script.createFadeOut.
#pragma once

#include "com/quorbel/graphics/transitions/ColorFade.h"

#include <cstdint>
#include <memory>

namespace com::quorbel::graphics::transitions {

class FadeOutTransition : public ColorFade {
public:
    explicit FadeOutTransition(double duration, std::uint32_t color = 0xff000000)
        : ColorFade(duration, color, 0, 1) {}
};

using FadeOutTransitionPtr = std::shared_ptr<FadeOutTransition>;

}  // namespace com::quorbel::graphics::transitions
