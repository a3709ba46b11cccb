/*
 * Runs a screen wipe in which a grid of randomly placed circles grows from radius 0. The
 * constructor only checks the direction; start reads the screen size, creates the shape, lays out
 * the grid and starts the radius tween. Each draw then repaints the whole shape from the tween's
 * current value. The positions and the screen size stay fixed until the next start, and cleanup
 * drops the graphics, after which draw does nothing.
 */
#include "com/quorbel/graphics/transitions/BubblesTransition.h"

#include "com/quorbel/graphics/transitions/TransitionArgs.h"
#include "com/quorbel/utils/motion/TweenFloat.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"

#include <cmath>
#include <utility>

namespace com::quorbel::graphics::transitions {

namespace {
constexpr const char* BUBBLES_TRANSITION_CLASS = "com.quorbel.graphics.transitions.BubblesTransition";
}

BubblesTransition::BubblesTransition(std::optional<std::string> dir, double duration, std::int32_t numBubbles,
                                     std::uint32_t color)
    : Transition(duration), color(color), numBubbles(numBubbles) {
    direction = std::move(dir);
    if (direction != IN && direction != OUT) {
        TRACE_CLASS(BUBBLES_TRANSITION_CLASS, "Invalid transition direction: " + direction.value_or("null"));
        complete = true;
    }
}

// Needs screenWidth and screenHeight set. For 640 x 360 and 50 bubbles, sqrt(50 / 1.778) gives 5
// rows and 1.778 * 5 gives 8 columns: 40 bubbles in square cells of 72 pixels.
void BubblesTransition::layOut() {
    using platform::core::truncTo;
    // Resets the last run's results first, so each early return below leaves no bubbles and both
    // radii 0.
    bubblePositions.clear();
    beginRadius = 0;
    endRadius = 0;
    const double w = screenWidth, h = screenHeight;
    if (screenWidth <= 0 || screenHeight <= 0) return;
    const double aspect = w / h;
    // A negative count gives NaN here, which truncates to 0 rows. More rows than device pixels
    // would make cells under a pixel and a grid as large as the screen's pixel count: capped.
    std::int32_t rows = truncTo<std::int32_t>(std::sqrt(numBubbles / aspect));
    if (rows > screenHeight) rows = screenHeight;
    const std::int32_t columns = truncTo<std::int32_t>(aspect * rows);
    // Below the aspect ratio there are 0 rows: no bubbles, and the cell size H / 0 is never used.
    if (rows <= 0 || columns <= 0) return;
    const double s = h / rows;
    // The column count was rounded down, so the grid is no wider than the screen and this is 0 or
    // negative. In the example 576 - 640 = -64, and the minus sign below turns it into a left
    // margin of 32.
    const std::int32_t xOverflow = truncTo<std::int32_t>(columns * s - w);
    const std::int32_t yOverflow = truncTo<std::int32_t>(rows * s - h);
    bubbleRect.setTo(-xOverflow * 0.5, -yOverflow * 0.5, s, s);
    const double firstX = bubbleRect.x;
    bubblePositions.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
    for (std::int32_t row = 0; row < rows; ++row) {
        for (std::int32_t col = 0; col < columns; ++col) {
            // Separate statements fix the order of the two random draws, x before y; as call
            // arguments their order would be unspecified.
            const double u = platform::core::Random::next();
            const double v = platform::core::Random::next();
            // Adds a whole-pixel offset to the cell's corner: u = 0.5 in a 72-pixel cell gives
            // floor(36.5) = 36.
            bubblePositions.emplace_back(bubbleRect.x + std::floor(u * (1 + s)), bubbleRect.y + std::floor(v * (1 + s)));
            bubbleRect.x += s;
        }
        bubbleRect.x = firstX;
        bubbleRect.y += s;
    }
    // The cell's diagonal, rounded up: a circle this large covers its cell wherever in it the
    // centre lies. A 72-pixel cell gives 102.
    endRadius = std::ceil(s * std::sqrt(2.0));
}

void BubblesTransition::start() {
    auto tween = makeEndTween();
    active = true;
    // A start over a run that was not cleaned up: the old shape must not stay on the screen, nor
    // the old tween's end stop the new run.
    hide(rect);
    // Must come before radius is replaced below, while it still refers to the old run's tween.
    cancelTween(radius);
    screenWidth = platform::core::truncTo<std::int32_t>(deviceWidth());
    screenHeight = platform::core::truncTo<std::int32_t>(deviceHeight());
    rect = showWipe(color, screenWidth, screenHeight);
    graphics = rect->getGraphics();
    drawBitmap = screenPicture();
    // Needs the sizes read above and sets endRadius, so it has to run between them and startTween.
    layOut();
    radius = tween;
    startTween(*radius, beginRadius, endRadius);
}

void BubblesTransition::draw(platform::display::Graphics* /*graphics*/) {
    if (!rect || !graphics || !radius) return;
    const double r = radius->value;
    graphics->clear();
    if (direction == IN) {
        if (drawBitmap) pictureScene(*drawBitmap);
        // The cover goes down before the bubbles, which are painted on top of it.
        fillCover(*graphics, color, screenWidth, screenHeight);
        // One fill per bubble: overlapping bubbles add up rather than cancel out.
        for (const auto& p : bubblePositions) {
            // Without a matrix the picture is aligned to the shape's origin, not to the circle, so
            // each bubble shows the part of the scene at its own place.
            graphics->beginBitmapFill(drawBitmap, nullptr, true, false);
            graphics->drawCircle(p.x, p.y, r);
            graphics->endFill();
        }
    } else if (direction == OUT) {
        for (const auto& p : bubblePositions) {
            graphics->beginFill(color & 0xFFFFFF, 1);
            graphics->drawCircle(p.x, p.y, r);
            graphics->endFill();
        }
    }
}

void BubblesTransition::cleanup() {
    graphics = nullptr;
    hide(rect);
}

}  // namespace com::quorbel::graphics::transitions

using com::quorbel::graphics::transitions::BubblesTransition;
using com::quorbel::graphics::transitions::Transition;

ORVINT_REGISTER_CLASS(BubblesTransition, "com.quorbel.graphics.transitions.BubblesTransition", Transition) {
    using com::quorbel::graphics::transitions::TransitionArgs;
    using platform::core::DynamicArray;
    c.factory([](DynamicArray& args) {
        const TransitionArgs in(args);
        return std::make_shared<BubblesTransition>(in.direction(0), in.duration(1), in.integer(2, 50), in.color(3));
    })
        .field("color", &BubblesTransition::color)
        .readOnly("numBubbles", &BubblesTransition::numBubbles)
        .readOnly("radius", &BubblesTransition::radius)
        .readOnly("beginRadius", &BubblesTransition::beginRadius)
        .readOnly("endRadius", &BubblesTransition::endRadius)
        .readOnly("rect", &BubblesTransition::rect)
        .readOnly("drawBitmap", &BubblesTransition::drawBitmap)
        .readOnly("screenWidth", &BubblesTransition::screenWidth)
        .readOnly("screenHeight", &BubblesTransition::screenHeight);
}
