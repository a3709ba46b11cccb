#include "com/quorbel/graphics/transitions/CrossfadeTransition.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/utils/motion/TweenFloat.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <utility>

namespace com::quorbel::graphics::transitions {

CrossfadeTransition::CrossfadeTransition(platform::display::DisplayObjectPtr oldImg, double duration)
    : Transition(duration), oldImg(std::move(oldImg)) {}

void CrossfadeTransition::start() {
    auto tween = makeEndTween();
    active = true;
    // A start over a run that was not cleaned up: the old picture must not stay on the screen for
    // good, nor the old tween's end stop the new run.
    hide(rect);
    cancelTween(rectAlpha);
    const auto& s = Engine::state();
    bitmap = std::make_shared<platform::display::BitmapData>(static_cast<int>(s.screenWidth * s.SCALE),
                                                             static_cast<int>(s.screenHeight * s.SCALE));
    // Drawn as the object's content: its own transform (the root's screen scale) does not apply.
    if (oldImg) {
        bitmap->draw(*oldImg);
    } else {
        platform::core::trace("CrossfadeTransition: no display object to picture; the crossfade fades a blank picture");
    }
    rect = std::make_shared<platform::display::Shape>();
    auto& g = *rect->getGraphics();
    g.beginBitmapFill(bitmap);
    g.drawRect(0, 0, deviceWidth(), deviceHeight());
    g.endFill();
    show(rect);
    rectAlpha = tween;
    startTween(*tween, 1, 0);
    rect->setAlpha(rectAlpha->value);
}

void CrossfadeTransition::update(double /*elapsed*/) {
    if (rect && rectAlpha) rect->setAlpha(rectAlpha->value);
}

void CrossfadeTransition::draw(platform::display::Graphics* /*graphics*/) {}

void CrossfadeTransition::cleanup() {
    oldImg = nullptr;
    bitmap = nullptr;
    hide(rect);
}

}  // namespace com::quorbel::graphics::transitions

using com::quorbel::graphics::transitions::CrossfadeTransition;
using com::quorbel::graphics::transitions::Transition;

// The picture, its shape and its tween are the transition's own: scripts read them.
ORVINT_REGISTER_CLASS(CrossfadeTransition, "com.quorbel.graphics.transitions.CrossfadeTransition", Transition) {
    c.constructor<platform::display::DisplayObjectPtr, double>()
        .field("oldImg", &CrossfadeTransition::oldImg)
        .readOnly("bitmap", &CrossfadeTransition::bitmap)
        .readOnly("rect", &CrossfadeTransition::rect)
        .readOnly("rectAlpha", &CrossfadeTransition::rectAlpha);
}
