// The plot widget: where its grid, axes, curve, bar and border fall for the defaults and for the
// sound editor's settings, the lines it skips, the sizes it refuses, and the pixels of a plot.
#include "isometric/ui/InterfaceMGraph.h"
#include "../../support/TraceRecorder.h"

#include "platform/core/ClassRegistry.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <typeinfo>
#include <vector>

namespace {

using Segment = InterfaceMGraph::Segment;

// partsOf sorts segments by comparing their colour with these constants, so two equal values would
// put one part's lines in another's list. PLOT and PLT2 have no branch of their own there: both
// end up in the curve, where the tests tell them apart again.
constexpr std::int32_t GRID = 0x111111, AXES = 0x222222, PLOT = 0x333333, PLT2 = 0x444444, OBAR = 0x555555,
                       BORD = 0x666666;

// Distinct colours, so each segment tells what it is.
void colourEachPart() {
    // state() returns a reference to parameters that are shared by plan, render and the by-name
    // setters, so the colours set here are in force for whichever of them runs next.
    auto& p = InterfaceMGraph::state();
    p.grid_color = GRID, p.axes_color = AXES, p.plot_color = PLOT, p.plt2_color = PLT2, p.obar_color = OBAR;
    p.bord_color = BORD;
}

// What the sound editor sets before each track's plot.
void editorSettings() {
    // These ranges give round scales: 256 pixels over 3.2 units is 80 per unit across, and 84 over
    // 1.2 is 70 per unit down. The expected positions in the tests below follow from that, such as
    // x = 0 at column 0.1 * 80 = 8.
    auto& p = InterfaceMGraph::state();
    p.img_width = 256, p.img_height = 84;
    p.x_min = -0.1, p.x_max = 3.1, p.y_min = -0.1, p.y_max = 1.1;
    p.x_spacing = 0.1, p.y_spacing = 0.1;
}

// Straight lines are kept as one number, the x of a vertical line or the y of a horizontal one.
// Curve and border stay whole segments because the tests look at their ends, colour and stroke.
struct Parts {
    std::vector<double> verticalGrid, horizontalGrid, verticalAxis, horizontalAxis, bar;
    std::vector<Segment> curve, border;
};

// Plans without drawing, then sorts the result. It relies on colourEachPart having run first.
Parts partsOf(std::int32_t width, std::int32_t height) {
    std::vector<Segment> segments;
    InterfaceMGraph::plan(segments, width, height);
    Parts parts;
    for (const Segment& s : segments) {
        // This makes finite coordinates a condition of every test that goes through partsOf. It
        // has to be EXPECT, since gtest's ASSERT macros return without a value and don't compile
        // in a function that returns Parts.
        EXPECT_TRUE(std::isfinite(s.x1) && std::isfinite(s.y1) && std::isfinite(s.x2) && std::isfinite(s.y2));
        // The border is told by its shape, so this test comes before the colour tests.
        if (s.rectangle) {
            parts.border.push_back(s);
        } else if (s.colour == GRID) {
            (s.x1 == s.x2 ? parts.verticalGrid : parts.horizontalGrid).push_back(s.x1 == s.x2 ? s.x1 : s.y1);
        } else if (s.colour == AXES) {
            (s.x1 == s.x2 ? parts.verticalAxis : parts.horizontalAxis).push_back(s.x1 == s.x2 ? s.x1 : s.y1);
        } else if (s.colour == OBAR) {
            parts.bar.push_back(s.x1);
        } else {
            // Whatever matched nothing above counts as curve, so a segment with an unexpected
            // colour shows up in the curve's size or colour checks.
            parts.curve.push_back(s);
        }
    }
    return parts;
}

// Gives count + 1 positions, both ends included: steps(32, 8) is 0, 8, ... 256, that is 33 lines
// for 32 gaps. Multiplying instead of adding up keeps rounding errors from piling up.
std::vector<double> steps(int count, double step) {
    std::vector<double> out;
    for (int i = 0; i <= count; ++i) out.push_back(i * step);
    return out;
}

TEST(InterfaceMGraph, TheDefaultsPlotAFlatCurveOnTheBottomRow) {
    colourEachPart();
    const auto parts = partsOf(64, 64);
    // Five gaps over 64 pixels are 12.8 apart, with a line on both edges. 12.8 has no exact binary
    // form, which is why the loop below compares with EXPECT_DOUBLE_EQ.
    const std::vector<double> fifths = {0, 12.8, 25.6, 38.4, 51.2, 64};
    ASSERT_EQ(parts.verticalGrid.size(), 6u);
    ASSERT_EQ(parts.horizontalGrid.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(parts.verticalGrid[i], fifths[i]);
        EXPECT_DOUBLE_EQ(parts.horizontalGrid[i], fifths[i]);
    }
    // The horizontal axis would lie on row 64 = H.
    EXPECT_EQ(parts.verticalAxis, std::vector<double>{0});
    EXPECT_TRUE(parts.horizontalAxis.empty());
    // One segment per pixel column, each running from x to x + 1. Value 0 lies on y = 64, the
    // bottom edge of the plot.
    ASSERT_EQ(parts.curve.size(), 64u);
    for (const Segment& s : parts.curve) {
        EXPECT_EQ(s.colour, PLOT);
        EXPECT_EQ(s.y1, 64);
        EXPECT_EQ(s.y2, 64);
        EXPECT_EQ(s.x2, s.x1 + 1);
    }
    EXPECT_TRUE(parts.bar.empty());
    ASSERT_EQ(parts.border.size(), 1u);
    // A stroke of 2 reaches one pixel to either side of its line, so the rectangle is inset by 1
    // to keep the whole border inside the 64 pixels.
    EXPECT_EQ(parts.border[0].x1, 1);
    EXPECT_EQ(parts.border[0].x2, 63);
    EXPECT_EQ(parts.border[0].stroke, 2);

    const auto plot = InterfaceMGraph::render();
    ASSERT_EQ(plot->getWidth(), 64);
    ASSERT_EQ(plot->getHeight(), 64);
    // The point (30, 30) lies between the grid lines at 25.6 and 38.4 and off the curve, so it
    // shows the plain background, fully opaque.
    EXPECT_EQ(plot->getPixel32(30, 30), 0xFF263248u);
}

TEST(InterfaceMGraph, TheEditorsSettingsPlaceEveryPart) {
    editorSettings();
    colourEachPart();
    auto parts = partsOf(256, 84);
    // 3.2 / 0.1 gives 32 gaps of 0.1 * 80 = 8 pixels.
    EXPECT_EQ(parts.verticalGrid, steps(32, 8));
    // (1.1 − (−0.1)) / 0.1 is 12.000000000000002: twelve rows of 7.
    EXPECT_EQ(parts.horizontalGrid, steps(12, 7));
    ASSERT_EQ(parts.verticalAxis.size(), 1u);
    // Both axes mark zero: x = 0 is 0.1 * 80 = 8 from the left, and y = 0 is 0.1 * 70 = 7 above
    // the bottom, so 84 - 7 = 77.
    EXPECT_DOUBLE_EQ(parts.verticalAxis[0], 8);
    ASSERT_EQ(parts.horizontalAxis.size(), 1u);
    EXPECT_DOUBLE_EQ(parts.horizontalAxis[0], 77);
    // The curve covers x from 0 to 3, which is columns 8 to 248. That makes 240 segments, the last
    // of which starts at 247.
    ASSERT_EQ(parts.curve.size(), 240u);
    EXPECT_EQ(parts.curve.front().x1, 8);
    EXPECT_EQ(parts.curve.back().x1, 247);
    // The colour changes at x = 1, column 8 + 80 = 88. The segment starting exactly there still
    // has the first colour.
    for (const Segment& s : parts.curve) EXPECT_EQ(s.colour, s.x1 <= 88 ? PLOT : PLT2) << s.x1;
    EXPECT_TRUE(parts.bar.empty());

    struct BarCase {
        double obar;
        std::vector<double> at;
    };
    // The bar stands at 8 + 80 * obar, so 1.5 gives 128. It is drawn for 0 to 3 with both ends
    // included; -0.05 is left out although the plotted range starts at -0.1.
    for (const BarCase& c : std::vector<BarCase>{{0, {8}}, {3, {248}}, {3.0001, {}}, {-0.05, {}}, {1.5, {128}}}) {
        InterfaceMGraph::state().obar = c.obar;
        parts = partsOf(256, 84);
        // ASSERT ends the test on a wrong count, before parts.bar[0] could be read from an empty
        // vector.
        ASSERT_EQ(parts.bar.size(), c.at.size()) << c.obar;
        if (!c.at.empty()) {
            EXPECT_NEAR(parts.bar[0], c.at[0], 1e-9) << c.obar;
        }
    }
}

TEST(InterfaceMGraph, CurveValuesAreHeldToZeroAndOne) {
    editorSettings();
    colourEachPart();
    auto& p = InterfaceMGraph::state();
    p.a = 2;
    p.d = -0.5;
    // Value 1 lies 1.1 of the 1.2 units up, so its row is (1 - 1.1 / 1.2) * 84, about 7. Value 0
    // is row 77, the same as the horizontal axis.
    const double rowOfOne = (1 - (1 - p.y_min) / (p.y_max - p.y_min)) * 84;
    for (const Segment& s : partsOf(256, 84).curve) {
        // The segment from 88 starts on the first piece and ends on the second.
        EXPECT_DOUBLE_EQ(s.y1, s.x1 <= 88 ? rowOfOne : 77) << s.x1;
        EXPECT_DOUBLE_EQ(s.y2, s.x1 < 88 ? rowOfOne : 77) << s.x1;
    }
}

TEST(InterfaceMGraph, GridLinesDependOnlyOnTheirCount) {
    colourEachPart();
    auto& p = InterfaceMGraph::state();
    // The range is still one unit wide, so there are five gaps again. Lines at multiples of 0.2
    // would begin at (0.2 - 0.05) * 64 = 9.6; the expected 12.8 shows that they are counted from
    // the left edge instead.
    p.x_min = 0.05, p.x_max = 1.05;
    auto parts = partsOf(64, 64);
    ASSERT_EQ(parts.verticalGrid.size(), 6u);
    EXPECT_DOUBLE_EQ(parts.verticalGrid[1], 12.8);
    EXPECT_DOUBLE_EQ(parts.verticalGrid[5], 64);

    // A reversed range gives a negative number of gaps, hence no vertical lines at all.
    p.x_min = 1, p.x_max = 0;
    EXPECT_TRUE(partsOf(64, 64).verticalGrid.empty());
}

TEST(InterfaceMGraph, LinesWithoutAFinitePositionAreSkipped) {
    colourEachPart();
    auto& p = InterfaceMGraph::state();
    struct Case {
        const char* name;
        double xMin, xMax, yMin, yMax, xSpacing, ySpacing, a;
        std::size_t vertical, horizontal;
    };
    const double nan = std::nan("");
    // Width and height are handled apart: a zero range in one direction removes that direction's
    // lines while the other keeps its six.
    const std::vector<Case> cases = {
        // A zero range: the one grid line lies at 0 / 0, the axis at 0 / 0.
        {"zero x range", 0.5, 0.5, 0, 1, 0.2, 0.2, 0, 0, 6},
        {"zero y range", 0, 1, 0.5, 0.5, 0.2, 0.2, 0, 6, 0},
        // A spacing of 1e-300 asked for 2^31 lines.
        {"tiny spacing", 0, 1, 0, 1, 1e-300, 1e-300, 0, 0, 0},
        {"zero spacing", 0, 1, 0, 1, 0, 0, 0, 0, 0},
        {"spacing above the range", 0, 1, 0, 1, 2, 2, 0, 0, 0},
        {"NaN coefficient", 0, 1, 0, 1, 0.2, 0.2, nan, 6, 6},
    };
    for (const auto& c : cases) {
        // The parameters outlive an iteration, so each case sets all seven fields it works with
        // and doesn't depend on the one before.
        p.x_min = c.xMin, p.x_max = c.xMax, p.y_min = c.yMin, p.y_max = c.yMax;
        p.x_spacing = c.xSpacing, p.y_spacing = c.ySpacing, p.a = c.a;
        const auto parts = partsOf(64, 64);
        EXPECT_EQ(parts.verticalGrid.size(), c.vertical) << c.name;
        EXPECT_EQ(parts.horizontalGrid.size(), c.horizontal) << c.name;
        if (std::isnan(c.a)) {
            EXPECT_TRUE(parts.curve.empty()) << c.name;
        }
        // Skipped lines must not cost the plot itself: render still returns a bitmap of the full
        // width.
        EXPECT_EQ(InterfaceMGraph::render()->getWidth(), 64) << c.name;
    }
}

TEST(InterfaceMGraph, SidesAreCutOrRefused) {
    auto& p = InterfaceMGraph::state();
    // No curve column falls in 0..3: a long side draws six grid lines, not thousands of segments.
    p.x_min = 5, p.x_max = 6;
    struct Case {
        std::int32_t width, height;
        int expectedWidth, expectedHeight;
        std::vector<std::string> trace;
    };
    // A zero or negative side gives a 0 x 0 plot without a message, even if the other side is
    // valid. Above 16384 just the long side is cut, with a warning; exactly 16384 passes silently.
    const std::vector<Case> cases = {
        {0, 64, 0, 0, {}},
        {64, -5, 0, 0, {}},
        {70000, 1, 16384, 1,
         {"WARNING: Plot \"InterfaceMGraph\" of 70000 x 1 pixels is larger than 16384 a side; drawn at 16384 x 1. "
          "Set img_width and img_height to at most 16384."}},
        {16384, 1, 16384, 1, {}},
    };
    for (const auto& c : cases) {
        p.img_width = c.width, p.img_height = c.height;
        // Declared inside the loop, so the lines compared below come from this one render call.
        testsupport::TraceRecorder trace;
        // A refused size gives an empty bitmap, not a null pointer, and the checks below
        // dereference it on that basis.
        const auto plot = InterfaceMGraph::render();
        EXPECT_EQ(plot->getWidth(), c.expectedWidth) << c.width << " x " << c.height;
        EXPECT_EQ(plot->getHeight(), c.expectedHeight) << c.width << " x " << c.height;
        EXPECT_EQ(trace.lines, c.trace) << c.width << " x " << c.height;
    }
}

TEST(InterfaceMGraph, APlotsPixelsShowEachPartOverTheOnesBefore) {
    editorSettings();
    colourEachPart();
    const auto plot = InterfaceMGraph::render();
    // Row 30 crosses no grid row: the border's two columns on the left and one on the right,
    // the axis over the grid line at 8, the background between.
    const std::vector<std::pair<int, std::uint32_t>> row30 = {
        {0, 0xFF000000u | BORD}, {1, 0xFF000000u | BORD}, {7, 0xFF000000u | AXES},
        {8, 0xFF000000u | AXES}, {10, 0xFF263248u},        {255, 0xFF000000u | BORD},
    };
    for (auto [x, argb] : row30) EXPECT_EQ(plot->getPixel32(x, 30), argb) << x;

    // A later change draws only into the next plot.
    InterfaceMGraph::state().back_color = 0x00FF00;
    // The first plot keeps its pixels because render draws into a bitmap of its own each time.
    // Callers may therefore hold on to a plot while the shared parameters change.
    EXPECT_EQ(plot->getPixel32(10, 30), 0xFF263248u);
    EXPECT_EQ(InterfaceMGraph::render()->getPixel32(10, 30), 0xFF00FF00u);
}

TEST(InterfaceMGraph, TheDrawingCallsIgnoreANullBitmap) {
    // There is nothing to compare for a null bitmap: the two calls pass by returning.
    InterfaceMGraph::drawLine(nullptr, 0, 0, 5, 5, 0xFFFFFF, 1);
    InterfaceMGraph::drawRectangle(nullptr, 0, 0, 5, 5, 0xFFFFFF, 1);
    auto bitmap = std::make_shared<platform::display::BitmapData>(4, 4, true, 0);
    // The bitmap starts fully transparent, so a pixel that still reads 0 shows that the line with
    // an infinite end drew nothing.
    InterfaceMGraph::drawLine(bitmap, 0, 2, std::numeric_limits<double>::infinity(), 2, 0xFFFFFF, 2);
    EXPECT_EQ(bitmap->getPixel32(1, 1), 0u);
    // The same line with a finite end is the counter-check. With stroke 2 around y = 2 it covers
    // rows 1 and 2, so pixel (1, 1) would have changed above if the line had been drawn.
    InterfaceMGraph::drawLine(bitmap, 0, 2, 4, 2, 0xFFFFFF, 2);
    EXPECT_EQ(bitmap->getPixel32(1, 1), 0xFFFFFFFFu);
}

TEST(InterfaceMGraph, TheManagersPlotOperationsSetTheSharedParameters) {
    platform::core::ClassRegistry registry;
    platform::core::ClassInfo manager("InterfaceManagerStandIn", typeid(int), nullptr, &registry);
    InterfaceMGraph::addPlotOperations(manager);
    // The arguments come as an integer, a double and a string on purpose: the string "0.25" has to
    // arrive as the number 0.25.
    platform::core::DynamicArray width{32}, spacing{0.5}, coefficient{"0.25"}, none;
    manager.callStatic("set_img_width", width);
    manager.callStatic("set_x_spacing", spacing);
    manager.callStatic("set_f", coefficient);
    EXPECT_EQ(InterfaceMGraph::state().img_width, 32);
    EXPECT_EQ(InterfaceMGraph::state().x_spacing, 0.5);
    EXPECT_EQ(InterfaceMGraph::state().f, 0.25);
    const auto plot = manager.callStatic("renderMGraph", none).getObjectAs<platform::display::BitmapData>();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->getWidth(), 32);
    // The class's own fields by name read the same parameters.
    EXPECT_EQ(platform::core::ClassRegistry::find("InterfaceMGraph")->getStatic("img_width").getInt(), 32);
}

TEST(InterfaceMGraph, TheRegisteredManagerCarriesThePlotOperations) {
    const auto* manager = platform::core::ClassRegistry::find("InterfaceManager");
    ASSERT_NE(manager, nullptr);
    platform::core::DynamicArray height{12}, none;
    // The setter called through the real manager must land in the same shared state, which the
    // next line reads directly.
    manager->callStatic("set_img_height", height);
    EXPECT_EQ(InterfaceMGraph::state().img_height, 12);
    EXPECT_NE(manager->callStatic("renderMGraph", none).getObjectAs<platform::display::BitmapData>(), nullptr);
}

}  // namespace
