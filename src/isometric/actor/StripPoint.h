// Where a map-placed isometric object keeps its actor: the level-strip point of its grid point
// (each level a strip gridWidth wide, the strip y the grid y). A VActor's owner stands where it is
// drawn instead, so contacts between the two are taken at the VActor's strip point.
#pragma once

#include "com/quorbel/models/Actor.h"
#include "isometric/actor/VActor.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/geom/IsometricUtils.h"

#include <cmath>
#include <memory>

namespace strip_point {

inline double stripX(const VActor& va) {
    return double(IsometricUtils::levelAtGridZ(va.gz)) * OrvintIsometric::state().gridWidth + va.gx;
}

// Where the rules that measure between actors (fights, a monster's awareness, the traps' reach)
// take an actor: a VActor's strip point, else its actor's centre. A VActor's owner stands where its
// sprite is drawn (its frame offset off the grid point), so screen distances there would stretch
// and turn the reach and the facing offsets by direction.
inline void fightPoint(com::quorbel::models::Actor& a, double& x, double& y) {
    if (const auto va = std::dynamic_pointer_cast<VActor>(a.orvintData)) {
        x = stripX(*va);
        y = va->gy;
        return;
    }
    x = a.getXCenter();
    y = a.getYCenter();
}

// The distance between two actors' points as above.
inline double between(com::quorbel::models::Actor& a, com::quorbel::models::Actor& b) {
    double ax = 0, ay = 0, bx = 0, by = 0;
    fightPoint(a, ax, ay);
    fightPoint(b, bx, by);
    return std::hypot(ax - bx, ay - by);
}

// An isometric object (type 0) no VActor moves: its actor stays on its strip point.
inline bool standsOnItsStrip(const com::quorbel::models::Actor& a) {
    return a.isometricActor && a.isometricType == 0 && !std::dynamic_pointer_cast<VActor>(a.orvintData);
}

}  // namespace strip_point
