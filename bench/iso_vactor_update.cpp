// One logic step of 100 isometric actors walking in one sector among walls: VActor.update with
// gravity, the wall and actor push-outs, landing and re-homing. Beside it, the same push-outs on
// plain arrays (a flat cell grid of wall segments, the actors' circles in arrays), which bound
// what the movement's geometry costs without the actor records, the map lookups and re-homing.
// Both walk the actors along the same turning headings.
#include "../tests/isometric/map/IsoMapFixture.h"
#include "isometric/actor/VPhysics.h"
#include "isometric/geom/VPoint2D.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using isotest::IsoMapFixture;

namespace {

constexpr int ACTORS = 100;
constexpr int SIDE = 12;  // cells per side of the one sector
constexpr double TS = IsoMapFixture::TS;
constexpr double SPEED = 12;  // grid pixels per second: 1.2 per step

struct Segment {
    double ux, uy, vx, vy;
};

// Walls: the sector's border, and a short wall on every third cell's east side inside.
std::vector<std::vector<Segment>> wallLayout() {
    std::vector<std::vector<Segment>> cells(SIDE * SIDE);
    auto add = [&cells](int r, int c, Segment s) { cells[std::size_t(r * SIDE + c)].push_back(s); };
    const double far = SIDE * TS;
    for (int i = 0; i < SIDE; ++i) {
        add(0, i, {i * TS, 0, (i + 1) * TS, 0});
        add(SIDE - 1, i, {i * TS, far, (i + 1) * TS, far});
        add(i, 0, {0, i * TS, 0, (i + 1) * TS});
        add(i, SIDE - 1, {far, i * TS, far, (i + 1) * TS});
    }
    for (int r = 2; r < SIDE - 2; r += 3) {
        for (int c = 2; c < SIDE - 2; c += 3) add(r, c, {(c + 1) * TS, r * TS, (c + 1) * TS, (r + 1) * TS});
    }
    return cells;
}

double startX(int i) { return 20 + (i % 10) * 34.0; }
double startY(int i) { return 20 + (i / 10) * 34.0; }

void heading(int i, std::int64_t step, double& vx, double& vy) {
    const double a = 0.7 * i + 0.01 * double(step);
    vx = SPEED * std::cos(a);
    vy = SPEED * std::sin(a);
}

void BM_VActorUpdate(benchmark::State& state) {
    IsoMapFixture f(SIDE, SIDE, 2);
    const auto layout = wallLayout();
    for (int r = 0; r < SIDE; ++r) {
        for (int c = 0; c < SIDE; ++c) {
            for (const auto& s : layout[std::size_t(r * SIDE + c)]) f.addWall(r, c, 0, s.ux, s.uy, s.vx, s.vy);
        }
    }
    auto type = IsoMapFixture::type(0.25, 2);
    std::vector<std::shared_ptr<VActor>> actors;
    for (int i = 0; i < ACTORS; ++i) actors.push_back(f.spawn(startX(i), startY(i), 0, type));
    std::int64_t step = 0;
    for (auto _ : state) {
        for (int i = 0; i < ACTORS; ++i) {
            heading(i, step, actors[std::size_t(i)]->vx, actors[std::size_t(i)]->vy);
            actors[std::size_t(i)]->update();
        }
        ++step;
    }
    double sum = 0;
    for (const auto& a : actors) sum += a->gx + a->gy;
    state.counters["position_sum"] = sum;
    state.SetItemsProcessed(state.iterations() * ACTORS);
}
BENCHMARK(BM_VActorUpdate);

// The same geometry on plain arrays: per actor the segments of the nine cells around it (cut at
// a crossing, then pushed out) and every other actor's circle (fraction 0.6), then the commit.
void BM_PlainPushOuts(benchmark::State& state) {
    const auto layout = wallLayout();
    std::vector<double> xs(ACTORS), ys(ACTORS);
    const double radius = 0.25 * TS;
    for (int i = 0; i < ACTORS; ++i) {
        xs[std::size_t(i)] = startX(i);
        ys[std::size_t(i)] = startY(i);
    }
    std::int64_t step = 0;
    for (auto _ : state) {
        for (int i = 0; i < ACTORS; ++i) {
            double dx, dy;
            heading(i, step, dx, dy);
            dx /= 10;
            dy /= 10;
            const double cx = xs[std::size_t(i)], cy = ys[std::size_t(i)];
            const int row = int(cy / TS), column = int(cx / TS);
            for (int r = row - 1; r <= row + 1; ++r) {
                for (int c = column - 1; c <= column + 1; ++c) {
                    if (r < 0 || c < 0 || r >= SIDE || c >= SIDE) continue;
                    for (const auto& s : layout[std::size_t(r * SIDE + c)]) {
                        const double d = (s.vy - s.uy) * dx - (s.vx - s.ux) * dy;
                        if (d != 0) {
                            const double t = ((s.vy - s.uy) * (s.ux - cx) - (s.vx - s.ux) * (s.uy - cy)) / d;
                            const double u = ((s.uy - cy) * dx - (s.ux - cx) * dy) / -d;
                            if (t >= 0 && t <= 1 && u >= 0 && u <= 1) {
                                dx *= 0.999 * t;
                                dy *= 0.999 * t;
                            }
                        }
                        const VPoint2D a(s.ux, s.uy), b(s.vx, s.vy);
                        if (auto off = VPhysics::offsetSegment(a, b, cx, cy, radius, dx, dy)) {
                            dx += off->x;
                            dy += off->y;
                        }
                    }
                }
            }
            for (int j = 0; j < ACTORS; ++j) {
                if (j == i) continue;
                if (auto off = VPhysics::offsetCircles(cx, cy, xs[std::size_t(j)], ys[std::size_t(j)], 2 * radius * 0.6,
                                                       dx, dy)) {
                    dx += off->x;
                    dy += off->y;
                }
            }
            if (std::abs(dx) >= 0.0001 || std::abs(dy) >= 0.0001) {
                xs[std::size_t(i)] = cx + dx;
                ys[std::size_t(i)] = cy + dy;
            }
        }
        ++step;
    }
    double sum = 0;
    for (int i = 0; i < ACTORS; ++i) sum += xs[std::size_t(i)] + ys[std::size_t(i)];
    state.counters["position_sum"] = sum;
    state.SetItemsProcessed(state.iterations() * ACTORS);
}
BENCHMARK(BM_PlainPushOuts);

}  // namespace
