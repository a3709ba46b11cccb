// The tile graph of the enemy manager's toolkit: keys, look-ups, connections, teardown, export,
// and the same members reached by name.
#include "../../support/TraceRecorder.h"

#include "isometric/nav/AITools.h"
#include "isometric/nav/GraphConnection.h"
#include "isometric/nav/GraphContainer.h"
#include "isometric/nav/GraphNode.h"
#include "isometric/nav/HashGraph.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

using platform::core::Dynamic;
using Node = std::shared_ptr<GraphNode>;

// Gives a test a graph and a short way to fill it. `add` returns the node it files, so a test can
// hold the object itself and still look at it after the graph has dropped it.
struct Tiles {
    std::shared_ptr<HashGraph> g = std::make_shared<HashGraph>();
    Node add(int r, int c, const std::string& name = "") {
        auto n = std::make_shared<GraphNode>(r, c, name);
        g->add(n);
        return n;
    }
};

// The key is row x 521 + column taken in 32 bits, then the remainder by 1033 without its sign. So
// (1,512) gives 1033 and key 0, sharing a bucket with (0,0), and (2,0) gives 1042 and key 9. A
// negative remainder would be no bucket index, which is why (-2,0) has to land on 9 as well.
TEST(HashGraph, KeysTakeTheRemaindersMagnitudeAndWrapIn32Bits) {
    HashGraph g;
    struct Case {
        int r, c, key;
    };
    // The two extreme rows are worked out in unsigned numbers, since signed overflow is undefined
    // in C++. The INT_MIN row comes to 522 x 2^31, a multiple of 2^32, so it wraps to 0 and its
    // key is 0.
    const Case cases[] = {
        {0, 0, 0},     {1, 512, 0},  {1, 0, 521},  {-1, 0, 521}, {0, 521, 521}, {2, 0, 9},
        {-2, 0, 9},    {0, -1, 1},
        // 2147483647 x 521 wraps to 2147483127; + 1000 wraps to -2147483169 + 2^32 = ... as int32
        {INT_MAX, 0, static_cast<int>(std::abs(static_cast<int>(static_cast<unsigned>(INT_MAX) * 521u) % 1033))},
        {INT_MIN, INT_MIN, static_cast<int>(std::abs(
                               static_cast<int>(static_cast<unsigned>(INT_MIN) * 521u + static_cast<unsigned>(INT_MIN)) %
                               1033))},
    };
    for (const auto& k : cases) EXPECT_EQ(g.getKeyValue(k.r, k.c), k.key) << k.r << "," << k.c;
    // The wrap itself: 4122477 x 521 = 2147810517 passes 2^31 and comes back negative.
    EXPECT_EQ(g.getKeyValue(4122477, 0), std::abs(int(2147810517u - 4294967296u) % 1033));
}

TEST(HashGraph, ANewGraphIsEmpty) {
    HashGraph g;
    EXPECT_EQ(g.bucket.size(), 1033u);
    EXPECT_EQ(g.numBuckets, 1033);
    EXPECT_EQ(g.norm, 2);
    EXPECT_TRUE(g.toArray().getArray()->empty());
    EXPECT_EQ(g.nodeAt(0, 0), nullptr);
    EXPECT_FALSE(g.containsCoordinates(5, 5));
}

// Tiles with equal coordinates share a bucket and are told apart by object, not by position: a
// look-up by coordinates gives the earlier one, while `remove` takes out just the object passed.
TEST(HashGraph, DuplicatesAreStoredAndTheFirstIsFound) {
    Tiles t;
    auto a = t.add(3, 4, "a");
    auto b = t.add(3, 4, "b");
    EXPECT_EQ(t.g->nodeAt(3, 4), a);
    t.g->remove(a);
    EXPECT_EQ(t.g->nodeAt(3, 4), b);
    EXPECT_FALSE(t.g->contains(a));

    t.g->add(b);  // the same object twice
    // One call takes out one entry, so the object added twice is still held until the second call.
    t.g->remove(b);
    EXPECT_TRUE(t.g->contains(b));
    t.g->remove(b);
    EXPECT_FALSE(t.g->contains(b));
    t.g->remove(b);  // not there: nothing
    EXPECT_EQ(t.g->nodeAt(3, 4), nullptr);
}

// `connect` appends to the first tile's list and leaves the second's alone, and both the look-up
// and `disconnect` take the earliest match. With costs 5 and 7 between the same tiles, 5 is found
// first and removed first, which leaves 7.
TEST(HashGraph, ConnectionsAreOneWayAndTheEarliestIsSeenFirst) {
    testsupport::TraceRecorder trace;
    Tiles t;
    auto a = t.add(1, 1), b = t.add(1, 2);
    t.g->connect(1, 1, 1, 2, 5, "five");
    t.g->connect(1, 1, 1, 2, 7, "seven");
    ASSERT_EQ(a->connections.size(), 2u);
    EXPECT_EQ(a->getConnectionTo(1, 2)->cost, 5);
    EXPECT_EQ(t.g->reverseConnection(a, a->connections[0]), nullptr);  // one-way
    t.g->disconnect(1, 1, 1, 2);
    ASSERT_EQ(a->connections.size(), 1u);
    EXPECT_EQ(a->connections[0]->cost, 7);

    t.g->connect(1, 2, 1, 1, 3, "back");
    // Now that b has a link to a, the reverse of a's link is that very object in b's list.
    EXPECT_EQ(t.g->reverseConnection(a, a->connections[0]), b->connections[0]);
    t.g->disconnect(1, 2, 9, 9);  // no such connection: nothing, no line
    EXPECT_EQ(b->connections.size(), 1u);
    EXPECT_TRUE(trace.lines.empty());
}

TEST(HashGraph, MissingEndsAreTracedByCoordinates) {
    struct Case {
        int r1, c1, r2, c2;
        bool disconnect;
        const char* line;
    };
    const Case cases[] = {
        {9, 8, 1, 1, false, "HashGraph.connect: no node at 9,8."},
        {9, 8, 7, 6, false, "HashGraph.connect: no node at 9,8."},  // only the first is named
        {1, 1, -7, 6, false, "HashGraph.connect: no node at -7,6."},
        {9, 8, 1, 1, true, "HashGraph.disconnect: no node at 9,8."},
    };
    for (const auto& k : cases) {
        // A fresh recorder and graph for each row, so one row's line cannot satisfy the next.
        testsupport::TraceRecorder trace;
        Tiles t;
        auto a = t.add(1, 1);
        if (k.disconnect) {
            t.g->disconnect(k.r1, k.c1, k.r2, k.c2);
        } else {
            t.g->connect(k.r1, k.c1, k.r2, k.c2, 1, "w");
        }
        EXPECT_EQ(trace.lines, std::vector<std::string>{k.line});
        EXPECT_EQ(trace.files, std::vector<std::string>{"HashGraph.cpp"});
        EXPECT_TRUE(a->connections.empty());
    }
}

// The fields of the path search and those of the spanning copy live on the same nodes.
// `resetAStar` clears g, f, parent and activeConnection, but pcost and pedge belong to the copy
// and have to survive it.
TEST(HashGraph, ResetClearsTheSearchFieldsOnlyAndDisconnectKeepsTheReverse) {
    Tiles t;
    auto a = t.add(0, 0), b = t.add(0, 1);
    t.g->connect(0, 0, 0, 1, 1, "w");
    t.g->connect(0, 1, 0, 0, 1, "w");
    b->g = 3;
    b->f = 4;
    b->parent = a;
    b->activeConnection = a->connections[0];
    b->pcost = 2;
    b->pedge = b->connections[0];
    t.g->resetAStar();
    EXPECT_EQ(b->g, 0);
    EXPECT_EQ(b->f, 0);
    EXPECT_FALSE(b->parent);
    EXPECT_EQ(b->activeConnection, nullptr);
    EXPECT_EQ(b->pcost, 2);
    EXPECT_EQ(b->pedge, b->connections[0]);

    // Only the half held by a goes; b's own link back is a separate connection.
    t.g->disconnect(0, 0, 0, 1);
    EXPECT_TRUE(a->connections.empty());
    EXPECT_EQ(b->connections.size(), 1u);
}

TEST(GraphNode, DestroyCutsReverseHalvesAndLeavesOneWayLinksIn) {
    Tiles t;
    auto a = t.add(0, 0), b = t.add(0, 1), c = t.add(0, 2), third = t.add(5, 5);
    t.g->connect(0, 0, 0, 1, 1, "ab");
    t.g->connect(0, 1, 0, 0, 1, "ba");
    t.g->connect(0, 0, 0, 2, 1, "ac");  // one-way out
    t.g->connect(5, 5, 0, 0, 1, "in");  // one-way in
    // Held here because `destroy` empties the list, and the cut targets can then be read only
    // through these.
    auto ab = a->connections[0], ac = a->connections[1];
    a->parent = b;
    a->activeConnection = ab;
    a->destroy();
    EXPECT_TRUE(a->connections.empty());
    EXPECT_EQ(ab->to.get(), nullptr);
    EXPECT_EQ(ac->to.get(), nullptr);
    EXPECT_TRUE(b->connections.empty());       // its half back to a went
    EXPECT_TRUE(c->connections.empty());
    ASSERT_EQ(third->connections.size(), 1u);  // still pointing at a
    EXPECT_EQ(third->connections[0]->to.get(), a.get());
    EXPECT_FALSE(a->parent);
    EXPECT_EQ(a->activeConnection, nullptr);
    EXPECT_TRUE(t.g->contains(a));  // the caller takes it out
    EXPECT_EQ(ab->name, "ab");
}

// Filed in the order 521, 0, 1 but exported as 0, 1, 521: the export follows the buckets, not the
// order of adding. A tile reads as row, column, name and links, a link as the target's row and
// column, then cost and name.
TEST(GraphNode, ExportListsTilesCostsAndNamesInBucketOrder) {
    Tiles t;
    t.add(1, 0, "second");  // key 521
    t.add(0, 0, "first");   // key 0
    t.add(0, 1, "lone");    // key 1
    t.g->connect(1, 0, 0, 0, 2.5, "up");
    EXPECT_EQ(t.g->nodeAt(0, 1)->toArray().toString(), "[0,1,lone,[]]");
    EXPECT_EQ(t.g->toArray().toString(), "[[0,0,first,[]],[0,1,lone,[]],[1,0,second,[[0,0,2.5,up]]]]");
}

TEST(GraphContainer, DestroyEmptiesTheGraphWhichTakesNodesAgain) {
    GraphContainer box("G");
    box.graph->add(std::make_shared<GraphNode>(2, 2, "x"));
    box.graph->norm = 1;
    // Only the nodes go: the same graph object stays in the container with its norm, so it can be
    // filled again.
    box.destroy();
    EXPECT_TRUE(box.graph->toArray().getArray()->empty());
    EXPECT_EQ(box.graph->norm, 1);
    EXPECT_EQ(box.name, "G");
    box.graph->add(std::make_shared<GraphNode>(2, 2, "y"));
    EXPECT_EQ(box.graph->nodeAt(2, 2)->name, "y");
}

TEST(HashGraph, ByNameNullArgumentsTraceAndGiveTheNeutralValue) {
    testsupport::TraceRecorder trace;
    auto& registry = platform::core::ClassRegistry::global();
    auto g = std::make_shared<HashGraph>();
    // One null argument, not an empty argument list.
    platform::core::DynamicArray none{Dynamic()};
    EXPECT_EQ(registry.find("HashGraph")->callMethod(*g, "getKey", none).numberOrZero(), 0);
    registry.find("HashGraph")->callMethod(*g, "add", none);
    EXPECT_FALSE(registry.find("HashGraph")->callMethod(*g, "contains", none).asBoolean());
    platform::core::DynamicArray two{Dynamic(), Dynamic()};
    EXPECT_TRUE(registry.find("HashGraph")->callMethod(*g, "reverseConnection", two).isNull());
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"HashGraph.getKey: node is null.", "HashGraph.add: node is null.",
                                                     "HashGraph.contains: node is null.",
                                                     "HashGraph.reverseConnection: node or connection is null."}));
    // A bucket count set by name files the nodes again; a non-count is refused.
    g->add(std::make_shared<GraphNode>(0, 30, "n"));
    // With 1033 buckets the tile sits at index 30, which a list of 7 does not have, so the look-up
    // by coordinates works only if the tile was moved along with the resize.
    registry.find("HashGraph")->setField(*g, "numBuckets", Dynamic(7));
    EXPECT_EQ(g->bucket.size(), 7u);
    EXPECT_EQ(g->nodeAt(0, 30)->name, "n");
    registry.find("HashGraph")->setField(*g, "numBuckets", Dynamic(0));
    EXPECT_EQ(g->numBuckets, 7);
    EXPECT_EQ(trace.lines.back(), "HashGraph.numBuckets: 0 buckets is not a count; kept 7.");
    registry.find("HashGraph")->setField(*g, "numBuckets", Dynamic(2147483647));  // gigabytes of buckets
    EXPECT_EQ(g->bucket.size(), 7u);
    EXPECT_EQ(trace.lines.back(), "HashGraph.numBuckets: 2147483647 buckets is not a count; kept 7.");
}

TEST(GraphConnection, TheTargetReadByNameGoesWithTheNode) {
    auto& registry = platform::core::ClassRegistry::global();
    auto con = std::make_shared<GraphConnection>();
    {
        auto n = std::make_shared<GraphNode>(1, 2, "n");
        registry.find("GraphConnection")->setField(*con, "to", Dynamic(n));
        // The value read back is a temporary and is gone after this statement, so n is the last
        // owner when the block ends.
        EXPECT_EQ(registry.find("GraphConnection")->getMember(*con, "to").getObject(), n);
    }
    // Weak: the node is gone, the link reads as null rather than dangling.
    EXPECT_TRUE(registry.find("GraphConnection")->getMember(*con, "to").isNull());
    EXPECT_EQ(con->to.get(), nullptr);
}

}  // namespace
