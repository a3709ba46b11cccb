// Splits a polygon into convex pieces that Box2D takes as polygon shapes: counter-clockwise, 3 to
// 8 vertices, no two consecutive edges in line. The scene's polygon regions and terrain call it
// on a copy of their outline. Reflex vertices are resolved by cutting along diagonals to other
// vertices, preferring one inside the vertex's reflex wedge (a reflex vertex there resolves two
// at once, the nearest gives the stoutest pieces). Every cut leaves two smaller polygons, so the
// work ends; input that crosses itself loses the parts that cannot be cut, never hangs.
#pragma once

#include "platform/geom/Point.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace com::quorbel::utils {

class PolyDecompBayazit {
public:
    struct Piece {
        std::vector<platform::geom::Point> points;
    };
    using PieceFn = std::function<void(const Piece& piece)>;

    // Box2D's polygon limit.
    static constexpr std::size_t MAX_PIECE_VERTICES = 8;
    // Points nearer than this (pixels) are one point: Box2D would weld them anyway.
    static constexpr double CLOSE_POINT_DISTANCE = 0.1;
    // Larger coordinates (pixels) are no scene's; the products of the geometry tests stay exact
    // enough well inside double range.
    static constexpr double COORDINATE_LIMIT = 1e9;
    // Edge tests one decompose may spend (a simple outline of 20000 points needs fewer); a
    // tangle that crosses itself everywhere stops there, keeping the pieces made so far.
    static constexpr std::size_t WORK_LIMIT = std::size_t{1} << 24;

    // Keeps the points, then combines close and collinear ones and turns the outline
    // counter-clockwise. A point that is not finite or lies beyond COORDINATE_LIMIT is traced and
    // leaves the polygon empty.
    explicit PolyDecompBayazit(std::vector<platform::geom::Point> points);

    // Drops each point within CLOSE_POINT_DISTANCE of the one kept before it (the last one
    // against the first too).
    void combineClosePoints();
    // Drops each vertex whose two edges lie on one line (spikes that fold back included),
    // until none is left.
    void combineColinearPoints();
    // Reverses the outline when its signed area is negative.
    void makeCCW();

    // Calls `callback` once per convex piece; nothing for 2 points or fewer. Parts that cannot be
    // cut into valid pieces (the outline crosses or touches itself there) are left out, traced.
    void decompose(const PieceFn& callback) const;

    std::vector<platform::geom::Point> points;
};

}  // namespace com::quorbel::utils
