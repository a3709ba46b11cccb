// The cell-graph search VAStar.bestPath on the cell graph of the navigation game's "Maze64"
// (64 x 64 cells on 4 levels in one graph, as the map's reader leaves it), over 1,000 seeded
// reachable pairs, and over 100 goals that no search reaches (in the sealed room or where there is
// no cell), which cost one expansion per reachable cell. Beside each: the flat-array textbook A*
// (NavBaselines.h) over the same cells and connections, the same textbook over a compact copy of
// the graph, and Boost Graph's astar_search over that copy, all with the same estimate. The set-up
// checks their costs pair by pair and prints where they differ. The graph's full reset, which
// each search starts with, is also timed apart. Counters: expansions and path lengths per search.
#include "NavBaselines.h"
#include "NavMaze64.h"

#include "isometric/map/MapNode.h"
#include "isometric/map/VGraph.h"
#include "isometric/map/VGraphConnection.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/map/VGraphTools.h"
#include "isometric/map/VAStar.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <unordered_set>
#include <vector>

namespace {

constexpr int SIDE = 64, LEVELS = 4;

struct Pair {
    int r1, c1, r2, c2;
};

struct Maze {
    std::shared_ptr<VGraph> graph;
    std::vector<Pair> reachable;    // 1,000 seeded pairs with a path
    std::vector<Pair> unreachable;  // 100 goals in the sealed room or without a cell
};

// The maze in one function: the cell graph of the navigation game's "Maze64", as the map's reader
// and preparation leave it. The reachable pairs join cells a walk from the first linked cell
// reaches; half the other goals are cells of the sealed room (any cell the walk misses when the
// room has none), half places without a cell.
Maze buildMaze(std::uint32_t seed) {
    Maze m;
    MapNode& map = navbench::maze64();
    m.graph = map.mapGraph;
    auto& g = *m.graph;
    std::mt19937 rng(seed);
    VGraphNode* first = nullptr;
    for (const auto& n : g.nodes)
        if (!first && n && !n->connections.empty()) first = n.get();
    if (!first) navbench::stop("Maze64's cell graph has no links");
    std::vector<VGraphNode*> reach;
    std::unordered_set<VGraphNode*> seen{first};
    std::deque<VGraphNode*> queue{first};
    while (!queue.empty()) {
        VGraphNode* n = queue.front();
        queue.pop_front();
        reach.push_back(n);
        for (const auto& k : n->connections) {
            VGraphNode* t = VGraph::targetOf(*k);
            if (t && seen.insert(t).second) queue.push_back(t);
        }
    }
    std::vector<VGraphNode*> sealed, missed;
    for (const auto& n : g.nodes) {
        if (!n || seen.count(n.get())) continue;
        missed.push_back(n.get());
        if (n->gridl == 0 && n->gridr >= 20 && n->gridr < 26 && n->gridc >= 20 && n->gridc < 26) sealed.push_back(n.get());
    }
    if (sealed.empty()) sealed = missed;
    if (sealed.empty()) navbench::stop("every cell of Maze64 is reachable: no sealed goals");
    for (int i = 0; i < 1000; ++i) {
        VGraphNode* a = reach[rng() % reach.size()];
        VGraphNode* b = reach[rng() % reach.size()];
        m.reachable.push_back({a->r, a->c, b->r, b->c});
    }
    for (int i = 0; i < 100; ++i) {
        VGraphNode* a = reach[rng() % reach.size()];
        if (i % 2 == 0) {
            VGraphNode* b = sealed[rng() % sealed.size()];
            m.unreachable.push_back({a->r, a->c, b->r, b->c});
        } else {
            const int r = -1 - int(rng() % 50), c = int(rng() % (SIDE * LEVELS));
            if (g.cellAt(r, c)) navbench::stop("a cell where none was expected");
            m.unreachable.push_back({a->r, a->c, r, c});
        }
    }
    return m;
}

// The cells numbered by coordinates, row-major over the box of the graph's cells, and the compact
// copy of their connections.
struct Numbered {
    std::int32_t minR = INT_MAX, minC = INT_MAX, width = 0, rows = 0;
    std::vector<VGraphNode*> cells;  // by number; null where there is no cell
    navbase::CompactGraph compact;

    explicit Numbered(const VGraph& g) {
        std::int32_t maxR = INT_MIN, maxC = INT_MIN;
        for (const auto& n : g.nodes) {
            minR = std::min(minR, n->r), maxR = std::max(maxR, n->r);
            minC = std::min(minC, n->c), maxC = std::max(maxC, n->c);
        }
        width = maxC - minC + 1, rows = maxR - minR + 1;
        cells.assign(std::size_t(width) * std::size_t(rows), nullptr);
        for (const auto& n : g.nodes) {
            auto& at = cells[std::size_t(number(*n))];
            if (at) navbench::stop("two cells of Maze64 share their coordinates");
            at = n.get();
        }
        for (VGraphNode* n : cells) {
            if (n)
                for (const auto& k : n->connections) {
                    const VGraphNode* t = k ? VGraph::targetOf(*k) : nullptr;
                    compact.addEdge(t ? number(*t) : -1, k ? k->cost : 0);
                }
            compact.endNode();
        }
    }
    std::int32_t number(const VGraphNode& n) const { return (n.r - minR) * width + (n.c - minC); }
    // The number of the cell at (r, c), or -1 where the graph has none.
    std::int32_t at(std::int32_t r, std::int32_t c) const {
        if (r < minR || c < minC || r - minR >= rows || c - minC >= width) return -1;
        const std::int32_t n = (r - minR) * width + (c - minC);
        return cells[std::size_t(n)] ? n : -1;
    }
    // The search's estimate (norm 2) from cell number n to (r2, c2).
    double estimate(std::int32_t n, std::int32_t r2, std::int32_t c2) const {
        const std::int64_t dr = std::int64_t(n / width + minR) - r2, dc = std::int64_t(n % width + minC) - c2;
        return std::sqrt(double(dr * dr) + double(dc * dc));
    }
};

struct Bench {
    Maze maze = buildMaze(20261217u);
    Numbered numbered{*maze.graph};
    navbase::FlatAStar flat{numbered.cells.size()};
    navbase::BoostAStar boost{numbered.compact};

    navbase::SearchResult overCells(const Pair& p) {
        return flat.run(
            numbered.at(p.r1, p.c1), numbered.at(p.r2, p.c2),
            [this](std::int32_t n, auto&& f) {
                for (const auto& k : numbered.cells[std::size_t(n)]->connections) {
                    const VGraphNode* t = k ? VGraph::targetOf(*k) : nullptr;
                    f(t ? numbered.number(*t) : -1, k ? k->cost : 0);
                }
            },
            [&](std::int32_t n) { return numbered.estimate(n, p.r2, p.c2); });
    }
    navbase::SearchResult overCompact(const Pair& p, bool exact = false) {
        return flat.run(
            numbered.at(p.r1, p.c1), numbered.at(p.r2, p.c2),
            [this](std::int32_t n, auto&& f) { numbered.compact.edges(n, f); },
            [&](std::int32_t n) { return exact ? 0.0 : numbered.estimate(n, p.r2, p.c2); });
    }
    double overBoost(const Pair& p) {
        return boost.run(numbered.at(p.r1, p.c1), numbered.at(p.r2, p.c2),
                         [&](std::int32_t n) { return numbered.estimate(n, p.r2, p.c2); });
    }
    static double ours(const Maze& m, const Pair& p) {
        const auto path = VAStar::bestPath(m.graph, p.r1, p.c1, p.r2, p.c2, false);
        return path.size() ? VGraphTools::pathCost(path) : -1;
    }

    Bench() {
        const struct {
            const char* name;
            const std::vector<Pair>* pairs;
        } sets[] = {{"nav_vastar reachable", &maze.reachable}, {"nav_vastar sealed or missing", &maze.unreachable}};
        for (const auto& set : sets) {
            navbase::CostCheck check(set.name);
            for (std::size_t i = 0; i < set.pairs->size(); i += navbase::CostCheck::STRIDE) {
                const Pair& p = (*set.pairs)[i];
                check.pair(i, ours(maze, p), {overCells(p).cost, overCompact(p).cost}, overBoost(p),
                           overCompact(p, true).cost);
            }
            check.print();
        }
    }
};

Bench& bench() {
    static Bench b;
    return b;
}

void count(benchmark::State& state, std::size_t cells, std::size_t expansions) {
    state.counters["path_cells"] = benchmark::Counter(double(cells), benchmark::Counter::kAvgIterations);
    state.counters["expansions"] = benchmark::Counter(double(expansions), benchmark::Counter::kAvgIterations);
}

template <bool Reachable>
const std::vector<Pair>& pairsOf() {
    return Reachable ? bench().maze.reachable : bench().maze.unreachable;
}

template <bool Reachable>
void BM_VAStar(benchmark::State& state) {
    const auto& pairs = pairsOf<Reachable>();
    const Maze& m = bench().maze;
    std::size_t i = 0, cells = 0, expansions = 0;
    for (auto _ : state) {
        const Pair& p = pairs[i++ % pairs.size()];
        auto path = VAStar::bestPath(m.graph, p.r1, p.c1, p.r2, p.c2, false);
        cells += path.size();
        expansions += VGraphTools::state().expansions;
        benchmark::DoNotOptimize(path);
    }
    count(state, cells, expansions);
}

template <bool Reachable, bool Compact>
void BM_FlatTextbook(benchmark::State& state) {
    const auto& pairs = pairsOf<Reachable>();
    Bench& b = bench();
    std::size_t i = 0, cells = 0, expansions = 0;
    for (auto _ : state) {
        const Pair& p = pairs[i++ % pairs.size()];
        const auto t = Compact ? b.overCompact(p) : b.overCells(p);
        cells += t.cells;
        expansions += t.expansions;
        benchmark::DoNotOptimize(t);
    }
    count(state, cells, expansions);
}

template <bool Reachable>
void BM_Boost(benchmark::State& state) {
    if (!navbase::BoostAStar::available) {
        state.SkipWithError("Boost Graph's headers were not found");
        return;
    }
    const auto& pairs = pairsOf<Reachable>();
    Bench& b = bench();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(b.overBoost(pairs[i++ % pairs.size()]));
}

// The search and its two fastest baselines in turns over the whole set of pairs, for the ratio
// (the textbook over the cells, never the fastest, keeps its own rows).
template <bool Reachable>
void BM_Sitting(benchmark::State& state) {
    const auto& pairs = pairsOf<Reachable>();
    const auto chosen = navbase::Sitting::every(pairs);
    Bench& b = bench();
    const Maze& m = b.maze;
    navbase::Sitting sitting;
    sitting.search("bestPath", [&] {
        for (const Pair& p : chosen) benchmark::DoNotOptimize(VAStar::bestPath(m.graph, p.r1, p.c1, p.r2, p.c2, false));
    });
    sitting.fastestBaselines(b, chosen);
    sitting.run(state);
}

BENCHMARK(BM_VAStar<true>)->Name("VAStar.bestPath/reachable")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlatTextbook<true, false>)->Name("flat textbook over the cells/reachable")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlatTextbook<true, true>)->Name("flat textbook over a compact copy/reachable")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Boost<true>)->Name("Boost astar_search/reachable")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VAStar<false>)->Name("VAStar.bestPath/sealed-or-missing")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlatTextbook<false, false>)->Name("flat textbook over the cells/sealed-or-missing")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlatTextbook<false, true>)->Name("flat textbook over a compact copy/sealed-or-missing")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Boost<false>)->Name("Boost astar_search/sealed-or-missing")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sitting<true>)->Name("in turns/reachable")->Iterations(navbase::Sitting::ROUNDS)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sitting<false>)->Name("in turns/sealed-or-missing")->Iterations(navbase::Sitting::ROUNDS)->UseManualTime()->Unit(benchmark::kMillisecond);

// The graph's full reset of every cell, which each search begins with.
void BM_ResetVAStar(benchmark::State& state) {
    const Maze& m = bench().maze;
    for (auto _ : state) m.graph->resetVAStar();
}
BENCHMARK(BM_ResetVAStar)->Unit(benchmark::kMicrosecond);

}  // namespace
