// Brain tasks: the countdown and its scores, the sub-task queue (duplicates, permanent tasks, the
// hand-over to the owner's thoughtHandler), and the priority order, held against a transcription
// of the merge sort that scores afresh at every comparison.
#include "isometric/character/AIHandler.h"
#include "isometric/character/AITask.h"
#include "isometric/core/IsoErrors.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// A brain that records the tasks handed to it.
class RecordingBrain : public AIHandler {
public:
    // Built on null, without a mobile: these tests need only the brain's current task and its
    // handler.
    RecordingBrain() : AIHandler(nullptr) {}
    std::vector<std::string> handled;
    void thoughtHandler(std::shared_ptr<AITask> task) override { handled.push_back(task->event); }
};

// The value is captured by copy, so the function stays valid after the argument is gone and gives
// the same answer at each call.
Dynamic constant(Dynamic v) {
    return Dynamic::function([v](DynamicArray&) { return v; });
}

// The three trailing nulls are the done test, the action and the parameters. The owner may be null
// for tests that never hand a task to a brain.
std::shared_ptr<AITask> task(const std::shared_ptr<AIHandler>& owner, const std::string& event, std::int32_t delay,
                             Dynamic score = Dynamic()) {
    return std::make_shared<AITask>(owner, event, delay, score, Dynamic(), Dynamic(), Dynamic());
}

std::vector<std::string> events(const std::vector<std::shared_ptr<AITask>>& q) {
    std::vector<std::string> out;
    for (const auto& t : q) out.push_back(t->event);
    return out;
}

TEST(AITaskTest, CountdownAndScores) {
    auto t0 = task(nullptr, "a", 0);
    // Asking has a side effect: each call answers whether the delay is at or below 0 and then
    // lowers it by one, even when the task is already ready.
    EXPECT_TRUE(t0->isReady());
    EXPECT_EQ(t0->delay, -1);
    EXPECT_TRUE(t0->isReady());
    EXPECT_EQ(t0->delay, -2);

    auto t3 = task(nullptr, "b", 3);
    std::vector<bool> answers;
    for (int i = 0; i < 4; ++i) answers.push_back(t3->isReady());
    // The delays seen by the four calls are 3, 2, 1 and 0, and only the last one counts as ready.
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false, true}));

    struct Case {
        std::int32_t delay;
        Dynamic score;
        double expected;
    };
    // A task still waiting gets the waiting score whatever its function would say. Once ready, a
    // missing function or a null answer scores 0, true scores 1, and a delay below 0 is still
    // ready.
    const Case cases[] = {
        {1, constant(1000), AITask::WAITING_SCORE}, {0, constant(1000), 1000.0}, {0, Dynamic(), 0.0},
        {0, constant(2.5), 2.5},                    {0, constant(Dynamic()), 0.0}, {-4, constant(true), 1.0},
    };
    for (const auto& c : cases) {
        auto t = task(nullptr, "s", c.delay, c.score);
        EXPECT_EQ(t->scorePriority(), c.expected) << "delay " << c.delay;
    }
}

TEST(AITaskTest, DoneAndAct) {
    int acted = 0;
    auto t = std::make_shared<AITask>(nullptr, "x", 0, Dynamic(), Dynamic(),
                                      Dynamic::function([&](DynamicArray&) {
                                          ++acted;
                                          return Dynamic();
                                      }),
                                      Dynamic());
    EXPECT_TRUE(t->isDone());  // no done test: done
    t->act();
    EXPECT_EQ(acted, 1);
    // A done test that answers null means not done, the opposite of having no test at all. A
    // non-zero number such as 2 counts as done.
    t->isDoneFunction = constant(Dynamic());
    EXPECT_FALSE(t->isDone());
    t->isDoneFunction = constant(2);
    EXPECT_TRUE(t->isDone());
}

TEST(AITaskTest, NextTaskFromQueueAsksUpToTheFirstReady) {
    auto parent = task(nullptr, "p", 0);
    auto a = task(nullptr, "A", 2), b = task(nullptr, "B", 0);
    parent->queue = {a, b};
    // A is asked first and counts down from 2 to 1, then B is found ready and removed from the
    // queue.
    EXPECT_EQ(parent->nextTaskFromQueue(), b);
    EXPECT_EQ(a->delay, 1);
    EXPECT_EQ(events(parent->queue), (std::vector<std::string>{"A"}));

    auto c = task(nullptr, "C", 0), d = task(nullptr, "D", 0);
    parent->queue = {c, d};
    EXPECT_EQ(parent->nextTaskFromQueue(), c);
    // The search stops at C, so D is never asked and its delay does not move. Tasks behind a ready
    // one lose no waiting time.
    EXPECT_EQ(d->delay, 0);

    parent->queue.clear();
    EXPECT_EQ(parent->nextTaskFromQueue(), nullptr);
}

TEST(AITaskTest, PermanentTasksRearmOrReportAJ00) {
    auto parent = task(nullptr, "p", 0);
    auto p5 = task(nullptr, "every5", 0);
    // Set apart from the delay of 0, so the task is ready at once and takes up its interval only
    // when it is rearmed.
    p5->original_delay = 5;
    p5->permanent = true;
    parent->queue = {p5};
    EXPECT_EQ(parent->nextTaskFromQueue(), p5);
    EXPECT_EQ(p5->delay, 5);
    // These five calls take the delay from 5 to 0 without handing the task out. An interval of 5
    // therefore means every sixth check.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(parent->nextTaskFromQueue(), nullptr);
    EXPECT_EQ(parent->nextTaskFromQueue(), p5);  // the sixth check
    EXPECT_EQ(parent->queue.size(), 1u);

    auto p0 = task(nullptr, "spin", 0);
    p0->permanent = true;
    parent->queue = {p0};
    // Rearming with 0 would make the task ready at every check. It is withheld instead, reported
    // once per call, and stays in the queue.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(parent->nextTaskFromQueue(), nullptr);
    // Fatal, because the next check reads the first entry of the error list.
    ASSERT_EQ(IsoErrors::state().errorCodes, (std::vector<std::string>(3, "AJ00")));
    EXPECT_EQ(IsoErrors::state().errorStrings[0],
              "AJ00: Contemplation \"spin\" permanent but with no delay. Preventing infinite cycling.");
    EXPECT_EQ(parent->queue.size(), 1u);
}

TEST(AITaskTest, ContemplateQueuesSortsAndHandsOut) {
    auto brain = std::make_shared<RecordingBrain>();
    auto current = task(brain, "current", 0);
    // A sub-task is thought about at once only if its parent is the brain's current task, so this
    // link decides whether the handler is called below.
    brain->currentTask = current;

    auto first = task(brain, "walk", 0);
    current->contemplate(first);
    EXPECT_EQ(brain->handled, (std::vector<std::string>{"walk"}));  // queued, ready, handed out

    current->queue = {task(brain, "look", 3)};
    auto dup = task(brain, "look", 0);
    current->contemplate(dup, true);
    EXPECT_EQ(current->queue.size(), 1u);  // a duplicate event is not queued
    EXPECT_TRUE(dup->permanent);           // but is made permanent all the same
    // With these flags the second "look" is queued beside the first. It also stays there, although
    // its delay of 0 makes it ready.
    current->contemplate(task(brain, "look", 0), false, true, false, true);
    EXPECT_EQ(current->queue.size(), 2u);

    // Not the owner's current task: the brain hears nothing.
    brain->handled.clear();
    auto other = task(brain, "other", 0);
    // The sub-task is queued but waits, because its parent is not current. The explicit
    // do_task_thought below is what releases it.
    other->contemplate(task(brain, "x", 0));
    EXPECT_TRUE(brain->handled.empty());
    other->do_task_thought(nullptr);  // handed out directly
    EXPECT_EQ(brain->handled, (std::vector<std::string>{"x"}));
    other->do_task_thought(nullptr);  // empty queue: nothing
    EXPECT_EQ(brain->handled.size(), 1u);
}

TEST(AITaskTest, SortOrderReversesTies) {
    auto a = task(nullptr, "A", 0, constant(5)), b = task(nullptr, "B", 0, constant(5)),
         c = task(nullptr, "C", 0, constant(9));
    std::vector<std::shared_ptr<AITask>> q{a, b, c};
    AITask::sortByPriority(q);
    // Of two equal scores the later one goes first, so the sort is not stable. Sorting the same
    // queue again swaps A and B back, and code that sorts repeatedly must not rely on the order of
    // ties.
    EXPECT_EQ(events(q), (std::vector<std::string>{"C", "B", "A"}));
    AITask::sortByPriority(q);
    EXPECT_EQ(events(q), (std::vector<std::string>{"C", "A", "B"}));

    // A NaN score sinks to the back.
    auto n = task(nullptr, "N", 0, constant(std::nan("")));
    // N starts in front, so it has to move for the check to pass. W is still waiting, so its own
    // score of 1 is not used and it lands behind A.
    std::vector<std::shared_ptr<AITask>> withNan{n, a, task(nullptr, "W", 4, constant(1))};
    AITask::sortByPriority(withNan);
    EXPECT_EQ(events(withNan), (std::vector<std::string>{"A", "W", "N"}));
}

// The merge sort as the order is defined: every comparison scores both tasks afresh, asks with the
// later element as a and the earlier as b, and puts the later first when the answer is -1.
int compare(const std::shared_ptr<AITask>& a, const std::shared_ptr<AITask>& b) {
    // Ties give -1, and so does a NaN on either side, because a comparison with NaN is false. In
    // both cases the later element is placed first.
    return b->scorePriority() > a->scorePriority() ? 1 : -1;
}
// Sorts the half-open range from lo to hi. Ranges of zero or one element return at once, which
// also covers an empty queue; hi must not be below lo, since the difference is unsigned.
void mergeSort(std::vector<std::shared_ptr<AITask>>& v, std::size_t lo, std::size_t hi) {
    if (hi - lo < 2) return;
    const std::size_t mid = (lo + hi) / 2;
    mergeSort(v, lo, mid);
    mergeSort(v, mid, hi);
    std::vector<std::shared_ptr<AITask>> out;
    std::size_t i = lo, j = mid;
    while (i < mid && j < hi) out.push_back(compare(v[j], v[i]) == -1 ? v[j++] : v[i++]);
    while (i < mid) out.push_back(v[i++]);
    while (j < hi) out.push_back(v[j++]);
    // The merged run is built apart and copied back at the end, so the comparisons read both
    // halves unchanged.
    for (std::size_t k = 0; k < out.size(); ++k) v[lo + k] = out[k];
}

TEST(AITaskTest, SortMatchesTheMergeSortOnSeededQueues) {
    // The fixed seed gives the same queues on each run, so the round number in a failure message
    // is enough to find the case again.
    std::mt19937 rng(20261218);
    for (int round = 0; round < 400; ++round) {
        const std::size_t n = 1 + rng() % 70;  // past the stack buffer too
        std::vector<std::shared_ptr<AITask>> q;
        int calls = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // Few distinct scores (ties everywhere), some waiting tasks, some without a function.
            const int kind = static_cast<int>(rng() % 6);
            // Kind 0 leaves the score null, which counts as 0 and so also ties with functions that
            // return 0.
            Dynamic score;
            if (kind > 0) {
                const double value = static_cast<double>(static_cast<int>(rng() % 4) * 10);
                score = Dynamic::function([value, &calls](DynamicArray&) {
                    ++calls;
                    return Dynamic(value);
                });
            }
            // About one task in five is waiting; the others are already past their countdown.
            const std::int32_t delay = rng() % 5 == 0 ? 2 : -1;
            // The event is the task's starting index, so a wrong order among equal scores shows up
            // in the comparison.
            q.push_back(task(nullptr, std::to_string(i), delay, score));
        }
        // The copy shares the task pointers, so both sorts score the very same tasks.
        auto expected = q;
        mergeSort(expected, 0, expected.size());
        // The reference sort has called the scoring functions many times by now, and only the
        // calls of sortByPriority are to be counted.
        calls = 0;
        AITask::sortByPriority(q);
        ASSERT_EQ(events(q), events(expected)) << "round " << round;
        int scored = 0;
        // Waiting tasks and those without a function are scored without a call, so they are left
        // out of the expected count.
        for (const auto& t : q) scored += t->delay <= 0 && t->scoringFunction.isFunction();
        // A single task needs no comparison, so the number of calls is left open for that size.
        if (n > 1) {
            EXPECT_EQ(calls, scored);  // once per task
        }
    }
}

TEST(AITaskTest, ReachedByName) {
    auto brain = std::make_shared<RecordingBrain>();
    // The arguments stand in the constructor's order: owner, event, delay, score, done test,
    // action, parameters.
    DynamicArray args{Dynamic(brain), Dynamic("goto"), Dynamic(2), Dynamic(), Dynamic(), Dynamic(), Dynamic()};
    auto made = platform::core::ClassRegistry::create("AITask", args);
    auto t = std::dynamic_pointer_cast<AITask>(made);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->event, "goto");
    EXPECT_EQ(t->original_delay, 2);
    // The owner is held weakly: a task does not keep its brain alive, and lock gives null once the
    // brain is gone.
    EXPECT_EQ(t->owner.lock(), brain);
}

}  // namespace
