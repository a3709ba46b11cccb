// The actor's tween slots on the real tween scheduler at the 10 ms step: what each writes,
// restarts from the value reached, zero-length starts, pausing, cancelling, bad arguments, and
// slots that outlive their actor.
#include "../support/TraceRecorder.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorTweenProperties.h"
#include "com/quorbel/utils/motion/Easing.h"
#include "com/quorbel/utils/motion/TweenManager.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

// The whole file in a namespace of its own: the test build compiles it in one unit with other
// files, and its names and the namespaces it opens stay out of theirs.
namespace actortweenstest {

namespace {

using com::quorbel::models::Actor;
using com::quorbel::utils::motion::Easing;
using com::quorbel::utils::motion::TweenManager;
using platform::core::Dynamic;
using platform::core::DynamicArray;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// One update is 10 ms, so steps(50) is 500 ms: half of a tween that runs for the default second.
void steps(int n) {
    for (int i = 0; i < n; ++i) TweenManager::update(10);
}

// A minimal-physics actor of size 0 that moves without collision: its top-left is its real
// position.
std::shared_ptr<Actor> freeActor() {
    auto a = std::make_shared<Actor>();
    a->physicsMode = 2;
    a->collidable = false;
    return a;
}

// Goes through the by-name member call instead of the C++ method, so left-out arguments and
// wrongly typed ones are handled on that path too.
Dynamic byName(const std::shared_ptr<Actor>& a, const char* method, DynamicArray args) {
    return platform::core::callMember(Dynamic(a), method, args);
}

TEST(ActorTweens, FadeToHalfIsThreeQuartersHalfwayAndIdleAtTheEnd) {
    auto a = freeActor();
    // No duration is given, so the fade lasts a second; after 500 ms the linear way from 1 to 0.5
    // stands at 0.75.
    a->fadeTo(0.5);
    steps(50);
    EXPECT_DOUBLE_EQ(a->getAlpha(), 0.75);
    steps(50);
    EXPECT_DOUBLE_EQ(a->getAlpha(), 0.5);
    EXPECT_FALSE(a->tweenProps->alpha->active);
    // Another 100 ms past the end must not carry the value beyond its target.
    steps(10);
    EXPECT_DOUBLE_EQ(a->getAlpha(), 0.5);
}

TEST(ActorTweens, TheEasingCurveShapesTheWay) {
    auto a = freeActor();
    a->fadeTo(0, 1, Easing::quadInOut);
    // 250 of 1000 ms is t = 0.25. In its first half the curve is 2t², here 0.125, so alpha is
    // 0.875 where a linear fade would give 0.75.
    steps(25);
    EXPECT_NEAR(a->getAlpha(), 1 - 2 * 0.25 * 0.25, 1e-12);
}

TEST(ActorTweens, ASecondSpinStartsFromTheAngleReached) {
    auto a = freeActor();
    a->spinTo(90);
    steps(50);
    EXPECT_DOUBLE_EQ(a->realAngle, 45);
    // Both spins use the one angle slot. The restart takes the 45 reached as its start, so 500 ms
    // later the angle is halfway to 0, at 22.5.
    a->spinTo(0);
    EXPECT_DOUBLE_EQ(a->tweenProps->angle->startValue, 45);
    steps(50);
    EXPECT_DOUBLE_EQ(a->realAngle, 22.5);
    // Runs 100 ms past the second spin's end. Were the first spin still alive, it would have
    // pulled the angle on towards 90.
    steps(60);
    EXPECT_DOUBLE_EQ(a->realAngle, 0) << "the first spin does not go on";
    a->spinBy(30, 0);
    EXPECT_DOUBLE_EQ(a->realAngle, 30);
}

TEST(ActorTweens, MoveByAimsFromWhereTheActorIsNow) {
    auto a = freeActor();
    a->moveBy(10, 0);
    steps(30);
    EXPECT_NEAR(a->getX(false), 3, 1e-9);
    // The target is fixed at the call from the current position: 3 + 10 = 13.
    a->moveBy(10, 0);
    steps(100);
    EXPECT_NEAR(a->getX(false), 13, 1e-9) << "10 right of where the second move began, not 20 from the start";
    EXPECT_NEAR(a->getY(false), 0, 1e-9);
    EXPECT_TRUE(a->updateMatrix);

    a->moveTo(-4, 6, 0.5);
    steps(50);
    EXPECT_NEAR(a->getX(false), -4, 1e-9);
    EXPECT_NEAR(a->getY(false), 6, 1e-9);
}

TEST(ActorTweens, ADurationBelowAMillisecondAppliesTheTargetInsideTheCall) {
    auto a = freeActor();
    // 0.0009 s is 0.9 ms, less than one whole millisecond. There is no steps() call in this test,
    // so each value checked must have been written before the call returned.
    a->fadeTo(0.2, 0.0009);
    EXPECT_DOUBLE_EQ(a->getAlpha(), 0.2);
    a->growTo(2, 3, 0);
    EXPECT_DOUBLE_EQ(a->realScaleX, 2);
    EXPECT_DOUBLE_EQ(a->realScaleY, 3);
    a->moveTo(7, 8, 0);
    EXPECT_NEAR(a->getX(false), 7, 1e-9);
    EXPECT_FALSE(a->tweenProps->xy->active);
}

TEST(ActorTweens, GrowToWithoutArgumentsGoesBackToScaleOneOverASecond) {
    auto a = freeActor();
    // The fields are set directly to give the default target of 1 some distance to cover: from 2,
    // halfway is 1.5.
    a->realScaleX = a->realScaleY = 2;
    byName(a, "growTo", {});
    EXPECT_EQ(a->tweenProps->realScaleXY->duration, 1000);
    steps(50);
    EXPECT_DOUBLE_EQ(a->realScaleX, 1.5);
    steps(50);
    EXPECT_DOUBLE_EQ(a->realScaleX, 1);
    EXPECT_DOUBLE_EQ(a->realScaleY, 1);
    byName(a, "fadeTo", {Dynamic(0.5)});
    EXPECT_EQ(a->tweenProps->alpha->duration, 1000);
}

TEST(ActorTweens, PausedSlotsKeepTheirTimeAndASlotStartedWhilePausedRuns) {
    auto a = freeActor();
    a->fadeTo(0);
    steps(20);
    // The fade has already created the slots. This call must leave them as they are, since the
    // time checked below is still the fade's 200 ms.
    a->initTweenProps();
    a->tweenProps->pause();
    steps(50);
    EXPECT_NEAR(a->getAlpha(), 0.8, 1e-12);
    EXPECT_EQ(a->tweenProps->alpha->time, 200);
    // Pausing holds the slots that were running, not those started afterwards: 100 ms of a
    // one-second spin to 100 gives 10.
    a->spinTo(100);
    steps(10);
    EXPECT_DOUBLE_EQ(a->realAngle, 10);
    // The fade resumes at 200 ms, not at the time that passed meanwhile, so 100 ms more brings
    // alpha to 0.7.
    a->tweenProps->unpause();
    steps(10);
    EXPECT_NEAR(a->getAlpha(), 0.7, 1e-12);
}

TEST(ActorTweens, CancelKeepsTheValuesReachedAndTheSlotStartsAgainLater) {
    auto a = freeActor();
    a->fadeTo(0);
    steps(40);
    // At 400 ms alpha is 0.6. Cancelling neither jumps to the target nor returns to the start, and
    // the next fade sets out from that 0.6.
    a->cancelTweens();
    EXPECT_FALSE(a->tweenProps->alpha->active);
    steps(20);
    EXPECT_NEAR(a->getAlpha(), 0.6, 1e-12);
    a->fadeTo(1, 0.1);
    steps(10);
    EXPECT_DOUBLE_EQ(a->getAlpha(), 1);
}

TEST(ActorTweens, BadDurationsAndTargetsAreTracedAndNeverReachTheScheduler) {
    struct Case {
        const char* name;
        double target, duration;
        bool started;
        double alphaAfter;
    };
    // A fresh actor has alpha 1, so 1 afterwards means untouched. The last row pairs a bad target
    // with a zero duration: the target is refused even where it would be applied at once.
    const Case cases[] = {
        {"NaN duration: at once", 0.25, NaN, true, 0.25},
        {"infinite duration: at once", 0.25, Inf, true, 0.25},
        {"negative duration: at once", 0.25, -2, true, 0.25},
        {"NaN target: nothing", NaN, 1, false, 1},
        {"infinite target: nothing", -Inf, 0, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = freeActor();
        // A recorder for each case, so that exactly one line per bad call can be required.
        testsupport::TraceRecorder trace;
        a->fadeTo(c.target, c.duration);
        EXPECT_EQ(trace.lines.size(), 1u);
        if (!trace.lines.empty()) {
            EXPECT_EQ(trace.lines[0].rfind("fadeTo: actor 0", 0), 0u) << trace.lines[0];
        }
        EXPECT_DOUBLE_EQ(a->getAlpha(), c.alphaAfter);
        // A refused target may leave the actor without any slots, hence the null check first.
        EXPECT_FALSE(a->tweenProps && a->tweenProps->alpha->active);
        EXPECT_EQ(TweenManager::activeTweens().size(), 0u);
    }
    auto a = freeActor();
    a->moveTo(NaN, 0);
    a->spinBy(Inf);
    // One bad scale is enough to refuse the whole call, even though the other is valid.
    a->growTo(1, NaN);
    EXPECT_EQ(TweenManager::activeTweens().size(), 0u);
    EXPECT_DOUBLE_EQ(a->realX, 0);

    // A duration beyond the clock's range is as long as it can be.
    a->fadeTo(0, 1e12);
    // Durations are kept as int milliseconds; 1e12 s is far beyond that range and is clamped, not
    // wrapped round.
    EXPECT_EQ(a->tweenProps->alpha->duration, INT_MAX);
}

TEST(ActorTweens, AnEasingOfTheWrongKindByNameIsRefusedBeforeAnythingStarts) {
    auto a = freeActor();
    EXPECT_THROW(byName(a, "fadeTo", {Dynamic(0.5), Dynamic(1), Dynamic("linear")}), platform::core::ScriptError);
    EXPECT_THROW(byName(a, "moveBy", {Dynamic(1), Dynamic(1), Dynamic(1), Dynamic(a)}), platform::core::ScriptError);
    EXPECT_EQ(TweenManager::activeTweens().size(), 0u);
    // A null easing is accepted, unlike a string or an actor, and the zero duration then applies
    // the target at once.
    byName(a, "spinTo", {Dynamic(10), Dynamic(0), Dynamic()});
    EXPECT_DOUBLE_EQ(a->realAngle, 10);
}

TEST(ActorTweens, SlotsThatOutliveTheirActorNeverCallBackIntoIt) {
    auto a = freeActor();
    a->fadeTo(0);
    a->moveBy(5, 5);
    steps(10);
    // Keeps the slots alive on their own; the reset below drops the test's only reference to the
    // actor.
    auto held = a->tweenProps;
    a.reset();
    steps(20);  // the running slots finish without their actor
    EXPECT_FALSE(held->alpha->onUpdate);
    // Slots take milliseconds, not seconds: 0 sets the value at once, and the 20 ms of the next
    // call are over within the 50 ms stepped below.
    held->alpha->tween(0, 1, nullptr, 0);
    held->xy->tween(0, 1, 0, 1, nullptr, 20);
    steps(5);
    EXPECT_DOUBLE_EQ(held->alpha->value, 1);
    EXPECT_FALSE(held->xy->active);
}

}  // namespace

}  // namespace actortweenstest
