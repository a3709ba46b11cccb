// A point or vector in the floor plane (grid x and y). Wall segments of collision planes are
// pairs of these; the planar collision answers with closest points and push-out offsets in them.
#pragma once

#include "platform/core/Object.h"

#include <memory>

class VPoint2D : public platform::core::Object {
public:
    using Ptr = std::shared_ptr<VPoint2D>;
    VPoint2D(double x = 0, double y = 0) : x(x), y(y) {}

    double x = 0;
    double y = 0;
    double det = 0;
    bool endpoint = false;           // an end point of a wall segment
    bool endpoint_collider = false;  // a closest point or push-out built from an end point

    double length() const;
    // Divides by the length in place; a zero vector stays as it is.
    void do_normalize();
    double dot(const VPoint2D& o) const;
    // The offset from a of the point of segment ab nearest to this point (a new vector);
    // "2D00" and (0, 0) for a zero-length segment.
    Ptr project_me(const VPoint2D& a, const VPoint2D& b) const;
    // The same for the point (px, py); "2D01" for a zero-length segment.
    static Ptr project(const VPoint2D& a, const VPoint2D& b, double px, double py);
};
