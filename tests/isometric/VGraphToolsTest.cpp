// The graph registry (named graphs, forced re-creation, deletion; a map registering its cell graph)
// and the growing-square partition: rectangles grown a column before a row from the first
// uncoloured cell, numbered in scan order, allowed past the range, never over coloured cells.
#include "isometric/DrawStack.h"
#include "isometric/MapNode.h"
#include "isometric/VGraph.h"
#include "isometric/VGraphConnection.h"
#include "isometric/VGraphNode.h"
#include "isometric/VGraphTools.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Cell {
    int r, c;
};

// The registry and the error lists are static state shared by the whole binary, so both are reset
// before each test; otherwise graph names or codes left by another test would break the exact list
// comparisons.
class VGraphRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        VGraphTools::resetStatics();
        DrawStack::resetErrors();
    }
    void TearDown() override { VGraphTools::resetStatics(); }
    static std::vector<std::string> errors() { return DrawStack::state().errorCodes; }
};

// Looking up or asking for a missing name is silent, while deleting one is reported: the error
// list is still empty after getGraph misses "A", and the second deletion adds VG03.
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
    EXPECT_EQ(DrawStack::state().errorStrings[0], "VG03: No Graph \"A\" defined.");
}

TEST_F(VGraphRegistry, APresentNameIsReplacedOnlyWhenForced) {
    auto old = VGraphTools::createGraph("G", false);
    auto a = std::make_shared<VGraphNode>(0, 0), b = std::make_shared<VGraphNode>(0, 1);
    old->add(a);
    old->add(b);
    // The cells are joined in both directions, so that the later checks on a and b cover both ends
    // of the cut.
    old->connect(0, 0, 0, 1, 1, VGraphConnection::CON_TYPE_WALK);
    old->connect(0, 1, 0, 0, 1, VGraphConnection::CON_TYPE_WALK);
    // H is registered after G so that the order shows what a forced creation does to G's place.
    VGraphTools::createGraph("H", false);

    // A refused creation returns null, not the graph already there; a caller that wants that one
    // has to use getGraph.
    EXPECT_EQ(VGraphTools::createGraph("G", false), nullptr);
    EXPECT_EQ(errors(), (std::vector<std::string>{"VG02"}));
    EXPECT_EQ(DrawStack::state().errorStrings[0],
              "VG02: Cannot create AI Graph \"G\". This map is already defined and creation was not forced.");
    EXPECT_EQ(VGraphTools::getGraph("G"), old);  // unchanged and usable
    EXPECT_EQ(old->nodes.size(), 2u);

    auto fresh = VGraphTools::createGraph("G", true);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(fresh->nodes.empty());
    EXPECT_EQ(VGraphTools::getGraph("G"), fresh);
    // The replaced name moves to the end instead of keeping its old position.
    EXPECT_EQ(VGraphTools::graphList(), (std::vector<std::string>{"H", "G"}));
    // The old graph is emptied, its cells cut out of each other.
    EXPECT_TRUE(old->nodes.empty());
    // The list of nodes and the lookup by place are checked separately, since a cell left in
    // either would still be reachable.
    EXPECT_EQ(old->nodeAt(0, 0), nullptr);
    EXPECT_TRUE(a->connections.empty());
    EXPECT_TRUE(b->connections.empty());
    old->add(a);  // an emptied graph can be filled again
    EXPECT_EQ(old->nodeAt(0, 0), a);
}

// The map's graph is registered under its name with "VG" in front. A second map of the same name
// takes the entry over without a VG02, unlike an unforced createGraph, and the first map still
// holds its own graph.
TEST_F(VGraphRegistry, AMapRegistersItsCellGraphAndAReadOfTheSameNameReplacesIt) {
    auto first = std::make_shared<MapNode>("Hall");
    first->width = first->height = first->depth = 2;
    first->initialize();
    EXPECT_EQ(VGraphTools::getGraph("VGHall"), first->mapGraph);
    auto again = std::make_shared<MapNode>("Hall");
    again->width = again->height = again->depth = 2;
    again->initialize();
    EXPECT_EQ(VGraphTools::getGraph("VGHall"), again->mapGraph);
    EXPECT_NE(first->mapGraph, again->mapGraph);
    EXPECT_EQ(VGraphTools::graphList(), (std::vector<std::string>{"VGHall"}));
    EXPECT_TRUE(errors().empty());
}

// One step beyond either limit overflows a signed int, which is undefined behaviour, so the limit
// cases below need bounds and neighbours handled without such a step.
constexpr int MAX = std::numeric_limits<int>::max();
constexpr int MIN = std::numeric_limits<int>::min();

// Growth alternates, one column and then one row, and a side that fails does not stop the other.
// In "2 x 2 and one beside", (0, 0) takes column 1, then row 1; column 2 fails because (1, 2) is
// missing, so (0, 2) becomes region 1. Taking all columns first would have given a 1 x 3 strip
// instead.
TEST(VGraphTools, GrowingSquarePartitionCutsCellsIntoRectanglesColumnFirst) {
    struct Case {
        const char* name;
        std::vector<Cell> cells;
        // Both corners are inclusive, and they limit only where a rectangle may start: with the
        // range 0, 0, 0, 0 the rectangle from (0, 0) still takes in (0, 1).
        int r0, c0, r1, c1;
        int regions;
        std::vector<int> expected;  // per cell; -1 for untouched
    };
    // In "a hole splits the rows", (0, 0) cannot widen over the missing (0, 1) but still grows
    // down to (1, 0). The scan goes on along row 0, so (0, 2) starts region 1 and takes (1, 2),
    // and (1, 1) is left over as region 2.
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Colours stay on the nodes after a call, so each case gets a new graph and new nodes.
        auto g = std::make_shared<VGraph>();
        std::vector<std::shared_ptr<VGraphNode>> nodes;
        for (const auto& cell : c.cells) {
            nodes.push_back(std::make_shared<VGraphNode>(cell.r, cell.c, nullptr));
            ASSERT_TRUE(g->addNode(nodes.back()));
        }
        EXPECT_EQ(VGraphTools::growingSquarePartition(g, c.r0, c.c0, c.r1, c.c1), c.regions);
        // The expected colours follow the order of the case's cells, not the scan order, and there
        // must be one for each cell.
        for (std::size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i]->color, c.expected[i]) << i;
    }
}

TEST(VGraphTools, ColouredCellsAreLeftAloneAndTwoNodesCannotShareAPlace) {
    auto g = std::make_shared<VGraph>();
    auto a = std::make_shared<VGraphNode>(0, 0, nullptr), b = std::make_shared<VGraphNode>(0, 1, nullptr);
    ASSERT_TRUE(g->addNode(a));
    ASSERT_TRUE(g->addNode(b));
    EXPECT_FALSE(g->addNode(std::make_shared<VGraphNode>(0, 1, nullptr)));
    EXPECT_FALSE(g->addNode(nullptr));
    EXPECT_EQ(g->nodeAt(0, 1), b);
    EXPECT_EQ(g->nodeAt(5, 5), nullptr);
    b->color = 7;
    // The result counts the regions made by this call, and numbering starts at 0 even though
    // colour 7 is already in the graph. Cell a cannot widen over b, so it stays a region of its
    // own.
    EXPECT_EQ(VGraphTools::growingSquarePartition(g, 0, 0, 0, 1), 1);
    EXPECT_EQ(a->color, 0);
    EXPECT_EQ(b->color, 7);
    // A null graph is accepted and yields no regions.
    EXPECT_EQ(VGraphTools::growingSquarePartition(nullptr, 0, 0, 1, 1), 0);
}

}  // namespace
