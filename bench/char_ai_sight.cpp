// A brain's line of sight: AIHandler.bsCoverTestGrid for 10,000 seeded point pairs on a 64 x 64 x 4
// map (15 % of the cells pillars, the rest floor), beside "baseline": the textbook supercover walk
// of the same cells over a plain bool array. Each pair lies on one level, as a mobile and the player
// on one floor do (a pair across levels splits into a walk per level with floor and sector checks
// the bool array has no part in). Set-up checks that both give the same answer for every pair; the
// counter "clear" is the share of clear lines. Lines per second.
#include "isometric/character/AIHandler.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/VGraphNode.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int W = 64, H = 64, D = 4, TILE = 32, DEPTH = 16;
constexpr int PAIRS = 10000;
constexpr double BLOCKED = 0.15;

struct Pair {
    double x1, y1, z1, x2, y2, z2;
};

struct Scene {
    std::shared_ptr<MapNode> map;
    std::vector<bool> opaque = std::vector<bool>(std::size_t(W) * H * D);
    std::vector<Pair> pairs;

    static std::size_t at(std::int64_t r, std::int64_t c, std::int64_t l) {
        return std::size_t(c + W * (r + std::int64_t(H) * l));
    }

    Scene() {
        map = std::make_shared<MapNode>("sight");
        map->width = W;
        map->height = H;
        map->depth = D;
        map->tileSize = TILE;
        map->tileDepth = DEPTH;
        map->initialize();
        MapNode::state().currentMap = map;
        std::mt19937 rng(20261218);
        std::uniform_real_distribution<double> unit(0, 1);
        for (int l = 0; l < D; ++l) {
            for (int r = 0; r < H; ++r) {
                for (int c = 0; c < W; ++c) {
                    const bool pillar = unit(rng) < BLOCKED;
                    auto n = std::make_shared<VGraphNode>(r, c + l * W, map);
                    n->gridr = r;
                    n->gridc = c;
                    n->gridl = l;
                    n->nodeType = pillar ? VGraphNode::NODE_TYPE_PILLAR : VGraphNode::NODE_TYPE_FLOOR;
                    map->setNodeAtGrid(r, c, l, n);
                    opaque[at(r, c, l)] = !VGraphNode::isSeeThrough(n->nodeType);
                }
            }
        }
        for (int i = 0; i < PAIRS; ++i) {
            const double z = (rng() % D) * DEPTH + 1;
            pairs.push_back({unit(rng) * W * TILE, unit(rng) * H * TILE, z, unit(rng) * W * TILE, unit(rng) * H * TILE, z});
        }
    }

    // Dedu's supercover walk from cell to cell, the end cells not looked at; a corner passed
    // exactly looks at both cells beside it.
    bool clear(const Pair& p) const {
        const std::int64_t l = std::int64_t(p.z1) / DEPTH;
        const std::int64_t r0 = std::int64_t(p.y1) / TILE, c0 = std::int64_t(p.x1) / TILE;
        const std::int64_t r1 = std::int64_t(p.y2) / TILE, c1 = std::int64_t(p.x2) / TILE;
        auto blocks = [&](std::int64_t r, std::int64_t c) {
            if ((r == r0 && c == c0) || (r == r1 && c == c1)) return false;
            return opaque[at(r, c, l)] == true;
        };
        std::int64_t dr = r1 - r0, dc = c1 - c0;
        const std::int64_t sr = dr < 0 ? -1 : 1, sc = dc < 0 ? -1 : 1;
        dr = dr < 0 ? -dr : dr;
        dc = dc < 0 ? -dc : dc;
        const std::int64_t ddr = 2 * dr, ddc = 2 * dc;
        std::int64_t r = r0, c = c0;
        if (ddr > ddc) {
            std::int64_t error = dr, previous = dr;
            for (std::int64_t i = 0; i < dr; ++i) {
                r += sr;
                error += ddc;
                if (error > ddr) {
                    c += sc;
                    error -= ddr;
                    const std::int64_t s = error + previous;
                    if (s < ddr) {
                        if (blocks(r, c - sc)) return false;
                    } else if (s > ddr) {
                        if (blocks(r - sr, c)) return false;
                    } else if (blocks(r, c - sc) || blocks(r - sr, c)) {
                        return false;
                    }
                }
                if (blocks(r, c)) return false;
                previous = error;
            }
        } else {
            std::int64_t error = dc, previous = dc;
            for (std::int64_t i = 0; i < dc; ++i) {
                c += sc;
                error += ddr;
                if (error > ddc) {
                    r += sr;
                    error -= ddc;
                    const std::int64_t s = error + previous;
                    if (s < ddc) {
                        if (blocks(r - sr, c)) return false;
                    } else if (s > ddc) {
                        if (blocks(r, c - sc)) return false;
                    } else if (blocks(r - sr, c) || blocks(r, c - sc)) {
                        return false;
                    }
                }
                if (blocks(r, c)) return false;
                previous = error;
            }
        }
        return true;
    }
};

const Scene& scene() {
    static const Scene s = [] {
        Scene made;
        for (const Pair& p : made.pairs) {
            if (AIHandler::bsCoverTestGrid(p.x1, p.y1, p.z1, p.x2, p.y2, p.z2) != made.clear(p)) {
                std::fprintf(stderr, "char_ai_sight: the two walks differ for (%g,%g,%g)-(%g,%g,%g)\n", p.x1, p.y1, p.z1,
                             p.x2, p.y2, p.z2);
                std::exit(1);
            }
        }
        return made;
    }();
    return s;
}

void BM_CoverTestGrid(benchmark::State& state) {
    const Scene& s = scene();
    std::int64_t clear = 0;
    for (auto _ : state) {
        for (const Pair& p : s.pairs) clear += AIHandler::bsCoverTestGrid(p.x1, p.y1, p.z1, p.x2, p.y2, p.z2);
        benchmark::DoNotOptimize(clear);
    }
    state.counters["lines/s"] = benchmark::Counter(double(state.iterations()) * PAIRS, benchmark::Counter::kIsRate);
    state.counters["clear"] = double(clear) / double(state.iterations() * PAIRS);
}

void BM_SupercoverBoolArray(benchmark::State& state) {
    const Scene& s = scene();
    std::int64_t clear = 0;
    for (auto _ : state) {
        for (const Pair& p : s.pairs) clear += s.clear(p);
        benchmark::DoNotOptimize(clear);
    }
    state.counters["lines/s"] = benchmark::Counter(double(state.iterations()) * PAIRS, benchmark::Counter::kIsRate);
    state.counters["clear"] = double(clear) / double(state.iterations() * PAIRS);
}

BENCHMARK(BM_CoverTestGrid)->Name("AIHandler.bsCoverTestGrid")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupercoverBoolArray)->Name("baseline")->Unit(benchmark::kMillisecond);

}  // namespace
