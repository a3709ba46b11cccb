// The worker pool: idle when made (no system thread), every queued task run once with at most
// maxThreads at a time, all finished on return, the workers kept for the next run, an escaped
// exception reported on the caller's thread; counts by name kept in range.
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/VThread.h"
#include "isometric/core/VThreadPool.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <unistd.h>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

std::size_t threadCount() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// Tasks that record how often each ran, how many ran at once and on which system threads (kernel
// ids, which the system does not hand out again soon, unlike a thread's handle).
struct Load {
    explicit Load(int n) : runs(static_cast<std::size_t>(n)), ran(static_cast<std::size_t>(n)) {}
    void queue(VThreadPool& pool) {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            pool.addTask([this, i] {
                const int now = ++running;
                int seen = peak.load();
                while (now > seen && !peak.compare_exchange_weak(seen, now)) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ran[i] = ::gettid();
                ++runs[i];
                --running;
            });
        }
    }
    std::vector<std::atomic<int>> runs;
    std::vector<pid_t> ran;
    std::atomic<int> running{0};
    std::atomic<int> peak{0};
};

TEST(VThreadPool, MakingThePoolStartsNoThread) {
    const std::size_t before = threadCount();
    VThreadPool pool(8);
    EXPECT_EQ(pool.maxThreads, 8);
    ASSERT_EQ(pool.threads.size(), 8u);
    EXPECT_TRUE(pool.tasks.empty());
    for (const auto& t : pool.threads) {
        EXPECT_FALSE(t->isRunning());
        EXPECT_FALSE(t->isDone());
    }
    EXPECT_EQ(threadCount(), before);
    pool.runAllTasks();  // nothing queued: still nothing started
    EXPECT_EQ(threadCount(), before);
}

// What the pool promises is judged from inside the tasks, not by counting the process's threads
// after a join: a worker that has finished and been joined may still be listed there a moment.
TEST(VThreadPool, EveryTaskRunsOnceWithAtMostMaxThreadsAtOnce) {
    struct Case {
        int threads;
        int tasks;
    };
    for (const Case c : {Case{8, 40}, Case{1, 5}, Case{3, 2}}) {
        VThreadPool pool(c.threads);
        std::set<pid_t> workers;
        auto check = [&](const Load& load) {
            for (const auto& r : load.runs) EXPECT_EQ(r.load(), 1) << c.threads << " threads";
            EXPECT_LE(load.peak.load(), c.threads);
            EXPECT_GE(load.peak.load(), 1);
            EXPECT_EQ(load.running.load(), 0);  // all finished before the return
            EXPECT_TRUE(pool.tasks.empty());
            for (const auto& t : pool.threads) EXPECT_FALSE(t->isRunning());
            for (const pid_t id : load.ran) {
                EXPECT_NE(id, ::gettid()) << "a task ran on the caller's thread";
                workers.insert(id);
            }
        };
        Load load(c.tasks);
        load.queue(pool);
        pool.runAllTasks();
        check(load);

        // The queue was emptied: a second run runs nothing again, and a third reuses the
        // waiting workers, so no run adds a system thread: over all runs at most one a record
        // that could have been busy.
        pool.runAllTasks();
        for (const auto& r : load.runs) EXPECT_EQ(r.load(), 1);
        Load again(c.tasks);
        again.queue(pool);
        pool.runAllTasks();
        check(again);
        EXPECT_LE(workers.size(), static_cast<std::size_t>(std::min(c.threads, c.tasks))) << c.threads << " threads";
    }
}

TEST(VThreadPool, AnEscapedExceptionIsReportedAndTheOtherTasksStillRun) {
    DrawStack::resetErrors();
    VThreadPool pool(2);
    std::atomic<int> ran{0};
    pool.addTask([&] { ++ran; });
    pool.addTask([] { throw std::runtime_error("boom"); });
    pool.addTask([] { throw 42; });
    pool.addTask([&] { ++ran; });
    pool.runAllTasks();
    EXPECT_EQ(ran.load(), 2);
    const auto& e = IsoErrors::state().errorStrings;
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0], "TP00: runAllTasks: task 1 failed: boom");
    EXPECT_EQ(e[1], "TP00: runAllTasks: task 2 failed: an exception of unknown type");
    EXPECT_TRUE(IsoErrors::state().errorState);
}

// A shared run: the caller and its helpers take pieces in turn until none is left; once it has
// returned no call of the work begins (a late worker finds the run closed); what escapes the work
// is reported.
TEST(VThreadPool, SharedRunTakesEveryPieceOnceAndNothingStartsAfterItReturns) {
    VThreadPool pool(4);
    for (int helpers : {0, 1, 4, 9}) {
        std::vector<std::atomic<int>> taken(500);
        std::atomic<std::size_t> next{0};
        std::atomic<int> calls{0};
        pool.runShared(
            [&] {
                ++calls;
                for (std::size_t k = next++; k < taken.size(); k = next++) ++taken[k];
            },
            helpers);
        for (const auto& t : taken) ASSERT_EQ(t.load(), 1) << helpers << " helpers";
        const int seen = calls.load();
        EXPECT_GE(seen, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(calls.load(), seen) << helpers << " helpers";
    }

    DrawStack::resetErrors();
    pool.runShared([] { throw std::runtime_error("boom"); }, 2);
    const auto& e = IsoErrors::state().errorStrings;
    ASSERT_GE(e.size(), 1u);
    for (const auto& line : e) EXPECT_EQ(line, "TP00: runShared: work failed: boom");
}

// Every helper asked for joins the run while it is open: a
// work that holds the run until as many threads as it asked for are inside sees them all, each a
// thread of its own, for one, two and all of the pool's workers; and again in the next run.
TEST(VThreadPool, SharedRunGetsEveryHelperItAskedFor) {
    VThreadPool pool(4);
    for (int helpers : {1, 2, 4, 4}) {
        // The last run's workers free again (a worker leaves the run before its record says so).
        for (const auto& t : pool.threads) t->join();
        std::mutex m;
        std::set<std::thread::id> seen;
        std::atomic<int> arrived{0};
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        pool.runShared(
            [&] {
                {
                    std::lock_guard<std::mutex> lock(m);
                    seen.insert(std::this_thread::get_id());
                }
                ++arrived;
                while (arrived.load() < helpers + 1 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
            },
            helpers);
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(helpers + 1)) << helpers << " helpers";
        EXPECT_TRUE(seen.count(std::this_thread::get_id()));
    }
}

// The idle workers are woken together, so the run itself must turn away those beyond its
// seats: a work that holds each call open long enough for every woken worker to come in sees no
// more threads than the caller and the helpers asked for. Tasks handed out after shared runs
// still reach the sleeping workers, and a record kept past its pool still goes cleanly.
TEST(VThreadPool, SharedRunTakesNoMoreHelpersThanAskedAndLeavesThePoolWhole) {
    auto pool = std::make_unique<VThreadPool>(4);
    for (int helpers : {0, 1, 2, 0}) {
        std::mutex m;
        std::set<std::thread::id> seen;
        pool->runShared(
            [&] {
                {
                    std::lock_guard<std::mutex> lock(m);
                    seen.insert(std::this_thread::get_id());
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            },
            helpers);
        EXPECT_LE(seen.size(), static_cast<std::size_t>(helpers + 1)) << helpers << " helpers";
        EXPECT_TRUE(seen.count(std::this_thread::get_id()));
    }

    Load load(8);
    load.queue(*pool);
    pool->runAllTasks();
    for (const auto& r : load.runs) EXPECT_EQ(r.load(), 1);
    for (const pid_t id : load.ran) EXPECT_NE(id, ::gettid());

    const std::shared_ptr<VThread> kept = pool->threads[0];
    pool.reset();
    EXPECT_FALSE(kept->isRunning());
}

TEST(VThreadPool, CountsByNameStayInRange) {
    const auto* info = platform::core::ClassRegistry::find("VThreadPool");
    ASSERT_NE(info, nullptr);
    struct Case {
        Dynamic n;
        int expected;
    };
    for (const Case& c : {Case{Dynamic(), 8}, Case{Dynamic(std::nan("")), 1}, Case{Dynamic(-3), 1},
                          Case{Dynamic(1e12), VThreadPool::MAX_THREADS}, Case{Dynamic(4.9), 4}}) {
        DynamicArray args{c.n};
        Dynamic pool(info->create(args));
        EXPECT_EQ(platform::core::getMember(pool, "maxThreads").numberOrZero(), c.expected);
        EXPECT_EQ(platform::core::getMember(pool, "threads").size(), static_cast<std::size_t>(c.expected));
        EXPECT_EQ(platform::core::getMember(pool, "tasks").numberOrZero(), 0);
    }
}

}  // namespace
