// A tile layer's redraw: rebuilding the display tiles of a full 480 × 432 view of 16-pixel tiles,
// alone and with the stage render that shows them, at scales 1 and 2; beside it the floor of
// blitting as many cells as plain rectangle copies.
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/scene/Tile.h"
#include "com/quorbel/models/scene/TileLayer.h"
#include "com/quorbel/models/scene/Tileset.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using com::quorbel::Engine;
using com::quorbel::models::scene::Tile;
using com::quorbel::models::scene::TileLayer;
using com::quorbel::models::scene::TilePtr;
using com::quorbel::models::scene::Tileset;
using platform::display::BitmapData;

namespace {

constexpr int VIEW_W = 480;
constexpr int VIEW_H = 432;
constexpr int TILE = 16;
constexpr int COLS = 60;  // twice the view, so the window is clamped by the view, not the layer
constexpr int ROWS = 54;
constexpr int FRAMES = 8;

struct Fixture {
    explicit Fixture(double scale) {
        // Tiles ask the model whether their atlas is active; no game data here.
        com::quorbel::models::GameModel::makeEmpty();
        auto& s = Engine::state();
        s.SCALE = scale;
        s.screenWidth = VIEW_W;
        s.screenHeight = VIEW_H;
        s.sceneWidth = COLS * TILE;
        s.sceneHeight = ROWS * TILE;
        scene = std::make_shared<com::quorbel::models::Scene>(1, "bench");
        scene->tileWidth = scene->tileHeight = TILE;
        scene->sceneWidth = COLS * TILE;
        scene->sceneHeight = ROWS * TILE;
        const int c = static_cast<int>(TILE * scale);
        set = std::make_shared<Tileset>(3001, 0, "bench", FRAMES, 1, TILE, TILE, true,
                                        std::make_shared<std::vector<TilePtr>>());
        for (int i = 0; i < FRAMES; ++i) {
            set->tiles->push_back(std::make_shared<Tile>(i, -1, "", i, std::vector<std::int32_t>{0}, nullptr, nullptr,
                                                         set.get()));
        }
        set->pixels = std::make_shared<BitmapData>(FRAMES * c, c, true, 0xFF406080);
        set->setupFLTileset();
        layer = std::make_shared<TileLayer>(0, scene.get(), COLS, ROWS);
        for (int r = 0; r < ROWS; ++r) {
            for (int col = 0; col < COLS; ++col) layer->setTileAt(r, col, (*set->tiles)[static_cast<std::size_t>((r + col) % FRAMES)], false);
        }
        stage = std::make_shared<platform::display::Stage>(static_cast<int>(VIEW_W * scale),
                                                           static_cast<int>(VIEW_H * scale), 0);
        stage->addChild(layer);
    }
    std::shared_ptr<com::quorbel::models::Scene> scene;
    std::shared_ptr<Tileset> set;
    std::shared_ptr<TileLayer> layer;
    std::shared_ptr<platform::display::Stage> stage;
};

// Cells the window visits: the view plus two columns and rows.
constexpr int CELLS = (VIEW_W / TILE + 2) * (VIEW_H / TILE + 2);

void BM_TileLayerDraw(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0));
    Fixture f(scale);
    f.layer->draw(0, 0);
    for (auto _ : state) {
        f.layer->draw(TILE, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * CELLS);
}
BENCHMARK(BM_TileLayerDraw)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_TileLayerDrawAndRender(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0));
    Fixture f(scale);
    f.layer->draw(0, 0);
    f.stage->render();
    for (auto _ : state) {
        f.layer->draw(TILE, 0);
        f.stage->render();
        benchmark::DoNotOptimize(f.stage->getBuffer().pixels);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * CELLS);
}
BENCHMARK(BM_TileLayerDrawAndRender)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The floor: the same number of cells copied as opaque rectangles into a view-sized bitmap.
void BM_BlitSameCells(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const int c = TILE * scale;
    BitmapData sheet(FRAMES * c, c, true, 0xFF406080);
    BitmapData view(VIEW_W * scale, VIEW_H * scale, true, 0);
    for (auto _ : state) {
        for (int r = 0; r < VIEW_H / TILE + 2; ++r) {
            for (int col = 0; col < VIEW_W / TILE + 2; ++col) {
                view.copyPixels(sheet, {static_cast<double>(((r + col) % FRAMES) * c), 0, static_cast<double>(c),
                                        static_cast<double>(c)},
                                {static_cast<double>(col * c), static_cast<double>(r * c)});
            }
        }
        benchmark::DoNotOptimize(view.getPixelBuffer());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * CELLS);
}
BENCHMARK(BM_BlitSameCells)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
