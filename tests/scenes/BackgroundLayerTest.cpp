// Background layers: the display chosen for plain, repeating and scrolling backgrounds, the
// parallax factors chosen from the sizes, frame animation, run-time changes, and resources that
// are missing or of the wrong kind.
#include "BackgroundsTestSupport.h"

#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"
#include "com/quorbel/models/background/ColorBackground.h"
#include "com/quorbel/models/background/ImageBackground.h"
#include "com/quorbel/models/background/ScrollingBackground.h"
#include "com/quorbel/models/scene/ScrollingBitmap.h"
#include "com/quorbel/models/scene/layers/BackgroundLayer.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

namespace {

using backgrounds_test::GameDir;
using com::quorbel::models::background::ColorBackground;
using com::quorbel::models::background::ImageBackground;
using com::quorbel::models::background::ImageBackgroundPtr;
using com::quorbel::models::background::ScrollingBackground;
using com::quorbel::models::scene::ScrollingBitmap;
using com::quorbel::models::scene::layers::BackgroundLayer;
using platform::display::Bitmap;
using platform::display::BitmapData;
using platform::display::BitmapDataPtr;
using platform::display::BlendMode;

constexpr const char* WARNING = "Warning: Could not load a background. Ignoring...";

// Colours are ARGB, so the default is opaque black; a value without the top byte, such as
// 0x336699, would make a fully transparent picture.
BitmapDataPtr picture(int w, int h, uint32_t argb = 0xFF000000u) { return std::make_shared<BitmapData>(w, h, true, argb); }

// A loaded background of `frames` pictures of w x h (frame i filled with colour i + 1).
template <class T = ImageBackground, class... Extra>
std::shared_ptr<T> background(int w, int h, bool repeats, std::vector<std::int32_t> durations, int frames,
                              double px = 0, double py = 0, Extra... extra) {
    // The fixed 20, 3 and "B" are the resource's ID, atlas and name. `extra` goes to the end of
    // T's constructor, which is how the ScrollingBackground tests pass their x and y velocity.
    auto bg = std::make_shared<T>(20, 3, "B", std::move(durations), px, py, repeats, extra...);
    for (int i = 0; i < frames; ++i) bg->frames.push_back(picture(w, h, 0xFF000000u + i + 1));
    bg->img = bg->frames.empty() ? nullptr : bg->frames[0];
    // Set by hand because these frames did not come from files: loadGraphics does nothing on a
    // loaded background, so the pictures stay.
    bg->graphicsLoaded = true;
    return bg;
}

// Puts the model in directly, so no game data is needed. It has to be there before load(), which
// picks the display from it. For a plain picture `sx` and `sy` count only with customScroll;
// otherwise load() computes the factors.
std::shared_ptr<BackgroundLayer> layerShowing(const ImageBackgroundPtr& model, bool customScroll = false, double sx = 0,
                                              double sy = 0) {
    auto layer = std::make_shared<BackgroundLayer>(2, "sky", 1, sx, sy, 1.0, BlendMode::NORMAL, -1, customScroll);
    layer->model = model;
    layer->load();
    return layer;
}

// The colour a tiled or plain layer shows now (its first copy's picture, pixel 0, 0).
uint32_t shown(const BackgroundLayer& layer) {
    // The display's type tells the two cases apart: copies inside a ScrollingBitmap, or the
    // layer's one Bitmap. The layer must have been loaded with a picture first.
    if (auto* tiles = dynamic_cast<ScrollingBitmap*>(layer.getBitmap().get())) {
        return tiles->image1->getBitmapData()->getPixel32(0, 0);
    }
    return layer.bitmap->getBitmapData()->getPixel32(0, 0);
}

class BackgroundLayers : public ::testing::Test {
protected:
    GameDir dir;  // screen 480 x 432 at scale 1, scene 960 x 640
};

// A plain picture on a 480-wide screen over a 960-wide scene.
TEST_F(BackgroundLayers, APlainPictureScrollsJustFarEnoughToShowItsFarEdge) {
    struct Case {
        int width;
        double factor;
    };
    // The factor is (width - screen) / (scene - screen): 720 gives 240 / 480 = 0.5 and 840 gives
    // 360 / 480 = 0.75. That holds only strictly between 480 and 960. Pictures no wider than the
    // screen get 0, and so do those as wide as the scene or wider, so 960 does not give the
    // formula's 1.
    const Case cases[] = {{720, 0.5}, {960, 0}, {1200, 0}, {480, 0}, {300, 0}, {840, 0.75}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // The 0.3 factors must not survive: without customScroll, load() replaces them on both
        // axes.
        auto layer = layerShowing(background(c.width, 300, false, {}, 1), false, 0.3, 0.3);
        EXPECT_EQ(layer->getBitmap(), layer->bitmap);
        EXPECT_EQ(layer->getChildAt(0), layer->bitmap);
        EXPECT_DOUBLE_EQ(layer->scrollFactorX, c.factor);
        EXPECT_EQ(layer->scrollFactorY, 0) << "300 high fits the 432-high screen";
        EXPECT_EQ(layer->cacheWidth, c.width);
        EXPECT_EQ(layer->cacheHeight, 300);
        // 960 - 480 = 480 and 640 - 432 = 208 are the farthest camera positions in this scene. The
        // layer moves against the camera, so the 840-wide picture lands at -480 * 0.75 = -360.
        layer->updatePosition(480, 208, 10);
        EXPECT_EQ(layer->getX(), -480 * c.factor);
    }
    // With the camera at the scene's right edge, a 720-wide picture ends at the screen's right edge.
    auto layer = layerShowing(background(720, 300, false, {}, 1));
    layer->updatePosition(480, 0, 10);
    EXPECT_EQ(layer->getX(), -240);
    EXPECT_EQ(layer->getX() + 720, 480);
}

TEST_F(BackgroundLayers, CustomScrollKeepsTheScenesFactorsForPlainAndTiledPictures) {
    auto plain = layerShowing(background(720, 300, false, {}, 1), true, 0.2, 0.4);
    EXPECT_EQ(plain->scrollFactorX, 0.2);
    EXPECT_EQ(plain->scrollFactorY, 0.4);
    // Both products have a fraction to pin the rounding: positions are cut towards zero, whereas
    // flooring -20.2 would give -21.
    plain->updatePosition(101, 51, 10);
    EXPECT_EQ(plain->getX(), -20) << "-trunc(20.2)";
    EXPECT_EQ(plain->getY(), -20) << "-trunc(20.4)";

    // The resource asks for a parallax of 0.9, but with customScroll the scene's 0.2 and 0.4 win.
    // The next test shows the resource's values used without the flag.
    auto tiled = layerShowing(background(100, 50, true, {}, 1, 0.9, 0.9), true, 0.2, 0.4);
    auto* tiles = dynamic_cast<ScrollingBitmap*>(tiled->getBitmap().get());
    ASSERT_TRUE(tiles);
    EXPECT_EQ(tiles->parallaxX, 0.2);
    EXPECT_EQ(tiles->parallaxY, 0.4);
}

TEST_F(BackgroundLayers, ARepeatingPictureIsTiledToTheScreenOnceAndShownByANineCopyBitmap) {
    auto model = background(100, 50, true, {}, 1, 0.5, 0.25);
    auto layer = layerShowing(model);
    EXPECT_TRUE(model->repeated);
    // Only whole tiles are used: five columns of 100 pass 480 and nine rows of 50 pass 432. The
    // larger picture replaces the model's own img, so another layer sharing the resource gets the
    // tiled one.
    ASSERT_EQ(model->img->getWidth(), 500);
    ASSERT_EQ(model->img->getHeight(), 450);
    auto* tiles = dynamic_cast<ScrollingBitmap*>(layer->getBitmap().get());
    ASSERT_TRUE(tiles);
    EXPECT_TRUE(tiles->repeats);
    EXPECT_EQ(tiles->image9->getBitmapData(), model->img);
    EXPECT_EQ(tiles->parallaxX, 0.5) << "the resource's parallax";
    EXPECT_EQ(tiles->parallaxY, 0.25);
    EXPECT_FALSE(tiles->scrolling);
    EXPECT_EQ(layer->scrollFactorX, 0) << "a tiled layer keeps its own factors";

    // Comparing pointers rather than sizes catches a second tiling even if it made an equally
    // large picture.
    const auto tiled = model->img;
    auto again = layerShowing(model);
    EXPECT_EQ(model->img, tiled) << "a later load of the same resource does not tile again";

    // Camera 250 times parallax 0.5 gives 125. The period is the tiled width of 500, not the
    // original 100; otherwise -125 would fold to -25.
    layer->updatePosition(250, 0, 10);
    EXPECT_EQ(tiles->image1->getX(), -125) << "inside (-500, 0]: not folded";
}

TEST_F(BackgroundLayers, AScrollingBackgroundScrollsItselfRepeatingOrNot) {
    // With no parallax and the camera at 0, the movement below comes from the velocity alone:
    // speed 30 moves the copies 3 pixels in one 10 ms step.
    auto repeating = layerShowing(background<ScrollingBackground>(100, 50, true, {}, 1, 0, 0, 30.0, 0.0));
    auto* tiles = dynamic_cast<ScrollingBitmap*>(repeating->getBitmap().get());
    ASSERT_TRUE(tiles);
    EXPECT_TRUE(tiles->scrolling);
    EXPECT_EQ(tiles->backgroundID, -1) << "the layer's resource ID";
    repeating->updatePosition(0, 0, 10);
    EXPECT_EQ(tiles->image1->getX(), 3);

    // Without repeats the scrolling kind still gets a ScrollingBitmap, but with a single copy, and
    // its factor comes from the sizes as for a plain picture. Below, x moves by parallax alone
    // (-480 * 0.5) and y by velocity alone.
    auto once = layerShowing(background<ScrollingBackground>(720, 300, false, {}, 1, 0, 0, 0.0, 10.0));
    auto* single = dynamic_cast<ScrollingBitmap*>(once->getBitmap().get());
    ASSERT_TRUE(single);
    EXPECT_FALSE(single->repeats);
    EXPECT_FALSE(single->image2);
    EXPECT_EQ(single->parallaxX, 0.5) << "factors from the sizes";
    once->updatePosition(480, 0, 10);
    EXPECT_EQ(single->image1->getX(), -240);
    EXPECT_EQ(single->image1->getY(), 1);
}

TEST_F(BackgroundLayers, FramesChangeAfterTheirDurations) {
    for (bool repeats : {false, true}) {
        SCOPED_TRACE(repeats);
        // These pictures are exactly screen-sized, so tiling leaves them as they are and both
        // passes can check the same colours and frame objects.
        auto layer = layerShowing(background(480, 432, repeats, {100, 200}, 2));
        EXPECT_TRUE(layer->isAnimated);
        EXPECT_EQ(layer->frameCount, 2);
        EXPECT_EQ(shown(*layer), 0xFF000001u);
        // Nine steps make 90 ms, short of frame 0's 100. The tenth reaches it, and reaching the
        // duration is enough to change frame.
        for (int i = 0; i < 9; ++i) layer->updatePosition(0, 0, 10);
        EXPECT_EQ(shown(*layer), 0xFF000001u) << "90 ms";
        layer->updatePosition(0, 0, 10);
        EXPECT_EQ(shown(*layer), 0xFF000002u) << "100 ms";
        EXPECT_EQ(layer->currIndex, 1);
        // Frame 1's 200 ms count from its own start, so 19 more steps (190 ms) must not change it.
        // The twentieth wraps from the last frame to frame 0.
        for (int i = 0; i < 19; ++i) layer->updatePosition(0, 0, 10);
        EXPECT_EQ(shown(*layer), 0xFF000002u);
        layer->updatePosition(0, 0, 10);
        EXPECT_EQ(shown(*layer), 0xFF000001u) << "200 ms later";
        if (auto* tiles = dynamic_cast<ScrollingBitmap*>(layer->getBitmap().get())) {
            // One long step completes frame 0 as ten short ones did. All nine copies have to
            // switch together, or old and new tiles would show side by side.
            layer->updatePosition(0, 0, 100);
            for (int n = 1; n <= 9; ++n) EXPECT_EQ(tiles->copy(n)->getBitmapData(), layer->model->frames[1]) << n;
            EXPECT_EQ(layer->cacheIndex, 1);
        }
    }
}

TEST_F(BackgroundLayers, FramesWithoutADurationLastOneStepAndOneFrameIsNotAnimated) {
    // Three frames but one duration: frame 0 lasts its 100 ms, while frames 1 and 2 have no entry
    // and give way at the next 10 ms step.
    auto layer = layerShowing(background(10, 10, false, {100}, 3));
    layer->updatePosition(0, 0, 100);
    EXPECT_EQ(layer->currIndex, 1);
    layer->updatePosition(0, 0, 10);
    EXPECT_EQ(layer->currIndex, 2);
    layer->updatePosition(0, 0, 10);
    EXPECT_EQ(layer->currIndex, 0);

    auto still = layerShowing(background(10, 10, false, {100}, 1));
    EXPECT_FALSE(still->isAnimated);
    still->updatePosition(0, 0, 500);
    EXPECT_EQ(still->currTime, 0) << "updateAnimation is not called";
}

TEST_F(BackgroundLayers, LoadFromImgWrapsThePictureInAScrollingBackgroundOfItsOwn) {
    auto layer = std::make_shared<BackgroundLayer>(4, "pic", 0, 0, 0, 1.0, BlendMode::NORMAL, -1, false);
    EXPECT_FALSE(layer->getBitmap()) << "nothing before load";
    auto img = picture(720, 300);
    // The layer builds its own model around the picture, needing no resource. The bitmap neither
    // follows the camera nor moves by itself, as the layer's factors are 0 and no speed was given.
    layer->loadFromImg(img, true);
    auto scrolling = std::dynamic_pointer_cast<ScrollingBackground>(layer->model);
    ASSERT_TRUE(scrolling);
    EXPECT_EQ(scrolling->ID, -1);
    EXPECT_EQ(scrolling->durations, (std::vector<std::int32_t>{100}));
    EXPECT_EQ(scrolling->frames, (std::vector<BitmapDataPtr>{img}));
    auto* tiles = dynamic_cast<ScrollingBitmap*>(layer->getBitmap().get());
    ASSERT_TRUE(tiles);
    EXPECT_FALSE(tiles->parallax);
    EXPECT_FALSE(tiles->scrolling);

    layer->loadFromImg(img, false);
    auto* plain = dynamic_cast<ScrollingBitmap*>(layer->getBitmap().get());
    ASSERT_TRUE(plain) << "still a scrolling bitmap: the model scrolls";
    EXPECT_EQ(plain->parallaxX, 0.5) << "factors from the picture's size";
    EXPECT_EQ(layer->getNumChildren(), 2) << "the previous child is not removed";
}

TEST_F(BackgroundLayers, ScrollSpeedAndFactorChangesReachTheTiledPicture) {
    auto layer = layerShowing(background<ScrollingBackground>(100, 50, true, {}, 1, 0, 0, 30.0, 0.0));
    auto* tiles = dynamic_cast<ScrollingBitmap*>(layer->getBitmap().get());
    ASSERT_TRUE(tiles);
    // Each change decides `scrolling` anew: zero on both axes turns it off, and one non-zero axis,
    // even a negative one, turns it on.
    layer->setScrollSpeed(0, 0);
    EXPECT_FALSE(tiles->scrolling);
    layer->setScrollSpeed(0, -5);
    EXPECT_TRUE(tiles->scrolling);
    EXPECT_EQ(tiles->yVelocity, -5);
    layer->setScrollFactor(0.5, 0);
    EXPECT_TRUE(tiles->parallax);
    EXPECT_EQ(layer->scrollFactorX, 0.5);
    layer->setScrollFactor(0, 0);
    EXPECT_FALSE(tiles->parallax);

    auto plain = layerShowing(background(720, 300, false, {}, 1));
    plain->setScrollSpeed(5, 5);  // nothing to scroll
    // Replaces the 0.5 computed at load, with which the layer would stand at -50 below instead of
    // -100.
    plain->setScrollFactor(1, 0);
    plain->updatePosition(100, 0, 10);
    EXPECT_EQ(plain->getX(), -100);
}

TEST_F(BackgroundLayers, SetImageShowsAPictureAndRestartsTheAnimation) {
    auto layer = layerShowing(background(10, 10, false, {100, 100}, 2));
    // Moves on to frame 1 first, so that the reset to index 0 is a real change.
    layer->updatePosition(0, 0, 100);
    auto other = picture(10, 10, 0xFFABCDEFu);
    layer->setImage(other);
    EXPECT_EQ(layer->bitmap->getBitmapData(), other);
    EXPECT_EQ(layer->currIndex, 0);
    EXPECT_EQ(layer->currTime, 0);
    EXPECT_TRUE(layer->isAnimated);

    testsupport::TraceRecorder trace;
    auto empty = std::make_shared<BackgroundLayer>(4, "none", 0, 0, 0, 1.0, BlendMode::NORMAL, -1, false);
    empty->setImage(other);
    EXPECT_FALSE(empty->getBitmap());
    EXPECT_EQ(trace.lines.size(), 1u);
}

TEST_F(BackgroundLayers, NoModelOrNoPictureTracesTheWarningAndShowsNothing) {
    testsupport::TraceRecorder trace;
    // Two ways to have nothing to show: a null model, and a model without frames, whose img is
    // null. Each load must trace the warning once, hence the count of 2.
    auto none = std::make_shared<BackgroundLayer>(4, "none", 0, 1, 1, 1.0, BlendMode::NORMAL, -1, false);
    none->load();
    auto unloaded = layerShowing(background(10, 10, false, {}, 0));
    EXPECT_EQ(trace.count(WARNING), 2);
    EXPECT_FALSE(none->getBitmap());
    EXPECT_EQ(none->getNumChildren(), 0);
    none->updatePosition(100, 100, 10);
    EXPECT_EQ(none->getX(), -100) << "an empty layer still moves";
}

// Through the game data: a background record built by the reader, one that names nothing and a
// resource of another kind (mended: traced and taken as none instead of a failed cast).
TEST_F(BackgroundLayers, ResourcesComeFromTheGameDataAndOtherKindsAreTakenAsNone) {
    // A non-zero velocity makes this a ScrollingBackground. The record, the frame files and the
    // active atlas have to be ready before a layer asks for 3010, because the frames load when the
    // background is built.
    dir.writeGameData({{.id = 3010, .atlasID = 40, .name = "Clouds", .xVelocity = 20, .numFrames = 2,
                        .durations = {400, 400}, .repeats = true}});
    dir.writeFrame(3010, 0, 64, 64, 0xFF2040A0u);
    dir.writeFrame(3010, 1, 64, 64, 0xFF4060C0u);
    backgrounds_test::activateAtlas(40);
    auto& data = com::quorbel::Data::get();
    // Put straight into the resource map: a ColorBackground is a resource but not an
    // ImageBackground, so a layer cannot take it as its model.
    data.resources.map[50] = std::make_shared<ColorBackground>(0x123456);

    auto clouds = std::make_shared<BackgroundLayer>(1, "clouds", 1, 1, 1, 1.0, BlendMode::NORMAL, 3010, false);
    ASSERT_TRUE(std::dynamic_pointer_cast<ScrollingBackground>(clouds->model));
    clouds->load();
    auto* tiles = dynamic_cast<ScrollingBitmap*>(clouds->getBitmap().get());
    ASSERT_TRUE(tiles);
    EXPECT_EQ(tiles->backgroundID, 3010);
    EXPECT_EQ(tiles->image1->getBitmapData()->getWidth(), 512) << "64 tiled over 480";
    EXPECT_EQ(shown(*clouds), 0xFF2040A0u);

    testsupport::TraceRecorder trace;
    auto wrong = std::make_shared<BackgroundLayer>(6, "odd", 2, 1, 1, 1.0, BlendMode::NORMAL, 50, false);
    EXPECT_FALSE(wrong->model);
    ASSERT_EQ(trace.lines.size(), 1u);
    for (const char* part : {"Layer 6", "odd", "resource 50", "ColorBackground"}) {
        EXPECT_NE(trace.lines[0].find(part), std::string::npos) << part << " in " << trace.lines[0];
    }
    wrong->load();
    EXPECT_TRUE(trace.has(WARNING));

    trace.lines.clear();
    // Reloading with an unsuitable resource also has to take down the old display, or clouds would
    // stay on a layer without a model. Going back to 3010 shows that the layer recovers.
    clouds->reload(50);
    EXPECT_FALSE(clouds->model);
    EXPECT_FALSE(clouds->getBitmap());
    EXPECT_EQ(clouds->getNumChildren(), 0);
    EXPECT_TRUE(trace.has(WARNING));
    clouds->reload(3010);
    EXPECT_TRUE(clouds->getBitmap());

    auto missing = std::make_shared<BackgroundLayer>(7, "gone", 2, 1, 1, 1.0, BlendMode::NORMAL, 999, false);
    EXPECT_FALSE(missing->model);
}

// The engine's own road: its layer set-up loads the scene's background layers, and a graphics
// reload of the resource rebuilds the layer through the engine's list.
TEST_F(BackgroundLayers, TheEngineLoadsThemWithTheSceneAndAReloadRebuildsThem) {
    dir.writeGameData({{.id = 3011, .atlasID = 40, .name = "Hills"}});
    dir.writeFrame(3011, 0, 720, 300, 0xFF336633u);
    backgrounds_test::activateAtlas(40);
    testsupport::BareEngine t(960, 640);
    auto& s = com::quorbel::Engine::state();
    // Loading computes the factor from these sizes, so they have to be set before initLayers: (720
    // - 480) / (960 - 480) = 0.5.
    s.screenWidth = 480, s.screenHeight = 432, s.sceneWidth = 960, s.sceneHeight = 640;
    auto hills = std::make_shared<BackgroundLayer>(2, "hills", 1, 1, 1, 1.0, BlendMode::NORMAL, 3011, false);
    t.engine->scene->layers->set(2, hills);
    // Gathers the scene's background layers into the engine's backgroundLayers and loads them; the
    // reload further down finds the layer through that list.
    t.engine->initLayers();
    ASSERT_EQ(t.engine->backgroundLayers->size(), 1u);
    // Holding the old display keeps it alive, so a new one cannot reuse its address and the
    // pointer comparison after the reload is reliable.
    const auto shownFirst = hills->getBitmap();
    ASSERT_TRUE(shownFirst);
    EXPECT_EQ(hills->scrollFactorX, 0.5);
    hills->updatePosition(480, 0, 10);
    EXPECT_EQ(hills->getX(), -240);

    dir.writeFrame(3011, 0, 720, 300, 0xFF663333u);
    hills->model->reloadGraphics(-1);
    EXPECT_NE(hills->getBitmap(), shownFirst);
    EXPECT_EQ(hills->getNumChildren(), 1);
    EXPECT_EQ(shown(*hills), 0xFF663333u);
}

TEST_F(BackgroundLayers, IsReachableByName) {
    using platform::core::Dynamic;
    // Same order as the C++ constructor, with the blend mode given as a plain number and the
    // resource ID as -1, so the picture has to come through loadFromImg.
    platform::core::DynamicArray args{Dynamic(8), Dynamic("named"), Dynamic(0), Dynamic(0), Dynamic(0),
                                      Dynamic(0.5), Dynamic(10),    Dynamic(-1), Dynamic(false)};
    Dynamic layer(platform::core::ClassRegistry::create("com.quorbel.models.scene.layers.BackgroundLayer", args));
    ASSERT_TRUE(layer.getObjectAs<BackgroundLayer>());
    EXPECT_EQ(platform::core::getMember(layer, "opacity").numberOrZero(), 0.5);
    platform::core::DynamicArray img{Dynamic(picture(8, 8)), Dynamic(true)};
    platform::core::callMember(layer, "loadFromImg", img);
    platform::core::DynamicArray none;
    EXPECT_TRUE(platform::core::callMember(layer, "getBitmap", none).getObjectAs<ScrollingBitmap>());
    EXPECT_EQ(platform::core::getMember(layer, "frameCount").getInt(), 1);
}

}  // namespace
