// The isometric grid the bare-engine enemy rooms stand on: 192 x 192 x 64 pixels in tiles of 16,
// 32 deep (12 x 12 cells on two levels), with floor on level 0 over the rows and columns from
// `from` up to, not including, `to`; the rest is open.
#pragma once

#include "isometric/core/OrvintIsometric.h"
#include "isometric/world/IsometricFloor.h"

namespace testsupport {

inline void layIsoFloorGrid(int from, int to) {
    auto& iso = OrvintIsometric::state();
    iso.tileSize = 16;
    iso.tileDepth = 32;
    iso.gridWidth = 192;
    iso.gridHeight = 192;
    iso.gridDepth = 64;
    IsometricFloor::initFloors(12 * 12 * 2);
    for (int r = from; r < to; ++r)
        for (int c = from; c < to; ++c) IsometricFloor::setFloor(r, c, 0, true);
}

}  // namespace testsupport
