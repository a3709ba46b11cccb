/*
 * Runs a screen wipe with one circle around the screen's centre that shows the scene, surrounded
 * by a cover of one colour. The constructor turns the direction into a begin and an end radius,
 * and start creates the picture, the shape and the tween between those radii. Each draw paints the
 * cover and then the circle at the tween's current radius. Direction plays no part in drawing:
 * only the order of the radii makes the circle open or close.
 */
#include "com/quorbel/graphics/transitions/CircleTransition.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/graphics/transitions/TransitionArgs.h"
#include "com/quorbel/utils/motion/TweenFloat.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <cmath>
#include <utility>

namespace com::quorbel::graphics::transitions {

namespace {
constexpr const char* CIRCLE_TRANSITION_CLASS = "com.quorbel.graphics.transitions.CircleTransition";

// The centre: the engine's whole-pixel half screen, scaled.
double centreX() { return Engine::state().screenWidthHalf * Engine::state().SCALE; }
double centreY() { return Engine::state().screenHeightHalf * Engine::state().SCALE; }
}  // namespace

CircleTransition::CircleTransition(std::optional<std::string> dir, double duration, std::uint32_t color)
    : Transition(duration), color(color) {
    direction = std::move(dir);
    // From the centre to the corner (0, 0), up to the next whole pixel.
    const double cx = centreX(), cy = centreY();
    // The smallest whole radius that reaches the corner: a centre of (320, 180) gives
    // sqrt(134800), about 367.2, so 368. It is computed once here, and start does not refresh it.
    const auto full = platform::core::truncTo<std::int32_t>(std::ceil(std::sqrt(cx * cx + cy * cy)));
    if (direction == IN) {
        // IN opens the circle up to the full radius; OUT below begins at that radius and closes.
        endRadius = full;
    } else if (direction == OUT) {
        beginRadius = full;
    } else {
        TRACE_CLASS(CIRCLE_TRANSITION_CLASS, "Invalid transition direction: " + direction.value_or("null"));
        complete = true;
    }
}

void CircleTransition::start() {
    auto tween = makeEndTween();
    active = true;
    // A start over a run that was not cleaned up: the old shape must not stay on the screen, nor
    // the old tween's end stop the new run.
    hide(s);
    // Must come before radius is overwritten, or the old tween could no longer be reached through
    // it.
    cancelTween(radius);
    const double sw = deviceWidth(), sh = deviceHeight();
    circleImg = screenPicture();
    radius = tween;
    s = showWipe(color, sw, sh);
    startTween(*radius, beginRadius, endRadius);
}

void CircleTransition::draw(platform::display::Graphics* /*graphics*/) {
    if (!s || !radius || !circleImg) return;
    const double sw = deviceWidth(), sh = deviceHeight();
    auto& g = *s->getGraphics();
    // The shape is repainted from scratch, since a shrinking circle would otherwise leave its
    // larger predecessors visible.
    g.clear();
    fillCover(g, color, sw, sh);
    pictureScene(*circleImg);
    // The null matrix keeps the picture aligned to the shape's origin, so the circle uncovers the
    // scene in place instead of moving it to the centre.
    g.beginBitmapFill(circleImg, nullptr, true, false);
    g.drawCircle(centreX(), centreY(), radius->value);
    g.endFill();
}

void CircleTransition::cleanup() { hide(s); }

}  // namespace com::quorbel::graphics::transitions

using com::quorbel::graphics::transitions::CircleTransition;
using com::quorbel::graphics::transitions::Transition;

ORVINT_REGISTER_CLASS(CircleTransition, "com.quorbel.graphics.transitions.CircleTransition", Transition) {
    using com::quorbel::graphics::transitions::TransitionArgs;
    using platform::core::DynamicArray;
    c.factory([](DynamicArray& args) {
        const TransitionArgs in(args);
        // Color is the third argument here; this transition has no count before it.
        return std::make_shared<CircleTransition>(in.direction(0), in.duration(1), in.color(2));
    })
        .field("color", &CircleTransition::color)
        .readOnly("radius", &CircleTransition::radius)
        .readOnly("beginRadius", &CircleTransition::beginRadius)
        .readOnly("endRadius", &CircleTransition::endRadius)
        .readOnly("circleImg", &CircleTransition::circleImg)
        .readOnly("s", &CircleTransition::s);
}
