// The scripting API's pixel operations on tiny bitmaps with exact pixel tables: autoscale blocks,
// sub-images past the edge, resizing, both roads of drawImageOnImage, text, the two masks (a mask
// past dest's edge included), fills, swaps, mirrors and filters, and every call by name.
#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/fonts/BitmapFont.h"
#include "com/quorbel/models/Font.h"
#include "com/quorbel/models/GameModel.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/io/Xml.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::display::BitmapData;
using Pixels = std::vector<std::uint32_t>;
using Bmp = std::shared_ptr<BitmapData>;

// Runs the scripting image calls on bitmaps a few pixels wide and compares the results with pixel
// tables worked out by hand. The helpers turn a row-by-row table into a bitmap and a bitmap back
// into such a table, so whole pictures can be compared at once. The calls read the engine's scale
// and the script's autoscale flag from shared state, which the fixture sets before each test and
// single tests then change. Most groups also pass null images or positions outside the bitmap, and
// the last test goes through the class registry by name.
Bmp bitmap(int w, int h, const Pixels& px) {
    auto b = std::make_shared<BitmapData>(w, h, true, 0);
    // Index i runs along the rows: with w = 3, i = 4 is column 1 of row 1. The table must hold at
    // least w * h values, since its length is not checked.
    for (int i = 0; i < w * h; ++i) b->setPixel32(i % w, i / w, px[static_cast<std::size_t>(i)]);
    return b;
}

// The bitmap is made with transparency on, so the alpha in `c` is kept.
Bmp filled(int w, int h, std::uint32_t c) { return std::make_shared<BitmapData>(w, h, true, c); }

// Reads rows from top to bottom and each row from left to right, the same order bitmap() takes, so
// the result can be compared directly with a written table.
Pixels pixelsOf(const BitmapData& b) {
    Pixels out;
    for (int y = 0; y < b.getHeight(); ++y)
        for (int x = 0; x < b.getWidth(); ++x) out.push_back(b.getPixel32(x, y));
    return out;
}

Dynamic callByName(const std::string& name, DynamicArray args) {
    const auto* info = platform::core::ClassRegistry::find("com.quorbel.behavior.Script");
    EXPECT_NE(info, nullptr);
    // `args` was taken by value, so callers can write a braced list and the call works on a named
    // copy of it.
    return info->callStatic(name, args);
}

struct PixelsApi : ::testing::Test {
    void SetUp() override {
        // Scale and flag are process-wide. Without this reset a test that sets scale 2 or turns
        // autoscale off would change the results of the tests after it.
        Engine::state().SCALE = 1.0;
        Script::state().imageApiAutoscale = true;
    }
    void scale(double s) { Engine::state().SCALE = s; }
};

// Colours are 0xAARRGGBB. The first four are fully opaque; T is zero in all channels, so it is
// also what a cleared or untouched transparent pixel reads as.
constexpr std::uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF, T = 0;

// ---- single pixels and the autoscale block ----

TEST_F(PixelsApi, SetPixelFillsTheBlockOfOneScenePixelAtScale2) {
    scale(2);
    auto img = filled(10, 10, 0);
    Script::imageSetPixel(img, 3, 4, 0xFF0000);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // At scale 2 scene pixel (3, 4) starts at bitmap pixel (6, 8) and is two pixels wide
            // and high, so it covers columns 6 and 7 and rows 8 and 9.
            const bool inBlock = (x == 6 || x == 7) && (y == 8 || y == 9);
            EXPECT_EQ(img->getPixel32(x, y), inBlock ? R : T) << x << "," << y;
        }
    // Reading takes scene coordinates as well and returns the colour without its alpha: 0xFF0000,
    // not 0xFFFF0000.
    EXPECT_EQ(Script::imageGetPixel(img, 3, 4), 0xFF0000);
}

TEST_F(PixelsApi, ScenePixelsCoverTheColumnsOfScale1_5) {
    scale(1.5);
    struct Case {
        int scenePixel;
        std::vector<int> columns;
    };
    // The block of scene pixel n runs from floor(1.5n) up to, but not including, floor(1.5(n +
    // 1)). That gives 0 to 1 for n = 0, 1 to 3 for n = 1 and 3 to 4 for n = 2, so blocks are one
    // or two columns wide and neighbours neither overlap nor leave a gap.
    const std::vector<Case> cases = {{0, {0}}, {1, {1, 2}}, {2, {3}}};
    for (const Case& c : cases) {
        auto img = filled(5, 5, 0);
        Script::imageSetPixel(img, c.scenePixel, c.scenePixel, 0x00FF00);
        Pixels want(25, T);
        // The same scene pixel is used for x and y, so the column list also gives the rows; pixel
        // 1 fills a 2 x 2 block.
        for (int y : c.columns)
            for (int x : c.columns) want[static_cast<std::size_t>(y * 5 + x)] = G;
        EXPECT_EQ(pixelsOf(*img), want) << "scene pixel " << c.scenePixel;
    }
}

TEST_F(PixelsApi, SinglePixelsWithoutAutoscaleAndOutsideTheBitmap) {
    scale(2);
    Script::state().imageApiAutoscale = false;
    auto img = bitmap(2, 1, {0x40123456, B});
    // The colour replaces the pixel, alpha included, made opaque.
    Script::imageSetPixel(img, 0, 0, 0x00FF0000);
    // Column 2 is the first one past the right edge and -1 the last one before the left edge. Both
    // writes must be dropped and must not wrap into a neighbouring pixel.
    Script::imageSetPixel(img, 2, 0, 0x00FF00);
    Script::imageSetPixel(img, -1, 0, 0x00FF00);
    EXPECT_EQ(pixelsOf(*img), (Pixels{R, B}));
    EXPECT_EQ(Script::imageGetPixel(img, 1, 0), 0x0000FF);
    // Reads outside the bitmap, or from no bitmap, give 0, which cannot be told apart from a black
    // pixel.
    EXPECT_EQ(Script::imageGetPixel(img, 2, 0), 0);
    EXPECT_EQ(Script::imageGetPixel(img, 0, -1), 0);
    EXPECT_EQ(Script::imageGetPixel(nullptr, 0, 0), 0);
    Script::imageSetPixel(nullptr, 0, 0, 1);
    // Far outside at scale 2 stays inside the bitmap's storage.
    Script::state().imageApiAutoscale = true;
    // Doubling these values goes past the range of a 32-bit int, so the scaled position must not
    // wrap back into the bitmap. The minimum is written as a subtraction because 2147483648 does
    // not fit an int literal.
    Script::imageSetPixel(img, 2147483647, -2147483647 - 1, 0);
    EXPECT_EQ(pixelsOf(*img), (Pixels{R, B}));
}

// ---- sub-images ----

TEST_F(PixelsApi, SubImagePastTheEdgeKeepsOpaqueWhite) {
    Pixels px(25);
    // Every pixel has its own index as its colour, so a shifted copy would show, and half alpha,
    // so blending with the white below would show too.
    for (std::size_t i = 0; i < 25; ++i) px[i] = 0x80000000u | static_cast<std::uint32_t>(i);
    auto img = bitmap(5, 5, px);
    Script::state().imageApiAutoscale = false;
    // The result keeps the requested 10 x 10 size although the source has only 5 x 5 pixels to
    // give.
    auto sub = Script::getSubImage(img, 0, 0, 10, 10);
    ASSERT_EQ(sub->getWidth(), 10);
    ASSERT_EQ(sub->getHeight(), 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // Copied pixels replace the white, alpha included (no compositing).
            const std::uint32_t want = x < 5 && y < 5 ? px[static_cast<std::size_t>(y * 5 + x)] : W;
            EXPECT_EQ(sub->getPixel32(x, y), want) << x << "," << y;
        }
}

TEST_F(PixelsApi, SubImageRequestsThatGiveOneWhitePixel) {
    auto img = filled(5, 5, R);
    struct Case {
        const char* name;
        Bmp img;
        int x, y, w, h;
    };
    // Each row breaks one condition: an empty or negative size, a start before the bitmap, a start
    // at 5, the first column or row past the end, or no image. None of them gives null or an
    // error.
    const std::vector<Case> cases = {
        {"width 0", img, 0, 0, 0, 3},        {"height -1", img, 0, 0, 3, -1}, {"x -1", img, -1, 0, 2, 2},
        {"y -1", img, 0, -1, 2, 2},          {"x at width", img, 5, 0, 1, 1}, {"y at height", img, 0, 5, 1, 1},
        {"null image", nullptr, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        auto sub = Script::getSubImage(c.img, c.x, c.y, c.w, c.h);
        ASSERT_TRUE(sub) << c.name;
        EXPECT_EQ(sub->getWidth(), 1) << c.name;
        EXPECT_EQ(sub->getHeight(), 1) << c.name;
        EXPECT_EQ(sub->getPixel32(0, 0), W) << c.name;
    }
}

TEST_F(PixelsApi, SubImageScalesItsRectangleUnderAutoscale) {
    scale(2);
    Pixels px(16);
    for (std::size_t i = 0; i < 16; ++i) px[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
    auto sub = Script::getSubImage(bitmap(4, 4, px), 1, 1, 1, 1);
    ASSERT_EQ(sub->getWidth(), 2);
    // At scale 2 the rectangle (1, 1, 1, 1) becomes (2, 2, 2, 2). In a bitmap 4 wide, row 2 starts
    // at index 8, so the pixels are 10 and 11, then 14 and 15 from row 3.
    EXPECT_EQ(pixelsOf(*sub), (Pixels{px[10], px[11], px[14], px[15]}));
}

TEST_F(PixelsApi, OversizedSubImageAndResizeRaiseTextErrorsNamingTheCall) {
    auto img = filled(2, 2, R);
    try {
        // The request is too wide for a bitmap. The line after it is reached only if no error was
        // raised, and the message must name the call so that a script author can find it.
        Script::getSubImage(img, 0, 0, 20000, 1);
        FAIL() << "no error";
    } catch (const platform::core::ScriptError& e) {
        EXPECT_TRUE(e.isText());
        EXPECT_NE(std::string(e.what()).find("getSubImage"), std::string::npos) << e.what();
    }
    try {
        // 2 pixels times 10000 gives a width of 20000, again too large.
        Script::resizeImage(img, 10000, 1);
        FAIL() << "no error";
    } catch (const platform::core::ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("resizeImage"), std::string::npos) << e.what();
    }
}

// ---- resizing ----

TEST_F(PixelsApi, ResizeSizesAndPixels) {
    struct Case {
        double xs, ys;
        int w, h;
    };
    // Sizes are cut down to whole pixels, not rounded: 7 × 0.5 = 3.5 gives 3, and 7 × 0.1 = 0.7
    // gives 0. A negative factor gives width 0 and no mirrored picture, while the height of that
    // row stays 4.
    const std::vector<Case> cases = {{0.5, 1, 3, 4}, {2, 0.5, 14, 2}, {-1, 1, 0, 4}, {0.1, 0.1, 0, 0}};
    for (const Case& c : cases) {
        auto out = Script::resizeImage(filled(7, 4, R), c.xs, c.ys);
        EXPECT_EQ(out->getWidth(), c.w) << c.xs;
        EXPECT_EQ(out->getHeight(), c.h) << c.ys;
    }
    // Doubled without smoothing: each pixel becomes two.
    auto img = bitmap(2, 1, {R, B});
    auto out = Script::resizeImage(img, 2, 1, false);
    EXPECT_EQ(pixelsOf(*out), (Pixels{R, R, B, B}));
    // The result is a new bitmap; the source keeps its size and pixels.
    EXPECT_EQ(pixelsOf(*img), (Pixels{R, B}));
    EXPECT_EQ(Script::resizeImage(nullptr), nullptr);
}

TEST_F(PixelsApi, ResizeByNameTakesTheDefaults) {
    auto img = filled(7, 4, G);
    // With only the image given, both factors default to 1 and the copy has the same size and
    // pixels.
    const Dynamic out = callByName("resizeImage", {Dynamic(img)});
    auto bmp = out.getObjectAs<BitmapData>();
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->getWidth(), 7);
    EXPECT_EQ(bmp->getHeight(), 4);
    EXPECT_EQ(pixelsOf(*bmp), Pixels(28, G));
    // The one factor given applies to the width (7 × 0.5 cut to 3); the height keeps its default
    // factor and stays 4.
    const Dynamic half = callByName("resizeImage", {Dynamic(img), Dynamic(0.5)});
    EXPECT_EQ(half.getObjectAs<BitmapData>()->getWidth(), 3);
    EXPECT_EQ(half.getObjectAs<BitmapData>()->getHeight(), 4);
}

// ---- drawing one bitmap onto another ----

TEST_F(PixelsApi, NormalModeCompositesByAlpha) {
    // s = 0x80FF0000 over d = 0xFF0000FF: alpha 255, red 255·128/255 ≈ 128, blue 255·127/255 ≈ 127.
    auto dest = bitmap(2, 1, {B, B});
    // The one source pixel lands in column 1, so column 0 must stay plain blue. The rounded
    // channels 128 and 127 are the 0x80 and 0x7F in the expected value.
    Script::drawImageOnImage(bitmap(1, 1, {0x80FF0000}), dest, 1, 0, Dynamic(10));
    EXPECT_EQ(pixelsOf(*dest), (Pixels{B, 0xFF80007F}));
}

TEST_F(PixelsApi, BothRoadsGiveTheSamePictureForAnOpaqueSource) {
    // Normal blending asked for in four ways: as an integer, as a floating-point number, as null
    // and by name. With opaque pixels all must give the same picture, whichever road they take.
    const Dynamic modes[] = {Dynamic(10), Dynamic(10.0), Dynamic(), Dynamic("normal")};
    for (const Dynamic& mode : modes) {
        auto dest = filled(3, 2, B);
        Script::drawImageOnImage(bitmap(2, 1, {R, G}), dest, 2, 1, mode);
        // Past the right edge is cut off.
        EXPECT_EQ(pixelsOf(*dest), (Pixels{B, B, B, B, B, R})) << mode.toString();
        auto left = filled(2, 1, B);
        // Starting at column -1, the red pixel falls off the left edge and the green one lands in
        // column 0.
        Script::drawImageOnImage(bitmap(2, 1, {R, G}), left, -1, 0, mode);
        EXPECT_EQ(pixelsOf(*left), (Pixels{G, B})) << mode.toString();
    }
}

TEST_F(PixelsApi, OtherBlendModesDraw) {
    // add (0): opaque channels summed, saturating.
    auto dest = bitmap(2, 1, {0xFF010203, 0xFFF0F0F0});
    // In the first pixel 01 + 10, 02 + 20 and 03 + 30 give 11, 22 and 33 in hexadecimal. In the
    // second F0 + 20 would be 110 and is held at FF instead of wrapping to 10.
    Script::drawImageOnImage(bitmap(2, 1, {0xFF102030, 0xFF202020}), dest, 0, 0, Dynamic(0));
    EXPECT_EQ(pixelsOf(*dest), (Pixels{0xFF112233, 0xFFFFFFFF}));
}

TEST_F(PixelsApi, DrawScalesThePositionAndIgnoresNulls) {
    scale(2);
    auto dest = filled(4, 1, B);
    // Only the position is scaled: scene x 1 becomes bitmap column 2, and the 1 x 1 source still
    // covers a single pixel.
    Script::drawImageOnImage(bitmap(1, 1, {R}), dest, 1, 0, Dynamic(10));
    EXPECT_EQ(pixelsOf(*dest), (Pixels{B, B, R, B}));
    Script::drawImageOnImage(nullptr, dest, 0, 0, Dynamic(10));
    Script::drawImageOnImage(dest, nullptr, 0, 0, Dynamic());
    // Onto itself: reads the pixels it started with.
    Script::drawImageOnImage(dest, dest, 0, 0, Dynamic(10));
    EXPECT_EQ(pixelsOf(*dest), (Pixels{B, B, R, B}));
}

// ---- text ----

TEST_F(PixelsApi, TextKeepsTheGlyphColoursAtTheScaledPosition) {
    scale(2);
    // One glyph "A": the 1 x 2 cell at (0, 0) of the page, red over green, advancing 2.
    auto page = bitmap(2, 2, {R, B, G, B});
    auto doc = platform::io::Xml::parse(
        "<?xml version=\"1.0\"?><font><info face=\"t\"/><common lineHeight=\"2\" base=\"2\"/><chars count=\"1\">"
        "<char id=\"65\" x=\"0\" y=\"0\" width=\"1\" height=\"2\" xoffset=\"0\" yoffset=\"0\" xadvance=\"2\" "
        "page=\"0\" chnl=\"15\"/></chars></font>");
    auto glyphs = std::make_shared<com::quorbel::graphics::fonts::BitmapFont>();
    glyphs->loadAngelCode(page, *doc);
    com::quorbel::models::GameModel::makeEmpty();  // no atlas is active: the font loads nothing itself
    auto font = std::make_shared<com::quorbel::models::Font>(1, -1, "F", false);
    font->font = glyphs;
    font->fontScale = 1;
    // Added to the advance of 2, this puts the second "A" at column 3, leaving two empty columns
    // after the first.
    font->letterSpacing = 1;
    auto img = filled(6, 3, 0);
    Script::drawTextOnImage(img, "AA", 0, 0, font);
    // Scene (0, 0) is bitmap (0, 0); pens at 0 and 0 + 2 + 1.
    const Pixels want = {R, T, T, R, T, T,  //
                         G, T, T, G, T, T,  //
                         T, T, T, T, T, T};
    // The glyph stays 1 x 2 pixels at scale 2, because its size follows the font's own scale of 1.
    EXPECT_EQ(pixelsOf(*img), want);
    Script::drawTextOnImage(nullptr, "A", 0, 0, font);
    Script::drawTextOnImage(img, "A", 0, 0, nullptr);
    // A font object without glyphs must be handled like no font at all, and the picture stays as
    // it was.
    font->font = nullptr;
    Script::drawTextOnImage(img, "A", 0, 0, font);
    EXPECT_EQ(pixelsOf(*img), want);
}

// ---- clearing and masks ----

TEST_F(PixelsApi, ClearWholeAndPartScaled) {
    scale(2);
    auto img = filled(4, 2, R);
    // Scene rectangle (1, 0, 1, 1) becomes bitmap (2, 0, 2, 2): columns 2 and 3 of both rows turn
    // transparent.
    Script::clearImagePartially(img, 1, 0, 1, 1);
    EXPECT_EQ(pixelsOf(*img), (Pixels{R, R, T, T, R, R, T, T}));
    // Scaled, this runs from -10 to 190 on both axes; only the part inside the bitmap is cleared,
    // which here is everything.
    Script::clearImagePartially(img, -5, -5, 100, 100);
    EXPECT_EQ(pixelsOf(*img), Pixels(8, T));
    auto whole = filled(2, 2, G);
    Script::clearImage(whole);
    EXPECT_EQ(pixelsOf(*whole), Pixels(4, T));
    Script::clearImage(nullptr);
    Script::clearImagePartially(nullptr, 0, 0, 1, 1);
}

TEST_F(PixelsApi, ClearUsingMaskAlphaTable) {
    // new alpha = ((256 - mask alpha) × dest alpha) >> 8; colours stay.
    struct Case {
        std::uint32_t maskAlpha, destAlpha, want;
    };
    // Traced for 64 over 128: (256 - 64) × 128 = 24576, shifted right by 8 gives 96. Counting from
    // 256 leaves the alpha exact under an empty mask, as 256 × 255 >> 8 = 255, while a full mask
    // leaves a factor of 1, which the shift takes to 0 for any alpha.
    const std::vector<Case> cases = {{128, 255, 127}, {255, 255, 0}, {0, 255, 255}, {255, 1, 0},
                                     {1, 255, 254},   {64, 128, 96}, {0, 0, 0}};
    for (const Case& c : cases) {
        // Destination and mask have different colours, so a colour taken from the mask would show
        // in the result.
        auto dest = bitmap(1, 1, {c.destAlpha << 24 | 0x123456});
        Script::clearImageUsingMask(dest, bitmap(1, 1, {c.maskAlpha << 24 | 0xABCDEF}), 0, 0);
        EXPECT_EQ(dest->getPixel32(0, 0), c.want << 24 | 0x123456) << c.maskAlpha << " over " << c.destAlpha;
    }
}

TEST_F(PixelsApi, ClearUsingMaskIgnoresAutoscale) {
    scale(2);
    auto dest = filled(6, 6, R);
    // The position is taken in bitmap pixels although autoscale is on. Scaled, (4, 4) would be (8,
    // 8), outside the 6 x 6 bitmap, and nothing would be cleared. The cleared pixel keeps its red
    // and loses only its alpha.
    Script::clearImageUsingMask(dest, filled(1, 1, 0xFF000000), 4, 4);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(dest->getPixel32(x, y), x == 4 && y == 4 ? 0x00FF0000u : R) << x << "," << y;
}

TEST_F(PixelsApi, ClearUsingMaskPastTheEdgeIsClipped) {
    // Mask alphas 0x00, 0x80, 0xFF, 0x40 in a 2 x 2 square; dest opaque red 2 x 2.
    auto mask = bitmap(2, 2, {0x00000000, 0x80000000, 0xFF000000, 0x40000000});
    struct Case {
        int x, y;
        Pixels want;
    };
    // Over opaque red, mask alpha 0x80 leaves 0x7F, 0xFF leaves 0, and 0x40 leaves 192 × 255 >> 8
    // = 191, which is 0xBF. The last row uses the ends of the int range, where adding a mask
    // column or row to the offset could overflow.
    const std::vector<Case> cases = {
        {1, 0, {R, R, R, 0x00FF0000}},            // mask column 0 at dest column 1
        {-1, -1, {0xBFFF0000, R, R, R}},          // only mask (1, 1) lands
        {1, -1, {R, 0x00FF0000, R, R}},           // mask (0, 1) at dest (1, 0)
        {-1, 0, {0x7FFF0000, R, 0xBFFF0000, R}},  // mask column 1 at dest column 0
        {5, 5, {R, R, R, R}},
        {-2147483647 - 1, 2147483647, {R, R, R, R}},
    };
    for (const Case& c : cases) {
        auto dest = filled(2, 2, R);
        Script::clearImageUsingMask(dest, mask, c.x, c.y);
        EXPECT_EQ(pixelsOf(*dest), c.want) << c.x << "," << c.y;
    }
    // A bitmap made opaque stays opaque.
    auto opaque = std::make_shared<BitmapData>(2, 2, false, R);
    Script::clearImageUsingMask(opaque, mask, 0, 0);
    EXPECT_EQ(pixelsOf(*opaque), Pixels(4, R));
    Script::clearImageUsingMask(nullptr, mask, 0, 0);
    Script::clearImageUsingMask(filled(1, 1, R), nullptr, 0, 0);
}

TEST_F(PixelsApi, ClearUsingMaskOfItselfReadsTheStartingAlphas) {
    // Column 0 lies before the shifted mask and keeps its alpha. If the mask were read while being
    // changed, column 1 would already be 0 when it served as the mask for column 2, and column 2
    // would stay at 255.
    auto img = bitmap(3, 1, {0xFF000000, 0x80000000, 0xFF000000});
    Script::clearImageUsingMask(img, img, 1, 0);
    // dest 1 under mask 0 (255): 0; dest 2 under mask 1 as it was (128): 127, not 255.
    EXPECT_EQ(pixelsOf(*img), (Pixels{0xFF000000, 0, 0x7F000000}));
}

TEST_F(PixelsApi, RetainUsingMaskTakesTheMaskAlpha) {
    scale(2);
    auto dest = filled(3, 2, R);
    // Here the mask's alpha replaces the destination's instead of reducing it, and the red stays.
    // Mask alpha 0x10 gives 0x10FF0000, alpha 0 gives 0x00FF0000, and pixels the mask does not
    // cover are left alone.
    Script::retainImageUsingMask(dest, bitmap(2, 1, {0x10ABCDEF, 0x00000000}), 0, 0);
    EXPECT_EQ(pixelsOf(*dest), (Pixels{0x10FF0000, 0x00FF0000, R, R, R, R}));
    auto moved = filled(3, 2, R);
    // Unlike clearImageUsingMask, this call scales the position: row 1 becomes row 2, below the
    // last row of the bitmap.
    Script::retainImageUsingMask(moved, bitmap(2, 1, {0x10ABCDEF, 0x00000000}), 1, 1);  // bitmap (2, 2): clipped
    EXPECT_EQ(pixelsOf(*moved), Pixels(6, R));
    Script::state().imageApiAutoscale = false;
    // With autoscale off, (2, 1) is the last pixel; the mask's second column falls past the right
    // edge.
    Script::retainImageUsingMask(moved, bitmap(2, 1, {0x10ABCDEF, 0x00000000}), 2, 1);
    EXPECT_EQ(pixelsOf(*moved), (Pixels{R, R, R, R, R, 0x10FF0000}));
    Script::retainImageUsingMask(nullptr, moved, 0, 0);
    Script::retainImageUsingMask(moved, nullptr, 0, 0);
}

// ---- fills, swaps, mirrors, filters ----

TEST_F(PixelsApi, FillIsAlwaysOpaque) {
    auto img = filled(2, 1, 0);
    // The top byte 0x12 is discarded and replaced by full alpha, so a colour with extra bits
    // cannot make the fill translucent.
    Script::fillImage(img, static_cast<std::int32_t>(0x12345678));
    EXPECT_EQ(pixelsOf(*img), (Pixels{0xFF345678, 0xFF345678}));
    Script::fillImage(nullptr, 0);
}

TEST_F(PixelsApi, SwapColourMatchesAll32Bits) {
    auto img = bitmap(4, 1, {G, 0x8000FF00, R, G});
    // The colours are given without alpha and taken as opaque, so 0x00FF00 stands for 0xFF00FF00.
    // The half-transparent green in column 1 differs in its alpha and is left as it is.
    Script::imageSwapColor(img, 0x00FF00, 0x0000FF);
    EXPECT_EQ(pixelsOf(*img), (Pixels{B, 0x8000FF00, R, B}));
    Script::imageSwapColor(nullptr, 0, 0);
}

TEST_F(PixelsApi, MirrorsAreExactAndUndoThemselves) {
    // Each pixel has its own alpha and colour, so the tables show that whole 32-bit values are
    // moved without blending or rounding.
    const Pixels start = {0x11000001, 0x22000002, 0x33000003,  //
                          0x44000004, 0x55000005, 0x66000006};
    auto img = bitmap(3, 2, start);
    Script::flipImageHorizontal(img);
    EXPECT_EQ(pixelsOf(*img), (Pixels{0x33000003, 0x22000002, 0x11000001, 0x66000006, 0x55000005, 0x44000004}));
    Script::flipImageHorizontal(img);
    EXPECT_EQ(pixelsOf(*img), start);
    Script::flipImageVertical(img);
    EXPECT_EQ(pixelsOf(*img), (Pixels{0x44000004, 0x55000005, 0x66000006, 0x11000001, 0x22000002, 0x33000003}));
    Script::flipImageVertical(img);
    EXPECT_EQ(pixelsOf(*img), start);
    Script::flipImageHorizontal(nullptr);
    Script::flipImageVertical(nullptr);
    // With an odd number of rows the middle one has no partner and must stay in place.
    auto odd = bitmap(1, 3, {R, G, B});
    Script::flipImageVertical(odd);
    EXPECT_EQ(pixelsOf(*odd), (Pixels{B, G, R}));
}

// A colour-matrix filter as a scripting value: the filter itself where filters are script
// objects, else an object that is also the filter.
template <class F = platform::display::ColorMatrixFilter>
Dynamic filterValue(std::initializer_list<double> matrix) {
    // The type is a template parameter so that only the branch that fits it is compiled. Both
    // branches hand over a pointer to Object, so filterImage gets the same kind of value either
    // way.
    if constexpr (std::is_base_of_v<platform::core::Object, F>) {
        return Dynamic(std::static_pointer_cast<platform::core::Object>(std::make_shared<F>(matrix)));
    } else {
        // Inherits from both Object and the filter, so the value can be held as a script object
        // and still be found to be a filter.
        struct Held : platform::core::Object, F {
            explicit Held(std::initializer_list<double> m) : F(m) {}
        };
        return Dynamic(std::static_pointer_cast<platform::core::Object>(std::make_shared<Held>(matrix)));
    }
}

TEST_F(PixelsApi, FilterInPlace) {
    // Red and blue swapped, alpha kept.
    const Dynamic swap = filterValue({0, 0, 1, 0, 0,  //
                                      0, 1, 0, 0, 0,  //
                                      1, 0, 0, 0, 0,  //
                                      0, 0, 0, 1, 0});
    auto img = bitmap(2, 1, {0xFF102030, 0x80FF0000});
    Script::filterImage(img, swap);
    // Each matrix row makes one output channel: the first takes the blue input as red and the
    // third the red input as blue. So 0x102030 becomes 0x302010, and the second pixel keeps its
    // alpha of 0x80 while its red turns blue.
    EXPECT_EQ(pixelsOf(*img), (Pixels{0xFF302010, 0x800000FF}));
    // Not a filter, or nothing: unchanged.
    Script::filterImage(img, Dynamic(std::static_pointer_cast<platform::core::Object>(filled(1, 1, 0))));
    // A plain number, like the bitmap passed before it, is an object of the wrong kind for a
    // filter; the image must be left alone and no error raised.
    Script::filterImage(img, Dynamic(3));
    Script::filterImage(nullptr, swap);
    EXPECT_EQ(pixelsOf(*img), (Pixels{0xFF302010, 0x800000FF}));
}

// ---- by name ----

TEST_F(PixelsApi, EveryCallByNameWithNothingOrWrongKinds) {
    const char* names[] = {"getSubImage",    "resizeImage",         "drawImageOnImage",    "drawTextOnImage",
                           "clearImage",     "clearImagePartially", "clearImageUsingMask", "retainImageUsingMask",
                           "fillImage",      "filterImage",         "imageSetPixel",       "imageGetPixel",
                           "imageSwapColor", "flipImageHorizontal", "flipImageVertical"};
    const auto* info = platform::core::ClassRegistry::find("com.quorbel.behavior.Script");
    ASSERT_NE(info, nullptr);
    auto img = filled(2, 2, R);
    for (const char* name : names) {
        // Puts the name of the current call into any failure message, since all calls share the
        // same checks.
        SCOPED_TRACE(name);
        DynamicArray none;
        EXPECT_NO_THROW(info->callStatic(name, none));
        // The values mix a string, an image, a fraction and an array, so each call gets arguments
        // of a kind it does not expect. Only the absence of an error is checked here, not what
        // happens to the image.
        DynamicArray wrong = {Dynamic("x"), Dynamic(img), Dynamic(1.5), Dynamic::array(), Dynamic(img)};
        EXPECT_NO_THROW(info->callStatic(name, wrong));
    }
    // Nothing for an image gives the 1 x 1 white bitmap and 0.
    EXPECT_EQ(callByName("getSubImage", {}).getObjectAs<BitmapData>()->getPixel32(0, 0), W);
    EXPECT_EQ(callByName("imageGetPixel", {}), Dynamic(0));
}

}  // namespace
