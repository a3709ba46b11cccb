// Raster drawing on bitmaps: exact pixels of the figures on tiny bitmaps (covered, untouched,
// clipped at the edges), and the polygon's three-call protocol with its reports.
#include "../../support/StateReset.h"
#include "../../support/TraceRecorder.h"

#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/geom/PolyDraw.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using platform::display::BitmapData;
using Bitmap = std::shared_ptr<BitmapData>;
using Strings = std::vector<std::string>;

namespace {

// Pixels read back as 32-bit values with alpha in the top byte, while the drawing calls take
// colour and alpha apart. RED is therefore what RED_RGB drawn at alpha 1 must leave on a
// transparent pixel.
constexpr std::uint32_t RED = 0xFFFF0000u;
constexpr std::uint32_t BLUE = 0xFF0000FFu;
constexpr std::int32_t RED_RGB = 0xFF0000;
constexpr std::int32_t BLUE_RGB = 0x0000FF;

// Starts fully transparent, so a pixel that is not 0 afterwards has been drawn on; picture and
// changed both rely on this.
Bitmap blank(int w, int h) { return std::make_shared<BitmapData>(w, h, true, 0u); }

// The pixels of a bitmap as rows of '.' (transparent), 'R' (opaque red), 'B' (opaque blue) and
// '?' (anything else: an edge the vector renderer covers in part).
std::vector<std::string> picture(const BitmapData& b) {
    std::vector<std::string> rows;
    for (int y = 0; y < b.getHeight(); ++y) {
        std::string row;
        for (int x = 0; x < b.getWidth(); ++x) {
            const std::uint32_t p = b.getPixel32(x, y);
            // Compares the whole 32-bit value, so a red that is not fully opaque shows as '?' and
            // fails a row that expects 'R'.
            row += p == 0 ? '.' : p == RED ? 'R' : p == BLUE ? 'B' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// Counts pixels with any bit set, however faint. It equals the number drawn only if the bitmap
// began blank.
int changed(const BitmapData& b) {
    int n = 0;
    for (int y = 0; y < b.getHeight(); ++y) {
        for (int x = 0; x < b.getWidth(); ++x) n += b.getPixel32(x, y) != 0;
    }
    return n;
}

// Returned by value, so a list taken here keeps its contents when the shared error state is reset
// later.
Strings codes() { return IsoErrors::state().errorCodes; }
Strings errors() { return IsoErrors::state().errorStrings; }

TEST(PolyDrawFigures, RectanglesOnTinyBitmaps) {
    struct Case {
        const char* what;
        std::function<void(const Bitmap&)> draw;
        std::vector<std::string> pixels;
    };
    // Every row draws on its own 3 x 3 bitmap. For the bottom-right clip, the rectangle covers x
    // from 2 to 7 and y from 1 to 6, of which only pixels (2, 1) and (2, 2) exist. In the colour
    // row, 0x7F in the top byte must still give opaque blue, because alpha comes from the last
    // argument.
    const Case cases[] = {
        {"1 x 1 at the corner fills the top-left pixel",
         [](const Bitmap& b) { PolyDraw::fillRectangle(b, 0, 0, 1, 1, RED_RGB, 1); }, {"R..", "...", "..."}},
        {"width 0.5 draws nothing", [](const Bitmap& b) { PolyDraw::fillRectangle(b, 0, 0, 0.5, 2, RED_RGB, 1); },
         {"...", "...", "..."}},
        {"height 0.9 draws nothing", [](const Bitmap& b) { PolyDraw::fillRectangle(b, 0, 0, 2, 0.9, RED_RGB, 1); },
         {"...", "...", "..."}},
        {"the colour's top byte is not alpha",
         [](const Bitmap& b) { PolyDraw::fillRectangle(b, 1, 1, 1, 1, std::int32_t(0x7F0000FF), 1); },
         {"...", ".B.", "..."}},
        {"clipped at the top-left edges", [](const Bitmap& b) { PolyDraw::fillRectangle(b, -1, -1, 2, 2, RED_RGB, 1); },
         {"R..", "...", "..."}},
        {"clipped at the bottom-right edges",
         [](const Bitmap& b) { PolyDraw::fillRectangle(b, 2, 1, 5, 5, RED_RGB, 1); }, {"...", "..R", "..R"}},
        {"entirely outside", [](const Bitmap& b) { PolyDraw::fillRectangle(b, 3, 0, 2, 2, RED_RGB, 1); },
         {"...", "...", "..."}},
        {"alpha 0", [](const Bitmap& b) { PolyDraw::fillRectangle(b, 0, 0, 3, 3, RED_RGB, 0); }, {"...", "...", "..."}},
        {"NaN alpha counts 0",
         [](const Bitmap& b) { PolyDraw::fillRectangle(b, 0, 0, 3, 3, RED_RGB, std::numeric_limits<double>::quiet_NaN()); },
         {"...", "...", "..."}},
        {"a NaN corner draws nothing",
         [](const Bitmap& b) { PolyDraw::fillRectangle(b, std::numeric_limits<double>::quiet_NaN(), 0, 3, 3, RED_RGB, 1); },
         {"...", "...", "..."}},
        {"null bitmap", [](const Bitmap&) { PolyDraw::fillRectangle(nullptr, 0, 0, 3, 3, RED_RGB, 1); },
         {"...", "...", "..."}},
    };
    for (const auto& c : cases) {
        auto b = blank(3, 3);
        c.draw(b);
        EXPECT_EQ(picture(*b), c.pixels) << c.what;
    }
    // Checked once after the loop, which is enough because nothing in the loop clears the list: a
    // report from any row, the null bitmap and the NaN ones included, would still be there.
    EXPECT_TRUE(codes().empty()) << "figures report nothing";
}

TEST(PolyDrawFigures, HalfAlphaIsCompositedOverTheBitmap) {
    // Starts opaque, unlike the blank bitmaps, so the result must stay opaque while the colours
    // mix.
    auto b = std::make_shared<BitmapData>(1, 1, true, BLUE);
    PolyDraw::fillRectangle(b, 0, 0, 1, 1, RED_RGB, 0.5);
    const std::uint32_t p = b->getPixel32(0, 0);
    EXPECT_EQ(p >> 24, 0xFFu);
    // Half red over blue: both channels near the middle, green untouched.
    EXPECT_NEAR(double((p >> 16) & 0xFF), 127.5, 1.0);
    // 255 * 0.5 is 127.5, which no 8-bit channel can hold; the tolerance of 1 accepts rounding
    // either way.
    EXPECT_NEAR(double(p & 0xFF), 127.5, 1.0);
    EXPECT_EQ((p >> 8) & 0xFF, 0u);
}

TEST(PolyDrawFigures, OutlinesLinesAndCircles) {
    struct Case {
        const char* what;
        std::function<void(const Bitmap&)> draw;
        // Tested as not 0 instead of as pure red, because a stroke may cover a pixel in part. The
        // 6 x 6 outline runs along x = 8 with half its width on each side, so column 7 gets half
        // coverage.
        std::vector<std::array<int, 2>> covered;    // pixels that take colour
        std::vector<std::array<int, 2>> untouched;  // pixels that keep theirs
    };
    // Strokes are centred on their line. At y = 5.5 with width 1 the line fills row 5 exactly and
    // leaves rows 4 and 6 alone; at x = 5 with width 2 it fills columns 4 and 5.
    const Case cases[] = {
        // Below the filled rectangle's size check, the outline still draws.
        {"outline of a rectangle 0.5 x 0.9", [](const Bitmap& b) { PolyDraw::drawRectangle(b, 4, 4, 0.5, 0.9, RED_RGB, 1, 1); },
         {{4, 4}}, {{0, 0}, {9, 9}}},
        // The outline of a 6 x 6 box: its sides, not its middle.
        {"outline only", [](const Bitmap& b) { PolyDraw::drawRectangle(b, 2, 2, 6, 6, RED_RGB, 1, 1); },
         {{2, 5}, {5, 2}, {7, 5}}, {{5, 5}, {0, 0}}},
        {"a horizontal line", [](const Bitmap& b) { PolyDraw::drawLine(b, 0, 5.5, 10, 5.5, RED_RGB, 1, 1); },
         {{0, 5}, {9, 5}}, {{5, 4}, {5, 6}}},
        {"a thick line", [](const Bitmap& b) { PolyDraw::drawLine(b, 5, 0, 5, 10, RED_RGB, 1, 2); },
         {{4, 3}, {5, 3}}, {{2, 3}, {7, 3}}},
        {"a filled disc", [](const Bitmap& b) { PolyDraw::fillCircle(b, 5, 5, 3, RED_RGB, 1); },
         {{5, 5}, {4, 4}, {5, 3}}, {{0, 0}, {9, 9}, {5, 9}}},
        {"a circle's outline", [](const Bitmap& b) { PolyDraw::drawCircle(b, 5, 5, 4, RED_RGB, 1, 1); },
         {{5, 1}, {1, 5}}, {{5, 5}, {0, 0}}},
        {"a disc partly outside", [](const Bitmap& b) { PolyDraw::fillCircle(b, 0, 0, 3, RED_RGB, 1); },
         {{0, 0}, {1, 1}}, {{5, 5}}},
        {"a line entirely outside", [](const Bitmap& b) { PolyDraw::drawLine(b, -5, -5, -1, -9, RED_RGB, 1, 1); }, {},
         {{0, 0}}},
    };
    for (const auto& c : cases) {
        auto b = blank(10, 10);
        c.draw(b);
        for (const auto& p : c.covered) EXPECT_NE(b->getPixel32(p[0], p[1]), 0u) << c.what << " " << p[0] << "," << p[1];
        for (const auto& p : c.untouched) EXPECT_EQ(b->getPixel32(p[0], p[1]), 0u) << c.what << " " << p[0] << "," << p[1];
        // With no covered pixels listed, the figure must leave no trace at all, so the whole
        // bitmap is checked and not just the listed pixels.
        if (c.covered.empty()) {
            EXPECT_EQ(changed(*b), 0) << c.what;
        }
    }
}

TEST(PolyDrawPolygon, SquareIsFilledRed) {
    auto b = blank(32, 32);
    PolyDraw::beginPolygon(b, RED_RGB, 1);
    // Corners go round the outline in order, and the last is not joined back to the first by hand:
    // endPolygon closes the figure.
    for (const auto& p : std::vector<std::array<double, 2>>{{10, 10}, {20, 10}, {20, 20}, {10, 20}}) {
        PolyDraw::addPolygonPoint(p[0], p[1]);
    }
    PolyDraw::endPolygon();
    EXPECT_TRUE(codes().empty());
    // Edges on pixel boundaries: the square's pixels are covered whole and nothing else is.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool in = x >= 10 && x < 20 && y >= 10 && y < 20;
            // ASSERT stops at the first wrong pixel, so a misplaced square does not print up to
            // 1024 failures. The expected area is columns and rows 10 to 19, 100 pixels.
            ASSERT_EQ(b->getPixel32(x, y), in ? RED : 0u) << x << "," << y;
        }
    }
    // After drawing, the point count returns to 0, so the next beginPolygon is accepted, and the
    // bitmap is released instead of being kept alive by the shared state.
    EXPECT_EQ(PolyDraw::state().polygon_points, 0);
    EXPECT_EQ(PolyDraw::state().current_image, nullptr);
}

// The three calls in the orders the protocol allows: what each report says and what is drawn.
TEST(PolyDrawPolygon, ProtocolAndReports) {
    using Step = std::function<void(const Bitmap& first, const Bitmap& second)>;
    // The smallest polygon that may be drawn. Pixel (0, 0) lies wholly inside it, away from the
    // slanted edge, so its colour can be compared exactly.
    const auto triangle = [] {
        PolyDraw::addPolygonPoint(0, 0);
        PolyDraw::addPolygonPoint(4, 0);
        PolyDraw::addPolygonPoint(0, 4);
    };
    struct Case {
        const char* what;
        Step steps;
        Strings errors;
        // Either -1 for at least one pixel or the exact count. The slanted edge makes the exact
        // number depend on edge coverage, so rows that draw do not fix it.
        int firstChanged, secondChanged;  // pixels drawn into each bitmap
        std::uint32_t colour;             // of pixel (0, 0) of the bitmap drawn into
    };
    const std::string pd00 = "PD00: Insufficient number of vertices for PolyDraw.endPolygon.";
    const std::string busy = "PD01: Cannot PolyDraw.beginPolygon with polygon already in progress.";
    const std::string noImage = "PD01: Null current_image.";
    // A polygon counts as in progress once it has a point, not once it is opened. That is why two
    // openings in a row pass without a report while an opening after the first point is refused.
    const Case cases[] = {
        {"two points, then a new polygon is accepted",
         [&](const Bitmap& a, const Bitmap&) {
             PolyDraw::beginPolygon(a, RED_RGB, 1);
             PolyDraw::addPolygonPoint(0, 0);
             PolyDraw::addPolygonPoint(4, 0);
             // Two points are one short, so this reports PD00. It must still reset the count, or
             // the beginPolygon that follows would be refused as busy.
             PolyDraw::endPolygon();
             PolyDraw::beginPolygon(a, RED_RGB, 1);
             triangle();
             PolyDraw::endPolygon();
         },
         {pd00}, -1, 0, RED},
        {"opened twice without a point: the second wins",
         [&](const Bitmap& a, const Bitmap& b) {
             PolyDraw::beginPolygon(a, RED_RGB, 1);
             PolyDraw::beginPolygon(b, BLUE_RGB, 1);
             triangle();
             PolyDraw::endPolygon();
         },
         {}, 0, -1, BLUE},
        {"opened during a polygon: refused, the first completes as it began",
         [&](const Bitmap& a, const Bitmap& b) {
             PolyDraw::beginPolygon(a, RED_RGB, 1);
             PolyDraw::addPolygonPoint(0, 0);
             // Refused without touching the bitmap, the colour or the point already held. The two
             // points below then make three with (0, 0); had this call dropped it, the end would
             // report PD00 instead of drawing red.
             PolyDraw::beginPolygon(b, BLUE_RGB, 1);
             PolyDraw::addPolygonPoint(4, 0);
             PolyDraw::addPolygonPoint(0, 4);
             PolyDraw::endPolygon();
         },
         {busy}, -1, 0, RED},
        {"no bitmap: refused at the end, then a new polygon is accepted",
         [&](const Bitmap& a, const Bitmap&) {
             // A null bitmap brings no report at the opening. It comes up in endPolygon, which has
             // its three points by then and clears them all the same, so the next polygon can
             // begin.
             PolyDraw::beginPolygon(nullptr, RED_RGB, 1);
             triangle();
             PolyDraw::endPolygon();
             PolyDraw::beginPolygon(a, RED_RGB, 1);
             triangle();
             PolyDraw::endPolygon();
         },
         {noImage}, -1, 0, RED},
        {"points before any polygon was opened do nothing",
         [&](const Bitmap&, const Bitmap&) {
             // The expected report is too few points, not a null bitmap, so these three were never
             // counted.
             triangle();
             PolyDraw::endPolygon();
         },
         {pd00}, 0, 0, 0},
        {"points after a drawn polygon find its bitmap let go",
         [&](const Bitmap& a, const Bitmap&) {
             PolyDraw::beginPolygon(a, RED_RGB, 1);
             triangle();
             PolyDraw::endPolygon();
             // These points are counted, unlike those given before any opening: the count passes
             // and the missing bitmap is what gets reported. The first triangle stays as drawn.
             triangle();
             PolyDraw::endPolygon();
         },
         {noImage}, -1, 0, RED},
        {"a point that is not a number is not counted",
         [&](const Bitmap& a, const Bitmap&) {
             PolyDraw::beginPolygon(a, RED_RGB, 1);
             PolyDraw::addPolygonPoint(0, 0);
             // Dropped when it is added, which leaves two points and the PD00 report. Had it
             // counted, there would be three and the polygon would be drawn.
             PolyDraw::addPolygonPoint(std::numeric_limits<double>::quiet_NaN(), 1);
             PolyDraw::addPolygonPoint(4, 0);
             PolyDraw::endPolygon();
         },
         {pd00}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The rows share one static polygon state and one error list, so both are reset before
        // each. The row with points before any opening depends on this: without it, the state of
        // earlier rows would still be there.
        testsupport::resetAllStates();
        DrawStack::resetErrors();
        auto a = blank(6, 6), b = blank(6, 6);
        c.steps(a, b);
        EXPECT_EQ(errors(), c.errors) << c.what;
        EXPECT_EQ(PolyDraw::state().polygon_points, 0) << c.what;
        const int na = changed(*a), nb = changed(*b);
        // -1: something is drawn there.
        EXPECT_EQ(c.firstChanged < 0 ? na > 0 : na == c.firstChanged, true) << c.what << ": " << na;
        EXPECT_EQ(c.secondChanged < 0 ? nb > 0 : nb == c.secondChanged, true) << c.what << ": " << nb;
        // Takes the first bitmap if anything was drawn there, otherwise the second. When neither
        // was touched this is a blank one, which is why those rows expect colour 0.
        const Bitmap& drawn = na > 0 ? a : b;
        EXPECT_EQ(drawn->getPixel32(0, 0), c.colour) << c.what;
    }
}

TEST(PolyDrawByName, FiguresTakeABitmapAndThePolygonTakesNoneToo) {
    const auto* info = platform::core::ClassRegistry::find("PolyDraw");
    ASSERT_TRUE(info);
    using platform::core::Dynamic;
    auto b = blank(3, 3);
    {
        // Lives in its own block, so it is gone before the valid calls below are made.
        testsupport::TraceRecorder trace;
        platform::core::DynamicArray wrong{Dynamic(3), 0, 0, 3, 3, RED_RGB, 1};
        info->callStatic("fillRectangle", wrong);
        // Compares the full list of lines, so the wrong argument must be reported exactly once and
        // with nothing else.
        EXPECT_EQ(trace.lines, Strings{"fillRectangle: argument 1 is not a bitmap; nothing drawn"});
    }
    platform::core::DynamicArray right{Dynamic(b), 0, 0, 1, 1, RED_RGB, 1};
    info->callStatic("fillRectangle", right);
    EXPECT_EQ(picture(*b), (std::vector<std::string>{"R..", "...", "..."}));
    // A null bitmap is accepted here without a report, where fillRectangle turns away a first
    // argument that is not a bitmap. The shape checked below shows that the polygon really was
    // opened.
    platform::core::DynamicArray begin{Dynamic(), RED_RGB, 1};
    info->callStatic("beginPolygon", begin);
    EXPECT_TRUE(codes().empty());
    EXPECT_TRUE(PolyDraw::state().shape);
}

}  // namespace
