#include "platform/io/MainThreadQueue.h"

#include "platform/io/IoLog.h"
#include "platform/io/WorkerPool.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::io {

namespace {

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
        // Built first, so destroyed after the pool: workers may post until they are joined.
        mainQueue();
    }
    ~PoolState() {
        {
            std::lock_guard lock(mutex);
            stop = true;
            stopping = true;
            tasks.clear();
        }
        wake.notify_all();
        for (auto& t : threads) {
            if (t.joinable()) t.join();
        }
    }

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            ++idle;
            wake.wait(lock, [&] { return stop || !tasks.empty(); });
            --idle;
            if (stop) return;
            auto task = std::move(tasks.front());
            tasks.pop_front();
            ++busy;
            lock.unlock();
            try {
                task();
            } catch (const std::exception& e) {
                ioLog(std::string("Worker task failed: ") + e.what());
            } catch (...) {
                ioLog("Worker task failed");
            }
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
        batch.swap(q.running);
        batch.swap(q.pending);
        q.nonEmpty = false;
    }
    int count = 0;
    for (auto& task : batch) {
        ++count;
        try {
            task();
        } catch (const std::exception& e) {
            ioLog(std::string("Main-thread task failed: ") + e.what());
        }
    }
    batch.clear();
    {
        std::lock_guard lock(q.mutex);
        if (q.running.capacity() < batch.capacity()) q.running.swap(batch);
    }
    return count;
}

bool MainThreadQueue::empty() { return !mainQueue().nonEmpty.load(std::memory_order_acquire); }

void WorkerPool::submit(std::function<void()> task) {
    auto& p = pool();
    {
        std::lock_guard lock(p.mutex);
        if (p.stop) return;
        p.tasks.push_back(std::move(task));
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
    if (!p.stop) p.stopping = false;
}

void WorkerPool::waitIdle() {
    auto& p = pool();
    std::unique_lock lock(p.mutex);
    p.finished.wait(lock, [&] { return p.stop || (p.tasks.empty() && p.busy == 0); });
}

}  // namespace platform::io
