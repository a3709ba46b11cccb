// `MainThreadQueue`: the tasks workers post, run by the main thread's drain.
#include "platform/io/MainThreadQueue.h"

#include "platform/io/IoLog.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

namespace platform::io {

namespace {

// The mutex guards both vectors. nonEmpty is written under it too, but drain() and empty() read
// the flag without locking.
struct MainQueueState {
    std::mutex mutex;
    std::vector<MainThreadQueue::Task> pending;
    std::vector<MainThreadQueue::Task> running;  // kept to reuse its capacity
    std::atomic<bool> nonEmpty{false};
};

MainQueueState& mainQueue() {
    static MainQueueState state;
    return state;
}

}  // namespace

void MainThreadQueue::post(Task task) {
    auto& q = mainQueue();
    std::lock_guard lock(q.mutex);
    q.pending.push_back(std::move(task));
    q.nonEmpty = true;
}

int MainThreadQueue::drain() {
    auto& q = mainQueue();
    // The common frame has nothing queued: no lock, no allocation.
    if (!q.nonEmpty.load(std::memory_order_acquire)) return 0;
    std::vector<Task> batch;
    {
        std::lock_guard lock(q.mutex);
        // Two swaps hand over the tasks without allocating: batch first takes the spare buffer
        // from running, then trades it for the filled pending, so new posts go into the spare.
        batch.swap(q.running);
        batch.swap(q.pending);
        q.nonEmpty = false;
    }
    int count = 0;
    // Tasks run with the mutex released, so a task may itself call post().
    for (auto& task : batch) {
        ++count;
        try {
            task();
        } catch (const std::exception& e) {
            ioLog(std::string("Main-thread task failed: ") + e.what());
        }
    }
    // Destroys the tasks outside the lock and keeps the capacity, which then goes back to running
    // for the next drain.
    batch.clear();
    {
        std::lock_guard lock(q.mutex);
        if (q.running.capacity() < batch.capacity()) q.running.swap(batch);
    }
    return count;
}

bool MainThreadQueue::empty() { return !mainQueue().nonEmpty.load(std::memory_order_acquire); }
}  // namespace platform::io
