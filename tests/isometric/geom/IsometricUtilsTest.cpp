// IsometricUtils: the projection between grid, cells and the isometric scene, and the geometry
// tests (segments with their parameters, quadrilaterals, planes, ray-plane meetings, the
// decomposition over three vectors), directly and by name.
#include "isometric/geom/IsometricUtils.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/light/Wall.h"
#include "platform/core/ClassRegistry.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using platform::core::Dynamic;
using platform::core::DynamicArray;
using U = IsometricUtils;

namespace {

// Runs a static method through the class registry. If the class is missing, EXPECT_NE records the
// failure and lets the function go on, because gtest's ASSERT macros need a void return type. The
// null check below then returns an empty Dynamic instead of dereferencing null.
Dynamic callByName(const char* name, DynamicArray args) {
    const auto* info = platform::core::ClassRegistry::find("IsometricUtils");
    EXPECT_NE(info, nullptr);
    return info ? info->callStatic(name, args) : Dynamic();
}

// ==== Projection and cells (start-up constants: tile 32, depth 16, strip 320, origin 320, 112) ====

TEST(IsometricUtilsProjection, CellsAndGridPointsProjectToTheScene) {
    struct Case {
        const char* what;
        double got, want;
    };
    // Worked from the start-up constants: x is (column - row) * 32 + 320, so row 1, column 2 gives
    // 352; y is (row + column) * 16 + 112 less 16 per level, so level 3 gives 48 + 112 - 48 = 112.
    // The forms ending in 2 leave the origin out: 10 - 4 = 6 and (10 + 4) / 2 - 2 = 5.
    const Case cases[] = {
        {"xSceneAtRC(1, 2, 5): level unused", U::xSceneAtRC(1, 2, 5), 352},
        {"ySceneAtRC(1, 2, 3)", U::ySceneAtRC(1, 2, 3), 112},
        {"xSceneAtGridXYZ(0, 0, 99): height never moves sideways", U::xSceneAtGridXYZ(0, 0, 99), 320},
        {"ySceneAtGridXYZ(0, 0, 16)", U::ySceneAtGridXYZ(0, 0, 16), 96},
        {"xSceneAtGridXYZ2(10, 4, 0, 0)", U::xSceneAtGridXYZ2(10, 4, 0, 0), 6},
        {"ySceneAtGridXYZ2(10, 4, 2, 0)", U::ySceneAtGridXYZ2(10, 4, 2, 0), 5},
        // The cell forms are the grid forms at the cell's low corner.
        {"xSceneAtRC(3, 7, 2) = xSceneAtGridXYZ(224, 96, 32)", U::xSceneAtRC(3, 7, 2), U::xSceneAtGridXYZ(224, 96, 32)},
        {"ySceneAtRC(3, 7, 2) = ySceneAtGridXYZ(224, 96, 32)", U::ySceneAtRC(3, 7, 2), U::ySceneAtGridXYZ(224, 96, 32)},
    };
    // The last two rows compare one form with the other, at 448 and 240, so an error common to
    // both would pass there; the rows with literal values catch it.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(IsometricUtilsProjection, CellLookupsFloorAndSaturate) {
    // Flooring and truncation differ below zero: -0.5 must fall in row -1, where a plain integer
    // cast would put it in row 0.
    EXPECT_EQ(U::rowAtGridY(-0.5), -1);
    EXPECT_EQ(U::columnAtGridX(31.999), 0);
    EXPECT_EQ(U::columnAtGridX(32), 1);
    EXPECT_EQ(U::levelAtGridZ(15.9), 0);
    EXPECT_EQ(U::levelAtGridZ(16), 1);
    EXPECT_EQ(U::mapIndex(-1), -1);
    // Wraps into 0 to 319 for negative input too, where C++'s remainder of -1 would stay -1. 650
    // loses two strips of 320 and leaves 10.
    EXPECT_EQ(U::zFlatten(-1), 319);
    EXPECT_EQ(U::zFlatten(650), 10);
    // Values no cell has reach no integer conversion unchecked.
    EXPECT_EQ(U::columnAtGridX(std::nan("")), 0);
    // Converting a double outside the integer's range is undefined behaviour in C++, so the
    // lookups must give the nearest limit instead: the largest value here, the smallest for minus
    // infinity.
    EXPECT_EQ(U::rowAtGridY(1e300), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(U::levelAtGridZ(-std::numeric_limits<double>::infinity()), std::numeric_limits<std::int32_t>::min());
}

TEST(IsometricUtilsProjection, SceneBackToGridInBothLayouts) {
    // The conversion mode is shared state that the inverse reads, so each half of the test sets it
    // before its calls.
    auto& iso = OrvintIsometric::state();
    iso.conversionMode = 1;  // layer layout: an exact inverse at the same height
    EXPECT_EQ(U::xSceneAtGridXYZ(40, 8, 20), 352);
    EXPECT_EQ(U::ySceneAtGridXYZ(40, 8, 20), 116);
    // By hand: x is 352 / 2 + 116 + 20 - 160 - 112 = 40, and y is 116 + 20 - 112 - (352 - 320) / 2
    // = 8. The height has to be passed in because one scene point matches a different grid point
    // at each height.
    EXPECT_EQ(U::xGridAtSceneXYZ(352, 116, 20), 40);
    EXPECT_EQ(U::yGridAtSceneXYZ(352, 116, 20), 8);
    EXPECT_EQ(U::columnAtSceneXY(352, 116, 20), 1);
    EXPECT_EQ(U::rowAtSceneXY(352, 116, 20), 0);

    iso.conversionMode = 0;  // stacked: the scene x of level 1 carries one strip
    // Height 20 lies in level 1 (20 / 16 floored), so one strip of 320 comes off first: 672 - 320
    // = 352, the scene x of the layer case above.
    EXPECT_EQ(U::xGridAtSceneXYZ(672, 116, 20), 40);
    EXPECT_EQ(U::yGridAtSceneXYZ(672, 116, 20), 8);
    EXPECT_EQ(U::columnAtSceneXY(672, 116, 20), 1);
    EXPECT_EQ(U::rowAtSceneXY(672, 116, 20), 0);
    // At gz 15.9 (level 0) no strip comes off.
    EXPECT_DOUBLE_EQ(U::xGridAtSceneXYZ(352, 116, 15.9), 352 * 0.5 + 116 + 15.9 - 160 - 112);
}

TEST(IsometricUtilsProjection, AnglesAndTurns) {
    // Grid angles go in as radians and come out as degrees. The expected values exceed the exact
    // 90 and 45 by the same ratio, about 3.6e-7, and the 1e-6 tolerance is tight enough to tell
    // them from the exact angles.
    EXPECT_NEAR(U::gridAngleToScene(std::numbers::pi / 4), 90.0000322, 1e-6);
    EXPECT_NEAR(U::gridAngleToScene(0), 26.5650607, 1e-6);
    EXPECT_NEAR(U::sceneAngleToGrid(0), -45.0000161, 1e-6);
    // Each row is from, to, expected turn. Results lie from -180 up to but not including 180, so a
    // half turn comes out as -180 whichever sign the target has. 170 to -170 goes forward across
    // the seam: -340 + 360 = 20.
    const double turns[][3] = {{170, -170, 20}, {0, 180, -180}, {0, -180, -180}, {10, 370, 0}};
    for (const auto& t : turns) EXPECT_EQ(U::shortest_angle(t[0], t[1]), t[2]) << t[0] << " -> " << t[1];
}

TEST(IsometricUtilsProjection, ByNameNullArgumentsCountZero) {
    // Null and absent arguments both count as zero, which leaves the bare origin 320. In the
    // ySceneAtRC call only the column is given: 2 * 16 + 112 = 144.
    EXPECT_EQ(callByName("xSceneAtGridXYZ", {Dynamic(), Dynamic(), Dynamic()}).numberOrZero(), 320);
    EXPECT_EQ(callByName("xSceneAtGridXYZ", {}).numberOrZero(), 320);
    EXPECT_EQ(callByName("ySceneAtRC", {Dynamic(), 2, Dynamic()}).numberOrZero(), 144);
    EXPECT_EQ(callByName("columnAtGridX", {"not a number"}).numberOrZero(), 0);
    EXPECT_EQ(callByName("rowAtGridY", {std::nan("")}).numberOrZero(), 0);
}

// ==== Segments ====

TEST(IsometricUtilsGeometry, LinesIntersectLeavesItsParameters) {
    struct Case {
        const char* what;
        double x1, y1, x2, y2, x3, y3, x4, y4;
        bool crosses;
        // Expected positions of the meeting point along the first and the second segment, 0 at the
        // start and 1 at the end.
        double s, t;
    };
    const Case cases[] = {
        {"cross in the middle", 0, 0, 2, 0, 1, -1, 1, 1, true, 0.5, 0.5},
        {"touch at an end point", 0, 0, 1, 0, 1, 0, 1, 1, true, 1, 0},
        {"parallel", 0, 0, 1, 0, 0, 1, 1, 1, false, -1, -1},
        {"collinear overlapping", 0, 0, 2, 0, 1, 0, 3, 0, false, -1, -1},
        {"miss: the line parameters stay", 0, 0, 1, 0, 2, -1, 2, 1, false, 2, 0.5},
    };
    // The parameters belong to the infinite lines, so they are checked after a miss as well: x = 2
    // on a segment from 0 to 1 gives s = 2, and it is s above 1 that makes the answer false.
    // Parallel and collinear lines have no single meeting point and leave -1 in both.
    for (const auto& c : cases) {
        EXPECT_EQ(U::linesIntersect(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4), c.crosses) << c.what;
        EXPECT_DOUBLE_EQ(U::state().last_s, c.s) << c.what;
        EXPECT_DOUBLE_EQ(U::state().last_t, c.t) << c.what;
    }
    // A NaN parameter gives false.
    EXPECT_FALSE(U::linesIntersect(0, 0, std::nan(""), 0, 1, -1, 1, 1));
}

TEST(IsometricUtilsGeometry, PointsBoxesAndAreas) {
    EXPECT_TRUE(U::pointToRight(0, 1, 0, 0, 1, 0));  // below the line, y downward
    EXPECT_FALSE(U::pointToRight(0.5, 0, 0, 0, 1, 0));
    EXPECT_FALSE(U::AABBOverlap(0, 0, 1, 1, 1, 0, 2, 1));  // shared edge
    EXPECT_TRUE(U::AABBOverlap(0, 0, 1, 1, 0.999, 0, 2, 1));
    // The area is signed. Swapping the first two points, with the third as the common corner,
    // turns 1 into -1.
    EXPECT_EQ(U::parallelogramArea(1, 0, 0, 1, 0, 0), 1);
    EXPECT_EQ(U::parallelogramArea(0, 1, 1, 0, 0, 0), -1);
    EXPECT_FALSE(U::parallelogramAreaIsTiny(5, 5, 1, 1, 1, 1));  // A = B: 0 is not below 0
    EXPECT_FALSE(U::parallelogramAreaIsTiny(1, 1, 1, 1, 1, 1));
    // Against the edge from (0, 0) to (10, 0), a point 0.1 away spans an area of 1 and counts as
    // tiny; 3 away spans 30 and does not.
    EXPECT_TRUE(U::parallelogramAreaIsTiny(5, 0.1, 0, 0, 10, 0));
    EXPECT_FALSE(U::parallelogramAreaIsTiny(5, 3, 0, 0, 10, 0));
}

TEST(IsometricUtilsGeometry, PointOnLineSegmentHoldsEitherEndOrderAndAxisSegments) {
    struct Case {
        const char* what;
        double px, py, ax, ay, bx, by;
        bool on;
    };
    const Case cases[] = {
        {"diagonal", 1, 1, 0, 0, 2, 2, true},
        {"diagonal from its far end", 1, 1, 2, 2, 0, 0, true},
        {"horizontal", 1, 0, 0, 0, 2, 0, true},
        {"horizontal from its far end", 1, 0, 2, 0, 0, 0, true},
        {"vertical", 0, 1, 0, 0, 0, 2, true},
        {"falling diagonal", 1, 1, 0, 2, 2, 0, true},
        {"an end point", 2, 2, 0, 0, 2, 2, true},
        {"beyond the end on the line", 3, 3, 0, 0, 2, 2, false},
        {"inside the box, off the line", 1, 1.5, 0, 0, 2, 2, false},
        {"zero-length segment", 1, 1, 1, 1, 1, 1, false},
    };
    // Swapped ends and the falling diagonal matter because a range check that took the first end
    // as the smaller would reject them. The zero-length segment is false even for the point it
    // consists of.
    for (const auto& c : cases) EXPECT_EQ(U::pointOnLineSegment(c.px, c.py, c.ax, c.ay, c.bx, c.by), c.on) << c.what;
}

// ==== Quadrilaterals ====

struct Quad {
    double x1, y1, x2, y2, x3, y3, x4, y4;
};
// Corners run round the outline, and the fourth joins back to the first. The diamond has its side
// corners at y = 0, so a horizontal ray at that height passes exactly through them.
constexpr Quad square{0, 0, 2, 0, 2, 2, 0, 2};
constexpr Quad diamond{0, -1, 1, 0, 0, 1, -1, 0};
constexpr Quad negativeWide{-4, 0, 4, 0, 4, 4, -4, 4};
constexpr Quad allNegative{-10, -10, -5, -10, -5, -5, -10, -5};

bool inside(double px, double py, const Quad& q) {
    return U::pointInQuadrilateral(px, py, q.x1, q.y1, q.x2, q.y2, q.x3, q.y3, q.x4, q.y4);
}

TEST(IsometricUtilsGeometry, PointInQuadrilateral) {
    struct Case {
        const char* what;
        double px, py;
        Quad q;
        bool in;
    };
    // Rays run to the right, and the hard rows are those that meet a corner. From the diamond's
    // centre the ray touches two edges at one point; counting both would make the crossings even
    // and the centre outside.
    const Case cases[] = {
        {"centre of the square", 1, 1, square, true},
        {"right of the square", 3, 1, square, false},
        {"left of the square", -1, 1, square, false},
        {"ray along the top edge, from outside", -1, 2, square, false},
        {"diamond centre: the ray meets the right vertex", 0, 0, diamond, true},
        {"in the diamond, the ray meets a vertex", -0.5, 0, diamond, true},
        {"left of the diamond: the ray grazes both side vertices", -2, 0, diamond, false},
        {"above the diamond's top vertex", 0, -2, diamond, false},
        {"negative corners, point near the left edge", -3, 1, negativeWide, true},
        {"negative corners, right of the quad", 5, 1, negativeWide, false},
        {"all corners negative", -7, -7, allNegative, true},
        {"all corners negative, outside", -4, -7, allNegative, false},
    };
    for (const auto& c : cases) EXPECT_EQ(inside(c.px, c.py, c.q), c.in) << c.what;
}

TEST(IsometricUtilsGeometry, PointInQuadrilateralLeavesTheLastEdgesParameters) {
    // The fourth edge (0, 2)-(0, 0) against the ray from (1, 1) to beyond x = 2.
    EXPECT_TRUE(inside(1, 1, square));
    // The ray is the first segment and the edge the second. Its s of -0.5 at x = 0 puts the ray's
    // far end at x = 3, since 1 - 0.5 * 2 = 0; t is 0.5 because y = 1 is halfway down the edge.
    EXPECT_DOUBLE_EQ(U::state().last_s, -0.5);
    EXPECT_DOUBLE_EQ(U::state().last_t, 0.5);
}

TEST(IsometricUtilsGeometry, QuadCoverCountsThePointsInside) {
    const Quad q = square;
    EXPECT_EQ(U::quadCover(0.5, 0.5, 1.5, 0.5, 1.5, 1.5, 0.5, 1.5, q.x1, q.y1, q.x2, q.y2, q.x3, q.y3, q.x4, q.y4), 4);
    // Counts corners of the first quadrilateral only: (3, 0.5) and (-1, 1.5) fall outside the
    // square, which leaves 2.
    EXPECT_EQ(U::quadCover(0.5, 0.5, 3, 0.5, 1.5, 1.5, -1, 1.5, q.x1, q.y1, q.x2, q.y2, q.x3, q.y3, q.x4, q.y4), 2);
}

TEST(IsometricUtilsGeometry, PointInClipPolygonIsWithdrawn) {
    testsupport::TraceRecorder trace;
    EXPECT_FALSE(U::pointInClipPolygon(0, 0, Dynamic::array({1, 2})));
    EXPECT_FALSE(callByName("pointInClipPolygon", {}).getBool());
    // One notice per call, whether made directly or by name, even with no arguments.
    EXPECT_EQ(trace.count("DEPRECATED"), 2);
}

// ==== Planes ====

TEST(IsometricUtilsGeometry, PlanesAndRays) {
    // Arguments are a point of the plane, its normal, then the tested point. The distance limit of
    // 0.001 is itself excluded.
    EXPECT_TRUE(U::pointOnPlane(0, 0, 0, 0, 0, 1, 7, 7, 0.000999));
    EXPECT_FALSE(U::pointOnPlane(0, 0, 0, 0, 0, 1, 7, 7, 0.001));
    EXPECT_FALSE(U::planeFacesPoint(3, 4, 0, 0, 0, 0, 0, 0, 1));
    EXPECT_TRUE(U::planeFacesPoint(3, 4, 0.5, 0, 0, 0, 0, 0, 1));
    // The result counts in lengths of the normal, not in distance: the dot product 2 * 4 = 8 over
    // the squared length 4 gives 2, though the point is 4 away.
    EXPECT_EQ(U::planeProject(0, 0, 0, 0, 0, 2, 5, 5, 4), 2);

    // Four triples: plane normal, plane point, ray direction, ray origin. From (3, 4, 10) straight
    // down to z = 0 takes t = 10 and lands on (3, 4, 0).
    const double ray[] = {0, 0, 1, 0, 0, 0, 0, 0, -1, 3, 4, 10};
    auto call = [&](double (*f)(double, double, double, double, double, double, double, double, double, double, double,
                                double)) {
        return f(ray[0], ray[1], ray[2], ray[3], ray[4], ray[5], ray[6], ray[7], ray[8], ray[9], ray[10], ray[11]);
    };
    EXPECT_EQ(call(&U::WFProjectionT), 10);
    EXPECT_EQ(call(&U::WFProjectionX), 3);
    EXPECT_EQ(call(&U::WFProjectionY), 4);
    EXPECT_EQ(call(&U::WFProjectionZ), 0);
}

TEST(IsometricUtilsGeometry, SameWallNeedsTheSameNormalAndPlane) {
    // Sets just one corner and the normal, which is enough to define the plane compared below.
    auto wall = [](double x, double y, double z, double nx, double ny, double nz) {
        auto w = std::make_shared<Wall>();
        w->v0_x = x;
        w->v0_y = y;
        w->v0_z = z;
        w->nx = nx;
        w->ny = ny;
        w->nz = nz;
        return w;
    };
    auto a = wall(0, 0, 0, 1, 0, 0);
    EXPECT_TRUE(U::sameWall(a, a));
    EXPECT_TRUE(U::sameWall(a, wall(0, 5, 9, 1, 0, 0)));     // another corner of the same plane
    EXPECT_FALSE(U::sameWall(a, wall(0.5, 0, 0, 1, 0, 0)));  // parallel, 0.5 apart
    EXPECT_FALSE(U::sameWall(a, wall(0, 0, 0, -1, 0, 0)));   // facing the other way
    testsupport::TraceRecorder trace;
    EXPECT_FALSE(U::sameWall(a, nullptr));
    // A null and a number both arrive as null walls, and the call reports once, not once per
    // argument; with the direct call that makes two.
    EXPECT_FALSE(callByName("sameWall", {Dynamic(), 3}).getBool());
    EXPECT_EQ(trace.count("sameWall: null wall"), 2);
}

// ==== Decomposition over three vectors ====

TEST(IsometricUtilsGeometry, DecompositionOverThreeVectors) {
    // The unit vectors: R = 2 U + 3 V + 4 W.
    EXPECT_EQ(U::AABBProjectionX(1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4), 3);
    EXPECT_EQ(U::AABBProjectionY(1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4), 4);
    // The X form gives the weight of V, the Y form that of W, and this one 2 + 3 + 4 = 9.
    EXPECT_EQ(U::AABBProjection1(1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4), 9);
    // The last argument is minus the determinant, which the caller supplies; for the unit vectors
    // that is -1.
    EXPECT_EQ(U::FastAABBProjectionX(1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4, -1), 3);
    EXPECT_EQ(U::FastAABBProjectionY(1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4, -1), 4);

    // U = (0, 1, 0), V = (0, 0, 1), W = (0, 1, 1): the x row is all zero.
    EXPECT_EQ(U::AABBProjection1(0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 2, 3), 0);
    // Nudged to U = (0.1, 1, 0), V = (0.1, 0, 1), W = (0.1, 1, 1), R = (0.1, 2, 3), whose solution
    // is s = -2, t = -1, u = 4 (D = -0.1).
    EXPECT_NEAR(U::AABBProjectionX(0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 2, 3), -1, 1e-12);
    // Without the nudge the determinant is 0 and there is no unique solution. The tolerance is
    // there because 0.1 has no exact binary form.
    EXPECT_NEAR(U::AABBProjectionY(0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 2, 3), 4, 1e-12);
    // The fast forms with k = -D match, each nudging only what enters its numerator.
    EXPECT_NEAR(U::FastAABBProjectionX(0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 2, 3, 0.1), -1, 1e-12);
    EXPECT_NEAR(U::FastAABBProjectionY(0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 2, 3, 0.1), 4, 1e-12);
}

}  // namespace
