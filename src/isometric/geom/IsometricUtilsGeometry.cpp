// IsometricUtils: its geometry. Vector, segment, polygon and plane tests, ray-plane meetings and
// the decomposition of a vector over three others. The sums keep the order of their terms, so a
// result is the same bit for bit wherever it is computed.
#include "isometric/geom/IsometricUtils.h"

#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>

// ==== Vectors ====

double IsometricUtils::vectorLength(double x, double y, double z) { return std::sqrt(z * z + (y * y + x * x)); }

double IsometricUtils::vectorLength2D(double x, double y) { return std::sqrt(y * y + x * x); }

double IsometricUtils::dotProduct2(double x1, double y1, double x2, double y2) { return x1 * x2 + y1 * y2; }

double IsometricUtils::dotProduct3(double x1, double y1, double z1, double x2, double y2, double z2) {
    return y1 * y2 + x1 * x2 + z1 * z2;
}

// ==== Plane geometry ====

bool IsometricUtils::pointToRight(double px, double py, double ax, double ay, double bx, double by) {
    return (py - ay) * (bx - ax) - (px - ax) * (by - ay) > 0;
}

bool IsometricUtils::AABBOverlap(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                 double y4) {
    return x3 < x2 && x4 > x1 && y3 < y2 && y4 > y1;
}

bool IsometricUtils::linesIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                    double y4) {
    auto& s = state();
    s.last_s = -1;
    s.last_t = -1;
    const double d = (y2 - y1) * (x4 - x3) - (x2 - x1) * (y4 - y3);
    if (d == 0) return false;
    const double inv = 1 / d;
    const double t = ((y2 - y1) * (x1 - x3) - (x2 - x1) * (y1 - y3)) * inv;
    const double u = ((y1 - y3) * (x4 - x3) - (x1 - x3) * (y4 - y3)) * -inv;
    s.last_t = t;
    s.last_s = u;
    // Written so that a NaN parameter fails every test.
    return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

double IsometricUtils::parallelogramArea(double x1, double y1, double x2, double y2, double x3, double y3) {
    return (y2 - y3) * (x1 - x3) - (x2 - x3) * (y1 - y3);
}

bool IsometricUtils::parallelogramAreaIsTiny(double px, double py, double ax, double ay, double bx, double by) {
    return 0.025 * ((by - ay) * (by - ay) + (bx - ax) * (bx - ax)) > std::abs(parallelogramArea(ax, ay, bx, by, px, py));
}

bool IsometricUtils::pointOnLineSegment(double px, double py, double ax, double ay, double bx, double by) {
    // The segment's box whichever end comes first, so horizontal and vertical segments and
    // segments given from their far end hold their points.
    if (!(px >= std::min(ax, bx) && px <= std::max(ax, bx))) return false;
    if (!(py >= std::min(ay, by) && py <= std::max(ay, by))) return false;
    return 0.03 * ((by - ay) * (by - ay) + (bx - ax) * (bx - ax)) > std::abs(parallelogramArea(ax, ay, bx, by, px, py));
}

bool IsometricUtils::pointInQuadrilateral(double px, double py, double x1, double y1, double x2, double y2, double x3,
                                          double y3, double x4, double y4) {
    // The ray runs right from P to beyond every corner, whatever their signs.
    const double far = std::max({px, x1, x2, x3, x4}) + 1;
    const double xs[4] = {x1, x2, x3, x4};
    const double ys[4] = {y1, y2, y3, y4};
    int crossings = 0;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        // Kept for its last_s / last_t, which callers read after the test.
        linesIntersect(px, py, far, py, xs[i], ys[i], xs[j], ys[j]);
        // Half-open rule: an edge counts when exactly one end lies strictly below the ray's
        // line, so a vertex on the ray is counted once and a horizontal edge never.
        if ((ys[i] > py) == (ys[j] > py)) continue;
        const double crossX = xs[i] + (py - ys[i]) * (xs[j] - xs[i]) / (ys[j] - ys[i]);
        if (crossX >= px) ++crossings;
    }
    return crossings % 2 == 1;
}

std::int32_t IsometricUtils::quadCover(double p1x, double p1y, double p2x, double p2y, double p3x, double p3y,
                                       double p4x, double p4y, double q1x, double q1y, double q2x, double q2y,
                                       double q3x, double q3y, double q4x, double q4y) {
    const double px[4] = {p1x, p2x, p3x, p4x};
    const double py[4] = {p1y, p2y, p3y, p4y};
    std::int32_t n = 0;
    for (int i = 0; i < 4; ++i) n += pointInQuadrilateral(px[i], py[i], q1x, q1y, q2x, q2y, q3x, q3y, q4x, q4y);
    return n;
}

bool IsometricUtils::pointInClipPolygon(double, double, const Dyn&) {
    TRACE("DEPRECATED");
    return false;
}

// ==== Planes in grid space ====

bool IsometricUtils::planeFacesPoint(double px, double py, double pz, double qx, double qy, double qz, double nx,
                                     double ny, double nz) {
    return (pz - qz) * nz + (ny * (py - qy) + nx * (px - qx)) > 0;
}

bool IsometricUtils::pointOnPlane(double qx, double qy, double qz, double nx, double ny, double nz, double px,
                                  double py, double pz) {
    return std::abs(nz * (pz - qz) + (ny * (py - qy) + nx * (px - qx))) < 0.001;
}

double IsometricUtils::planeProject(double qx, double qy, double qz, double nx, double ny, double nz, double px,
                                    double py, double pz) {
    return ((px - qx) * nx + (py - qy) * ny + (pz - qz) * nz) / (nz * nz + (ny * ny + nx * nx));
}

double IsometricUtils::WFProjectionT(double nx, double ny, double nz, double qx, double qy, double qz, double dx,
                                     double dy, double dz, double px, double py, double pz) {
    return ((nz * qz + (ny * qy + nx * qx)) - (ny * py + nx * px + nz * pz)) / (nz * dz + (dy * ny + dx * nx));
}

double IsometricUtils::WFProjectionX(double nx, double ny, double nz, double qx, double qy, double qz, double dx,
                                     double dy, double dz, double px, double py, double pz) {
    return dx * WFProjectionT(nx, ny, nz, qx, qy, qz, dx, dy, dz, px, py, pz) + px;
}

double IsometricUtils::WFProjectionY(double nx, double ny, double nz, double qx, double qy, double qz, double dx,
                                     double dy, double dz, double px, double py, double pz) {
    return dy * WFProjectionT(nx, ny, nz, qx, qy, qz, dx, dy, dz, px, py, pz) + py;
}

double IsometricUtils::WFProjectionZ(double nx, double ny, double nz, double qx, double qy, double qz, double dx,
                                     double dy, double dz, double px, double py, double pz) {
    return dz * WFProjectionT(nx, ny, nz, qx, qy, qz, dx, dy, dz, px, py, pz) + pz;
}

// ==== Decomposition over three vectors ====

namespace {

// det of the columns a, b, c.
double det3(double ax, double ay, double az, double bx, double by, double bz, double cx, double cy, double cz) {
    return ax * (by * cz - bz * cy) - bx * (ay * cz - az * cy) + cx * (ay * bz - az * by);
}

bool rowIsZero(double a, double b, double c) { return a == 0 && b == 0 && c == 0; }

// The coefficients of one solve, as the caller passed them; each all-zero coordinate row is
// moved off zero on the entries the solve lets enter (the three rows tested on the values as
// passed, independently).
struct Columns {
    double u[3], v[3], w[3], r[3];

    Columns(double ux, double uy, double uz, double vx, double vy, double vz, double wx, double wy, double wz,
            double rx, double ry, double rz)
        : u{ux, uy, uz}, v{vx, vy, vz}, w{wx, wy, wz}, r{rx, ry, rz} {}

    void nudge(bool onU, bool onV, bool onW) {
        for (int i = 0; i < 3; ++i) {
            if (!rowIsZero(u[i], v[i], w[i])) continue;
            if (onU) u[i] += 0.1;
            if (onV) v[i] += 0.1;
            if (onW) w[i] += 0.1;
            r[i] += 0.1;
        }
    }
    double d() const { return det3(u[0], u[1], u[2], v[0], v[1], v[2], w[0], w[1], w[2]); }
    double dR_VW() const { return det3(r[0], r[1], r[2], v[0], v[1], v[2], w[0], w[1], w[2]); }
    double dU_RW() const { return det3(u[0], u[1], u[2], r[0], r[1], r[2], w[0], w[1], w[2]); }
    double dUV_R() const { return det3(u[0], u[1], u[2], v[0], v[1], v[2], r[0], r[1], r[2]); }
};

}  // namespace

double IsometricUtils::AABBProjection1(double ux, double uy, double uz, double vx, double vy, double vz, double wx,
                                       double wy, double wz, double rx, double ry, double rz) {
    if (rowIsZero(ux, vx, wx) || rowIsZero(uy, vy, wy) || rowIsZero(uz, vz, wz)) return 0;
    const Columns m(ux, uy, uz, vx, vy, vz, wx, wy, wz, rx, ry, rz);
    return (m.dR_VW() + m.dU_RW() + m.dUV_R()) / m.d();
}

double IsometricUtils::AABBProjectionX(double ux, double uy, double uz, double vx, double vy, double vz, double wx,
                                       double wy, double wz, double rx, double ry, double rz) {
    Columns m(ux, uy, uz, vx, vy, vz, wx, wy, wz, rx, ry, rz);
    m.nudge(true, true, true);
    return m.dU_RW() / m.d();
}

double IsometricUtils::AABBProjectionY(double ux, double uy, double uz, double vx, double vy, double vz, double wx,
                                       double wy, double wz, double rx, double ry, double rz) {
    Columns m(ux, uy, uz, vx, vy, vz, wx, wy, wz, rx, ry, rz);
    m.nudge(true, true, true);
    return m.dUV_R() / m.d();
}

double IsometricUtils::FastAABBProjectionX(double ux, double uy, double uz, double vx, double vy, double vz, double wx,
                                           double wy, double wz, double rx, double ry, double rz, double k) {
    Columns m(ux, uy, uz, vx, vy, vz, wx, wy, wz, rx, ry, rz);
    m.nudge(true, false, true);
    return -m.dU_RW() / k;
}

double IsometricUtils::FastAABBProjectionY(double ux, double uy, double uz, double vx, double vy, double vz, double wx,
                                           double wy, double wz, double rx, double ry, double rz, double k) {
    Columns m(ux, uy, uz, vx, vy, vz, wx, wy, wz, rx, ry, rz);
    m.nudge(true, true, false);
    return -m.dUV_R() / k;
}
