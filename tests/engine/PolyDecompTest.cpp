/*
 * Checks a polygon decomposition in two stages: the constructor tidies an outline into its points,
 * then decompose hands convex pieces to a callback, which a helper gathers into a list. The pieces
 * must each be valid, and for outlines that do not cross themselves their areas must add up to the
 * area of the outline. Hand-made shapes, regular and random polygons, tangles and unusable numbers
 * are all put through this. The fixture records trace output, so that a test can demand silence or
 * exactly one message.
 */
#include "com/quorbel/utils/PolyDecompBayazit.h"

#include "../support/PolygonChecks.h"
#include "platform/core/Trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using com::quorbel::utils::PolyDecompBayazit;
using platform::geom::Point;
using Ring = std::vector<Point>;
using polygon_checks::isSimple;
using polygon_checks::twiceArea;

namespace {

// Small whole numbers are exact in a double, and so are the area sums built from them, which lets
// the tests compare areas with EXPECT_EQ.
Ring ofInts(std::initializer_list<std::pair<int, int>> xy) {
    Ring r;
    for (auto [x, y] : xy) r.emplace_back(x, y);
    return r;
}

// Runs both stages on its own copy of the outline and copies each piece out in the order the
// callback gets it. If the callback is not called, the list stays empty.
std::vector<Ring> decompose(Ring points) {
    std::vector<Ring> pieces;
    PolyDecompBayazit(std::move(points)).decompose([&](const PolyDecompBayazit::Piece& p) { pieces.push_back(p.points); });
    return pieces;
}

// What Box2D needs of each piece: 3 to 8 vertices, strictly convex, counter-clockwise, round once.
::testing::AssertionResult validPieces(const std::vector<Ring>& pieces) {
    // An empty list passes, so a test that needs pieces must also check their number or their
    // total area.
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const std::string fault = polygon_checks::pieceFault(pieces[p], 8);
        if (!fault.empty()) return ::testing::AssertionFailure() << "piece " << p << " " << fault;
    }
    return ::testing::AssertionSuccess();
}

// The areas are signed, so a piece wound the wrong way would lower the sum instead of raising it.
// Doubling avoids a division by two: a 10 by 10 square counts as 200.
double totalTwiceArea(const std::vector<Ring>& pieces) {
    double sum = 0;
    for (const auto& p : pieces) sum += twiceArea(p);
    return sum;
}

// A star-shaped polygon round the origin: one corner in each of n equal sectors, at a random
// angle inside it and a random radius, rounded to whole pixels (the sectors are wide enough that
// rounding cannot break the order); checked simple anyway.
Ring randomSimplePolygon(std::mt19937& rng, int n) {
    // Keeping to 0.1 to 0.9 of a sector leaves at least a fifth of a sector between neighbours.
    // With 42 corners that is about 0.03 radians, or some 60 pixels at the smallest radius of
    // 2000, far more than rounding can move a corner.
    std::uniform_real_distribution<double> within(0.1, 0.9), radius(2000, 20000);
    for (;;) {
        Ring r;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * std::numbers::pi * (i + within(rng)) / n;
            const double rad = radius(rng);
            r.emplace_back(std::round(rad * std::cos(a)), std::round(rad * std::sin(a)));
        }
        // The test is made on the cleaned outline, but the raw one is returned, so callers clean
        // it again. A rejected outline costs a further pass with fresh random numbers.
        if (isSimple(PolyDecompBayazit(r).points)) return r;
    }
}

class PolyDecompTest : public ::testing::Test {
protected:
    // The handler captures this fixture, so TearDown must put the default back before the fixture
    // is destroyed; a later trace would otherwise write into a dead vector.
    void SetUp() override { platform::core::Trace::setHandler([this](const auto& v, const auto&) { traces.push_back(v.toString()); }); }
    void TearDown() override { platform::core::Trace::restoreDefault(); }
    std::vector<std::string> traces;
};

}  // namespace

TEST_F(PolyDecompTest, SimpleShapesKeepTheirArea) {
    struct Case {
        const char* what;
        Ring points;
        // A range, because a shape may have more than one valid cutting. The two inner corners of
        // the U allow 3 or 4 pieces here, while a convex shape must stay whole.
        std::size_t minPieces, maxPieces;
        // Zero means that the area is worked out from the outline itself, as for the comb. The
        // others are set by hand: the L is 20 x 20 less 10 x 10, so 300, doubled to 600.
        double twiceArea;
    } cases[] = {
        {"square", ofInts({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 1, 1, 200},
        {"square, clockwise", ofInts({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), 1, 1, 200},
        {"triangle", ofInts({{0, 0}, {4, 0}, {0, 3}}), 1, 1, 12},
        {"L shape", ofInts({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}), 2, 2, 600},
        {"L shape, clockwise", ofInts({{0, 20}, {10, 20}, {10, 10}, {20, 10}, {20, 0}, {0, 0}}), 2, 2, 600},
        {"U shape", ofInts({{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}}), 3, 4, 1400},
        {"repeated and in-line points",
         ofInts({{0, 0}, {0, 0}, {5, 0}, {10, 0}, {10, 10}, {10, 10}, {5, 10}, {0, 10}, {0, 0}}), 1, 1, 200},
        {"a spike that folds back", ofInts({{0, 0}, {10, 0}, {20, 0}, {10, 0}, {10, 10}, {0, 10}}), 1, 1, 200},
        {"comb of five teeth",
         ofInts({{0, 0}, {50, 0}, {50, 20}, {45, 20}, {40, 5}, {35, 20}, {30, 5}, {25, 20}, {20, 5}, {15, 20}, {10, 5},
                 {5, 20}, {0, 20}}),
         4, 12, 0},
    };
    for (const auto& c : cases) {
        const auto pieces = decompose(c.points);
        EXPECT_TRUE(validPieces(pieces)) << c.what;
        EXPECT_GE(pieces.size(), c.minPieces) << c.what;
        EXPECT_LE(pieces.size(), c.maxPieces) << c.what;
        const double expected = c.twiceArea != 0 ? c.twiceArea : std::abs(twiceArea(c.points));
        EXPECT_EQ(totalTwiceArea(pieces), expected) << c.what;
    }
    // The streamed message is evaluated only when the check fails, and then traces has an element,
    // so front() is not called on an empty vector.
    EXPECT_TRUE(traces.empty()) << traces.front();
}

TEST_F(PolyDecompTest, TwoPointsOrFewerGiveNoPieces) {
    // The last two outlines have three points but no area: one lies on a line, the other is one
    // point repeated. Cleaning must bring them below a triangle.
    for (const Ring& r : {Ring{}, ofInts({{1, 1}}), ofInts({{0, 0}, {5, 5}}), ofInts({{0, 0}, {5, 5}, {10, 10}}),
                          ofInts({{0, 0}, {0, 0}, {0, 0}})}) {
        EXPECT_TRUE(decompose(r).empty()) << r.size() << " points";
    }
}

TEST_F(PolyDecompTest, ConstructorCleansTheOutline) {
    // The input runs clockwise. Dropping the second (0, 10), the in-line (5, 10) and the closing
    // (0, 0) leaves four corners, and reversing them gives the expected list, so the comparison
    // fixes the starting corner too.
    PolyDecompBayazit poly(ofInts({{0, 0}, {0, 10}, {0, 10}, {5, 10}, {10, 10}, {10, 0}, {0, 0}}));
    EXPECT_EQ(poly.points, ofInts({{10, 0}, {10, 10}, {0, 10}, {0, 0}}));  // counter-clockwise, 4 corners
    // Points nearer than a tenth of a pixel are one.
    PolyDecompBayazit close(Ring{{0, 0}, {0.05, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0.05}});
    // Both (0.05, 0) and (0, 0.05) lie within a tenth of (0, 0), one after it and one before it
    // across the end of the list, so six points become four.
    EXPECT_EQ(close.points.size(), 4u);
}

TEST_F(PolyDecompTest, LargeConvexPolygonsSplitIntoPiecesOfEightAtMost) {
    // At 2000 corners on a radius of 100 the neighbours are still about 0.31 apart, above the
    // distance at which the constructor merges points, so every corner counts.
    for (int n : {8, 9, 12, 15, 100, 2000}) {
        Ring r;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * std::numbers::pi * i / n;
            r.emplace_back(100 * std::cos(a), 100 * std::sin(a));
        }
        const auto pieces = decompose(r);
        EXPECT_TRUE(validPieces(pieces)) << n;
        // A convex polygon of n corners holds n - 2 triangles and a piece of eight holds 6, so the
        // fewest pieces is (n - 2) / 6 rounded up. For n = 9 that is 12 / 6 = 2, for n = 100 it is
        // 103 / 6 = 17.
        EXPECT_EQ(pieces.size(), n <= 8 ? 1u : static_cast<std::size_t>((n - 2 + 5) / 6)) << n;
        // These corners come from sine and cosine and are not whole numbers, so the sum is
        // compared within a relative tolerance rather than exactly.
        EXPECT_NEAR(totalTwiceArea(pieces), twiceArea(r), 1e-9 * twiceArea(r)) << n;
    }
}

// Random simple polygons with whole-pixel corners: the geometry tests are exact, so the pieces
// must tile the polygon exactly.
TEST_F(PolyDecompTest, RandomSimplePolygonsAreTiledExactly) {
    std::mt19937 rng(20261216);
    for (int round = 0; round < 200; ++round) {
        // Runs from 3 to 42 corners, so 200 rounds try each count five times. The generator is
        // shared, so a round depends on the draws of the rounds before it.
        const int n = 3 + round % 40;
        const Ring r = randomSimplePolygon(rng, n);
        const auto pieces = decompose(r);
        ASSERT_TRUE(validPieces(pieces)) << "round " << round;
        // Coordinates stay within 20000, so their products stay within 4e8 and the sums are exact
        // in a double. A gap or an overlap of even half a square pixel would show.
        ASSERT_EQ(totalTwiceArea(pieces), std::abs(twiceArea(PolyDecompBayazit(r).points))) << "round " << round;
    }
    EXPECT_TRUE(traces.empty()) << traces.front();
}

TEST_F(PolyDecompTest, ThousandsOfPoints) {
    std::mt19937 rng(7);
    const Ring r = randomSimplePolygon(rng, 3000);
    const auto pieces = decompose(r);
    EXPECT_TRUE(validPieces(pieces));
    EXPECT_EQ(totalTwiceArea(pieces), std::abs(twiceArea(PolyDecompBayazit(r).points)));
    EXPECT_TRUE(traces.empty()) << traces.front();

    // The same points in random order: a tangle that crosses itself everywhere.
    Ring tangle = r;
    // Shuffling keeps the corners but not the order that made the outline simple. There is no
    // single area to compare with any more, so only the pieces are checked.
    std::shuffle(tangle.begin(), tangle.end(), rng);
    EXPECT_TRUE(validPieces(decompose(tangle)));
}

// Input that crosses itself: some pieces or none, each valid, and the call returns.
TEST_F(PolyDecompTest, SelfIntersectingInputEnds) {
    struct Case {
        const char* what;
        Ring points;
    } cases[] = {
        {"bow tie", ofInts({{0, 0}, {10, 10}, {10, 0}, {0, 10}})},
        {"pentagram", ofInts({{0, 100}, {59, -81}, {-95, 31}, {95, 31}, {-59, -81}})},
        {"square walked twice", ofInts({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}})},
        {"figure eight with a lobe each side", ofInts({{0, 0}, {20, 20}, {40, 0}, {40, 20}, {20, 0}, {0, 20}})},
        {"square with a crossing tail", ofInts({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {20, 5}, {-5, 5}})},
        {"touches itself at a corner", ofInts({{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}, {5, 5}})},
    };
    for (const auto& c : cases) EXPECT_TRUE(validPieces(decompose(c.points))) << c.what;

    std::mt19937 rng(99);
    // The small grid makes repeated points, in-line points and corners lying on other edges
    // likely, which are the awkward cases for the geometry tests.
    std::uniform_int_distribution<int> coord(-50, 50);
    for (int round = 0; round < 300; ++round) {
        Ring r;
        for (int i = 0; i < 3 + round % 30; ++i) r.emplace_back(coord(rng), coord(rng));
        ASSERT_TRUE(validPieces(decompose(r))) << "round " << round;
    }
}

TEST_F(PolyDecompTest, UnusableCoordinatesLeaveThePolygonOut) {
    for (double bad : {std::nan(""), double(INFINITY), -1e10}) {
        // The fixture's list lasts through the whole loop, so it is emptied for the count of one
        // below to hold in each pass.
        traces.clear();
        PolyDecompBayazit poly(Ring{{0, 0}, {10, 0}, {bad, 10}, {0, 10}});
        // One bad corner discards the whole outline, not just that corner, and decompose must then
        // return without calling back.
        EXPECT_TRUE(poly.points.empty());
        int calls = 0;
        poly.decompose([&](const PolyDecompBayazit::Piece&) { ++calls; });
        EXPECT_EQ(calls, 0);
        ASSERT_EQ(traces.size(), 1u);
        // The message counts from zero: the bad corner is the third in the list. The ASSERT on the
        // size above guards this index.
        EXPECT_NE(traces[0].find("point 2"), std::string::npos) << traces[0];
    }
}
