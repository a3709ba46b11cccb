// The non-player brains' in-sector search: GAStar.findPath with cfMap on one sector's in-sector
// graph of 64 x 64 x 4 = 16,384 nodes (a seeded maze on each level, stairs between levels, a
// sealed room), over 1,000 seeded reachable pairs and over 100 goals that are sealed off or have no
// links, beside a textbook A* (std::priority_queue with lazy deletion, g and the closed set in
// std::unordered_map / std::unordered_set keyed by node, the same estimate) over the same nodes and
// connections. The per-search reset (GenGraph.resetVAStar) is timed apart. A second pair times
// GenGraph.nodeAt over the graph's 23 buckets against a std::unordered_map of the coordinates.
// Counter: searches (or look-ups) per second.
#include "isometric/GAStar.h"
#include "isometric/GenConnection.h"
#include "isometric/GenGraph.h"
#include "isometric/GenNode.h"
#include "isometric/VGraphNode.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <queue>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

constexpr int SIDE = 64, LEVELS = 4;

struct Maze {
    std::shared_ptr<GenGraph> graph = std::make_shared<GenGraph>();
    std::vector<std::shared_ptr<VGraphNode>> cells;  // the nodes' map cells, kept alive here
    std::vector<std::shared_ptr<GenNode>> nodes;     // index (l * SIDE + r) * SIDE + c
    std::vector<std::pair<GenNode*, GenNode*>> reachable, unreachable;
};

// The in-sector graph of one sector, built in code: on each level a depth-first maze over the odd
// cells with a tenth of the remaining walls knocked out (loops and equal routes), stairs between
// levels, and a sealed 6 x 6 room on level 0. Every cell has a node; wall cells have no links.
// Kept in one function so that a stored map can take its place.
Maze buildMaze(unsigned seed) {
    Maze m;
    m.graph->name = "Maze64";
    std::mt19937 rng(seed);
    auto index = [](int l, int r, int c) { return std::size_t((l * SIDE + r) * SIDE + c); };
    std::vector<char> open(std::size_t(SIDE * SIDE * LEVELS), 0);
    for (int l = 0; l < LEVELS; ++l) {
        std::vector<std::pair<int, int>> stack{{1, 1}};
        open[index(l, 1, 1)] = 1;
        while (!stack.empty()) {
            auto [r, c] = stack.back();
            const int dirs[4][2] = {{0, 2}, {2, 0}, {0, -2}, {-2, 0}};
            std::vector<int> choices;
            for (int d = 0; d < 4; ++d) {
                const int nr = r + dirs[d][0], nc = c + dirs[d][1];
                if (nr > 0 && nr < SIDE - 1 && nc > 0 && nc < SIDE - 1 && !open[index(l, nr, nc)]) choices.push_back(d);
            }
            if (choices.empty()) {
                stack.pop_back();
                continue;
            }
            const int d = choices[rng() % choices.size()];
            open[index(l, r + dirs[d][0] / 2, c + dirs[d][1] / 2)] = 1;
            open[index(l, r + dirs[d][0], c + dirs[d][1])] = 1;
            stack.push_back({r + dirs[d][0], c + dirs[d][1]});
        }
        for (int r = 1; r < SIDE - 1; ++r)
            for (int c = 1; c < SIDE - 1; ++c)
                if (!open[index(l, r, c)] && rng() % 10 == 0) open[index(l, r, c)] = 1;
    }
    // The sealed room: its own floor inside a ring of wall.
    for (int r = 40; r < 48; ++r)
        for (int c = 40; c < 48; ++c) open[index(0, r, c)] = (r > 40 && r < 47 && c > 40 && c < 47) ? 2 : 0;

    for (int l = 0; l < LEVELS; ++l)
        for (int r = 0; r < SIDE; ++r)
            for (int c = 0; c < SIDE; ++c) {
                auto cell = std::make_shared<VGraphNode>();
                cell->gridr = r, cell->gridc = c, cell->gridl = l;
                auto n = std::make_shared<GenNode>(r, c);
                n->vgNode = cell;
                m.graph->add(n);
                m.cells.push_back(cell);
                m.nodes.push_back(n);
            }
    auto link = [&](std::size_t a, std::size_t b, double cost) {
        m.nodes[a]->connectTo(m.nodes[b], cost, 1);
        m.nodes[b]->connectTo(m.nodes[a], cost, 1);
    };
    for (int l = 0; l < LEVELS; ++l)
        for (int r = 0; r < SIDE; ++r)
            for (int c = 0; c < SIDE; ++c) {
                const auto a = index(l, r, c);
                if (!open[a]) continue;
                if (c + 1 < SIDE && open[index(l, r, c + 1)] == open[a]) link(a, index(l, r, c + 1), 1);
                if (r + 1 < SIDE && open[index(l, r + 1, c)] == open[a]) link(a, index(l, r + 1, c), 1);
            }
    // Stairs: a dozen open cells per level pair, climbing costs more.
    for (int l = 0; l + 1 < LEVELS; ++l) {
        for (int k = 0; k < 12;) {
            const int r = 1 + int(rng() % (SIDE - 2)), c = 1 + int(rng() % (SIDE - 2));
            if (open[index(l, r, c)] != 1 || open[index(l + 1, r, c)] != 1) continue;
            link(index(l, r, c), index(l + 1, r, c), std::sqrt(2.0));
            ++k;
        }
    }
    // The cells reached from the first maze cell; pairs among them are reachable.
    std::vector<char> seen(m.nodes.size(), 0);
    std::vector<std::size_t> todo{index(0, 1, 1)}, reached;
    seen[todo[0]] = 1;
    std::unordered_map<const GenNode*, std::size_t> where;
    for (std::size_t i = 0; i < m.nodes.size(); ++i) where[m.nodes[i].get()] = i;
    while (!todo.empty()) {
        const auto i = todo.back();
        todo.pop_back();
        reached.push_back(i);
        for (const auto& con : m.nodes[i]->connections) {
            const auto j = where[con->to.get()];
            if (!seen[j]) seen[j] = 1, todo.push_back(j);
        }
    }
    for (int k = 0; k < 1000; ++k) {
        m.reachable.emplace_back(m.nodes[reached[rng() % reached.size()]].get(),
                                 m.nodes[reached[rng() % reached.size()]].get());
    }
    std::vector<std::size_t> sealed, walls;
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        if (open[i] == 2) sealed.push_back(i);
        if (open[i] == 0) walls.push_back(i);
    }
    for (int k = 0; k < 100; ++k) {
        const auto& goals = k % 2 ? sealed : walls;
        m.unreachable.emplace_back(m.nodes[reached[rng() % reached.size()]].get(),
                                   m.nodes[goals[rng() % goals.size()]].get());
    }
    return m;
}

Maze& maze() {
    static Maze m = buildMaze(64);
    return m;
}

std::shared_ptr<GenNode> shared(GenNode* n) { return std::static_pointer_cast<GenNode>(n->shared_from_this()); }

// The textbook A*: what a search costs with the standard containers.
double textbookAStar(GenNode* start, GenNode* goal) {
    using Entry = std::pair<double, GenNode*>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    std::unordered_map<GenNode*, double> g;
    std::unordered_map<GenNode*, GenNode*> from;
    std::unordered_set<GenNode*> closed;
    g[start] = 0;
    open.push({GAStar::cfMap(*start, *goal), start});
    while (!open.empty()) {
        GenNode* n = open.top().second;
        open.pop();
        if (!closed.insert(n).second) continue;
        if (n == goal) return g[n];
        const double gn = g[n];
        for (const auto& con : n->connections) {
            GenNode* t = con->to.get();
            if (!t || closed.count(t)) continue;
            const double cost = gn + con->cost;
            auto it = g.find(t);
            if (it != g.end() && cost >= it->second) continue;
            g[t] = cost;
            from[t] = n;
            open.push({cost + GAStar::cfMap(*t, *goal), t});
        }
    }
    return -1;
}

void runOurs(benchmark::State& state, const std::vector<std::pair<GenNode*, GenNode*>>& pairs) {
    auto& m = maze();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [a, b] = pairs[i++ % pairs.size()];
        auto path = GAStar::findPath(m.graph, shared(a), shared(b), &GAStar::cfMap);
        benchmark::DoNotOptimize(path);
    }
    state.counters["searches/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void runTextbook(benchmark::State& state, const std::vector<std::pair<GenNode*, GenNode*>>& pairs) {
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [a, b] = pairs[i++ % pairs.size()];
        benchmark::DoNotOptimize(textbookAStar(a, b));
    }
    state.counters["searches/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GAStarReachable(benchmark::State& s) { runOurs(s, maze().reachable); }
void BM_TextbookReachable(benchmark::State& s) { runTextbook(s, maze().reachable); }
void BM_GAStarSealedOrMissing(benchmark::State& s) { runOurs(s, maze().unreachable); }
void BM_TextbookSealedOrMissing(benchmark::State& s) { runTextbook(s, maze().unreachable); }

// The reset each search starts with, over all 16,384 nodes.
void BM_ResetVAStar(benchmark::State& state) {
    auto& m = maze();
    for (auto _ : state) {
        m.graph->resetVAStar();
        benchmark::ClobberMemory();
    }
}

std::vector<std::pair<int, int>> lookups() {
    std::mt19937 rng(7);
    std::vector<std::pair<int, int>> out;
    for (int k = 0; k < 4096; ++k) out.emplace_back(int(rng() % SIDE), int(rng() % (SIDE + 8)));  // some misses
    return out;
}

void BM_NodeAt(benchmark::State& state) {
    auto& m = maze();
    const auto keys = lookups();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [r, c] = keys[i++ % keys.size()];
        benchmark::DoNotOptimize(m.graph->nodeAt(r, c));
    }
    state.counters["lookups/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_UnorderedMapAt(benchmark::State& state) {
    auto& m = maze();
    std::unordered_map<std::uint64_t, GenNode*> index;
    for (const auto& n : m.nodes) index.emplace((std::uint64_t(std::uint32_t(n->r)) << 32) | std::uint32_t(n->c), n.get());
    const auto keys = lookups();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [r, c] = keys[i++ % keys.size()];
        auto it = index.find((std::uint64_t(std::uint32_t(r)) << 32) | std::uint32_t(c));
        benchmark::DoNotOptimize(it == index.end() ? nullptr : it->second);
    }
    state.counters["lookups/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_GAStarReachable);
BENCHMARK(BM_TextbookReachable);
BENCHMARK(BM_GAStarSealedOrMissing);
BENCHMARK(BM_TextbookSealedOrMissing);
BENCHMARK(BM_ResetVAStar);
BENCHMARK(BM_NodeAt);
BENCHMARK(BM_UnorderedMapAt);
