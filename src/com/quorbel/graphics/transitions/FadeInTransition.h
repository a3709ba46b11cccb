// A fade of the whole screen in from one colour: an opaque cover whose opacity goes from 1 to 0.
// Started as the enter transition after a fade-out, its cover is up before the fade-out's goes,
// so the new scene never flashes uncovered. Scripts make it through Script.createFadeIn.
#pragma once

#include "com/quorbel/graphics/transitions/Transition.h"
#include "platform/display/Shape.h"

#include <cstdint>
#include <memory>

namespace com::quorbel::utils::motion {
class TweenFloat;
}

namespace com::quorbel::graphics::transitions {

class FadeInTransition : public Transition {
public:
    // `color` is 0xAARRGGBB; its alpha byte is ignored (the cover is always drawn opaque).
    explicit FadeInTransition(double duration, std::uint32_t color = 0xff000000);

    void start() override;
    void update(double elapsed) override;
    void cleanup() override;

    std::uint32_t color;
    platform::display::ShapePtr rect;                     // the cover, from start to cleanup
    std::shared_ptr<utils::motion::TweenFloat> rectAlpha;  // the cover's opacity, 1 to 0
};

using FadeInTransitionPtr = std::shared_ptr<FadeInTransition>;

}  // namespace com::quorbel::graphics::transitions
