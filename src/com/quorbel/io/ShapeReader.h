// Turns the shape records of the game data (pixels) into Box2D shapes (physics units): circles and
// convex polygons for fixtures, regions and terrain, closed chains of two-sided edges for terrain
// outlines. Called by the sprite reader and the scene model; static operations only.
//
// Shapes the library would assert on (non-finite values, polygons with fewer than 3 distinct
// points or no area, a circle without a radius) are refused here with a trace naming `where`
// (the file and the record), and the caller skips them.
#pragma once

#include "com/quorbel/io/mbs/MbsPoint.h"
#include "platform/geom/Point.h"

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::io {

class ShapeReader {
public:
    using Point = platform::geom::Point;
    using Vertices = std::vector<b2Vec2>;
    using ShapePtr = std::shared_ptr<b2Shape>;

    // A closed outline of edges and the extents of its points (physics units).
    struct Wireframe {
        std::vector<ShapePtr> edges;
        double width = 0;
        double height = 0;
    };

    static Point readPoint(mbs::MbsPoint& point);
    static std::vector<Point> readPoints(::mbs::io::MbsRecordList<mbs::MbsPoint>& list);

    // A circle given by the top-left corner (x, y) of its bounding square, placed relative to the
    // centre of an image of the given size. Null when refused.
    static std::shared_ptr<b2CircleShape> createCircle(double radius, double x, double y, double imgWidth = -1,
                                                       double imgHeight = -1, const std::string& where = "");

    // "MbsPolygon" and "MbsPolyRegion": the points moved by minus half the image size, wound
    // positively; more than 8 distinct corners become a fan of pieces of at most 8 over their
    // convex hull (the library would take the hull anyway). "MbsWireframe": the edges of the
    // closed outline, one per point. Any other type name, or a refused polygon: nothing.
    static std::vector<ShapePtr> createPolygon(const std::string& typeName, std::vector<Point> points,
                                               int imgWidth = 0, int imgHeight = 0, const std::string& where = "");
    // A solid polygon's vertex list as it goes to the library, before the library's hull: the
    // points moved by minus half the image size (truncated toward zero), in physics units,
    // wound positively.
    static Vertices polygonVertices(const std::vector<Point>& points, int imgWidth = 0, int imgHeight = 0);
    // The closed outline through the points (no image offset): edge i runs from point i to the
    // next, the last back to the first. The edges are two-sided, so an outline wound either way
    // stops bodies on both sides; each keeps its neighbours as ghost vertices (the points before
    // and after it) for whoever makes it one-sided. Points that repeat their predecessor are
    // dropped first, so no edge has zero length.
    static Wireframe createWireframe(const std::vector<Point>& points, const std::string& where = "");

    // The first non-zero winding of consecutive triples is positive (triples do not wrap).
    static bool CheckVertexDirection(const Vertices& vertices);
    static void EnsureCorrectVertexDirection(Vertices& vertices);
    static void ReverseVertices(Vertices& vertices);

    // Extents of the points; 0 for none.
    static double getWidth(const Vertices& vertices);
    static double getHeight(const Vertices& vertices);

    // Why the library would refuse these vertices as one polygon (empty when it takes them).
    static std::string polygonFault(const Vertices& vertices);
    // The convex hull, wound positively, of the points the library keeps apart.
    static Vertices convexHull(const Vertices& vertices);

    // More points than this in one record are no game's: refused rather than allocated.
    static constexpr std::size_t MAX_POINTS = 65536;
};

}  // namespace com::quorbel::io
