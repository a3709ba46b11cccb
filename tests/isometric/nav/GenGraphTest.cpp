// The generic graph's links, its look-ups and costs by coordinates with their reports, the
// dependency sort and depth the renderer orders by, the partition the doorways are cut with, and
// what by name refuses.
#include "GenGraphBuilder.h"

#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "platform/core/ClassRegistry.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The whole file in a namespace of its own: the test build compiles it in one unit with other
// files, and its names and the namespaces it opens stay out of theirs.
namespace gengraphtest {

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

using navtest::Graph;
using navtest::Node;
using Codes = std::vector<std::string>;

// A copy of the shared list, so it can be compared at leisure. Constructing a Graph empties that
// list, so what is read here was reported since the last Graph was made; a test that needs an
// exact list must build its Graph before the calls it checks.
Codes errors() { return IsoErrors::state().errorCodes; }
// Entries run parallel to the codes and repeat them: the code, a colon, a space and the text, as
// in "GN00: nodeA nodeB Graph Mismatch".
Codes messages() { return IsoErrors::state().errorStrings; }

TEST(GenNodeLinks, UniqueConnectionsByWhatAlreadyLinksThePair) {
    struct Case {
        const char* what;
        bool aToB, bToA;  // links made before
        bool result;
        // Link counts after the call, counting the links made beforehand.
        std::size_t aLinks, bLinks;
    };
    // A true result means that b already links to a, not that a link was made: the unlinked pair
    // gets its new link and still answers false. The link from a to b is looked for before the one
    // back, which is why the pair linked both ways answers false as well.
    const Case cases[] = {
        {"unlinked: one new link", false, false, false, 1, 0},
        {"already linked this way: nothing new", true, false, false, 1, 0},
        {"linked back: true, nothing new", false, true, true, 0, 1},
        {"both ways: the own link is found first", true, true, false, 1, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Graph x;
        auto a = x.node(0, 0), b = x.node(0, 1);
        if (k.aToB) a->connectTo(b, 1);
        if (k.bToA) b->connectTo(a, 1);
        EXPECT_EQ(a->uniqueConnectTo(b, 3), k.result);
        EXPECT_EQ(a->connections.size(), k.aLinks);
        EXPECT_EQ(b->connections.size(), k.bLinks);
        // Only the unlinked pair gets a link from the call under test, so only there does
        // connections[0] carry its cost of 3 and the default colour. In the other rows the first
        // link, if there is one, was made above with cost 1.
        if (!k.aToB && !k.bToA) {
            EXPECT_EQ(a->connections[0]->color, -1);
            EXPECT_EQ(a->connections[0]->cost, 3);
        }
    }
}

TEST(GenNodeLinks, ParallelLinksAndLookUpsByCoordinatesOrIdentity) {
    // The twin shares b's coordinates but is never added to the graph, so look-ups by identity and
    // by coordinates can be told apart.
    Graph x;
    auto a = x.node(0, 0), b = x.node(1, 1), twin = std::make_shared<GenNode>(1, 1);
    auto first = a->connectTo(b, 1), second = a->connectTo(b, 4);
    a->connectTo(twin, 9);
    EXPECT_EQ(errors(), Codes{"GN00"});  // the twin has no graph
    EXPECT_EQ(messages(), Codes{"GN00: nodeA nodeB Graph Mismatch"});
    // The mismatch is reported but does not stop the link: two parallel links to b and the one to
    // the twin make three.
    EXPECT_EQ(a->connections.size(), 3u);
    // With costs 1 and 4 both leading to b, the look-up by node returns the one made first.
    EXPECT_EQ(a->getConnectionToNode(b), first);
    EXPECT_EQ(a->connectionTo(b), first);
    EXPECT_EQ(a->getConnectionToNode(twin), a->connections[2]);
    EXPECT_TRUE(a->isConnectedTo(b));
    EXPECT_FALSE(a->isConnectedTo(a));
    // By coordinates the first target there wins, whichever node it is.
    a->connections.erase(a->connections.begin(), a->connections.begin() + 2);
    // Only the link to the twin is left now, and a search for 1,1 finds it although b, the graph's
    // own node there, is no longer linked.
    EXPECT_EQ(a->getConnectionTo(1, 1), a->connections[0]);
    a->deleteConnectionTo(1, 1);
    EXPECT_TRUE(a->connections.empty());
    // Deleting from an empty list must be harmless.
    a->deleteConnectionTo(1, 1);
    EXPECT_EQ(x.g->connectedCostNode(a, b), -1);
    (void)second;
}

TEST(GenNodeLinks, ANewNodeAndConnectionStartAsDocumented) {
    GenNode n(3, 4);
    EXPECT_EQ(n.depth, -1);
    EXPECT_EQ(n.color, -1);
    EXPECT_EQ(n.markLevel, 0);
    EXPECT_EQ(n.g, 0);
    EXPECT_EQ(n.f, 0);
    EXPECT_EQ(n.name, "");
    EXPECT_FALSE(n.owner.lock());
    GenConnection con(nullptr, 2);
    EXPECT_EQ(con.color, -1);
    EXPECT_EQ(con.name, "");
}

TEST(GenGraphBuckets, KeysAndCountsBelowOne) {
    struct Case {
        int buckets, r, c, key;
    };
    // The key is the absolute value of (r * 521 + c) % buckets. For 1,0 that is 521 % 23 = 15; for
    // -1,0 the remainder is -15, since C++ keeps the sign, and abs brings it back to 15 so that it
    // can index a bucket.
    const Case cases[] = {
        {23, 1, 0, 15}, {23, -1, 0, 15}, {23, 0, -5, 5},
        // 4200000 * 521 wraps to -2106767296 in 32 bits: the remainder of the wrapped value.
        {23, 4200000, 0, std::abs((-2106767296) % 23)}, {0, 1, 0, 15}, {-5, -1, 0, 15}, {1, 7, 7, 0},
        // A count from a script past the bound would ask for gigabytes of empty buckets.
        {INT32_MAX, 1, 0, 15}, {GenGraph::MAX_BUCKETS + 1, 1, 0, 15}, {GenGraph::MAX_BUCKETS, 0, 3, 3},
    };
    for (const auto& k : cases) {
        GenGraph g(k.buckets);
        SCOPED_TRACE(std::to_string(k.buckets) + " buckets, " + std::to_string(k.r) + "," + std::to_string(k.c));
        // A count below 1 or above MAX_BUCKETS falls back to 23, while MAX_BUCKETS itself is still
        // accepted. The keys in the table for such counts are therefore remainders by 23.
        EXPECT_EQ(g.numBuckets, k.buckets < 1 || k.buckets > GenGraph::MAX_BUCKETS ? 23 : k.buckets);
        EXPECT_EQ(g.bucket.size(), std::size_t(g.numBuckets));
        EXPECT_EQ(g.getKeyValue(k.r, k.c), k.key);
    }
    GenGraph g;
    // With r equal to c the sum is r * 522. The unsigned product wraps without undefined
    // behaviour: 2^31 * 522 is a multiple of 2^32, so the wrapped value and the key are 0.
    EXPECT_EQ(g.getKeyValue(INT32_MIN, INT32_MIN), std::abs(std::int32_t(std::uint32_t(INT32_MIN) * 522u) % 23));
}

TEST(GenGraphCoordinates, MissingNodesAndLinksAreReportedWithTheirCoordinates) {
    struct Case {
        const char* what;
        std::function<double(GenGraph&)> call;
        double result;
        const char* code;
        const char* message;
    };
    // Gives the lambdas, each of a type of its own, the one type the table stores. Calls without a
    // result return 0.0 so that a single comparison serves the whole table.
    auto run = [](auto f) { return std::function<double(GenGraph&)>(f); };
    const Case cases[] = {
        {"connect, no source", run([](GenGraph& g) { g.connect(5, 6, 0, 0, 1); return 0.0; }), 0, "GG35", "no node at 5,6."},
        {"connect, no target", run([](GenGraph& g) { g.connect(0, 0, -7, 8, 1); return 0.0; }), 0, "GG36", "no node at -7,8."},
        {"disconnect, no source", run([](GenGraph& g) { g.disconnect(9, 9, 0, 0); return 0.0; }), 0, "GG34", "no node at 9,9."},
        {"isConnected, no source", run([](GenGraph& g) { return double(g.isConnected(2, 2, 0, 0)); }), 0, "GG37", "no node at 2,2."},
        {"isConnected, no target", run([](GenGraph& g) { return double(g.isConnected(0, 0, 2, 2)); }), 0, "GG40", "no node at 2,2."},
        {"connectedCost, no source", run([](GenGraph& g) { return g.connectedCost(3, 3, 0, 0); }), -1, "GG41", "no node at 3,3."},
        {"connectedCost, no target", run([](GenGraph& g) { return g.connectedCost(0, 0, 3, 3); }), -1, "GG42", "no node at 3,3."},
        {"connectedCost, not linked", run([](GenGraph& g) { return g.connectedCost(0, 1, 0, 0); }), -1, "GG43",
         "no connection between 0,1--0,0."},
        {"connectedCostNode, not linked",
         run([](GenGraph& g) { return g.connectedCostNode(g.nodeAt(0, 1), g.nodeAt(0, 0)); }), -1, "GG44",
         "no connection between 0,1--0,0."},
        {"getNodeColor, no graph", run([](GenGraph&) { return double(GenGraph::getNodeColor(nullptr, 0, 0)); }), -1,
         "GG38", "No Graph defined."},
        {"getNodeColor, no node", run([](GenGraph& g) {
             // getNodeColor takes a shared pointer while the case receives a reference.
             // shared_from_this works here because Graph creates its GenGraph through make_shared;
             // on a graph outside a shared_ptr it would throw.
             return double(GenGraph::getNodeColor(std::static_pointer_cast<GenGraph>(g.shared_from_this()), 4, -4));
         }), -1, "GG39", "No node located at 4,-4 in graph."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Graph x;
        auto a = x.node(0, 0), b = x.node(0, 1);
        // Two parallel links run from 0,0 to 0,1 and none runs back, so the "not linked" cases ask
        // for the reverse direction. Having two links also makes a wrongly removed or added one
        // show in the count below.
        x.g->connect(0, 0, 0, 1, 1);
        x.g->connect(0, 0, 0, 1, 4);
        EXPECT_EQ(k.call(*x.g), k.result);
        // Comparing whole lists also checks that the call reported once and nothing else.
        EXPECT_EQ(errors(), Codes{k.code});
        EXPECT_EQ(messages(), Codes{std::string(k.code) + ": " + k.message});
        // Nothing was made or removed.
        EXPECT_EQ(a->connections.size(), 2u);
        EXPECT_TRUE(b->connections.empty());
    }
}

TEST(GenGraphCoordinates, LinksByCoordinatesUseTheFirstConnection) {
    Graph x;
    auto a = x.node(0, 0), b = x.node(0, 1);
    x.g->connect(0, 0, 0, 1, 1);
    x.g->connectNode(a, b, 4);
    EXPECT_EQ(x.g->connectedCost(0, 0, 0, 1), 1);
    EXPECT_EQ(x.g->connectedCostNode(a, b), 1);
    EXPECT_TRUE(x.g->isConnected(0, 0, 0, 1));
    EXPECT_FALSE(x.g->isConnected(0, 1, 0, 0));
    // Depth follows the first parallel link, of cost 1, and not the dearer one of cost 4.
    EXPECT_EQ(x.g->depth(), 1);
    auto back = b->connectTo(a, 2);
    // Given a node and one of its links, the result is the target's link back to that node. From
    // b's side the same call finds the first of a's parallel links; a connection without a target
    // gives null.
    EXPECT_EQ(x.g->reverseConnection(a, a->connections[0]), back);
    EXPECT_EQ(x.g->reverseConnection(b, back), a->connections[0]);
    EXPECT_FALSE(x.g->reverseConnection(a, std::make_shared<GenConnection>(nullptr, 1)));
    x.g->disconnect(0, 0, 0, 1);
    // One disconnect removes one link, the first. The parallel link of cost 4 then becomes the one
    // that look-ups find.
    EXPECT_EQ(x.g->connectedCost(0, 0, 0, 1), 4);
    x.g->disconnect(0, 0, 5, 5);  // nothing to delete: no report
    EXPECT_TRUE(errors().empty());
}

// Builds nodes named by letters, added in the order given, and links "AB:2" (cost 2).
struct Lettered {
    Graph x;
    std::map<char, Node> n;
    Lettered(const std::string& order, const std::vector<std::string>& links) {
        int c = 0;
        // Columns follow the order string, so "CBA" puts C at 0,0 and adds it to the graph first,
        // while the map still iterates A, B, C.
        for (char ch : order) n[ch] = x.node(0, c++);
        // Characters 0 and 1 name the ends and the cost starts at index 3, so "AB:2" links A to B
        // at cost 2 and plain "AB" costs 1. Both letters must occur in the order string:
        // operator[] would otherwise insert an empty pointer, which is then dereferenced.
        for (const auto& l : links) n[l[0]]->connectTo(n[l[1]], l.size() > 3 ? std::stod(l.substr(3)) : 1.0);
    }
    // Nodes that have no letter add nothing to the string, so a stray node shows only as a missing
    // letter.
    std::string names(const std::vector<Node>& list) {
        std::string s;
        for (const auto& node : list)
            for (const auto& [ch, m] : n)
                if (m == node) s += ch;
        return s;
    }
};

TEST(GenGraphOrder, SortAndDepthByLayout) {
    struct Case {
        const char* what;
        const char* order;
        std::vector<std::string> links;
        const char* sorted;  // nullptr: a cycle
        // The greatest node depth, or one of two special values: -2 for a graph without nodes and
        // -1 for a cycle.
        double depth;
        std::vector<double> depths;  // in letter order
    };
    // Finished nodes go to the front of the result, which explains "BAC": visiting A finishes C
    // and then A, giving "AC", and B is put before them afterwards. A node's depth is the largest
    // sum of costs leading to it, never below 0: in the chain, B gets 0 + 2 = 2 and C gets 2 + 3 =
    // 5. In the short cut case D gets 3 by way of B and C, not the 1 of its direct link.
    const Case cases[] = {
        {"no nodes", "", {}, "", -2, {}},
        {"one node", "A", {}, "A", 0, {0}},
        {"roots in node order", "ABC", {"AC", "BC"}, "BAC", 1, {0, 0, 1}},
        {"added C, B, A: a chain", "CBA", {"AB:2", "BC:3"}, "ABC", 5, {0, 2, 5}},
        {"parallel links: the first counts", "AB", {"AB:1", "AB:4"}, "AB", 1, {0, 1}},
        {"longest chain wins over the short cut", "ABCD", {"AD:1", "AB:1", "BC:1", "CD:1"}, "ABCD", 3, {0, 1, 2, 3}},
        {"negative costs: never below 0", "AB", {"AB:-3"}, "AB", 0, {0, 0}},
        {"a cycle", "AB", {"AB", "BA"}, nullptr, -1, {-1, -1}},
        {"a cycle behind a root", "ABC", {"AB", "BC", "CB"}, nullptr, -1, {-1, -1, -1}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Lettered l(k.order, k.links);
        auto sorted = l.x.g->sortDependencyGraph();
        // Null stands for a cycle. A graph without nodes gives an empty list instead, so callers
        // have to tell the two apart.
        ASSERT_EQ(bool(sorted), k.sorted != nullptr);
        if (sorted) {
            EXPECT_EQ(l.names(*sorted), k.sorted);
        }
        EXPECT_EQ(l.x.g->depth(), k.depth);
        std::vector<double> depths;
        // Walks the map, so the depths come in letter order whatever order the nodes were added
        // in. After a cycle each node reads -1.
        for (const auto& [ch, node] : l.n) depths.push_back(node->depth);
        EXPECT_EQ(depths, k.depths);
    }
}

TEST(GenGraphOrder, MarkVisitPutsFinishedNodesInFrontAndLeavesACyclesPathAtOne) {
    Lettered l("ABC", {"AB", "BC", "CB"});
    std::vector<Node> result{l.n['A']};
    l.n['C']->markLevel = 2;  // finished already: passed over
    // B's only link leads to C, whose mark of 2 says it is finished, so C is not added again and B
    // goes in front of A.
    EXPECT_TRUE(GenGraph::markVisit(result, l.n['B']));
    EXPECT_EQ(l.names(result), "BA");
    // Marks persist between calls. Without this reset, C would still count as finished and the
    // cycle between B and C would not be seen.
    for (auto& [ch, node] : l.n) node->markLevel = 0;
    result.clear();
    // The visit marks A, B and C with 1 on the way down, then meets B again from C while B is
    // still at 1: a cycle. No node has finished, so the result stays empty and the marks stay at
    // 1, which leaves no zero mark to find.
    EXPECT_FALSE(GenGraph::markVisit(result, l.n['A']));
    EXPECT_TRUE(result.empty());
    EXPECT_EQ(l.n['A']->markLevel, 1);
    EXPECT_EQ(l.n['B']->markLevel, 1);
    EXPECT_EQ(l.n['C']->markLevel, 1);
    EXPECT_EQ(l.x.g->getZeroMarkLevel(), nullptr);
    // A node outside the graph takes part with the mark it carries.
    Lettered m("AB", {"AB"});
    // Created without add, so it is not among the graph's nodes and the sort does not clear its
    // mark. The 1 it carries reads as a node on the current path, and the sort reports a cycle
    // where the links have none.
    auto outside = std::make_shared<GenNode>(9, 9);
    m.n['B']->connectTo(outside, 1);
    outside->markLevel = 1;
    EXPECT_FALSE(m.x.g->sortDependencyGraph());
}

TEST(GenGraphOrder, ALongChainSortsWithoutRecursion) {
    // Deeper than any thread stack would take one frame per node.
    Graph x;
    constexpr int N = 200000;
    std::vector<Node> nodes;
    // Rows of 1000 give each node coordinates of its own: node 123456 stands at 123,456.
    for (int i = 0; i < N; ++i) nodes.push_back(x.node(i / 1000, i % 1000));
    for (int i = 0; i + 1 < N; ++i) nodes[i]->connectTo(nodes[i + 1], 1);
    // N nodes in a chain have N - 1 links of cost 1, so the last node lies at depth 199999.
    EXPECT_EQ(x.g->depth(), N - 1);
    EXPECT_EQ(nodes.back()->depth, N - 1);
    x.g->destroy();  // breaks nothing that would leak, and ends every link
    EXPECT_TRUE(nodes[0]->connections.empty());
}

TEST(GenGraphExports, AdjacencyListAndMatrixByNodeOrder) {
    Lettered l("ABC", {"AC", "AB", "AC", "CA"});
    using Rows = std::vector<std::vector<std::int32_t>>;
    // Targets are listed by node index, not in link order, and parallel links count once: A links
    // to C, B and C again, which gives {1, 2}. The matrix likewise holds 1, not the number of
    // links.
    EXPECT_EQ(l.x.g->adjacencyList(), (Rows{{1, 2}, {}, {0}}));
    EXPECT_EQ(l.x.g->adjacencyMatrix(), (Rows{{0, 1, 1}, {0, 0, 0}, {1, 0, 0}}));
    // A node added twice stands at both indices.
    l.x.g->add(l.n['B']);
    // The nodes are now A, B, C, B. A's links to B yield indices 1 and 3, and the new last row is
    // empty because B has no links of its own.
    EXPECT_EQ(l.x.g->adjacencyList(), (Rows{{1, 2, 3}, {}, {0}, {}}));
    Graph empty;
    EXPECT_TRUE(empty.g->adjacencyList().empty());
    EXPECT_TRUE(empty.g->adjacencyMatrix().empty());
    EXPECT_TRUE(empty.g->sortDependencyGraph()->empty());
}

TEST(GenGraphLifetime, DestroyEmptiesTheGraphAndKeepsItsBuckets) {
    Lettered l("ABC", {"AB", "BA", "BC"});
    // Holds the connection beyond destroy, so that its target can be checked after the nodes have
    // dropped it.
    auto ab = l.n['A']->connections[0];
    l.x.g->name = "kept";
    l.x.g->destroy();
    EXPECT_TRUE(l.x.g->nodes.empty());
    EXPECT_EQ(l.x.g->bucket.size(), 23u);
    for (const auto& b : l.x.g->bucket) EXPECT_TRUE(b.empty());
    for (const auto& [ch, node] : l.n) {
        EXPECT_TRUE(node->connections.empty());
        // The nodes lose their links but keep their owner, so they still belong to the emptied
        // graph.
        EXPECT_EQ(node->owner.lock(), l.x.g);
    }
    // B is still alive in the letter map, so an empty target here means that destroy cleared it,
    // not that the node expired.
    EXPECT_FALSE(ab->to.lock());
    EXPECT_EQ(l.x.g->name, "kept");
    EXPECT_EQ(l.x.g->nodeAt(0, 0), nullptr);
}

TEST(GenGraphPartition, RegionsByLayoutAndBox) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> cells;
        // Corners of the box, both inclusive. They limit where a region may start, not how far it
        // grows.
        int r0, c0, r1, c1;
        int count;
        std::vector<int> colours;  // in the order of `cells`
    };
    // Regions start at uncoloured nodes in row order, then column order, and are numbered from 0.
    // A region grows only if the whole new edge has nodes. In "2 x 2 and one beside" it grows from
    // 0,0 to the 2 x 2 block, but column 2 lacks 1,2, so 0,2 becomes region 1. In the L, 1,1 is
    // missing: the top row is region 0 and 1,0 is region 1.
    const Case cases[] = {
        {"full 2 x 3 block", {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}, 0, 0, 1, 2, 1, {0, 0, 0, 0, 0, 0}},
        {"L of three", {{0, 0}, {0, 1}, {1, 0}}, 0, 0, 1, 1, 2, {0, 0, 1}},
        {"a column grows downwards only", {{0, 0}, {1, 0}, {2, 0}}, 0, 0, 2, 0, 1, {0, 0, 0}},
        {"2 x 2 and one beside", {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}}, 0, 0, 1, 2, 2, {0, 0, 1, 0, 0}},
        {"growth past the box", {{0, 0}, {0, 1}}, 0, 0, 0, 0, 1, {0, 0}},
        {"first row after the last", {{0, 0}}, 1, 0, 0, 0, 0, {-1}},
        {"first column after the last", {{0, 0}}, 0, 1, 0, 0, 0, {-1}},
        {"a box spanning the plane", {{-5, 7}, {3, -2}}, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 2, {0, 1}},
        {"a node at the integer limit", {{INT32_MAX, INT32_MAX}, {INT32_MAX, INT32_MAX - 1}}, INT32_MIN, INT32_MIN,
         INT32_MAX, INT32_MAX, 1, {0, 0}},
        // Nodes at opposite corners of the plane: the scan visits the nodes, not the places between.
        {"nodes at opposite corners", {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {0, 0}}, INT32_MIN, INT32_MIN,
         INT32_MAX, INT32_MAX, 3, {0, 2, 1}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Graph x;
        std::vector<Node> nodes;
        for (auto [r, c] : k.cells) nodes.push_back(x.node(r, c));
        EXPECT_EQ(GenGraph::growingSquarePartition(x.g, k.r0, k.c0, k.r1, k.c1), k.count);
        std::vector<int> colours;
        for (const auto& n : nodes) colours.push_back(n->color);
        EXPECT_EQ(colours, k.colours);
        // Colours persist, and a coloured node starts no new region, so a second run over the same
        // box finds nothing to count.
        EXPECT_EQ(GenGraph::growingSquarePartition(x.g, k.r0, k.c0, k.r1, k.c1), 0);
        EXPECT_EQ(GenGraph::getNodeColor(x.g, k.cells[0].first, k.cells[0].second), k.colours[0]);
        EXPECT_TRUE(errors().empty());  // an uncoloured node reads -1 without a report
    }
}

TEST(GenGraphByName, NullOrWrongNodesDoNothingAndTraceOnce) {
    testsupport::TraceRecorder trace;
    Graph x;
    auto a = x.node(0, 0);
    auto cls = platform::core::ClassRegistry::find("GenGraph");
    ASSERT_TRUE(cls);
    // Goes through the class registry as a call by name does, with arguments as Dynamic values
    // whose types are checked only at run time.
    auto call = [&](const std::string& name, DynamicArray args) { return cls->callMethod(*x.g, name, args); };
    EXPECT_TRUE(call("add", {Dynamic()}).isNull());
    EXPECT_TRUE(call("connectNode", {Dynamic(a), Dynamic(3)}).isNull());
    EXPECT_FALSE(call("markVisit", {Dynamic::array({}), Dynamic()}).getBool());
    EXPECT_EQ(call("connectedCostNode", {Dynamic(a), Dynamic()}).asNumber(), -1);
    EXPECT_EQ(x.g->nodes.size(), 1u);
    EXPECT_TRUE(a->connections.empty());
    // One line per refused call, with arguments counted from 1. The refusals go to the trace and
    // not to the isometric error lists, which are checked to be empty below.
    EXPECT_EQ(trace.lines, (Codes{"add: argument 1 is not a GenNode; nothing done",
                                  "connectNode: argument 2 is not a GenNode; nothing done",
                                  "markVisit: argument 2 is not a GenNode; nothing done",
                                  "connectedCostNode: needs two GenNodes; -1"}));
    EXPECT_TRUE(errors().empty());
    // By name the depth and the sort run as in code.
    EXPECT_EQ(call("depth", {}).asNumber(), 0);

    // Drops the graph's lines so that the comparison at the end covers the calls on the node
    // alone.
    trace.lines.clear();
    auto node = platform::core::ClassRegistry::find("GenNode");
    auto b = x.node(0, 1);
    auto onNode = [&](const std::string& name, DynamicArray args) { return node->callMethod(*a, name, args); };
    EXPECT_TRUE(onNode("connectTo", {Dynamic(), Dynamic(1)}).isNull());
    EXPECT_FALSE(onNode("uniqueConnectTo", {Dynamic(7), Dynamic(1)}).getBool());
    EXPECT_TRUE(a->connections.empty());
    // The optional third argument is the colour; the call after this one leaves it out and gets
    // -1. Both calls link to b, and each returns a connection.
    auto con = onNode("connectTo", {Dynamic(b), Dynamic(2.5), Dynamic(1)}).getObjectAs<GenConnection>();
    ASSERT_TRUE(con);
    EXPECT_EQ(con->color, 1);
    EXPECT_EQ(onNode("connectTo", {Dynamic(b), Dynamic(1)}).getObjectAs<GenConnection>()->color, -1);
    EXPECT_EQ(trace.lines, (Codes{"connectTo: argument 1 is not a GenNode; nothing done",
                                  "uniqueConnectTo: argument 1 is not a GenNode; nothing done"}));
}

}  // namespace

}  // namespace gengraphtest
