// The isometric engine's worker pool: `maxThreads` VThread records and a queue of tasks. Making it
// starts no thread; `runAllTasks` hands the queued tasks to free VThreads, at most `maxThreads` at
// once, joins them all (waits for each to finish) before it returns and reports an exception that
// escaped a task, on the calling (main) thread, as TP00. A VThread's system thread, once started,
// waits for the next run until the pool is destroyed, so a run starts no new thread. Tasks are plain C++ work: they never touch engine state, which
// is main-thread only, so scripts cannot queue one.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class VThread;

class VThreadPool : public platform::core::Object {
public:
    // n thread records, n kept within 1 .. MAX_THREADS (a count by name may be anything).
    explicit VThreadPool(std::int32_t n = 8);
    // Waits for the task each worker runs (a shared run's late worker included) before the
    // records go.
    ~VThreadPool() override;
    VThreadPool(const VThreadPool&) = delete;
    VThreadPool& operator=(const VThreadPool&) = delete;
    static constexpr std::int32_t MAX_THREADS = 256;

    std::int32_t maxThreads = 0;
    std::vector<std::shared_ptr<VThread>> threads;
    std::vector<std::function<void()>> tasks;

    void addTask(std::function<void()> task);
    // Runs every queued task once and empties the queue; returns when all have finished.
    void runAllTasks();
    // The same, the calling thread running `alongside` once the tasks are handed out (its share of
    // the work, so one wake-up fewer); an exception escaping it is reported as the task after the
    // queued ones.
    void runAllTasks(const std::function<void()>& alongside);
    // Runs `work` on the calling thread and on up to `helpers` free workers at once, for work that
    // shares itself out (each call takes what is left). Returns once the caller's call has
    // returned and every worker that began `work` has left it; a worker woken after that finds
    // the run closed and leaves without calling it, so a run never waits for a wake-up it no
    // longer needs (on a loaded machine that wait is longer than the work). The helpers are idle
    // workers, woken together by one call; a worker busy with a task is not one of them.
    // An exception escaping `work` on a worker is reported on the caller's thread as TP00.
    void runShared(const std::function<void()>& work, std::int32_t helpers);

    // What a shared run's workers see: the run open (its number, 0 when none is), how many are
    // inside it, the seats left, the work, what escaped it, and the bell the idle workers sleep
    // on. Shared with the workers' records, which a script may keep past the pool.
    struct Gate;

private:
    std::shared_ptr<Gate> gate;
    bool prepared = false;
    std::uint64_t sharedRuns = 0;
    // A run's own lists, kept from run to run so that a run allocates nothing once the pool has
    // seen as many tasks (the lighting runs the pool several times a frame).
    std::vector<std::function<void()>> running;
    std::vector<std::size_t> taskOf;
    std::vector<std::pair<std::size_t, std::string>> failures;
};
