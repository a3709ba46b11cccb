// What the fade-out and the fade-in share: one opaque cover of a colour over the whole screen,
// whose opacity a linear tween takes from one end to the other.
#pragma once

#include "com/quorbel/graphics/transitions/Transition.h"
#include "platform/display/Shape.h"

#include <cstdint>
#include <memory>

namespace com::quorbel::utils::motion {
class TweenFloat;
}

namespace com::quorbel::graphics::transitions {

class ColorFade : public Transition {
public:
    void start() override;
    void update(double elapsed) override;
    void cleanup() override;

    // 0xAARRGGBB; its alpha byte is ignored (the cover is always drawn opaque).
    std::uint32_t color;
    platform::display::ShapePtr rect;                     // the cover, from start to cleanup
    std::shared_ptr<utils::motion::TweenFloat> rectAlpha;  // the cover's opacity

protected:
    ColorFade(double duration, std::uint32_t color, double fromAlpha, double toAlpha)
        : Transition(duration), color(color), fromAlpha(fromAlpha), toAlpha(toAlpha) {}

private:
    double fromAlpha;
    double toAlpha;
};

}  // namespace com::quorbel::graphics::transitions
