// The drawing and input test game (tests/data/content/drawing, built into
// <build>/testgames/drawing) run by a whole engine in the test, its clock stepped by hand: keys,
// the mouse, the wheel and a virtual gamepad go into SDL's queue at fixed frames, the application
// pumps them onto the stage, and screenshots at fixed frames are compared pixel for pixel with
// the golden images in tests/data/drawing/. ORVINT_WRITE_GOLDENS=1 writes the goldens instead.
#include "../support/EngineTestSupport.h"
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

void pushKey(bool down, SDL_Keycode sym, SDL_Scancode code) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
}

void pushMouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

void pushWheel(int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = dy;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

std::vector<std::uint32_t> pixels(const BitmapData& b) {
    std::vector<std::uint32_t> out;
    out.reserve(static_cast<std::size_t>(b.getWidth()) * static_cast<std::size_t>(b.getHeight()));
    for (int y = 0; y < b.getHeight(); ++y)
        for (int x = 0; x < b.getWidth(); ++x) out.push_back(b.getPixel32(x, y));
    return out;
}

class DrawingScene : public ::testing::Test {
protected:
    DrawingScene() : previous(platform::io::Files::gameDirectory()) {
        platform::assets::installPlatformDecoders();
        platform::io::Files::setGameDirectory(GAME);
        platform::time::Timer::setClock(&clock);
        app = std::make_unique<platform::app::Application>(true);
        app->setClock(&clock);
    }
    ~DrawingScene() override {
        platform::audio::Mixer::shared().stopAll();
        if (engine) engine->cleanup();
        engine.reset();
        if (stage) stage->removeChildren();
        Engine::state().stage = nullptr;
        if (pad) SDL_JoystickClose(pad);
        if (padIndex >= 0) SDL_JoystickDetachVirtual(padIndex);
        app.reset();
        platform::time::Timer::setClock(nullptr);
        models::GameModel::resetStatics();
        Data::resetStatics();
        platform::io::Files::setGameDirectory(previous);
    }

    void start() {
        // What start-up does before the engine: the configuration, the controls, the asset scale.
        Config::load();
        Input::loadInputConfig();
        Engine::state().SCALE = 1;
        Engine::state().IMG_BASE = "1x";
        root->logicalWidth = 320;
        root->logicalHeight = 240;
        stage = std::make_shared<platform::display::Stage>(320, 240, 0x000000);
        stage->addChild(root);
        Engine::state().stage = stage.get();
        app->getInput().setTarget(stage.get());
        engine = std::make_shared<Engine>(root.get());
        ASSERT_NE(engine->scene, nullptr);
        ASSERT_EQ(engine->scene->ID, 42);
    }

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
            app->pumpEvents();
            clock.advance(1000.0 / 60.0);
            engine->onUpdate(enterFrame);
            for (int s : shots)
                if (s == frame) compare(frame);
        }
    }

    void compare(int frame) {
        stage->render();
        const auto shot = stage->toBitmapData();
        const std::string name = "frame-" + std::to_string(frame) + ".png";
        const auto got = pixels(*shot);
        const auto png = platform::display::PngCodec::encode(got.data(), shot->getWidth(), shot->getHeight());
        if (const char* write = std::getenv("ORVINT_WRITE_GOLDENS"); write && std::string(write) == "1") {
            std::filesystem::create_directories(GOLDENS);
            std::ofstream(GOLDENS + "/" + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
            return;
        }
        std::ifstream in(GOLDENS + "/" + name, std::ios::binary);
        ASSERT_TRUE(in) << "no golden " << GOLDENS << "/" << name << " (ORVINT_WRITE_GOLDENS=1 writes it)";
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto want = platform::display::PngCodec::decode(bytes.data(), bytes.size(), name);
        ASSERT_EQ(want->getWidth(), shot->getWidth());
        ASSERT_EQ(want->getHeight(), shot->getHeight());
        const auto expected = pixels(*want);
        std::size_t differ = 0;
        std::size_t first = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (got[i] != expected[i] && differ++ == 0) first = i;
        }
        if (differ != 0) {
            const std::string actual = ::testing::TempDir() + "drawing-" + name;
            std::ofstream(actual, std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
            ADD_FAILURE() << name << ": " << differ << " pixels differ, the first at (" << first % 320 << ", "
                          << first / 320 << "); this run's picture is " << actual;
        }
    }

    ActorPtr cursor() { return engine->getActor(0); }

    std::filesystem::path previous;
    platform::time::ManualClock clock{1000};
    std::unique_ptr<platform::app::Application> app;
    platform::events::Event enterFrame{platform::events::Event::ENTER_FRAME};
    std::shared_ptr<testsupport::TestRoot> root = std::make_shared<testsupport::TestRoot>();
    std::shared_ptr<platform::display::Stage> stage;
    std::shared_ptr<Engine> engine;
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
