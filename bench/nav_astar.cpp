// The tile graph's A* (`AStar.bestPath`, the enemy manager's per-step search) on a 100 x 100 grid
// with seeded walls, diagonals and a sealed pocket, beside a textbook A* over the same nodes and
// connections (std::priority_queue with lazy deletion, g and the closed set in hash containers,
// the same Euclidean estimate). The graph reset every search begins with is timed on its own.
#include "isometric/nav/AITools.h"
#include "platform/core/Trace.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <queue>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr int SIDE = 100;

struct Maze {
    std::shared_ptr<HashGraph> graph = std::make_shared<HashGraph>();
    std::vector<std::array<int, 4>> reachable;  // start row, column, goal row, column
    std::vector<std::array<int, 4>> dead;       // goals sealed in the pocket or on a wall

    Maze() {
        std::mt19937 rng(1234);
        std::vector<char> wall(SIDE * SIDE, 0);
        for (auto& w : wall) w = rng() % 5 == 0;
        // A pocket at rows and columns 40..49 behind a ring of walls at 39 and 50.
        for (int i = 39; i <= 50; ++i) wall[39 * SIDE + i] = wall[50 * SIDE + i] = wall[i * SIDE + 39] = wall[i * SIDE + 50] = 1;
        for (int r = 40; r <= 49; ++r)
            for (int c = 40; c <= 49; ++c) wall[r * SIDE + c] = 0;
        auto free = [&](int r, int c) { return r >= 0 && c >= 0 && r < SIDE && c < SIDE && !wall[r * SIDE + c]; };
        for (int r = 0; r < SIDE; ++r)
            for (int c = 0; c < SIDE; ++c)
                if (free(r, c)) graph->add(std::make_shared<GraphNode>(r, c, ""));
        const int steps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int r = 0; r < SIDE; ++r)
            for (int c = 0; c < SIDE; ++c) {
                if (!free(r, c)) continue;
                for (int i = 0; i < 8; ++i) {
                    if (free(r + steps[i][0], c + steps[i][1]))
                        graph->connect(r, c, r + steps[i][0], c + steps[i][1], i < 4 ? 1 : AutoGraph::DIAGONAL_COST, "");
                }
            }
        // The component of (0, 0)'s nearest free tile, by a flood.
        std::vector<char> seen(SIDE * SIDE, 0);
        int sr = 0, sc = 0;
        while (!free(sr, sc)) ++sc;
        std::vector<int> stack{sr * SIDE + sc};
        seen[sr * SIDE + sc] = 1;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            for (const auto& s : steps) {
                const int r = at / SIDE + s[0], c = at % SIDE + s[1];
                if (free(r, c) && !seen[r * SIDE + c]) {
                    seen[r * SIDE + c] = 1;
                    stack.push_back(r * SIDE + c);
                }
            }
        }
        std::vector<int> main;
        for (int i = 0; i < SIDE * SIDE; ++i)
            if (seen[i]) main.push_back(i);
        auto pick = [&] { return main[rng() % main.size()]; };
        while (reachable.size() < 1000) {
            const int a = pick(), b = pick();
            reachable.push_back({a / SIDE, a % SIDE, b / SIDE, b % SIDE});
        }
        while (dead.size() < 100) {
            const int a = pick();
            const bool sealed = dead.size() % 2 == 0;
            int goal = 0;
            if (sealed) {
                goal = (40 + int(rng() % 10)) * SIDE + 40 + int(rng() % 10);
            } else {
                do goal = int(rng() % (SIDE * SIDE));
                while (!wall[goal]);
            }
            dead.push_back({a / SIDE, a % SIDE, goal / SIDE, goal % SIDE});
        }
    }
};

const Maze& maze() {
    // The missing goals' warnings would swamp the figures.
    static const bool quiet = (platform::core::Trace::silence(), true);
    (void)quiet;
    static const Maze m;
    return m;
}

// The textbook search: returns the number of tiles on the path (0 when none).
struct Textbook {
    struct Open {
        double f;
        GraphNode* node;
        bool operator>(const Open& o) const { return f > o.f; }
    };
    std::int64_t expansions = 0;

    std::size_t search(const HashGraph& graph, int sr, int sc, int gr, int gc) {
        GraphNode* start = graph.rawNodeAt(sr, sc);
        if (!start || !graph.rawNodeAt(gr, gc)) return 0;
        auto h = [&](const GraphNode* n) { return std::hypot(double(n->r - gr), double(n->c - gc)); };
        std::priority_queue<Open, std::vector<Open>, std::greater<>> open;
        std::unordered_map<GraphNode*, double> g;
        std::unordered_map<GraphNode*, GraphNode*> parent;
        std::unordered_set<GraphNode*> closed;
        g[start] = 0;
        open.push({h(start), start});
        expansions = 0;
        while (!open.empty()) {
            GraphNode* current = open.top().node;
            open.pop();
            if (closed.count(current)) continue;
            if (current->r == gr && current->c == gc) {
                std::size_t length = 1;
                for (auto it = parent.find(current); it != parent.end(); it = parent.find(it->second)) ++length;
                return length;
            }
            closed.insert(current);
            ++expansions;
            const double base = g[current];
            for (const auto& con : current->connections) {
                GraphNode* next = con->to.get();
                if (!next || closed.count(next)) continue;
                const double cost = base + con->cost;
                auto [it, fresh] = g.try_emplace(next, cost);
                if (!fresh && cost >= it->second) continue;
                it->second = cost;
                parent[next] = current;
                open.push({cost + h(next), next});
            }
        }
        return 0;
    }
};

void report(benchmark::State& state, std::int64_t expansions, std::int64_t tiles, std::size_t searches) {
    state.counters["expansions/search"] = double(expansions) / double(searches);
    state.counters["path tiles/search"] = double(tiles) / double(searches);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(searches));
}

template <bool Dead>
void BM_AStarBestPath(benchmark::State& state) {
    const auto& m = maze();
    const auto& pairs = Dead ? m.dead : m.reachable;
    std::int64_t expansions = 0, tiles = 0;
    for (auto _ : state) {
        expansions = tiles = 0;
        for (const auto& p : pairs) {
            const auto path = AStar::bestPath(m.graph, p[0], p[1], p[2], p[3], false);
            tiles += std::int64_t(path.getArray()->size());
            expansions += AStar::state().expansions;
            benchmark::DoNotOptimize(path);
        }
    }
    report(state, expansions, tiles, pairs.size());
}

template <bool Dead>
void BM_TextbookAStar(benchmark::State& state) {
    const auto& m = maze();
    const auto& pairs = Dead ? m.dead : m.reachable;
    Textbook book;
    std::int64_t expansions = 0, tiles = 0;
    for (auto _ : state) {
        expansions = tiles = 0;
        for (const auto& p : pairs) {
            tiles += std::int64_t(book.search(*m.graph, p[0], p[1], p[2], p[3]));
            expansions += book.expansions;
        }
    }
    report(state, expansions, tiles, pairs.size());
}

// What every bestPath pays before it starts: the walk over all buckets and nodes.
void BM_ResetAStar(benchmark::State& state) {
    const auto& m = maze();
    for (auto _ : state) {
        m.graph->resetAStar();
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_AStarBestPath<false>)->Name("AStar.bestPath/reachable")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextbookAStar<false>)->Name("textbook/reachable")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AStarBestPath<true>)->Name("AStar.bestPath/sealed-or-missing")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextbookAStar<true>)->Name("textbook/sealed-or-missing")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResetAStar)->Name("HashGraph.resetAStar")->Unit(benchmark::kMicrosecond);

}  // namespace
