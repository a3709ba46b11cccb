// The map editor's full redraw: MapEditor.displayUpdate of a 10 x 10 x 3 view whose every cell
// has a cell tile and a sprite tile (4 x 300 = 1,200 slot images replaced), beside the floor of
// creating as many display bitmaps and wrappers and inserting each at the same child position in
// its pseudo-layer in a plain loop. Against a 15.4 ms frame: the share is reported as a counter.
#include "com/quorbel/Engine.h"
#include "com/quorbel/graphics/BitmapWrapper.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/editor/MapEditor.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Tile.h"
#include "isometric/resource/ImageResource.h"
#include "platform/core/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace {

using ME = MapEditor;
using platform::display::BitmapData;

constexpr double FRAME_MS = 15.4;

// The editor's images registered as loaded, a 12 x 12 x 3 map with a cell and a sprite tile in
// every cell, all of sector 0, and the view started on it.
struct View {
    std::shared_ptr<MapNode> map = std::make_shared<MapNode>("Bench");
    std::shared_ptr<Tile> cell = std::make_shared<Tile>(1), sprite = std::make_shared<Tile>(2);
    View() {
        platform::core::Trace::silence();
        com::quorbel::Engine::state().SCALE = 1;
        com::quorbel::Engine::state().screenWidth = 640;
        com::quorbel::Engine::state().screenHeight = 360;
        for (const char* path : {"ed-images/grid-cursor.png", "ed-images/grid-empty.png", "ed-images/grid-my-sector1.png",
                                 "ed-images/grid-my-sector2.png", "ed-images/grid-none.png", "ed-images/grid-none2.png",
                                 "ed-images/dir-light.png", "ed-images/flood-light.png", "ed-images/dir-light2.png",
                                 "ed-images/flood-light2.png", "ed-images/dir-light3.png", "ed-images/flood-light3.png",
                                 "ed-images/doorway-2.png", "ed-images/doorway-4.png", "ed-images/doorway-6.png",
                                 "ed-images/doorway-8.png", "ed-images/doorway-u.png", "ed-images/doorway-d.png",
                                 "ed-images/specialtag.png"}) {
            auto r = std::make_shared<ImageResource>();
            r->fileName = path;
            r->image = std::make_shared<BitmapData>(32, 48);
            ResourceHandler::state().imageResources.push_back(r);
        }
        cell->tileType = Tile::TILE_TYPE_VTILE;
        cell->structureType = Tile::STRUCTURE_TYPE_FLOOR;
        cell->editorTile = std::make_shared<BitmapData>(32, 48);
        cell->editorTile2 = std::make_shared<BitmapData>(32, 48);
        sprite->tileType = Tile::TILE_TYPE_OBJECT;
        sprite->editorTile = std::make_shared<BitmapData>(32, 48);
        map->width = map->height = 12;
        map->depth = 3;
        map->tileSize = 16;
        map->tileDepth = 32;
        map->initialize();
        map->addSector(std::make_shared<Sector>(0));
        for (std::int32_t r = 0; r < 12; ++r) {
            for (std::int32_t c = 0; c < 12; ++c) {
                for (std::int32_t l = 0; l < 3; ++l) {
                    map->setSectorAt(r, c, l, 0);
                    map->addVGraphNode(cell, r, c, l);
                    map->setPNTileAtGrid(r, c, l, sprite);
                }
            }
        }
        ME::state().currentMap = map;
        ME::initDrawingLayer();
    }
};

View& view() {
    static View v;
    return v;
}

// Milliseconds per redraw over the frame budget.
void report(benchmark::State& state, std::chrono::steady_clock::duration spent) {
    const double ms = std::chrono::duration<double, std::milli>(spent).count() / double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["frame_share"] = ms / FRAME_MS;
}

void BM_DisplayUpdate(benchmark::State& state) {
    view();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) ME::displayUpdate(true);
    const auto spent = std::chrono::steady_clock::now() - start;
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 1200);
    report(state, spent);
}

// The floor: the same 1,200 bitmaps and wrappers made and put in place of the slot images at
// their child positions, with nothing decided per cell.
void BM_CreateAndInsertBaseline(benchmark::State& state) {
    view();
    auto& s = ME::state();
    const auto image = s.image_none2;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (auto* family : {&s.drawMap, &s.spriteMap, &s.gridMap, &s.fxMap}) {
            auto& slots = **family;
            for (auto& slot : slots) {
                auto* parent = slot->getParent();
                const int order = parent->getChildIndex(slot.get());
                parent->removeChild(slot);
                auto w = std::make_shared<com::quorbel::graphics::BitmapWrapper>(
                    std::make_shared<platform::display::Bitmap>(image));
                parent->addChild(w);
                parent->setChildIndex(w, order);
                w->set_imgX(0);
                w->set_imgY(0);
                slot = w;
            }
        }
    }
    const auto spent = std::chrono::steady_clock::now() - start;
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 1200);
    report(state, spent);
}

BENCHMARK(BM_DisplayUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateAndInsertBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
