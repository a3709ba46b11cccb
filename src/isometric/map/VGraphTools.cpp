#include "isometric/map/VGraphTools.h"

#include "isometric/core/IsoErrors.h"
#include "isometric/geom/RectanglePartition.h"
#include "isometric/map/VAStar.h"
#include "isometric/map/VGraph.h"
#include "isometric/map/VGraphConnection.h"
#include "isometric/map/VGraphIndex.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/map/VGraphStep.h"
#include "isometric/nav/SearchHeap.h"
#include "isometric/ui/VStringUtils.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

using platform::core::Dynamic;
using platform::core::DynamicArray;

// ---------------------------------------------------------------------------------------------
// VGraphContainer

VGraphContainer::VGraphContainer(std::string name) : graph(std::make_shared<VGraph>()), name(std::move(name)) {}

void VGraphContainer::destroy() {
    if (graph) graph->destroy();
}

// ---------------------------------------------------------------------------------------------
// VAStar

namespace {

std::string num(std::int64_t v) { return std::to_string(v); }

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
    IsoErrors::report("VG37", "unsupported heuristic: " + num(norm) + ".");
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
        heap.push_back({from.f, 0, s});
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
            SearchHeap::push(heap, VGraphTools::HeapEntry{from.f, to->order, nb});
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
            TRACE(std::string("VAStar.") + op + ": the parent links from " + num(cell.r) + "," + num(cell.c) +
                  " run in a loop; empty path");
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
            TRACE("VAStar.pathToArray: " + num(n.r) + "," + num(n.c) + " has a parent but no step connection; empty path");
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
            TRACE("VAStar.pathToStepArray: " + num(n->r) + "," + num(n->c) +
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

// ---------------------------------------------------------------------------------------------
// VGraphTools: the registry

VGraphTools::State& VGraphTools::state() {
    static State s;
    return s;
}

void VGraphTools::resetStatics() {
    platform::core::resetKeeping(state(), &State::walkStamp, &State::linkGeneration, &State::searchSeq);
}

std::shared_ptr<VGraphContainer> VGraphTools::getVGraphContainer(const std::string& name) {
    for (const auto& container : state().graphs) {
        if (container && container->name == name) return container;
    }
    return nullptr;
}

std::shared_ptr<VGraph> VGraphTools::getGraph(const std::string& name) {
    auto container = getVGraphContainer(name);
    return container ? container->graph : nullptr;
}

bool VGraphTools::graphDefined(const std::string& name) { return getGraph(name) != nullptr; }

std::vector<std::string> VGraphTools::graphList() {
    std::vector<std::string> names;
    for (const auto& container : state().graphs) names.push_back(container ? container->name : std::string());
    return names;
}

std::shared_ptr<VGraph> VGraphTools::createGraph(const std::string& name, bool force) {
    auto& graphs = state().graphs;
    if (getGraph(name)) {
        if (!force) {
            IsoErrors::report("VG02", "Cannot create AI Graph \"" + name +
                                                     "\". This map is already defined and creation was not forced.");
            return nullptr;
        }
        auto old = getVGraphContainer(name);
        const auto at = std::find(graphs.begin(), graphs.end(), old);
        if (at == graphs.end()) {
            IsoErrors::report("VG01", "Old instance of AI Graph \"" + name + "\" not removed.");
            return nullptr;
        }
        graphs.erase(at);
        old->destroy();
    }
    auto container = std::make_shared<VGraphContainer>(name);
    graphs.push_back(container);
    return container->graph;
}

namespace {

std::string noGraph(const std::string& name) { return "No Graph " + VStringUtils::quoted(name) + " defined."; }
std::string noCell(const std::string& name, std::int32_t r, std::int32_t c) {
    return "No node located at " + num(r) + "," + num(c) + " in Graph " + VStringUtils::quoted(name) + ".";
}
std::string noLink(const std::string& name, std::int32_t r, std::int32_t c, std::int32_t r2, std::int32_t c2) {
    return "No connection between nodes " + num(r) + "," + num(c) + " and  " + num(r2) + "," + num(c2) + " in Graph " +
           VStringUtils::quoted(name) + ".";
}

// The graph of that name, or null after reporting `code`.
VGraph* graphOr(const std::string& name, const char* code) {
    VGraph* g = VGraphTools::getGraph(name).get();
    if (!g) IsoErrors::report(code, noGraph(name));
    return g;
}

// The connection from the first cell to the second, checked in the commands' order: graph, first
// cell, second cell, connection; null after reporting the first one missing.
struct LinkCodes {
    const char *graph, *first, *second, *link;
};
VGraphConnection* linkOr(const std::string& name, std::int32_t r, std::int32_t c, std::int32_t r2, std::int32_t c2,
                         const LinkCodes& codes) {
    VGraph* g = graphOr(name, codes.graph);
    if (!g) return nullptr;
    VGraphNode* a = g->cellAt(r, c);
    if (!a) {
        IsoErrors::report(codes.first, noCell(name, r, c));
        return nullptr;
    }
    if (!g->cellAt(r2, c2)) {
        IsoErrors::report(codes.second, noCell(name, r2, c2));
        return nullptr;
    }
    VGraphConnection* k = a->getConnectionTo(r2, c2).get();
    if (!k && codes.link) IsoErrors::report(codes.link, noLink(name, r, c, r2, c2));
    return k;
}

}  // namespace

void VGraphTools::deleteGraph(const std::string& name) {
    if (!getGraph(name)) {
        IsoErrors::report("VG03", noGraph(name));
        return;
    }
    auto old = getVGraphContainer(name);
    auto& graphs = state().graphs;
    if (const auto at = std::find(graphs.begin(), graphs.end(), old); at != graphs.end()) graphs.erase(at);
    old->destroy();
}

void VGraphTools::addNode(const std::string& name, std::int32_t row, std::int32_t column) {
    if (VGraph* g = graphOr(name, "VG04")) g->add(std::make_shared<VGraphNode>(row, column, nullptr));
}

void VGraphTools::deleteNode(const std::string& name, std::int32_t row, std::int32_t column) {
    VGraph* g = graphOr(name, "VG05");
    if (!g) return;
    auto cell = g->nodeAt(row, column);
    if (!cell) {
        IsoErrors::report("VG06", "No node at row: " + num(row) + " col:" + num(column) + " defined.");
        return;
    }
    cell->destroy();
    g->remove(cell);
}

void VGraphTools::connectNode(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t row2,
                              std::int32_t column2, double cost, std::int32_t connectType) {
    if (VGraph* g = graphOr(name, "VG08")) g->connect(row, column, row2, column2, cost, connectType);
}

void VGraphTools::deleteConnection(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t row2,
                                   std::int32_t column2) {
    if (VGraph* g = graphOr(name, "VG07")) g->disconnect(row, column, row2, column2);
}

Dynamic VGraphTools::findPath2(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t goalRow,
                               std::int32_t goalColumn, bool relative) {
    auto g = getGraph(name);
    if (!g) {
        IsoErrors::report("VG09", noGraph(name));
        return Dynamic();
    }
    return VAStar::bestPath(g, row, column, goalRow, goalColumn, relative);
}

std::vector<std::shared_ptr<VGraphStep>> VGraphTools::findPath(const std::shared_ptr<VGraph>& graph, std::int32_t row,
                                                               std::int32_t column, std::int32_t goalRow,
                                                               std::int32_t goalColumn) {
    if (!graph) {
        TRACE("VGraphTools.findPath: no graph given; empty path");
        return {};
    }
    return VAStar::bestPathSteps(graph, row, column, goalRow, goalColumn);
}

Dynamic VGraphTools::exportGraph(const std::string& name) {
    VGraph* g = graphOr(name, "VG11");
    return g ? g->toArray() : Dynamic();
}

Dynamic VGraphTools::exportNode(const std::string& name, std::int32_t row, std::int32_t column) {
    VGraph* g = graphOr(name, "VG12");
    if (!g) return Dynamic();
    VGraphNode* cell = g->cellAt(row, column);
    if (!cell) {
        IsoErrors::report("VG44", noCell(name, row, column));
        return Dynamic();
    }
    return cell->toArray();
}

void VGraphTools::setNorm(const std::string& name, std::int32_t norm) {
    if (VGraph* g = graphOr(name, "VG13")) g->norm = norm;
}

bool VGraphTools::isNodeAt(const std::string& name, std::int32_t row, std::int32_t column) {
    VGraph* g = graphOr(name, "VG14");
    return g && g->cellAt(row, column);
}

std::string VGraphTools::getNodeName(const std::string& name, std::int32_t row, std::int32_t column) {
    VGraph* g = graphOr(name, "VG15");
    if (!g) return "";
    VGraphNode* cell = g->cellAt(row, column);
    if (!cell) {
        IsoErrors::report("VG16", noCell(name, row, column));
        return "";
    }
    return cell->name;
}

void VGraphTools::setNodeName(const std::string& name, std::int32_t row, std::int32_t column,
                              const std::string& newName) {
    VGraph* g = graphOr(name, "VG17");
    if (!g) return;
    VGraphNode* cell = g->cellAt(row, column);
    if (!cell) {
        IsoErrors::report("VG18", noCell(name, row, column));
        return;
    }
    cell->name = newName;
}

bool VGraphTools::isConnectionAt(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t row2,
                                 std::int32_t column2) {
    return linkOr(name, row, column, row2, column2, {"VG19", "VG20", "VG21", nullptr}) != nullptr;
}

std::string VGraphTools::getConnectionName(const std::string& name, std::int32_t row, std::int32_t column,
                                           std::int32_t row2, std::int32_t column2) {
    const VGraphConnection* k = linkOr(name, row, column, row2, column2, {"VG22", "VG23", "VG24", "VG25"});
    return k ? k->name : "";
}

void VGraphTools::setConnectionName(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t row2,
                                    std::int32_t column2, const std::string& newName) {
    if (VGraphConnection* k = linkOr(name, row, column, row2, column2, {"VG26", "VG27", "VG28", "VG29"})) {
        k->name = newName;
    }
}

void VGraphTools::setConnectionCost(const std::string& name, std::int32_t row, std::int32_t column, std::int32_t row2,
                                    std::int32_t column2, double cost) {
    if (VGraphConnection* k = linkOr(name, row, column, row2, column2, {"VG30", "VG31", "VG32", "VG33"})) {
        k->cost = cost;
        VGraph::linksChanged();
    }
}

// ---------------------------------------------------------------------------------------------
// VGraphTools: paths and partitions

double VGraphTools::pathCost(const Dynamic& path) {
    if (path.isNull()) {
        IsoErrors::report("VG10", "Path is null.");
        return 0;
    }
    const auto list = path.getArray();
    if (!list) {
        TRACE("VGraphTools.pathCost: the path is " + path.toString() + ", not a list of steps; cost 0");
        return 0;
    }
    double total = 0;
    for (const auto& entry : *list) {
        if (!entry.isArray()) continue;
        const Dynamic cost = entry.get(4);
        if (cost.isNumber()) total += cost.numberOrZero();
    }
    return total;
}

Dynamic VGraphTools::mergePath(const Dynamic& path) {
    DynamicArray out;
    const auto list = path.getArray();
    if (!list) {
        TRACE("VGraphTools.mergePath: the path is " + path.toString() + ", not a list of steps; empty path");
        return Dynamic::array(std::move(out));
    }
    std::vector<Dynamic> steps;
    for (const auto& entry : *list) {
        if (entry.isArray()) steps.push_back(entry);
    }
    if (steps.empty()) return Dynamic::array(std::move(out));
    auto copy = [](const Dynamic& e) { return Dynamic::array({e.get(0), e.get(1), e.get(2), e.get(3)}); };
    // A coordinate that is no number gives a NaN direction, which differs from nothing by more
    // than the tolerance: such a step makes no corner.
    auto coord = [](const Dynamic& e, std::size_t i) {
        const Dynamic v = e.get(i);
        return v.isNumber() ? v.numberOrZero() : std::numeric_limits<double>::quiet_NaN();
    };
    auto direction = [&coord](const Dynamic& from, const Dynamic& to) {
        return std::atan2(coord(to, 0) - coord(from, 0), coord(to, 1) - coord(from, 1));
    };
    out.push_back(copy(steps[0]));
    double stored = steps.size() > 1 ? direction(steps[0], steps[1]) : 0;
    for (std::size_t i = 2; i < steps.size(); ++i) {
        const double d = direction(steps[i - 1], steps[i]);
        if (std::fabs(d - stored) > 0.001) out.push_back(copy(steps[i - 1]));
        stored = d;
    }
    out.push_back(copy(steps.back()));
    return Dynamic::array(std::move(out));
}

std::int32_t VGraphTools::growingSquarePartition(const std::shared_ptr<VGraph>& graph, std::int32_t firstRow,
                                                 std::int32_t firstColumn, std::int32_t lastRow,
                                                 std::int32_t lastColumn) {
    if (!graph) {
        TRACE("VGraphTools.growingSquarePartition: no graph given; no rectangles");
        return 0;
    }
    return isometric_partition::growingSquares(*graph, firstRow, firstColumn, lastRow, lastColumn);
}

void VGraphTools::growingSquarePartitionTest(const std::string& name, std::int32_t firstRow, std::int32_t firstColumn,
                                             std::int32_t lastRow, std::int32_t lastColumn) {
    auto g = getGraph(name);
    if (!g) {
        IsoErrors::report("VG37", noGraph(name));
        return;
    }
    // The cells of the range, found from the cells themselves: a range given by name may span
    // the whole plane. Only the first cell at a place is the one a look-up (and the partition) sees.
    for (const auto& cell : g->nodes) {
        if (cell->r < firstRow || cell->r > lastRow || cell->c < firstColumn || cell->c > lastColumn) continue;
        if (g->cellAt(cell->r, cell->c) == cell.get()) cell->color = -1;
    }
    growingSquarePartition(g, firstRow, firstColumn, lastRow, lastColumn);
}

std::int32_t VGraphTools::getNodeColor(const std::string& name, std::int32_t row, std::int32_t column) {
    VGraph* g = graphOr(name, "VG38");
    if (!g) return -1;
    VGraphNode* cell = g->cellAt(row, column);
    if (!cell) {
        IsoErrors::report("VG39", noCell(name, row, column));
        return -1;
    }
    return cell->color;
}

// ---------------------------------------------------------------------------------------------
// Registration

ORVINT_STATIC_STATE(VGraphTools, "VGraphTools");

ORVINT_REGISTER_CLASS(VGraphContainer, "VGraphContainer", platform::core::Object) {
    c.constructor<std::string>()
        .field("graph", &VGraphContainer::graph)
        .field("name", &VGraphContainer::name)
        .method("destroy", &VGraphContainer::destroy);
}

ORVINT_REGISTER_STATICS(VAStar, "VAStar") {
    c.staticMethod("costEstimate", &VAStar::costEstimate)
        .staticMethod("getLowestF", &VAStar::getLowestF)
        .staticMethod("bestPath", &VAStar::bestPath, DynamicArray{Dynamic(), 0, 0, 0, 0, false})
        .staticMethod("bestPathSteps", &VAStar::bestPathSteps)
        .staticMethod("pathToArray", &VAStar::pathToArray)
        .staticMethod("pathToStepArray", &VAStar::pathToStepArray);
}

ORVINT_REGISTER_STATICS(VGraphTools, "VGraphTools") {
    c.staticReadOnly("graphs", &VGraphTools::state().graphs)
        .staticMethod("getVGraphContainer", &VGraphTools::getVGraphContainer)
        .staticMethod("getGraph", &VGraphTools::getGraph)
        .staticMethod("graphDefined", &VGraphTools::graphDefined)
        .staticMethod("graphList", &VGraphTools::graphList)
        .staticMethod("createGraph", &VGraphTools::createGraph)
        .staticMethod("deleteGraph", &VGraphTools::deleteGraph)
        .staticMethod("addNode", &VGraphTools::addNode)
        .staticMethod("deleteNode", &VGraphTools::deleteNode)
        .staticMethod("connectNode", &VGraphTools::connectNode)
        .staticMethod("deleteConnection", &VGraphTools::deleteConnection)
        .staticMethod("findPath2", &VGraphTools::findPath2)
        .staticMethod("findPath", &VGraphTools::findPath)
        .staticMethod("exportGraph", &VGraphTools::exportGraph)
        .staticMethod("exportNode", &VGraphTools::exportNode)
        .staticMethod("setNorm", &VGraphTools::setNorm)
        .staticMethod("isNodeAt", &VGraphTools::isNodeAt)
        .staticMethod("getNodeName", &VGraphTools::getNodeName)
        .staticMethod("setNodeName", &VGraphTools::setNodeName)
        .staticMethod("isConnectionAt", &VGraphTools::isConnectionAt)
        .staticMethod("getConnectionName", &VGraphTools::getConnectionName)
        .staticMethod("setConnectionName", &VGraphTools::setConnectionName)
        .staticMethod("setConnectionCost", &VGraphTools::setConnectionCost)
        .staticMethod("pathCost", &VGraphTools::pathCost)
        .staticMethod("mergePath", &VGraphTools::mergePath)
        .staticMethod("growingSquarePartition", &VGraphTools::growingSquarePartition)
        .staticMethod("growingSquarePartitionTest", &VGraphTools::growingSquarePartitionTest)
        .staticMethod("getNodeColor", &VGraphTools::getNodeColor);
}
