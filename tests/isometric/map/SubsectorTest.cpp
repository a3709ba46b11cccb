// Subsectors: cells taken once, the grid box grown from its cells, the six-cornered outline and
// the six pseudo-walls along the box. Map of 32 x 16 tiles, view box 10 x 7, sector corner (0, 0, 0).
#include "../light/IsoWallFixture.h"

#include "isometric/render/PsuedoWall.h"
#include "isometric/map/Subsector.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using isotest::WallWorld;

// Members are initialised in the order declared: the floor needs w, and the subsector needs both
// the sector and the floor, so this order must stay.
struct Sub : ::testing::Test {
    WallWorld w{{0, 0, 0}};
    std::shared_ptr<Wall> floor = w.wall({}, {0, 0, 1});
    std::shared_ptr<Subsector> sub = Subsector::make(w.sector, floor);
};

TEST_F(Sub, ConstructionLinksTheFloorAndStartsEmpty) {
    EXPECT_EQ(floor->subsector.lock(), sub);
    EXPECT_EQ(sub->owner.lock(), w.sector);
    EXPECT_EQ(sub->layerIndex, -1);
    // The box starts inside out, with minimum above maximum, so the first cell added replaces all
    // six limits.
    EXPECT_EQ((std::array<int, 6>{sub->min_x, sub->min_y, sub->min_z, sub->max_x, sub->max_y, sub->max_z}),
              (std::array<int, 6>{99999999, 99999999, 99999999, -99999999, -99999999, -99999999}));
}

TEST_F(Sub, OneCellGivesItsBoxAndCentre) {
    sub->addNode(w.cell(2, 3, 1));
    sub->finalize();
    // x follows the column and y the row, in tiles of 32: column 3 gives 96..128 and row 2 gives
    // 64..96. Level 1 gives z 16..32. The centre is the midpoint, for example (96 + 128) / 2 =
    // 112.
    EXPECT_EQ((std::array<int, 6>{sub->min_x, sub->max_x, sub->min_y, sub->max_y, sub->min_z, sub->max_z}),
              (std::array<int, 6>{96, 128, 64, 96, 16, 32}));
    EXPECT_EQ((std::array<int, 3>{sub->center_x, sub->center_y, sub->center_z}), (std::array<int, 3>{112, 80, 24}));
}

TEST_F(Sub, ACellIsTakenOnce) {
    auto cell = w.cell(2, 3, 1);
    sub->addNode(cell);
    sub->addNode(cell);
    EXPECT_EQ(sub->nodes.size(), 1u);
    auto other = Subsector::make(w.sector, w.wall({}, {0, 0, 1}));
    // The cell remembers its first subsector, so another one refuses it too. Both refusals report
    // SU00 and neither changes the link.
    other->addNode(cell);
    EXPECT_TRUE(other->nodes.empty());
    EXPECT_EQ(cell->subsector.lock(), sub);
    EXPECT_EQ(isotest::errorCodes(), (std::vector<std::string>{"SU00", "SU00"}));
    EXPECT_EQ(isotest::lastError(), "SU00: node already assigned subsector  MAP=W VG(r,c,l) = (2,3,1)");
}

TEST_F(Sub, NoCellsKeepTheBoxAndCentreTheOrigin) {
    sub->finalize();
    EXPECT_EQ(sub->min_x, 99999999);
    EXPECT_EQ(sub->max_z, -99999999);
    // The untouched limits cancel out, 99999999 + -99999999 = 0, so the centre agrees with their
    // midpoint.
    EXPECT_EQ((std::array<int, 3>{sub->center_x, sub->center_y, sub->center_z}), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(Sub, OutlineFitsItsRectangleWithTheFarCornerHighestAndTheNearLowest) {
    // One cell on level 1 is enough to raise the whole box to z = 32, although the other three
    // columns stop at 16.
    for (auto [r, c, l] : {std::array<int, 3>{1, 1, 0}, {1, 2, 0}, {2, 1, 0}, {2, 2, 0}, {2, 2, 1}}) sub->addNode(w.cell(r, c, l));
    sub->finalize();
    // The corners are relative to the outline's own rectangle, so they span 0 to width and 0 to
    // height.
    const int xs[6] = {sub->s0_x, sub->s1_x, sub->s2_x, sub->s3_x, sub->s4_x, sub->s5_x};
    const int ys[6] = {sub->s0_y, sub->s1_y, sub->s2_y, sub->s3_y, sub->s4_y, sub->s5_y};
    EXPECT_EQ(*std::min_element(xs, xs + 6), 0);
    EXPECT_EQ(*std::min_element(ys, ys + 6), 0);
    EXPECT_EQ(*std::max_element(xs, xs + 6), sub->width);
    EXPECT_EQ(*std::max_element(ys, ys + 6), sub->height);
    EXPECT_EQ(sub->s2_y, 0);
    EXPECT_EQ(sub->s5_y, sub->height);
    // Box 32..96 x 32..96 x 0..32: the left corner at floor level is x = 320 + 32 - 96.
    EXPECT_EQ(sub->x, 256);
    // The distance from the rectangle's left edge to the screen x of the sector corner, 320.
    EXPECT_EQ(sub->origin_x, 320 - 256);
    // The right corner is at 320 + 96 - 32 = 384, and 384 - 256 = 128.
    EXPECT_EQ(sub->width, 128);
    // The ground square of 64 x 64 takes (64 + 64) / 2 = 64 pixels, and the box's own height adds
    // 32.
    EXPECT_EQ(sub->height, 96);
}

TEST_F(Sub, SixPseudoWallsAlongTheBoxAndASecondFinalizeAppendsSixMore) {
    sub->addNode(w.cell(0, 0, 0));
    sub->finalize();
    ASSERT_EQ(sub->psuedoWalls.size(), 6u);
    // The first three normals point along the positive axes and the last three are their opposites
    // in another order: y, x, z.
    const std::array<double, 3> normals[6] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {-1, 0, 0}, {0, 0, -1}};
    for (int k = 0; k < 6; ++k) {
        const PsuedoWall& p = *sub->psuedoWalls[k];
        EXPECT_EQ((std::array<double, 3>{p.nx, p.ny, p.nz}), normals[k]) << k;
        EXPECT_EQ(p.owner.lock(), sub);
    }
    const int x = sub->x, width = sub->width;
    sub->finalize();
    // finalize appends its walls without clearing the list, so a caller that wants six must run it
    // once. The outline is computed anew and stays the same.
    EXPECT_EQ(sub->psuedoWalls.size(), 12u);
    EXPECT_EQ(sub->x, x);
    EXPECT_EQ(sub->width, width);
}

}  // namespace
