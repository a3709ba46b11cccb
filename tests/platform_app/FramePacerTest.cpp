#include "platform/app/FramePacer.h"
#include "platform/time/Clock.h"
#include "platform/time/ManualClock.h"

#include <gtest/gtest.h>

#include <vector>

using platform::app::FramePacer;
using platform::time::ManualClock;

namespace {

constexpr double INTERVAL = 1000.0 / 65;

// Runs frames whose work takes the given times; returns each frame's start time.
std::vector<double> run(FramePacer& pacer, ManualClock& clock, const std::vector<double>& work, bool started = false) {
    std::vector<double> starts;
    if (!started) pacer.start(clock.now());
    for (double w : work) {
        starts.push_back(clock.now());
        clock.advance(w);
        clock.sleepUntil(pacer.frameEnded(clock.now()));
    }
    return starts;
}

TEST(FramePacer, QuickFramesStartOneIntervalApart) {
    FramePacer pacer(65);
    ManualClock clock(1000);
    auto starts = run(pacer, clock, {1, 3, 0, 7, 2, 15});
    for (std::size_t i = 1; i < starts.size(); ++i) {
        EXPECT_NEAR(starts[i] - starts[i - 1], INTERVAL, 1e-9) << i;
    }
}

TEST(FramePacer, ASlightlyLateFrameIsMadeUpWithoutLosingThePhase) {
    FramePacer pacer(65);
    ManualClock clock(0);
    // The third frame's work overruns by 5 ms: the fourth starts at once, the fifth is back on
    // the schedule.
    auto starts = run(pacer, clock, {1, 1, INTERVAL + 5, 1, 1, 1});
    EXPECT_NEAR(starts[3], starts[2] + INTERVAL + 5, 1e-9);
    EXPECT_NEAR(starts[4], 4 * INTERVAL, 1e-9);
    EXPECT_NEAR(starts[5], 5 * INTERVAL, 1e-9);
}

TEST(FramePacer, AFrameBlockedForSecondsIsNotFollowedByABurst) {
    FramePacer pacer(65);
    ManualClock clock(0);
    auto starts = run(pacer, clock, {1, 1, 5000, 1, 1, 1});
    // One frame right after the block, then the normal rate again.
    EXPECT_NEAR(starts[3], starts[2] + 5000, 1e-9);
    EXPECT_NEAR(starts[4] - starts[3], INTERVAL, 1e-9);
    EXPECT_NEAR(starts[5] - starts[4], INTERVAL, 1e-9);
}

TEST(FramePacer, FramesSlowerThanTheRateNeverSleep) {
    // Vsync at 60 Hz pacing a 65 fps loop: the pacer must add no wait of its own.
    FramePacer pacer(65);
    ManualClock clock(0);
    run(pacer, clock, std::vector<double>(200, 1000.0 / 60));
    EXPECT_NEAR(clock.slept, 0, 1e-9);
}

TEST(FramePacer, RateZeroDoesNotPace) {
    FramePacer pacer(0);
    ManualClock clock(0);
    run(pacer, clock, {1, 1, 1});
    EXPECT_EQ(clock.now(), 3);
    EXPECT_EQ(pacer.getInterval(), 0);
}

TEST(FramePacer, ANewRateAppliesFromTheFrameAlreadyDue) {
    FramePacer pacer(65);
    ManualClock clock(0);
    run(pacer, clock, {1, 1});
    pacer.setFrameRate(10);
    auto starts = run(pacer, clock, {1, 1, 1}, true);
    EXPECT_NEAR(starts[0], 2 * INTERVAL, 1e-9);
    EXPECT_NEAR(starts[1] - starts[0], 100, 1e-9);
    EXPECT_NEAR(starts[2] - starts[1], 100, 1e-9);
}

}  // namespace
