/*
 * Gives the kinds of transition the shared steps of a run: a tween that ends it, a cover or
 * picture of the scene to draw with, and a place in the engine's transition layer. makeEndTween()
 * or endAction() ties a tween's completion to stop(), startTween() sets it going for durationMs(),
 * and show() puts the kind's display object on screen. The end action comes first, since it raises
 * an error for a transition that no shared_ptr owns. Screen size, scale and layers are read from
 * the engine at each call, not kept.
 */
#include "com/quorbel/graphics/transitions/Transition.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/utils/motion/Easing.h"
#include "com/quorbel/utils/motion/TweenFloat.h"
#include "com/quorbel/utils/motion/TweenManager.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace com::quorbel::graphics::transitions {

double Transition::deviceWidth() { return Engine::state().SCALE * Engine::state().screenWidth; }

double Transition::deviceHeight() { return Engine::state().screenHeight * Engine::state().SCALE; }

// Converting a double outside int's range is undefined in C++, so the limits are tested before the
// cast. NaN compares false with both limits and needs its own test. A duration of 1.2345 gives
// 1234, and 3,000,000 seconds gives the largest int.
int Transition::durationMs() const {
    const double ms = std::trunc(1000.0 * duration);
    if (std::isnan(ms)) return 0;
    if (ms >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (ms <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(ms);
}

std::function<void()> Transition::endAction() {
    std::weak_ptr<platform::core::Object> self = weak_from_this();
    // weak_from_this() is also empty while a constructor runs, so a kind cannot prepare its end
    // action there.
    if (self.expired()) {
        platform::core::fail(
            "start: this transition is not held by a std::shared_ptr, so its tween cannot reach it; make it "
            "with std::make_shared");
    }
    // If the transition is gone when the tween completes, lock() gives null and nothing happens.
    // stop() sets only `complete`; `active` stays as it was until deactivate() is called.
    return [self] {
        if (auto held = self.lock()) std::static_pointer_cast<Transition>(held)->stop();
    };
}

std::shared_ptr<utils::motion::TweenFloat> Transition::makeEndTween() {
    auto end = endAction();
    auto tween = std::make_shared<utils::motion::TweenFloat>();
    tween->doOnComplete(std::move(end));
    return tween;
}

void Transition::startTween(utils::motion::TweenFloat& tween, double from, double to) const {
    tween.tween(from, to, utils::motion::Easing::linear, durationMs());
}

void Transition::cancelTween(const std::shared_ptr<utils::motion::TweenObject>& tween) {
    if (tween && tween->active) utils::motion::TweenManager::cancel(tween);
}

void Transition::show(const platform::display::DisplayObjectPtr& object) {
    Engine* engine = Engine::get();
    if (!engine || !engine->transitionLayer) {
        platform::core::trace("Transition: there is no engine to show the transition in; it runs unseen");
        return;
    }
    engine->transitionLayer->addChild(object);
}

void Transition::fillCover(platform::display::Graphics& g, std::uint32_t color, double w, double h) {
    // The mask drops the alpha byte, so 0xFF102030 fills as 0x102030; the opacity is the separate
    // 1.
    g.beginFill(color & 0xFFFFFF, 1);
    g.drawRect(0, 0, w, h);
    g.endFill();
}

void Transition::pictureScene(platform::display::BitmapData& picture) {
    Engine* engine = Engine::get();
    if (!engine) return;
    // The colour layer is drawn first so that it lies beneath the scene. Each layer is tested by
    // itself, so one that is not set up does not keep the other out of the picture.
    if (engine->colorLayer) picture.draw(*engine->colorLayer);
    if (engine->master) picture.draw(*engine->master);
}

std::shared_ptr<platform::display::BitmapData> Transition::screenPicture() {
    return std::make_shared<platform::display::BitmapData>(std::max(0, platform::core::truncTo<int>(deviceWidth())),
                                                           std::max(0, platform::core::truncTo<int>(deviceHeight())));
}

platform::display::ShapePtr Transition::showWipe(std::uint32_t color, double w, double h) const {
    auto shape = std::make_shared<platform::display::Shape>();
    // Compares the text, and an unset direction is equal to nothing, so any direction but IN
    // starts with an empty shape. The cover is drawn before the shape joins the layer.
    if (direction == IN) fillCover(*shape->getGraphics(), color, w, h);
    show(shape);
    return shape;
}

void Transition::removeFromParent(const platform::display::DisplayObjectPtr& object) {
    // An object that show() could not place has no parent and is left as it is. The pointer must
    // not be null, which hide() checks before calling.
    if (auto* parent = object->getParent()) parent->removeChild(object);
}

}  // namespace com::quorbel::graphics::transitions

using com::quorbel::graphics::transitions::Transition;

ORVINT_REGISTER_CLASS(Transition, "com.quorbel.graphics.transitions.Transition", platform::core::Object) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    c.constructor<double>()
        .field("duration", &Transition::duration)
        .field("direction", &Transition::direction)
        .field("active", &Transition::active)
        .field("complete", &Transition::complete)
        .method("start", &Transition::start)
        .method("cleanup", &Transition::cleanup)
        .method("update", &Transition::update)
        // The engine passes null; a kind never draws into the argument, so none crosses.
        .rawMethod("draw",
                   [](Transition& self, DynamicArray&) {
                       self.draw(nullptr);
                       return Dynamic();
                   })
        .method("reset", &Transition::reset)
        .method("stop", &Transition::stop)
        .method("deactivate", &Transition::deactivate)
        .method("isActive", &Transition::isActive)
        .method("isComplete", &Transition::isComplete)
        .method("getDuration", &Transition::getDuration)
        .staticProperty("IN", [] { return std::string(Transition::IN); }, nullptr)
        .staticProperty("OUT", [] { return std::string(Transition::OUT); }, nullptr)
        .staticProperty("THROUGH", [] { return std::string(Transition::THROUGH); }, nullptr);
}
