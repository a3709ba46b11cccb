/*
 * Cleans up a polygon outline and cuts it into small convex pieces. The constructor merges points
 * and fixes the winding, which the later corner tests rely on, and decompose hands a copy of the
 * result to a Decomposer. That keeps a stack of rings: a ring with a reflex corner is cut along a
 * diagonal and both halves go back on the stack, while a convex ring is fanned into pieces for the
 * callback. The orientation tests go through side, so they share one tolerance.
 */
#include "com/quorbel/utils/PolyDecompBayazit.h"

#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace com::quorbel::utils {

using platform::geom::Point;

namespace {

using Ring = std::vector<Point>;

// Orientation tests treat a cross product within this fraction of the squared edge lengths as
// zero: far below any real corner, far above rounding. Integer coordinates up to 2^16 stay exact.
constexpr double COLLINEAR_TOLERANCE = 1e-12;

double dist2(const Point& a, const Point& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    return dx * dx + dy * dy;
}

// +1 when c lies left of the line a -> b, -1 right, 0 on it.
int side(const Point& a, const Point& b, const Point& c) {
    const double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    // The tolerance grows with the squared lengths as the cross product does, so the test does not
    // depend on scale. For a=(0,0), b=(100,0), c=(200,y) it is 5e-8 and the cross product is 100y,
    // so c counts as on the line up to y = 5e-10.
    const double tolerance = COLLINEAR_TOLERANCE * (dist2(a, b) + dist2(a, c));
    if (cross > tolerance) return 1;
    if (cross < -tolerance) return -1;
    return 0;
}

bool left(const Point& a, const Point& b, const Point& c) { return side(a, b, c) > 0; }
bool leftOn(const Point& a, const Point& b, const Point& c) { return side(a, b, c) >= 0; }

// c within the box of a and b (c known to be on their line).
bool between(const Point& a, const Point& b, const Point& c) {
    return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
           c.y <= std::max(a.y, b.y);
}

// Closed segments: touching counts.
bool segmentsMeet(const Point& p1, const Point& p2, const Point& q1, const Point& q2) {
    const int d1 = side(q1, q2, p1), d2 = side(q1, q2, p2), d3 = side(p1, p2, q1), d4 = side(p1, p2, q2);
    // A proper crossing: each segment's ends lie strictly on opposite sides of the other. Touching
    // ends and overlaps on one line give a zero side and are left to the box tests below.
    if (d1 * d2 < 0 && d3 * d4 < 0) return true;
    return (d1 == 0 && between(q1, q2, p1)) || (d2 == 0 && between(q1, q2, p2)) || (d3 == 0 && between(p1, p2, q1)) ||
           (d4 == 0 && between(p1, p2, q2));
}

// Shoelace sum, positive for counter-clockwise. The square (0,0), (1,0), (1,1), (0,1) gives
// 0+1+1+0 = 2, twice its area.
double twiceSignedArea(const Ring& r) {
    double sum = 0;
    for (std::size_t i = 0, n = r.size(); i < n; ++i) {
        const Point& a = r[i];
        const Point& b = r[(i + 1) % n];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

void dropCollinear(Ring& r) {
    if (r.size() < 3) return;
    Ring out;
    out.reserve(r.size());
    for (const Point& p : r) {
        while (out.size() >= 2 && side(out[out.size() - 2], out.back(), p) == 0) out.pop_back();
        out.push_back(p);
    }
    // The seam: the last two with the first, the last with the first two.
    std::size_t head = 0;
    // Dropping a vertex at one end gives the other end a new neighbour, so both seam corners are
    // tested again until neither is straight. The front is dropped by moving head, which avoids
    // shifting the vector.
    while (out.size() - head >= 3) {
        const std::size_t n = out.size();
        if (side(out[n - 2], out[n - 1], out[head]) == 0) {
            out.pop_back();
        } else if (side(out[n - 1], out[head], out[head + 1]) == 0) {
            ++head;
        } else {
            break;
        }
    }
    r.assign(out.begin() + static_cast<std::ptrdiff_t>(head), out.end());
}

// Sum of the turns; 2 pi for an outline that goes round once.
double totalTurn(const Ring& r) {
    double turn = 0;
    for (std::size_t i = 0, n = r.size(); i < n; ++i) {
        const Point& a = r[(i + n - 1) % n];
        const Point& b = r[i];
        const Point& c = r[(i + 1) % n];
        const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
        // The signed angle from the incoming to the outgoing edge, positive for a left turn; atan2
        // needs no normalized edges.
        turn += std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    }
    return turn;
}

// What Box2D takes: 3 to 8 vertices, every corner a strict left turn, every vertex on the inner
// side of every edge, round once.
bool validPiece(const Ring& r) {
    const std::size_t n = r.size();
    if (n < 3 || n > PolyDecompBayazit::MAX_PIECE_VERTICES) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = r[i];
        const Point& b = r[(i + 1) % n];
        if (!left(a, b, r[(i + 2) % n])) return false;
        for (std::size_t k = 0; k < n; ++k) {
            if (k != i && k != (i + 1) % n && !leftOn(a, b, r[k])) return false;
        }
    }
    // A closed outline with only left turns sums to a multiple of 2 pi, so 3 pi separates one
    // round from two with ample room for rounding.
    return totalTurn(r) < 3 * std::numbers::pi;
}

// Does the work of one decompose call. The work budget and the leftOut count run across all rings
// of the call, so one tangled part can use up what the remaining parts would need.
class Decomposer {
public:
    explicit Decomposer(const PolyDecompBayazit::PieceFn& callback) : callback(callback) {}

    void run(Ring outline) {
        dropCollinear(outline);
        std::vector<Ring> pending;
        pending.push_back(std::move(outline));
        while (!pending.empty() && work <= PolyDecompBayazit::WORK_LIMIT) {
            Ring poly = std::move(pending.back());
            pending.pop_back();
            if (poly.size() < 3) continue;
            std::size_t i = 0, j = 0;
            const Cut cut = findCut(poly, i, j);
            if (cut == Cut::CONVEX) {
                if (totalTurn(poly) < 3 * std::numbers::pi) {
                    emitConvex(poly);
                } else {
                    ++leftOut;  // every corner turns left, yet it winds round more than once
                }
            } else if (cut == Cut::FOUND) {
                Ring a = slice(poly, i, j), b = slice(poly, j, i);
                // The cut can turn a corner at either of its ends into a straight one, which must
                // go before the ring is searched or emitted.
                dropCollinear(a);
                dropCollinear(b);
                pending.push_back(std::move(a));
                pending.push_back(std::move(b));
            } else if (work > PolyDecompBayazit::WORK_LIMIT) {
                pending.push_back(std::move(poly));  // not refused: the search ran out
            } else {
                ++leftOut;
            }
        }
        if (!pending.empty()) {
            TRACE_CLASS("PolyDecompBayazit", "the polygon needs more than " +
                                                 std::to_string(PolyDecompBayazit::WORK_LIMIT) + " edge tests to cut; " +
                                                 std::to_string(pending.size()) +
                                                 " part(s) are left out. Use fewer points, with no crossings");
        }
        if (leftOut > 0) {
            TRACE_CLASS("PolyDecompBayazit", std::to_string(leftOut) +
                                                 " part(s) of the polygon cross or touch themselves and are left "
                                                 "out; the outline should not cross itself");
        }
    }

private:
    enum class Cut { CONVEX, FOUND, NONE };

    struct Candidate {
        int tier;      // 0: inside the reflex wedge, 1: elsewhere
        double score;  // nearer first; reflex vertices count nearer still
        std::size_t index;
        // Tier decides first, so a far vertex inside the wedge still beats a near one outside it.
        bool operator>(const Candidate& o) const { return tier != o.tier ? tier > o.tier : score > o.score; }
    };

    static bool reflex(const Ring& r, std::size_t i) {
        const std::size_t n = r.size();
        return side(r[(i + n - 1) % n], r[i], r[(i + 1) % n]) < 0;
    }

    // Whether the segment from vertex i to vertex b leaves i into the polygon's inside.
    static bool inCone(const Ring& r, std::size_t i, const Point& b) {
        const std::size_t n = r.size();
        const Point& a0 = r[(i + n - 1) % n];
        const Point& a = r[i];
        const Point& a1 = r[(i + 1) % n];
        // At a convex corner the segment must lie strictly between the two edges. At a reflex
        // corner it is easier to exclude the outside wedge, whose borders count as outside.
        if (leftOn(a0, a, a1)) return left(a, b, a0) && left(b, a, a1);
        return !(leftOn(a, b, a1) && leftOn(b, a, a0));
    }

    bool diagonal(const Ring& r, std::size_t i, std::size_t j) {
        const std::size_t n = r.size();
        // Every test costs at least one unit, so candidates rejected by the cone test also use up
        // the budget.
        ++work;
        if (!inCone(r, i, r[j]) || !inCone(r, j, r[i])) return false;
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t k2 = (k + 1) % n;
            // Edges that share an end with the diagonal always touch it there; the cone tests
            // cover those neighbours instead.
            if (k == i || k == j || k2 == i || k2 == j) continue;
            if (segmentsMeet(r[i], r[j], r[k], r[k2])) {
                work += k;
                return false;
            }
        }
        work += n;
        return true;
    }

    Cut findCut(const Ring& r, std::size_t& cutFrom, std::size_t& cutTo) {
        const std::size_t n = r.size();
        bool anyReflex = false;
        for (std::size_t i = 0; i < n && work <= PolyDecompBayazit::WORK_LIMIT; ++i) {
            if (!reflex(r, i)) continue;
            anyReflex = true;
            const Point& prev = r[(i + n - 1) % n];
            const Point& cur = r[i];
            const Point& next = r[(i + 1) % n];
            candidates.clear();
            for (std::size_t j = 0; j < n; ++j) {
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
                // Cutting to a vertex in the wedge leaves both new corners at i convex.
                const bool inWedge = leftOn(prev, cur, r[j]) && leftOn(r[j], cur, next);
                // The distance is squared, so halving it lets a reflex vertex win up to about 1.41
                // times as far away: squared 150 scores 75 and beats a convex vertex at 100.
                const double d = dist2(cur, r[j]) * (reflex(r, j) ? 0.5 : 1.0);
                candidates.push_back({inWedge ? 0 : 1, d, j});
            }
            work += n;
            // With greater the heap gives the smallest candidate first, and the rest need no
            // sorting once a diagonal is found.
            std::make_heap(candidates.begin(), candidates.end(), std::greater<>());
            while (!candidates.empty() && work <= PolyDecompBayazit::WORK_LIMIT) {
                std::pop_heap(candidates.begin(), candidates.end(), std::greater<>());
                const std::size_t j = candidates.back().index;
                candidates.pop_back();
                if (diagonal(r, i, j)) {
                    cutFrom = i;
                    cutTo = j;
                    return Cut::FOUND;
                }
            }
        }
        // The budget cannot run out before a reflex corner is seen, since work grows only after
        // one. CONVEX therefore means that every corner was checked.
        return anyReflex ? Cut::NONE : Cut::CONVEX;
    }

    // Vertices from..to going forward, both included.
    static Ring slice(const Ring& r, std::size_t from, std::size_t to) {
        const std::size_t n = r.size();
        Ring out;
        // Adding n before subtracting keeps the unsigned count from wrapping. With n = 6, a cut
        // from 1 to 4 gives 1,2,3,4 and 4,5,0,1; both halves hold the two cut vertices.
        out.reserve((to + n - from) % n + 1);
        for (std::size_t k = from;; k = (k + 1) % n) {
            out.push_back(r[k]);
            if (k == to) break;
        }
        return out;
    }

    // A fan of strips from vertex 0: each piece takes the next 7 vertices, sharing its last with
    // the next piece.
    void emitConvex(const Ring& r) {
        const std::size_t n = r.size();
        const std::size_t step = PolyDecompBayazit::MAX_PIECE_VERTICES - 2;
        std::size_t first = 1;
        while (first < n - 1) {
            // The last strip takes all that remains once it fits. With n = 12 the first piece is 0
            // and 1 to 7, eight vertices, and the second is 0 and 7 to 11, six. As first stays
            // below n - 1, a strip has at least three.
            const std::size_t last = n - first <= step + 1 ? n - 1 : first + step;
            piece.points.clear();
            piece.points.push_back(r[0]);
            piece.points.insert(piece.points.end(), r.begin() + static_cast<std::ptrdiff_t>(first),
                                r.begin() + static_cast<std::ptrdiff_t>(last) + 1);
            if (validPiece(piece.points)) {
                // The same piece object is refilled for the next strip, so a receiver that keeps
                // the points must copy them.
                callback(piece);
            } else {
                ++leftOut;
            }
            first = last;
        }
    }

    // Held by reference: the caller's function must outlive this object.
    const PolyDecompBayazit::PieceFn& callback;
    std::vector<Candidate> candidates;
    PolyDecompBayazit::Piece piece;
    std::size_t work = 0;
    std::size_t leftOut = 0;
};

}  // namespace

PolyDecompBayazit::PolyDecompBayazit(std::vector<Point> pts) : points(std::move(pts)) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        // Written as a negated <= so that NaN, which fails every comparison, is caught as well.
        if (!(std::abs(p.x) <= COORDINATE_LIMIT && std::abs(p.y) <= COORDINATE_LIMIT)) {
            TRACE_CLASS("PolyDecompBayazit", "point " + std::to_string(i) + " is " + p.toString() +
                                                 "; coordinates must be finite and within +-" +
                                                 platform::core::numberToString(COORDINATE_LIMIT) +
                                                 " pixels. The polygon is left out");
            points.clear();
            return;
        }
    }
    // Close points go first, because the direction between two nearly equal points is mostly noise
    // to the collinear test. Neither step depends on the winding, so the outline is turned last.
    combineClosePoints();
    combineColinearPoints();
    makeCCW();
}

void PolyDecompBayazit::combineClosePoints() {
    constexpr double limit = CLOSE_POINT_DISTANCE * CLOSE_POINT_DISTANCE;
    Ring out;
    out.reserve(points.size());
    for (const Point& p : points) {
        // Measured from the last point kept, not the last one seen, so a run of tiny steps is
        // thinned rather than lost: at x = 0, 0.06, 0.12 only the middle point goes.
        if (out.empty() || dist2(out.back(), p) >= limit) out.push_back(p);
    }
    while (out.size() > 1 && dist2(out.back(), out.front()) < limit) out.pop_back();
    points = std::move(out);
}

void PolyDecompBayazit::combineColinearPoints() { dropCollinear(points); }

void PolyDecompBayazit::makeCCW() {
    if (twiceSignedArea(points) < 0) std::reverse(points.begin(), points.end());
}

void PolyDecompBayazit::decompose(const PieceFn& callback) const {
    // An empty std::function would throw when called, so it is turned away before any work.
    if (points.size() <= 2 || !callback) return;
    Decomposer(callback).run(points);
}

}  // namespace com::quorbel::utils
