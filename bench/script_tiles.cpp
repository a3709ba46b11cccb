// The scripting API's tile read: `Script::getTileAt` over every cell of a 64 x 64 layer, half of
// them filled, beside the tile layer's own read and the floor of a plain array read of the same
// tile pointers. The isometric engine's floor and graph builders make this call per cell.
#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/models/scene/Tile.h"
#include "com/quorbel/models/scene/TileLayer.h"
#include "com/quorbel/models/scene/Tileset.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <vector>

using com::quorbel::models::scene::Layer;
using com::quorbel::models::scene::Tile;
using com::quorbel::models::scene::TileLayer;
using com::quorbel::models::scene::TilePtr;
using com::quorbel::models::scene::Tileset;

namespace {

constexpr int COLS = 64;
constexpr int ROWS = 64;
constexpr int CELLS = COLS * ROWS;

struct Fixture {
    Fixture() {
        // Tiles ask the model whether their atlas is active; no game data here.
        com::quorbel::models::GameModel::makeEmpty();
        scene = std::make_shared<com::quorbel::models::Scene>(1, "bench");
        scene->tileWidth = scene->tileHeight = 16;
        set = std::make_shared<Tileset>(3001, 0, "bench", 2, 1, 16, 16, false,
                                        std::make_shared<std::vector<TilePtr>>());
        for (int id = 0; id < 2; ++id) {
            set->tiles->push_back(std::make_shared<Tile>(id, id - 1, "", 0, std::vector<std::int32_t>{100}, nullptr,
                                                         nullptr, set.get()));
        }
        tiles = std::make_shared<TileLayer>(0, scene.get(), COLS, ROWS);
        layer = std::make_shared<Layer>(0, "bench", 0, 1.0, 1.0, 1.0, platform::display::BlendMode::NORMAL, tiles);
        plain.resize(CELLS);
        for (int row = 0; row < ROWS; ++row) {
            for (int col = 0; col < COLS; ++col) {
                if ((row + col) % 2) continue;
                const TilePtr& tile = (*set->tiles)[static_cast<std::size_t>(col % 2)];
                tiles->setTileAt(row, col, tile, false);
                plain[static_cast<std::size_t>(row * COLS + col)] = tile;
            }
        }
    }
    std::shared_ptr<com::quorbel::models::Scene> scene;
    std::shared_ptr<Tileset> set;
    std::shared_ptr<TileLayer> tiles;
    std::shared_ptr<Layer> layer;
    std::vector<TilePtr> plain;
};

void BM_ScriptGetTileAt(benchmark::State& state) {
    Fixture f;
    using com::quorbel::behavior::Script;
    const com::quorbel::RegularLayerPtr layer = f.layer;
    for (auto _ : state) {
        int found = 0;
        for (int row = 0; row < ROWS; ++row) {
            for (int col = 0; col < COLS; ++col) found += Script::getTileAt(row, col, layer) != nullptr;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * CELLS);
}
BENCHMARK(BM_ScriptGetTileAt);

void BM_TileLayerGetTileAt(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        int found = 0;
        for (int row = 0; row < ROWS; ++row) {
            for (int col = 0; col < COLS; ++col) found += f.tiles->getTileAt(row, col) != nullptr;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * CELLS);
}
BENCHMARK(BM_TileLayerGetTileAt);

// The floor: the same pointers read from one flat array, no bounds check, no copy.
void BM_PlainArrayRead(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        int found = 0;
        for (int row = 0; row < ROWS; ++row) {
            const TilePtr* cells = f.plain.data() + static_cast<std::ptrdiff_t>(row) * COLS;
            for (int col = 0; col < COLS; ++col) found += cells[col] != nullptr;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * CELLS);
}
BENCHMARK(BM_PlainArrayRead);

}  // namespace
