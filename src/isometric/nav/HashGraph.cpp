// `HashGraph`: a tile graph, its tiles in hash buckets by place, and its registration.
#include "isometric/nav/HashGraph.h"

#include "isometric/nav/AStar.h"
#include "isometric/nav/GraphConnection.h"
#include "isometric/nav/GraphNode.h"
#include "isometric/nav/TileGraphIndex.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <string>

using platform::core::Dynamic;
using platform::core::DynamicArray;

// Files tiles in buckets by a key made from row and column, links them one way at a time, and owns
// the compact copy that searches run on. Adding, removing and looking up go through getKeyValue,
// whose result indexes bucket unchecked, so bucket.size() must equal numBuckets; both start at
// DEFAULT_BUCKETS. searchIndex builds the copy on demand, and once one exists, changes to the
// bucket lists are reported through AStar::linksChanged so that the next call builds it again.
HashGraph::HashGraph() : bucket(static_cast<std::size_t>(DEFAULT_BUCKETS)) {}

// Defined here because index_ points to a type the header only declares, and deleting it needs the
// full TileGraphIndex.
HashGraph::~HashGraph() = default;

std::int32_t HashGraph::getKeyValue(std::int32_t row, std::int32_t column) const {
    // Unsigned arithmetic wraps as the key's 32-bit product and sum must, without signed overflow.
    const auto wrapped = static_cast<std::int32_t>(static_cast<std::uint32_t>(row) * 521u +
                                                   static_cast<std::uint32_t>(column));
    // Keeps the remainder from dividing by zero, as numBuckets is a public field.
    const std::int32_t n = numBuckets > 0 ? numBuckets : 1;
    const std::int32_t rem = wrapped % n;
    // The remainder takes the sign of wrapped, so it is folded to stay a valid index. With 1033
    // buckets, (2, 5) gives 1047 and key 14; (-1, 0) gives -521 and key 521, the bucket of (1, 0)
    // too.
    return rem < 0 ? -rem : rem;
}

std::int32_t HashGraph::getKey(const std::shared_ptr<GraphNode>& node) const {
    if (!node) {
        TRACE_CLASS("HashGraph", "HashGraph.getKey: node is null.");
        // Also the key of the tile at (0, 0), so a caller can't tell null by the result.
        return 0;
    }
    return getKeyValue(node->r, node->c);
}

// Does not look for duplicates: a tile added twice is listed twice, and two tiles may share one
// place.
void HashGraph::add(const std::shared_ptr<GraphNode>& node) {
    if (!node) {
        TRACE_CLASS("HashGraph", "HashGraph.add: node is null.");
        return;
    }
    bucket[static_cast<std::size_t>(getKeyValue(node->r, node->c))].push_back(node);
    if (index_) AStar::linksChanged();  // a new tile of the graph has no number in the copy
}

// Takes out one listing, found by pointer in the bucket of the tile's present r and c, so these
// must still be the ones it was filed under. Links from other tiles to it are left alone.
void HashGraph::remove(const std::shared_ptr<GraphNode>& node) {
    if (!node) {
        TRACE_CLASS("HashGraph", "HashGraph.remove: node is null.");
        return;
    }
    auto& list = bucket[static_cast<std::size_t>(getKeyValue(node->r, node->c))];
    if (const auto at = std::find(list.begin(), list.end(), node); at != list.end()) list.erase(at);
    if (index_) AStar::linksChanged();
}

// Compares pointers, so another tile at the same place does not count; containsCoordinates is the
// test by place.
bool HashGraph::contains(const std::shared_ptr<GraphNode>& node) const {
    if (!node) {
        TRACE_CLASS("HashGraph", "HashGraph.contains: node is null.");
        return false;
    }
    const auto& list = bucket[static_cast<std::size_t>(getKeyValue(node->r, node->c))];
    return std::find(list.begin(), list.end(), node) != list.end();
}

bool HashGraph::containsCoordinates(std::int32_t row, std::int32_t column) const {
    return rawNodeAt(row, column) != nullptr;
}

// Different places can share a bucket, hence the check of both coordinates. Of several tiles at
// one place the earliest listed wins. The caller gets no ownership; nodeAt finds the same tile and
// shares it.
GraphNode* HashGraph::rawNodeAt(std::int32_t row, std::int32_t column) const {
    for (const auto& node : bucket[static_cast<std::size_t>(getKeyValue(row, column))]) {
        if (node->r == row && node->c == column) return node.get();
    }
    return nullptr;
}

std::shared_ptr<GraphNode> HashGraph::nodeAt(std::int32_t row, std::int32_t column) const {
    for (const auto& node : bucket[static_cast<std::size_t>(getKeyValue(row, column))]) {
        if (node->r == row && node->c == column) return node;
    }
    return nullptr;
}

// Adds a link from the first place to the second only; a two-way link takes two calls. Both tiles
// must be filed already, and a repeated call adds a parallel link.
void HashGraph::connect(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2, double cost,
                        const std::string& name) {
    auto from = nodeAt(r1, c1);
    if (!from) {
        TRACE_CLASS("HashGraph",
                    "HashGraph.connect: no node at " + std::to_string(r1) + "," + std::to_string(c1) + ".");
        return;
    }
    auto to = nodeAt(r2, c2);
    if (!to) {
        TRACE_CLASS("HashGraph",
                    "HashGraph.connect: no node at " + std::to_string(r2) + "," + std::to_string(c2) + ".");
        return;
    }
    from->connections.push_back(std::make_shared<GraphConnection>(to, cost, name));
    from->noteLinksChanged();
}

// Only the starting tile has to be in this graph, since the link is looked up in its own list by
// the target's coordinates.
void HashGraph::disconnect(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2) {
    GraphNode* from = rawNodeAt(r1, c1);
    if (!from) {
        TRACE_CLASS("HashGraph",
                    "HashGraph.disconnect: no node at " + std::to_string(r1) + "," + std::to_string(c1) + ".");
        return;
    }
    from->deleteConnectionTo(r2, c2);
}

std::shared_ptr<GraphConnection> HashGraph::reverseConnection(
    const std::shared_ptr<GraphNode>& node, const std::shared_ptr<GraphConnection>& connection) const {
    if (!node || !connection) {
        TRACE_CLASS("HashGraph", "HashGraph.reverseConnection: node or connection is null.");
        return nullptr;
    }
    // The way back is sought in the target's list: for a link from (0, 0) to (0, 1), it is the
    // link of (0, 1) that leads to (0, 0). A connection without a target gives null.
    const GraphNode* to = connection->to.get();
    return to ? to->getConnectionTo(node->r, node->c) : nullptr;
}

void HashGraph::resetAStar() {
    // The tiles that read their fields from the copy read as reset once its results are moved
    // on; the others are written.
    TileGraphIndex* ix = searchIndex();
    ix->resultsSeq = ++AStar::state().searchSeq;
    // Records count as entered only when their stamp is results or results + 1, so a new stamp
    // outdates them all without touching them: after 4 becomes 6, records stamped 4 or 5 no longer
    // match.
    ix->results = ix->nextStamp();
    for (GraphNode* n : ix->strangers) n->writeSearch({});
}

// The graph keeps ownership, and the pointer holds only until a later call rebuilds the copy.
// Building while the old copy still stood would find the tiles bound to it and list them as
// strangers.
TileGraphIndex* HashGraph::searchIndex() {
    if (!index_ || index_->links != AStar::state().linkGeneration) {
        // The old copy goes first: its tiles take their values as their own before the new one
        // numbers them.
        index_.reset();
        index_ = std::make_unique<TileGraphIndex>(*this);
    }
    return index_.get();
}

void HashGraph::destroy() {
    for (auto& list : bucket) {
        // Taken out first: a node's teardown reaches its neighbours, never this bucket's list.
        auto nodes = std::move(list);
        list.clear();
        // The local list keeps each tile alive through its teardown. The emptied buckets stay in
        // place, so the graph can be filled again.
        for (const auto& node : nodes) node->destroy();
    }
    if (index_) AStar::linksChanged();
}

// Tiles come out in bucket order, and within a bucket in the order they were added, not by row and
// column.
Dynamic HashGraph::toArray() const {
    DynamicArray out;
    for (const auto& list : bucket) {
        for (const auto& node : list) out.push_back(node->toArray());
    }
    return Dynamic::array(std::move(out));
}

void HashGraph::setNumBuckets(std::int32_t count) {
    // Past the bound a count from a script would only ask for gigabytes of empty buckets.
    if (count < 1 || count > MAX_BUCKETS) {
        TRACE_CLASS("HashGraph", "HashGraph.numBuckets: " + std::to_string(count) + " buckets is not a count; kept " +
                                     std::to_string(numBuckets) + ".");
        return;
    }
    // Holds the tiles while assign drops the old lists, which may be their last owners.
    std::vector<std::shared_ptr<GraphNode>> all;
    for (const auto& list : bucket) all.insert(all.end(), list.begin(), list.end());
    // Set before the tiles are filed again, because add takes its keys from it: 1047 lands in
    // bucket 14 of 1033 but in bucket 47 of 100.
    numBuckets = count;
    bucket.assign(static_cast<std::size_t>(count), {});
    for (const auto& node : all) add(node);
    // add reports each tile already; this covers a graph that has none.
    if (index_) AStar::linksChanged();
}

// Writing numBuckets from a script goes through setNumBuckets, so the tiles are filed again along
// with the new count.
ORVINT_REGISTER_CLASS(HashGraph, "HashGraph", platform::core::Object) {
    c.constructor<>()
        .readOnly("bucket", &HashGraph::bucket)
        .property("numBuckets", [](HashGraph& g) { return g.numBuckets; }, &HashGraph::setNumBuckets)
        .field("norm", &HashGraph::norm)
        .method("getKeyValue", &HashGraph::getKeyValue)
        .method("getKey", &HashGraph::getKey)
        .method("add", &HashGraph::add)
        .method("remove", &HashGraph::remove)
        .method("contains", &HashGraph::contains)
        .method("containsCoordinates", &HashGraph::containsCoordinates)
        .method("nodeAt", &HashGraph::nodeAt)
        .method("connect", &HashGraph::connect)
        .method("disconnect", &HashGraph::disconnect)
        .method("reverseConnection", &HashGraph::reverseConnection)
        .method("resetAStar", &HashGraph::resetAStar)
        .method("destroy", &HashGraph::destroy)
        .method("toArray", &HashGraph::toArray);
}
