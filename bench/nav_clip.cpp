// The renderer's pair test: ClipManager.clipQuadrilateral of 1,024 seeded pairs of screen quads
// (overlapping, nested, disjoint, edge-sharing), with the vertices given back to the pool after
// each clip as its callers do, beside a plain Sutherland-Hodgman on stack arrays, and beside the
// clipper's own by-value road (clipQuadrilateralPoints). Counter: clips per second.
#include "isometric/geom/ClipManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace {

// One pair of quads, each as four x, y corners in the winding order quad() writes. All three
// benchmarks clip a, the subject, against b, and walk the same list from pairs() in the same
// order, so their rates compare like with like.
struct Pair {
    double a[4][2];
    double b[4][2];
};

// A positively wound quad: an axis-aligned box, sheared for the isometric look.
void quad(double x, double y, double w, double h, double shear, double out[4][2]) {
    // The shear only slides the right side up or down, so the signed area stays w x h and the
    // winding stays positive for any shear. For x = y = 0, w = 10, h = 20, shear = 5 the corners
    // are (0, 0), (10, 5), (10, 25), (0, 20).
    const double pts[4][2] = {{x, y}, {x + w, y + shear}, {x + w, y + h + shear}, {x, y + h}};
    std::copy(&pts[0][0], &pts[0][0] + 8, &out[0][0]);
}

const std::vector<Pair>& pairs() {
    // Built on the first call, which each benchmark makes before its timed loop. The fixed seed
    // repeats the draws, and one draw more or less shifts every later pair.
    static const std::vector<Pair> all = [] {
        std::mt19937 rng(16201);
        std::uniform_real_distribution<double> pos(0, 200), size(10, 80), shear(-20, 20);
        std::vector<Pair> out(1024);
        for (std::size_t i = 0; i < out.size(); ++i) {
            auto& p = out[i];
            const double x = pos(rng), y = pos(rng), w = size(rng), h = size(rng);
            quad(x, y, w, h, shear(rng), p.a);
            // The four cases alternate, 256 pairs of each, so a long run meets them in equal
            // shares.
            switch (i % 4) {
                case 0: quad(x + w / 2, y + h / 2, size(rng), size(rng), shear(rng), p.b); break;  // overlapping
                case 1: quad(x + 2, y + 2, w / 3, h / 3, 0, p.b); break;                           // nested
                case 2: quad(x + w + 300, y, w, h, 0, p.b); break;                                 // disjoint
                default: quad(x + w, y, w, h, 0, p.b); break;                                      // shares an edge
            }
        }
        return out;
    }();
    return all;
}

void BM_ClipQuadrilateralPooled(benchmark::State& state) {
    const auto& all = pairs();
    std::size_t i = 0;
    ClipPolygon give;
    for (auto _ : state) {
        const Pair& p = all[i++ % all.size()];
        ClipPolygon a = ClipManager::quadrilateral(p.a[0][0], p.a[0][1], p.a[1][0], p.a[1][1], p.a[2][0], p.a[2][1],
                                                   p.a[3][0], p.a[3][1]);
        ClipPolygon b = ClipManager::quadrilateral(p.b[0][0], p.b[0][1], p.b[1][0], p.b[1][1], p.b[2][0], p.b[2][1],
                                                   p.b[3][0], p.b[3][1]);
        // The clip works on a copy, so that a still lists the subject's vertices for the recycling
        // below.
        ClipPolygon subject = a;
        ClipPolygon out = ClipManager::clipPolygon(subject, b);
        benchmark::DoNotOptimize(out.data());
        // Everything this clip took from the pool and still holds goes back, each vertex once.
        give.assign(a.begin(), a.end());
        give.insert(give.end(), b.begin(), b.end());
        // The result may hold vertices already listed from a or b; only those not yet in the list
        // are added.
        for (const auto& v : out)
            if (std::find(give.begin(), give.end(), v) == give.end()) give.push_back(v);
        ClipManager::recycleClipVertices(give);
    }
    state.counters["clips/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ClipQuadrilateralPoints(benchmark::State& state) {
    const auto& all = pairs();
    std::size_t i = 0;
    ClipManager::ClipPoints out;
    for (auto _ : state) {
        const Pair& p = all[i++ % all.size()];
        // Reads the corner arrays directly: no polygons to build and nothing to recycle inside the
        // timing.
        ClipManager::clipQuadrilateralPoints(p.a, p.b, out);
        benchmark::DoNotOptimize(out.n);
    }
    state.counters["clips/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The baseline: a textbook Sutherland-Hodgman on arrays on the stack, no duplicate removal.
std::size_t plainClip(const double a[4][2], const double b[4][2], double out[16][2]) {
    double buf[2][16][2];
    std::size_t n = 4;
    std::copy(&a[0][0], &a[0][0] + 8, &buf[0][0][0]);
    int cur = 0;
    for (int k = 0; k < 4 && n > 0; ++k) {
        const double cx = b[k][0], cy = b[k][1], wx = b[(k + 1) % 4][0], wy = b[(k + 1) % 4][1];
        // Relies on b's positive winding: for the edge (0, 0) to (10, 0) the point (5, 5) gives
        // 50, inside. A point on the line gives 0 and counts as outside.
        auto inside = [&](const double* p) { return (p[1] - cy) * (wx - cx) - (p[0] - cx) * (wy - cy) > 0; };
        std::size_t m = 0;
        const double(*in)[2] = buf[cur];
        double(*next)[2] = buf[1 - cur];
        for (std::size_t v = 0; v < n; ++v) {
            // Adding n before subtracting keeps the unsigned index from wrapping; v = 0 pairs the
            // last vertex with the first.
            const double* p = in[(v + n - 1) % n];
            const double* q = in[v];
            const bool pi = inside(p), qi = inside(q);
            if (pi != qi) {
                const double d1x = q[0] - p[0], d1y = q[1] - p[1], d2x = wx - cx, d2y = wy - cy;
                const double D = d1y * d2x - d1x * d2y;
                // t runs along b's edge. For the edge (0, 0) to (10, 0) and p = (5, -5), q = (5,
                // 5), D is 100 and t is 50 / 100, giving (5, 0). D is the difference of the two
                // side values, so only rounding could make it 0 here.
                const double t = D == 0 ? 0 : (d1y * (p[0] - cx) - d1x * (p[1] - cy)) / D;
                next[m][0] = cx + t * d2x, next[m][1] = cy + t * d2y, ++m;
            }
            // Follows the crossing point, which lies before q on the way from p, so the output
            // keeps its winding.
            if (qi) next[m][0] = q[0], next[m][1] = q[1], ++m;
        }
        n = m;
        cur = 1 - cur;
    }
    // The last pass has already flipped cur, so it names the newest polygon.
    std::copy(&buf[cur][0][0], &buf[cur][0][0] + 2 * n, &out[0][0]);
    return n;
}

void BM_PlainSutherlandHodgman(benchmark::State& state) {
    const auto& all = pairs();
    std::size_t i = 0;
    double out[16][2];
    for (auto _ : state) {
        const Pair& p = all[i++ % all.size()];
        benchmark::DoNotOptimize(plainClip(p.a, p.b, out));
        // Makes the writes to out count as used, since only the vertex count is passed on above.
        benchmark::ClobberMemory();
    }
    state.counters["clips/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_ClipQuadrilateralPooled);
BENCHMARK(BM_ClipQuadrilateralPoints);
BENCHMARK(BM_PlainSutherlandHodgman);
