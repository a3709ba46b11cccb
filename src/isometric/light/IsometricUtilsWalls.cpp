// IsometricUtils: its wall test, on the planes of two walls.
#include "isometric/geom/IsometricUtils.h"

#include "isometric/light/Wall.h"
#include "platform/core/Trace.h"

#include <cmath>
#include <memory>

// Two walls match when their normals agree within 0.001 per component and corner 0 of a lies on
// b's plane, so coplanar walls match however far apart they stand.
bool IsometricUtils::sameWall(const std::shared_ptr<Wall>& a, const std::shared_ptr<Wall>& b) {
    if (!a || !b) {
        TRACE("sameWall: null wall");
        return false;
    }
    return std::abs(a->nx - b->nx) < 0.001 && std::abs(a->ny - b->ny) < 0.001 && std::abs(a->nz - b->nz) < 0.001 &&
           pointOnPlane(b->v0_x, b->v0_y, b->v0_z, b->nx, b->ny, b->nz, a->v0_x, a->v0_y, a->v0_z);
}
