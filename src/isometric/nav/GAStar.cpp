#include "isometric/nav/GAStar.h"

#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenGraphIndex.h"
#include "isometric/nav/GenNode.h"
#include "isometric/nav/SearchHeap.h"
#include "isometric/core/IsoErrors.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Function.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_set>

using platform::core::Dynamic;
using platform::core::DynamicArray;

GAStar::State& GAStar::state() {
    static State s;
    return s;
}

// The counters survive: nodes and copies keep the numbers of earlier searches.
void GAStar::resetStatics() {
    platform::core::resetKeeping(state(), &State::searches, &State::searchSeq, &State::linkGeneration);
}

namespace {

// Ownership by control block: no reference count is touched, and a live graph's block is never
// shared with another object.
bool ownedBy(const GenNode& node, const std::shared_ptr<GenGraph>& graph) {
    return !node.owner.owner_before(graph) && !graph.owner_before(node.owner);
}

std::string mismatch(const std::shared_ptr<GenGraph>& graph, const GenNode& node) {
    auto other = node.owner.lock();
    return "PF Graph Mismatch. " + graph->name + "," + (other ? other->name : std::string());
}

// Null arguments end the search before it starts, traced, without an error: the draw stack's
// error state would end play, and the brains read null as no path.
bool argumentsPresent(const char* op, const std::shared_ptr<GenGraph>& graph, const std::shared_ptr<GenNode>& start,
                      const std::shared_ptr<GenNode>& goal, bool hasCost) {
    const char* missing = !graph ? "graph" : !start ? "start node" : !goal ? "goal node" : !hasCost ? "cost function" : nullptr;
    if (!missing) return true;
    TRACE_CLASS("GAStar", std::string(op) + ": no " + missing + "; no path");
    return false;
}

// Min-heap order on (f, order of first entry): the node a scan of the open list in insertion
// order would pick, the first of the lowest f.
bool heapAfter(const GAStar::HeapEntry& a, const GAStar::HeapEntry& b) {
    return a.f > b.f || (a.f == b.f && a.order > b.order);
}

// Hands out the shared heap, or a fresh one to a search started inside another.
class HeapLease {
public:
    HeapLease() : shared(!GAStar::state().heapBusy) {
        if (shared) GAStar::state().heapBusy = true;
        heap().clear();
    }
    ~HeapLease() {
        heap().clear();
        if (shared) GAStar::state().heapBusy = false;
    }
    HeapLease(const HeapLease&) = delete;
    HeapLease& operator=(const HeapLease&) = delete;
    std::vector<GAStar::HeapEntry>& heap() { return shared ? GAStar::state().heap : own; }

private:
    bool shared;
    std::vector<GAStar::HeapEntry> own;
};

template <class Estimate>
double estimate(Estimate& h, const GenNode& node, const GenNode& goal) {
    const double v = h(node, goal);
    return std::isnan(v) ? 0 : v;
}

// The search of bestPathSteps after its checks, for any estimate h(node, goal).
template <class Estimate>
GAStep::Path search(const std::shared_ptr<GenGraph>& graph, const std::shared_ptr<GenNode>& start,
                    const std::shared_ptr<GenNode>& goal, Estimate&& h) {
    auto& st = GAStar::state();
    // Counted here and written through: an estimate that runs a search of its own rewrites the
    // shared counter, and this search's cap must not follow it.
    std::int32_t selections = 0;
    st.safety = 0;
    graph->resetVAStar();
    const std::uint64_t mark = ++st.searches;
    HeapLease lease;
    auto& heap = lease.heap();
    std::uint32_t entered = 0;

    start->g = 0;
    start->f = estimate(h, *start, *goal);
    start->searchMark = mark, start->searchOrder = entered++, start->searchVersion = 0, start->searchClosed = false;
    heap.push_back({start->f, start->searchOrder, 0, start.get()});

    for (;;) {
        // Stale entries (an older f of an improved node, or a node already expanded) are no
        // selection: they neither count in `safety` nor stand in the open set.
        while (!heap.empty()) {
            const auto& top = heap.front();
            if (!top.node->searchClosed && top.version == top.node->searchVersion) break;
            std::pop_heap(heap.begin(), heap.end(), heapAfter);
            heap.pop_back();
        }
        if (heap.empty()) return GAStep::Path(std::in_place);
        st.safety = ++selections;
        if (selections > GAStar::MAX_SAFETY) {
            IsoErrors::report("PF00", "Max PF cycles exceeded.");
            return std::nullopt;
        }
        GenNode& current = *heap.front().node;
        if (!ownedBy(current, graph)) {
            IsoErrors::report("PF04", "Connection graph mismatch.");
            return GAStep::Path(std::in_place);
        }
        if (&current == goal.get()) return GAStar::pathToStepArray(goal);
        std::pop_heap(heap.begin(), heap.end(), heapAfter);
        heap.pop_back();
        current.searchClosed = true;
        // One reference per expansion, for the parent links written below.
        const auto self = std::static_pointer_cast<GenNode>(current.shared_from_this());
        for (const auto& con : current.connections) {
            GenNode* next = con ? con->to.get() : nullptr;
            if (!next) continue;
            const bool reached = next->searchMark == mark;
            if (reached && next->searchClosed) continue;
            if (!ownedBy(*next, graph)) {
                IsoErrors::report("PF05", "Connection graph mismatch.");
                return GAStep::Path(std::in_place);
            }
            const double g = current.g + con->cost;
            // A NaN cost leads nowhere, like a connection without target.
            if (std::isnan(g)) continue;
            if (reached && g >= next->g) continue;
            const double f = estimate(h, *next, *goal) + g;
            // An infinite estimate against an infinite cost has no place in the order either.
            if (std::isnan(f)) continue;
            if (!reached) {
                next->searchMark = mark, next->searchOrder = entered++, next->searchVersion = 0;
                next->searchClosed = false;
            } else {
                ++next->searchVersion;
            }
            next->parent = self;
            next->activeConnection = con;
            next->g = g;
            next->f = f;
            heap.push_back({f, next->searchOrder, next->searchVersion, next});
            std::push_heap(heap.begin(), heap.end(), heapAfter);
        }
    }
}

// ---- the search over the graph's compact copy ----

using Place = GenGraphIndex::Place;

// The six cost functions over the copy, each the very expression of its function; the sector
// estimate reads the nodes' sectors, which the copy does not hold.
struct DijkstraOf {
    double operator()(const GenGraphIndex&, std::int32_t, std::int32_t) const { return 0; }
};
struct EuclideanOf {
    double operator()(const GenGraphIndex& ix, std::int32_t n, std::int32_t t) const {
        const Place &a = ix.place[std::size_t(n)], &b = ix.place[std::size_t(t)];
        return GAStar::rootOfSquares(GAStar::span(a.r, b.r), GAStar::span(a.c, b.c));
    }
};
struct TaxicabOf {
    double operator()(const GenGraphIndex& ix, std::int32_t n, std::int32_t t) const {
        const Place &a = ix.place[std::size_t(n)], &b = ix.place[std::size_t(t)];
        return std::abs(double(std::int64_t(a.r) - b.r)) + std::abs(double(std::int64_t(a.c) - b.c));
    }
};
struct InfinityOf {
    double operator()(const GenGraphIndex& ix, std::int32_t n, std::int32_t t) const {
        const Place &a = ix.place[std::size_t(n)], &b = ix.place[std::size_t(t)];
        return std::max(std::abs(double(std::int64_t(a.r) - b.r)), std::abs(double(std::int64_t(a.c) - b.c)));
    }
};
struct MapOf {
    double operator()(const GenGraphIndex& ix, std::int32_t n, std::int32_t t) const {
        const Place &a = ix.place[std::size_t(n)], &b = ix.place[std::size_t(t)];
        if (!a.cell || !b.cell) return 0;
        return GAStar::rootOfSquares(GAStar::span(a.gridr, b.gridr), GAStar::span(a.gridc, b.gridc),
                                     GAStar::span(a.gridl, b.gridl));
    }
};
struct SectorOf {
    double operator()(const GenGraphIndex& ix, std::int32_t n, std::int32_t t) const {
        return GAStar::cfSector(*ix.nodes[std::size_t(n)], *ix.nodes[std::size_t(t)]);
    }
};

// The first 96 bytes of an object and, for one made by make_shared, the reference counts just
// before it.
inline void prefetchGraphObject(const void* p) {
    const char* at = static_cast<const char*>(p);
    __builtin_prefetch(at - 16);
    __builtin_prefetch(at + 40);
    __builtin_prefetch(at + 88);
}

// The steps from the copy's records, as pathToStepArray gives them from the fields.
GAStep::Path recordPath(const GenGraphIndex& ix, std::int32_t goal) {
    auto& safety = GAStar::state().safety;
    safety = 0;
    std::vector<std::shared_ptr<GAStep>> steps;
    // A first walk counts the steps and asks for the nodes and connections the steps read, which
    // lie scattered through memory: their loads then overlap instead of waiting one by one.
    std::size_t length = 0;
    for (std::int32_t n = goal; n >= 0 && length <= std::size_t(GAStar::MAX_SAFETY); n = ix.record[std::size_t(n)].parent) {
        ++length;
        prefetchGraphObject(ix.nodes[std::size_t(n)]);
        if (ix.record[std::size_t(n)].parent >= 0) prefetchGraphObject(ix.link[ix.record[std::size_t(n)].via].get());
    }
    steps.reserve(length);
    for (std::int32_t n = goal; n >= 0;) {
        if (++safety > GAStar::MAX_SAFETY) {
            IsoErrors::report("PF01", "Max PF cycles exceeded.");
            return std::nullopt;
        }
        const auto& rec = ix.record[std::size_t(n)];
        auto node = ix.weak[std::size_t(n)].lock();
        if (rec.parent >= 0) {
            const auto& con = ix.link[rec.via];
            steps.push_back(std::make_shared<GAStep>(std::move(node), con->name, con->cost));
        } else {
            steps.push_back(std::make_shared<GAStep>(std::move(node), "start", 0));
        }
        n = rec.parent;
    }
    std::reverse(steps.begin(), steps.end());
    return steps;
}

// The search of `search` over the copy: the same selections, ties, reports and fields, with the
// reset a new stamp. The nodes the copy holds for the graph read their fields from its records;
// the others it reached are written when it ends, and the list's nodes of other graphs are
// cleared first, as the full reset did.
//
// As a replay it is the expansion a search answered by the copy's parts left for later (only the
// graph's own nodes, no goal, no report, no cap in reach): it fills the records with that
// search's stamps and touches nothing else, whatever ran since.
// Out of line with everything it calls inlined: otherwise the heap's pushes came out as calls.
template <bool Replay, class Estimate>
[[gnu::noinline, gnu::flatten]] GAStep::Path indexedSearch(GenGraphIndex& ix, std::int32_t s, std::int32_t t, const Estimate& h) {
    auto& st = GAStar::state();
    std::uint32_t open = ix.results;
    if constexpr (!Replay) {
        st.safety = 0;
        ix.deferred = nullptr;
        ix.resultsSeq = ++st.searchSeq;
        open = ix.nextStamp();
        ix.results = open;
        for (GenNode* n : ix.strangers) n->writeSearch({});
        ix.reached.clear();
        ix.busy = true;
    }
    const std::uint32_t closed = open + 1;
    // The nodes the copy does not hold the fields of get their values; then the copy is free.
    auto finish = [&ix] {
        if constexpr (!Replay) {
            for (std::int32_t n : ix.reached) {
                const auto& rec = ix.record[std::size_t(n)];
                GenNode::SearchValues v;
                v.g = rec.g;
                v.f = rec.f;
                if (rec.parent >= 0) {
                    v.parent = ix.weak[std::size_t(rec.parent)];
                    v.step = ix.link[rec.via];
                }
                ix.nodes[std::size_t(n)]->writeSearch(v);
            }
            ix.busy = false;
        }
    };
    // A search inside this one (from an error's listener) takes the nodes' path, never this heap;
    // a replay may run inside any search (a field read from a listener), so it has its own.
    auto& heap = Replay ? st.replayHeap : st.indexHeap;
    heap.clear();
    std::int32_t selections = 0;
    std::uint32_t entered = 0;
    auto* rec = ix.record.data();
    const auto* place = ix.place.data();
    const auto* first = ix.first.data();
    const auto* edge = ix.edge.data();
    const double* const costs = ix.costs.data();
    auto estimate = [&](std::int32_t n) {
        const double v = h(ix, n, t);
        return std::isnan(v) ? 0 : v;
    };
    auto note = [&ix](std::int32_t n) {
        if constexpr (!Replay) {
            if (!ix.place[std::size_t(n)].home) ix.reached.push_back(n);
        }
    };
    rec[s].g = 0;
    rec[s].f = estimate(s);
    rec[s].stamp = open, rec[s].order = entered++, rec[s].parent = -1;
    note(s);
    heap.push_back({SearchHeap::rank(rec[s].f), rec[s].order, s});
    for (;;) {
        // Stale entries (an older f of an improved node, or a node already expanded) are no
        // selection: they neither count in `safety` nor stand in the open set. An older f needs
        // no test of its own: the improvement's entry has a lower f, or the same f and order, and
        // so comes out first and expands the node.
        while (!heap.empty() && rec[heap.front().node].stamp != open) SearchHeap::pop(heap);
        if (heap.empty()) {
            finish();
            return GAStep::Path(std::in_place);
        }
        ++selections;
        if constexpr (!Replay) {
            st.safety = selections;
            if (selections > GAStar::MAX_SAFETY) {
                finish();
                IsoErrors::report("PF00", "Max PF cycles exceeded.");
                return std::nullopt;
            }
        }
        const std::int32_t cur = heap.front().node;
        if (!ix.allOwned && !place[cur].owned) {
            finish();
            if (!Replay) IsoErrors::report("PF04", "Connection graph mismatch.");
            return GAStep::Path(std::in_place);
        }
        if (cur == t) {
            finish();
            if (Replay) return GAStep::Path(std::in_place);
            return recordPath(ix, t);
        }
        SearchHeap::pop(heap);
        rec[cur].stamp = closed;
        const double gc = rec[cur].g;
        // Ask for the neighbours' records together: their loads then overlap, where the tests
        // below, whose branches the processor often guesses wrong, would take them one by one.
        // Not in a replay: it expands all of a part, whose records the asking made it slower.
        if constexpr (!Replay)
            for (std::uint32_t e = first[cur], end = first[cur + 1]; e < end; ++e) __builtin_prefetch(&rec[edge[e].target]);
        for (std::uint32_t e = first[cur], end = first[cur + 1]; e < end; ++e) {
            const std::int32_t next = edge[e].target;
            auto& nx = rec[next];
            if (nx.stamp == closed) continue;
            const bool reached = nx.stamp == open;
            // Most copies hold only nodes their graph owns: then the test reads nothing.
            if (!ix.allOwned && !place[next].owned) {
                finish();
                if (!Replay) IsoErrors::report("PF05", "Connection graph mismatch.");
                return GAStep::Path(std::in_place);
            }
            const double g = gc + costs[edge[e].cost];
            // A NaN cost leads nowhere, like a connection without target.
            if (std::isnan(g)) continue;
            if (reached && g >= nx.g) continue;
            const double f = estimate(next) + g;
            // An infinite estimate against an infinite cost has no place in the order either.
            if (std::isnan(f)) continue;
            if (!reached) {
                nx.stamp = open, nx.order = entered++;
                note(next);
            }
            nx.parent = cur;
            nx.via = e;
            nx.g = g;
            nx.f = f;
            SearchHeap::push(heap, GAStar::State::IndexEntry{SearchHeap::rank(f), nx.order, next});
        }
    }
}

template <class Estimate>
void replay(GenGraphIndex& ix) {
    indexedSearch<true>(ix, ix.deferredStart, ix.deferredGoal, Estimate{});
}

// A goal outside the start's part, where the search would expand that part and run dry, is
// answered at once: the search's bookkeeping and counter are as it would leave them, and its
// expansion waits for the first read of a field it writes. An estimate of the copy's own values
// only: the sector estimate reads the nodes, which may change before the replay.
template <class Estimate>
GAStep::Path searchOrAnswer(GenGraphIndex& ix, std::int32_t s, std::int32_t t, const Estimate& h) {
    const std::int32_t expanded = ix.sealedFrom(s, t);
    if (expanded < 0) return indexedSearch<false>(ix, s, t, h);
    auto& st = GAStar::state();
    ix.resultsSeq = ++st.searchSeq;
    ix.results = ix.nextStamp();
    for (GenNode* n : ix.strangers) n->writeSearch({});
    ix.reached.clear();
    ix.deferred = &replay<Estimate>;
    ix.deferredStart = s, ix.deferredGoal = t;
    st.safety = expanded;
    return GAStep::Path(std::in_place);
}

// The search over the graph's copy where the estimate is one of the six and the copy is free;
// nothing when it is not (a search from inside another, an estimate of the caller's own).
std::optional<GAStep::Path> searchOverCopy(const std::shared_ptr<GenGraph>& graph, const std::shared_ptr<GenNode>& start,
                                           const std::shared_ptr<GenNode>& goal, GAStar::CostFunction cost) {
    // Inside a search over the nodes (from an estimate of the caller's), this one works on the
    // nodes too: the two share the nodes' marks.
    if (GAStar::state().heapBusy) return std::nullopt;
    GenGraphIndex* ix = graph->searchIndex();
    if (!ix) return std::nullopt;
    const std::int32_t s = ix->numberOf(start.get()), t = ix->numberOf(goal.get());
    if (s < 0 || t < 0) return std::nullopt;
    if (cost == &GAStar::cfMap) return searchOrAnswer(*ix, s, t, MapOf{});
    if (cost == &GAStar::cfDijkstra) return searchOrAnswer(*ix, s, t, DijkstraOf{});
    if (cost == &GAStar::cfEuclidean2D) return searchOrAnswer(*ix, s, t, EuclideanOf{});
    if (cost == &GAStar::cfTaxicab2D) return searchOrAnswer(*ix, s, t, TaxicabOf{});
    if (cost == &GAStar::cfInfinity2D) return searchOrAnswer(*ix, s, t, InfinityOf{});
    if (cost == static_cast<GAStar::CostFunction>(&GAStar::cfSector)) return indexedSearch<false>(*ix, s, t, SectorOf{});
    return std::nullopt;
}

template <class Estimate>
GAStep::Path checkedSearch(const char* op, const char* startCode, const char* goalCode,
                           const std::shared_ptr<GenGraph>& graph, const std::shared_ptr<GenNode>& start,
                           const std::shared_ptr<GenNode>& goal, bool hasCost, Estimate&& h, bool searchToo) {
    if (!argumentsPresent(op, graph, start, goal, hasCost)) return std::nullopt;
    if (!ownedBy(*start, graph)) {
        IsoErrors::report(startCode, mismatch(graph, *start));
        return std::nullopt;
    }
    if (!ownedBy(*goal, graph)) {
        IsoErrors::report(goalCode, mismatch(graph, *goal));
        return std::nullopt;
    }
    if (!searchToo) return GAStep::Path(std::in_place);
    if constexpr (std::is_same_v<std::decay_t<Estimate>, GAStar::CostFunction>) {
        if (auto found = searchOverCopy(graph, start, goal, h)) return std::move(*found);
    }
    return search(graph, start, goal, h);
}

}  // namespace

GAStep::Path GAStar::findPath(const std::shared_ptr<GenGraph>& graph, const std::shared_ptr<GenNode>& start,
                              const std::shared_ptr<GenNode>& goal, CostFunction cost) {
    if (!checkedSearch("findPath", "PF02", "PF06", graph, start, goal, cost != nullptr, cost, false)) {
        return std::nullopt;
    }
    return bestPathSteps(graph, start, goal, cost);
}

GAStep::Path GAStar::bestPathSteps(const std::shared_ptr<GenGraph>& graph, const std::shared_ptr<GenNode>& start,
                                   const std::shared_ptr<GenNode>& goal, CostFunction cost) {
    return checkedSearch("bestPathSteps", "PF03", "PF07", graph, start, goal, cost != nullptr, cost, true);
}

std::shared_ptr<GenNode> GAStar::getLowestF(const std::vector<std::shared_ptr<GenNode>>& list) {
    if (list.empty()) return nullptr;
    auto best = list.front();
    for (const auto& n : list) {
        if (n && (!best || n->f < best->f)) best = n;
    }
    return best;
}

GAStep::Path GAStar::pathToStepArray(const std::shared_ptr<GenNode>& node) {
    auto& safety = state().safety;
    safety = 0;
    std::vector<std::shared_ptr<GAStep>> steps;
    // Parents set by name may form a loop: the walk stops there instead of running to PF01.
    std::unordered_set<const GenNode*> seen;
    for (auto n = node; n;) {
        if (++safety > MAX_SAFETY) {
            IsoErrors::report("PF01", "Max PF cycles exceeded.");
            return std::nullopt;
        }
        if (!seen.insert(n.get()).second) {
            TRACE_CLASS("GAStar", "pathToStepArray: the parents of " + std::to_string(n->r) + "," +
                                      std::to_string(n->c) + " form a loop; no path");
            return GAStep::Path(std::in_place);
        }
        auto parent = n->parent.lock();
        if (parent && n->activeConnection) {
            steps.push_back(std::make_shared<GAStep>(n, n->activeConnection->name, n->activeConnection->cost));
        } else {
            steps.push_back(std::make_shared<GAStep>(n, "start", 0));
        }
        n = std::move(parent);
    }
    std::reverse(steps.begin(), steps.end());
    return steps;
}

// ---- cost functions ----

double GAStar::cfDijkstra(const GenNode&, const GenNode&) { return 0; }

double GAStar::cfEuclidean2D(const GenNode& a, const GenNode& b) {
    return rootOfSquares({span(a.r, b.r), span(a.c, b.c)});
}

double GAStar::cfTaxicab2D(const GenNode& a, const GenNode& b) {
    return std::abs(double(std::int64_t(a.r) - b.r)) + std::abs(double(std::int64_t(a.c) - b.c));
}

double GAStar::cfInfinity2D(const GenNode& a, const GenNode& b) {
    return std::max(std::abs(double(std::int64_t(a.r) - b.r)), std::abs(double(std::int64_t(a.c) - b.c)));
}

ORVINT_STATIC_STATE(GAStar, "GAStar");

namespace {

GAStar::CostFunction costNamed(const std::string& name) {
    static const struct {
        const char* name;
        GAStar::CostFunction fn;
    } table[] = {{"cfDijkstra", &GAStar::cfDijkstra},     {"cfEuclidean2D", &GAStar::cfEuclidean2D},
                 {"cfTaxicab2D", &GAStar::cfTaxicab2D},   {"cfInfinity2D", &GAStar::cfInfinity2D},
                 {"cfMap", &GAStar::cfMap},               {"cfSector", &GAStar::cfSector}};
    for (const auto& e : table) {
        if (name == e.name) return e.fn;
    }
    return nullptr;
}

Dynamic toDynamic(const GAStep::Path& path) {
    if (!path) return {};
    DynamicArray steps;
    steps.reserve(path->size());
    for (const auto& s : *path) steps.emplace_back(s);
    return Dynamic::array(std::move(steps));
}

// findPath and bestPathSteps by name: the cost function is one of the six by its name, or a
// function of (node, goal) whose result, read as a number, is the estimate.
Dynamic searchByName(DynamicArray& args, bool checkFirst) {
    auto arg = [&args](std::size_t i) { return i < args.size() ? args[i] : Dynamic(); };
    const auto graph = arg(0).getObjectAs<GenGraph>();
    const auto start = arg(1).getObjectAs<GenNode>();
    const auto goal = arg(2).getObjectAs<GenNode>();
    const Dynamic cost = arg(3);
    const char* op = checkFirst ? "findPath" : "bestPathSteps";
    if (auto fn = cost.isString() ? costNamed(cost.toString()) : nullptr) {
        return toDynamic(checkFirst ? GAStar::findPath(graph, start, goal, fn)
                                    : GAStar::bestPathSteps(graph, start, goal, fn));
    }
    auto fn = cost.getFunction();
    auto h = [&fn](const GenNode& n, const GenNode& g) {
        DynamicArray a{Dynamic(std::static_pointer_cast<GenNode>(const_cast<GenNode&>(n).shared_from_this())),
                       Dynamic(std::static_pointer_cast<GenNode>(const_cast<GenNode&>(g).shared_from_this()))};
        return fn->call(a).numberOrZero();
    };
    if (checkFirst &&
        !checkedSearch(op, "PF02", "PF06", graph, start, goal, fn != nullptr, h, false)) {
        return {};
    }
    return toDynamic(checkedSearch(op, "PF03", "PF07", graph, start, goal, fn != nullptr, h, true));
}

// A cost function by name takes two nodes; anything else is refused with a trace and 0.
Dynamic costByName(DynamicArray& args, GAStar::CostFunction fn, const char* op) {
    auto a = !args.empty() ? args[0].getObjectAs<GenNode>() : nullptr;
    auto b = args.size() > 1 ? args[1].getObjectAs<GenNode>() : nullptr;
    if (!a || !b) {
        TRACE_CLASS("GAStar", std::string(op) + ": needs two GenNodes; 0");
        return Dynamic(0.0);
    }
    return Dynamic(fn(*a, *b));
}

}  // namespace

ORVINT_REGISTER_STATICS(GAStar, "GAStar") {
    static const std::int32_t maxSafety = GAStar::MAX_SAFETY;
    c.staticReadOnly("MAX_SAFETY", &maxSafety)
        .staticField("safety", &GAStar::state().safety)
        .staticMethod("getLowestF", &GAStar::getLowestF)
        .staticMethod("pathToStepArray", &GAStar::pathToStepArray);
    c.rawStaticMethod("findPath", [](DynamicArray& args) { return searchByName(args, true); });
    c.rawStaticMethod("bestPathSteps", [](DynamicArray& args) { return searchByName(args, false); });
    c.rawStaticMethod("cfDijkstra", [](DynamicArray& a) { return costByName(a, &GAStar::cfDijkstra, "cfDijkstra"); });
    c.rawStaticMethod("cfEuclidean2D",
                      [](DynamicArray& a) { return costByName(a, &GAStar::cfEuclidean2D, "cfEuclidean2D"); });
    c.rawStaticMethod("cfTaxicab2D", [](DynamicArray& a) { return costByName(a, &GAStar::cfTaxicab2D, "cfTaxicab2D"); });
    c.rawStaticMethod("cfInfinity2D",
                      [](DynamicArray& a) { return costByName(a, &GAStar::cfInfinity2D, "cfInfinity2D"); });
    c.rawStaticMethod("cfMap", [](DynamicArray& a) { return costByName(a, &GAStar::cfMap, "cfMap"); });
    c.rawStaticMethod("cfSector", [](DynamicArray& a) { return costByName(a, &GAStar::cfSector, "cfSector"); });
}
