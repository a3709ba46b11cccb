// One face of a subsector's grid box, standing in for it when the sector's walls and subsectors are
// put into drawing order: its corners in the grid, their projection into the map's sector-bitmap
// frame and a screen box around them. Made six at a time by Subsector.finalize.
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
};
