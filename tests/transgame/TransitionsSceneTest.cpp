// The transitions and effects test game (tests/data/content/transitions, built into
// <build>/testgames/transitions) run by a whole engine in the test, its clock stepped by hand:
// keys and the mouse go into SDL's queue at fixed frames, the application pumps them onto the
// stage, and screenshots at fixed frames are compared pixel for pixel with the golden images in
// tests/data/transitions/. ORVINT_WRITE_GOLDENS=1 writes the goldens instead.
#include "../support/InProcessGame.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Joystick.h"
#include "com/quorbel/models/Scene.h"
#include "platform/app/Application.h"
#include "platform/assets/PlatformDecoders.h"
#include "platform/audio/Mixer.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/io/Files.h"
#include "platform/time/Clock.h"
#include "platform/time/Timer.h"
#include "scripts/enginetest/TransitionsTest.h"
#include "../support/TreePaths.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace com::quorbel;
using platform::display::BitmapData;
using scripts::enginetest::TransitionsTest;

const std::string GAME = std::string(ORVINT_TESTGAMES_DIR) + "/transitions";
const std::string GOLDENS = std::string(ORVINT_TEST_DATA_DIR) + "/transitions";
constexpr int W = 320, H = 240;

using testsupport::pushButton;
using testsupport::pushKey;
using testsupport::pushMouseMove;

// The pixels of a rectangle of a frame, row by row.
std::vector<std::uint32_t> crop(const std::vector<std::uint32_t>& frame, int x0, int y0, int w, int h) {
    std::vector<std::uint32_t> out;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) out.push_back(frame[static_cast<std::size_t>(y * W + x)]);
    return out;
}

class TransitionsScene : public testsupport::InProcessGame {
protected:
    TransitionsScene() : InProcessGame(GAME, GOLDENS) {}
    // The stick listens on the stage: it leaves before the stage goes.

    void start() { InProcessGame::start(W, H, 43); }

    // Runs frames 1 .. last of 1000/60 ms each; before each frame's events are pumped, the step
    // of that frame runs; after its drawing, the named frame is kept.
    void run(int last, const std::map<int, std::function<void()>>& steps, const std::map<int, std::string>& shots) {
        for (int frame = 1; frame <= last; ++frame) {
            if (auto it = steps.find(frame); it != steps.end()) it->second();
            InProcessGame::frame();
            if (auto it = shots.find(frame); it != shots.end()) frames[it->second] = screenshot();
        }
    }

    void compare(const std::string& shot) {
        ASSERT_TRUE(frames.count(shot)) << shot << " was not taken";
        compareWithGolden(frames[shot], "frame-" + shot + ".png", "transitions");
    }

    std::map<std::string, std::vector<std::uint32_t>> frames;
};

// A press on frame f, its release two frames later.
void tap(std::map<int, std::function<void()>>& steps, int f, SDL_Keycode sym, SDL_Scancode code) {
    steps[f] = [sym, code] { pushKey(true, sym, code); };
    steps[f + 2] = [sym, code] { pushKey(false, sym, code); };
}

TEST_F(TransitionsScene, ControlsPickAndReplayTransitionsAndEffectsAndTheJoystickFollowsTheMouse) {
    testsupport::TraceRecorder trace;
    ASSERT_NO_FATAL_FAILURE(start());
    // Each half of a replay lasts 30 frames; a replay is asked for on the frame after "enter".
    std::map<int, std::function<void()>> steps;
    // Seven times "right": slide right .. blinds.
    for (int i = 0; i < 7; ++i) tap(steps, 4 + 4 * i, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    tap(steps, 40, SDLK_RETURN, SDL_SCANCODE_RETURN);  // blinds: out 41..71, in 71..101
    tap(steps, 110, SDLK_RIGHT, SDL_SCANCODE_RIGHT);   // pixelize
    tap(steps, 114, SDLK_RETURN, SDL_SCANCODE_RETURN);  // pixelize: out 115..145, in 145..175
    // An effect: "down" picks the second, "1" turns it on (headless: traced, the frame unchanged).
    tap(steps, 190, SDLK_DOWN, SDL_SCANCODE_DOWN);
    tap(steps, 194, SDLK_1, SDL_SCANCODE_1);
    tap(steps, 198, SDLK_UP, SDL_SCANCODE_UP);
    tap(steps, 202, SDLK_1, SDL_SCANCODE_1);
    // The knob: pressed on the stick's centre, pulled to the right and up, let go.
    const int cx = static_cast<int>(TransitionsTest::JOYSTICK_X), cy = static_cast<int>(TransitionsTest::JOYSTICK_Y);
    steps[210] = [=] { pushButton(true, cx, cy); };
    steps[212] = [=] { pushMouseMove(cx + 20, cy, true); };
    steps[214] = [=] { pushMouseMove(cx + 20, cy - 20, true); };
    steps[218] = [=] { pushButton(false, cx + 20, cy - 20); };
    run(222, steps,
        {{2, "filters"},
         {39, "before-blinds"},
         {56, "blinds-half"},
         {105, "after-blinds"},
         {130, "pixelize-half"},
         {188, "before-effect"},
         {196, "effect-on"},
         {216, "joystick-pulled"},
         {222, "joystick-let-go"}});

    // The picks, in order, and the two replays.
    const std::vector<std::string> picks = {"transition: slide right", "transition: slide up",
                                            "transition: slide down", "transition: rectangle",
                                            "transition: circle",     "transition: bubbles",
                                            "transition: blinds",     "replay with blinds",
                                            "transition: pixelize",   "replay with pixelize",
                                            "effect: grayscale off",  "effect: grayscale on",
                                            "effect: sepia on",       "effect: sepia off"};
    std::vector<std::string> seen;
    for (const auto& line : trace.lines)
        if (line.rfind("transition: ", 0) == 0 || line.rfind("replay with ", 0) == 0 || line.rfind("effect: ", 0) == 0)
            seen.push_back(line);
    EXPECT_EQ(seen, picks);
    EXPECT_EQ(trace.count("transitions test ready, play 3"), 1) << "the scene was replayed twice";
    EXPECT_GE(trace.count("Shaders are not supported on this platform."), 2)
        << "turning an effect on and picking another while on both reach the engine";

    // Mid-way through a replay the screen is neither the old scene nor the new one.
    EXPECT_NE(frames["blinds-half"], frames["before-blinds"]);
    EXPECT_NE(frames["blinds-half"], frames["after-blinds"]);
    // The replay shows a new play: the panel's colour changed.
    EXPECT_NE(crop(frames["before-blinds"], 220, 4, 96, 40), crop(frames["after-blinds"], 220, 4, 96, 40));

    // Without GL the effect leaves the frame as it was (the swatches do not move).
    EXPECT_EQ(crop(frames["effect-on"], 20, 150, 176, 32), crop(frames["before-effect"], 20, 150, 176, 32));

    // The grey swatch: every pixel has equal channels, and not all the same grey.
    const auto grey = crop(frames["filters"], 20, 150, 32, 32);
    for (const std::uint32_t p : grey) {
        ASSERT_EQ((p >> 16) & 0xFF, (p >> 8) & 0xFF) << std::hex << p;
        ASSERT_EQ((p >> 8) & 0xFF, p & 0xFF) << std::hex << p;
    }
    EXPECT_NE(grey.front(), grey.back());

    // The joystick's reports: pressed on its centre, pulled right past its travel (the stick's
    // directions run above 0 up to 360), then up and right, let go.
    std::vector<std::string> stick;
    for (const auto& line : trace.lines)
        if (line.rfind("joystick: ", 0) == 0) stick.push_back(line);
    EXPECT_EQ(stick, (std::vector<std::string>{"joystick: 0.00, 180", "joystick: 1.00, 360", "joystick: 1.00, 315",
                                               "joystick: 0.00, 0"}));
    EXPECT_NE(crop(frames["joystick-pulled"], 240, 160, 64, 64), crop(frames["joystick-let-go"], 240, 160, 64, 64));

    for (const char* shot : {"blinds-half", "pixelize-half", "filters", "joystick-pulled"}) compare(shot);
}

// Made and started by name without a running game, as scripts may: traced, nothing else.
TEST(TestDriversByName, InitWithoutAnEngineIsTracedAndDoesNothing) {
    using platform::core::ClassRegistry;
    const struct {
        const char* className;
        const char* trace;
    } drivers[] = {
        {"scripts.enginetest.TransitionsTest", "transitions test: there is no engine; nothing to drive"},
        {"scripts.enginetest.DrawingTest", "drawing test: there is no engine; nothing to drive"},
    };
    for (const auto& d : drivers) {
        testsupport::TraceRecorder trace;
        platform::core::DynamicArray none;
        const auto driver = ClassRegistry::create(d.className, none);
        ASSERT_NE(driver, nullptr) << d.className;
        const auto* info = ClassRegistry::find(d.className);
        ASSERT_NE(info, nullptr) << d.className;
        info->callMethod(*driver, "init", none);
        EXPECT_TRUE(trace.has(d.trace)) << d.className;
    }
    EXPECT_EQ(models::Joystick::find(TransitionsTest::JOYSTICK), nullptr);
}

}  // namespace
