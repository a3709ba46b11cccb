// A wipe through a circular window around the screen's centre: inside it the live scene, around
// it one solid colour. IN grows the circle from nothing until it reaches the corners, OUT shrinks
// it back to nothing.
#pragma once

#include "com/quorbel/graphics/transitions/Transition.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace com::quorbel::utils::motion {
class TweenFloat;
}

namespace com::quorbel::graphics::transitions {

class CircleTransition : public Transition {
public:
    // A direction other than "in" or "out" (case-sensitive; null included) is traced and leaves
    // the transition complete at once, with both radii 0, as a rectangle does.
    CircleTransition(std::optional<std::string> direction, double duration, std::uint32_t color = 0xFF000000u);

    void start() override;
    void draw(platform::display::Graphics* graphics) override;
    void cleanup() override;

    std::uint32_t color;                                // 0xAARRGGBB, alpha ignored
    std::shared_ptr<utils::motion::TweenFloat> radius;  // device pixels
    std::int32_t beginRadius = 0;
    std::int32_t endRadius = 0;
    std::shared_ptr<platform::display::BitmapData> circleImg;  // the scene, redrawn every frame
    platform::display::ShapePtr s;                              // from start to cleanup
};

using CircleTransitionPtr = std::shared_ptr<CircleTransition>;

}  // namespace com::quorbel::graphics::transitions
