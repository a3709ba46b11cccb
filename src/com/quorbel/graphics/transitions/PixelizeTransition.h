// Shows the running scene as a mosaic of square blocks whose size a linear tween moves from a
// begin size to an end size, in device pixels. Each block takes the colour at its centre from a
// picture of the scene taken in the same frame; at size 1 the scene shows unchanged. The mosaic
// is an opaque bitmap in the transition layer, over the HUD too.
#pragma once

#include "com/quorbel/graphics/transitions/Transition.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <memory>

namespace com::quorbel::utils::motion {
class TweenFloat;
}

namespace com::quorbel::graphics::transitions {

class PixelizeTransition : public Transition {
public:
    // Sizes below 1 are taken as 1: the block grid needs a size of at least one pixel.
    PixelizeTransition(double duration, std::int32_t beginPixelSize, std::int32_t endPixelSize);

    void start() override;
    void draw(platform::display::Graphics* graphics) override;
    void cleanup() override;

    std::shared_ptr<utils::motion::TweenFloat> pixelSizeTween;
    std::int32_t beginPixelSize;
    std::int32_t endPixelSize;
    platform::display::BitmapDataPtr srcImg;      // the scene in this frame
    platform::display::BitmapDataPtr displayImg;  // the mosaic shown
    platform::display::BitmapPtr displayBitmap;   // in the transition layer from start to cleanup
    std::int32_t c = 0;  // block columns and rows of the last mosaic
    std::int32_t r = 0;
    std::int32_t xOverflow = 0;  // how far the grid overhangs the screen, in device pixels
    std::int32_t yOverflow = 0;
    platform::geom::Rectangle pixelRect;  // the block being filled
    std::int32_t halfSize = 0;            // the sample point's offset inside a block
};

using PixelizeTransitionPtr = std::shared_ptr<PixelizeTransition>;

}  // namespace com::quorbel::graphics::transitions
