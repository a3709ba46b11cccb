/*
 * Checks the colour filters that Script makes against pixels and matrix numbers worked out by
 * hand. Each filter in the pixel table is run two ways, directly through ColorMatrixFilter and
 * through a bitmap's applyFilter, and both have to give the same colour. The other tests fix the
 * settings that change nothing, the matrix entries themselves, and calls by name with default,
 * missing or text arguments. The last one hands a filter to a plain bitmap and expects it to be
 * left alone.
 */
#include "com/quorbel/behavior/Script.h"

#include "platform/core/ClassRegistry.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"
#include "../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <functional>

using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::display::BitmapData;
using platform::display::BitmapFilterPtr;
using platform::display::ColorMatrixFilter;

namespace {

// When the class is not registered the failure is recorded and a null Dynamic returned, so the
// test goes on to fail in its own checks instead of crashing.
Dynamic callByName(const char* name, DynamicArray args = {}) {
    const auto* info = platform::core::ClassRegistry::find("com.quorbel.behavior.Script");
    EXPECT_NE(info, nullptr);
    return info ? info->callStatic(name, args) : Dynamic();
}

// The filter run over a 1 x 1 bitmap holding `argb`, through the bitmap's own filter road.
std::uint32_t throughBitmap(const BitmapFilterPtr& filter, std::uint32_t argb) {
    // The target starts as transparent black, so a filter that wrote nothing would read back as 0.
    BitmapData src(1, 1, true, argb), dst(1, 1, true, 0);
    dst.applyFilter(src, src.getRect(), {0, 0}, *filter);
    return dst.getPixel32(0, 0);
}

}  // namespace

TEST(FiltersApiTest, PixelsThroughEachFilter) {
    struct Case {
        const char* name;
        std::function<BitmapFilterPtr()> make;
        std::uint32_t in, out;  // straight ARGB
    };
    // Results are rounded to whole numbers and limited to 0 to 255. Brightness 50 adds 127.5,
    // which goes up to 0x80, while 182.37 goes down to 0xB6. Saturation 0 turns red into its
    // luminance, 0.212671 x 255 = 54.23, so 0x36 in each colour. Grayscale of (10, 20, 30) is half
    // their sum, 30 or 0x1E.
    const Case cases[] = {
        {"negative", Script::createNegativeFilter, 0xFF0A141Eu, 0xFFF5EBE1u},        // 255 - (10, 20, 30)
        {"negative keeps alpha", Script::createNegativeFilter, 0x400A141Eu, 0x40F5EBE1u},
        {"sepia white", Script::createSepiaFilter, 0xFFFFFFFFu, 0xFFFFFFFFu},       // raw 285, 275, 255
        {"sepia black", Script::createSepiaFilter, 0xFF000000u, 0xFF1E1400u},       // (30, 20, 0)
        {"grayscale 100", Script::createGrayscaleFilter, 0xFF646464u, 0xFF969696u}, // 1.5 x 100
        {"grayscale 10 20 30", Script::createGrayscaleFilter, 0xFF0A141Eu, 0xFF1E1E1Eu},
        {"brightness 50 black", [] { return Script::createBrightnessFilter(50); }, 0xFF000000u, 0xFF808080u},  // 127.5
        {"brightness -100", [] { return Script::createBrightnessFilter(-100); }, 0xFFC0FFEEu, 0xFF000000u},
        {"tint red white", [] { return Script::createTintFilter(0xFF0000); }, 0xFFFFFFFFu, 0xFFFF0000u},
        {"tint red black", [] { return Script::createTintFilter(0xFF0000); }, 0xFF000000u, 0xFF000000u},
        // Luminance of (0, 255, 0) is 255 Lg = 182.37, times the tint (0, 0, 1).
        {"tint blue of green", [] { return Script::createTintFilter(0x0000FF); }, 0xFF00FF00u, 0xFF0000B6u},
        {"saturation 0 of red", [] { return Script::createSaturationFilter(0); }, 0xFFFF0000u, 0xFF363636u},
        // 180 degrees: red's row gives (2 Lr - 1) x 255 < 0, limited to 0; green and blue 2 Lr x 255.
        {"hue 180 of red", [] { return Script::createHueFilter(180); }, 0xFFFF0000u, 0xFF006C6Cu},
    };
    for (const auto& c : cases) {
        auto f = c.make();
        ASSERT_TRUE(f) << c.name;
        EXPECT_EQ(std::dynamic_pointer_cast<ColorMatrixFilter>(f)->apply(c.in), c.out) << c.name;
        EXPECT_EQ(throughBitmap(f, c.in), c.out) << c.name << " through applyFilter";
    }
}

TEST(FiltersApiTest, NeutralSettingsChangeNoPixel) {
    // The tint has a colour but an amount of 0, so the colour must not matter. The saturation is
    // neutral at 100, not at 0, because it is a percentage.
    const std::function<BitmapFilterPtr()> neutral[] = {
        [] { return Script::createSaturationFilter(100); },
        [] { return Script::createHueFilter(0); },
        [] { return Script::createBrightnessFilter(0); },
        [] { return Script::createTintFilter(0x123456, 0); },
    };
    // The half-transparent and the fully transparent pixel are there to catch a filter that leaves
    // opaque colours alone but disturbs alpha.
    const std::uint32_t pixels[] = {0xFF000000u, 0xFFFFFFFFu, 0xFF0A141Eu, 0x80FF8000u, 0x00000000u, 0xFF7F7F7Fu};
    for (std::size_t i = 0; i < std::size(neutral); ++i) {
        auto f = std::dynamic_pointer_cast<ColorMatrixFilter>(neutral[i]());
        ASSERT_TRUE(f);
        for (auto p : pixels) EXPECT_EQ(f->apply(p), p) << "filter " << i << " pixel " << std::hex << p;
    }
}

TEST(FiltersApiTest, MatricesAsTheNumbersGiven) {
    // The matrix has four rows of five numbers, for red, green, blue and alpha. The fifth number
    // of each row, at index 4, 9, 14 and 19, is added to the result after the multiplication.
    auto numbers = [](const BitmapFilterPtr& f) { return *std::dynamic_pointer_cast<ColorMatrixFilter>(f)->getMatrix(); };
    using V = std::vector<double>;
    EXPECT_EQ(numbers(Script::createGrayscaleFilter()),
              (V{0.5, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(numbers(Script::createSepiaFilter()),
              (V{0.34, 0.33, 0.33, 0, 30, 0.33, 0.34, 0.33, 0, 20, 0.33, 0.33, 0.34, 0, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(numbers(Script::createNegativeFilter()),
              (V{-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0}));
    const V bright = numbers(Script::createBrightnessFilter(50));
    // 50 percent of 255 is 127.5, added alike to red, green and blue; the alpha row's offset stays
    // 0.
    EXPECT_EQ(bright[4], 127.5);
    EXPECT_EQ(bright[9], 127.5);
    EXPECT_EQ(bright[14], 127.5);
    EXPECT_EQ(bright[19], 0);
    // The saturation amount is a percentage.
    const V sat = numbers(Script::createSaturationFilter(200));
    // An amount of 200 means a factor s = 2. Each entry is the luminance weight times 1 - s, with
    // s added on the diagonal: 0.212671 x -1 + 2 = 1.787329 for red's own share, and -0.71516 for
    // green's share in red.
    EXPECT_NEAR(sat[0], 0.212671 * -1 + 2, 1e-12);
    EXPECT_NEAR(sat[1], 0.71516 * -1, 1e-12);
    EXPECT_NE(Script::createSepiaFilter(), Script::createSepiaFilter()) << "a new filter per call";
}

TEST(FiltersApiTest, ByName) {
    auto tint = callByName("createTintFilter", {0x00FF00}).getObjectAs<ColorMatrixFilter>();
    ASSERT_TRUE(tint) << "amount defaults to 1";
    EXPECT_EQ(tint->apply(0xFFFFFFFFu), 0xFF00FF00u);
    auto half = callByName("createTintFilter", {0x00FF00, 0.5}).getObjectAs<ColorMatrixFilter>();
    ASSERT_TRUE(half);
    // At half strength red keeps 1 - 0.5 of itself, and the green tint adds nothing to the red
    // row, which leaves 0.5.
    EXPECT_NEAR((*half->getMatrix())[0], 0.5, 1e-12);
    // A missing number is 0: brightness 0 is the identity.
    auto none = callByName("createBrightnessFilter").getObjectAs<ColorMatrixFilter>();
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isIdentity());
    auto hue = callByName("createHueFilter", {"x"}).getObjectAs<ColorMatrixFilter>();
    ASSERT_TRUE(hue) << "a text for the angle still makes a filter";
    EXPECT_EQ(hue->apply(0xFF102030u) >> 24, 0xFFu) << "alpha untouched";
    for (const char* name : {"createGrayscaleFilter", "createSepiaFilter", "createNegativeFilter"}) {
        EXPECT_TRUE(callByName(name).getObjectAs<ColorMatrixFilter>()) << name;
    }
}

// Filters go on attached images only (tests/images has them at work): a plain bitmap is left as
// it is, unfiltered.
TEST(FiltersApiTest, FiltersOnImagesIgnoreWhatIsNotAnAttachedImage) {
    testsupport::TraceRecorder trace;
    auto filter = Script::createNegativeFilter();
    Script::setFilterForImage(Dynamic(), filter);
    Script::clearFiltersForImage(Dynamic());
    auto bitmap = std::make_shared<BitmapData>(1, 1);
    callByName("setFilterForImage", {bitmap, filter});
    callByName("clearFiltersForImage", {bitmap});
    EXPECT_TRUE(trace.lines.empty());
    // The bitmap starts opaque white, and the negative filter would have turned it opaque black,
    // so white shows that the filter was not applied.
    EXPECT_EQ(bitmap->getPixel32(0, 0), 0xFFFFFFFFu);
}
