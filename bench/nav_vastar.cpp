// The cell-graph search VAStar.bestPath on the cell graph of the navigation game's "Maze64"
// (64 x 64 cells on 4 levels in one graph, as the map's reader leaves it), over 1,000 seeded
// reachable pairs, and over 100 goals that no search reaches (in the sealed room or where there is
// no cell), which cost one expansion per reachable cell. Beside each, the textbook binary-heap A*
// (std::priority_queue with lazy deletion, g and the closed set in std::unordered_map /
// std::unordered_set keyed by cell, the same estimate) over the same cells and connections. The
// graph's full reset, which each search starts with, is also timed apart. Counters: expansions
// and path lengths per search.
#include "NavMaze64.h"

#include "isometric/map/MapNode.h"
#include "isometric/map/VGraph.h"
#include "isometric/map/VGraphConnection.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/map/VGraphTools.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <queue>
#include <random>
#include <unordered_map>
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

const Maze& maze() {
    static const Maze m = buildMaze(20261217u);
    return m;
}

double estimate(const VGraphNode& n, int r2, int c2) {
    const double dr = double(std::int64_t(n.r) - r2), dc = double(std::int64_t(n.c) - c2);
    return std::sqrt(dr * dr + dc * dc);
}

// The textbook A*: the path length in cells (0 when none) and the expansions.
struct Textbook {
    std::size_t length = 0;
    std::size_t expansions = 0;
};
Textbook textbook(const VGraph& g, const Pair& p) {
    Textbook out;
    VGraphNode* start = g.cellAt(p.r1, p.c1);
    if (!start) return out;
    using Entry = std::pair<double, VGraphNode*>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    std::unordered_map<VGraphNode*, double> cost;
    std::unordered_map<VGraphNode*, VGraphNode*> parent;
    std::unordered_set<VGraphNode*> closed;
    cost[start] = 0;
    open.push({estimate(*start, p.r2, p.c2), start});
    while (!open.empty()) {
        VGraphNode* cur = open.top().second;
        open.pop();
        if (!closed.insert(cur).second) continue;
        if (cur->r == p.r2 && cur->c == p.c2) {
            for (VGraphNode* n = cur; n; n = n == start ? nullptr : parent[n]) ++out.length;
            return out;
        }
        ++out.expansions;
        const double gc = cost[cur];
        for (const auto& k : cur->connections) {
            VGraphNode* nb = VGraph::targetOf(*k);
            if (!nb || closed.count(nb)) continue;
            const double t = gc + k->cost;
            auto it = cost.find(nb);
            if (it != cost.end() && t >= it->second) continue;
            cost[nb] = t;
            parent[nb] = cur;
            open.push({t + estimate(*nb, p.r2, p.c2), nb});
        }
    }
    return out;
}

void runOurs(benchmark::State& state, const std::vector<Pair>& pairs) {
    const Maze& m = maze();
    std::size_t i = 0, cells = 0, expansions = 0;
    for (auto _ : state) {
        const Pair& p = pairs[i++ % pairs.size()];
        auto path = VAStar::bestPath(m.graph, p.r1, p.c1, p.r2, p.c2, false);
        cells += path.size();
        expansions += VGraphTools::state().expansions;
        benchmark::DoNotOptimize(path);
    }
    state.counters["path_cells"] = benchmark::Counter(double(cells), benchmark::Counter::kAvgIterations);
    state.counters["expansions"] = benchmark::Counter(double(expansions), benchmark::Counter::kAvgIterations);
}

void runTextbook(benchmark::State& state, const std::vector<Pair>& pairs) {
    const Maze& m = maze();
    std::size_t i = 0, cells = 0, expansions = 0;
    for (auto _ : state) {
        const Textbook t = textbook(*m.graph, pairs[i++ % pairs.size()]);
        cells += t.length;
        expansions += t.expansions;
        benchmark::DoNotOptimize(t);
    }
    state.counters["path_cells"] = benchmark::Counter(double(cells), benchmark::Counter::kAvgIterations);
    state.counters["expansions"] = benchmark::Counter(double(expansions), benchmark::Counter::kAvgIterations);
}

void BM_VAStarReachable(benchmark::State& state) { runOurs(state, maze().reachable); }
BENCHMARK(BM_VAStarReachable)->Unit(benchmark::kMicrosecond);

void BM_TextbookReachable(benchmark::State& state) { runTextbook(state, maze().reachable); }
BENCHMARK(BM_TextbookReachable)->Unit(benchmark::kMicrosecond);

void BM_VAStarUnreachable(benchmark::State& state) { runOurs(state, maze().unreachable); }
BENCHMARK(BM_VAStarUnreachable)->Unit(benchmark::kMicrosecond);

void BM_TextbookUnreachable(benchmark::State& state) { runTextbook(state, maze().unreachable); }
BENCHMARK(BM_TextbookUnreachable)->Unit(benchmark::kMicrosecond);

// The graph's full reset of every cell, which the search no longer runs.
void BM_ResetVAStar(benchmark::State& state) {
    const Maze& m = maze();
    for (auto _ : state) m.graph->resetVAStar();
}
BENCHMARK(BM_ResetVAStar)->Unit(benchmark::kMicrosecond);

}  // namespace
