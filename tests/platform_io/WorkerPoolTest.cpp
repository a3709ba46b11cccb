// The worker pool's wait for idle, which a headless run on the frame clock makes each frame: it
// returns only when every task submitted before it, and every task those submitted, has finished,
// so their results are all posted to the main thread before the frame's drain.
#include "platform/io/MainThreadQueue.h"
#include "platform/io/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using platform::io::MainThreadQueue;
using platform::io::WorkerPool;

namespace {

TEST(WorkerPool, WaitIdleReturnsOnceEveryTaskAndItsFollowUpsHaveFinished) {
    WorkerPool::waitIdle();  // nothing submitted: returns at once
    MainThreadQueue::drain();
    std::atomic<int> done{0};
    for (int i = 0; i < 8; ++i) {
        WorkerPool::submit([&done] {
            // A task that submits another: the wait covers the follow-up too.
            WorkerPool::submit([&done] {
                ++done;
                MainThreadQueue::post([] {});
            });
            ++done;
        });
    }
    WorkerPool::waitIdle();
    EXPECT_EQ(done.load(), 16);
    EXPECT_EQ(MainThreadQueue::drain(), 8) << "every follow-up's result is posted before the drain";
}

// The program's end: the task that is running finishes (seeing stopping(), as a long transfer
// does) before the call returns; the pool takes tasks again afterwards.
TEST(WorkerPool, FinishRunningReturnsOnceTheRunningTaskHasFinished) {
    std::atomic<bool> started{false};
    std::atomic<bool> sawStopping{false};
    std::atomic<bool> finished{false};
    WorkerPool::submit([&] {
        started = true;
        while (!WorkerPool::stopping()) std::this_thread::yield();
        sawStopping = true;
        finished = true;
    });
    while (!started) std::this_thread::yield();
    WorkerPool::finishRunning();
    EXPECT_TRUE(finished.load());
    EXPECT_TRUE(sawStopping.load());
    EXPECT_FALSE(WorkerPool::stopping());

    std::atomic<int> done{0};
    WorkerPool::submit([&done] { ++done; });
    WorkerPool::waitIdle();
    EXPECT_EQ(done.load(), 1);
}

}  // namespace
