/*
 * Drives the thinking of a Mobile's brain. think and thinkOf both go through thinkStep, which
 * counts down waitState, lets checkDone drop finished tasks and act on currentTask, queues a new
 * task, then calls do_thought and contemplates currentTask. do_thought and its sibling operations
 * just report an error here, so a derived brain has to supply them. Brains share a static table
 * that numbers event names, and checkRecord compares those numbers to find repeated thoughts. Both
 * checkRecord and the depth limit in thinkStep set stop, which makes later steps return at once.
 */
#include "isometric/character/AIHandler.h"

#include "isometric/actor/VActor.h"
#include "isometric/character/AITask.h"
#include "isometric/character/Mobile.h"
#include "isometric/nav/GenNode.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/IsoFields.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <utility>

using platform::core::Dynamic;
using platform::core::DynamicArray;

// --- statics ---

AIHandler::State& AIHandler::state() {
    // Built on first use, so the class registration at the end of the file can take addresses
    // inside it whatever the order of static initialization.
    static State s;
    return s;
}

// Assigns into the same object instead of replacing it, because the registration keeps the
// addresses of rayTileR and rayTileC. The event table is emptied as well, so numbering starts
// again at 0.
void AIHandler::resetStatics() { state() = State{}; }

// An id is the event's index in eventNames: the first event seen gets 0, the next new one 1, and a
// known event gets its old id back. The map and the list must therefore grow together, and names
// must not be removed or reordered.
std::int32_t AIHandler::eventId(const std::string& event) {
    auto& s = AIHandler::state();
    auto it = s.eventIds.find(event);
    if (it != s.eventIds.end()) return it->second;
    const auto id = static_cast<std::int32_t>(s.eventNames.size());
    s.eventIds.emplace(event, id);
    s.eventNames.push_back(event);
    return id;
}

// Keeps one callable per priority value and hands the same one out again, so asking repeatedly for
// a priority does not build a new function each time.
Dynamic AIHandler::priorityFunction(std::int32_t priority) {
    auto& fns = state().priorityFunctions;
    for (const auto& [p, fn] : fns) {
        if (p == priority) return fn;
    }
    fns.emplace_back(priority, Dynamic::function([priority](DynamicArray&) { return Dynamic(priority); }));
    return fns.back().second;
}

bool AIHandler::bootup() {
    TRACE_CLASS("AIHandler", "It's Alive!");
    return true;
}

// --- construction and names ---

AIHandler::AIHandler(const std::shared_ptr<Mobile>& owner) : owner(owner) {}

// The brain holds its mobile weakly, so the mobile may be gone by now; the name is then empty, and
// error reports can still be written.
std::string AIHandler::ownerName() const {
    auto m = owner.lock();
    return m ? m->uniqueName() : std::string();
}

// Joins name and vnum with a dot: a mobile named "guard" with vnum 12 gives "guard.12".
std::string AIHandler::progName() const {
    auto m = owner.lock();
    return m ? m->name + "." + std::to_string(m->vnum) : std::string();
}

// The operations below report at run time instead of being pure virtual, since the registered
// factory makes plain AIHandler objects. The code tells which operation was missing.
void AIHandler::notOverridden(const char* code) {
    IsoErrors::report(code, "Derp. This method should have been override " + ownerName());
}

// --- the brains' operations ---

void AIHandler::do_thought(std::shared_ptr<AITask>) { notOverridden("AI-1"); }
std::string AIHandler::progIdentifier() {
    notOverridden("AI-2");
    return "???";
}
void AIHandler::messageIn(std::shared_ptr<Mobile>, std::string) { notOverridden("AI-3"); }
void AIHandler::messageOut(std::shared_ptr<Mobile>) { notOverridden("AI-4"); }
void AIHandler::thoughtHandler(std::shared_ptr<AITask>) { notOverridden("AI-5"); }
void AIHandler::contemplate(std::shared_ptr<AITask>, std::shared_ptr<AITask>, const Dynamic&, const Dynamic&,
                            const Dynamic&, const Dynamic&) {
    notOverridden("AI-6");
}
void AIHandler::hear(std::string, double, Dynamic) { notOverridden("AI-7"); }
void AIHandler::initialize() { notOverridden("AI-9"); }

// --- the think loop ---

void AIHandler::think(std::shared_ptr<AITask> task, bool sortQueue, bool executeNow, bool allowDuplicate) {
    // Without a task the step still runs in full: waiting, finished tasks, sorting and the current
    // task are handled, but nothing is queued.
    if (!task) {
        thinkStep({}, nullptr, sortQueue, executeNow, allowDuplicate);
        return;
    }
    // A ready task is wrapped in a maker that just hands it back, so this entry and thinkOf can
    // share thinkStep.
    auto given = [&task] { return task; };
    const TaskMaker make(given);
    thinkStep(task->event, &make, sortQueue, executeNow, allowDuplicate);
}

// The task is made only when no queued task has this event, which saves building one that would be
// thrown away. The result is null when nothing was made.
std::shared_ptr<AITask> AIHandler::thinkOf(std::string_view event, TaskMaker make) {
    return thinkStep(event, &make, true, true, false);
}

std::shared_ptr<AITask> AIHandler::thinkStep(std::string_view event, const TaskMaker* make, bool sortQueue,
                                             bool executeNow, bool allowDuplicate) {
    if (stop) return nullptr;
    // Whatever a step runs may think again and nest further steps in this one. At the limit the
    // brain is stopped as well as refused, so the outer steps cannot start the same descent over.
    if (thinkDepth >= MAX_THINK_DEPTH) {
        IsoErrors::report("AI00", "Thought loop nested deeper than " + std::to_string(MAX_THINK_DEPTH) + " (" +
                                      ownerName() + ")");
        stop = true;
        return nullptr;
    }
    // The brain may be dropped by what it runs (its mobile killed): keep it alive to the end.
    auto self = std::static_pointer_cast<AIHandler>(shared_from_this());
    ++thinkDepth;
    // Lowers the depth on every way out, exceptions included. It is declared after self and so
    // destroyed before it, which keeps the counter it refers to alive until then.
    struct Leave {
        std::int32_t& depth;
        ~Leave() { --depth; }
    } leave{thinkDepth};

    if (waitState > 0) --waitState;
    // Comes before the duplicate test, so a finished task that leaves the queue here no longer
    // blocks a new one of the same event.
    checkDone();
    std::shared_ptr<AITask> made;
    if (make) {
        // Only the queue is searched: a currentTask with the same event does not count as a
        // duplicate.
        const bool queued = std::any_of(queue.begin(), queue.end(), [&](const auto& t) { return t->event == event; });
        if (allowDuplicate || !queued) {
            made = (*make)();
            queue.push_back(made);
        }
    }
    if (sortQueue) AITask::sortByPriority(queue);
    if (executeNow) do_thought(nullptr);
    // Works on a copy of the pointer, because contemplating may replace currentTask and the task
    // must live until its call returns.
    if (auto current = currentTask) current->contemplate(nullptr, false, true, true, false);
    return made;
}

// --- tasks and callables kept for reuse ---

std::shared_ptr<AITask> AIHandler::reuseTask(std::shared_ptr<AITask>& slot, std::string_view event, std::int32_t delay,
                                             const Dynamic& scoring, const Dynamic& isDone, Dynamic parameters) {
    auto self = std::static_pointer_cast<AIHandler>(shared_from_this());
    // A count above 1 means that something besides the slot, such as the queue or currentTask,
    // still holds the task. Rewriting it would change a live task, so the slot gets a new one; at
    // 1 the old object is filled in again without an allocation.
    if (!slot || slot.use_count() > 1) {
        slot = std::make_shared<AITask>(self, std::string(event), delay, scoring, isDone, Dynamic(), std::move(parameters));
        return slot;
    }
    AITask& t = *slot;
    t.owner = self;
    t.event.assign(event);
    t.delay = t.original_delay = delay;
    t.scoringFunction = scoring;
    t.isDoneFunction = isDone;
    // From here on the leftovers of the last use are cleared, so that an old action, subtask or
    // permanent mark does not carry over into the new task.
    t.actFunction = Dynamic();
    t.parameters = std::move(parameters);
    t.queue.clear();
    t.permanent = false;
    return slot;
}

const Dynamic& AIHandler::huntDone() {
    if (!huntDoneFunction.isFunction()) {
        // The brain keeps this function, so a strong pointer captured in it would form a cycle and
        // neither would be freed. If the brain is gone, the hunt counts as done.
        std::weak_ptr<AIHandler> weak = std::static_pointer_cast<AIHandler>(shared_from_this());
        huntDoneFunction = Dynamic::function([weak](DynamicArray&) {
            auto b = weak.lock();
            return Dynamic(!b || b->huntCheck());
        });
    }
    return huntDoneFunction;
}

// A current task without a done test stays current. A queued task is asked only once its delay is
// below 0, and also stays if it has no test. Whatever is current after that gets to act.
void AIHandler::checkDone() {
    if (currentTask && currentTask->isDoneFunction.isFunction() && currentTask->isDone()) currentTask = nullptr;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        auto t = queue[i];
        if (t->delay >= 0 || !t->isDoneFunction.isFunction() || !t->isDone()) continue;
        // The done test is a callback that may have changed the queue, so the task is looked up
        // again instead of being erased at index i.
        auto it = std::find(queue.begin(), queue.end(), t);
        if (it != queue.end()) queue.erase(it);
    }
    if (auto current = currentTask) current->act();
}

// Starts from currentTask, and a ready task must score strictly higher to replace it: against a
// current score of 10, another 10 stays queued and an 11 is taken out and returned. currentTask
// itself is not changed, so the caller has to store the result.
std::shared_ptr<AITask> AIHandler::nextTaskFromQueue() {
    auto best = currentTask;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        auto t = queue[i];
        if (!t->isReady()) continue;
        if (best && !(t->scorePriority() > best->scorePriority())) continue;
        auto it = std::find(queue.begin(), queue.end(), t);
        if (it != queue.end()) queue.erase(it);
        best = std::move(t);
    }
    return best;
}

// A null event clears whatever is current and returns true even if nothing was. A named event
// clears only a current task of that name. The queue is left alone either way.
bool AIHandler::clear(const Dynamic& event) {
    if (event.isNull()) {
        currentTask = nullptr;
        return true;
    }
    if (currentTask && currentTask->event == event.toString()) {
        currentTask = nullptr;
        return true;
    }
    return false;
}

// Removes nothing itself: it replaces the task's own test, and the new one is asked when checkDone
// next looks at the task. A queued task is not asked while its delay is 0 or more.
void AIHandler::forceDone(const std::shared_ptr<AITask>& task) {
    if (!task) return;
    task->isDoneFunction = Dynamic::function([](DynamicArray&) { return Dynamic(forceDone_fn()); });
}

// No current task, or one without a test, counts as done. A test may answer with a bool or an int,
// where nonzero means done; any other answer, null included, means not done.
bool AIHandler::isDone() {
    if (!currentTask || !currentTask->isDoneFunction.isFunction()) return true;
    const Dynamic r = AITask::callOrNull(currentTask->isDoneFunction);
    if (r.isBool()) return r.getBool();
    if (r.isInt()) return r.getInt() != 0;
    return false;
}

// --- memory ---

void AIHandler::remember(const std::string& key, Dynamic value) { memory.set(key, std::move(value)); }
bool AIHandler::knows(const std::string& key) const { return memory.contains(key); }
void AIHandler::forget(const std::string& key) {
    // Does nothing when memory holds no map.
    if (auto m = memory.getMap()) m->remove(key);
}
// An unknown key goes to do_say as "dontknow" and gives null, so callers that want no such
// reaction should ask knows first.
Dynamic AIHandler::recall(const std::string& key) {
    if (!knows(key)) {
        do_say("dontknow", Dynamic::array({Dynamic(key)}), Dynamic());
        return Dynamic();
    }
    return memory.get(key);
}

void AIHandler::delayedAction(double time, const Dynamic& action) {
    // The wait is only ever raised here: with waitState at 5, a time of 3 leaves it at 5 and a
    // time of 7.9 makes it 7.
    if (time > waitState) waitState = platform::core::truncTo<std::int32_t>(time);
    auto m = owner.lock();
    // Without a mobile or its vactor the action is dropped, though the wait above still holds.
    if (m && m->vactor) m->vactor->doLater(time, action);
}

void AIHandler::do_say(const std::string&, const Dynamic&, const Dynamic&) {}

// --- the loop detector ---

double AIHandler::logicTime() const {
    // Derived from the mobile's ticks, not from a clock: 250 ticks give 2.5. Without a mobile the
    // time reads 0.
    auto m = owner.lock();
    return m ? m->ticks * 0.01 : 0.0;
}

// Resets the time along with the record, so that the next RECORD_TIME window starts now.
void AIHandler::clearRecord() {
    thoughtRecord.clear();
    timeLastClear = logicTime();
}

// Adds the task's event to the record, then searches the record for repetition. Returns true only
// when it has just stopped the brain. Old entries are dropped first, so thoughts spread over a
// long time are not counted together.
bool AIHandler::checkRecord(const std::shared_ptr<AITask>& task) {
    if (!task) return false;
    if (logicTime() - timeLastClear > RECORD_TIME) clearRecord();
    thoughtRecord.push_back(eventId(task->event));
    const auto& R = thoughtRecord;
    const std::size_t n = R.size();
    if (n < 2) return false;
    // The meeting point of a slow and a fast walk, then the start and the length of the cycle.
    std::size_t j = 0, i = 1;
    while (R[j] != R[i]) {
        ++j;
        i += 2;
        if (i >= n) return false;
    }
    // The next loop starts by reading R[1 + i], which has to lie inside the record.
    if (i + 1 >= n) return false;
    std::size_t m = 1;
    while (R[m] != R[m + i]) {
        ++m;
        if (m == n - i) return false;
    }
    // R[m + i] equals R[m] after the loop above, so this search ends there at the latest and k
    // stays below n.
    std::size_t k = m + 1;
    while (R[k] != R[m]) {
        ++k;
        if (k == n) return false;
    }
    // Five entries of one event show the arithmetic: the walks meet at j = 0 and i = 1, then m = 1
    // and k = 2, so the count is (5 - 1) / (2 - 1 + 1) = 2. The brain is stopped only when the
    // count exceeds MAX_CYCLES.
    const auto count = static_cast<std::size_t>(static_cast<double>(n - m) / static_cast<double>(k - m + 1));
    if (count <= static_cast<std::size_t>(MAX_CYCLES)) return false;
    std::string dump;
    // Runs up to and including k, so the dump ends with the event it began with.
    for (std::size_t e = m; e <= k; ++e) {
        if (!dump.empty()) dump += ",";
        dump += state().eventNames[static_cast<std::size_t>(R[e])];
    }
    IsoErrors::report("AI00", "Thought loop max cycles exceeded (" + ownerName() + ") brain dump: " + dump);
    stop = true;
    return true;
}

ORVINT_STATIC_STATE(AIHandler, "AIHandler");

ORVINT_REGISTER_CLASS(AIHandler, "AIHandler", platform::core::Object) {
    c.factory([](DynamicArray& args) {
        return std::make_shared<AIHandler>(args.empty() ? nullptr : args[0].getObjectAs<Mobile>());
    });
    // The static fields below are registered by address inside this state, which resetStatics
    // keeps in place.
    auto& s = AIHandler::state();
    c.field("awake", &AIHandler::awake)
        .field("currentTask", &AIHandler::currentTask)
        .field("queue", &AIHandler::queue)
        .field("success", &AIHandler::success)
        .field("stop", &AIHandler::stop)
        .field("memory", &AIHandler::memory)
        .field("waitState", &AIHandler::waitState)
        .field("timeLastClear", &AIHandler::timeLastClear)
        .property(
            "thoughtRecord",
            [](AIHandler& self) {
                // The record holds ids, so each read builds a new array of names. There is no
                // setter, and changing the returned array leaves the record as it was.
                DynamicArray names;
                for (auto id : self.thoughtRecord) names.emplace_back(AIHandler::state().eventNames[static_cast<std::size_t>(id)]);
                return Dynamic::array(std::move(names));
            },
            nullptr)
        .method("do_thought", &AIHandler::do_thought)
        .method("progIdentifier", &AIHandler::progIdentifier)
        .method("messageIn", &AIHandler::messageIn)
        .method("messageOut", &AIHandler::messageOut)
        .method("thoughtHandler", &AIHandler::thoughtHandler)
        .rawMethod("contemplate",
                   [](AIHandler& self, DynamicArray& a) {
                       // Arguments the caller left out are passed on as null.
                       auto arg = [&](std::size_t i) { return i < a.size() ? a[i] : Dynamic(); };
                       self.contemplate(arg(0).getObjectAs<AITask>(), arg(1).getObjectAs<AITask>(), arg(2), arg(3),
                                        arg(4), arg(5));
                       return Dynamic();
                   })
        .method("hear", &AIHandler::hear)
        .method("initialize", &AIHandler::initialize)
        .rawMethod("think",
                   [](AIHandler& self, DynamicArray& a) {
                       auto arg = [&](std::size_t i) { return i < a.size() ? a[i] : Dynamic(); };
                       // The defaults are to sort, to execute now and to refuse duplicates, the
                       // same choices thinkOf makes.
                       self.think(arg(0).getObjectAs<AITask>(), AITask::flag(arg(1), true), AITask::flag(arg(2), true),
                                  AITask::flag(arg(3), false));
                       return Dynamic();
                   })
        .method("checkDone", &AIHandler::checkDone)
        .method("nextTaskFromQueue", &AIHandler::nextTaskFromQueue)
        .rawMethod("clear",
                   [](AIHandler& self, DynamicArray& a) { return Dynamic(self.clear(a.empty() ? Dynamic() : a[0])); })
        .method("forceDone", &AIHandler::forceDone)
        .method("isDone", &AIHandler::isDone)
        .method("remember", &AIHandler::remember)
        .method("knows", &AIHandler::knows)
        .method("forget", &AIHandler::forget)
        .method("recall", &AIHandler::recall)
        .method("wake", &AIHandler::wake)
        .method("sleep", &AIHandler::sleep)
        .method("isAwake", &AIHandler::isAwake)
        .method("delayedAction", &AIHandler::delayedAction)
        .method("checkRecord", &AIHandler::checkRecord)
        .method("clearRecord", &AIHandler::clearRecord)
        .method("do_say", &AIHandler::do_say)
        .rawMethod("findPlayer",
                   [](AIHandler& self, DynamicArray& a) {
                       auto arg = [&](std::size_t i) { return i < a.size() ? a[i] : Dynamic(); };
                       return Dynamic(self.findPlayer(arg(0).getObjectAs<AITask>(), arg(1).getObjectAs<AITask>(),
                                                      arg(2).getObjectAs<AITask>(), AITask::flag(arg(3), false)));
                   })
        .method("lookAround", &AIHandler::lookAround)
        .method("setPathTo", &AIHandler::setPathTo)
        .method("setPathToInSector", &AIHandler::setPathToInSector)
        .method("setPathToSectorSector", &AIHandler::setPathToSectorSector)
        .method("huntCheck", &AIHandler::huntCheck)
        .method("walkTo", &AIHandler::walkTo)
        .method("isAtTargetCoords", &AIHandler::isAtTargetCoords)
        .method("isAtTaskCoords", &AIHandler::isAtTaskCoords)
        .method("setVelocityToTarget", &AIHandler::setVelocityToTarget)
        .method("strikePlayer", &AIHandler::strikePlayer)
        .method("goToOneEleven", &AIHandler::goToOneEleven)
        .method("shoutToMap", &AIHandler::shoutToMap, {Dynamic(), Dynamic(), 1})
        .staticMethod("bsCoverTest", &AIHandler::bsCoverTest, {0, 0, 0, 0, false})
        .staticMethod("bsCoverTestGrid2D", &AIHandler::bsCoverTestGrid2D, {0, 0, 0, 0, 0, 0, false})
        .staticMethod("bsCoverTestGrid", &AIHandler::bsCoverTestGrid, {0, 0, 0, 0, 0, 0, false})
        .staticMethod("soundDistance", &AIHandler::soundDistance)
        .staticMethod("broadcastSound", &AIHandler::broadcastSound)
        .staticMethod("huntScore", &AIHandler::huntScore)
        .staticMethod("whileHuntingScore", &AIHandler::whileHuntingScore)
        .staticMethod("forceDone_fn", &AIHandler::forceDone_fn)
        .staticMethod("bootup", &AIHandler::bootup)
        .staticMethod("priority_low", &AIHandler::priority_low)
        .staticMethod("priority_normal", &AIHandler::priority_normal)
        .staticMethod("priority_important", &AIHandler::priority_important)
        .staticMethod("priority_urgent", &AIHandler::priority_urgent)
        .staticMethod("priority_immediate", &AIHandler::priority_immediate)
        .staticField("rayTileR", &s.rayTileR)
        .staticField("rayTileC", &s.rayTileC);
    // staticReadOnly takes addresses, so the constants are copied into static variables, which
    // have storage and outlive this registration.
    static const std::int32_t low = AIHandler::PRIORITY_LOW, normal = AIHandler::PRIORITY_NORMAL,
                              important = AIHandler::PRIORITY_IMPORTANT, urgent = AIHandler::PRIORITY_URGENT,
                              immediate = AIHandler::PRIORITY_IMMEDIATE, cycles = AIHandler::MAX_CYCLES;
    static const double recordTime = AIHandler::RECORD_TIME;
    c.staticReadOnly("PRIORITY_LOW", &low)
        .staticReadOnly("PRIORITY_NORMAL", &normal)
        .staticReadOnly("PRIORITY_IMPORTANT", &important)
        .staticReadOnly("PRIORITY_URGENT", &urgent)
        .staticReadOnly("PRIORITY_IMMEDIATE", &immediate)
        .staticReadOnly("MAX_CYCLES", &cycles)
        .staticReadOnly("RECORD_TIME", &recordTime);
    // Registered as a weak field to match the member: the brain must not keep its mobile alive.
    isometric_fields::weakField(c, "owner", &AIHandler::owner);
}
