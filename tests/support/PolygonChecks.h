// What the polygon cutter's pieces must be, shared by its tests and its fuzz target: exact
// geometry for whole-pixel outlines, and Box2D's rules for each piece.
#pragma once

#include "platform/geom/Point.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>
#include <vector>

namespace polygon_checks {

using platform::geom::Point;
using Ring = std::vector<Point>;

inline double cross(const Point& a, const Point& b, const Point& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

inline double twiceArea(const Ring& r) {
    double sum = 0;
    for (std::size_t i = 0; i < r.size(); ++i) {
        const Point& a = r[i];
        const Point& b = r[(i + 1) % r.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

inline bool segmentsMeet(const Point& p1, const Point& p2, const Point& q1, const Point& q2) {
    const auto sgn = [](double v) { return (v > 0) - (v < 0); };
    const auto on = [](const Point& a, const Point& b, const Point& c) {
        return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
               c.y <= std::max(a.y, b.y);
    };
    const int d1 = sgn(cross(q1, q2, p1)), d2 = sgn(cross(q1, q2, p2)), d3 = sgn(cross(p1, p2, q1)),
              d4 = sgn(cross(p1, p2, q2));
    if (d1 * d2 < 0 && d3 * d4 < 0) return true;
    return (d1 == 0 && on(q1, q2, p1)) || (d2 == 0 && on(q1, q2, p2)) || (d3 == 0 && on(p1, p2, q1)) ||
           (d4 == 0 && on(p1, p2, q2));
}

// Exact for integer coordinates: no two edges meet except neighbours at their shared corner.
inline bool isSimple(const Ring& r) {
    const std::size_t n = r.size();
    if (n < 3) return false;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
            if (neighbours) {
                // They share one corner; they must not fold onto each other.
                const Point& shared = j == i + 1 ? r[j] : r[i];
                const Point& a = j == i + 1 ? r[i] : r[j];
                const Point& b = j == i + 1 ? r[(j + 1) % n] : r[(i + 1) % n];
                if (cross(a, shared, b) == 0 &&
                    (b.x - shared.x) * (a.x - shared.x) + (b.y - shared.y) * (a.y - shared.y) > 0)
                    return false;
                continue;
            }
            if (segmentsMeet(r[i], r[(i + 1) % n], r[j], r[(j + 1) % n])) return false;
        }
    }
    return true;
}

// What Box2D needs of a piece: 3 to `maxVertices` vertices, a strict left turn at each, round
// once, and (with `containment`) every vertex inside every edge. Empty when it holds, else why not.
inline std::string pieceFault(const Ring& r, std::size_t maxVertices, bool containment = true) {
    const std::size_t n = r.size();
    if (n < 3 || n > maxVertices) return "has " + std::to_string(n) + " vertices";
    double turn = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = r[i];
        const Point& b = r[(i + 1) % n];
        const Point& c = r[(i + 2) % n];
        if (!(cross(a, b, c) > 0)) return "does not turn left at vertex " + std::to_string((i + 1) % n);
        if (containment) {
            for (std::size_t k = 0; k < n; ++k) {
                if (cross(a, b, r[k]) < 0) {
                    return "vertex " + std::to_string(k) + " is outside edge " + std::to_string(i);
                }
            }
        }
        turn += std::atan2(cross(a, b, c), (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y));
    }
    if (std::abs(turn - 2 * std::numbers::pi) > 1e-6) {
        return "winds " + std::to_string(turn / (2 * std::numbers::pi)) + " times";
    }
    return {};
}

}  // namespace polygon_checks
