// The display benchmark's scene, shared with the allocation test so both measure the same
// frame: a 480 × 432 stage with a full tile layer (or one opaque picture covering the stage), a
// few hundred actor bitmaps (every tenth at half opacity, every 25th mirrored, every 7th
// fading), and a HUD drawing redrawn every frame.
#pragma once

#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilemap.h"

#include <memory>
#include <vector>

namespace orvint::test {

struct CompositeScene {
    static constexpr int W = 480, H = 432;

    std::shared_ptr<platform::display::Stage> stage;
    std::shared_ptr<platform::display::Shape> hud;
    std::shared_ptr<platform::display::Tileset> tileset;
    std::shared_ptr<platform::display::Tilemap> map;           // with a tile backdrop
    std::shared_ptr<platform::display::BitmapData> picture;    // with a picture backdrop
    std::vector<std::shared_ptr<platform::display::BitmapData>> frames;
    struct Actor {
        std::shared_ptr<platform::display::Sprite> sprite;
        int frame;
        bool fades;
    };
    std::vector<Actor> actors;

    // An opaque body with a transparent border, like an actor frame.
    static std::shared_ptr<platform::display::BitmapData> sheet(int w, int h, uint32_t seed) {
        auto b = std::make_shared<platform::display::BitmapData>(w, h, true, 0);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
                b->setPixel32(x, y, edge ? 0 : (0xFF000000u | ((seed * 2654435761u + x * 977 + y * 131) & 0xFFFFFF)));
            }
        }
        return b;
    }

    enum class Backdrop { TILES, PICTURE };

    explicit CompositeScene(int sprites, Backdrop backdrop = Backdrop::TILES) {
        using namespace platform::display;
        stage = std::make_shared<Stage>(W, H, 0x000000);
        auto root = std::make_shared<Sprite>();
        stage->addChild(root);
        if (backdrop == Backdrop::TILES) {
            tileset = std::make_shared<Tileset>(sheet(64, 64, 7));
            for (int i = 0; i < 16; ++i) tileset->addRect({static_cast<double>(i % 4 * 16), static_cast<double>(i / 4 * 16), 16, 16});
            map = std::make_shared<Tilemap>(W, H, tileset, false);
            for (int y = 0; y < H / 16; ++y) {
                for (int x = 0; x < W / 16; ++x) map->addTile(Tile((x + y) % 16, x * 16, y * 16));
            }
            root->addChild(map);
        } else {
            picture = std::make_shared<BitmapData>(W, H, false, 0);
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < W; ++x) picture->getPixelBuffer()[y * W + x] = 0xFF000000u | ((x * 131 + y * 977) & 0xFFFFFF);
            }
            picture->writeBack();
            root->addChild(std::make_shared<Bitmap>(picture));
        }
        for (int i = 0; i < 8; ++i) frames.push_back(sheet(24 + i * 2, 32, static_cast<uint32_t>(i)));
        auto layer = std::make_shared<Sprite>();
        root->addChild(layer);
        for (int i = 0; i < sprites; ++i) {
            auto actor = std::make_shared<Sprite>();
            const int f = i % static_cast<int>(frames.size());
            actor->addChild(std::make_shared<Bitmap>(frames[static_cast<std::size_t>(f)]));
            actor->setX((i * 37) % (W - 40));
            actor->setY((i * 53) % (H - 40));
            if (i % 10 == 0) actor->setAlpha(0.5);
            if (i % 25 == 0) actor->setScaleX(-1);
            layer->addChild(actor);
            actors.push_back({actor, f, i % 7 == 3});
        }
        hud = std::make_shared<Shape>();
        root->addChild(hud);
    }

    // The opacity of a fading actor at frame n: down from 1 in steps of 1/64, then again.
    static double fadeAlpha(int n) { return 1.0 - (n % 64) / 64.0; }

    // One frame's changes: the fading actors one step on, the HUD redrawn.
    void step(int n) {
        for (auto& a : actors) {
            if (a.fades) a.sprite->setAlpha(fadeAlpha(n));
        }
        auto& g = *hud->getGraphics();
        g.clear();
        g.beginFill(0x202020, 0.7);
        g.drawRect(8, 8, 200, 24);
        g.endFill();
    }

    void frame(int n) {
        step(n);
        stage->render();
    }
};

}  // namespace orvint::test
