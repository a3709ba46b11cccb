#include "com/quorbel/graphics/transitions/PixelizeTransition.h"

#include "com/quorbel/graphics/transitions/TransitionArgs.h"
#include "com/quorbel/utils/motion/TweenFloat.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace com::quorbel::graphics::transitions {

using platform::core::truncTo;

PixelizeTransition::PixelizeTransition(double duration, std::int32_t beginPixelSize, std::int32_t endPixelSize)
    : Transition(duration), beginPixelSize(std::max(1, beginPixelSize)), endPixelSize(std::max(1, endPixelSize)) {}

void PixelizeTransition::start() {
    auto tween = makeEndTween();
    active = true;
    // A start over a run that was not cleaned up: the old mosaic must not stay on the screen for
    // good, nor the old tween's end stop the new run.
    hide(displayBitmap);
    cancelTween(pixelSizeTween);
    srcImg = screenPicture();
    displayImg = screenPicture();
    pixelRect = platform::geom::Rectangle(0, 0, 0, 0);
    displayBitmap = std::make_shared<platform::display::Bitmap>(
        displayImg, platform::display::Bitmap::PixelSnapping::AUTO, false);
    show(displayBitmap);
    pixelSizeTween = tween;
    startTween(*tween, beginPixelSize, endPixelSize);
}

void PixelizeTransition::draw(platform::display::Graphics* /*graphics*/) {
    if (!displayImg || !srcImg || !pixelSizeTween) return;
    // The tween runs between two sizes of at least 1; the floor keeps a script's change of the
    // tween from making an empty grid.
    const int p = std::max(1, truncTo<int>(pixelSizeTween->value));
    if (p == 1) {
        pictureScene(*displayImg);
        return;
    }
    pictureScene(*srcImg);
    const double sw = deviceWidth();
    const double sh = deviceHeight();
    c = truncTo<std::int32_t>(std::ceil(sw / p));
    r = truncTo<std::int32_t>(std::ceil(sh / p));
    xOverflow = truncTo<std::int32_t>(static_cast<double>(p) * c - sw);
    yOverflow = truncTo<std::int32_t>(static_cast<double>(p) * r - sh);
    const double left = -xOverflow * 0.5;
    pixelRect = platform::geom::Rectangle(left, -yOverflow * 0.5, p, p);
    halfSize = truncTo<std::int32_t>(0.5 * p);

    displayImg->lock();
    const int w = displayImg->getWidth();
    const int h = displayImg->getHeight();
    std::uint32_t* out = displayImg->getPixelBuffer();
    const std::uint32_t* src = srcImg->getPixelBuffer();
    const int srcW = srcImg->getWidth();
    const int srcH = srcImg->getHeight();
    for (std::int32_t row = 0; row < r; ++row) {
        // The block's pixel rows, clipped: writes outside the image do nothing.
        const int y0 = std::max(0, truncTo<int>(pixelRect.y));
        const int y1 = std::min(h, truncTo<int>(pixelRect.y + pixelRect.height));
        if (y0 < y1) {
            // One pixel row of the blocks, then copies of it: every row of a block row is the same.
            const int sy = truncTo<int>(halfSize + pixelRect.y);
            const bool rowInside = sy >= 0 && sy < srcH;
            std::uint32_t* first = out + static_cast<std::ptrdiff_t>(y0) * w;
            int from = w, to = 0;
            for (std::int32_t col = 0; col < c; ++col) {
                const int sx = truncTo<int>(pixelRect.x + halfSize);
                // Outside the picture a sample reads as transparent, as getPixel32 does.
                const std::uint32_t color =
                    rowInside && sx >= 0 && sx < srcW ? src[static_cast<std::ptrdiff_t>(sy) * srcW + sx] : 0;
                const int x0 = std::max(0, truncTo<int>(pixelRect.x));
                const int x1 = std::min(w, truncTo<int>(pixelRect.x + pixelRect.width));
                if (x0 < x1) {
                    std::fill(first + x0, first + x1, color);
                    from = std::min(from, x0);
                    to = std::max(to, x1);
                }
                pixelRect.x += p;
            }
            if (from < to) {
                for (int y = y0 + 1; y < y1; ++y) {
                    std::copy(first + from, first + to, out + static_cast<std::ptrdiff_t>(y) * w + from);
                }
            }
        }
        pixelRect.x = left;
        pixelRect.y += p;
    }
    displayImg->writeBack();
    displayImg->unlock();
}

void PixelizeTransition::cleanup() { hide(displayBitmap); }

}  // namespace com::quorbel::graphics::transitions

using com::quorbel::graphics::transitions::PixelizeTransition;
using com::quorbel::graphics::transitions::Transition;

ORVINT_REGISTER_CLASS(PixelizeTransition, "com.quorbel.graphics.transitions.PixelizeTransition", Transition) {
    using com::quorbel::graphics::transitions::TransitionArgs;
    using platform::core::DynamicArray;
    // Missing arguments read as null: duration 0, sizes 0 (taken as 1).
    c.factory([](DynamicArray& args) {
        const TransitionArgs in(args);
        return std::make_shared<PixelizeTransition>(in.duration(0), in.integer(1, 0), in.integer(2, 0));
    })
        .readOnly("pixelSizeTween", &PixelizeTransition::pixelSizeTween)
        .readOnly("beginPixelSize", &PixelizeTransition::beginPixelSize)
        .readOnly("endPixelSize", &PixelizeTransition::endPixelSize)
        .readOnly("srcImg", &PixelizeTransition::srcImg)
        .readOnly("displayImg", &PixelizeTransition::displayImg)
        .readOnly("displayBitmap", &PixelizeTransition::displayBitmap)
        .readOnly("c", &PixelizeTransition::c)
        .readOnly("r", &PixelizeTransition::r)
        .readOnly("xOverflow", &PixelizeTransition::xOverflow)
        .readOnly("yOverflow", &PixelizeTransition::yOverflow)
        .readOnly("halfSize", &PixelizeTransition::halfSize);
}
