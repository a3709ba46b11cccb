#include "com/quorbel/graphics/transitions/BlindsTransition.h"

#include "com/quorbel/graphics/transitions/TransitionArgs.h"
#include "com/quorbel/utils/motion/TweenFloat.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <utility>

namespace com::quorbel::graphics::transitions {

namespace {
constexpr const char* BLINDS_TRANSITION_CLASS = "com.quorbel.graphics.transitions.BlindsTransition";
}

BlindsTransition::BlindsTransition(std::optional<std::string> dir, double duration, std::int32_t count,
                                   std::uint32_t color)
    : Transition(duration), color(color), numBlinds(count) {
    direction = std::move(dir);
    // Strips under a device pixel wide show nothing more, and billions of them would not fit in
    // memory: no more slots than the screen has pixel columns.
    const std::int32_t columns = platform::core::truncTo<std::int32_t>(deviceWidth());
    if (columns > 0 && numBlinds > columns) {
        TRACE_CLASS(BLINDS_TRANSITION_CLASS, "BlindsTransition: " + std::to_string(numBlinds) +
                                                 " blinds are more than the screen's " + std::to_string(columns) +
                                                 " pixel columns; using " + std::to_string(columns));
        numBlinds = columns;
    }
    if (direction == IN) {
        beginBlindWidth = slotWidth();
    } else if (direction == OUT) {
        endBlindWidth = slotWidth();
    } else {
        TRACE_CLASS(BLINDS_TRANSITION_CLASS, "Invalid transition direction: " + direction.value_or("null"));
        complete = true;
    }
}

double BlindsTransition::slotWidth() const { return numBlinds > 0 ? deviceWidth() / numBlinds : 0.0; }

void BlindsTransition::start() {
    auto tween = makeEndTween();
    active = true;
    // A start over a run that was not cleaned up: the old shape must not stay on the screen, nor
    // the old tween's end stop the new run.
    hide(rect);
    cancelTween(blindWidth);
    const double sw = deviceWidth(), sh = deviceHeight();
    blindRect.setTo(0, 0, beginBlindWidth, sh);
    blindWidth = tween;
    rect = showWipe(color, sw, sh);
    graphics = rect->getGraphics();
    startTween(*blindWidth, beginBlindWidth, endBlindWidth);
}

void BlindsTransition::draw(platform::display::Graphics* /*graphics*/) {
    if (!rect || !graphics || !blindWidth) return;
    const double b = blindWidth->value;
    const double slot = slotWidth();
    graphics->clear();
    graphics->beginFill(color & 0xFFFFFF, 1);
    blindRect.x = 0;
    blindRect.width = b;
    // IN keeps every strip to the right edge of its slot.
    if (direction == IN) blindRect.x = slot - b;
    // Without a screen the slots are 0 wide and there is nothing to draw.
    for (std::int32_t i = 0; slot > 0 && i < numBlinds; ++i) {
        graphics->drawRect(blindRect.x, blindRect.y, blindRect.width, blindRect.height);
        blindRect.x += slot;
    }
    graphics->endFill();
}

void BlindsTransition::cleanup() {
    graphics = nullptr;
    hide(rect);
}

}  // namespace com::quorbel::graphics::transitions

using com::quorbel::graphics::transitions::BlindsTransition;
using com::quorbel::graphics::transitions::Transition;

ORVINT_REGISTER_CLASS(BlindsTransition, "com.quorbel.graphics.transitions.BlindsTransition", Transition) {
    using com::quorbel::graphics::transitions::TransitionArgs;
    using platform::core::DynamicArray;
    c.factory([](DynamicArray& args) {
        const TransitionArgs in(args);
        return std::make_shared<BlindsTransition>(in.direction(0), in.duration(1), in.integer(2, 10), in.color(3));
    })
        .field("color", &BlindsTransition::color)
        .readOnly("numBlinds", &BlindsTransition::numBlinds)
        .readOnly("blindWidth", &BlindsTransition::blindWidth)
        .readOnly("beginBlindWidth", &BlindsTransition::beginBlindWidth)
        .readOnly("endBlindWidth", &BlindsTransition::endBlindWidth)
        .readOnly("rect", &BlindsTransition::rect);
}
