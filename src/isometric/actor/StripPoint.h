// Where a map-placed isometric object keeps its actor: the level-strip point of its grid point
// (each level a strip gridWidth wide, the strip y the grid y). A VActor's owner stands where it is
// drawn instead, so contacts between the two are taken at the VActor's strip point.
#pragma once

#include "com/quorbel/models/Actor.h"
#include "isometric/actor/VActor.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/geom/IsometricUtils.h"

#include <memory>

namespace strip_point {

inline double stripX(const VActor& va) {
    return double(IsometricUtils::levelAtGridZ(va.gz)) * OrvintIsometric::state().gridWidth + va.gx;
}

// An isometric object (type 0) no VActor moves: its actor stays on its strip point.
inline bool standsOnItsStrip(const com::quorbel::models::Actor& a) {
    return a.isometricActor && a.isometricType == 0 && !std::dynamic_pointer_cast<VActor>(a.orvintData);
}

}  // namespace strip_point
