#include "com/quorbel/graphics/transitions/RectangleTransition.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/utils/motion/Easing.h"
#include "com/quorbel/utils/motion/TweenFloat2.h"
#include "com/quorbel/utils/motion/TweenManager.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"

#include <utility>

namespace com::quorbel::graphics::transitions {

namespace {
constexpr const char* CLASS = "com.quorbel.graphics.transitions.RectangleTransition";
}

RectangleTransition::RectangleTransition(std::optional<std::string> dir, double duration, std::uint32_t color)
    : Transition(duration), color(color) {
    direction = std::move(dir);
    const auto w = platform::core::truncTo<std::int32_t>(deviceWidth());
    const auto h = platform::core::truncTo<std::int32_t>(deviceHeight());
    if (direction == IN) {
        endWidth = w;
        endHeight = h;
    } else if (direction == OUT) {
        beginWidth = w;
        beginHeight = h;
    } else {
        TRACE_CLASS(CLASS, "Invalid transition direction: " + direction.value_or("null"));
        complete = true;
    }
}

void RectangleTransition::start() {
    std::weak_ptr<platform::core::Object> self = weak_from_this();
    if (self.expired()) {
        platform::core::fail("start: this transition is not held by a std::shared_ptr, so its tween cannot reach "
                             "it; make it with std::make_shared");
    }
    active = true;
    // A start over a run that was not cleaned up: the old shape must not stay on the screen, nor
    // the old tween's end stop the new run.
    hide(rect);
    if (size && size->active) utils::motion::TweenManager::cancel(size);
    size = std::make_shared<utils::motion::TweenFloat2>();
    const double sw = deviceWidth(), sh = deviceHeight();
    rectangleImg = std::make_shared<platform::display::BitmapData>(platform::core::truncTo<std::int32_t>(sw),
                                                                   platform::core::truncTo<std::int32_t>(sh));
    rect = std::make_shared<platform::display::Shape>();
    graphics = rect->getGraphics();
    if (direction == IN) {
        graphics->beginFill(color & 0xFFFFFF, 1);
        graphics->drawRect(0, 0, sw, sh);
        graphics->endFill();
    }
    show(rect);
    size->doOnComplete([self] {
        if (auto held = self.lock()) std::static_pointer_cast<Transition>(held)->stop();
    });
    size->tween(beginWidth, endWidth, beginHeight, endHeight, utils::motion::Easing::linear, durationMs());
}

void RectangleTransition::draw(platform::display::Graphics* /*graphics*/) {
    if (!rect || !graphics || !size || !rectangleImg) return;
    const double sw = deviceWidth(), sh = deviceHeight();
    graphics->clear();
    graphics->beginFill(color & 0xFFFFFF, 1);
    graphics->drawRect(0, 0, sw, sh);
    graphics->endFill();
    if (Engine* engine = Engine::get()) {
        if (engine->colorLayer) rectangleImg->draw(*engine->colorLayer);
        if (engine->master) rectangleImg->draw(*engine->master);
    }
    const double w = size->value1, h = size->value2;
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
    using platform::core::DynamicArray;
    using platform::core::fromDynamic;
    c.factory([](DynamicArray& args) {
        std::optional<std::string> direction;
        if (!args.empty() && !args[0].isNull()) direction = args[0].toString();
        const double duration = args.size() < 2 ? 0.0 : fromDynamic<double>(args[1]);
        // Scripts always pass a colour; one missing by name is opaque black, not a failure.
        const std::uint32_t color =
            args.size() < 3 || args[2].isNull() ? 0xFF000000u : fromDynamic<std::uint32_t>(args[2]);
        return std::make_shared<RectangleTransition>(std::move(direction), duration, color);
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
