// A fade of the whole screen from one colour: an opaque cover whose opacity goes from 1 to 0. The
// enter transition after a fade-out; scripts make it through Script.createFadeIn.
#pragma once

#include "com/quorbel/graphics/transitions/ColorFade.h"

#include <cstdint>
#include <memory>

namespace com::quorbel::graphics::transitions {

class FadeInTransition : public ColorFade {
public:
    explicit FadeInTransition(double duration, std::uint32_t color = 0xff000000)
        : ColorFade(duration, color, 1, 0) {}
};

using FadeInTransitionPtr = std::shared_ptr<FadeInTransition>;

}  // namespace com::quorbel::graphics::transitions
