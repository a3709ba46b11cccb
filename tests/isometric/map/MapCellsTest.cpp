// Cells made from tiles: the place operation of each structure type, the path-search links each
// kind makes with the cells already there, a taken place, a removed cell, the tileset by name.
#include "IsoCellMapFixture.h"

#include "isometric/map/TilePlaneInstance.h"
#include "isometric/map/Tileset.h"
#include "isometric/map/VGraph.h"
#include "isometric/map/VGraphConnection.h"
#include "isometric/map/WallPlane.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace {

using isotest::CellMap;
using C = VGraphConnection;
// Link compares costs with ==, so this must be the exact double stored as the cost; a shortened
// value such as 1.41421 would fail.
constexpr double SQRT2 = 1.4142135623730951;

// A connection's cost and kind without its target, so that whole lists compare with ==. That also
// checks order and count: a link made twice, or fly listed before walk, fails.
struct Link {
    double cost;
    int kind;
    bool operator==(const Link& o) const { return cost == o.cost && kind == o.kind; }
};

// The connections from a to b, in list order.
std::vector<Link> links(const std::shared_ptr<VGraphNode>& a, const std::shared_ptr<VGraphNode>& b) {
    // The weak target is locked and compared by identity, so another cell at the same place does
    // not match. An expired target locks to null and would match only a null b; a itself must not
    // be null.
    std::vector<Link> out;
    for (const auto& con : a->connections) {
        if (con->to.lock() == b) out.push_back({con->cost, con->connectType});
    }
    return out;
}

// A map of three levels and three rows of three columns with nothing placed yet.
CellMap empty3() { return CellMap({{"   ", "   ", "   "}, {"   ", "   ", "   "}, {"   ", "   ", "   "}}); }

// The arguments run row, column, level. The result may be a new cell, the cell already there when
// the place is taken, or null when the place is outside the map.
std::shared_ptr<VGraphNode> put(CellMap& m, char kind, int r, int c, int l) {
    return m.map->addVGraphNode(m.tile(kind), r, c, l);
}

TEST(MapCells, AFloorBetweenTwoFloorsWalksAndFliesToEachBothWays) {
    auto m = empty3();
    auto west = put(m, '.', 1, 0, 0), east = put(m, '.', 1, 2, 0);
    // The middle floor comes last, when both neighbours stand, so this one call has to make the
    // links in both directions.
    auto mid = put(m, '.', 1, 1, 0);
    const std::vector<Link> both{{1, C::CON_TYPE_WALK}, {1, C::CON_TYPE_FLY}};
    for (const auto& n : {west, east}) {
        EXPECT_EQ(links(mid, n), both);
        EXPECT_EQ(links(n, mid), both);
    }
}

TEST(MapCells, AFloorUnderAirFliesUpStraightAndBesideButNotDiagonally) {
    auto m = empty3();
    // The air cells lie one level up and are placed before the floor, so its placement decides the
    // links: cost 1 for a step along one axis, SQRT2 along two, no link along three.
    auto above = put(m, '_', 1, 1, 1), beside = put(m, '_', 2, 1, 1), diagonal = put(m, '_', 2, 2, 1);
    auto floor = put(m, '.', 1, 1, 0);
    EXPECT_EQ(links(floor, above), (std::vector<Link>{{1, C::CON_TYPE_FLY}}));
    EXPECT_EQ(links(above, floor), (std::vector<Link>{{1, C::CON_TYPE_FLY}}));
    EXPECT_EQ(links(floor, beside), (std::vector<Link>{{SQRT2, C::CON_TYPE_FLY}}));
    EXPECT_EQ(links(beside, floor), (std::vector<Link>{{SQRT2, C::CON_TYPE_FLY}}));
    EXPECT_TRUE(links(floor, diagonal).empty());
}

TEST(MapCells, AirLinksByTheKindsAroundIt) {
    struct Case {
        const char* name;
        char other;
        int r, c, l;  // the other cell; the air goes to (1, 1, 1)
        std::vector<Link> expected;
    };
    // The cost is not plain distance: a pillar one column away on the same level costs SQRT2, one
    // directly below costs 1. Overhead, a floor gives a link and a pillar gives none.
    const Case cases[] = {
        {"beside a pillar", '#', 1, 0, 1, {{SQRT2, C::CON_TYPE_FLY}}},
        {"above a pillar", '#', 1, 1, 0, {{1, C::CON_TYPE_FLY}}},
        {"below a floor", '.', 1, 1, 2, {{1, C::CON_TYPE_FLY}}},
        {"below a pillar", '#', 1, 1, 2, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto m = empty3();
        auto other = put(m, k.other, k.r, k.c, k.l);
        auto air = put(m, '_', 1, 1, 1);
        EXPECT_EQ(links(air, other), k.expected);
        EXPECT_EQ(links(other, air), k.expected);
    }
    // The rule is the second cell's: a pillar placed beside air gets no link.
    auto m = empty3();
    auto air = put(m, '_', 1, 1, 1);
    auto pillar = put(m, '#', 1, 0, 1);
    EXPECT_TRUE(links(air, pillar).empty());
}

// A graph may hold a cell of its own at a grid place before the map's cell comes there: links go
// by place, to the cell the graph finds first, for the new cell's side and the neighbour's alike.
TEST(MapCells, LinksGoToTheGraphsCellWhenItHoldsAnotherAtThePlace) {
    struct Case {
        const char* name;
        int strangerC;  // the stranger's column (level 0): the new floor's or its west neighbour's
    };
    const Case cases[] = {{"at the new floor's place", 1}, {"at the neighbour's place", 0}};
    const std::vector<Link> both{{1, C::CON_TYPE_WALK}, {1, C::CON_TYPE_FLY}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto m = empty3();
        auto far = put(m, '.', 0, 2, 0);  // makes the map's graph
        // The stranger enters the graph but not the map, so the map's place stays free and the
        // later put there still makes a cell. Its second argument is the in-row index, which
        // equals the column on level 0.
        auto stranger = std::make_shared<VGraphNode>(1, k.strangerC, nullptr);
        m.map->mapGraph->add(stranger);
        auto west = put(m, '.', 1, 0, 0);
        auto mid = put(m, '.', 1, 1, 0);
        ASSERT_TRUE(west && mid && far);
        // A stranger in column 1 stands in for mid, so the links join it to west; in column 0 it
        // stands in for west and is joined to mid.
        const auto& own = k.strangerC == 1 ? west : mid;  // the cell the graph finds at its place
        EXPECT_EQ(links(stranger, own), both);
        EXPECT_EQ(links(own, stranger), both);
        EXPECT_TRUE(links(west, mid).empty());
        EXPECT_TRUE(links(mid, west).empty());
    }
}

TEST(MapCells, EachStructureTypeMakesItsCellKindOrReportsItsCodeWhenTaken) {
    struct Case {
        char kind;
        int nodeType;
        const char* takenCode;
        std::size_t planes;  // faces its builder makes
        bool backPlanes;     // keeps the three back tile planes
    };
    // The number of faces does not settle whether the back planes stay: statue and pillar both
    // have six faces, yet only the pillar keeps them, and water keeps them with two.
    const Case cases[] = {
        {'_', VGraphNode::NODE_TYPE_AIR, "MN13", 0, false},      {'.', VGraphNode::NODE_TYPE_FLOOR, "MN14", 2, false},
        {'#', VGraphNode::NODE_TYPE_WALL, "MN16", 6, true},      {'>', VGraphNode::NODE_TYPE_STAIRS, "MN17", 2, false},
        {'w', VGraphNode::NODE_TYPE_WINDOWXZ, "MN18", 5, false}, {'y', VGraphNode::NODE_TYPE_WINDOWYZ, "MN19", 5, false},
        {'g', VGraphNode::NODE_TYPE_STATUE, "MN30", 6, false},   {'d', VGraphNode::NODE_TYPE_DOORXZ, "MN21", 5, false},
        {'e', VGraphNode::NODE_TYPE_DOORYZ, "MN22", 5, false},   {'2', VGraphNode::NODE_TYPE_FPILLAR, "MN31", 6, true},
        {'~', VGraphNode::NODE_TYPE_WATER, "MN32", 2, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(1, k.kind));
        auto m = empty3();
        auto t = m.tile(k.kind);
        // Each tile gets an under plane, so a cell without one shows that its kind dropped it.
        t->xy2Plane = std::make_shared<TilePlane>("under", 0, TilePlane::MODEL_VG);
        auto cell = m.map->addVGraphNode(t, 2, 1, 1);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->nodeType, k.nodeType);
        EXPECT_EQ(cell->r, 2);
        // Levels lie side by side within a row, so the in-row index is column + level * width: 1 +
        // 1 * 3 = 4, the index given to nodeAt below.
        EXPECT_EQ(cell->c, 1 + 1 * 3);
        EXPECT_EQ(m.map->mapGraph->nodeAt(2, 4), cell);
        EXPECT_EQ(cell->wallPlanes.size(), k.planes);
        EXPECT_EQ(bool(cell->xy2Plane), k.backPlanes);
        EXPECT_EQ(cell->map.lock(), m.map);
        EXPECT_TRUE(m.errors().empty());

        // A taken place gives back the cell that stands there, so a non-null result does not mean
        // a new cell was made; the reported code tells the two apart.
        EXPECT_EQ(m.map->addVGraphNode(t, 2, 1, 1), cell);
        ASSERT_EQ(m.errors(), std::vector<std::string>{k.takenCode});
        EXPECT_EQ(m.messages()[0], "Map \"M\" already has node at (2,1,1).");
        EXPECT_EQ(cell->nodeType, k.nodeType);
        EXPECT_EQ(cell->wallPlanes.size(), k.planes);
    }
}

TEST(MapCells, ATakenCellKeepsItsKindAndLinksButTakesTheSecondTilesFlags) {
    auto m = empty3();
    auto west = put(m, '.', 0, 0, 0);
    auto cell = put(m, '.', 0, 1, 0);
    const auto links0 = cell->connections.size();
    // This tile differs from the floor in kind as well as in flags, which separates the two: the
    // structure type is ignored for a taken place, while the flags still reach the cell.
    auto t = std::make_shared<Tile>('h');
    t->structureType = Tile::STRUCTURE_TYPE_PILLAR;
    t->invisible = true;
    t->halfpillar = true;
    EXPECT_EQ(m.map->addVGraphNode(t, 0, 1, 0), cell);
    EXPECT_EQ(cell->nodeType, VGraphNode::NODE_TYPE_FLOOR);
    EXPECT_EQ(cell->connections.size(), links0);
    EXPECT_TRUE(cell->invisible);
    EXPECT_TRUE(cell->halfpillar);
    EXPECT_TRUE(cell->partial);  // a half pillar counts as partial
    EXPECT_EQ(links(west, cell).size(), 2u);
}

TEST(MapCells, TilesThatMakeNoCellReportWhy) {
    struct Case {
        int structureType;
        const char* code;
        const char* message;
    };
    // A named structure type can be refused just like a bare number; the message prints its
    // numeric value, 5 for WALL4.
    const Case cases[] = {
        {Tile::STRUCTURE_TYPE_WALL4, "MN12", "Map \"M\" does not support structure type \"5\" at (1,2,0)."},
        {17, "MN12", "Map \"M\" does not support structure type \"17\" at (1,2,0)."},
    };
    for (const auto& k : cases) {
        auto m = empty3();
        auto t = std::make_shared<Tile>('x');
        t->structureType = k.structureType;
        EXPECT_FALSE(m.map->addVGraphNode(t, 1, 2, 0));
        EXPECT_FALSE(m.at(1, 2));
        EXPECT_EQ(m.errors(), std::vector<std::string>{k.code});
        EXPECT_EQ(m.messages(), std::vector<std::string>{k.message});
    }
    auto m = empty3();
    // A null tile has its own code. The error is checked as well as the result, since a place
    // outside the map also gives null but reports nothing.
    EXPECT_FALSE(m.map->addVGraphNode(nullptr, 1, 2, 0));
    EXPECT_EQ(m.errors(), std::vector<std::string>{"MN20"});
    EXPECT_EQ(m.messages(), std::vector<std::string>{"Null tile: (1,2,0)"});
}

TEST(MapCells, APlaceOutsideTheMapMakesNothing) {
    auto m = empty3();
    // The first element names the tuple type and the braced lists after it convert to it. Each
    // place is one step past one edge, 3 being the first index beyond three rows, columns or
    // levels.
    for (auto [r, c, l] : {std::tuple{3, 0, 0}, {0, 3, 0}, {0, 0, 3}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}) {
        EXPECT_FALSE(put(m, '.', r, c, l));
    }
    EXPECT_TRUE(m.map->mapGraph == nullptr || m.map->mapGraph->nodes.empty());
    EXPECT_TRUE(m.errors().empty());
}

TEST(MapCells, FractionalPillarsAndWaterStandAtTheirHeights) {
    struct Case {
        char kind;
        double top;  // levels above the floor
        std::size_t collisionPlanes;
    };
    const Case cases[] = {{'1', 0.25, 6}, {'2', 0.5, 6}, {'3', 0.75, 6}, {'~', 0.75, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(1, k.kind));
        auto m = empty3();
        auto cell = put(m, k.kind, 0, 0, 1);
        const auto& top = cell->wallPlanes[k.kind == '~' ? 0 : VGraphNode::WP_PILLAR_UP];
        // Levels are 32 units high and the cell stands on level 1, so '1' has its top at 32 * 1.25
        // = 40, and '3' and water at 56.
        EXPECT_DOUBLE_EQ(top->vertices[0].z, 32 * (1 + k.top));
        // The collision planes are counted after finalizeCPConversion has run on each face; water
        // still has none then.
        for (const auto& p : cell->wallPlanes) p->finalizeCPConversion();
        EXPECT_EQ(cell->collisionPlanes.size(), k.collisionPlanes);
    }
}

TEST(MapCells, PillarsKeepAllSixPlanesAndTheirShadowBlockingOthersOnlyTheirFirstThree) {
    auto m = empty3();
    // put looks the tile up by its character again, so changes made through this pointer reach the
    // cell because tile() hands back the same object.
    auto pillar = m.tile('#');
    pillar->shadow_blocker = true;
    auto floor = m.tile('.');
    for (const auto& t : {pillar, floor}) t->xyPlane = std::make_shared<TilePlane>("top", 0, TilePlane::MODEL_0);
    pillar->xyPlane->xOffset = 0.5;  // the instance takes it in pixels of the map once owned
    for (const auto& t : {pillar, floor}) t->xy2Plane = std::make_shared<TilePlane>("under", 0, TilePlane::MODEL_VG);
    auto p = put(m, '#', 0, 0, 0);
    auto f = put(m, '.', 0, 1, 0);
    EXPECT_TRUE(p->shadow_blocker);
    EXPECT_TRUE(p->xy2Plane);
    EXPECT_EQ(p->xyPlane->xOffset, 16);
    EXPECT_FALSE(f->shadow_blocker);
    EXPECT_FALSE(f->xy2Plane);
    ASSERT_TRUE(f->xyPlane);
}

TEST(MapCells, StairsRiseByTheirTilesSlope) {
    auto m = empty3();
    auto t = std::make_shared<Tile>('s');
    t->structureType = Tile::STRUCTURE_TYPE_STAIRS;
    // A slope of 0.5 lifts the surface half a level across one column: 0.5 * 32 = 16 units, the
    // gap between the two heights below.
    t->slopeX = 0.5;
    auto cell = m.map->addVGraphNode(t, 0, 0, 2);
    const auto& v = cell->wallPlanes[0]->vertices;
    EXPECT_DOUBLE_EQ(v[0].z, 64);  // level 2 at the first column edge
    EXPECT_DOUBLE_EQ(v[1].z, 80);  // 2.5 levels at the next
}

TEST(MapCells, ARemovedCellLeavesNoLinkBehindAndItsPlaceTakesANewCell) {
    auto m = empty3();
    auto west = put(m, '.', 1, 0, 0), above = put(m, '_', 1, 1, 1);
    // The test's own pointer keeps the removed cell alive, so links can still look for it by
    // identity; a leftover link to a freed cell would lock to null and go unnoticed.
    auto cell = put(m, '.', 1, 1, 0);
    m.map->deleteVGraphNode(1, 1, 0);
    EXPECT_FALSE(m.at(1, 1));
    EXPECT_FALSE(m.map->mapGraph->nodeAt(1, 1));
    EXPECT_TRUE(links(west, cell).empty());
    EXPECT_TRUE(links(above, cell).empty());
    EXPECT_TRUE(cell->connections.empty());
    auto again = put(m, '.', 1, 1, 0);
    ASSERT_TRUE(again);
    EXPECT_EQ(links(west, again).size(), 2u);
    m.map->deleteVGraphNode(2, 2, 2);  // nothing there
    EXPECT_TRUE(m.errors().empty());
}

TEST(MapCells, AnUnknownTilesetIsReportedAndLeavesNone) {
    auto m = empty3();
    // An old tileset is set first to show that a failed lookup clears it; with none set, the null
    // result would prove nothing.
    m.map->tileset = std::make_shared<Tileset>("old");
    m.map->setTileset("nowhere");
    EXPECT_FALSE(m.map->tileset);
    EXPECT_EQ(m.errors(), std::vector<std::string>{"MN01"});
    EXPECT_EQ(m.messages(), std::vector<std::string>{"No tileset with name \"nowhere\"."});
}

TEST(MapCells, AnIlluminatingTileIsTracedAsDeprecated) {
    // The recorder has to exist before the cell is placed, because the warning is traced during
    // placement.
    testsupport::TraceRecorder trace;
    auto m = empty3();
    m.tile('.')->illuminates = true;
    EXPECT_TRUE(put(m, '.', 0, 0, 0));
    EXPECT_TRUE(trace.has("OI-WARN: tile.illuminates deprecated..."));
}

}  // namespace
