// The graph registry (named graphs, forced re-creation, deletion; a map registering its cell graph)
// and the growing-square partition: rectangles grown a column before a row from the first
// uncoloured cell, numbered in scan order, allowed past the range, never over coloured cells.
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/VGraph.h"
#include "isometric/map/VGraphConnection.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/map/VGraphStep.h"
#include "isometric/map/VGraphTools.h"
#include "platform/core/ClassRegistry.h"
#include "../../support/DynamicText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Cell {
    int r, c;
};

// Clears the error record only. Tests that compare the whole of graphList() count on the registry
// holding no other graphs when they start.
class VGraphRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        DrawStack::resetErrors();
    }
    static std::vector<std::string> errors() { return IsoErrors::state().errorCodes; }
};

// Names come back in the order they were registered, and deleting one closes the gap without
// moving the rest. A second delete of the same name finds nothing and reports VG03 with the name
// in the text.
TEST_F(VGraphRegistry, CreateFindsDeletesAndKeepsRegistrationOrder) {
    auto a = VGraphTools::createGraph("A", false);
    auto b = VGraphTools::createGraph("B", false);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->nodes.empty());
    EXPECT_EQ(VGraphTools::getGraph("A"), a);
    EXPECT_TRUE(VGraphTools::graphDefined("B"));
    EXPECT_FALSE(VGraphTools::graphDefined("a"));  // names are case-sensitive
    EXPECT_EQ(VGraphTools::getVGraphContainer("B")->name, "B");
    EXPECT_EQ(VGraphTools::graphList(), (std::vector<std::string>{"A", "B"}));
    VGraphTools::deleteGraph("A");
    EXPECT_EQ(VGraphTools::graphList(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(VGraphTools::getGraph("A"), nullptr);
    EXPECT_TRUE(errors().empty());
    VGraphTools::deleteGraph("A");
    EXPECT_EQ(errors(), (std::vector<std::string>{"VG03"}));
    EXPECT_EQ(IsoErrors::state().errorStrings[0], "VG03: No Graph \"A\" defined.");
}

TEST_F(VGraphRegistry, APresentNameIsReplacedOnlyWhenForced) {
    // This pointer keeps the first graph reachable after its name has passed to another one, so
    // its state can still be checked below.
    auto old = VGraphTools::createGraph("G", false);
    auto a = std::make_shared<VGraphNode>(0, 0), b = std::make_shared<VGraphNode>(0, 1);
    old->add(a);
    old->add(b);
    old->connect(0, 0, 0, 1, 1, VGraphConnection::CON_TYPE_WALK);
    old->connect(0, 1, 0, 0, 1, VGraphConnection::CON_TYPE_WALK);
    // Registered after G so that a change of place shows: the list goes from G, H to H, G when G
    // is created again.
    VGraphTools::createGraph("H", false);

    // A refused creation returns null and reports, and it does not hand back the graph already
    // there. Callers who want that one must use getGraph().
    EXPECT_EQ(VGraphTools::createGraph("G", false), nullptr);
    EXPECT_EQ(errors(), (std::vector<std::string>{"VG02"}));
    EXPECT_EQ(IsoErrors::state().errorStrings[0],
              "VG02: Cannot create AI Graph \"G\". This map is already defined and creation was not forced.");
    EXPECT_EQ(VGraphTools::getGraph("G"), old);  // unchanged and usable
    EXPECT_EQ(old->nodes.size(), 2u);

    // Forcing drops the old entry and appends the new one, so the name moves to the end of the
    // list. The new graph starts empty and takes over none of the old cells.
    auto fresh = VGraphTools::createGraph("G", true);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(fresh->nodes.empty());
    EXPECT_EQ(VGraphTools::getGraph("G"), fresh);
    EXPECT_EQ(VGraphTools::graphList(), (std::vector<std::string>{"H", "G"}));
    // The old graph is emptied, its cells cut out of each other.
    EXPECT_TRUE(old->nodes.empty());
    EXPECT_EQ(old->nodeAt(0, 0), nullptr);
    EXPECT_TRUE(a->connections.empty());
    EXPECT_TRUE(b->connections.empty());
    old->add(a);  // an emptied graph can be filled again
    EXPECT_EQ(old->nodeAt(0, 0), a);
}

// A map registers its graph under VG followed by its own name. The second map of that name takes
// the entry over without a VG02 report, so its registration has to behave like a forced one.
TEST_F(VGraphRegistry, AMapRegistersItsCellGraphAndAReadOfTheSameNameReplacesIt) {
    auto first = std::make_shared<MapNode>("Hall");
    first->width = first->height = first->depth = 2;
    first->initialize();
    EXPECT_EQ(VGraphTools::getGraph("VGHall"), first->mapGraph);
    auto again = std::make_shared<MapNode>("Hall");
    again->width = again->height = again->depth = 2;
    again->initialize();
    EXPECT_EQ(VGraphTools::getGraph("VGHall"), again->mapGraph);
    // Each map keeps its own graph object; only the registered name passes from the first to the
    // second.
    EXPECT_NE(first->mapGraph, again->mapGraph);
    EXPECT_EQ(VGraphTools::graphList(), (std::vector<std::string>{"VGHall"}));
    EXPECT_TRUE(errors().empty());
}

constexpr int MAX = std::numeric_limits<int>::max();
constexpr int MIN = std::numeric_limits<int>::min();

// A rectangle starts at the first uncoloured cell, row by row, and tries a column and then a row
// in turn. A column or row is taken only if all its cells exist and are uncoloured. Colours start
// at 0, and the return value is the number of rectangles.
TEST(VGraphTools, GrowingSquarePartitionCutsCellsIntoRectanglesColumnFirst) {
    struct Case {
        const char* name;
        std::vector<Cell> cells;
        int r0, c0, r1, c1;
        int regions;
        std::vector<int> expected;  // per cell; -1 for untouched
    };
    // In the 2 x 2 row, the column with 0,1 is added, then the row with 1,0 and 1,1. Column 2
    // fails because 1,2 does not exist, so 0,2 becomes region 1. With a hole at 0,1, region 0
    // grows down to 1,0, region 1 takes 0,2 and 1,2, and 1,1 is left alone as region 2.
    const Case cases[] = {
        {"3 x 3 block", {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}, 0, 0, 2, 2, 1,
         {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"L of three: the column wins", {{0, 0}, {0, 1}, {1, 0}}, 0, 0, 1, 1, 2, {0, 0, 1}},
        {"2 x 2 and one beside", {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}}, 0, 0, 1, 2, 2, {0, 0, 1, 0, 0}},
        {"grows past the range", {{0, 0}, {0, 1}}, 0, 0, 0, 0, 1, {0, 0}},
        {"last row before the first", {{0, 0}}, 1, 0, 0, 0, 0, {-1}},
        {"last column before the first", {{0, 0}}, 0, 1, 0, 0, 0, {-1}},
        {"a hole splits the rows", {{0, 0}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}, 0, 0, 1, 2, 3, {0, 1, 0, 2, 1}},
        // Ranges and cells at the integer limits, as a call by name may give them: no overflowing
        // neighbour, no scan of the whole plane.
        {"the whole integer plane", {{0, 0}, {0, 1}}, MIN, MIN, MAX, MAX, 1, {0, 0}},
        {"cells at the limit", {{MAX, MAX - 1}, {MAX, MAX}}, MAX, MAX - 1, MAX, MAX, 1, {0, 0}},
    };
    // The map's table of hash lists and the small ones a wall group gets (one list: every cell
    // in it; a non-count: the map's) cut alike.
    for (const int buckets : {1033, 61, 1, 0}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", buckets " + std::to_string(buckets));
            // The default constructor stands for the map's table, and the other counts go through
            // the constructor that takes one.
            auto g = buckets == 1033 ? std::make_shared<VGraph>() : std::make_shared<VGraph>(buckets);
            // The stored count and the real number of lists must match for every count passed in,
            // the 0 included.
            EXPECT_EQ(std::size_t(g->numBuckets), g->bucket.size());
            std::vector<std::shared_ptr<VGraphNode>> nodes;
            for (const auto& cell : c.cells) {
                nodes.push_back(std::make_shared<VGraphNode>(cell.r, cell.c, nullptr));
                // Unlike add(), addNode() can refuse a cell and says so in its result. A refusal
                // here would make the colours below meaningless, so the test stops.
                ASSERT_TRUE(g->addNode(nodes.back()));
            }
            EXPECT_EQ(VGraphTools::growingSquarePartition(g, c.r0, c.c0, c.r1, c.c1), c.regions);
            // The expected colours stand in the same order as the cells. Each cell must also still
            // be found at its position, since the partition may change colours but not the
            // look-up.
            for (std::size_t i = 0; i < nodes.size(); ++i) {
                EXPECT_EQ(nodes[i]->color, c.expected[i]) << i;
                EXPECT_EQ(g->nodeAt(c.cells[i].r, c.cells[i].c), nodes[i]) << i;
            }
        }
    }
}

// addNode() refuses a second node at a taken position as well as a null one, and the node that was
// there first stays. This differs from add(), which keeps duplicates.
TEST(VGraphTools, ColouredCellsAreLeftAloneAndTwoNodesCannotShareAPlace) {
    auto g = std::make_shared<VGraph>();
    auto a = std::make_shared<VGraphNode>(0, 0, nullptr), b = std::make_shared<VGraphNode>(0, 1, nullptr);
    ASSERT_TRUE(g->addNode(a));
    ASSERT_TRUE(g->addNode(b));
    EXPECT_FALSE(g->addNode(std::make_shared<VGraphNode>(0, 1, nullptr)));
    EXPECT_FALSE(g->addNode(nullptr));
    EXPECT_EQ(g->nodeAt(0, 1), b);
    EXPECT_EQ(g->nodeAt(5, 5), nullptr);
    // The foreign colour blocks the growth from 0,0, so that cell forms a region by itself.
    // Numbering still starts at 0, whatever colours are already present, and 7 is not overwritten.
    b->color = 7;
    EXPECT_EQ(VGraphTools::growingSquarePartition(g, 0, 0, 0, 1), 1);
    EXPECT_EQ(a->color, 0);
    EXPECT_EQ(b->color, 7);
    // A null graph counts as having no regions.
    EXPECT_EQ(VGraphTools::growingSquarePartition(nullptr, 0, 0, 1, 1), 0);
}


using platform::core::Dynamic;
using platform::core::DynamicArray;
using testsupport::text;

// For the tests below that have no fixture. Inside the fixture classes the static member of the
// same name is found first.
std::vector<std::string> errors() { return IsoErrors::state().errorCodes; }

// A graph "G": cells (0,0), (0,1) and (2,2), one link (0,0) -> (0,1) of cost 2.
class VGraphCommands : public VGraphRegistry {
protected:
    // The base SetUp() is called by hand because this override replaces it. The second reset comes
    // after the graph is filled, so a test sees just the reports of its own commands.
    void SetUp() override {
        VGraphRegistry::SetUp();
        VGraphTools::createGraph("G", false);
        VGraphTools::addNode("G", 0, 0);
        VGraphTools::addNode("G", 0, 1);
        VGraphTools::addNode("G", 2, 2);
        VGraphTools::connectNode("G", 0, 0, 0, 1, 2, VGraphConnection::CON_TYPE_WALK);
        DrawStack::resetErrors();
    }
};

// With an unknown graph name, every command in the table gives one report with its own code and
// the result that fits its return type: null, false, an empty string or -1.
TEST_F(VGraphCommands, EachCommandReportsWhatIsMissingAndGivesItsNeutralResult) {
    struct Case {
        const char* name;
        // Commands with different return types share one table by giving their result as a
        // Dynamic, which is then compared as text.
        std::function<Dynamic()> run;
        const char* report;
        const char* result;
    };
    using T = VGraphTools;
    const std::string A = "No Graph \"Nope\" defined.";
    // Wraps a command that returns nothing, so that its row reads null. It captures f by value
    // because the returned function outlives the call that made it.
    auto none = [](auto f) { return [f] { f(); return Dynamic(); }; };
    const Case cases[] = {
        {"deleteGraph", none([] { T::deleteGraph("Nope"); }), "VG03", "null"},
        {"addNode", none([] { T::addNode("Nope", 0, 0); }), "VG04", "null"},
        {"deleteNode", none([] { T::deleteNode("Nope", 0, 0); }), "VG05", "null"},
        {"deleteConnection", none([] { T::deleteConnection("Nope", 0, 0, 0, 1); }), "VG07", "null"},
        {"connectNode", none([] { T::connectNode("Nope", 0, 0, 0, 1, 1, 1); }), "VG08", "null"},
        {"findPath2", [] { return T::findPath2("Nope", 0, 0, 0, 1, false); }, "VG09", "null"},
        {"exportGraph", [] { return T::exportGraph("Nope"); }, "VG11", "null"},
        {"exportNode", [] { return T::exportNode("Nope", 0, 0); }, "VG12", "null"},
        {"setNorm", none([] { T::setNorm("Nope", 1); }), "VG13", "null"},
        {"isNodeAt", [] { return Dynamic(T::isNodeAt("Nope", 0, 0)); }, "VG14", "false"},
        {"getNodeName", [] { return Dynamic(T::getNodeName("Nope", 0, 0)); }, "VG15", "\"\""},
        {"setNodeName", none([] { T::setNodeName("Nope", 0, 0, "x"); }), "VG17", "null"},
        {"isConnectionAt", [] { return Dynamic(T::isConnectionAt("Nope", 0, 0, 0, 1)); }, "VG19", "false"},
        {"getConnectionName", [] { return Dynamic(T::getConnectionName("Nope", 0, 0, 0, 1)); }, "VG22", "\"\""},
        {"setConnectionName", none([] { T::setConnectionName("Nope", 0, 0, 0, 1, "x"); }), "VG26", "null"},
        {"setConnectionCost", none([] { T::setConnectionCost("Nope", 0, 0, 0, 1, 9); }), "VG30", "null"},
        {"growingSquarePartitionTest", none([] { T::growingSquarePartitionTest("Nope", 0, 0, 1, 1); }), "VG37",
         "null"},
        {"getNodeColor", [] { return Dynamic(T::getNodeColor("Nope", 0, 0)); }, "VG38", "-1"},
    };
    // A snapshot of the good graph, compared after the loop to show that a command for an unknown
    // name does not touch another graph. The list of names below shows that it does not create one
    // either.
    const std::string before = text(VGraphTools::exportGraph("G"));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        DrawStack::resetErrors();
        EXPECT_EQ(text(k.run()), k.result);
        ASSERT_EQ(IsoErrors::state().errorStrings.size(), 1u);
        EXPECT_EQ(IsoErrors::state().errorStrings[0], std::string(k.report) + ": " + A);
    }
    DrawStack::resetErrors();
    EXPECT_EQ(text(VGraphTools::exportGraph("G")), before);
    EXPECT_EQ(VGraphTools::graphList(), (std::vector<std::string>{"G"}));
}

// The graph exists here, and the checks run in a fixed order: first cell, second cell, then the
// connection between them. The first check that fails gives the one report, and the later ones are
// not reached.
TEST_F(VGraphCommands, MissingCellsAndConnectionsAreReportedInOrder) {
    struct Case {
        const char* name;
        std::function<Dynamic()> run;
        const char* report;  // "" for none
        const char* result;
    };
    using T = VGraphTools;
    auto none = [](auto f) { return [f] { f(); return Dynamic(); }; };
    // setConnectionCost for -1,-2 and -3,-4 stops at the first absent cell with VG31. The reversed
    // link from 0,1 to 0,0 has both cells and so gets as far as VG33. isConnectionAt treats an
    // absent link as a plain false without a report, while reading or changing one is reported.
    // The connectNode and deleteConnection rows give the same texts as VGraph::connect() and
    // disconnect().
    const Case cases[] = {
        {"deleteNode", none([] { T::deleteNode("G", 5, 6); }), "VG06: No node at row: 5 col:6 defined.", "null"},
        {"exportNode", [] { return T::exportNode("G", 4, 9); }, "VG44: No node located at 4,9 in Graph \"G\".",
         "null"},
        {"getNodeName", [] { return Dynamic(T::getNodeName("G", 4, 9)); },
         "VG16: No node located at 4,9 in Graph \"G\".", "\"\""},
        {"setNodeName", none([] { T::setNodeName("G", -4, 9, "x"); }), "VG18: No node located at -4,9 in Graph \"G\".",
         "null"},
        {"isConnectionAt, both missing: the first is named", [] { return Dynamic(T::isConnectionAt("G", 4, 9, 7, 7)); },
         "VG20: No node located at 4,9 in Graph \"G\".", "false"},
        {"isConnectionAt, second missing", [] { return Dynamic(T::isConnectionAt("G", 0, 0, 7, 7)); },
         "VG21: No node located at 7,7 in Graph \"G\".", "false"},
        {"isConnectionAt, not connected: no report", [] { return Dynamic(T::isConnectionAt("G", 0, 1, 0, 0)); }, "",
         "false"},
        {"isConnectionAt, connected", [] { return Dynamic(T::isConnectionAt("G", 0, 0, 0, 1)); }, "", "true"},
        {"getConnectionName, first missing", [] { return Dynamic(T::getConnectionName("G", 4, 9, 0, 0)); },
         "VG23: No node located at 4,9 in Graph \"G\".", "\"\""},
        {"getConnectionName, second missing", [] { return Dynamic(T::getConnectionName("G", 0, 0, 4, 9)); },
         "VG24: No node located at 4,9 in Graph \"G\".", "\"\""},
        {"getConnectionName, no connection", [] { return Dynamic(T::getConnectionName("G", 0, 1, 0, 0)); },
         "VG25: No connection between nodes 0,1 and  0,0 in Graph \"G\".", "\"\""},
        {"setConnectionName, first missing", none([] { T::setConnectionName("G", 4, 9, 0, 0, "x"); }),
         "VG27: No node located at 4,9 in Graph \"G\".", "null"},
        {"setConnectionName, second missing", none([] { T::setConnectionName("G", 0, 0, 4, 9, "x"); }),
         "VG28: No node located at 4,9 in Graph \"G\".", "null"},
        {"setConnectionName, no connection", none([] { T::setConnectionName("G", 2, 2, 0, 1, "x"); }),
         "VG29: No connection between nodes 2,2 and  0,1 in Graph \"G\".", "null"},
        {"setConnectionCost, first missing", none([] { T::setConnectionCost("G", 4, 9, 0, 0, 1); }),
         "VG31: No node located at 4,9 in Graph \"G\".", "null"},
        {"setConnectionCost, second missing", none([] { T::setConnectionCost("G", 0, 0, 4, 9, 1); }),
         "VG32: No node located at 4,9 in Graph \"G\".", "null"},
        {"setConnectionCost, no connection", none([] { T::setConnectionCost("G", -1, -2, -3, -4, 1); }),
         "VG31: No node located at -1,-2 in Graph \"G\".", "null"},
        {"setConnectionCost, reversed link", none([] { T::setConnectionCost("G", 0, 1, 0, 0, 1); }),
         "VG33: No connection between nodes 0,1 and  0,0 in Graph \"G\".", "null"},
        {"getNodeColor", [] { return Dynamic(T::getNodeColor("G", 4, 9)); },
         "VG39: No node located at 4,9 in Graph \"G\".", "-1"},
        {"connectNode, neither cell", none([] { T::connectNode("G", 4, 9, 5, 5, 1, 1); }), "VG35: no node at 4,9.",
         "null"},
        {"connectNode, second missing", none([] { T::connectNode("G", 0, 0, 4, 9, 1, 1); }), "VG36: no node at 4,9.",
         "null"},
        {"deleteConnection, first missing", none([] { T::deleteConnection("G", 4, 9, 0, 0); }),
         "VG34: no node at 4,9.", "null"},
    };
    const std::string before = text(VGraphTools::exportGraph("G"));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        DrawStack::resetErrors();
        EXPECT_EQ(text(k.run()), k.result);
        // The whole list is compared, so a row with an empty report demands that nothing was
        // reported, and the others allow one entry and no more.
        EXPECT_EQ(IsoErrors::state().errorStrings,
                  std::string(k.report).empty() ? std::vector<std::string>{} : std::vector<std::string>{k.report});
    }
    // None of the failing commands may have changed a cell or a link on the way.
    EXPECT_EQ(text(VGraphTools::exportGraph("G")), before);
}

TEST_F(VGraphCommands, CommandsReadAndChangeCellsAndDirectedConnections) {
    VGraphTools::setNodeName("G", 0, 1, "door");
    EXPECT_EQ(VGraphTools::getNodeName("G", 0, 1), "door");
    EXPECT_TRUE(VGraphTools::isNodeAt("G", 2, 2));
    EXPECT_FALSE(VGraphTools::isNodeAt("G", 2, 3));
    VGraphTools::setConnectionName("G", 0, 0, 0, 1, "walk");
    // Replaces the cost of 2 given in SetUp(). The new value shows up in the export and in the
    // path below.
    VGraphTools::setConnectionCost("G", 0, 0, 0, 1, 0.5);
    EXPECT_EQ(VGraphTools::getConnectionName("G", 0, 0, 0, 1), "walk");
    // Here a connection has four entries. The export of the whole graph adds the connection type
    // as a fifth.
    EXPECT_EQ(text(VGraphTools::exportNode("G", 0, 0)), R"([0, 0, "", 0, -1, [[0, 1, 0.5, "walk"]], []])");
    // A step holds row, column, cell name, name of the link that led there, and cost. The first
    // cell was not reached by a link, so it has the word start in place of a link name and no
    // cost.
    EXPECT_EQ(text(VGraphTools::findPath2("G", 0, 0, 0, 1, false)),
              R"([[0, 0, "", "start"], [0, 1, "door", "walk", 0.5]])");
    EXPECT_EQ(text(VGraphTools::findPath2("G", 0, 1, 0, 0, false)), "[]");  // one way only
    // The same search on a graph pointer gives step objects instead of nested lists. The link's
    // name again belongs to the step it leads to, so it is found in steps[1].
    const auto steps = VGraphTools::findPath(VGraphTools::getGraph("G"), 0, 0, 0, 1);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1]->name, "walk");
    // Without a graph the result is an empty path, and the check at the end of the test shows that
    // this is not reported.
    EXPECT_TRUE(VGraphTools::findPath(nullptr, 0, 0, 0, 1).empty());
    VGraphTools::setNorm("G", -1);
    EXPECT_EQ(VGraphTools::getGraph("G")->norm, -1);
    // The export follows the buckets: (0,0) key 0, (0,1) key 1, (2,2) key 1044 % 1033 = 11.
    EXPECT_EQ(text(VGraphTools::exportGraph("G")),
              R"([[0, 0, "", 0, -1, [[0, 1, 0.5, "walk", 1]], []], [0, 1, "door", 0, -1, [], []], )"
              R"([2, 2, "", 0, -1, [], []]])");
    // Deleting a cell cuts it out of the cells it links to both ways.
    VGraphTools::connectNode("G", 0, 1, 0, 0, 1, VGraphConnection::CON_TYPE_FLY);
    VGraphTools::deleteNode("G", 0, 1);
    EXPECT_FALSE(VGraphTools::isNodeAt("G", 0, 1));
    // The link from 0,0 was stored in the cell that stays, so deleteNode() has to remove links
    // pointing at the deleted cell as well as those it holds itself.
    EXPECT_TRUE(VGraphTools::getGraph("G")->nodeAt(0, 0)->connections.empty());
    VGraphTools::connectNode("G", 0, 0, 2, 2, 1, 1);
    VGraphTools::deleteConnection("G", 0, 0, 2, 2);
    EXPECT_FALSE(VGraphTools::isConnectionAt("G", 0, 0, 2, 2));
    // Covers all the commands above, so an answer of false or an empty path is an ordinary result
    // and not an error.
    EXPECT_TRUE(errors().empty());
}

TEST_F(VGraphCommands, AForcedCreateEmptiesTheGraphAnOldHolderKeeps) {
    auto old = VGraphTools::getGraph("G");
    VGraphTools::createGraph("H", false);
    auto fresh = VGraphTools::createGraph("G", true);
    EXPECT_EQ(VGraphTools::graphList(), (std::vector<std::string>{"H", "G"}));
    EXPECT_NE(fresh, old);
    EXPECT_EQ(text(old->toArray()), "[]");
    // The name now leads to the new, empty graph, even though a graph with that name had this cell
    // before.
    EXPECT_FALSE(VGraphTools::isNodeAt("G", 0, 0));
    // The registry of graphs can also be read by class and field name. It counts 2 here, G and H,
    // so the replaced graph is no longer listed.
    auto* info = platform::core::ClassRegistry::find("VGraphTools");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->getStatic("graphs").size(), 2u);
}

TEST(VGraphPaths, PathCostAddsTheStepCosts) {
    DrawStack::resetErrors();
    // The parameter type is written out because a braced list cannot be deduced by a lambda with
    // an auto parameter. It also turns the mixed numbers and strings into Dynamic values.
    auto path = [](std::initializer_list<Dynamic> items) { return Dynamic::array(items); };
    // The start has four entries and no cost, so it adds nothing to the sum.
    const Dynamic start = path({0, 0, "", "start"});
    struct Case {
        const char* name;
        Dynamic path;
        double cost;
    };
    // The cost is the fifth entry of a step. The second case adds 1.5 and the integer 2 to get
    // 3.5. In the next one the text "7" is not converted and the bare 4 is no step, which leaves
    // 1.
    const Case cases[] = {
        {"empty", path({}), 0},
        {"only the start", path({start}), 0},
        {"steps, an integer cost converted", path({start, path({0, 1, "", "", 1.5}), path({0, 2, "", "", 2})}), 3.5},
        {"elements that are not lists and costs that are not numbers add nothing",
         path({start, Dynamic(4), Dynamic(), path({0, 1, "", "", "7"}), path({0, 2, "", "", 1})}), 1},
        {"not a list at all", Dynamic("path"), 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_DOUBLE_EQ(VGraphTools::pathCost(k.path), k.cost);
    }
    // Checked before the null path below, which does report. A value that is not a list counts as
    // 0 without a report.
    EXPECT_TRUE(errors().empty());
    // A null path also costs 0 but is reported with VG10, so the result alone does not tell it
    // from an empty path.
    EXPECT_EQ(VGraphTools::pathCost(Dynamic()), 0);
    EXPECT_EQ(IsoErrors::state().errorStrings, (std::vector<std::string>{"VG10: Path is null."}));
}

// The result holds the first element, each element where the direction changes by more than the
// tolerance, and the last element. Steps are cut to their first four entries, so the cost is gone:
// it would be wrong for a merged stretch.
TEST(VGraphPaths, MergePathKeepsTheEndsAndEveryTurn) {
    // The coordinates are doubles here, which is why the expected texts read 0.0 and 1.0. The
    // short elements further down use integers and print as 0 and 1.
    auto p = [](double r, double c) { return Dynamic::array({r, c, "n", "k", 1}); };
    auto path = [](std::initializer_list<Dynamic> items) { return Dynamic::array(items); };
    const double a = 0.000999, b = 0.001001;  // turns just below and just above the tolerance
    struct Case {
        const char* name;
        Dynamic path;
        const char* merged;
    };
    // In the L the steps go along the row twice and then down twice, so 0,2 is the only inner
    // element kept. A single element is both first and last and appears twice. In the tolerance
    // cases the second step is turned by a or b radians from the first, and the expected numbers
    // carry 15 significant digits. The step with "x" gives no direction, so neither it nor 5,5
    // after it becomes a corner.
    const Case cases[] = {
        {"empty", path({}), "[]"},
        {"one element, twice", path({p(1, 1)}), R"([[1.0, 1.0, "n", "k"], [1.0, 1.0, "n", "k"]])"},
        {"straight", path({p(0, 0), p(0, 1), p(0, 2), p(0, 3)}), R"([[0.0, 0.0, "n", "k"], [0.0, 3.0, "n", "k"]])"},
        {"L: the corner stays", path({p(0, 0), p(0, 1), p(0, 2), p(1, 2), p(2, 2)}),
         R"([[0.0, 0.0, "n", "k"], [0.0, 2.0, "n", "k"], [2.0, 2.0, "n", "k"]])"},
        {"a reversal stays", path({p(0, 0), p(0, 1), p(0, 2), p(0, 1)}),
         R"([[0.0, 0.0, "n", "k"], [0.0, 2.0, "n", "k"], [0.0, 1.0, "n", "k"]])"},
        {"a turn within 0.001 is merged", path({p(0, 0), p(0, 1), p(std::sin(a), 1 + std::cos(a))}),
         R"([[0.0, 0.0, "n", "k"], [0.000998999833832842, 1.99999950099954, "n", "k"]])"},
        {"a turn past 0.001 is kept", path({p(0, 0), p(0, 1), p(std::sin(b), 1 + std::cos(b))}),
         R"([[0.0, 0.0, "n", "k"], [0.0, 1.0, "n", "k"], [0.00100099983283284, 1.99999949899954, "n", "k"]])"},
        {"elements that are not lists are passed over", path({p(0, 0), Dynamic(3), p(0, 1), Dynamic(), p(1, 1)}),
         R"([[0.0, 0.0, "n", "k"], [0.0, 1.0, "n", "k"], [1.0, 1.0, "n", "k"]])"},
        {"a step without numbers makes no corner", path({p(0, 0), Dynamic::array({"x", 1}), p(5, 5), p(5, 6)}),
         R"([[0.0, 0.0, "n", "k"], [5.0, 6.0, "n", "k"]])"},
        {"short elements read null beyond their end", path({Dynamic::array({0, 0}), Dynamic::array({0, 1})}),
         "[[0, 0, null, null], [0, 1, null, null]]"},
        {"not a list at all", Dynamic(7), "[]"},
        {"null", Dynamic(), "[]"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Taken as text before the call, since a second Dynamic could refer to the same list and
        // would change along with it.
        const std::string before = text(k.path);
        EXPECT_EQ(text(VGraphTools::mergePath(k.path)), k.merged);
        EXPECT_EQ(text(k.path), before);  // the input is not changed
    }
    // The copies are new lists.
    const Dynamic one = path({p(1, 1)});
    const Dynamic merged = VGraphTools::mergePath(one);
    // If mergePath() had handed out the input's own element, this write would show up in one.
    merged.get(0).set(0, Dynamic(9));
    EXPECT_EQ(text(one), R"([[1.0, 1.0, "n", "k", 1]])");
}

// The command first clears the colours in its range and then partitions it, numbering from 0 on
// every call. Colours are therefore unique within one call but can repeat between calls on
// different ranges.
TEST_F(VGraphRegistry, PartitionByNameClearsItsRangeAndRepeats) {
    VGraphTools::createGraph("P", false);
    for (const Cell& cell : std::vector<Cell>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 2}, {5, 5}})
        VGraphTools::addNode("P", cell.r, cell.c);
    EXPECT_EQ(VGraphTools::getNodeColor("P", 0, 0), -1);  // never partitioned: -1, as a failure gives
    // One colour per cell in the order listed, each followed by a space, hence the space at the
    // end of the expected texts.
    auto colours = [] {
        std::string out;
        for (const Cell& c : std::vector<Cell>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 2}, {5, 5}})
            out += std::to_string(VGraphTools::getNodeColor("P", c.r, c.c)) + " ";
        return out;
    };
    VGraphTools::growingSquarePartitionTest("P", 0, 0, 1, 2);
    // The four cells from 0,0 to 1,1 form region 0. Cell 0,2 is region 1, because column 2 has no
    // cell in row 1. Cell 5,5 lies outside the range and keeps -1.
    EXPECT_EQ(colours(), "0 0 0 0 1 -1 ");
    VGraphTools::growingSquarePartitionTest("P", 0, 0, 1, 2);
    EXPECT_EQ(colours(), "0 0 0 0 1 -1 ");
    // A range over part of the cells: the others keep their colours, the uncoloured ones are new.
    VGraphTools::growingSquarePartitionTest("P", 5, 5, 5, 5);
    // Only 5,5 is in the range, and it gets 0 because numbering starts afresh. It now shares that
    // colour with the block at the origin without belonging to it.
    EXPECT_EQ(colours(), "0 0 0 0 1 0 ");
    // The whole 32-bit plane by name: cut to the cells' box, the same colours.
    VGraphTools::growingSquarePartitionTest("P", MIN, MIN, MAX, MAX);
    // Cell 5,5 goes from 0 to 2, which shows the clearing at work: a coloured cell would have been
    // left alone and kept its 0.
    EXPECT_EQ(colours(), "0 0 0 0 1 2 ");
    EXPECT_TRUE(errors().empty());
}

}  // namespace
