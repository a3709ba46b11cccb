// Scene layers: the base layer's fields, the actor layer's children, its placement for the camera
// with and without pixel snapping, the tile-cell tracking that steers tile redraws, and clear.
#include "../support/EngineTestSupport.h"
#include "com/quorbel/Config.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/models/scene/TileLayer.h"
#include "com/quorbel/models/scene/layers/RegularLayer.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"

#include <gtest/gtest.h>

namespace {

using com::quorbel::models::scene::Layer;
using com::quorbel::models::scene::TileLayer;
using com::quorbel::models::scene::layers::RegularLayer;
using platform::core::Dynamic;
using platform::display::BlendMode;

// The scroll factors and the tile layer are the parts tests vary; ID 3, opacity 0.5 and blend mode
// ADD are fixed, and other tests check the last two. With withTiles false the layer gets a null
// tile layer, as the HUD cases need.
std::shared_ptr<Layer> makeLayer(double sx, double sy, bool withTiles = true) {
    return std::make_shared<Layer>(3, "ground", 2, sx, sy, 0.5, BlendMode::ADD,
                                   withTiles ? std::make_shared<TileLayer>(3, nullptr, 4, 4) : nullptr);
}

TEST(SceneRegularLayer, KeepsItsOpacityAsFieldAndAlphaAndDoesNotMoveByItself) {
    RegularLayer layer(7, "sky", 4, 0.25, 0.75, 0.4, BlendMode::MULTIPLY);
    EXPECT_EQ(layer.ID, 7);
    EXPECT_EQ(layer.layerName, "sky");
    EXPECT_EQ(layer.getName(), "sky");
    EXPECT_EQ(layer.order, 4);
    EXPECT_EQ(layer.scrollFactorX, 0.25);
    EXPECT_EQ(layer.scrollFactorY, 0.75);
    EXPECT_EQ(layer.opacity, 0.4);
    EXPECT_EQ(layer.getAlpha(), 0.4);
    EXPECT_EQ(layer.getBlendMode(), BlendMode::MULTIPLY);
    EXPECT_FALSE(layer.alphaTween);
    layer.setX(5);
    // A camera far from the origin and a preset x of 5 make any movement visible: x must stay 5
    // and y must stay 0.
    layer.updatePosition(300, 200, 10);
    EXPECT_EQ(layer.getX(), 5);
    EXPECT_EQ(layer.getY(), 0);
}

TEST(SceneLayer, ChildrenAreTilesActorsThenOverlayAndTheTilesTakeTheBlendMode) {
    auto layer = makeLayer(1, 1);
    ASSERT_EQ(layer->getNumChildren(), 3);
    EXPECT_EQ(layer->getChildAt(0), layer->tiles);
    EXPECT_EQ(layer->getChildAt(1), layer->actorContainer);
    EXPECT_EQ(layer->getChildAt(2), layer->overlay);
    EXPECT_EQ(layer->tiles->getBlendMode(), BlendMode::ADD);
    EXPECT_EQ(layer->opacity, 0.5);
    EXPECT_TRUE(layer->cameraMoved);
    // Cell -1 differs from cell 0, so a first update at the origin already records a new cell; the
    // flag starts true as well.
    EXPECT_EQ(layer->cameraOldX, -1);
    EXPECT_EQ(layer->cameraOldY, -1);

    // Without tiles there is no empty slot: the actor container moves down to index 0, so a fixed
    // child index does not identify it.
    auto hud = makeLayer(0, 0, false);
    ASSERT_EQ(hud->getNumChildren(), 2);
    EXPECT_EQ(hud->getChildAt(0), hud->actorContainer);
}

// Overlay at the whole camera position; the layer at minus the scroll-factored whole position,
// truncated before negation.
TEST(SceneLayer, PlacesOverlayAndLayerForTheCamera) {
    // At scroll factor 1 the overlay and layer positions cancel, as in 100 and -100. At other
    // factors they do not: 101 and -50 in the third case.
    struct Case {
        double sx, sy, x, y;
        bool snap;
        double overlayX, overlayY, layerX, layerY;
    };
    // Snapping rounds halves upwards, not away from zero: 10.5 gives floor(11.0) = 11, while -10.5
    // gives floor(-10.0) = -10. Without it 100.7 is cut to 100.
    const Case cases[] = {
        {1, 1, 100.7, 40.2, false, 100, 40, -100, -40},
        {1, 1, 100.7, 40.2, true, 101, 40, -101, -40},
        {0.5, 1, 101, 0, false, 101, 0, -50, 0},        // -trunc(50.5)
        {1, 1, -10.9, 0, false, -10, 0, 10, 0},         // toward zero
        {1, 1, -10.5, 10.5, true, -10, 11, 10, -11},    // floor(v + 0.5)
        {0, 0, 55.5, 20, false, 55, 20, 0, 0},          // the HUD's factors
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + (c.snap ? " snapped" : ""));
        // Config::state() is shared, so each case sets the switch itself before placing its layer;
        // the last case leaves it off.
        com::quorbel::Config::state().pixelsnap = c.snap;
        auto layer = makeLayer(c.sx, c.sy);
        layer->updatePosition(c.x, c.y, 10);
        EXPECT_EQ(layer->overlay->getX(), c.overlayX);
        EXPECT_EQ(layer->overlay->getY(), c.overlayY);
        EXPECT_EQ(layer->getX(), c.layerX);
        EXPECT_EQ(layer->getY(), c.layerY);
    }
}

// Cells of 32 pixels: the flag is set when the camera enters another cell, kept otherwise, and
// only the engine clears it.
TEST(SceneLayer, CameraMovedIsSetOnlyWhenTheCameraEntersAnotherTileCell) {
    // The cell size comes from the engine's current scene, so engine and tile size must be in
    // place before the first updatePosition.
    testsupport::BareEngine t;
    t.engine->scene->tileWidth = 32;
    t.engine->scene->tileHeight = 32;
    auto layer = makeLayer(1, 1);
    layer->updatePosition(0, 0, 10);
    EXPECT_TRUE(layer->cameraMoved) << "a new layer draws in its first frame";
    EXPECT_EQ(layer->cameraOldX, 0);
    struct Step {
        double x, y;
        bool moved;
        int cellX, cellY;
    };
    // The steps build on each other, since each is compared with the cell the previous one left.
    // In the last, 40 / 32 stays in column 1 and 70 / 32 enters row 2, so a change of row alone
    // sets the flag.
    const Step steps[] = {
        {10, 0, false, 0, 0},    // inside cell 0
        {-10.9, 0, false, 0, 0},  // tx -10 truncates into cell 0 too
        {31.9, 31.9, false, 0, 0},
        {32, 0, true, 1, 0},
        {40, 5, false, 1, 0},
        {40, 70, true, 1, 2},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.x) + "," + std::to_string(s.y));
        // The test plays the engine's part here. Without this reset a flag set by an earlier step
        // would still be true in the steps that expect false.
        layer->cameraMoved = false;
        layer->updatePosition(s.x, s.y, 10);
        EXPECT_EQ(layer->cameraMoved, s.moved);
        EXPECT_EQ(layer->cameraOldX, s.cellX);
        EXPECT_EQ(layer->cameraOldY, s.cellY);
    }
    // The flag is never cleared here: a later step in the same cell keeps it.
    layer->updatePosition(200, 0, 10);
    // 200 / 32 is cell 6, which the call before this one entered. This repeat stays there, so code
    // that assigned the comparison's result to the flag would wrongly turn it false.
    layer->updatePosition(200, 0, 10);
    EXPECT_TRUE(layer->cameraMoved);
}

TEST(SceneLayer, CellsAreCountedInScreenPixelsAtTheScaleAndBySlowerFactors) {
    testsupport::BareEngine t;
    t.engine->scene->tileWidth = 32;
    t.engine->scene->tileHeight = 32;
    com::quorbel::Engine::state().SCALE = 2;
    auto layer = makeLayer(0.5, 0);
    layer->updatePosition(127, 500, 10);  // tx 63 of a 64-pixel cell; no vertical scroll
    EXPECT_EQ(layer->cameraOldX, 0);
    EXPECT_EQ(layer->cameraOldY, 0);
    // 128 x 0.5 = 64 is the first pixel of cell 1 at scale 2. With unscaled cells of 32 pixels,
    // the earlier 63 would already have counted as cell 1.
    layer->updatePosition(128, 500, 10);
    EXPECT_EQ(layer->cameraOldX, 1);
}

TEST(SceneLayer, ASceneWithoutATileSizeHasOneCellAndNothingDividesByZero) {
    testsupport::BareEngine t;
    // Zero and a negative size both count as no tile size, and they are set on different axes so
    // each is tried on its own.
    t.engine->scene->tileWidth = 0;
    t.engine->scene->tileHeight = -16;
    auto layer = makeLayer(1, 1);
    layer->updatePosition(1.0e12, -1.0e12, 10);
    EXPECT_EQ(layer->cameraOldX, 0);
    EXPECT_EQ(layer->cameraOldY, 0);
    // A camera beyond the int range with a real tile size saturates rather than overflowing.
    t.engine->scene->tileWidth = 16;
    layer->updatePosition(1.0e12, 0, 10);
    // The position is limited to the int range before the division: 2147483647 / 16 = 134217727.
    // Dividing first would give 62500000000, which is itself out of range.
    EXPECT_EQ(layer->cameraOldX, std::numeric_limits<std::int32_t>::max() / 16);
}

TEST(SceneLayer, ClearRemovesAttachedImagesActorsAndTheOverlayDrawing) {
    auto layer = makeLayer(1, 1);
    auto front = std::make_shared<platform::display::Bitmap>();
    auto back = std::make_shared<platform::display::Bitmap>();
    layer->addChild(front);
    // Inserting at 0 shifts tiles, actors and overlay up by one while front lies above them, so
    // clear has to find the images on both sides of the layer's own children.
    layer->addChildAt(back, 0);
    layer->attachedImages.push(Dynamic(front));
    layer->attachedImages.push(Dynamic(back));
    auto actor = std::make_shared<platform::display::Sprite>();
    auto actorPart = std::make_shared<platform::display::Shape>();
    actor->addChild(actorPart);
    layer->actorContainer->addChild(actor);
    // Gives the overlay something to lose; otherwise the isEmpty check after clear would pass
    // without any work done.
    layer->overlay->getGraphics()->drawRect(0, 0, 5, 5);

    layer->clear();
    EXPECT_EQ(layer->getNumChildren(), 3) << "tiles, actors, overlay stay";
    EXPECT_FALSE(front->getParent());
    EXPECT_FALSE(back->getParent());
    EXPECT_EQ(layer->attachedImages.getArray()->size(), 0u);
    EXPECT_EQ(layer->actorContainer->getNumChildren(), 0);
    EXPECT_EQ(actor->getNumChildren(), 0) << "nested containers are emptied too";
    EXPECT_TRUE(layer->overlay->getGraphics()->isEmpty());
    EXPECT_TRUE(layer->tiles->noTiles);

    auto hud = makeLayer(0, 0, false);
    // Clearing must also cope with a null tile layer.
    hud->clear();
    EXPECT_EQ(hud->getNumChildren(), 2);
    EXPECT_EQ(hud->attachedImages.getArray()->size(), 0u);
}

TEST(SceneLayer, IsReachableByName) {
    // The values follow the constructor's order, but the blend mode is given as the text "add" and
    // the tile layer as an empty Dynamic, which arrives as null.
    platform::core::DynamicArray args{Dynamic(5), Dynamic("decor"), Dynamic(1), Dynamic(0.5), Dynamic(0.5),
                                      Dynamic(0.5), Dynamic("add"),  Dynamic()};
    auto made = platform::core::ClassRegistry::create("com.quorbel.models.scene.Layer", args);
    auto layer = std::dynamic_pointer_cast<Layer>(made);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getBlendMode(), BlendMode::ADD);
    EXPECT_FALSE(layer->tiles);
    Dynamic d(made);
    EXPECT_EQ(platform::core::getMember(d, "opacity").numberOrZero(), 0.5);
    EXPECT_EQ(platform::core::getMember(d, "layerName").toString(), "decor");
    EXPECT_TRUE(platform::core::getMember(d, "cameraMoved").getBool());
    platform::core::DynamicArray move{Dynamic(64.0), Dynamic(0.0), Dynamic(10.0)};
    platform::core::callMember(d, "updatePosition", move);
    // The call by name reaches the layer's own placement: 64 x 0.5 = 32, negated.
    EXPECT_EQ(layer->getX(), -32);
    // The overlay cannot be replaced by name; the attempt must throw, not pass silently.
    EXPECT_THROW(platform::core::setMember(d, "overlay", Dynamic()), platform::core::ScriptError);
}

}  // namespace
