// libFuzzer target for the navigation graphs and their searches: the bytes make a graph of each
// family (the cell graph, the generic graph, the tile graph), with nodes added twice or never,
// several nodes on one place, one-way and parallel links, self-links, dead links, costs of NaN,
// infinities, negatives and zero, and coordinates on a small grid or at the ends of the 32-bit
// range. Every search runs against its plain list transcription (the test oracles): the same path,
// the same fields on every node, the same counter and reports, for every norm and cost function.
// Then the partitions, the dependency sort and the depth run on the same graphs. Nothing may
// crash, hang, leak or trip a sanitizer. Kept inputs live in tests/data/fuzz/nav_graph/.
#include "../tests/support/GAStarOracle.h"
#include "../tests/support/TileGraphOracle.h"
#include "../tests/support/TraceRecorder.h"
#include "../tests/support/VAStarOracle.h"

#include "isometric/nav/AITools.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/nav/AStar.h"
#include "isometric/nav/GraphConnection.h"
#include "isometric/nav/GraphNode.h"
#include "isometric/nav/HashGraph.h"
#include "isometric/nav/PrimCopy.h"
#include "isometric/render/DrawStack.h"
#include "isometric/nav/GAStar.h"
#include "isometric/nav/GAStep.h"
#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/VGraph.h"
#include "isometric/map/VGraphConnection.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/map/VGraphStep.h"
#include "isometric/map/VGraphTools.h"
#include "isometric/map/VAStar.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Turns one byte string into small random graphs and checks the searches on them against slower
// reference searches, aborting on the first difference. A single Reader is passed by reference
// through up to four rounds, so each round goes on where the last one stopped, and its first byte
// picks which of three builders runs. A builder makes nodes and links, then repeats one pattern:
// overwrite the search fields on the nodes, run one search, copy out its answer, fields and
// reports, overwrite again, run the other search and compare. Both searches write to the same
// nodes and the same global error state, so results have to be copied out before the next search
// starts.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr std::int32_t MAXI = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t MINI = std::numeric_limits<std::int32_t>::min();

// A cursor over the fuzzer's buffer, which it borrows and never copies. Past the end, byte gives 0
// without moving, so a builder always runs to completion on a short input: the remaining counts
// come out at their minimum and the remaining picks fall on index 0.
struct Reader {
    const std::uint8_t* p;
    std::size_t n;
    std::uint8_t byte() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
    // Mostly a small grid, where places meet and estimates tie; now and then the range's ends or
    // the square-root overflow point of 32-bit estimates.
    std::int32_t coordinate() {
        // 224 of the 256 values land on 0 to 5; the last 32 index the table. For example 13 gives
        // 13 % 6 = 1, while 230 gives 230 % 8 = 6, which is 1 << 30.
        const std::uint8_t k = byte();
        if (k < 224) return k % 6;
        // 46341 squared is 2147488281, just above the 32-bit maximum of 2147483647, while 46340
        // squared still fits.
        static const std::int32_t far[] = {MAXI, MINI, MAXI - 1, MINI + 1, 46341, -46341, 1 << 30, -(1 << 30)};
        return far[k % 8];
    }
    // Six of the sixteen cases fall to the default of 1, so many routes cost the same and the
    // order of tie-breaking gets tested. An exhausted input reads 0 and therefore gives NaN.
    double cost() {
        const std::uint8_t k = byte();
        switch (k % 16) {
            case 0: return NaN;
            case 1: return INF;
            case 2: return -INF;
            case 3: return -1;
            case 4: return 0;
            case 5: return 1e300;
            case 6: return 0.5;
            case 7: return 1.5;
            case 8: case 9: return 2;
            default: return 1;
        }
    }
};

// Plain == calls NaN unequal to itself, which would report a difference where both searches
// reached the same NaN. Comparisons of costs and of g and f values go through here for that
// reason.
bool sameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Aborting is what makes libFuzzer record the input as a crash; the message only tells which check
// failed.
[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "nav_graph_fuzz: %s\n", what);
    std::abort();
}

// Copies the codes first and the strings after them into one list, and leaves the global state as
// it is. Record::take does the resetting.
std::vector<std::string> reports() {
    auto out = IsoErrors::state().errorCodes;
    for (const auto& s : IsoErrors::state().errorStrings) out.push_back(s);
    return out;
}

// Everything a search is checked on besides its answer: the trace lines and the error reports.
struct Record {
    testsupport::TraceRecorder trace;
    // Hands over what was traced and reported since the last call and starts afresh, so a call
    // placed straight after a search holds that search's output alone. Calls whose result is
    // ignored are there to drop the output of building or of side runs.
    std::vector<std::string> take() {
        auto out = trace.lines;
        for (const auto& r : reports()) out.push_back(r);
        trace.lines.clear();
        DrawStack::resetErrors();
        return out;
    }
};

// ---- the cell graph ----

using Cell = std::shared_ptr<VGraphNode>;

// The pointers are compared as addresses only: both searches run on the same node and link
// objects, so equal routes must give identical pointers, not just similar nodes.
struct CellFields {
    double g, f;
    VGraphNode* parent;
    VGraphConnection* active;
    bool operator==(const CellFields& o) const {
        return sameNumber(g, o.g) && sameNumber(f, o.f) && parent == o.parent && active == o.active;
    }
};

// Goes through the builder's own list rather than the graph, so a cell that was never added is
// watched too, and a search that wrongly writes to it shows up.
std::vector<CellFields> fieldsOf(const std::vector<Cell>& cells) {
    std::vector<CellFields> out;
    for (const auto& c : cells) out.push_back({c->g, c->f, c->parent.lock().get(), c->activeConnection.get()});
    return out;
}

// Gives both searches the same starting state, with values neither is expected to leave behind.
// Without it, a field that one search forgets to write could still hold the right value from the
// other one's run.
void scribble(const std::vector<Cell>& cells) {
    for (const auto& c : cells) {
        c->g = c->f = -99;
        c->parent.reset();
        c->activeConnection.reset();
    }
}

void cellGraph(Reader& in) {
    auto graph = std::make_shared<VGraph>();
    std::vector<Cell> cells;
    // At least one cell, at most 24. The picks below take a byte modulo the list's size, so the
    // list must never be empty.
    const int count = 1 + in.byte() % 24;
    for (int i = 0; i < count; ++i) {
        cells.push_back(std::make_shared<VGraphNode>(in.coordinate(), in.coordinate()));
        // 0 to 5 adds the cell once, 6 adds it twice and 7 leaves it out of the graph. A cell left
        // out can still be linked to and picked as a start or goal place.
        const std::uint8_t where = in.byte() % 8;
        if (where < 6) graph->add(cells.back());
        if (where == 6) graph->add(cells.back()), graph->add(cells.back());
    }
    const int links = in.byte() % 64;
    for (int i = 0; i < links; ++i) {
        const auto& from = cells[in.byte() % cells.size()];
        const auto& to = cells[in.byte() % cells.size()];
        // One byte decides both extras independently. For example 15 is divisible by 5 and leaves
        // 1 modulo 7, so it adds a link back and also destroys a link; 8 only destroys, 10 only
        // links back.
        const std::uint8_t how = in.byte();
        VGraphNode::metaConnectTo(from->connections, to, in.cost(), 1);
        // The number makes forward links distinguishable, so the comparison of step names further
        // down can tell parallel links between the same two cells apart.
        from->connections.back()->name = "k" + std::to_string(i);
        if (how % 5 == 0) VGraphNode::metaConnectTo(to->connections, from, in.cost(), 1);  // back
        if (how % 7 == 1) from->connections.back()->destroy();                                // dead
    }
    Record rec;
    const int searches = 1 + in.byte() % 6;
    for (int s = 0; s < searches; ++s) {
        static const std::int32_t norms[] = {2, 1, 0, -1, 5};
        graph->norm = norms[in.byte() % 5];
        // A quarter of the picks use free coordinates, which may match no cell; the rest borrow a
        // cell's place. With 5 cells, 6 gives 6 % 4 = 2 and so the place of cell 1, while 7 gives
        // 7 % 4 = 3 and reads two new coordinates.
        auto place = [&](std::int32_t& r, std::int32_t& c) {
            const std::uint8_t k = in.byte();
            if (k % 4 == 3) {
                r = in.coordinate(), c = in.coordinate();
            } else {
                r = cells[k % cells.size()]->r, c = cells[k % cells.size()]->c;
            }
        };
        std::int32_t r1, c1, r2, c2;
        place(r1, c1);
        place(r2, c2);
        const bool relative = in.byte() & 1;
        rec.take();
        scribble(cells);
        const auto fast = VAStar::bestPath(graph, r1, c1, r2, c2, relative);
        // Fields and reports have to be saved here, because the step search on the same graph
        // comes next and may overwrite them.
        const auto fastFields = fieldsOf(cells);
        const auto fastLines = rec.take();
        const auto steps = VAStar::bestPathSteps(graph, r1, c1, r2, c2);
        rec.take();
        scribble(cells);
        VGraphNode* goal = testsupport::VAStarListSearch::run(*graph, r1, c1, r2, c2);
        // The reference search returns a raw pointer, so shared_from_this recovers the shared one
        // that the path builder takes. No goal stands for an empty array, which means the fast
        // search must also answer with an empty array when there is no way through.
        const auto slow = goal ? VAStar::pathToArray(std::static_pointer_cast<VGraphNode>(goal->shared_from_this()),
                                                     relative)
                               : platform::core::Dynamic::array();
        if (!testsupport::sameValue(fast, slow)) fault("cell path differs from the list search");
        if (!(fastFields == fieldsOf(cells))) {
            const auto slowFields = fieldsOf(cells);
            for (std::size_t i = 0; i < cells.size(); ++i)
                std::fprintf(stderr, "cell %zu (%d,%d): %.17g/%.17g %p %p | %.17g/%.17g %p %p\n", i, cells[i]->r,
                             cells[i]->c, fastFields[i].g, fastFields[i].f, (void*)fastFields[i].parent,
                             (void*)fastFields[i].active, slowFields[i].g, slowFields[i].f, (void*)slowFields[i].parent,
                             (void*)slowFields[i].active);
            std::fprintf(stderr, "search (%d,%d) to (%d,%d) norm %d\n", r1, c1, r2, c2, graph->norm);
            fault("cell fields differ from the list search");
        }
        // The reference side's reports include those of pathToArray, just as the fast side's
        // include whatever bestPath did to build its array. The step array is therefore built only
        // after this take.
        if (fastLines != rec.take()) fault("cell search reports differ from the list search");
        // Builds the steps from the goal of the reference run, so it has to come before the next
        // scribble wipes the parent links.
        const auto slowSteps = goal ? VAStar::pathToStepArray(std::static_pointer_cast<VGraphNode>(goal->shared_from_this()))
                                    : std::vector<std::shared_ptr<VGraphStep>>{};
        rec.take();
        // Must come before the loop, which indexes both lists by the length of the first.
        if (steps.size() != slowSteps.size()) fault("cell steps differ in length");
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (steps[i]->node != slowSteps[i]->node || steps[i]->name != slowSteps[i]->name ||
                !sameNumber(steps[i]->cost, slowSteps[i]->cost))
                fault("cell steps differ");
        }
        (void)VGraphTools::pathCost(fast);
        (void)VGraphTools::mergePath(fast);
    }
    // The rectangles, over a box of the fuzzed places.
    const std::int32_t r1 = in.coordinate(), c1 = in.coordinate(), r2 = in.coordinate(), c2 = in.coordinate();
    // The corners are drawn independently, so the box may be upside down, a single place or as
    // wide as the whole 32-bit range.
    const std::int32_t made = VGraphTools::growingSquarePartition(graph, r1, c1, r2, c2);
    if (made < 0) fault("negative rectangle count");
    (void)graph->toArray();
    graph->destroy();
    // Walks the builder's list instead of the graph, so cells that were never added lose their
    // links as well.
    for (const auto& c : cells) c->connections.clear();
}

// ---- the generic graph ----

using GNode = std::shared_ptr<GenNode>;

// All that one generic search leaves behind, gathered in one value so that two runs can be
// compared whole. A missing path is kept apart from an empty one by null.
struct GenOutcome {
    bool null = true;
    std::vector<std::tuple<GenNode*, std::string, double>> steps;
    std::vector<std::tuple<double, double, GenNode*, GenConnection*>> fields;
    int safety = 0;
    std::vector<std::string> lines;
    // Written out by hand because the tuples' own == would treat equal NaN costs as different. The
    // sizes are compared first, since the loops index both sides.
    bool operator==(const GenOutcome& o) const {
        if (null != o.null || steps.size() != o.steps.size() || fields.size() != o.fields.size() ||
            safety != o.safety || lines != o.lines)
            return false;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (std::get<0>(steps[i]) != std::get<0>(o.steps[i]) || std::get<1>(steps[i]) != std::get<1>(o.steps[i]) ||
                !sameNumber(std::get<2>(steps[i]), std::get<2>(o.steps[i])))
                return false;
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const auto& a = fields[i];
            const auto& b = o.fields[i];
            if (!sameNumber(std::get<0>(a), std::get<0>(b)) || !sameNumber(std::get<1>(a), std::get<1>(b)) ||
                std::get<2>(a) != std::get<2>(b) || std::get<3>(a) != std::get<3>(b))
                return false;
        }
        return true;
    }
};

// The search runs as the argument of this call, so it has finished before the fields, the counter
// and the reports are read. Taking the reports also clears them for the next run.
GenOutcome outcome(const GAStep::Path& p, const std::vector<GNode>& all, Record& rec) {
    GenOutcome o;
    o.null = !p;
    if (p)
        for (const auto& s : *p) o.steps.emplace_back(s->node.get(), s->name, s->cost);
    for (const auto& n : all) o.fields.emplace_back(n->g, n->f, n->parent.lock().get(), n->activeConnection.get());
    o.safety = GAStar::state().safety;
    o.lines = rec.take();
    return o;
}

void scribble(const std::vector<GNode>& nodes) {
    for (const auto& n : nodes) {
        n->g = n->f = -99;
        n->parent.reset();
        n->activeConnection.reset();
    }
}

void genGraph(Reader& in) {
    auto graph = std::make_shared<GenGraph>(1 + in.byte() % 23);
    auto other = std::make_shared<GenGraph>();
    graph->name = "fuzzed";
    other->name = "other";
    std::vector<GNode> all;
    // These two lists keep the attached cells and sectors alive until the function returns,
    // whatever kind of pointer the nodes hold.
    std::vector<std::shared_ptr<VGraphNode>> cells;
    std::vector<std::shared_ptr<Sector>> sectors;
    const int count = 1 + in.byte() % 24;
    for (int i = 0; i < count; ++i) {
        auto node = std::make_shared<GenNode>(in.coordinate(), in.coordinate());
        // One byte holds three choices: the low three bits pick the graph, 0x10 attaches a cell
        // and 0x20 attaches a sector. For example 0x37 puts the node in the other graph (55 % 8 =
        // 7) and gives it both.
        const std::uint8_t where = in.byte();
        if (where % 8 == 7) {
            other->add(node);  // a stranger
        } else {
            graph->add(node);
            if (where % 8 == 6) graph->add(node);
        }
        if (where & 0x10) {
            auto cell = std::make_shared<VGraphNode>();
            cell->gridr = in.coordinate(), cell->gridc = in.coordinate(), cell->gridl = in.coordinate();
            node->vgNode = cell;
            cells.push_back(cell);
        }
        if (where & 0x20) {
            auto s = std::make_shared<Sector>(i);
            // Minimum and maximum are drawn independently, so a sector may have its minimum above
            // its maximum.
            s->min_row = in.coordinate(), s->max_row = in.coordinate();
            s->min_column = in.coordinate(), s->max_column = in.coordinate();
            node->sector = s;
            sectors.push_back(s);
        }
        all.push_back(node);
    }
    Record rec;
    const int links = in.byte() % 64;
    for (int i = 0; i < links; ++i) {
        const auto& a = all[in.byte() % all.size()];
        const auto& b = all[in.byte() % all.size()];
        const std::uint8_t how = in.byte();
        // The result is tested before use, since a connection may be refused. The recorder already
        // exists at this point, and the take after the loop drops whatever the linking reported.
        auto con = a->connectTo(b, in.cost());
        if (con) {
            con->name = "c" + std::to_string(i);
            if (how % 9 == 1) con->destroy();
        }
        if (how % 5 == 0) b->connectTo(a, in.cost());
    }
    rec.take();
    const struct {
        GAStar::CostFunction fn;
    } costs[] = {{&GAStar::cfDijkstra}, {&GAStar::cfEuclidean2D}, {&GAStar::cfTaxicab2D},
                 {&GAStar::cfInfinity2D}, {&GAStar::cfMap}, {&GAStar::cfSector}};
    const int searches = 1 + in.byte() % 6;
    for (int s = 0; s < searches; ++s) {
        const auto& start = all[in.byte() % all.size()];
        const auto& goal = all[in.byte() % all.size()];
        const auto cost = costs[in.byte() % 6].fn;
        scribble(all);
        // Here the reference search goes first, the other way round from the cell and tile graphs.
        // Each run is preceded by its own scribble and ends with its own take, so neither inherits
        // fields or reports from the other.
        const GenOutcome want = outcome(testsupport::gastar_oracle::search(graph, start, goal, cost), all, rec);
        scribble(all);
        const GenOutcome got = outcome(GAStar::bestPathSteps(graph, start, goal, cost), all, rec);
        if (!(got == want)) fault("generic search differs from the list search");
    }
    // The box partition, the dependency sort and the depth.
    const std::int32_t r1 = in.coordinate(), c1 = in.coordinate(), r2 = in.coordinate(), c2 = in.coordinate();
    if (GenGraph::growingSquarePartition(graph, r1, c1, r2, c2) < 0) fault("negative rectangle count");
    (void)GenGraph::getNodeColor(graph, r1, c1);
    (void)graph->adjacencyList();
    (void)graph->adjacencyMatrix();
    // An empty result means there is no order to check, so the test below is skipped.
    const auto sorted = graph->sortDependencyGraph();
    if (sorted) {
        // Every node before every node it is connected to.
        for (std::size_t i = 0; i < sorted->size(); ++i) {
            for (const auto& con : (*sorted)[i]->connections) {
                auto to = con->to.lock();
                if (!to) continue;
                // Looks only at the nodes before i, so a self-link or a target absent from the
                // result does not count. With the order A, B, C and a link from C to A, i = 2
                // meets A at j = 0 and faults.
                for (std::size_t j = 0; j < i; ++j)
                    if ((*sorted)[j] == to) fault("sort puts a node after one it leads to");
            }
        }
    }
    const double depth = graph->depth();
    // Written as a negated list of allowed values so that NaN, which fails each comparison, is
    // caught as well.
    if (!(depth >= 0 || depth == -1 || depth == -2)) fault("depth out of its range");
    rec.take();
    graph->destroy();
    other->destroy();
    // Covers the nodes of both graphs through the builder's list, after the graphs themselves are
    // gone.
    for (const auto& n : all) n->destroy();
}

// ---- the tile graph ----

void tileScribble(const std::vector<testsupport::TileNode>& nodes) {
    // Same purpose as the other scribbles, for nodes whose parent is held directly instead of
    // through a weak pointer.
    for (const auto& n : nodes) {
        n->g = n->f = -99;
        n->parent = nullptr;
        n->activeConnection = nullptr;
    }
}

struct TileFields {
    double g, f;
    GraphNode* parent;
    GraphConnection* active;
    bool operator==(const TileFields& o) const {
        return sameNumber(g, o.g) && sameNumber(f, o.f) && parent == o.parent && active == o.active;
    }
};

std::vector<TileFields> tileFields(const std::vector<testsupport::TileNode>& nodes) {
    std::vector<TileFields> out;
    for (const auto& n : nodes) out.push_back({n->g, n->f, n->parent.get(), n->activeConnection.get()});
    return out;
}

void tileGraph(Reader& in) {
    auto graph = std::make_shared<HashGraph>();
    // Done while the graph is still empty, for a quarter of the byte values, with a count from 1
    // to 13 and so never zero. The other inputs keep the default.
    if (in.byte() % 4 == 0) graph->setNumBuckets(1 + in.byte() % 13);
    std::vector<testsupport::TileNode> all;
    const int count = 1 + in.byte() % 24;
    for (int i = 0; i < count; ++i) {
        auto n = std::make_shared<GraphNode>(in.coordinate(), in.coordinate(), "n" + std::to_string(i));
        const std::uint8_t where = in.byte() % 8;
        if (where < 6) graph->add(n);
        if (where == 6) graph->add(n), graph->add(n);
        all.push_back(n);
    }
    const int links = in.byte() % 64;
    for (int i = 0; i < links; ++i) {
        const auto& a = all[in.byte() % all.size()];
        const auto& b = all[in.byte() % all.size()];
        // Read before the costs, so the order of reads fixes how an input is understood: changing
        // it would give the kept inputs another meaning. A multiple of 3 adds a link back.
        const std::uint8_t how = in.byte();
        a->connections.push_back(std::make_shared<GraphConnection>(b, in.cost(), "e" + std::to_string(i)));
        if (how % 3 == 0) b->connections.push_back(std::make_shared<GraphConnection>(a, in.cost(), "b"));
    }
    Record rec;
    // Drops the reports from building, so that the first search is compared on its own output.
    rec.take();
    const int searches = 1 + in.byte() % 6;
    for (int s = 0; s < searches; ++s) {
        static const std::int32_t norms[] = {2, 1, 0, -1, 4};
        graph->norm = norms[in.byte() % 5];
        auto place = [&](std::int32_t& r, std::int32_t& c) {
            const std::uint8_t k = in.byte();
            if (k % 4 == 3) {
                r = in.coordinate(), c = in.coordinate();
            } else {
                r = all[k % all.size()]->r, c = all[k % all.size()]->c;
            }
        };
        std::int32_t sr, sc, gr, gc;
        place(sr, sc);
        place(gr, gc);
        const bool relative = in.byte() & 1;
        tileScribble(all);
        const auto fast = AStar::bestPath(graph, sr, sc, gr, gc, relative);
        // Copied before the second scribble, as the reference search uses the very same nodes.
        const auto fastFields = tileFields(all);
        const auto fastLines = rec.take();
        tileScribble(all);
        const auto slow = testsupport::oracleBestPath(graph, sr, sc, gr, gc, relative);
        if (!testsupport::sameValue(fast, slow)) fault("tile path differs from the list search");
        if (!(fastFields == tileFields(all))) fault("tile fields differ from the list search");
        if (fastLines != rec.take()) fault("tile search reports differ from the list search");
        (void)AITools::pathCost(fast);
        (void)AITools::mergePath(fast);
    }
    // The spanning copy against its list transcription.
    auto fast = std::make_shared<HashGraph>(), slow = std::make_shared<HashGraph>();
    PrimCopy::doPrimCopy(graph, fast);
    // The copy leaves its costs and chosen links on the nodes of the source graph, and the
    // reference copy works on that same graph. They are saved here before it can replace them.
    std::vector<std::pair<double, GraphConnection*>> links1;
    for (const auto& n : all) links1.push_back({n->pcost, n->pedge.get()});
    const auto fastLines = rec.take();
    testsupport::oraclePrimCopy(graph, slow);
    // The two copies are separate graphs, so they are compared by the content of their arrays; the
    // links on the source nodes can be compared by address.
    if (!testsupport::sameValue(fast->toArray(), slow->toArray())) fault("spanning copy differs");
    if (fastLines != rec.take()) fault("spanning copy reports differ");
    for (std::size_t i = 0; i < all.size(); ++i)
        if (!sameNumber(links1[i].first, all[i]->pcost) || links1[i].second != all[i]->pedge.get())
            fault("spanning copy fields differ");
    fast->destroy();
    slow->destroy();
    graph->destroy();
    for (const auto& n : all) n->destroy();
}

}  // namespace

// libFuzzer calls this once before the first input. The empty handler keeps trace lines from being
// printed.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::core::Trace::setHandler({});
    return 0;
}

// Resets the global state on entry and again on exit, so that an input behaves the same alone as
// in a long run. An empty input does no rounds and never touches data.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::core::StaticStates::resetAll();
    DrawStack::resetErrors();
    Reader in{data, size};
    // Stops early once the bytes are used up. A builder that runs out in the middle still finishes
    // on zeros, and no further round begins.
    for (int round = 0; round < 4 && in.n > 0; ++round) {
        switch (in.byte() % 3) {
            case 0: cellGraph(in); break;
            case 1: genGraph(in); break;
            default: tileGraph(in); break;
        }
        platform::core::Trace::setHandler({});  // the recorders put the printing handler back
    }
    DrawStack::resetErrors();
    platform::core::StaticStates::resetAll();
    return 0;
}
