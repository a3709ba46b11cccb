// Scene 91's probe in the navigation test game, run in the test: it learns from the engine's root
// whether the run is headless, and only then plays its own input script (the target's first
// move at step 150); in a window the keys move the target.
#include "../support/InProcessGame.h"
#include "../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class TilePathProbeRun : public testsupport::InProcessGame, public ::testing::WithParamInterface<bool> {
protected:
    TilePathProbeRun() : InProcessGame(std::string(ORVINT_TESTGAMES_DIR) + "/navigation", "") {}
};

TEST_P(TilePathProbeRun, PlaysItsInputScriptOnlyWhenTheRootIsHeadless) {
    const bool headless = GetParam();
    testsupport::TraceRecorder trace;
    root->headless = headless;
    root->scene = 91;
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 91));
    // 100 frames of 1000/60 ms are 166 logic steps.
    for (int i = 0; i < 100; ++i) frame();
    const auto ready = std::find_if(trace.lines.begin(), trace.lines.end(), [](const std::string& l) {
        return l.rfind("TilePathProbe: chaser at ", 0) == 0;
    });
    ASSERT_NE(ready, trace.lines.end());
    EXPECT_EQ(ready->ends_with(" (input script)"), headless) << *ready;
    EXPECT_EQ(trace.has("TilePathProbe: step 150: target to (25,28)"), headless);
}

INSTANTIATE_TEST_SUITE_P(Root, TilePathProbeRun, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Headless" : "Windowed"; });

}  // namespace
