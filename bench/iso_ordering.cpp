// The depth order of the busiest sector of the map test game's "Sprawl" (the sector with the most
// visible walls and subsectors): SectorRenderer.sortWallsByDependencyGraph, which tests every
// ordered pair of canvases, and SectorRenderer.sortWallsByWIDs, which reads the order the first
// stored, each beside std::sort of the same visible walls by the grid sum of their centres (the
// naive order a renderer without the pair tests would draw) in the same run.
//
// The engine is started headless on the test game's map probe scene, the libraries and the map
// read once and prepared the long way; the sector's records are then built from that order.
#include "HeadlessGame.h"

#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/MapNode.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/light/Wall.h"
#include "platform/app/Application.h"
#include "platform/assets/PlatformDecoders.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/io/Files.h"
#include "platform/time/Clock.h"
#include "platform/time/Timer.h"
#include "../tests/support/TreePaths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

[[noreturn]] void stop(const std::string& why) { benchgame::stop("iso_ordering", why); }

struct Busiest : benchgame::HeadlessGame {
    std::shared_ptr<MapNode> map;
    std::shared_ptr<Sector> sector;
    std::vector<std::shared_ptr<Wall>> walls;  // visible, in the sector's wall order

    Busiest() : HeadlessGame(std::string(ORVINT_TESTGAMES_DIR) + "/maps", "iso_ordering") {
        for (const auto& library : ResourceHandler::readIndex("orvint.xml")) ResourceHandler::readAssets(library);
        map = ResourceHandler::getMapData("Sprawl");
        if (!map) stop("no map Sprawl");
        map->makeDrawData();
        if (!IsoErrors::state().errorStrings.empty()) stop("Sprawl did not prepare cleanly");
        for (const auto& s : map->sectors) {
            if (s && s->renderer && (!sector || s->renderer->canvases.size() > sector->renderer->canvases.size())) {
                sector = s;
            }
        }
        if (!sector) stop("Sprawl has no sector with a renderer");
        // The stored road's input: the records of the order just built, and its layer count.
        sector->buildWIDs();
        sector->widLayers = sector->renderer->sectorDepth;
        for (const auto& w : sector->walls) {
            if (w && w->visible) walls.push_back(w);
        }
    }
    ~Busiest() {
        map.reset();
        sector.reset();
        walls.clear();
        ResourceHandler::restart();
        if (engine) engine->cleanup();
        engine.reset();
        if (stage) stage->removeChildren();
        com::quorbel::Engine::state().stage = nullptr;
        app.reset();
        platform::time::Timer::setClock(nullptr);
    }

    SectorRenderer& renderer() const { return *sector->renderer; }
    std::string label() const {
        return "sector " + std::to_string(sector->id) + ": " + std::to_string(walls.size()) + " walls, " +
               std::to_string(sector->subsectors.size()) + " subsectors";
    }
};

const Busiest& busiest() {
    static const Busiest b;
    return b;
}

void checkClean(benchmark::State& state) {
    if (!IsoErrors::state().errorStrings.empty()) state.SkipWithError(IsoErrors::state().errorStrings.front().c_str());
}

double centreSum(const Wall& w) { return w.center_x + w.center_y + w.center_z; }

// ---- the full road against the naive order ----

void BM_DependencyGraphOrder(benchmark::State& state) {
    const auto& b = busiest();
    DrawStack::resetErrors();
    auto& r = b.renderer();
    for (auto _ : state) {
        r.sortWallsByDependencyGraph();
        benchmark::DoNotOptimize(r.visibleWalls.data());
    }
    checkClean(state);
    const double n = double(r.canvases.size());
    state.counters["pair_tests"] = benchmark::Counter(n * (n - 1), benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(b.label());
}
BENCHMARK(BM_DependencyGraphOrder)->Unit(benchmark::kMillisecond);

// The same visible walls from the sector's wall order each run, sorted by centre sum.
void BM_NaiveCentreSumOrder(benchmark::State& state) {
    const auto& b = busiest();
    std::vector<std::shared_ptr<Wall>> order;
    order.reserve(b.walls.size());
    for (auto _ : state) {
        order.assign(b.walls.begin(), b.walls.end());
        std::sort(order.begin(), order.end(),
                  [](const auto& x, const auto& y) { return centreSum(*x) < centreSum(*y); });
        benchmark::DoNotOptimize(order.data());
    }
    state.counters["walls"] = benchmark::Counter(double(b.walls.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(b.label());
}
BENCHMARK(BM_NaiveCentreSumOrder)->Unit(benchmark::kMicrosecond);

// ---- the stored road ----

void BM_StoredIdOrder(benchmark::State& state) {
    const auto& b = busiest();
    DrawStack::resetErrors();
    auto& r = b.renderer();
    for (auto _ : state) {
        r.sortWallsByWIDs();
        benchmark::DoNotOptimize(r.visibleWalls.data());
    }
    // The records were built from the same sector: a refusal would have measured the full road.
    if (r.storedOrderRefused) state.SkipWithError("the stored order was refused");
    checkClean(state);
    state.counters["walls"] = benchmark::Counter(double(b.walls.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(b.label());
}
BENCHMARK(BM_StoredIdOrder)->Unit(benchmark::kMicrosecond);

}  // namespace
