// The tweens and their manager.
//   [easing]     the shared curves at their defining points
//   [one tween]  a linear run, short and negative durations, cancel, pause, finish, TweenFloat2
//   [the walk]   callbacks that cancel, finish or start tweens while update walks the list
//   [safety]     callbacks that replace themselves or drop the tween, a throwing callback, a
//                nested update, a reset, a tween not held by a shared_ptr
//   [by name]    the classes and statics through the class registry, with script functions
//   [alloc]      steady steps allocate nothing
#include "../support/AllocCounter.h"
#include "../support/StateReset.h"

#include "com/quorbel/utils/motion/Easing.h"
#include "com/quorbel/utils/motion/TweenFloat.h"
#include "com/quorbel/utils/motion/TweenFloat2.h"
#include "com/quorbel/utils/motion/TweenManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Error.h"
#include "platform/core/ScriptError.h"
#include "platform/core/Trace.h"
#include "platform/core/TracePosition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace com::quorbel::utils::motion;
using platform::core::ClassRegistry;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// Fetched afresh for each check and not kept in a local, since update, tween, cancel and finish
// all change which tweens are listed.
const std::vector<TweenObjectPtr>& active() { return TweenManager::activeTweens(); }
const std::vector<TweenObjectPtr>& finishedList() { return TweenManager::finishedTweens(); }

// Compares pointers, not contents: two tweens with equal values and clocks still count as
// different entries.
bool inList(const std::vector<TweenObjectPtr>& list, const TweenObjectPtr& t) {
    return std::find(list.begin(), list.end(), t) != list.end();
}

// A tween that writes "u" after each step and "c" on completion into one log.
struct Logged {
    std::vector<std::string> log;
    TweenFloatPtr tween = std::make_shared<TweenFloat>();
    // Both closures capture this, so a Logged must stay where it was built and outlive every step
    // that can still reach its tween. A test that needs another callback sets it afterwards, which
    // replaces the one set here.
    Logged() {
        tween->doOnUpdate([this] { log.push_back("u"); });
        tween->doOnComplete([this] { log.push_back("c"); });
    }
};

// Builds the expected log in the order the callbacks must come: steps(2, true) gives u, u, c, so a
// comparison checks the order as well as the counts.
std::vector<std::string> steps(int updates, bool completed) {
    std::vector<std::string> out(static_cast<std::size_t>(updates), "u");
    if (completed) out.push_back("c");
    return out;
}

}  // namespace

// --- [easing] ---------------------------------------------------------------------------------

TEST(EasingTest, QuadInOutAtItsDefiningPoints) {
    struct Case {
        double t, expected;  // 2t² below 0.5, 1 − 2(1 − t)² from there
    };
    // Worked values: 0.25 gives 2 × 0.0625 = 0.125, and 0.75 gives 1 − 2 × 0.0625 = 0.875. At 0.5
    // both halves give 0.5, so the curve has no jump where they meet.
    const Case cases[] = {{0.0, 0.0}, {0.25, 0.125}, {0.5, 0.5}, {0.75, 0.875}, {1.0, 1.0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Easing::quadInOut->apply(c.t), c.expected) << "t " << c.t;
}

TEST(EasingTest, TheSharedCurvesAreOneInstanceEach) {
    EXPECT_EQ(Easing::linear, Easing::linear);
    EXPECT_DOUBLE_EQ(Easing::linear->apply(0.3), 0.3);
    auto t = std::make_shared<TweenFloat>();
    t->tween(0, 1, nullptr, 100);
    EXPECT_EQ(t->easing, Easing::linear) << "a tween started without a curve takes the shared linear one";
}

// --- [one tween] ------------------------------------------------------------------------------

TEST(TweenTest, LinearTweenOverTenStepsThenCompletesOnce) {
    Logged l;
    // The start call returns the tween itself, which is what lets later tests chain doOnComplete
    // or doOnUpdate onto it.
    EXPECT_EQ(l.tween->tween(0, 1, nullptr, 100), l.tween);
    EXPECT_TRUE(l.tween->active);
    EXPECT_DOUBLE_EQ(l.tween->value, 0.0);

    TweenManager::update(10);
    EXPECT_DOUBLE_EQ(l.tween->value, 0.1);
    EXPECT_EQ(l.tween->time, 10);
    EXPECT_TRUE(l.tween->updated);
    EXPECT_FALSE(l.tween->finished);
    EXPECT_EQ(l.log, steps(1, false));

    // Nine more steps take the clock from 10 to 100. The step that reaches the duration also
    // completes the tween; there is no extra step between the last onUpdate and onComplete.
    for (int i = 0; i < 9; ++i) TweenManager::update(10);
    EXPECT_DOUBLE_EQ(l.tween->value, 1.0);
    EXPECT_EQ(l.log, steps(10, true)) << "onUpdate after every step, then onComplete once";
    EXPECT_FALSE(l.tween->active);
    EXPECT_TRUE(l.tween->finished);
    EXPECT_TRUE(l.tween->updated);
    EXPECT_FALSE(inList(active(), l.tween));
    EXPECT_TRUE(inList(finishedList(), l.tween));

    // The next step clears the mark and the finished list; the tween does not run again.
    TweenManager::update(10);
    EXPECT_FALSE(l.tween->updated);
    EXPECT_TRUE(finishedList().empty());
    EXPECT_EQ(l.log, steps(10, true));
    EXPECT_DOUBLE_EQ(l.tween->value, 1.0);
}

TEST(TweenTest, ZeroDurationEndsInsideTween) {
    Logged l;
    // With a duration of 0 the whole run happens before tween returns, callbacks included, so they
    // have to be set beforehand, as Logged does. Clock and duration both read 1 afterwards, a
    // fraction of 1/1 instead of 0/0.
    l.tween->tween(2, 5, nullptr, 0);
    EXPECT_DOUBLE_EQ(l.tween->value, 5.0);
    EXPECT_EQ(l.tween->duration, 1);
    EXPECT_EQ(l.tween->time, 1);
    EXPECT_TRUE(l.tween->finished);
    EXPECT_FALSE(l.tween->active);
    EXPECT_EQ(l.log, steps(1, true));
    EXPECT_TRUE(active().empty());
    EXPECT_TRUE(inList(finishedList(), l.tween));
    // The tween already sits in the finished list without any update having run; a later step must
    // not complete it a second time.
    TweenManager::update(16);
    EXPECT_EQ(l.log, steps(1, true));
}

TEST(TweenTest, StepsThatReachTheDurationEndInStepOne) {
    struct Case {
        const char* what;
        int duration, ms;
    };
    // A negative duration counts as over in the first step, whatever that step is worth, even 0 or
    // -50. INT_MIN has its own row because its negation does not fit in an int.
    const Case cases[] = {
        {"negative duration", -30, 16},
        {"negative duration, empty step", -1, 0},
        {"most negative duration", INT_MIN, 16},
        {"step longer than the duration", 5, 16},
        {"step that would overflow the clock", 1, INT_MAX},
        {"negative step on a negative duration", -4, -50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Logged l;
        l.tween->tween(2, 5, Easing::quadInOut, c.duration);
        EXPECT_TRUE(l.tween->active) << "only a duration of 0 ends inside tween";
        TweenManager::update(c.ms);
        // Checked apart from the value so that a 0/0 fraction is reported as what it is.
        EXPECT_FALSE(std::isnan(l.tween->value));
        EXPECT_DOUBLE_EQ(l.tween->value, 5.0);
        // The clock stops at the duration and does not keep the surplus: a step of 16 on a
        // duration of 5 leaves 5.
        EXPECT_EQ(l.tween->time, l.tween->duration);
        EXPECT_TRUE(l.tween->finished);
        EXPECT_EQ(l.log, steps(1, true));
        // The lists have to be emptied while l still exists, because the tween's callbacks point
        // into it and the next pass calls update again.
        testsupport::resetAllStates();
    }
}

TEST(TweenTest, ANegativeStepDoesNotRunTheClockBack) {
    auto t = std::make_shared<TweenFloat>();
    t->tween(0, 100, nullptr, 100);
    TweenManager::update(40);
    // Taken at face value this step would put the clock at 10 and the value at 10. It counts as no
    // progress instead, so both stay at 40.
    TweenManager::update(-30);
    EXPECT_EQ(t->time, 40);
    EXPECT_DOUBLE_EQ(t->value, 40.0);
}

TEST(TweenTest, ValuesStayWithinStartAndEndWhatEverTheClockFieldsSay) {
    // Scripts may write time and duration; the fraction stays in [0, 1] and never divides by 0.
    struct Case {
        int time, duration;
        double expected;
    };
    // -50/100 is held at 0 and 250/100 at 1. A duration of 0 or less counts as finished and gives
    // 1, whatever the time says. The tweens are never started, so fraction() has just the fields
    // to go by.
    const Case cases[] = {{-50, 100, 0.0}, {250, 100, 1.0}, {0, 0, 1.0}, {7, -3, 1.0}};
    for (const Case& c : cases) {
        auto t = std::make_shared<TweenFloat>();
        t->time = c.time;
        t->duration = c.duration;
        EXPECT_DOUBLE_EQ(t->fraction(), c.expected) << "time " << c.time << ", duration " << c.duration;
    }
}

TEST(TweenTest, CancelMidwayKeepsTheValueAndRunsNoCallback) {
    Logged l;
    l.tween->tween(0, 100, nullptr, 100);
    TweenManager::update(30);
    // Set by hand so that the check below shows cancel clearing the flag. The step above did the
    // same for updated.
    l.tween->paused = true;
    TweenManager::cancel(l.tween);
    EXPECT_DOUBLE_EQ(l.tween->value, 30.0);
    EXPECT_FALSE(l.tween->active);
    EXPECT_FALSE(l.tween->paused);
    EXPECT_FALSE(l.tween->updated);
    // This is how a cancelled tween differs from a completed one: both are inactive, but only
    // completion sets finished.
    EXPECT_FALSE(l.tween->finished);
    EXPECT_TRUE(active().empty());
    // These steps add up to 150 ms, more than the whole duration, so a tween still listed would
    // have moved and completed here.
    for (int i = 0; i < 5; ++i) TweenManager::update(30);
    EXPECT_DOUBLE_EQ(l.tween->value, 30.0);
    EXPECT_EQ(l.log, steps(1, false));
}

TEST(TweenTest, CancelLeavesATweenOutsideTheActiveListAlone) {
    Logged l;
    l.tween->tween(0, 1, nullptr, 10);
    TweenManager::update(10);
    TweenManager::cancel(l.tween);
    EXPECT_TRUE(l.tween->finished) << "a finished tween keeps its flags";
    EXPECT_TRUE(l.tween->updated);
    // Null and a tween that was never started are both accepted and change nothing, so callers
    // need not check before they cancel.
    TweenManager::cancel(nullptr);
    TweenManager::cancel(std::make_shared<TweenFloat>());
    EXPECT_EQ(l.log, steps(1, true));
}

TEST(TweenTest, PauseKeepsTheTimeAndTheListPlace) {
    Logged l;
    l.tween->tween(0, 100, nullptr, 100);
    TweenManager::update(20);
    l.tween->paused = true;
    // The two steps add 100 ms, which would carry the clock from 20 past the end. A paused tween
    // stays listed but gets neither time nor onUpdate.
    TweenManager::update(50);
    TweenManager::update(50);
    EXPECT_EQ(l.tween->time, 20);
    EXPECT_DOUBLE_EQ(l.tween->value, 20.0);
    EXPECT_TRUE(inList(active(), l.tween));
    EXPECT_EQ(l.log, steps(1, false));
    l.tween->paused = false;
    // The run resumes from the time it was paused at, 20 + 30 = 50; the paused steps are not made
    // up for.
    TweenManager::update(30);
    EXPECT_EQ(l.tween->time, 50);
    EXPECT_EQ(l.log, steps(2, false));
}

TEST(TweenTest, FinishCompletesAnActiveTweenEvenWhenPaused) {
    Logged l;
    l.tween->tween(0, 100, nullptr, 100);
    TweenManager::update(20);
    l.tween->paused = true;
    // update passes over a paused tween, but finish does not. It jumps to the end value and runs
    // onUpdate and then onComplete before it returns, so the log grows from one u to u, u, c.
    TweenManager::finish(l.tween);
    EXPECT_DOUBLE_EQ(l.tween->value, 100.0);
    EXPECT_TRUE(l.tween->finished);
    EXPECT_FALSE(l.tween->active);
    EXPECT_FALSE(inList(active(), l.tween));
    EXPECT_TRUE(inList(finishedList(), l.tween));
    EXPECT_EQ(l.log, steps(2, true));
    TweenManager::finish(l.tween);
    EXPECT_EQ(l.log, steps(2, true)) << "finishing a tween that is not active does nothing";
}

TEST(TweenTest, FinishFromTheLastStepsCallbacksDoesNotCompleteTwice) {
    Logged l;
    l.tween->tween(0, 1, nullptr, 10);
    // Replaces the logging callback with one that also calls finish. It runs in the step that
    // reaches the duration, when completion is already due, so the log must show one u and one c:
    // no second completion and no recursion into this callback.
    l.tween->doOnUpdate([&] {
        l.log.push_back("u");
        TweenManager::finish(l.tween);
    });
    TweenManager::update(10);
    EXPECT_EQ(l.log, steps(1, true));
}

TEST(TweenTest, RestartingAStartedTweenKeepsOneListEntry) {
    auto t = std::make_shared<TweenFloat>();
    t->tween(0, 1, nullptr, 100);
    TweenManager::update(50);
    // A restart in mid-run resets the clock and takes the new start value at once, but reuses the
    // list entry. With two entries the tween would advance twice in each step.
    t->tween(5, 6, nullptr, 100);
    EXPECT_EQ(active().size(), 1u);
    EXPECT_EQ(t->time, 0);
    EXPECT_DOUBLE_EQ(t->value, 5.0);
}

TEST(TweenTest, TweenFloat2MovesBothValuesAtOneRate) {
    auto t = std::make_shared<TweenFloat2>();
    // The arguments are start and end of value1, then start and end of value2. One clock and one
    // curve drive both, so value1 rises while value2 falls by the same fraction.
    EXPECT_EQ(t->tween(0, 10, 100, 0, Easing::quadInOut, 100), t);
    EXPECT_DOUBLE_EQ(t->value1, 0.0);
    EXPECT_DOUBLE_EQ(t->value2, 100.0);
    TweenManager::update(25);
    EXPECT_DOUBLE_EQ(t->value1, 1.25);  // 10 × 0.125
    EXPECT_DOUBLE_EQ(t->value2, 87.5);  // 100 − 100 × 0.125
    TweenManager::update(75);
    EXPECT_DOUBLE_EQ(t->value1, 10.0);
    EXPECT_DOUBLE_EQ(t->value2, 0.0);
    EXPECT_TRUE(t->finished);
}

// --- [the walk] -------------------------------------------------------------------------------

namespace {

// Tweens 0..n-1 started in order, so the walk meets them from n-1 down to 0. Tween `trigger`
// lasts one step and runs `action` in its onComplete; the others last long. `runs` counts the
// onUpdate calls of each.
struct Crowd {
    static constexpr int STEP = 10;
    std::vector<TweenFloatPtr> tweens;
    std::vector<int> runs;
    std::vector<int> completions;

    // The closures capture this and index into runs and completions, which are sized here, before
    // any tween starts. A Crowd must therefore not be copied or moved, and must outlive its
    // tweens' last step.
    Crowd(int n, int trigger, std::function<void(Crowd&)> action) : runs(n), completions(n) {
        for (int k = 0; k < n; ++k) {
            auto t = std::make_shared<TweenFloat>();
            t->doOnUpdate([this, k] { ++runs[k]; });
            if (k == trigger) {
                // action is copied into the closure because the constructor's parameter is gone by
                // the time the tween completes. The count goes up first, so it is recorded
                // whatever action then does to this tween.
                t->doOnComplete([this, k, action] {
                    ++completions[k];
                    action(*this);
                });
            } else {
                t->doOnComplete([this, k] { ++completions[k]; });
            }
            // The trigger completes in the first step of STEP ms, while the others would need 100
            // such steps. No other completion can interfere unless an action calls finish.
            t->tween(0, 1000, nullptr, k == trigger ? STEP : 1000);
            tweens.push_back(t);
        }
    }
    const TweenFloatPtr& operator[](int k) const { return tweens[static_cast<std::size_t>(k)]; }
};

// The active list is consistent: no tween twice, every entry active or paused and running.
void expectListSound() {
    for (std::size_t i = 0; i < active().size(); ++i) {
        for (std::size_t j = i + 1; j < active().size(); ++j) {
            EXPECT_NE(active()[i], active()[j]) << "a tween listed twice, at " << i << " and " << j;
        }
    }
}

}  // namespace

TEST(TweenWalkTest, CallbacksThatChangeTheListDuringTheWalk) {
    constexpr int N = 8;
    // Removal fills the gap with the last entry, which can put a tween ahead of the walk that has
    // already run. When 4 cancels 1, one of 5 to 7 drops into slot 1, which the walk has yet to
    // visit. It must not run again, so the expected count is 1 for those three and 0 for tween 1.
    constexpr int T = 4;  // the trigger: 7, 6, 5 run before it, 3 .. 0 after
    struct Case {
        const char* what;
        std::function<void(Crowd&)> action;
        std::vector<int> runs;         // onUpdate calls in the first step, by tween
        std::vector<int> listed;       // in the active list after the step
        std::vector<int> timeAfter;    // clock after the step (-1: not checked)
    };
    // Cancels in the order given, which matters because each removal may move another tween. The
    // list is copied into the action, since the argument does not outlive the call.
    auto cancel = [](std::vector<int> ks) {
        return [ks](Crowd& c) {
            for (int k : ks) TweenManager::cancel(c[k]);
        };
    };
    // Callbacks stay in place over a restart. The new duration of 1000 also keeps a restarted
    // trigger from completing again in the second step.
    auto restart = [](int k) { return [k](Crowd& c) { c[k]->tween(0, 1000, nullptr, 1000); }; };
    // In the finish row the clock reads 1000 because finish moves it to the duration, and the
    // single onUpdate comes from finish itself, not from the walk. In the row that cancels itself
    // the trigger has already completed, so the cancel must change nothing.
    const Case cases[] = {
        {"cancels one not reached yet (the last tween moves into its slot)", cancel({1}),
         {1, 0, 1, 1, 1, 1, 1, 1}, {0, 2, 3, 5, 6, 7}, {10, 0, 10, 10, 10, 10, 10, 10}},
        {"cancels one already run", cancel({6}),
         {1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 5, 7}, {10, 10, 10, 10, 10, 10, 10, 10}},
        {"cancels the first and the last and the one next in the walk", cancel({0, 7, 3}),
         {0, 1, 1, 0, 1, 1, 1, 1}, {1, 2, 5, 6}, {0, 10, 10, 0, 10, 10, 10, 10}},
        {"cancels every tween not reached yet", cancel({0, 1, 2, 3}),
         {0, 0, 0, 0, 1, 1, 1, 1}, {5, 6, 7}, {0, 0, 0, 0, 10, 10, 10, 10}},
        {"cancels itself", cancel({T}),
         {1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 5, 6, 7}, {10, 10, 10, 10, 10, 10, 10, 10}},
        {"finishes one not reached yet", [](Crowd& c) { TweenManager::finish(c[2]); },
         {1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 3, 5, 6, 7}, {10, 10, 1000, 10, 10, 10, 10, 10}},
        {"restarts one already run", restart(6),
         {1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 5, 6, 7}, {10, 10, 10, 10, 10, 10, 0, 10}},
        {"restarts one not reached yet: it first runs in the next step", restart(2),
         {1, 1, 0, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 5, 6, 7}, {10, 10, 0, 10, 10, 10, 10, 10}},
        {"restarts itself: listed once, not run again", restart(T),
         {1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 4, 5, 6, 7}, {10, 10, 10, 10, 0, 10, 10, 10}},
        {"cancels one not reached yet and starts it again", [](Crowd& c) {
             // Leaving the list and joining it again within one step must not earn a run in that
             // step: the clock stays at 0 until the next update.
             TweenManager::cancel(c[1]);
             c[1]->tween(0, 1000, nullptr, 1000);
         },
         {1, 0, 1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 5, 6, 7}, {10, 0, 10, 10, 10, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Crowd crowd(N, T, c.action);
        TweenManager::update(Crowd::STEP);
        EXPECT_EQ(crowd.runs, c.runs);
        expectListSound();
        std::vector<int> listed;
        // Collected by tween number and not by list position, because the swaps reorder the list
        // and that order is not part of what is expected.
        for (int k = 0; k < N; ++k) {
            if (inList(active(), crowd[k])) listed.push_back(k);
            if (c.timeAfter[static_cast<std::size_t>(k)] >= 0) {
                EXPECT_EQ(crowd[k]->time, c.timeAfter[static_cast<std::size_t>(k)]) << "tween " << k;
            }
        }
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(crowd.completions[T], 1);

        // The next step runs every listed tween exactly once more.
        std::vector<int> before = crowd.runs;
        // A second step shows what the first may have left behind: a tween listed twice would gain
        // 2 runs, and one still marked as waiting would gain none.
        TweenManager::update(Crowd::STEP);
        for (int k : c.listed) {
            EXPECT_EQ(crowd.runs[static_cast<std::size_t>(k)], before[static_cast<std::size_t>(k)] + 1) << "tween " << k;
        }
        // Most tweens of this pass are still active and their closures point into crowd, so they
        // have to be dropped before crowd is destroyed at the end of the pass.
        testsupport::resetAllStates();
    }
}

TEST(TweenWalkTest, ACompletionThatStartsANewTween) {
    // Walk order: first, victim, other. first's completion starts `second` at the end of the list
    // and cancels `victim`, which moves `second` into victim's slot, ahead of the walk.
    auto other = std::make_shared<TweenFloat>();
    auto victim = std::make_shared<TweenFloat>();
    auto first = std::make_shared<TweenFloat>();
    auto second = std::make_shared<TweenFloat>();
    int secondRuns = 0;
    second->doOnUpdate([&] { ++secondRuns; });
    // The start order sets the walk order in reverse: first is started last so that its completion
    // runs before victim and other have had their turn.
    other->tween(0, 1, nullptr, 1000);
    victim->tween(0, 1, nullptr, 1000);
    first->tween(0, 1, nullptr, 10)->doOnComplete([&] {
        second->tween(10, 20, nullptr, 100);
        TweenManager::cancel(victim);
    });
    TweenManager::update(10);
    EXPECT_TRUE(first->finished);
    EXPECT_TRUE(second->active);
    EXPECT_EQ(second->time, 0) << "a tween started during the walk waits for the next step";
    EXPECT_DOUBLE_EQ(second->value, 10.0);
    EXPECT_EQ(secondRuns, 0);
    EXPECT_EQ(victim->time, 0);
    EXPECT_EQ(other->time, 10) << "the swaps must not make the walk skip a tween";
    TweenManager::update(10);
    // Only now does second advance: 10 of its 100 ms, a tenth of the way from 10 to 20, gives 11.
    EXPECT_EQ(second->time, 10);
    EXPECT_DOUBLE_EQ(second->value, 11.0);
    EXPECT_EQ(secondRuns, 1);
    EXPECT_EQ(other->time, 20);
}

TEST(TweenWalkTest, ACompletionThatCancelsAnotherTween) {
    for (bool otherReachedFirst : {true, false}) {
        SCOPED_TRACE(otherReachedFirst ? "the other tween ran before" : "the other tween not reached yet");
        auto first = std::make_shared<TweenFloat>();
        auto other = std::make_shared<TweenFloat>();
        int otherCalls = 0;
        // One counter serves both callbacks. The other tween has run at most 10 of its 100 ms, so
        // a count of 1 can only be its onUpdate, and a 2 would mean that cancel had run
        // onComplete.
        other->doOnUpdate([&] { ++otherCalls; })->doOnComplete([&] { ++otherCalls; });
        // Started later means walked earlier.
        if (!otherReachedFirst) other->tween(0, 100, nullptr, 100);
        first->tween(0, 1, nullptr, 10)->doOnComplete([&] { TweenManager::cancel(other); });
        if (otherReachedFirst) other->tween(0, 100, nullptr, 100);
        TweenManager::update(10);
        EXPECT_EQ(other->time, otherReachedFirst ? 10 : 0);
        EXPECT_EQ(otherCalls, otherReachedFirst ? 1 : 0);
        EXPECT_FALSE(other->active);
        EXPECT_TRUE(active().empty());
        TweenManager::update(10);
        EXPECT_EQ(otherCalls, otherReachedFirst ? 1 : 0);
        testsupport::resetAllStates();
    }
}

// --- [safety] ---------------------------------------------------------------------------------

TEST(TweenSafetyTest, ACallbackMayReplaceItselfWhileItRuns) {
    auto t = std::make_shared<TweenFloat>();
    std::vector<std::string> log;
    std::string name(100, 'x');  // long enough to live on the heap: a freed closure shows under ASan
    t->doOnUpdate([&log, &t, name] {
        // Clears the field that holds this very closure, then goes on reading log and name from
        // its captures. The caller has to keep the closure alive until the call returns.
        t->onUpdate = nullptr;
        // This is the step that reaches the duration, so onComplete is due right after this
        // callback. Expecting "replaced" means that the field must be read after onUpdate returns,
        // not fetched before it.
        t->doOnComplete([&log] { log.push_back("replaced"); });
        log.push_back(name);
    });
    t->doOnComplete([&log] { log.push_back("original"); });
    t->tween(0, 1, nullptr, 10);
    TweenManager::update(10);
    EXPECT_EQ(log, (std::vector<std::string>{name, "replaced"}));
}

TEST(TweenSafetyTest, ACallbackMayDropTheLastReferenceToItsTween) {
    int calls = 0;
    {
        auto t = std::make_shared<TweenFloat>();
        // Capturing t itself would make the tween own a closure that owns the tween, and it would
        // never be freed. Once the block ends, the manager holds the only lasting reference.
        std::weak_ptr<TweenFloat> weak = t;
        t->doOnUpdate([weak, &calls] {
            ++calls;
            // Cancel gives up the list's reference while the tween's own callback is running, and
            // the pointer from lock() lasts only for this statement. The step therefore needs a
            // reference of its own until the callback has returned.
            TweenManager::cancel(weak.lock());
        });
        t->tween(0, 1, nullptr, 100);
    }
    TweenManager::update(10);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(active().empty());
}

TEST(TweenSafetyTest, AThrowingCompletionLeavesTheManagerUsable) {
    Logged l;
    l.tween->doOnComplete([&] {
        l.log.push_back("c");
        throw std::runtime_error("script fault");
    });
    auto other = std::make_shared<TweenFloat>();
    other->tween(0, 100, nullptr, 100);
    l.tween->tween(0, 1, nullptr, 10);
    // The exception reaches whoever called update. l.tween was started last and is walked first,
    // so the other tween gets no time in this step.
    EXPECT_THROW(TweenManager::update(10), std::runtime_error);
    // This step must run normally although the last one was left by a throw. If the manager still
    // believed itself inside an update, it would ignore the call as nested and the other tween's
    // clock would stay at 0.
    TweenManager::update(10);
    EXPECT_EQ(l.log, steps(1, true)) << "the completed tween must not run again";
    EXPECT_FALSE(inList(active(), l.tween));
    EXPECT_TRUE(inList(finishedList(), l.tween));
    EXPECT_EQ(other->time, 10) << "the throw stopped the first step before the other tween";
}

TEST(TweenSafetyTest, AnUpdateFromInsideACallbackIsIgnoredAndTraced) {
    auto saved = platform::core::Trace::handler();
    std::vector<std::string> traced;
    platform::core::Trace::setHandler(
        [&](const Dynamic& v, const platform::core::TracePosition&) { traced.push_back(v.toString()); });
    auto t = std::make_shared<TweenFloat>();
    auto other = std::make_shared<TweenFloat>();
    other->tween(0, 100, nullptr, 100);
    // If the inner call ran, it would reach this callback again and recurse. t is walked first, so
    // the time of other also shows that the outer walk carries on after the ignored call.
    t->tween(0, 100, nullptr, 100)->doOnUpdate([] { TweenManager::update(10); });
    TweenManager::update(10);
    // Put back before the checks: ASSERT_EQ leaves the test when it fails, and the temporary
    // handler refers to the local traced.
    platform::core::Trace::setHandler(saved);
    EXPECT_EQ(t->time, 10);
    EXPECT_EQ(other->time, 10);
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_NE(traced[0].find("TweenManager.update"), std::string::npos) << traced[0];
}

TEST(TweenSafetyTest, AResetDropsTheListsAndTweensStartAgainCleanly) {
    auto a = std::make_shared<TweenFloat>();
    auto b = std::make_shared<TweenFloat>();
    a->tween(0, 1, nullptr, 100);
    b->tween(0, 1, nullptr, 100);
    TweenManager::resetStatics();
    EXPECT_TRUE(active().empty());
    TweenManager::cancel(b);  // its old list slot is stale: nothing happens
    // b was started before the reset and neither completed nor was cancelled while listed. Even so
    // this start has to add a new entry, unlike a restart of a listed tween, which keeps the one
    // it has.
    b->tween(0, 100, nullptr, 100);
    EXPECT_EQ(active().size(), 1u);
    TweenManager::update(10);
    EXPECT_EQ(b->time, 10);
    EXPECT_EQ(a->time, 0);
}

TEST(TweenSafetyTest, ATweenNotHeldByASharedPtrCannotStart) {
    // The manager's lists hold shared pointers, and an object on the stack has no shared owner to
    // hand them. The start is refused with an Error.
    TweenFloat onStack;
    try {
        onStack.tween(0, 1, nullptr, 10);
        // Reached only when tween returns normally; FAIL records the failure and leaves the test.
        FAIL() << "expected an Error";
    } catch (const platform::core::Error& e) {
        EXPECT_NE(std::string(e.what()).find("std::make_shared"), std::string::npos) << e.what();
    }
    // The refusal must come before the list is touched, or an entry would outlive the stack
    // object.
    EXPECT_TRUE(active().empty());
}

// --- [by name] --------------------------------------------------------------------------------

TEST(TweenByNameTest, ScriptsBuildTweensAndCallbacksThroughTheRegistry) {
    EXPECT_TRUE(ClassRegistry::global().problems().empty());
    const auto* easing = ClassRegistry::find("com.quorbel.utils.motion.Easing");
    const auto* manager = ClassRegistry::find("com.quorbel.utils.motion.TweenManager");
    ASSERT_NE(easing, nullptr);
    ASSERT_NE(manager, nullptr);
    DynamicArray none;
    Dynamic t(ClassRegistry::create("com.quorbel.utils.motion.TweenFloat", none));
    ASSERT_TRUE(t.isObject());
    EXPECT_FALSE(getMember(t, "active").getBool());

    int completions = 0;
    Dynamic done = Dynamic::function([&](DynamicArray&) {
        ++completions;
        return Dynamic();
    });
    setMember(t, "onComplete", done);
    EXPECT_EQ(getMember(t, "onComplete"), done) << "the field gives back the function it was given";
    // The same order as in C++: start, end, curve, duration. The curve is the shared instance,
    // read as a static through the registry.
    DynamicArray args{Dynamic(0.0), Dynamic(8.0), easing->getStatic("quadInOut"), Dynamic(100)};
    EXPECT_EQ(callMember(t, "tween", args), t);
    DynamicArray step{Dynamic(25)};
    manager->callStatic("update", step);
    EXPECT_DOUBLE_EQ(getMember(t, "value").asNumber(), 1.0);  // 8 × 0.125
    // Three more steps of 25 bring the clock to 100, so the end value and the single completion
    // both fall in the last call.
    for (int i = 0; i < 3; ++i) manager->callStatic("update", step);
    EXPECT_DOUBLE_EQ(getMember(t, "value").asNumber(), 8.0);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(getMember(t, "finished").getBool());
    EXPECT_THROW(setMember(t, "active", Dynamic(true)), platform::core::ScriptError)
        << "list membership changes only through the manager";

    Dynamic t2(ClassRegistry::create("com.quorbel.utils.motion.TweenFloat2", none));
    // The empty Dynamic stands for a null curve. The duration of 0 ends the tween inside the call,
    // so value2 goes from 2 to 4 without an update.
    DynamicArray args2{Dynamic(0), Dynamic(1), Dynamic(2), Dynamic(4), Dynamic(), Dynamic(0)};
    callMember(t2, "tween", args2);
    EXPECT_DOUBLE_EQ(getMember(t2, "value2").asNumber(), 4.0) << "a null curve and a duration of 0";
}

// --- [alloc] ----------------------------------------------------------------------------------

TEST(TweenAllocTest, SteadyStepsAllocateNothing) {
    // Long tweens that only advance; short ones that restart from their own onComplete; short
    // ones that finish, move to the finished list and are started again between steps.
    std::vector<TweenFloatPtr> shortOnes;
    std::vector<TweenFloatPtr> all;
    for (int i = 0; i < 1000; ++i) {
        auto t = std::make_shared<TweenFloat>();
        // About 1.07 billion ms, while the test runs 200 steps of 10 ms, so these tweens never
        // complete.
        t->tween(0, 1, Easing::quadInOut, 1 << 30);
        all.push_back(t);
    }
    for (int i = 0; i < 200; ++i) {
        auto t = std::make_shared<TweenFloat>();
        // Durations run from 10 to 70 ms: i = 0 gives 10, i = 6 gives 70 and i = 7 gives 10 again.
        // Completions are thus spread over different steps and keep the list reordering.
        const int ms = 10 + i % 7 * 10;
        if (i % 2 == 0) {
            // A shared pointer in the closure would make the tween keep itself alive. The raw one
            // is enough, as all holds every tween until the test ends.
            TweenFloat* raw = t.get();
            t->doOnComplete([raw, ms] { raw->tween(0, 1, nullptr, ms); });
        } else {
            shortOnes.push_back(t);
        }
        t->tween(0, 1, nullptr, ms);
        all.push_back(t);
    }
    auto step = [&] {
        TweenManager::update(10);
        for (const auto& t : shortOnes) {
            // Starts the tween again from outside the walk, after it has completed, which covers
            // the way back from the finished list to the active one.
            if (t->finished) t->tween(0, 1, nullptr, 30);
        }
    };
    // Warm-up: the lists may grow to their working capacity here. The counter is created only
    // afterwards, so that this growth is not counted against the steady steps.
    for (int i = 0; i < 100; ++i) step();
    orvint::test::AllocCounter counter;
    for (int i = 0; i < 100; ++i) step();
    EXPECT_EQ(counter.count(), 0) << "allocations in 100 steps over " << all.size() << " tweens";
}
