// A bucket-road scene on a bare engine for the draw benchmark and the allocation test: a 480 x 432
// headless stage whose shape the engine's drawing context draws on, and a scene filled by a
// swappable content function. The hand-made content is a room of raw floor tiles (plane 0), two
// walls of animated pieces (planes 1 and 2), a mode-1 lit crate with full-light and dark overlays
// on its three faces, moved through the draw registry, and four lamps. frame() is one drawn frame
// as a drawing listener in screen mode runs it; render() composites the stage.
#pragma once

#include "EngineTestSupport.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Animation.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/models/actor/Sprite.h"
#include "isometric/render/DrawStack.h"
#include "isometric/world/IsometricActor.h"
#include "isometric/light/IsometricLight.h"
#include "isometric/core/OrvintIsometric.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"

#include <box2d/b2_body.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

struct BucketScene {
    static constexpr int W = 480, H = 432;
    // Fills the draw stack of a prepared scene: the grid, the buckets and the stage are set up,
    // the content adds and files the actors.
    using Content = void (*)(BucketScene&);

    explicit BucketScene(Content content = &BucketScene::room) {
        using namespace com::quorbel;
        models::GameModel::makeEmpty();
        auto& es = Engine::state();
        es.NO_PHYSICS = true;
        es.screenWidth = W;
        es.screenHeight = H;
        engine().groups->set(3, actors);
        engine().reverseGroups->set("Actors", actors);
        stage = std::make_shared<platform::display::Stage>(W, H, 0x000000);
        shape = std::make_shared<platform::display::Shape>();
        stage->addChild(shape);
        g = engine().g.get();
        g->graphics = shape->getGraphics().get();

        // The start-up grid: 10 x 10 cells of 32 pixels, 7 levels of 16; its origin puts the
        // 240 x 240 floor view in the middle of the stage.
        auto& iso = OrvintIsometric::state();
        iso.startX = 240;
        iso.startY = 150;
        DrawStack::initDrawStack(100, 4 * iso.nLevels + 2 * iso.nRows, 2 * iso.nColumns + 2);
        content(*this);
    }

    com::quorbel::Engine& engine() { return *bare.engine; }

    void frame() {
        g->graphics->clear();
        g->translateToScreen();
        g->resetGraphicsSettings();
        DrawStack::doDrawStack();
    }
    void render() { stage->render(); }

    // ---- building blocks for contents ----

    // An animation "on" of one frame, shown by the actor.
    void show(const com::quorbel::ActorPtr& a, const std::shared_ptr<platform::display::BitmapData>& bitmap) {
        using com::quorbel::models::actor::Animation;
        const int id = static_cast<int>(sprite->animations.size());
        auto model = Animation::make(id, "on", sprite.get(), nullptr, nullptr, true, false, bitmap->getWidth(),
                                     bitmap->getHeight(), 0, 0, {10}, 1, 1, 1);
        model->frames[0] = bitmap;
        sprite->animations[id] = model;
        a->sprite = sprite;
        a->addAnim(model);
        a->switchAnimation("on", true);
    }
    // Filed anew under the bucket of its grid position, whatever bucket it is stored under.
    static void file(const com::quorbel::ActorPtr& a) {
        DrawStack::pullActor(a, a->bucket);
        a->bucket = -1;
        IsometricActor::updateBucket(a);
    }
    // An isometric actor at the grid point: raw (drawn from `bitmap` as its diffuse image) or
    // with an image actor on `plane` showing it; `xOffset` centres the image on the point.
    com::quorbel::ActorPtr piece(int type, double gx, double gy, double gz, int plane,
                                 const std::shared_ptr<platform::display::BitmapData>& bitmap, bool raw) {
        auto a = com::quorbel::behavior::Script::createActor(plain, 0, 0, 0);
        IsometricActor::makeIsometric(a, type, raw ? nullptr : imageType, false);
        if (raw) {
            // Culled by its own size; set before placing, since the size moves its left edge.
            a->cacheWidth = bitmap->getWidth();
            a->cacheHeight = bitmap->getHeight();
        }
        IsometricActor::setGridActorZ(a, gz);
        IsometricActor::setGridActorX(a, gx);
        IsometricActor::setGridActorY(a, gy);
        a->xOffset = bitmap->getWidth() / 2.0;
        a->yOffset = bitmap->getHeight() / 2.0;
        if (raw) {
            a->diffuse = bitmap;
        } else {
            auto image = a->imageActor.lock();
            image->plane = plane;
            show(image, bitmap);
        }
        file(a);
        pieces.push_back(a);
        return a;
    }
    com::quorbel::ActorPtr lamp(double gx, double gy, double gz) {
        auto a = piece(0, gx, gy, gz, 0, std::make_shared<platform::display::BitmapData>(8, 8, true, 0xFFFFE080u), false);
        IsometricActor::registerLightF(a);
        lamps.push_back(a);
        return a;
    }
    // Something moved each frame, and refiled by the draw pass.
    void moving(const com::quorbel::ActorPtr& a) { DrawStack::state().drawRegistry.push_back(a); }

    // The hand-made room: 64 floor tiles, 32 wall pieces on two levels, the crate, four lamps.
    static void room(BucketScene& s) {
        using platform::display::BitmapData;
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                const std::uint32_t shade = 0xFF404040u + 0x080808u * std::uint32_t((row + column) % 4);
                s.piece(2, column * 32.0, row * 32.0, 0, 0, std::make_shared<BitmapData>(64, 32, true, shade), true);
            }
        }
        for (int level = 0; level < 2; ++level) {
            for (int k = 0; k < 8; ++k) {
                s.piece(1, k * 32.0, 0, level * 48.0, 1, std::make_shared<BitmapData>(32, 48, true, 0xFF705030u), false);
                s.piece(1, 0, k * 32.0, level * 48.0, 2, std::make_shared<BitmapData>(32, 48, true, 0xFF604028u), false);
            }
        }
        // The crate: raw, with a full-light and a dark image on each face.
        auto crate = s.piece(0, 120, 120, 0, 0, std::make_shared<BitmapData>(32, 32, true, 0xFF806040u), true);
        for (int plane = 0; plane < 3; ++plane) {
            (*crate->lightImage)[std::size_t(plane * 6 + IsometricLight::DIR_F)] =
                std::make_shared<BitmapData>(32, 32, true, 0x80FFF0C0u);
            (*crate->lightImage)[std::size_t(plane * 6 + IsometricLight::DIR_K)] =
                std::make_shared<BitmapData>(32, 32, true, 0x80000010u);
        }
        IsometricActor::setLightBooleans(crate);
        IsometricActor::registerIlluminableK(crate);
        crate->lightLevel = 0.2;
        s.crate = crate;
        s.moving(crate);
        s.lamp(40, 200, 32);
        s.lamp(200, 40, 32);
        s.lamp(200, 200, 24);
        s.lamp(60, 60, 40);
        // The first frame computes the crate's light.
        IsometricLight::updateAllLights();
    }

    BareEngine bare{960, 864};
    std::shared_ptr<com::quorbel::models::actor::Group> actors =
        std::make_shared<com::quorbel::models::actor::Group>(3, "Actors");
    static com::quorbel::ActorTypePtr makeType(int id, const std::string& name) {
        using com::quorbel::models::actor::ActorType;
        return std::make_shared<ActorType>(id, 0, name, 3, -1, ActorType::BehaviorValues{}, b2BodyDef{}, 1, false,
                                           true, false);
    }
    com::quorbel::ActorTypePtr plain = makeType(20, "Piece");
    com::quorbel::ActorTypePtr imageType = makeType(21, "Image");
    std::shared_ptr<com::quorbel::models::actor::Sprite> sprite =
        std::make_shared<com::quorbel::models::actor::Sprite>(91, 0, "Pieces", 0, true);
    std::shared_ptr<platform::display::Stage> stage;
    std::shared_ptr<platform::display::Shape> shape;
    com::quorbel::graphics::G* g = nullptr;
    std::vector<com::quorbel::ActorPtr> pieces;
    std::vector<com::quorbel::ActorPtr> lamps;
    com::quorbel::ActorPtr crate;
};

}  // namespace testsupport
