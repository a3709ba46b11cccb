// Scene 91's probe in the navigation test game, run in the test: it learns from the engine's root
// whether the run is headless, and only then plays its own input script (the target's first
// move at step 150); in a window the keys move the target.
#include "../support/InProcessGame.h"
#include "../support/TraceRecorder.h"
#include "../support/TreePaths.h"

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

// The graph is drawn once and shown every frame: a frame after the graph changes must show the
// new graph. Tile (25, 1) lies in a corner far from the chaser's road at these steps: its
// diagonal to (24, 2) goes when the diagonals are turned off at step 300, its line to (25, 2)
// goes while "Maze" is deleted (steps 430 to 434) and comes back with the rebuilt graph.
class TilePathProbePicture : public testsupport::InProcessGame {
protected:
    TilePathProbePicture() : InProcessGame(std::string(ORVINT_TESTGAMES_DIR) + "/navigation", "") {}
};

TEST_F(TilePathProbePicture, AChangedGraphShowsInTheNextFrame) {
    testsupport::TraceRecorder trace;
    root->headless = true;
    root->scene = 91;
    ASSERT_NO_FATAL_FAILURE(start(480, 432, 91));
    const int diagonal = 404 * 480 + 28, straight = 408 * 480 + 32;
    // The floor's own grey, untouched by any line.
    auto drawn = [](std::uint32_t c) { return (c & 0xFFFFFF) != 0x30343C; };
    auto until = [&](const std::string& prefix) {
        auto seen = [&] {
            return std::any_of(trace.lines.begin(), trace.lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
        };
        for (int i = 0; i < 600 && !seen(); ++i) frame();
        ASSERT_TRUE(seen()) << prefix;
        frame();
    };
    struct Case {
        const char* after;
        bool diagonalShown, straightShown;
    };
    const Case cases[] = {
        {"TilePathProbe: step 0: graph Maze of", true, true},
        {"TilePathProbe: step 300: graph Maze of", false, true},
        {"TilePathProbe: step 430: graph Maze deleted", false, false},
        {"TilePathProbe: step 435: graph Maze of", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        ASSERT_NO_FATAL_FAILURE(until(c.after));
        const auto shot = screenshot();
        EXPECT_EQ(drawn(shot[diagonal]), c.diagonalShown) << std::hex << shot[diagonal];
        EXPECT_EQ(drawn(shot[straight]), c.straightShown) << std::hex << shot[straight];
    }
}

INSTANTIATE_TEST_SUITE_P(Root, TilePathProbeRun, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Headless" : "Windowed"; });

}  // namespace
