// Timed tasks on a bare engine: the timing to the step (delays, periods, overshoot carried), the
// callback's say over `repeats` and `done`, actor and engine pause, dead and gone actors, and the
// engine's walk (removals mid-walk, tasks added by a callback, a scene ending in a callback).
#include "../support/EngineTestSupport.h"

#include "com/quorbel/behavior/TimedTask.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

using com::quorbel::ActorPtr;
using com::quorbel::Engine;
using com::quorbel::TimedTaskPtr;
using com::quorbel::behavior::TimedTask;
using com::quorbel::models::Actor;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// Fixture for driving timed tasks without a real frame loop. A test builds tasks with make(),
// hands them to the engine and moves time with steps(). The callable from recorder() notes in
// calls which step it ran in, so timing is checked as a list of step numbers. bare is declared
// before e because e refers to the engine it owns.
struct Tasks : ::testing::Test {
    testsupport::BareEngine bare;
    Engine& e = *bare.engine;
    int step = 0;
    std::vector<int> calls;  // the step of every call

    // A callable that records the step it is called in, then runs `also` with the task.
    Dynamic recorder(std::function<void(TimedTask&)> also = nullptr) {
        // The callable captures the fixture by raw pointer and also by copy, so it must not be
        // called once the test object is gone.
        return Dynamic::function([this, also](DynamicArray& args) {
            calls.push_back(step);
            auto self = args.empty() ? nullptr : args[0].getObjectAs<TimedTask>();
            EXPECT_NE(self, nullptr) << "the task is the callback's argument";
            // A missing task is already reported above. Testing self here lets the test go on and
            // fail instead of dereferencing null.
            if (also && self) also(*self);
            return Dynamic();
        });
    }
    // Made by name, as scripts make them: the delay goes through the registry's conversion.
    TimedTaskPtr make(Dynamic delay, bool repeats, Dynamic callback, ActorPtr actor = nullptr) {
        // The constructor takes the callback first and the delay second, unlike the parameters of
        // make(). A null actor makes an unbound task.
        DynamicArray args{callback, delay, repeats, Dynamic(actor)};
        auto task = std::dynamic_pointer_cast<TimedTask>(
            platform::core::ClassRegistry::create("com.quorbel.behavior.TimedTask", args));
        EXPECT_NE(task, nullptr);
        return task;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the update, so a callback running inside it sees the number of the
            // current step and the first step is 1.
            ++step;
            e.update(10);
        }
    }
    // Compares pointers, so it finds this very task and not one with equal fields.
    bool listed(const TimedTaskPtr& t) const {
        for (const auto& x : e.tasks->items) {
            if (x == t) return true;
        }
        return false;
    }
};

TEST_F(Tasks, AOneShotTaskIsCalledOnceAtTheStepItsDelayFallsDue) {
    struct Case {
        Dynamic delay;
        int step;
    };
    // Each step takes 10 off the timer and the call comes once it is at or below 0. A delay of 10
    // gives 0 in step 1, while 11 gives 1 and then -9, so step 2. 25 runs 15, 5, -5 and is called
    // in step 3, the same step as 30. Zero, negative and fractional delays below one step fall due
    // in step 1.
    for (const Case& c : {Case{0, 1}, Case{-5, 1}, Case{0.5, 1}, Case{1, 1}, Case{10, 1}, Case{11, 2},
                          Case{25, 3}, Case{30, 3}}) {
        // All cases share one engine and one recorder, so the log and the step count start afresh
        // for each delay.
        calls.clear();
        step = 0;
        auto task = make(c.delay, false, recorder());
        e.addTask(task);
        steps(5);
        EXPECT_EQ(calls, std::vector<int>{c.step}) << "delay " << c.delay.toString();
        EXPECT_TRUE(task->done);
        EXPECT_FALSE(listed(task)) << "gone after the walk that called it";
    }
}

TEST_F(Tasks, ARepeatingTaskCarriesItsOvershootAndKeepsItsAveragePeriod) {
    std::vector<int> timers;
    auto task = make(25, true, recorder());
    e.addTask(task);
    for (int i = 0; i < 15; ++i) {
        steps(1);
        timers.push_back(task->timer);
    }
    // The interval is added to what is left of the timer, not written over it. In step 3 the timer
    // reaches -5 and becomes 20, so the next call comes after two steps, in step 5, where it hits
    // 0 and becomes 25. The gaps alternate 3, 2, 3, 2: six calls in 150 ms, which is one per 25
    // ms. A plain reset to 25 would call only every third step.
    EXPECT_EQ(calls, (std::vector<int>{3, 5, 8, 10, 13, 15}));
    EXPECT_EQ(timers, (std::vector<int>{15, 5, 20, 10, 25, 15, 5, 20, 10, 25, 15, 5, 20, 10, 25}));
    EXPECT_TRUE(listed(task));
}

TEST_F(Tasks, AnIntervalShorterThanTheStepCallsOncePerStepWithoutCatchingUp) {
    auto task = make(0.01, true, recorder());  // truncates to 0
    e.addTask(task);
    steps(4);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 4}));
    // With an interval of 0 nothing is added back, so four steps leave 4 * -10. The growing debt
    // never causes a second call within one step.
    EXPECT_EQ(task->timer, -40);
}

TEST_F(Tasks, ATimerNearTheIntLimitSaturatesInsteadOfOverflowing) {
    auto task = make(0, true, recorder());
    // Taking 10 from INT_MIN + 5 would pass the lower limit of int, which is undefined for signed
    // arithmetic. The timer must stop at INT_MIN, and the second step starts from that limit
    // itself.
    platform::core::setMember(Dynamic(task), "timer", INT_MIN + 5);
    e.addTask(task);
    steps(2);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(task->timer, INT_MIN);
}

TEST_F(Tasks, TheCallbackDecidesThroughRepeatsButCannotEndItselfThroughDone) {
    // Clearing repeats ends the task; setting done is overruled; setting repeats revives a one-shot.
    auto stops = make(10, true, recorder([](TimedTask& t) { t.repeats = false; }));
    e.addTask(stops);
    steps(3);
    EXPECT_EQ(calls, std::vector<int>{1});
    EXPECT_FALSE(listed(stops));

    calls.clear();
    step = 0;
    // After the call done is derived from repeats again, so the true written here is lost and the
    // task is called in all three steps.
    auto insists = make(10, true, recorder([](TimedTask& t) { t.done = true; }));
    e.addTask(insists);
    steps(3);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(listed(insists));
    // This task would repeat for ever and add its steps to the log of the next part.
    e.removeTask(insists);

    calls.clear();
    step = 0;
    int n = 0;
    // The first call makes n 1 and sets repeats to true, so the one-shot lives on. The second
    // makes n 2 and sets it to false, which ends the task after step 2.
    auto revived = make(10, false, recorder([&n](TimedTask& t) { t.repeats = ++n < 2; }));
    e.addTask(revived);
    steps(4);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST_F(Tasks, DoneSetFromOutsideRemovesTheTaskUncalled) {
    auto task = make(10, true, recorder());
    e.addTask(task);
    // Set between steps, done is seen before the timer is counted, so the task leaves the list
    // without a call. Only within the callback is the flag overwritten.
    platform::core::setMember(Dynamic(task), "done", true);
    steps(2);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(listed(task));
}

TEST_F(Tasks, ATaskOfAnActorThatIsNoLongerAliveEndsUncalledInThatWalk) {
    struct Case {
        const char* what;
        void (*end)(ActorPtr&);
    };
    const Case cases[] = {
        {"dead", [](ActorPtr& a) { a->dead = true; }},
        {"dying", [](ActorPtr& a) { a->dying = true; }},
        {"recycled", [](ActorPtr& a) { a->recycled = true; }},
        {"destroyed", [](ActorPtr& a) { a->destroyed = true; }},
        {"gone", [](ActorPtr& a) { a.reset(); }},
    };
    for (const Case& c : cases) {
        calls.clear();
        auto actor = std::make_shared<Actor>();
        auto task = make(20, true, recorder(), actor);
        // Listed behind the bound task and due in step 1. It gives the single call expected below.
        auto after = make(10, false, recorder());
        e.addTask(task);
        e.addTask(after);
        steps(1);
        // One step has taken the timer from 20 to 10. The next would call the task, so an
        // unchanged 10 shows that the actor is checked before the timer is counted.
        const int timer = task->timer;
        c.end(actor);
        steps(2);
        EXPECT_EQ(calls.size(), 1u) << c.what << ": only the unbound task is called";
        EXPECT_EQ(task->timer, timer) << c.what;
        EXPECT_TRUE(task->done) << c.what;
        EXPECT_FALSE(listed(task)) << c.what;
    }
}

TEST_F(Tasks, ARecycledActorThatIsReusedGetsNoneOfItsOldLifesTasks) {
    using com::quorbel::models::actor::ActorType;
    using com::quorbel::models::actor::Group;
    // The actor type below names group 3, so the group is registered by ID and by name before an
    // actor of that type is created.
    auto group = std::make_shared<Group>(3, "Actors");
    e.groups->set(3, group);
    e.reverseGroups->set("Actors", group);
    auto type = std::make_shared<ActorType>(31, 0, "T31", 3, -1, ActorType::BehaviorValues{}, b2BodyDef{}, 0, false,
                                            true, false);
    ActorPtr actor = e.createActorOfType(type, 0, 0, 0);
    auto old = make(20, true, recorder(), actor);
    e.addTask(old);
    steps(1);
    e.recycleActor(actor);
    // Recycling and reuse happen with no step between them, so the walk never meets the actor
    // while it is dead. The pointer is the same and the actor is alive again, so being alive
    // cannot be what ends the old task.
    EXPECT_EQ(e.getRecycledActorOfTypeOnLayer(type, 0, 0, 0), actor);
    ASSERT_TRUE(actor->isAlive());
    // The timer stood at 10, so without that check the first of these steps would call the task.
    steps(4);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(listed(old));
}

TEST_F(Tasks, PausesFreezeTheTimerOfTheirOwnTasksOnly) {
    auto pausedActor = std::make_shared<Actor>();
    auto runningActor = std::make_shared<Actor>();
    // These tasks have no callable, since only the timers matter. The delays of 1000 keep the
    // other two from falling due during the test.
    auto bound = make(30, false, Dynamic(), pausedActor);
    auto other = make(1000, false, Dynamic(), runningActor);
    auto free = make(1000, false, Dynamic());
    for (const auto& t : {bound, other, free}) e.addTask(t);

    steps(1);
    pausedActor->paused = true;
    steps(3);
    EXPECT_EQ(bound->timer, 20) << "a paused actor's task waits while the engine runs";
    // Four steps have run, so 1000 - 40; the actor's pause does not touch the unbound task.
    EXPECT_EQ(free->timer, 960);
    pausedActor->paused = false;
    steps(1);
    EXPECT_EQ(bound->timer, 10) << "and carries on from the same value";

    Engine::state().paused = true;
    steps(2);
    EXPECT_EQ(free->timer, 950) << "an unbound task waits while the engine is paused";
    // Five steps before the engine's pause and two during it: 1000 - 70. For a bound task the
    // actor's own flag decides, not the engine's.
    EXPECT_EQ(other->timer, 930) << "a task of an actor that is not paused counts on";
    EXPECT_EQ(bound->timer, 0) << "its actor is no longer paused: it counts on and is called";
    EXPECT_FALSE(listed(bound));
    // The flag belongs to the shared engine state, not to a task or actor of this test, so it is
    // put back.
    Engine::state().paused = false;
}

TEST_F(Tasks, TheWalkSkipsNoTaskWhateverACallbackRemovesOrAdds) {
    std::vector<std::string> log;
    auto named = [&](const std::string& name, std::function<void(TimedTask&)> also = nullptr) {
        return std::make_shared<TimedTask>(
            [&log, name, also](TimedTask& t) {
                log.push_back(name);
                if (also) also(t);
            },
            10, true);
    };
    // Declared ahead of the callbacks, which capture them by reference. Capturing b by value in
    // its own callback would copy a pointer that is still null.
    TimedTaskPtr a, b, c, d;
    a = named("a");
    b = named("b", [&](TimedTask&) {
        e.removeTask(b);  // itself, still running
        e.removeTask(a);  // one already walked
        e.addTask(named("new", [&](TimedTask& t) { t.repeats = false; }));
    });
    c = named("c");
    d = named("d");
    for (const auto& t : {a, b, c, d}) e.addTask(t);
    steps(1);
    // Removing a and b shifts c and d forward in mid-walk, yet neither is missed. The added task
    // lands at the end and is reached in the same walk, where its delay of 10 is used up at once.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d", "new"}));
    EXPECT_EQ(e.tasks->items, (std::vector<TimedTaskPtr>{c, d}));

    log.clear();
    // The list now holds c, d, c. Stepping both entries would take 20 off c and call it twice in
    // this step.
    e.addTask(c);  // listed twice, stepped once: twice would double its speed
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"c", "d"}));
}

TEST_F(Tasks, AOneShotTaskIsRemovedByIndexWhenItSitsInTheListTwice) {
    std::vector<std::string> log;
    auto keep = std::make_shared<TimedTask>([&](TimedTask&) { log.push_back("keep"); }, 10, true);
    auto once = std::make_shared<TimedTask>([&](TimedTask&) { log.push_back("once"); }, 10, false);
    // The first entry calls the task and marks it done. The walk then passes keep and meets the
    // same task again, which must go uncalled and leave keep in place.
    for (const auto& t : {once, keep, once}) e.addTask(t);
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"once", "keep"})) << "the second entry is already done";
    EXPECT_EQ(e.tasks->items, (std::vector<TimedTaskPtr>{keep}));
}

TEST_F(Tasks, ACallbackThatEndsTheSceneEndsTheWalk) {
    // Putting a new list in e.tasks stands for a scene change. The old list may lose its last
    // owner here while the walk is still on it. Both tasks are due in this step, so second would
    // be called if the walk went on.
    auto first = make(10, false, recorder([&](TimedTask&) { e.tasks = std::make_shared<decltype(e.tasks)::element_type>(); }));
    auto second = make(10, false, recorder());
    e.addTask(first);
    e.addTask(second);
    steps(1);
    EXPECT_EQ(calls, std::vector<int>{1}) << "the old scene's second task stays uncalled";
    EXPECT_TRUE(e.tasks->empty());
}

TEST_F(Tasks, ACallbackErrorReachesTheCallerAndTheOneShotIsNotCalledAgain) {
    int n = 0;
    auto failing = make(10, false, Dynamic::function([&](DynamicArray&) -> Dynamic {
        ++n;
        throw platform::core::ScriptError::text("boom");
    }));
    e.addTask(failing);
    // The error passes through the engine's update, yet done must already be set by then.
    // Otherwise the second update would call the task again.
    EXPECT_THROW(e.update(10), platform::core::ScriptError);
    EXPECT_TRUE(failing->done);
    e.update(10);
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(e.tasks->empty());
}

TEST_F(Tasks, EveryFieldAndUpdateAreReachableByName) {
    auto actor = std::make_shared<Actor>();
    auto task = make(40, false, recorder(), actor);
    const Dynamic t(task);
    using platform::core::getMember;
    using platform::core::setMember;
    EXPECT_EQ(getMember(t, "interval"), Dynamic(40));
    EXPECT_EQ(getMember(t, "timer"), Dynamic(40));
    EXPECT_EQ(getMember(t, "repeats"), Dynamic(false));
    EXPECT_EQ(getMember(t, "done"), Dynamic(false));
    EXPECT_TRUE(getMember(t, "toExecute").isFunction());
    EXPECT_EQ(getMember(t, "actor").getObjectAs<Actor>(), actor);
    setMember(t, "actorCreateTime", 1.5);
    EXPECT_EQ(task->actorCreateTime, 1.5);

    setMember(t, "actor", Dynamic());
    EXPECT_FALSE(task->hasActor) << "unbound now: an actor's death no longer ends it";
    // A single update of 45 takes the timer from 40 to -5, so the task is called and, not
    // repeating, is done.
    DynamicArray args{Dynamic(45)};
    platform::core::callMember(t, "update", args);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(task->done);

    DynamicArray none;
    // Created with no arguments at all. One update of 10 must finish it, so the missing delay may
    // be at most 10 and the missing repeats counts as false. The name hides the fixture's engine
    // holder.
    auto bare = std::dynamic_pointer_cast<TimedTask>(
        platform::core::ClassRegistry::create("com.quorbel.behavior.TimedTask", none));
    ASSERT_NE(bare, nullptr);
    EXPECT_NO_THROW(bare->update(10)) << "no callable: nothing is called";
    EXPECT_TRUE(bare->done);
}

}  // namespace
