// The map reader's stored navigation and wall data: the sector graph with its costs, in-sector
// graphs by row and row place, doorways over boxes of cells, and the stored wall records.
#include "MapReaderFixture.h"

#include "isometric/map/Doorway.h"
#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/map/WallIndexData.h"

#include <gtest/gtest.h>

namespace {

using maptest::MapReaderFixture;

// Sectors 0 (columns 0..1) and 1 (columns 4..5) of a 6 x 2 x 2 map whose level 0 is all cells.
const std::string ATTRS = R"(width="6" height="2" depth="2" tilesize="16" tiledepth="32")";
// The plan gives no width, so it takes the map's: twelve entries fill both rows of six. Columns 2
// and 3 lie in neither sector's box, and level 1 stays without cells, which the tests below use
// for positions that exist but hold no cell.
const std::string BASE = MapReaderFixture::sector(0, 0, 0, 2, 2) + MapReaderFixture::sector(1, 0, 4, 2, 2) +
                         R"(<floorplan tileset="TS" level="0">1,1,1,1,1,1,1,1,1,1,1,1</floorplan>)";

// Each case, after the two sectors and their cells, stops the read with that code and text alone.
void expectStops(std::vector<MapReaderFixture::Fault> cases) {
    // A case arrives with just the element under test in its xml field and leaves as a complete
    // map text. The vector is taken by value so that it can be rewritten in place.
    for (auto& c : cases) c.xml = MapReaderFixture::map(BASE + c.xml, ATTRS);
    // The second argument demands that the expected error is the only one, so the shared sectors
    // and cells must themselves read without any report.
    MapReaderFixture::expectStops(cases, true);
}

// ---- sector graph ----

TEST(MapReaderSectorGraph, NodesPerSectorAndTwoWayConnections) {
    // The cost is kept as a whole number: 2.7 becomes 2. A missing cost, a 0 and a text that is no
    // number all give the default of 4.
    struct Case {
        const char* cost;
        double expected;
    };
    for (const auto& c : std::vector<Case>{{"", 4}, {R"(cost="0")", 4}, {R"(cost="2.7")", 2}, {R"(cost="x")", 4}}) {
        SCOPED_TRACE(c.cost);
        MapReaderFixture f;
        // Both nodes stand before the connection, which needs them to exist. The unknown element
        // between them must be passed over without an error.
        auto m = f.read(MapReaderFixture::map(
            BASE + R"(<sectorgraph><node sec="0"/><node sec="1"/><other/><cons from="0" to="1" )" + c.cost + "/></sectorgraph>",
            ATTRS));
        ASSERT_TRUE(m);
        f.expectNoErrors();
        ASSERT_TRUE(m->sectorGraph);
        // The graph's name is built from "SG." and the map's name, which the fixture sets to "M".
        EXPECT_EQ(m->sectorGraph->name, "SG.M");
        const auto a = m->sectors[0]->sectorGraphNode, b = m->sectors[1]->sectorGraphNode;
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->sector.lock(), m->sectors[0]);
        // The node's r and c are not the place of the sector on the map: sector 1 starts at column
        // 4, but its node has c = 1. Here the sector's id and its place in the list are both 1, so
        // the test does not tell them apart.
        EXPECT_EQ((std::array<int, 2>{b->r, b->c}), (std::array<int, 2>{0, 1}));
        // One cons element makes two connections, one on each node, and both carry the same cost.
        ASSERT_EQ(a->connections.size(), 1u);
        ASSERT_EQ(b->connections.size(), 1u);
        EXPECT_EQ(a->connections[0]->to.lock(), b);
        EXPECT_EQ(b->connections[0]->to.lock(), a);
        EXPECT_EQ(a->connections[0]->cost, c.expected);
        EXPECT_EQ(b->connections[0]->cost, c.expected);
    }
}

// The cases also fix the order of the checks. A connection with an unknown sector is reported as
// such although no node exists yet, so sectors are looked up before their nodes. The last two
// cases name real sectors and leave out the node of one of them.
TEST(MapReaderSectorGraph, FaultsStopTheRead) {
    expectStops({
        {"node without sec", "<sectorgraph><node/></sectorgraph>", "RHCA", "no sec for sectorgraph node."},
        {"node of no sector", R"(<sectorgraph><node sec="3"/></sectorgraph>)", "RHCB", "no sector for sectorgraph node 3"},
        {"cons without from", R"(<sectorgraph><cons to="1"/></sectorgraph>)", "RHCC", "no from for sectorgraph cons."},
        {"cons without to", R"(<sectorgraph><cons from="0"/></sectorgraph>)", "RHCD", "no to for sectorgraph cons."},
        {"cons from no sector", R"(<sectorgraph><cons from="5" to="1"/></sectorgraph>)", "RHCE",
         "no owner sector for sectorgraph cons 5"},
        {"cons to no sector", R"(<sectorgraph><cons from="0" to="6"/></sectorgraph>)", "RHCF",
         "no to sector for sectorgraph cons 6"},
        {"from without node", R"(<sectorgraph><node sec="1"/><cons from="0" to="1"/></sectorgraph>)", "RHCG",
         "no osector sectorGraphNode cons 0"},
        {"to without node", R"(<sectorgraph><node sec="0"/><cons from="0" to="1"/></sectorgraph>)", "RHCH",
         "no tsector sectorGraphNode cons 1"},
    });
}

// ---- in-sector graphs ----

TEST(MapReaderInSectorGraph, CellsByRowPlaceOneWayConnectionsAndOneGraphPerSector) {
    // Two elements name the same sector, and the connections in the second use nodes from the
    // first, so the second must extend the existing graph, not replace it. The pt gives level 1
    // its one cell, at row 1, column 1, which the graph addresses as c = 1 + 1 * 6 = 7.
    MapReaderFixture f;
    auto m = f.read(MapReaderFixture::map(BASE + R"(<pt ts="TS" tid="2" r="1" c="1" l="1"/>
        <insectorgraph sector="0"><node r="0" c="0"/><node r="1" c="7"/></insectorgraph>
        <insectorgraph sector="0"><node r="0" c="1"/>
            <cons fromrow="0" fromcol="0" torow="1" tocol="7"/>
            <cons fromrow="1" fromcol="7" torow="0" tocol="1" cost="2.5" color="3" name="up"/>
        </insectorgraph>)",
                                          ATTRS));
    ASSERT_TRUE(m);
    f.expectNoErrors();
    const auto& graph = m->sectors[0]->inSectorGraph;
    ASSERT_TRUE(graph);
    // The name joins the map's name and the sector's id, so that each sector's graph has its own.
    EXPECT_EQ(graph->name, "ISG.M.0");
    // c = column + level x width: 7 is column 1 of level 1.
    const auto upper = m->nodeAtGrid(1, 1, 1), first = m->nodeAtGrid(0, 0, 0), second = m->nodeAtGrid(0, 1, 0);
    ASSERT_TRUE(upper && upper->inSectorGraphNode && first->inSectorGraphNode && second->inSectorGraphNode);
    // Node and cell point at each other; the link back to the cell is a weak one, hence the lock.
    EXPECT_EQ(upper->inSectorGraphNode->vgNode.lock(), upper);
    const auto& a = *first->inSectorGraphNode;
    ASSERT_EQ(a.connections.size(), 1u);
    EXPECT_EQ(a.connections[0]->to.lock(), upper->inSectorGraphNode);
    // Without attributes, cost and color are both 1. The default cost differs from the 4 of the
    // sector graph.
    EXPECT_EQ(a.connections[0]->cost, 1);
    EXPECT_EQ(a.connections[0]->color, 1);
    const auto& b = *upper->inSectorGraphNode;
    ASSERT_EQ(b.connections.size(), 1u);
    // The fraction is kept here, whereas a sector graph connection would cut 2.5 down to 2.
    EXPECT_EQ(b.connections[0]->cost, 2.5);
    EXPECT_EQ(b.connections[0]->color, 3);
    EXPECT_EQ(b.connections[0]->name, "up");
    // This node is the target of a connection but has none of its own, which shows that in-sector
    // connections run one way.
    EXPECT_TRUE(second->inSectorGraphNode->connections.empty());
}

// A place c is valid from 0 to width * depth - 1, here 0 to 11, so 12 is the first one beyond.
// Places 6 and 9 are in range but fall on level 1, columns 0 and 3, where no cell was laid. For a
// connection both cells are checked before either node: the case with the target at 1,9 has no
// node at its start and still reports the missing cell.
TEST(MapReaderInSectorGraph, FaultsStopTheRead) {
    const auto isg = [](const std::string& body) { return "<insectorgraph sector=\"0\">" + body + "</insectorgraph>"; };
    expectStops({
        {"no sector", "<insectorgraph/>", "RHCS", "no sector for insectorgraph."},
        {"no such sector", R"(<insectorgraph sector="4"/>)", "RHCT", "sector 4 is not defined."},
        {"node without r", isg(R"(<node c="0"/>)"), "RHCU", "no r for node of insectorgraph."},
        {"node without c", isg(R"(<node r="0"/>)"), "RHCV", "no c for node of insectorgraph."},
        {"place at width x depth", isg(R"(<node r="0" c="12"/>)"), "RHCW", "no vgraphnode at 0,12."},
        {"row beyond the map", isg(R"(<node r="2" c="0"/>)"), "RHCW", "no vgraphnode at 2,0."},
        {"place with no cell", isg(R"(<node r="0" c="6"/>)"), "RHCW", "no vgraphnode at 0,6."},
        {"cons without fromrow", isg(R"(<cons fromcol="0" torow="0" tocol="1"/>)"), "RHCX",
         "no fromrow for connection of insectorgraph."},
        {"cons without fromcol", isg(R"(<cons fromrow="0" torow="0" tocol="1"/>)"), "RHCY",
         "no fromcol for connection of insectorgraph."},
        {"cons without torow", isg(R"(<cons fromrow="0" fromcol="0" tocol="1"/>)"), "RHCZ",
         "no torow for connection of insectorgraph."},
        {"cons without tocol", isg(R"(<cons fromrow="0" fromcol="0" torow="0"/>)"), "RHD0",
         "no tocol for connection of insectorgraph."},
        {"cons from no cell", isg(R"(<cons fromrow="0" fromcol="9" torow="0" tocol="1"/>)"), "RHD1", "no vgraphnode at 0,9."},
        {"cons to no cell", isg(R"(<cons fromrow="0" fromcol="0" torow="1" tocol="9"/>)"), "RHD2", "no vgraphnode at 1,9."},
        {"from cell without node", isg(R"(<node r="0" c="1"/><cons fromrow="0" fromcol="0" torow="0" tocol="1"/>)"), "RHD3",
         "null inSectorGraphNode at 0,0."},
        {"to cell without node", isg(R"(<node r="0" c="0"/><cons fromrow="0" fromcol="0" torow="1" tocol="1"/>)"), "RHD4",
         "null inSectorGraphNode at 1,1."},
    });
}

// ---- doorways ----

TEST(MapReaderDoorway, TakesTheCellsOfItsBoxThatExist) {
    struct Case {
        const char* box;
        std::size_t cells;
    };
    // Bounds are inclusive. The first box spans 2 x 2 x 2 = 8 positions, of which the four on
    // level 0 have cells. A minimum above its maximum is no error and gives a doorway without
    // cells. The limits of int must be cut to the map, leaving its 6 x 2 = 12 cells.
    for (const auto& c : std::vector<Case>{
             {R"(minrow="0" maxrow="1" mincol="1" maxcol="2" minlvl="0" maxlvl="1")", 4},  // level 1 has no cells
             {R"(minrow="1" maxrow="0" mincol="0" maxcol="5" minlvl="0" maxlvl="0")", 0},
             {R"(minrow="-2147483648" maxrow="2147483647" mincol="-2147483648" maxcol="2147483647" minlvl="-5" maxlvl="9")", 12},
         }) {
        SCOPED_TRACE(c.box);
        MapReaderFixture f;
        auto m = f.read(MapReaderFixture::map(BASE + R"(<doorway ownerid="0" toid="1" )" + c.box + "/>", ATTRS));
        ASSERT_TRUE(m);
        f.expectNoErrors();
        ASSERT_EQ(m->sectors[0]->doorways.size(), 1u);
        // A doorway belongs to its owner alone; the sector it leads to gets no counterpart.
        EXPECT_TRUE(m->sectors[1]->doorways.empty());
        const auto& d = *m->sectors[0]->doorways[0];
        EXPECT_EQ(d.to.lock(), m->sectors[1]);
        // Cells are divided between the walk and the fly list. The sum is compared, so the test
        // does not depend on how they are divided.
        EXPECT_EQ(d.walkNodes.size() + d.flyNodes.size(), c.cells);
    }
}

// The first four cases carry no box attributes and still report the owner or the target, so those
// are checked before the box.
TEST(MapReaderDoorway, FaultsStopTheRead) {
    const std::vector<std::pair<const char*, const char*>> box{{"minrow", "RHBU"}, {"maxrow", "RHBV"}, {"mincol", "RHBW"},
                                                               {"maxcol", "RHBX"}, {"minlvl", "RHBY"}, {"maxlvl", "RHBZ"}};
    std::vector<MapReaderFixture::Fault> cases{
        {"no ownerid", R"(<doorway toid="1"/>)", "RHBQ", "no ownerid for doorway."},
        {"no toid", R"(<doorway ownerid="0"/>)", "RHBR", "no toid for doorway."},
        {"owner not a sector", R"(<doorway ownerid="7" toid="1"/>)", "RHBS", "no owner sector for doorway 7"},
        {"to not a sector", R"(<doorway ownerid="0" toid="8"/>)", "RHBT", "no to sector for doorway 8"},
    };
    // Builds one case for each box attribute, giving the other five the value 0, so the one left
    // out is the only possible cause of the error.
    for (std::size_t skip = 0; skip < box.size(); ++skip) {
        std::string e = R"(<doorway ownerid="0" toid="1")";
        for (std::size_t i = 0; i < box.size(); ++i) {
            if (i != skip) e += std::string(" ") + box[i].first + "=\"0\"";
        }
        cases.push_back({box[skip].second, e + "/>", box[skip].second, std::string("no ") + box[skip].first + " for doorway."});
    }
    expectStops(cases);
}

// ---- stored wall records ----

TEST(MapReaderWid, RecordsJoinTheirSectorInOrder) {
    // All records name sector 1 and must keep the order of the text. They differ mainly in su and
    // sv, which decide about the subs.
    MapReaderFixture f;
    auto m = f.read(MapReaderFixture::map(BASE + R"(
        <wid se="1" id="4" nt="2" nx="0" ny="-1" nz="0.5" a1="9" a2="3,7,9" vw="2" ds="5" li="1"/>
        <wid se="1" id="5" nt="1" nx="1" ny="0" nz="0" a1="0" a2="0,0,0,2" vw="-1" ds="6" li="0" su="" sv="3"/>
        <wid se="1" id="6" nt="1" nx="1" ny="0" nz="0" a1="0" a2="" vw="-1" ds="7" li="0" su="x"/>
        <wsd se="1" wl="4"/>)",
                                          ATTRS));
    ASSERT_TRUE(m);
    f.expectNoErrors();
    // The list is a pointer that stays null for a sector without records, so code that uses it
    // must test it first.
    EXPECT_FALSE(m->sectors[0]->wids);
    ASSERT_TRUE(m->sectors[1]->wids);
    const auto& wids = *m->sectors[1]->wids;
    ASSERT_EQ(wids.size(), 3u);
    const auto& a = *wids[0];
    EXPECT_EQ(a.owner.lock(), m->sectors[1]);
    EXPECT_EQ((std::array<int, 2>{a.id, a.nodeType}), (std::array<int, 2>{4, 2}));
    EXPECT_EQ((std::array<double, 3>{a.nx, a.ny, a.nz}), (std::array<double, 3>{0, -1, 0.5}));
    EXPECT_EQ(a.wparray, (std::vector<std::int32_t>{3, 7, 9}));
    EXPECT_EQ((std::array<int, 3>{a.visibleWallPosition, a.drawStackPosition, a.layerIndex}), (std::array<int, 3>{2, 5, 1}));
    EXPECT_FALSE(a.hasSubs);
    // The presence of su counts, not its value: here it is empty and still sets the flag, while
    // the first record, which has no su, leaves it off.
    EXPECT_TRUE(wids[1]->hasSubs);
    EXPECT_EQ(wids[1]->subsLayerIndex, 3);
    EXPECT_TRUE(wids[2]->hasSubs);
    EXPECT_EQ(wids[2]->subsLayerIndex, 0);  // "su" without "sv"
    EXPECT_EQ(wids[2]->wparray, (std::vector<std::int32_t>{0}));  // one empty entry
    // The wl of the wsd element ends up here. A sector that no wsd names keeps -1.
    EXPECT_EQ(m->sectors[1]->widLayers, 4);
    EXPECT_EQ(m->sectors[0]->widLayers, -1);
}

TEST(MapReaderWid, FaultsStopTheRead) {
    // The order of this table is the order in which the reader checks the attributes. The loop
    // below relies on it, so a new attribute must be inserted at its place in that order.
    const std::vector<std::pair<std::string, std::string>> attrs{{"nt", "RHF5"}, {"nx", "RHF6"}, {"ny", "RHF7"}, {"nz", "RHF8"},
                                                                 {"a1", "RHF9"}, {"a2", "RHFA"}, {"vw", "RHFB"}, {"ds", "RHFC"},
                                                                 {"li", "RHFD"}};
    std::vector<MapReaderFixture::Fault> cases{
        {"no se", R"(<wid id="1"/>)", "RHF1", "wid has no sector."},
        {"se of no sector", R"(<wid se="3"/>)", "RHF2", "wid references null sector \"3\"."},
        {"no id", R"(<wid se="1"/>)", "RHF4", "wid for sector \"1\" has no id."},
        {"wsd without se", R"(<wsd wl="1"/>)", "RHFP", "wsd has no sector."},
        {"wsd of no sector", R"(<wsd se="2" wl="1"/>)", "RHFQ", "wsd references null sector \"2\"."},
        {"wsd without wl", R"(<wsd se="1"/>)", "RHFR", "wsd for sector \"1\" has no wl."},
    };
    // Unlike the doorway cases, each element holds just the attributes before the tested one. For
    // ny it has nt and nx, while ny and all later ones are missing, and the report must name ny,
    // the first gap.
    for (std::size_t skip = 0; skip < attrs.size(); ++skip) {
        std::string e = R"(<wid se="1" id="8")";
        for (std::size_t i = 0; i < skip; ++i) e += " " + attrs[i].first + "=\"1\"";
        const auto& code = attrs[skip].second;
        cases.push_back({code, e + "/>", code, "wid for sector \"1\" wall \"8\"has no " + attrs[skip].first + "."});
    }
    expectStops(cases);
}

}  // namespace
