/*
 * Keeps each node in two places, a hash bucket picked from its row and column and the list of all
 * nodes in order of addition; add and remove change both. Look-ups hash to one bucket and scan
 * only that, so a node's r and c must stay fixed while it is in the graph, or it is sought in the
 * wrong bucket. Edges sit on the nodes they leave, not in the graph.
 */
#include "isometric/GenGraph.h"

#include "isometric/GenConnection.h"
#include "isometric/GenNode.h"
#include "isometric/OrvintIsometric.h"
#include "isometric/RectanglePartition.h"
#include "platform/core/ClassBuilder.h"

#include <algorithm>
#include <cstdlib>
#include <string>

// The body needs this->numBuckets, as the plain name means the unclamped parameter: for 0 the
// member is 1, but the parameter would size the table to nothing.
GenGraph::GenGraph(std::int32_t numBuckets) : numBuckets(numBuckets < 1 ? 1 : numBuckets) {
    // A count below 1 would leave no bucket to hash into; one bucket keeps every look-up sound.
    bucket.resize(std::size_t(this->numBuckets));
}

std::int32_t GenGraph::getKeyValue(std::int32_t r, std::int32_t c) const {
    // Unsigned arithmetic makes overflow wrap instead of being undefined. With 23 buckets, (2, 5)
    // gives 1047 and key 12; (-1, 0) gives -521, remainder -15 and key 15. Taking the remainder
    // before abs keeps the lowest 32-bit value away from abs, which cannot negate it.
    const auto wrapped = std::int32_t(std::uint32_t(r) * 521u + std::uint32_t(c));
    return std::abs(wrapped % numBuckets);
}

std::int32_t GenGraph::getKey(const std::shared_ptr<GenNode>& node) const {
    return node ? getKeyValue(node->r, node->c) : 0;
}

std::size_t GenGraph::slot(std::int32_t r, std::int32_t c) const {
    // The second remainder ties the index to the table's real size, since numBuckets is a separate
    // public member.
    return std::size_t(getKeyValue(r, c)) % bucket.size();
}

void GenGraph::add(const std::shared_ptr<GenNode>& node) {
    if (!node) return;
    bucket[slot(node->r, node->c)].push_back(node);
    // shared_from_this needs the graph itself to be held by a shared_ptr before the first node is
    // added.
    node->owner = std::static_pointer_cast<GenGraph>(shared_from_this());
    nodes.push_back(node);
}

void GenGraph::remove(const std::shared_ptr<GenNode>& node) {
    if (!node) return;
    // Erasing keeps the order of the rest, so nodeAt still finds the earliest node left at a
    // coordinate. A node added twice loses one entry from each list and stays in the graph. Its
    // owner is not changed here.
    auto& b = bucket[slot(node->r, node->c)];
    if (auto it = std::find(b.begin(), b.end(), node); it != b.end()) b.erase(it);
    if (auto it = std::find(nodes.begin(), nodes.end(), node); it != nodes.end()) nodes.erase(it);
}

bool GenGraph::contains(const std::shared_ptr<GenNode>& node) const {
    if (!node) return false;
    const auto& b = bucket[slot(node->r, node->c)];
    return std::find(b.begin(), b.end(), node) != b.end();
}

bool GenGraph::containsCoordinates(std::int32_t r, std::int32_t c) const { return bool(nodeAt(r, c)); }

std::shared_ptr<GenNode> GenGraph::nodeAt(std::int32_t r, std::int32_t c) const {
    for (const auto& n : bucket[slot(r, c)]) {
        if (n->r == r && n->c == c) return n;
    }
    return nullptr;
}

void GenGraph::connect(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2, double cost) {
    // Both look-ups come first, but a missing start is reported alone, as GG35 returns before the
    // second test. The edge is one-way; the way back takes another call with the coordinates
    // swapped.
    auto a = nodeAt(r1, c1);
    auto b = nodeAt(r2, c2);
    if (!a) {
        OrvintIsometric::orvintError("GG35", "no node at " + std::to_string(r1) + "," + std::to_string(c1) + ".");
        return;
    }
    if (!b) {
        OrvintIsometric::orvintError("GG36", "no node at " + std::to_string(r2) + "," + std::to_string(c2) + ".");
        return;
    }
    a->connections.push_back(std::make_shared<GenConnection>(b, cost));
}

void GenGraph::connectNode(const std::shared_ptr<GenNode>& from, const std::shared_ptr<GenNode>& to, double cost) {
    // A null start does nothing, while a null target still appends a connection, one whose link
    // names no node.
    if (from) from->connections.push_back(std::make_shared<GenConnection>(to, cost));
}

bool GenGraph::isConnectedNode(const std::shared_ptr<GenNode>& from, const std::shared_ptr<GenNode>& to) const {
    return from && from->isConnectedTo(to);
}

void GenGraph::resetVAStar() {
    // Walks the nodes list, so a node already taken out by remove keeps its old search values.
    for (const auto& n : nodes) {
        n->g = 0, n->f = 0;
        n->parent.reset();
        n->activeConnection.reset();
    }
}

std::int32_t GenGraph::growingSquarePartition(const std::shared_ptr<GenGraph>& graph, std::int32_t firstRow,
                                              std::int32_t firstColumn, std::int32_t lastRow,
                                              std::int32_t lastColumn) {
    return graph ? isometric_partition::growingSquares(*graph, firstRow, firstColumn, lastRow, lastColumn) : 0;
}

ORVINT_REGISTER_CLASS(GenGraph, "GenGraph", platform::core::Object) {
    c.constructor<std::int32_t>()
        .readOnly("bucket", &GenGraph::bucket)
        .readOnly("numBuckets", &GenGraph::numBuckets)
        .field("norm", &GenGraph::norm)
        .readOnly("nodes", &GenGraph::nodes)
        .field("name", &GenGraph::name)
        .method("getKeyValue", &GenGraph::getKeyValue)
        .method("getKey", &GenGraph::getKey)
        .method("add", &GenGraph::add)
        .method("remove", &GenGraph::remove)
        .method("contains", &GenGraph::contains)
        .method("containsCoordinates", &GenGraph::containsCoordinates)
        .method("nodeAt", &GenGraph::nodeAt)
        .method("connect", &GenGraph::connect)
        .method("connectNode", &GenGraph::connectNode)
        .method("isConnectedNode", &GenGraph::isConnectedNode)
        .method("resetVAStar", &GenGraph::resetVAStar)
        .staticMethod("growingSquarePartition", &GenGraph::growingSquarePartition);
}
