// Window groups: bounds and centre in cells, the orientation check (WW00), and the two light
// values that grow with each accepted cell up to their bounds.
#include "../actor/IsoActorFixture.h"

#include "isometric/render/DrawStack.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/light/WindowGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using isotest::errorCodes;
using isotest::lastError;

namespace {

// Feeds cells one at a time to a group and checks what each leaves behind. An accepted cell widens
// the bounds, moves the centre and raises both light values; a conflicting one is only appended,
// flagged and reported. The error record is shared between tests, so the constructor clears it
// before each one.
struct WindowGroupTest : ::testing::Test {
    WindowGroupTest() { DrawStack::resetErrors(); }
    static std::shared_ptr<VGraphNode> cell(int type, int r, int c, int l) {
        auto n = std::make_shared<VGraphNode>(r, c);
        n->nodeType = type;
        n->gridr = r;
        n->gridc = c;
        n->gridl = l;
        return n;
    }
    static constexpr int XZ = VGraphNode::NODE_TYPE_WINDOWXZ;
    static constexpr int YZ = VGraphNode::NODE_TYPE_WINDOWYZ;
};

TEST_F(WindowGroupTest, TheFirstCellSetsBoundsCentreAndLightValues) {
    WindowGroup g;
    g.addNode(cell(XZ, 4, 2, 1));
    EXPECT_EQ(g.min_row, 4);
    EXPECT_EQ(g.max_row, 4);
    EXPECT_EQ(g.min_col, 2);
    EXPECT_EQ(g.max_col, 2);
    EXPECT_EQ(g.min_lvl, 1);
    EXPECT_EQ(g.max_lvl, 1);
    // The centre is (min + max + 1) / 2, the middle of the cells and not of their indices: (4 + 4
    // + 1) / 2.
    EXPECT_EQ(g.cen_r, 4.5);
    EXPECT_EQ(g.cen_c, 2.5);
    EXPECT_EQ(g.cen_l, 1.5);
    // After n accepted cells the values are 1 - 0.98^n and 1 - 0.7 * 0.97^n, so one cell gives
    // 0.02 and 1 - 0.679.
    EXPECT_DOUBLE_EQ(g.sectorAmbient, 0.02);
    EXPECT_DOUBLE_EQ(g.fullRadiusPct, 0.321);
    EXPECT_TRUE(g.is_xz);
    EXPECT_FALSE(g.is_yz);

    g.addNode(cell(XZ, 4, 3, 1));
    g.addNode(cell(XZ, 4, 4, 1));
    EXPECT_EQ(g.cen_c, 3.5);
    EXPECT_EQ(g.cen_r, 4.5);
    EXPECT_NEAR(g.sectorAmbient, 0.058808, 1e-15);  // 1 - 0.98^3
    EXPECT_NEAR(g.fullRadiusPct, 1 - 0.7 * std::pow(0.97, 3), 1e-15);
    EXPECT_TRUE(errorCodes().empty());
}

// The YZ cell at row 9 must not reach the bounds or the light values, but it does raise is_yz
// beside is_xz.
TEST_F(WindowGroupTest, AConflictingCellIsKeptButChangesOnlyItsFlag) {
    WindowGroup g;
    g.addNode(cell(XZ, 4, 2, 1));
    const double ambient = g.sectorAmbient;
    g.addNode(cell(YZ, 9, 9, 9));
    EXPECT_EQ(errorCodes(), std::vector<std::string>{"WW00"});
    EXPECT_EQ(lastError(), "WW00: Window xz-yz");
    EXPECT_EQ(g.nodes.size(), 2u);
    EXPECT_EQ(g.max_row, 4);
    EXPECT_EQ(g.sectorAmbient, ambient);
    EXPECT_TRUE(g.is_yz);

    // Both flags set: every further cell, of any type, is refused and only appended.
    for (int type : {XZ, YZ, int(VGraphNode::NODE_TYPE_FLOOR)}) g.addNode(cell(type, 0, 0, 0));
    // One error from the first conflict and one from each of the three later cells.
    EXPECT_EQ(errorCodes().size(), 4u);
    EXPECT_EQ(g.nodes.size(), 5u);
    EXPECT_EQ(g.min_row, 4);
    EXPECT_EQ(g.sectorAmbient, ambient);
}

TEST_F(WindowGroupTest, AnXzCellInAYzGroupConflictsToo) {
    WindowGroup g;
    g.addNode(cell(YZ, 1, 5, 0));
    g.addNode(cell(XZ, 2, 5, 0));
    EXPECT_EQ(errorCodes(), std::vector<std::string>{"WW00"});
    EXPECT_EQ(g.max_row, 1);
    EXPECT_TRUE(g.is_xz);
}

// Such a cell still counts for bounds and light; only the orientation stays open.
TEST_F(WindowGroupTest, ACellOfAnotherTypeInAFreshGroupIsAcceptedWithoutAFlag) {
    WindowGroup g;
    g.addNode(cell(VGraphNode::NODE_TYPE_FLOOR, 2, 3, 0));
    EXPECT_EQ(g.min_row, 2);
    EXPECT_EQ(g.cen_c, 3.5);
    EXPECT_DOUBLE_EQ(g.sectorAmbient, 0.02);
    EXPECT_FALSE(g.is_xz);
    EXPECT_FALSE(g.is_yz);
    EXPECT_TRUE(errorCodes().empty());
}

// 1 - 0.7 * 0.97^n is about 0.6526 at n = 23 and 0.6630 at n = 24, so the 24th cell is the first
// to be cut to 0.66.
TEST_F(WindowGroupTest, TheFullRadiusFractionStopsAtItsBoundOnThe24thCell) {
    WindowGroup g;
    for (int i = 0; i < 23; ++i) g.addNode(cell(XZ, 0, i, 0));
    EXPECT_LT(g.fullRadiusPct, 0.66);
    g.addNode(cell(XZ, 0, 23, 0));
    EXPECT_EQ(g.fullRadiusPct, 0.66);
    for (int i = 24; i < 400; ++i) g.addNode(cell(XZ, 0, i, 0));
    EXPECT_EQ(g.fullRadiusPct, 0.66);
    EXPECT_LT(g.sectorAmbient, 1.0);
    // Columns 0 to 399 give (0 + 399 + 1) / 2, so the centre keeps moving after the fraction has
    // stopped.
    EXPECT_EQ(g.cen_c, 200);
}

TEST_F(WindowGroupTest, ExtremeCellsAndANullCell) {
    WindowGroup g;
    // A null cell is ignored: neither appended nor reported.
    g.addNode(nullptr);
    EXPECT_TRUE(g.nodes.empty());
    EXPECT_TRUE(errorCodes().empty());
    // Cells set by name at the ends of the int range: the centre sums do not overflow.
    const std::int32_t big = std::numeric_limits<std::int32_t>::max();
    g.addNode(cell(XZ, big, big, big));
    EXPECT_EQ(g.min_row, 99999999);  // the start bound is below it
    // The sum is 2247483647, above the int maximum of 2147483647, so it has to be formed in
    // double.
    EXPECT_EQ(g.cen_r, (99999999.0 + big + 1) * 0.5);
}

}  // namespace
