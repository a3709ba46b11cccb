// Scene 43 in a real window under an X server of our own, with GL: xdotool turns an effect on,
// picks the two effects of files, replays the scene with a transition and pulls the joystick's
// knob (tests/data/input/transitions-window.txt). The trace tells what the scene did; with GL no
// effect reports shaders unsupported, a program that failed to build or a pass left showing its
// input. The game runs in lockstep with the test (each event read by the frame it is typed
// before, on the game's own clock), so the scene's lines are those of the headless run of the
// same input, in the same order, and its last picture is that run's.
#include "../support/ChildProcess.h"
#include "../support/GoldenPicture.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

// Named, not anonymous: the test build compiles this file in one unit with others.
namespace transitionswindow {

const std::string GAME = std::string(ORVINT_TESTGAMES_DIR) + "/transitions";
const std::string INPUT = std::string(ORVINT_TEST_DATA_DIR) + "/input/transitions-window.txt";
// The run's length: the knob let go and a while after.
constexpr int FRAMES = 190;

bool has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

// The scene's own lines, in order: its plays, picks, effects, replays and the stick's reports.
std::vector<std::string> sceneLines(const std::string& output) {
    static const std::regex line(R"((transitions test ready|transition: |effect: |replay with |joystick: )[^\n]*)");
    std::vector<std::string> lines;
    for (std::sregex_iterator i(output.begin(), output.end(), line), end; i != end; ++i) lines.push_back(i->str());
    return lines;
}

TEST(TransitionsWindow, EffectsTransitionsAndTheJoystickRunWithGL) {
    const auto dir = std::filesystem::path(::testing::TempDir());
    const auto headlessShot = dir / "transitions-headless.png", windowShot = dir / "transitions-window.png";
    for (const auto& f : {headlessShot, windowShot}) std::filesystem::remove(f);
    std::string headless;
    ASSERT_EQ(e2e::run({e2e::ORVINT, "--headless", "--frames", std::to_string(FRAMES), "--data-dir", GAME, "--scene", "43",
                        "--input", INPUT, "--screenshot", headlessShot.string()},
                       headless, {"SDL_AUDIODRIVER=dummy"}),
              0)
        << headless;

    e2e::LockstepDrive r;
    ASSERT_TRUE(r.display.ready());
    const bool mapped = r.start({e2e::ORVINT, "--data-dir", GAME, "--scene", "43", "--screenshot", windowShot.string()},
                                {"LIBGL_ALWAYS_SOFTWARE=1", "LP_NUM_THREADS=0", "MESA_SHADER_CACHE_DISABLE=true"});
    const auto input = e2e::typedInput(INPUT);
    ASSERT_FALSE(input.empty());
    const bool drove = mapped && r.expect("transitions test ready, play 1", input.front().frame) && r.play(input) &&
                       r.game->runTo(FRAMES);
    std::string output;
    ASSERT_NO_FATAL_FAILURE(r.finishCleanly(mapped, drove, output));

    // Sepia, the two effects of files, the replay with slide right and the effect off in the new
    // play; the knob pressed on its centre, pulled right past its travel, then up and right, let go.
    const std::vector<std::string> want = {
        "transitions test ready, play 1", "effect: sepia on",  "effect: posterize.frag on",
        "effect: ripple.glslx on",        "transition: slide right", "replay with slide right",
        "transitions test ready, play 2", "effect: ripple.glslx off", "joystick: 0.00, 180",
        "joystick: 1.00, 360",            "joystick: 1.00, 315",      "joystick: 0.00, 0"};
    EXPECT_EQ(sceneLines(output), want) << output;
    // The window's run is the headless run of the same input.
    EXPECT_EQ(sceneLines(headless), want) << headless;
    // With GL, no effect is refused, fails to build or shows its input unchanged, and each pick
    // and each play puts its effect in place of the one before.
    for (const char* fault : {"Shaders are not supported", "VALIDATE_STATUS", "shows its input unchanged",
                              "over an existing shader"})
        EXPECT_FALSE(has(output, fault)) << fault << ":\n" << output;
    // The stage itself (the effects are the GL pass's, and the last is off): the runners where the
    // steps since the replay put them, the knob let go, as the headless run's picture shows.
    testsupport::expectGoldenPicture(windowShot, headlessShot);
}

}  // namespace transitionswindow
