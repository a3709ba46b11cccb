// `AStar`: the A* search over a tile graph, over its compact copy where it can and over the
// tiles themselves where it cannot, and its registration.
#include "isometric/nav/AStar.h"

#include "isometric/nav/GraphConnection.h"
#include "isometric/nav/SearchOpenSet.h"
#include "isometric/nav/TileGraphIndex.h"
#include "isometric/nav/TileGraphInternal.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

using platform::core::Dynamic;
using platform::core::DynamicArray;

AStar::State& AStar::state() {
    static State s;
    return s;
}

// The counters survive: nodes and copies keep the stamps and numbers of earlier searches.
void AStar::resetStatics() {
    platform::core::resetKeeping(state(), &State::lastSearch, &State::searchSeq, &State::linkGeneration);
}

namespace {

// The Euclidean estimate where a sum of squares needs more than a double's 53 bits: each square
// fits 64 unsigned bits, their sum may need one more.
[[gnu::noinline]] double wideEuclidean(std::uint64_t ur, std::uint64_t uc) {
    const unsigned __int128 sum = static_cast<unsigned __int128>(ur * ur) + (uc * uc);
    return std::sqrt(static_cast<double>(sum));
}

// The estimate of one of the four norms, inlined where the copy's search takes it.
template <int Norm>
[[gnu::always_inline]] inline double estimateBy(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2) {
    // 64-bit differences: a 32-bit square overflows past a difference of 46340.
    const std::int64_t dr = std::int64_t(r1) - r2;
    const std::int64_t dc = std::int64_t(c1) - c2;
    if constexpr (Norm == 2) {
        const auto ur = static_cast<std::uint64_t>(dr < 0 ? -dr : dr),
                   uc = static_cast<std::uint64_t>(dc < 0 ? -dc : dc);
        // Below 2^26 each square and their sum are exact in a double: the same sum, without the
        // wide integers.
        if (ur < (1u << 26) && uc < (1u << 26)) {
            const double x = double(ur), y = double(uc);
            return std::sqrt(x * x + y * y);
        }
        return wideEuclidean(ur, uc);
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
        TRACE_CLASS("AStar", "AStar.costEstimate: unsupported heuristic: " + std::to_string(norm) + ".");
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
        TRACE_CLASS("AStar", "AStar.pathToArray: the parent links of (" + std::to_string(node->r) + "," +
                                 std::to_string(node->c) + ") run in a loop. Returning empty array.");
        return Dynamic::array();
    }
    for (; node; node = node->parent.get()) {
        const GraphNode* parent = node->parent.get();
        if (parent) {
            const GraphConnection* via = node->activeConnection.get();
            Dynamic conName, conCost;
            if (via) {
                conName = Dynamic(via->name);
                conCost = Dynamic(via->cost);
            }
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

Dynamic AStar::pathToArray(const std::shared_ptr<GraphNode>& node, bool relative) {
    return pathOf(node.get(), relative);
}

namespace {

// The first 96 bytes of an object (a tile's or a connection's name lies in them).
inline void prefetchObject(const void* p) {
    const char* at = static_cast<const char*>(p);
    __builtin_prefetch(at);
    __builtin_prefetch(at + 48);
    __builtin_prefetch(at + 95);
}

// pathOf from the copy's records: the same entries, the tiles' names read from the tiles.
Dynamic recordedTilePath(const TileGraphIndex& ix, std::int32_t goal, bool relative) {
    // A first walk counts the entries and asks for the tiles and connections they read, which lie
    // scattered through memory: their loads then overlap instead of waiting one by one.
    std::size_t length = 0;
    for (std::int32_t n = goal; n >= 0; n = ix.record[std::size_t(n)].parent) {
        ++length;
        prefetchObject(ix.nodes[std::size_t(n)]);
        if (ix.record[std::size_t(n)].parent >= 0) prefetchObject(ix.link[ix.record[std::size_t(n)].via].get());
    }
    // Filled from the end, each entry's values moved in (a list of values would be copied).
    DynamicArray out(relative ? length - 1 : length);
    std::size_t at = out.size();
    for (std::int32_t n = goal; n >= 0;) {
        const auto& rec = ix.record[std::size_t(n)];
        const auto& here = ix.place[std::size_t(n)];
        const GraphNode& node = *ix.nodes[std::size_t(n)];
        DynamicArray entry;
        if (rec.parent >= 0) {
            const auto& from = ix.place[std::size_t(rec.parent)];
            const GraphConnection& via = *ix.link[rec.via];
            entry.reserve(5);
            if (relative) {
                entry.emplace_back(std::int64_t(here.r) - from.r);
                entry.emplace_back(std::int64_t(here.c) - from.c);
            } else {
                entry.emplace_back(here.r);
                entry.emplace_back(here.c);
            }
            entry.emplace_back(node.name);
            entry.emplace_back(via.name);
            entry.emplace_back(via.cost);
        } else if (!relative) {
            entry.reserve(4);
            entry.emplace_back(here.r);
            entry.emplace_back(here.c);
            entry.emplace_back(node.name);
            entry.emplace_back("start");
        }
        if (!entry.empty()) out[--at] = Dynamic::array(std::move(entry));
        n = rec.parent;
    }
    return Dynamic::array(std::move(out));
}

// The search of bestPath over the copy, after its reset: the same expansions, ties and fields.
// The tiles the copy stands for read their fields from its records; the others it reached are
// written when it ends.
template <int Norm>
Dynamic indexedTileSearch(TileGraphIndex& ix, std::int32_t s, std::int32_t gr, std::int32_t gc, bool relative) {
    auto& st = AStar::state();
    const std::uint32_t open = ix.results, closed = open + 1;
    ix.reached.clear();
    auto finish = [&ix] {
        for (std::int32_t n : ix.reached) ix.nodes[std::size_t(n)]->writeSearch(tilegraph_detail::recordValues(ix, n));
    };
    SearchOpenSet<AStar::IndexEntry> heap(st.indexHeap);
    auto* rec = ix.record.data();
    const auto* place = ix.place.data();
    const auto* first = ix.first.data();
    const auto* edge = ix.edge.data();
    const double* const costs = ix.costs.data();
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
    heap.push({SearchHeap::rank(rec[s].f), rec[s].order, s});
    while (!heap.empty()) {
        const std::int32_t cur = heap.pop().node;
        auto& rc = rec[cur];
        // A tile closed since. An entry left behind by a later improvement needs no test of its
        // own: the improvement's entry has a lower f, or the same f and order, and so comes out
        // first and closes the tile.
        if (rc.stamp != open) continue;
        if (isGoal(cur)) {
            finish();
            return recordedTilePath(ix, cur, relative);
        }
        rc.stamp = closed;
        ++st.expansions;
        const double base = rc.g;
        for (std::uint32_t e = first[cur], end = first[cur + 1]; e < end; ++e) {
            const std::int32_t next = edge[e].target;
            auto& nx = rec[next];
            if (nx.stamp == closed) continue;
            const bool seen = nx.stamp == open;
            const double cost = base + costs[edge[e].cost];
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
            heap.push(AStar::IndexEntry{SearchHeap::rank(nx.f), nx.order, next});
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
            case 2: return indexedTileSearch<2>(*ix, s, gr, gc, relative);
            case 1: return indexedTileSearch<1>(*ix, s, gr, gc, relative);
            case 0: return indexedTileSearch<0>(*ix, s, gr, gc, relative);
            default: return indexedTileSearch<-1>(*ix, s, gr, gc, relative);
            }
        }
    }
    const OverNodes overNodes;
    const auto start = graph->nodeAt(sr, sc);
    if (!start) {
        TRACE_CLASS("AStar", "Warning: There is no node at (" + std::to_string(sr) + "," + std::to_string(sc) +
                                 "). Returning empty array.");
        return Dynamic::array();
    }
    if (!graph->rawNodeAt(gr, gc)) {
        TRACE_CLASS("AStar", "Warning: There is no node at (" + std::to_string(gr) + "," + std::to_string(gc) +
                                 "). Returning empty array.");
        return Dynamic::array();
    }
    const std::uint64_t stamp = ++st.lastSearch;
    tilegraph_detail::PooledHeap<Entry> pooled(st.spareHeaps);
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

ORVINT_STATIC_STATE(AStar, "AStar");
ORVINT_REGISTER_STATICS(AStar, "AStar") {
    c.staticMethod("costEstimate", &AStar::costEstimate)
        .staticMethod("getLowestF", &AStar::getLowestF)
        .staticMethod("bestPath", &AStar::bestPath)
        .staticMethod("pathToArray", &AStar::pathToArray);
}
