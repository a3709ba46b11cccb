// `WorkerPool`: the worker threads, grown on demand up to a fixed number, joined at the process's end.
#include "platform/io/WorkerPool.h"

#include "platform/io/IoLog.h"
#include "platform/io/MainThreadQueue.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::io {

namespace {

// The mutex guards every plain field here. stopping repeats the ending state as an atomic, so a
// long task can poll it without taking the lock.
struct PoolState {
    static constexpr unsigned MAX_THREADS = 16;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    std::vector<std::thread> threads;
    unsigned idle = 0;
    unsigned busy = 0;  // tasks taken and not yet finished
    std::condition_variable finished;
    bool stop = false;
    std::atomic<bool> stopping{false};

    PoolState() {
        // The main-thread queue's state is built first (empty() builds it), so it is destroyed
        // after the pool: workers may post until they are joined.
        MainThreadQueue::empty();
    }
    ~PoolState() {
        {
            std::lock_guard lock(mutex);
            stop = true;
            stopping = true;
            tasks.clear();
        }
        wake.notify_all();
        // Joined with the mutex released, because a worker finishing its task must lock it again
        // before it can see stop and return.
        for (auto& t : threads) {
            if (t.joinable()) t.join();
        }
    }

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            ++idle;
            // The predicate covers a notification sent before this worker began to wait, as well
            // as spurious wake-ups.
            wake.wait(lock, [&] { return stop || !tasks.empty(); });
            --idle;
            if (stop) return;
            auto task = std::move(tasks.front());
            tasks.pop_front();
            // Counted under the same lock as the pop, so a waiter can't find the queue empty and
            // busy at 0 while a task is in hand.
            ++busy;
            lock.unlock();
            try {
                task();
            } catch (const std::exception& e) {
                ioLog(std::string("Worker task failed: ") + e.what());
            } catch (...) {
                ioLog("Worker task failed");
            }
            // Destroys what the task captured before busy drops and outside the lock, so
            // waitIdle() returns only after those captures are released.
            task = nullptr;
            lock.lock();
            --busy;
            if (busy == 0 && tasks.empty()) finished.notify_all();
        }
    }
};

PoolState& pool() {
    static PoolState state;
    return state;
}

}  // namespace

void WorkerPool::submit(std::function<void()> task) {
    auto& p = pool();
    {
        std::lock_guard lock(p.mutex);
        if (p.stop) return;
        p.tasks.push_back(std::move(task));
        // idle still counts a worker that was notified but has not woken. With one such worker and
        // a second task queued, 1 < 2 starts another thread instead of leaving the second task to
        // wait.
        if (p.idle < p.tasks.size() && p.threads.size() < PoolState::MAX_THREADS) {
            p.threads.emplace_back([&p] { p.run(); });
        }
    }
    p.wake.notify_one();
}

bool WorkerPool::stopping() { return pool().stopping.load(); }

void WorkerPool::finishRunning() {
    auto& p = pool();
    std::unique_lock lock(p.mutex);
    p.tasks.clear();
    p.stopping = true;
    p.finished.wait(lock, [&] { return p.stop || (p.tasks.empty() && p.busy == 0); });
    // The flag is only raised for the wait; it stays up if the pool's destructor has begun.
    if (!p.stop) p.stopping = false;
}

void WorkerPool::waitIdle() {
    auto& p = pool();
    std::unique_lock lock(p.mutex);
    p.finished.wait(lock, [&] { return p.stop || (p.tasks.empty() && p.busy == 0); });
}

}  // namespace platform::io
