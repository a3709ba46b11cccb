// Walls: the outline from their wall planes (corners, facing, flags, screen box and basis, the
// parameter fields and the per-pixel steps), the sprite-plane outline, the mappings between screen,
// wall parameters and grid, the queries, and the two refusals. The map has tiles of 32 x 16 and a
// view box of 10 x 7 (sector bitmap origin (320, 112)); the sector's corner point is (32, 32, 0).
#include "IsoWallFixture.h"

#include "isometric/map/Tile.h"
#include "platform/core/ClassRegistry.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using isotest::WallWorld;

// Builds walls from planes laid side by side and compares each derived field with numbers worked
// out by hand. The outline is the shared source: setVertices() turns the planes into corners,
// flags, a screen box and a basis, and the mapping checks then read those fields, so it has to run
// before them. Two planes, P over x 64 to 96 and Q over x 96 to 128, serve the tests of this
// fixture, while the later tests build their own world. Refused outlines are checked through the
// recorded error codes.
struct TwoPlanes : ::testing::Test {
    WallWorld w;
    // Members initialise in declaration order, so w and tp must stay above P and Q, whose
    // initialisers use both.
    std::shared_ptr<TilePlane> tp = WallWorld::darkPlane();
    std::shared_ptr<WallPlane> P = w.plane(w.cell(2, 2, 0, VGraphNode::NODE_TYPE_WALL),
                                           {{{64, 64, 0}, {96, 64, 0}, {96, 64, 16}, {64, 64, 16}}}, tp);
    std::shared_ptr<WallPlane> Q = w.plane(w.cell(2, 3, 0, VGraphNode::NODE_TYPE_WALL),
                                           {{{96, 64, 0}, {128, 64, 0}, {128, 64, 16}, {96, 64, 16}}}, tp);
};

// Expects the union of P and Q: the shared edge at x = 96 vanishes and the corners run from (64,
// 64, 0) to (128, 64, 16). Used for both plane orders, so it must hold nothing that depends on the
// order.
void expectFirstCase(const Wall& wl) {
    EXPECT_EQ((std::array<double, 12>{wl.v0_x, wl.v0_y, wl.v0_z, wl.v1_x, wl.v1_y, wl.v1_z, wl.v2_x, wl.v2_y, wl.v2_z,
                                      wl.v3_x, wl.v3_y, wl.v3_z}),
              (std::array<double, 12>{64, 64, 0, 128, 64, 0, 128, 64, 16, 64, 64, 16}));
    EXPECT_EQ((std::array<double, 3>{wl.center_x, wl.center_y, wl.center_z}), (std::array<double, 3>{96, 64, 8}));
    EXPECT_TRUE(wl.faces_player);
    EXPECT_TRUE(wl.visible);
    EXPECT_FALSE(wl.no_redraw);
    EXPECT_FALSE(wl.no_cast);
    EXPECT_FALSE(wl.solid_wall);
    // A grid point lands at 320 + (dx - dy), 112 + (dx + dy) / 2 - z, with dx and dy measured from
    // the sector corner. So (64, 64, 0) gives (320, 144) and (128, 64, 0) gives (384, 176); the
    // top corner (64, 64, 16) sets y to 128.
    EXPECT_EQ((std::array<int, 6>{wl.x, wl.y, wl.maxX, wl.maxY, wl.width, wl.height}),
              (std::array<int, 6>{320, 128, 384, 176, 64, 48}));
    // The sector origin relative to the box: 320 - 320 and 112 - 128.
    EXPECT_EQ(wl.origin_x, 0);
    EXPECT_EQ(wl.origin_y, -16);
    // Screen corners are relative to the box, so adding x and y gives back the screen point: s1 is
    // (384 - 320, 176 - 128).
    EXPECT_EQ((std::array<int, 8>{wl.s0_x, wl.s0_y, wl.s1_x, wl.s1_y, wl.s2_x, wl.s2_y, wl.s3_x, wl.s3_y}),
              (std::array<int, 8>{0, 16, 64, 48, 64, 32, 0, 0}));
    // The basis is s1 - s0 and s3 - s0, the screen edges along the wall and up it.
    EXPECT_EQ((std::array<int, 4>{wl.b0_x, wl.b0_y, wl.b1_x, wl.b1_y}), (std::array<int, 4>{64, 32, 0, -16}));
    // d = b0_y * b1_x - b0_x * b1_y = 0 + 64 * 16. The offsets fold s0 in: q1 = s0_x * b1_y - s0_y
    // * b1_x = 0, and q2 = b0_x * s0_y - b0_y * s0_x = 64 * 16.
    EXPECT_EQ(wl.d, 1024);
    EXPECT_EQ(wl.q1, 0);
    EXPECT_EQ(wl.q2, 1024);
    EXPECT_EQ((std::array<double, 6>{wl.gb1_x, wl.gb1_y, wl.gb1_z, wl.gb2_x, wl.gb2_y, wl.gb2_z}),
              (std::array<double, 6>{64, 0, 0, 0, 0, 16}));
    EXPECT_EQ((std::array<double, 8>{wl.px0, wl.py0, wl.px1, wl.py1, wl.px2, wl.py2, wl.px3, wl.py3}),
              (std::array<double, 8>{0, 0, 1, 0, 1, 1, 0, 1}));
    EXPECT_EQ((std::array<double, 4>{wl.pb1_x, wl.pb1_y, wl.pb2_x, wl.pb2_y}), (std::array<double, 4>{1, 0, 0, 1}));
    // One over the grid length of each edge: 1/64 along the wall and 1/16 up it.
    EXPECT_EQ(wl.ds, 0.015625);
    EXPECT_EQ(wl.dt, 0.0625);
}

TEST_F(TwoPlanes, OutlineAndMappingsOfTwoPlanesSideBySide) {
    auto wl = w.wall({P, Q}, {0, 1, 0});
    wl->setVertices();
    expectFirstCase(*wl);
    // Box pixel (32, 24) is the middle of the wall. s = (q1 + 24 * b1_x - 32 * b1_y) / d = 512 /
    // 1024, and t = (q2 + 32 * b0_y - 24 * b0_x) / d = (1024 + 1024 - 1536) / 1024.
    EXPECT_EQ(wl->reverse_s(32, 24), 0.5);
    EXPECT_EQ(wl->reverse_t(32, 24), 0.5);
    // The way back to the grid is v0 + s * gb1 + t * gb2, so the halves give x = 64 + 32, the same
    // point as the wall's centre.
    EXPECT_EQ(wl->reverseProjectionX(0.5, 0.5), 96);
    EXPECT_EQ(wl->reverseProjectionY(0.5, 0.5), 64);
    EXPECT_EQ(wl->reverseProjectionZ(0.5, 0.5), 8);
    // The static forms take the offset, the other edge and d as arguments and must agree with the
    // members.
    EXPECT_EQ(Wall::reverse_s2(32, 24, wl->q1, wl->b1_x, wl->b1_y, wl->d), 0.5);
    EXPECT_EQ(Wall::reverse_t2(32, 24, wl->q2, wl->b0_x, wl->b0_y, wl->d), 0.5);
    EXPECT_TRUE(isotest::errorCodes().empty());
}

TEST_F(TwoPlanes, PlaneOrderDoesNotChangeTheWall) {
    auto wl = w.wall({Q, P}, {0, 1, 0});
    wl->setVertices();
    expectFirstCase(*wl);
}

// Each row changes one condition against a textured, facing wall with the dark plane. An
// untextured plane hides the whole wall though it still faces the player, and no_cast on a single
// plane is enough to mark the wall.
TEST_F(TwoPlanes, FacingTexturesAndFlags) {
    struct Case {
        const char* what;
        double ny;
        bool qTextured;
        int model;
        bool qNoCast;
        bool faces, visible, noRedraw, solid, noCast;
    };
    const Case cases[] = {
        {"facing away", -1, true, 11, false, false, false, true, false, false},
        {"Q untextured", 1, false, 11, false, true, false, true, false, false},
        {"model 5: no dark image", 1, true, 5, false, true, true, false, true, false},
        {"no_cast on Q only", 1, true, 11, true, true, true, false, false, true},
    };
    for (const auto& c : cases) {
        auto tp = c.model == 11 ? WallWorld::darkPlane() : WallWorld::tilePlane(c.model, {WallWorld::bitmap(2, 2, 0xFF000000u)});
        // P and Q outlive the loop pass, so each row sets the textures and Q's no_cast anew;
        // otherwise a row would inherit the state of the one before.
        P->tilePlane = std::make_shared<TilePlaneInstance>(tp);
        Q->tilePlane = c.qTextured ? std::make_shared<TilePlaneInstance>(tp) : nullptr;
        Q->no_cast = c.qNoCast;
        // A new wall for each row is needed, because no_cast once raised survives later outlines.
        auto wl = w.wall({P, Q}, {0, c.ny, 0});
        wl->setVertices();
        EXPECT_EQ(wl->faces_player, c.faces) << c.what;
        EXPECT_EQ(wl->visible, c.visible) << c.what;
        EXPECT_EQ(wl->no_redraw, c.noRedraw) << c.what;
        EXPECT_EQ(wl->solid_wall, c.solid) << c.what;
        EXPECT_EQ(wl->no_cast, c.noCast) << c.what;
    }
}

// setVertices() raises no_cast but does not lower it, so clearing the plane's flag and outlining
// again leaves the wall marked.
TEST_F(TwoPlanes, FlagsRaisedByAnEarlierOutlineStay) {
    Q->no_cast = true;
    auto wl = w.wall({P, Q}, {0, 1, 0});
    wl->setVertices();
    ASSERT_TRUE(wl->no_cast);
    Q->no_cast = false;
    wl->setVertices();
    EXPECT_TRUE(wl->no_cast);
    EXPECT_TRUE(wl->visible);  // assigned anew
}

// setVertices2() projects the corners without subtracting the sector corner (32, 32, 0). That adds
// (32 + 32) / 2 = 32 to the screen y and nothing to x, so the box moves down while the
// box-relative corners, basis and d stay the same.
TEST_F(TwoPlanes, SpritePlaneOutlineTakesTheCornersAsTheyAre) {
    auto wl = w.wall({P, Q}, {0, 1, 0});
    wl->setVertices();
    // Kept to show that the second outline leaves the parameter fields of the first alone.
    const double ds = wl->ds, dt = wl->dt, q1 = wl->q1, q2 = wl->q2, gb1 = wl->gb1_x, px1 = wl->px1;
    // Both flags start opposite to the expected result, so the checks below prove that
    // setVertices2() writes them.
    wl->visible = true;
    wl->no_redraw = false;
    wl->setVertices2();
    EXPECT_EQ((std::array<int, 8>{wl->s0_x, wl->s0_y, wl->s1_x, wl->s1_y, wl->s2_x, wl->s2_y, wl->s3_x, wl->s3_y}),
              (std::array<int, 8>{0, 16, 64, 48, 64, 32, 0, 0}));
    EXPECT_EQ((std::array<int, 4>{wl->b0_x, wl->b0_y, wl->b1_x, wl->b1_y}), (std::array<int, 4>{64, 32, 0, -16}));
    EXPECT_EQ(wl->d, 1024);
    EXPECT_EQ(wl->y, 160);
    EXPECT_EQ(wl->maxY, 208);
    EXPECT_EQ(wl->origin_y, -48);
    EXPECT_FALSE(wl->visible);
    EXPECT_TRUE(wl->no_redraw);
    EXPECT_TRUE(wl->faces_player);
    EXPECT_EQ((std::array<double, 6>{wl->ds, wl->dt, wl->q1, wl->q2, wl->gb1_x, wl->px1}),
              (std::array<double, 6>{ds, dt, q1, q2, gb1, px1}));
}

// The floor's plane passes through the grid origin, so its corner vectors are linearly dependent
// and a 3 x 3 system made from them alone has no inverse. The parameter fields must still come out
// finite and exact.
TEST(WallOutline, FloorAtLevelZeroIsSolvedThroughTheShift) {
    WallWorld w({0, 0, 0});
    auto tp = WallWorld::tilePlane(TilePlane::MODEL_0, {WallWorld::bitmap(2, 2, 0xFF102030u)});
    auto a = w.plane(w.cell(0, 0, 0), {{{0, 0, 0}, {32, 0, 0}, {32, 32, 0}, {0, 32, 0}}}, tp);
    auto b = w.plane(w.cell(0, 1, 0), {{{32, 0, 0}, {64, 0, 0}, {64, 32, 0}, {32, 32, 0}}}, tp);
    auto wl = w.wall({a, b}, {0, 0, 1});
    wl->setVertices();
    EXPECT_EQ((std::array<double, 12>{wl->v0_x, wl->v0_y, wl->v0_z, wl->v1_x, wl->v1_y, wl->v1_z, wl->v2_x, wl->v2_y,
                                      wl->v2_z, wl->v3_x, wl->v3_y, wl->v3_z}),
              (std::array<double, 12>{0, 0, 0, 64, 0, 0, 64, 32, 0, 0, 32, 0}));
    EXPECT_TRUE(wl->visible);
    EXPECT_TRUE(wl->no_redraw);  // light model 0
    EXPECT_TRUE(wl->solid_wall);
    EXPECT_EQ((std::array<int, 6>{wl->x, wl->y, wl->maxX, wl->maxY, wl->width, wl->height}),
              (std::array<int, 6>{288, 112, 384, 160, 96, 48}));
    EXPECT_EQ(wl->origin_x, 32);
    EXPECT_EQ(wl->origin_y, 0);
    EXPECT_EQ((std::array<int, 8>{wl->s0_x, wl->s0_y, wl->s1_x, wl->s1_y, wl->s2_x, wl->s2_y, wl->s3_x, wl->s3_y}),
              (std::array<int, 8>{32, 0, 96, 32, 64, 48, 0, 16}));
    EXPECT_EQ((std::array<int, 4>{wl->b0_x, wl->b0_y, wl->b1_x, wl->b1_y}), (std::array<int, 4>{64, 32, -32, 16}));
    // The sign follows the turn of the edges: 32 * -32 - 64 * 16 = -2048. The offsets carry signs
    // too, with q1 = 32 * 16 and q2 = 0 - 32 * 32.
    EXPECT_EQ(wl->d, -2048);
    EXPECT_EQ(wl->q1, 512);
    EXPECT_EQ(wl->q2, -1024);
    EXPECT_EQ(wl->ds, 0.015625);
    EXPECT_EQ(wl->dt, 0.03125);
}

// This plane also holds the origin, but stands upright with x = y. Every corner has x - y = 0, so
// the wall shrinks to screen column 320, yet its parameter corners must remain the unit square.
TEST(WallOutline, DiagonalWallThroughTheOriginIsSolvedInItsPlane) {
    WallWorld w({0, 0, 0});
    auto tp = WallWorld::darkPlane();
    auto a = w.plane(w.cell(0, 0, 0), {{{0, 0, 0}, {32, 32, 0}, {32, 32, 16}, {0, 0, 16}}}, tp);
    auto b = w.plane(w.cell(1, 1, 0), {{{32, 32, 0}, {64, 64, 0}, {64, 64, 16}, {32, 32, 16}}}, tp);
    const double r = std::sqrt(0.5);
    auto wl = w.wall({a, b}, {r, -r, 0});
    wl->setVertices();
    EXPECT_EQ((std::array<double, 12>{wl->v0_x, wl->v0_y, wl->v0_z, wl->v1_x, wl->v1_y, wl->v1_z, wl->v2_x, wl->v2_y,
                                      wl->v2_z, wl->v3_x, wl->v3_y, wl->v3_z}),
              (std::array<double, 12>{0, 0, 0, 64, 64, 0, 64, 64, 16, 0, 0, 16}));
    EXPECT_EQ((std::array<double, 8>{wl->px0, wl->py0, wl->px1, wl->py1, wl->px2, wl->py2, wl->px3, wl->py3}),
              (std::array<double, 8>{0, 0, 1, 0, 1, 1, 0, 1}));
    EXPECT_EQ(wl->x, 320);
    EXPECT_EQ(wl->maxY, 176);
}

// A null plane array and an empty one give different codes, and the number in brackets is the
// wall's id. The preset x and visible must survive, so the refusal has to come before the first
// write.
TEST(WallOutline, NoPlanesIsRefusedAndChangesNothing) {
    WallWorld w;
    struct Case {
        bool null;
        const char* code;
        const char* message;
    };
    for (const Case c : {Case{true, "WA00", "WA00: Null wallPlanes array. (7)"},
                         Case{false, "WA01", "WA01: No length wallPlanes array. (7)"}}) {
        DrawStack::resetErrors();
        auto wl = std::make_shared<Wall>(w.sector);
        wl->id = 7;
        wl->x = 5;
        wl->visible = true;
        // The null can only be set here through the member's name; the other case keeps the array
        // the new wall starts with, which is not null.
        platform::core::Dynamic self(wl);
        if (c.null) platform::core::setMember(self, "wallPlanes", platform::core::Dynamic());
        EXPECT_EQ(platform::core::getMember(self, "wallPlanes").isNull(), c.null);
        wl->setVertices();
        EXPECT_EQ(isotest::errorCodes(), std::vector<std::string>{c.code});
        EXPECT_EQ(isotest::lastError(), c.message);
        EXPECT_EQ(wl->x, 5);
        EXPECT_TRUE(wl->visible);
    }
}

// The first check fails on visibility alone, since a new wall is not visible. Stairs count as
// floor, air does not.
TEST(WallQueries, FloorTypeNeedsVisibleAndAFloorNodeType) {
    Wall wl;
    wl.nodeType = VGraphNode::NODE_TYPE_FLOOR;
    EXPECT_FALSE(wl.isFloorType());
    wl.visible = true;
    EXPECT_TRUE(wl.isFloorType());
    wl.nodeType = VGraphNode::NODE_TYPE_STAIRS;
    EXPECT_TRUE(wl.isFloorType());
    wl.nodeType = VGraphNode::NODE_TYPE_AIR;
    EXPECT_FALSE(wl.isFloorType());
}

TEST(WallQueries, PseudoFloorLooksAtTheTilesOfThePlanesCells) {
    WallWorld w;
    auto bare = w.plane(w.cell(0, 0, 0), {{{0, 0, 0}, {32, 0, 0}, {32, 32, 0}, {0, 32, 0}}}, nullptr);
    auto tiled = w.cell(0, 1, 0);
    tiled->tile = std::make_shared<Tile>(1);
    auto other = w.plane(tiled, {{{32, 0, 0}, {64, 0, 0}, {64, 32, 0}, {32, 32, 0}}}, nullptr);
    auto wl = w.wall({bare, other}, {0, 0, 1});
    // Only the second cell is given a tile here, and flagging it alone turns the answer true: one
    // flagged cell suffices.
    EXPECT_FALSE(wl->psuedoFloor());
    tiled->tile->psuedoFloor = true;
    EXPECT_TRUE(wl->psuedoFloor());
}

// The notice is traced on each call, not just the first, and the result is -1.
TEST(WallQueries, GetLayerIsDeprecatedEveryTime) {
    testsupport::TraceRecorder trace;
    Wall wl;
    EXPECT_EQ(wl.getLayer(), -1);
    EXPECT_EQ(wl.getLayer(), -1);
    EXPECT_EQ(trace.count("getLayer( ) deprecated"), 2);
}

TEST(WallConstruction, DefaultsAndTheScreenSizedBox) {
    testsupport::BareEngine bare;
    Wall wl;
    EXPECT_EQ(wl.id, -1);
    EXPECT_EQ(wl.layerIndex, -1);
    EXPECT_EQ(wl.drawStackPosition, -1);
    // Starts true, and setVertices() is what lowers it for walls with a dark image.
    EXPECT_TRUE(wl.solid_wall);
    EXPECT_FALSE(wl.wallFaces.has_value());
    EXPECT_EQ(wl.width, com::quorbel::behavior::Script::getScreenWidth());
    EXPECT_EQ(wl.maxY, com::quorbel::behavior::Script::getScreenHeight());
    EXPECT_EQ(Wall::SH_TOLERANCE_MAX, 0.999);
}

}  // namespace
