// The generic graph, its nodes and connections, the A* search over it, and the cell graph's
// connections: what the map's sector graph, in-sector graphs and cell links rely on.
#include "GenGraphBuilder.h"

#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/nav/GAStar.h"
#include "isometric/nav/GAStep.h"
#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/VGraph.h"
#include "isometric/map/VGraphConnection.h"
#include "isometric/map/VGraphNode.h"

#include <gtest/gtest.h>

// The whole file in a namespace of its own: the test build compiles it in one unit with other
// files, and its names and the namespaces it opens stay out of theirs.
namespace navgraphtest {

namespace {

using navtest::Graph;
using navtest::Node;
using navtest::nodesOf;

// Returns the codes reported so far in the order they came. They pile up in the shared error state
// until DrawStack::resetErrors clears it, so the tests below compare the whole list.
std::vector<std::string> errors() { return IsoErrors::state().errorCodes; }

TEST(GenGraph, KeysWrapAndTakeTheRemaindersMagnitude) {
    GenGraph g;
    // Rows 1 and -1 both give 15, so different cells can share a key and the key alone does not
    // identify a node.
    EXPECT_EQ(g.getKeyValue(1, 0), 15);
    EXPECT_EQ(g.getKeyValue(-1, 0), 15);
    EXPECT_EQ(g.getKeyValue(0, -5), 5);
    // Row and column at the top of the 32-bit range must not push the key below zero; just the
    // sign is pinned, not the value.
    EXPECT_GE(g.getKeyValue(INT32_MAX, INT32_MAX), 0);
}

TEST(GenGraph, TheFirstNodeAtACoordinateWinsUntilItIsRemoved) {
    Graph k;
    // Both nodes stay in the graph. The second is hidden behind the first in lookups and comes
    // into view when the first is removed.
    auto a = k.node(2, 3), b = k.node(2, 3);
    EXPECT_EQ(k.g->nodeAt(2, 3), a);
    EXPECT_EQ(a->owner.lock(), k.g);
    k.g->remove(a);
    EXPECT_EQ(k.g->nodeAt(2, 3), b);
    EXPECT_FALSE(k.g->contains(a));
    EXPECT_EQ(k.g->nodes, std::vector<Node>{b});
}

TEST(GenGraph, ThePartitionCutsLShapesIntoRectangles) {
    Graph k;
    auto a = k.node(0, 0), b = k.node(0, 1), c = k.node(0, 2), d = k.node(1, 0), e = k.node(1, 1);
    // The five nodes fill a box of two rows by three columns except for (1, 2). The rectangle from
    // (0, 0) takes a, b, d and e as colour 0 but cannot widen to the third column, so c becomes
    // colour 1 and the result is 2 colours.
    EXPECT_EQ(GenGraph::growingSquarePartition(k.g, 0, 0, 1, 2), 2);
    EXPECT_EQ(std::vector<int>({a->color, b->color, c->color, d->color, e->color}), std::vector<int>({0, 0, 1, 0, 0}));
    EXPECT_EQ(GenGraph::growingSquarePartition(k.g, 0, 0, 1, 2), 0);  // all coloured now
    // A row range running from 1 down to 0 gives 0 as well.
    EXPECT_EQ(GenGraph::growingSquarePartition(k.g, 1, 0, 0, 2), 0);
}

TEST(GenNode, ConnectionsAcrossGraphsAreReportedAndMadeAllTheSame) {
    Graph one, two;
    auto a = one.node(0, 0), b = two.node(0, 0);
    // The two nodes belong to different graphs. The call reports GN00 but still adds the
    // connection and returns it, so callers get a usable result either way.
    auto con = a->connectTo(b, 2);
    EXPECT_EQ(errors(), std::vector<std::string>{"GN00"});
    EXPECT_EQ(a->connections.back(), con);
    EXPECT_EQ(con->color, -1);
    auto loose1 = std::make_shared<GenNode>(), loose2 = std::make_shared<GenNode>();
    // GN00 from above is still listed; without the reset the check for no errors below would fail.
    DrawStack::resetErrors();
    loose1->connectTo(loose2, 1);
    EXPECT_TRUE(errors().empty());
}

TEST(GenNode, AUniqueConnectionIsMadeOnlyBetweenUnlinkedNodes) {
    Graph k;
    auto a = k.node(0, 0), b = k.node(0, 1), c = k.node(0, 2);
    a->connectTo(b, 1);
    // True means a link was already there, in either direction: a to b exists, so asking from b
    // makes nothing. False, as for a to c below, means the connection has just been made.
    EXPECT_TRUE(b->uniqueConnectTo(a, 1));
    EXPECT_FALSE(a->uniqueConnectTo(b, 1));
    EXPECT_EQ(a->connections.size(), 1u);
    EXPECT_TRUE(b->connections.empty());
    EXPECT_FALSE(a->uniqueConnectTo(c, 1));
    EXPECT_TRUE(a->isConnectedTo(c));
}

TEST(GenNode, DestroyingANodeCutsBothDirections) {
    Graph k;
    auto a = k.node(0, 0), b = k.node(0, 1);
    // The test keeps both connections alive itself, so the empty `to` ends below come from
    // destroy() and not from the connections having gone away.
    auto ab = a->connectTo(b, 1), ba = b->connectTo(a, 1);
    a->destroy();
    EXPECT_TRUE(a->connections.empty());
    EXPECT_TRUE(b->connections.empty());
    EXPECT_FALSE(ab->to.lock());
    EXPECT_FALSE(ba->to.lock());
}

TEST(GAStar, FindsTheCheapestPathAndNamesItsSteps) {
    Graph k;
    auto a = k.node(0, 0), b = k.node(0, 1), c = k.node(0, 2);
    a->connectTo(c, 5)->name = "direct";
    a->connectTo(b, 1)->name = "ab";
    b->connectTo(c, 1)->name = "bc";
    // The direct link costs 5 and the way through b costs 1 + 1 = 2, so the longer chain of steps
    // wins.
    auto path = GAStar::findPath(k.g, a, c, &GAStar::cfDijkstra);
    ASSERT_TRUE(path);
    EXPECT_EQ(nodesOf(path), (std::vector<Node>{a, b, c}));
    // Each step carries the name of the connection that led to it; the first has none and is
    // called "start".
    EXPECT_EQ((*path)[0]->name, "start");
    EXPECT_EQ((*path)[2]->name, "bc");
    EXPECT_DOUBLE_EQ(GAStep::arrayCost(path), 2);
    // The search leaves its running cost in the nodes, so the goal's g equals the sum over the
    // steps.
    EXPECT_DOUBLE_EQ(GAStep::arrayCost(path), c->g);
}

TEST(GAStar, EdgeCasesOfTheSearch) {
    Graph k, other;
    auto a = k.node(0, 0), b = k.node(0, 1), stranger = other.node(0, 0);
    auto self = GAStar::findPath(k.g, a, a, &GAStar::cfDijkstra);
    ASSERT_TRUE(self);
    ASSERT_EQ(self->size(), 1u);
    EXPECT_EQ((*self)[0]->name, "start");
    // Both nodes are in the graph but nothing links them: the result is an empty path with cost 0,
    // not a missing one. A missing path, given for nodes outside the graph, costs -1.
    auto none = GAStar::findPath(k.g, a, b, &GAStar::cfDijkstra);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_DOUBLE_EQ(GAStep::arrayCost(none), 0);
    EXPECT_DOUBLE_EQ(GAStep::arrayCost(std::nullopt), -1);
    EXPECT_TRUE(errors().empty());
    EXPECT_FALSE(GAStar::findPath(k.g, stranger, b, &GAStar::cfDijkstra));
    EXPECT_FALSE(GAStar::findPath(k.g, a, stranger, &GAStar::cfDijkstra));
    EXPECT_FALSE(GAStar::bestPathSteps(k.g, stranger, b, &GAStar::cfDijkstra));
    // The start and the goal have separate codes, and bestPathSteps reports a foreign start under
    // a code of its own.
    EXPECT_EQ(errors(), (std::vector<std::string>{"PF02", "PF06", "PF03"}));
    EXPECT_FALSE(GAStar::findPath(k.g, nullptr, b, &GAStar::cfDijkstra));
}

TEST(GAStar, AnEquallyCheapSecondRouteKeepsTheFirstParent) {
    Graph k;
    auto a = k.node(0, 0), b = k.node(0, 1), c = k.node(0, 2), d = k.node(0, 3);
    a->connectTo(b, 1);
    a->connectTo(c, 1);
    b->connectTo(d, 1);
    c->connectTo(d, 1);
    // Both routes to d cost 2. The one through b reaches d first because b was linked first, and
    // an equal cost does not replace the parent already set.
    auto path = GAStar::findPath(k.g, a, d, &GAStar::cfDijkstra);
    EXPECT_EQ(nodesOf(path), (std::vector<Node>{a, b, d}));
}

TEST(GAStar, TheSectorEstimateIsTheDistanceOfTheBoxCentres) {
    auto s = std::make_shared<Sector>(0), t = std::make_shared<Sector>(1);
    // The boxes differ just in their rows: 0 to 3 and 4 to 7 have their middles 4 rows apart.
    // Nodes without a sector are estimated at 0.
    s->min_row = 0, s->max_row = 3;
    t->min_row = 4, t->max_row = 7;
    auto a = std::make_shared<GenNode>(), b = std::make_shared<GenNode>();
    EXPECT_DOUBLE_EQ(GAStar::cfSector(a, b), 0);
    a->sector = s, b->sector = t;
    EXPECT_DOUBLE_EQ(GAStar::cfSector(a, b), 4);
    EXPECT_DOUBLE_EQ(GAStar::cfSector(a, a), 0);
}

TEST(VGraph, ConnectReportsTheMissingCellAndNeverLinksBack) {
    DrawStack::resetErrors();
    auto g = std::make_shared<VGraph>();
    auto a = std::make_shared<VGraphNode>(0, 0), b = std::make_shared<VGraphNode>(0, 1);
    g->add(a);
    g->add(b);
    // connect does not look for an existing link, so the same call twice leaves two parallel
    // connections on a and none on b.
    g->connect(0, 0, 0, 1, 2, VGraphConnection::CON_TYPE_WALK);
    g->connect(0, 0, 0, 1, 2, VGraphConnection::CON_TYPE_WALK);
    EXPECT_EQ(a->connections.size(), 2u);
    EXPECT_TRUE(b->connections.empty());
    // The first call lacks its starting cell and gives VG35; the second has a start but no target
    // and gives VG36.
    g->connect(4, 9, 9, 9, 1, 1);
    g->connect(0, 0, 4, 9, 1, 1);
    EXPECT_EQ(errors(), (std::vector<std::string>{"VG35", "VG36"}));
    EXPECT_EQ(IsoErrors::state().errorStrings[1], "VG36: no node at 4,9.");
    // One call removes one of the two parallel connections, not both.
    a->deleteConnectionTo(0, 1);
    EXPECT_EQ(a->connections.size(), 1u);
}

TEST(VGraph, AddedTwiceACellStaysUntilRemovedTwice) {
    auto g = std::make_shared<VGraph>();
    auto a = std::make_shared<VGraphNode>(1, 2), twin = std::make_shared<VGraphNode>(1, 2);
    g->add(a);
    g->add(twin);
    // a is now held twice, with twin in between. The first removal takes the earlier entry, so the
    // lookup passes to twin while the later entry keeps a in the graph.
    g->add(a);
    EXPECT_EQ(g->nodeAt(1, 2), a);
    g->remove(a);
    EXPECT_TRUE(g->contains(a));
    EXPECT_EQ(g->nodeAt(1, 2), twin);
    g->remove(a);
    EXPECT_FALSE(g->contains(a));
    // Unlike add, addNode refuses a coordinate that is taken: twin is still at (1, 2).
    EXPECT_FALSE(g->addNode(std::make_shared<VGraphNode>(1, 2)));
}

}  // namespace

}  // namespace navgraphtest
