// A full 480 × 432 frame of a few hundred sprites (bitmaps, tilemap, a vector overlay) beside
// a plain memcpy of the same number of bytes: the floor a software frame cannot beat.
#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilemap.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

using namespace platform::display;

namespace {

constexpr int W = 480, H = 432;

std::shared_ptr<BitmapData> sheet(int w, int h, uint32_t seed) {
    auto b = std::make_shared<BitmapData>(w, h, true, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Opaque body with a transparent border, like an actor frame.
            const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            b->setPixel32(x, y, edge ? 0 : (0xFF000000u | ((seed * 2654435761u + x * 977 + y * 131) & 0xFFFFFF)));
        }
    }
    return b;
}

std::shared_ptr<Stage> buildScene(int sprites) {
    auto stage = std::make_shared<Stage>(W, H, 0x000000);
    auto root = std::make_shared<Sprite>();
    stage->addChild(root);
    // Background tile layer: 16 × 16 tiles covering the frame.
    auto tiles = sheet(64, 64, 7);
    auto ts = std::make_shared<Tileset>(tiles);
    for (int i = 0; i < 16; ++i) ts->addRect({static_cast<double>(i % 4 * 16), static_cast<double>(i / 4 * 16), 16, 16});
    auto map = std::make_shared<Tilemap>(W, H, ts, false);
    for (int y = 0; y < H / 16; ++y) {
        for (int x = 0; x < W / 16; ++x) map->addTile(Tile((x + y) % 16, x * 16, y * 16));
    }
    root->addChild(map);
    // Actors: bitmaps at whole-pixel positions, some translucent, a few scaled.
    std::vector<std::shared_ptr<BitmapData>> frames;
    for (int i = 0; i < 8; ++i) frames.push_back(sheet(24 + i * 2, 32, static_cast<uint32_t>(i)));
    auto layer = std::make_shared<Sprite>();
    root->addChild(layer);
    for (int i = 0; i < sprites; ++i) {
        auto actor = std::make_shared<Sprite>();
        auto bmp = std::make_shared<Bitmap>(frames[static_cast<std::size_t>(i) % frames.size()]);
        actor->addChild(bmp);
        actor->setX((i * 37) % (W - 40));
        actor->setY((i * 53) % (H - 40));
        if (i % 10 == 0) actor->setAlpha(0.5);
        if (i % 25 == 0) actor->setScaleX(-1);
        layer->addChild(actor);
    }
    // HUD drawing redrawn every frame.
    auto hud = std::make_shared<Shape>();
    root->addChild(hud);
    return stage;
}

void BM_FullFrame(benchmark::State& state) {
    auto stage = buildScene(static_cast<int>(state.range(0)));
    auto hud = std::static_pointer_cast<Shape>(std::static_pointer_cast<Sprite>(stage->getChildAt(0))->getChildAt(2));
    stage->render();
    for (auto _ : state) {
        auto& g = *hud->getGraphics();
        g.clear();
        g.beginFill(0x202020, 0.7);
        g.drawRect(8, 8, 200, 24);
        g.endFill();
        stage->render();
        benchmark::DoNotOptimize(stage->getBuffer().pixels);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * W * H * 4);
}
BENCHMARK(BM_FullFrame)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint32_t> a(W * H, 0xFF102030), b(W * H);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * W * H * 4);
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
