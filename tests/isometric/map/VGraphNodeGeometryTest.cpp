// The faces each structure type builds on a map cell: corners in grid pixels, slots, images and
// flags, collision kinds, plane coordinates, and normals that face away from the solid.
#include "isometric/map/CollisionPlane.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/DrawStack.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/SpritePlane.h"
#include "isometric/render/SpritePlaneInstance.h"
#include "isometric/map/Tile.h"
#include "isometric/map/TilePlaneInstance.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/map/WallPlane.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using N = VGraphNode;
using Corner = std::array<double, 3>;

// A cell at (r, c, l) of a map with tile size t and depth d, with a tile without flags.
struct Cell {
    // Held here as well, so the map lives as long as the cell under test whatever kind of
    // reference the node keeps to it.
    std::shared_ptr<MapNode> map = std::make_shared<MapNode>("G");
    std::shared_ptr<VGraphNode> n;
    // With the defaults a cell spans x from 32·c, y from 32·r and z from 16·l, so column 3 starts
    // at x = 96 and level 2 at z = 32. The expected corners below are worked out this way.
    Cell(int r, int c, int l, int t = 32, int d = 16) {
        map->tileSize = t;
        map->tileDepth = d;
        n = std::make_shared<VGraphNode>(r, c, map);
        // The constructor takes row, column and map but no level, so gridl is the one place where
        // l reaches the node. Without it the expected heights above level 0 would not come out.
        n->gridr = r, n->gridc = c, n->gridl = l;
        n->tile = std::make_shared<Tile>(1);
        // Starts each cell with an empty error list, so a later check of errorCodes sees what the
        // builder under test reported and nothing left by an earlier case.
        DrawStack::resetErrors();
    }
    // Every image slot filled with its own instance.
    void images() {
        // Shared pointers compare by address, so six separate instances let a test tell a face
        // that took the wrong slot's image from one that took the right one.
        for (auto* p : {&n->xyPlane, &n->xzPlane, &n->yzPlane, &n->xy2Plane, &n->xz2Plane, &n->yz2Plane})
            *p = std::make_shared<TilePlaneInstance>();
    }
    // Keeps the builder's corner order, on which the floor's expected lists and the normals
    // depend. The slot must hold a face: at() throws past the end, but a null slot is dereferenced
    // unchecked, so tests with empty slots have to skip them first.
    std::vector<Corner> corners(std::size_t slot) const {
        std::vector<Corner> out;
        for (const auto& v : n->wallPlanes.at(slot)->vertices) out.push_back({v.x, v.y, v.z});
        return out;
    }
};

// Row 2, column 3, level 1 gives x 96 to 128, y 64 to 96 and z = 16. Both faces lie at that one
// height, the bottom of the level.
TEST(VGraphNodeGeometry, AFloorLiesAtTheBottomOfItsCell) {
    Cell k(2, 3, 1);
    k.images();
    k.n->makeFloor();
    EXPECT_EQ(k.n->nodeType, N::NODE_TYPE_FLOOR);
    ASSERT_EQ(k.n->wallPlanes.size(), 2u);
    EXPECT_EQ(k.corners(N::WP_FLOOR_TOPSIDE),
              (std::vector<Corner>{{96, 64, 16}, {128, 64, 16}, {128, 96, 16}, {96, 96, 16}}));
    // The same four corners as the top face in reverse order, which turns the normal downwards.
    EXPECT_EQ(k.corners(N::WP_FLOOR_UNDERSIDE),
              (std::vector<Corner>{{96, 96, 16}, {128, 96, 16}, {128, 64, 16}, {96, 64, 16}}));
    const auto& top = k.n->wallPlanes[0];
    EXPECT_EQ(top->r, 2);
    EXPECT_EQ(top->c, 3);
    EXPECT_EQ(top->tilePlane, k.n->xyPlane);
    EXPECT_TRUE(top->xyVisibleFace);
    EXPECT_EQ(top->owner.lock(), k.n);
    ASSERT_TRUE(top->collisionPlane);
    EXPECT_EQ(top->collisionPlane->type, CollisionPlane::COLLISIONPLANE_TYPE_FLOOR);
    // The underside shows nothing, not even the cell's underside image.
    EXPECT_EQ(k.n->wallPlanes[1]->tilePlane, nullptr);
    EXPECT_FALSE(k.n->wallPlanes[1]->xyVisibleFace);
    // Collected later by the sector, not by the builder.
    EXPECT_TRUE(k.n->collisionPlanes.empty());
    // A floor with its images and a tile in place must build without reporting anything.
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
}

// The cap height counts when the tile is partial or a half pillar: 32 + 16·0.5 = 40 and 32 +
// 16·0.25 = 36. The plain case also carries a cap of 0.5 but must ignore it and reach 48, as must
// a cell without a tile.
TEST(VGraphNodeGeometry, PillarTopsFollowTheTilesCapAndNeedNoImage) {
    struct Case {
        const char* what;
        bool partial, halfpillar, hasTile;
        double cap;
        double top;  // z of the top face
    };
    // Cell at level 2, depth 16: Z0 = 32, Z1 = 48.
    const Case cases[] = {
        {"plain", false, false, true, 0.5, 48},
        {"half pillar", false, true, true, 0.5, 40},
        {"partial", true, false, true, 0.25, 36},
        {"no tile", false, false, false, 0.5, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Cell k(0, 0, 2);
        k.n->tile->partial = c.partial;
        k.n->tile->halfpillar = c.halfpillar;
        k.n->tile->capHeight = c.cap;
        // Dropped after the flags are written, because the lines above write through the tile
        // pointer.
        if (!c.hasTile) k.n->tile = nullptr;
        k.n->makePillar();
        EXPECT_EQ(k.n->nodeType, N::NODE_TYPE_WALL);
        ASSERT_EQ(k.n->wallPlanes.size(), 6u);
        for (const auto& v : k.corners(N::WP_PILLAR_UP)) EXPECT_EQ(v[2], c.top);
        // The sides keep the full level height even under a lowered top: the half pillar's top
        // lies at 40 while its sides still reach 48.
        for (int s : {N::WP_PILLAR_NORTH, N::WP_PILLAR_EAST, N::WP_PILLAR_SOUTH, N::WP_PILLAR_WEST}) {
            double high = 0;
            for (const auto& v : k.corners(s)) high = std::max(high, v[2]);
            EXPECT_EQ(high, 48) << s;
            EXPECT_EQ(k.n->wallPlanes[s]->collisionPlane->type, CollisionPlane::COLLISIONPLANE_TYPE_WALL);
        }
        const auto& top = k.n->wallPlanes[N::WP_PILLAR_UP];
        // images() was not called, so the top has no image to show. The face must exist all the
        // same, with its visible flag off and no error reported.
        EXPECT_EQ(top->tilePlane, nullptr);
        EXPECT_FALSE(top->xyVisibleFace);
        EXPECT_TRUE(top->no_cast);
        EXPECT_TRUE(top->no_redraw);
        // The top collides as a floor while the four sides above collide as walls.
        EXPECT_EQ(top->collisionPlane->type, CollisionPlane::COLLISIONPLANE_TYPE_FLOOR);
        EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
    }
}

TEST(VGraphNodeGeometry, ImagesVisibleFlagsAndShadowFlagsGoToTheirFaces) {
    Cell k(1, 1, 0);
    k.images();
    // The flags are set before the build, which carries them over to the faces. True and false
    // alternate around the four sides, so a flag taken from a neighbouring side shows up as a
    // mismatch.
    k.n->noCastXZ2 = true;
    k.n->noCastYZ = false;
    k.n->noCastXZ = true;
    k.n->noCastYZ2 = false;
    k.n->noCastXY2 = true;
    k.n->makePillar();
    struct Slot {
        int slot;
        std::shared_ptr<TilePlaneInstance> image;
        bool xy, xz, yz, noCast;
        int r, c;  // plane coordinates
    };
    // North and west carry their images but raise none of the three visible flags; those belong to
    // south, east and top. The bottom expects no image although images() filled xy2Plane. The
    // table reads the slots after images() has run, so it compares against the very instances the
    // faces should hold.
    const Slot slots[] = {
        {N::WP_PILLAR_NORTH, k.n->xz2Plane, false, false, false, true, 0, 1},
        {N::WP_PILLAR_EAST, k.n->yzPlane, false, false, true, false, 0, 1},
        {N::WP_PILLAR_SOUTH, k.n->xzPlane, false, true, false, true, 0, 1},
        {N::WP_PILLAR_WEST, k.n->yz2Plane, false, false, false, false, 0, 1},
        {N::WP_PILLAR_UP, k.n->xyPlane, true, false, false, true, 1, 1},
        {N::WP_PILLAR_DOWN, nullptr, false, false, false, true, 1, 1},
    };
    for (const auto& s : slots) {
        SCOPED_TRACE(s.slot);
        const auto& p = k.n->wallPlanes[s.slot];
        EXPECT_EQ(p->tilePlane, s.image);
        EXPECT_EQ(p->xyVisibleFace, s.xy);
        EXPECT_EQ(p->xzVisibleFace, s.xz);
        EXPECT_EQ(p->yzVisibleFace, s.yz);
        EXPECT_EQ(p->no_cast, s.noCast);
        EXPECT_EQ(p->r, s.r);
        EXPECT_EQ(p->c, s.c);
    }
}

// A slab always has five slots, and those it does not use stay null. The doors reuse the window
// slot names, so the same checks serve all four builders.
TEST(VGraphNodeGeometry, SlabsStandAtTheirDepthsAndTheFloorStripNeedsAnImage) {
    struct Case {
        const char* what;
        std::function<void(VGraphNode&)> build;
        int type;
        int frontSlot;
        int axis;  // 1: the front lies at y = T·(r + depth), 0: at x = T·(c + depth)
        double depth;
    };
    const Case cases[] = {
        {"window xz", [](N& n) { n.makeWindowXZ(); }, N::NODE_TYPE_WINDOWXZ, N::WP_WINDOWXZ_SOUTH, 1, 0.375},
        {"window yz", [](N& n) { n.makeWindowYZ(); }, N::NODE_TYPE_WINDOWYZ, N::WP_WINDOWYZ_EAST, 0, 0.375},
        {"door xz", [](N& n) { n.makeDoorXZ(); }, N::NODE_TYPE_DOORXZ, N::WP_WINDOWXZ_SOUTH, 1, 0.813},
        {"door yz", [](N& n) { n.makeDoorYZ(); }, N::NODE_TYPE_DOORYZ, N::WP_WINDOWYZ_EAST, 0, 0.812},
    };
    for (const auto& c : cases) {
        for (bool image : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (image ? " with image" : " without image"));
            // Tile size 1000 turns the third decimal of a depth into a whole pixel: the door
            // fronts stand at 1000·(2 + 0.813) = 2813 and 1000·(3 + 0.812) = 3812. At size 32 the
            // step between 0.812 and 0.813 would be 0.032 of a pixel.
            Cell k(2, 3, 0, 1000, 16);
            if (image) k.images();
            c.build(*k.n);
            EXPECT_EQ(k.n->nodeType, c.type);
            const auto& wp = k.n->wallPlanes;
            // The size is five with or without images; without one the strip's slot is present but
            // null, which the check of slot 4 below relies on.
            ASSERT_EQ(wp.size(), 5u);
            // x-z slabs fill north and south, y-z slabs east and west; the strip is slot 4.
            const bool xz = c.axis == 1;
            EXPECT_EQ(bool(wp[0]), xz);
            EXPECT_EQ(bool(wp[1]), !xz);
            EXPECT_EQ(bool(wp[2]), xz);
            EXPECT_EQ(bool(wp[3]), !xz);
            EXPECT_EQ(bool(wp[4]), image);
            // An x-z slab is placed along y and so counts from the row, 2; a y-z slab is placed
            // along x and counts from the column, 3.
            const double at = 1000 * ((xz ? 2 : 3) + c.depth);
            for (const auto& v : k.corners(c.frontSlot)) EXPECT_DOUBLE_EQ(v[c.axis], at);
            EXPECT_EQ(wp[c.frontSlot]->tilePlane, image ? (xz ? k.n->xzPlane : k.n->yzPlane) : nullptr);
            EXPECT_EQ(xz ? wp[c.frontSlot]->xzVisibleFace : wp[c.frontSlot]->yzVisibleFace, image);
            // The back face never shows an image.
            EXPECT_EQ(wp[xz ? 0 : 3]->tilePlane, nullptr);
            if (image) {
                // The strip's smallest coordinate must equal the front face's position, so the
                // floor starts exactly where the slab ends, without gap or overlap. The start
                // value only has to exceed any coordinate here, and those stay below 4000.
                double low = 1e9;
                for (const auto& v : k.corners(4)) low = std::min(low, v[c.axis]);
                EXPECT_DOUBLE_EQ(low, at);
                EXPECT_EQ(wp[4]->collisionPlane->type, CollisionPlane::COLLISIONPLANE_TYPE_FLOOR);
            }
        }
    }
}

// Heights are fractions of the level's depth above z = 16: 0.75 gives 16 + 16·0.75 = 28, 0.5 gives
// 24 and 0.25 gives 20.
TEST(VGraphNodeGeometry, WaterAndFractionPillarsStandAtTheirHeights) {
    struct Case {
        const char* what;
        std::function<void(VGraphNode&)> build;
        int type;
        std::size_t faces;
        std::size_t withCollision;  // faces with a collision plane, all of the wall kind
        double top;                 // z of slot 0 for water, of the top slot for a pillar
    };
    // Level 1, depth 16: Z0 = 16.
    const Case cases[] = {
        {"water from the loader", [](N& n) { n.makeWater2(0.75, false); }, N::NODE_TYPE_WATER, 2, 0, 28},
        {"water surface colliding", [](N& n) { n.makeWater2(0.5, true); }, N::NODE_TYPE_WATER, 2, 2, 24},
        {"half pillar", [](N& n) { n.makeFractionPillar(0.5, true); }, N::NODE_TYPE_FPILLAR, 6, 6, 24},
        {"quarter pillar, no collision", [](N& n) { n.makeFractionPillar(0.25, false); }, N::NODE_TYPE_FPILLAR, 6, 0,
         20},
        {"water block", [](N& n) { n.makeWater(0.75, true); }, N::NODE_TYPE_WATER, 6, 6, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Cell k(0, 0, 1);
        // If a builder did read the cap, the top would land at 16 + 16·0.9 = 30.4, which matches
        // no expected height.
        k.n->tile->halfpillar = true;  // the cap height takes no part
        k.n->tile->capHeight = 0.9;
        c.build(*k.n);
        EXPECT_EQ(k.n->nodeType, c.type);
        ASSERT_EQ(k.n->wallPlanes.size(), c.faces);
        std::size_t colliding = 0;
        double high = 0;
        for (const auto& p : k.n->wallPlanes) {
            if (p->collisionPlane) {
                ++colliding;
                // The wall kind holds for the top and bottom faces too, unlike makePillar, whose
                // top collides as a floor.
                EXPECT_EQ(p->collisionPlane->type, CollisionPlane::COLLISIONPLANE_TYPE_WALL);
            }
            for (const auto& v : p->vertices) high = std::max(high, v.z);
        }
        EXPECT_EQ(colliding, c.withCollision);
        EXPECT_EQ(high, c.top);  // the sides reach the top, no higher
        // makeWater2 builds just a surface in slot 0 and its underside, while the six-faced shapes
        // keep their top in the pillar's slot.
        const std::size_t topSlot = c.faces == 2 ? 0 : std::size_t(N::WP_PILLAR_UP);
        for (const auto& v : k.corners(topSlot)) EXPECT_EQ(v[2], c.top);
        EXPECT_TRUE(k.n->wallPlanes[topSlot]->no_cast);
        EXPECT_TRUE(k.n->wallPlanes[topSlot]->no_redraw);
    }
}

// Each expected corner is ix + iy, plus sx at the far x edge and sy at the far y edge. The last
// case starts at 0.5 + 0.25 = 0.75, rises to 1 along x, falls to 0.5 at the opposite corner and to
// 0.25 along y alone. From z = 48 with depth 16 that makes 60, 64, 56 and 52.
TEST(VGraphNodeGeometry, StairsRiseAlongTheirSlope) {
    struct Case {
        double ix, iy, sx, sy;
        std::array<double, 4> z;  // top corners at (X0,Y0) (X1,Y0) (X1,Y1) (X0,Y1), in levels above Z0
    };
    const Case cases[] = {
        {0.25, 0, 0.25, 0, {0.25, 0.5, 0.5, 0.25}},
        {0, 0, 0, 1, {0, 0, 1, 1}},
        {0, 1, 0, -1, {1, 1, 0, 0}},
        {0.5, 0.25, 0.25, -0.5, {0.75, 1, 0.5, 0.25}},
    };
    for (const auto& c : cases) {
        Cell k(1, 2, 3, 32, 16);  // Z0 = 48
        k.n->makeStairs(c.ix, c.iy, c.sx, c.sy);
        EXPECT_EQ(k.n->nodeType, N::NODE_TYPE_STAIRS);
        ASSERT_EQ(k.n->wallPlanes.size(), 2u);
        const auto top = k.corners(0);
        const std::vector<std::array<double, 2>> xy{{64, 32}, {96, 32}, {96, 64}, {64, 64}};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(top[i][0], xy[i][0]);
            EXPECT_EQ(top[i][1], xy[i][1]);
            EXPECT_DOUBLE_EQ(top[i][2], 48 + 16 * c.z[i]) << i;
        }
        // The underside does not follow the slope; it stays flat at the bottom of the level.
        for (const auto& v : k.corners(1)) EXPECT_EQ(v[2], 48);
        EXPECT_EQ(k.n->wallPlanes[0]->collisionPlane->type, CollisionPlane::COLLISIONPLANE_TYPE_FLOOR);
    }
}

TEST(VGraphNodeGeometry, AStatueGetsItsSpriteAnchorAndPartnerFaces) {
    for (bool sprite : {true, false}) {
        SCOPED_TRACE(sprite ? "with sprite" : "without sprite");
        Cell k(1, 2, 1, 32, 16);
        k.images();
        // Cleared so that the bottom face can be told apart: it must follow this flag, while the
        // other five are expected not to cast.
        k.n->noCastXY2 = false;
        if (sprite) k.n->tile->spritePlane = std::make_shared<SpritePlane>("bust");
        k.n->makeStatue();
        EXPECT_EQ(k.n->nodeType, N::NODE_TYPE_STATUE);
        ASSERT_EQ(k.n->wallPlanes.size(), 6u);
        ASSERT_EQ(k.n->spritePlanes.size(), sprite ? 1u : 0u);
        if (sprite) {
            const auto& s = k.n->spritePlanes[0];
            // The sprite stands at the middle of the cell on its floor: 32·2.5 = 80, 32·1.5 = 48,
            // and z = 16 for level 1. The tile needs its sprite plane before the build, since the
            // builder makes the instance from it.
            EXPECT_EQ(s->gx, 80);
            EXPECT_EQ(s->gy, 48);
            EXPECT_EQ(s->gz, 16);
        }
        const auto& wp = k.n->wallPlanes;
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(wp[i]->no_cast) << i;
        EXPECT_FALSE(wp[5]->no_cast);
        // The anchor mark is expected in both rounds, so it does not depend on the tile having a
        // sprite.
        EXPECT_TRUE(wp[4]->spriteAnchor);
        // The floor under the sprite shows the tile's floor image, else the cell is a hole.
        EXPECT_EQ(wp[4]->tilePlane, k.n->xyPlane);
        EXPECT_TRUE(wp[4]->xyVisibleFace);
        // South and east point at each other. The links are weak, hence the lock() before
        // comparing.
        EXPECT_EQ(wp[2]->partner.lock(), wp[1]);
        EXPECT_EQ(wp[1]->partner.lock(), wp[2]);
        // North and west stay without an image although images() filled their slots; a pillar
        // shows them there.
        EXPECT_EQ(wp[0]->tilePlane, nullptr);
        EXPECT_EQ(wp[3]->tilePlane, nullptr);
    }
    // Without tile a statue has no sprite, and its faces all the same.
    Cell k(0, 0, 0);
    k.n->tile = nullptr;
    k.n->makeStatue();
    EXPECT_EQ(k.n->wallPlanes.size(), 6u);
    EXPECT_TRUE(k.n->spritePlanes.empty());
}

// (V1 - V0) x (V2 - V0), scaled to unit length.
Corner normal(const std::vector<Corner>& v) {
    // Three corners are enough, as the faces are flat. For a floor top, a = (32, 0, 0) and b =
    // (32, 32, 0) give (0, 0, 1024), so up. Reversing the corner order flips the sign.
    const Corner a{v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
    const Corner b{v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
    Corner n{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    // Three corners on one line would make the length 0 and the result NaN, which fails the
    // comparisons in the callers.
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (auto& x : n) x /= len;
    return n;
}

TEST(VGraphNodeGeometry, EveryFaceTurnsItsNormalAwayFromTheSolid) {
    // Rows grow southwards along y and columns eastwards along x, so north is negative y and west
    // negative x.
    const Corner up{0, 0, 1}, down{0, 0, -1}, north{0, -1, 0}, south{0, 1, 0}, west{-1, 0, 0}, east{1, 0, 0};
    // A unit normal can't be the zero vector, so it can stand for an empty slot without clashing
    // with a real expectation.
    const Corner none{0, 0, 0};
    struct Case {
        const char* what;
        std::function<void(VGraphNode&)> build;
        std::vector<Corner> normals;  // per slot; `none` for a null slot
    };
    const std::vector<Corner> block{north, east, south, west, up, down};
    const Case cases[] = {
        {"floor", [](N& n) { n.makeFloor(); }, {up, down}},
        {"pillar", [](N& n) { n.makePillar(); }, block},
        {"fraction pillar", [](N& n) { n.makeFractionPillar(0.25, true); }, block},
        {"water block", [](N& n) { n.makeWater(0.5, false); }, block},
        {"statue", [](N& n) { n.makeStatue(); }, {north, east, south, west, up, down}},
        {"water", [](N& n) { n.makeWater2(0.75, false); }, {up, down}},
        {"stairs, flat", [](N& n) { n.makeStairs(0.5, 0, 0, 0); }, {up, down}},
        // The slab's back face looks out of the cell, its front into it; the strip up.
        {"window xz", [](N& n) { n.makeWindowXZ(); }, {north, none, south, none, up}},
        {"window yz", [](N& n) { n.makeWindowYZ(); }, {none, east, none, west, up}},
        {"door xz", [](N& n) { n.makeDoorXZ(); }, {north, none, south, none, up}},
        {"door yz", [](N& n) { n.makeDoorYZ(); }, {none, east, none, west, up}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Cell k(1, 1, 1);
        // The slab builders make their floor strip only when the cell has an image, and their rows
        // in the table expect one facing up in slot 4.
        k.images();
        c.build(*k.n);
        ASSERT_EQ(k.n->wallPlanes.size(), c.normals.size());
        for (std::size_t s = 0; s < c.normals.size(); ++s) {
            const auto& p = k.n->wallPlanes[s];
            if (c.normals[s] == none) {
                EXPECT_EQ(p, nullptr) << s;
                // Has to skip the rest, because corners() would dereference the null face.
                continue;
            }
            ASSERT_TRUE(p) << s;
            const Corner n = normal(k.corners(s));
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(n[i], c.normals[s][i], 1e-12) << "slot " << s;
                // The plane's own normal agrees with its corners.
                EXPECT_NEAR((i == 0 ? p->nx : i == 1 ? p->ny : p->nz), c.normals[s][i], 1e-12) << "slot " << s;
            }
        }
    }
    // A sloped top still faces up, and towards the low side.
    Cell k(0, 0, 0);
    // The height rises with x, so the first three corners are (0, 0, 0), (32, 0, 16) and (32, 32,
    // 16). Their cross product is (-512, 0, 1024), about (-0.45, 0, 0.89) at unit length: mostly
    // up, leaning west to the low edge.
    k.n->makeStairs(0, 0, 1, 0);
    const Corner n = normal(k.corners(0));
    EXPECT_GT(n[2], 0);
    EXPECT_LT(n[0], 0);
}

// Builders never clear earlier faces: the floor's 2 and the pillar's 6 make 8, while nodeType
// keeps the last build's value. The fixed slot numbers therefore hold only for a cell built once.
TEST(VGraphNodeGeometry, ASecondBuildAppendsASecondSetOfFaces) {
    Cell k(0, 0, 0);
    k.n->makeFloor();
    k.n->makePillar();
    EXPECT_EQ(k.n->nodeType, N::NODE_TYPE_WALL);
    EXPECT_EQ(k.n->wallPlanes.size(), 8u);
    // A statue built over faces partners the slots it finds at 1 and at its own south face.
    Cell s(0, 0, 0);
    // The floor takes slots 0 and 1, so the statue's faces start at 2 and its south face lands at
    // 2 + 2 = 4. Slot 1 is then the floor's underside, not the statue's east face, which sits at
    // 3.
    s.n->makeFloor();
    s.n->makeStatue();
    ASSERT_EQ(s.n->wallPlanes.size(), 8u);
    EXPECT_EQ(s.n->wallPlanes[4]->partner.lock(), s.n->wallPlanes[1]);
}

}  // namespace
