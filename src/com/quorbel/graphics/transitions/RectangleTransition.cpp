/*
 * Runs the rectangular wipe by redrawing one shape on each draw. The constructor turns the
 * direction into begin and end sizes, start hands them to a single two-value tween, and draw reads
 * that tween's current width and height to place the window over a full cover. The shape and its
 * graphics are held from start to cleanup, and draw does nothing without them.
 */
#include "com/quorbel/graphics/transitions/RectangleTransition.h"

#include "com/quorbel/graphics/transitions/TransitionArgs.h"
#include "com/quorbel/utils/motion/Easing.h"
#include "com/quorbel/utils/motion/TweenFloat2.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <utility>

namespace com::quorbel::graphics::transitions {

namespace {
constexpr const char* RECTANGLE_TRANSITION_CLASS = "com.quorbel.graphics.transitions.RectangleTransition";
}

RectangleTransition::RectangleTransition(std::optional<std::string> dir, double duration, std::uint32_t color)
    : Transition(duration), color(color) {
    direction = std::move(dir);
    // The window's sizes are fixed here in whole pixels, 800.7 becoming 800, while draw measures
    // the cover afresh. The end not set below keeps its default 0, and a null direction equals
    // neither constant, so it reaches the trace.
    const auto w = platform::core::truncTo<std::int32_t>(deviceWidth());
    const auto h = platform::core::truncTo<std::int32_t>(deviceHeight());
    if (direction == IN) {
        endWidth = w;
        endHeight = h;
    } else if (direction == OUT) {
        beginWidth = w;
        beginHeight = h;
    } else {
        TRACE_CLASS(RECTANGLE_TRANSITION_CLASS, "Invalid transition direction: " + direction.value_or("null"));
        complete = true;
    }
}

void RectangleTransition::start() {
    auto end = endAction();
    active = true;
    // A start over a run that was not cleaned up: the old shape must not stay on the screen, nor
    // the old tween's end stop the new run.
    hide(rect);
    cancelTween(size);
    size = std::make_shared<utils::motion::TweenFloat2>();
    const double sw = deviceWidth(), sh = deviceHeight();
    rectangleImg = screenPicture();
    rect = showWipe(color, sw, sh);
    graphics = rect->getGraphics();
    // Set before the tween begins, so that a run ending within the tween call still reports its
    // end.
    size->doOnComplete(std::move(end));
    size->tween(beginWidth, endWidth, beginHeight, endHeight, utils::motion::Easing::linear, durationMs());
}

void RectangleTransition::draw(platform::display::Graphics* /*graphics*/) {
    if (!rect || !graphics || !size || !rectangleImg) return;
    const double sw = deviceWidth(), sh = deviceHeight();
    graphics->clear();
    // The cover goes down first and the window is painted over it; the other way round the colour
    // would hide the scene.
    fillCover(*graphics, color, sw, sh);
    pictureScene(*rectangleImg);
    const double w = size->value1, h = size->value2;
    // With no matrix the picture is anchored at the shape's origin, not at the window's corner, so
    // the scene stays put while the window changes size. On an 800 by 600 screen a half-open
    // window is 400 by 300, placed at 200, 150.
    graphics->beginBitmapFill(rectangleImg, nullptr, true, false);
    graphics->drawRect((sw - w) * 0.5, (sh - h) * 0.5, w, h);
    graphics->endFill();
}

void RectangleTransition::cleanup() {
    graphics = nullptr;
    hide(rect);
}

}  // namespace com::quorbel::graphics::transitions

using com::quorbel::graphics::transitions::RectangleTransition;
using com::quorbel::graphics::transitions::Transition;

ORVINT_REGISTER_CLASS(RectangleTransition, "com.quorbel.graphics.transitions.RectangleTransition", Transition) {
    using com::quorbel::graphics::transitions::TransitionArgs;
    using platform::core::DynamicArray;
    c.factory([](DynamicArray& args) {
        const TransitionArgs in(args);
        return std::make_shared<RectangleTransition>(in.direction(0), in.duration(1), in.color(2));
    })
        .field("color", &RectangleTransition::color)
        .readOnly("beginWidth", &RectangleTransition::beginWidth)
        .readOnly("endWidth", &RectangleTransition::endWidth)
        .readOnly("beginHeight", &RectangleTransition::beginHeight)
        .readOnly("endHeight", &RectangleTransition::endHeight)
        .readOnly("rectangleImg", &RectangleTransition::rectangleImg)
        .readOnly("size", &RectangleTransition::size)
        .readOnly("rect", &RectangleTransition::rect);
}
