/*
 * Composes two screen pictures, kept one screen apart, into a third that a single shape shows. The
 * constructor turns the direction into where the new picture starts and where the old one ends;
 * start freezes the old scene and launches one tween per picture. On each frame update copies the
 * tween values into the two matrices and draw composes with them, so update has to come first or
 * the frame shows the previous positions.
 */
#include "com/quorbel/graphics/transitions/SlideTransition.h"

#include "com/quorbel/graphics/transitions/TransitionArgs.h"
#include "com/quorbel/utils/motion/Easing.h"
#include "com/quorbel/utils/motion/TweenFloat2.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

#include <utility>

namespace com::quorbel::graphics::transitions {

namespace {

constexpr const char* SLIDE_TRANSITION_CLASS = "com.quorbel.graphics.transitions.SlideTransition";

}  // namespace

SlideTransition::SlideTransition(platform::display::DisplayObjectPtr sceneSpr,
                                 platform::display::DisplayObjectPtr sceneCol, double duration,
                                 std::optional<std::string> direction)
    : Transition(duration), sceneSpr(std::move(sceneSpr)), sceneCol(std::move(sceneCol)) {
    const double w = deviceWidth();
    const double h = deviceHeight();
    const std::string d = direction.value_or("");
    // The direction names the side the new picture comes from. For "up" on a screen 600 high, the
    // new one starts at -600 and the old one ends at 600, so both move down; halfway they stand at
    // -300 and 300. The two values must stay opposite, or the pictures would overlap or part
    // during the slide.
    if (direction && d == SLIDE_UP) {
        newStartY = -h;
        ty = h;
    } else if (direction && d == SLIDE_DOWN) {
        newStartY = h;
        ty = -h;
    } else if (direction && d == SLIDE_LEFT) {
        newStartX = -w;
        tx = w;
    } else if (direction && d == SLIDE_RIGHT) {
        newStartX = w;
        tx = -w;
    } else {
        TRACE_CLASS(SLIDE_TRANSITION_CLASS, "Invalid slide direction: " + (direction ? d : std::string("null")));
        complete = true;
    }
    newSceneMatrix.tx = newStartX;
    newSceneMatrix.ty = newStartY;
}

void SlideTransition::start() {
    auto end = endAction();
    active = true;
    // A start over a run that was not cleaned up: the old shape must not stay on the screen for
    // good, nor the old tween's end stop the new run.
    hide(rect);
    cancelTween(osm_xy);
    cancelTween(nsm_xy);
    // A replay starts from the side again, not where the last run ended.
    oldSceneMatrix.identity();
    newSceneMatrix.identity();
    newSceneMatrix.tx = newStartX;
    newSceneMatrix.ty = newStartY;

    const double w = deviceWidth();
    const double h = deviceHeight();
    oldBitmap = screenPicture();
    // The background goes in first so that the scene's layers lie over it; draw keeps the same
    // order.
    if (sceneCol) oldBitmap->draw(*sceneCol);
    if (sceneSpr) oldBitmap->draw(*sceneSpr);
    newBitmap = screenPicture();
    drawBitmap = screenPicture();

    rect = std::make_shared<platform::display::Shape>();
    graphics = rect->getGraphics();
    // The shape shows the still old picture until the first draw swaps this fill for the composed
    // one.
    graphics->beginBitmapFill(oldBitmap);
    graphics->drawRect(0, 0, w, h);
    graphics->endFill();
    show(rect);

    osm_xy = std::make_shared<utils::motion::TweenFloat2>();
    nsm_xy = std::make_shared<utils::motion::TweenFloat2>();
    // Both tweens share duration and easing, so one end callback serves the pair. It is set before
    // either tween begins, so that a slide ending within the call still reports its end.
    nsm_xy->doOnComplete(std::move(end));
    osm_xy->tween(oldSceneMatrix.tx, tx, oldSceneMatrix.ty, ty, utils::motion::Easing::linear, durationMs());
    nsm_xy->tween(newSceneMatrix.tx, 0, newSceneMatrix.ty, 0, utils::motion::Easing::linear, durationMs());
}

void SlideTransition::update(double /*elapsed*/) {
    if (osm_xy) {
        oldSceneMatrix.tx = osm_xy->value1;
        oldSceneMatrix.ty = osm_xy->value2;
    }
    if (nsm_xy) {
        newSceneMatrix.tx = nsm_xy->value1;
        newSceneMatrix.ty = nsm_xy->value2;
    }
}

void SlideTransition::draw(platform::display::Graphics* /*graphics*/) {
    // Not started, or cleaned up: there is no shape to refresh.
    if (!rect || !graphics || !newBitmap || !drawBitmap || !oldBitmap) return;
    // Without the clear, each frame would add another fill and rectangle to the shape's drawing.
    graphics->clear();
    if (sceneCol) newBitmap->draw(*sceneCol);
    if (sceneSpr) newBitmap->draw(*sceneSpr);
    // The new picture goes in first and the old one over it. During a slide they lie edge to edge,
    // but with both offsets at 0, as after an invalid direction, the old picture covers the new.
    drawBitmap->draw(*newBitmap, &newSceneMatrix);
    drawBitmap->draw(*oldBitmap, &oldSceneMatrix);
    graphics->beginBitmapFill(drawBitmap);
    graphics->drawRect(0, 0, deviceWidth(), deviceHeight());
    graphics->endFill();
}

void SlideTransition::cleanup() {
    // Lets go of the scene's layers but keeps sceneCol and the bitmaps; another start needs
    // sceneSpr set again for those layers to be pictured.
    sceneSpr = nullptr;
    hide(rect);
}

}  // namespace com::quorbel::graphics::transitions

using com::quorbel::graphics::transitions::SlideTransition;
using com::quorbel::graphics::transitions::Transition;

ORVINT_REGISTER_CLASS(SlideTransition, "com.quorbel.graphics.transitions.SlideTransition", Transition) {
    using com::quorbel::graphics::transitions::TransitionArgs;
    using platform::core::DynamicArray;
    using platform::core::fromDynamic;
    using platform::display::DisplayObjectPtr;
    // Missing arguments read as null: no objects to picture, duration 0, an invalid direction.
    c.factory([](DynamicArray& args) {
        // The two objects come first here and the direction last, unlike the rectangle wipe, whose
        // direction leads.
        const TransitionArgs in(args);
        return std::make_shared<SlideTransition>(fromDynamic<DisplayObjectPtr>(in.at(0)),
                                                 fromDynamic<DisplayObjectPtr>(in.at(1)), in.duration(2),
                                                 in.direction(3));
    })
        .field("sceneSpr", &SlideTransition::sceneSpr)
        .field("sceneCol", &SlideTransition::sceneCol)
        .readOnly("oldBitmap", &SlideTransition::oldBitmap)
        .readOnly("newBitmap", &SlideTransition::newBitmap)
        .readOnly("drawBitmap", &SlideTransition::drawBitmap)
        .readOnly("osm_xy", &SlideTransition::osm_xy)
        .readOnly("nsm_xy", &SlideTransition::nsm_xy)
        .readOnly("tx", &SlideTransition::tx)
        .readOnly("ty", &SlideTransition::ty)
        .readOnly("rect", &SlideTransition::rect)
        .staticProperty("SLIDE_UP", [] { return std::string(SlideTransition::SLIDE_UP); }, nullptr)
        .staticProperty("SLIDE_DOWN", [] { return std::string(SlideTransition::SLIDE_DOWN); }, nullptr)
        .staticProperty("SLIDE_LEFT", [] { return std::string(SlideTransition::SLIDE_LEFT); }, nullptr)
        .staticProperty("SLIDE_RIGHT", [] { return std::string(SlideTransition::SLIDE_RIGHT); }, nullptr);
}
