// The facade's navigation graphs, called as the scripts call them: creation with and without
// force, one-way connections, node and connection names and costs, paths absolute and relative
// with their cost and merge, an unknown norm, the growing-squares partition and its colours,
// the exports, and each member's own code with the no-graph message for a name no graph has; the
// members of six or seven parameters by name both positionally and as one list.
#include "FacadeCalls.h"

#include "isometric/OrvintEngine.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/VGraph.h"
#include "isometric/map/VGraphNode.h"

#include <gtest/gtest.h>

#include <functional>

using platform::core::Dynamic;
using E = OrvintEngine;
using Strings = std::vector<std::string>;

namespace {

using facadetest::byName;

// Returns the live list by reference, so a name bound to it also shows the reports queued later.
const Strings& graphReports() { return IsoErrors::state().errorStrings; }

// Graph "Grid": a row of ten cells (0, 0) .. (0, 9), each joined both ways to the next at cost 1.
struct FacadeGraphs : ::testing::Test {
    // The nodes come first, because a connection to a missing node is reported and not made. The
    // second loop stops at c = 8, whose partner is cell 9, the last one; this gives nine pairs of
    // one-way connections. The two closing arguments are the cost and the type.
    FacadeGraphs() {
        E::createGraph("Grid", false);
        for (int c = 0; c < 10; ++c) E::addNode("Grid", 0, c);
        for (int c = 0; c + 1 < 10; ++c) {
            E::connectNode("Grid", 0, c, 0, c + 1, 1, 1);
            E::connectNode("Grid", 0, c + 1, 0, c, 1, 1);
        }
    }
};

TEST_F(FacadeGraphs, CreationRefusesATakenNameUnlessForced) {
    const auto first = E::getGraph("Grid");
    ASSERT_NE(first, nullptr);
    // A refusal returns null instead of the existing graph, and leaves that graph and its nodes
    // untouched.
    EXPECT_EQ(E::createGraph("Grid", false), nullptr);
    EXPECT_EQ(graphReports(), (Strings{"VG02: Cannot create AI Graph \"Grid\". This map is already defined and "
                                       "creation was not forced."}));
    EXPECT_EQ(E::getGraph("Grid"), first);
    EXPECT_TRUE(E::isNodeAt("Grid", 0, 3));

    // A second graph makes the order visible: the list goes from Grid, Other to Other, Grid once
    // Grid is forced. With Grid alone, replacing in place and appending would look the same.
    E::createGraph("Other", false);
    const auto second = E::createGraph("Grid", true);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(E::getGraph("Grid"), second);
    EXPECT_FALSE(E::isNodeAt("Grid", 0, 3)) << "a new, empty graph";
    EXPECT_EQ(E::graphList(), (Strings{"Other", "Grid"})) << "the forced one goes at the end";
    // Still the one report from the refusal above: a forced creation over a taken name is silent.
    EXPECT_EQ(graphReports().size(), 1u);

    E::deleteGraph("Other");
    EXPECT_FALSE(E::graphDefined("Other"));
    EXPECT_EQ(E::getGraph("Other"), nullptr);
    EXPECT_EQ(graphReports().size(), 1u) << "getGraph and graphDefined report nothing";
    EXPECT_EQ(byName("graphList").toString(), Dynamic::array({"Grid"}).toString());
}

TEST_F(FacadeGraphs, NodesAndConnectionsByCell) {
    E::addNode("Grid", 4, 4);
    EXPECT_EQ(E::getNodeName("Grid", 4, 4), "");
    E::setNodeName("Grid", 4, 4, "well");
    EXPECT_EQ(E::getNodeName("Grid", 4, 4), "well");
    EXPECT_EQ(E::getNodeColor("Grid", 4, 4), -1) << "never partitioned";

    // A cost of 2.5 and type 3, from (0, 0) to (4, 4). The reverse direction would need a call of
    // its own.
    E::connectNode("Grid", 0, 0, 4, 4, 2.5, 3);
    EXPECT_TRUE(E::isConnectionAt("Grid", 0, 0, 4, 4));
    EXPECT_FALSE(E::isConnectionAt("Grid", 4, 4, 0, 0)) << "one way";
    EXPECT_EQ(E::getConnectionName("Grid", 0, 0, 4, 4), "");
    // Six arguments given one by one; the cost below passes its six as a single list. Both forms
    // have to reach the same parameters.
    byName("setConnectionName", {"Grid", 0, 0, 4, 4, "ladder"});
    EXPECT_EQ(E::getConnectionName("Grid", 0, 0, 4, 4), "ladder");
    byName("setConnectionCost", {Dynamic::array({"Grid", 0, 0, 4, 4, 7.5})});
    // The export shows the edits in place: the cost is 7.5 and no longer 2.5, and the name is the
    // new one. A connection here is row, column, cost and name without its type, which only the
    // export of the whole graph adds.
    EXPECT_EQ(E::exportNode("Grid", 0, 0).toString(),
              Dynamic::array({0, 0, "", VGraphNode::NODE_TYPE_NONE, -1,
                              Dynamic::array({Dynamic::array({0, 1, 1.0, ""}), Dynamic::array({4, 4, 7.5, "ladder"})}),
                              Dynamic::array({})})
                  .toString());
    // Nothing has been reported up to here, so the three reports checked at the end belong to the
    // calls that follow.
    EXPECT_TRUE(graphReports().empty());

    EXPECT_EQ(E::getNodeName("Grid", 3, 4), "");
    EXPECT_EQ(E::getConnectionName("Grid", 4, 4, 0, 0), "");
    E::deleteConnection("Grid", 0, 0, 4, 4);
    EXPECT_FALSE(E::isConnectionAt("Grid", 0, 0, 4, 4));
    E::deleteNode("Grid", 4, 4);
    EXPECT_FALSE(E::isNodeAt("Grid", 4, 4));
    // The first deletion was silent; the second finds no node and gives the last of the three
    // reports. The isNodeAt and isConnectionAt calls on missing cells answer false and add no
    // report.
    E::deleteNode("Grid", 4, 4);
    EXPECT_EQ(graphReports(), (Strings{
                                  "VG16: No node located at 3,4 in Graph \"Grid\".",
                                  "VG25: No connection between nodes 4,4 and  0,0 in Graph \"Grid\".",
                                  "VG06: No node at row: 4 col:4 defined.",
                              }));
}

// The two ends have separate codes: VG35 when the start node is missing, VG36 when the target is.
// Neither call leaves a connection behind.
TEST_F(FacadeGraphs, ConnectingAMissingNodeIsTheGraphsReport) {
    E::connectNode("Grid", 5, 5, 0, 0, 1, 1);
    E::connectNode("Grid", 0, 0, 5, 5, 1, 1);
    EXPECT_EQ(IsoErrors::state().errorCodes, (Strings{"VG35", "VG36"}));
    EXPECT_FALSE(E::isConnectionAt("Grid", 0, 0, 5, 5));
}

TEST_F(FacadeGraphs, PathsAbsoluteAndRelativeWithTheirCostAndMerge) {
    // An absolute path holds both ends, so cells 0 to 9 make ten steps. The start step has four
    // entries and no cost, the later ones a fifth entry with the cost of the connection taken, and
    // nine costs of 1 add up to 9.
    const Dynamic path = E::findPath("Grid", 0, 0, 0, 9, false);
    ASSERT_TRUE(path.isArray());
    ASSERT_EQ(path.getArray()->size(), 10u);
    EXPECT_EQ(path.get(0).toString(), Dynamic::array({0, 0, "", "start"}).toString());
    EXPECT_EQ(path.get(9).toString(), Dynamic::array({0, 9, "", "", 1.0}).toString());
    EXPECT_EQ(E::pathCost(path), 9) << "the start step adds nothing";

    // A relative step holds the change from the cell before, so nothing describes the start itself
    // and nine steps remain. Moving one column along the row is 0, 1.
    const Dynamic relative = byName("findPath", {"Grid", 0, 0, 0, 9, true});
    ASSERT_TRUE(relative.isArray());
    ASSERT_EQ(relative.getArray()->size(), 9u) << "no start step";
    EXPECT_EQ(relative.get(0).toString(), Dynamic::array({0, 1, "", "", 1.0}).toString()) << "differences";
    EXPECT_EQ(byName("findPath", {Dynamic::array({"Grid", 0, 0, 0, 9, true})}).toString(), relative.toString())
        << "one list";

    // The merged end step has four entries: the cost is gone from it, so a caller who needs the
    // cost must take it from the unmerged path.
    const Dynamic merged = E::mergePath(path);
    EXPECT_EQ(merged.toString(),
              Dynamic::array({Dynamic::array({0, 0, "", "start"}), Dynamic::array({0, 9, "", ""})}).toString())
        << "a straight run: its ends";

    E::addNode("Grid", 5, 5);
    // No route gives an empty list, not null, and no report. The single VG10 below comes from the
    // null path, whose cost is 0.
    EXPECT_EQ(E::findPath("Grid", 0, 0, 5, 5, false).toString(), Dynamic::array({}).toString()) << "unreachable";
    EXPECT_EQ(E::pathCost(Dynamic()), 0);
    EXPECT_EQ(graphReports(), (Strings{"VG10: Path is null."}));
}

// The unsupported norm is stored as given and complained about only when the search asks for an
// estimate. With estimates of zero the search still reaches cell 3 in four steps.
TEST_F(FacadeGraphs, AnUnknownNormCountsZeroAtEachEstimateAndTheSearchEnds) {
    E::setNorm("Grid", 5);
    EXPECT_EQ(E::getGraph("Grid")->norm, 5);
    const Dynamic path = E::findPath("Grid", 0, 0, 0, 3, false);
    ASSERT_TRUE(path.isArray());
    EXPECT_EQ(path.getArray()->size(), 4u);
    const auto& reports = graphReports();
    ASSERT_FALSE(reports.empty());
    // The number of reports depends on how many estimates the search makes, so only their text is
    // fixed. The text matters because growingSquarePartitionTest uses VG37 too, for a missing
    // graph.
    for (const auto& r : reports) EXPECT_EQ(r, "VG37: unsupported heuristic: 5.");
}

// The four cells at rows 0 and 1, columns 0 and 1 form one square and share colour 0. Column 2 has
// no nodes, so the square cannot reach (0, 3), which becomes the next block with colour 1.
TEST_F(FacadeGraphs, TheGrowingSquaresColourEachBlockInTheOrderFound) {
    E::createGraph("Squares", false);
    const int cells[][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 3}};
    for (const auto& rc : cells) E::addNode("Squares", rc[0], rc[1]);
    EXPECT_EQ(E::getNodeColor("Squares", 0, 3), -1);
    E::growingSquarePartitionTest("Squares", 0, 0, 1, 3);
    const int colours[] = {0, 0, 0, 0, 1};
    for (std::size_t i = 0; i < std::size(cells); ++i) {
        const int row = cells[i][0], column = cells[i][1];
        EXPECT_EQ(E::getNodeColor("Squares", row, column), colours[i]) << row << "," << column;
    }
    // There is no node at (1, 3), so this -1 comes with VG39. The earlier -1 for (0, 3), a node
    // not yet partitioned, came without a report, which is why one code is expected in total.
    EXPECT_EQ(E::getNodeColor("Squares", 1, 3), -1);
    EXPECT_EQ(IsoErrors::state().errorCodes, (Strings{"VG39"}));

    E::connectNode("Squares", 0, 0, 0, 1, 2, 3);
    const Dynamic whole = E::exportGraph("Squares");
    ASSERT_TRUE(whole.isArray());
    EXPECT_EQ(whole.getArray()->size(), 5u);
    std::string corner;
    // The corner is searched for by row and column, so the test does not depend on the order in
    // which the graph exports its nodes.
    for (const auto& entry : *whole.getArray()) {
        if (entry.get(0) == Dynamic(0) && entry.get(1) == Dynamic(0)) corner = entry.toString();
    }
    // The type 3 follows the connection's name. The fifth entry is still -1 although getNodeColor
    // gives 0 for this node, so the partition's colour is not to be read from there.
    EXPECT_EQ(corner, Dynamic::array({0, 0, "", VGraphNode::NODE_TYPE_NONE, -1,
                                      Dynamic::array({Dynamic::array({0, 1, 2.0, "", 3})}), Dynamic::array({})})
                          .toString())
        << "a graph's connections carry their type";
}

TEST_F(FacadeGraphs, ANameNoGraphHasIsEachMembersOwnCode) {
    // neutral is what the script gets back: null where there is no result to give, otherwise
    // false, an empty text or -1 according to the member's type.
    struct Case {
        const char* member;
        platform::core::DynamicArray args;
        const char* code;
        Dynamic neutral;
    };
    const Dynamic none;
    const Case cases[] = {
        {"deleteGraph", {"Nowhere"}, "VG03", none},
        {"addNode", {"Nowhere", 0, 0}, "VG04", none},
        {"deleteNode", {"Nowhere", 0, 0}, "VG05", none},
        {"deleteConnection", {"Nowhere", 0, 0, 0, 1}, "VG07", none},
        {"connectNode", {"Nowhere", 0, 0, 0, 1, 1, 1}, "VG08", none},
        {"connectNode", {Dynamic::array({"Nowhere", 0, 0, 0, 1, 1, 1})}, "VG08", none},
        {"findPath", {"Nowhere", 0, 0, 0, 1, false}, "VG09", none},
        {"exportGraph", {"Nowhere"}, "VG11", none},
        {"exportNode", {"Nowhere", 0, 0}, "VG12", none},
        {"setNorm", {"Nowhere", 1}, "VG13", none},
        {"isNodeAt", {"Nowhere", 0, 0}, "VG14", Dynamic(false)},
        {"getNodeName", {"Nowhere", 0, 0}, "VG15", Dynamic("")},
        {"setNodeName", {"Nowhere", 0, 0, "x"}, "VG17", none},
        {"isConnectionAt", {"Nowhere", 0, 0, 0, 1}, "VG19", Dynamic(false)},
        {"getConnectionName", {"Nowhere", 0, 0, 0, 1}, "VG22", Dynamic("")},
        {"setConnectionName", {"Nowhere", 0, 0, 0, 1, "x"}, "VG26", none},
        {"setConnectionCost", {Dynamic::array({"Nowhere", 0, 0, 0, 1, 2.0})}, "VG30", none},
        {"growingSquarePartitionTest", {"Nowhere", 0, 0, 1, 1}, "VG37", none},
        {"getNodeColor", {"Nowhere", 0, 0}, "VG38", Dynamic(-1)},
    };
    for (const auto& c : cases) {
        // Clears the previous case's report, so the comparison below also proves that a call
        // reports exactly once.
        IsoErrors::reset();
        EXPECT_EQ(byName(c.member, c.args), c.neutral) << c.member;
        EXPECT_EQ(graphReports(), (Strings{std::string(c.code) + ": No Graph \"Nowhere\" defined."})) << c.member;
    }
    EXPECT_EQ(E::graphList(), (Strings{"Grid"})) << "nothing made";
}

}  // namespace
