// Maps from text pictures: what each kind of cell becomes, the sectors with their boxes and
// sub-floors, the wall planes on the sides of wall blocks, the pictures it refuses, exits, and
// the release that lets a map with actors on it go.
#include "IsoMapFixture.h"

#include "isometric/MapExit.h"
#include "isometric/VPoint2D.h"
#include "isometric/VPoint3D.h"
#include "scripts/enginetest/IsoTestMap.h"

#include <gtest/gtest.h>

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
    ASSERT_NE(west.wall_u, nullptr);
    EXPECT_EQ(west.wall_u->x, 32);
    EXPECT_EQ(west.wall_u->y, 32);
    EXPECT_EQ(west.wall_v->x, 32);
    EXPECT_EQ(west.wall_v->y, 64);
    ASSERT_EQ(west.vertices.size(), 4u);
    EXPECT_EQ(west.vertices[2]->z, 16);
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
        {{{".1 .0"}}, "level 0, row 0: cell 1 has the sector '0'"},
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
