// The load of the map test game's largest map, "Sprawl" (64 x 64 cells on 4 levels, 16 sectors,
// 300 crates): ResourceHandler.readAssets of its file, read from disk anew each run, then
// MapNode.makeDrawData, once with walls built from the cells' planes and once from the walls it
// stores (the same file with its "wid" records written in), beside the floor of reading the
// file's bytes. The stages show where the time goes: the parse of the stripped text, readMap on a
// parsed document, makeDrawData on a fresh read, and the placement phase of the chunked scene
// load beside creating the same engine actors.
//
// The test game is copied into a temporary folder (the stored-id file is written beside the
// map's), the engine started headless on its map probe scene, and the libraries before the maps
// read once.
#include "HeadlessGame.h"
#include "../tests/support/EngineTestSupport.h"
#include "../tests/support/StoredWallText.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/utils/Assets.h"
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/render/SectorDrawStack.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/LoadArena.h"
#include "isometric/map/MetaActor.h"
#include "isometric/map/PlaceNode.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/VGraphTools.h"
#include "isometric/resource/TextResource.h"
#include "platform/app/Application.h"
#include "platform/assets/PlatformDecoders.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/io/Files.h"
#include "platform/io/Xml.h"
#include "platform/time/Clock.h"
#include "platform/time/Timer.h"
#include "../tests/support/TreePaths.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using com::quorbel::behavior::Script;

const std::string MAP = "Sprawl";
const std::string FULL_FILE = "maps/Sprawl.xml";
const std::string STORED_FILE = "maps/Sprawl-stored.xml";

[[noreturn]] void stop(const std::string& why) { benchgame::stop("iso_mapload", why); }

// The map's records leave the loader: its text (so the next read comes from disk), the map and
// the draw stack its preparation registered.
void drop() {
    auto& s = ResourceHandler::state();
    std::erase_if(s.textResources, [](const auto& t) { return t && (t->fileName == FULL_FILE || t->fileName == STORED_FILE); });
    std::erase_if(s.maps, [](const auto& m) { return m && m->name == MAP; });
    std::erase_if(MapDrawStack::loadState().drawStacks, [](const auto& d) { return d && d->mapName == MAP; });
    s.latestAssets.clear();
    // The map's cell graph, registered by name, goes with it: the next read would otherwise free
    // the old map's cells inside its own timing.
    if (VGraphTools::graphDefined("VG" + MAP)) VGraphTools::deleteGraph("VG" + MAP);
}

std::shared_ptr<MapNode> readMapFile(const std::string& file) {
    ResourceHandler::readAssets(file);
    auto m = ResourceHandler::getMapData(MAP);
    if (!m) stop("no map read from " + file);
    return m;
}

struct Game : benchgame::HeadlessGame {
    // A scratch copy of the map test game: the stored-id file is written into it.
    static fs::path scratchDir() { return fs::temp_directory_path() / ("iso_mapload-" + std::to_string(::getpid())); }
    static fs::path freshCopy() {
        fs::remove_all(scratchDir());
        fs::copy(fs::path(ORVINT_TESTGAMES_DIR) / "maps", scratchDir(), fs::copy_options::recursive);
        return scratchDir();
    }

    fs::path dir;

    Game() : HeadlessGame(freshCopy(), "iso_mapload"), dir(scratchDir()) {
        for (const auto& library : ResourceHandler::readIndex("orvint.xml")) {
            if (library.rfind("maps/", 0) == 0) continue;
            ResourceHandler::readAssets(library);
        }
        if (!IsoErrors::state().errorStrings.empty()) stop("the test game's libraries did not read cleanly");

        // The stored-id file: the map prepared the long way, its walls stored and written in.
        auto m = readMapFile(FULL_FILE);
        m->makeDrawData();
        m->buildWalls();
        const auto text = testsupport::withStoredWalls(ResourceHandler::readTextData(FULL_FILE), *m);
        if (text.empty() || !IsoErrors::state().errorStrings.empty()) stop("no stored walls for " + MAP);
        std::ofstream(dir / "assets" / "data" / STORED_FILE, std::ios::binary) << text;
        drop();
    }
    ~Game() {
        drop();
        ResourceHandler::restart();
        if (engine) engine->cleanup();
        engine.reset();
        if (stage) stage->removeChildren();
        com::quorbel::Engine::state().stage = nullptr;
        app.reset();
        platform::time::Timer::setClock(nullptr);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

Game& game() {
    static Game g;
    return g;
}

const std::string& fileOf(const benchmark::State& state) { return state.range(0) ? STORED_FILE : FULL_FILE; }
void label(benchmark::State& state) { state.SetLabel(state.range(0) ? "stored-id road" : "full road"); }

// Each benchmark reports only the errors of its own runs.
void checkClean(benchmark::State& state) {
    if (!IsoErrors::state().errorStrings.empty()) state.SkipWithError(IsoErrors::state().errorStrings.front().c_str());
}

// The game set up and the error lists emptied; the file the run reads.
const std::string& begin(const benchmark::State& state) {
    game();
    DrawStack::resetErrors();
    return fileOf(state);
}

// The process's page faults (every thread's), counted inside the timing and in the untimed drop
// apart: a fresh page's first touch is paid by the load, and what the drop gives back to the
// system the next load faults in again.
long faultsNow() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt + u.ru_majflt;
}
struct Faults {
    long mark = faultsNow();
    long timed = 0, untimed = 0;
    void pause() {
        const long now = faultsNow();
        timed += now - mark;
        mark = now;
    }
    void resume() {
        const long now = faultsNow();
        untimed += now - mark;
        mark = now;
    }
    void report(benchmark::State& state) {
        pause();
        const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
        state.counters["faults"] = double(timed) / n;
        state.counters["dropFaults"] = double(untimed) / n;
    }
};

// Out of the timing: the map let go and taken out of the loader.
void dropUntimed(benchmark::State& state, std::shared_ptr<MapNode>& m, Faults& faults) {
    state.PauseTiming();
    faults.pause();
    m.reset();
    drop();
    faults.resume();
    state.ResumeTiming();
}

// ---- the whole load and its floor ----

void BM_SprawlLoad(benchmark::State& state) {
    const auto& file = begin(state);
    Faults faults;
    for (auto _ : state) {
        auto m = readMapFile(file);
        m->makeDrawData();
        benchmark::DoNotOptimize(m.get());
        dropUntimed(state, m, faults);
    }
    faults.report(state);
    checkClean(state);
    label(state);
}
BENCHMARK(BM_SprawlLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The load as the game's first one of the map is: the memory it fills not yet the process's. The
// untimed drop gives back to the system what the heap and the load arena kept from the run
// before, so the load's first touches fault as in a fresh process.
void BM_SprawlLoadCold(benchmark::State& state) {
    const auto& file = begin(state);
    Faults faults;
    for (auto _ : state) {
        auto m = readMapFile(file);
        m->makeDrawData();
        benchmark::DoNotOptimize(m.get());
        state.PauseTiming();
        faults.pause();
        m.reset();
        drop();
        LoadArena::giveBackKept();
        malloc_trim(0);
        faults.resume();
        state.ResumeTiming();
    }
    faults.report(state);
    checkClean(state);
    label(state);
}
BENCHMARK(BM_SprawlLoadCold)->Arg(0)->Unit(benchmark::kMillisecond);

// A map change as the game makes it: the map before let go, then the next one loaded. The load
// above leaves the drop out of its timing; here it is in, with the faults the load pays for what
// the drop gave back.
void BM_SprawlMapChange(benchmark::State& state) {
    const auto& file = begin(state);
    auto m = readMapFile(file);
    m->makeDrawData();
    Faults faults;
    for (auto _ : state) {
        m.reset();
        drop();
        m = readMapFile(file);
        m->makeDrawData();
        benchmark::DoNotOptimize(m.get());
    }
    faults.report(state);
    m.reset();
    drop();
    checkClean(state);
    label(state);
}
BENCHMARK(BM_SprawlMapChange)->Arg(0)->Unit(benchmark::kMillisecond);

// The map change's other half alone: a loaded map let go and taken out of the loader, the load
// out of the timing.
void BM_SprawlDrop(benchmark::State& state) {
    const auto& file = begin(state);
    for (auto _ : state) {
        state.PauseTiming();
        auto m = readMapFile(file);
        m->makeDrawData();
        state.ResumeTiming();
        m.reset();
        drop();
    }
    checkClean(state);
    label(state);
}
BENCHMARK(BM_SprawlDrop)->Arg(0)->Unit(benchmark::kMillisecond);

// What a player waits for after the load before the map shows: every sector's draw stack built,
// one sector a chunk as the loading sequence does it, its walls' faces lit for the first time.
// The load itself is out of the timing; the stacks leave the layer afterwards.
void dropStacks() {
    auto& s = MapDrawStack::loadState();
    if (s.currentDrawStack) {
        for (const auto& sds : s.currentDrawStack->sectorDrawStacks) {
            if (sds) sds->removeMe();
        }
        s.currentDrawStack->sectorDrawStacks.clear();
    }
    s.currentDrawStack = nullptr;
    s.currentSectorStack = nullptr;
    s.initSectors.clear();
}

void BM_SprawlDrawStacks(benchmark::State& state) {
    const auto& file = begin(state);
    Faults faults;
    for (auto _ : state) {
        state.PauseTiming();
        faults.pause();
        auto m = readMapFile(file);
        m->makeDrawData();
        faults.resume();
        state.ResumeTiming();
        auto stack = MapDrawStack::loadMapDrawStack(MAP, false);
        MapDrawStack::beginDrawWalls(stack);
        while (!MapDrawStack::initUpdate()) {
        }
        benchmark::DoNotOptimize(stack.get());
        state.PauseTiming();
        faults.pause();
        dropStacks();
        stack.reset();
        faults.resume();
        state.ResumeTiming();
        dropUntimed(state, m, faults);
    }
    faults.report(state);
    checkClean(state);
    label(state);
}
BENCHMARK(BM_SprawlDrawStacks)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SprawlReadBytes(benchmark::State& state) {
    const auto& file = begin(state);
    for (auto _ : state) {
        auto text = com::quorbel::utils::Assets::getText("assets/data/" + file);
        benchmark::DoNotOptimize(text->data());
    }
    label(state);
}
BENCHMARK(BM_SprawlReadBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- stages ----

std::string strippedText(const std::string& file) {
    std::string text = ResourceHandler::readTextData(file);
    std::erase_if(text, [](char c) { return c == '\n' || c == '\r' || c == '\t'; });
    drop();
    return text;
}

void BM_SprawlParseStripped(benchmark::State& state) {
    game();
    const auto text = strippedText(fileOf(state));
    for (auto _ : state) benchmark::DoNotOptimize(platform::io::Xml::parse(text, fileOf(state)).get());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    label(state);
}
BENCHMARK(BM_SprawlParseStripped)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SprawlReadMap(benchmark::State& state) {
    const auto& file = begin(state);
    const auto doc = platform::io::Xml::parse(strippedText(file), file);
    const auto asset = doc->document_element().child("asset");
    std::shared_ptr<MapNode> none;
    Faults faults;
    for (auto _ : state) {
        ResourceHandler::readMap(file, "map", asset);
        dropUntimed(state, none, faults);
    }
    faults.report(state);
    checkClean(state);
    label(state);
}
BENCHMARK(BM_SprawlReadMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SprawlMakeDrawData(benchmark::State& state) {
    const auto& file = begin(state);
    Faults faults;
    for (auto _ : state) {
        state.PauseTiming();
        faults.pause();
        auto m = readMapFile(file);
        faults.resume();
        state.ResumeTiming();
        m->makeDrawData();
        dropUntimed(state, m, faults);
    }
    faults.report(state);
    checkClean(state);
    label(state);
}
BENCHMARK(BM_SprawlMakeDrawData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- the placement phase against the bare engine actors ----

struct Placed {
    std::shared_ptr<MapNode> map;
    std::vector<com::quorbel::ActorTypePtr> types;  // of the placements, without repeats

    Placed() {
        game();
        map = readMapFile(FULL_FILE);
        map->makeDrawData();
        for (const auto& p : map->placements) {
            // The test game's crates carry no start event, and a placement without one stops
            // (RHB3) before its values are set: here they get one, so the phase does all its work.
            if (p && p->asset && !p->asset->event) p->asset->event = "placed";
            auto type = p && p->asset ? Script::getActorTypeByName(p->asset->template_) : nullptr;
            if (!type) stop("a placement of " + MAP + " names no actor type");
            if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
        }
    }
    void recycleAll() const {
        for (const auto& type : types) {
            const auto actors = Script::getActorsOfType(type);
            for (const auto& a : actors->items) Script::recycleActor(a);
        }
    }
};

const Placed& placed() {
    static const Placed p;
    return p;
}

void BM_SprawlPlacements(benchmark::State& state) {
    const auto& p = placed();
    DrawStack::resetErrors();
    auto& s = ResourceHandler::state();
    for (auto _ : state) {
        s.mData = p.map;
        s.cPlacements = p.map->placements;
        s.cIndex = 0;
        while (ResourceHandler::loadSceneFromMeta2(MAP, "")) {
        }
        state.PauseTiming();
        p.recycleAll();
        state.ResumeTiming();
    }
    s.mData = nullptr;
    s.cPlacements.clear();
    checkClean(state);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(p.map->placements.size()));
}
BENCHMARK(BM_SprawlPlacements)->Unit(benchmark::kMillisecond);

// The same actors at the same places, created on the same layer and nothing more.
void BM_SprawlEngineActorsFloor(benchmark::State& state) {
    const auto& p = placed();
    const auto& m = *p.map;
    auto layer = game().engine->getLayerById(MapDrawStack::loadState().renderingLayerID);
    for (auto _ : state) {
        for (const auto& n : m.placements) {
            const double x = double(m.width) * n->level * m.tileSize + double(m.tileSize) * n->column;
            const double y = double(m.tileSize) * n->row;
            Script::createRecycledActorOnLayer(Script::getActorTypeByName(n->asset->template_), int(x), int(y), layer);
            benchmark::DoNotOptimize(Script::getLastCreatedActor().get());
        }
        state.PauseTiming();
        p.recycleAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(m.placements.size()));
}
BENCHMARK(BM_SprawlEngineActorsFloor)->Unit(benchmark::kMillisecond);

}  // namespace
