// libFuzzer target for the polygon cutter: the input is an outline, cut as a scene's polygon
// region is. The first byte picks the reading: even, whole pixels (int16 pairs, where every
// geometry test is exact, so a simple outline must be tiled exactly by its pieces); odd, any
// doubles (8 bytes each, NaN and huge values included), where the pieces must still be Box2D's.
// Kept inputs: tests/data/fuzz/polydecomp/, named by what they hit.
#include "../tests/support/PolygonChecks.h"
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
        // Exact corners meet every rule; rounded ones at least turn left once round.
        if (!polygon_checks::pieceFault(piece, PolyDecompBayazit::MAX_PIECE_VERTICES, exact).empty()) std::abort();
        area += polygon_checks::twiceArea(piece);
    }
    if (exact && poly.points.size() <= MAX_TILING_CHECK && polygon_checks::isSimple(poly.points) && area != polygon_checks::twiceArea(poly.points)) {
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
