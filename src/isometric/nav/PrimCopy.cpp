// `PrimCopy`: the minimum-spanning copy of a tile graph, and its registration.
#include "isometric/nav/PrimCopy.h"

#include "isometric/nav/GraphConnection.h"
#include "isometric/nav/TileGraphInternal.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <limits>

// Builds a minimum-spanning copy of a tile graph by Prim's algorithm, with a heap of candidates
// keyed by the cheapest link known to each. A tile taken from the heap is added to the
// destination, joined to the tile it was reached from, and then offers its own links to the tiles
// still waiting. The working values stay in the source's tiles, and a stamp per copy tells which
// tiles are its candidates.
PrimCopy::State& PrimCopy::state() {
    static State s;
    return s;
}

// lastCopy is named as the member to keep: if stamps began again, a tile marked by an earlier copy
// could pass for a current candidate with its old slots.
void PrimCopy::resetStatics() { platform::core::resetKeeping(state(), &State::lastCopy); }

// The first of equal costs wins, and null entries are passed over. Tiles at infinite cost still
// qualify, so a list of unreached tiles gives its first.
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
    // Only a cost below infinity can win, so a tile whose links all cost infinity gives null, as
    // does one with no links.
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
    // Gathered first, since source and destination may be one graph and add would grow the lists
    // being walked.
    std::vector<std::shared_ptr<GraphNode>> all;
    for (const auto& list : source->bucket) all.insert(all.end(), list.begin(), list.end());
    for (const auto& node : all) destination->add(std::make_shared<GraphNode>(node->r, node->c, node->name));
}

namespace {

// The library heap puts its greatest entry in front, so ordering by "later" brings out the lowest
// key, then the lowest slot: of key 2 at slots 5 and 3, slot 3 comes first.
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
    tilegraph_detail::PooledHeap<Entry> pooled(st.spareHeaps);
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
            // Tiles without links of their own are no candidates and do not appear in the
            // destination, even when another tile links to them.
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
        // Entries are never re-keyed in place, only pushed again. A tile queued at infinity, 5 and
        // 2 is copied at 2 and its slot erased, so the other two entries are dropped here.
        if (at == slots.end() || top.key != u->pcost) continue;  // taken, or keyed lower since
        slots.erase(at);

        destination->add(std::make_shared<GraphNode>(u->r, u->c, u->name));
        // Null for the tile that starts each separate part, which is copied without a link.
        if (u->pedge) {
            if (const GraphNode* t = u->pedge->to.get()) {
                // connect needs both ends filed: u was just added, and t was copied before it
                // offered its link. Both directions get the cost of u's link to t, even where t's
                // link to u, which set the key, costs something else.
                destination->connect(u->r, u->c, t->r, t->c, u->pedge->cost, u->pedge->name);
                destination->connect(t->r, t->c, u->r, u->c, u->pedge->cost, u->pedge->name);
            }
        }
        for (const auto& e : u->connections) {
            GraphNode* v = e ? e->to.get() : nullptr;
            // Tiles with no slots left are already copied. An equal cost changes nothing, so the
            // earlier link is kept.
            if (!v || v->primStamp != stamp || v->primSlots.empty() || !(v->pcost > e->cost)) continue;
            v->pcost = e->cost;
            v->pedge = v->getConnectionTo(u->r, u->c);
            // Each listing not yet taken needs its own entry at the new key.
            for (const auto slot : v->primSlots) {
                heap.push_back({v->pcost, slot, v});
                std::push_heap(heap.begin(), heap.end(), LaterCandidate{});
            }
        }
    }
}

ORVINT_STATIC_STATE(PrimCopy, "PrimCopy");
ORVINT_REGISTER_STATICS(PrimCopy, "PrimCopy") {
    c.staticMethod("doPrimCopy", &PrimCopy::doPrimCopy)
        .staticMethod("minpCost", &PrimCopy::minpCost)
        .staticMethod("minCostEdge", &PrimCopy::minCostEdge)
        .staticMethod("nodesCopy", &PrimCopy::nodesCopy);
}
