// A fade of the whole screen to one colour: an opaque cover whose opacity goes from 0 to 1. The
// leave transition the scenes use most; scripts make it through Script.createFadeOut.
#pragma once

#include "com/quorbel/graphics/transitions/Transition.h"
#include "platform/display/Shape.h"

#include <cstdint>
#include <memory>

namespace com::quorbel::utils::motion {
class TweenFloat;
}

namespace com::quorbel::graphics::transitions {

class FadeOutTransition : public Transition {
public:
    // `color` is 0xAARRGGBB; its alpha byte is ignored (the cover is always drawn opaque).
    explicit FadeOutTransition(double duration, std::uint32_t color = 0xff000000);

    void start() override;
    void update(double elapsed) override;
    void cleanup() override;

    std::uint32_t color;
    platform::display::ShapePtr rect;                     // the cover, from start to cleanup
    std::shared_ptr<utils::motion::TweenFloat> rectAlpha;  // the cover's opacity, 0 to 1
};

using FadeOutTransitionPtr = std::shared_ptr<FadeOutTransition>;

}  // namespace com::quorbel::graphics::transitions
