// The cell graph: hash keys (with their 32-bit wrap), look-ups that find the first cell added,
// duplicates kept, one-way connections added and removed one record at a time, the export in
// bucket order, the reset of the search fields and the teardown that leaves a reusable graph.
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/VGraph.h"
#include "isometric/map/VGraphConnection.h"
#include "isometric/map/VGraphNode.h"
#include "../../support/DynamicText.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Cell = std::shared_ptr<VGraphNode>;

// The codes reported since the last reset. They sit in state reached through IsoErrors::state(),
// not in the graph, so a fresh graph alone does not clear them.
std::vector<std::string> errors() { return IsoErrors::state().errorCodes; }

// GoogleTest builds a new fixture object for each test, so g starts empty every time, while the
// error record is shared and has to be cleared in SetUp().
class VGraphCase : public ::testing::Test {
protected:
    void SetUp() override { DrawStack::resetErrors(); }
    std::shared_ptr<VGraph> g = std::make_shared<VGraph>();
    // Returns the very pointer that was added, so a test can check that a look-up gives back the
    // same cell and not just one with equal coordinates.
    Cell cell(int r, int c) {
        auto n = std::make_shared<VGraphNode>(r, c);
        g->add(n);
        return n;
    }
};

constexpr int MAX = std::numeric_limits<int>::max();
constexpr int MIN = std::numeric_limits<int>::min();

// The expected keys follow |(r x 521 + c) % 1033|, with the sum wrapped to a signed 32-bit value
// before the remainder is taken. The absolute value comes last, so a negative sum still gives a
// usable bucket index.
TEST(VGraphKeys, KeysWrapIn32BitsAndTakeTheAbsoluteRemainder) {
    struct Case {
        int r, c, key;
    };
    // For MAX, MAX the sum is 522 x (2^31 - 1) = 261 x 2^32 - 522, and dropping the multiple of
    // 2^32 leaves -522. MIN is -2^31 and 521 is odd, so the product wraps back to MIN, whose
    // remainder is -608.
    const Case cases[] = {
        {0, 521, 521}, {1, 0, 521}, {-1, 0, 521},  // -521 % 1033 = -521
        {-3, -7, 537},                              // -1570 % 1033 = -537
        {5, 7, 546},                                // 2612 - 2 x 1033
        // 4122000 x 521 = 2147562000 leaves the 32-bit range: it wraps to -2147405296 first,
        // whose remainder is -764 (unwrapped it would be 1021).
        {4122000, 0, 764},
        {MAX, MAX, 522},  // wraps to -522
        {MIN, 0, 608},    // MIN x 521 wraps to MIN
    };
    VGraph g;
    for (const auto& k : cases) {
        EXPECT_EQ(g.getKeyValue(k.r, k.c), k.key) << k.r << "," << k.c;
        // Both ways to a key must agree, or a cell filed by getKey() could not be found again from
        // its coordinates.
        EXPECT_EQ(g.getKey(std::make_shared<VGraphNode>(k.r, k.c)), k.key);
    }
}

TEST_F(VGraphCase, ANewGraphIsEmpty) {
    EXPECT_EQ(g->numBuckets, 1033);
    ASSERT_EQ(g->bucket.size(), 1033u);
    for (const auto& b : g->bucket) EXPECT_TRUE(b.empty());
    EXPECT_EQ(g->norm, 2);
    EXPECT_EQ(testsupport::text(g->toArray()), "[]");
    EXPECT_EQ(g->nodeAt(0, 0), nullptr);
    EXPECT_FALSE(g->containsCoordinates(0, 0));
}

TEST_F(VGraphCase, CellsSharingABucketAreToldApartByCoordinates) {
    // All three have key 521: 0 x 521 + 521, 1 x 521 + 0 and |-521|. The look-ups below therefore
    // have to compare r and c inside one list.
    auto a = cell(0, 521), b = cell(1, 0), c = cell(-1, 0);
    EXPECT_EQ(g->bucket[521].size(), 3u);
    EXPECT_EQ(g->nodeAt(0, 521), a);
    EXPECT_EQ(g->nodeAt(1, 0), b);
    EXPECT_EQ(g->nodeAt(-1, 0), c);
    EXPECT_FALSE(g->containsCoordinates(2, 0));
    // Only r and c count: the grid fields play no part.
    b->gridr = 9;
    EXPECT_EQ(g->nodeAt(1, 0), b);
}

TEST_F(VGraphCase, DuplicatesAreKeptAndRemovedOneAtATime) {
    // The same pointer is filed twice, so the first remove() leaves one entry and contains() stays
    // true until the second.
    auto a = cell(2, 3);
    g->add(a);
    EXPECT_EQ(g->toArray().size(), 2u);
    g->remove(a);
    EXPECT_TRUE(g->contains(a));
    g->remove(a);
    EXPECT_FALSE(g->contains(a));
    g->remove(a);  // absent: nothing

    // Here the duplicates are two different objects at one position. The later one is hidden from
    // nodeAt() until the first is taken out.
    auto first = cell(4, 4), second = cell(4, 4);
    EXPECT_EQ(g->nodeAt(4, 4), first);
    g->remove(first);
    EXPECT_EQ(g->nodeAt(4, 4), second);
    EXPECT_TRUE(errors().empty());
}

TEST_F(VGraphCase, ConnectAddsOneWayRecordsAndDisconnectTakesOneAtATime) {
    auto a = cell(0, 0), b = cell(0, 1);
    g->connect(0, 0, 0, 1, 2, VGraphConnection::CON_TYPE_WALK);
    g->connect(0, 0, 0, 1, 5, VGraphConnection::CON_TYPE_FLY);
    ASSERT_EQ(a->connections.size(), 2u);
    EXPECT_TRUE(b->connections.empty());
    // Holding the link keeps the object alive after the cell drops it, which lets the test see
    // that disconnect() also clears its target.
    auto firstLink = a->connections[0];
    g->disconnect(0, 0, 0, 1);
    ASSERT_EQ(a->connections.size(), 1u);
    // The walk link of cost 2 was added first and goes first, which leaves the fly link of cost 5.
    EXPECT_EQ(a->connections[0]->cost, 5);
    EXPECT_EQ(firstLink->to.lock(), nullptr);  // destroyed
    g->disconnect(0, 0, 0, 1);
    EXPECT_TRUE(a->connections.empty());
    g->disconnect(0, 0, 0, 1);  // not connected: nothing, no report
    g->disconnect(0, 1, 7, 7);  // no such second cell: nothing, no report
    EXPECT_TRUE(errors().empty());
}

TEST_F(VGraphCase, MissingCellsAreReportedByCodeAndPosition) {
    cell(0, 0);
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, so each row is handed
        // the fixture's graph as an argument.
        void (*run)(VGraph&);
        const char* report;
    };
    const Case cases[] = {
        {"connect, neither cell: only the first is named", [](VGraph& v) { v.connect(1, 2, 4, 9, 1, 1); },
         "VG35: no node at 1,2."},
        {"connect, second cell missing", [](VGraph& v) { v.connect(0, 0, 4, 9, 1, 1); }, "VG36: no node at 4,9."},
        {"disconnect, first cell missing", [](VGraph& v) { v.disconnect(-3, 8, 0, 0); }, "VG34: no node at -3,8."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Cleared for each row, because the next check expects exactly one report. For the first
        // row this also shows that connect() stops at the first missing cell instead of naming 4,9
        // as well.
        DrawStack::resetErrors();
        k.run(*g);
        ASSERT_EQ(IsoErrors::state().errorStrings.size(), 1u);
        EXPECT_EQ(IsoErrors::state().errorStrings[0], k.report);
        EXPECT_TRUE(g->nodeAt(0, 0)->connections.empty());
    }
}

TEST_F(VGraphCase, NeighboursAreMadeUnconnectedBesideTheCell) {
    auto map = std::make_shared<MapNode>("M");
    auto at = cell(5, 7);
    struct Case {
        const char* name;
        // A pointer to a member function lets one loop body check the four directions. Rows grow
        // to the south and columns to the east: from 5,7 the south cell is 6,7 and the east cell
        // is 5,8.
        Cell (VGraph::*add)(const Cell&, const std::shared_ptr<MapNode>&);
        int r, c;
    };
    const Case cases[] = {{"north", &VGraph::addNorthOf, 4, 7},
                          {"south", &VGraph::addSouthOf, 6, 7},
                          {"east", &VGraph::addEastOf, 5, 8},
                          {"west", &VGraph::addWestOf, 5, 6}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto made = ((*g).*k.add)(at, map);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->r, k.r);
        EXPECT_EQ(made->c, k.c);
        EXPECT_EQ(made->map.lock(), map);
        EXPECT_TRUE(made->connections.empty());
        EXPECT_EQ(g->nodeAt(k.r, k.c), made);
    }
    EXPECT_TRUE(at->connections.empty());
}

TEST_F(VGraphCase, TheExportFollowsTheBucketsAndCarriesTheConnectionType) {
    // The cells are added in the opposite order to their keys, so an export in order of insertion
    // would fail the comparison.
    auto far = cell(5, 7);    // key 546
    auto near = cell(0, 521); // key 521: exported first
    far->name = "F";
    far->nodeType = VGraphNode::NODE_TYPE_FLOOR;
    far->sectorNum = 3;
    g->connect(5, 7, 0, 521, 1.5, VGraphConnection::CON_TYPE_FLY);
    far->connections[0]->name = "up";
    // Writes to the second connection list directly, without going through the graph. It comes out
    // in the last slot of the cell's record.
    VGraphNode::metaConnectTo(far->dconnections, near, 1, 12);
    // A cell reads row, column, name, node type, sector number, connections, dconnections. A
    // connection reads target row, target column, cost, name, type, so the fly link ends in 3 and
    // the other in the 12 passed above.
    EXPECT_EQ(testsupport::text(g->toArray()),
              "[[0, 521, \"\", 0, -1, [], []], [5, 7, \"F\", 2, 3, [[0, 521, 1.5, \"up\", 3]], [[0, 521, 1.0, \"\", 12]]]]");
}

TEST_F(VGraphCase, ReverseConnectionIsTheLinkBack) {
    auto a = cell(0, 0), b = cell(0, 1);
    g->connect(0, 0, 0, 1, 1, 1);
    // Only a to b exists so far, so b has no link to return. The link appears once the second
    // connect() has run.
    EXPECT_EQ(g->reverseConnection(a, a->connections[0]), nullptr);
    g->connect(0, 1, 0, 0, 4, 1);
    EXPECT_EQ(g->reverseConnection(a, a->connections[0]), b->connections[0]);
    EXPECT_EQ(g->reverseConnection(a, nullptr), nullptr);  // traced, no crash
}

TEST_F(VGraphCase, ResetClearsEverySearchField) {
    auto a = cell(0, 0), b = cell(0, 1);
    g->connect(0, 0, 0, 1, 1, 1);
    b->g = 4;
    b->f = 6;
    b->parent = a;
    b->activeConnection = a->connections[0];
    // Both cells hold search values, so a reset that reached only one of them would be noticed.
    a->g = a->f = 1;
    g->resetVAStar();
    for (const auto& n : {a, b}) {
        EXPECT_EQ(n->g, 0);
        EXPECT_EQ(n->f, 0);
        EXPECT_EQ(n->parent.lock(), nullptr);
        EXPECT_EQ(n->activeConnection, nullptr);
    }
}

TEST_F(VGraphCase, DestroyEmptiesTheGraphWhichCanBeFilledAgain) {
    auto a = cell(0, 0), b = cell(0, 1);
    g->connect(0, 0, 0, 1, 1, 1);
    g->connect(0, 1, 0, 0, 1, 1);
    // A value other than the default 2, to show that destroy() empties the cells but leaves this
    // setting as it was.
    g->norm = -1;
    g->destroy();
    for (const auto& list : g->bucket) EXPECT_TRUE(list.empty());
    EXPECT_EQ(g->bucket.size(), 1033u);
    EXPECT_TRUE(a->connections.empty());
    EXPECT_TRUE(b->connections.empty());
    EXPECT_EQ(g->norm, -1);
    // The test's own pointer kept the cell alive through the teardown, and the cell can be filed
    // again under its old position.
    g->add(a);
    EXPECT_EQ(g->nodeAt(0, 0), a);
}

TEST(VGraphLifetime, GraphsOfLinkedCellsAreFreedWhenDropped) {
    // Cells linking both ways and search links left in them: nothing may keep the others alive.
    std::weak_ptr<VGraphNode> watch;
    {
        // The graph is dropped without a call to destroy(), so the links themselves must not own
        // the cells in a circle.
        auto g = std::make_shared<VGraph>();
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) g->add(std::make_shared<VGraphNode>(r, c));
        }
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c + 1 < 3; ++c) {
                g->connect(r, c, r, c + 1, 1, 1);
                g->connect(r, c + 1, r, c, 1, 1);
            }
        }
        auto x = g->nodeAt(1, 1), y = g->nodeAt(1, 2);
        x->parent = y;
        y->parent = x;  // a loop of search links
        // This is the link from 1,1 to 1,0, since the loop above made it before the one to 1,2. A
        // cell thus holds a connection that belongs to another cell.
        y->activeConnection = x->connections[0];
        watch = x;
    }
    // The weak pointer expires only when the last owner is gone, so one owning loop among the
    // cells would show here.
    EXPECT_TRUE(watch.expired());
}

}  // namespace
