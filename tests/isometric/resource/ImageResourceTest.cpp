// Image resources: loading (RH05 once, the placeholder silent) and the checkerboard darkening of
// palette pictures, pixel by pixel on tiny images.
#include "../assets/AssetFixture.h"

#include "isometric/resource/ImageResource.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using assettest::errors;
using assettest::GameDir;
using platform::display::BitmapData;
using Strings = std::vector<std::string>;

namespace {

constexpr std::uint32_t BLACK = 0xFF000000u;

// Builds a resource in memory, without a file, so that a test sets its pixels exactly. argb is
// read row by row at y * w + x with no length check, so it must hold at least w * h entries. image
// and pixels point to one bitmap, as they do after a load from a file.
std::shared_ptr<ImageResource> resourceOf(int w, int h, const std::vector<std::uint32_t>& argb) {
    auto r = std::make_shared<ImageResource>();
    r->fileName = "made.png";
    r->image = std::make_shared<BitmapData>(w, h, true, 0u);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) r->image->setPixel32(x, y, argb[std::size_t(y * w + x)]);
    }
    r->pixels = r->image;
    return r;
}

// Reads the rows in the order in which resourceOf writes them, so the result compares directly
// with the vector a case was built from.
std::vector<std::uint32_t> pixelsOf(const BitmapData& b) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < b.getHeight(); ++y) {
        for (int x = 0; x < b.getWidth(); ++x) out.push_back(b.getPixel32(x, y));
    }
    return out;
}

}  // namespace

TEST(ImageResource, LoadsItsFileAndTheBufferIsTheImage) {
    GameDir dir;
    dir.writePng("a.png", {0xFF010203u});
    ImageResource r("a.png");
    ASSERT_NE(r.image, nullptr);
    EXPECT_EQ(r.pixels, r.image);
    EXPECT_EQ(r.image->getPixel32(0, 0), 0xFF010203u);
    ImageResource none;
    EXPECT_EQ(none.image, nullptr);
    EXPECT_EQ(none.pixels, nullptr);
    // Has to run before "b.png" is asked for, because that load adds RH05 to the same error list.
    EXPECT_TRUE(errors().empty()) << "the placeholder reports nothing";
    ImageResource missing("b.png");
    EXPECT_EQ(missing.pixels, nullptr);
    EXPECT_EQ(errors(), Strings{"RH05: No image file \"b.png\"."});
}

TEST(ImageResource, DarkenBlackensOneColourOfACheckerboard) {
    const std::uint32_t A = 0xFF102030u, B = 0xFF405060u, C = 0xFF708090u, D = 0xFFA0B0C0u;
    struct Case {
        const char* what;
        int w, h;
        std::vector<std::uint32_t> in;
        // With the seam, columns left of W / 2 blacken where x + y is odd and the others where it
        // is even; without it the even phase holds throughout. In the 3x1 case column 0 stays,
        // column 1 is black because 1 is odd, and column 2 because 2 is even.
        bool seam;
        std::vector<std::uint32_t> out;
    } cases[] = {
        // (x + y) even blackened: (0,0) and (1,1).
        {"2x2 plain", 2, 2, {A, B, C, D}, false, {BLACK, B, C, BLACK}},
        // W / 2 = 1: column 0 odd ((0,1)), column 1 even ((1,1)).
        {"2x2 seam", 2, 2, {A, B, C, D}, true, {A, B, BLACK, BLACK}},
        // Transparent pixels stay; half-transparent ones on the board turn opaque black.
        {"alpha", 2, 1, {0x80FFFFFFu, 0x00FFFFFFu}, false, {BLACK, 0x00FFFFFFu}},
        {"alpha seam", 2, 1, {0x7F123456u, 0x01123456u}, true, {0x7F123456u, 0x01123456u}},
        {"alpha odd", 3, 1, {0x00112233u, 0x01112233u, 0xFE112233u}, false, {0x00112233u, 0x01112233u, BLACK}},
        // W = 3: W / 2 = 1.5, so columns 0 and 1 take the other phase.
        {"3x1 seam", 3, 1, {A, B, C}, true, {A, BLACK, BLACK}},
        {"1x1", 1, 1, {A}, false, {BLACK}},
    };
    for (const Case& c : cases) {
        auto r = resourceOf(c.w, c.h, c.in);
        auto dark = r->darken(c.seam);
        ASSERT_NE(dark, nullptr) << c.what;
        // The result has to be a bitmap of its own; the source pixels are read again at the end of
        // the loop to show that nothing was written through.
        EXPECT_NE(dark, r->image) << c.what;
        EXPECT_EQ(dark->getWidth(), c.w);
        EXPECT_EQ(dark->getHeight(), c.h);
        EXPECT_EQ(pixelsOf(*dark), c.out) << c.what;
        EXPECT_EQ(pixelsOf(*r->image), c.in) << c.what << ": the resource is unchanged";
    }
}

TEST(ImageResource, DarkenWithoutAnImageOrWithAMismatchedBufferGivesNull) {
    ImageResource none;
    EXPECT_EQ(none.darken(false), nullptr);
    auto r = resourceOf(2, 2, {1, 2, 3, 4});
    // resourceOf makes both pointers the same bitmap, so the mismatch is forced here: a 1x1 buffer
    // beside a 2x2 image.
    r->pixels = std::make_shared<BitmapData>(1, 1, true, 0u);
    EXPECT_EQ(r->darken(true), nullptr);
}
