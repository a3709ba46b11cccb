// A wall of a sector: a plane of merged coplanar wall planes, or a floor of a sub-floor. This file
// holds the geometry fields the actors and the geometry tests read; the wall build and its faces
// and lighting come with the map-cell work.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>

class Subsector;

class Wall : public platform::core::Object {
public:
    Wall() = default;

    std::weak_ptr<Subsector> subsector;  // of a floor wall
    std::int32_t drawStackPosition = 0;
    // The first corner (a point of the plane) and the opposite one; for a floor, the low and the
    // high corner of its rectangle in grid x and y.
    double v0_x = 0;
    double v0_y = 0;
    double v0_z = 0;
    double v2_x = 0;
    double v2_y = 0;
    double v2_z = 0;
    double nx = 0;
    double ny = 0;
    double nz = 0;
};
