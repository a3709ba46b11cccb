// The bucket road on a bare engine: the engine's drawing context on a shape of a small headless
// stage that is read back pixel by pixel, wall, floor and actor pieces with solid images filed
// into the depth buckets, and helpers to read the draw stack's error lists by code.
#pragma once

#include "../actor/IsoActorFixture.h"

#include "com/quorbel/graphics/BitmapAnimation.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/Animation.h"
#include "com/quorbel/models/actor/Sprite.h"
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/light/IsometricLight.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"

#include <cstdint>
#include <memory>
#include <string>

namespace isotest {

struct BucketFixture : IsoEngine {
    static constexpr int W = 160, H = 120;

    BucketFixture() {
        com::quorbel::models::GameModel::makeEmpty();
        auto& es = com::quorbel::Engine::state();
        es.screenWidth = W;
        es.screenHeight = H;
        stage = std::make_shared<platform::display::Stage>(W, H, 0x000000);
        shape = std::make_shared<platform::display::Shape>();
        stage->addChild(shape);
        g = engine.g.get();
        g->graphics = shape->getGraphics().get();
        // The grid's origin near the stage's top left: screen x = 40 + gx - gy, y = 20 + (gx + gy) / 2 - gz.
        iso.startX = 40;
        iso.startY = 20;
        DrawStack::state().viewWidth = 160;
        DrawStack::state().viewHeight = 160;
        DrawStack::state().viewDepth = 112;
        DrawStack::state().visibleSectors.assign(DrawStack::MAX_SECTOR, true);
        DrawStack::state().stackSize = 200;
        DrawStack::state().maxBucket = 200;
    }

    // One drawn frame, as a drawing listener in screen mode gets the context.
    void frame() {
        g->graphics->clear();
        g->translateToScreen();
        g->resetGraphicsSettings();
        DrawStack::doDrawStack();
    }
    std::shared_ptr<platform::display::BitmapData> shot() {
        stage->render();
        return stage->toBitmapData();
    }
    std::uint32_t pixel(int x, int y) { return shot()->getPixel32(x, y); }

    // An animation of one frame, shown by the actor.
    void giveBitmap(const ActorPtr& a, const std::shared_ptr<platform::display::BitmapData>& frame,
                    const std::string& name = "on") {
        using com::quorbel::models::actor::Animation;
        const int id = static_cast<int>(sprite->animations.size());
        auto model = Animation::make(id, name, sprite.get(), nullptr, nullptr, true, false, frame->getWidth(),
                                     frame->getHeight(), 0, 0, {10}, 1, 1, 1);
        model->frames[0] = frame;
        sprite->animations[id] = model;
        a->sprite = sprite;
        a->addAnim(model);
        a->switchAnimation(name, true);
    }
    // An animation "on" of one solid w x h frame.
    void giveImage(const ActorPtr& a, int w, int h, std::uint32_t argb) {
        giveBitmap(a, std::make_shared<platform::display::BitmapData>(w, h, true, argb));
    }

    // Takes the actor out of whatever bucket it was filed under and files it under the bucket of
    // its grid position, even where a stored bucket set by name already names that index.
    static void file(const ActorPtr& a) {
        DrawStack::pullActor(a, a->bucket);
        a->bucket = -1;
        IsometricActor::updateBucket(a);
    }

    // An isometric actor of the type (0 actor, 1 wall, 2 floor) at the grid point, whose image
    // actor shows a solid w x h frame, filed.
    ActorPtr piece(int type, double gx, double gy, double gz, int w = 4, int h = 4, std::uint32_t argb = 0xFFFFFFFF) {
        auto a = actorAt(0, 0);
        IsometricActor::makeIsometric(a, type, imageType, false);
        IsometricActor::setGridActorZ(a, gz);
        IsometricActor::setGridActorX(a, gx);
        IsometricActor::setGridActorY(a, gy);
        // Drawn where the projection puts the grid point, without the type's offsets.
        a->xOffset = 0;
        a->yOffset = 0;
        giveImage(a->imageActor.lock(), w, h, argb);
        file(a);
        return a;
    }

    int reported(const std::string& code) const {
        int n = 0;
        for (const auto& c : IsoErrors::state().errorCodes) n += c == code;
        return n;
    }

    std::shared_ptr<com::quorbel::models::actor::Sprite> sprite =
        std::make_shared<com::quorbel::models::actor::Sprite>(91, 0, "Pieces", 0, true);
    std::shared_ptr<platform::display::Stage> stage;
    std::shared_ptr<platform::display::Shape> shape;
    com::quorbel::graphics::G* g = nullptr;
};

}  // namespace isotest
