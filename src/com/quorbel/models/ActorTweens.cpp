// The actor's four tween slots: starting them, and what each writes into the actor on every
// advance of the scheduler (TweenManager, first in each logic step).
//
// The slots call back into the actor through a plain pointer: the actor's destructor clears
// those callbacks (releaseTweens), so a slot that outlives its actor stays silent.
#include "com/quorbel/models/Actor.h"

#include "com/quorbel/models/actor/ActorTweenProperties.h"
#include "com/quorbel/utils/motion/EasingFunction.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"
#include "platform/core/Trace.h"

#include <climits>
#include <cmath>
#include <string>

namespace com::quorbel::models {

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// Seconds to whole milliseconds, cut toward zero. A duration that is no number of seconds, or
// is negative, applies the target at once.
int toMilliseconds(const char* operation, std::int32_t actorID, double seconds) {
    // NaN and both infinities fail isfinite, so the sign test only has to catch negative numbers.
    // Zero is accepted and passes on as 0 without a trace.
    if (!std::isfinite(seconds) || seconds < 0) {
        TRACE_CLASS("Actor", std::string(operation) + ": actor " + std::to_string(actorID) + " was given duration " +
                                 platform::core::numberToString(seconds) +
                                 "; a duration is 0 or more seconds, so the target is applied at once");
        return 0;
    }
    // Cutting rather than rounding makes 1.2345 seconds 1234 ms, and anything under a millisecond
    // becomes 0.
    const double ms = std::trunc(seconds * 1000);
    // Converting a double outside the range of int is undefined behaviour, so long durations stop
    // at INT_MAX. This also covers a finite number of seconds whose product with 1000 overflows to
    // infinity.
    return ms >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
}

// One bad value refuses the whole call, so a two-axis tween never starts on one axis only. Only
// the first bad value is traced.
bool finiteTargets(const char* operation, std::int32_t actorID, std::initializer_list<double> values) {
    for (double v : values) {
        if (!std::isfinite(v)) {
            TRACE_CLASS("Actor", std::string(operation) + ": actor " + std::to_string(actorID) + " was given target " +
                                     platform::core::numberToString(v) + "; targets are finite numbers, no tween started");
            return false;
        }
    }
    return true;
}

double angleInDegrees(Actor& actor) { return actor.getAngleInDegrees(); }

}  // namespace

// Makes the slots on first use and hooks up their callbacks. Each start method calls this before
// it touches a slot; a callback that is already set is kept, so repeated calls change nothing. The
// lambdas hold a plain `this`, which is why releaseTweens has to run before the actor's memory
// goes.
void Actor::initTweenProps() {
    if (!tweenProps) tweenProps = std::make_shared<actor::ActorTweenProperties>();
    auto& p = *tweenProps;
    if (p.xy && !p.xy->onUpdate) p.xy->onUpdate = [this] { updateTweenXY(); };
    if (p.angle && !p.angle->onUpdate) p.angle->onUpdate = [this] { updateTweenAngle(); };
    if (p.alpha && !p.alpha->onUpdate) p.alpha->onUpdate = [this] { updateTweenAlpha(); };
    if (p.realScaleXY && !p.realScaleXY->onUpdate) p.realScaleXY->onUpdate = [this] { updateTweenScaleXY(); };
}

void Actor::releaseTweens() {
    if (!tweenProps) return;
    // Only the callbacks go: the scheduler may already be gone when the last actors go at exit,
    // and a running slot that calls nobody finishes harmlessly.
    auto& p = *tweenProps;
    if (p.xy) p.xy->onUpdate = nullptr;
    if (p.angle) p.angle->onUpdate = nullptr;
    if (p.alpha) p.alpha->onUpdate = nullptr;
    if (p.realScaleXY) p.realScaleXY->onUpdate = nullptr;
}

// ---- starting ----

void Actor::fadeTo(double value, double duration, const EasingPtr& easing) {
    // The checks come before initTweenProps, so a refused call makes no slots and leaves a fade
    // already running in this slot as it is.
    if (destroyed || !finiteTargets("fadeTo", ID, {value})) return;
    initTweenProps();
    if (!tweenProps->alpha) return;
    // The start value is read at the moment of the call, so a fade begun halfway through another
    // one continues from the opacity reached so far.
    tweenProps->alpha->tween(getAlpha(), value, easing, toMilliseconds("fadeTo", ID, duration));
}

// The scales are absolute targets, not factors: from a scale of 2, growTo(3, 3) ends at 3, not 6.
// Both axes share one slot and therefore one duration and one easing.
void Actor::growTo(double scaleX, double scaleY, double duration, const EasingPtr& easing) {
    if (destroyed || !finiteTargets("growTo", ID, {scaleX, scaleY})) return;
    initTweenProps();
    if (!tweenProps->realScaleXY) return;
    // Start and target alternate per axis. The first pair comes back as value1 and the second as
    // value2, which updateTweenScaleXY writes to x and y in that order.
    tweenProps->realScaleXY->tween(realScaleX, scaleX, realScaleY, scaleY, easing,
                                   toMilliseconds("growTo", ID, duration));
}

void Actor::spinTo(double angle, double duration, const EasingPtr& easing) {
    if (destroyed || !finiteTargets("spinTo", ID, {angle})) return;
    initTweenProps();
    if (!tweenProps->angle) return;
    // The angles are not wrapped here: an actor at 350 degrees given a target of 10 hands the slot
    // 350 and 10, not 350 and 370.
    tweenProps->angle->tween(angleInDegrees(*this), angle, easing, toMilliseconds("spinTo", ID, duration));
}

// The sum is fixed when the call is made. At 30 degrees, spinBy(90) aims at 120; a second
// spinBy(90) made when the actor has reached 50 aims at 140, not 210.
void Actor::spinBy(double angle, double duration, const EasingPtr& easing) {
    // Checked here as well as in spinTo, so that the trace names spinBy and shows the value the
    // caller passed rather than the sum.
    if (destroyed || !finiteTargets("spinBy", ID, {angle})) return;
    spinTo(angleInDegrees(*this) + angle, duration, easing);
}

void Actor::moveTo(double x, double y, double duration, const EasingPtr& easing) {
    if (destroyed || !finiteTargets("moveTo", ID, {x, y})) return;
    initTweenProps();
    if (!tweenProps->xy) return;
    // The start point, the sums in moveBy and the differences in updateTweenXY all use getX(false)
    // and getY(false). They have to stay in the same measure, or the actor would aim beside its
    // target.
    tweenProps->xy->tween(getX(false), x, getY(false), y, easing, toMilliseconds("moveTo", ID, duration));
}

void Actor::moveBy(double x, double y, double duration, const EasingPtr& easing) {
    if (destroyed || !finiteTargets("moveBy", ID, {x, y})) return;
    // Turned into an absolute target at once: at x 100, moveBy(20, 0) aims at 120 even if
    // something else shifts the actor meanwhile.
    moveTo(getX(false) + x, getY(false) + y, duration, easing);
}

void Actor::cancelTweens() {
    // The slots and their callbacks stay in place, unlike in releaseTweens, so a later start
    // reuses them.
    if (tweenProps) tweenProps->cancel();
}

// ---- what the slots write ----

void Actor::updateTweenXY() {
    // Repeated in each update method because scripts can call these by name too, when no slot
    // exists or the actor is already destroyed.
    if (destroyed || !tweenProps || !tweenProps->xy) return;
    const auto& t = *tweenProps->xy;
    // Mode 0 puts the actor straight on the tween's point; other modes move it by the difference.
    // With the actor at 100 and the tween at 110 the move is 10; if it is stopped at 104 and the
    // tween goes on to 120, the next move is 16.
    if (physicsMode == 0) {
        setXY(t.value1, t.value2);
    } else {
        // Measured from where the actor is: an obstacle that stopped it adds no error, and each
        // later advance aims at the tween's point again.
        moveActorBy(t.value1 - getX(false), t.value2 - getY(false), false);
        updateMatrix = true;
    }
    // The actor's own coordinates are passed, not the tween's target, so an actor that was stopped
    // short is not put on the target by this step.
    if (t.finished) resetReal(realX, realY);
}

void Actor::updateTweenAngle() {
    if (destroyed || !tweenProps || !tweenProps->angle) return;
    const double degrees = tweenProps->angle->value;
    setAngle(degrees, false);
}

void Actor::updateTweenAlpha() {
    if (destroyed || !tweenProps || !tweenProps->alpha) return;
    setAlpha(tweenProps->alpha->value);
}

void Actor::updateTweenScaleXY() {
    if (destroyed || !tweenProps || !tweenProps->realScaleXY) return;
    realScaleX = tweenProps->realScaleXY->value1;
    realScaleY = tweenProps->realScaleXY->value2;
    // Follows both assignments, so the body is updated from the new pair and not from one new and
    // one old axis.
    updateBodyScale();
}

namespace {

// The optional arguments by name: missing ones take their defaults; an easing that is neither
// null nor an easing curve is refused before any slot starts.
struct TweenArgs {
    DynamicArray& args;
    const char* operation;

    // A missing argument and an explicit null both give the fallback, so a script can pass null to
    // skip one and still set a later one.
    double number(std::size_t i, double fallback) const {
        return i < args.size() && !args[i].isNull() ? args[i].numberOrZero() : fallback;
    }
    Actor::EasingPtr easing(std::size_t i) const {
        if (i >= args.size() || args[i].isNull()) return nullptr;
        auto curve = args[i].getObjectAs<utils::motion::EasingFunction>();
        if (!curve) {
            throw platform::core::ScriptError::text(std::string(operation) + ": " + args[i].toString() +
                                                    " is not an easing curve; pass one of Easing's or null");
        }
        return curve;
    }
};

}  // namespace

// The start methods are raw so that trailing arguments may be left out. The easing comes last:
// index 2 after one target and the duration, index 3 after two targets and the duration.
void Actor::describeTweens(Builder& c) {
    c.field("tweenProps", &Actor::tweenProps)
        .rawMethod("fadeTo",
                   [](Actor& a, DynamicArray& args) {
                       TweenArgs in{args, "fadeTo"};
                       auto easing = in.easing(2);
                       // Called without arguments, this fades to 0 over one second.
                       a.fadeTo(in.number(0, 0), in.number(1, 1), easing);
                       return Dynamic();
                   })
        .rawMethod("growTo",
                   [](Actor& a, DynamicArray& args) {
                       TweenArgs in{args, "growTo"};
                       auto easing = in.easing(3);
                       // A missing scale means 1, not the current scale: growTo(2) goes to 2 on x
                       // and to 1 on y.
                       a.growTo(in.number(0, 1), in.number(1, 1), in.number(2, 1), easing);
                       return Dynamic();
                   })
        .rawMethod("spinTo",
                   [](Actor& a, DynamicArray& args) {
                       TweenArgs in{args, "spinTo"};
                       auto easing = in.easing(2);
                       a.spinTo(in.number(0, 0), in.number(1, 1), easing);
                       return Dynamic();
                   })
        .rawMethod("spinBy",
                   [](Actor& a, DynamicArray& args) {
                       TweenArgs in{args, "spinBy"};
                       auto easing = in.easing(2);
                       a.spinBy(in.number(0, 0), in.number(1, 1), easing);
                       return Dynamic();
                   })
        .rawMethod("moveTo",
                   [](Actor& a, DynamicArray& args) {
                       TweenArgs in{args, "moveTo"};
                       auto easing = in.easing(3);
                       a.moveTo(in.number(0, 0), in.number(1, 0), in.number(2, 1), easing);
                       return Dynamic();
                   })
        .rawMethod("moveBy",
                   [](Actor& a, DynamicArray& args) {
                       TweenArgs in{args, "moveBy"};
                       auto easing = in.easing(3);
                       // A missing axis is a shift of 0 here and keeps its place, whereas in
                       // moveTo the same 0 is a coordinate to travel to.
                       a.moveBy(in.number(0, 0), in.number(1, 0), in.number(2, 1), easing);
                       return Dynamic();
                   })
        .method("cancelTweens", &Actor::cancelTweens)
        .method("updateTweenXY", &Actor::updateTweenXY)
        .method("updateTweenAngle", &Actor::updateTweenAngle)
        .method("updateTweenAlpha", &Actor::updateTweenAlpha)
        .method("updateTweenScaleXY", &Actor::updateTweenScaleXY);
}

}  // namespace com::quorbel::models
