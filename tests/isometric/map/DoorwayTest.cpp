// Sector neighbours, the doorways cut from their borders, the doorways' ties to the sector graph,
// and the doorway record itself.
#include "IsoCellMapFixture.h"

#include "isometric/map/Doorway.h"
#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/map/Neighbor.h"

#include <gtest/gtest.h>

namespace {

using isotest::CellMap;
using Cells = std::vector<std::shared_ptr<VGraphNode>>;

// Inclusive bounds in rows, columns and levels, all three minimums first and then all three
// maximums, so one comparison checks six fields.
struct Box {
    int r0, c0, l0, r1, c1, l1;
    bool operator==(const Box& o) const {
        return r0 == o.r0 && c0 == o.c0 && l0 == o.l0 && r1 == o.r1 && c1 == o.c1 && l1 == o.l1;
    }
};
// Works on any record with these six min and max fields. The tests use it on both Neighbor and
// Doorway.
template <class T>
Box boxOf(const T& n) {
    return {n.min_row, n.min_col, n.min_lvl, n.max_row, n.max_col, n.max_lvl};
}

// A neighbour entry lists the searching sector's own cells that touch the other sector, not the
// cells they touch. Sector 0 fills column 0 and sector 1 column 1, so each search yields its own
// column, rows 0 to 2, with a box one column wide.
TEST(SectorNeighbors, TwoColumnsOfFloorSeeEachOthersBorderCells) {
    CellMap m({{"..", "..", ".."}}, {{"01", "01", "01"}});
    for (auto [id, other, column] : {std::tuple{0, 1, 0}, {1, 0, 1}}) {
        auto s = m.sector(id);
        s->findNeighbors();
        ASSERT_EQ(s->neighbors.size(), 1u);
        const auto& n = *s->neighbors[0];
        EXPECT_EQ(n.to.lock(), m.sector(other));
        EXPECT_EQ(n.nodes, (Cells{m.at(0, column), m.at(1, column), m.at(2, column)}));
        EXPECT_EQ(boxOf(n), (Box{0, column, 0, 2, column, 0}));
    }
}

// Cell (0, 0) is all of sector 0. It meets sector 1 to the east at (0, 1) and to the south at (1,
// 0), and each touching face adds the cell again without a check for duplicates.
TEST(SectorNeighbors, ACellTouchingAcrossTwoFacesIsListedTwice) {
    CellMap m({{"..", ".."}}, {{"01", "11"}});
    auto s = m.sector(0);
    s->findNeighbors();
    ASSERT_EQ(s->neighbors.size(), 1u);
    EXPECT_EQ(s->neighbors[0]->nodes, (Cells{m.at(0, 0), m.at(0, 0)}));
}

// The first two rows put the wall or window on sector 0's side of the border, the last two on
// sector 1's side. One such cell on either side is enough to break the contact, so no row yields a
// neighbour.
TEST(SectorNeighbors, WallsAndWindowsNeitherTouchNorAreTouched) {
    CellMap m({{"#.", "w.", ".#", ".w"}}, {{"01", "01", "01", "01"}});
    auto s = m.sector(0);
    s->findNeighbors();
    EXPECT_TRUE(s->neighbors.empty());
}

// Doorways are cut from the neighbour list, so findNeighbors has to run first. In the first map
// the sectors do touch, yet the unsearched list is empty and nothing is made; in the second the
// search runs and finds no other sector.
TEST(SectorDoorways, ASectorTouchingNoneGetsNoDoorwaysAndNeitherDoesOneNotYetSearched) {
    CellMap m({{"..", ".."}}, {{"00", "11"}});
    m.sector(0)->makeDoorways();
    EXPECT_TRUE(m.sector(0)->doorways.empty());
    CellMap alone({{"..", ".."}}, {{"00", "00"}});
    alone.sector(0)->findNeighbors();
    alone.sector(0)->makeDoorways();
    EXPECT_TRUE(alone.sector(0)->neighbors.empty());
    EXPECT_TRUE(alone.sector(0)->doorways.empty());
}

TEST(SectorDoorways, AWallSplitsABorderAndAirMakesNone) {
    struct Case {
        const char* name;
        const char* border;  // row 0, sector 0; row 1 is sector 1's floor
        std::vector<Box> doorways;
    };
    // In ".#." the wall at column 1 ends the first run, which leaves one-cell boxes at columns 0
    // and 2. Unbroken floor gives a single box over columns 0 to 2.
    const Case cases[] = {
        {"floor, wall, floor", ".#.", {{0, 0, 0, 0, 0, 0}, {0, 2, 0, 0, 2, 0}}},
        {"floor throughout", "...", {{0, 0, 0, 0, 2, 0}}},
        {"air only", "___", {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CellMap m({{k.border, "..."}}, {{"000", "111"}});
        auto s = m.sector(0);
        s->findNeighbors();
        s->makeDoorways();
        std::vector<Box> got;
        for (const auto& d : s->doorways) {
            got.push_back(boxOf(*d));
            EXPECT_EQ(d->to.lock(), m.sector(1));
        }
        EXPECT_EQ(got, k.doorways);
    }
}

// The lower level is floor and the upper one air, both in the same sector. Each border position
// gives its floor cell and then the air cell above it, so allNodes alternates between levels while
// walkNodes and flyNodes each keep one kind. Every cell taken also points back to its doorway.
TEST(SectorDoorways, ATwoLevelBorderTakesTheCellAboveEachPosition) {
    CellMap m({{"..", ".."}, {"__", "__"}}, {{"00", "11"}, {"00", "11"}});
    auto s = m.sector(0);
    s->findNeighbors();
    s->makeDoorways();
    ASSERT_EQ(s->doorways.size(), 1u);
    const auto& d = *s->doorways[0];
    EXPECT_EQ(d.allNodes, (Cells{m.at(0, 0, 0), m.at(0, 0, 1), m.at(0, 1, 0), m.at(0, 1, 1)}));
    EXPECT_EQ(d.walkNodes, (Cells{m.at(0, 0, 0), m.at(0, 1, 0)}));
    EXPECT_EQ(d.flyNodes, (Cells{m.at(0, 0, 1), m.at(0, 1, 1)}));
    EXPECT_TRUE(m.at(0, 0, 1)->airDoorway);
    EXPECT_EQ(m.at(0, 0, 0)->doorway.lock(), s->doorways[0]);
}

// Two sectors with a doorway from the first into the second and the map's sector graph.
struct Linked {
    // Only sector 0 is searched and cut, so sector 1 has no doorway leading back.
    CellMap m{{{"..", ".."}}, {{"00", "11"}}};
    Linked() {
        m.sector(0)->findNeighbors();
        m.sector(0)->makeDoorways();
    }
};

TEST(SectorDoorways, LinkingTiesEachDoorwayToItsSectorGraphConnection) {
    Linked k;
    k.m.map->buildSectorGraph();
    auto s = k.m.sector(0);
    // A second doorway to the same sector shares the one graph connection with the first. Its cost
    // is set by hand, while the first still has the initial 0, which linking treats as unset and
    // replaces with the connection's cost.
    s->doorways.push_back(std::make_shared<Doorway>(s, k.m.sector(1)));
    s->doorways.back()->aicost = 7;
    s->linkDoorways();
    auto con = s->sectorGraphNode->getConnectionToNode(k.m.sector(1)->sectorGraphNode);
    ASSERT_TRUE(con);
    EXPECT_EQ(s->doorways[0]->sgConnection, con);
    EXPECT_DOUBLE_EQ(s->doorways[0]->aicost, con->cost);
    EXPECT_DOUBLE_EQ(s->doorways[1]->aicost, 7);  // a cost set before is kept
    // The connection holds a single doorway, so the one linked last replaces the earlier one.
    EXPECT_EQ(con->doorway.lock(), s->doorways[1]);
    EXPECT_TRUE(k.m.errors().empty());
}

TEST(SectorDoorways, ADoorwayOutsideTheSectorGraphStopsTheLinkingOnce) {
    Linked k;
    auto s = k.m.sector(0);
    k.m.map->buildSectorGraph();
    // It goes in at the front so that linking meets it before the good doorway. The loop ends
    // there with one error, which is why the good doorway behind it is left without a connection
    // too.
    s->doorways.insert(s->doorways.begin(), std::make_shared<Doorway>(s, k.m.sector(0)));  // to itself: no edge
    s->linkDoorways();
    EXPECT_EQ(k.m.errors(), std::vector<std::string>{"SE09"});
    EXPECT_EQ(k.m.messages(), std::vector<std::string>{"Doorway not found in sectorGraph M.0"});
    for (const auto& d : s->doorways) EXPECT_FALSE(d->sgConnection);
}

// All four cells are shadow blockers, so only the sector digits change the code. A blocker of the
// same sector to the east gives 2, and having the south one as well brings it to 6.
TEST(SectorDoorways, TheShadowBlockerCodeCountsSameSectorBlockersEastAndSouth) {
    struct Case {
        const char* name;
        const char* sectors;  // of the 2 x 2 block; (0, 0) is the cell asked about
        int code;
    };
    const Case cases[] = {{"east ours, south not", "00 11", 2}, {"both ours", "00 00", 6}, {"neither ours", "01 11", 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string s = k.sectors;
        // The two rows of the block are written with a space between them, so the second starts at
        // character 3.
        CellMap m({{"##", "##"}}, {{s.substr(0, 2), s.substr(3, 2)}});
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) m.at(r, c)->shadow_blocker = true;
        EXPECT_EQ(m.sector(0)->sb_code(m.at(0, 0)), k.code);
    }
}

// The box starts inside out, with minimums far above the maximums, so the first cell sets both
// ends. Adding (0, 0) and then (1, 0) gives rows 0 to 1. A repeated cell is stored again, while
// the wall and the null are reported and leave the lists as they were.
TEST(DoorwayRecord, CellsGoToTheirListsByKindAndWidenTheBox) {
    CellMap m({{".", "_", "#"}}, {{"0", "0", "0"}});
    auto d = std::make_shared<Doorway>(m.sector(0), m.sector(0));
    EXPECT_EQ(boxOf(*d), (Box{99999999, 99999999, 99999999, -99999999, -99999999, -99999999}));
    d->addNode(m.at(0, 0));
    d->addNode(m.at(0, 0));
    d->addNode(m.at(1, 0));
    EXPECT_EQ(d->walkNodes, (Cells{m.at(0, 0), m.at(0, 0)}));
    EXPECT_EQ(d->flyNodes, (Cells{m.at(1, 0)}));
    EXPECT_EQ(d->allNodes.size(), 3u);
    EXPECT_TRUE(m.at(0, 0)->floorDoorway);
    EXPECT_EQ(boxOf(*d), (Box{0, 0, 0, 1, 0, 0}));
    d->addNode(m.at(2, 0));
    d->addNode(nullptr);
    EXPECT_EQ(m.errors(), (std::vector<std::string>{"DO00", "DO01"}));
    EXPECT_EQ(m.messages(), (std::vector<std::string>{"Cannot Doorway.addNode not a neighboring type M.0",
                                                      "Cannot Doorway.addNode null vg M.0"}));
    EXPECT_EQ(d->allNodes.size(), 3u);
}

// With the box at (0, 0), an offset of one row lands on (1, 0) in the target sector. No offset
// stays in the doorway's own sector, and -1 leaves the map, which answers false instead of
// failing.
TEST(DoorwayRecord, ItsDirectionIsTheTargetSectorAtTheBoxCornerPlusTheOffset) {
    CellMap m({{"..", ".."}}, {{"00", "11"}});
    auto d = std::make_shared<Doorway>(m.sector(0), m.sector(1));
    d->addNode(m.at(0, 0));
    EXPECT_FALSE(d->isDirection(0, 0, 0));
    EXPECT_TRUE(d->isDirection(1, 0, 0));
    EXPECT_FALSE(d->isDirection(-1, 0, 0));
    EXPECT_FALSE(d->isDirection(INT32_MAX, 0, 0));
}

TEST(SectorNeighbors, ACellOfAnotherKindIsRefused) {
    CellMap m({{"#"}}, {{"0"}});
    Neighbor n(m.sector(0), m.sector(0));
    n.addNode(m.at(0, 0));
    EXPECT_TRUE(n.nodes.empty());
    EXPECT_EQ(m.messages(), std::vector<std::string>{"Cannot Neighbor.addNode not a neighboring type M.0"});
}

// The cell is built by hand and lies outside the 1 x 1 map, so only its own type and grid position
// decide the result. A refused type must leave no trace on the doorway or the cell: no list entry,
// no flag, no back pointer and an untouched box.
TEST(DoorwayRecord, OneCellByTypeAtRow4Column7) {
    using V = VGraphNode;
    struct Case {
        const char* what;
        std::int32_t type;
        bool walk, fly;
        const char* code;  // nullptr: taken
    };
    const Case cases[] = {
        {"FLOOR", V::NODE_TYPE_FLOOR, true, false, nullptr},
        {"STAIRS", V::NODE_TYPE_STAIRS, true, false, nullptr},
        {"DOORXZ", V::NODE_TYPE_DOORXZ, true, false, nullptr},
        {"DOORYZ", V::NODE_TYPE_DOORYZ, true, false, nullptr},
        {"AIR", V::NODE_TYPE_AIR, false, true, nullptr},
        {"WALL", V::NODE_TYPE_WALL, false, false, "DO00"},
        {"PILLAR", V::NODE_TYPE_PILLAR, false, false, "DO00"},
        {"WINDOWXZ", V::NODE_TYPE_WINDOWXZ, false, false, "DO00"},
        {"WATER", V::NODE_TYPE_WATER, false, false, "DO00"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        CellMap m({{"."}}, {{"0"}});
        auto d = std::make_shared<Doorway>(m.sector(0), m.sector(0));
        auto cell = std::make_shared<VGraphNode>();
        cell->nodeType = k.type, cell->gridr = 4, cell->gridc = 7, cell->gridl = 0;
        d->addNode(cell);
        const bool taken = k.code == nullptr;
        EXPECT_EQ(d->allNodes, taken ? Cells{cell} : Cells{});
        EXPECT_EQ(d->walkNodes, k.walk ? Cells{cell} : Cells{});
        EXPECT_EQ(d->flyNodes, k.fly ? Cells{cell} : Cells{});
        EXPECT_EQ(cell->floorDoorway, k.walk);
        EXPECT_EQ(cell->airDoorway, k.fly);
        EXPECT_EQ(cell->doorway.lock(), taken ? d : nullptr);
        EXPECT_EQ(boxOf(*d), taken ? (Box{4, 7, 0, 4, 7, 0})
                                   : (Box{99999999, 99999999, 99999999, -99999999, -99999999, -99999999}));
        EXPECT_EQ(m.errors(), taken ? std::vector<std::string>{} : std::vector<std::string>{k.code});
        EXPECT_EQ(d->aicost, 0);
        EXPECT_FALSE(d->sgConnection);
    }
}

TEST(DoorwayRecord, DirectionOffsetsAreSummedIn64Bits) {
    CellMap m({{"..", ".."}}, {{"00", "11"}});
    auto d = std::make_shared<Doorway>(m.sector(0), m.sector(1));
    // The box corner is (0, 1), so the offset (1, -1) reaches (1, 0), still in sector 1. Two rows
    // down or one level up is already off this 2 x 2, one-level map.
    d->addNode(m.at(0, 1));
    struct Case {
        std::int32_t dr, dc, dl;
        bool in;
    };
    const Case cases[] = {
        {1, 0, 0, true},  {1, -1, 0, true}, {0, 0, 0, false}, {2, 0, 0, false}, {1, 0, 1, false},
        // These would wrap back into the map in 32 bits.
        {INT32_MAX, 0, 0, false}, {1, INT32_MIN, 0, false}, {1, 0, INT32_MIN, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.dr) + "," + std::to_string(k.dc) + "," + std::to_string(k.dl));
        EXPECT_EQ(d->isDirection(k.dr, k.dc, k.dl), k.in);
    }
    // A doorway whose box was never set reads far outside the map.
    EXPECT_FALSE(std::make_shared<Doorway>(m.sector(0), m.sector(1))->isDirection(0, 0, 0));
}

}  // namespace
