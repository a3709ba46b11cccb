// The worker pool's wait for idle, which a headless run on the frame clock makes each frame: it
// returns only when every task submitted before it, and every task those submitted, has finished,
// so their results are all posted to the main thread before the frame's drain.
#include "platform/io/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>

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

}  // namespace
