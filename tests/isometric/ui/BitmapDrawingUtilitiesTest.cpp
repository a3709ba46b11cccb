// Shapes painted into and erased from small bitmaps, checked on pixels the shape covers whole or
// misses whole (edge pixels are the rasteriser's), the arc and polygon points the shapes are
// made of, whole-bitmap recolouring and the rotated image.
// Sections: helpers · painted shapes · outlines and erasures · shapes that draw nothing · arguments
// in either order, erase strength · arcs and polygon points · refusals · whole bitmaps and rotation
#include "isometric/ui/BitmapDrawingUtilities.h"
#include "../../support/TraceRecorder.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"
#include "platform/core/StaticState.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/geom/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// --- helpers ---

using B = BitmapDrawingUtilities;
using platform::core::Dynamic;
using platform::display::BitmapData;
using platform::display::Graphics;

constexpr std::uint32_t RED = 0xFFFF0000u;
constexpr std::uint32_t BLUE = 0xFF0000FFu;
constexpr std::uint32_t CLEAR = 0x00000000u;

std::shared_ptr<BitmapData> bitmap(int w = 40, int h = 40, std::uint32_t fill = CLEAR) {
    return std::make_shared<BitmapData>(w, h, true, fill);
}

bool samePixels(const BitmapData& a, const BitmapData& b) {
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) return false;
    for (int y = 0; y < a.getHeight(); ++y) {
        for (int x = 0; x < a.getWidth(); ++x) {
            if (a.getPixel32(x, y) != b.getPixel32(x, y)) return false;
        }
    }
    return true;
}

bool untouched(const BitmapData& b, std::uint32_t fill) {
    for (int y = 0; y < b.getHeight(); ++y) {
        for (int x = 0; x < b.getWidth(); ++x) {
            if (b.getPixel32(x, y) != fill) return false;
        }
    }
    return true;
}

// The points of the polygon under construction, in order.
std::vector<std::pair<double, double>> polygonPoints() {
    std::vector<std::pair<double, double>> out;
    if (!B::state().pShape) return out;
    for (const auto& c : B::state().pShape->getGraphics()->getCommands()) {
        if (c.op == Graphics::Op::MOVE_TO || c.op == Graphics::Op::LINE_TO) out.emplace_back(c.v[0], c.v[1]);
    }
    return out;
}

std::pair<double, double> at(double cx, double cy, double r, double degrees) {
    return {cx + std::cos(degrees * B::RAD) * r, cy + std::sin(degrees * B::RAD) * r};
}

// Opaque red fill, no outline unless a case sets one.
void redFill() { B::fillingOptions(0xFF0000, 1); }

struct PixelCase {
    const char* name;
    std::function<void(const B::BitmapPtr&)> draw;
    std::vector<std::pair<int, int>> covered;  // whole pixels under the shape: exactly red
    std::vector<std::pair<int, int>> missed;   // whole pixels away from it: still clear
};

// --- painted shapes ---

TEST(BitmapDrawingUtilities, EveryShapePaintsTheRightPixels) {
    auto pointsOfSquare = Dynamic::function([](platform::core::DynamicArray&) {
        B::addPointToPolygon(10, 10);
        B::addPointToPolygon(30, 10);
        B::addPointToPolygon(30, 30);
        B::addPointToPolygon(10, 30);
        return Dynamic();
    });
    const std::vector<PixelCase> cases = {
        {"rect, corner anchor", [](auto t) { B::drawRect(10, 10, 20, 10, t, false, true, false, 0, 0); },
         {{10, 10}, {29, 19}}, {{9, 10}, {30, 10}, {10, 9}, {10, 20}}},
        {"rect, any anchor but 1 is the corner", [](auto t) { B::drawRect(10, 10, 20, 10, t, false, true, false, 0, 7); },
         {{10, 10}, {29, 19}}, {{9, 10}, {30, 19}}},
        // x 0..20, y 5..15.
        {"rect, centred", [](auto t) { B::drawRect(10, 10, 20, 10, t, false, true, false, 0, 1); },
         {{0, 5}, {19, 14}}, {{20, 5}, {0, 4}, {0, 15}}},
        // Turned 90 about its corner (10, 10): x 0..10, y 10..30.
        {"rect, turned about its corner", [](auto t) { B::drawRect(10, 10, 20, 10, t, false, true, false, 90, 0); },
         {{0, 10}, {9, 29}}, {{10, 10}, {0, 30}, {0, 9}, {20, 15}}},
        // Turned 90 about its centre (10, 10): x 5..15, y 0..20.
        {"rect, turned about its centre", [](auto t) { B::drawRect(10, 10, 20, 10, t, false, true, false, 90, 1); },
         {{5, 0}, {14, 19}}, {{4, 0}, {15, 0}, {5, 20}}},
        // Centre (20, 15), half-axes 10 and 5: the box's corners stay clear.
        {"ellipse", [](auto t) { B::drawEllipse(10, 10, 20, 10, t, false, true, false, 0, 0); },
         {{20, 15}, {11, 14}, {28, 15}}, {{10, 10}, {29, 10}, {10, 19}, {29, 19}, {20, 21}}},
        // Corners rounded by a radius of 4: the corner pixel is clear, the side's middle is not.
        {"round rect", [](auto t) { B::drawRoundRect(10, 10, 20, 10, 8, 8, t, false, true, false, 0, 0); },
         {{20, 15}, {10, 15}, {29, 14}}, {{10, 10}, {29, 10}, {10, 19}, {29, 19}}},
        {"circle", [](auto t) { B::drawCircle(20, 20, 8, t, false, true, false); },
         {{20, 20}, {13, 19}, {26, 20}}, {{10, 20}, {30, 20}, {27, 27}, {13, 13}}},
        // Outlined 4 wide along y 18..22, never filled.
        {"line", [](auto t) {
             B::strokeOptions(4, 0xFF0000, 1);
             B::lineTo(5, 20, 35, 20, t, false);
         },
         {{20, 18}, {20, 21}, {34, 19}}, {{20, 17}, {20, 22}, {1, 20}}},
        // The apex of the quadratic lies at (20, 10); the inside of the curve is not filled.
        {"curve", [](auto t) {
             B::strokeOptions(4, 0xFF0000, 1);
             B::curveTo(5, 30, 20, -10, 35, 30, t, false);
         },
         {{20, 9}, {20, 10}}, {{20, 20}, {20, 5}, {20, 14}}},
        {"polygon from a builder", [pointsOfSquare](auto t) { B::beginDrawPolygon(false, true, false, t, pointsOfSquare); },
         {{10, 10}, {29, 29}}, {{9, 9}, {30, 30}, {9, 20}}},
        // Four sides at 45: a square of half-side 7.07 about (20, 20).
        {"regular polygon", [](auto t) { B::drawPolygon(20, 20, 4, 10, t, false, true, false, 45); },
         {{13, 13}, {26, 26}, {20, 20}}, {{11, 20}, {20, 11}, {28, 20}}},
        // Five points up: the tip above the centre, the valleys between tips clear.
        {"star", [](auto t) { B::drawStar(20, 20, 5, 4, 10, t, false, true, false, -90); },
         {{20, 20}, {19, 19}, {20, 14}}, {{20, 8}, {26, 12}, {14, 12}, {20, 28}}},
        // The quarter to the lower right of (5, 5), closed through the centre.
        {"pie wedge", [](auto t) { B::drawWedge(true, 5, 5, 0, 90, 15, t, false, true, false); },
         {{10, 10}, {8, 8}, {14, 14}}, {{3, 10}, {10, 3}, {18, 18}}},
        // The same arc closed by its chord from (20, 5) to (5, 20): the part near the centre is clear.
        {"chord wedge", [](auto t) { B::drawWedge(false, 5, 5, 0, 90, 15, t, false, true, false); },
         {{14, 14}}, {{8, 8}, {10, 10}, {18, 18}}},
        // The lower half of the band between 5 and 10 about (20, 20).
        {"half ring", [](auto t) { B::drawRing(20, 20, 0, 180, 5, 10, t, false, true, false); },
         {{20, 27}, {12, 20}, {27, 21}}, {{20, 21}, {20, 13}, {20, 31}}},
        // The full ring keeps its hole: the circles are never filled.
        {"full ring", [](auto t) { B::drawRing(20, 20, 0, 360, 5, 10, t, false, true, false); },
         {{27, 20}, {20, 27}, {12, 20}, {20, 12}}, {{20, 20}, {19, 19}, {31, 20}, {20, 31}}},
        {"peanut with equal half-axes, a circle", [](auto t) { B::drawPeanut(20, 20, 8, 8, 0, t, false, true, false); },
         {{20, 20}, {13, 19}, {26, 20}}, {{10, 20}, {30, 20}, {27, 27}, {13, 13}}},
        // 10 along the angle's direction, 5 across it.
        {"peanut", [](auto t) { B::drawPeanut(20, 20, 10, 5, 0, t, false, true, false); },
         {{28, 20}, {11, 19}, {20, 24}}, {{20, 26}, {20, 13}, {31, 20}}},
        {"peanut turned", [](auto t) { B::drawPeanut(20, 20, 10, 5, 90, t, false, true, false); },
         {{20, 28}, {19, 11}, {24, 20}}, {{26, 20}, {13, 20}, {20, 31}}},
    };
    for (const auto& c : cases) {
        platform::core::StaticStates::resetAll();
        redFill();
        auto target = bitmap();
        c.draw(target);
        for (auto [x, y] : c.covered) EXPECT_EQ(target->getPixel32(x, y), RED) << c.name << " at " << x << "," << y;
        for (auto [x, y] : c.missed) EXPECT_EQ(target->getPixel32(x, y), CLEAR) << c.name << " at " << x << "," << y;
    }
}

// --- outlines and erasures ---

TEST(BitmapDrawingUtilities, OutlinesAndErasuresTakeTheSameShapes) {
    // Outlines 2 wide in red over a clear bitmap, erasures of an opaque blue one: a covered
    // pixel is red, or blue with alpha 0; a missed one is untouched.
    struct Case {
        const char* name;
        bool erase;
        std::function<void(const B::BitmapPtr&)> draw;
        std::vector<std::pair<int, int>> covered, missed;
    };
    const std::vector<Case> cases = {
        {"outlined rect", false, [](auto t) { B::drawRect(10, 10, 20, 10, t, true, false, false, 0, 0); },
         {{9, 15}, {10, 15}, {20, 9}, {20, 10}, {29, 15}, {30, 15}}, {{20, 15}, {12, 15}, {7, 15}}},
        {"outlined circle", false, [](auto t) { B::drawCircle(20, 20, 8, t, true, false, false); },
         {{27, 20}, {20, 27}, {12, 20}, {20, 12}}, {{20, 20}, {24, 20}, {31, 20}}},
        {"outlined polygon", false, [](auto t) { B::drawPolygon(20, 20, 4, 10, t, true, false, false, 45); },
         {{12, 20}, {27, 20}, {20, 12}, {20, 27}}, {{20, 20}, {16, 20}, {9, 20}}},
        {"erased rect", true, [](auto t) { B::drawRect(10, 10, 20, 10, t, false, true, true, 0, 0); },
         {{10, 10}, {29, 19}}, {{9, 10}, {30, 19}}},
        {"erased wedge", true, [](auto t) { B::drawWedge(true, 5, 5, 0, 90, 15, t, false, true, true); },
         {{10, 10}, {8, 8}}, {{3, 10}, {10, 3}, {18, 18}}},
        {"erased star", true, [](auto t) { B::drawStar(20, 20, 5, 4, 10, t, false, true, true, -90); },
         {{20, 20}, {20, 14}}, {{20, 8}, {26, 12}}},
        {"erased line", true, [](auto t) { B::lineTo(5, 20, 35, 20, t, true); }, {{20, 19}, {20, 20}}, {{20, 17}}},
        {"erased arc", true, [](auto t) { B::drawArc(20, 20, 0, 90, 10, t, true); }, {{29, 22}, {22, 29}},
         {{20, 20}, {10, 20}}},
    };
    for (const auto& c : cases) {
        redFill();
        B::strokeOptions(2, 0xFF0000, 1);
        const std::uint32_t before = c.erase ? BLUE : CLEAR;
        const std::uint32_t after = c.erase ? (BLUE & 0xFFFFFFu) : RED;
        auto target = bitmap(40, 40, before);
        c.draw(target);
        for (auto [x, y] : c.covered) EXPECT_EQ(target->getPixel32(x, y), after) << c.name << " at " << x << "," << y;
        for (auto [x, y] : c.missed) EXPECT_EQ(target->getPixel32(x, y), before) << c.name << " at " << x << "," << y;
    }
}

// --- shapes that draw nothing ---

TEST(BitmapDrawingUtilities, ShapesThatDrawNothingLeaveTheTargetAlone) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    const std::vector<std::pair<const char*, std::function<void(const B::BitmapPtr&)>>> cases = {
        {"no sides", [](auto t) { B::drawPolygon(20, 20, 0, 10, t, true, true, false, 0); }},
        {"negative points", [](auto t) { B::drawStar(20, 20, -3, 4, 10, t, true, true, false, 0); }},
        {"a polygon begun without a builder", [](auto t) {
             B::beginDrawPolygon(true, true, false, t, Dynamic());
             B::addPointToPolygon(10, 10);
             B::addPointToPolygon(30, 10);
             B::addPointToPolygon(30, 30);
         }},
        {"an infinite angle", [inf](auto t) { B::drawRect(10, 10, 20, 10, t, true, true, false, inf, 0); }},
        {"a NaN angle", [nan](auto t) { B::drawEllipse(10, 10, 20, 10, t, true, true, false, nan, 1); }},
        {"an infinite arc", [inf](auto t) { B::drawArc(20, 20, 0, inf, 10, t, false); }},
        {"a NaN wedge", [nan](auto t) { B::drawWedge(true, 20, 20, nan, 90, 10, t, true, true, false); }},
        {"an infinite ring", [inf](auto t) { B::drawRing(20, 20, -inf, 90, 5, 10, t, true, true, false); }},
        {"a NaN star", [nan](auto t) { B::drawStar(20, 20, 5, 4, 10, t, true, true, false, nan); }},
        {"an infinite coordinate", [inf](auto t) { B::drawCircle(inf, 20, 5, t, true, true, false); }},
        {"a NaN radius", [nan](auto t) { B::drawPolygon(20, 20, 5, nan, t, true, true, false, 0); }},
    };
    for (const auto& [name, draw] : cases) {
        platform::core::StaticStates::resetAll();
        redFill();
        B::strokeOptions(2, 0xFF0000, 1);
        auto target = bitmap();
        draw(target);
        EXPECT_TRUE(untouched(*target, CLEAR)) << name;
    }
}

TEST(BitmapDrawingUtilities, TheStartingOptionsDrawNothingVisible) {
    auto target = bitmap(20, 20, BLUE);
    B::drawRect(2, 2, 10, 10, target, true, true, false, 0, 0);
    B::drawCircle(10, 10, 5, target, true, true, true);
    EXPECT_TRUE(untouched(*target, BLUE));
}

// --- arguments in either order, erase strength ---

TEST(BitmapDrawingUtilities, OrderOfAnglesAndRadiiDoesNotChangeTheShape) {
    redFill();
    B::strokeOptions(2, 0xFF0000, 1);
    const std::vector<std::pair<const char*, std::pair<std::function<void(const B::BitmapPtr&)>,
                                                       std::function<void(const B::BitmapPtr&)>>>>
        cases = {
            {"wedge 90..0 and 0..90",
             {[](auto t) { B::drawWedge(true, 5, 5, 90, 0, 15, t, false, true, false); },
              [](auto t) { B::drawWedge(true, 5, 5, 0, 90, 15, t, false, true, false); }}},
            {"star radii 4, 10 and 10, 4",
             {[](auto t) { B::drawStar(20, 20, 5, 4, 10, t, false, true, false, -90); },
              [](auto t) { B::drawStar(20, 20, 5, 10, 4, t, false, true, false, -90); }}},
            {"ring radii 5, 10 and -10, 5",
             {[](auto t) { B::drawRing(20, 20, 0, 180, 5, 10, t, false, true, false); },
              [](auto t) { B::drawRing(20, 20, 0, 180, -10, 5, t, false, true, false); }}},
            {"arc −200..−150 and 160..210",
             {[](auto t) { B::drawArc(20, 20, -200, -150, 12, t, false); },
              [](auto t) { B::drawArc(20, 20, 160, 210, 12, t, false); }}},
            {"arc 400..450 and 40..90",
             {[](auto t) { B::drawArc(20, 20, 400, 450, 12, t, false); },
              [](auto t) { B::drawArc(20, 20, 40, 90, 12, t, false); }}},
        };
    for (const auto& [name, pair] : cases) {
        auto first = bitmap(), second = bitmap();
        pair.first(first);
        pair.second(second);
        EXPECT_TRUE(samePixels(*first, *second)) << name;
        EXPECT_FALSE(untouched(*first, CLEAR)) << name;
    }
}

TEST(BitmapDrawingUtilities, ErasingLowersTheAlphaAndKeepsTheColour) {
    struct Case {
        double alpha;
        std::uint32_t lowest, highest;  // the alpha left under the shape
    };
    for (const Case& c : std::vector<Case>{{1, 0, 0}, {0.5, 127, 128}}) {
        auto target = bitmap(20, 20, BLUE);
        B::fillingOptions(0x00FF00, c.alpha);
        B::drawRect(5, 5, 10, 10, target, false, true, true, 0, 0);
        const std::uint32_t under = target->getPixel32(7, 7);
        EXPECT_GE(under >> 24, c.lowest) << c.alpha;
        EXPECT_LE(under >> 24, c.highest) << c.alpha;
        EXPECT_EQ(under & 0xFFFFFF, 0x0000FFu) << c.alpha;
        EXPECT_EQ(target->getPixel32(4, 7), BLUE) << c.alpha;
        EXPECT_EQ(target->getPixel32(15, 15), BLUE) << c.alpha;
    }
}

TEST(BitmapDrawingUtilities, AnErasedFullRingLeavesItsHole) {
    auto target = bitmap(40, 40, BLUE);
    redFill();
    B::strokeOptions(1, 0xFF0000, 1);
    B::drawRing(20, 20, 0, 360, 10, 5, target, true, true, true);
    EXPECT_EQ(target->getPixel32(27, 20) >> 24, 0u);
    EXPECT_EQ(target->getPixel32(20, 13) >> 24, 0u);
    EXPECT_EQ(target->getPixel32(20, 20), BLUE);
    EXPECT_EQ(target->getPixel32(2, 2), BLUE);
    EXPECT_EQ(B::state().bStrokeSize, 1);
}

// --- arcs and polygon points ---

TEST(BitmapDrawingUtilities, ArcPointsFollowWholeDegreesWithTheFractionalEnds) {
    struct Case {
        double start, end;
        std::vector<double> degrees;  // empty: see count
        std::size_t count;
    };
    const std::vector<Case> cases = {
        {10.5, 12.25, {10.5, 11, 12, 12.25}, 4},
        {90, 0, {}, 91},
        {0, 720, {}, 361},
        // An ascending arc ending at exactly 540 has no point there; a descending one ending at
        // −180 none at −180.
        {530, 540, {530, 531, 532, 533, 534, 535, 536, 537, 538, 539}, 10},
        {-170, -180, {-170, -171, -172, -173, -174, -175, -176, -177, -178, -179}, 10},
    };
    for (const auto& c : cases) {
        B::beginDrawPolygon(false, false, false, bitmap(), Dynamic());
        B::addArc(0, 0, c.start, c.end, 10);
        const auto points = polygonPoints();
        ASSERT_EQ(points.size(), c.count) << c.start << ".." << c.end;
        for (std::size_t i = 0; i < c.degrees.size(); ++i) {
            const auto expected = at(0, 0, 10, c.degrees[i]);
            EXPECT_DOUBLE_EQ(points[i].first, expected.first) << c.start << ".." << c.end << " #" << i;
            EXPECT_DOUBLE_EQ(points[i].second, expected.second) << c.start << ".." << c.end << " #" << i;
        }
    }
    // 90 down to 0: from straight down to the right, one degree a step.
    B::beginDrawPolygon(false, false, false, bitmap(), Dynamic());
    B::addArc(0, 0, 90, 0, 10);
    auto points = polygonPoints();
    EXPECT_EQ(points.front(), at(0, 0, 10, 90));
    EXPECT_EQ(points[1], at(0, 0, 10, 89));
    EXPECT_EQ(points.back(), at(0, 0, 10, 0));
    // 0..720 is the turn from 0 to 360: the last point where the first was.
    B::beginDrawPolygon(false, false, false, bitmap(), Dynamic());
    B::addArc(0, 0, 0, 720, 10);
    points = polygonPoints();
    EXPECT_NEAR(points.back().first, points.front().first, 1e-9);
    EXPECT_NEAR(points.back().second, points.front().second, 1e-9);
}

TEST(BitmapDrawingUtilities, AHugeAngleEndsWithAtMostATurnOfPoints) {
    // The loops of single turns never ended for ±1e300.
    for (double angle : {-1e300, 1e300}) {
        B::beginDrawPolygon(false, false, false, bitmap(), Dynamic());
        B::addArc(0, 0, angle, angle + 90, 10);
        const auto points = polygonPoints();
        EXPECT_LE(points.size(), 722u) << angle;
        for (auto [x, y] : points) EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << angle;
    }
    redFill();
    B::strokeOptions(2, 0xFF0000, 1);
    auto target = bitmap();
    B::drawArc(20, 20, -1e300, 1e300, 10, target, false);
    B::drawWedge(true, 20, 20, -1e300, 0, 10, target, true, true, false);
    B::drawRing(20, 20, -1e300, 1e300, 5, 10, target, true, true, false);
    B::drawRect(20, 20, 10, 10, target, true, true, false, -1e300, 1);
    EXPECT_FALSE(untouched(*target, CLEAR));
}

TEST(BitmapDrawingUtilities, ArcsAreDrawnBetweenTheirEndsInWholeDegreePieces) {
    // A radius of 1000 about a far centre puts a degree 17 pixels long inside a small bitmap.
    constexpr double R = 1000, CX = -970, CY = -160;
    struct Case {
        double start, end;
        std::vector<double> drawn, clear;
    };
    const std::vector<Case> cases = {
        // Pieces 10.5–11, 11–12, 12–12.25.
        {10.5, 12.25, {10.7, 11.5, 12.05}, {10.3, 12.45}},
        // Pieces 10.2–11 and 10–10.5: together they reach from 10 to 11.
        {10.2, 10.5, {10.1, 10.9}, {9.8, 11.2}},
        // The end before the start: nothing but the fractional end piece 10–10.5.
        {11.7, 10.5, {10.1, 10.4}, {10.7, 11.5}},
    };
    for (const auto& c : cases) {
        B::strokeOptions(2, 0xFF0000, 1);
        auto target = bitmap(24, 60);
        B::drawArc(CX, CY, c.start, c.end, R, target, false);
        auto alphaAt = [&](double degrees) {
            const auto [x, y] = at(CX, CY, R, degrees);
            return target->getPixel32(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))) >> 24;
        };
        for (double a : c.drawn) EXPECT_GT(alphaAt(a), 0u) << c.start << ".." << c.end << " at " << a;
        for (double a : c.clear) EXPECT_EQ(alphaAt(a), 0u) << c.start << ".." << c.end << " at " << a;
    }
}

TEST(BitmapDrawingUtilities, AStarHasTenVerticesFromTheOuterRadiusUp) {
    B::drawStar(0, 0, 5, 4, 10, bitmap(), false, false, false, -90);
    const auto points = polygonPoints();
    // Ten corners, then the closing line back to the first.
    ASSERT_EQ(points.size(), 11u);
    EXPECT_NEAR(points[0].first, 0, 1e-9);
    EXPECT_NEAR(points[0].second, -10, 1e-9);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_NEAR(std::hypot(points[i].first, points[i].second), i % 2 == 0 ? 10 : 4, 1e-9) << i;
    }
    B::drawPeanut(0, 0, 6, 6, 0, bitmap(), false, false, false);
    EXPECT_EQ(polygonPoints().size(), 361u);
    EXPECT_EQ(B::state().pPointCounter, 360);
}

TEST(BitmapDrawingUtilities, PolygonCallsFollowTheOpenPolygon) {
    // With none begun since start-up the calls do nothing.
    B::addPointToPolygon(1, 2);
    B::addBezierLine(3, 4, 5, 6);
    B::addArc(0, 0, 0, 90, 5);
    B::endDrawingPolygon();
    EXPECT_EQ(B::state().pShape, nullptr);
    EXPECT_EQ(B::state().pPointCounter, 0);

    // One point and the end: not closed, the fill begun by the point not ended.
    B::beginDrawPolygon(false, true, false, bitmap(), Dynamic());
    B::addPointToPolygon(3, 4);
    B::endDrawingPolygon();
    const auto& commands = B::state().pShape->getGraphics()->getCommands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].op, Graphics::Op::LINE_STYLE);
    EXPECT_EQ(commands[1].op, Graphics::Op::MOVE_TO);
    EXPECT_EQ(commands[2].op, Graphics::Op::BEGIN_FILL);
    EXPECT_EQ(B::state().pFirstX, 3);
    EXPECT_EQ(B::state().pFirstY, 4);

    // A curve piece counts as a point but neither moves the pen nor begins the fill.
    B::beginDrawPolygon(false, true, false, bitmap(), Dynamic());
    B::addBezierLine(3, 4, 5, 6);
    EXPECT_EQ(B::state().pPointCounter, 1);
    EXPECT_EQ(B::state().pShape->getGraphics()->getCommands().back().op, Graphics::Op::CURVE_TO);
}

// --- refusals ---

TEST(BitmapDrawingUtilities, RefusedInputNamesTheCall) {
    auto target = bitmap(4, 4);
    try {
        B::drawPolygon(2, 2, 70000, 1, target, false, true, false, 0);
        ADD_FAILURE() << "70000 sides drew";
    } catch (const std::exception& e) {
        EXPECT_EQ(platform::core::textOfError(e).value_or(""),
                  "BitmapDrawingUtilities.drawPolygon: 70000 sides is more than 65536; pass at most that many");
    }
    // By name too: a double beyond 32 bits saturates and is refused, not drawn.
    platform::core::DynamicArray args{2, 2, 1e12, 4, 10, Dynamic(target), false, true, false, 0};
    try {
        platform::core::ClassRegistry::find("BitmapDrawingUtilities")->callStatic("drawStar", args);
        ADD_FAILURE() << "1e12 points drew";
    } catch (const std::exception& e) {
        EXPECT_EQ(platform::core::textOfError(e).value_or(""),
                  "BitmapDrawingUtilities.drawStar: 2147483647 points is more than 65536; pass at most that many");
    }
    B::drawPolygon(2, 2, 65536, 1, target, false, true, false, 0);

    testsupport::TraceRecorder trace;
    B::drawRect(0, 0, 2, 2, nullptr, true, true, false, 0, 0);
    B::beginDrawPolygon(true, true, false, target, Dynamic(3));
    B::drawRotatedImage(nullptr, 0, 0, 0, 0, 0, target, Dynamic());
    EXPECT_EQ(trace.lines, (std::vector<std::string>{
                               "WARNING: BitmapDrawingUtilities.drawRect: no target bitmap; nothing drawn.",
                               "WARNING: BitmapDrawingUtilities.beginDrawPolygon: the builder is not a function; "
                               "the polygon stays open and is not drawn.",
                               "WARNING: BitmapDrawingUtilities.drawRotatedImage: no source bitmap; nothing drawn.",
                           }));
}

// --- whole bitmaps and rotation ---

TEST(BitmapDrawingUtilities, WholeBitmapsAreRecolouredKeepingTheirAlpha) {
    auto image = bitmap(3, 1);
    image->setPixel32(0, 0, 0xFF0000FFu);
    image->setPixel32(1, 0, 0x00000000u);
    image->setPixel32(2, 0, 0x80C81020u);
    B::changeImgColour(0xFF0000, image);
    EXPECT_EQ(image->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image->getPixel32(1, 0) >> 24, 0u);
    EXPECT_EQ(image->getPixel32(2, 0), 0x80FF0000u);

    image->setPixel32(0, 0, 0xFFC81020u);
    // Red halved, green doubled, blue replaced, alpha lowered by 0x40; a NaN counts 0.
    B::colourImage(0.5, 2, 0, 1, 0, 0, 0x33, -0x40, image);
    EXPECT_EQ(image->getPixel32(0, 0), 0xBF642033u);
    B::colourImage(std::nan(""), 1, 1, 1, 0, 0, 0, 0, image);
    EXPECT_EQ(image->getPixel32(0, 0), 0xBF002033u);
}

TEST(BitmapDrawingUtilities, ARotatedImageTurnsAboutItsPivot) {
    auto source = bitmap(2, 1);
    source->setPixel32(0, 0, 0xFFFF0000u);
    source->setPixel32(1, 0, 0xFF00FF00u);
    struct Case {
        double x, y, pivotX, pivotY, angle;
        std::vector<std::pair<std::pair<int, int>, std::uint32_t>> pixels;
    };
    const std::vector<Case> cases = {
        {5, 5, 0, 0, 0, {{{5, 5}, 0xFFFF0000u}, {{6, 5}, 0xFF00FF00u}, {{4, 5}, CLEAR}}},
        // A quarter turn clockwise about the corner: the row becomes a column to its left.
        {5, 5, 0, 0, 90, {{{4, 5}, 0xFFFF0000u}, {{4, 6}, 0xFF00FF00u}, {{5, 5}, CLEAR}}},
        // A half turn about the green pixel's centre, which stays at (x + 1.5, y + 0.5).
        {5, 5, 1.5, 0.5, 180, {{{6, 5}, 0xFF00FF00u}, {{7, 5}, 0xFFFF0000u}, {{5, 5}, CLEAR}}},
    };
    for (const auto& c : cases) {
        auto target = bitmap(10, 10);
        B::drawRotatedImage(source, c.x, c.y, c.pivotX, c.pivotY, c.angle, target, Dynamic());
        for (const auto& [xy, argb] : c.pixels) {
            EXPECT_EQ(target->getPixel32(xy.first, xy.second), argb) << c.angle << " at " << xy.first << "," << xy.second;
        }
    }
    // A blend mode by name: "erase" takes the source's alpha out of the target.
    auto target = bitmap(10, 10, BLUE);
    B::drawRotatedImage(source, 0, 0, 0, 0, 0, target, Dynamic("erase"));
    EXPECT_EQ(target->getPixel32(0, 0) >> 24, 0u);
    EXPECT_EQ(target->getPixel32(3, 0), BLUE);
}

TEST(BitmapDrawingUtilities, RotateMatrixComposesATurnAboutThePivot) {
    platform::geom::Matrix m;
    m.translate(100, 0);
    B::rotateMatrix(m, 10, 10, 90);
    // (110, 0) turned about (10, 10) lands at (20, 110).
    const auto p = m.transformPoint({10, 0});
    EXPECT_NEAR(p.x, 20, 1e-9);
    EXPECT_NEAR(p.y, 110, 1e-9);
}

}  // namespace
