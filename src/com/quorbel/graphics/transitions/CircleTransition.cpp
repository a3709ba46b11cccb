#include "com/quorbel/graphics/transitions/CircleTransition.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/utils/motion/TweenFloat.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <cmath>
#include <utility>

namespace com::quorbel::graphics::transitions {

namespace {
constexpr const char* CLASS = "com.quorbel.graphics.transitions.CircleTransition";

// The centre: the engine's whole-pixel half screen, scaled.
double centreX() { return Engine::state().screenWidthHalf * Engine::state().SCALE; }
double centreY() { return Engine::state().screenHeightHalf * Engine::state().SCALE; }
}  // namespace

CircleTransition::CircleTransition(std::optional<std::string> dir, double duration, std::uint32_t color)
    : Transition(duration), color(color) {
    direction = std::move(dir);
    // From the centre to the corner (0, 0), up to the next whole pixel.
    const double cx = centreX(), cy = centreY();
    const auto full = platform::core::truncTo<std::int32_t>(std::ceil(std::sqrt(cx * cx + cy * cy)));
    if (direction == IN) {
        endRadius = full;
    } else if (direction == OUT) {
        beginRadius = full;
    } else {
        TRACE_CLASS(CLASS, "Invalid transition direction: " + direction.value_or("null"));
        complete = true;
    }
}

void CircleTransition::start() {
    auto tween = makeEndTween();
    active = true;
    // A start over a run that was not cleaned up: the old shape must not stay on the screen, nor
    // the old tween's end stop the new run.
    hide(s);
    cancelTween(radius);
    const double sw = deviceWidth(), sh = deviceHeight();
    s = std::make_shared<platform::display::Shape>();
    circleImg = std::make_shared<platform::display::BitmapData>(platform::core::truncTo<std::int32_t>(sw),
                                                                platform::core::truncTo<std::int32_t>(sh));
    radius = tween;
    if (direction == IN) {
        auto& g = *s->getGraphics();
        g.beginFill(color & 0xFFFFFF, 1);
        g.drawRect(0, 0, sw, sh);
        g.endFill();
    }
    show(s);
    startTween(*radius, beginRadius, endRadius);
}

void CircleTransition::draw(platform::display::Graphics* /*graphics*/) {
    if (!s || !radius || !circleImg) return;
    const double sw = deviceWidth(), sh = deviceHeight();
    auto& g = *s->getGraphics();
    g.clear();
    g.beginFill(color & 0xFFFFFF, 1);
    g.drawRect(0, 0, sw, sh);
    g.endFill();
    if (Engine* engine = Engine::get()) {
        if (engine->colorLayer) circleImg->draw(*engine->colorLayer);
        if (engine->master) circleImg->draw(*engine->master);
    }
    g.beginBitmapFill(circleImg, nullptr, true, false);
    g.drawCircle(centreX(), centreY(), radius->value);
    g.endFill();
}

void CircleTransition::cleanup() { hide(s); }

}  // namespace com::quorbel::graphics::transitions

using com::quorbel::graphics::transitions::CircleTransition;
using com::quorbel::graphics::transitions::Transition;

ORVINT_REGISTER_CLASS(CircleTransition, "com.quorbel.graphics.transitions.CircleTransition", Transition) {
    using platform::core::DynamicArray;
    using platform::core::fromDynamic;
    c.factory([](DynamicArray& args) {
        std::optional<std::string> direction;
        if (!args.empty() && !args[0].isNull()) direction = args[0].toString();
        const double duration = args.size() < 2 ? 0.0 : fromDynamic<double>(args[1]);
        const std::uint32_t color =
            args.size() < 3 || args[2].isNull() ? 0xFF000000u : fromDynamic<std::uint32_t>(args[2]);
        return std::make_shared<CircleTransition>(std::move(direction), duration, color);
    })
        .field("color", &CircleTransition::color)
        .readOnly("radius", &CircleTransition::radius)
        .readOnly("beginRadius", &CircleTransition::beginRadius)
        .readOnly("endRadius", &CircleTransition::endRadius)
        .readOnly("circleImg", &CircleTransition::circleImg)
        .readOnly("s", &CircleTransition::s);
}
