// One face of a subsector's grid box, standing in for it when the sector's walls and subsectors are
// put into drawing order: its corners in the grid, their projection into the map's sector-bitmap
// frame, a screen box around them and the inverse mapping from a screen point back to the face.
// Made six at a time by Subsector.finalize; compared pair by pair by SortableCanvas.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>

class Subsector;

class PsuedoWall : public platform::core::Object {
public:
    explicit PsuedoWall(const std::shared_ptr<Subsector>& owner = nullptr) : owner(owner) {}

    std::weak_ptr<Subsector> owner;  // the subsector owns its pseudo-walls
    double v0_x = 0, v0_y = 0, v0_z = 0;
    double v1_x = 0, v1_y = 0, v1_z = 0;
    double v2_x = 0, v2_y = 0, v2_z = 0;
    double v3_x = 0, v3_y = 0, v3_z = 0;
    double center_x = 0, center_y = 0, center_z = 0;
    double nx = 0, ny = 0, nz = 0;
    std::int32_t s0_x = 0, s0_y = 0, s1_x = 0, s1_y = 0, s2_x = 0, s2_y = 0, s3_x = 0, s3_y = 0;
    std::int32_t b0_x = 0, b0_y = 0, b1_x = 0, b1_y = 0;
    double d = 0;
    std::int32_t origin_x = 0, origin_y = 0;
    std::int32_t x = 0, y = 0;
    std::int32_t maxX = 0, maxY = 0;
    std::int32_t width = 0, height = 0;

    // Centre, projected corners (relative to the screen box), the box, edge vectors and d, from
    // the corners as absolute grid points (the map's frame, shared by every sector). Without a map
    // through the owner chain it traces and changes nothing.
    void setVertices();
    // The face parameters s and t of a screen point given relative to the box (screen point minus
    // x, y): the solution of point = s0 + s b0 + t b1.
    double reverse_s(double px, double py) const;
    double reverse_t(double px, double py) const;
    // The grid point of the face with parameters (s, t): corner 0 + (corner 1 - corner 0) s +
    // (corner 3 - corner 0) t.
    double reverseProjectionX(double s, double t) const { return v0_x + (v1_x - v0_x) * s + (v3_x - v0_x) * t; }
    double reverseProjectionY(double s, double t) const { return v0_y + (v1_y - v0_y) * s + (v3_y - v0_y) * t; }
    double reverseProjectionZ(double s, double t) const { return v0_z + (v1_z - v0_z) * s + (v3_z - v0_z) * t; }
};
