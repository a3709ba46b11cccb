/*
 * Merges the planes of a wall into one outline parallelogram, projects it to a screen box, and
 * derives the mapping from screen pixels back to wall parameters (s, t). The corners of the first
 * plane set the units of s and t, the extremes over the planes give the outline, and the projected
 * corners give the basis and determinant that the reverse mappings divide by. Those mappings
 * therefore mean something only after one of the two vertex passes has run, and the normal must be
 * set before either. The rest exposes walls by name, checking object arguments before passing them
 * on.
 */
#include "isometric/light/Wall.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/IsoFields.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/light/VLight.h"
#include "isometric/light/WallFace.h"
#include "isometric/light/WallGeometry.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "isometric/map/Subsector.h"
#include "isometric/map/Tile.h"
#include "isometric/map/TilePlane.h"
#include "isometric/map/TilePlaneInstance.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/map/WallIndexData.h"
#include "isometric/map/WallPlane.h"
#include "isometric/map/VGraph.h"
#include "isometric/render/SectorRenderer.h"
#include "isometric/render/SortableCanvas.h"
#include "isometric/render/SpritePlaneInstance.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using platform::core::truncTo;

// The box starts as the whole screen. width and height are copied from maxX and maxY, so those two
// must stay declared ahead of them in the class.
Wall::Wall(const std::shared_ptr<Sector>& sector)
    : maxX(com::quorbel::behavior::Script::getScreenWidth()),
      maxY(com::quorbel::behavior::Script::getScreenHeight()),
      width(maxX),
      height(maxY),
      sector(sector) {}

// ---- the parameter solve ----

using wall_geometry::corner;
using wall_geometry::det3;
using wall_geometry::norm3;

// Prepares solving p = a0 + s * (a1 - a0) + t * (a3 - a0) for many points. The main path treats
// the three corners as a basis, which needs a plane that misses the origin.
Wall::ParameterFrame::ParameterFrame(const double a0[3], const double a1[3], const double a3[3]) {
    for (int k = 0; k < 3; ++k) {
        // A coordinate that is zero at all three corners puts the plane through the origin. For
        // the floor corners (0, 0, 0), (1, 0, 0) and (0, 1, 0), z becomes 0.1 and D becomes 0.1
        // instead of 0. solve moves each point by the same shift, so s and t are unaffected.
        shift[k] = (a0[k] == 0 && a1[k] == 0 && a3[k] == 0) ? 0.1 : 0.0;
        A0[k] = a0[k] + shift[k];
        A1[k] = a1[k] + shift[k];
        A3[k] = a3[k] + shift[k];
    }
    // A determinant grows with the lengths of its vectors, so it is compared with the product of
    // the three norms and not with a fixed limit.
    D = det3(A0, A1, A3);
    // Zero, up to rounding, only for a frame whose plane runs through the grid origin.
    cramer = std::abs(D) > 1e-12 * norm3(A0) * norm3(A1) * norm3(A3);
    for (int k = 0; k < 3; ++k) e1[k] = A1[k] - A0[k], e3[k] = A3[k] - A0[k];
    if (cramer) return;
    // Absolute components of the cross product of the two edges. Each one is the area of the
    // parallelogram seen along that axis.
    const double n[3] = {std::abs(e1[1] * e3[2] - e1[2] * e3[1]), std::abs(e1[2] * e3[0] - e1[0] * e3[2]),
                         std::abs(e1[0] * e3[1] - e1[1] * e3[0])};
    // Dropping the axis with the largest area keeps the flattened 2D system as far from degenerate
    // as possible. Corners (3, 3, 1), (4, 4, 1) and (3, 3, 3) give edges (1, 1, 0) and (0, 0, 2)
    // and areas 2, 2, 0; the tie drops x, leaving u = 1, v = 2 and det2 = 2.
    const int drop = n[0] >= n[1] ? (n[0] >= n[2] ? 0 : 2) : (n[1] >= n[2] ? 1 : 2);
    u = drop == 0 ? 1 : 0;
    v = drop == 2 ? 1 : 2;
    det2 = e1[u] * e3[v] - e3[u] * e1[v];
}

// The point is taken to lie in the frame's plane; neither path checks it. With the floor corners
// above, (0.5, 0.25, 0) gives s = 0.05 / 0.1 = 0.5 and t = 0.025 / 0.1 = 0.25.
void Wall::ParameterFrame::solve(const double p[3], double& s, double& t) const {
    const double P[3] = {p[0] + shift[0], p[1] + shift[1], p[2] + shift[2]};
    if (cramer) {
        s = det3(A0, P, A3) / D;
        t = det3(A0, A1, P) / D;
        return;
    }
    const double pu = P[u] - A0[u];
    const double pv = P[v] - A0[v];
    // Parallel or zero-length edges span no plane, so there is no answer. NaN then fails range
    // tests such as Shadow::shPointInsideWall.
    if (det2 == 0) {
        s = t = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    // Cramer's rule on the two kept coordinates. In the x = y example, the point (3.5, 3.5, 2) has
    // pu = 0.5 and pv = 1, giving s = 1 / 2 and t = 1 / 2.
    s = (pu * e3[v] - e3[u] * pv) / det2;
    t = (e1[u] * pv - pu * e1[v]) / det2;
}

// For a single point. Building one ParameterFrame and calling solve on it saves repeating the
// setup when many points share the corners.
void Wall::parameterSolve(const double a0[3], const double a1[3], const double a3[3], const double p[3], double& s,
                          double& t) {
    ParameterFrame(a0, a1, a3).solve(p, s, t);
}

// ---- outline ----

namespace {

// The far point the viewer looks from, toward the origin.
constexpr double FAR_VIEWER = 16777216.0;
// The minimum starts at this value and the maximum at its negative, so the first parameter between
// the two replaces both.
constexpr double PARAM_MIN_START = 32786.0;

std::shared_ptr<TilePlane> tilePlaneOf(const WallPlane& plane) {
    return plane.tilePlane ? plane.tilePlane->index : nullptr;
}

// The sector-bitmap origin of the wall's map (tileSize x viewboxHeight, tileDepth x viewboxDepth)
// and the sector's corner point; zeros without a sector or map.
struct Frame {
    double ox = 0, oy = 0;
    double sx = 0, sy = 0, sz = 0;
};

// op only names the caller in the trace. The sector and its map are both held weakly, so either
// may be gone by now; the zero frame lets the caller carry on.
Frame frameOf(const Wall& w, const char* op) {
    Frame f;
    auto s = w.sector.lock();
    auto m = s ? s->owner.lock() : nullptr;
    if (!m) {
        TRACE_CLASS("Wall", std::string(op) + ": wall " + std::to_string(w.id) +
                                " has no sector with a map; its screen box takes the origin 0, 0");
        return f;
    }
    // The product is cut to a whole number before it is widened again, so the origin falls on a
    // whole pixel.
    f.ox = double(truncTo<std::int32_t>(double(m->tileSize) * double(m->viewboxHeight)));
    f.oy = double(truncTo<std::int32_t>(double(m->tileDepth) * double(m->viewboxDepth)));
    f.sx = s->v0_x;
    f.sy = s->v0_y;
    f.sz = s->v0_z;
    return f;
}

// The box size, the corners relative to the box and the basis; saturating, since the corners of a
// corrupt wall project to the limits of the integer range.
void relativeScreen(Wall& w, const std::int32_t sx[4], const std::int32_t sy[4]) {
    using S = SectorRenderer;
    // x, y, maxX and maxY must already hold the new box, since everything here is measured from
    // them.
    w.width = S::screenSub(w.maxX, w.x);
    w.height = S::screenSub(w.maxY, w.y);
    w.s0_x = S::screenSub(sx[0], w.x), w.s0_y = S::screenSub(sy[0], w.y);
    w.s1_x = S::screenSub(sx[1], w.x), w.s1_y = S::screenSub(sy[1], w.y);
    w.s2_x = S::screenSub(sx[2], w.x), w.s2_y = S::screenSub(sy[2], w.y);
    w.s3_x = S::screenSub(sx[3], w.x), w.s3_y = S::screenSub(sy[3], w.y);
    // The basis vectors run from corner 0 to corner 1 and from corner 0 to corner 3, matching the
    // directions of s and t.
    w.b0_x = S::screenSub(w.s1_x, w.s0_x), w.b0_y = S::screenSub(w.s1_y, w.s0_y);
    w.b1_x = S::screenSub(w.s3_x, w.s0_x), w.b1_y = S::screenSub(w.s3_y, w.s0_y);
}

}  // namespace

// Recomputes the outline and everything derived from it. The early returns leave the previous
// outline untouched. no_redraw and no_cast are only ever raised here and solid_wall only lowered,
// so running it again does not restore them.
void Wall::setVertices() {
    if (wallPlanesAbsent) {
        IsoErrors::report("WA00", "Null wallPlanes array. (" + std::to_string(id) + ")");
        return;
    }
    if (wallPlanes.empty()) {
        IsoErrors::report("WA01", "No length wallPlanes array. (" + std::to_string(id) + ")");
        return;
    }
    double A0[3], A1[3], A3[3];
    // Corners 0, 1 and 3 of the first plane define the frame: s runs from 0 to 1 along its first
    // edge and t along the edge to corner 3.
    const auto& first = wallPlanes.front();
    if (!first || !corner(*first, 0, A0) || !corner(*first, 1, A1) || !corner(*first, 3, A3)) {
        TRACE_CLASS("Wall", "setVertices: the first wall plane of wall " + std::to_string(id) +
                                " has no four corners; the outline is not computed");
        return;
    }
    bool allTextured = true;
    double sMin = PARAM_MIN_START, tMin = PARAM_MIN_START;
    double sMax = -PARAM_MIN_START, tMax = -PARAM_MIN_START;
    // The running bound comes first in each min and max on purpose: with a NaN parameter the
    // comparison is false and the bound is kept.
    auto take = [&](double s, double t) {
        sMin = std::min(sMin, s);
        sMax = std::max(sMax, s);
        tMin = std::min(tMin, t);
        tMax = std::max(tMax, t);
    };
    const ParameterFrame frame(A0, A1, A3);
    // Opposite corners 0 and 2 are enough to bound a plane whose edges run along those of the
    // first plane.
    for (const auto& plane : wallPlanes) {
        double c0[3], c2[3];
        // A plane without usable corners adds nothing to the outline, but it still makes the whole
        // wall invisible and not redrawn.
        if (!plane || !corner(*plane, 0, c0) || !corner(*plane, 2, c2)) {
            allTextured = false;
            continue;
        }
        double s, t;
        frame.solve(c0, s, t);
        // One such plane marks the whole wall, since the flags belong to the wall and not to its
        // planes.
        if (plane->blocked_by_invisible || plane->no_redraw) no_redraw = true;
        if (plane->no_cast) no_cast = true;
        if (!plane->tilePlane) {
            allTextured = false;
        } else if (auto tp = tilePlaneOf(*plane); tp && tp->getDarkImage()) {
            // A single plane whose tile plane has a dark image is enough to make the wall not
            // solid.
            solid_wall = false;
        }
        // Corner 0 must be taken before the next solve, which reuses s and t for corner 2.
        take(s, t);
        frame.solve(c2, s, t);
        take(s, t);
    }
    const double e1[3] = {A1[0] - A0[0], A1[1] - A0[1], A1[2] - A0[2]};
    const double e3[3] = {A3[0] - A0[0], A3[1] - A0[1], A3[2] - A0[2]};
    double V[4][3];
    // V[0] and V[2] come straight from the extremes; V[1] and V[3] then step from V[0] along one
    // edge, so V[0] must be computed first. With a first plane from x = 0 to 64 and a second from
    // 64 to 128, s runs from 0 to 2 and V[1] lands at x = 128.
    for (int k = 0; k < 3; ++k) {
        V[0][k] = A0[k] + e1[k] * sMin + e3[k] * tMin;
        V[2][k] = A0[k] + e1[k] * sMax + e3[k] * tMax;
        V[1][k] = V[0][k] + e1[k] * (sMax - sMin);
        V[3][k] = V[0][k] + e3[k] * (tMax - tMin);
    }
    // The solve divides, so corners can come out slightly off a whole number. They are snapped
    // before being stored, so the later steps use the same snapped values.
    for (auto& point : V)
        for (auto& v : point) v = wall_geometry::wholeIfClose(v);
    v0_x = V[0][0], v0_y = V[0][1], v0_z = V[0][2];
    v1_x = V[1][0], v1_y = V[1][1], v1_z = V[1][2];
    v2_x = V[2][0], v2_y = V[2][1], v2_z = V[2][2];
    v3_x = V[3][0], v3_y = V[3][1], v3_z = V[3][2];
    center_x = (v0_x + v1_x + v2_x + v3_x) * 0.25;
    center_y = (v0_y + v1_y + v2_y + v3_y) * 0.25;
    center_z = (v0_z + v1_z + v2_z + v3_z) * 0.25;

    // nx, ny and nz are read, not computed, so they must be set beforehand. The viewpoint is so
    // distant along the diagonal that a wall's own position hardly changes the answer.
    faces_player = IsometricUtils::planeFacesPoint(FAR_VIEWER, FAR_VIEWER, FAR_VIEWER, v0_x, v0_y, v0_z, nx, ny, nz);
    // A wall is visible only if every plane had corners and a tile plane and the wall faces the
    // viewer. A hidden wall is never redrawn.
    if (allTextured) {
        visible = faces_player;
        if (!faces_player) no_redraw = true;
    } else {
        visible = false;
        no_redraw = true;
    }
    // Only the light model of the first plane decides this.
    if (auto tp = tilePlaneOf(*first); tp && tp->lightModel == TilePlane::MODEL_0) no_redraw = true;

    // The projection works relative to the sector's corner, so that corner is subtracted from the
    // grid position before each call.
    const Frame f = frameOf(*this, "setVertices");
    std::int32_t sx[4], sy[4];
    for (int k = 0; k < 4; ++k) {
        const double gx = V[k][0] - f.sx, gy = V[k][1] - f.sy, gz = V[k][2] - f.sz;
        sx[k] = SectorRenderer::bitmapX(f.ox, gx, gy, gz);
        sy[k] = SectorRenderer::bitmapY(f.oy, gx, gy, gz);
    }
    // The box is the smallest one around the four projected corners, whichever of them happens to
    // be leftmost or topmost.
    x = *std::min_element(sx, sx + 4);
    y = *std::min_element(sy, sy + 4);
    maxX = *std::max_element(sx, sx + 4);
    maxY = *std::max_element(sy, sy + 4);
    // Places the sector bitmap's origin relative to this box: with ox = 400 and x = 100, origin_x
    // is 300.
    origin_x = truncTo<std::int32_t>(f.ox - x);
    origin_y = truncTo<std::int32_t>(f.oy - y);
    relativeScreen(*this, sx, sy);
    gb1_x = v1_x - v0_x, gb1_y = v1_y - v0_y, gb1_z = v1_z - v0_z;
    gb2_x = v3_x - v0_x, gb2_y = v3_y - v0_y, gb2_z = v3_z - v0_z;
    double P[4][2];
    // The outline is solved against itself, so a proper parallelogram yields (0, 0), (1, 0), (1,
    // 1) and (0, 1) up to rounding, and the basis vectors pb1 and pb2 come out as (1, 0) and (0,
    // 1).
    for (int k = 0; k < 4; ++k) parameterSolve(V[0], V[1], V[3], V[k], P[k][0], P[k][1]);
    px0 = P[0][0], py0 = P[0][1], px1 = P[1][0], py1 = P[1][1];
    px2 = P[2][0], py2 = P[2][1], px3 = P[3][0], py3 = P[3][1];
    pb1_x = px1 - px0, pb1_y = py1 - py0;
    pb2_x = px3 - px0, pb2_y = py3 - py0;
    // 64-bit products: equal to 32-bit ones on every sane map, and never a signed overflow.
    d = double(std::int64_t(b0_y) * b1_x - std::int64_t(b0_x) * b1_y);
    // The parts of the reverse mappings that do not depend on the pixel, kept so that reverse_s2
    // and reverse_t2 need not work them out for each one.
    q1 = double(std::int64_t(b1_y) * s0_x - std::int64_t(b1_x) * s0_y);
    q2 = double(std::int64_t(s0_y) * b0_x - std::int64_t(b0_y) * s0_x);
    // ds and dt are the largest change in s and t for a step of one pixel across or down. With b0
    // = (100, 0) and b1 = (0, 50), d is -5000, a step across changes s by 0.01 and a step down
    // changes t by 0.02. This needs s0, b0, b1 and d in place.
    const double r00 = reverse_s(0, 0), t00 = reverse_t(0, 0);
    const double sa = std::abs(r00 - reverse_s(1, 0)), sb = std::abs(r00 - reverse_s(0, 1));
    const double ta = std::abs(t00 - reverse_t(1, 0)), tb = std::abs(t00 - reverse_t(0, 1));
    ds = sb > sa ? sb : sa;
    dt = tb > ta ? tb : ta;
}

// The variant for walls whose corners v0 to v3 are already set: it reads no wall planes and always
// leaves the wall invisible and not redrawn. It refreshes the centre, facing, screen box, basis
// and d, but not q1, q2, ds, dt or the grid and parameter bases.
void Wall::setVertices2() {
    no_redraw = true;
    visible = false;
    center_x = (v0_x + v1_x + v2_x + v3_x) * 0.25;
    center_y = (v0_y + v1_y + v2_y + v3_y) * 0.25;
    center_z = (v0_z + v1_z + v2_z + v3_z) * 0.25;
    faces_player = IsometricUtils::planeFacesPoint(FAR_VIEWER, FAR_VIEWER, FAR_VIEWER, v0_x, v0_y, v0_z, nx, ny, nz);
    const Frame f = frameOf(*this, "setVertices2");
    const double vx[4] = {v0_x, v1_x, v2_x, v3_x};
    const double vy[4] = {v0_y, v1_y, v2_y, v3_y};
    const double vz[4] = {v0_z, v1_z, v2_z, v3_z};
    std::int32_t sx[4], sy[4];
    for (int k = 0; k < 4; ++k) {
        sx[k] = SectorRenderer::bitmapX(f.ox, vx[k], vy[k], vz[k]);
        sy[k] = SectorRenderer::bitmapY(f.oy, vx[k], vy[k], vz[k]);
    }
    x = *std::min_element(sx, sx + 4);
    y = *std::min_element(sy, sy + 4);
    maxX = *std::max_element(sx, sx + 4);
    maxY = *std::max_element(sy, sy + 4);
    origin_x = truncTo<std::int32_t>(f.ox - x);
    origin_y = truncTo<std::int32_t>(f.oy - y);
    relativeScreen(*this, sx, sy);
    d = double(std::int64_t(b0_y) * b1_x - std::int64_t(b0_x) * b1_y);
}

// ---- mappings and queries ----

double Wall::reverse_s(double sx, double sy) const {
    // Inverts the screen basis for a pixel relative to the box. With s0 = (0, 0), b0 = (100, 0)
    // and b1 = (0, 50), pixel (50, 25) gives -2500 / -5000 = 0.5. d is zero when the wall projects
    // to a line, and the result is then infinite or NaN.
    return (double(b1_y) * s0_x - double(b1_x) * s0_y - b1_y * sx + b1_x * sy) / d;
}

double Wall::reverse_t(double sx, double sy) const { return ((s0_y - sy) * b0_x + (sx - s0_x) * b0_y) / d; }

// The same value as reverse_s, but static and fed from the caller's own copies; the parameters
// hide the members of the same names. q1 must come from the same basis as b1 and d.
double Wall::reverse_s2(double sx, double sy, double q1, double b1_x, double b1_y, double d) {
    return (q1 - b1_y * sx + b1_x * sy) / d;
}

double Wall::reverse_t2(double sx, double sy, double q2, double b0_x, double b0_y, double d) {
    return (b0_y * sx + q2 - b0_x * sy) / d;
}

// From (s, t) to the grid: (0, 0) is corner 0, (1, 0) corner 1 and (0, 1) corner 3. Values outside
// 0..1 continue along the plane, as nothing is clamped.
double Wall::reverseProjectionX(double s, double t) const { return v0_x + (v1_x - v0_x) * s + (v3_x - v0_x) * t; }
double Wall::reverseProjectionY(double s, double t) const { return v0_y + (v1_y - v0_y) * s + (v3_y - v0_y) * t; }
double Wall::reverseProjectionZ(double s, double t) const { return v0_z + (v1_z - v0_z) * s + (v3_z - v0_z) * t; }

// An invisible wall is never reported as a floor, whatever its node type.
bool Wall::isFloorType() const { return visible && VGraphNode::isFloorType(nodeType); }

// One plane whose cell's tile carries the flag is enough; planes whose cell is gone are skipped.
bool Wall::psuedoFloor() const {
    for (const auto& plane : wallPlanes) {
        auto cell = plane ? plane->owner.lock() : nullptr;
        if (cell && cell->tile && cell->tile->psuedoFloor) return true;
    }
    return false;
}

std::int32_t Wall::getLayer() const {
    TRACE_CLASS("Wall", "getLayer( ) deprecated");
    return -1;
}

Wall::State& Wall::state() {
    static State s;
    return s;
}

void Wall::resetStatics() { state() = State{}; }

// ---- by name ----

ORVINT_STATIC_STATE(Wall, "Wall");

ORVINT_REGISTER_CLASS(Wall, "Wall", platform::core::Object) {
    c.constructor<std::shared_ptr<Sector>>();
    // A wall group's partition graph, made on first read (the load cuts without one).
    c.classInfo().addField(
        "graph",
        [](platform::core::Object& o) {
            auto& w = static_cast<Wall&>(o);
            // Only a wall that its own first plane names as wall group gets a graph built; for
            // others an absent graph reads as null.
            if (!w.graph && !w.wallPlanes.empty() && w.wallPlanes.front() &&
                w.wallPlanes.front()->wallgroup.lock().get() == &w) {
                // shared_from_this requires that the wall is already owned by a shared_ptr.
                Sector::placeWallGroup(std::static_pointer_cast<Wall>(w.shared_from_this()));
            }
            return platform::core::toDynamic(w.graph);
        },
        [](platform::core::Object& o, const platform::core::Dynamic& v) {
            static_cast<Wall&>(o).graph = platform::core::fromDynamic<std::shared_ptr<VGraph>>(v);
        });
    c.classInfo().addField(
        "wallPlanes",
        [](platform::core::Object& o) {
            auto& w = static_cast<Wall&>(o);
            // Keeps a null list distinct from an empty one, which the vector alone could not
            // express. setVertices reports them as WA00 and WA01.
            return w.wallPlanesAbsent ? platform::core::Dynamic() : platform::core::toDynamic(w.wallPlanes);
        },
        [](platform::core::Object& o, const platform::core::Dynamic& v) {
            auto& w = static_cast<Wall&>(o);
            w.wallPlanesAbsent = v.isNull();
            w.wallPlanes = platform::core::fromDynamic<std::vector<std::shared_ptr<WallPlane>>>(v);
        });
    isometric_fields::weakField(c, "index", &Wall::index);
    c.field("nodeType", &Wall::nodeType).field("wallFaces", &Wall::wallFaces);
    isometric_fields::weakField(c, "subsector", &Wall::subsector);
    // These are plain fields: writing a corner or normal by name updates nothing derived from it
    // until a vertex pass is run.
    c.field("stackPosition", &Wall::stackPosition)
        .field("illuminatedBy", &Wall::illuminatedBy)
        .field("spritePlanes", &Wall::spritePlanes)
        .field("isCurrent", &Wall::isCurrent)
        .field("drawStackPosition", &Wall::drawStackPosition)
        .field("v0_x", &Wall::v0_x)
        .field("v0_y", &Wall::v0_y)
        .field("v0_z", &Wall::v0_z)
        .field("v1_x", &Wall::v1_x)
        .field("v1_y", &Wall::v1_y)
        .field("v1_z", &Wall::v1_z)
        .field("v2_x", &Wall::v2_x)
        .field("v2_y", &Wall::v2_y)
        .field("v2_z", &Wall::v2_z)
        .field("v3_x", &Wall::v3_x)
        .field("v3_y", &Wall::v3_y)
        .field("v3_z", &Wall::v3_z)
        .field("center_x", &Wall::center_x)
        .field("center_y", &Wall::center_y)
        .field("center_z", &Wall::center_z)
        .field("nx", &Wall::nx)
        .field("ny", &Wall::ny)
        .field("nz", &Wall::nz)
        .field("id", &Wall::id)
        .field("s0_x", &Wall::s0_x)
        .field("s0_y", &Wall::s0_y)
        .field("s1_x", &Wall::s1_x)
        .field("s1_y", &Wall::s1_y)
        .field("s2_x", &Wall::s2_x)
        .field("s2_y", &Wall::s2_y)
        .field("s3_x", &Wall::s3_x)
        .field("s3_y", &Wall::s3_y)
        .field("b0_x", &Wall::b0_x)
        .field("b0_y", &Wall::b0_y)
        .field("b1_x", &Wall::b1_x)
        .field("b1_y", &Wall::b1_y)
        .field("d", &Wall::d)
        .field("gb1_x", &Wall::gb1_x)
        .field("gb1_y", &Wall::gb1_y)
        .field("gb1_z", &Wall::gb1_z)
        .field("gb2_x", &Wall::gb2_x)
        .field("gb2_y", &Wall::gb2_y)
        .field("gb2_z", &Wall::gb2_z)
        .field("q1", &Wall::q1)
        .field("q2", &Wall::q2)
        .field("px0", &Wall::px0)
        .field("py0", &Wall::py0)
        .field("px1", &Wall::px1)
        .field("py1", &Wall::py1)
        .field("px2", &Wall::px2)
        .field("py2", &Wall::py2)
        .field("px3", &Wall::px3)
        .field("py3", &Wall::py3)
        .field("pb1_x", &Wall::pb1_x)
        .field("pb1_y", &Wall::pb1_y)
        .field("pb2_x", &Wall::pb2_x)
        .field("pb2_y", &Wall::pb2_y)
        .field("origin_x", &Wall::origin_x)
        .field("origin_y", &Wall::origin_y)
        .field("x", &Wall::x)
        .field("y", &Wall::y)
        .field("tx", &Wall::tx)
        .field("ty", &Wall::ty)
        .field("maxX", &Wall::maxX)
        .field("maxY", &Wall::maxY)
        .field("width", &Wall::width)
        .field("height", &Wall::height)
        .field("sc", &Wall::sc)
        .field("layerIndex", &Wall::layerIndex)
        .field("visible", &Wall::visible)
        .field("faces_player", &Wall::faces_player)
        .field("no_cast", &Wall::no_cast)
        .field("no_redraw", &Wall::no_redraw)
        .field("shadow_blocker", &Wall::shadow_blocker);
    isometric_fields::weakField(c, "sector", &Wall::sector);
    c.field("solid_wall", &Wall::solid_wall)
        .field("average_light", &Wall::average_light)
        .field("isSPWall", &Wall::isSPWall)
        .field("spritePlane", &Wall::spritePlane)
        .field("sr_layer", &Wall::sr_layer)
        .field("ds", &Wall::ds)
        .field("dt", &Wall::dt)
        .field("actor_shadows", &Wall::actor_shadows);
    // The registration takes addresses, so the two limits are copied into statics that outlive
    // this function.
    static const double shMin = Wall::SH_TOLERANCE_MIN;
    static const double shMax = Wall::SH_TOLERANCE_MAX;
    c.staticReadOnly("SH_TOLERANCE_MIN", &shMin).staticReadOnly("SH_TOLERANCE_MAX", &shMax);
    c.method("setVertices", &Wall::setVertices)
        .method("setVertices2", &Wall::setVertices2)
        .method("reverse_s", &Wall::reverse_s)
        .method("reverse_t", &Wall::reverse_t)
        .staticMethod("reverse_s2", &Wall::reverse_s2)
        .staticMethod("reverse_t2", &Wall::reverse_t2)
        .method("reverseProjectionX", &Wall::reverseProjectionX)
        .method("reverseProjectionY", &Wall::reverseProjectionY)
        .method("reverseProjectionZ", &Wall::reverseProjectionZ)
        .method("isFloorType", &Wall::isFloorType)
        .method("psuedoFloor", &Wall::psuedoFloor)
        .method("getLayer", &Wall::getLayer);

    // Face assembly and lighting; object arguments of another class are refused by name.
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    c.method("reset", &Wall::reset).method("addWallFace", &Wall::addWallFace);
    c.rawMethod("addWallPlanetoWallFace", [](Wall& w, DynamicArray& args) {
        // A missing argument and an object of another class both end up null, so one check covers
        // the two cases.
        auto face = args.size() > 0 ? args[0].getObjectAs<WallFace>() : nullptr;
        auto plane = args.size() > 1 ? args[1].getObjectAs<WallPlane>() : nullptr;
        if (!face || !plane) {
            TRACE_CLASS("Wall", "addWallPlanetoWallFace: needs a WallFace and a WallPlane; nothing done");
            return Dynamic();
        }
        w.addWallPlanetoWallFace(face, plane);
        return Dynamic();
    });
    // Builds the same checked wrapper for each method that takes one face. name is kept as a bare
    // pointer, so it must be a string literal or otherwise outlive the registration.
    auto faceOp = [](const char* name, void (Wall::*op)(const std::shared_ptr<WallFace>&)) {
        return [name, op](Wall& w, DynamicArray& args) {
            auto face = args.empty() ? nullptr : args[0].getObjectAs<WallFace>();
            if (!face) {
                TRACE_CLASS("Wall", std::string(name) + ": argument 1 is not a WallFace; nothing done");
                return Dynamic();
            }
            (w.*op)(face);
            return Dynamic();
        };
    };
    c.rawMethod("finalizeWallFace", faceOp("finalizeWallFace", &Wall::finalizeWallFace));
    c.rawMethod("finalizeWallFace2", faceOp("finalizeWallFace2", &Wall::finalizeWallFace2));
    c.method("drawGeneralTP", &Wall::drawGeneralTP).method("drawWall", &Wall::drawWall);
    c.rawMethod("pushSpritePlane", [](Wall& w, DynamicArray& args) {
        auto sp = args.empty() ? nullptr : args[0].getObjectAs<SpritePlaneInstance>();
        if (!sp) {
            TRACE_CLASS("Wall", "pushSpritePlane: argument 1 is not a SpritePlaneInstance; nothing done");
            return Dynamic();
        }
        w.pushSpritePlane(sp);
        return Dynamic();
    });
    c.method("castShadows", &Wall::castShadows)
        .method("reCastShadows", &Wall::reCastShadows)
        .method("castActorShadows", &Wall::castActorShadows)
        .method("computeAverageLight", &Wall::computeAverageLight);
    // A list given by name is changed in place; any other value stands for the wall's own
    // illuminatedBy.
    auto listOp = [](const char* name, bool add) {
        return [name, add](Wall& w, DynamicArray& args) {
            auto light = args.empty() ? nullptr : args[0].getObjectAs<VLight>();
            if (!light) {
                TRACE_CLASS("Wall", std::string(name) + ": argument 1 is not a VLight; nothing done");
                return Dynamic();
            }
            auto array = args.size() > 1 ? args[1].getArray() : nullptr;
            if (!array) {
                if (add) {
                    w.addLight(light, w.illuminatedBy);
                } else {
                    w.removeLight(light, w.illuminatedBy);
                }
                return Dynamic();
            }
            // The conversion yields a separate typed vector, so what addLight does to it is not
            // seen by the caller. The light is therefore appended to the caller's array as well.
            auto list = platform::core::fromDynamic<std::vector<std::shared_ptr<VLight>>>(args[1]);
            if (add) {
                w.addLight(light, list);
                array->emplace_back(light);
            } else {
                // With a caller's list, removal touches only that list and does not go through
                // Wall::removeLight. Lights are matched by identity, and only the first match
                // goes.
                for (auto it = array->begin(); it != array->end(); ++it) {
                    if (it->objectPointer() == light.get()) {
                        array->erase(it);
                        // Erasing invalidates the iterator, so the loop has to stop here.
                        break;
                    }
                }
            }
            return Dynamic();
        };
    };
    c.rawMethod("addLight", listOp("addLight", true));
    c.rawMethod("removeLight", listOp("removeLight", false));
    // Accepted by name but does nothing, whatever the arguments.
    c.rawMethod("updateLights", [](Wall&, DynamicArray&) { return Dynamic(); });
    c.rawMethod("castLightAgainstWall", [](Wall& w, DynamicArray& args) {
        auto light = args.empty() ? nullptr : args[0].getObjectAs<VLight>();
        if (!light) {
            TRACE_CLASS("Wall", "castLightAgainstWall: argument 1 is not a VLight; false");
            return Dynamic(false);
        }
        // Unlike the light, a missing or mismatched caster is not refused here; it is passed on as
        // null.
        auto caster = args.size() > 1 ? args[1].getObjectAs<Wall>() : nullptr;
        auto num = [&](std::size_t i) { return isometric_fields::numberArg(args, i); };
        // Flags left off the end of the argument list count as false.
        const bool permanent = args.size() > 2 && platform::core::fromDynamic<bool>(args[2]);
        const bool blur = args.size() > 15 && platform::core::fromDynamic<bool>(args[15]);
        auto self = std::static_pointer_cast<Wall>(w.shared_from_this());
        // Argument 15 is the blur flag, so the numbers are read from 3 to 14 and then from 16 to
        // 18.
        return Dynamic(self->castLightAgainstWall(light, caster, permanent, num(3), num(4), num(5), num(6), num(7),
                                                  num(8), num(9), num(10), num(11), num(12), num(13), num(14), blur,
                                                  num(16), num(17), num(18)));
    });
}
