// The engine's tween scheduler: steps every active tween once per logic step (the engine calls
// update first in each step) and keeps the tweens that finished in the last step. Static state
// only; tweens join by starting (TweenFloat::tween, TweenFloat2::tween). Main thread.
//
// Callbacks may start, finish or cancel any tween while update walks the list. The walk runs
// from the last active tween to the first and removes by moving the last tween into the freed
// slot; each tween carries the number of the step in which it last ran or started, so within one
// update a tween runs at most once, a tween started during the walk first runs in the next
// update, one removed during the walk does not run after its removal, and no tween that the walk
// had not reached is skipped.
#pragma once

#include "com/quorbel/utils/motion/TweenObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace com::quorbel::utils::motion {

class TweenManager {
public:
    // One logic step of `ms` milliseconds: first clears `updated` of the tweens finished in the
    // previous step and empties that list; then steps each active tween and moves those that
    // finish to the finished list. A call from inside a tween callback is ignored (traced).
    static void update(int ms);

    // A tween in the active list leaves it with active, paused, updated and finished cleared, its
    // values as they are and no callback; any other tween is left alone.
    static void cancel(const TweenObjectPtr& tween);

    // An active tween is stepped by the rest of its duration (final values, onUpdate, onComplete;
    // a paused one too, as finishing is asked for explicitly) and moves to the finished list,
    // unless its onComplete started it again. Nothing for a tween that is not active.
    static void finish(const TweenObjectPtr& tween);

    // The lists as they stand, last entry stepped first (tests, tools).
    static const std::vector<TweenObjectPtr>& activeTweens();
    static const std::vector<TweenObjectPtr>& finishedTweens();

    // Every static back to its start value (a game reload): both lists empty.
    static void resetStatics();

private:
    friend class TweenObject;
    // TweenObject::_tween: joins the active list unless there; counts as started in this step.
    static void start(const TweenObjectPtr& tween);

    struct State {
        State();
        std::vector<TweenObjectPtr> active;
        std::vector<TweenObjectPtr> finished;
        std::uint64_t step = 0;  // numbers the updates; tweens compare theirs with it
        bool updating = false;
    };
    static State& state();
    static bool listed(const State& s, const TweenObject& tween);
    static TweenObjectPtr unlist(State& s, std::size_t slot);
    static void retireIfFinished(State& s, const TweenObjectPtr& tween);
};

}  // namespace com::quorbel::utils::motion
