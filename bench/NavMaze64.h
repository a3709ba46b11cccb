// The navigation test game's large map "Maze64" (64 x 64 cells on 4 levels, one sector, a sealed
// room), read once for the search benchmarks: the game set up as the loader needs it, its
// libraries read, then "maps/Maze64.xml" (built beside the game, outside its index) and the map
// prepared with its in-sector graphs. Stops the run with the reports when anything fails.
#pragma once

#include "../tests/support/EngineTestSupport.h"
#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "isometric/DrawStack.h"
#include "isometric/GenGraph.h"
#include "isometric/MapNode.h"
#include "isometric/ResourceHandler.h"
#include "isometric/Sector.h"
#include "platform/app/Application.h"
#include "platform/assets/PlatformDecoders.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/io/Files.h"
#include "platform/time/Clock.h"
#include "platform/time/Timer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace navbench {

[[noreturn]] inline void stop(const std::string& why) {
    std::fprintf(stderr, "Maze64: %s\n", why.c_str());
    for (const auto& e : DrawStack::state().errorStrings) std::fprintf(stderr, "  %s\n", e.c_str());
    std::exit(1);
}

struct Maze64Game {
    platform::time::ManualClock clock{1000};
    std::unique_ptr<platform::app::Application> app;
    std::shared_ptr<testsupport::TestRoot> root = std::make_shared<testsupport::TestRoot>();
    std::shared_ptr<platform::display::Stage> stage;
    std::shared_ptr<com::quorbel::Engine> engine;
    std::shared_ptr<MapNode> map;

    Maze64Game() {
        const std::filesystem::path dir = std::filesystem::path(ORVINT_TESTGAMES_DIR) / "navigation";
        if (!std::filesystem::exists(dir / "assets" / "data" / "maps" / "Maze64.xml"))
            stop("no maps/Maze64.xml under " + dir.string() + " (build the test games)");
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
        if (!engine->scene) stop("the engine entered no scene");
        platform::core::Trace::silence();

        ResourceHandler::restart();
        DrawStack::resetErrors();
        for (const auto& library : ResourceHandler::readIndex("orvint.xml")) ResourceHandler::readAssets(library);
        ResourceHandler::readAssets("maps/Maze64.xml");
        map = ResourceHandler::getMapData("Maze64");
        if (!map || !DrawStack::state().errorStrings.empty()) stop("Maze64 did not read cleanly");
        map->makeDrawData();
        map->buildInSectorGraph();
        if (!map->mapGraph || map->sectors.size() != 1 || !map->sectors[0] || !map->sectors[0]->inSectorGraph)
            stop("Maze64 has no cell graph or no single sector with its in-sector graph");
    }
};

// The prepared map, kept for the whole run.
inline MapNode& maze64() {
    static Maze64Game* game = new Maze64Game;  // never torn down: the benchmarks end with the process
    return *game->map;
}

}  // namespace navbench
