// Pseudo-walls: the projection of a subsector box's faces into the map's sector-bitmap frame
// (corners as absolute grid points), their screen boxes, edge vectors and determinant.
#include "../light/IsoWallFixture.h"

#include "isometric/render/PsuedoWall.h"
#include "isometric/map/Subsector.h"

#include <gtest/gtest.h>

namespace {

using isotest::WallWorld;

// The pseudo-walls of the subsector of the cell at column 0, row 0, level 0 (box 0..32, 0..32,
// 0..16); the sector's corner point is not taken off, so it is set away from the origin.
struct OneCell : ::testing::Test {
    OneCell() {
        // The wall handed over has a normal but no planes. The box comes from the added cell, so
        // addNode runs before finalize, and the faces are read only after that.
        sub = Subsector::make(w.sector, w.wall({}, {0, 0, 1}));
        sub->addNode(w.cell(0, 0, 0));
        sub->finalize();
    }
    // Orders count from 1 and the list from 0, so face(3) is psuedoWalls[2]. Order 1 is the face
    // at the largest y, order 3 the one at the largest z.
    const PsuedoWall& face(int order) const { return *sub->psuedoWalls[std::size_t(order - 1)]; }
    WallWorld w{{96, 64, 16}};
    std::shared_ptr<Subsector> sub;
};

// The expected points follow x = 320 + gx - gy and y = 112 + (gx + gy) / 2 - gz. Grid corner (32,
// 0, 16) lands on (320 + 32, 112 + 16 - 16) = (352, 112). The s fields count from the box's upper
// left corner, here (288, 96), so p.x and p.y are added back first.
TEST_F(OneCell, TopFaceProjection) {
    const PsuedoWall& p = face(3);
    EXPECT_EQ((std::array<int, 8>{p.x + p.s0_x, p.y + p.s0_y, p.x + p.s1_x, p.y + p.s1_y, p.x + p.s2_x, p.y + p.s2_y,
                                  p.x + p.s3_x, p.y + p.s3_y}),
              (std::array<int, 8>{320, 96, 352, 112, 320, 128, 288, 112}));
    EXPECT_EQ((std::array<int, 6>{p.x, p.y, p.maxX, p.maxY, p.width, p.height}),
              (std::array<int, 6>{288, 96, 352, 128, 64, 32}));
    EXPECT_EQ((std::array<int, 8>{p.s0_x, p.s0_y, p.s1_x, p.s1_y, p.s2_x, p.s2_y, p.s3_x, p.s3_y}),
              (std::array<int, 8>{32, 0, 64, 16, 32, 32, 0, 16}));
    EXPECT_EQ((std::array<int, 4>{p.b0_x, p.b0_y, p.b1_x, p.b1_y}), (std::array<int, 4>{32, 16, -32, 16}));
    // This is b0_y * b1_x - b0_x * b1_y = 16 * -32 - 32 * 16.
    EXPECT_EQ(p.d, -1024);
    EXPECT_EQ(p.origin_x, 32);
    EXPECT_EQ(p.origin_y, 16);
    EXPECT_EQ((std::array<double, 3>{p.center_x, p.center_y, p.center_z}), (std::array<double, 3>{16, 16, 16}));
}

TEST_F(OneCell, SouthFaceProjection) {
    const PsuedoWall& p = face(1);
    EXPECT_EQ((std::array<int, 8>{p.x + p.s0_x, p.y + p.s0_y, p.x + p.s1_x, p.y + p.s1_y, p.x + p.s2_x, p.y + p.s2_y,
                                  p.x + p.s3_x, p.y + p.s3_y}),
              (std::array<int, 8>{288, 128, 288, 112, 320, 128, 320, 144}));
    EXPECT_EQ((std::array<int, 4>{p.x, p.y, p.maxX, p.maxY}), (std::array<int, 4>{288, 112, 320, 144}));
    // Here the edges are b0 = (0, -16) and b1 = (32, 16), which gives -16 * 32 - 0 * 16 = -512.
    EXPECT_EQ(p.d, -512);
}

// The inverse mapping: a screen point (relative to the box) to face parameters and on to the grid.
TEST_F(OneCell, BoxCentresMapBackToTheFacesCentres) {
    struct Case {
        int order;
        double px, py;  // relative to the box
        double s, t;
        std::array<double, 3> grid;
    };
    const Case cases[] = {
        {3, 32, 16, 0.5, 0.5, {16, 16, 16}},  // top: the box's centre
        {1, 16, 16, 0.5, 0.5, {16, 32, 8}},   // y = max_y
    };
    for (const auto& c : cases) {
        const PsuedoWall& p = face(c.order);
        // For the south face the box point (16, 16) is corner 0 at (0, 16) plus half of (0, -16)
        // and half of (32, 16), hence s = t = 0.5.
        const double s = p.reverse_s(c.px, c.py), t = p.reverse_t(c.px, c.py);
        EXPECT_DOUBLE_EQ(s, c.s) << c.order;
        EXPECT_DOUBLE_EQ(t, c.t) << c.order;
        EXPECT_EQ((std::array<double, 3>{p.reverseProjectionX(s, t), p.reverseProjectionY(s, t),
                                         p.reverseProjectionZ(s, t)}),
                  c.grid)
            << c.order;
    }
}

TEST_F(OneCell, CornersOfEveryFaceMapToTheUnitSquaresCorners) {
    for (int order = 1; order <= 6; ++order) {
        const PsuedoWall& p = face(order);
        const std::array<std::array<double, 4>, 3> corners{{
            {double(p.s0_x), double(p.s0_y), 0, 0},
            {double(p.s1_x), double(p.s1_y), 1, 0},
            {double(p.s3_x), double(p.s3_y), 0, 1},
        }};
        // Corner 2 has no row because the mapping is affine and three corners already fix it. The
        // small tolerance leaves room for the division by the determinant.
        for (const auto& [px, py, s, t] : corners) {
            EXPECT_NEAR(p.reverse_s(px, py), s, 1e-12) << order;
            EXPECT_NEAR(p.reverse_t(px, py), t, 1e-12) << order;
        }
        // Corner 1 in the grid.
        EXPECT_EQ((std::array<double, 3>{p.reverseProjectionX(1, 0), p.reverseProjectionY(1, 0),
                                         p.reverseProjectionZ(1, 0)}),
                  (std::array<double, 3>{p.v1_x, p.v1_y, p.v1_z}))
            << order;
    }
}

TEST(PsuedoWallFrame, EveryFaceOfAnEvenBoxHasANegativeDeterminant) {
    WallWorld w;
    auto sub = Subsector::make(w.sector, w.wall({}, {0, 0, 1}));
    for (auto [r, c, l] : {std::array<int, 3>{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 1}, {0, 0, 2}}) {
        sub->addNode(w.cell(r, c, l));
    }
    sub->finalize();
    const double dx = 64, dy = 64, dz = 48;
    // Faces k and k + 3 lie opposite each other and share a size. Levels 1 and 2 stand over one
    // cell only, yet the box is 48 high everywhere.
    const double expected[6] = {-dx * dz, -dy * dz, -dx * dy, -dx * dz, -dy * dz, -dx * dy};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(sub->psuedoWalls[k]->d, expected[k]) << k;
}

TEST(PsuedoWallFrame, HalfPixelsAreTruncatedTowardZero) {
    WallWorld w;
    auto sub = Subsector::make(w.sector, nullptr);
    auto p = std::make_shared<PsuedoWall>(sub);
    p->v1_x = 1;  // y = 112 + 0.5
    p->v2_x = 1, p->v2_y = 2;
    p->v3_y = 1;
    // Corner 0 stays at the grid origin, so y is 112 and corner 2 falls on 112 + 1.5 = 113.5.
    // Rounding up would give 113 and 114 instead of 112 and 113.
    p->setVertices();
    EXPECT_EQ(p->y + p->s1_y, 112);
    EXPECT_EQ(p->y + p->s2_y, 113);
    EXPECT_EQ(p->maxY, 113);
}

TEST(PsuedoWallFrame, WithoutAMapNothingIsComputed) {
    auto p = std::make_shared<PsuedoWall>();
    p->v1_x = 50;
    // No subsector was given, so there is no way to a map. The corner at 50 would otherwise show
    // up in both the width and the centre.
    p->setVertices();
    EXPECT_EQ(p->width, 0);
    EXPECT_EQ(p->center_x, 0);
}

}  // namespace
