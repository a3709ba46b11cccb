// A wipe made of bubbles: one circle in each cell of a grid over the screen, each at a random spot
// of its cell, all growing together. IN shows the scene through the growing bubbles over a cover
// of one colour; OUT paints growing bubbles of the colour over the live scene.
#pragma once

#include "com/quorbel/graphics/transitions/Transition.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace com::quorbel::utils::motion {
class TweenFloat;
}

namespace com::quorbel::graphics::transitions {

class BubblesTransition : public Transition {
public:
    // A direction other than "in" or "out" (case-sensitive; null included) is traced and leaves
    // the transition complete at once.
    BubblesTransition(std::optional<std::string> direction, double duration, std::int32_t numBubbles = 50,
                      std::uint32_t color = 0xFF000000u);

    void start() override;
    void draw(platform::display::Graphics* graphics) override;
    void cleanup() override;

    std::uint32_t color;                                // 0xAARRGGBB, alpha ignored
    std::int32_t numBubbles;                            // asked for; the grid holds at most this many
    std::shared_ptr<utils::motion::TweenFloat> radius;  // every bubble's radius, device pixels
    double beginRadius = 0;
    double endRadius = 0;
    platform::display::ShapePtr rect;  // from start to cleanup
    std::shared_ptr<platform::display::Graphics> graphics;
    std::shared_ptr<platform::display::BitmapData> drawBitmap;  // the scene, direction IN
    std::vector<platform::geom::Point> bubblePositions;         // row by row, left to right
    platform::geom::Rectangle bubbleRect;                       // the cell the layout walks
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;

private:
    void layOut();
};

using BubblesTransitionPtr = std::shared_ptr<BubblesTransition>;

}  // namespace com::quorbel::graphics::transitions
