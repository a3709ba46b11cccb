// SortableCanvas: its proximity. The depth sort's pair tests. Each clips two screen outlines by
// value (no pool vertex, nothing allocated: the ordering runs one test per ordered pair of a
// sector's canvases), gates the overlap by its corner count, area and corner angles, then compares
// the grid points behind one of its centres. Outlines whose screen boxes do not overlap are
// answered 0 before any clip: their overlap could only be empty or a line of area 0, which the gate
// refuses as well.
#include "isometric/render/SortableCanvas.h"

#include "isometric/geom/ClipManager.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/PsuedoWall.h"
#include "isometric/map/Subsector.h"
#include "isometric/light/Wall.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <string>

namespace {

using Points = ClipManager::ClipPoints;
using SC = SortableCanvas;

template <class T>
void quadOf(const T& w, double q[4][2]) {
    // In doubles: the corners of a corrupt wall sit at the limits of the integer range.
    const double x = w.x, y = w.y;
    q[0][0] = x + w.s0_x, q[0][1] = y + w.s0_y;
    q[1][0] = x + w.s1_x, q[1][1] = y + w.s1_y;
    q[2][0] = x + w.s2_x, q[2][1] = y + w.s2_y;
    q[3][0] = x + w.s3_x, q[3][1] = y + w.s3_y;
}

// The six corners of a subsector's outline in its sector's bitmap frame: the stored corners are
// relative to the subsector's own x, y.
void hexagonOf(const Subsector& s, double h[6][2]) {
    const double x = s.x, y = s.y;
    const std::int32_t cx[6] = {s.s0_x, s.s1_x, s.s2_x, s.s3_x, s.s4_x, s.s5_x};
    const std::int32_t cy[6] = {s.s0_y, s.s1_y, s.s2_y, s.s3_y, s.s4_y, s.s5_y};
    for (int k = 0; k < 6; ++k) h[k][0] = x + cx[k], h[k][1] = y + cy[k];
}

// The two point sets' boxes share no area.
bool apart(const double (*a)[2], std::size_t na, const double (*b)[2], std::size_t nb) {
    double ax0 = a[0][0], ax1 = a[0][0], ay0 = a[0][1], ay1 = a[0][1];
    for (std::size_t k = 1; k < na; ++k) {
        ax0 = std::min(ax0, a[k][0]), ax1 = std::max(ax1, a[k][0]);
        ay0 = std::min(ay0, a[k][1]), ay1 = std::max(ay1, a[k][1]);
    }
    double bx0 = b[0][0], bx1 = b[0][0], by0 = b[0][1], by1 = b[0][1];
    for (std::size_t k = 1; k < nb; ++k) {
        bx0 = std::min(bx0, b[k][0]), bx1 = std::max(bx1, b[k][0]);
        by0 = std::min(by0, b[k][1]), by1 = std::max(by1, b[k][1]);
    }
    return ax1 <= bx0 || bx1 <= ax0 || ay1 <= by0 || by1 <= ay0;
}

// The overlap is big enough and has no sliver corner.
bool wellShaped(const Points& o, double area) {
    return o.n > 2 && area >= SC::SC_TINY && !ClipManager::pointsTinyAngle(o, SC::SC_TINY_ANGLE);
}

// The mean of the corners, each coordinate summed as corner / count.
void meanOf(const Points& o, double& cx, double& cy) {
    cx = 0, cy = 0;
    const double n = double(o.n);
    for (std::size_t k = 0; k < o.n; ++k) cx += o.x[k] / n, cy += o.y[k] / n;
}

// x + y + z of the face point under the screen point (cx, cy).
template <class T>
double depthAt(const T& w, double cx, double cy) {
    const double s = w.reverse_s(cx - w.x, cy - w.y), t = w.reverse_t(cx - w.x, cy - w.y);
    return w.reverseProjectionX(s, t) + w.reverseProjectionY(s, t) + w.reverseProjectionZ(s, t);
}

// 1 when the second is nearer, -1 when the first is; equal depths and NaN give no order, so two
// coincident faces never order each other both ways.
std::int32_t byDepth(double first, double second) {
    if (second > first) return 1;
    if (second < first) return -1;
    return 0;
}

template <class T>
std::int32_t faceTest(const T& a, const T& b, bool shares) {
    double qa[4][2], qb[4][2];
    quadOf(a, qa);
    quadOf(b, qb);
    if (apart(qa, 4, qb, 4)) return 0;
    Points o;
    ClipManager::clipPoints(qa, 4, qb, 4, o);
    const double area = ClipManager::pointsArea(o);
    if (o.n <= 2 || !(area >= SC::SC_TINY)) return 0;
    if (shares && (ClipManager::pointsArea(qa, 4) * SC::SC_TINYPCT > area ||
                   ClipManager::pointsArea(qb, 4) * SC::SC_TINYPCT > area))
        return 0;
    if (ClipManager::pointsTinyAngle(o, SC::SC_TINY_ANGLE)) return 0;
    double cx, cy;
    meanOf(o, cx, cy);
    return byDepth(depthAt(a, cx, cy), depthAt(b, cx, cy));
}

std::string corners(const char* head, const Wall& w) {
    double q[4][2];
    quadOf(w, q);
    std::string out = head;
    for (int k = 0; k < 4; ++k) {
        out += (k ? "," : "") + platform::core::numberToString(q[k][0]) + "," + platform::core::numberToString(q[k][1]);
    }
    return out;
}

ClipPolygon poolPolygon(const double (*p)[2], std::size_t n) {
    ClipPolygon out;
    out.reserve(n);
    for (std::size_t k = 0; k < n; ++k) out.push_back(ClipManager::getRecycledClipVertex(p[k][0], p[k][1]));
    return out;
}

double areaOrZero(const ClipPolygon& o) { return o.size() > 2 ? ClipManager::polygonArea(o) : 0.0; }

bool present(const void* a, const void* b, const char* op) {
    if (a && b) return true;
    TRACE_CLASS("SortableCanvas", std::string(op) + ": needs two things to compare (one is null or gone); no order");
    return false;
}

}  // namespace

// ---- tests on references ----

std::int32_t SortableCanvas::wallTest(const Wall& a, const Wall& b) { return faceTest(a, b, true); }

std::int32_t SortableCanvas::psuedoWallTest(const PsuedoWall& p, const PsuedoWall& q) { return faceTest(p, q, false); }

std::int32_t SortableCanvas::wallSubsTest(const Wall& w, const Subsector& s) {
    double q[4][2], h[6][2];
    quadOf(w, q);
    hexagonOf(s, h);
    if (apart(q, 4, h, 6)) return 0;
    Points o;
    ClipManager::clipPoints(q, 4, h, 6, o);
    if (!wellShaped(o, ClipManager::pointsArea(o))) return 0;
    const double cx = ClipManager::pointsCentroidX(o), cy = ClipManager::pointsCentroidY(o);
    const double s0 = w.reverse_s(cx - w.x, cy - w.y), t0 = w.reverse_t(cx - w.x, cy - w.y);
    if (t0 == 0) return 0;
    const double P[3] = {w.reverseProjectionX(s0, t0), w.reverseProjectionY(s0, t0), w.reverseProjectionZ(s0, t0)};
    const auto& F = s.floor;
    if (!F) return 0;
    const double F0[3] = {F->v0_x, F->v0_y, F->v0_z}, F1[3] = {F->v1_x, F->v1_y, F->v1_z},
                 F3[3] = {F->v3_x, F->v3_y, F->v3_z};
    const double n[3] = {F->nx, F->ny, F->nz};
    const double k = ((F0[0] - P[0]) * n[0] + (F0[1] - P[1]) * n[1] + (F0[2] - P[2]) * n[2]) /
                     (n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const double Q[3] = {P[0] + n[0] * k, P[1] + n[1] * k, P[2] + n[2] * k};
    // The floor's parameters of Q; the wall code's solver also copes with a floor plane through
    // the grid origin, where the 3 x 3 system is singular.
    double b, g;
    Wall::parameterSolve(F0, F1, F3, Q, b, g);
    // NaN is not above 1: such a wall goes before the subsector.
    if (b > 1 || g > 1) return 1;
    return -1;
}

std::int32_t SortableCanvas::subsTest(const Subsector& a, const Subsector& b) {
    double ha[6][2], hb[6][2];
    hexagonOf(a, ha);
    hexagonOf(b, hb);
    if (apart(ha, 6, hb, 6)) return 0;
    Points o;
    ClipManager::clipPoints(ha, 6, hb, 6, o);
    const double area = ClipManager::pointsArea(o);
    if (o.n <= 2 || area < ClipManager::pointsArea(ha, 6) * SC_TINYPCT ||
        ClipManager::pointsArea(hb, 6) * SC_TINYPCT > area)
        return 0;
    if (!wellShaped(o, area)) return 0;
    for (const auto& p : a.psuedoWalls) {
        if (!p) continue;
        for (const auto& q : b.psuedoWalls) {
            if (!q) continue;
            if (const std::int32_t r = psuedoWallTest(*p, *q)) return r;
        }
    }
    return 0;
}

// ---- by pointer: the dispatch and the tests by name ----

std::int32_t SortableCanvas::wallProximityTest(const std::shared_ptr<Wall>& a, const std::shared_ptr<Wall>& b) {
    return present(a.get(), b.get(), "wallProximityTest") ? wallTest(*a, *b) : 0;
}

std::int32_t SortableCanvas::wallSubsProximityTest(const std::shared_ptr<Wall>& w, const std::shared_ptr<Subsector>& s) {
    if (!present(w.get(), s.get(), "wallSubsProximityTest")) return 0;
    if (!s->floor) {
        TRACE_CLASS("SortableCanvas", "wallSubsProximityTest: the subsector has no floor wall; no order");
        return 0;
    }
    return wallSubsTest(*w, *s);
}

std::int32_t SortableCanvas::subsProximityTest(const std::shared_ptr<Subsector>& a, const std::shared_ptr<Subsector>& b) {
    return present(a.get(), b.get(), "subsProximityTest") ? subsTest(*a, *b) : 0;
}

std::int32_t SortableCanvas::psuedoWallProximityTest(const std::shared_ptr<PsuedoWall>& p,
                                                     const std::shared_ptr<PsuedoWall>& q) {
    return present(p.get(), q.get(), "psuedoWallProximityTest") ? psuedoWallTest(*p, *q) : 0;
}

std::int32_t SortableCanvas::proximityTest(const std::shared_ptr<SortableCanvas>& a,
                                           const std::shared_ptr<SortableCanvas>& b) {
    if (!present(a.get(), b.get(), "proximityTest")) return 0;
    const std::int32_t ta = a->type, tb = b->type;
    if (ta == SC_ROOT || tb == SC_ROOT) {
        if (ta != tb) return ta == SC_ROOT ? -1 : 1;
    } else if (ta == SC_WALL && tb == SC_WALL) {
        return wallProximityTest(a->wall.lock(), b->wall.lock());
    } else if (ta == SC_WALL && tb == SC_SUBS) {
        return -wallSubsProximityTest(a->wall.lock(), b->subs.lock());
    } else if (ta == SC_SUBS && tb == SC_WALL) {
        return wallSubsProximityTest(b->wall.lock(), a->subs.lock());
    } else if (ta == SC_SUBS && tb == SC_SUBS) {
        return subsProximityTest(a->subs.lock(), b->subs.lock());
    }
    IsoErrors::report("SC00", "SortableCanvas proximityTest given unknown type,type pair");
    return 0;
}

double SortableCanvas::proximityOverlap(const std::shared_ptr<SortableCanvas>& a,
                                        const std::shared_ptr<SortableCanvas>& b) {
    if (!present(a.get(), b.get(), "proximityOverlap")) return 0;
    const std::int32_t ta = a->type, tb = b->type;
    if (ta == SC_ROOT || tb == SC_ROOT) {
        if (ta != tb) return ta == SC_ROOT ? -1 : 1;
    } else if (ta == SC_WALL && tb == SC_WALL) {
        return wallProximityOverlap(a->wall.lock(), b->wall.lock());
    } else if (ta == SC_WALL && tb == SC_SUBS) {
        return -wallSubsProximityOverlap(a->wall.lock(), b->subs.lock());
    } else if (ta == SC_SUBS && tb == SC_WALL) {
        return wallSubsProximityOverlap(b->wall.lock(), a->subs.lock());
    } else if (ta == SC_SUBS && tb == SC_SUBS) {
        return subsProximityOverlap(a->subs.lock(), b->subs.lock());
    }
    IsoErrors::report("SC01", "SortableCanvas proximityOverlap given unknown type,type pair");
    return 0;
}

// The overlaps by the pool's polygons: diagnostics, run only for pairs the ordering traces.

double SortableCanvas::wallProximityOverlap(const std::shared_ptr<Wall>& a, const std::shared_ptr<Wall>& b) {
    if (!present(a.get(), b.get(), "wallProximityOverlap")) return 0;
    double qa[4][2], qb[4][2];
    quadOf(*a, qa);
    quadOf(*b, qb);
    ClipPolygon subject = poolPolygon(qa, 4);
    const ClipPolygon o = ClipManager::clipPolygon(subject, poolPolygon(qb, 4));
    if (o.size() <= 2) return 0;
    TRACE(corners("A ", *a));
    TRACE(corners("B ", *b));
    TRACE(ClipManager::polygonString(o));
    platform::core::DynamicArray angles;
    for (double v : ClipManager::polygonAngles(o)) angles.emplace_back(v);
    TRACE(platform::core::Dynamic::array(std::move(angles)).toString());
    return ClipManager::polygonArea(o);
}

double SortableCanvas::wallSubsProximityOverlap(const std::shared_ptr<Wall>& w, const std::shared_ptr<Subsector>& s) {
    if (!present(w.get(), s.get(), "wallSubsProximityOverlap")) return 0;
    double q[4][2], h[6][2];
    quadOf(*w, q);
    hexagonOf(*s, h);
    ClipPolygon subject = poolPolygon(q, 4);
    return areaOrZero(ClipManager::clipPolygon(subject, poolPolygon(h, 6)));
}

double SortableCanvas::subsProximityOverlap(const std::shared_ptr<Subsector>& a, const std::shared_ptr<Subsector>& b) {
    if (!present(a.get(), b.get(), "subsProximityOverlap")) return 0;
    double ha[6][2], hb[6][2];
    hexagonOf(*a, ha);
    hexagonOf(*b, hb);
    ClipPolygon subject = poolPolygon(ha, 6);
    return areaOrZero(ClipManager::clipPolygon(subject, poolPolygon(hb, 6)));
}
