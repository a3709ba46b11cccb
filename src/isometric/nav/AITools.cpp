// Sections: tile graph (GraphNode, HashGraph, GraphContainer) - A* search (AStar) - spanning copy
// (PrimCopy) - builders from scene collisions (AutoGraph) - registry (AITools) - registration.
#include "isometric/nav/AITools.h"

#include "isometric/nav/AStar.h"
#include "isometric/nav/AutoGraph.h"
#include "isometric/nav/GraphConnection.h"
#include "isometric/nav/GraphNode.h"
#include "isometric/nav/PrimCopy.h"
#include "isometric/nav/SearchHeap.h"
#include "isometric/nav/TileGraphIndex.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/G.h"
#include "isometric/ui/VStringUtils.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using platform::core::Dynamic;
using platform::core::DynamicArray;
using Script = com::quorbel::behavior::Script;

namespace {

std::string intText(std::int64_t v) { return std::to_string(v); }

std::string formA(const std::string& graph) { return "No Graph " + VStringUtils::quoted(graph) + " defined."; }

std::string formB(std::int32_t r, std::int32_t c, const std::string& graph) {
    return "No node located at " + intText(r) + "," + intText(c) + " in Graph " + VStringUtils::quoted(graph) + ".";
}

std::string formC(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2, const std::string& graph) {
    return "No connection between nodes " + intText(r1) + "," + intText(c1) + " and  " + intText(r2) + "," +
           intText(c2) + " in Graph " + VStringUtils::quoted(graph) + ".";
}

// A heap vector taken from a pool for one search and given back at its end, so that warm searches
// allocate nothing and a search started inside another gets its own.
template <class E>
struct PooledHeap {
    explicit PooledHeap(std::vector<std::vector<E>>& pool) : pool(pool) {
        if (!pool.empty()) {
            heap = std::move(pool.back());
            pool.pop_back();
        }
        heap.clear();
    }
    ~PooledHeap() {
        heap.clear();
        pool.push_back(std::move(heap));
    }
    PooledHeap(const PooledHeap&) = delete;
    PooledHeap& operator=(const PooledHeap&) = delete;
    std::vector<std::vector<E>>& pool;
    std::vector<E> heap;
};

}  // namespace

// ==== Tile graph ====

// Only what a copy has held can make one stale.
void GraphConnection::noteLinksChanged() const {
    if (searchIndexed) AStar::linksChanged();
}

void GraphNode::noteLinksChanged() const {
    if (searchIndexed_) AStar::linksChanged();
}

void GraphConnection::destroy() {
    to.reset();
    noteLinksChanged();
}

// A freed tile's links read as none: the searches' copies must not follow them.
GraphNode::~GraphNode() {
    if (home_) home_->release(indexNo_);
    noteLinksChanged();
}

double GraphNode::searchNumber(bool wantF) const {
    const TileGraphIndex* ix = home_;
    if (!ix || ix->resultsSeq <= ownSeq_) return wantF ? own_.f : own_.g;
    if (!ix->entered(indexNo_)) return 0;  // the graph's search since did not reach it, or a reset
    const auto& rec = ix->record[std::size_t(indexNo_)];
    return wantF ? rec.f : rec.g;
}

namespace {

GraphNode::SearchValues recordValues(const TileGraphIndex& ix, std::int32_t n) {
    const auto& rec = ix.record[std::size_t(n)];
    GraphNode::SearchValues v;
    v.g = rec.g;
    v.f = rec.f;
    if (rec.parent >= 0) {
        v.parent = ix.weak[std::size_t(rec.parent)];
        v.step = ix.link[rec.via];
    }
    return v;
}

}  // namespace

GraphNode::SearchValues GraphNode::searchValues() const {
    const TileGraphIndex* ix = home_;
    if (!ix || ix->resultsSeq <= ownSeq_) return own_;
    if (!ix->entered(indexNo_)) return {};
    return recordValues(*ix, indexNo_);
}

void GraphNode::writeSearch(const SearchValues& v) {
    own_ = v;
    ownSeq_ = ++AStar::state().searchSeq;
}

void GraphNode::settle() {
    if (!home_) return;
    writeSearch(searchValues());
    home_->release(indexNo_);
    home_ = nullptr;
    indexNo_ = -1;
}

std::shared_ptr<GraphConnection> GraphNode::getConnectionTo(std::int32_t row, std::int32_t column) const {
    for (const auto& con : connections) {
        const GraphNode* to = con ? con->to.get() : nullptr;
        if (to && to->r == row && to->c == column) return con;
    }
    return nullptr;
}

void GraphNode::deleteConnectionTo(std::int32_t row, std::int32_t column) {
    auto con = getConnectionTo(row, column);
    if (!con) return;
    connections.erase(std::find(connections.begin(), connections.end(), con));
    con->destroy();
    noteLinksChanged();
}

void GraphNode::destroy() {
    activeConnection.reset();
    parent.reset();
    // The list is taken first: a target's deletion may reach back into this node (a self-link).
    auto own = std::move(connections);
    connections.clear();
    for (const auto& con : own) {
        if (GraphNode* to = con ? con->to.get() : nullptr) to->deleteConnectionTo(r, c);
    }
    for (const auto& con : own) {
        if (con) con->destroy();
    }
    noteLinksChanged();
}

Dynamic GraphNode::toArray() const {
    DynamicArray records;
    records.reserve(connections.size());
    for (const auto& con : connections) {
        if (!con) continue;
        const GraphNode* to = con->to.get();
        // A destroyed connection still listed has no target; its tile reads as null.
        records.push_back(Dynamic::array({to ? Dynamic(to->r) : Dynamic(), to ? Dynamic(to->c) : Dynamic(),
                                          Dynamic(con->cost), Dynamic(con->name)}));
    }
    return Dynamic::array({Dynamic(r), Dynamic(c), Dynamic(name), Dynamic::array(std::move(records))});
}

HashGraph::HashGraph() : bucket(static_cast<std::size_t>(DEFAULT_BUCKETS)) {}

HashGraph::~HashGraph() = default;

std::int32_t HashGraph::getKeyValue(std::int32_t row, std::int32_t column) const {
    // Unsigned arithmetic wraps as the key's 32-bit product and sum must, without signed overflow.
    const auto wrapped = static_cast<std::int32_t>(static_cast<std::uint32_t>(row) * 521u +
                                                   static_cast<std::uint32_t>(column));
    const std::int32_t n = numBuckets > 0 ? numBuckets : 1;
    const std::int32_t rem = wrapped % n;
    return rem < 0 ? -rem : rem;
}

std::int32_t HashGraph::getKey(const std::shared_ptr<GraphNode>& node) const {
    if (!node) {
        TRACE_CLASS("HashGraph", "HashGraph.getKey: node is null.");
        return 0;
    }
    return getKeyValue(node->r, node->c);
}

void HashGraph::add(const std::shared_ptr<GraphNode>& node) {
    if (!node) {
        TRACE_CLASS("HashGraph", "HashGraph.add: node is null.");
        return;
    }
    bucket[static_cast<std::size_t>(getKeyValue(node->r, node->c))].push_back(node);
    if (index_) AStar::linksChanged();  // a new tile of the graph has no number in the copy
}

void HashGraph::remove(const std::shared_ptr<GraphNode>& node) {
    if (!node) {
        TRACE_CLASS("HashGraph", "HashGraph.remove: node is null.");
        return;
    }
    auto& list = bucket[static_cast<std::size_t>(getKeyValue(node->r, node->c))];
    if (const auto at = std::find(list.begin(), list.end(), node); at != list.end()) list.erase(at);
    if (index_) AStar::linksChanged();
}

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

void HashGraph::connect(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2, double cost,
                        const std::string& name) {
    auto from = nodeAt(r1, c1);
    if (!from) {
        TRACE_CLASS("HashGraph", "HashGraph.connect: no node at " + intText(r1) + "," + intText(c1) + ".");
        return;
    }
    auto to = nodeAt(r2, c2);
    if (!to) {
        TRACE_CLASS("HashGraph", "HashGraph.connect: no node at " + intText(r2) + "," + intText(c2) + ".");
        return;
    }
    from->connections.push_back(std::make_shared<GraphConnection>(to, cost, name));
    from->noteLinksChanged();
}

void HashGraph::disconnect(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2) {
    GraphNode* from = rawNodeAt(r1, c1);
    if (!from) {
        TRACE_CLASS("HashGraph", "HashGraph.disconnect: no node at " + intText(r1) + "," + intText(c1) + ".");
        return;
    }
    from->deleteConnectionTo(r2, c2);
}

std::shared_ptr<GraphConnection> HashGraph::reverseConnection(const std::shared_ptr<GraphNode>& node,
                                                              const std::shared_ptr<GraphConnection>& connection) const {
    if (!node || !connection) {
        TRACE_CLASS("HashGraph", "HashGraph.reverseConnection: node or connection is null.");
        return nullptr;
    }
    const GraphNode* to = connection->to.get();
    return to ? to->getConnectionTo(node->r, node->c) : nullptr;
}

void HashGraph::resetAStar() {
    // The tiles that read their fields from the copy read as reset once its results are moved
    // on; the others are written.
    TileGraphIndex* ix = searchIndex();
    ix->resultsSeq = ++AStar::state().searchSeq;
    ix->results = ix->nextStamp();
    for (GraphNode* n : ix->strangers) n->writeSearch({});
}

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
        for (const auto& node : nodes) node->destroy();
    }
    if (index_) AStar::linksChanged();
}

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
        TRACE_CLASS("HashGraph", "HashGraph.numBuckets: " + intText(count) + " buckets is not a count; kept " +
                                     intText(numBuckets) + ".");
        return;
    }
    std::vector<std::shared_ptr<GraphNode>> all;
    for (const auto& list : bucket) all.insert(all.end(), list.begin(), list.end());
    numBuckets = count;
    bucket.assign(static_cast<std::size_t>(count), {});
    for (const auto& node : all) add(node);
    if (index_) AStar::linksChanged();
}

GraphContainer::GraphContainer(std::string name) : graph(std::make_shared<HashGraph>()), name(std::move(name)) {}

void GraphContainer::destroy() {
    if (graph) graph->destroy();
}

// ==== A* search ====

AStar::State& AStar::state() {
    static State s;
    return s;
}

// The counters survive: nodes and copies keep the stamps and numbers of earlier searches.
void AStar::resetStatics() {
    platform::core::resetKeeping(state(), &State::lastSearch, &State::searchSeq, &State::linkGeneration);
}

namespace {

// The estimate of one of the four norms, inlined where the copy's search takes it.
template <int Norm>
double estimateBy(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2) {
    // 64-bit differences: a 32-bit square overflows past a difference of 46340.
    const std::int64_t dr = std::int64_t(r1) - r2;
    const std::int64_t dc = std::int64_t(c1) - c2;
    if constexpr (Norm == 2) {
        const auto ur = static_cast<std::uint64_t>(dr < 0 ? -dr : dr), uc = static_cast<std::uint64_t>(dc < 0 ? -dc : dc);
        // Below 2^26 each square and their sum are exact in a double: the same sum, without the
        // wide integers.
        if (ur < (1u << 26) && uc < (1u << 26)) {
            const double x = double(ur), y = double(uc);
            return std::sqrt(x * x + y * y);
        }
        // Each square fits 64 unsigned bits; their sum may need one more.
        const unsigned __int128 sum = static_cast<unsigned __int128>(ur * ur) + (uc * uc);
        return std::sqrt(static_cast<double>(sum));
    } else if constexpr (Norm == 1) {
        return static_cast<double>(std::llabs(dr) + std::llabs(dc));
    } else if constexpr (Norm == 0) {
        return 0;
    } else {
        return static_cast<double>(std::max(std::llabs(dr), std::llabs(dc)));
    }
}

}  // namespace

double AStar::costEstimate(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2, std::int32_t norm) {
    switch (norm) {
    case 2: return estimateBy<2>(r1, c1, r2, c2);
    case 1: return estimateBy<1>(r1, c1, r2, c2);
    case 0: return estimateBy<0>(r1, c1, r2, c2);
    case -1: return estimateBy<-1>(r1, c1, r2, c2);
    default:
        TRACE_CLASS("AStar", "AStar.costEstimate: unsupported heuristic: " + intText(norm) + ".");
        return 0;
    }
}

std::shared_ptr<GraphNode> AStar::getLowestF(const std::vector<std::shared_ptr<GraphNode>>& list) {
    std::shared_ptr<GraphNode> best;
    for (const auto& node : list) {
        if (node && (!best || node->f < best->f)) best = node;
    }
    return best;
}

namespace {

// The parent chain from the node back to its start, or -1 when it runs into a loop (links written
// by name can make one).
bool parentChainLoops(const GraphNode* node) {
    const GraphNode* slow = node;
    const GraphNode* fast = node;
    while (fast && (fast = fast->parent.get()) != nullptr) {
        fast = fast->parent.get();
        slow = slow->parent.get();
        if (fast && fast == slow) return true;
    }
    return false;
}

Dynamic pathOf(const GraphNode* node, bool relative) {
    DynamicArray out;
    if (node && parentChainLoops(node)) {
        TRACE_CLASS("AStar", "AStar.pathToArray: the parent links of (" + intText(node->r) + "," + intText(node->c) +
                                 ") run in a loop. Returning empty array.");
        return Dynamic::array();
    }
    for (; node; node = node->parent.get()) {
        const GraphNode* parent = node->parent.get();
        if (parent) {
            const GraphConnection* via = node->activeConnection.get();
            Dynamic conName = via ? Dynamic(via->name) : Dynamic();
            Dynamic conCost = via ? Dynamic(via->cost) : Dynamic();
            if (relative) {
                out.push_back(Dynamic::array({Dynamic(std::int64_t(node->r) - parent->r),
                                              Dynamic(std::int64_t(node->c) - parent->c), Dynamic(node->name),
                                              conName, conCost}));
            } else {
                out.push_back(Dynamic::array(
                    {Dynamic(node->r), Dynamic(node->c), Dynamic(node->name), conName, conCost}));
            }
        } else if (!relative) {
            out.push_back(Dynamic::array({Dynamic(node->r), Dynamic(node->c), Dynamic(node->name), Dynamic("start")}));
        }
    }
    std::reverse(out.begin(), out.end());
    return Dynamic::array(std::move(out));
}

// Min-heap order: lower f first, then the earlier first entry, as the plain open list's scan does.
struct LaterEntry {
    bool operator()(const AStar::Entry& a, const AStar::Entry& b) const {
        return a.f > b.f || (a.f == b.f && a.order > b.order);
    }
};

}  // namespace

Dynamic AStar::pathToArray(const std::shared_ptr<GraphNode>& node, bool relative) { return pathOf(node.get(), relative); }

namespace {

// The first 96 bytes of an object (a tile's or a connection's name lies in them).
inline void prefetchObject(const void* p) {
    const char* at = static_cast<const char*>(p);
    __builtin_prefetch(at);
    __builtin_prefetch(at + 48);
    __builtin_prefetch(at + 95);
}

// pathOf from the copy's records: the same entries, the tiles' names read from the tiles.
Dynamic recordPath(const TileGraphIndex& ix, std::int32_t goal, bool relative) {
    // A first walk counts the entries and asks for the tiles and connections they read, which lie
    // scattered through memory: their loads then overlap instead of waiting one by one.
    std::size_t length = 0;
    for (std::int32_t n = goal; n >= 0; n = ix.record[std::size_t(n)].parent) {
        ++length;
        prefetchObject(ix.nodes[std::size_t(n)]);
        if (ix.record[std::size_t(n)].parent >= 0) prefetchObject(ix.link[ix.record[std::size_t(n)].via].get());
    }
    DynamicArray out;
    out.reserve(length);
    for (std::int32_t n = goal; n >= 0;) {
        const auto& rec = ix.record[std::size_t(n)];
        const auto& at = ix.place[std::size_t(n)];
        const GraphNode& node = *ix.nodes[std::size_t(n)];
        if (rec.parent >= 0) {
            const auto& from = ix.place[std::size_t(rec.parent)];
            const GraphConnection& via = *ix.link[rec.via];
            if (relative) {
                out.push_back(Dynamic::array({Dynamic(std::int64_t(at.r) - from.r), Dynamic(std::int64_t(at.c) - from.c),
                                              Dynamic(node.name), Dynamic(via.name), Dynamic(via.cost)}));
            } else {
                out.push_back(
                    Dynamic::array({Dynamic(at.r), Dynamic(at.c), Dynamic(node.name), Dynamic(via.name), Dynamic(via.cost)}));
            }
        } else if (!relative) {
            out.push_back(Dynamic::array({Dynamic(at.r), Dynamic(at.c), Dynamic(node.name), Dynamic("start")}));
        }
        n = rec.parent;
    }
    std::reverse(out.begin(), out.end());
    return Dynamic::array(std::move(out));
}

// The search of bestPath over the copy, after its reset: the same expansions, ties and fields.
// The tiles the copy stands for read their fields from its records; the others it reached are
// written when it ends.
template <int Norm>
Dynamic indexedSearch(TileGraphIndex& ix, std::int32_t s, std::int32_t gr, std::int32_t gc, bool relative) {
    auto& st = AStar::state();
    const std::uint32_t open = ix.results, closed = open + 1;
    ix.reached.clear();
    auto finish = [&ix] {
        for (std::int32_t n : ix.reached) ix.nodes[std::size_t(n)]->writeSearch(recordValues(ix, n));
    };
    auto& heap = st.indexHeap;
    heap.clear();
    auto* rec = ix.record.data();
    const auto* place = ix.place.data();
    const auto* first = ix.first.data();
    const auto* target = ix.target.data();
    const auto* edgeCost = ix.cost.data();
    auto note = [&](std::int32_t n) {
        if (!ix.home[std::size_t(n)]) ix.reached.push_back(n);
    };
    // The goal is any tile at its coordinates: usually one.
    const auto goals = ix.tilesAt(gr, gc);
    const std::int32_t goal = goals.empty() ? -1 : goals.front();
    auto isGoal = [&](std::int32_t n) {
        return n == goal || (goals.size() > 1 && std::find(goals.begin(), goals.end(), n) != goals.end());
    };
    std::uint32_t order = 0;
    rec[s].g = 0;
    rec[s].f = estimateBy<Norm>(place[s].r, place[s].c, gr, gc);
    rec[s].stamp = open, rec[s].order = order++, rec[s].parent = -1;
    note(s);
    heap.push_back({rec[s].f, rec[s].order, s});
    while (!heap.empty()) {
        const auto top = SearchHeap::pop(heap);
        const std::int32_t cur = top.node;
        auto& rc = rec[cur];
        // An entry left behind by a later improvement, or by a tile closed since.
        if (rc.stamp != open || top.f != rc.f) continue;
        if (isGoal(cur)) {
            finish();
            return recordPath(ix, cur, relative);
        }
        rc.stamp = closed;
        ++st.expansions;
        const double base = rc.g;
        for (std::uint32_t e = first[cur], end = first[cur + 1]; e < end; ++e) {
            const std::int32_t next = target[e];
            auto& nx = rec[next];
            if (nx.stamp == closed) continue;
            const bool seen = nx.stamp == open;
            const double cost = base + edgeCost[e];
            if (std::isnan(cost)) continue;  // a NaN step leads nowhere
            if (seen) {
                if (cost >= nx.g) continue;
            } else {
                nx.stamp = open;
                nx.order = order++;
                note(next);
            }
            nx.parent = cur;
            nx.via = e;
            nx.g = cost;
            nx.f = cost + estimateBy<Norm>(place[next].r, place[next].c, gr, gc);
            SearchHeap::push(heap, AStar::IndexEntry{nx.f, nx.order, next});
        }
    }
    finish();
    return Dynamic::array();
}

// A search over the nodes runs: one started inside it works on the nodes too, as the two share
// the nodes' marks.
struct OverNodes {
    OverNodes() { ++AStar::state().overNodes; }
    ~OverNodes() { --AStar::state().overNodes; }
    OverNodes(const OverNodes&) = delete;
    OverNodes& operator=(const OverNodes&) = delete;
};

}  // namespace

Dynamic AStar::bestPath(const std::shared_ptr<HashGraph>& graph, std::int32_t sr, std::int32_t sc, std::int32_t gr,
                        std::int32_t gc, bool relative) {
    if (!graph) {
        TRACE_CLASS("AStar", "AStar.bestPath: graph is null. Returning empty array.");
        return Dynamic::array();
    }
    auto& st = state();
    st.expansions = 0;
    graph->resetAStar();
    const std::int32_t norm = graph->norm;
    // Over the graph's copy where the norm is one of the four (an odd one traces at every
    // estimate, and the trace may run anything) and no search over the nodes runs.
    if (st.overNodes == 0 && (norm == 2 || norm == 1 || norm == 0 || norm == -1)) {
        TileGraphIndex* ix = graph->searchIndex();
        const GraphNode* first = graph->rawNodeAt(sr, sc);
        const std::int32_t s = first ? ix->numberOf(first) : -1;
        if (s >= 0 && graph->rawNodeAt(gr, gc)) {
            switch (norm) {
            case 2: return indexedSearch<2>(*ix, s, gr, gc, relative);
            case 1: return indexedSearch<1>(*ix, s, gr, gc, relative);
            case 0: return indexedSearch<0>(*ix, s, gr, gc, relative);
            default: return indexedSearch<-1>(*ix, s, gr, gc, relative);
            }
        }
    }
    const OverNodes overNodes;
    const auto start = graph->nodeAt(sr, sc);
    if (!start) {
        TRACE_CLASS("AStar",
                    "Warning: There is no node at (" + intText(sr) + "," + intText(sc) + "). Returning empty array.");
        return Dynamic::array();
    }
    if (!graph->rawNodeAt(gr, gc)) {
        TRACE_CLASS("AStar",
                    "Warning: There is no node at (" + intText(gr) + "," + intText(gc) + "). Returning empty array.");
        return Dynamic::array();
    }
    const std::uint64_t stamp = ++st.lastSearch;
    PooledHeap<Entry> pooled(st.spareHeaps);
    auto& heap = pooled.heap;
    const NodeLink startLink(start);
    std::uint64_t nextOrder = 0;

    start->g = 0;
    start->f = costEstimate(sr, sc, gr, gc, norm);
    start->searchStamp = stamp;
    start->searchClosed = false;
    start->searchOrder = nextOrder++;
    start->reachedBy = &startLink;
    heap.push_back({start->f, start->searchOrder, start.get()});

    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), LaterEntry{});
        const Entry top = heap.back();
        heap.pop_back();
        GraphNode* current = top.node;
        // An entry left behind by a later improvement, or by a node closed since.
        if (current->searchClosed || top.f != current->f) continue;
        if (current->r == gr && current->c == gc) return pathOf(current, relative);
        current->searchClosed = true;
        ++st.expansions;
        const NodeLink& currentLink = *current->reachedBy;
        for (const auto& con : current->connections) {
            GraphNode* next = con ? con->to.get() : nullptr;
            if (!next) continue;
            const bool seen = next->searchStamp == stamp;
            if (seen && next->searchClosed) continue;
            const double cost = current->g + con->cost;
            if (std::isnan(cost)) continue;  // a NaN step leads nowhere
            if (seen) {
                if (cost >= next->g) continue;
            } else {
                next->searchStamp = stamp;
                next->searchClosed = false;
                next->searchOrder = nextOrder++;
            }
            next->parent = currentLink;
            next->activeConnection = con;
            next->reachedBy = &con->to;
            next->g = cost;
            next->f = cost + costEstimate(next->r, next->c, gr, gc, norm);
            heap.push_back({next->f, next->searchOrder, next});
            std::push_heap(heap.begin(), heap.end(), LaterEntry{});
        }
    }
    return Dynamic::array();
}

// ==== Spanning copy ====

PrimCopy::State& PrimCopy::state() {
    static State s;
    return s;
}

void PrimCopy::resetStatics() { platform::core::resetKeeping(state(), &State::lastCopy); }

std::shared_ptr<GraphNode> PrimCopy::minpCost(const std::vector<std::shared_ptr<GraphNode>>& list) {
    std::shared_ptr<GraphNode> best;
    for (const auto& node : list) {
        if (node && (!best || node->pcost < best->pcost)) best = node;
    }
    if (!best) TRACE_CLASS("PrimCopy", "PrimCopy.minpCost: the list holds no node.");
    return best;
}

std::shared_ptr<GraphConnection> PrimCopy::minCostEdge(const std::shared_ptr<GraphNode>& node) {
    if (!node) {
        TRACE_CLASS("PrimCopy", "PrimCopy.minCostEdge: node is null.");
        return nullptr;
    }
    std::shared_ptr<GraphConnection> best;
    double bestCost = std::numeric_limits<double>::infinity();
    for (const auto& con : node->connections) {
        if (con && con->cost < bestCost) {
            best = con;
            bestCost = con->cost;
        }
    }
    return best;
}

void PrimCopy::nodesCopy(const std::shared_ptr<HashGraph>& source, const std::shared_ptr<HashGraph>& destination) {
    if (!source || !destination) {
        TRACE_CLASS("PrimCopy", "PrimCopy.nodesCopy: graph is null.");
        return;
    }
    std::vector<std::shared_ptr<GraphNode>> all;
    for (const auto& list : source->bucket) all.insert(all.end(), list.begin(), list.end());
    for (const auto& node : all) destination->add(std::make_shared<GraphNode>(node->r, node->c, node->name));
}

namespace {

struct LaterCandidate {
    bool operator()(const PrimCopy::Entry& a, const PrimCopy::Entry& b) const {
        return a.key > b.key || (a.key == b.key && a.slot > b.slot);
    }
};

}  // namespace

void PrimCopy::doPrimCopy(const std::shared_ptr<HashGraph>& source, const std::shared_ptr<HashGraph>& destination) {
    if (!source || !destination) {
        TRACE_CLASS("PrimCopy", "PrimCopy.doPrimCopy: graph is null.");
        return;
    }
    auto& st = state();
    const std::uint64_t stamp = ++st.lastCopy;
    PooledHeap<Entry> pooled(st.spareHeaps);
    auto& heap = pooled.heap;
    const double inf = std::numeric_limits<double>::infinity();

    // Every source node starts fresh, so that a second copy equals the first.
    for (const auto& list : source->bucket) {
        for (const auto& node : list) {
            node->pcost = inf;
            node->pedge.reset();
        }
    }
    // Candidates in bucket order; a node listed twice keeps a slot per listing.
    std::vector<GraphNode*> candidates;
    for (const auto& list : source->bucket) {
        for (const auto& node : list) {
            if (node->connections.empty()) continue;
            if (node->primStamp != stamp) {
                node->primStamp = stamp;
                node->primSlots.clear();
            }
            const auto slot = static_cast<std::uint32_t>(candidates.size());
            node->primSlots.push_back(slot);
            candidates.push_back(node.get());
            heap.push_back({inf, slot, node.get()});
        }
    }
    std::make_heap(heap.begin(), heap.end(), LaterCandidate{});

    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), LaterCandidate{});
        const Entry top = heap.back();
        heap.pop_back();
        GraphNode* u = top.node;
        auto& slots = u->primSlots;
        const auto at = std::find(slots.begin(), slots.end(), top.slot);
        if (at == slots.end() || top.key != u->pcost) continue;  // taken, or keyed lower since
        slots.erase(at);

        destination->add(std::make_shared<GraphNode>(u->r, u->c, u->name));
        if (u->pedge) {
            if (const GraphNode* t = u->pedge->to.get()) {
                destination->connect(u->r, u->c, t->r, t->c, u->pedge->cost, u->pedge->name);
                destination->connect(t->r, t->c, u->r, u->c, u->pedge->cost, u->pedge->name);
            }
        }
        for (const auto& e : u->connections) {
            GraphNode* v = e ? e->to.get() : nullptr;
            if (!v || v->primStamp != stamp || v->primSlots.empty() || !(v->pcost > e->cost)) continue;
            v->pcost = e->cost;
            v->pedge = v->getConnectionTo(u->r, u->c);
            for (const auto slot : v->primSlots) {
                heap.push_back({v->pcost, slot, v});
                std::push_heap(heap.begin(), heap.end(), LaterCandidate{});
            }
        }
    }
}

// ==== Builders from scene collisions ====

namespace {

// Rows and columns of whole tiles in the scene; false for a tile side below 1.
bool sceneGrid(std::int32_t& rows, std::int32_t& columns, std::int32_t& tw, std::int32_t& th) {
    tw = Script::getTileWidth();
    th = Script::getTileHeight();
    if (tw < 1 || th < 1) return false;
    rows = platform::core::truncTo<std::int32_t>(double(Script::getSceneHeight()) / th);
    columns = platform::core::truncTo<std::int32_t>(double(Script::getSceneWidth()) / tw);
    return true;
}

// The collision of every tile, asked once per tile.
std::vector<std::uint8_t> collisions(std::int32_t rows, std::int32_t columns) {
    std::vector<std::uint8_t> solid;
    if (rows <= 0 || columns <= 0) return solid;
    solid.resize(std::size_t(rows) * std::size_t(columns));
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) solid[std::size_t(r) * columns + c] = AutoGraph::isCollisionAt(r, c);
    }
    return solid;
}

bool has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

bool AutoGraph::isCollisionAt(std::int32_t row, std::int32_t column) {
    auto* engine = com::quorbel::Engine::get();
    const auto layer = engine ? engine->getLayerById(-1, true) : nullptr;
    return Script::tileCollisionAt(row, column, layer);
}

void AutoGraph::generateGraph(const std::string& name, bool diagonal) {
    std::int32_t rows = 0, columns = 0, tw = 0, th = 0;
    const bool sized = sceneGrid(rows, columns, tw, th);
    AITools::createGraph(name, true);
    if (!sized) {
        TRACE_CLASS("AutoGraph", "AutoGraph.generateGraph: bad tile size " + intText(tw) + "x" + intText(th) + ".");
        return;
    }
    const auto solid = collisions(rows, columns);
    auto blocked = [&](std::int64_t r, std::int64_t c) {
        return r < 0 || c < 0 || r >= rows || c >= columns || solid[std::size_t(r) * columns + std::size_t(c)];
    };
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            if (!blocked(r, c)) AITools::addNode(name, r, c, "");
        }
    }
    struct Step {
        int dr, dc;
        double cost;
    };
    static constexpr Step steps[] = {{-1, 0, 1}, {1, 0, 1}, {0, -1, 1}, {0, 1, 1},
                                     {-1, -1, DIAGONAL_COST}, {1, -1, DIAGONAL_COST},
                                     {1, 1, DIAGONAL_COST}, {-1, 1, DIAGONAL_COST}};
    const int count = diagonal ? 8 : 4;
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            if (blocked(r, c)) continue;
            for (int i = 0; i < count; ++i) {
                const std::int64_t nr = std::int64_t(r) + steps[i].dr, nc = std::int64_t(c) + steps[i].dc;
                if (!blocked(nr, nc)) {
                    AITools::connectNode(name, r, c, std::int32_t(nr), std::int32_t(nc), steps[i].cost, "");
                }
            }
        }
    }
}

void AutoGraph::generateGraph2(const std::string& name, double reach) {
    std::int32_t rows = 0, columns = 0, tw = 0, th = 0;
    const bool sized = sceneGrid(rows, columns, tw, th);
    AITools::createGraph(name, true);
    if (!sized) {
        TRACE_CLASS("AutoGraph", "AutoGraph.generateGraph2: bad tile size " + intText(tw) + "x" + intText(th) + ".");
        return;
    }
    const auto graph = AITools::getGraph(name);
    if (!graph) return;
    const auto solid = collisions(rows, columns);
    auto at = [&](std::int32_t r, std::int32_t c) { return solid[std::size_t(r) * columns + std::size_t(c)] != 0; };
    for (std::int32_t r = 1; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            if (at(r, c) && !at(r - 1, c)) AITools::addNode(name, r - 1, c, "floor");
        }
    }
    auto floorAt = [&](std::int32_t r, std::int32_t c) {
        const GraphNode* n = graph->rawNodeAt(r, c);
        return n && has(n->name, "floor");
    };
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            GraphNode* node = graph->rawNodeAt(r, c);
            if (!node || !has(node->name, "floor")) continue;
            if (c > 0) {
                if (floorAt(r, c - 1)) {
                    AITools::connectNode(name, r, c, r, c - 1, 1, "walk");
                } else {
                    node->name += ",leftedge";
                }
            }
            if (c < columns - 1) {
                if (floorAt(r, c + 1)) {
                    AITools::connectNode(name, r, c, r, c + 1, 1, "walk");
                } else {
                    node->name += ",rightedge";
                }
            }
        }
    }
    if (std::isnan(reach)) return;
    const double ceiling = std::ceil(reach);
    if (ceiling < 0) return;
    // The window cut to the grid holds the same tiles that can hold nodes.
    const std::int64_t R = ceiling > double(rows) + double(columns) ? std::int64_t(rows) + columns : std::int64_t(ceiling);
    const double reach2 = reach * reach;
    auto jumps = [&](std::int32_t r, std::int32_t c, const char* other) {
        const std::int64_t r0 = std::max<std::int64_t>(0, r - R), r1 = std::min<std::int64_t>(rows - 1, r + R);
        const std::int64_t c0 = std::max<std::int64_t>(0, c - R), c1 = std::min<std::int64_t>(columns - 1, c + R);
        for (std::int64_t rr = r0; rr <= r1; ++rr) {
            for (std::int64_t cc = c0; cc <= c1; ++cc) {
                const std::int64_t d2 = (rr - r) * (rr - r) + (cc - c) * (cc - c);
                if (!(reach2 >= double(d2))) continue;
                const GraphNode* n = graph->rawNodeAt(std::int32_t(rr), std::int32_t(cc));
                if (n && has(n->name, other)) {
                    AITools::connectNode(name, r, c, std::int32_t(rr), std::int32_t(cc), std::sqrt(double(d2)), "jump");
                }
            }
        }
    };
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            const GraphNode* node = graph->rawNodeAt(r, c);
            if (!node) continue;
            if (has(node->name, "leftedge")) jumps(r, c, "rightedge");
            if (has(node->name, "rightedge")) jumps(r, c, "leftedge");
        }
    }
}

void AutoGraph::drawGraph(const std::shared_ptr<HashGraph>& graph, bool screenRelative) {
    if (!graph) {
        TRACE_CLASS("AutoGraph", "AutoGraph.drawGraph: graph is null.");
        return;
    }
    auto* engine = com::quorbel::Engine::get();
    auto g = engine ? engine->g : nullptr;
    if (!g) {
        TRACE_CLASS("AutoGraph", "AutoGraph.drawGraph: the engine has no drawing context.");
        return;
    }
    const std::int64_t tw = Script::getTileWidth(), th = Script::getTileHeight();
    const double sx = screenRelative ? Script::getScreenX() : 0;
    const double sy = screenRelative ? Script::getScreenY() : 0;
    const double radius = 2.0 * g->strokeSize;
    for (const auto& list : graph->bucket) {
        for (const auto& node : list) {
            const double x1 = double(tw * node->c) - sx + double(tw) * 0.5;
            const double y1 = double(th * node->r) - sy + double(th) * 0.5;
            for (const auto& con : node->connections) {
                const GraphNode* to = con ? con->to.get() : nullptr;
                if (!to) continue;
                const double x2 = double(tw * to->c) - sx + double(tw) * 0.5;
                const double y2 = double(th * to->r) - sy + double(th) * 0.5;
                g->drawLine(x1, y1, x2, y2);
                g->fillCircle(x1, y1, radius);
            }
        }
    }
}

// ==== Registry ====

AITools::State& AITools::state() {
    static State s;
    return s;
}

void AITools::resetStatics() { state() = State{}; }

std::shared_ptr<GraphContainer> AITools::getGraphContainer(const std::string& name) {
    for (const auto& container : state().graphs) {
        if (container && container->name == name) return container;
    }
    return nullptr;
}

std::shared_ptr<HashGraph> AITools::getGraph(const std::string& name) {
    auto container = getGraphContainer(name);
    return container ? container->graph : nullptr;
}

bool AITools::graphDefined(const std::string& name) { return getGraph(name) != nullptr; }

std::vector<std::string> AITools::graphList() {
    std::vector<std::string> names;
    for (const auto& container : state().graphs) names.push_back(container ? container->name : std::string());
    return names;
}

void AITools::createGraph(const std::string& name, bool force) {
    auto& st = state();
    if (getGraph(name)) {
        if (!force) {
            TRACE_CLASS("AITools", "AITools.createGraph: Cannot create AI Graph " + VStringUtils::quoted(name) +
                                       ". This map is already defined and creation was not forced.");
            return;
        }
        auto old = getGraphContainer(name);
        const auto at = std::find(st.graphs.begin(), st.graphs.end(), old);
        if (at != st.graphs.end()) {
            st.graphs.erase(at);
        } else {
            TRACE_CLASS("AITools", "AITools.createGraph: Old instance of AI Graph " + VStringUtils::quoted(name) +
                                       " not removed.");
        }
        if (old) old->destroy();
    }
    st.did_warn_autoDrawGraph = false;
    st.graphs.push_back(std::make_shared<GraphContainer>(name));
}

void AITools::deleteGraph(const std::string& name) {
    auto& st = state();
    if (!getGraph(name)) {
        TRACE_CLASS("AITools", "AITools.deleteGraph: " + formA(name));
        return;
    }
    st.did_warn_autoDrawGraph = false;
    auto old = getGraphContainer(name);
    if (const auto at = std::find(st.graphs.begin(), st.graphs.end(), old); at != st.graphs.end()) st.graphs.erase(at);
    if (old) old->destroy();
}

void AITools::addNode(const std::string& name, std::int32_t row, std::int32_t column, const std::string& nodeName) {
    auto graph = getGraph(name);
    if (!graph) {
        TRACE_CLASS("AITools", "AITools.addNode: " + formA(name));
        return;
    }
    graph->add(std::make_shared<GraphNode>(row, column, nodeName));
}

void AITools::deleteNode(const std::string& name, std::int32_t row, std::int32_t column) {
    auto graph = getGraph(name);
    if (!graph) {
        TRACE_CLASS("AITools", "AITools.deleteNode: " + formA(name));
        return;
    }
    auto node = graph->nodeAt(row, column);
    if (!node) {
        TRACE_CLASS("AITools",
                    "AITools.deleteNode: No node at row: " + intText(row) + " col:" + intText(column) + " defined.");
        return;
    }
    node->destroy();
    graph->remove(node);
}

void AITools::connectNode(const std::string& name, std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2,
                          double cost, const std::string& connectionName) {
    auto graph = getGraph(name);
    if (!graph) {
        TRACE_CLASS("AITools", "AITools.connectNode: " + formA(name));
        return;
    }
    graph->connect(r1, c1, r2, c2, cost, connectionName);
}

void AITools::deleteConnection(const std::string& name, std::int32_t r1, std::int32_t c1, std::int32_t r2,
                               std::int32_t c2) {
    auto graph = getGraph(name);
    if (!graph) {
        TRACE_CLASS("AITools", "AITools.deleteConnection: " + formA(name));
        return;
    }
    graph->disconnect(r1, c1, r2, c2);
}

Dynamic AITools::findPath(const std::string& name, std::int32_t sr, std::int32_t sc, std::int32_t gr, std::int32_t gc,
                          bool relative) {
    auto graph = getGraph(name);
    if (!graph) {
        TRACE_CLASS("AITools", "AITools.findPath: " + formA(name));
        return Dynamic();
    }
    return AStar::bestPath(graph, sr, sc, gr, gc, relative);
}

namespace {

Dynamic elementAt(const Dynamic& list, std::size_t i) {
    const auto a = list.getArray();
    return a && i < a->size() ? (*a)[i] : Dynamic();
}

Dynamic firstFour(const Dynamic& element) {
    return Dynamic::array({elementAt(element, 0), elementAt(element, 1), elementAt(element, 2), elementAt(element, 3)});
}

double direction(const Dynamic& from, const Dynamic& to) {
    return std::atan2(elementAt(to, 0).numberOrZero() - elementAt(from, 0).numberOrZero(),
                      elementAt(to, 1).numberOrZero() - elementAt(from, 1).numberOrZero());
}

}  // namespace

double AITools::pathCost(const Dynamic& path) {
    const auto list = path.getArray();
    if (!list) {
        TRACE_CLASS("AITools", "AITools.pathCost: path is null.");
        return 0;
    }
    double total = 0;
    for (const auto& element : *list) {
        const Dynamic cost = elementAt(element, 4);
        if (!cost.isNull()) total += cost.numberOrZero();
    }
    return total;
}

Dynamic AITools::mergePath(const Dynamic& path) {
    const auto list = path.getArray();
    DynamicArray out;
    if (!list || list->empty()) return Dynamic::array();
    const auto& p = *list;
    out.push_back(firstFour(p[0]));
    double stored = p.size() > 1 ? direction(p[0], p[1]) : 0;
    for (std::size_t i = 2; i < p.size(); ++i) {
        const double here = direction(p[i - 1], p[i]);
        if (std::fabs(here - stored) > 0.001) out.push_back(firstFour(p[i - 1]));
        stored = here;
    }
    out.push_back(firstFour(p.back()));
    return Dynamic::array(std::move(out));
}

void AITools::primCopy(const std::string& sourceName, const std::string& newName) {
    auto source = getGraph(sourceName);
    auto taken = getGraph(newName);
    if (!source) {
        TRACE_CLASS("AITools", "AITools.primCopy: " + formA(sourceName));
        return;
    }
    if (taken) {
        TRACE_CLASS("AITools",
                    "AITools.primCopy: Another graph is using the name " + VStringUtils::quoted(newName) + ".");
        return;
    }
    auto& st = state();
    st.did_warn_autoDrawGraph = false;
    auto container = std::make_shared<GraphContainer>(newName);
    st.graphs.push_back(container);
    container->graph->norm = source->norm;
    PrimCopy::doPrimCopy(source, container->graph);
}

Dynamic AITools::exportGraph(const std::string& name) {
    auto graph = getGraph(name);
    if (!graph) {
        TRACE_CLASS("AITools", "AITools.exportGraph: " + formA(name));
        return Dynamic();
    }
    return graph->toArray();
}

Dynamic AITools::exportNode(const std::string& name, std::int32_t row, std::int32_t column) {
    auto graph = getGraph(name);
    if (!graph) {
        TRACE_CLASS("AITools", "AITools.exportNode: " + formA(name));
        return Dynamic();
    }
    const GraphNode* node = graph->rawNodeAt(row, column);
    if (!node) {
        TRACE_CLASS("AITools", "AITools.exportNode: " + formB(row, column, name));
        return Dynamic();
    }
    return node->toArray();
}

void AITools::setNorm(const std::string& name, std::int32_t norm) {
    auto graph = getGraph(name);
    if (!graph) {
        TRACE_CLASS("AITools", "AITools.setNorm: " + formA(name));
        return;
    }
    graph->norm = norm;
}

void AITools::autoGraph(const std::string& name, bool diagonal) { AutoGraph::generateGraph(name, diagonal); }

void AITools::autoGraph2(const std::string& name, double reach) { AutoGraph::generateGraph2(name, reach); }

void AITools::autoDrawGraph(const std::string& name, bool screenRelative) {
    auto graph = getGraph(name);
    if (graph) {
        AutoGraph::drawGraph(graph, screenRelative);
        return;
    }
    auto& st = state();
    if (st.did_warn_autoDrawGraph) return;
    TRACE_CLASS("AITools", "AITools.autoDrawGraph: " + formA(name));
    st.did_warn_autoDrawGraph = true;
}

bool AITools::isNodeAt(const std::string& name, std::int32_t row, std::int32_t column) {
    auto graph = getGraph(name);
    if (!graph) {
        TRACE_CLASS("AITools", "AITools.isNodeAt: " + formA(name));
        return false;
    }
    return graph->rawNodeAt(row, column) != nullptr;
}

std::string AITools::getNodeName(const std::string& name, std::int32_t row, std::int32_t column) {
    auto graph = getGraph(name);
    if (!graph) {
        TRACE_CLASS("AITools", "AITools.getNodeName: " + formA(name));
        return "";
    }
    const GraphNode* node = graph->rawNodeAt(row, column);
    if (!node) {
        TRACE_CLASS("AITools", "AITools.getNodeName: " + formB(row, column, name));
        return "";
    }
    return node->name;
}

void AITools::setNodeName(const std::string& name, std::int32_t row, std::int32_t column, const std::string& newName) {
    auto graph = getGraph(name);
    if (!graph) {
        TRACE_CLASS("AITools", "AITools.setNodeName: " + formA(name));
        return;
    }
    GraphNode* node = graph->rawNodeAt(row, column);
    if (!node) {
        TRACE_CLASS("AITools", "AITools.setNodeName: " + formB(row, column, name));
        return;
    }
    node->name = newName;
}

bool AITools::isConnectionAt(const std::string& name, std::int32_t r1, std::int32_t c1, std::int32_t r2,
                             std::int32_t c2) {
    auto graph = getGraph(name);
    if (!graph) {
        TRACE_CLASS("AITools", "AITools.isConnectionAt: " + formA(name));
        return false;
    }
    const GraphNode* first = graph->rawNodeAt(r1, c1);
    if (!first) {
        TRACE_CLASS("AITools", "AITools.isConnectionAt: " + formB(r1, c1, name));
        return false;
    }
    if (!graph->rawNodeAt(r2, c2)) {
        TRACE_CLASS("AITools", "AITools.isConnectionAt: " + formB(r2, c2, name));
        return false;
    }
    return first->getConnectionTo(r2, c2) != nullptr;
}

// The connection commands share their lookups; each trace names its own command.
#define AITOOLS_CONNECTION_OR_RETURN(op, result)                                          \
    auto graph = getGraph(name);                                                          \
    if (!graph) {                                                                         \
        TRACE_CLASS("AITools", "AITools." op ": " + formA(name));                         \
        return result;                                                                    \
    }                                                                                     \
    const GraphNode* first = graph->rawNodeAt(r1, c1);                                    \
    if (!first) {                                                                         \
        TRACE_CLASS("AITools", "AITools." op ": " + formB(r1, c1, name));                 \
        return result;                                                                    \
    }                                                                                     \
    if (!graph->rawNodeAt(r2, c2)) {                                                      \
        TRACE_CLASS("AITools", "AITools." op ": " + formB(r2, c2, name));                 \
        return result;                                                                    \
    }                                                                                     \
    auto con = first->getConnectionTo(r2, c2);                                            \
    if (!con) {                                                                           \
        TRACE_CLASS("AITools", "AITools." op ": " + formC(r1, c1, r2, c2, name));         \
        return result;                                                                    \
    }

std::string AITools::getConnectionName(const std::string& name, std::int32_t r1, std::int32_t c1, std::int32_t r2,
                                       std::int32_t c2) {
    AITOOLS_CONNECTION_OR_RETURN("getConnectionName", "")
    return con->name;
}

void AITools::setConnectionName(const std::string& name, std::int32_t r1, std::int32_t c1, std::int32_t r2,
                                std::int32_t c2, const std::string& newName) {
    AITOOLS_CONNECTION_OR_RETURN("setConnectionName", )
    con->name = newName;
}

void AITools::setConnectionCost(const std::string& name, std::int32_t r1, std::int32_t c1, std::int32_t r2,
                                std::int32_t c2, double cost) {
    AITOOLS_CONNECTION_OR_RETURN("setConnectionCost", )
    con->cost = cost;
    con->noteLinksChanged();
}

#undef AITOOLS_CONNECTION_OR_RETURN

// ==== Registration ====

namespace {

// A field whose write by name also tells the searches' copies.
template <class T, class F>
void notedField(platform::core::ClassBuilder<T>& c, const char* name, F T::*member) {
    c.classInfo().addField(
        name, [member](platform::core::Object& o) { return platform::core::toDynamic(static_cast<T&>(o).*member); },
        [member](platform::core::Object& o, const Dynamic& v) {
            static_cast<T&>(o).*member = platform::core::fromDynamic<F>(v);
            static_cast<T&>(o).noteLinksChanged();
        });
}

// A working value of the search reached by name as the plain value (the parent as the tile).
template <class T, int Slot>
void searchField(platform::core::ClassBuilder<GraphNode>& c, const char* name,
                 SearchField<GraphNode, T, Slot> GraphNode::*member) {
    c.classInfo().addField(
        name,
        [member](platform::core::Object& o) {
            const auto v = (static_cast<GraphNode&>(o).*member).value();
            if constexpr (Slot == 2) return Dynamic(v.lock());
            else return platform::core::toDynamic(v);
        },
        [member](platform::core::Object& o, const Dynamic& v) {
            if constexpr (Slot == 2) static_cast<GraphNode&>(o).*member = NodeLink(v.getObjectAs<GraphNode>());
            else static_cast<GraphNode&>(o).*member = platform::core::fromDynamic<T>(v);
        });
}

}  // namespace

ORVINT_REGISTER_CLASS(GraphConnection, "GraphConnection", platform::core::Object) {
    c.constructor<std::shared_ptr<GraphNode>, double, std::string>();
    // The target and the cost are what the searches' copies hold: a write tells them.
    c.classInfo().addField(
        "to", [](platform::core::Object& o) { return Dynamic(static_cast<GraphConnection&>(o).to.lock()); },
        [](platform::core::Object& o, const Dynamic& v) {
            auto& con = static_cast<GraphConnection&>(o);
            con.to = v.getObjectAs<GraphNode>();
            con.noteLinksChanged();
        });
    notedField(c, "cost", &GraphConnection::cost);
    c.field("name", &GraphConnection::name);
    c.method("destroy", &GraphConnection::destroy);
}

ORVINT_REGISTER_CLASS(GraphNode, "GraphNode", platform::core::Object) {
    c.constructor<std::int32_t, std::int32_t, std::string>();
    notedField(c, "r", &GraphNode::r);
    notedField(c, "c", &GraphNode::c);
    c.field("name", &GraphNode::name);
    notedField(c, "connections", &GraphNode::connections);
    searchField(c, "g", &GraphNode::g);
    searchField(c, "f", &GraphNode::f);
    searchField(c, "parent", &GraphNode::parent);
    searchField(c, "activeConnection", &GraphNode::activeConnection);
    c.field("pcost", &GraphNode::pcost)
        .field("pedge", &GraphNode::pedge)
        .method("getConnectionTo", &GraphNode::getConnectionTo)
        .method("deleteConnectionTo", &GraphNode::deleteConnectionTo)
        .method("destroy", &GraphNode::destroy)
        .method("toArray", &GraphNode::toArray);
}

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

ORVINT_REGISTER_CLASS(GraphContainer, "GraphContainer", platform::core::Object) {
    c.constructor<std::string>()
        .field("graph", &GraphContainer::graph)
        .field("name", &GraphContainer::name)
        .method("destroy", &GraphContainer::destroy);
}

ORVINT_STATIC_STATE(AStar, "AStar");
ORVINT_REGISTER_STATICS(AStar, "AStar") {
    c.staticMethod("costEstimate", &AStar::costEstimate)
        .staticMethod("getLowestF", &AStar::getLowestF)
        .staticMethod("bestPath", &AStar::bestPath)
        .staticMethod("pathToArray", &AStar::pathToArray);
}

ORVINT_STATIC_STATE(PrimCopy, "PrimCopy");
ORVINT_REGISTER_STATICS(PrimCopy, "PrimCopy") {
    c.staticMethod("doPrimCopy", &PrimCopy::doPrimCopy)
        .staticMethod("minpCost", &PrimCopy::minpCost)
        .staticMethod("minCostEdge", &PrimCopy::minCostEdge)
        .staticMethod("nodesCopy", &PrimCopy::nodesCopy);
}

ORVINT_REGISTER_STATICS(AutoGraph, "AutoGraph") {
    c.staticMethod("isCollisionAt", &AutoGraph::isCollisionAt)
        .staticMethod("generateGraph", &AutoGraph::generateGraph)
        .staticMethod("generateGraph2", &AutoGraph::generateGraph2)
        .staticMethod("drawGraph", &AutoGraph::drawGraph);
}

ORVINT_STATIC_STATE(AITools, "AITools");
ORVINT_REGISTER_STATICS(AITools, "AITools") {
    c.staticProperty(
         "graphs", [] { return AITools::state().graphs; }, nullptr)
        .staticProperty(
            "did_warn_autoDrawGraph", [] { return AITools::state().did_warn_autoDrawGraph; },
            +[](bool v) { AITools::state().did_warn_autoDrawGraph = v; })
        .staticMethod("getGraph", &AITools::getGraph)
        .staticMethod("graphDefined", &AITools::graphDefined)
        .staticMethod("getGraphContainer", &AITools::getGraphContainer)
        .staticMethod("graphList", &AITools::graphList)
        .staticMethod("createGraph", &AITools::createGraph)
        .staticMethod("deleteGraph", &AITools::deleteGraph)
        .staticMethod("addNode", &AITools::addNode)
        .staticMethod("deleteNode", &AITools::deleteNode)
        .staticMethod("connectNode", &AITools::connectNode)
        .staticMethod("deleteConnection", &AITools::deleteConnection)
        .staticMethod("findPath", &AITools::findPath)
        .staticMethod("pathCost", &AITools::pathCost)
        .staticMethod("mergePath", &AITools::mergePath)
        .staticMethod("primCopy", &AITools::primCopy)
        .staticMethod("exportGraph", &AITools::exportGraph)
        .staticMethod("exportNode", &AITools::exportNode)
        .staticMethod("setNorm", &AITools::setNorm)
        .staticMethod("autoGraph", &AITools::autoGraph)
        .staticMethod("autoGraph2", &AITools::autoGraph2)
        .staticMethod("autoDrawGraph", &AITools::autoDrawGraph)
        .staticMethod("isNodeAt", &AITools::isNodeAt)
        .staticMethod("getNodeName", &AITools::getNodeName)
        .staticMethod("setNodeName", &AITools::setNodeName)
        .staticMethod("isConnectionAt", &AITools::isConnectionAt)
        .staticMethod("getConnectionName", &AITools::getConnectionName)
        .staticMethod("setConnectionName", &AITools::setConnectionName)
        .staticMethod("setConnectionCost", &AITools::setConnectionCost);
}
