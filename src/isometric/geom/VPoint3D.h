// A point or vector in grid space (x, y on the floor, z up, grid pixels): the corners of the
// collision planes of map cells.
#pragma once

#include "platform/core/Object.h"

#include <memory>

class VPoint2D;

class VPoint3D : public platform::core::Object {
public:
    using Ptr = std::shared_ptr<VPoint3D>;
    VPoint3D(double x = 0, double y = 0, double z = 0) : x(x), y(y), z(z) {}

    double x = 0;
    double y = 0;
    double z = 0;

    double length() const;
    void do_normalize();
    double dot(const VPoint3D& o) const;
    // Offsets from a of the nearest point of segment ab, clamped to the segment like the 2-D
    // forms; "3D00" / "3D01" and (0, 0, 0) for a zero-length segment.
    Ptr project_me(const VPoint3D& a, const VPoint3D& b) const;
    static Ptr project(const VPoint3D& a, const VPoint3D& b, double px, double py, double pz);
    // (p.x, p.y) as a new floor-plane point, both flags false.
    static std::shared_ptr<VPoint2D> zFlatten(const VPoint3D& p);
};
