// Scene 43 in a real window under an X server of our own, with GL: xdotool turns an effect on,
// picks the two effects of files, replays the scene with a transition and pulls the joystick's
// knob. The trace tells what the scene did; with GL no effect reports shaders unsupported, a
// program that failed to build or a pass left showing its input.
#include "../support/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

bool has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

TEST(TransitionsWindow, EffectsTransitionsAndTheJoystickRunWithGL) {
    e2e::DrivenDisplay display;
    ASSERT_TRUE(display.ready());
    const std::string& displayEnv = display.env;

    e2e::Child game = e2e::start(
        {e2e::ORVINT, "--data-dir", std::string(ORVINT_TESTGAMES_DIR) + "/transitions", "--scene", "43"},
        {displayEnv, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
         "LIBGL_ALWAYS_SOFTWARE=1", "LP_NUM_THREADS=0", "MESA_SHADER_CACHE_DISABLE=true"});
    ASSERT_GT(game.pid, 0);

    const bool mapped = display.waitForWindow();
    auto xdo = [&](std::vector<std::string> args) { display.xdo(std::move(args)); };
    auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    // Frames under the sanitizers and Mesa's software rasteriser can be slow, the one that builds
    // an effect's program most of all: two presses of one control within one frame count once,
    // so each key gets a good many frames to itself.
    auto key = [&](const char* name) {
        xdo({"keydown", name});
        pause(150);
        xdo({"keyup", name});
        pause(1500);
    };
    if (mapped) {
        display.focusWindow();
        pause(1500);
        // Sepia on, then back over the end of the list to the two effects of files; a replay
        // with the effect on, and off.
        key("1");
        key("Up");
        key("Up");
        key("Right");
        key("Return");
        pause(2500);
        key("1");
        xdo({"search", "--name", "^Orvint$", "mousemove", "--window", "%1", "272", "192", "mousedown", "1"});
        pause(200);
        xdo({"search", "--name", "^Orvint$", "mousemove", "--window", "%1", "292", "172"});
        pause(300);
        xdo({"mouseup", "1"});
        pause(300);
    }
    kill(game.pid, SIGTERM);
    std::string output;
    EXPECT_EQ(e2e::finish(game, output, 60), 0) << output;
    ASSERT_TRUE(mapped) << "no window titled Orvint was seen:\n" << output;

    EXPECT_TRUE(has(output, "effect: sepia on")) << output;
    EXPECT_TRUE(has(output, "effect: posterize.frag on")) << output;
    EXPECT_TRUE(has(output, "effect: ripple.glslx on")) << output;
    EXPECT_TRUE(has(output, "effect: ripple.glslx off")) << output;
    EXPECT_FALSE(has(output, "Shaders are not supported")) << output;
    EXPECT_FALSE(has(output, "VALIDATE_STATUS")) << output;
    EXPECT_FALSE(has(output, "shows its input unchanged")) << output;
    // Each pick and each play puts its effect in place of the one before.
    EXPECT_FALSE(has(output, "over an existing shader")) << output;
    EXPECT_TRUE(has(output, "replay with slide right")) << output;
    EXPECT_TRUE(has(output, "transitions test ready, play 2")) << output;
    EXPECT_TRUE(std::regex_search(output, std::regex("joystick: (0\\.[1-9]|1\\.00)"))) << output;
}

}  // namespace
