// Maps from text pictures: what each kind of cell becomes, the sectors with their boxes and
// sub-floors, the wall planes on the sides of wall blocks, the pictures it refuses, exits, and
// the release that lets a map with actors on it go. Lit maps: every cell's faces, the faces
// blocked, walls cut from coplanar faces, subsectors, window groups and lights, the lamp.
#include "IsoMapFixture.h"

#include "isometric/resource/ImageResource.h"
#include "isometric/map/MapExit.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/SpritePlane.h"
#include "isometric/render/SpritePlaneInstance.h"
#include "isometric/map/TilePlane.h"
#include "isometric/map/TilePlaneInstance.h"
#include "isometric/light/VLight.h"
#include "isometric/geom/VPoint2D.h"
#include "isometric/geom/VPoint3D.h"
#include "isometric/light/WallFace.h"
#include "isometric/map/WallPlane.h"
#include "isometric/light/WindowGroup.h"
#include "platform/display/BitmapData.h"
#include "scripts/enginetest/IsoTestMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

using scripts::enginetest::IsoTestMap;

namespace {

TEST(IsoTestMap, EachKindOfCellGetsItsTypeTileAndSector) {
    auto m = IsoTestMap::build("K", {{".1 _1 #- x2", ">2 <2 v2 ^2"}});
    EXPECT_EQ(m->width, 4);
    EXPECT_EQ(m->height, 2);
    EXPECT_EQ(m->depth, 1);
    struct Case {
        int r, c;
        char kind;
        int type;
        double slopeX, interceptX, slopeY, interceptY;
        bool noEnter;
        int sector;
    };
    const Case cases[] = {
        {0, 0, '.', VGraphNode::NODE_TYPE_FLOOR, 0, 0, 0, 0, false, 1},
        {0, 1, '_', VGraphNode::NODE_TYPE_AIR, 0, 0, 0, 0, false, 1},
        {0, 2, '#', VGraphNode::NODE_TYPE_WALL, 0, 0, 0, 0, false, -1},
        {0, 3, 'x', VGraphNode::NODE_TYPE_FLOOR, 0, 0, 0, 0, true, 2},
        {1, 0, '>', VGraphNode::NODE_TYPE_STAIRS, 1, 0, 0, 0, false, 2},
        {1, 1, '<', VGraphNode::NODE_TYPE_STAIRS, -1, 1, 0, 0, false, 2},
        {1, 2, 'v', VGraphNode::NODE_TYPE_STAIRS, 0, 0, 1, 0, false, 2},
        {1, 3, '^', VGraphNode::NODE_TYPE_STAIRS, 0, 0, -1, 1, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.kind));
        auto n = m->nodeAtGrid(c.r, c.c, 0);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->nodeType, c.type);
        ASSERT_NE(n->tile, nullptr);
        EXPECT_EQ(n->tile->slopeX, c.slopeX);
        EXPECT_EQ(n->tile->interceptX, c.interceptX);
        EXPECT_EQ(n->tile->slopeY, c.slopeY);
        EXPECT_EQ(n->tile->interceptY, c.interceptY);
        EXPECT_EQ(n->tile->noEnterFlag, c.noEnter);
        EXPECT_EQ(m->sectorAt(c.r, c.c, 0), c.sector);
        EXPECT_EQ(IsoTestMap::kindAt(*m, c.r, c.c, 0), c.kind);
        auto s = n->sector.lock();
        EXPECT_EQ(s ? s->id : -1, c.sector);
        EXPECT_EQ(n->gridr, c.r);
        EXPECT_EQ(n->gridc, c.c);
    }
    EXPECT_EQ(IsoTestMap::kindAt(*m, 2, 0, 0), ' ');
    ASSERT_NE(m->physics, nullptr);
    EXPECT_EQ(m->physics->owner.lock(), m);
}

TEST(IsoTestMap, SectorsGetTheirBoxesAndOneSubFloorPerLevelWithFloors) {
    // Sector 1 has floors on levels 0 and 1; sector 2 only air on level 1.
    auto m = IsoTestMap::build("S", {{".1 .1 .2", ".1 .1 .2"}, {"_1 .1 _2", "_1 _1 _2"}});
    ASSERT_EQ(m->sectors.size(), 2u);
    auto s1 = m->getSector(1), s2 = m->getSector(2);
    ASSERT_NE(s1, nullptr);
    ASSERT_NE(s2, nullptr);
    EXPECT_EQ(s1->min_column, 0);
    EXPECT_EQ(s1->max_column, 1);
    EXPECT_EQ(s1->min_level, 0);
    EXPECT_EQ(s1->max_level, 1);
    EXPECT_EQ(s1->width, 2);
    EXPECT_EQ(s1->depth, 2);
    ASSERT_EQ(s1->subFloors.size(), 2u);
    // Level 1's sub-floor covers its one floor cell and is drawn above level 0's.
    const auto& f1 = *s1->subFloors[1];
    EXPECT_EQ(f1.v0_x, 32);
    EXPECT_EQ(f1.v0_y, 0);
    EXPECT_EQ(f1.v2_x, 64);
    EXPECT_EQ(f1.v2_y, 32);
    EXPECT_EQ(f1.v0_z, 16);
    EXPECT_EQ(f1.drawStackPosition, 1);
    EXPECT_EQ(s1->subsectors[1]->layerIndex, 1);
    EXPECT_EQ(f1.subsector.lock(), s1->subsectors[1]);
    ASSERT_EQ(s2->subFloors.size(), 1u);
    EXPECT_EQ(s2->subFloors[0]->v0_x, 64);
    ASSERT_NE(s1->renderer, nullptr);
    ASSERT_NE(s1->renderer->myDrawStack, nullptr);
    EXPECT_EQ(s1->renderer->myDrawStack->layers.size(), 2u);
}

TEST(IsoTestMap, AWallBlockHasAPlaneOnEachSideThatFacesAnotherKind) {
    // The middle wall touches walls east and south; its other sides face floors. The map's edge
    // counts as wall: the corner block faces floors on two sides only.
    auto m = IsoTestMap::build("W", {{"#- .1 .1", ".1 #- #-", ".1 #- .1"}});
    auto planes = [&](int r, int c) { return m->nodeAtGrid(r, c, 0)->collisionPlanes; };
    EXPECT_EQ(planes(0, 0).size(), 2u);
    EXPECT_EQ(planes(1, 1).size(), 2u);  // north and west
    EXPECT_EQ(planes(1, 2).size(), 2u);  // north and south
    EXPECT_EQ(planes(0, 1).size(), 0u);
    // The west side of the middle block, floor to the top of its level.
    const auto& west = *planes(1, 1)[1];
    ASSERT_NE(west.wallU(), nullptr);
    EXPECT_EQ(west.wallU()->x, 32);
    EXPECT_EQ(west.wallU()->y, 32);
    EXPECT_EQ(west.wallV()->x, 32);
    EXPECT_EQ(west.wallV()->y, 64);
    ASSERT_EQ(west.vertexCount(), 4u);
    EXPECT_EQ(west.vertexList()[2]->z, 16);
}

TEST(IsoTestMap, PicturesItCannotReadAreRefusedByLevelRowAndCell) {
    struct Case {
        std::vector<IsoTestMap::Picture> levels;
        const char* message;
    };
    const Case cases[] = {
        {{{".1 .1", ".1 .1 .1"}}, "level 0, row 1: 3 cells; row 0 has 2"},
        {{{".1 .1"}, {".1 .1", ".1 .1"}}, "level 1, row 0: 2 rows; level 0 has 1"},
        {{{".1 .12"}}, "level 0, row 0: cell 1 is \".12\""},
        {{{".1  .1"}}, "level 0, row 0: cell 1 is \"\""},
        {{{".1 ?1"}}, "level 0, row 0: cell 1 has the kind '?'"},
        {{{".1 .a"}}, "level 0, row 0: cell 1 has the sector 'a'"},
        {{}, "no level or no row"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            IsoTestMap::build("Bad", c.levels);
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("IsoTestMap Bad"), std::string::npos) << e.what();
        }
    }
}

TEST(IsoTestMap, ExitsJoinTheSectorOfTheirFirstCellAndLinkToAnotherMap) {
    auto a = IsoTestMap::build("A", {{".1 .2"}});
    auto b = IsoTestMap::build("B", {{".1"}});
    auto e = IsoTestMap::addExit(a, "east", 0, 1, 0, 0, 1, 0);
    auto w = IsoTestMap::addExit(b, "west", 0, 0, 0, 0, 0, 0);
    IsoTestMap::link(e, w);
    EXPECT_EQ(IsoTestMap::exitNamed(a, "east"), e);
    EXPECT_EQ(IsoTestMap::exitNamed(a, "west"), nullptr);
    ASSERT_EQ(a->getSector(2)->mapExits.size(), 1u);
    EXPECT_TRUE(a->getSector(1)->mapExits.empty());
    EXPECT_EQ(e->targetMap.lock(), b);
    EXPECT_EQ(e->targetExit.lock(), w);
    EXPECT_EQ(e->targetName, "west");
    EXPECT_EQ(e->mapName, "A");
    EXPECT_THROW(IsoTestMap::addExit(a, "far", 0, 0, 0, 0, 2, 0), std::invalid_argument);
    auto walled = IsoTestMap::build("C", {{"#- .1"}});
    EXPECT_THROW(IsoTestMap::addExit(walled, "in the wall", 0, 0, 0, 0, 1, 0), std::invalid_argument);
}

TEST(IsoTestMap, ReleasedMapsWithActorsOnThemAreFreed) {
    std::weak_ptr<MapNode> weak;
    {
        isotest::IsoMapFixture f(IsoTestMap::build("R", {{".1 .1", ".1 .1"}}));
        weak = f.map;
        auto va = f.spawn(16, 16, 0);
        ASSERT_NE(va, nullptr);
        EXPECT_EQ(f.map->sectors[0]->population.size(), 1u);
    }
    // What the fixture made current is let go by the reset after each test; here by hand.
    MapNode::state().currentMap.reset();
    VCamera::state().currentSector.reset();
    EXPECT_TRUE(weak.expired());
}

}  // namespace

// ---- lit maps: faces, flags, walls, windows, subsectors ----

namespace lit {

IsoTestMap::Look look() {
    IsoTestMap::Look l;
    l.sectors[0] = {"a", 17, 0.2, 1, 1, 0};
    l.sectors[1] = {"b", 11, 0.05, 4, 1, 0};
    return l;
}

// Every image the look names, registered as a small opaque bitmap so that nothing is read from disk.
void registerImages() {
    for (const auto& file : IsoTestMap::imageFiles(look())) {
        auto r = std::make_shared<ImageResource>();
        r->fileName = file;
        r->image = std::make_shared<platform::display::BitmapData>(64, 32, true, 0xFF808080u);
        ResourceHandler::state().imageResources.push_back(r);
    }
}

std::shared_ptr<MapNode> build(const std::vector<IsoTestMap::Picture>& levels) {
    registerImages();
    return IsoTestMap::buildLit("L", levels, look());
}

using P = std::shared_ptr<WallPlane>;

P face(const MapNode& m, int r, int c, int l, int slot) {
    auto n = m.nodeAtGrid(r, c, l);
    if (!n || slot >= int(n->wallPlanes.size())) return nullptr;
    return n->wallPlanes[std::size_t(slot)];
}

}  // namespace lit

TEST(IsoTestMapLit, EveryCellGetsItsFacesInSlotOrderWithCornersLatticeImageAndFlags) {
    // Level 0: a pillar, a floor, the crate, the grille; level 1: windows along the north and west
    // edges over the floor row.
    auto m = lit::build({{"#0 .0 c0 g0", ".0 .0 .0 .0"}, {"_- w0 _- _-", "y0 _0 _0 _0"}});
    struct Case {
        int r, c, l, slot;
        double x0, y0, z0, x2, y2, z2;  // corners 0 and 2
        int lr, lc;                     // lattice position
        const char* plane;              // tile plane name, "" for none
        bool noCast, noRedraw;
    };
    const Case cases[] = {
        // A floor: the top (row, column), the underside without image.
        {0, 1, 0, 0, 32, 0, 0, 64, 32, 0, 0, 1, "a-floor", false, false},
        {0, 1, 0, 1, 32, 32, 0, 64, 0, 0, 0, 1, "", false, false},
        // A pillar: north, east, south, west, top, underside.
        {0, 0, 0, 0, 0, 0, 0, 32, 0, 16, 0, 0, "", false, false},
        {0, 0, 0, 1, 32, 0, 0, 32, 32, 16, 0, 0, "a-yz", false, false},
        {0, 0, 0, 2, 0, 32, 0, 32, 32, 16, 0, 0, "a-xz", false, false},
        {0, 0, 0, 3, 0, 0, 0, 0, 32, 16, 0, 0, "", false, false},
        {0, 0, 0, 4, 0, 0, 16, 32, 32, 16, 0, 0, "top", true, true},
        {0, 0, 0, 5, 0, 0, 0, 32, 32, 0, 0, 0, "", false, false},
        // The crate's own look.
        {0, 2, 0, 2, 64, 32, 0, 96, 32, 16, 0, 2, "crate-xz", false, false},
        {0, 2, 0, 1, 96, 0, 0, 96, 32, 16, 0, 0, "crate-yz", false, false},
        // The grille statue: no face casts but the underside; its floor top, in the sector's
        // floor image, anchors the sprite.
        {0, 3, 0, 4, 96, 0, 0, 128, 32, 0, 0, 3, "a-floor", true, false},
        {0, 3, 0, 5, 96, 32, 0, 128, 0, 0, 0, 3, "", false, false},
        // Window slabs: the back face and the front 0.375 of a tile in.
        {0, 1, 1, 0, 32, 0, 16, 64, 0, 32, 1, 1, "", false, false},
        {0, 1, 1, 2, 32, 12, 16, 64, 12, 32, 1, 1, "window-xz", false, false},
        {1, 0, 1, 1, 12, 32, 16, 12, 64, 32, 1, 1, "window-yz", false, false},
        {1, 0, 1, 3, 0, 32, 16, 0, 64, 32, 1, 1, "", false, false},
        // Their sills, in the sector's floor image: the strip in front of the slab.
        {0, 1, 1, 4, 32, 12, 16, 64, 32, 16, 0, 1, "a-floor", false, false},
        {1, 0, 1, 4, 12, 32, 16, 32, 64, 16, 1, 0, "a-floor", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + "," + std::to_string(c.c) + "," + std::to_string(c.l) + " slot " +
                     std::to_string(c.slot));
        auto p = lit::face(*m, c.r, c.c, c.l, c.slot);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->vertices.size(), 4u);
        EXPECT_EQ(p->vertices[0].x, c.x0);
        EXPECT_EQ(p->vertices[0].y, c.y0);
        EXPECT_EQ(p->vertices[0].z, c.z0);
        EXPECT_EQ(p->vertices[2].x, c.x2);
        EXPECT_EQ(p->vertices[2].y, c.y2);
        EXPECT_EQ(p->vertices[2].z, c.z2);
        EXPECT_EQ(p->r, c.lr);
        EXPECT_EQ(p->c, c.lc);
        const std::string plane = p->tilePlane && p->tilePlane->index ? p->tilePlane->index->name : "";
        EXPECT_EQ(plane, c.plane);
        EXPECT_EQ(p->no_cast, c.noCast);
        EXPECT_EQ(p->no_redraw, c.noRedraw);
    }
    // Window cells: face, null, face, null, sill.
    auto wxz = m->nodeAtGrid(0, 1, 1);
    ASSERT_EQ(wxz->wallPlanes.size(), 5u);
    EXPECT_EQ(wxz->nodeType, VGraphNode::NODE_TYPE_WINDOWXZ);
    for (int k : {1, 3}) EXPECT_EQ(wxz->wallPlanes[std::size_t(k)], nullptr) << k;
    auto wyz = m->nodeAtGrid(1, 0, 1);
    ASSERT_EQ(wyz->wallPlanes.size(), 5u);
    for (int k : {0, 2}) EXPECT_EQ(wyz->wallPlanes[std::size_t(k)], nullptr) << k;
    // The statue: six faces, its sprite plane, the south and east faces partners.
    auto g = m->nodeAtGrid(0, 3, 0);
    EXPECT_EQ(g->nodeType, VGraphNode::NODE_TYPE_STATUE);
    ASSERT_EQ(g->wallPlanes.size(), 6u);
    EXPECT_TRUE(g->wallPlanes[4]->spriteAnchor);
    EXPECT_EQ(g->wallPlanes[2]->partner.lock(), g->wallPlanes[1]);
    EXPECT_EQ(g->wallPlanes[1]->partner.lock(), g->wallPlanes[2]);
    ASSERT_EQ(g->spritePlanes.size(), 1u);
    EXPECT_EQ(g->spritePlanes[0]->index->name, "grille");
    // Visible faces carry their flag; the images sit on the face: offsets in pixels.
    auto top = lit::face(*m, 0, 1, 0, 0);
    EXPECT_TRUE(top->xyVisibleFace);
    EXPECT_EQ(top->tilePlane->normalXOffset, -32);
    EXPECT_EQ(top->tilePlane->normalYOffset, 0);
    auto south = lit::face(*m, 0, 0, 0, 2);
    EXPECT_TRUE(south->xzVisibleFace);
    EXPECT_EQ(south->tilePlane->normalXOffset, 0);
    EXPECT_EQ(south->tilePlane->normalYOffset, -16);
    auto east = lit::face(*m, 0, 0, 0, 1);
    EXPECT_TRUE(east->yzVisibleFace);
    EXPECT_EQ(east->tilePlane->normalXOffset, -32);
    EXPECT_EQ(east->tilePlane->normalYOffset, -16);
    // The collision polygons: walls of wall kind, floors of floor kind, all with the cell.
    auto pillar = m->nodeAtGrid(0, 0, 0);
    EXPECT_EQ(pillar->collisionPlanes.size(), 6u);
    EXPECT_EQ(pillar->collisionPlanes[2]->type, CollisionPlane::COLLISIONPLANE_TYPE_WALL);
    EXPECT_EQ(pillar->collisionPlanes[4]->type, CollisionPlane::COLLISIONPLANE_TYPE_FLOOR);
}

TEST(IsoTestMapLit, FacesCoveredBySameSectorCellsAreBlocked) {
    // Two pillars side by side and one on top in sector 0; a pillar of sector 1 beside them.
    auto m = lit::build({{"#0 #0 #1", ".0 .0 .1"}, {"#0 _- _1", "_0 _0 _1"}});
    struct Case {
        int r, c, l, slot;
        bool blocked, byInvisible;
    };
    const Case cases[] = {
        {0, 0, 0, VGraphNode::WP_PILLAR_EAST, true, false},   // against its neighbour
        {0, 1, 0, VGraphNode::WP_PILLAR_WEST, true, false},
        {0, 1, 0, VGraphNode::WP_PILLAR_EAST, false, true},   // the sector's last column; sector 1 beyond
        {0, 2, 0, VGraphNode::WP_PILLAR_WEST, false, false},  // another sector's pillar does not cover it
        {0, 0, 0, VGraphNode::WP_PILLAR_UP, true, false},     // a pillar of the sector above
        {0, 0, 1, VGraphNode::WP_PILLAR_DOWN, true, false},
        {0, 1, 0, VGraphNode::WP_PILLAR_UP, false, false},    // open air of no sector above
        {0, 0, 0, VGraphNode::WP_PILLAR_SOUTH, false, false},
        {1, 0, 1, 0, false, false},                            // not a face: air has none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + "," + std::to_string(c.c) + "," + std::to_string(c.l) + " slot " +
                     std::to_string(c.slot));
        auto p = lit::face(*m, c.r, c.c, c.l, c.slot);
        if (!p) {
            EXPECT_FALSE(c.blocked || c.byInvisible);
            continue;
        }
        EXPECT_EQ(p->blocked, c.blocked);
        EXPECT_EQ(p->blocked_by_invisible, c.byInvisible);
    }
    // A blocked face joins no wall.
    EXPECT_EQ(lit::face(*m, 0, 0, 0, VGraphNode::WP_PILLAR_EAST)->wall.lock(), nullptr);
}

TEST(IsoTestMapLit, CoplanarNeighboursOfOneTilePlaneMakeRectangularWalls) {
    // Sector 0: a wall two levels high along the north edge over a 3 x 2 floor; the crate on it.
    // An L of floor makes two walls.
    auto m = lit::build({{"#0 #0 #0 #1", ".0 .0 .0 .1", ".0 c0 .0 .1", "_- _- _- .1"},
                         {"#0 #0 #0 _-", "_0 _0 _0 _1", "_0 _0 _0 _1", "_- _- _- _1"}});
    auto s0 = m->sectors[0];
    auto s1 = m->sectors[1];
    for (const auto& s : {s0, s1}) {
        for (std::size_t i = 0; i < s->walls.size(); ++i) EXPECT_EQ(s->walls[i]->id, std::int32_t(i));
    }
    auto wallOf = [&](int r, int c, int l, int slot) {
        auto p = lit::face(*m, r, c, l, slot);
        return p ? p->wall.lock() : nullptr;
    };
    // The north wall: the six south faces in one wall, outlined over 96 x 32.
    auto north = wallOf(0, 0, 0, VGraphNode::WP_PILLAR_SOUTH);
    ASSERT_NE(north, nullptr);
    EXPECT_EQ(north->wallPlanes.size(), 6u);
    for (int c = 0; c < 3; ++c)
        for (int l = 0; l < 2; ++l) EXPECT_EQ(wallOf(0, c, l, VGraphNode::WP_PILLAR_SOUTH), north) << c << "," << l;
    EXPECT_EQ(north->v0_x, 0);
    EXPECT_EQ(north->v2_x, 96);
    EXPECT_EQ(north->v2_z, 32);
    EXPECT_EQ(north->ny, 1);
    EXPECT_TRUE(north->visible);
    // The floor around the crate: (1,0)..(1,2) and (2,0), (2,2) give more than one rectangle,
    // every floor face in exactly one of them; the crate's faces are walls of their own.
    int floorWalls = 0;
    std::size_t floorFaces = 0;
    for (const auto& w : s0->walls) {
        if (w->nodeType != VGraphNode::NODE_TYPE_FLOOR || !w->visible) continue;
        ++floorWalls;
        floorFaces += w->wallPlanes.size();
        EXPECT_EQ(w->nz, 1);
    }
    EXPECT_EQ(floorFaces, 5u);
    EXPECT_GE(floorWalls, 2);
    auto crateSouth = wallOf(2, 1, 0, VGraphNode::WP_PILLAR_SOUTH);
    ASSERT_NE(crateSouth, nullptr);
    EXPECT_EQ(crateSouth->wallPlanes.size(), 1u);
    EXPECT_NE(crateSouth, north);
    // Sector 1's floor (another light model, another sector) never joins sector 0's.
    auto f1 = wallOf(1, 3, 0, 0);
    ASSERT_NE(f1, nullptr);
    EXPECT_EQ(f1->sector.lock(), s1);
    EXPECT_EQ(f1->wallPlanes.size(), 3u);
}

TEST(IsoTestMapLit, EachVisibleFloorWallIsASubsectorWithTheCellsAboveIt) {
    auto m = lit::build({{".0 .0", ".0 .0"}, {"_0 _0", "_0 _0"}, {"_0 _0", "_0 _-"}});
    auto s = m->sectors[0];
    ASSERT_EQ(s->subsectors.size(), 1u);
    const auto& sub = s->subsectors[0];
    EXPECT_EQ(sub->floor->subsector.lock(), sub);
    // Four floor cells, then the sector's cells above them (the corner's top cell is no sector's).
    EXPECT_EQ(sub->nodes.size(), 4u + 4u + 3u);
    EXPECT_EQ(sub->layerIndex, 0);
    EXPECT_EQ(s->subFloors.size(), 4u);
    for (const auto& n : sub->nodes) EXPECT_EQ(n->subsector.lock(), sub);
    EXPECT_EQ(sub->min_x, 0);
    EXPECT_EQ(sub->max_x, 64);
    EXPECT_EQ(sub->max_z, 48);
}

TEST(IsoTestMapLit, WindowRunsMakeGroupsAndEachGroupASpotLight) {
    // Two x-z windows side by side on level 1 of row 0, one y-z window on level 1 of column 0.
    auto m = lit::build({{"#0 #0 #0 #0", "#0 .0 .0 .0", "#0 .0 .0 .0"},
                         {"#0 w0 w0 #0", "y0 _0 _0 _0", "#0 _0 _0 _0"}});
    auto s = m->sectors[0];
    ASSERT_EQ(s->windows.size(), 2u);
    const auto& xz = s->windows[0];
    EXPECT_TRUE(xz->is_xz);
    EXPECT_EQ(xz->nodes.size(), 2u);
    EXPECT_EQ(xz->cen_c, 2);
    EXPECT_EQ(xz->cen_r, 0.5);
    EXPECT_EQ(xz->cen_l, 1.5);
    const auto& yz = s->windows[1];
    EXPECT_TRUE(yz->is_yz);
    EXPECT_EQ(yz->nodes.size(), 1u);
    // One light per group, in both lists, the sector's own; spot 0.7 into the room.
    ASSERT_EQ(s->myLights.size(), 2u);
    EXPECT_EQ(m->myLights.size(), 2u);
    struct Case {
        double x, y, z, dx, dy;
        std::shared_ptr<WindowGroup> group;
    };
    const Case cases[] = {{64, 0.4 * 32, 24, 0, 2, xz}, {0.4 * 32, 48, 24, 2, 0, yz}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto& c = cases[i];
        const auto& l = s->myLights[i];
        EXPECT_DOUBLE_EQ(l->x, c.x);
        EXPECT_DOUBLE_EQ(l->y, c.y);
        EXPECT_DOUBLE_EQ(l->z, c.z);
        EXPECT_EQ(l->spot, 0.7);
        EXPECT_DOUBLE_EQ(l->dirx, c.dx / std::sqrt(5.0));
        EXPECT_DOUBLE_EQ(l->diry, c.dy / std::sqrt(5.0));
        EXPECT_DOUBLE_EQ(l->dirz, -1 / std::sqrt(5.0));
        EXPECT_EQ(l->radius, 384);
        EXPECT_DOUBLE_EQ(l->fRadius, 12 * 32 * c.group->fullRadiusPct * 32);
        EXPECT_EQ(l->sectorAmbient, c.group->sectorAmbient);
        EXPECT_EQ(l->blueMultiplier, 0.9);
        EXPECT_TRUE(l->autoSun);
        EXPECT_EQ(l->sector.lock(), s);
        EXPECT_EQ(m->myLights[i], l);
    }
}

TEST(IsoTestMapLit, TheLampHangsInItsCellAndEveryVisibleWallIsDrawn) {
    auto m = lit::build({{"#0 .0 .0", "#0 .0 .0"}, {"_- _0 L0", "_- _0 _0"}});
    auto s = m->sectors[0];
    ASSERT_EQ(s->myLights.size(), 1u);
    const auto& lamp = s->myLights[0];
    EXPECT_EQ(lamp->x, 80);
    EXPECT_EQ(lamp->y, 16);
    EXPECT_EQ(lamp->z, 24);
    EXPECT_EQ(m->nodeAtGrid(0, 2, 1)->light, lamp);
    ASSERT_FALSE(s->renderer->visibleWalls.empty());
    for (const auto& w : s->renderer->visibleWalls) {
        ASSERT_TRUE(w->wallFaces.has_value());
        for (const auto& f : *w->wallFaces) {
            EXPECT_TRUE(f->isCurrent);
            EXPECT_NE(f->image_light, nullptr) << "wall " << w->id;
        }
    }
    // A lit picture names a look for every sector.
    EXPECT_THROW(IsoTestMap::buildLit("L", {{".0 .5"}}, lit::look()), std::invalid_argument);
}

// Cell indices reach the sector build by name too: a neighbour past the integer range is absent,
// never an overflowing sum.
TEST(IsoTestMapLit, NeighboursPastTheIntegerRangeAreAbsent) {
    auto m = lit::build({{"#0 #0", ".0 .0"}});
    auto s = m->sectors[0];
    constexpr auto MAX = std::numeric_limits<std::int32_t>::max();
    constexpr auto MIN = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(s->sb_code(MAX, MAX, 0), 0);
    EXPECT_EQ(s->sb_code(0, MAX, MAX), 0);
    for (const auto& n : s->myNodes) n->gridr = MAX, n->gridc = MIN, n->gridl = MAX;
    s->wpOptimize();
    SUCCEED();
}
