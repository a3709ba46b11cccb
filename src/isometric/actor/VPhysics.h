// The planar physics of one loaded map, shared by its actors: their vertical gravity and the
// push-out operations that keep a moving footprint circle off wall segments and other circles.
// The map makes one as the last step of its draw data; every VActor made on the map points to it.
// The static operations depend on their arguments alone. Main thread.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class MapNode;
class VActor;
class VPoint2D;
class VCircle;

class VPhysics : public platform::core::Object {
public:
    using PointPtr = std::shared_ptr<VPoint2D>;
    using CirclePtr = std::shared_ptr<VCircle>;

    static constexpr double ZERO_SPEED = 0.001;  // declared for scripts; nothing reads it

    explicit VPhysics(const std::shared_ptr<MapNode>& owner = nullptr) : owner(owner) {}

    std::weak_ptr<MapNode> owner;  // the map owns its physics
    double gravityZ = -96;
    // Registered actors; held weakly (each actor is owned by its engine actor) and read by name
    // as a list of the live ones.
    std::vector<std::weak_ptr<VActor>> vactors;

    // Appends va (no test for an entry already there) and makes this its physics object.
    void addVActor(const std::shared_ptr<VActor>& va);
    // When va has a physics object: drops the first entry that is va and clears its `physics`.
    void removeVActor(const std::shared_ptr<VActor>& va);

    // The point of segment ab nearest to (x, y) (a new point carrying the projection's end-point
    // mark); null when an end is missing.
    static PointPtr closestPoint(const PointPtr& a, const PointPtr& b, double x, double y);
    // 0 < distance from the centre to the segment <= radius. VP00 / VP01 and false for nulls.
    static bool segmentCircleCollide(const PointPtr& a, const PointPtr& b, const CirclePtr& c);
    // The same test on present ends and a circle given by its centre and radius.
    static bool segmentTouchesCircle(const VPoint2D& a, const VPoint2D& b, double cx, double cy, double radius);
    // The push-out of the circle moved by (dx, dy) from segment ab, or null when it does not
    // reach the segment. VP02 / VP03 and null for nulls.
    static PointPtr collisionOffsetSC(const PointPtr& a, const PointPtr& b, const CirclePtr& c, double dx, double dy);
    // The push-out of c1 moved by (dx, dy) from c2, along the line of the unmoved centres;
    // null when clear of it or when the moved centre falls on c2's.
    static PointPtr collisionOffsetCC(const CirclePtr& c1, const CirclePtr& c2, double dx, double dy);
    // The same with the radius sum scaled by frac.
    static PointPtr collisionOffsetCCFrac(const CirclePtr& c1, const CirclePtr& c2, double dx, double dy,
                                          double frac);
    // The moved centres are closer than the scaled radius sum (strictly).
    static bool collisionOffsetCCFracTest(const CirclePtr& c1, const CirclePtr& c2, double dx, double dy,
                                          double frac);

    // The same push-outs as plain values, for the movement's inner loop (no allocation). The
    // segment form takes the ends as coordinates and reports nothing.
    struct Offset {
        double x = 0;
        double y = 0;
        bool endpoint_collider = false;
    };
    // `solid`, when given, is a point on the side the segment closes off (a wall cell's middle): a
    // centre that moves along the line itself is pushed to the other side.
    static std::optional<Offset> offsetSegment(const VPoint2D& a, const VPoint2D& b, double cx, double cy,
                                               double radius, double dx, double dy,
                                               const VPoint2D* solid = nullptr);
    static std::optional<Offset> offsetCircles(double x1, double y1, double x2, double y2, double radiusSum,
                                               double dx, double dy);
};
