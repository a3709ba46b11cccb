// The renderer's static toolkit for plane polygons: a pool of ClipVertex objects, inside tests,
// line intersection and the Sutherland-Hodgman clipper against a convex, positively wound window
// (its interior where the edge value E > 0 for every edge). Used by the wall's shadow casting
// (clipQuadrilateral), the depth sort's pair tests (overlaps and their measures) and by name.
// Static state (the pool) is unguarded: main thread only.
//
// Edge value of p for the directed edge a -> b: E = (p.y - a.y)(b.x - a.x) - (p.x - a.x)(b.y - a.y).
// Sections: pool | inside tests | intersection and clipping | clipping by value | measures and
// fixed shapes (ClipManagerMeasures.cpp) | duplicates and text.
#pragma once

#include "isometric/geom/ClipVertex.h"

#include <memory>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

using ClipPolygon = std::vector<ClipVertexPtr>;
class GenGraph;

class ClipManager {
public:
    struct State {
        // Vertices given back for reuse; the last given back is the first handed out. Unbounded.
        std::vector<ClipVertexPtr> clipVertexCache;
    };
    static State& state();
    static void resetStatics();

    static constexpr double CP_TINY = 0.00001;

    // ==== Pool ====
    // A pool vertex moved to (x, y) (its links kept), or a new one when the pool is empty.
    static ClipVertexPtr getRecycledClipVertex(double x, double y);
    // Stows v and appends it to the pool; no check that it is there already.
    static void recycleClipVertex(const ClipVertexPtr& v);
    // Gives every vertex back, last first, and leaves the list empty.
    static void recycleClipVertices(ClipPolygon& vertices);
    static ClipVertexPtr copyVertex(const ClipVertex& v);
    static ClipPolygon copyPolygon(const ClipPolygon& p);
    // Links every vertex to its ring neighbours (vout next, vin previous, wrapping).
    static void chainPolygon(const ClipPolygon& p);

    // ==== Inside tests (no tolerance; NaN fails every test) ====
    static double edgeValue(double px, double py, double ax, double ay, double bx, double by) {
        return (py - ay) * (bx - ax) - (px - ax) * (by - ay);
    }
    static bool insideEdge(const ClipVertex& p, const ClipVertex& a, const ClipVertex& b);
    static bool insideEdge2(double px, double py, const ClipVertex& a, const ClipVertex& b);
    static bool insideEdge3(double px, double py, double ax, double ay, double bx, double by);
    // E >= 0 for every edge; an empty polygon contains every point.
    static bool pointInClipPolygon(double x, double y, const ClipPolygon& p);
    static bool vertexTest(const ClipPolygon& p, const ClipPolygon& q);

    // ==== Intersection and clipping ====
    // The crossing of the infinite lines p1-p2 and p3-p4 as a pool vertex; p1 itself when the
    // lines are parallel (D exactly 0).
    static ClipVertexPtr intersection(const ClipVertexPtr& p1, const ClipVertexPtr& p2, const ClipVertex& p3,
                                      const ClipVertex& p4);
    // The part of subject inside clip, duplicates removed, as a new list. The subject list is
    // rewritten with the last pass's output. An empty window (or subject) gives the subject back.
    static ClipPolygon clipPolygon(ClipPolygon& subject, const ClipPolygon& clip);
    // The same passes without duplicate removal; the result is the rewritten subject.
    static void antiClipPolygon(ClipPolygon& subject, const ClipPolygon& clip);
    // Quadrilateral a clipped by quadrilateral b (positively wound), both built from the pool.
    static ClipPolygon clipQuadrilateral(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                                         double ax4, double ay4, double bx1, double by1, double bx2, double by2,
                                         double bx3, double by3, double bx4, double by4);
    // The crossing (x, y) of the infinite lines p1-p2 and p3-p4, as `intersection` makes it; false
    // when the lines are parallel (D exactly 0), x and y then untouched.
    static bool crossing(double p1x, double p1y, double p2x, double p2y, double p3x, double p3y, double p4x,
                         double p4y, double& x, double& y);

    // ==== Clipping by value ====
    // clipPolygon's passes and duplicate removal on plain coordinates in fixed storage, for
    // callers that read only the result's coordinates (the shadow casting once per cast, the depth
    // sort's pair tests): the same points in the same order, no vertex taken from the pool,
    // nothing allocated.
    struct ClipPoints {
        // A pass turns n vertices into at most 1.5 n, so six passes over six vertices fit (63).
        static constexpr std::size_t CAPACITY = 64;
        double x[CAPACITY];
        double y[CAPACITY];
        std::size_t n = 0;
    };
    // a and b are the corners in order, (x, y) each; b positively wound.
    static void clipQuadrilateralPoints(const double a[4][2], const double b[4][2], ClipPoints& out);
    // The subject's na corners clipped by the window's nb corners; an empty window (or subject)
    // gives the subject back. Both hold at most 6 corners.
    static void clipPoints(const double (*subject)[2], std::size_t na, const double (*window)[2], std::size_t nb,
                           ClipPoints& out);

    // ==== Measures and fixed shapes (ClipManagerMeasures.cpp) ====
    // The signed shoelace area, positive for a positively wound polygon; 0 below 3 vertices.
    static double polygonArea(const ClipPolygon& p);
    // The area centroid; NaN below 3 vertices or for an area that is not positive.
    static double polygonCentroidX(const ClipPolygon& p);
    static double polygonCentroidY(const ClipPolygon& p);
    // The angle at b between the sides to a and to c, in radians: acos of the normalised dot
    // product, not clamped (a side of length 0 gives NaN).
    static double vertexAngle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c);
    // Element i is the angle at vertex i + 1 (mod n).
    static std::vector<double> polygonAngles(const ClipPolygon& p);
    // Some corner angle is below the tolerance; a NaN angle never counts.
    static bool tinyAngleTest(const ClipPolygon& p, double tolerance);
    // Four pool vertices in argument order.
    static ClipPolygon quadrilateral(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                     double y4);
    // The quadrilateral clipped by the (positively wound) hexagon, both built from the pool.
    static ClipPolygon clipQuadHexagon(double qx1, double qy1, double qx2, double qy2, double qx3, double qy3,
                                       double qx4, double qy4, double hx1, double hy1, double hx2, double hy2,
                                       double hx3, double hy3, double hx4, double hy4, double hx5, double hy5,
                                       double hx6, double hy6);
    // The pairs [x, y] of clipQuadrilateral's result, in order.
    static std::vector<std::vector<double>> clipQuadrilateralAsArray(double ax1, double ay1, double ax2, double ay2,
                                                                     double ax3, double ay3, double ax4, double ay4,
                                                                     double bx1, double by1, double bx2, double by2,
                                                                     double bx3, double by3, double bx4, double by4);
    // ==== Wall and shadow (ClipManagerCover.cpp; the wall is the unit square) ====
    // No shadow vertex lies in the closed unit square.
    static bool everyPointOutsideWall(const ClipPolygon& shadow);
    // No wall corner lies in the shadow (edges count as in).
    static bool noWallVerticesInsideShadow(const ClipPolygon& shadow);
    // Every wall corner lies in the shadow (edges count as in).
    static bool wallContainedInShadow(const ClipPolygon& shadow);
    // ==== Cover graph (ClipManagerCover.cpp) ====
    // Node (0, 0) for `first`, (0, k) for the k-th polygon of `others` that overlaps it, and a
    // connection of cost 1 from each lower position to each higher one it overlaps.
    static std::shared_ptr<GenGraph> quadCoverGraph(const ClipPolygon& first, const std::vector<ClipPolygon>& others);
    // The longest chain of overlaps that starts at `first`: its graph's depth, 0 when none overlaps.
    static double quadCoverIndex(const ClipPolygon& first, const std::vector<ClipPolygon>& others);
    // Whether clipping a copy of `subject` by a copy of `window` leaves more than 2 vertices and an
    // area of at least CP_TINY.
    static bool overlaps(const ClipPolygon& subject, const ClipPolygon& window);

    // The same measures of points held by value, with the same arithmetic in the same order.
    static double pointsArea(const ClipPoints& p);
    static double pointsCentroidX(const ClipPoints& p);
    static double pointsCentroidY(const ClipPoints& p);
    static bool pointsTinyAngle(const ClipPoints& p, double tolerance);
    static double pointsArea(const double (*p)[2], std::size_t n);

    // ==== Duplicates and text ====
    static bool verticesEqual(const ClipVertex& a, const ClipVertex& b) { return pointsEqual(a.x, a.y, b.x, b.y); }
    static bool pointsEqual(double ax, double ay, double bx, double by) {
        return std::abs(ax - bx) < CP_TINY && std::abs(ay - by) < CP_TINY;
    }
    static bool polygonContainsVertex(const ClipPolygon& p, const ClipVertex& v);
    // Keeps the first of every group of equal vertices, by reference.
    static ClipPolygon cleanPolygon(const ClipPolygon& p);
    // "(x,y); (x,y)" with each coordinate as "%.15g"; "" for an empty polygon.
    static std::string polygonString(const ClipPolygon& p);

private:
    static void clipPasses(ClipPolygon& subject, const ClipPolygon& clip);
};
