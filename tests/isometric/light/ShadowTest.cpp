// Shadow records: the construction defaults, which edges `optimize` flags for the owner's unit
// square, and the flagged-edge point test the light models use.
#include "isometric/light/Shadow.h"
#include "isometric/light/VLight.h"
#include "isometric/light/Wall.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace {

// Builds a shadow from four x, y corner pairs and runs `optimize`, without which no edge would be
// flagged and interiorPoint3 would accept every point. Owner and light are null because these
// cases depend on the corners alone.
Shadow quad(std::array<double, 8> p) {
    Shadow s(nullptr, nullptr, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    s.optimize();
    return s;
}

// A fresh record is solid and unblurred, has no caster and no flagged edges. Checking p3_y, the
// last of the eight numbers, shows that the corner arguments arrive in order.
TEST(ShadowRecord, ConstructionKeepsOwnerLightAndCornersAndClearsTheRest) {
    auto owner = std::make_shared<Wall>();
    auto light = std::make_shared<VLight>(1, 2, 3);
    const Shadow s(owner, light, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8);
    EXPECT_EQ(s.owner.lock(), owner);
    EXPECT_EQ(s.castingLight.lock(), light);
    EXPECT_TRUE(s.caster.expired());
    EXPECT_TRUE(s.solid);
    EXPECT_FALSE(s.solidBlur);
    EXPECT_EQ(s.blur_len, 0);
    EXPECT_EQ(s.p3_y, 0.8);
    EXPECT_FALSE(s.e0 || s.e1 || s.e2 || s.e3);
}

TEST(ShadowOptimize, EdgeFlagsForTheUnitSquare) {
    // flags holds e0 to e3. Edge k runs from corner k to the next one, and edge 3 returns to
    // corner 0. An edge is expected to be flagged when it touches the unit square, borders
    // included, even if it lies wholly inside. In the tall strip only edge 1, at x = 0.5, does so.
    struct Case {
        const char* what;
        std::array<double, 8> corners;
        std::array<bool, 4> flags;
    };
    const Case cases[] = {
        {"inside", {0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 0.75}, {true, true, true, true}},
        {"tall strip", {-0.5, -0.5, 0.5, -0.5, 0.5, 2, -0.5, 2}, {false, true, false, false}},
        {"encloses the square", {-1, -1, 2, -1, 2, 2, -1, 2}, {false, false, false, false}},
        // Corner 1 lies on the square's border and counts as inside.
        {"corner on the border", {-2, -2, 1, 0.5, -2, 3, -3, 0}, {true, true, false, false}},
        // Edge 0 along the bottom side meets the left and right sides at their ends.
        {"along the bottom side", {-1, 0, 2, 0, 2, -3, -1, -3}, {true, false, false, false}},
        // Edge 0 passes through the square's corner (1, 1) only: a crossing parameter of 1 counts.
        {"touching a corner", {0, 2, 2, 0, 3, 3, 1, 4}, {true, false, false, false}},
    };
    for (const auto& c : cases) {
        const Shadow s = quad(c.corners);
        EXPECT_EQ((std::array<bool, 4>{s.e0, s.e1, s.e2, s.e3}), c.flags) << c.what;
    }
}

// The quad encloses the square, so `optimize` has no reason of its own to flag edge 2; the flag
// set by hand must survive. Running it again after corners have moved therefore keeps earlier
// flags.
TEST(ShadowOptimize, FlagsAreOnlyEverSet) {
    Shadow s(nullptr, nullptr, -1, -1, 2, -1, 2, 2, -1, 2);
    s.e2 = true;
    s.optimize();
    EXPECT_TRUE(s.e2);
}

// A point must lie strictly to the left of each flagged edge. For the strip, edge 1 points along
// (0, 2.5); from its start, point (0.25, 0.5) is at (-0.25, 1), giving a cross product of 0.625,
// so it is inside. At x = 0.75 the sign turns negative.
TEST(ShadowPointTest, OnlyFlaggedEdgesAreTestedAndTheEdgeItselfIsOutside) {
    struct Case {
        const char* what;
        std::array<double, 8> corners;
        double x, y;
        bool inside;
    };
    // NaN fails the comparison with a flagged edge and counts as outside. With no flags nothing is
    // compared, so even NaN counts as inside.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"centre", {0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 0.75}, 0.5, 0.5, true},
        {"on the left edge", {0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 0.75}, 0.25, 0.5, false},
        {"beyond the right edge", {0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 0.75}, 0.9, 0.5, false},
        {"NaN", {0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 0.75}, nan, 0.5, false},
        {"strip, left of edge 1", {-0.5, -0.5, 0.5, -0.5, 0.5, 2, -0.5, 2}, 0.25, 0.5, true},
        {"strip, right of edge 1", {-0.5, -0.5, 0.5, -0.5, 0.5, 2, -0.5, 2}, 0.75, 0.5, false},
        {"no flags: far away", {-1, -1, 2, -1, 2, 2, -1, 2}, 50, -50, true},
        {"no flags: NaN", {-1, -1, 2, -1, 2, 2, -1, 2}, nan, nan, true},
    };
    for (const auto& c : cases) EXPECT_EQ(Shadow::interiorPoint3(quad(c.corners), c.x, c.y), c.inside) << c.what;
}

// The full test takes every edge, flagged or not: it differs from the lighting's test exactly where
// an unflagged edge would have cut the point off.
TEST(ShadowPointTest, FullTestTakesAllFourEdges) {
    // inside is the answer expected from interiorPoint, inside3 the one from interiorPoint3.
    struct Case {
        const char* what;
        std::array<double, 8> corners;
        double x, y;
        bool inside, inside3;
    };
    const std::array<double, 8> square = {0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 0.75};
    // The same square in reverse corner order. No point lies to the left of all four edges, so
    // both tests reject even its centre: corner order is a precondition for a shadow to cover
    // anything.
    const std::array<double, 8> clockwise = {0.25, 0.25, 0.25, 0.75, 0.75, 0.75, 0.75, 0.25};
    const std::array<double, 8> strip = {-0.5, -0.5, 0.5, -0.5, 0.5, 2, -0.5, 2};
    const Case cases[] = {
        {"centre", square, 0.5, 0.5, true, true},
        {"on an edge", square, 0.5, 0.25, false, false},
        {"outside", square, 0.9, 0.5, false, false},
        {"clockwise: centre", clockwise, 0.5, 0.5, false, false},
        {"clockwise: corner", clockwise, 0.25, 0.25, false, false},
        {"clockwise: far away", clockwise, 5, -5, false, false},
        {"strip: inside", strip, 0.25, 0.5, true, true},
        // Left of the strip: only the unflagged edge 3 cuts it off.
        {"strip: beyond the unflagged edge", strip, -0.9, 0.5, false, true},
    };
    for (const auto& c : cases) {
        // Both tests get the same optimized record, so any difference comes from the flags alone.
        // At x = -0.9 the strip's unflagged edge 3 makes the two answers part.
        const Shadow s = quad(c.corners);
        EXPECT_EQ(s.interiorPoint(c.x, c.y), c.inside) << c.what;
        EXPECT_EQ(Shadow::interiorPoint3(s, c.x, c.y), c.inside3) << c.what;
    }
}

// Here 0 and 1 themselves are inside, unlike the edges of a shadow, and there is no tolerance: one
// ten-millionth beyond is already out. NaN in either coordinate is out too.
TEST(ShadowPointTest, InsideTheWallIncludesTheBounds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(Shadow::shPointInsideWall(0, 1));
    EXPECT_TRUE(Shadow::shPointInsideWall(1, 0));
    EXPECT_FALSE(Shadow::shPointInsideWall(1.0000001, 0.5));
    EXPECT_FALSE(Shadow::shPointInsideWall(-0.0000001, 0.5));
    EXPECT_FALSE(Shadow::shPointInsideWall(nan, 0.5));
    EXPECT_FALSE(Shadow::shPointInsideWall(0.5, nan));
}

// The by-name call gets the number 3 where a shadow is expected. It must answer false rather than
// fail, and the class must be registered as "Shadow" for the lookup to work.
TEST(ShadowByName, PointTestOfSomethingElseIsFalse) {
    platform::core::DynamicArray args{platform::core::Dynamic(3), 0.5, 0.5};
    EXPECT_FALSE(platform::core::ClassRegistry::find("Shadow")->callStatic("interiorPoint3", args).getBool());
}

}  // namespace
