// libFuzzer target for the polygon cutter: the input is an outline, cut as a scene's polygon
// region is. The first byte picks the reading: even, whole pixels (int16 pairs, where every
// geometry test is exact, so a simple outline must be tiled exactly by its pieces); odd, any
// doubles (8 bytes each, NaN and huge values included), where the pieces must still be Box2D's.
// Kept inputs: tests/data/fuzz/polydecomp/, named by what they hit.
#include "com/quorbel/utils/PolyDecompBayazit.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

using com::quorbel::utils::PolyDecompBayazit;
using platform::geom::Point;
using Ring = std::vector<Point>;

// The exact checks square the point count; longer whole-pixel outlines only get the piece checks.
constexpr std::size_t MAX_TILING_CHECK = 600;

double cross(const Point& a, const Point& b, const Point& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

double twiceArea(const Ring& r) {
    double sum = 0;
    for (std::size_t i = 0; i < r.size(); ++i) {
        const Point& a = r[i];
        const Point& b = r[(i + 1) % r.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

int sign(double v) { return (v > 0) - (v < 0); }

bool within(const Point& a, const Point& b, const Point& c) {
    return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
           c.y <= std::max(a.y, b.y);
}

bool meet(const Point& p1, const Point& p2, const Point& q1, const Point& q2) {
    const int d1 = sign(cross(q1, q2, p1)), d2 = sign(cross(q1, q2, p2)), d3 = sign(cross(p1, p2, q1)),
              d4 = sign(cross(p1, p2, q2));
    if (d1 * d2 < 0 && d3 * d4 < 0) return true;
    return (d1 == 0 && within(q1, q2, p1)) || (d2 == 0 && within(q1, q2, p2)) || (d3 == 0 && within(p1, p2, q1)) ||
           (d4 == 0 && within(p1, p2, q2));
}

// Exact for whole pixels: only neighbouring edges meet, at their shared corner, without folding.
bool simple(const Ring& r) {
    const std::size_t n = r.size();
    if (n < 3) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = r[i];
        const Point& b = r[(i + 1) % n];
        const Point& c = r[(i + 2) % n];
        if (cross(a, b, c) == 0 && (a.x - b.x) * (c.x - b.x) + (a.y - b.y) * (c.y - b.y) > 0) return false;
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;
            if (meet(a, b, r[j], r[(j + 1) % n])) return false;
        }
    }
    return true;
}

// 3 to 8 corners, each a strict left turn, every corner inside every edge, round once.
bool boxPolygon(const Ring& r) {
    const std::size_t n = r.size();
    if (n < 3 || n > PolyDecompBayazit::MAX_PIECE_VERTICES) return false;
    double turn = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = r[i];
        const Point& b = r[(i + 1) % n];
        const Point& c = r[(i + 2) % n];
        if (!(cross(a, b, c) > 0)) return false;
        for (const Point& p : r) {
            if (cross(a, b, p) < 0) return false;
        }
        turn += std::atan2(cross(a, b, c), (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y));
    }
    return std::abs(turn - 2 * std::numbers::pi) < 1e-6;
}

// What holds whatever the rounding: the cutter's own test of each corner is this product.
bool turnsLeft(const Ring& r) {
    double turn = 0;
    for (std::size_t i = 0, n = r.size(); i < n; ++i) {
        const Point& a = r[i];
        const Point& b = r[(i + 1) % n];
        const Point& c = r[(i + 2) % n];
        if (!(cross(a, b, c) > 0)) return false;
        turn += std::atan2(cross(a, b, c), (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y));
    }
    return std::abs(turn - 2 * std::numbers::pi) < 1e-6;
}

void cut(const Ring& outline, bool exact) {
    const PolyDecompBayazit poly(outline);
    std::vector<Ring> pieces;
    poly.decompose([&](const PolyDecompBayazit::Piece& p) { pieces.push_back(p.points); });
    if (poly.points.size() <= 2 && !pieces.empty()) std::abort();
    double area = 0;
    for (const Ring& piece : pieces) {
        if (piece.size() < 3 || piece.size() > PolyDecompBayazit::MAX_PIECE_VERTICES) std::abort();
        // Corners are the outline's own: no new points are made.
        for (const Point& p : piece) {
            if (std::find(poly.points.begin(), poly.points.end(), p) == poly.points.end()) std::abort();
        }
        if (exact ? !boxPolygon(piece) : !turnsLeft(piece)) std::abort();
        area += twiceArea(piece);
    }
    if (exact && poly.points.size() <= MAX_TILING_CHECK && simple(poly.points) && area != twiceArea(poly.points)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The cutter traces what it leaves out; the lines would cost more than the cut.
    static const bool quiet = (platform::core::Trace::silence(), true);
    (void)quiet;
    if (size == 0) return 0;
    const bool wholePixels = data[0] % 2 == 0;
    ++data;
    --size;
    Ring outline;
    if (wholePixels) {
        for (std::size_t i = 0; i + 4 <= size; i += 4) {
            std::int16_t x, y;
            std::memcpy(&x, data + i, 2);
            std::memcpy(&y, data + i + 2, 2);
            outline.emplace_back(x, y);
        }
    } else {
        for (std::size_t i = 0; i + 16 <= size; i += 16) {
            double x, y;
            std::memcpy(&x, data + i, 8);
            std::memcpy(&y, data + i + 8, 8);
            outline.emplace_back(x, y);
        }
    }
    cut(outline, wholePixels);
    return 0;
}
