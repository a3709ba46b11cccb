/*
 * Counts tasks down, scores them and keeps their sub-tasks in priority order. `contemplate` queues
 * and sorts, then, if this is the brain's current task, lets `do_task_thought` pull the next ready
 * sub-task and pass it to the brain's `thoughtHandler`. Delays move only when the queue is asked,
 * so the pace depends on how often and how far it is walked. The brain is held weakly, and without
 * it nothing is handed over.
 */
#include "isometric/character/AITask.h"

#include "isometric/character/AIHandler.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/IsoFields.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

using platform::core::Dynamic;
using platform::core::DynamicArray;

// The delay is stored twice because `isReady` uses up `delay`, while `original_delay` is needed to
// re-arm a permanent task.
AITask::AITask(const std::shared_ptr<AIHandler>& owner, std::string event, std::int32_t delay, Dynamic scoringFunction,
               Dynamic isDoneFunction, Dynamic actFunction, Dynamic parameters)
    : owner(owner), event(std::move(event)), delay(delay), original_delay(delay),
      scoringFunction(std::move(scoringFunction)), isDoneFunction(std::move(isDoneFunction)),
      actFunction(std::move(actFunction)), parameters(std::move(parameters)) {}

bool AITask::flag(const Dynamic& value, bool byDefault) {
    if (value.isNull()) return byDefault;
    if (value.isBool()) return value.getBool();
    if (value.isNumber()) return value.asInt() != 0;
    // Text and objects are false whatever the default is; the default serves null alone.
    return false;
}

Dynamic AITask::callOrNull(const Dynamic& fn) {
    if (!fn.isFunction()) return Dynamic();
    DynamicArray none;
    return fn.call(none);
}

// It counts first and tests afterwards: a delay of 0 is ready at the first call, a delay of 2 goes
// 1, 0, -1 and is ready at the third.
bool AITask::isReady() {
    // Saturates instead of wrapping: a task asked for ever stays ready.
    if (delay > std::numeric_limits<std::int32_t>::min()) --delay;
    return delay < 0;
}

double AITask::scorePriority() {
    // A delay of exactly 0 is scored normally, because the next `isReady` call takes it to -1 and
    // makes it ready. Tasks still waiting sink behind those.
    if (delay > 0) return WAITING_SCORE;
    return callOrNull(scoringFunction).numberOrZero();
}

void AITask::act() { callOrNull(actFunction); }

bool AITask::isDone() {
    // A task without a done function counts as done at once, while a function that returns null
    // means not done yet.
    if (!isDoneFunction.isFunction()) return true;
    return flag(callOrNull(isDoneFunction), false);
}

void AITask::sortByPriority(std::vector<std::shared_ptr<AITask>>& tasks) {
    const std::size_t n = tasks.size();
    if (n < 2) return;
    // Scoring is pure, so one score per task gives the order a comparison sort scoring afresh at
    // every comparison gives; small queues sort on the stack without allocating.
    constexpr std::size_t SMALL = 64;
    std::array<double, SMALL> small{};
    std::vector<double> large;
    double* scores = small.data();
    if (n > SMALL) {
        large.resize(n);
        scores = large.data();
    }
    for (std::size_t i = 0; i < n; ++i) {
        const double s = tasks[i]->scorePriority();
        // A NaN would fail the comparison below both ways and so slip to the front; as minus
        // infinity it has a fixed place at the end.
        scores[i] = std::isnan(s) ? -std::numeric_limits<double>::infinity() : s;
    }
    // Insertion that puts each later task before the earlier ones of equal score: descending,
    // ties reversed.
    for (std::size_t i = 1; i < n; ++i) {
        const double s = scores[i];
        auto t = std::move(tasks[i]);
        std::size_t j = i;
        // Not greater, rather than less, is what moves a task past its equals. Scores A 5, B 7, C
        // 5 end as B, C, A; sorting that again gives B, A, C, so ties swap on every sort.
        while (j > 0 && !(scores[j - 1] > s)) {
            scores[j] = scores[j - 1];
            tasks[j] = std::move(tasks[j - 1]);
            --j;
        }
        scores[j] = s;
        tasks[j] = std::move(t);
    }
}

void AITask::contemplate(const std::shared_ptr<AITask>& task, bool makePermanent, bool sortQueue, bool executeNow,
                         bool allowDuplicate) {
    if (task) {
        // Duplicates are told by event name, not by object. The queue may not hold a null entry,
        // since every element is dereferenced here and in the sort.
        const bool queued = std::any_of(queue.begin(), queue.end(), [&](const auto& t) { return t->event == task->event; });
        if (allowDuplicate || !queued) queue.push_back(task);
        // The mark goes on the task passed in, even when it was refused as a duplicate; a
        // different queued task of the same event stays as it was.
        if (makePermanent) task->permanent = true;
    }
    // Runs for a null task too, as delays may have changed since the last sort.
    if (sortQueue) sortByPriority(queue);
    if (!executeNow) return;
    auto brain = owner.lock();
    // The null argument asks for the first ready sub-task, which need not be the one just added.
    // When another task is current, the sub-task simply stays queued.
    if (brain && brain->currentTask.get() == this) do_task_thought(nullptr);
}

void AITask::do_task_thought(std::shared_ptr<AITask> task) {
    // A task given directly skips the queue and its countdown, and is not removed if it is also
    // queued.
    if (!task) task = nextTaskFromQueue();
    if (!task) return;
    if (auto brain = owner.lock()) brain->thoughtHandler(task);
}

std::shared_ptr<AITask> AITask::nextTaskFromQueue() {
    for (std::size_t i = 0; i < queue.size(); ++i) {
        auto t = queue[i];
        // Asking is what counts down, so tasks passed over lose one step. With delays 2 and 0 the
        // first drops to 1 and the second is taken.
        if (!t->isReady()) continue;
        if (t->permanent) {
            // Re-armed with no delay it would be ready at every call, and a loop that empties the
            // queue would not end. It stays queued, so a call that reaches it returns null before
            // the tasks behind it are asked.
            if (t->original_delay <= 0) {
                IsoErrors::report("AJ00", "Contemplation \"" + t->event +
                                              "\" permanent but with no delay. Preventing infinite cycling.");
                return nullptr;
            }
            // With an original delay of 3 the task comes up again at the fourth ask.
            t->delay = t->original_delay;
            return t;
        }
        // `t` is a copy of the shared pointer, so the task outlives its queue entry.
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
        return t;
    }
    return nullptr;
}

ORVINT_REGISTER_CLASS(AITask, "AITask", platform::core::Object) {
    c.factory([](DynamicArray& args) {
        auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : Dynamic(); };
        return std::make_shared<AITask>(arg(0).getObjectAs<AIHandler>(), arg(1).isNull() ? std::string() : arg(1).toString(),
                                        platform::core::fromDynamic<std::int32_t>(arg(2)), arg(3), arg(4), arg(5), arg(6));
    });
    c.field("event", &AITask::event)
        .field("delay", &AITask::delay)
        .field("original_delay", &AITask::original_delay)
        .field("scoringFunction", &AITask::scoringFunction)
        .field("isDoneFunction", &AITask::isDoneFunction)
        .field("actFunction", &AITask::actFunction)
        .field("parameters", &AITask::parameters)
        .field("queue", &AITask::queue)
        .field("permanent", &AITask::permanent)
        .rawMethod("contemplate",
                   [](AITask& self, DynamicArray& a) {
                       // Arguments left out read as null, and `flag` then supplies the same
                       // defaults as the C++ declaration: sort and execute on, the other two off.
                       // Change both together.
                       auto arg = [&](std::size_t i) { return i < a.size() ? a[i] : Dynamic(); };
                       self.contemplate(arg(0).getObjectAs<AITask>(), AITask::flag(arg(1), false), AITask::flag(arg(2), true),
                                        AITask::flag(arg(3), true), AITask::flag(arg(4), false));
                       return Dynamic();
                   })
        .method("do_task_thought", &AITask::do_task_thought)
        .method("nextTaskFromQueue", &AITask::nextTaskFromQueue)
        .method("act", &AITask::act)
        .method("isReady", &AITask::isReady)
        .method("isDone", &AITask::isDone)
        .method("scorePriority", &AITask::scorePriority);
    isometric_fields::weakField(c, "owner", &AITask::owner);
}
