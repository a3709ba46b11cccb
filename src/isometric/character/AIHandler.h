// The base of every non-player brain: a queue of tasks, the current task, named memories, and a
// think step that `Mobile.update` runs once per world step. The brains (`AIPawn`, `AISensor`,
// `AICamera`, `AISpikeTrap`, `AINull`) override its eight virtual operations; it watches its own
// thoughts and stops itself (AI00) in a runaway loop.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class ActiveAction;
class AITask;
class GenNode;
class Mobile;
class Sector;
class VGraphNode;

class AIHandler : public platform::core::Object {
public:
    static constexpr std::int32_t PRIORITY_LOW = 10;
    static constexpr std::int32_t PRIORITY_NORMAL = 100;
    static constexpr std::int32_t PRIORITY_IMPORTANT = 1000;
    static constexpr std::int32_t PRIORITY_URGENT = 10000;
    static constexpr std::int32_t PRIORITY_IMMEDIATE = 100000;
    // Life of the thought record, in seconds of logic time (world steps of 10 ms of the owner).
    static constexpr double RECORD_TIME = 10;
    static constexpr std::int32_t MAX_CYCLES = 1000;
    // A think started from inside this many thinks of the same brain is a runaway loop: reported
    // as one before the stack runs out.
    static constexpr std::int32_t MAX_THINK_DEPTH = 256;

    explicit AIHandler(const std::shared_ptr<Mobile>& owner);
    std::string toString() const override { return "[AIHandler " + progName() + "]"; }

    std::weak_ptr<Mobile> owner;  // non-owning: the mobile owns its brain
    bool awake = false;
    std::shared_ptr<AITask> currentTask;
    std::vector<std::shared_ptr<AITask>> queue;
    bool success = false;
    bool stop = false;
    platform::core::Dynamic memory = platform::core::Dynamic::map();
    std::int32_t waitState = 0;
    // Event ids (see `eventId`) of the thoughts since the record was last emptied.
    std::vector<std::int32_t> thoughtRecord;
    double timeLastClear = 0;

    // ---- the brains' operations; the base reports AI-1 to AI-9 ----
    virtual void do_thought(std::shared_ptr<AITask> task);
    virtual std::string progIdentifier();
    virtual void messageIn(std::shared_ptr<Mobile> mobile, std::string message);
    virtual void messageOut(std::shared_ptr<Mobile> mobile);
    virtual void thoughtHandler(std::shared_ptr<AITask> task);
    virtual void contemplate(std::shared_ptr<AITask> parent, std::shared_ptr<AITask> task,
                             const platform::core::Dynamic& makePermanent, const platform::core::Dynamic& sortQueue,
                             const platform::core::Dynamic& executeNow, const platform::core::Dynamic& allowDuplicate);
    virtual void hear(std::string message, double distance, platform::core::Dynamic data);
    virtual void initialize();

    // ---- the think loop ----
    void think(std::shared_ptr<AITask> task = nullptr, bool sortQueue = true, bool executeNow = true,
               bool allowDuplicate = false);
    // A task made on demand. It borrows the callable it is made from, for the length of one call.
    class TaskMaker {
    public:
        template <class F>
            requires(!std::same_as<F, TaskMaker>)
        TaskMaker(F& make) : context(&make), call([](void* c) { return (*static_cast<F*>(c))(); }) {}
        std::shared_ptr<AITask> operator()() const { return call(context); }

    private:
        void* context;
        std::shared_ptr<AITask> (*call)(void*);
    };
    // `think` with the default flags and a task of `event` that `make` makes only when the step
    // queues it, that is when the queue holds no task of that event after the done tests: a brain
    // that hears the same shout while its answer still waits makes nothing. The task made, or null.
    std::shared_ptr<AITask> thinkOf(std::string_view event, TaskMaker make);
    void checkDone();
    std::shared_ptr<AITask> nextTaskFromQueue();
    // Drops the current task; with an event only when it is the current task's.
    bool clear(const platform::core::Dynamic& event = platform::core::Dynamic());
    void forceDone(const std::shared_ptr<AITask>& task);
    static bool forceDone_fn() { return true; }
    bool isDone();

    // ---- memory ----
    void remember(const std::string& key, platform::core::Dynamic value);
    bool knows(const std::string& key) const;
    void forget(const std::string& key);
    platform::core::Dynamic recall(const std::string& key);

    void wake() { awake = true; }
    void sleep() { awake = false; }
    bool isAwake() const { return awake; }
    void delayedAction(double time, const platform::core::Dynamic& action);

    static std::int32_t priority_low() { return PRIORITY_LOW; }
    static std::int32_t priority_normal() { return PRIORITY_NORMAL; }
    static std::int32_t priority_important() { return PRIORITY_IMPORTANT; }
    static std::int32_t priority_urgent() { return PRIORITY_URGENT; }
    static std::int32_t priority_immediate() { return PRIORITY_IMMEDIATE; }
    // The same as callables, for the tasks' scoring functions: one callable per priority, made
    // once and shared by every task scored so.
    static platform::core::Dynamic priorityFunction(std::int32_t priority);

    // ---- the loop detector ----
    bool checkRecord(const std::shared_ptr<AITask>& task);
    void clearRecord();
    // Seconds of logic time of this brain: its owner's world steps × 10 ms.
    double logicTime() const;

    // ---- senses (AIHandlerSenses.cpp) ----
    // Contact or sight of the current map's player: remembers it as "targetVA" and thinks the
    // close or seen task; otherwise the lost task. True when in contact or seen.
    bool findPlayer(const std::shared_ptr<AITask>& closeTask, const std::shared_ptr<AITask>& seenTask,
                    const std::shared_ptr<AITask>& lostTask, bool clearFirst);
    // Turns the owner 45 degrees one way or the other in 15 % of the calls each.
    void lookAround();
    // Whether the straight line between two cells of the sight grid (row, wide column) is clear;
    // the first blocking cell goes into `rayTileR`, `rayTileC`. A wide column outside the level
    // of a line that stays on one level is no cell (void).
    static bool bsCoverTest(std::int32_t row0, std::int32_t col0, std::int32_t row1, std::int32_t col1,
                            bool blockVoid = false);
    static bool bsCoverTestGrid2D(double x1, double y1, double z1, double x2, double y2, double z2,
                                  bool blockVoid = false);
    static bool bsCoverTestGrid(double x1, double y1, double z1, double x2, double y2, double z2,
                                bool blockVoid = false);
    // How far a sound carries between two points of the current map, in units of 12 cells.
    static double soundDistance(double x1, double y1, double z1, double x2, double y2, double z2);
    // Every brain of the current map's mobiles hears the message.
    static void broadcastSound(const std::string& message, double distance, const platform::core::Dynamic& data);
    // The brains in hearing range of the owner's map, then the map's active actions, hear it.
    void shoutToMap(const std::string& message, const platform::core::Dynamic& data, double factor = 1);
    static std::int32_t huntScore() { return 200; }
    static std::int32_t whileHuntingScore() { return 201; }

    // ---- movement (AIHandlerMovement.cpp): a path lives in the memory ("stepPath", "sectorPath",
    // "inSectorGoalnode") and `huntCheck`, the done test of a moving task, follows it ----
    // A path from the owner's cell to the cell at the point; walking starts. A new path forgets
    // the sector steps and goal of any earlier one first.
    bool setPathTo(double x, double y, double z, const std::shared_ptr<AITask>& task);
    bool setPathToInSector(const std::shared_ptr<GenNode>& goal, const std::shared_ptr<AITask>& task);
    bool setPathToSectorSector(const std::shared_ptr<GenNode>& goal, const std::shared_ptr<AITask>& task);
    bool huntCheck();
    bool walkTo(double x, double y);
    bool isAtTargetCoords();
    bool isAtTaskCoords(const std::shared_ptr<AITask>& task);
    bool setVelocityToTarget();
    bool strikePlayer();
    // The developer's test order: a "goto" task to (72, 72, 32), 100 thoughts away, urgent.
    bool goToOneEleven();

    static bool bootup();
    void do_say(const std::string& word, const platform::core::Dynamic& arguments, const platform::core::Dynamic& data);
    // The owner's unique name ("" without owner).
    std::string ownerName() const;

    // Copies of lists walked while the walk calls out, one per depth of nesting (a brain that
    // hears may shout in turn); each is emptied after its walk and keeps its capacity.
    template <class T>
    struct WalkCopies {
        std::deque<std::vector<std::shared_ptr<T>>> lists;
        std::size_t depth = 0;
    };

    struct State {
        // Row and wide column of the cell that last blocked a sight line.
        std::int32_t rayTileR = 0;
        std::int32_t rayTileC = 0;
        // Interned event names: the loop detector compares ids, not texts.
        std::unordered_map<std::string, std::int32_t> eventIds;
        std::vector<std::string> eventNames;
        // The scoring callables of `priorityFunction`, by priority.
        std::vector<std::pair<std::int32_t, platform::core::Dynamic>> priorityFunctions;
        WalkCopies<Mobile> hearers;
        WalkCopies<VGraphNode> soundCells;
        WalkCopies<ActiveAction> soundActions;
    };
    static State& state();
    static void resetStatics();
    static std::int32_t eventId(const std::string& event);

protected:
    // The task kept in `slot`, set up as if made anew, when nothing but the slot holds it (no
    // queue, no current task, no caller): tasks made at every scan then cost nothing. Otherwise a
    // new task, which the slot keeps from then on.
    std::shared_ptr<AITask> reuseTask(std::shared_ptr<AITask>& slot, std::string_view event, std::int32_t delay,
                                      const platform::core::Dynamic& scoring,
                                      const platform::core::Dynamic& isDone = platform::core::Dynamic(),
                                      platform::core::Dynamic parameters = platform::core::Dynamic());
    // The done test `huntCheck` of this brain as a callable, made once.
    const platform::core::Dynamic& huntDone();

private:
    // The think step; `make` (null for no task) makes the task of `event` when it is queued.
    std::shared_ptr<AITask> thinkStep(std::string_view event, const TaskMaker* make, bool sortQueue, bool executeNow,
                                      bool allowDuplicate);
    platform::core::Dynamic huntDoneFunction;

    enum class Crossing { Done, NoConnection, NoCell, NoPath };
    // Sets the in-sector path to the doorway into `next` and one step beyond it.
    Crossing crossDoorway(const std::shared_ptr<Sector>& next, const char* noConnection, const char* noCell,
                          bool talk);
    // The owner's name without the report of `uniqueName` (for text forms).
    std::string progName() const;
    void notOverridden(const char* code);
    std::int32_t thinkDepth = 0;
};
