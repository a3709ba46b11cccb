// The non-player brains' in-sector search: GAStar.findPath with cfMap on the in-sector graph of
// the navigation game's "Maze64" (one sector, 64 x 64 x 4 = 16,384 nodes, a sealed room), over 1,000 seeded reachable pairs and over 100 goals that are sealed off or have no
// links, beside a textbook A* (std::priority_queue with lazy deletion, g and the closed set in
// std::unordered_map / std::unordered_set keyed by node, the same estimate) over the same nodes and
// connections. The per-search reset (GenGraph.resetVAStar) is timed apart. A second pair times
// GenGraph.nodeAt over the graph's 23 buckets against a std::unordered_map of the coordinates.
// Counter: searches (or look-ups) per second.
#include "NavMaze64.h"

#include "isometric/nav/GAStar.h"
#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/VGraphNode.h"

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
    std::shared_ptr<GenGraph> graph;
    std::vector<std::shared_ptr<GenNode>> nodes;
    std::vector<std::pair<GenNode*, GenNode*>> reachable, unreachable;
};

// The in-sector graph of "Maze64"'s one sector, as the map's preparation builds it (a node per
// cell). The reachable pairs join nodes a walk from the first linked node reaches; half the other
// goals are nodes of the sealed room (any node the walk misses when the room has none), half
// nodes without links. Kept in one function so that another map can take its place.
Maze buildMaze(unsigned seed) {
    Maze m;
    MapNode& map = navbench::maze64();
    m.graph = map.sectors[0]->inSectorGraph;
    m.nodes = m.graph->nodes;
    std::mt19937 rng(seed);
    GenNode* first = nullptr;
    for (const auto& n : m.nodes)
        if (!first && n && !n->connections.empty()) first = n.get();
    if (!first) navbench::stop("Maze64's in-sector graph has no links");
    std::vector<GenNode*> reached;
    std::unordered_set<GenNode*> seen{first};
    std::vector<GenNode*> todo{first};
    while (!todo.empty()) {
        GenNode* n = todo.back();
        todo.pop_back();
        reached.push_back(n);
        for (const auto& con : n->connections) {
            GenNode* t = con->to.get();
            if (t && seen.insert(t).second) todo.push_back(t);
        }
    }
    std::vector<GenNode*> sealed, unlinked, missed;
    for (const auto& n : m.nodes) {
        if (!n || seen.count(n.get())) continue;
        missed.push_back(n.get());
        if (n->connections.empty()) unlinked.push_back(n.get());
        const auto cell = n->vgNode.lock();
        if (cell && cell->gridl == 0 && cell->gridr >= 20 && cell->gridr < 26 && cell->gridc >= 20 && cell->gridc < 26)
            sealed.push_back(n.get());
    }
    if (sealed.empty()) sealed = missed;
    if (unlinked.empty()) unlinked = missed;
    if (sealed.empty()) navbench::stop("every node of Maze64's in-sector graph is reachable");
    for (int k = 0; k < 1000; ++k)
        m.reachable.emplace_back(reached[rng() % reached.size()], reached[rng() % reached.size()]);
    for (int k = 0; k < 100; ++k) {
        const auto& goals = k % 2 ? sealed : unlinked;
        m.unreachable.emplace_back(reached[rng() % reached.size()], goals[rng() % goals.size()]);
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
