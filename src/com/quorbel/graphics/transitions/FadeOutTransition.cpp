#include "com/quorbel/graphics/transitions/FadeOutTransition.h"

#include "com/quorbel/utils/motion/TweenFloat.h"
#include "platform/core/ClassBuilder.h"

namespace com::quorbel::graphics::transitions {

FadeOutTransition::FadeOutTransition(double duration, std::uint32_t color) : Transition(duration), color(color) {}

void FadeOutTransition::start() {
    auto tween = makeEndTween();
    active = true;
    // A start over a run that was not cleaned up: the old cover must not stay on the screen for
    // good, nor the old tween's end stop the new run.
    hide(rect);
    cancelTween(rectAlpha);
    rect = std::make_shared<platform::display::Shape>();
    rect->setAlpha(0);
    auto& g = *rect->getGraphics();
    g.beginFill(color & 0xFFFFFF, 1);
    // 4 device pixels past the right and bottom edges, so no scaled edge shows through.
    g.drawRect(0, 0, deviceWidth() + 4, deviceHeight() + 4);
    g.endFill();
    show(rect);
    rectAlpha = tween;
    startTween(*tween, 0, 1);
    // A 0 ms tween has already ended: the cover shows its end opacity at once.
    rect->setAlpha(rectAlpha->value);
}

void FadeOutTransition::update(double /*elapsed*/) {
    if (rect && rectAlpha) rect->setAlpha(rectAlpha->value);
}

void FadeOutTransition::cleanup() { hide(rect); }

}  // namespace com::quorbel::graphics::transitions

using com::quorbel::graphics::transitions::FadeOutTransition;
using com::quorbel::graphics::transitions::Transition;

// The cover and its tween are the transition's own: scripts read them, and change the colour.
ORVINT_REGISTER_CLASS(FadeOutTransition, "com.quorbel.graphics.transitions.FadeOutTransition", Transition) {
    using platform::core::DynamicArray;
    using platform::core::fromDynamic;
    c.factory([](DynamicArray& args) {
         const double duration = args.empty() ? 0.0 : fromDynamic<double>(args[0]);
         if (args.size() < 2 || args[1].isNull()) return std::make_shared<FadeOutTransition>(duration);
         return std::make_shared<FadeOutTransition>(duration, fromDynamic<std::uint32_t>(args[1]));
     })
        .field("color", &FadeOutTransition::color)
        .readOnly("rect", &FadeOutTransition::rect)
        .readOnly("rectAlpha", &FadeOutTransition::rectAlpha);
}
