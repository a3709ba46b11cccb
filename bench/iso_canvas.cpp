// The sector canvas of the game's largest view box, 10 x 10 x 7 cells of 32 and 16 pixels:
// 640 x 432 = 276,480 pixel records made and freed, beside the floor that bounds it, as many
// make_shared records of the same size in one reserved list (the allocations the canvas cannot
// avoid, one object per pixel), and beside one flat array of plain structs. A second pair fills
// the canvas from one face covering it (Sector.setDepthCanvas, making included) against the same
// arithmetic written into a flat array. Counter: pixels per second.
#include "isometric/map/MapNode.h"
#include "isometric/render/SCPixel.h"
#include "isometric/map/Sector.h"
#include "isometric/render/SectorCanvas.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/light/Wall.h"
#include "isometric/light/WallFace.h"
#include "platform/core/StaticState.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int W = 640;
constexpr int H = 432;
constexpr std::int64_t PIXELS = std::int64_t(W) * H;

// A record as large as an SCPixel, made the same way, with nothing of its own to do.
struct Same : platform::core::Object {
    std::weak_ptr<platform::core::Object> owner;
    double g[3] = {0, 0, 0};
    std::int32_t sx = 0, sy = 0;
    std::weak_ptr<platform::core::Object> wall;
    double l[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};
static_assert(sizeof(Same) == sizeof(SCPixel));

void BM_SectorCanvasMake(benchmark::State& state) {
    for (auto _ : state) {
        auto c = SectorCanvas::make(nullptr, W, H);
        benchmark::DoNotOptimize(c->pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * PIXELS);
}
BENCHMARK(BM_SectorCanvasMake)->Unit(benchmark::kMillisecond);

void BM_MakeSharedFloor(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::shared_ptr<Same>> list;
        list.reserve(std::size_t(PIXELS));
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                auto p = std::make_shared<Same>();
                p->sx = x;
                p->sy = y;
                list.push_back(std::move(p));
            }
        }
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * PIXELS);
}
BENCHMARK(BM_MakeSharedFloor)->Unit(benchmark::kMillisecond);

struct Flat {
    double g[3];
    std::int32_t sx, sy;
};

void BM_FlatArrayBaseline(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<Flat> list(static_cast<std::size_t>(PIXELS));
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) list[std::size_t(x + y * W)] = {{0, 0, 0}, x, y};
        }
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * PIXELS);
}
BENCHMARK(BM_FlatArrayBaseline)->Unit(benchmark::kMillisecond);

// One face over the whole canvas: s along x, t along y.
struct OneFace {
    OneFace() {
        platform::core::StaticStates::resetAll();
        map = std::make_shared<MapNode>("B");
        map->tileSize = 32, map->tileDepth = 16;
        map->viewboxWidth = 10, map->viewboxHeight = 10, map->viewboxDepth = 7;
        sector = std::make_shared<Sector>(0);
        sector->owner = map;
        sector->renderer = std::make_shared<SectorRenderer>(sector);
        auto wall = std::make_shared<Wall>(sector);
        face = std::make_shared<WallFace>(sector->renderer, 0, wall);
        face->width = W, face->height = H;
        face->b0_x = W, face->b1_y = H;
        face->d = -double(W) * H;
        face->gb1_x = 320, face->gb2_z = -112;
        wall->wallFaces.emplace(1, face);
        sector->renderer->visibleWalls.push_back(wall);
    }
    std::shared_ptr<MapNode> map;
    std::shared_ptr<Sector> sector;
    std::shared_ptr<WallFace> face;
};

void BM_SetDepthCanvas(benchmark::State& state) {
    OneFace w;
    for (auto _ : state) {
        w.sector->setDepthCanvas();
        benchmark::DoNotOptimize(w.sector->canvas.get());
    }
    state.SetItemsProcessed(state.iterations() * PIXELS);
}
BENCHMARK(BM_SetDepthCanvas)->Unit(benchmark::kMillisecond);

void BM_FlatFillBaseline(benchmark::State& state) {
    OneFace w;
    const WallFace& f = *w.face;
    for (auto _ : state) {
        std::vector<Flat> list(static_cast<std::size_t>(PIXELS));
        for (int x = 0; x < W; ++x) {
            for (int y = 0; y < H; ++y) {
                const double s = (f.q1 - f.b1_y * x + f.b1_x * y) / f.d, t = (f.b0_y * x + f.q2 - f.b0_x * y) / f.d;
                Flat& p = list[std::size_t(x + y * W)];
                p.g[0] = f.v0_x + f.gb1_x * s + f.gb2_x * t;
                p.g[1] = f.v0_y + f.gb1_y * s + f.gb2_y * t;
                p.g[2] = f.v0_z + f.gb1_z * s + f.gb2_z * t;
            }
        }
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * PIXELS);
}
BENCHMARK(BM_FlatFillBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
