// ClipManager: its measures. The clipper's measures of a polygon (signed area, centroid, corner
// angles) and its fixed shapes (a quadrilateral, a quadrilateral clipped by a hexagon), on pool
// polygons and on points held by value. The depth sort's pair tests measure every overlap they clip
// with these.
#include "isometric/geom/ClipManager.h"

#include <cmath>

namespace {

// One formula for pool polygons and for points by value, so both give the same bits: `at(k)`
// yields vertex k as (x, y).
template <class At>
double areaOf(std::size_t n, At at) {
    if (n < 3) return 0;
    double sum = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const auto [x0, y0] = at(k);
        const auto [x1, y1] = at((k + 1) % n);
        sum += x0 * y1 - x1 * y0;
    }
    return 0.5 * sum;
}

template <class At>
double centroidOf(std::size_t n, At at, bool wantX) {
    const double area = areaOf(n, at);
    // Also refuses NaN: a degenerate or negatively wound polygon has no centroid.
    if (n < 3 || !(area > 0)) return std::nan("");
    double sum = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const auto [x0, y0] = at(k);
        const auto [x1, y1] = at((k + 1) % n);
        const double c = x0 * y1 - x1 * y0;
        sum += (wantX ? x0 + x1 : y0 + y1) * c;
    }
    return sum / (area * 6);
}

double angleAt(double ax, double ay, double bx, double by, double cx, double cy) {
    const double ux = ax - bx, uy = ay - by, wx = cx - bx, wy = cy - by;
    return std::acos((ux * wx + uy * wy) / (std::sqrt(ux * ux + uy * uy) * std::sqrt(wx * wx + wy * wy)));
}

template <class At>
bool tinyAngleOf(std::size_t n, At at, double tolerance) {
    for (std::size_t i = 0; i < n; ++i) {
        const auto [ax, ay] = at(i);
        const auto [bx, by] = at((i + 1) % n);
        const auto [cx, cy] = at((i + 2) % n);
        // NaN compares false: a side of length 0 never counts as a tiny angle.
        if (angleAt(ax, ay, bx, by, cx, cy) < tolerance) return true;
    }
    return false;
}

struct XY {
    double x, y;
};

auto poolAt(const ClipPolygon& p) {
    return [&p](std::size_t k) { return XY{p[k]->x, p[k]->y}; };
}
auto pointsAt(const ClipManager::ClipPoints& p) {
    return [&p](std::size_t k) { return XY{p.x[k], p.y[k]}; };
}

}  // namespace

double ClipManager::polygonArea(const ClipPolygon& p) { return areaOf(p.size(), poolAt(p)); }
double ClipManager::polygonCentroidX(const ClipPolygon& p) { return centroidOf(p.size(), poolAt(p), true); }
double ClipManager::polygonCentroidY(const ClipPolygon& p) { return centroidOf(p.size(), poolAt(p), false); }

double ClipManager::vertexAngle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
    return angleAt(a.x, a.y, b.x, b.y, c.x, c.y);
}

std::vector<double> ClipManager::polygonAngles(const ClipPolygon& p) {
    std::vector<double> out;
    const std::size_t n = p.size();
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(vertexAngle(*p[i], *p[(i + 1) % n], *p[(i + 2) % n]));
    return out;
}

bool ClipManager::tinyAngleTest(const ClipPolygon& p, double tolerance) {
    return tinyAngleOf(p.size(), poolAt(p), tolerance);
}

ClipPolygon ClipManager::quadrilateral(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                       double y4) {
    return {getRecycledClipVertex(x1, y1), getRecycledClipVertex(x2, y2), getRecycledClipVertex(x3, y3),
            getRecycledClipVertex(x4, y4)};
}

ClipPolygon ClipManager::clipQuadHexagon(double qx1, double qy1, double qx2, double qy2, double qx3, double qy3,
                                         double qx4, double qy4, double hx1, double hy1, double hx2, double hy2,
                                         double hx3, double hy3, double hx4, double hy4, double hx5, double hy5,
                                         double hx6, double hy6) {
    ClipPolygon q = quadrilateral(qx1, qy1, qx2, qy2, qx3, qy3, qx4, qy4);
    ClipPolygon h{getRecycledClipVertex(hx1, hy1), getRecycledClipVertex(hx2, hy2), getRecycledClipVertex(hx3, hy3),
                  getRecycledClipVertex(hx4, hy4), getRecycledClipVertex(hx5, hy5), getRecycledClipVertex(hx6, hy6)};
    return clipPolygon(q, h);
}

double ClipManager::pointsArea(const ClipPoints& p) { return areaOf(p.n, pointsAt(p)); }
double ClipManager::pointsCentroidX(const ClipPoints& p) { return centroidOf(p.n, pointsAt(p), true); }
double ClipManager::pointsCentroidY(const ClipPoints& p) { return centroidOf(p.n, pointsAt(p), false); }
bool ClipManager::pointsTinyAngle(const ClipPoints& p, double tolerance) {
    return tinyAngleOf(p.n, pointsAt(p), tolerance);
}
double ClipManager::pointsArea(const double (*p)[2], std::size_t n) {
    return areaOf(n, [p](std::size_t k) { return XY{p[k][0], p[k][1]}; });
}
