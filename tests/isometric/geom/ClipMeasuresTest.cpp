// The clipper's measures (area, centroid, corner angles), its fixed shapes and the same measures
// on points held by value, which the depth sort's pair tests decide by.
#include "ClipTestSupport.h"
#include "isometric/geom/ClipManager.h"
#include "platform/core/ClassRegistry.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

using cliptest::callStatic;
using cliptest::poly;
using cliptest::Points;
using cliptest::toArray;

// Area is signed: swapping the unit square's winding turns 1 into -1. A centroid is expected only
// for a positive area, so the reversed square, the collinear points and polygons of fewer than
// three vertices all want NaN. For the triangle the area is 3 * 3 / 2 = 4.5 and each centroid
// coordinate is (0 + 3 + 0) / 3 = 1.
TEST(ClipMeasures, AreaAndCentroidByShapeAndWinding) {
    const double nan = std::nan("");
    struct Case {
        const char* what;
        Points p;
        double area, cx, cy;
    };
    const Case cases[] = {
        {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, 0.5, 0.5},
        {"unit square, other winding", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, -1, nan, nan},
        {"triangle", {{0, 0}, {3, 0}, {0, 3}}, 4.5, 1, 1},
        {"two vertices", {{0, 0}, {1, 0}}, 0, nan, nan},
        {"one vertex", {{2, 2}}, 0, nan, nan},
        {"empty", {}, 0, nan, nan},
        {"collinear", {{0, 0}, {1, 1}, {2, 2}}, 0, nan, nan},
    };
    for (const auto& c : cases) {
        const auto p = poly(c.p);
        EXPECT_DOUBLE_EQ(ClipManager::polygonArea(p), c.area) << c.what;
        for (auto [got, want] : {std::pair{ClipManager::polygonCentroidX(p), c.cx},
                                 std::pair{ClipManager::polygonCentroidY(p), c.cy}}) {
            // NaN compares unequal to itself, so an expected NaN needs its own check;
            // EXPECT_DOUBLE_EQ would fail even on the right answer.
            if (std::isnan(want)) {
                EXPECT_TRUE(std::isnan(got)) << c.what;
            } else {
                EXPECT_DOUBLE_EQ(got, want) << c.what;
            }
        }
        // By name the same answers.
        EXPECT_DOUBLE_EQ(callStatic("polygonArea", {toArray(p)}).asNumber(), c.area) << c.what;
    }
}

TEST(ClipMeasures, AnglesOfCornersAndTheTinyAngleTest) {
    const double pi = std::numbers::pi;
    // The middle argument is the corner, and the other two end its sides.
    EXPECT_DOUBLE_EQ(ClipManager::vertexAngle(ClipVertex(1, 0), ClipVertex(0, 0), ClipVertex(0, 1)), pi / 2);
    // The first side has zero length here, so it has no direction and the angle is NaN rather than
    // 0.
    EXPECT_TRUE(std::isnan(ClipManager::vertexAngle(ClipVertex(0, 0), ClipVertex(0, 0), ClipVertex(0, 1))));

    // Element i is the angle at vertex i + 1.
    const auto angles = ClipManager::polygonAngles(poly({{0, 0}, {1, 0}, {0, 1}}));
    ASSERT_EQ(angles.size(), 3u);
    EXPECT_DOUBLE_EQ(angles[0], pi / 4);
    EXPECT_DOUBLE_EQ(angles[1], pi / 4);
    // The right angle sits at vertex 0 but comes last, because index 2 stands for vertex 3, which
    // wraps round to 0.
    EXPECT_DOUBLE_EQ(angles[2], pi / 2);
    EXPECT_TRUE(ClipManager::polygonAngles({}).empty());

    struct Case {
        const char* what;
        Points p;
        double tolerance;
        bool tiny;
    };
    // Tolerances are in radians: a right angle is about 1.571, so 1.5 leaves the square out and
    // 1.6 takes it in. The sliver's angle at the origin is about 0.01 / 100 = 0.0001, below 0.001.
    // A NaN angle never counts as tiny, even against a tolerance of 10, which exceeds any real
    // angle.
    const Case cases[] = {
        {"two vertices: both angles 0", {{0, 0}, {1, 0}}, 1e-9, true},
        {"one vertex: its angle is NaN", {{0, 0}}, 10, false},
        {"square below a right angle", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.5, false},
        {"square above a right angle", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.6, true},
        {"sliver", {{0, 0}, {100, 0}, {100, 0.01}}, 0.001, true},
        {"repeated vertex only", {{0, 0}, {0, 0}, {0, 0}}, 10, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClipManager::tinyAngleTest(poly(c.p), c.tolerance), c.tiny) << c.what;
    }
}

TEST(ClipMeasures, FixedShapesComeFromThePoolInArgumentOrder) {
    ClipPolygon spare = poly({{9, 9}});
    // Holding this pointer keeps the vertex alive, so the address comparison below can only
    // succeed if the pool really handed the same object out again.
    const ClipVertexPtr reused = spare[0];
    ClipManager::recycleClipVertices(spare);
    const auto q = ClipManager::quadrilateral(0, 0, 4, 0, 4, 4, 0, 4);
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0], reused);
    EXPECT_EQ(std::pair(q[2]->x, q[2]->y), std::pair(4.0, 4.0));

    // A 4 x 4 square under a hexagon around (2, 2) reaching 1 past the square on the x axis: the
    // part inside the square.
    const auto c = ClipManager::clipQuadHexagon(0, 0, 4, 0, 4, 4, 0, 4,  //
                                                -1, 2, 1, 0, 3, 0, 5, 2, 3, 4, 1, 4);
    // The hexagon's slanted sides cut a triangle with legs of 1 off each corner of the square: the
    // side from (-1, 2) to (1, 0), for instance, crosses x = 0 at y = 1. That leaves 16 - 4 * 0.5
    // = 14, symmetric about x = 2.
    EXPECT_DOUBLE_EQ(ClipManager::polygonArea(c), 16 - 4 * 0.5);
    EXPECT_DOUBLE_EQ(ClipManager::polygonCentroidX(c), 2);
    // Apart: empty.
    EXPECT_TRUE(ClipManager::clipQuadHexagon(0, 0, 1, 0, 1, 1, 0, 1, 10, 12, 11, 10, 13, 10, 14, 12, 13, 14, 11, 14)
                    .empty());
}

// The pair tests measure clips held by value; they must decide exactly as the pool measures would.
TEST(ClipMeasures, ByValueMeasuresGiveThePoolsBitsForSeededHexagonClips) {
    // Comparing bit patterns is stricter than EXPECT_DOUBLE_EQ, which tolerates a few units in the
    // last place, and it also lets two identical NaNs match.
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    // The fixed seed repeats the same draws on each run, so the n printed by a failure leads back
    // to its shapes.
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> any(-3, 3), radius(0.5, 3);
    for (int n = 0; n < 2000; ++n) {
        // A hexagon (convex, positively wound) and a subject of 4 or 6 corners.
        double hex[6][2], subject[6][2];
        const double cx = any(rng), cy = any(rng), r = radius(rng);
        for (int k = 0; k < 6; ++k) {
            const double a = std::numbers::pi / 3 * k;
            hex[k][0] = cx + r * std::cos(a), hex[k][1] = cy + r * std::sin(a);
        }
        const std::size_t ns = n % 2 ? 6 : 4;
        // The corners are independent draws, so a subject may have either winding, be concave or
        // cross itself.
        for (std::size_t k = 0; k < ns; ++k) subject[k][0] = any(rng), subject[k][1] = any(rng);

        ClipPolygon s, h;
        for (std::size_t k = 0; k < ns; ++k) s.push_back(ClipManager::getRecycledClipVertex(subject[k][0], subject[k][1]));
        for (auto& p : hex) h.push_back(ClipManager::getRecycledClipVertex(p[0], p[1]));
        EXPECT_EQ(bits(ClipManager::pointsArea(subject, ns)), bits(ClipManager::polygonArea(s))) << n;
        const ClipPolygon pooled = ClipManager::clipPolygon(s, h);

        ClipManager::ClipPoints points;
        ClipManager::clipPoints(subject, ns, hex, 6, points);
        // This has to stop the test on a mismatch, since the loop below indexes the pooled polygon
        // by the count of the by-value one.
        ASSERT_EQ(points.n, pooled.size()) << n;
        for (std::size_t i = 0; i < points.n; ++i) {
            ASSERT_EQ(bits(points.x[i]), bits(pooled[i]->x)) << n << " vertex " << i;
            ASSERT_EQ(bits(points.y[i]), bits(pooled[i]->y)) << n << " vertex " << i;
        }
        // These run for empty clips as well, so the two forms must also agree on their answers for
        // no vertices.
        EXPECT_EQ(bits(ClipManager::pointsArea(points)), bits(ClipManager::polygonArea(pooled))) << n;
        EXPECT_EQ(bits(ClipManager::pointsCentroidX(points)), bits(ClipManager::polygonCentroidX(pooled))) << n;
        EXPECT_EQ(bits(ClipManager::pointsCentroidY(points)), bits(ClipManager::polygonCentroidY(pooled))) << n;
        EXPECT_EQ(ClipManager::pointsTinyAngle(points, 0.1), ClipManager::tinyAngleTest(pooled, 0.1)) << n;
    }
}

TEST(ClipMeasures, EmptyWindowOrSubjectByValueGivesTheSubject) {
    const double square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    ClipManager::ClipPoints out;
    // A window count of 0 means no clipping, so all four corners come through in order.
    ClipManager::clipPoints(square, 4, square, 0, out);
    ASSERT_EQ(out.n, 4u);
    EXPECT_EQ(out.x[1], 1.0);
    // The output still holds four points from the call above, so this also checks that a call
    // resets the count.
    ClipManager::clipPoints(square, 0, square, 4, out);
    EXPECT_EQ(out.n, 0u);
}

TEST(ClipMeasuresByName, BadArgumentsGiveTheNeutralAnswer) {
    // The recorder has to exist before the first call, because the trace lines are later checked
    // by position.
    testsupport::TraceRecorder trace;
    EXPECT_EQ(callStatic("polygonArea", {Dynamic()}).asNumber(), 0.0);
    EXPECT_TRUE(std::isnan(callStatic("polygonCentroidX", {Dynamic()}).asNumber()));
    EXPECT_TRUE(std::isnan(callStatic("polygonCentroidY", {Dynamic(3)}).asNumber()));
    EXPECT_TRUE(std::isnan(callStatic("vertexAngle", {Dynamic(), Dynamic(), Dynamic()}).asNumber()));
    EXPECT_EQ(callStatic("polygonAngles", {Dynamic()}).getArray()->size(), 0u);
    EXPECT_FALSE(callStatic("tinyAngleTest", {Dynamic(), 1.0}).getBool());
    // A null polygon is one without vertices (no trace); anything else that is not a list of
    // vertices traces its operation.
    ASSERT_EQ(trace.lines.size(), 4u);
    EXPECT_EQ(trace.lines[0], "polygonCentroidY: argument 1 is not a list of ClipVertex; nothing done");
    EXPECT_EQ(trace.lines[1], "vertexAngle: argument 1 is not a ClipVertex; nothing done");
    EXPECT_NE(trace.lines[3].find("tinyAngleTest"), std::string::npos);

    // A list by name is a list of numbers.
    const Dynamic angles = callStatic("polygonAngles", {toArray(poly({{0, 0}, {1, 0}, {0, 1}}))});
    ASSERT_EQ(angles.getArray()->size(), 3u);
    EXPECT_DOUBLE_EQ((*angles.getArray())[2].asNumber(), std::numbers::pi / 2);
}

}  // namespace
