// Line of sight across the cells of a 64 x 64 x 4 map: IsometricUtils.rayCastXYZ2 for 10,000
// seeded point pairs (walls in the map's population lists, floors in the floor grid), beside the
// textbook supercover walk of the same pairs over plain bool arrays of the same cells. Both give
// the same truth for every pair; the counter "agree" says so. Rays per second.
#include "com/quorbel/models/Actor.h"
#include "isometric/render/DrawStack.h"
#include "isometric/world/IsometricFloor.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/OrvintIsometric.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// The same map twice: as the engine keeps it and as bool arrays.
struct Scene {
    std::shared_ptr<MapNode> map;
    std::vector<bool> wall = std::vector<bool>(std::size_t(W) * H * D);
    std::vector<bool> floor = std::vector<bool>(std::size_t(W) * H * D);
    std::vector<Pair> pairs;

    static std::size_t at(int r, int c, int l) { return std::size_t(c) + std::size_t(W) * (r + std::size_t(H) * l); }

    Scene() {
        auto& iso = OrvintIsometric::state();
        iso.tileSize = TILE;
        iso.tileDepth = DEPTH;
        iso.nRows = H;
        iso.nColumns = W;
        iso.nLevels = D;
        iso.gridWidth = W * TILE;
        iso.gridHeight = H * TILE;
        iso.gridDepth = D * DEPTH;
        IsometricFloor::initFloors(W * H * D);
        map = std::make_shared<MapNode>("bench");
        map->width = W;
        map->height = H;
        map->depth = D;
        map->tileSize = TILE;
        map->tileDepth = DEPTH;
        map->initialize();
        DrawStack::state().currentMap = map;

        std::mt19937 rng(20240616);
        std::bernoulli_distribution blocked(BLOCKED);
        for (int l = 0; l < D; ++l) {
            for (int r = 0; r < H; ++r) {
                for (int c = 0; c < W; ++c) {
                    if (blocked(rng)) {
                        auto a = std::make_shared<com::quorbel::models::Actor>();
                        a->wallBit = true;
                        map->populationMap[std::size_t(map->cellIndex(r, c, l))].push_back(a);
                        wall[at(r, c, l)] = true;
                    }
                    if (l > 0 && blocked(rng)) {
                        IsometricFloor::setFloor(r, c, l, true);
                        floor[at(r, c, l)] = true;
                    }
                }
            }
        }
        std::uniform_real_distribution<double> xy(0, W * TILE), z(0, D * DEPTH);
        for (int i = 0; i < PAIRS; ++i) pairs.push_back({xy(rng), xy(rng), z(rng), xy(rng), xy(rng), z(rng)});
    }

    bool wallAt(int r, int c, int l) const {
        return r >= 0 && r < H && c >= 0 && c < W && l >= 0 && l < D && wall[at(r, c, l)];
    }
    bool floorAt(int r, int c, int l) const {
        return r >= 0 && r < H && c >= 0 && c < W && l >= 0 && l < D && floor[at(r, c, l)];
    }

    // The supercover line between two cells of one level (Bresenham's walk that also takes the
    // side cells of every diagonal step, both of them at an exact corner); the end cells do not
    // block.
    bool supercoverClear(int r0, int c0, int r1, int c1, int l) const {
        int dr = r1 - r0, dc = c1 - c0;
        const int sr = dr < 0 ? -1 : 1, sc = dc < 0 ? -1 : 1;
        dr = std::abs(dr);
        dc = std::abs(dc);
        auto blocks = [&](int r, int c) { return !(r == r1 && c == c1) && !(r == r0 && c == c0) && wallAt(r, c, l); };
        int r = r0, c = c0;
        if (dc >= dr) {
            int error = dc, previous = dc;
            for (int i = 0; i < dc; ++i) {
                c += sc;
                error += 2 * dr;
                if (error > 2 * dc) {
                    r += sr;
                    error -= 2 * dc;
                    if (error + previous <= 2 * dc && blocks(r - sr, c)) return false;
                    if (error + previous >= 2 * dc && blocks(r, c - sc)) return false;
                }
                if (blocks(r, c)) return false;
                previous = error;
            }
        } else {
            int error = dr, previous = dr;
            for (int i = 0; i < dr; ++i) {
                r += sr;
                error += 2 * dc;
                if (error > 2 * dr) {
                    c += sc;
                    error -= 2 * dr;
                    if (error + previous <= 2 * dr && blocks(r, c - sc)) return false;
                    if (error + previous >= 2 * dr && blocks(r - sr, c)) return false;
                }
                if (blocks(r, c)) return false;
                previous = error;
            }
        }
        return true;
    }

    // The segment cut at each level boundary: a floor where it enters a level from below stops
    // it, and each level's piece is walked on its own.
    bool clear(const Pair& p) const {
        const int l1 = int(std::floor(p.z1 / DEPTH)), l2 = int(std::floor(p.z2 / DEPTH));
        auto cell = [](double v) { return int(std::floor(v / TILE)); };
        if (l1 == l2) return supercoverClear(cell(p.y1), cell(p.x1), cell(p.y2), cell(p.x2), l1);
        const bool firstHigh = p.z1 > p.z2;
        const double xB = firstHigh ? p.x2 : p.x1, yB = firstHigh ? p.y2 : p.y1, zB = firstHigh ? p.z2 : p.z1;
        const double dx = (firstHigh ? p.x1 : p.x2) - xB, dy = (firstHigh ? p.y1 : p.y2) - yB,
                     dz = (firstHigh ? p.z1 : p.z2) - zB;
        const int lo = std::min(l1, l2), hi = std::max(l1, l2);
        for (int i = lo; i <= hi; ++i) {
            const double t0 = std::max(0.0, (i * DEPTH - zB) / dz), t1 = std::min(1.0, (i * DEPTH + DEPTH - zB) / dz);
            const double xa = dx * t0 + xB, ya = t0 * dy + yB, xb = dx * t1 + xB, yb = t1 * dy + yB;
            if (i > lo && floorAt(cell(ya), cell(xa), i)) return false;
            if (!supercoverClear(cell(ya), cell(xa), cell(yb), cell(xb), i)) return false;
        }
        return true;
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_RayCastXYZ2(benchmark::State& state) {
    const Scene& s = scene();
    std::int64_t clear = 0;
    for (auto _ : state) {
        for (const Pair& p : s.pairs) clear += IsometricUtils::rayCastXYZ2(p.x1, p.y1, p.z1, p.x2, p.y2, p.z2);
        benchmark::DoNotOptimize(clear);
    }
    state.counters["rays/s"] =
        benchmark::Counter(double(state.iterations()) * PAIRS, benchmark::Counter::kIsRate);
    state.counters["clear"] = double(clear) / double(state.iterations() * PAIRS);
    int agree = 0;
    for (const Pair& p : s.pairs) agree += IsometricUtils::rayCastXYZ2(p.x1, p.y1, p.z1, p.x2, p.y2, p.z2) == s.clear(p);
    state.counters["agree"] = double(agree) / PAIRS;
}

void BM_SupercoverBoolArray(benchmark::State& state) {
    const Scene& s = scene();
    std::int64_t clear = 0;
    for (auto _ : state) {
        for (const Pair& p : s.pairs) clear += s.clear(p);
        benchmark::DoNotOptimize(clear);
    }
    state.counters["rays/s"] =
        benchmark::Counter(double(state.iterations()) * PAIRS, benchmark::Counter::kIsRate);
    state.counters["clear"] = double(clear) / double(state.iterations() * PAIRS);
}

BENCHMARK(BM_RayCastXYZ2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupercoverBoolArray)->Unit(benchmark::kMillisecond);

}  // namespace
