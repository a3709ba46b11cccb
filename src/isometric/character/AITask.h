// One task of a non-player brain: an event name, a countdown in readiness checks, scoring, done and
// act callables, its parameters and a queue of sub-tasks that it hands to its brain's
// `thoughtHandler`. Made by the brains and by `Mobile`; picked by `AIHandler`.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AIHandler;

class AITask : public platform::core::Object {
public:
    // The score of a task still waiting: below anything a scoring function gives in practice.
    static constexpr double WAITING_SCORE = -99999999.0;

    AITask(const std::shared_ptr<AIHandler>& owner, std::string event, std::int32_t delay,
           platform::core::Dynamic scoringFunction, platform::core::Dynamic isDoneFunction,
           platform::core::Dynamic actFunction, platform::core::Dynamic parameters);
    std::string toString() const override { return "[AITask " + event + "]"; }

    std::weak_ptr<AIHandler> owner;  // non-owning: the brain owns its tasks
    std::string event;
    std::int32_t delay = 0;
    std::int32_t original_delay = 0;
    platform::core::Dynamic scoringFunction;
    platform::core::Dynamic isDoneFunction;
    platform::core::Dynamic actFunction;
    platform::core::Dynamic parameters;
    std::vector<std::shared_ptr<AITask>> queue;
    bool permanent = false;

    // Queues a sub-task (unless one of the same event is queued and duplicates are not allowed),
    // sorts, and hands out the next ready sub-task when this is the owner's current task.
    void contemplate(const std::shared_ptr<AITask>& task, bool makePermanent = false, bool sortQueue = true,
                     bool executeNow = true, bool allowDuplicate = false);
    // Hands `task`, or the next ready sub-task when it is null, to the owner's thoughtHandler.
    void do_task_thought(std::shared_ptr<AITask> task);
    // The first ready sub-task: removed, or re-armed in place when permanent (AJ00 and null for a
    // permanent one without delay). Tasks behind the first ready one are not asked.
    std::shared_ptr<AITask> nextTaskFromQueue();
    void act();
    // Counts the delay down by one; true once it is below zero. Every call counts.
    bool isReady();
    bool isDone();
    double scorePriority();

    // The priority order of a queue: descending score, equal scores in the reverse of their order
    // before the sort. Each task is scored once; a NaN score counts as the lowest.
    static void sortByPriority(std::vector<std::shared_ptr<AITask>>& tasks);
    // A flag given as any value: true, or a number whose integer part is not 0; null the default.
    static bool flag(const platform::core::Dynamic& value, bool byDefault);
    // Calls a callable without arguments; null for a value that is not a function.
    static platform::core::Dynamic callOrNull(const platform::core::Dynamic& fn);
};
