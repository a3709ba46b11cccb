// The map editor's save: MapEditor.saveMapAs of the map test game's "Sprawl" (64 x 64 x 4) and of
// a full 128 x 128 x 8 map (a cell in every place), beside Files::writeText of as many bytes,
// which is the floor (the same atomic write without building and checking the text). Bytes per
// second are the file's size.
//
// The test game is copied into a temporary folder (the saves are written into it), the engine
// started headless on its map probe scene, and its libraries and Sprawl read once.
#include "HeadlessGame.h"

#include "isometric/assets/ResourceHandler.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/editor/MapEditor.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Tile.h"
#include "isometric/map/Tileset.h"
#include "platform/io/Files.h"
#include "../tests/support/TreePaths.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

[[noreturn]] void stop(const std::string& why) { benchgame::stop("mapedit_save", why); }

struct Game : benchgame::HeadlessGame {
    static fs::path scratchDir() { return fs::temp_directory_path() / ("mapedit_save-" + std::to_string(::getpid())); }
    static fs::path freshCopy() {
        fs::remove_all(scratchDir());
        fs::copy(fs::path(ORVINT_TESTGAMES_DIR) / "maps", scratchDir(), fs::copy_options::recursive);
        return scratchDir();
    }

    fs::path dir;
    std::shared_ptr<MapNode> sprawl, full;

    Game() : HeadlessGame(freshCopy(), "mapedit_save"), dir(scratchDir()) {
        for (const auto& library : ResourceHandler::readIndex("orvint.xml")) ResourceHandler::readAssets(library);
        sprawl = ResourceHandler::getMapData("Sprawl");
        if (!sprawl) stop("no Sprawl");
        // The full map: one sector over every cell, each cell made from a cell tile of the game.
        std::shared_ptr<Tile> cellTile;
        for (const auto& set : ResourceHandler::state().tilesets) {
            for (const auto& t : set ? set->tiles : std::vector<std::shared_ptr<Tile>>{}) {
                if (!cellTile && t && t->tileType == Tile::TILE_TYPE_VTILE) cellTile = t;
            }
        }
        if (!cellTile) stop("no cell tile");
        full = std::make_shared<MapNode>("Full");
        full->width = full->height = 128;
        full->depth = 8;
        full->tileSize = 16;
        full->tileDepth = 32;
        full->viewboxWidth = 10, full->viewboxHeight = 10, full->viewboxDepth = 3;
        full->initialize();
        auto sector = std::make_shared<Sector>(0);
        sector->width = sector->height = 128;
        sector->depth = 8;
        full->addSector(sector);
        for (std::int32_t r = 0; r < 128; ++r) {
            for (std::int32_t c = 0; c < 128; ++c) {
                for (std::int32_t l = 0; l < 8; ++l) {
                    full->setSectorAt(r, c, l, 0);
                    full->addVGraphNode(cellTile, r, c, l);
                }
            }
        }
        IsoErrors::reset();
    }
    ~Game() {
        MapEditor::closeMap(true);
        sprawl.reset();
        full.reset();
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

const std::shared_ptr<MapNode>& mapOf(const benchmark::State& state) {
    return state.range(0) ? game().full : game().sprawl;
}
void label(benchmark::State& state) { state.SetLabel(state.range(0) ? "128x128x8 full" : "Sprawl"); }

void BM_SaveMapAs(benchmark::State& state) {
    const auto& map = mapOf(state);
    MapEditor::state().currentMap = map;
    const std::size_t bytes = MapEditor::mapFileText(*map).size();
    for (auto _ : state) {
        if (!MapEditor::saveMapAs("bench-save-" + map->name + ".xml")) {
            state.SkipWithError(IsoErrors::state().errorStrings.empty() ? "refused"
                                                                        : IsoErrors::state().errorStrings.back().c_str());
            break;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
    label(state);
}

// The text alone, built and not written: where saveMapAs's time goes.
void BM_MapFileText(benchmark::State& state) {
    const auto& map = mapOf(state);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto text = MapEditor::mapFileText(*map);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
    label(state);
}

// The floor: the atomic write of a text of the same size.
void BM_WriteTextBaseline(benchmark::State& state) {
    const std::string text(MapEditor::mapFileText(*mapOf(state)).size(), 'x');
    const auto path = game().dir / "assets/data/bench-floor.xml";
    for (auto _ : state) platform::io::Files::writeText(path, text);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    label(state);
}

BENCHMARK(BM_SaveMapAs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFileText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTextBaseline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
