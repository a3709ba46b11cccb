// The debug overlay's "UpdateViewSGraph" on the navigation test game's Maze64 (64 x 64 cells on 4
// levels) with a sight radius of 8 tiles and the cursor in the middle of level 1: every cell of the
// cube round the cursor that lies inside the grid tested for sight and, when seen, turned into a
// screen dot; beside "baseline": IsometricUtils.xyzCanSeexyz called directly on the same pairs of
// points. The aim (a guess) is under a 15.4 ms frame. Counters: the pairs tested, the dots made,
// and the share of the frame.
#include "NavMaze64.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/OrvintEngine.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/render/DrawStack.h"
#include "scripts/viewers/Design_558_558_DebugBehavior.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using scripts::Design_558_558_DebugBehavior;
using platform::core::Dynamic;

constexpr double FRAME_MS = 15.4;
constexpr int RADIUS = 8;
constexpr double CURSOR_ROW = 32, CURSOR_COLUMN = 32, CURSOR_LEVEL = 1;

struct Overlay {
    navbench::Maze64Game* game = new navbench::Maze64Game;  // never torn down: the process ends
    std::shared_ptr<com::quorbel::behavior::Behavior> wrapper;
    std::shared_ptr<Design_558_558_DebugBehavior> debug;
    std::shared_ptr<com::quorbel::models::actor::Group> cursors =
        std::make_shared<com::quorbel::models::actor::Group>(0, "Cursor");
    double tile = 0, depth = 0;

    Overlay() {
        auto& map = *game->map;
        map.tileSightRadius = RADIUS;
        DrawStack::state().currentMap = game->map;
        auto& iso = OrvintIsometric::state();
        iso.nRows = map.height;
        iso.nColumns = map.width;
        iso.nLevels = map.depth;
        iso.tileSize = map.tileSize;
        iso.tileDepth = map.tileDepth;
        iso.gridWidth = map.width * map.tileSize;
        iso.gridHeight = map.height * map.tileSize;
        iso.gridDepth = map.depth * map.tileDepth;
        tile = map.tileSize;
        depth = map.tileDepth;
        auto& engine = com::quorbel::Engine::state();
        engine.screenWidth = 480;
        engine.screenHeight = 432;
        auto cursor = std::make_shared<com::quorbel::models::Actor>();
        cursor->setXY((CURSOR_COLUMN + 0.5) * tile, (CURSOR_ROW + 0.5) * tile);
        cursor->gridZ = CURSOR_LEVEL * depth;
        cursors->list.push_back(cursor);
        game->engine->groups->set(0, cursors);
        wrapper = std::make_shared<com::quorbel::behavior::Behavior>(
            Dynamic(game->engine), game->engine.get(), 558, Design_558_558_DebugBehavior::NAME,
            "scripts.Design_558_558_DebugBehavior", true, false, com::quorbel::behavior::Behavior::Attributes{}, "scene",
            false);
        wrapper->initScript(true);
        debug = std::dynamic_pointer_cast<Design_558_558_DebugBehavior>(wrapper->script);
        if (!debug) navbench::stop("no debug behaviour");
        debug->_DrawSightGraph = true;
        debug->_customEvent_UpdateViewSGraph();
        if (debug->_CursorRow != CURSOR_ROW || debug->_CursorColumn != CURSOR_COLUMN || debug->_CursorLevel != CURSOR_LEVEL)
            navbench::stop("the overlay did not find the cursor's cell");
    }

    // The middle of a cell at the height of its floor, as the overlay tests it.
    struct Point {
        double x, y, z;
    };
    Point at(double r, double c, double l) const { return {(c + 0.5) * tile, (r + 0.5) * tile, l * depth}; }

    // The pairs the overlay tests: the cursor and each cell of the cube inside the grid.
    std::vector<Point> targets() const {
        const auto& map = *game->map;
        std::vector<Point> out;
        const auto lo = [](double centre) { return std::max(0.0, centre - RADIUS); };
        const auto hi = [](double centre, double size) { return std::min(size - 1, centre + RADIUS); };
        for (double l = lo(CURSOR_LEVEL); l <= hi(CURSOR_LEVEL, map.depth); ++l)
            for (double r = lo(CURSOR_ROW); r <= hi(CURSOR_ROW, map.height); ++r)
                for (double c = lo(CURSOR_COLUMN); c <= hi(CURSOR_COLUMN, map.width); ++c) out.push_back(at(r, c, l));
        return out;
    }
};

Overlay& overlay() {
    static Overlay* o = new Overlay;
    return *o;
}

void report(benchmark::State& state, double seconds, std::size_t pairs, std::size_t dots) {
    state.counters["pairs"] = double(pairs);
    state.counters["dots"] = double(dots);
    if (state.iterations() > 0) state.counters["frame_%"] = 100 * seconds / double(state.iterations()) / (FRAME_MS / 1000);
}

void BM_UpdateViewSGraph(benchmark::State& state) {
    auto& o = overlay();
    const auto from = std::chrono::steady_clock::now();
    for (auto _ : state) {
        o.debug->_customEvent_UpdateViewSGraph();
        benchmark::ClobberMemory();
    }
    const auto points = o.debug->_DrawPoints.getArray();
    report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count(), o.targets().size(),
           points ? points->size() : 0);
}
BENCHMARK(BM_UpdateViewSGraph)->Unit(benchmark::kMicrosecond);

void BM_DirectCanSee(benchmark::State& state) {
    auto& o = overlay();
    const auto targets = o.targets();
    const auto eye = o.at(CURSOR_ROW, CURSOR_COLUMN, CURSOR_LEVEL);
    std::size_t seen = 0;
    const auto from = std::chrono::steady_clock::now();
    for (auto _ : state) {
        seen = 0;
        for (const auto& p : targets) seen += IsometricUtils::xyzCanSeexyz(eye.x, eye.y, eye.z, p.x, p.y, p.z) ? 1 : 0;
        benchmark::DoNotOptimize(seen);
    }
    report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count(), targets.size(), seen);
}
BENCHMARK(BM_DirectCanSee)->Unit(benchmark::kMicrosecond);

}  // namespace
