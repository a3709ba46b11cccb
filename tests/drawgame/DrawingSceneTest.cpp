// The drawing and input test game (tests/data/content/drawing, built into
// <build>/testgames/drawing) run by a whole engine in the test, its clock stepped by hand: keys,
// the mouse, the wheel and a virtual gamepad go into SDL's queue at fixed frames, the application
// pumps them onto the stage, and screenshots at fixed frames are compared pixel for pixel with
// the golden images in tests/data/drawing/. ORVINT_WRITE_GOLDENS=1 writes the goldens instead.
#include "../support/InProcessGame.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Scene.h"
#include "platform/app/Application.h"
#include "platform/assets/PlatformDecoders.h"
#include "platform/audio/Mixer.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/io/Files.h"
#include "platform/time/Clock.h"
#include "platform/time/Timer.h"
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

const std::string GAME = std::string(ORVINT_TESTGAMES_DIR) + "/drawing";
const std::string GOLDENS = std::string(ORVINT_TEST_DATA_DIR) + "/drawing";

using testsupport::pushKey;
using testsupport::pushMouseMove;
using testsupport::pushWheel;

class DrawingScene : public testsupport::InProcessGame {
protected:
    DrawingScene() : InProcessGame(GAME, GOLDENS) {}
    ~DrawingScene() override {
        if (pad) SDL_JoystickClose(pad);
        if (padIndex >= 0) SDL_JoystickDetachVirtual(padIndex);
    }

    void start() { InProcessGame::start(320, 240, 42); }

    // A gamepad (six axes, fifteen buttons, the D-pad among them), the first the engine sees
    // (device 0); its D-pad arrives as hat 0.
    void plugPad() {
        padIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
        ASSERT_GE(padIndex, 0) << SDL_GetError();
        pad = SDL_JoystickOpen(padIndex);
        ASSERT_NE(pad, nullptr) << SDL_GetError();
    }

    // Runs frames 1 .. last of 1000/60 ms each; before each frame's events are pumped, the script
    // of that frame runs; after its drawing, the screenshot of that frame is taken.
    void run(int last, const std::map<int, std::function<void()>>& script, const std::vector<int>& shots) {
        for (int frame = 1; frame <= last; ++frame) {
            if (auto it = script.find(frame); it != script.end()) it->second();
            if (pad) SDL_JoystickUpdate();
            InProcessGame::frame();
            for (int s : shots)
                if (s == frame) compare(frame);
        }
    }

    void compare(int frame) { compareWithGolden(screenshot(), "frame-" + std::to_string(frame) + ".png", "drawing"); }

    ActorPtr cursor() { return engine->getActor(0); }

    SDL_Joystick* pad = nullptr;
    int padIndex = -1;
};

TEST_F(DrawingScene, KeysMouseWheelAndGamepadDriveTheSceneAsTheGoldensShow) {
    testsupport::TraceRecorder trace;
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(plugPad());
    const double x0 = cursor()->getX();
    const double y0 = cursor()->getY();
    double afterKeys = 0;
    run(150,
        {
            // Two keys on "right": letting go of one keeps the cursor moving.
            {10, [] { pushKey(true, SDLK_RIGHT, SDL_SCANCODE_RIGHT); }},
            {12, [] { pushKey(true, SDLK_d, SDL_SCANCODE_D); }},
            {20, [] { pushKey(false, SDLK_RIGHT, SDL_SCANCODE_RIGHT); }},
            {30, [] { pushKey(false, SDLK_d, SDL_SCANCODE_D); }},
            {31, [&] { afterKeys = cursor()->getX(); }},
            {40, [this] { SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_PRESSED); }},
            {60, [this] { SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_RELEASED); }},
            {70, [] { pushMouseMove(200, 120); }},
            {72, [] { pushWheel(1); }},
            {74, [] { pushWheel(1); }},
            {80, [] { pushKey(true, SDLK_SPACE, SDL_SCANCODE_SPACE); }},
            {84, [] { pushKey(false, SDLK_SPACE, SDL_SCANCODE_SPACE); }},
            {90, [this] { SDL_JoystickSetVirtualAxis(pad, 0, -16384); }},
            {110, [this] { SDL_JoystickSetVirtualAxis(pad, 0, 0); }},
            {120, [this] { SDL_JoystickSetVirtualButton(pad, 0, SDL_PRESSED); }},
            {124, [this] { SDL_JoystickSetVirtualButton(pad, 0, SDL_RELEASED); }},
        },
        {2, 25, 50, 86, 100, 150});
    EXPECT_GT(afterKeys, x0 + 20) << "the held letter kept the cursor moving after the arrow went up";
    EXPECT_GT(cursor()->getY(), y0) << "the hat moved the cursor down";
    EXPECT_LT(cursor()->getX(), afterKeys) << "the stick moved the cursor left";
    // One release of "right", when the second key went up.
    EXPECT_GT(Engine::state().cameraX, 0) << "the camera follows the cursor; it is at " << cursor()->getX();
    EXPECT_EQ(trace.count("right released"), 1);
    EXPECT_TRUE(trace.has("gamepad 0, 0"));
}

}  // namespace
