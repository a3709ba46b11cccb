#include "isometric/nav/GenGraph.h"

#include "isometric/core/IsoErrors.h"
#include "isometric/geom/RectanglePartition.h"
#include "isometric/nav/GAStar.h"
#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GenGraphIndex.h"
#include "isometric/nav/GenNode.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <unordered_map>

#include <algorithm>
#include <cstdlib>
#include <string>

GenGraph::GenGraph(std::int32_t numBuckets)
    : numBuckets(numBuckets < 1 || numBuckets > MAX_BUCKETS ? 23 : numBuckets) {
    // A count below 1 would leave no bucket to hash into, one past the bound ask for gigabytes of
    // empty buckets: such a graph gets the usual 23.
    if (numBuckets != this->numBuckets)
        TRACE_CLASS("GenGraph", "GenGraph: " + std::to_string(numBuckets) + " buckets is not a count; 23 taken");
    bucket.resize(std::size_t(this->numBuckets));
}

GenGraph::~GenGraph() = default;

std::int32_t GenGraph::getKeyValue(std::int32_t r, std::int32_t c) const {
    const auto wrapped = std::int32_t(std::uint32_t(r) * 521u + std::uint32_t(c));
    return std::abs(wrapped % numBuckets);
}

std::int32_t GenGraph::getKey(const std::shared_ptr<GenNode>& node) const {
    return node ? getKeyValue(node->r, node->c) : 0;
}

std::size_t GenGraph::slot(std::int32_t r, std::int32_t c) const {
    return std::size_t(getKeyValue(r, c)) % bucket.size();
}

void GenGraph::add(const std::shared_ptr<GenNode>& node) {
    if (!node) return;
    bucket[slot(node->r, node->c)].push_back(node);
    node->owner = std::static_pointer_cast<GenGraph>(shared_from_this());
    nodes.push_back(node);
    // A new node of the graph has no number in its copy; a node another copy held changed owner.
    if (index_ || node->searchIndexed()) GAStar::linksChanged();
}

void GenGraph::remove(const std::shared_ptr<GenNode>& node) {
    if (!node) return;
    auto& b = bucket[slot(node->r, node->c)];
    if (auto it = std::find(b.begin(), b.end(), node); it != b.end()) b.erase(it);
    if (auto it = std::find(nodes.begin(), nodes.end(), node); it != nodes.end()) nodes.erase(it);
    if (index_) GAStar::linksChanged();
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
    auto a = nodeAt(r1, c1);
    auto b = nodeAt(r2, c2);
    if (!a) {
        IsoErrors::report("GG35", "no node at " + std::to_string(r1) + "," + std::to_string(c1) + ".");
        return;
    }
    if (!b) {
        IsoErrors::report("GG36", "no node at " + std::to_string(r2) + "," + std::to_string(c2) + ".");
        return;
    }
    a->connections.push_back(std::make_shared<GenConnection>(b, cost));
    a->noteLinksChanged();
}

namespace {

std::string at(std::int32_t r, std::int32_t c) { return std::to_string(r) + "," + std::to_string(c); }
std::string noNode(std::int32_t r, std::int32_t c) { return "no node at " + at(r, c) + "."; }

}  // namespace

void GenGraph::disconnect(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2) {
    auto a = nodeAt(r1, c1);
    if (!a) {
        IsoErrors::report("GG34", noNode(r1, c1));
        return;
    }
    a->deleteConnectionTo(r2, c2);
}

bool GenGraph::isConnected(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2) const {
    auto a = nodeAt(r1, c1);
    if (!a) {
        IsoErrors::report("GG37", noNode(r1, c1));
        return false;
    }
    auto b = nodeAt(r2, c2);
    if (!b) {
        IsoErrors::report("GG40", noNode(r2, c2));
        return false;
    }
    return a->isConnectedTo(b);
}

double GenGraph::connectedCost(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2) const {
    auto a = nodeAt(r1, c1);
    if (!a) {
        IsoErrors::report("GG41", noNode(r1, c1));
        return -1;
    }
    auto b = nodeAt(r2, c2);
    if (!b) {
        IsoErrors::report("GG42", noNode(r2, c2));
        return -1;
    }
    if (auto con = a->getConnectionToNode(b)) return con->cost;
    IsoErrors::report("GG43", "no connection between " + at(r1, c1) + "--" + at(r2, c2) + ".");
    return -1;
}

double GenGraph::connectedCostNode(const std::shared_ptr<GenNode>& from, const std::shared_ptr<GenNode>& to) const {
    if (!from || !to) {
        TRACE_CLASS("GenGraph", "connectedCostNode: needs two GenNodes; -1");
        return -1;
    }
    if (auto con = from->getConnectionToNode(to)) return con->cost;
    IsoErrors::report("GG44",
                                 "no connection between " + at(from->r, from->c) + "--" + at(to->r, to->c) + ".");
    return -1;
}

std::shared_ptr<GenConnection> GenGraph::reverseConnection(const std::shared_ptr<GenNode>& node,
                                                           const std::shared_ptr<GenConnection>& connection) const {
    auto t = connection ? connection->to.lock() : nullptr;
    return node && t ? t->getConnectionTo(node->r, node->c) : nullptr;
}

void GenGraph::connectNode(const std::shared_ptr<GenNode>& from, const std::shared_ptr<GenNode>& to, double cost) {
    if (!from) return;
    from->connections.push_back(std::make_shared<GenConnection>(to, cost));
    from->noteLinksChanged();
}

bool GenGraph::isConnectedNode(const std::shared_ptr<GenNode>& from, const std::shared_ptr<GenNode>& to) const {
    return from && from->isConnectedTo(to);
}

void GenGraph::resetVAStar() {
    // The nodes that read their fields from the copy read as reset once its results are moved
    // on; the others are written.
    if (GenGraphIndex* ix = searchIndex()) {
        ix->deferred = nullptr;
        ix->resultsSeq = ++GAStar::state().searchSeq;
        ix->results = ix->nextStamp();
        for (GenNode* n : ix->strangers) n->writeSearch({});
        return;
    }
    for (const auto& n : nodes) {
        if (n) n->writeSearch({});
    }
}

GenGraphIndex* GenGraph::searchIndex() {
    if (index_ && index_->busy) return nullptr;
    if (!index_ || index_->links != GAStar::state().linkGeneration) {
        // The old copy goes first: its nodes take their values as their own before the new one
        // numbers them.
        index_.reset();
        // A graph no shared pointer holds owns no node (ownership is by its control block).
        const auto self = std::static_pointer_cast<GenGraph>(weak_from_this().lock());
        if (!self) return nullptr;
        index_ = std::make_unique<GenGraphIndex>(self);
    }
    return index_.get();
}

namespace {

// The indices into `nodes` of each node object (a node added twice has two).
std::unordered_map<const GenNode*, std::vector<std::int32_t>> indexOf(const std::vector<std::shared_ptr<GenNode>>& nodes) {
    std::unordered_map<const GenNode*, std::vector<std::int32_t>> index;
    for (std::size_t i = 0; i < nodes.size(); ++i) index[nodes[i].get()].push_back(std::int32_t(i));
    return index;
}

// The ascending indices of the nodes that `n` is connected to.
std::vector<std::int32_t> targetsOf(const GenNode& n,
                                    const std::unordered_map<const GenNode*, std::vector<std::int32_t>>& index) {
    std::vector<std::int32_t> out;
    for (const auto& con : n.connections) {
        const GenNode* t = con ? con->to.get() : nullptr;
        if (!t) continue;
        if (auto it = index.find(t); it != index.end()) out.insert(out.end(), it->second.begin(), it->second.end());
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace

std::vector<std::vector<std::int32_t>> GenGraph::adjacencyList() const {
    const auto index = indexOf(nodes);
    std::vector<std::vector<std::int32_t>> out;
    out.reserve(nodes.size());
    for (const auto& n : nodes) out.push_back(n ? targetsOf(*n, index) : std::vector<std::int32_t>{});
    return out;
}

std::vector<std::vector<std::int32_t>> GenGraph::adjacencyMatrix() const {
    const auto index = indexOf(nodes);
    std::vector<std::vector<std::int32_t>> out;
    out.reserve(nodes.size());
    for (const auto& n : nodes) {
        auto& row = out.emplace_back(nodes.size(), 0);
        if (!n) continue;
        for (std::int32_t j : targetsOf(*n, index)) row[std::size_t(j)] = 1;
    }
    return out;
}

std::shared_ptr<GenNode> GenGraph::getZeroMarkLevel() const {
    for (const auto& n : nodes) {
        if (n && n->markLevel == 0) return n;
    }
    return nullptr;
}

namespace {

// The visit of markVisit on an explicit stack: a long chain of walls or quads must not exhaust the
// thread's stack. Finished nodes are appended to `finished` in the order they finish.
bool visit(const std::shared_ptr<GenNode>& start, std::vector<std::shared_ptr<GenNode>>& finished) {
    if (start->markLevel == 2) return true;
    if (start->markLevel == 1) return false;
    struct Frame {
        std::shared_ptr<GenNode> node;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;
    start->markLevel = 1;
    stack.push_back({start});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.node->connections.size()) {
            const auto& con = top.node->connections[top.next++];
            auto t = con ? con->to.lock() : nullptr;
            if (!t || t->markLevel == 2) continue;
            // Every frame on the stack returns false as the recursion would, each staying at 1.
            if (t->markLevel == 1) return false;
            t->markLevel = 1;
            stack.push_back({std::move(t)});
            continue;
        }
        top.node->markLevel = 2;
        finished.push_back(std::move(top.node));
        stack.pop_back();
    }
    return true;
}

}  // namespace

bool GenGraph::markVisit(std::vector<std::shared_ptr<GenNode>>& result, const std::shared_ptr<GenNode>& node) {
    if (!node) return true;
    std::vector<std::shared_ptr<GenNode>> finished;
    const bool ok = visit(node, finished);
    result.insert(result.begin(), finished.rbegin(), finished.rend());
    return ok;
}

std::optional<std::vector<std::shared_ptr<GenNode>>> GenGraph::sortDependencyGraph() {
    for (const auto& n : nodes) {
        if (n) n->markLevel = 0;
    }
    // Finish order, reversed once at the end: the same as putting each finished node in front.
    std::vector<std::shared_ptr<GenNode>> finished;
    // Roots in `nodes` order; the scan resumes where the last root was found, as every node before
    // it is marked already and marks only grow.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i] || nodes[i]->markLevel != 0) continue;
        if (!visit(nodes[i], finished)) return std::nullopt;
    }
    std::reverse(finished.begin(), finished.end());
    return finished;
}

double GenGraph::depth() {
    if (nodes.empty()) return -2;
    auto sorted = sortDependencyGraph();
    if (!sorted) return -1;
    const auto& list = *sorted;
    std::unordered_map<const GenNode*, std::size_t> position;
    for (std::size_t i = 0; i < list.size(); ++i) position.emplace(list[i].get(), i);
    std::vector<double> acc(list.size(), 0.0);
    // Only the first connection to each target counts; the stamp marks targets seen for node i.
    std::vector<std::size_t> seen(list.size(), SIZE_MAX);
    for (std::size_t i = 0; i < list.size(); ++i) {
        for (const auto& con : list[i]->connections) {
            const GenNode* t = con ? con->to.get() : nullptr;
            auto it = t ? position.find(t) : position.end();
            if (it == position.end() || seen[it->second] == i) continue;
            seen[it->second] = i;
            const double sum = acc[i] + con->cost;
            if (acc[it->second] <= sum) acc[it->second] = sum;
        }
    }
    double best = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i]->depth = acc[i];
        if (acc[i] > best) best = acc[i];
    }
    return best;
}

void GenGraph::destroy() {
    for (std::size_t b = 0; b < bucket.size() && b < std::size_t(numBuckets); ++b) {
        // A copy: destroying a node changes only connection lists, but stay safe against a
        // caller's node that removes itself.
        const auto list = bucket[b];
        for (const auto& n : list) {
            if (n) n->destroy();
        }
        bucket[b].clear();
    }
    nodes = {};
    if (index_) GAStar::linksChanged();
}

std::int32_t GenGraph::getNodeColor(const std::shared_ptr<GenGraph>& graph, std::int32_t r, std::int32_t c) {
    if (!graph) {
        IsoErrors::report("GG38", "No Graph defined.");
        return -1;
    }
    auto n = graph->nodeAt(r, c);
    if (!n) {
        IsoErrors::report("GG39", "No node located at " + at(r, c) + " in graph.");
        return -1;
    }
    return n->color;
}

std::int32_t GenGraph::growingSquarePartition(const std::shared_ptr<GenGraph>& graph, std::int32_t firstRow,
                                              std::int32_t firstColumn, std::int32_t lastRow,
                                              std::int32_t lastColumn) {
    return graph ? isometric_partition::growingSquares(*graph, firstRow, firstColumn, lastRow, lastColumn) : 0;
}

namespace {

using platform::core::Dynamic;
using platform::core::DynamicArray;

// A node argument by name; anything else traces one line naming the operation.
std::shared_ptr<GenNode> nodeArg(const DynamicArray& args, std::size_t i, const char* op) {
    auto n = i < args.size() ? args[i].getObjectAs<GenNode>() : nullptr;
    if (!n) TRACE_CLASS("GenGraph", std::string(op) + ": argument " + std::to_string(i + 1) + " is not a GenNode; nothing done");
    return n;
}

}  // namespace

ORVINT_REGISTER_CLASS(GenGraph, "GenGraph", platform::core::Object) {
    c.constructor<std::int32_t>()
        .readOnly("bucket", &GenGraph::bucket)
        .readOnly("numBuckets", &GenGraph::numBuckets)
        .field("norm", &GenGraph::norm)
        .readOnly("nodes", &GenGraph::nodes)
        .field("name", &GenGraph::name)
        .method("getKeyValue", &GenGraph::getKeyValue)
        .rawMethod("getKey",
                   [](GenGraph& g, DynamicArray& args) {
                       auto n = nodeArg(args, 0, "getKey");
                       return Dynamic(n ? g.getKey(n) : 0);
                   })
        .rawMethod("add",
                   [](GenGraph& g, DynamicArray& args) {
                       if (auto n = nodeArg(args, 0, "add")) g.add(n);
                       return Dynamic();
                   })
        .rawMethod("remove",
                   [](GenGraph& g, DynamicArray& args) {
                       if (auto n = nodeArg(args, 0, "remove")) g.remove(n);
                       return Dynamic();
                   })
        .method("contains", &GenGraph::contains)
        .method("containsCoordinates", &GenGraph::containsCoordinates)
        .method("nodeAt", &GenGraph::nodeAt)
        .method("connect", &GenGraph::connect)
        .rawMethod("connectNode",
                   [](GenGraph& g, DynamicArray& args) {
                       auto a = nodeArg(args, 0, "connectNode");
                       auto b = a ? nodeArg(args, 1, "connectNode") : nullptr;
                       if (b) g.connectNode(a, b, args.size() > 2 ? args[2].numberOrZero() : 0.0);
                       return Dynamic();
                   })
        .method("disconnect", &GenGraph::disconnect)
        .method("isConnected", &GenGraph::isConnected)
        .method("isConnectedNode", &GenGraph::isConnectedNode)
        .method("connectedCost", &GenGraph::connectedCost)
        .method("connectedCostNode", &GenGraph::connectedCostNode)
        .method("reverseConnection", &GenGraph::reverseConnection)
        .method("resetVAStar", &GenGraph::resetVAStar)
        .method("adjacencyList", &GenGraph::adjacencyList)
        .method("adjacencyMatrix", &GenGraph::adjacencyMatrix)
        .method("getZeroMarkLevel", &GenGraph::getZeroMarkLevel)
        .rawMethod("markVisit",
                   [](GenGraph&, DynamicArray& args) {
                       // The caller's list gets the finished nodes at its front.
                       auto list = !args.empty() ? args[0].getArray() : nullptr;
                       if (!list) {
                           TRACE_CLASS("GenGraph", "markVisit: argument 1 is not a list; nothing done");
                           return Dynamic(false);
                       }
                       auto node = nodeArg(args, 1, "markVisit");
                       if (!node) return Dynamic(false);
                       std::vector<std::shared_ptr<GenNode>> finished;
                       const bool ok = GenGraph::markVisit(finished, node);
                       list->insert(list->begin(), finished.begin(), finished.end());
                       return Dynamic(ok);
                   })
        .method("sortDependencyGraph", &GenGraph::sortDependencyGraph)
        .method("depth", &GenGraph::depth)
        .method("destroy", &GenGraph::destroy)
        .staticMethod("growingSquarePartition", &GenGraph::growingSquarePartition)
        .staticMethod("getNodeColor", &GenGraph::getNodeColor);
}
