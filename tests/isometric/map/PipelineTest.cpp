// The map's post-load pipeline and its graphs: the tile-depth check, the memory summary, the
// sector graph, the cost matrix between sectors, automatic sector bounds, the in-sector graph.
#include "IsoCellMapFixture.h"

#include "isometric/map/Doorway.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/actor/VPhysics.h"
#include "isometric/light/WallFaceLighting.h"
#include "isometric/map/TilePlane.h"
#include "isometric/map/TilePlaneInstance.h"
#include "isometric/map/WallPlane.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace {

using isotest::CellMap;

// Each test draws a tiny map as text, one character a cell, with a second text giving each cell's
// sector, then runs one or more build steps and checks the graphs, figures and error codes they
// leave. Order matters: doorways must be in their sectors before buildSectorGraph, which turns
// them into connections, and the cost matrix is worked out from that graph. The in-sector graph is
// separate and links single cells. Reports collect in the shared error state, which the tests read
// back as codes or messages.
TEST(Pipeline, ATileDepthThatIsNoMultipleOfTheTileSizeStopsEverything) {
    CellMap bad({{".."}}, {{"01"}}, 32, 16, false);
    bad.map->buildSectorGraph();
    bad.map->makeDrawData();
    EXPECT_EQ(bad.errors(), std::vector<std::string>{"MN16"});
    EXPECT_EQ(bad.messages(), std::vector<std::string>{"aspect ratio not an integer."});
    EXPECT_FALSE(bad.map->physics);
    EXPECT_TRUE(bad.map->costMatrix.empty());
    // No figures at all means that none of the measured steps ran, not just that they were cheap.
    for (const auto& [id, s] : bad.sectors) EXPECT_TRUE(s->ram.empty());

    // Tile size 16 and tile depth 32 give the whole ratio 2; the map above has 16 / 32 = 0.5.
    CellMap good({{".."}}, {{"01"}}, 16, 32, false);
    good.map->buildSectorGraph();
    good.map->makeDrawData();
    EXPECT_EQ(good.map->aspectRatio, 2);
    EXPECT_TRUE(good.map->physics);
    EXPECT_EQ(good.map->costMatrix.size(), 2u);
    // One figure for each of the 17 step labels.
    for (const auto& [id, s] : good.sectors) EXPECT_EQ(s->ram.size(), 17u);
}

TEST(Pipeline, TheSummaryNamesTheStoredRoadAndOnlyStepsOfTwoMegabytesOrMore) {
    struct Case {
        const char* name;
        bool stored;
        const char* head;
    };
    const Case cases[] = {{"full build", false, "RAM of MAP: M"},
                          {"stored ids", true, "RAM of MAP: M (WIDS SECTORS 2/2)"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CellMap m({{".."}}, {{"01"}}, 16, 32, false);
        // Figures already there are the ones summed (a second run only appends): 1 + 1 at index
        // 3 gives a line, 1 alone at index 0 none, 2.9 at index 6 gives 2.
        for (const auto& [id, s] : m.sectors) {
            s->ram.assign(17, 0);
            s->ram[3] = 1;
            // An engaged wids, even an empty one, marks a sector as having stored ids; both
            // sectors get one, hence 2/2 in the heading.
            if (k.stored) s->wids.emplace();
        }
        m.sector(0)->ram[0] = 1;
        m.sector(1)->ram[6] = 2.9;
        testsupport::TraceRecorder trace;
        m.map->makeDrawData();
        EXPECT_TRUE(trace.has(k.head));
        EXPECT_TRUE(trace.has("Make Auto Lights ........... 2"));
        EXPECT_TRUE(trace.has("Make Walls ................. 2"));
        int stepLines = 0;
        for (const auto& line : trace.lines) {
            // rfind with position 0 matches only at the start of the line, so this counts the
            // lines that open with a step label. Two in all shows that the lone 1 at index 0 gave
            // no line.
            for (const auto& label : MapNode::stepLabels()) stepLines += line.rfind(label, 0) == 0;
        }
        EXPECT_EQ(stepLines, 2);
        for (const auto& [id, s] : m.sectors) {
            // The 17 figures set above plus the 17 that this run appends.
            ASSERT_EQ(s->ram.size(), 34u);
            if (k.stored) {
                // Index 5 of the appended figures; with stored ids that step must record nothing.
                EXPECT_EQ(s->ram[17 + 5], 0);
            }
        }
    }
}

// The sectors cut their walls side by side when the pool has threads; what a cut reports must
// still come where a pass of one sector after the other puts it, after that sector's earlier
// steps' reports and before the next sector's. Each sector's pillar shows a tile plane of its own
// that has no images, so every wall cut from it reports that plane by name; each sector has a
// doorway the sector graph lacks, which its doorway step, before the cut, reports.
TEST(Pipeline, ReportsOfWallsCutSideBySideComeInTheOrderOfOneThread) {
    auto run = [](std::int32_t threads) {
        // Columns 0, 2, 4 and 6 hold the pillars, one in each of the sectors 0 to 3.
        CellMap m({{"#.1.2.3"}}, {{"0011223"}}, 16, 32, false);
        for (const int c : {0, 2, 4, 6}) {
            // The column is part of the plane's name (P0, P2, P4, P6), so a report out of order
            // shows up in the compared texts.
            auto plane = std::make_shared<TilePlane>("P" + std::to_string(c), 0, TilePlane::MODEL_32);
            for (const auto& p : m.at(0, c)->wallPlanes) p->tilePlane = std::make_shared<TilePlaneInstance>(plane);
        }
        m.map->buildSectorGraph();
        // Added after buildSectorGraph on purpose: a doorway pushed earlier would become part of
        // the graph and report nothing. The modulo leads sector 3 back to sector 0.
        for (int id = 0; id < 4; ++id) m.sector(id)->doorways.push_back(std::make_shared<Doorway>(m.sector(id), m.sector((id + 1) % 4)));
        WallFaceLighting::setThreads(threads);
        m.map->makeDrawData();
        // The thread count is shared by the whole process, so it goes back to the default for
        // later tests.
        WallFaceLighting::setThreads(WallFaceLighting::defaultThreads());
        // The map's draw stack is entered in the shared load state; taking it out keeps this run
        // from leaving anything there for the next.
        std::erase_if(MapDrawStack::loadState().drawStacks, [&](const auto& d) { return d == m.map->myDrawStack; });
        return IsoErrors::state().errorStrings;
    };
    const auto alone = run(1);
    // Two empty or very short lists would match whatever the order, so the comparison below needs
    // enough reports to mean something.
    ASSERT_GT(alone.size(), 8u);
    EXPECT_EQ(alone.front(), "SE09: Doorway not found in sectorGraph M.0");
    EXPECT_EQ(run(4), alone);
}

TEST(Pipeline, EveryStepLabelIsTwentyNineCharacters) {
    ASSERT_EQ(MapNode::stepLabels().size(), 17u);
    // Equal widths line up the figures printed after the labels in the summary.
    for (const auto& label : MapNode::stepLabels()) EXPECT_EQ(label.size(), 29u) << label;
}

TEST(SectorGraph, ADoorwayConnectsTwoSectorsBothWaysByTheDistanceOfTheirCentres) {
    CellMap m({{"....", "...."}}, {{"0011", "0011"}});
    auto a = m.sector(0), b = m.sector(1);
    // Only sector a holds the doorway, yet both directions must be connected.
    a->doorways.push_back(std::make_shared<Doorway>(a, b));
    m.map->buildSectorGraph();
    const auto& g = *m.map->sectorGraph;
    ASSERT_EQ(g.nodes.size(), 2u);
    EXPECT_EQ(a->sectorGraphNode->c, 0);
    EXPECT_EQ(b->sectorGraphNode->c, 1);
    ASSERT_EQ(a->sectorGraphNode->connections.size(), 1u);
    ASSERT_EQ(b->sectorGraphNode->connections.size(), 1u);
    EXPECT_DOUBLE_EQ(a->sectorGraphNode->connections[0]->cost, 2);  // centres at columns 0.5 and 2.5
    EXPECT_DOUBLE_EQ(b->sectorGraphNode->connections[0]->cost, 2);
    EXPECT_TRUE(m.map->sectorsConnected(a, b));
    EXPECT_TRUE(m.map->sectorsConnected(b, a));
}

TEST(CostMatrix, PathCostsOverDoorwaysAndMinusOneWhereNoneLeads) {
    CellMap m({{"......"}}, {{"001122"}});
    auto a = m.sector(0), b = m.sector(1), c = m.sector(2);
    a->doorways.push_back(std::make_shared<Doorway>(a, b));
    m.map->buildSectorGraph();
    m.map->makeAIGraphCostMatrix();
    // Rows are the sector left, columns the sector entered. Sectors 1 and 2 touch, but no doorway
    // joins them, so their cost is -1; the diagonal is 0 even for sector 2, which nothing reaches.
    const std::vector<std::vector<double>> expected{{0, 2, -1}, {2, 0, -1}, {-1, -1, 0}};
    EXPECT_EQ(m.map->costMatrix, expected);
    EXPECT_DOUBLE_EQ(m.map->costMatrixLookup(a, b), 2);
    EXPECT_DOUBLE_EQ(m.map->costMatrixLookup(c, c), 0);
    // Never added to the map, so it has no row or column in the matrix, and the lookup must not
    // index with it.
    auto stranger = std::make_shared<Sector>(9);
    EXPECT_DOUBLE_EQ(m.map->costMatrixLookup(a, stranger), -1);
    EXPECT_DOUBLE_EQ(m.map->costMatrixLookup(stranger, a), -1);
    EXPECT_TRUE(m.errors().empty());
}

TEST(CostMatrix, WithoutASectorGraphThereIsNoMatrixAndLookupsGiveMinusOne) {
    CellMap m({{".."}}, {{"01"}});
    // buildSectorGraph was left out, so there is no graph to search.
    m.map->makeAIGraphCostMatrix();
    EXPECT_TRUE(m.map->costMatrix.empty());
    EXPECT_DOUBLE_EQ(m.map->costMatrixLookup(m.sector(0), m.sector(1)), -1);
}

TEST(AutoSector, SectorsWithoutExtentsTakeTheBoxOfTheirCells) {
    CellMap m({{"...", "..."}, {"...", "..."}}, {{"-00", "-0-"}, {"---", "-00"}});
    auto s = m.sector(0);
    // A width of 0 marks the extents as not set, which makes autoSector work them out.
    s->width = 0;
    auto kept = std::make_shared<Sector>(1);
    m.map->addSector(kept);
    kept->width = kept->height = kept->depth = 1;
    // With its sizes set to 1 this sector counts as having extents, so the odd value 7 must
    // survive.
    kept->min_row = 7;
    auto none = std::make_shared<Sector>(5);
    m.map->addSector(none);
    m.map->autoSector();
    // The cells of sector 0 lie in rows 0 to 1, columns 1 to 2 and levels 0 to 1. Sizes count both
    // ends: 2 - 1 + 1 = 2 columns.
    EXPECT_EQ(std::vector<int>({s->min_row, s->min_column, s->min_level, s->max_row, s->max_column, s->max_level}),
              std::vector<int>({0, 1, 0, 1, 2, 1}));
    EXPECT_EQ(std::vector<int>({s->width, s->height, s->depth}), std::vector<int>({2, 2, 2}));
    EXPECT_EQ(kept->min_row, 7);
    // A sector without cells keeps the start values of the search, minimum above maximum, which is
    // why its width comes out negative.
    EXPECT_EQ(none->min_row, 999999999);
    EXPECT_EQ(none->max_row, -999999999);
    EXPECT_LT(none->width, 0);
}

// The connections of a cell's in-sector node: (row, column, cost) of each target.
std::vector<std::tuple<int, int, double>> edges(const std::shared_ptr<VGraphNode>& cell) {
    std::vector<std::tuple<int, int, double>> out;
    for (const auto& con : cell->inSectorGraphNode->connections) {
        // Both links are weak, so the map must still be alive here. The targets keep the order of
        // the connections, and comparisons with the result check that order too.
        auto to = con->to.lock()->vgNode.lock();
        out.emplace_back(to->gridr, to->gridc, con->cost);
        EXPECT_EQ(con->color, 1);
    }
    return out;
}

TEST(InSectorGraph, FloorCellsStepStraightAndDiagonallyPastFloorOnly) {
    CellMap m({{"...", "...", "..."}}, {{"000", "000", "000"}});
    m.map->buildInSectorGraph();
    const double d = std::sqrt(2.0);
    // The four straight steps come first at cost 1, then the four diagonals at the square root of
    // 2.
    EXPECT_EQ(edges(m.at(1, 1)), (std::vector<std::tuple<int, int, double>>{
                                     {0, 1, 1}, {1, 0, 1}, {1, 2, 1}, {2, 1, 1}, {0, 0, d}, {0, 2, d}, {2, 0, d}, {2, 2, d}}));
    EXPECT_EQ(edges(m.at(0, 0)).size(), 3u);

    CellMap walled({{".#", ".."}}, {{"00", "00"}});
    walled.map->buildInSectorGraph();
    // The wall at row 0, column 1 rules out more than the step onto itself: the diagonal between
    // (0,0) and (1,1) passes its corner and is dropped in both directions.
    EXPECT_EQ(edges(walled.at(0, 0)), (std::vector<std::tuple<int, int, double>>{{1, 0, 1}}));
    EXPECT_EQ(edges(walled.at(1, 1)), (std::vector<std::tuple<int, int, double>>{{1, 0, 1}}));
}

TEST(InSectorGraph, AFlightOfStairsJoinsItsSegmentsAndTheFloorsAtBothEnds) {
    // Four stairs rising toward +x over level 0, segments 0 to 3 by their intercepts.
    CellMap m({{".     "}, {"     ."}}, {{"0-----"}, {"-----0"}});
    std::vector<std::shared_ptr<VGraphNode>> flight;
    for (int k = 0; k < 4; ++k) {
        auto t = std::make_shared<Tile>('s');
        t->structureType = Tile::STRUCTURE_TYPE_STAIRS;
        t->slopeX = 0.25;
        // Stair k starts at height 0.25 * k and climbs 0.25 over its cell, so segment 3 runs from
        // 0.75 to 1, level with the floor above.
        t->interceptX = 0.25 * k;
        flight.push_back(m.map->addVGraphNode(t, 0, 1 + k, 0));
        m.join(flight.back(), 0);
        ASSERT_EQ(t->stairsSegment(), k);
    }
    m.map->buildInSectorGraph();
    auto has = [](const std::shared_ptr<VGraphNode>& a, const std::shared_ptr<VGraphNode>& b) {
        // Looks in one direction only, so a two-way link takes two calls.
        for (const auto& con : a->inSectorGraphNode->connections)
            if (con->to.lock() == b->inSectorGraphNode) return true;
        return false;
    };
    for (int k = 0; k + 1 < 4; ++k) {
        EXPECT_TRUE(has(flight[k], flight[k + 1])) << k;
        EXPECT_TRUE(has(flight[k + 1], flight[k])) << k;
    }
    // The lower floor lies next to segment 0 on the same level; the upper one lies past segment 3
    // but one level higher, so that link has to cross levels.
    auto lower = m.at(0, 0, 0), upper = m.at(0, 5, 1);
    EXPECT_TRUE(has(lower, flight[0]) && has(flight[0], lower));
    EXPECT_TRUE(has(upper, flight[3]) && has(flight[3], upper));
}

TEST(InSectorGraph, ACellWithoutItsNodeStopsTheConnections) {
    CellMap m({{"...", "..."}}, {{"000", "000"}});
    auto s = m.sector(0);
    s->buildInSectorGraphNodes();
    // Removed between the two steps, which are normally run together, to give the connection step
    // a cell without its node.
    s->myNodes.front()->inSectorGraphNode = nullptr;
    s->buildInSectorGraphConnections();
    EXPECT_EQ(m.errors(), std::vector<std::string>{"SE06"});
    EXPECT_EQ(m.messages(), std::vector<std::string>{"Null inSectorGraphNode 0,0,0."});
    // One missing node leaves the whole sector unconnected, including the cells whose own nodes
    // are intact.
    for (const auto& n : s->myNodes) {
        if (n->inSectorGraphNode) {
            EXPECT_TRUE(n->inSectorGraphNode->connections.empty());
        }
    }
}

}  // namespace
