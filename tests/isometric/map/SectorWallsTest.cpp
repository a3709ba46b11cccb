// The sector's wall build over cells made from tiles: fractional pillars, water and doors group
// their faces with their own kind, and doorways into a sector of other light get a light.
#include "IsoCellMapFixture.h"

#include "isometric/map/Doorway.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/light/VLight.h"
#include "isometric/light/Wall.h"
#include "isometric/map/VGraph.h"
#include "isometric/map/WallPlane.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using isotest::CellMap;

void build(Sector& s) {
    s.wpOptimize();
    s.connectAllWallPlanes();
    s.makeWalls();
}

// The wall that holds plane `index` of the cell, or null.
std::shared_ptr<Wall> wallOf(const std::shared_ptr<VGraphNode>& cell, int index) {
    const auto& p = cell->wallPlanes.at(std::size_t(index));
    return p ? p->wall.lock() : nullptr;
}

TEST(SectorWalls, ALoneFractionalPillarGetsAWallForEachOfItsSixFaces) {
    CellMap m({{"2"}}, {{"0"}});
    auto s = m.sector(0);
    build(*s);
    auto cell = m.at(0, 0);
    EXPECT_EQ(s->walls.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(wallOf(cell, i)) << i;
    EXPECT_EQ(wallOf(cell, VGraphNode::WP_PILLAR_UP)->nodeType, VGraphNode::NODE_TYPE_FPILLAR);
    EXPECT_TRUE(m.errors().empty());
}

TEST(SectorWalls, CellsOfOneKindShareTheirFacesWallsOtherKindsDoNot) {
    struct Case {
        const char* name;
        const char* row;  // two cells side by side in one row of sector 0
        int index;        // the face compared
        bool shared;
    };
    const Case cases[] = {
        {"two half pillars: their north faces", "22", VGraphNode::WP_PILLAR_NORTH, true},
        {"half and quarter pillar: their north faces", "21", VGraphNode::WP_PILLAR_NORTH, false},
        {"two half pillars: their tops", "22", VGraphNode::WP_PILLAR_UP, false},
        {"two waters: their surfaces", "~~", 0, true},
        {"two x-z doors of one tile: their fronts", "dd", VGraphNode::WP_WINDOWXZ_SOUTH, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CellMap m({{k.row}}, {{"00"}});
        build(*m.sector(0));
        auto a = wallOf(m.at(0, 0), k.index), b = wallOf(m.at(0, 1), k.index);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a == b, k.shared);
    }
}

TEST(SectorWalls, DoorwaysIntoSectorsOfOtherLightGetALightCarryingThatLight) {
    struct Case {
        double otherAmbient;
        bool lit;
    };
    const Case cases[] = {{0.04, false}, {0.05, true}, {0.7, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.otherAmbient);
        CellMap m({{"....", "...."}}, {{"0000", "1111"}});
        auto s = m.sector(0), other = m.sector(1);
        s->baseAmbient = 0;
        other->baseAmbient = k.otherAmbient;
        auto d = std::make_shared<Doorway>(s, other);
        d->addNode(m.at(0, 1));
        d->addNode(m.at(0, 2));
        s->doorways.push_back(d);
        s->makeAutoLights();
        ASSERT_EQ(s->myLights.size(), k.lit ? 1u : 0u);
        EXPECT_EQ(m.map->myLights, s->myLights);
        if (!k.lit) continue;
        const auto& l = *s->myLights[0];
        EXPECT_DOUBLE_EQ(l.x, 16 * 2.0);  // columns 1..2: centre 2 cells
        EXPECT_DOUBLE_EQ(l.y, 16 * 0.5);
        EXPECT_DOUBLE_EQ(l.z, 32 * 0.5);
        EXPECT_DOUBLE_EQ(l.power, 2 * k.otherAmbient);
        EXPECT_DOUBLE_EQ(l.radius, 2 * 4 * 16);
        EXPECT_DOUBLE_EQ(l.fRadius, 1.1 * 4 * 16);
        EXPECT_TRUE(l.autoSun);
        EXPECT_EQ(l.sector.lock(), s);
    }
}

// Two fractional pillars side by side, their faces linked into groups but not yet cut: a and b
// their north faces, which share one group.
struct TwoPillarFaces {
    CellMap m{{{"22"}}, {{"00"}}};
    std::shared_ptr<Sector> s = m.sector(0);
    std::shared_ptr<WallPlane> a, b;
    TwoPillarFaces() {
        s->wpOptimize();
        s->connectAllWallPlanes();
        a = m.at(0, 0)->wallPlanes.at(VGraphNode::WP_PILLAR_NORTH);
        b = m.at(0, 1)->wallPlanes.at(VGraphNode::WP_PILLAR_NORTH);
    }
};

// A group's faces are cut by their places on its grid, however far apart those are (places set
// by name may span the integers); two faces at one place stop the build.
TEST(SectorWalls, AGroupIsCutByItsFacesPlacesNearOrFarAndTwoAtOnePlaceAreRefused) {
    struct Case {
        const char* name;
        std::int32_t dr, dc;  // the second face's place from the first's
        bool oneWall;
        bool refused;
    };
    const Case cases[] = {
        {"side by side", 0, 1, true, false},
        {"a place between them", 0, 2, false, false},
        {"far apart on the grid", 1000000, -2000000000, false, false},
        {"at one place", 0, 0, false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TwoPillarFaces t;
        const auto& m = t.m;
        const auto& s = t.s;
        const auto &a = t.a, &b = t.b;
        ASSERT_TRUE(a && b && a->wallgroup.lock() && a->wallgroup.lock() == b->wallgroup.lock());
        b->r = a->r + k.dr, b->c = a->c + k.dc;
        s->makeWalls();
        const auto codes = m.errors();
        const bool refused = std::find(codes.begin(), codes.end(), std::string("SE03")) != codes.end();
        EXPECT_EQ(refused, k.refused);
        if (k.refused) continue;
        ASSERT_TRUE(a->wall.lock() && b->wall.lock());
        EXPECT_EQ(a->wall.lock() == b->wall.lock(), k.oneWall);
    }
}

// Read by name, a face's `wpNode` and its group's `graph` are the cut's: a node at the face's
// place, coloured by the wall it went to, in the group's graph.
TEST(SectorWalls, AGroupsFacesReadByNameHaveTheirNodesInTheGroupsGraphColouredByTheirWall) {
    const auto* planeInfo = platform::core::ClassRegistry::find("WallPlane");
    const auto* wallInfo = platform::core::ClassRegistry::find("Wall");
    ASSERT_TRUE(planeInfo && wallInfo);
    for (const std::int32_t dc : {1, 2}) {  // side by side: one wall; a place between: two
        SCOPED_TRACE(dc);
        TwoPillarFaces t;
        const auto& s = t.s;
        const auto &a = t.a, &b = t.b;
        ASSERT_TRUE(a && b && a->wallgroup.lock() && a->wallgroup.lock() == b->wallgroup.lock());
        const auto group = a->wallgroup.lock();
        b->c = a->c + dc;
        s->makeWalls();
        const auto nodeA = planeInfo->getMember(*a, "wpNode").getObjectAs<VGraphNode>();
        const auto nodeB = planeInfo->getMember(*b, "wpNode").getObjectAs<VGraphNode>();
        ASSERT_TRUE(nodeA && nodeB);
        EXPECT_EQ(nodeA->wp.lock(), a);
        EXPECT_EQ(nodeB->r, b->r);
        EXPECT_EQ(nodeB->c, b->c);
        const auto graph = wallInfo->getMember(*group, "graph").getObjectAs<VGraph>();
        ASSERT_TRUE(graph);
        EXPECT_EQ(graph->nodeAt(a->r, a->c), nodeA);
        EXPECT_EQ(graph->nodeAt(b->r, b->c), nodeB);
        // The colours number the group's walls in the order they were made.
        const auto first = a->wall.lock()->id <= b->wall.lock()->id ? a->wall.lock() : b->wall.lock();
        EXPECT_EQ(nodeA->color, a->wall.lock()->id - first->id);
        EXPECT_EQ(nodeB->color, b->wall.lock()->id - first->id);
        EXPECT_EQ(nodeA->color == nodeB->color, dc == 1);
        // A wall cut from the group has no graph of its own.
        EXPECT_TRUE(wallInfo->getMember(*a->wall.lock(), "graph").isNull());
    }
}

// The window runs walk only the rows and columns that hold windows: a box stretched to the
// integer limits (by a script, past the reader's check) groups the same windows at once.
TEST(SectorWalls, WindowGroupsDoNotWalkTheEmptyRowsOfTheBox) {
    CellMap m({{"ww.", "..y", "..y"}}, {{"000", "000", "000"}});
    auto s = m.sector(0);
    s->makeWindows();
    const std::size_t groups = s->windows.size();
    EXPECT_EQ(groups, 2u);
    constexpr std::int32_t LO = std::numeric_limits<std::int32_t>::min(), HI = std::numeric_limits<std::int32_t>::max();
    s->min_row = s->min_column = s->min_level = LO;
    s->max_row = s->max_column = s->max_level = HI;
    s->makeWindows();
    EXPECT_EQ(s->windows.size(), groups);
}

}  // namespace
