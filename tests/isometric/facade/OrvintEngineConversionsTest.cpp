// The facade's conversions and geometry helpers on a 32 x 16 grid at (320, 112): cells, grid and
// scene points both ways in both layouts, floors below zero, the directions' 57.2958, segment and
// quadrilateral tests with their shared positions, long calls as one list, the cell walk without
// a map, and the diagnostics' numbers with separators and quad-cover test.
#include "FacadeCalls.h"
#include "../../support/TraceRecorder.h"

#include "isometric/OrvintEngine.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/geom/IsometricUtils.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace {

using platform::core::Dynamic;
using platform::core::DynamicArray;
using E = OrvintEngine;

using facadetest::byName;

// Sets a small projection whose results can be worked out by hand. In this layout scene x is 320 +
// gx - gy and scene y is 112 + (gx + gy) / 2 - gz.
class Conversions : public ::testing::Test {
protected:
    // The state is shared by the whole process and some tests change conversionMode or startY, so
    // all the values are written again before each test.
    void SetUp() override {
        iso.tileSize = 32;
        iso.tileDepth = 16;
        iso.startX = 320;
        iso.startY = 112;
        iso.gridWidth = 320;
        iso.conversionMode = 1;  // the layer layout: no strips
    }
    OrvintIsometric::State& iso = OrvintIsometric::state();
};

TEST_F(Conversions, CellsAndGridPointsToTheScene) {
    struct Case {
        const char* what;
        double got, expected;
    };
    // Grid (64, 32, 16) gives x = 320 + 64 - 32 = 352 and y = 112 + 48 - 16 = 144. Going back, 144
    // - 112 + 16 = 48 and half of 352 - 320 is 16, so gx = 48 + 16 = 64 and gy = 48 - 16 = 32.
    // Cells round down, not towards zero: -0.5 / 32 is column -1, where truncation would give 0.
    const Case cases[] = {
        {"xSceneAtRC(1,3,5)", E::xSceneAtRC(1, 3, 5), 384},
        {"ySceneAtRC(1,3,2)", E::ySceneAtRC(1, 3, 2), 144},  // 112 + 48 + 16 - 32
        {"xSceneAtRC(0,0,0)", E::xSceneAtRC(0, 0, 0), 320},
        {"ySceneAtRC(0,0,0)", E::ySceneAtRC(0, 0, 0), 112},
        {"xSceneAtGridXYZ(64,32,16)", E::xSceneAtGridXYZ(64, 32, 16), 352},
        {"ySceneAtGridXYZ(64,32,16)", E::ySceneAtGridXYZ(64, 32, 16), 144},
        {"xGridAtSceneXYZ(352,144,16)", E::xGridAtSceneXYZ(352, 144, 16), 64},
        {"yGridAtSceneXYZ(352,144,16)", E::yGridAtSceneXYZ(352, 144, 16), 32},
        {"columnAtSceneXY(352,144,16)", double(E::columnAtSceneXY(352, 144, 16)), 2},
        {"rowAtSceneXY(352,144,16)", double(E::rowAtSceneXY(352, 144, 16)), 1},
        {"rowAtGridY(-1)", double(E::rowAtGridY(-1)), -1},
        {"columnAtGridX(-0.5)", double(E::columnAtGridX(-0.5)), -1},
        {"levelAtGridZ(15.99)", double(E::levelAtGridZ(15.99)), 0},
        {"levelAtGridZ(16)", double(E::levelAtGridZ(16)), 1},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.got, c.expected) << c.what;
}

TEST_F(Conversions, TheStackedLayoutTakesOffAStripItNeverAdded) {
    // Read before the mode changes, as the reference for the stacked layout.
    const double layerX = E::xGridAtSceneXYZ(352, 144, 16), layerY = E::yGridAtSceneXYZ(352, 144, 16);
    iso.conversionMode = 0;
    // At height 16 the strip is 320 wide, so scene x 352 + 320 = 672 finds the same grid point as
    // 352 did.
    EXPECT_DOUBLE_EQ(E::xGridAtSceneXYZ(672, 144, 16), layerX);
    EXPECT_DOUBLE_EQ(E::yGridAtSceneXYZ(672, 144, 16), layerY);
    const double sx = E::xSceneAtGridXYZ(64, 32, 16), sy = E::ySceneAtGridXYZ(64, 32, 16);
    // The way to the scene adds no strip, yet the way back takes 320 off, so the round trip does
    // not close. Half of 320 is 160, and it moves x down and y up by that much. Code that relies
    // on this mode has to expect the shift.
    EXPECT_DOUBLE_EQ(E::xGridAtSceneXYZ(sx, sy, 16), 64 - 160);
    EXPECT_DOUBLE_EQ(E::yGridAtSceneXYZ(sx, sy, 16), 32 + 160);
}

TEST_F(Conversions, ALaterViewDepthMovesEverySceneY) {
    // Changed after the set-up, so the next line holds only if startY is read at each call and not
    // kept from before.
    iso.startY = 200;
    EXPECT_DOUBLE_EQ(E::ySceneAtGridXYZ(0, 0, 0), 200);
}

TEST_F(Conversions, DirectionsUseTheFactor57_2958) {
    // Scene angle 0 is a grid direction of -45 degrees. A quarter of pi times 57.2958 is
    // 45.000016, and the tolerance of 1e-6 is tight enough to tell that from an exact 45.
    EXPECT_NEAR(E::sceneAngleToGrid(0), -45.000016, 1e-6);
    // Grid x runs half as far down as across on the scene, so the angle is the arc tangent of 0.5,
    // about 26.565 degrees.
    EXPECT_NEAR(E::gridAngleToScene(0), 26.56506, 1e-5);
}

TEST_F(Conversions, SegmentsMeetWithTheirEndsIncluded) {
    struct Case {
        double x1, y1, x2, y2, x3, y3, x4, y4;
        bool meet;
        double s, t;
    };
    // s is the position along the first segment and t along the second, from 0 to 1. In the second
    // row they meet at (2, 0), the end of the first (s = 1) and the middle of the second (t =
    // 0.5).
    const Case cases[] = {
        {0, 0, 2, 0, 1, -1, 1, 1, true, 0.5, 0.5},
        {0, 0, 2, 0, 2, -1, 2, 1, true, 1, 0.5},     // one ends on the other
        {0, 0, 1, 0, 0, 1, 1, 1, false, -1, -1},     // parallel
    };
    for (const auto& c : cases) {
        EXPECT_EQ(E::linesIntersect(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4), c.meet);
        // s and t belong to the latest linesIntersect call, so they have to be read before the
        // next one. The parallel row shows that both become -1 and do not keep the 1 and 0.5 of
        // the row before.
        EXPECT_DOUBLE_EQ(E::intersect_s(), c.s);
        EXPECT_DOUBLE_EQ(E::intersect_t(), c.t);
    }
}

TEST_F(Conversions, PointsInAQuadrilateral) {
    // The point comes first, then the corners in order round a 10 x 10 square.
    EXPECT_TRUE(E::pointInQuadrilateral(5, 5, 0, 0, 10, 0, 10, 10, 0, 10));
    EXPECT_FALSE(E::pointInQuadrilateral(15, 5, 0, 0, 10, 0, 10, 10, 0, 10));
}

TEST_F(Conversions, LongCallsByNameTakeTheirArgumentsAsOneListOrInTurn) {
    const DynamicArray segments{0, 0, 2, 0, 1, -1, 1, 1};
    EXPECT_EQ(byName("linesIntersect", segments), Dynamic(true));
    EXPECT_EQ(byName("linesIntersect", {Dynamic::array(segments)}), Dynamic(true));
    EXPECT_EQ(byName("pointInQuadrilateral", {Dynamic::array({15, 5, 0, 0, 10, 0, 10, 10, 0, 10})}), Dynamic(false));
    // The first square spans x 0 to 10 and the second 5 to 15, so they share the rectangle from x
    // 5 to 10, which has four corners.
    const DynamicArray twoSquares{0, 0, 10, 0, 10, 10, 0, 10, 5, 0, 15, 0, 15, 10, 5, 10};
    const Dynamic inTurn = byName("clipQuadrilateralAsArray", twoSquares);
    const Dynamic asList = byName("clipQuadrilateralAsArray", {Dynamic::array(twoSquares)});
    // Asserted because inTurn[0] is read below.
    ASSERT_EQ(inTurn.size(), 4u);
    EXPECT_EQ(inTurn.toString(), asList.toString());
    EXPECT_EQ(inTurn[0].size(), 2u) << "each corner is [x, y]";
    // A short list reads as the missing arguments 0.
    EXPECT_EQ(byName("linesIntersect", {Dynamic::array({1, 2})}), Dynamic(false));
}

TEST_F(Conversions, CellWalksWithoutAShownMap) {
    EXPECT_TRUE(E::bsCover(2, 3, 2, 3));
    EXPECT_TRUE(E::bsCoverList(2, 3, 2, 3).empty());
    EXPECT_TRUE(E::bsCover(0, 0, 5, 5)) << "no map: nothing blocks";
    // The walk leaves out the cell it starts from and includes the one it ends on, which is also
    // why equal ends give an empty list above.
    const auto walk = E::bsCoverList(0, 0, 0, 2);
    EXPECT_EQ(walk, (std::vector<std::vector<std::int32_t>>{{0, 1}, {0, 2}}));
}

TEST_F(Conversions, NormalDrawsComeInPairs) {
    const auto& r = IsometricUtils::state();
    // generated tells that the second number of a pair is waiting in z2. The test needs to start
    // without one, or the first call would use it up instead of drawing.
    ASSERT_FALSE(r.generated);
    EXPECT_TRUE(std::isfinite(E::randomNormal(0, 1)));
    ASSERT_TRUE(r.generated) << "the first call drew a pair";
    // Copied before the second call uses it. That call only scales it: a partner of 0.5 would give
    // 10 + 2 * 0.5 = 11.
    const double partner = r.z2;
    EXPECT_DOUBLE_EQ(E::randomNormal(10, 2), 10 + 2 * partner) << "the second draws nothing";
    EXPECT_FALSE(r.generated);
    EXPECT_EQ(E::randomNormal(5, 0), 5) << "a spread of 0 gives the mean";
}

TEST(OrvintEngineDiagnostics, NumbersWithSeparators) {
    struct Case {
        std::int32_t n;
        const char* text;
    };
    // The sign must not count as a digit, or -999 would get a comma. The smallest int is written
    // as a subtraction because 2147483648 does not fit in 32 bits, and it has no positive
    // counterpart, so negating it first would overflow.
    const Case cases[] = {
        {1234567, "1,234,567"}, {-1234, "-1,234"},        {999, "999"},
        {-999, "-999"},         {0, "0"},                 {-2147483647 - 1, "-2,147,483,648"},
        {2147483647, "2,147,483,647"},
    };
    for (const auto& c : cases) EXPECT_EQ(E::ncomma(c.n), c.text) << c.n;
    EXPECT_EQ(byName("ncomma", {Dynamic(-1e300)}).toString(), "-2,147,483,648") << "saturated, not wrapped";
}

TEST(OrvintEngineDiagnostics, TheQuadCoverTestTakesSixteenNumbersOrMoreInEights) {
    const std::vector<double> sub{0, 0, 10, 0, 10, 10, 0, 10};
    std::vector<double> one = sub;
    // The second square, shifted right by 5, overlaps the first between x 5 and 10.
    for (double v : {5.0, 0.0, 15.0, 0.0, 15.0, 10.0, 5.0, 10.0}) one.push_back(v);
    struct Case {
        const char* what;
        std::vector<double> numbers;
        std::int32_t index;
        bool traced;
    };
    // The first eight numbers are one quadrilateral and each further eight another. So 8 leaves
    // nothing to test against, and 20 leaves a remainder of 4; both give -1 and trace nothing.
    const Case cases[] = {
        {"8 numbers", sub, -1, false},
        {"20 numbers", std::vector<double>(20, 1.0), -1, false},
        {"no list", {}, -1, false},
        {"16 numbers, overlapping", one, 1, true},
    };
    for (const auto& c : cases) {
        testsupport::TraceRecorder trace;
        EXPECT_EQ(E::quadCoverTest(c.numbers), c.index) << c.what;
        EXPECT_EQ(trace.has("Vertices of the sub poly 4"), c.traced) << c.what;
        EXPECT_EQ(trace.has("Number of the poly poly 1"), c.traced) << c.what;
    }
    // A null in place of the list ends like an empty one.
    EXPECT_EQ(byName("quadCoverTest", {Dynamic()}), Dynamic(-1));
}

}  // namespace
