/*
 * Turns the points and circles stored with the game into Box2D shapes in physics units. Each input
 * is checked before it reaches the library, whose asserts would stop the program; what fails is
 * traced and skipped, giving null or an empty list. Polygons go through polygonVertices(),
 * polygonFault() and, when they have too many corners, convexHull() and a fan of smaller pieces.
 * Wireframes become a closed ring of edges instead, with their width and height.
 */
#include "com/quorbel/io/ShapeReader.h"

#include "com/quorbel/Engine.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>

namespace com::quorbel::io {

namespace {

constexpr const char* SHAPE_READER_CLASS = "ShapeReader";
// The library welds points closer than half its linear slop.
constexpr float WELD_DISTANCE = 0.5f * b2_linearSlop;
// Below this (physics units squared) the library's centroid computation asserts; kept well clear.
constexpr double MIN_AREA = 1e-5;

double units(double pixels) { return Engine::toPhysicalUnits(pixels); }

bool finite(const b2Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Positive when o, a, b turn counter-clockwise, negative when clockwise, 0 when in one line. The
// floats are widened first so that small differences lose less in the products.
double cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

void refuse(const std::string& where, const std::string& why) {
    TRACE_CLASS(SHAPE_READER_CLASS,
                (where.empty() ? std::string("a shape") : where) + ": " + why + "; the shape is skipped");
}

// Set() asserts on points without a proper hull, so the callers run polygonFault() on them first.
std::shared_ptr<b2PolygonShape> polygonOf(const b2Vec2* v, int n) {
    auto shape = std::make_shared<b2PolygonShape>();
    shape->Set(v, n);
    return shape;
}

}  // namespace

ShapeReader::Point ShapeReader::readPoint(mbs::MbsPoint& point) { return Point(point.getX(), point.getY()); }

std::vector<ShapeReader::Point> ShapeReader::readPoints(::mbs::io::MbsRecordList<mbs::MbsPoint>& list) {
    std::vector<Point> out;
    const int n = list.length();
    out.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (auto* point : list) out.push_back(readPoint(*point));
    return out;
}

std::shared_ptr<b2CircleShape> ShapeReader::createCircle(double radius, double x, double y, double imgWidth,
                                                         double imgHeight, const std::string& where) {
    const double d = radius + radius;
    // Equals x + radius - imgWidth / 2: x is the left edge of the circle's box, and the result is
    // its centre measured from the image's centre. With radius 10, x 20 and width 40 it is 20 -
    // (40 - 20) * 0.5 = 10.
    const double px = x - (imgWidth - d) * 0.5;
    const double py = y - (imgHeight - d) * 0.5;
    if (!std::isfinite(d) || !std::isfinite(px) || !std::isfinite(py)) {
        refuse(where, "a circle with a value that is not a number");
        return nullptr;
    }
    if (!(radius > 0)) {
        refuse(where, "a circle of radius " + std::to_string(radius) + " (expected more than 0)");
        return nullptr;
    }
    auto shape = std::make_shared<b2CircleShape>();
    shape->m_radius = static_cast<float>(units(radius));
    shape->m_p.Set(static_cast<float>(units(px)), static_cast<float>(units(py)));
    return shape;
}

std::vector<ShapeReader::ShapePtr> ShapeReader::createPolygon(const std::string& typeName, std::vector<Point> points,
                                                              int imgWidth, int imgHeight, const std::string& where) {
    std::vector<ShapePtr> out;
    if (typeName == "MbsWireframe") return createWireframe(points, where).edges;
    if (typeName != "MbsPolygon" && typeName != "MbsPolyRegion") return out;
    if (points.size() > MAX_POINTS) {
        refuse(where, "a polygon of " + std::to_string(points.size()) + " points (at most " +
                          std::to_string(MAX_POINTS) + ")");
        return out;
    }
    const Vertices v = polygonVertices(points, imgWidth, imgHeight);
    const std::string fault = polygonFault(v);
    if (!fault.empty()) {
        refuse(where, "a polygon that " + fault);
        return out;
    }
    // Few enough corners go to the library as they are, and it builds the hull itself. Larger sets
    // are reduced to their hull first, so a concave outline ends up filled in.
    if (v.size() <= static_cast<std::size_t>(b2_maxPolygonVertices)) {
        out.push_back(polygonOf(v.data(), static_cast<int>(v.size())));
        return out;
    }
    // A fan over the hull from its first corner; neighbouring pieces share an edge.
    const Vertices hull = convexHull(v);
    if (hull.size() <= static_cast<std::size_t>(b2_maxPolygonVertices)) {
        out.push_back(polygonOf(hull.data(), static_cast<int>(hull.size())));
        return out;
    }
    const std::size_t step = b2_maxPolygonVertices - 2;
    // Each piece is corner 0 plus a run of the hull, and the next run starts on the last corner of
    // the one before. With a limit of 8, a hull of 12 gives corners 0 to 7, then 0 and 7 to 11,
    // sharing the edge from 0 to 7.
    for (std::size_t first = 1; first + 1 < hull.size(); first += step) {
        b2Vec2 piece[b2_maxPolygonVertices];
        int n = 0;
        piece[n++] = hull[0];
        for (std::size_t k = first; k < hull.size() && n < b2_maxPolygonVertices; ++k) piece[n++] = hull[k];
        // A piece can be too thin for the library even when the whole polygon is not, so each is
        // checked again and a bad one is left out.
        if (n >= 3 && polygonFault(Vertices(piece, piece + n)).empty()) out.push_back(polygonOf(piece, n));
    }
    return out;
}

ShapeReader::Vertices ShapeReader::polygonVertices(const std::vector<Point>& points, int imgWidth, int imgHeight) {
    // The cast drops the half pixel of an odd size: a width of 33 gives -16, not -16.5.
    const int offsetX = static_cast<int>(-static_cast<double>(imgWidth) * 0.5);
    const int offsetY = static_cast<int>(-static_cast<double>(imgHeight) * 0.5);
    Vertices v;
    v.reserve(points.size());
    for (const Point& p : points) {
        v.emplace_back(static_cast<float>(units(offsetX + p.x)), static_cast<float>(units(offsetY + p.y)));
    }
    EnsureCorrectVertexDirection(v);
    return v;
}

ShapeReader::Wireframe ShapeReader::createWireframe(const std::vector<Point>& points, const std::string& where) {
    Wireframe out;
    if (points.size() > MAX_POINTS) {
        refuse(where, "an outline of " + std::to_string(points.size()) + " points (at most " +
                          std::to_string(MAX_POINTS) + ")");
        return out;
    }
    Vertices v;
    v.reserve(points.size());
    for (const Point& p : points) {
        b2Vec2 q(static_cast<float>(units(p.x)), static_cast<float>(units(p.y)));
        if (!finite(q)) {
            refuse(where, "an outline with a point that is not a number");
            return out;
        }
        v.push_back(q);
    }
    // Measured over all the points, before close ones are dropped. A ring that ends up without
    // edges still reports its size.
    out.width = getWidth(v);
    out.height = getHeight(v);
    // A point on its predecessor (the last on the first too) would make an edge of no length.
    auto near = [](const b2Vec2& a, const b2Vec2& b) {
        return b2DistanceSquared(a, b) < WELD_DISTANCE * WELD_DISTANCE;
    };
    Vertices ring;
    ring.reserve(v.size());
    for (const b2Vec2& q : v) {
        // Compared with the last point kept, not the last one seen, so a slow run of tiny steps
        // still yields a point once it has moved far enough.
        if (ring.empty() || !near(ring.back(), q)) ring.push_back(q);
    }
    while (ring.size() > 1 && near(ring.back(), ring.front())) ring.pop_back();
    const std::size_t n = ring.size();
    if (n < 2) return out;
    for (std::size_t i = 0; i < n; ++i) {
        auto edge = std::make_shared<b2EdgeShape>();
        // Two-sided: the library's one-sided edges would let a body through from behind. Setting
        // the ghosts after SetTwoSided keeps the edge two-sided.
        edge->SetTwoSided(ring[i], ring[(i + 1) % n]);
        // The ghosts are the ring's neighbours of the edge, wrapping at both ends. In a ring of 4,
        // the edge from 3 to 0 gets points 2 and 1.
        edge->m_vertex0 = ring[(i + n - 1) % n];
        edge->m_vertex3 = ring[(i + 2) % n];
        out.edges.push_back(edge);
    }
    return out;
}

bool ShapeReader::CheckVertexDirection(const Vertices& vertices) {
    const std::size_t n = vertices.size();
    if (n < 3) return true;
    for (std::size_t i = 0; i + 2 < n; ++i) {
        const b2Vec2& a = vertices[i];
        const b2Vec2& b = vertices[i + 1];
        const b2Vec2& c = vertices[i + 2];
        const double w = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - b.y) -
                         (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - b.x);
        // The first bend that is not straight decides. (0,0), (1,0), (1,1) gives 1,
        // counter-clockwise, and is kept; (0,0), (0,1), (1,1) gives -1 and is reversed. NaN counts
        // as correct, leaving the refusal to polygonFault().
        if (w != 0 || std::isnan(w)) return !(w < 0);
    }
    return true;
}

void ShapeReader::EnsureCorrectVertexDirection(Vertices& vertices) {
    if (!CheckVertexDirection(vertices)) ReverseVertices(vertices);
}

void ShapeReader::ReverseVertices(Vertices& vertices) { std::reverse(vertices.begin(), vertices.end()); }

double ShapeReader::getWidth(const Vertices& vertices) {
    if (vertices.empty()) return 0;
    double lo = vertices[0].x, hi = vertices[0].x;
    for (const b2Vec2& v : vertices) lo = std::min<double>(lo, v.x), hi = std::max<double>(hi, v.x);
    return hi - lo;
}

double ShapeReader::getHeight(const Vertices& vertices) {
    if (vertices.empty()) return 0;
    double lo = vertices[0].y, hi = vertices[0].y;
    for (const b2Vec2& v : vertices) lo = std::min<double>(lo, v.y), hi = std::max<double>(hi, v.y);
    return hi - lo;
}

ShapeReader::Vertices ShapeReader::convexHull(const Vertices& vertices) {
    Vertices pts;
    for (const b2Vec2& v : vertices) {
        bool unique = true;
        // Points closer than the weld distance count as one and the first is kept, so the hull has
        // no corners the library would merge. Every point is compared with all kept ones, a cost
        // that MAX_POINTS bounds for polygons.
        for (const b2Vec2& q : pts) unique = unique && b2DistanceSquared(v, q) >= WELD_DISTANCE * WELD_DISTANCE;
        if (unique) pts.push_back(v);
    }
    if (pts.size() < 3) return pts;
    std::sort(pts.begin(), pts.end(), [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Monotone chain; collinear points are dropped as the library's hull drops them.
    Vertices hull(2 * pts.size());
    std::size_t k = 0;
    // The lower side, left to right: a corner that does not turn counter-clockwise is dropped
    // before the next point goes in.
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The upper side, right to left, starting one before the last point, which is already on the
    // chain. `t` keeps the lower side from being popped.
    for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The walk ends on the point it began with, so the repeat is cut off. Points all in one line
    // leave just the two ends.
    hull.resize(k - 1);
    return hull;
}

// An empty result means the points are fit for the library. Finite values are checked first,
// because a NaN would break the ordering that the sort in convexHull() relies on.
std::string ShapeReader::polygonFault(const Vertices& vertices) {
    for (const b2Vec2& v : vertices) {
        if (!finite(v)) return "has a point that is not a number";
    }
    const Vertices hull = convexHull(vertices);
    if (hull.size() < 3) {
        return "has " + std::to_string(hull.size()) + " distinct points not in one line (expected at least 3)";
    }
    double twice = 0;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const b2Vec2& a = hull[i];
        const b2Vec2& b = hull[(i + 1) % hull.size()];
        // The sum over the hull's edges is twice its area: (0,0), (1,0), (0,1) gives 1, so an area
        // of 0.5.
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    // Written as a negated comparison so that a NaN area is refused as well.
    if (!(std::abs(twice) * 0.5 > MIN_AREA)) return "has no area";
    return {};
}

}  // namespace com::quorbel::io
