// The base of the engine's tweens: a clock from 0 to `duration` milliseconds, an easing curve,
// and the callbacks run after each step and at the end. TweenManager steps the active tweens once
// per logic step; subclasses (TweenFloat, TweenFloat2) turn the eased fraction into their values.
// Tweens are held by std::shared_ptr (the manager keeps the running ones). Main thread.
#pragma once

#include "com/quorbel/utils/motion/EasingFunction.h"
#include "com/quorbel/utils/motion/TweenAction.h"
#include "platform/core/Dynamic.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace com::quorbel::utils::motion {

class TweenObject : public platform::core::Object {
public:
    EasingFunctionPtr easing;  // null until started; a start without one takes Easing::linear
    int time = 0;              // ms since the start, never beyond `duration`
    int duration = 0;          // ms; a duration of 0 or less is complete at the first step
    bool active = false;       // in the manager's active list and not yet complete
    bool paused = false;       // kept in the active list, not advanced
    bool updated = false;      // stepped in this logic step (cleared the step after the last one)
    bool finished = false;     // reached its duration
    TweenAction onUpdate;      // after every step, the last one included
    TweenAction onComplete;    // once, after the last step's onUpdate

    // Set the callback and return this tween, for chaining after `tween(...)`.
    std::shared_ptr<TweenObject> doOnUpdate(TweenAction fn);
    std::shared_ptr<TweenObject> doOnComplete(TweenAction fn);

    // One step of `ms` milliseconds (a negative step counts as 0: the clock never runs back).
    // Nothing while paused. Otherwise time = min(time + ms, duration), the values follow the
    // eased fraction and `updated` is set; on reaching the duration `active` is cleared and
    // `finished` set before onUpdate and then onComplete run, otherwise only onUpdate runs.
    // The caller holds a reference: a callback may drop every other one.
    void update(int ms);

    // The elapsed fraction the values follow: time / duration within [0, 1]; 1 for a duration of
    // 0 or less.
    double fraction() const noexcept;

protected:
    // Starts (or restarts) the tween: a null curve becomes Easing::linear; the tween joins the
    // manager's active list unless it is there; time 0, active, and neither updated, finished nor
    // paused. A duration of 0 becomes 1 ms and the tween is finished at once, inside this call
    // (final values, onUpdate, onComplete). Raises Error for a tween not held by a shared_ptr.
    void _tween(EasingFunctionPtr easing, int duration);

    // Sets the values at the eased fraction `f` (0 at the start, 1 at the end).
    virtual void applyEasing(double f) = 0;

private:
    friend class TweenManager;
    static constexpr std::size_t NOT_LISTED = static_cast<std::size_t>(-1);
    // The manager's bookkeeping: the slot in its active list (checked against the list, so a
    // stale one after a reset is harmless) and the manager step in which the tween last ran or
    // started, which keeps one step from running it twice.
    std::size_t activeSlot = NOT_LISTED;
    std::uint64_t step = 0;
};

using TweenObjectPtr = std::shared_ptr<TweenObject>;

}  // namespace com::quorbel::utils::motion
