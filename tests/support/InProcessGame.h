// A compiled test game run by a whole engine inside the test, its clock stepped by hand: input
// goes into SDL's queue, the headless application pumps it onto the stage, and screenshots are
// compared pixel for pixel with golden PNGs (ORVINT_WRITE_GOLDENS=1 writes them instead).
#pragma once

#include "EngineTestSupport.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Scene.h"
#include "platform/app/Application.h"
#include "platform/assets/PlatformDecoders.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Random.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/io/Files.h"
#include "platform/time/Clock.h"
#include "platform/time/ManualClock.h"
#include "platform/time/Timer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

inline void pushKey(bool down, SDL_Keycode sym, SDL_Scancode code) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
}

inline void pushMouseMove(int x, int y, bool held = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = held ? SDL_BUTTON_LMASK : 0;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

inline void pushButton(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

inline void pushWheel(int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = dy;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

inline std::vector<std::uint32_t> pixels(const platform::display::BitmapData& b) {
    std::vector<std::uint32_t> out;
    out.reserve(static_cast<std::size_t>(b.getWidth()) * static_cast<std::size_t>(b.getHeight()));
    for (int y = 0; y < b.getHeight(); ++y)
        for (int x = 0; x < b.getWidth(); ++x) out.push_back(b.getPixel32(x, y));
    return out;
}

class InProcessGame : public ::testing::Test {
protected:
    // `game`: a compiled game directory; `goldens`: where its screenshots' PNGs live.
    InProcessGame(std::string game, std::string goldens)
        : goldenDir(std::move(goldens)), previous(platform::io::Files::gameDirectory()) {
        // The game's rolls (blows, wanders, attacks) from one seed: drawn from the system, as a
        // run without --seed does, one run in forty saw a different fight.
        platform::core::Random::seed(1);
        platform::assets::installPlatformDecoders();
        platform::io::Files::setGameDirectory(game);
        platform::time::Timer::setClock(&clock);
        app = std::make_unique<platform::app::Application>(true);
        app->setClock(&clock);
    }
    // A fixture's own listeners on the stage and its devices let go in its destructor, which runs
    // before this one.
    ~InProcessGame() override {
        platform::audio::Mixer::shared().stopAll();
        if (engine) engine->cleanup();
        engine.reset();
        if (stage) stage->removeChildren();
        com::quorbel::Engine::state().stage = nullptr;
        app.reset();
        platform::time::Timer::setClock(nullptr);
        platform::io::Files::setGameDirectory(previous);
    }
    // What start-up does before the engine (the configuration, the controls, the asset scale),
    // then the engine on a w x h stage; it must enter `sceneId`.
    void start(int w, int h, int sceneId) {
        com::quorbel::Config::load();
        com::quorbel::Input::loadInputConfig();
        com::quorbel::Engine::state().SCALE = 1;
        com::quorbel::Engine::state().IMG_BASE = "1x";
        root->logicalWidth = w;
        root->logicalHeight = h;
        stage = std::make_shared<platform::display::Stage>(w, h, 0x000000);
        stage->addChild(root);
        com::quorbel::Engine::state().stage = stage.get();
        app->getInput().setTarget(stage.get());
        engine = std::make_shared<com::quorbel::Engine>(root.get());
        ASSERT_NE(engine->scene, nullptr);
        ASSERT_EQ(engine->scene->ID, sceneId);
    }

    // One frame of 1000/60 ms: the queued events reach the stage, then the engine's frame.
    void frame() {
        app->pumpEvents();
        clock.advance(1000.0 / 60.0);
        engine->onUpdate(enterFrame);
    }

    std::vector<std::uint32_t> screenshot() {
        stage->render();
        return pixels(*stage->toBitmapData());
    }

    // `got` (the stage's size) against the golden `name`; a differing picture is kept in the
    // test's temporary folder, named after `tag`.
    void compareWithGolden(const std::vector<std::uint32_t>& got, const std::string& name, const std::string& tag) {
        const int w = stage->getStageWidth(), h = stage->getStageHeight();
        const auto png = platform::display::PngCodec::encode(got.data(), w, h);
        const std::string path = goldenDir + "/" + name;
        if (const char* write = std::getenv("ORVINT_WRITE_GOLDENS"); write && std::string(write) == "1") {
            std::filesystem::create_directories(goldenDir);
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
            return;
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << "no golden " << path << " (ORVINT_WRITE_GOLDENS=1 writes it)";
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto want = platform::display::PngCodec::decode(bytes.data(), bytes.size(), name);
        ASSERT_EQ(want->getWidth(), w);
        ASSERT_EQ(want->getHeight(), h);
        const auto expected = pixels(*want);
        std::size_t differ = 0;
        std::size_t first = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (got[i] != expected[i] && differ++ == 0) first = i;
        }
        if (differ != 0) {
            const std::string actual = ::testing::TempDir() + tag + "-" + name;
            std::ofstream(actual, std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
            ADD_FAILURE() << name << ": " << differ << " pixels differ, the first at (" << first % w << ", "
                          << first / w << "); this run's picture is " << actual;
        }
    }

    std::string goldenDir;
    std::filesystem::path previous;
    platform::time::ManualClock clock{1000};
    std::unique_ptr<platform::app::Application> app;
    platform::events::Event enterFrame{platform::events::Event::ENTER_FRAME};
    std::shared_ptr<TestRoot> root = std::make_shared<TestRoot>();
    std::shared_ptr<platform::display::Stage> stage;
    std::shared_ptr<com::quorbel::Engine> engine;
};

}  // namespace testsupport
