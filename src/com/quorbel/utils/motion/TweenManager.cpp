#include "com/quorbel/utils/motion/TweenManager.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <climits>

namespace com::quorbel::utils::motion {

namespace {
// Room for a scene's worth of tweens before the lists first grow; they keep their size after.
constexpr std::size_t INITIAL_CAPACITY = 64;
}  // namespace

TweenManager::State::State() {
    active.reserve(INITIAL_CAPACITY);
    finished.reserve(INITIAL_CAPACITY);
}

TweenManager::State& TweenManager::state() {
    static State s;
    return s;
}

bool TweenManager::listed(const State& s, const TweenObject& tween) {
    return tween.activeSlot < s.active.size() && s.active[tween.activeSlot].get() == &tween;
}

TweenObjectPtr TweenManager::unlist(State& s, std::size_t slot) {
    // Taken out first, so that the tween outlives its removal even when the list held the last
    // reference.
    TweenObjectPtr tween = std::move(s.active[slot]);
    tween->activeSlot = TweenObject::NOT_LISTED;
    if (slot + 1 < s.active.size()) {
        s.active[slot] = std::move(s.active.back());
        s.active[slot]->activeSlot = slot;
    }
    s.active.pop_back();
    return tween;
}

void TweenManager::retireIfFinished(State& s, const TweenObjectPtr& tween) {
    // A tween its own onComplete started again is running, not finished: it stays.
    if (!tween->finished || !listed(s, *tween)) return;
    s.finished.push_back(unlist(s, tween->activeSlot));
}

void TweenManager::start(const TweenObjectPtr& tween) {
    State& s = state();
    tween->step = s.step;
    if (listed(s, *tween)) return;
    tween->activeSlot = s.active.size();
    s.active.push_back(tween);
}

void TweenManager::update(int ms) {
    State& s = state();
    if (s.updating) {
        TRACE("TweenManager.update: called from a tween callback while stepping the tweens; the inner "
              "call is ignored (step the tweens once per logic step)");
        return;
    }
    s.updating = true;
    struct Guard {
        State& s;
        ~Guard() { s.updating = false; }
    } guard{s};

    for (const auto& tween : s.finished) tween->updated = false;
    s.finished.clear();

    const std::uint64_t step = ++s.step;
    // Every tween not yet run in this step sits below `i`: a removal moves the last tween into
    // the freed slot, and the last one is either at or above `i` (run or started in this step)
    // or below it already. Tweens started during the walk are marked with this step.
    std::size_t i = s.active.size();
    while (true) {
        i = std::min(i, s.active.size());
        if (i == 0) break;
        --i;
        if (s.active[i]->step == step) continue;
        TweenObjectPtr tween = s.active[i];  // a callback may cancel it and drop the list's hold
        tween->step = step;
        if (tween->finished) {
            // Left complete in the list by a callback that threw: move it on without running it again.
            retireIfFinished(s, tween);
            continue;
        }
        tween->update(ms);
        retireIfFinished(s, tween);
    }
}

void TweenManager::cancel(const TweenObjectPtr& tween) {
    State& s = state();
    if (!tween || !listed(s, *tween)) return;
    tween->active = false;
    tween->paused = false;
    tween->updated = false;
    tween->finished = false;
    unlist(s, tween->activeSlot);
}

void TweenManager::finish(const TweenObjectPtr& tween) {
    State& s = state();
    // `active` is cleared before the last step's callbacks: finishing from inside them is a no-op.
    if (!tween || !tween->active || !listed(s, *tween)) return;
    tween->paused = false;
    const long long rest = static_cast<long long>(tween->duration) - tween->time;
    tween->update(static_cast<int>(std::clamp<long long>(rest, 0, INT_MAX)));
    retireIfFinished(s, tween);
}

const std::vector<TweenObjectPtr>& TweenManager::activeTweens() { return state().active; }

const std::vector<TweenObjectPtr>& TweenManager::finishedTweens() { return state().finished; }

void TweenManager::resetStatics() {
    State& s = state();
    // The step number and the walk mark carry over: a reset from a callback inside update must
    // not let the walk that is running step the tweens started after the reset.
    State fresh;
    fresh.step = s.step;
    fresh.updating = s.updating;
    s = std::move(fresh);
}

}  // namespace com::quorbel::utils::motion

using com::quorbel::utils::motion::TweenManager;

ORVINT_STATIC_STATE(TweenManager, "TweenManager");

ORVINT_REGISTER_STATICS(TweenManager, "com.quorbel.utils.motion.TweenManager") {
    c.staticMethod("update", &TweenManager::update)
        .staticMethod("cancel", &TweenManager::cancel)
        .staticMethod("finish", &TweenManager::finish)
        .staticMethod("resetStatics", &TweenManager::resetStatics);
}
