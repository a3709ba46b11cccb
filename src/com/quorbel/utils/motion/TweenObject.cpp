/*
 * Runs the clock that the concrete tweens share. `_tween` resets the clock and flags and enters
 * the tween in TweenManager, which then calls `update` once per step; `update` advances the time,
 * passes the eased fraction to the subclass through applyEasing, and runs the callbacks last, so
 * they see the new values. The manager reads `finished` afterwards to take the tween off its
 * active list.
 */
#include "com/quorbel/utils/motion/TweenObject.h"

#include "com/quorbel/utils/motion/Easing.h"
#include "com/quorbel/utils/motion/TweenManager.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Error.h"

#include <algorithm>

namespace com::quorbel::utils::motion {

using platform::core::DynamicArray;

std::shared_ptr<TweenObject> TweenObject::doOnUpdate(TweenAction fn) {
    onUpdate = std::move(fn);
    return std::static_pointer_cast<TweenObject>(shared_from_this());
}

std::shared_ptr<TweenObject> TweenObject::doOnComplete(TweenAction fn) {
    onComplete = std::move(fn);
    return std::static_pointer_cast<TweenObject>(shared_from_this());
}

double TweenObject::fraction() const noexcept {
    if (duration <= 0) return 1.0;
    return std::clamp(static_cast<double>(time) / duration, 0.0, 1.0);
}

void TweenObject::update(int ms) {
    if (paused) return;
    // Summed in 64 bits, so a large `ms`, such as the one finish may pass, cannot overflow int.
    const long long next = static_cast<long long>(time) + std::max(ms, 0);
    // The cap makes the equality test below reliable: time 90 plus 16 ms with a duration of 100
    // gives exactly 100.
    time = static_cast<int>(std::min<long long>(next, duration));
    // `easing` can be null here, as scripts may write the field.
    applyEasing((easing ? easing : Easing::linear)->apply(fraction()));
    updated = true;
    if (time == duration) {
        // Both flags change before the callbacks: a callback that restarts the tween sets them
        // anew, and changing them afterwards would undo that restart.
        active = false;
        finished = true;
        onUpdate();
        onComplete();
    } else {
        onUpdate();
    }
}

void TweenObject::_tween(EasingFunctionPtr curve, int ms) {
    // lock() yields null for a tween no shared_ptr owns, where shared_from_this would throw its
    // own exception.
    auto self = std::static_pointer_cast<TweenObject>(weak_from_this().lock());
    if (!self) {
        platform::core::fail(
            "tween: this tween is not held by a std::shared_ptr; make it with std::make_shared so that "
            "TweenManager can keep it");
    }
    easing = curve ? std::move(curve) : Easing::linear;
    duration = ms;
    time = 0;
    active = true;
    updated = false;
    finished = false;
    paused = false;
    TweenManager::start(self);
    if (duration == 0) {
        // finish then steps by 1 - 0 = 1 ms, which completes the tween here. A negative duration
        // skips this branch and completes at the manager's next step.
        duration = 1;
        TweenManager::finish(self);
    }
}

}  // namespace com::quorbel::utils::motion

using com::quorbel::utils::motion::TweenAction;
using com::quorbel::utils::motion::TweenObject;

namespace {

// A script assigns a function (or null) to a callback field and reads back that same function.
TweenAction actionOf(const platform::core::Dynamic& value) { return TweenAction(value.getFunction()); }

}  // namespace

// The flags that say where a tween is in the manager's lists are read-only: only starting,
// finishing and cancelling move it. A script pauses a tween through `paused`.
ORVINT_REGISTER_CLASS(TweenObject, "com.quorbel.utils.motion.TweenObject", platform::core::Object) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    using platform::core::Object;
    // applyEasing is pure virtual, so this class itself cannot be instantiated.
    c.noFactory()
        .field("easing", &TweenObject::easing)
        .field("time", &TweenObject::time)
        .field("duration", &TweenObject::duration)
        .readOnly("active", &TweenObject::active)
        .field("paused", &TweenObject::paused)
        .readOnly("updated", &TweenObject::updated)
        .readOnly("finished", &TweenObject::finished)
        .method("update", &TweenObject::update)
        .method("fraction", &TweenObject::fraction)
        .rawMethod("doOnUpdate",
                   [](TweenObject& self, DynamicArray& args) {
                       return Dynamic(self.doOnUpdate(actionOf(args.empty() ? Dynamic() : args[0])));
                   })
        .rawMethod("doOnComplete", [](TweenObject& self, DynamicArray& args) {
            return Dynamic(self.doOnComplete(actionOf(args.empty() ? Dynamic() : args[0])));
        });
    // Goes through TweenAction in both directions, so reading the field gives a script the
    // function object rather than the wrapper.
    c.classInfo().addField(
        "onUpdate", [](Object& self) { return Dynamic(static_cast<TweenObject&>(self).onUpdate.function()); },
        [](Object& self, const Dynamic& v) { static_cast<TweenObject&>(self).onUpdate = actionOf(v); });
    c.classInfo().addField(
        "onComplete", [](Object& self) { return Dynamic(static_cast<TweenObject&>(self).onComplete.function()); },
        [](Object& self, const Dynamic& v) { static_cast<TweenObject&>(self).onComplete = actionOf(v); });
}
