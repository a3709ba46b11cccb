// The drawing test scene in a real window under an X server of our own: xdotool types on it and
// the scene's trace lines tell what the controls did. Of two held keys of one control, letting go
// of one keeps the control down; it is released once, when the second goes up. The game runs in
// lockstep with the test (each key read by the frame it is typed before, on the game's own
// clock), so the window's run is the headless run of the same keys given with --input: the same
// trace, the cursor stopping at the same point, the same last picture.
#include "../support/ChildProcess.h"
#include "../support/GoldenPicture.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

// Named, not anonymous: the test build compiles this file in one unit with others.
namespace drawingwindow {

const std::string GAME = std::string(ORVINT_TESTGAMES_DIR) + "/drawing";

int countOf(const std::string& text, const std::string& line) {
    int n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}

// The controls' trace lines of a run, in order.
std::vector<std::string> controlLines(const std::string& output) {
    static const std::regex line(R"(\w+ pressed|\w+ released|key up: \w+|cursor stops at -?\d+, -?\d+)");
    std::vector<std::string> lines;
    for (std::sregex_iterator i(output.begin(), output.end(), line), end; i != end; ++i) lines.push_back(i->str());
    return lines;
}

const std::string KEYS = std::string(ORVINT_TEST_DATA_DIR) + "/input/drawing-window.txt";
// The run's length: the last key up and a while standing.
constexpr int FRAMES = 160;

TEST(DrawingWindow, TypedKeysMoveTheCursorAndTwoKeysReleaseTheirControlOnce) {
    const auto dir = std::filesystem::path(::testing::TempDir());
    const auto headlessShot = dir / "drawing-headless.png", windowShot = dir / "drawing-window.png";
    for (const auto& f : {headlessShot, windowShot}) std::filesystem::remove(f);
    std::string headless;
    ASSERT_EQ(e2e::run({e2e::ORVINT, "--headless", "--frames", std::to_string(FRAMES), "--data-dir", GAME, "--scene", "42",
                        "--input", KEYS, "--screenshot", headlessShot.string()},
                       headless, {"SDL_AUDIODRIVER=dummy"}),
              0)
        << headless;

    e2e::LockstepDrive r;
    ASSERT_TRUE(r.display.ready());
    const bool mapped = r.start({e2e::ORVINT, "--data-dir", GAME, "--scene", "42", "--screenshot", windowShot.string()}, {});
    const auto keys = e2e::typedInput(KEYS);
    ASSERT_FALSE(keys.empty());
    const bool drove = mapped && r.expect("drawing test ready", keys.front().frame) && r.play(keys) &&
                       r.game->runTo(FRAMES);
    std::string output;
    ASSERT_NO_FATAL_FAILURE(r.finishCleanly(mapped, drove, output));

    // "right" is pressed once and released once, after the second key went up.
    EXPECT_EQ(countOf(output, "right pressed"), 1) << output;
    EXPECT_EQ(countOf(output, "right released"), 1) << output;
    EXPECT_EQ(countOf(output, "action1 pressed"), 1) << output;
    EXPECT_EQ(countOf(output, "down pressed"), 1) << output;
    const auto arrowUp = output.find("key up: RIGHT");
    const auto letterUp = output.find("key up: D");
    const auto released = output.find("right released");
    ASSERT_NE(arrowUp, std::string::npos) << output;
    ASSERT_NE(letterUp, std::string::npos) << output;
    EXPECT_LT(arrowUp, letterUp) << output;
    EXPECT_GT(released, letterUp) << "the control let go while the letter was still held:\n" << output;

    // The same keys at the same frames as the headless run's: the same lines, the cursor stopping
    // at the same points, and the same picture (the headless run's is this run's golden).
    EXPECT_EQ(controlLines(output), controlLines(headless)) << "window:\n" << output << "\nheadless:\n" << headless;
    testsupport::expectGoldenPicture(windowShot, headlessShot);
}

}  // namespace drawingwindow
