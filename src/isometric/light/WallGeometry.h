// Helpers shared by the Wall*.cpp files (not part of the class's interface): the 3-vector sums of
// the parameter solve and the shadow projection, and a plane's corners read safely.
#pragma once

#include "isometric/map/WallPlane.h"

#include <cmath>
#include <cstddef>

namespace wall_geometry {

inline double det3(const double a[3], const double b[3], const double c[3]) {
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
}

inline double norm3(const double a[3]) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// Corner k of a wall plane, or false when the plane has fewer corners (a plane by name).
inline bool corner(const WallPlane& plane, std::size_t k, double out[3]) {
    if (k >= plane.vertices.size()) return false;
    const auto& v = plane.vertices[k];
    out[0] = v.x, out[1] = v.y, out[2] = v.z;
    return true;
}

// A corner solved back from planes' corners lands a rounding error off the whole pixel it stands
// on, and the screen truncates: 127.9999999 puts a box, and the image drawn at it, a pixel off
// the boxes of the walls and faces beside it (a seam of one pixel between two floors).
inline double wholeIfClose(double v) {
    const double whole = std::round(v);
    return std::abs(v - whole) < 1e-6 ? whole : v;
}

}  // namespace wall_geometry
