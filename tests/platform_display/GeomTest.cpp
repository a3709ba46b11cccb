/*
 * Checks the geometry types with small hand-worked values: the order in which matrix operations
 * combine, inversion, colour transforms with their clamping and order, the text forms, and
 * rectangle overlap. Points that went through a matrix are compared with a small tolerance, while
 * colours, texts and rectangles must match exactly.
 */
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <gtest/gtest.h>
#include <numbers>

using namespace platform::geom;

namespace {

// The tolerance absorbs rounding from sine and cosine: the cosine of pi / 2 is not exactly 0 in a
// double.
void expectPoint(const Point& p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

}  // namespace

TEST(MatrixTest, OperationsApplyAfterTheExistingTransform) {
    struct Case {
        const char* name;
        void (*build)(Matrix&);
        Point in, out;
    };
    // In the first case (1, 1) moves to (11, 6) and then scales to (22, 18); the second scales to
    // (2, 3) first and ends at (12, 8). createBox takes (1, 0) to (2, 0), turns it to (0, 2) and
    // moves it to (10, 2).
    const Case cases[] = {
        {"translate then scale scales the translation", [](Matrix& m) { m.translate(10, 5); m.scale(2, 3); }, {1, 1}, {22, 18}},
        {"scale then translate", [](Matrix& m) { m.scale(2, 3); m.translate(10, 5); }, {1, 1}, {12, 8}},
        {"rotate a quarter turn is clockwise on screen", [](Matrix& m) { m.rotate(std::numbers::pi / 2); }, {1, 0}, {0, 1}},
        {"rotate about a point", [](Matrix& m) { m.translate(-5, -5); m.rotate(std::numbers::pi); m.translate(5, 5); }, {6, 5}, {4, 5}},
        {"concat applies the argument last", [](Matrix& m) { m.scale(2, 2); m.concat(Matrix(1, 0, 0, 1, 3, 4)); }, {1, 1}, {5, 6}},
        {"createBox scales, rotates, translates", [](Matrix& m) { m.createBox(2, 2, std::numbers::pi / 2, 10, 0); }, {1, 0}, {10, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix m;
        c.build(m);
        expectPoint(m.transformPoint(c.in), c.out.x, c.out.y);
    }
}

TEST(MatrixTest, InvertUndoesTheTransform) {
    Matrix m(2, 0.5, -1, 3, 7, -4);
    Matrix inv = m;
    inv.invert();
    Point p = inv.transformPoint(m.transformPoint({3, 9}));
    expectPoint(p, 3, 9);
    // With a zero determinant there is no inverse. The scale parts stay zero and the translation
    // is negated, so every point lands on (-5, -6).
    Matrix singular(0, 0, 0, 0, 5, 6);
    singular.invert();
    expectPoint(singular.transformPoint({1, 1}), -5, -6);
}

TEST(ColorTransformTest, ColorSetterZeroesRgbMultipliersAndKeepsAlpha) {
    ColorTransform ct(0.5, 0.5, 0.5, 0.25, 1, 2, 3, 4);
    // The colour goes into the offsets and the RGB multipliers drop to 0, so the input's own
    // colour no longer matters. The alpha pair, 0.25 and 4, is left alone.
    ct.setColor(0x102030);
    EXPECT_EQ(ct.redMultiplier, 0);
    EXPECT_EQ(ct.greenMultiplier, 0);
    EXPECT_EQ(ct.blueMultiplier, 0);
    EXPECT_EQ(ct.alphaMultiplier, 0.25);
    EXPECT_EQ(ct.alphaOffset, 4);
    EXPECT_EQ(ct.redOffset, 0x10);
    EXPECT_EQ(ct.blueOffset, 0x30);
    EXPECT_EQ(ct.getColor(), 0x102030u);
}

TEST(ColorTransformTest, ApplyClampsEachChannel) {
    struct Case { ColorTransform ct; uint32_t in, out; };
    // Second row: red 0x90 doubled is 288 and clamps to 255, while blue 0x40 halves to 0x20. Third
    // row: red falls below 0 and stops there, green 0x20 + 10 is 0x2A, and alpha 0xFF - 0x80 is
    // 0x7F.
    const Case cases[] = {
        {ColorTransform(), 0x80102030, 0x80102030},
        {ColorTransform(2, 1, 0.5, 1, 0, 0, 0, 0), 0xFF90FF40, 0xFFFFFF20},
        {ColorTransform(1, 1, 1, 1, -300, 10, 0, -0x80), 0xFF102030, 0x7F002A30},
        // Tint: multiplier byte/255 keeps a full channel exactly at the byte.
        {ColorTransform(200 / 255.0, 100 / 255.0, 1 / 255.0, 1), 0xFFFFFFFF, 0xFFC86401},
    };
    for (const auto& c : cases) EXPECT_EQ(c.ct.apply(c.in), c.out) << std::hex << c.in;
}

TEST(ColorTransformTest, ConcatAppliesTheSecondAfterTheFirst) {
    ColorTransform a(0.5, 1, 1, 1, 10, 0, 0, 0);
    ColorTransform b(2, 1, 1, 1, 1, 0, 0, 0);
    a.concat(b);
    // (100·0.5 + 10)·2 + 1 = 121
    EXPECT_EQ((a.apply(0xFF640000) >> 16) & 0xFF, 121u);
}

TEST(GeomTextTest, PointAndRectangleTextForms) {
    EXPECT_EQ(Point(1, 2.5).toString(), "(x=1, y=2.5)");
    // Negative zero prints without its sign.
    EXPECT_EQ(Point(-0.0, 3).toString(), "(x=0, y=3)");
    EXPECT_EQ(Rectangle(0, 1, 10, 5).toString(), "(x=0, y=1, w=10, h=5)");
}

TEST(RectangleTest, IntersectionAndUnion) {
    Rectangle a(0, 0, 10, 10), b(5, 5, 10, 10), far(20, 20, 1, 1);
    EXPECT_EQ(a.intersection(b), Rectangle(5, 5, 5, 5));
    EXPECT_TRUE(a.intersection(far).isEmpty());
    EXPECT_EQ(a.unionWith(b), Rectangle(0, 0, 15, 15));
    // An empty rectangle adds nothing to a union; otherwise the origin would be pulled into the
    // result.
    EXPECT_EQ(Rectangle().unionWith(b), b);
    EXPECT_TRUE(a.contains(0, 0));
    // The right edge is exclusive: x = 10 is just outside a rectangle 10 wide that starts at 0.
    EXPECT_FALSE(a.contains(10, 5));
}
