// A wipe through a rectangular window centred on the screen: inside it the live scene, around it
// one solid colour. IN opens the window from nothing to the whole screen, OUT closes it again.
#pragma once

#include "com/quorbel/graphics/transitions/Transition.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace com::quorbel::utils::motion {
class TweenFloat2;
}

namespace com::quorbel::graphics::transitions {

class RectangleTransition : public Transition {
public:
    // A direction other than "in" or "out" (case-sensitive; null included) is traced and leaves
    // the transition complete at once, with every size 0.
    RectangleTransition(std::optional<std::string> direction, double duration, std::uint32_t color);

    void start() override;
    void draw(platform::display::Graphics* graphics) override;
    void cleanup() override;

    std::shared_ptr<platform::display::BitmapData> rectangleImg;  // the scene, redrawn every frame
    std::shared_ptr<platform::display::Graphics> graphics;        // rect's graphics
    std::uint32_t color;                                          // 0xAARRGGBB, alpha ignored
    std::shared_ptr<utils::motion::TweenFloat2> size;             // window width, height
    std::int32_t beginWidth = 0;
    std::int32_t endWidth = 0;
    std::int32_t beginHeight = 0;
    std::int32_t endHeight = 0;
    platform::display::ShapePtr rect;  // from start to cleanup
};

using RectangleTransitionPtr = std::shared_ptr<RectangleTransition>;

}  // namespace com::quorbel::graphics::transitions
