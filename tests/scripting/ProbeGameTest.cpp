// The scripting test game end to end: the built program runs the probe scene headless with a
// scratch data directory, prints the transcript kept in tests/data/ and ends itself with status 0.
#include "../support/ChildProcess.h"
#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The lines of a run without their "File.cpp:123: " prefixes, so moving code does not change
// the transcript.
std::vector<std::string> withoutPositions(const std::string& text) {
    static const std::regex position(R"(^[A-Za-z0-9_]+\.(cpp|h):[0-9]+: )");
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(std::regex_replace(line, position, ""));
    return lines;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ProbeGame, PrintsTheTranscriptAndExitsWithStatusZero) {
    testsupport::TempDir data("orvint-probe-data");
    std::string output;
    const int status =
        e2e::run({e2e::ORVINT, "--headless", "--data-dir", std::string(ORVINT_TESTGAMES_DIR) + "/scripting"}, output,
                 {"XDG_DATA_HOME=" + data.path.string(), "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(status, 0) << output;
    const auto got = withoutPositions(output);
    const auto want = withoutPositions(readFile(std::string(ORVINT_TEST_DATA_DIR) + "/scripting-transcript.txt"));
    for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        const std::string g = i < got.size() ? got[i] : "<missing>";
        const std::string w = i < want.size() ? want[i] : "<missing>";
        ASSERT_EQ(g, w) << "line " << i + 1 << " of the run:\n" << output;
    }
}

}  // namespace
