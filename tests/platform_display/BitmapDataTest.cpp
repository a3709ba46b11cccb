// BitmapData: pixel operations on small bitmaps with exact values.
// Sections: construction, fills and pixel access; copyPixels, copyChannel, colorTransform and
// filters; setPixels and the end-of-data error; PNG round trip; damaged, cut and oversized
// PNGs (made here with the encoder and byte edits); draw through the renderer.
#include "../support/AllocCounter.h"
#include "../support/TempDir.h"
#include "platform/core/Error.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BitmapDataChannel.h"
#include "platform/display/ColorMatrixFilter.h"
#include "../support/TreePaths.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace platform::display;
using platform::geom::ColorTransform;
using platform::geom::Matrix;
using platform::geom::Point;
using platform::geom::Rectangle;

namespace {

// Pixels are given row by row: with w = 3, index 4 goes to column 1 of row 1. px must hold at
// least w * h values, as the index is not checked.
std::shared_ptr<BitmapData> make(int w, int h, const std::vector<uint32_t>& px, bool transparent = true) {
    auto b = std::make_shared<BitmapData>(w, h, transparent, 0);
    for (int i = 0; i < w * h; ++i) b->setPixel32(i % w, i / w, px[static_cast<std::size_t>(i)]);
    return b;
}

// Relies on the rows lying one after another without padding. The result is a copy, so later edits
// to the bitmap do not change it.
std::vector<uint32_t> pixelsOf(const BitmapData& b) {
    return std::vector<uint32_t>(b.getPixelBuffer(), b.getPixelBuffer() + b.getWidth() * b.getHeight());
}

std::string tempPath(const char* name) {
    // Made on the first call and then shared by later calls in the process, so tests that write
    // files need different names.
    static const testsupport::TempDir dir("orvint-display");
    return (dir / name).string();
}

}  // namespace

TEST(BitmapDataTest, ConstructionFillsAndAllowsEmpty) {
    BitmapData white(2, 2);
    EXPECT_EQ(white.getPixel32(1, 1), 0xFFFFFFFFu);
    // With transparent false the given alpha is ignored: 0x00123456 is stored as 0xFF123456.
    BitmapData opaque(1, 1, false, 0x00123456);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF123456u);
    // A size of zero is a valid empty bitmap whose reads give 0; only a negative size throws.
    BitmapData empty(0, 0);
    EXPECT_EQ(empty.getWidth(), 0);
    EXPECT_EQ(empty.getPixel32(0, 0), 0u);
    EXPECT_THROW(BitmapData(-1, 3), platform::core::Error);
}

// A clear bitmap is cleared even where its memory held another's pixels; an unset one takes its
// size and refuses a bad one as a clear one does, and shows what its maker writes.
TEST(BitmapDataTest, ClearAndUnsetBitmapsInMemoryLeftDirty) {
    // Each round frees a filled block just before asking for one of the same size, which makes it
    // likely that the allocator hands the dirty memory back. Repeating it raises the odds.
    for (int round = 0; round < 3; ++round) {
        { BitmapData dirty(64, 64, true, 0xFFAABBCC); }
        BitmapData clear(64, 64, true, 0);
        const auto px = pixelsOf(clear);
        EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](uint32_t p) { return p == 0; })) << "round " << round;
    }
    BitmapData unset(3, 2, BitmapData::Unset{});
    EXPECT_EQ(unset.getWidth(), 3);
    EXPECT_EQ(unset.getHeight(), 2);
    EXPECT_TRUE(unset.isTransparent());
    // All six pixels are written before any is read, since an unset bitmap's initial contents are
    // not defined.
    std::fill(unset.getPixelBuffer(), unset.getPixelBuffer() + 6, 0x80102030u);
    unset.writeBack();
    EXPECT_EQ(unset.getPixel32(2, 1), 0x80102030u);
    BitmapData none(0, 0, BitmapData::Unset{});
    EXPECT_EQ(none.getPixel32(0, 0), 0u);
    EXPECT_THROW(BitmapData(-1, 3, BitmapData::Unset{}), platform::core::Error);
    // 32768 x 16384 is 536870912 pixels, so this is refused for being too large rather than for a
    // negative side.
    EXPECT_THROW(BitmapData(1 << 15, 1 << 14, BitmapData::Unset{}), platform::core::Error);
}

TEST(BitmapDataTest, EveryChangeMovesTheVersion) {
    auto b = make(2, 1, {0, 0});
    auto other = make(1, 1, {0xFF00FF00});
    // The operations run in this order on one shared bitmap, but each is compared only with the
    // version just before it. writeBackUnchanged is expected to raise the version as well.
    const std::vector<std::pair<const char*, std::function<void()>>> ops = {
        {"fillRect", [&] { b->fillRect(Rectangle(0, 0, 1, 1), 0x11223344); }},
        {"setPixel32", [&] { b->setPixel32(1, 0, 0x55667788); }},
        {"setPixel", [&] { b->setPixel(1, 0, 0x123456); }},
        {"copyPixels", [&] { b->copyPixels(*other, other->getRect(), Point(0, 0)); }},
        {"colorTransform", [&] { b->colorTransform(b->getRect(), ColorTransform(0.5, 1, 1, 1)); }},
        {"setPixels", [&] { b->setPixels(Rectangle(0, 0, 1, 1), std::vector<uint8_t>{1, 2, 3, 4}); }},
        {"writeBack", [&] { b->getPixelBuffer()[0] = 7; b->writeBack(); }},
        {"writeBackUnchanged", [&] { b->writeBackUnchanged(); }},
        {"draw", [&] { b->draw(*other); }},
    };
    for (const auto& [name, op] : ops) {
        const uint64_t before = b->getVersion();
        op();
        // Only growth is required, not a step of one, so an operation may raise the version more
        // than once.
        EXPECT_GT(b->getVersion(), before) << name;
    }
}

TEST(BitmapDataTest, FillRectReplacesPixelsAlphaIncluded) {
    auto b = make(3, 1, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    // The rectangle is clipped to columns 1 and 2 of row 0. The half-transparent red is stored as
    // it is, not blended over the white.
    b->fillRect(Rectangle(1, -5, 10, 10), 0x80FF0000);
    EXPECT_EQ(pixelsOf(*b), (std::vector<uint32_t>{0xFFFFFFFF, 0x80FF0000, 0x80FF0000}));
    BitmapData opaque(1, 1, false, 0);
    opaque.fillRect(opaque.getRect(), 0x00112233);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF112233u);
}

TEST(BitmapDataTest, SinglePixels) {
    BitmapData b(2, 2, true, 0x80102030);
    EXPECT_EQ(b.getPixel(0, 0), 0x102030u);
    b.setPixel(0, 0, 0xFFABCDEF);  // the colour only; alpha stays
    EXPECT_EQ(b.getPixel32(0, 0), 0x80ABCDEFu);
    b.setPixel32(1, 1, 0x01020304);
    EXPECT_EQ(b.getPixel32(1, 1), 0x01020304u);
    b.setPixel32(5, 5, 0xFFFFFFFF);  // outside: nothing
    // Reads outside the bitmap give 0 instead of throwing, so a caller cannot tell them from a
    // clear pixel.
    EXPECT_EQ(b.getPixel32(5, 5), 0u);
    EXPECT_EQ(b.getPixel32(-1, 0), 0u);
}

TEST(BitmapDataTest, CopyPixelsCases) {
    const uint32_t S = 0x80FF0000;  // half red
    const uint32_t D = 0xFF0000FF;  // opaque blue
    struct Case {
        const char* name;
        bool merge;
        bool alphaSource;
        std::vector<uint32_t> expect;
    };
    const Case cases[] = {
        {"replace takes the source pixel alpha included", false, false, {S, D}},
        // Straight over: a = 128 + 255·127/255 = 255, r = 255·128/255 = 128, b = 255·127/255 = 127.
        {"merge composites over the destination", true, false, {0xFF80007F, D}},
        // Alpha source 0x40 multiplies 0x80 to 0x20.
        {"alpha source scales the source alpha", false, true, {0x20FF0000, D}},
    };
    // The destination is one pixel wider than the source, so an unchanged D in the second column
    // shows that nothing was written past the copied rectangle.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = make(1, 1, {S});
        auto dst = make(2, 1, {D, D});
        // Only the top byte matters here: 0x40 is the factor, and the colour bits are zero.
        auto alpha = make(1, 1, {0x40000000});
        Point ap(0, 0);
        dst->copyPixels(*src, src->getRect(), Point(0, 0), c.alphaSource ? alpha.get() : nullptr, c.alphaSource ? &ap : nullptr, c.merge);
        EXPECT_EQ(pixelsOf(*dst), c.expect);
    }
}

TEST(BitmapDataTest, CopyPixelsWithAlphaSourceAndMergeOverTransparentKeepsColours) {
    // The faded-copy idiom: every alpha times k/255, colours unchanged.
    auto src = make(2, 1, {0xFF336699, 0x80FFFFFF});
    // 0x7F is 127. Alpha 255 becomes 127 (0x7F), and 128 · 127 / 255 = 63.75 rounds to 64 (0x40).
    // Over a clear destination the merge must then leave the source colours as they were.
    auto alpha = std::make_shared<BitmapData>(2, 1, true, 0x7F000000);
    BitmapData out(2, 1, true, 0);
    Point zero(0, 0);
    out.copyPixels(*src, src->getRect(), zero, alpha.get(), &zero, true);
    EXPECT_EQ(out.getPixel32(0, 0), 0x7F336699u);
    EXPECT_EQ(out.getPixel32(1, 0), 0x40FFFFFFu);
}

TEST(BitmapDataTest, CopyPixelsMergedInRunsMatchesPixelByPixel) {
    // Runs of eight opaque, eight clear (one with colour bits), eight mixed and a tail, merged
    // over a destination with clear, opaque and half-covered pixels: one wide copy gives the
    // bytes of thirty single-pixel copies.
    std::vector<uint32_t> s, d;
    for (int i = 0; i < 8; ++i) s.push_back(0xFF102030u + uint32_t(i));
    // The fourth clear pixel has white colour bits under zero alpha; they must not leak into the
    // destination.
    for (int i = 0; i < 8; ++i) s.push_back(i == 3 ? 0x00FFFFFFu : 0u);
    for (uint32_t v : {0x80FF0000u, 0xFF00FF00u, 0u, 0x01FFFFFFu, 0xFE0000FFu, 0x40404040u, 0xFFFFFFFFu, 0x7F000000u})
        s.push_back(v);
    for (uint32_t v : {0xC0123456u, 0u, 0xFFABCDEFu, 0x20FFFFFFu, 0x90000000u, 0xFF000000u}) s.push_back(v);
    // The destination repeats clear, opaque, half-covered. As 3 does not divide 8, each run of
    // eight meets all three kinds at shifting places.
    for (std::size_t i = 0; i < s.size(); ++i) d.push_back(i % 3 == 0 ? 0u : (i % 3 == 1 ? 0xFF808080u : 0x80206040u));
    const int n = int(s.size());
    auto src = make(n + 2, 1, [&] {
        // Two white pixels stand in front of the data, so the copies read from column 2 and an
        // error in the source offset would bring white in.
        std::vector<uint32_t> v{0xFFFFFFFFu, 0xFFFFFFFFu};
        v.insert(v.end(), s.begin(), s.end());
        return v;
    }());
    auto wide = make(n, 1, d), single = make(n, 1, d);
    wide->copyPixels(*src, Rectangle(2, 0, n, 1), Point(0, 0), nullptr, nullptr, true);
    // Single-pixel copies leave no run to handle in one go, so they serve as the reference for the
    // wide copy.
    for (int x = 0; x < n; ++x) single->copyPixels(*src, Rectangle(2 + x, 0, 1, 1), Point(x, 0), nullptr, nullptr, true);
    EXPECT_EQ(pixelsOf(*wide), pixelsOf(*single));
    EXPECT_EQ(wide->getPixel32(0, 0), 0xFF102030u);
    // Column 10 falls in the clear run, and 10 % 3 = 1 makes its destination the opaque grey.
    EXPECT_EQ(wide->getPixel32(10, 0), 0xFF808080u);  // a clear source keeps the destination
}

TEST(BitmapDataTest, CopyPixelsClipsOnEverySide) {
    auto src = make(3, 1, {1, 2, 3});
    auto dst = make(3, 1, {0, 0, 0});
    // Source column 0 would land at column -1 and is dropped; 2 and 3 land in columns 0 and 1, and
    // column 2 keeps its 0.
    dst->copyPixels(*src, Rectangle(0, 0, 3, 1), Point(-1, 0));
    EXPECT_EQ(pixelsOf(*dst), (std::vector<uint32_t>{2, 3, 0}));
    // Clipping the source's left edge by one column must move the target by one as well: the
    // source's 1 lands in column 2 rather than column 1, and the 2 falls off the right.
    dst->copyPixels(*src, Rectangle(-1, 0, 3, 1), Point(1, 0));  // source corner outside
    EXPECT_EQ(pixelsOf(*dst), (std::vector<uint32_t>{2, 3, 1}));
    dst->copyPixels(*src, Rectangle(0, 0, 3, 1), Point(10, 10));
    EXPECT_EQ(pixelsOf(*dst), (std::vector<uint32_t>{2, 3, 1}));
    // Onto itself, overlapping: reads the old pixels.
    dst->copyPixels(*dst, Rectangle(0, 0, 2, 1), Point(1, 0));
    // From {2, 3, 1}, columns 0 and 1 move one to the right. A plain forward loop would read the 2
    // it had just written and end with {2, 2, 2}.
    EXPECT_EQ(pixelsOf(*dst), (std::vector<uint32_t>{2, 2, 3}));
}

TEST(BitmapDataTest, CopyChannel) {
    auto src = make(1, 1, {0x11223344});
    auto dst = make(1, 1, {0xFF000000});
    // Each copy builds on the one before. Red of 0x11223344 is 0x22 and lands in blue, then alpha
    // 0x11 lands in green, and last blue 0x44 lands in alpha.
    dst->copyChannel(*src, src->getRect(), Point(0, 0), BitmapDataChannel::RED, BitmapDataChannel::BLUE);
    EXPECT_EQ(dst->getPixel32(0, 0), 0xFF000022u);
    dst->copyChannel(*src, src->getRect(), Point(0, 0), BitmapDataChannel::ALPHA, BitmapDataChannel::GREEN);
    EXPECT_EQ(dst->getPixel32(0, 0), 0xFF001122u);
    dst->copyChannel(*src, src->getRect(), Point(0, 0), BitmapDataChannel::BLUE, BitmapDataChannel::ALPHA);
    // Lowering the alpha to 0x44 must leave the colour bits 001122 as they were, since the
    // channels are straight, not premultiplied.
    EXPECT_EQ(dst->getPixel32(0, 0), 0x44001122u);
}

TEST(BitmapDataTest, ColorTransformOverARectangle) {
    auto b = make(2, 1, {0xFF808080, 0xFF808080});
    ColorTransform tint;
    // The tint replaces the colour outright and leaves alpha alone, so grey becomes pure green at
    // full alpha. The rectangle limits it to the second pixel.
    tint.setColor(0x00FF00);
    b->colorTransform(Rectangle(1, 0, 1, 1), tint);
    EXPECT_EQ(pixelsOf(*b), (std::vector<uint32_t>{0xFF808080, 0xFF00FF00}));
    // 255 · 0.5 = 127.5 rounds up to 0x80. Only alpha is scaled; the colours keep their values.
    b->colorTransform(b->getRect(), ColorTransform(1, 1, 1, 0.5));
    EXPECT_EQ(pixelsOf(*b), (std::vector<uint32_t>{0x80808080, 0x8000FF00}));
}

TEST(ColorMatrixFilterTest, MatricesOnStraightChannels) {
    // A matrix is four rows of five numbers, one row each for red, green, blue and alpha out:
    // factors for the four input channels, then an offset on the 0 to 255 scale. For the negative,
    // red is 255 - 16 = 239 (0xEF). In the alpha case, 0.5 · 255 - 10 = 117.5 rounds to 118
    // (0x76).
    struct Case {
        const char* name;
        std::vector<double> m;
        uint32_t in, out;
    };
    const Case cases[] = {
        {"identity", {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}, 0x80102030, 0x80102030},
        // 0.5·(16+32+48) = 48 each
        {"grayscale", {0.5, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0, 0, 0, 1, 0}, 0xFF102030, 0xFF303030},
        {"grayscale clamps", {0.5, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0, 0, 0, 1, 0}, 0xFFFFFFFF, 0xFFFFFFFF},
        {"negative", {-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0}, 0x40102030, 0x40EFDFCF},
        // sepia red: 0.34·16 + 0.33·32 + 0.33·48 + 30 = 61.84 → 62; green 0.33·16+0.34·32+0.33·48+20 = 52.0 → 52;
        // blue 0.33·16+0.33·32+0.34·48 = 32.16 → 32
        {"sepia", {0.34, 0.33, 0.33, 0, 30, 0.33, 0.34, 0.33, 0, 20, 0.33, 0.33, 0.34, 0, 0, 0, 0, 0, 1, 0}, 0xFF102030, 0xFF3E3420},
        {"alpha row uses the alpha factor", {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.5, -10}, 0xFF000000, 0x76000000},
        {"short array counts missing numbers as 0", {1, 0, 0, 0, 0}, 0xFF102030, 0x00100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ColorMatrixFilter f(std::make_shared<std::vector<double>>(c.m));
        // Each case goes through both the single-pixel call and the bitmap filter, so the two
        // cannot drift apart unnoticed.
        EXPECT_EQ(f.apply(c.in), c.out) << std::hex << f.apply(c.in);
        auto src = make(1, 1, {c.in});
        BitmapData dst(1, 1, true, 0);
        dst.applyFilter(*src, src->getRect(), Point(0, 0), f);
        EXPECT_EQ(dst.getPixel32(0, 0), c.out);
    }
}

TEST(ColorMatrixFilterTest, KeepsTheArrayByReference) {
    auto values = std::make_shared<std::vector<double>>(std::vector<double>{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0});
    ColorMatrixFilter f(values);
    EXPECT_TRUE(f.isIdentity());
    (*values)[4] = 100;
    // Element 4 is the red offset. The change is made after construction, so isIdentity has to
    // look at the current numbers; an answer kept from the constructor would now be wrong.
    EXPECT_FALSE(f.isIdentity());
    // Red is 0 + 100, which is 0x64.
    EXPECT_EQ(f.apply(0xFF000000), 0xFF640000u);
    EXPECT_EQ(f.getMatrix().get(), values.get());
}

TEST(BitmapDataTest, ApplyFilterInPlaceAtAnOffset) {
    auto b = make(2, 1, {0xFF102030, 0xFF000000});
    ColorMatrixFilter neg{-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0};
    // Source and destination are the same bitmap, but the result goes to column 1, so column 0
    // must keep its old value while its negative replaces the black pixel.
    b->applyFilter(*b, Rectangle(0, 0, 1, 1), Point(1, 0), neg);
    EXPECT_EQ(pixelsOf(*b), (std::vector<uint32_t>{0xFF102030, 0xFFEFDFCF}));
}

TEST(BitmapDataTest, PixelBytesAreBigEndianStraightArgb) {
    auto b = make(2, 1, {0xFF102030, 0x00000000});
    // Each pixel gives four bytes, alpha first, whatever the byte order of the machine.
    EXPECT_EQ(b->getPixels(b->getRect()), (std::vector<uint8_t>{0xFF, 0x10, 0x20, 0x30, 0, 0, 0, 0}));
    auto c = std::make_shared<BitmapData>(2, 1, true, 0);
    c->setPixels(c->getRect(), b->getPixels(b->getRect()));
    EXPECT_EQ(pixelsOf(*c), pixelsOf(*b));
    // Extra bytes are ignored; the position says how many were read.
    std::vector<uint8_t> more{1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9};
    std::size_t pos = 0;
    // pos is read as the start and moved on past what was used. Two pixels take 8 of the 12 bytes,
    // so the second pixel comes from bytes 5 to 8.
    c->setPixels(c->getRect(), more.data(), more.size(), pos);
    EXPECT_EQ(pos, 8u);
    EXPECT_EQ(c->getPixel32(1, 0), 0x05060708u);
}

TEST(BitmapDataTest, SetPixelsWithTooFewBytesThrowsTheEndOfDataError) {
    BitmapData b(2, 1, true, 0);
    try {
        // Two pixels need eight bytes and only four are given. The first pixel is stored before
        // the error is thrown, so a caller that catches it must expect a partly changed bitmap.
        b.setPixels(b.getRect(), std::vector<uint8_t>{0xFF, 0x10, 0x20, 0x30});
        // Reached only if nothing was thrown; without it a missing error would pass the catch
        // unnoticed.
        FAIL() << "no error";
    } catch (const platform::core::Error& e) {
        EXPECT_STREQ(e.what(), BitmapData::END_OF_DATA);
    }
    EXPECT_EQ(b.getPixel32(0, 0), 0xFF102030u);  // the complete pixel was written
}

TEST(BitmapDataTest, PixelBufferWriteBackShowsInCopies) {
    auto b = make(2, 1, {0, 0});
    b->getPixelBuffer()[1] = 0x80402010;
    // writeBack follows the direct write to the buffer, which the bitmap cannot notice by itself.
    b->writeBack();
    EXPECT_EQ(b->getPixel32(1, 0), 0x80402010u);
    auto c = b->clone();
    EXPECT_EQ(pixelsOf(*c), pixelsOf(*b));
    // The clone has pixels of its own, so changing it leaves the original at 0.
    c->setPixel32(0, 0, 1);
    EXPECT_EQ(b->getPixel32(0, 0), 0u);
}

TEST(BitmapDataTest, DisposeAndReadableFlag) {
    BitmapData b(4, 4);
    // Clearing the flag only marks the bitmap and its pixels can still be read. dispose then takes
    // the size to 0.
    b.setReadable(false);
    EXPECT_FALSE(b.isReadable());
    EXPECT_EQ(b.getPixel32(0, 0), 0xFFFFFFFFu);  // still has its pixels
    b.dispose();
    EXPECT_FALSE(b.isReadable());
    EXPECT_EQ(b.getWidth(), 0);
    b.fillRect(Rectangle(0, 0, 4, 4), 0);  // harmless
    // Locking keeps working on a disposed bitmap, as it is only a flag here.
    b.lock();
    EXPECT_TRUE(b.isLocked());
    b.unlock();
    EXPECT_FALSE(b.isLocked());
}

TEST(BitmapDataPngTest, RoundTripIsExactForEveryAlpha) {
    std::vector<uint32_t> px;
    // Steps of 15 give 18 alphas from 0 to 255. The colours are set apart from alpha, for example
    // 0x0F69F05A for alpha 15, so any premultiplied step on the way would lose bits, most visibly
    // at low alpha.
    for (uint32_t a = 0; a < 256; a += 15) px.push_back(a << 24 | (a * 7 & 0xFF) << 16 | (255 - a) << 8 | 0x5A);
    px.push_back(0x01FFFFFF);
    px.push_back(0x00FF00FF);  // colour under zero alpha survives too
    auto b = make(static_cast<int>(px.size()), 1, px);
    const std::vector<uint8_t> bytes = b->encodePng();
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes[1], 'P');
    auto back = BitmapData::decodeImage(bytes.data(), bytes.size());
    EXPECT_EQ(pixelsOf(*back), px);

    const std::string path = tempPath("roundtrip.png");
    b->savePng(path);
    auto fromFile = BitmapData::loadPng(path);
    EXPECT_EQ(pixelsOf(*fromFile), px);
    // Saving must leave no file with the .tmp suffix beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    std::filesystem::remove(path);
}

TEST(BitmapDataPngTest, BadInputGivesAClearError) {
    // The first four bytes are right, but the rest is wrong and shorter than the eight-byte
    // signature.
    const std::vector<uint8_t> junk{0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_THROW(BitmapData::decodeImage(junk.data(), junk.size()), platform::core::Error);
    try {
        BitmapData::loadPng("/nonexistent/dir/x.png");
        FAIL();
    } catch (const platform::core::Error& e) {
        // The message has to name the path, so that whoever sees it knows which file failed.
        EXPECT_NE(std::string(e.what()).find("/nonexistent/dir/x.png"), std::string::npos);
    }
    BitmapData empty(0, 0);
    // A bitmap without pixels cannot be written as a PNG and throws instead of giving an empty
    // result.
    EXPECT_THROW(empty.encodePng(), platform::core::Error);
    BitmapData b(1, 1);
    EXPECT_THROW(b.savePng("/nonexistent/dir/out.png"), platform::core::Error);
}

namespace {

uint32_t crc32(const uint8_t* p, std::size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // One step for each bit, lowest first. 0u - (c & 1) is all ones when the low bit is set
        // and zero otherwise, so it masks the polynomial in or out without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// Writes the most significant byte first, as PNG wants: 30000 is 0x7530 and becomes 00 00 75 30.
// The four bytes from at must already exist in b.
void put32(std::vector<uint8_t>& b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// A chunk is a four-byte length, a four-byte type, the data and a CRC. The length counts the data
// alone, while the CRC covers type and data, which is why it starts at offset 4.
std::vector<uint8_t> chunk(const char* type, const std::string& data) {
    std::vector<uint8_t> c(8 + data.size());
    put32(c, 0, static_cast<uint32_t>(data.size()));
    std::copy(data.begin(), data.end(), c.begin() + 8);
    std::copy(type, type + 4, c.begin() + 4);
    c.resize(c.size() + 4);
    put32(c, c.size() - 4, crc32(c.data() + 4, 4 + data.size()));
    return c;
}

// Signature 8 bytes, IHDR chunk 25 bytes: a tEXt chunk goes in at byte 33.
constexpr std::size_t AFTER_IHDR = 33;

std::vector<uint8_t> smallPng() { return BitmapData(3, 2, true, 0x80FF8040).encodePng(); }

// The IHDR size edited, its CRC made right again so only the size is wrong.
std::vector<uint8_t> claiming(uint32_t w, uint32_t h) {
    std::vector<uint8_t> b = smallPng();
    // The width lies at 16, after the 8-byte signature and the chunk's length and type; the height
    // follows at 20. The CRC at 29 covers 17 bytes from 12: the type and the 13 bytes of IHDR
    // data.
    put32(b, 16, w);
    put32(b, 20, h);
    put32(b, 29, crc32(b.data() + 12, 17));
    return b;
}

// An empty string means the bytes decoded. An exception of another type is not caught here and
// fails the calling test.
std::string decodeError(const std::vector<uint8_t>& bytes, const std::string& name = "probe.png") {
    try {
        BitmapData::decodeImage(bytes.data(), bytes.size(), name);
    } catch (const platform::core::Error& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(BitmapDataPngTest, DamagedAndOversizedPngsAreRefusedNamingTheFile) {
    std::vector<uint8_t> afterText = smallPng();
    // The length is passed because the text holds a zero byte, where a plain C string would end:
    // seven letters, the zero and the x make 9.
    const std::vector<uint8_t> text = chunk("tEXt", std::string("Comment\0x", 9));
    afterText.insert(afterText.begin() + AFTER_IHDR, text.begin(), text.end());
    // Cut right after the ancillary chunk: the decoder once reread stale bytes here forever.
    const std::vector<uint8_t> cutAfterText(afterText.begin(), afterText.begin() + AFTER_IHDR + text.size());
    std::vector<uint8_t> badCrc = smallPng();
    // The 8 skips the IDAT length and type. The stored CRC is left as it was and so no longer fits
    // the data.
    badCrc[AFTER_IHDR + 8] ^= 0xFF;  // first byte of the IDAT data
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* expect;
    };
    const Case cases[] = {
        {"truncated after ancillary chunk", cutAfterText,
         "Cannot decode image probe.png: the data ends at byte 54 where 8 more bytes were needed"},
        {"claims 30000 x 30000", claiming(30000, 30000),
         "Cannot decode image probe.png: it claims 30000 x 30000 pixels; images must be 1..16384 pixels per side and at "
         "most 268435456 pixels in all"},
        {"one pixel too wide", claiming(16385, 1), "Cannot decode image probe.png: it claims 16385 x 1 pixels"},
        {"no width", claiming(0, 5), "Cannot decode image probe.png: it claims 0 x 5 pixels"},
        {"signature only", std::vector<uint8_t>(afterText.begin(), afterText.begin() + 8),
         "Cannot decode image probe.png: the data ends at byte 8, inside the IHDR header chunk"},
        {"damaged image data", badCrc, "Cannot decode image probe.png: IDAT: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the start of the message is compared, so a case may leave off the wording that
        // follows.
        EXPECT_EQ(decodeError(c.bytes).rfind(c.expect, 0), 0u) << decodeError(c.bytes);
    }
    // The text chunk itself is fine when the file goes on.
    EXPECT_EQ(decodeError(afterText), "");
}

TEST(BitmapDataPngTest, EveryCutOfAFileFailsCleanly) {
    std::vector<uint8_t> full = smallPng();
    // "Software", the zero byte and "orvint" make 8 + 1 + 6 = 15.
    const std::vector<uint8_t> text = chunk("tEXt", std::string("Software\0orvint", 15));
    full.insert(full.begin() + AFTER_IHDR, text.begin(), text.end());
    // Covers each length from one byte up to one short of the whole file, so a cut inside the
    // closing chunk, after the pixels, must be refused too.
    for (std::size_t n = 1; n < full.size(); ++n) {
        SCOPED_TRACE(n);
        const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_NE(decodeError(cut), "");
    }
}

TEST(BitmapDataPngTest, TheLargestSideAllowedDecodes) {
    // The limit is inclusive: 16384 decodes here, while 16385 is refused above. Reading the last
    // column shows that the full row arrived.
    auto wide = BitmapData(16384, 1, true, 0xFF102030).encodePng();
    auto back = BitmapData::decodeImage(wide.data(), wide.size(), "wide.png");
    EXPECT_EQ(back->getWidth(), 16384);
    EXPECT_EQ(back->getPixel32(16383, 0), 0xFF102030u);
}

// A file that cannot be opened gives an empty vector rather than an error, so it shows up later as
// a wrong decode message.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only PNG is decoded, told by the first bytes whatever the name: any other format is refused by
// its name before a decoder sees it (a 42-byte GIMP file once asked SDL_image for petabytes).
TEST(BitmapDataPngTest, OtherFormatsAreRefusedByTheirName) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    std::vector<uint8_t> bmp(1024);
    SDL_RWops* rw = SDL_RWFromMem(bmp.data(), static_cast<int>(bmp.size()));
    // The last argument, 0, keeps the stream open, because its position is needed next to learn
    // how many bytes were written. The 1024 bytes are ample for 3 x 2 pixels and the header.
    SDL_SaveBMP_RW(surface, rw, 0);
    bmp.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(surface);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* format;
    };
    // Most entries hold little more than the opening bytes of their format, which is enough
    // because the refusal comes before any decoding. The BMP is a complete image, so it is refused
    // for its format and not for damage.
    const Case cases[] = {
        {"a GIMP file under a .png name", fileBytes(std::string(ORVINT_TEST_DATA_DIR) + "/fuzz/image_decode/xcf-size-too-big.png"),
         "a GIMP XCF image"},
        {"a BMP SDL can read", bmp, "a BMP image"},
        {"a JPEG", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0}, "a JPEG image"},
        {"a GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0}, "a GIF image"},
        {"an SVG", {'<', 's', 'v', 'g', ' ', '/', '>'}, "an SVG image"},
        {"anything else", {1, 2, 3}, "an image format this game does not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeError(c.bytes), std::string("Cannot decode image probe.png: it is ") + c.format +
                                            "; images must be PNG files (convert others to PNG), whatever their name");
    }
}

// Only the pixels and tRNS are read: any other chunk is passed over in small reads, however much
// it claims or holds. Each such chunk was once allocated whole on every decode; the sanitizer
// keeps freed blocks for a while, so the image fuzz target's memory passed its limit on them.
TEST(BitmapDataPngTest, AncillaryChunksAreNotReadIntoMemory) {
    std::vector<uint8_t> bigText = smallPng();
    // The 8 keeps the zero byte that ends the keyword; 4u << 20 then adds 4194304 bytes of text.
    const std::vector<uint8_t> text = chunk("tEXt", std::string("Comment\0", 8) + std::string(4u << 20, 'x'));
    bigText.insert(bigText.begin() + AFTER_IHDR, text.begin(), text.end());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;  // empty: decodes
    };
    const Case cases[] = {
        {"a text chunk that claims 2 GiB, cut short", fileBytes(std::string(ORVINT_TEST_DATA_DIR) + "/fuzz/image_decode/text-chunk-asks-for-2-gib.png"),
         "Cannot decode image probe.png: the data ends at byte 62 "},
        {"4 MiB of text before the pixels", bigText, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Created after the case's bytes exist, so that the 4 MiB input itself is not counted, and
        // before the decode it measures.
        orvint::test::AllocCounter counter;
        const std::string error = decodeError(c.bytes);
        // The bound is 1 MiB for a single allocation. Reading the 4 MiB text chunk whole would
        // break it, while the tiny image stays far below.
        EXPECT_LT(counter.largest(), std::size_t{1} << 20);
        if (*c.error) {
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        } else {
            EXPECT_EQ(error, "");
        }
    }
}

TEST(BitmapDataDrawTest, TransformedDrawsOfABitmap) {
    // 2 × 1 source: red, green.
    auto src = make(2, 1, {0xFFFF0000, 0xFF00FF00});
    struct Case {
        const char* name;
        Matrix m;
        std::vector<uint32_t> expect;  // 4 × 2 target, cleared to 0
    };
    const uint32_t R = 0xFFFF0000, G = 0xFF00FF00;
    const Case cases[] = {
        {"identity", Matrix(), {R, G, 0, 0, 0, 0, 0, 0}},
        {"translate", Matrix(1, 0, 0, 1, 2, 1), {0, 0, 0, 0, 0, 0, R, G}},
        {"scale 2 nearest", Matrix(2, 0, 0, 2, 0, 0), {R, R, G, G, R, R, G, G}},
        {"mirror", Matrix(-1, 0, 0, 1, 2, 0), {G, R, 0, 0, 0, 0, 0, 0}},
        // A quarter turn clockwise puts the second pixel below the first.
        {"rotate 90", Matrix(0, 1, -1, 0, 1, 0), {R, 0, 0, 0, G, 0, 0, 0}},
    };
    // Each case draws on a fresh cleared target, so pixels from one matrix cannot hide a miss by
    // the next. In the mirror case x becomes 2 - x, so red, spanning 0 to 1, lands between 1 and
    // 2, in column 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapData dst(4, 2, true, 0);
        dst.draw(*src, &c.m);
        EXPECT_EQ(pixelsOf(dst), c.expect);
    }
}

TEST(BitmapDataDrawTest, ClipRectAndColorTransform) {
    auto src = std::make_shared<BitmapData>(4, 1, true, 0xFFFFFFFF);
    BitmapData dst(4, 1, true, 0);
    Rectangle clip(1, 0, 2, 1);
    ColorTransform tint(200 / 255.0, 100 / 255.0, 0, 1);
    // The clip covers columns 1 and 2, so the outer pixels stay clear. White times 200/255 and
    // 100/255 gives 200 (0xC8) and 100 (0x64), with blue at 0.
    dst.draw(*src, nullptr, &tint, std::nullopt, &clip);
    EXPECT_EQ(pixelsOf(dst), (std::vector<uint32_t>{0, 0xFFC86400, 0xFFC86400, 0}));
}

TEST(BitmapDataDrawTest, UntouchedTranslucentPixelsKeepTheirExactValues) {
    // A premultiplied round trip would turn 0x01FFFFFF into 0x01FFFFFF only by luck; 0x02808080 would change.
    auto dst = make(2, 1, {0x02818283, 0x02818283});
    auto dot = make(1, 1, {0xFF000000});
    // Moves the dot to column 1, so column 0 lies outside the drawn area and must keep its bits.
    Matrix at(1, 0, 0, 1, 1, 0);
    dst->draw(*dot, &at);
    EXPECT_EQ(dst->getPixel32(0, 0), 0x02818283u);
    EXPECT_EQ(dst->getPixel32(1, 0), 0xFF000000u);
}
