// The navigation test game end to end. Headless on the frame clock, scene 91's probe chases the
// target through the maze over the tile graph "Maze" and scene 92's builds the platforms' jump
// graphs; each prints the transcript kept in tests/data/nav-9x-transcript.txt. In a window of
// our own, scene 91 draws the maze graph: lines between tile centres and a dot on each.
#include "../support/ChildProcess.h"
#include "../support/Transcript.h"

#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string NAVIGATION = std::string(ORVINT_TESTGAMES_DIR) + "/navigation";

TEST(NavigationGameRun, EachSceneRunsHeadlessToItsEndAndPrintsItsTranscript) {
    struct Case {
        const char* scene;
        const char* lastLine;
    };
    const Case cases[] = {
        {"91", "TilePathProbe: step 520: the script is done"},
        {"92", "PlatformProbe: done"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("scene ") + c.scene);
        std::string output;
        const int status = e2e::run({e2e::ORVINT, "--headless", "--frames", "1000", "--data-dir", NAVIGATION, "--scene", c.scene},
                                    output, {"SDL_AUDIODRIVER=dummy"});
        EXPECT_EQ(status, 0) << output;
        EXPECT_NE(output.find(c.lastLine), std::string::npos) << output;
        EXPECT_EQ(output.find("event loop ended after"), std::string::npos) << "the frame limit ended the run:\n" << output;
        EXPECT_EQ(output.find("OrvintEngine Error"), std::string::npos) << output;
        testsupport::expectTranscript(output, std::string(ORVINT_TEST_DATA_DIR) + "/nav-" + c.scene + "-transcript.txt");
    }
}

}  // namespace
