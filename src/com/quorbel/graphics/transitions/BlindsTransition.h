// A wipe made of vertical strips, one in each of a row of equal slots across the screen, painted
// in one colour over the live scene. IN narrows full strips toward their slots' right edges, OUT
// grows them from the left edges until the slots are full.
#pragma once

#include "com/quorbel/graphics/transitions/Transition.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace com::quorbel::utils::motion {
class TweenFloat;
}

namespace com::quorbel::graphics::transitions {

class BlindsTransition : public Transition {
public:
    // A direction other than "in" or "out" (case-sensitive; null included) is traced and leaves
    // the transition complete at once, with both widths 0. A count of 0 or less draws no strips;
    // one above the screen's width in device pixels is taken as that width (a slot per pixel).
    BlindsTransition(std::optional<std::string> direction, double duration, std::int32_t numBlinds,
                     std::uint32_t color);

    void start() override;
    void draw(platform::display::Graphics* graphics) override;
    void cleanup() override;

    std::uint32_t color;  // 0xAARRGGBB, alpha ignored
    std::int32_t numBlinds;
    std::shared_ptr<utils::motion::TweenFloat> blindWidth;  // every strip's width, device pixels
    double beginBlindWidth = 0;
    double endBlindWidth = 0;
    platform::geom::Rectangle blindRect;  // the strip being drawn
    platform::display::ShapePtr rect;     // from start to cleanup
    std::shared_ptr<platform::display::Graphics> graphics;

private:
    // The slot width SW / numBlinds; 0 without strips.
    double slotWidth() const;
};

using BlindsTransitionPtr = std::shared_ptr<BlindsTransition>;

}  // namespace com::quorbel::graphics::transitions
