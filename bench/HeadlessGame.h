// A test game's engine started headless for a benchmark, as the loader needs it: the platform's
// decoders, the game directory, a manual clock, the configuration and controls, a 640 x 360 stage
// and the engine in the game's first scene, traces silenced, the asset loader emptied.
#pragma once

#include "../tests/support/EngineTestSupport.h"
#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/assets/ResourceHandler.h"
#include "platform/app/Application.h"
#include "platform/assets/PlatformDecoders.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/io/Files.h"
#include "platform/time/Clock.h"
#include "platform/time/ManualClock.h"
#include "platform/time/Timer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace benchgame {

// Ends the run with the reason and the isometric engine's reports so far.
[[noreturn]] inline void stop(const std::string& who, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", who.c_str(), why.c_str());
    for (const auto& e : IsoErrors::state().errorStrings) std::fprintf(stderr, "  %s\n", e.c_str());
    std::exit(1);
}

struct HeadlessGame {
    platform::time::ManualClock clock{1000};
    std::unique_ptr<platform::app::Application> app;
    std::shared_ptr<testsupport::TestRoot> root = std::make_shared<testsupport::TestRoot>();
    std::shared_ptr<platform::display::Stage> stage;
    std::shared_ptr<com::quorbel::Engine> engine;

    HeadlessGame(const std::filesystem::path& dir, const std::string& who) {
        platform::assets::installPlatformDecoders();
        platform::io::Files::setGameDirectory(dir);
        platform::time::Timer::setClock(&clock);
        app = std::make_unique<platform::app::Application>(true);
        app->setClock(&clock);
        com::quorbel::Config::load();
        com::quorbel::Input::loadInputConfig();
        com::quorbel::Engine::state().SCALE = 1;
        com::quorbel::Engine::state().IMG_BASE = "1x";
        root->logicalWidth = 640;
        root->logicalHeight = 360;
        stage = std::make_shared<platform::display::Stage>(640, 360, 0x000000);
        stage->addChild(root);
        com::quorbel::Engine::state().stage = stage.get();
        engine = std::make_shared<com::quorbel::Engine>(root.get());
        if (!engine->scene) stop(who, "the engine entered no scene");
        platform::core::Trace::silence();

        ResourceHandler::restart();
        DrawStack::resetErrors();
    }
};

}  // namespace benchgame
