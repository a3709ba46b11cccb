// RGB and ARGB: the three conversions, the packed-colour operations (masked and unmasked),
// interpolation and copying, and creation by name.
#include "com/quorbel/utils/ARGB.h"
#include "com/quorbel/utils/RGB.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using com::quorbel::utils::ARGB;
using com::quorbel::utils::RGB;

namespace {
// Pins the arithmetic of the two colour classes: fractions become bytes by scaling and rounding,
// bytes become fractions by multiplying with INV, and packed integers are built by shifts. The
// object tests go through constructors, setters and getters, while the packed ones call static
// functions on plain integers. Comparisons are exact, so a fraction read from a byte must equal
// that byte times INV to the last bit.
constexpr double INV = 0.00392156862745098;
// Keeps the bits of a packed colour whose top byte is 0x80 or more, which has no positive 32-bit
// signed value; 0xFFFFFFFF becomes -1.
std::int32_t i32(std::uint32_t v) { return static_cast<std::int32_t>(v); }
}  // namespace

TEST(ColourValues, FractionTo8Bit) {
    struct Case {
        double x;
        std::int32_t want;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Scaled by 255 and rounded, halves away from zero, with no clamp to a byte: 0.5 gives 127.5
    // and so 128, 1.2 gives 306, and -0.002 gives -0.51 and so -1. NaN becomes 0.
    const Case cases[] = {{0.5, 128}, {0.498, 127}, {1.2, 306}, {-0.002, -1}, {nan, 0}, {0, 0}, {1, 255},
                          // Beyond an int: saturates rather than an undefined cast.
                          {1e300, std::numeric_limits<std::int32_t>::max()},
                          {-1e300, std::numeric_limits<std::int32_t>::min()}};
    for (const auto& c : cases) {
        RGB v(c.x, 0, 0);
        EXPECT_EQ(v.getR8(), c.want) << c.x;
        ARGB w(c.x, 0, 0, c.x);
        EXPECT_EQ(w.getA8(), c.want) << c.x;
        EXPECT_EQ(w.getB8(), c.want) << c.x;
    }
}

TEST(ColourValues, PackingSpillsAndRoundTrips) {
    EXPECT_EQ(RGB().get24(), 0);
    EXPECT_EQ(ARGB().get32(), 0) << "transparent black";
    // 306 is 0x132, so its ninth bit spills into the top byte; packing does not mask.
    EXPECT_EQ(RGB(1.2, 0, 0).get24(), 306 << 16);
    // -25.5 rounds to -26, and -26 x 256 = -6656: the sign bits run through the red byte and
    // above.
    EXPECT_EQ(RGB(0, -0.1, 0).get24(), -6656);
    EXPECT_EQ(ARGB(0, 1.2, 0, 0).get24(), 306 << 16);

    RGB r;
    // Setting keeps only the low eight bits: 256 gives 0, -1 gives 255 and 300 gives 44.
    r.set24(256, -1, 300);
    EXPECT_EQ(r.r, 0.0);
    EXPECT_EQ(r.g, 1.0);
    EXPECT_EQ(r.b, 44 * INV);
    ARGB a(0.25, 0, 0, 0);
    a.set24(1, 2, 3);
    EXPECT_EQ(a.a, 0.25) << "set24 keeps alpha";
    for (int v = 0; v < 256; ++v) {
        r.set24(v, v, v);
        ASSERT_EQ(r.get24(), (v << 16) | (v << 8) | v) << v;
        a.set32(v, v, 255 - v, v);
        // Shifted as unsigned, since 128 << 24 does not fit a signed int.
        ASSERT_EQ(a.get32(), i32((std::uint32_t(v) << 24) | (std::uint32_t(v) << 16) | (std::uint32_t(255 - v) << 8) | std::uint32_t(v)))
            << v;
    }
}

TEST(ColourValues, PackedOperations) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::int32_t got, want;
    };
    // ARGB's setG, setB and setRGB do not mask while its setR does: 256 << 8 sets the lowest red
    // bit, and a red of 0x1FF << 16 reaches the alpha byte, turning 0x80 into 0x81.
    const Case cases[] = {
        {"RGB setRGBf clamps", RGB::setRGBf(1.5, -0.2, 0.5), 0xFF0080},
        {"RGB setRGBf NaN", RGB::setRGBf(nan, 1, nan), 0x00FF00},
        {"RGB setRGBi masks", RGB::setRGBi(256, 511, -1), 0x00FFFF},
        {"RGB setR keeps the top byte", RGB::setR(i32(0xFF123456u), 0xAB), i32(0xFFAB3456u)},
        {"RGB setG masks", RGB::setG(0, 256), 0},
        {"RGB setBf", RGB::setBf(0x112233, 2), 0x1122FF},
        {"RGB getR of negative", RGB::getR(-1), 0xFF},
        {"ARGB getA logical shift", ARGB::getA(i32(0x80000000u)), 128},
        {"ARGB getRGB", ARGB::getRGB(i32(0x80123456u)), 0x123456},
        {"ARGB setG unmasked", ARGB::setG(0, 256), 0x00010000},
        {"ARGB setB unmasked", ARGB::setB(i32(0xFF000000u), -1), -1},
        {"ARGB setRGB ninth bit into alpha", ARGB::setRGB(i32(0x80000000u), 0x1FF, 0, 0), i32(0x81FF0000u)},
        {"ARGB setA low byte", ARGB::setA(0x123456, 0x1FF), i32(0xFF123456u)},
        {"ARGB setR masks", ARGB::setR(0, 0x1AB), 0xAB0000},
        {"ARGB setARGBi alpha", ARGB::setARGBi(0x1FF, 0, 0, 0), i32(0xFF000000u)},
        {"ARGB setARGBi masks", ARGB::setARGBi(0, 256, -1, 0x1FF), 0x00FFFF},
        {"ARGB setARGBf", ARGB::setARGBf(2, 0.5, -1, nan), i32(0xFF800000u)},
        {"ARGB setAf", ARGB::setAf(0, 1), i32(0xFF000000u)},
        {"ARGB setGf", ARGB::setGf(0, 7), 0xFF00},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name << std::hex << " got " << c.got;
    EXPECT_EQ(ARGB::getAf(i32(0x80000000u)), 128 * INV);
    EXPECT_EQ(RGB::getGf(0x00FF00), 1.0);

    auto t = ARGB::toARGB(i32(0x80FF0000u));
    EXPECT_EQ(t->a, 128 * INV);
    EXPECT_EQ(t->r, 1.0);
    EXPECT_EQ(t->g, 0.0);
    EXPECT_EQ(t->get32(), i32(0x80FF0000u));
}

TEST(ColourValues, LerpAndCopy) {
    auto from = std::make_shared<RGB>();
    auto to = std::make_shared<RGB>(0.5, 0.5, 0.5);
    auto out = std::make_shared<RGB>();
    // The factor is not limited to 0..1: 0 + (0.5 - 0) x 2 = 1. RGB takes the output before the
    // factor, ARGB after it.
    from->lerp(to, out, 2);
    EXPECT_EQ(out->r, 1);
    from->lerp(to, out, -0.5);
    EXPECT_EQ(out->b, -0.25);
    from->lerp(to, from, 0.5);
    EXPECT_EQ(from->g, 0.25) << "into the receiver";
    from->lerp(nullptr, out, 1);
    from->lerp(to, nullptr, 1);
    EXPECT_EQ(out->b, -0.25) << "null target or output: nothing";

    auto a = std::make_shared<ARGB>(1, 0, 0, 0);
    auto b = std::make_shared<ARGB>(0, 1, 1, 1);
    // The output is also the target, so alpha must come from its old value: 1 + (0 - 1) x 0.25 =
    // 0.75.
    a->lerp(b, 0.25, b);
    EXPECT_EQ(b->a, 0.75) << "into the target";
    EXPECT_EQ(b->r, 0.25);

    auto copy = std::make_shared<ARGB>();
    EXPECT_EQ(b->copy(copy), copy);
    EXPECT_EQ(copy->get32(), b->get32());
    EXPECT_EQ(b->copy(nullptr), nullptr);
    auto rc = std::make_shared<RGB>();
    EXPECT_EQ(to->copy(rc), rc);
    EXPECT_EQ(rc->g, 0.5);
}

TEST(ColourValues, ByName) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    const auto* rgb = platform::core::ClassRegistry::find("com.quorbel.utils.RGB");
    const auto* argb = platform::core::ClassRegistry::find("com.quorbel.utils.ARGB");
    ASSERT_TRUE(rgb && argb);
    // A null and a missing component both read as 0.
    DynamicArray partial{Dynamic(0.5), Dynamic()};
    auto v = std::dynamic_pointer_cast<RGB>(rgb->create(partial));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->r, 0.5);
    EXPECT_EQ(v->g, 0);
    EXPECT_EQ(v->b, 0);
    EXPECT_EQ(v->toString(), "RGB");
    DynamicArray none;
    auto w = std::dynamic_pointer_cast<ARGB>(argb->create(none));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->a, 0) << "a default ARGB is transparent";
    EXPECT_EQ(w->toString(), "ARGB");
    EXPECT_EQ(argb->getStatic("WHITE").getInt(), -1);
    EXPECT_EQ(rgb->getStatic("MAGENTA").getInt(), 0xFF00FF);
    // The colour saturates to 0x7FFFFFFF and the NaN green counts as 0, so only the green byte is
    // cleared: 0x7FFF00FF.
    DynamicArray packed{Dynamic(1e300), Dynamic(std::nan(""))};
    EXPECT_EQ(argb->callStatic("setG", packed).getInt(), std::numeric_limits<std::int32_t>::max() & i32(0xFFFF00FFu))
        << "a huge number saturates before packing";
}
