// The brain base: the think step's order, the queue's duplicate rule and sort, the pick of the
// next task, done tests, memory, the base bodies' reports, and the loop detector (cycles counted in
// logic time, nesting too deep) that stops a brain once.
#include "isometric/character/AIHandler.h"
#include "isometric/character/AITask.h"
#include "isometric/character/Mobile.h"
#include "isometric/core/IsoErrors.h"
#include "platform/core/ClassRegistry.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// Serves as a score or done function that gives the same answer whatever it is called with. The
// value is copied into the function, so it may be a temporary.
Dynamic constant(Dynamic v) {
    return Dynamic::function([v](DynamicArray&) { return v; });
}

// Without a done function a task is handled once by PickingBrain and never becomes the current
// task, so tests that need a current task through think must pass one.
std::shared_ptr<AITask> task(const std::shared_ptr<AIHandler>& owner, const std::string& event, std::int32_t delay,
                             Dynamic score = Dynamic(), Dynamic done = Dynamic()) {
    return std::make_shared<AITask>(owner, event, delay, score, done, Dynamic(), Dynamic());
}

std::vector<std::string> events(const std::vector<std::shared_ptr<AITask>>& q) {
    std::vector<std::string> out;
    for (const auto& t : q) out.push_back(t->event);
    return out;
}

// A brain whose do_thought picks the next task and hands it on, as the brains do.
class PickingBrain : public AIHandler {
public:
    using AIHandler::AIHandler;
    std::vector<std::string> handled;
    // Called from inside thoughtHandler, so a test can think again while the outer think is still
    // running.
    std::function<void(PickingBrain&, const std::shared_ptr<AITask>&)> onTask;
    void do_thought(std::shared_ptr<AITask>) override {
        auto t = nextTaskFromQueue();
        // Null means that nothing is ready. Getting the current task back means that it stands,
        // and it must not be handled a second time.
        if (!t || t == currentTask) return;
        // True means that the loop detector has stopped the brain. The task is already off the
        // queue by then and is dropped unhandled.
        if (checkRecord(t)) return;
        // Set before the handler runs, so a think nested inside it already finds the new current
        // task.
        if (t->isDoneFunction.isFunction()) currentTask = t;
        thoughtHandler(t);
    }
    void thoughtHandler(std::shared_ptr<AITask> t) override {
        handled.push_back(t->event);
        if (onTask) onTask(*this, t);
    }
};

// A bare mobile, on no map. Name and number are what the reports print, as in "Grunt.4".
std::shared_ptr<Mobile> owner(const std::string& name, std::int32_t vnum) {
    auto m = std::make_shared<Mobile>();
    m->name = name;
    m->vnum = vnum;
    return m;
}

TEST(AIHandlerTest, ThinkQueuesWithoutDuplicatesAndSwapsTies) {
    auto brain = std::make_shared<PickingBrain>(nullptr);
    // The second argument asks for the sort and the third for the thought itself. With false
    // there, the task stays in the queue to be looked at.
    brain->think(task(brain, "A", 5, constant(1)), true, false);
    // A separate object with the same event and delay, so the match goes by content, not by
    // pointer.
    brain->think(task(brain, "A", 5, constant(1)), true, false);
    EXPECT_EQ(brain->queue.size(), 1u);
    // The fourth argument lets the duplicate in.
    brain->think(task(brain, "A", 5, constant(1)), true, false, true);
    EXPECT_EQ(brain->queue.size(), 2u);

    // Only the queue is searched: the current task's event is queued all the same.
    brain->queue.clear();
    brain->currentTask = task(brain, "C", 0, Dynamic(), constant(false));
    brain->think(task(brain, "C", 5), false, false);
    EXPECT_EQ(events(brain->queue), (std::vector<std::string>{"C"}));

    brain->currentTask = nullptr;
    brain->queue = {task(brain, "X", 0, constant(3)), task(brain, "Y", 0, constant(3))};
    // No task is added, so this only sorts. Equal scores change places each time, so the order
    // among them must not be relied on.
    brain->think(nullptr, true, false);
    EXPECT_EQ(events(brain->queue), (std::vector<std::string>{"Y", "X"}));
    brain->think(nullptr, true, false);
    EXPECT_EQ(events(brain->queue), (std::vector<std::string>{"X", "Y"}));
}

TEST(AIHandlerTest, NextTaskFromQueue) {
    auto brain = std::make_shared<PickingBrain>(nullptr);
    auto a = task(brain, "A", 0, constant(9)), b = task(brain, "B", 0, constant(1));
    brain->queue = {a, b};
    // A is chosen and removed; B moves into its place and is not visited in this walk.
    EXPECT_EQ(brain->nextTaskFromQueue(), a);
    EXPECT_EQ(events(brain->queue), (std::vector<std::string>{"B"}));
    // A visit would have counted the delay down, so the unchanged 0 shows that B was passed over.
    EXPECT_EQ(b->delay, 0);

    // A later, better task replaces the earlier choice, which is dropped, not put back.
    auto c = task(brain, "C", 0, constant(1)), x = task(brain, "X", 5), d = task(brain, "D", 0, constant(5));
    brain->queue = {c, x, d};
    // C is taken from place 0 and X slides into it, so the walk goes on at place 1 with D. D
    // scores 5 against 1 and wins, and C is lost although it was never handled.
    EXPECT_EQ(brain->nextTaskFromQueue(), d);
    EXPECT_EQ(events(brain->queue), (std::vector<std::string>{"X"}));
    EXPECT_EQ(x->delay, 5);  // moved into C's freed place: not visited

    // The current task stands unless a ready task scores strictly higher.
    brain->currentTask = task(brain, "cur", 0, constant(5));
    auto same = task(brain, "same", 0, constant(5));
    brain->queue = {same};
    EXPECT_EQ(brain->nextTaskFromQueue(), brain->currentTask);
    // The losing task stays queued for a later think.
    EXPECT_EQ(brain->queue.size(), 1u);
    brain->currentTask = nullptr;

    // A waiting task is first ready at its (d+1)th visit.
    auto w = task(brain, "W", 2, constant(1));
    // Each visit takes one off the delay. With 2, the first two walks return null and the third
    // hands the task out.
    brain->queue = {w};
    EXPECT_EQ(brain->nextTaskFromQueue(), nullptr);
    EXPECT_EQ(brain->nextTaskFromQueue(), nullptr);
    EXPECT_EQ(brain->nextTaskFromQueue(), w);
}

TEST(AIHandlerTest, CheckDoneAndForceDone) {
    auto brain = std::make_shared<PickingBrain>(nullptr);
    int acted = 0;
    // The last function is the task's action: checkDone runs it on each call for as long as the
    // current task is not done.
    auto current = std::make_shared<AITask>(brain, "cur", 0, Dynamic(), constant(false), Dynamic::function([&](DynamicArray&) {
                                                ++acted;
                                                return Dynamic();
                                            }),
                                            Dynamic());
    brain->currentTask = current;
    // A delay of -1 marks a wait that is over, and only then is a queued task asked whether it is
    // done.
    auto q1 = task(brain, "q1", -1, Dynamic(), constant(true)), q2 = task(brain, "q2", -1, Dynamic(), constant(true));
    auto waiting = task(brain, "wait", 0, Dynamic(), constant(true));
    brain->queue = {q1, q2, waiting};
    // Taking out q1 moves q2 into its place, where this walk no longer looks. q2 goes at the next
    // call.
    brain->checkDone();
    EXPECT_EQ(events(brain->queue), (std::vector<std::string>{"q2", "wait"}));  // neighbours go one a call
    EXPECT_EQ(acted, 1);
    brain->checkDone();
    EXPECT_EQ(events(brain->queue), (std::vector<std::string>{"wait"}));  // delay 0 is not over
    EXPECT_EQ(acted, 2);

    // Marks the task only. The next checkDone drops it and does not run the action again, so acted
    // stays at 2.
    brain->forceDone(current);
    brain->checkDone();
    EXPECT_EQ(brain->currentTask, nullptr);
    EXPECT_EQ(acted, 2);
    brain->forceDone(nullptr);  // ignored

    // With no current task there is nothing left to finish, so the answer is true.
    EXPECT_TRUE(brain->isDone());
    brain->currentTask = task(brain, "d", 0, Dynamic(), constant("yes"));
    EXPECT_FALSE(brain->isDone());  // neither Bool nor Int
    // Int counts as well as Bool, and 3 means done.
    brain->currentTask->isDoneFunction = constant(3);
    EXPECT_TRUE(brain->isDone());

    brain->currentTask = task(brain, "walk", 0);
    // With an event name, clear drops the current task only when the names match, and the result
    // says whether the brain is now without one. With nothing current it is true as well.
    EXPECT_FALSE(brain->clear(Dynamic("run")));
    EXPECT_NE(brain->currentTask, nullptr);
    EXPECT_TRUE(brain->clear(Dynamic("walk")));
    EXPECT_EQ(brain->currentTask, nullptr);
    EXPECT_TRUE(brain->clear());
}

TEST(AIHandlerTest, ThinkOrderAndCurrentTaskSubQueue) {
    auto brain = std::make_shared<PickingBrain>(nullptr);
    // The wait does not hold the thought back: both tasks below are handled although it starts at
    // 2. A think takes one off it.
    brain->waitState = 2;
    // The done function that always says false is what makes the task current and keeps it so.
    auto hunt = task(brain, "hunt", 0, constant(100), constant(false));
    hunt->queue = {task(brain, "step", 0)};
    brain->think(hunt);
    // Picked and made current, then its ready sub-task handed out in the same think.
    EXPECT_EQ(brain->handled, (std::vector<std::string>{"hunt", "step"}));
    EXPECT_EQ(brain->currentTask, hunt);
    EXPECT_EQ(brain->waitState, 1);

    brain->stop = true;
    // A stopped brain ignores the call altogether: nothing is queued and the wait no longer runs
    // down.
    brain->think(task(brain, "more", 0));
    EXPECT_EQ(brain->waitState, 1);
    EXPECT_TRUE(brain->queue.empty());
}

TEST(AIHandlerTest, MemoryAndDelayedAction) {
    auto brain = std::make_shared<PickingBrain>(nullptr);
    brain->remember("target_gx", Dynamic(12.5));
    EXPECT_TRUE(brain->knows("target_gx"));
    EXPECT_EQ(brain->recall("target_gx").getFloat(), 12.5);
    brain->forget("target_gx");
    EXPECT_FALSE(brain->knows("target_gx"));
    // Recalling something unknown gives null and no error.
    EXPECT_TRUE(brain->recall("target_gx").isNull());

    // The fraction is cut off, so 2.5 becomes 2.
    brain->delayedAction(2.5, Dynamic());
    EXPECT_EQ(brain->waitState, 2);
    brain->waitState = 5;
    // A shorter delay does not cut a longer wait that is already running: 5 stays 5.
    brain->delayedAction(2.5, Dynamic());
    EXPECT_EQ(brain->waitState, 5);
    brain->delayedAction(1e300, Dynamic());  // saturates
    EXPECT_EQ(brain->waitState, INT32_MAX);

    brain->wake();
    EXPECT_TRUE(brain->isAwake());
    brain->sleep();
    EXPECT_FALSE(brain->isAwake());
}

TEST(AIHandlerTest, BaseBodiesReport) {
    auto m = owner("Grunt", 4);
    auto brain = std::make_shared<AIHandler>(m);
    // Null is enough for the tasks in these calls, as the base bodies do no more than report.
    brain->do_thought(nullptr);
    // Besides returning a placeholder, this call reports too, which makes eight calls for the
    // eight codes below. The list follows the order of the calls, so keep both in step.
    EXPECT_EQ(brain->progIdentifier(), "???");
    brain->messageIn(nullptr, "x");
    brain->messageOut(nullptr);
    brain->thoughtHandler(nullptr);
    brain->contemplate(nullptr, nullptr, Dynamic(), Dynamic(), Dynamic(), Dynamic());
    brain->hear("x", 1, Dynamic());
    brain->initialize();
    EXPECT_EQ(IsoErrors::state().errorCodes,
              (std::vector<std::string>{"AI-1", "AI-2", "AI-3", "AI-4", "AI-5", "AI-6", "AI-7", "AI-9"}));
    EXPECT_EQ(IsoErrors::state().errorStrings[0], "AI-1: Derp. This method should have been override Grunt.4");
}

// Feeds checkRecord directly, without think, so that only the repeat count can stop the brain and
// not the nesting limit.
TEST(AIHandlerTest, LoopDetectorCountsCycles) {
    struct Case {
        const char* what;
        std::vector<std::string> prefix;
        std::vector<std::string> cycle;
        int reportedAt;  // the entry count at which AI00 comes; 0: never within the limit
        const char* dump;
    };
    // The count includes the prefix: with "a" in front, the report comes at the 2002nd "e", which
    // is entry 2003. The dump shows the repeating part alone, without "a". Two events in strict
    // turn are not reported within 5000 entries.
    const Case cases[] = {
        {"one event", {}, {"e"}, 2003, "e,e"},
        {"a first event, then a run", {"a"}, {"e"}, 2003, "e,e"},
        {"strict alternation", {}, {"a", "b"}, 0, ""},
    };
    for (const auto& c : cases) {
        // The error list is shared between cases, and the check for exactly one message needs it
        // empty.
        IsoErrors::reset();
        auto m = owner("Eye", 1);
        auto brain = std::make_shared<PickingBrain>(m);
        int reported = 0;
        int n = 0;
        for (const auto& e : c.prefix) {
            ++n;
            if (brain->checkRecord(task(brain, e, 0))) reported = n;
        }
        // Ends at the first report, so reported holds the earliest entry.
        for (int i = 0; i < 5000 && !reported; ++i) {
            ++n;
            if (brain->checkRecord(task(brain, c.cycle[static_cast<std::size_t>(i) % c.cycle.size()], 0))) reported = n;
        }
        EXPECT_EQ(reported, c.reportedAt) << c.what;
        if (c.reportedAt) {
            EXPECT_TRUE(brain->stop) << c.what;
            ASSERT_EQ(IsoErrors::state().errorStrings.size(), 1u) << c.what;
            EXPECT_EQ(IsoErrors::state().errorStrings[0],
                      std::string("AI00: Thought loop max cycles exceeded (Eye.1) brain dump: ") + c.dump);
        }
    }
}

TEST(AIHandlerTest, LoopRecordLivesTenSecondsOfLogicTime) {
    auto m = owner("Eye", 1);
    auto brain = std::make_shared<PickingBrain>(m);
    // 1500 entries stay under the 2003 at which the detector reports. Together with the second
    // batch they would pass it, so only a fresh record lets both go through.
    for (int i = 0; i < 1500; ++i) brain->checkRecord(task(brain, "e", 0));
    // The clock is the mobile's tick count at 0.01 s a tick, not real time, so the test can jump
    // ahead by setting it.
    m->ticks = 1001;  // 10.01 s of world steps later the record starts again
    for (int i = 0; i < 1500; ++i) EXPECT_FALSE(brain->checkRecord(task(brain, "e", 0)));
    EXPECT_FALSE(brain->stop);
    // Only the second batch is left in the record.
    EXPECT_EQ(brain->thoughtRecord.size(), 1500u);
}

TEST(AIHandlerTest, RepeatedThoughtInsideOneStepStopsTheBrain) {
    auto m = owner("Grunt", 2);
    auto brain = std::make_shared<PickingBrain>(m);
    // A handler that thinks the same task again from inside itself: 2003 thoughts in one step.
    brain->onTask = [](PickingBrain& b, const std::shared_ptr<AITask>&) {
        auto self = std::static_pointer_cast<AIHandler>(b.shared_from_this());
        // The bound of 3000 is there to end the recursion should neither limit of the brain do so.
        if (b.handled.size() < 3000) b.think(task(self, "e", 0));
    };
    brain->think(task(brain, "e", 0));
    // The nesting limit comes first: 256 deep.
    ASSERT_EQ(IsoErrors::state().errorCodes, (std::vector<std::string>{"AI00"}));
    EXPECT_EQ(IsoErrors::state().errorStrings[0], "AI00: Thought loop nested deeper than 256 (Grunt.2)");
    EXPECT_TRUE(brain->stop);
    // The 256 nested thoughts were handled and the next was refused.
    EXPECT_EQ(brain->handled.size(), 256u);
    // Once stopped, the brain stays quiet and adds no second report.
    brain->think(task(brain, "e", 0));
    EXPECT_EQ(IsoErrors::state().errorCodes.size(), 1u);
}

TEST(AIHandlerTest, ReachedByName) {
    // Has to exist before bootup runs, or the trace line would go by unrecorded.
    testsupport::TraceRecorder trace;
    DynamicArray none;
    // Looks the class up by its name as a string, the way code does that has no C++ type at hand.
    // Methods and constants are then reached by name too.
    const auto* cls = platform::core::ClassRegistry::find("AIHandler");
    ASSERT_TRUE(cls);
    EXPECT_TRUE(cls->callStatic("bootup", none).getBool());
    EXPECT_TRUE(trace.has("It's Alive!"));
    EXPECT_EQ(cls->callStatic("priority_urgent", none).getInt(), 10000);
    EXPECT_EQ(cls->getStatic("PRIORITY_IMMEDIATE").getInt(), 100000);
    // priorityFunction wraps a number in a function, the form in which a task takes its score.
    EXPECT_EQ(AIHandler::priorityFunction(AIHandler::PRIORITY_LOW)(), Dynamic(10));
}

}  // namespace
