// The navigation test game's large map "Maze64" (64 x 64 cells on 4 levels, one sector, a sealed
// room), read once for the search benchmarks: the game set up as the loader needs it, its
// libraries read, then "maps/Maze64.xml" (built beside the game, outside its index) and the map
// prepared with its in-sector graphs. Stops the run with the reports when anything fails.
#pragma once

#include "HeadlessGame.h"
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/map/MapNode.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Sector.h"
#include "platform/app/Application.h"
#include "platform/assets/PlatformDecoders.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/io/Files.h"
#include "platform/time/Clock.h"
#include "platform/time/Timer.h"
#include "../tests/support/TreePaths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace navbench {

[[noreturn]] inline void stop(const std::string& why) { benchgame::stop("Maze64", why); }

struct Maze64Game : benchgame::HeadlessGame {
    std::shared_ptr<MapNode> map;

    static std::filesystem::path gameDir() {
        const std::filesystem::path dir = std::filesystem::path(ORVINT_TESTGAMES_DIR) / "navigation";
        if (!std::filesystem::exists(dir / "assets" / "data" / "maps" / "Maze64.xml"))
            stop("no maps/Maze64.xml under " + dir.string() + " (build the test games)");
        return dir;
    }

    Maze64Game() : HeadlessGame(gameDir(), "Maze64") {
        for (const auto& library : ResourceHandler::readIndex("orvint.xml")) ResourceHandler::readAssets(library);
        ResourceHandler::readAssets("maps/Maze64.xml");
        map = ResourceHandler::getMapData("Maze64");
        if (!map || !IsoErrors::state().errorStrings.empty()) stop("Maze64 did not read cleanly");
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
