// The scripting test game end to end: the built program runs the probe scene headless with a
// scratch data directory, prints the transcript kept in tests/data/ and ends itself with status 0.
#include "../support/ChildProcess.h"
#include "../support/TempDir.h"
#include "../support/Transcript.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ProbeGame, PrintsTheTranscriptAndExitsWithStatusZero) {
    testsupport::TempDir data("orvint-probe-data");
    std::string output;
    const int status =
        e2e::run({e2e::ORVINT, "--headless", "--data-dir", std::string(ORVINT_TESTGAMES_DIR) + "/scripting"}, output,
                 {"XDG_DATA_HOME=" + data.path.string(), "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(status, 0) << output;
    testsupport::expectTranscript(output, std::string(ORVINT_TEST_DATA_DIR) + "/scripting-transcript.txt");
}

}  // namespace
