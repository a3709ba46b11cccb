// The scripting API's background functions on a bare engine: the colour layer's pixels, scrolling
// and parallax by layer kind, layers added to the running scene (IDs, sizes, tables), image
// backgrounds found by name in the game data, and arguments of the wrong kind.
#include "../scenes/BackgroundsTestSupport.h"
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"
#include "com/quorbel/Data.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Sound.h"
#include "com/quorbel/models/background/ImageBackground.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/models/scene/ScrollingBitmap.h"
#include "com/quorbel/models/scene/layers/BackgroundLayer.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using com::quorbel::behavior::Script;
using com::quorbel::models::scene::Layer;
using com::quorbel::models::scene::ScrollingBitmap;
using com::quorbel::models::scene::layers::BackgroundLayer;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::display::BitmapData;
using platform::display::BitmapDataPtr;

// The colour value that means no colour: as the second colour it leaves the first one plain, as
// the first it leaves the layer cleared.
constexpr std::int32_t TRANSPARENT = -2;

BitmapDataPtr picture(int w, int h, uint32_t argb) { return std::make_shared<BitmapData>(w, h, true, argb); }

class BackgroundsApi : public ::testing::Test {
protected:
    // Calls a Script function through the class registry, as a script would by name. Unlike the
    // direct C++ calls, this path lets a test leave arguments out or pass ones of the wrong kind.
    static Dynamic call(const char* name, DynamicArray args = {}) {
        return platform::core::ClassRegistry::of<Script>().callStatic(name, args);
    }
    com::quorbel::Engine& engine() { return *bare.engine; }
    std::shared_ptr<BackgroundLayer> background(std::size_t i) { return engine().backgroundLayers->items.at(i); }
    // Gives null if the layer shows something other than a scrolling bitmap. The pointer is
    // borrowed from the layer, so it should not be used after the layer's picture is replaced.
    static ScrollingBitmap* tiles(const BackgroundLayer& layer) {
        return dynamic_cast<ScrollingBitmap*>(layer.getBitmap().get());
    }
    // The data holds the image background "Sky" (ID 7, one 8 x 8 frame of 0xFF2040A0) and the sound
    // "Beep" (ID 5).
    void writeData() {
        // The background record and its frame are written before atlas 40, which the record names,
        // is activated. "Beep" goes into both the table by ID and the table by name, so that a
        // look-up by name succeeds and is then refused for its kind.
        dir.writeGameData({{.id = 7, .atlasID = 40, .name = "Sky", .numFrames = 1}});
        dir.writeFrame(7, 0, 8, 8, 0xFF2040A0u);
        backgrounds_test::activateAtlas(40);
        auto& data = com::quorbel::Data::get();
        auto beep = std::make_shared<com::quorbel::models::Sound>(5, "Beep", false, false, 0, 100, "ogg", 0);
        data.resources.map[5] = beep;
        data.resourceMap.map["Beep"] = beep;
    }

    // Declared before the engine, so the game directory is set up before the engine is built and
    // outlives it.
    backgrounds_test::GameDir dir;  // screen 480 x 432 at scale 1
    testsupport::BareEngine bare{960, 640};
};

// What the colour layer paints on a 2 x 8 screen, top row and bottom row.
TEST_F(BackgroundsApi, ColourBackgroundsArePlainGradientOrNothing) {
    auto& s = com::quorbel::Engine::state();
    s.screenWidth = 2, s.screenHeight = 8;
    struct Case {
        const char* name;
        std::int32_t color, color2;
        uint32_t top, bottom;  // exact for plain colours, the end colours of a gradient
        bool gradient;
    };
    // A gradient needs two real colours. Black is one of them, so blue with 0x000000 fades, while
    // blue with -2 would be plain. With -2 first, the second colour is not painted at all.
    const Case cases[] = {
        {"black alone", 0x000000, TRANSPARENT, 0xFF000000u, 0xFF000000u, false},
        {"red and -2", 0xFF0000, TRANSPARENT, 0xFFFF0000u, 0xFFFF0000u, false},
        {"blue to black", 0x0000FF, 0x000000, 0xFF0000FFu, 0xFF000000u, true},
        {"-2 and green: cleared only", TRANSPARENT, 0x00FF00, 0u, 0u, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Painting white first makes the cleared case meaningful: a pixel of 0 can then only come
        // from the old colour having been removed.
        Script::setColorBackground(0xFFFFFF);  // something to clear first
        Script::setColorBackground(c.color, c.color2);
        auto px = backgrounds_test::render(*engine().colorLayer, 2, 8);
        if (!c.gradient) {
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 2; ++x) ASSERT_EQ(px->getPixel32(x, y), c.top) << x << "," << y;
            }
            continue;
        }
        // From the top colour to the bottom one, an eighth per row.
        for (int y = 0; y < 8; ++y) {
            // Blue falls by about 255 / 8 per row: 255 in row 0, 128 in row 4 and 32 in row 7. The
            // tolerance of 20 leaves room for how the renderer samples a row.
            const uint32_t p = px->getPixel32(0, y);
            EXPECT_EQ(p >> 24, 0xFFu);
            EXPECT_NEAR(static_cast<int>(p & 0xFF), 255 - 255 * y / 8, 20) << "row " << y;
            // These 16 bits are red and green, which neither end colour contains, so they must
            // stay 0 along the whole fade.
            EXPECT_EQ((p >> 8) & 0xFFFF, 0u) << "row " << y;
        }
    }
    // Relies on the last case in the table, which only clears; moving another case to the end
    // would break this line.
    EXPECT_TRUE(engine().colorLayer->getGraphics()->isEmpty());

    // By name: the second colour is optional, a missing first one is black.
    call("setColorBackground", {Dynamic(0x00FF00)});
    EXPECT_EQ(backgrounds_test::render(*engine().colorLayer, 2, 8)->getPixel32(1, 7), 0xFF00FF00u);
    call("setColorBackground");
    EXPECT_EQ(backgrounds_test::render(*engine().colorLayer, 2, 8)->getPixel32(0, 0), 0xFF000000u);
}

TEST_F(BackgroundsApi, ScrollSpeedReachesOneOrEveryBackgroundLayerAndNoOtherKind) {
    // Both pictures are added at order 0, yet the list of background layers keeps the order in
    // which they were added: near is entry 0 and far is entry 1.
    Script::addBackgroundFromImage(picture(8, 8, 0xFF112233u), true, "near", 0);
    Script::addBackgroundFromImage(picture(8, 8, 0xFF445566u), false, "far", 0);
    ASSERT_EQ(engine().backgroundLayers->size(), 2u);
    auto* near = tiles(*background(0));
    auto* far = tiles(*background(1));
    ASSERT_TRUE(near && far) << "a picture is shown through a scrolling bitmap, tiled or not";

    // For this function null selects the background layers as a group, so both bitmaps must take
    // the speed.
    Script::setScrollSpeedForBackground(nullptr, 1, 0);
    for (auto* t : {near, far}) {
        EXPECT_EQ(t->xVelocity, 1);
        EXPECT_EQ(t->yVelocity, 0);
        EXPECT_TRUE(t->scrolling);
    }
    // The call replaces both components, which is why far's xVelocity is back at 0 further down.
    Script::setScrollSpeedForBackground(background(1), 0, 3);
    EXPECT_EQ(far->yVelocity, 3);
    EXPECT_EQ(near->yVelocity, 0) << "only the layer given";
    // A layer of another kind is not the same as null: it must not fall back to reaching the
    // backgrounds, so near keeps 1 and far keeps 0.
    Script::setScrollSpeedForBackground(engine().layers->get(0), 9, 9);
    EXPECT_EQ(near->xVelocity, 1) << "a tile layer changes nothing";
    EXPECT_EQ(far->xVelocity, 0);
    Script::setScrollSpeedForBackground(nullptr, 0, 0);
    EXPECT_FALSE(near->scrolling) << "0 and 0 stop it";
    EXPECT_FALSE(far->scrolling);
}

TEST_F(BackgroundsApi, ScrollFactorsByLayerKind) {
    Script::addBackgroundFromImage(picture(8, 8, 0xFF112233u), true, "sky", 0);
    auto sky = background(0);
    auto actors = std::dynamic_pointer_cast<Layer>(engine().layers->get(0));
    ASSERT_TRUE(actors);

    Script::setScrollFactorForLayer(actors, 0.5, 0.25);
    EXPECT_EQ(actors->scrollFactorX, 0.5);
    EXPECT_EQ(actors->scrollFactorY, 0.25);
    // A background keeps the factors in two places, the layer and its scrolling bitmap, and both
    // have to agree after the call.
    Script::setScrollFactorForLayer(sky, 0.3, 0.6);
    EXPECT_EQ(sky->scrollFactorX, 0.3);
    EXPECT_EQ(tiles(*sky)->parallaxX, 0.3) << "its scrolling bitmap takes them too";
    EXPECT_EQ(tiles(*sky)->parallaxY, 0.6);
    EXPECT_TRUE(tiles(*sky)->parallax);

    // Null means something else here than in setScrollSpeedForBackground: no layer is touched,
    // instead of the backgrounds as a group.
    Script::setScrollFactorForLayer(nullptr, 2, 2);
    EXPECT_EQ(actors->scrollFactorX, 0.5) << "null is no layer at all here";
    EXPECT_EQ(sky->scrollFactorX, 0.3);

    // Factors multiply the camera into screen positions: one that is no number is refused.
    testsupport::TraceRecorder trace;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN and infinity are both refused, and a bad value in one factor is enough even if the other
    // is usable. Each refusal leaves one line; the first must name the function and the layer,
    // here "default".
    Script::setScrollFactorForLayer(actors, nan, 1);
    Script::setScrollFactorForLayer(sky, 1, std::numeric_limits<double>::infinity());
    EXPECT_EQ(actors->scrollFactorX, 0.5);
    EXPECT_EQ(sky->scrollFactorY, 0.6);
    ASSERT_EQ(trace.lines.size(), 2u);
    EXPECT_NE(trace.lines[0].find("setScrollFactorForLayer"), std::string::npos) << trace.lines[0];
    EXPECT_NE(trace.lines[0].find("\"default\""), std::string::npos) << trace.lines[0];
}

TEST_F(BackgroundsApi, ATileLayerIsAsLargeAsTheSceneAndTakesTheNextID) {
    struct Case {
        int sceneWidth, sceneHeight, tileWidth, tileHeight;
        int columns, rows;
    };
    // Only whole tiles count: 1000 / 32 gives 31 columns and 500 / 32 gives 15 rows. A tile width
    // of 0 gives 0 columns instead of a division by zero, while the rows are still worked out as
    // 100 / 10 = 10.
    const Case cases[] = {{1000, 500, 32, 32, 31, 15}, {960, 640, 16, 32, 60, 20}, {100, 100, 0, 10, 0, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sceneWidth) + " x " + std::to_string(c.sceneHeight));
        testsupport::BareEngine t(c.sceneWidth, c.sceneHeight);
        t.engine->scene->tileWidth = c.tileWidth;
        t.engine->scene->tileHeight = c.tileHeight;
        // The gap from 2 to 4 tells "highest ID plus one" from "first free ID". These layers enter
        // the ID table but not the display list, so the new layer still lands at child index 1,
        // right after the default one.
        for (int id : {1, 5}) {
            t.engine->layers->set(id, std::make_shared<Layer>(id, "l" + std::to_string(id), 0, 1.0, 1.0, 1.0,
                                                              platform::display::BlendMode::NORMAL, nullptr));
        }
        Script::addTileLayer("walls", 1);
        auto made = std::dynamic_pointer_cast<Layer>(t.engine->layers->get(6));
        ASSERT_TRUE(made) << "IDs 0, 1 and 5 are taken: the next is 6";
        ASSERT_TRUE(made->tiles);
        EXPECT_EQ(made->tiles->numCols, c.columns);
        EXPECT_EQ(made->tiles->numRows, c.rows);
        EXPECT_EQ(made->tiles->layerID, 6);
        EXPECT_EQ(made->tiles->getName(), "walls");
        EXPECT_EQ(made->layerName, "walls");
        EXPECT_EQ(made->scrollFactorX, 1);
        EXPECT_EQ(made->scrollFactorY, 1);
        EXPECT_EQ(made->getAlpha(), 1);
        EXPECT_EQ(made->getBlendMode(), platform::display::BlendMode::NORMAL);
        // A new layer has to be entered in several places at once: by ID, by name, among the
        // interactive layers and on the display list. It also becomes the top layer here, as it
        // lies in front.
        EXPECT_EQ(t.engine->layersByName->get("walls"), made);
        EXPECT_EQ(t.engine->interactiveLayers->items.back(), made);
        EXPECT_EQ(t.engine->master->getChildIndex(made), 1) << "in front of the default layer";
        EXPECT_EQ(t.engine->topLayer, made);
    }
}

TEST_F(BackgroundsApi, AddedBackgroundsComeFromTheDataOrFromAPicture) {
    writeData();
    Script::addBackground("Sky", "sky", 0);
    ASSERT_EQ(engine().backgroundLayers->size(), 1u);
    auto sky = background(0);
    // The default layer holds ID 0, so the first one added gets 1 and the next one 2.
    EXPECT_EQ(sky->ID, 1);
    EXPECT_EQ(sky->layerName, "sky");
    EXPECT_EQ(sky->resourceID, 7);
    EXPECT_FALSE(sky->customScroll);
    EXPECT_EQ(sky->getAlpha(), 1);
    EXPECT_EQ(sky->getBlendMode(), platform::display::BlendMode::NORMAL);
    ASSERT_TRUE(sky->bitmap) << "loaded";
    EXPECT_EQ(sky->bitmap->getBitmapData()->getPixel32(0, 0), 0xFF2040A0u);
    EXPECT_EQ(engine().master->getChildIndex(sky), 0) << "behind the actor layer";
    EXPECT_EQ(engine().layers->get(1), sky);
    EXPECT_EQ(engine().layersByName->get("sky"), sky);

    // Only two children exist at this point, so order 5 is cut down to index 2.
    Script::addBackgroundFromImage(picture(4, 4, 0xFF00FF00u), true, "grass", 5);
    ASSERT_EQ(engine().backgroundLayers->size(), 2u);
    auto grass = background(1);
    EXPECT_EQ(grass->ID, 2);
    // A picture handed in directly has no resource behind it, which -1 records; a background found
    // by name carries its resource's ID, 7 for "Sky".
    EXPECT_EQ(grass->resourceID, -1);
    ASSERT_TRUE(tiles(*grass));
    EXPECT_TRUE(tiles(*grass)->repeats);
    EXPECT_EQ(engine().master->getChildIndex(grass), 2) << "an order past the end goes on top";

    // Names of no image background, and no picture: traced, nothing added.
    testsupport::TraceRecorder trace;
    Script::addBackground("Beep", "beep", 0);
    Script::addBackground("Nothing", "none", 0);
    Script::addBackgroundFromImage(nullptr, true, "blank", 0);
    EXPECT_EQ(engine().backgroundLayers->size(), 2u);
    // The three children are the default layer, sky and grass; a refused layer must not leave an
    // empty child behind.
    EXPECT_EQ(engine().master->getNumChildren(), 3);
    EXPECT_FALSE(engine().layersByName->has("beep"));
    EXPECT_TRUE(trace.has("addBackground: \"Beep\" names no image background"));
    EXPECT_TRUE(trace.has("Resource with name Nothing doesn't exist."));
    EXPECT_TRUE(trace.has("addBackgroundFromImage: no image given; layer \"blank\" is not added"));
}

TEST_F(BackgroundsApi, ChangingTheBackgroundOrItsPictureOnlyReachesBackgroundLayers) {
    writeData();
    Script::addBackgroundFromImage(picture(8, 8, 0xFF000001u), false, "plain", 0);
    auto plain = background(0);

    // The name is found, but it belongs to a sound, so the layer must keep both its picture and
    // its resource ID of -1.
    Script::changeBackground(plain, "Beep");
    EXPECT_EQ(plain->resourceID, -1) << "a sound's name changes nothing";
    // Neither the default layer nor null may redirect the change to the one background there is.
    Script::changeBackground(engine().layers->get(0), "Sky");
    Script::changeBackground(nullptr, "Sky");
    EXPECT_EQ(plain->resourceID, -1);

    Script::changeBackground(plain, "Sky");
    EXPECT_EQ(plain->resourceID, 7);
    ASSERT_TRUE(plain->bitmap);
    EXPECT_EQ(plain->bitmap->getBitmapData()->getPixel32(0, 0), 0xFF2040A0u);
    // The new display replaces the old one. If it were only added on top, the count would be 2 and
    // the former picture could show through.
    EXPECT_EQ(plain->getNumChildren(), 1) << "the old display is gone";

    auto next = picture(8, 8, 0xFF0000FFu);
    Script::changeBackgroundImage(plain, next);
    // Compares the pointers: the layer shows the very picture it was given, not a copy with the
    // same pixels.
    EXPECT_EQ(plain->bitmap->getBitmapData(), next);
    Script::changeBackgroundImage(plain, nullptr);
    EXPECT_EQ(plain->bitmap->getBitmapData(), next) << "a null picture changes nothing";
    Script::changeBackgroundImage(engine().layers->get(0), picture(2, 2, 0xFFFFFFFFu));
    EXPECT_EQ(plain->bitmap->getBitmapData(), next);
}

TEST_F(BackgroundsApi, WithoutEngineOrSceneNothingIsAddedAndNothingBreaks) {
    testsupport::TraceRecorder trace;
    // A missing layer table is how the functions recognise that no scene is running.
    engine().layers = nullptr;  // between scenes
    Script::addTileLayer("walls", 0);
    Script::addBackgroundFromImage(picture(2, 2, 0xFF000000u), true, "pic", 0);
    EXPECT_TRUE(trace.has("addTileLayer: no scene is running; layer \"walls\" is not added"));
    // Only the default layer is left on display, so neither call added a layer before noticing
    // that the scene was missing.
    EXPECT_EQ(engine().master->getNumChildren(), 1);

    // A game directory without data files: the look-up's failure is traced, not thrown at the script.
    engine().layers = bare.engine->scene->layers;
    // Drops the game data held so far, so the next look-up has to load it again and fails in a
    // directory without files.
    com::quorbel::Data::resetStatics();
    trace.lines.clear();
    Script::addBackground("Sky", "sky", 0);
    Script::changeBackground(engine().layers->get(0), "Sky");
    ASSERT_FALSE(trace.lines.empty());
    // changeBackground ran last, so its line must be the last one. Other lines may surround the
    // one from addBackground, which is why the loop below searches the whole trace for it.
    EXPECT_EQ(trace.lines.back().rfind("changeBackground: no game data (", 0), 0u) << trace.lines.back();
    bool added = false;
    for (const auto& l : trace.lines) added |= l.rfind("addBackground: no game data (", 0) == 0;
    EXPECT_TRUE(added);
    EXPECT_EQ(engine().master->getNumChildren(), 1);

    // Each function is called without arguments and then with ones of the wrong kind, since either
    // could reach the missing engine by a different path.
    Script::state().engine = nullptr;
    for (const char* name : {"setColorBackground", "setScrollSpeedForBackground", "setScrollFactorForLayer",
                             "changeBackground", "changeBackgroundImage", "addBackground", "addBackgroundFromImage",
                             "addTileLayer"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(call(name).isNull());
        EXPECT_TRUE(call(name, {Dynamic("x"), Dynamic("y"), Dynamic("z"), Dynamic(1)}).isNull());
    }
    // The engine pointer is shared state, so it is put back before the fixture is torn down. The
    // checks in the loop do not end the test when they fail, so this line is still reached.
    Script::state().engine = bare.engine.get();
}

// By name, an argument of the wrong kind is null: for the scroll speed a null layer means every
// background layer, for the others no layer.
TEST_F(BackgroundsApi, ByNameWrongKindsCountAsNull) {
    Script::addBackgroundFromImage(picture(8, 8, 0xFF112233u), true, "sky", 0);
    auto* t = tiles(*background(0));
    // The string is the layer's name but not a layer. It counts as null, so the speed reaches the
    // background because null selects the group, not because the name matched.
    call("setScrollSpeedForBackground", {Dynamic("sky"), Dynamic(2), Dynamic(1)});
    EXPECT_EQ(t->xVelocity, 2);
    // The number 3 also counts as null, and here that means no layer, so the factor keeps the 0 it
    // had when the background was added.
    call("setScrollFactorForLayer", {Dynamic(3), Dynamic(0.5), Dynamic(0.5)});
    EXPECT_EQ(background(0)->scrollFactorX, 0);
    call("changeBackgroundImage", {Dynamic(background(0)), Dynamic("picture")});
    // The default layer has ID 0 and the background ID 1, so this unnamed layer gets ID 2, the one
    // looked up below.
    call("addTileLayer");
    EXPECT_TRUE(engine().layersByName->has("")) << "a missing name is the empty one";
    EXPECT_EQ(engine().master->getChildIndex(engine().layers->get(2)), 0) << "a missing order is 0: at the back";
}

}  // namespace
