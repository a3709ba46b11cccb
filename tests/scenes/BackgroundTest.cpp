// The four background kinds: colour and gradient pixels, image backgrounds' frame loading,
// placeholders, tiling to the screen and the reload of the layers showing them.
#include "BackgroundsTestSupport.h"

#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"
#include "com/quorbel/models/background/ColorBackground.h"
#include "com/quorbel/models/background/GradientBackground.h"
#include "com/quorbel/models/background/ImageBackground.h"
#include "com/quorbel/models/background/ScrollingBackground.h"
#include "com/quorbel/models/scene/layers/BackgroundLayer.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using backgrounds_test::GameDir;
using com::quorbel::models::background::ColorBackground;
using com::quorbel::models::background::GradientBackground;
using com::quorbel::models::background::ImageBackground;
using com::quorbel::models::background::ScrollingBackground;
using com::quorbel::models::scene::layers::BackgroundLayer;
using platform::display::BlendMode;
using platform::display::Shape;

// ---- colour and gradient ----

TEST(ColorBackground, PaintsItsColourOverTheWholeSizeAndWhiteIsStoredAsRgb) {
    struct Case {
        std::int32_t color;
        std::int32_t stored;
        uint32_t pixel;
    };
    // WHITE is a special constant turned into plain RGB when stored; the other colours are kept as
    // given. Painting then adds full alpha, so colour 0 gives opaque black and not an empty pixel.
    const Case cases[] = {
        {ColorBackground::WHITE, 0xFFFFFF, 0xFFFFFFFFu},
        {0x336699, 0x336699, 0xFF336699u},
        {0, 0, 0xFF000000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color);
        ColorBackground bg(c.color);
        EXPECT_EQ(bg.bgColor, c.stored);
        EXPECT_EQ(bg.toString(), "0,Color Background");
        EXPECT_EQ(bg.atlasID, -1);
        Shape shape;
        // A wider picture underneath: painting clears the surface first.
        shape.getGraphics()->beginFill(0xFF0000);
        // The red area, 4 x 3, is one column and one row larger than the 3 x 2 box drawn over it.
        // If draw did not clear first, red would remain at (3, 0) and (0, 2).
        shape.getGraphics()->drawRect(0, 0, 4, 3);
        shape.getGraphics()->endFill();
        bg.draw(*shape.getGraphics(), 5, 7, 3, 2);  // x and y are ignored
        // Pixel (2, 1) is the last one inside the box. Had the offset 5, 7 been used, the box
        // would lie outside this 4 x 3 picture and both inner checks would fail.
        auto px = backgrounds_test::render(shape, 4, 3);
        EXPECT_EQ(px->getPixel32(0, 0), c.pixel);
        EXPECT_EQ(px->getPixel32(2, 1), c.pixel);
        EXPECT_EQ(px->getPixel32(3, 0), 0u) << "outside width: cleared, not red";
        EXPECT_EQ(px->getPixel32(0, 2), 0u) << "outside height";
    }
}

TEST(ColorBackground, TransparentLeavesTheSurfaceUntouched) {
    ColorBackground bg(ColorBackground::TRANSPARENT);
    EXPECT_EQ(bg.bgColor, ColorBackground::TRANSPARENT);
    Shape shape;
    shape.getGraphics()->beginFill(0xFF0000);
    shape.getGraphics()->drawRect(0, 0, 2, 2);
    shape.getGraphics()->endFill();
    // Unlike the other colours, this one must not even clear the surface, so the red drawn before
    // has to remain.
    bg.draw(*shape.getGraphics(), 0, 0, 2, 2);
    EXPECT_EQ(backgrounds_test::render(shape, 2, 2)->getPixel32(1, 1), 0xFFFF0000u);
}

// Channel value of a vertical gradient at row y of h, sampled at the pixel's centre.
int lerp(int top, int bottom, int y, int h) {
    // Example for 255 down to 0 over 8 rows: row 0 has t = 0.5 / 8 = 0.0625, so the value is
    // 239.06 and the cast gives 239. The added 0.5 rounds to the nearest integer, which works
    // because channels are not negative.
    const double t = (y + 0.5) / h;
    return static_cast<int>(top + (bottom - top) * t + 0.5);
}

TEST(GradientBackground, RunsFromTopColourAtTheTopToBottomColourAtTheBottom) {
    struct Case {
        std::int32_t top, bottom;
    };
    // -2 (TRANSPARENT for a colour background) still paints: its low 24 bits are 0xFFFFFE.
    const Case cases[] = {{0xFF0000, 0x0000FF}, {0x00FF00, 0x000000}, {ColorBackground::TRANSPARENT, 0x000000}};
    constexpr int W = 3, H = 8;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        GradientBackground bg(c.top, c.bottom);
        EXPECT_EQ(bg.toString(), "0,Gradient Background");
        Shape shape;
        bg.draw(*shape.getGraphics(), 40, 30, W, H);  // offsets ignored: the box starts at 0, 0
        // One row more than the gradient's height, so that the last check can see whether anything
        // was painted below it.
        auto px = backgrounds_test::render(shape, W, H + 1);
        // Masking keeps the three colour channels and drops the sign bits of a negative constant:
        // -2 becomes 0xFFFFFE, nearly white.
        const uint32_t top = static_cast<uint32_t>(c.top) & 0xFFFFFF;
        const uint32_t bottom = static_cast<uint32_t>(c.bottom) & 0xFFFFFF;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const uint32_t p = px->getPixel32(x, y);
                ASSERT_EQ(p >> 24, 0xFFu) << x << "," << y << ": opaque";
                // Red, green and blue are compared one by one, with a tolerance of 2 because the
                // renderer may sample and round a little differently from lerp.
                for (int shift : {16, 8, 0}) {
                    const int want = lerp((top >> shift) & 0xFF, (bottom >> shift) & 0xFF, y, H);
                    EXPECT_LE(std::abs(static_cast<int>((p >> shift) & 0xFF) - want), 2)
                        << "pixel " << x << "," << y << " channel >>" << shift;
                }
            }
        }
        EXPECT_EQ(px->getPixel32(0, H), 0u) << "nothing below the height";
    }
}

TEST(GradientBackground, AnEmptySizePaintsNothing) {
    GradientBackground bg(0xFF0000, 0x0000FF);
    Shape shape;
    // Width 0 with a height of 5: one empty side is enough for draw to leave no drawing commands
    // at all.
    bg.draw(*shape.getGraphics(), 0, 0, 0, 5);
    EXPECT_TRUE(shape.getGraphics()->isEmpty());
}

TEST(BackgroundKinds, ReloadOfColourKindsDoesNothingAndDrawByNameTakesTheTargetObject) {
    platform::core::DynamicArray args{platform::core::Dynamic(-1)};
    auto made = platform::core::ClassRegistry::create("com.quorbel.models.background.ColorBackground", args);
    ASSERT_TRUE(made);
    platform::core::Dynamic bg(made);
    EXPECT_EQ(platform::core::getMember(bg, "bgColor").getInt(), 0xFFFFFF);
    auto shape = std::make_shared<Shape>();
    // Called by name, draw takes the display object itself, while the C++ method takes its
    // Graphics. The four numbers are x, y, width and height as before.
    platform::core::DynamicArray drawArgs{platform::core::Dynamic(shape), 0, 0, 2, 2};
    platform::core::callMember(bg, "draw", drawArgs);
    EXPECT_EQ(backgrounds_test::render(*shape, 2, 2)->getPixel32(1, 1), 0xFFFFFFFFu);
    platform::core::DynamicArray reloadArgs{platform::core::Dynamic(-1)};
    platform::core::callMember(bg, "reloadGraphics", reloadArgs);
    EXPECT_EQ(platform::core::getMember(bg, "bgColor").getInt(), 0xFFFFFF);

    // A lone number gives draw nothing to paint on, so the call must raise a ScriptError instead
    // of passing quietly.
    platform::core::DynamicArray bad{platform::core::Dynamic(3)};
    EXPECT_THROW(platform::core::callMember(bg, "draw", bad), platform::core::ScriptError);
}

// ---- image backgrounds ----

class ImageBackgrounds : public ::testing::Test {
protected:
    GameDir dir;
};

TEST_F(ImageBackgrounds, WithoutDurationsOneImageLoadsTheFrameZeroPicture) {
    // Two files exist, but an empty durations list means one frame, so only number 0 may be
    // loaded. Its colour differs from the other's to show which file was read.
    dir.writeFrame(12, 0, 4, 2, 0xFF112233u);
    dir.writeFrame(12, 1, 4, 2, 0xFF445566u);
    ImageBackground bg(12, 3, "Sky", {}, 0.25, 0.5, false);
    EXPECT_FALSE(bg.graphicsLoaded) << "atlas 3 is not active";
    EXPECT_FALSE(bg.img);
    EXPECT_EQ(bg.framePath(0), "assets/graphics/1x/background-12-0.png");
    bg.loadGraphics();
    ASSERT_EQ(bg.frames.size(), 1u);
    ASSERT_TRUE(bg.img);
    EXPECT_EQ(bg.img, bg.frames[0]);
    EXPECT_EQ(bg.img->getPixel32(0, 0), 0xFF112233u);
    EXPECT_TRUE(bg.graphicsLoaded);
}

TEST_F(ImageBackgrounds, FramesLoadInOrderOnceAndUnloadToOneSharedPlaceholder) {
    const uint32_t colours[] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
    for (int i = 0; i < 3; ++i) dir.writeFrame(7, i, 2, 2, colours[i]);
    // The three durations set the number of frames to load; no separate count is passed.
    ImageBackground bg(7, 3, "Anim", {100, 200, 300}, 0, 0, false);
    bg.loadGraphics();
    ASSERT_EQ(bg.frames.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bg.frames[i]->getPixel32(1, 1), colours[i]) << i;
    const auto first = bg.img;
    bg.loadGraphics();
    EXPECT_EQ(bg.img, first) << "a second load loads nothing";

    // Set to the last frame so that the reset to 0 by unloadGraphics can be seen.
    bg.currFrame = 2;
    bg.unloadGraphics();
    EXPECT_FALSE(bg.graphicsLoaded);
    ASSERT_EQ(bg.frames.size(), 3u);
    // The list keeps its length after unloading, so an index below 3 stays valid; each entry
    // points to the same opaque white pixel that img holds.
    for (const auto& f : bg.frames) EXPECT_EQ(f, bg.img);
    EXPECT_EQ(bg.img->getWidth(), 1);
    EXPECT_EQ(bg.img->getHeight(), 1);
    EXPECT_EQ(bg.img->getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(bg.currFrame, 0);
    const auto placeholder = bg.img;
    // The pointer comparison shows that a second unload does not even build a new placeholder.
    bg.unloadGraphics();
    EXPECT_EQ(bg.img, placeholder) << "unloading an unloaded background changes nothing";
    // Identity and timing survive.
    EXPECT_EQ(bg.sID, "7,Anim");
    EXPECT_EQ(bg.durations, (std::vector<std::int32_t>{100, 200, 300}));

    bg.loadGraphics();
    EXPECT_EQ(bg.frames[2]->getPixel32(0, 0), colours[2]) << "loads again after an unload";
}

TEST_F(ImageBackgrounds, AMissingFrameIsTracedAndBecomesATransparentPixelWhileTilingGoesOn) {
    dir.writeFrame(9, 0, 100, 50, 0xFF808080u);
    testsupport::TraceRecorder trace;
    for (bool repeats : {false, true}) {
        SCOPED_TRACE(repeats);
        trace.lines.clear();
        // Two durations but only one file on disk, so frame 1 cannot be found. The list must still
        // have two entries, or later frames would move out of step with their durations.
        ImageBackground bg(9, 3, "Holes", {100, 100}, 0, 0, repeats);
        bg.loadGraphics();
        ASSERT_EQ(bg.frames.size(), 2u);
        ASSERT_TRUE(bg.frames[1]);
        EXPECT_EQ(bg.frames[1]->getPixel32(0, 0), 0x00000000u);
        bool named = false;
        // The path is searched for in all recorded lines, so other messages traced while loading
        // do not disturb the check.
        for (const auto& l : trace.lines) named |= l.find(GameDir::framePath(9, 1)) != std::string::npos;
        EXPECT_TRUE(named) << "the trace names the missing file";
        if (repeats) {
            // Each frame tiled to the 480 x 432 screen: 100 x 50 -> 500 x 450, 1 x 1 -> 481 x 433.
            EXPECT_EQ(bg.frames[0]->getWidth(), 500);
            EXPECT_EQ(bg.frames[1]->getWidth(), 481);
            EXPECT_EQ(bg.frames[1]->getHeight(), 433);
            EXPECT_EQ(bg.frames[1]->getPixel32(480, 432), 0x00000000u);
        } else {
            EXPECT_EQ(bg.frames[1]->getWidth(), 1);
        }
    }
}

TEST_F(ImageBackgrounds, BuiltWhileItsAtlasIsActiveItLoadsTiledFramesButIsNotMarkedRepeated) {
    dir.writeFrame(5, 0, 100, 50, 0xFF123456u);
    // Has to come before the constructor, which loads at once when the background's atlas is
    // active. Loading tiles the frames itself, and `repeated` stays false, unlike after
    // drawRepeated in the tests below.
    backgrounds_test::activateAtlas(4);
    ScrollingBackground bg(5, 4, "Drift", {}, 0, 0, true, 20, 0);
    EXPECT_TRUE(bg.graphicsLoaded);
    ASSERT_TRUE(bg.img);
    EXPECT_EQ(bg.img->getWidth(), 500);
    EXPECT_EQ(bg.img->getHeight(), 450);
    EXPECT_FALSE(bg.repeated);
    EXPECT_EQ(bg.xVelocity, 20);
}

// Tiling `img` (a picture whose pixel (x, y) encodes x and y) over a screen at a scale.
TEST_F(ImageBackgrounds, DrawRepeatedCoversTheScreenWithWholeTiles) {
    struct Case {
        int imgW, imgH;
        double scale;
        int wantW, wantH;
        bool replaced;
    };
    // Each side grows to cover + tile - cover % tile, so at scale 2 the width is 960 + 100 - 60 =
    // 1000 and the height 864 + 50 - 14 = 900. A side that already equals the screen is kept, as
    // the last two cases show.
    const Case cases[] = {
        {100, 50, 1, 500, 450, true},    // 480 + 100 - 80, 432 + 50 - 32
        {100, 50, 2, 1000, 900, true},   // 960 x 864 to cover
        {600, 50, 1, 600, 450, true},    // one column
        {480, 432, 1, 480, 432, false},  // already screen-sized: only the flag
        {100, 432, 1, 500, 432, true},   // one row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.imgW) + "x" + std::to_string(c.imgH) + " at " + std::to_string(c.scale));
        com::quorbel::Engine::state().SCALE = c.scale;
        ImageBackground bg(1, 3, "T", {}, 0, 0, true);
        auto pic = std::make_shared<platform::display::BitmapData>(c.imgW, c.imgH);
        for (int y = 0; y < c.imgH; ++y) {
            // x sits above the ten low bits and y inside them. Heights here stay below 1024, so no
            // two positions share a colour and a tile shifted by one pixel is noticed.
            for (int x = 0; x < c.imgW; ++x) pic->setPixel32(x, y, 0xFF000000u | (x << 10) | y);
        }
        bg.img = pic;
        bg.drawRepeated(nullptr, static_cast<int>(480 * c.scale), static_cast<int>(432 * c.scale));
        EXPECT_TRUE(bg.repeated);
        ASSERT_EQ(bg.img->getWidth(), c.wantW);
        ASSERT_EQ(bg.img->getHeight(), c.wantH);
        // With nothing to tile, the very same picture object has to stay in place; otherwise img
        // must be a new one, while `pic` keeps the original for the comparison below.
        EXPECT_EQ(bg.img != pic, c.replaced);
        // Every pixel is the picture's pixel at (x mod w, y mod h).
        for (int y : {0, c.imgH - 1, c.wantH - 1}) {
            // The samples are the tile's own edges, the middle and the far edge of the result. For
            // 500 wide they are 0, 99, 250 and 499, and 499 % 100 = 99 is the last column of the
            // fifth tile.
            for (int x : {0, c.imgW - 1, c.wantW / 2, c.wantW - 1}) {
                EXPECT_EQ(bg.img->getPixel32(x, y), pic->getPixel32(x % c.imgW, y % c.imgH)) << x << "," << y;
            }
        }
    }
}

TEST_F(ImageBackgrounds, DrawRepeatedGrowsAWholeNumberOfTilesByOneAndRefusesNoPicture) {
    ImageBackground bg(1, 3, "T", {}, 0, 0, true);
    testsupport::TraceRecorder trace;
    // Without a picture the call traces one line and leaves the flag down, so the same background
    // can still be tiled once it has one, as the next call does.
    bg.drawRepeated(nullptr, 400, 50);
    EXPECT_FALSE(bg.repeated) << "no picture yet: nothing to tile";
    EXPECT_EQ(trace.lines.size(), 1u);
    bg.img = std::make_shared<platform::display::BitmapData>(100, 50);
    // Four tiles would cover 400 exactly, but 400 + 100 - 400 % 100 gives a fifth. The height
    // equals the 50 asked for and is not grown.
    bg.drawRepeated(nullptr, 400, 50);
    EXPECT_EQ(bg.img->getWidth(), 500);
    EXPECT_EQ(bg.img->getHeight(), 50);
}

// Two layers show background 12, one shows 13; reloading 12 rebuilds exactly the first two from
// the images on disk now.
TEST(ImageBackgroundReload, ReloadsEveryBackgroundLayerShowingItAndNoOther) {
    // Declared before the engine, so it is destroyed after it, and the game data outlasts the
    // layers the engine holds.
    GameDir dir;
    dir.writeGameData({{.id = 12, .atlasID = 3, .name = "A"}, {.id = 13, .atlasID = 3, .name = "B"}});
    dir.writeFrame(12, 0, 8, 8, 0xFF0000FFu);
    dir.writeFrame(13, 0, 8, 8, 0xFF00FF00u);
    testsupport::BareEngine t(960, 640);
    auto& e = *t.engine;
    auto layer = [&](int id, int resource) {
        auto l = std::make_shared<BackgroundLayer>(id, "bg" + std::to_string(id), id, 0, 0, 1, BlendMode::NORMAL,
                                                   resource, false);
        // No atlas is activated in this test, so the frames are loaded by hand; load() needs them
        // to build the layer's bitmap. A second call for the shared background 12 does nothing.
        l->model->loadGraphics();
        l->load();
        // The reload finds the layers to rebuild through this list; a layer left out of it would
        // keep its old picture.
        e.backgroundLayers->push(l);
        return l;
    };
    auto a = layer(1, 12), b = layer(2, 12), other = layer(3, 13);
    ASSERT_TRUE(a->model);
    EXPECT_EQ(a->model, b->model) << "one resource, built once";
    const auto otherChild = other->getBitmap();

    // Overwrites the file after both layers have loaded it. The reload is started from a's model,
    // which b shares, so both have to turn from blue to red.
    dir.writeFrame(12, 0, 8, 8, 0xFFFF0000u);
    a->model->reloadGraphics(-1);
    for (const auto& l : {a, b}) {
        auto shown = std::dynamic_pointer_cast<platform::display::Bitmap>(l->getBitmap());
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->getBitmapData()->getPixel32(0, 0), 0xFFFF0000u) << l->ID;
        EXPECT_EQ(l->getNumChildren(), 1) << "the old child was removed";
    }
    // Pointer equality shows that the layer with background 13 was not rebuilt at all, which an
    // unchanged colour alone would not prove.
    EXPECT_EQ(other->getBitmap(), otherChild);
}

}  // namespace
