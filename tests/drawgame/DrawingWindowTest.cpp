// The drawing test scene in a real window under an X server of our own: xdotool types on it and
// the scene's trace lines tell what the controls did. Of two held keys of one control, letting go
// of one keeps the control down; it is released once, when the second goes up. (How far the
// cursor moves depends on the frame rate; the headless test checks that.)
#include "../support/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

int countOf(const std::string& text, const std::string& line) {
    int n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}

TEST(DrawingWindow, TypedKeysMoveTheCursorAndTwoKeysReleaseTheirControlOnce) {
    e2e::DrivenDisplay display;
    ASSERT_TRUE(display.ready());
    const std::string& displayEnv = display.env;

    e2e::Child game =
        e2e::start({e2e::ORVINT, "--data-dir", std::string(ORVINT_TESTGAMES_DIR) + "/drawing", "--scene", "42"},
                   {displayEnv, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_GT(game.pid, 0);

    const bool mapped = display.waitForWindow();
    auto xdo = [&](std::vector<std::string> args) { display.xdo(std::move(args)); };
    auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    if (mapped) {
        display.focusWindow();
        pause(500);
        xdo({"keydown", "Right"});
        pause(100);
        xdo({"keydown", "d"});
        pause(100);
        xdo({"keyup", "Right"});
        pause(700);
        xdo({"keyup", "d"});
        pause(300);
        xdo({"key", "space"});
        pause(300);
        xdo({"keydown", "Down"});
        pause(250);
        xdo({"keyup", "Down"});
        pause(300);
    }
    kill(game.pid, SIGTERM);
    std::string output;
    EXPECT_EQ(e2e::finish(game, output, 60), 0) << output;
    ASSERT_TRUE(mapped) << "no window titled Orvint was seen:\n" << output;

    // Frames under a loaded machine can be slow: what holds however the events fall into frames
    // is their order. "right" is pressed once and released once, after the second key went up.
    EXPECT_NE(output.find("drawing test ready"), std::string::npos) << output;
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
}

}  // namespace
