// The non-player brains' in-sector search: GAStar.findPath with cfMap on the in-sector graph of
// the navigation game's "Maze64" (one sector, 64 x 64 x 4 = 16,384 nodes, a sealed room), over
// 1,000 seeded reachable pairs and over 100 goals that are sealed off or have no links. Beside it:
// the flat-array textbook A* (NavBaselines.h) over the same nodes and connections, the same
// textbook over a compact copy of the graph, and Boost Graph's astar_search over that copy, all
// with cfMap's estimate. The set-up checks their costs pair by pair and prints where they differ.
// A goal outside the start's strongly connected part is answered without expanding, the
// expansion left to the first read of the nodes' fields: "then fields read" times that too.
// The per-search reset (GenGraph.resetVAStar) is timed apart. A second pair times GenGraph.nodeAt
// over the graph's 23 buckets against a std::unordered_map of the coordinates. Counter: searches
// (or look-ups) per second.
#include "NavBaselines.h"
#include "NavMaze64.h"

#include "isometric/nav/GAStar.h"
#include "isometric/nav/GenConnection.h"
#include "isometric/nav/GenGraph.h"
#include "isometric/nav/GenNode.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/VGraphNode.h"

#include <benchmark/benchmark.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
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

// The nodes numbered row-major over the box of their coordinates, with the cells' grid
// positions cfMap reads, and the compact copy of their connections.
struct Numbered {
    std::int32_t minR = INT_MAX, minC = INT_MAX, width = 0, rows = 0;
    std::vector<GenNode*> nodes;  // by number; null where there is none
    std::vector<std::array<std::int32_t, 3>> grid;  // row, column, level of each node's cell
    std::vector<char> hasCell;
    navbase::CompactGraph compact;

    explicit Numbered(const std::vector<std::shared_ptr<GenNode>>& all) {
        std::int32_t maxR = INT_MIN, maxC = INT_MIN;
        for (const auto& n : all) {
            minR = std::min(minR, n->r), maxR = std::max(maxR, n->r);
            minC = std::min(minC, n->c), maxC = std::max(maxC, n->c);
        }
        width = maxC - minC + 1, rows = maxR - minR + 1;
        const std::size_t size = std::size_t(width) * std::size_t(rows);
        nodes.assign(size, nullptr);
        grid.assign(size, {0, 0, 0});
        hasCell.assign(size, 0);
        for (const auto& n : all) {
            const auto i = std::size_t(number(*n));
            if (nodes[i]) navbench::stop("two nodes of Maze64's in-sector graph share their coordinates");
            nodes[i] = n.get();
            if (const VGraphNode* cell = n->vgNode.get()) {
                grid[i] = {cell->gridr, cell->gridc, cell->gridl};
                hasCell[i] = 1;
            }
        }
        for (GenNode* n : nodes) {
            if (n)
                for (const auto& con : n->connections) {
                    const GenNode* t = con ? con->to.get() : nullptr;
                    compact.addEdge(t ? number(*t) : -1, con ? con->cost : 0);
                }
            compact.endNode();
        }
    }
    std::int32_t number(const GenNode& n) const { return (n.r - minR) * width + (n.c - minC); }
    // cfMap from node number n to node number goal, from the copied grid positions.
    double estimate(std::int32_t n, std::int32_t goal) const {
        const auto i = std::size_t(n), j = std::size_t(goal);
        if (!hasCell[i] || !hasCell[j]) return 0;
        return GAStar::rootOfSquares({GAStar::span(grid[i][0], grid[j][0]), GAStar::span(grid[i][1], grid[j][1]),
                                      GAStar::span(grid[i][2], grid[j][2])});
    }
};

struct Bench {
    Maze& maze;
    Numbered numbered{maze.nodes};
    navbase::FlatAStar flat{numbered.nodes.size()};
    navbase::BoostAStar boost{numbered.compact};

    using Pair = std::pair<GenNode*, GenNode*>;
    navbase::SearchResult overNodes(const Pair& p) {
        const std::int32_t goal = numbered.number(*p.second);
        return flat.run(
            numbered.number(*p.first), goal,
            [this](std::int32_t n, auto&& f) {
                for (const auto& con : numbered.nodes[std::size_t(n)]->connections) {
                    const GenNode* t = con ? con->to.get() : nullptr;
                    f(t ? numbered.number(*t) : -1, con ? con->cost : 0);
                }
            },
            [&](std::int32_t n) { return numbered.estimate(n, goal); });
    }
    navbase::SearchResult overCompact(const Pair& p, bool exact = false) {
        const std::int32_t goal = numbered.number(*p.second);
        return flat.run(
            numbered.number(*p.first), goal, [this](std::int32_t n, auto&& f) { numbered.compact.edges(n, f); },
            [&](std::int32_t n) { return exact ? 0.0 : numbered.estimate(n, goal); });
    }
    double overBoost(const Pair& p) {
        const std::int32_t goal = numbered.number(*p.second);
        return boost.run(numbered.number(*p.first), goal, [&](std::int32_t n) { return numbered.estimate(n, goal); });
    }
    double ours(const Pair& p) {
        const auto path = GAStar::findPath(maze.graph, shared(p.first), shared(p.second), &GAStar::cfMap);
        if (!path) navbench::stop("GAStar.findPath gave no result");
        if (path->empty()) return -1;
        double cost = 0;
        for (const auto& step : *path) cost += step->cost;
        return cost;
    }

    explicit Bench(Maze& m) : maze(m) {
        const struct {
            const char* name;
            const std::vector<Pair>* pairs;
        } sets[] = {{"nav_gastar reachable", &maze.reachable}, {"nav_gastar sealed or missing", &maze.unreachable}};
        for (const auto& set : sets) {
            navbase::CostCheck check(set.name);
            for (std::size_t i = 0; i < set.pairs->size(); i += navbase::CostCheck::STRIDE) {
                const Pair& p = (*set.pairs)[i];
                const double cost = ours(p);
                // Answered without expanding or not, a search that finds nothing counts every
                // node it would have expanded.
                const std::size_t expanded = std::size_t(GAStar::state().safety);
                if (cost < 0 && expanded != overCompact(p).expansions) {
                    std::fprintf(stderr, "%s: pair %zu: the project's search counts %zu expansions, the textbook %zu\n",
                                 set.name, i, expanded, overCompact(p).expansions);
                    std::exit(1);
                }
                check.pair(i, cost, {overNodes(p).cost, overCompact(p).cost}, overBoost(p), overCompact(p, true).cost);
            }
            check.print();
        }
    }
};

Bench& bench() {
    static Bench b(maze());
    return b;
}

void searchesPerSecond(benchmark::State& state) {
    state.counters["searches/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

template <bool Reachable>
const std::vector<std::pair<GenNode*, GenNode*>>& pairsOf() {
    return Reachable ? bench().maze.reachable : bench().maze.unreachable;
}

// The project's searches over the pairs; with `ReadFields` each is followed by a read of the
// goal's and the start's g: a search answered without expanding (its goal outside the start's
// part) expands at its fields' first read, so that is what a caller that reads the fields pays.
template <bool Reachable, bool ReadFields>
void BM_GAStar(benchmark::State& state) {
    const auto& pairs = pairsOf<Reachable>();
    const auto& graph = bench().maze.graph;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [a, b] = pairs[i++ % pairs.size()];
        auto path = GAStar::findPath(graph, shared(a), shared(b), &GAStar::cfMap);
        benchmark::DoNotOptimize(path);
        if constexpr (ReadFields) benchmark::DoNotOptimize(double(b->g) + double(a->g));
    }
    searchesPerSecond(state);
}

template <bool Reachable, bool Compact>
void BM_FlatTextbook(benchmark::State& state) {
    const auto& pairs = pairsOf<Reachable>();
    Bench& b = bench();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& p = pairs[i++ % pairs.size()];
        benchmark::DoNotOptimize(Compact ? b.overCompact(p) : b.overNodes(p));
    }
    searchesPerSecond(state);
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
    searchesPerSecond(state);
}

// The search, with and without its fields read, and its two fastest baselines in turns over the
// whole set of pairs, for the ratio (the textbook over the nodes, never the fastest, keeps its
// own rows).
template <bool Reachable>
void BM_Sitting(benchmark::State& state) {
    const auto& pairs = pairsOf<Reachable>();
    const auto chosen = navbase::Sitting::every(pairs);
    Bench& b = bench();
    const auto& graph = b.maze.graph;
    navbase::Sitting sitting;
    sitting.search("findPath", [&] {
        for (const auto& [from, to] : chosen)
            benchmark::DoNotOptimize(GAStar::findPath(graph, shared(from), shared(to), &GAStar::cfMap));
    });
    sitting.search("fields", [&] {
        for (const auto& [from, to] : chosen) {
            benchmark::DoNotOptimize(GAStar::findPath(graph, shared(from), shared(to), &GAStar::cfMap));
            benchmark::DoNotOptimize(double(to->g) + double(from->g));
        }
    });
    sitting.fastestBaselines(b, chosen);
    sitting.run(state);
}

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

BENCHMARK(BM_GAStar<true, false>)->Name("GAStar.findPath/reachable");
BENCHMARK(BM_FlatTextbook<true, false>)->Name("flat textbook over the nodes/reachable");
BENCHMARK(BM_FlatTextbook<true, true>)->Name("flat textbook over a compact copy/reachable");
BENCHMARK(BM_Boost<true>)->Name("Boost astar_search/reachable");
BENCHMARK(BM_GAStar<true, true>)->Name("GAStar.findPath then fields read/reachable");
BENCHMARK(BM_GAStar<false, false>)->Name("GAStar.findPath/sealed-or-missing");
BENCHMARK(BM_GAStar<false, true>)->Name("GAStar.findPath then fields read/sealed-or-missing");
BENCHMARK(BM_FlatTextbook<false, false>)->Name("flat textbook over the nodes/sealed-or-missing");
BENCHMARK(BM_FlatTextbook<false, true>)->Name("flat textbook over a compact copy/sealed-or-missing");
BENCHMARK(BM_Boost<false>)->Name("Boost astar_search/sealed-or-missing");
BENCHMARK(BM_Sitting<true>)->Name("in turns/reachable")->Iterations(navbase::Sitting::ROUNDS)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sitting<false>)->Name("in turns/sealed-or-missing")->Iterations(navbase::Sitting::ROUNDS)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResetVAStar);
BENCHMARK(BM_NodeAt);
BENCHMARK(BM_UnorderedMapAt);
