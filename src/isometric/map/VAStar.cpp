// `VAStar`: the A* search of a cell graph between two cells, over the graph's compact copy, its
// paths as arrays and as steps, and its registration.
#include "isometric/map/VAStar.h"

#include "isometric/core/IsoErrors.h"
#include "isometric/map/VGraph.h"
#include "isometric/map/VGraphConnection.h"
#include "isometric/map/VGraphIndex.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/map/VGraphStep.h"
#include "isometric/map/VGraphTools.h"
#include "isometric/nav/SearchHeap.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

std::shared_ptr<VGraphNode> shared(VGraphNode* cell) {
    return cell ? std::static_pointer_cast<VGraphNode>(cell->shared_from_this()) : nullptr;
}

// Holds the search's heap for one run; a search started inside another gets its own.
class Scratch {
public:
    Scratch() : st_(VGraphTools::state()), nested_(st_.searching) {
        st_.searching = true;
        heap = nested_ ? &ownHeap_ : &st_.heap;
        heap->clear();
    }
    ~Scratch() {
        if (!nested_) {
            st_.searching = false;
            heap->clear();
        }
    }
    bool nested() const { return nested_; }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::vector<VGraphTools::HeapEntry>* heap;

private:
    VGraphTools::State& st_;
    bool nested_;
    std::vector<VGraphTools::HeapEntry> ownHeap_;
};

// Marks a compact copy as read by a running search for the length of the search.
class IndexLease {
public:
    explicit IndexLease(VGraphIndex& index) : index_(index) { index_.busy = true; }
    ~IndexLease() { index_.busy = false; }
    IndexLease(const IndexLease&) = delete;
    IndexLease& operator=(const IndexLease&) = delete;

private:
    VGraphIndex& index_;
};

// The estimate of a supported norm into `out`; false for any other. Inline, for the search's loop.
inline bool knownEstimate(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2, std::int32_t norm,
                          double& out) {
    // 64-bit differences: a 32-bit square overflows past a difference of 46340.
    const std::uint64_t dr = static_cast<std::uint64_t>(std::llabs(std::int64_t(r1) - std::int64_t(r2)));
    const std::uint64_t dc = static_cast<std::uint64_t>(std::llabs(std::int64_t(c1) - std::int64_t(c2)));
    switch (norm) {
        case 2:
            // Each square fits 64 bits; their sum is exact in a double wherever 32 bits held it.
            out = std::sqrt(static_cast<double>(dr * dr) + static_cast<double>(dc * dc));
            return true;
        case 1:
            out = static_cast<double>(dr + dc);
            return true;
        case 0:
            out = 0;
            return true;
        case -1:
            out = static_cast<double>(std::max(dr, dc));
            return true;
        default:
            return false;
    }
}

}  // namespace

double VAStar::costEstimate(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2, std::int32_t norm) {
    double out;
    if (knownEstimate(r1, c1, r2, c2, norm, out)) return out;
    IsoErrors::report("VG37", "unsupported heuristic: " + std::to_string(norm) + ".");
    return 0;
}

std::shared_ptr<VGraphNode> VAStar::getLowestF(const std::vector<std::shared_ptr<VGraphNode>>& list) {
    std::shared_ptr<VGraphNode> best;
    bool traced = false;
    for (const auto& cell : list) {
        if (!cell) {
            if (!traced) TRACE("VAStar.getLowestF: the list holds an entry that is no cell; passed over");
            traced = true;
            continue;
        }
        if (!best || cell->f < best->f) best = cell;
    }
    return best;
}

VGraphNode* VAStar::search(VGraph& graph, std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2,
                           std::int32_t* record) {
    auto& st = VGraphTools::state();
    // The graph's full reset, by stamp: every cell the graph is home to reads as reset from here
    // unless written later; cells it shares with other graphs are cleared.
    const std::uint64_t seq = ++st.searchSeq;
    graph.startOver(seq);
    VGraphNode* start = graph.cellAt(r1, c1);
    if (!start) {
        if (!st.searching) st.expansions = 0;
        return nullptr;
    }
    // A search started inside another (from a report's listener) must neither rebuild nor
    // overwrite the copy the outer one is reading: it takes one of its own.
    std::unique_ptr<VGraphIndex> own;
    VGraphIndex* ix = graph.index_.get();
    if (ix && ix->busy) {
        own = std::make_unique<VGraphIndex>(graph, false);
        ix = own.get();
    } else if (!ix || ix->links != VGraph::linkGeneration() || ix->numberOf(start) < 0) {
        graph.index_.reset();
        graph.index_ = std::make_unique<VGraphIndex>(graph, true);
        ix = graph.index_.get();
    }
    IndexLease lease(*ix);
    Scratch scratch;
    auto& heap = *scratch.heap;
    auto& reached = ix->reached;
    reached.clear();
    const std::uint32_t open = ix->nextStamp(), shut = open + 1;
    const std::int32_t norm = graph.norm;
    VGraphIndex::Node* const node = ix->node.data();
    VGraphIndex::Trail* const trail = ix->trail.data();
    const VGraphIndex::Place* const place = ix->place.data();
    const char* const home = ix->home.data();
    const VGraphIndex::Edge* const edge = ix->edge.data();
    const double* const costs = ix->costs.data();
    const std::uint32_t* const first = ix->first.data();
    std::uint32_t order = 0;
    auto enter = [&](std::int32_t n) -> VGraphIndex::Node& {
        VGraphIndex::Node& e = node[n];
        e.stamp = open;
        e.order = order++;
        if (!home[n]) reached.push_back(n);
        return e;
    };

    const std::int32_t s = ix->numberOf(start);
    {
        VGraphIndex::Node& e = enter(s);
        VGraphIndex::Trail& from = trail[s];
        from.parent = -1;
        from.f = costEstimate(r1, c1, r2, c2, norm);
        e.g = 0;
        heap.push_back({SearchHeap::rank(from.f), 0, s});
    }
    std::int32_t goal = -1;
    std::uint64_t expanded = 0;
    while (!heap.empty()) {
        const std::int32_t cur = SearchHeap::pop(heap).cell;
        VGraphIndex::Node& at = node[cur];
        // A cell already expanded. An entry left behind by a later improvement needs no test of
        // its own: the improvement's entry has a lower f, or the same f and order, and so comes
        // out first and expands the cell, with the values it has then.
        if (at.stamp == shut) continue;
        if (place[cur].r == r2 && place[cur].c == c2) {
            goal = cur;
            break;
        }
        at.stamp = shut;
        ++expanded;
        const double base = at.g;
        const std::uint32_t from0 = first[cur], end = first[cur + 1];
        // Ask for the neighbours' records together: their loads then overlap, where the tests
        // below would take them one after the other.
        for (std::uint32_t e = from0; e < end; ++e) __builtin_prefetch(&node[edge[e].target]);
        for (std::uint32_t e = from0; e < end; ++e) {
            const std::int32_t nb = edge[e].target;
            VGraphIndex::Node* to = &node[nb];
            if (to->stamp == shut) continue;
            const bool seen = to->stamp == open;
            const double t = base + costs[edge[e].cost];
            if (std::isnan(t)) continue;  // a NaN cost leads nowhere, as a connection without target
            if (seen) {
                if (t >= to->g) continue;
            } else {
                to = &enter(nb);
            }
            to->g = t;
            VGraphIndex::Trail& from = trail[nb];
            from.parent = cur;
            from.via = e;
            const VGraphIndex::Place& p = place[nb];
            double h;
            if (!knownEstimate(p.r, p.c, r2, c2, norm, h)) h = costEstimate(p.r, p.c, r2, c2, norm);
            from.f = t + h;
            SearchHeap::push(heap, VGraphTools::HeapEntry{SearchHeap::rank(from.f), to->order, nb});
        }
    }

    if (!scratch.nested()) st.expansions = expanded;
    // The cells the graph is home to read their fields from the records; the others are written.
    // Anything else that ran meanwhile (a search from a listener, a field or a link written)
    // would make the records' order doubtful: then every reached cell is written, as it ends.
    const bool alone = !own && st.searchSeq == seq && ix->links == VGraph::linkGeneration();
    if (!alone) {
        reached.clear();
        for (std::size_t n = 0; n < ix->node.size(); ++n)
            if (ix->entered(std::int32_t(n), open)) reached.push_back(std::int32_t(n));
    }
    for (const std::int32_t n : reached) {
        // A listener may have freed a cell while the search ran: it has no fields left to write.
        if (!alone && ix->weak[std::size_t(n)].expired()) continue;
        const VGraphIndex::Node& e = node[n];
        const VGraphIndex::Trail& from = trail[n];
        VGraphNode& cell = *ix->cells[std::size_t(n)];
        auto& v = cell.own_;
        v.g = e.g;
        v.f = from.f;
        if (from.parent >= 0) {
            v.parent = ix->weak[std::size_t(from.parent)];
            v.step = ix->link[from.via];
        } else {
            v.parent.reset();
            v.step.reset();
        }
        cell.ownSeq_ = alone ? seq : ++st.searchSeq;
    }
    if (alone) {
        ix->results = open;
        graph.lazy_ = true;
        if (record) *record = goal;
    }
    return goal < 0 ? nullptr : ix->cells[std::size_t(goal)];
}

bool VAStar::route(VGraphNode& cell, std::vector<VGraphNode*>& out, const char* op) {
    auto& st = VGraphTools::state();
    const std::uint64_t mark = ++st.walkStamp;
    out.clear();
    std::shared_ptr<VGraphNode> keep;  // the parent links are weak: hold the cell being read
    for (VGraphNode* at = &cell; at;) {
        if (at->walkStamp_ == mark) {
            TRACE(std::string("VAStar.") + op + ": the parent links from " + std::to_string(cell.r) + "," +
                  std::to_string(cell.c) + " run in a loop; empty path");
            out.clear();
            return false;
        }
        at->walkStamp_ = mark;
        out.push_back(at);
        keep = at->parent.lock();
        at = keep.get();
    }
    std::reverse(out.begin(), out.end());
    return true;
}

Dynamic VAStar::pathToArray(const std::shared_ptr<VGraphNode>& cell, bool relative) {
    DynamicArray out;
    if (!cell) {
        TRACE("VAStar.pathToArray: no cell given; empty path");
        return Dynamic::array(std::move(out));
    }
    std::vector<VGraphNode*> cells;
    if (!route(*cell, cells, "pathToArray")) return Dynamic::array(std::move(out));
    out.reserve(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const VGraphNode& n = *cells[i];
        if (i == 0) {
            if (!relative) out.push_back(startEntry(n));
            continue;
        }
        const VGraphConnection* step = n.activeConnection.get();
        if (!step) {
            TRACE("VAStar.pathToArray: " + std::to_string(n.r) + "," + std::to_string(n.c) +
                  " has a parent but no step connection; empty path");
            return Dynamic::array();
        }
        out.push_back(stepEntry(n, *cells[i - 1], *step, relative));
    }
    return Dynamic::array(std::move(out));
}

Dynamic VAStar::startEntry(const VGraphNode& n) {
    return Dynamic::array({Dynamic(n.r), Dynamic(n.c), Dynamic(n.name), Dynamic("start")});
}

Dynamic VAStar::stepEntry(const VGraphNode& n, const VGraphNode& p, const VGraphConnection& step, bool relative) {
    // Differences in 64 bits: cells at the far ends of the 32-bit range do not overflow.
    const Dynamic r = relative ? Dynamic(std::int64_t(n.r) - std::int64_t(p.r)) : Dynamic(n.r);
    const Dynamic c = relative ? Dynamic(std::int64_t(n.c) - std::int64_t(p.c)) : Dynamic(n.c);
    return Dynamic::array({r, c, Dynamic(n.name), Dynamic(step.name), Dynamic(step.cost)});
}

Dynamic VAStar::recordsToArray(const VGraphIndex& ix, std::int32_t goal, bool relative) {
    // What pathToArray reads from the fields, read from the records they stand for: a search's
    // parent links never loop and every reached cell but the start has its step.
    auto& cells = VGraphTools::state().pathScratch;
    cells.clear();
    // The walk also asks for the cells and connections the entries read, scattered through the
    // heap, so that their loads overlap instead of coming one entry at a time.
    for (std::int32_t n = goal; n >= 0; n = ix.trail[std::size_t(n)].parent) {
        cells.push_back(n);
        const VGraphNode* cell = ix.cells[std::size_t(n)];
        __builtin_prefetch(&cell->r);
        __builtin_prefetch(&cell->name);
        if (ix.trail[std::size_t(n)].parent < 0) break;  // the start: no step
        const VGraphConnection* step = ix.link[ix.trail[std::size_t(n)].via].get();
        __builtin_prefetch(&step->cost);
        __builtin_prefetch(&step->name);
    }
    DynamicArray out;
    out.reserve(cells.size());
    for (std::size_t i = cells.size(); i-- > 0;) {
        const auto n = std::size_t(cells[i]);
        if (i + 1 == cells.size()) {
            if (!relative) out.push_back(startEntry(*ix.cells[n]));
            continue;
        }
        out.push_back(stepEntry(*ix.cells[n], *ix.cells[std::size_t(cells[i + 1])], *ix.link[ix.trail[n].via], relative));
    }
    return Dynamic::array(std::move(out));
}

std::vector<std::shared_ptr<VGraphStep>> VAStar::pathToStepArray(const std::shared_ptr<VGraphNode>& cell) {
    std::vector<std::shared_ptr<VGraphStep>> out;
    if (!cell) {
        TRACE("VAStar.pathToStepArray: no cell given; empty path");
        return out;
    }
    std::vector<VGraphNode*> cells;
    if (!route(*cell, cells, "pathToStepArray")) return out;
    out.reserve(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        VGraphNode* n = cells[i];
        if (i == 0) {
            out.push_back(std::make_shared<VGraphStep>(shared(n), "start", 0));
            continue;
        }
        const VGraphConnection* step = n->activeConnection.get();
        if (!step) {
            TRACE("VAStar.pathToStepArray: " + std::to_string(n->r) + "," + std::to_string(n->c) +
                  " has a parent but no step connection; empty path");
            return {};
        }
        out.push_back(std::make_shared<VGraphStep>(shared(n), step->name, step->cost));
    }
    return out;
}

Dynamic VAStar::bestPath(const std::shared_ptr<VGraph>& graph, std::int32_t r1, std::int32_t c1, std::int32_t r2,
                         std::int32_t c2, bool relative) {
    if (!graph) {
        TRACE("VAStar.bestPath: no graph given; empty path");
        return Dynamic::array();
    }
    std::int32_t record = -1;
    VGraphNode* goal = search(*graph, r1, c1, r2, c2, &record);
    if (goal && record >= 0) return recordsToArray(*graph->index_, record, relative);
    return goal ? pathToArray(shared(goal), relative) : Dynamic::array();
}

std::vector<std::shared_ptr<VGraphStep>> VAStar::bestPathSteps(const std::shared_ptr<VGraph>& graph, std::int32_t r1,
                                                               std::int32_t c1, std::int32_t r2, std::int32_t c2) {
    if (!graph) {
        TRACE("VAStar.bestPathSteps: no graph given; empty path");
        return {};
    }
    VGraphNode* goal = search(*graph, r1, c1, r2, c2, nullptr);
    return goal ? pathToStepArray(shared(goal)) : std::vector<std::shared_ptr<VGraphStep>>{};
}

ORVINT_REGISTER_STATICS(VAStar, "VAStar") {
    c.staticMethod("costEstimate", &VAStar::costEstimate)
        .staticMethod("getLowestF", &VAStar::getLowestF)
        .staticMethod("bestPath", &VAStar::bestPath, DynamicArray{Dynamic(), 0, 0, 0, 0, false})
        .staticMethod("bestPathSteps", &VAStar::bestPathSteps)
        .staticMethod("pathToArray", &VAStar::pathToArray)
        .staticMethod("pathToStepArray", &VAStar::pathToStepArray);
}
