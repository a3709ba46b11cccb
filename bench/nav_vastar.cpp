// The cell-graph search VAStar.bestPath on a 64 x 64 x 4 maze held in one graph as a map holds
// its levels (c = column + level x 64; stairs link the levels; a sealed room on the top level),
// over 1,000 seeded reachable pairs, and over 100 goals that no search reaches (in the sealed room
// or where there is no cell), which cost one expansion per reachable cell. Beside each, the
// textbook binary-heap A* (std::priority_queue with lazy deletion, g and the closed set in
// std::unordered_map / std::unordered_set keyed by cell, the same estimate) over the same cells
// and connections. The graph's full reset is timed apart: the search itself clears only the cells
// the graph's last search reached. Counters: expansions and path lengths per search.
#include "isometric/VGraph.h"
#include "isometric/VGraphConnection.h"
#include "isometric/VGraphNode.h"
#include "isometric/VGraphTools.h"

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
    std::shared_ptr<VGraph> graph = std::make_shared<VGraph>();
    std::vector<Pair> reachable;    // 1,000 seeded pairs with a path
    std::vector<Pair> unreachable;  // 100 goals in the sealed room or without a cell
};

bool open(const std::vector<std::uint8_t>& floor, int r, int col, int level) {
    return r >= 0 && r < SIDE && col >= 0 && col < SIDE && floor[std::size_t((level * SIDE + r) * SIDE + col)];
}

// The maze in one function, so that a map of the game can stand in for it later: a perfect maze
// per level carved by a seeded depth-first walk over the even cells, every cell in the graph (the
// walls unconnected, as a map's pillars), walkable neighbours linked both ways at cost 1, eight
// stairs per pair of levels, and a sealed 6 x 6 room on the top level.
Maze buildMaze(std::uint32_t seed) {
    Maze m;
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> floor(std::size_t(SIDE * SIDE * LEVELS), 0);
    auto at = [](int r, int col, int level) { return std::size_t((level * SIDE + r) * SIDE + col); };
    for (int level = 0; level < LEVELS; ++level) {
        std::vector<std::pair<int, int>> stack{{0, 0}};
        floor[at(0, 0, level)] = 1;
        while (!stack.empty()) {
            auto [r, col] = stack.back();
            std::pair<int, int> options[4];
            int n = 0;
            const int dr[] = {-2, 2, 0, 0}, dc[] = {0, 0, -2, 2};
            for (int d = 0; d < 4; ++d) {
                const int nr = r + dr[d], nc = col + dc[d];
                if (nr >= 0 && nr < SIDE && nc >= 0 && nc < SIDE && !floor[at(nr, nc, level)]) options[n++] = {nr, nc};
            }
            if (n == 0) {
                stack.pop_back();
                continue;
            }
            const auto [nr, nc] = options[rng() % std::uint32_t(n)];
            floor[at((r + nr) / 2, (col + nc) / 2, level)] = 1;
            floor[at(nr, nc, level)] = 1;
            stack.push_back({nr, nc});
        }
    }
    // The sealed room: its own floor, walled off from the maze around it.
    const int room = 40;
    for (int r = room - 1; r <= room + 6; ++r) {
        for (int col = room - 1; col <= room + 6; ++col) floor[at(r, col, LEVELS - 1)] = 0;
    }
    auto inRoom = [room](int r, int col, int level) {
        return level == LEVELS - 1 && r >= room && r < room + 6 && col >= room && col < room + 6;
    };
    for (int r = room; r < room + 6; ++r) {
        for (int col = room; col < room + 6; ++col) floor[at(r, col, LEVELS - 1)] = 1;
    }

    auto& g = *m.graph;
    for (int level = 0; level < LEVELS; ++level) {
        for (int r = 0; r < SIDE; ++r) {
            for (int col = 0; col < SIDE; ++col) {
                auto cell = std::make_shared<VGraphNode>(r, col + level * SIDE);
                cell->gridr = r, cell->gridc = col, cell->gridl = level;
                g.add(cell);
            }
        }
    }
    for (int level = 0; level < LEVELS; ++level) {
        for (int r = 0; r < SIDE; ++r) {
            for (int col = 0; col < SIDE; ++col) {
                if (!open(floor, r, col, level)) continue;
                const int c = col + level * SIDE;
                const bool a = inRoom(r, col, level);
                if (open(floor, r, col + 1, level) && inRoom(r, col + 1, level) == a) {
                    g.connect(r, c, r, c + 1, 1, VGraphConnection::CON_TYPE_WALK);
                    g.connect(r, c + 1, r, c, 1, VGraphConnection::CON_TYPE_WALK);
                }
                if (open(floor, r + 1, col, level) && inRoom(r + 1, col, level) == a) {
                    g.connect(r, c, r + 1, c, 1, VGraphConnection::CON_TYPE_WALK);
                    g.connect(r + 1, c, r, c, 1, VGraphConnection::CON_TYPE_WALK);
                }
            }
        }
    }
    for (int level = 0; level + 1 < LEVELS; ++level) {
        for (int k = 0; k < 8; ++k) {
            // Maze cells at even coordinates are always floor on every level.
            const int r = 2 * int(rng() % (SIDE / 2)), col = 2 * int(rng() % (SIDE / 2));
            if (inRoom(r, col, level + 1) || !open(floor, r, col, level + 1)) continue;
            g.connect(r, col + level * SIDE, r, col + (level + 1) * SIDE, 1, VGraphConnection::CON_TYPE_WALK);
            g.connect(r, col + (level + 1) * SIDE, r, col + level * SIDE, 1, VGraphConnection::CON_TYPE_WALK);
        }
    }

    // The cells a walk from the corner of level 0 reaches.
    std::vector<VGraphNode*> reach;
    std::unordered_set<VGraphNode*> seen;
    std::deque<VGraphNode*> queue{g.cellAt(0, 0)};
    seen.insert(queue.front());
    while (!queue.empty()) {
        VGraphNode* n = queue.front();
        queue.pop_front();
        reach.push_back(n);
        for (const auto& k : n->connections) {
            VGraphNode* t = VGraph::targetOf(*k);
            if (t && seen.insert(t).second) queue.push_back(t);
        }
    }
    for (int i = 0; i < 1000; ++i) {
        VGraphNode* a = reach[rng() % reach.size()];
        VGraphNode* b = reach[rng() % reach.size()];
        m.reachable.push_back({a->r, a->c, b->r, b->c});
    }
    for (int i = 0; i < 100; ++i) {
        VGraphNode* a = reach[rng() % reach.size()];
        if (i % 2 == 0) {
            m.unreachable.push_back({a->r, a->c, room + int(rng() % 6), room + int(rng() % 6) + (LEVELS - 1) * SIDE});
        } else {
            m.unreachable.push_back({a->r, a->c, SIDE + int(rng() % 50), int(rng() % (SIDE * LEVELS))});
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
