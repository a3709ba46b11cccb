#include "com/quorbel/graphics/transitions/ColorFade.h"

#include "com/quorbel/utils/motion/TweenFloat.h"
#include "platform/core/ClassBuilder.h"

namespace com::quorbel::graphics::transitions {

void ColorFade::start() {
    auto tween = makeEndTween();
    active = true;
    // A start over a run that was not cleaned up: the old cover must not stay on the screen for
    // good, nor the old tween's end stop the new run.
    hide(rect);
    cancelTween(rectAlpha);
    rect = std::make_shared<platform::display::Shape>();
    rect->setAlpha(fromAlpha);
    // 4 device pixels past the right and bottom edges, so no scaled edge shows through.
    fillCover(*rect->getGraphics(), color, deviceWidth() + 4, deviceHeight() + 4);
    show(rect);
    rectAlpha = tween;
    startTween(*tween, fromAlpha, toAlpha);
    // A 0 ms tween has already ended: the cover shows its end opacity at once.
    rect->setAlpha(rectAlpha->value);
}

void ColorFade::update(double /*elapsed*/) {
    if (rect && rectAlpha) rect->setAlpha(rectAlpha->value);
}

void ColorFade::cleanup() { hide(rect); }

}  // namespace com::quorbel::graphics::transitions

using com::quorbel::graphics::transitions::ColorFade;
using com::quorbel::graphics::transitions::Transition;

// The cover and its tween are the transition's own: scripts read them, and change the colour.
ORVINT_REGISTER_CLASS(ColorFade, "com.quorbel.graphics.transitions.ColorFade", Transition) {
    c.noFactory()
        .field("color", &ColorFade::color)
        .readOnly("rect", &ColorFade::rect)
        .readOnly("rectAlpha", &ColorFade::rectAlpha);
}
