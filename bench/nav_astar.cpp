// The tile graph's A* (`AStar.bestPath`, the enemy manager's per-step search) on two grids: 100 x
// 100 with seeded walls, diagonals and a sealed pocket, and a 512 x 512 maze (corridors a tile
// wide with some walls knocked through, diagonals where both tiles are free). Beside it: the
// flat-array textbook A* (NavBaselines.h) over the same nodes and connections, the same textbook
// over a compact copy of the graph, and Boost Graph's astar_search over that copy, all with the
// same Euclidean estimate. The set-up checks their costs pair by pair and prints where they
// differ. The graph reset every search begins with is timed on its own.
#include "NavBaselines.h"

#include "isometric/nav/AITools.h"
#include "isometric/nav/AStar.h"
#include "isometric/nav/AutoGraph.h"
#include "isometric/nav/GraphNode.h"
#include "isometric/nav/HashGraph.h"
#include "platform/core/Trace.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Pair = std::array<int, 4>;  // start row, column, goal row, column

struct Grid {
    int side = 0;
    std::vector<char> wall;
    std::shared_ptr<HashGraph> graph = std::make_shared<HashGraph>();
    std::vector<Pair> reachable;
    std::vector<Pair> dead;  // goals sealed in the pocket or on a wall
    std::vector<GraphNode*> nodes;  // by r x side + c; null on a wall
    navbase::CompactGraph compact;

    bool free(int r, int c) const { return r >= 0 && c >= 0 && r < side && c < side && !wall[std::size_t(r * side + c)]; }
    std::int32_t number(const GraphNode& n) const { return n.r * side + n.c; }
    std::int32_t at(int r, int c) const { return free(r, c) ? r * side + c : -1; }
    double estimate(std::int32_t n, int gr, int gc) const { return std::hypot(double(n / side - gr), double(n % side - gc)); }

    // The graph of the free tiles, each linked to its free neighbours of the eight, straight steps
    // first; then the numbering and the compact copy.
    void build() {
        static const int steps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c)
                if (free(r, c)) graph->add(std::make_shared<GraphNode>(r, c, ""));
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) {
                if (!free(r, c)) continue;
                for (int i = 0; i < 8; ++i) {
                    if (free(r + steps[i][0], c + steps[i][1]))
                        graph->connect(r, c, r + steps[i][0], c + steps[i][1], i < 4 ? 1 : AutoGraph::DIAGONAL_COST, "");
                }
            }
        nodes.assign(std::size_t(side) * std::size_t(side), nullptr);
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) {
                GraphNode* n = graph->rawNodeAt(r, c);
                nodes[std::size_t(r * side + c)] = n;
                if (n)
                    for (const auto& con : n->connections) {
                        const GraphNode* t = con ? con->to.get() : nullptr;
                        compact.addEdge(t ? number(*t) : -1, con ? con->cost : 0);
                    }
                compact.endNode();
            }
    }

    // The tiles the first free tile's component holds, by a flood.
    std::vector<int> component() const {
        static const int steps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        std::vector<char> seen(wall.size(), 0);
        int first = 0;
        while (wall[std::size_t(first)]) ++first;
        std::vector<int> stack{first}, out;
        seen[std::size_t(first)] = 1;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            out.push_back(at);
            for (const auto& s : steps) {
                const int r = at / side + s[0], c = at % side + s[1];
                if (free(r, c) && !seen[std::size_t(r * side + c)]) {
                    seen[std::size_t(r * side + c)] = 1;
                    stack.push_back(r * side + c);
                }
            }
        }
        return out;
    }
};

// 100 x 100, a wall on one tile in five, a pocket at rows and columns 40..49 behind a ring of
// walls at 39 and 50; 1,000 reachable pairs and 100 dead ones, half sealed, half on a wall.
Grid openGrid() {
    Grid g;
    g.side = 100;
    std::mt19937 rng(1234);
    g.wall.assign(100 * 100, 0);
    for (auto& w : g.wall) w = rng() % 5 == 0;
    for (int i = 39; i <= 50; ++i) g.wall[std::size_t(39 * 100 + i)] = g.wall[std::size_t(50 * 100 + i)] = g.wall[std::size_t(i * 100 + 39)] = g.wall[std::size_t(i * 100 + 50)] = 1;
    for (int r = 40; r <= 49; ++r)
        for (int c = 40; c <= 49; ++c) g.wall[std::size_t(r * 100 + c)] = 0;
    g.build();
    const auto main = g.component();
    auto pick = [&] { return main[rng() % main.size()]; };
    while (g.reachable.size() < 1000) {
        const int a = pick(), b = pick();
        g.reachable.push_back({a / 100, a % 100, b / 100, b % 100});
    }
    while (g.dead.size() < 100) {
        const int a = pick();
        int goal = 0;
        if (g.dead.size() % 2 == 0) {
            goal = (40 + int(rng() % 10)) * 100 + 40 + int(rng() % 10);
        } else {
            do goal = int(rng() % (100 * 100));
            while (!g.wall[std::size_t(goal)]);
        }
        g.dead.push_back({a / 100, a % 100, goal / 100, goal % 100});
    }
    return g;
}

// 512 x 512: rooms on the even rows and columns joined by a seeded depth-first walk, one wall in
// twenty between rooms knocked through for loops, the last row and column walls; 16 reachable
// pairs, which cross much of the maze.
Grid maze512() {
    constexpr int SIDE = 512, ROOMS = SIDE / 2;
    Grid g;
    g.side = SIDE;
    // More buckets than the default 1,033 only for the build's look-ups: the search reads none.
    g.graph->setNumBuckets(16411);
    g.wall.assign(std::size_t(SIDE) * SIDE, 1);
    std::mt19937 rng(512);
    auto open = [&](int r, int c) { g.wall[std::size_t(r * SIDE + c)] = 0; };
    std::vector<char> visited(std::size_t(ROOMS) * ROOMS, 0);
    std::vector<int> stack{0};
    visited[0] = 1;
    open(0, 0);
    const int dirs[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    while (!stack.empty()) {
        const int at = stack.back(), r = at / ROOMS, c = at % ROOMS;
        int choices[4], n = 0;
        for (int d = 0; d < 4; ++d) {
            const int nr = r + dirs[d][0], nc = c + dirs[d][1];
            if (nr >= 0 && nc >= 0 && nr < ROOMS && nc < ROOMS && !visited[std::size_t(nr * ROOMS + nc)]) choices[n++] = d;
        }
        if (n == 0) {
            stack.pop_back();
            continue;
        }
        const int d = choices[rng() % unsigned(n)], nr = r + dirs[d][0], nc = c + dirs[d][1];
        visited[std::size_t(nr * ROOMS + nc)] = 1;
        open(2 * r + dirs[d][0], 2 * c + dirs[d][1]);
        open(2 * nr, 2 * nc);
        stack.push_back(nr * ROOMS + nc);
    }
    for (int r = 0; r < SIDE - 1; ++r)
        for (int c = 0; c < SIDE - 1; ++c)
            if ((r + c) % 2 == 1 && rng() % 20 == 0) open(r, c);
    g.build();
    const auto main = g.component();
    while (g.reachable.size() < 16) {
        const int a = main[rng() % main.size()], b = main[rng() % main.size()];
        g.reachable.push_back({a / SIDE, a % SIDE, b / SIDE, b % SIDE});
    }
    return g;
}

struct Bench {
    Grid grid;
    navbase::FlatAStar flat{grid.nodes.size()};
    navbase::BoostAStar boost{grid.compact};

    // The project's search gives up at once on a missing start or goal; so do the baselines.
    navbase::SearchResult overNodes(const Pair& p) {
        const std::int32_t start = grid.at(p[0], p[1]), goal = grid.at(p[2], p[3]);
        if (start < 0 || goal < 0) return {};
        return flat.run(
            start, goal,
            [this](std::int32_t n, auto&& f) {
                for (const auto& con : grid.nodes[std::size_t(n)]->connections) {
                    const GraphNode* t = con ? con->to.get() : nullptr;
                    f(t ? grid.number(*t) : -1, con ? con->cost : 0);
                }
            },
            [&](std::int32_t n) { return grid.estimate(n, p[2], p[3]); });
    }
    navbase::SearchResult overCompact(const Pair& p, bool exact = false) {
        const std::int32_t start = grid.at(p[0], p[1]), goal = grid.at(p[2], p[3]);
        if (start < 0 || goal < 0) return {};
        return flat.run(
            start, goal, [this](std::int32_t n, auto&& f) { grid.compact.edges(n, f); },
            [&](std::int32_t n) { return exact ? 0.0 : grid.estimate(n, p[2], p[3]); });
    }
    double overBoost(const Pair& p) {
        const std::int32_t start = grid.at(p[0], p[1]), goal = grid.at(p[2], p[3]);
        if (start < 0 || goal < 0) return -1;
        return boost.run(start, goal, [&](std::int32_t n) { return grid.estimate(n, p[2], p[3]); });
    }
    double ours(const Pair& p) const {
        const auto path = AStar::bestPath(grid.graph, p[0], p[1], p[2], p[3], false);
        const auto list = path.getArray();
        if (!list || list->empty()) return -1;
        double cost = 0;
        for (const auto& entry : *list)
            if (entry.get(4).isNumber()) cost += entry.get(4).numberOrZero();
        return cost;
    }

    Bench(Grid made, const std::string& name) : grid(std::move(made)) {
        const struct {
            const char* set;
            const std::vector<Pair>* pairs;
        } sets[] = {{"reachable", &grid.reachable}, {"sealed or missing", &grid.dead}};
        for (const auto& set : sets) {
            if (set.pairs->empty()) continue;
            navbase::CostCheck check("nav_astar " + name + " " + set.set);
            for (std::size_t i = 0; i < set.pairs->size(); i += navbase::CostCheck::STRIDE) {
                const Pair& p = (*set.pairs)[i];
                check.pair(i, ours(p), {overNodes(p).cost, overCompact(p).cost}, overBoost(p),
                           overCompact(p, true).cost);
            }
            check.print();
        }
    }
};

void quiet() {
    // The missing goals' warnings would swamp the figures.
    static const bool once = (platform::core::Trace::silence(), true);
    (void)once;
}

Bench& open100() {
    quiet();
    static Bench b(openGrid(), "100 x 100");
    return b;
}

Bench& maze() {
    quiet();
    static Bench b(maze512(), "512 x 512 maze");
    return b;
}

void report(benchmark::State& state, std::int64_t expansions, std::int64_t tiles, std::size_t searches) {
    state.counters["expansions/search"] = double(expansions) / double(searches);
    state.counters["path tiles/search"] = double(tiles) / double(searches);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(searches));
}

enum class Set { open, dead, maze };

Bench& benchOf(Set s) { return s == Set::maze ? maze() : open100(); }
const std::vector<Pair>& pairsOf(Set s) { return s == Set::dead ? benchOf(s).grid.dead : benchOf(s).grid.reachable; }

template <Set S>
void BM_AStarBestPath(benchmark::State& state) {
    Bench& b = benchOf(S);
    const auto& pairs = pairsOf(S);
    std::int64_t expansions = 0, tiles = 0;
    for (auto _ : state) {
        expansions = tiles = 0;
        for (const auto& p : pairs) {
            const auto path = AStar::bestPath(b.grid.graph, p[0], p[1], p[2], p[3], false);
            tiles += std::int64_t(path.getArray()->size());
            expansions += std::int64_t(AStar::state().expansions);
            benchmark::DoNotOptimize(path);
        }
    }
    report(state, expansions, tiles, pairs.size());
}

template <Set S, bool Compact>
void BM_FlatTextbook(benchmark::State& state) {
    Bench& b = benchOf(S);
    const auto& pairs = pairsOf(S);
    std::int64_t expansions = 0, tiles = 0;
    for (auto _ : state) {
        expansions = tiles = 0;
        for (const auto& p : pairs) {
            const auto t = Compact ? b.overCompact(p) : b.overNodes(p);
            tiles += std::int64_t(t.cells);
            expansions += std::int64_t(t.expansions);
        }
    }
    report(state, expansions, tiles, pairs.size());
}

template <Set S>
void BM_Boost(benchmark::State& state) {
    if (!navbase::BoostAStar::available) {
        state.SkipWithError("Boost Graph's headers were not found");
        return;
    }
    Bench& b = benchOf(S);
    const auto& pairs = pairsOf(S);
    for (auto _ : state)
        for (const auto& p : pairs) benchmark::DoNotOptimize(b.overBoost(p));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(pairs.size()));
}

// The search and its two fastest baselines in turns, for the ratio (the textbook over the nodes,
// never the fastest, keeps its own rows).
template <Set S>
void BM_Sitting(benchmark::State& state) {
    Bench& b = benchOf(S);
    const auto& pairs = pairsOf(S);
    const auto chosen = navbase::Sitting::every(pairs);
    navbase::Sitting sitting;
    sitting.search("bestPath", [&] {
        for (const auto& p : chosen) benchmark::DoNotOptimize(AStar::bestPath(b.grid.graph, p[0], p[1], p[2], p[3], false));
    });
    sitting.fastestBaselines(b, chosen);
    sitting.run(state);
}

// What every bestPath pays before it starts: the walk over all buckets and nodes.
template <Set S>
void BM_ResetAStar(benchmark::State& state) {
    Bench& b = benchOf(S);
    for (auto _ : state) {
        b.grid.graph->resetAStar();
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_AStarBestPath<Set::open>)->Name("AStar.bestPath/reachable")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatTextbook<Set::open, false>)->Name("flat textbook over the nodes/reachable")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatTextbook<Set::open, true>)->Name("flat textbook over a compact copy/reachable")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Boost<Set::open>)->Name("Boost astar_search/reachable")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AStarBestPath<Set::dead>)->Name("AStar.bestPath/sealed-or-missing")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatTextbook<Set::dead, false>)->Name("flat textbook over the nodes/sealed-or-missing")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatTextbook<Set::dead, true>)->Name("flat textbook over a compact copy/sealed-or-missing")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Boost<Set::dead>)->Name("Boost astar_search/sealed-or-missing")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AStarBestPath<Set::maze>)->Name("AStar.bestPath/maze512")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatTextbook<Set::maze, false>)->Name("flat textbook over the nodes/maze512")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatTextbook<Set::maze, true>)->Name("flat textbook over a compact copy/maze512")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Boost<Set::maze>)->Name("Boost astar_search/maze512")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sitting<Set::open>)->Name("in turns/reachable")->Iterations(navbase::Sitting::ROUNDS)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sitting<Set::dead>)->Name("in turns/sealed-or-missing")->Iterations(navbase::Sitting::ROUNDS)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sitting<Set::maze>)->Name("in turns/maze512")->Iterations(navbase::Sitting::ROUNDS)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResetAStar<Set::open>)->Name("HashGraph.resetAStar/100x100")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResetAStar<Set::maze>)->Name("HashGraph.resetAStar/maze512")->Unit(benchmark::kMicrosecond);

}  // namespace
