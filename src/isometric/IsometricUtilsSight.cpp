// IsometricUtils: line of sight over the current map's cells, the cell walk between two cells,
// floors between levels and the cell comparisons of actors and points.
#include "isometric/IsometricUtils.h"

#include "com/quorbel/models/Actor.h"
#include "platform/core/Trace.h"

// Reads none of its arguments and gives an empty list, so a caller looping over the cells takes no
// step.
IsometricUtils::CellList IsometricUtils::bsCoverList(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    return {};
}

// True for all cells, even though bsCoverList gives no cells for the same arguments; an empty list
// there does not mean false here.
bool IsometricUtils::bsCover(std::int32_t, std::int32_t, std::int32_t, std::int32_t) { return true; }

bool IsometricUtils::rayCastXY2(double, double, double, double, double, double) { return true; }

bool IsometricUtils::rayCastXYZ2(double, double, double, double, double, double) { return true; }

// Has no test of its own: the answer is that of rayCastXYZ2 with the points in the same order, so
// a change there changes this too.
bool IsometricUtils::xyzCanSeexyz(double x1, double y1, double z1, double x2, double y2, double z2) {
    return rayCastXYZ2(x1, y1, z1, x2, y2, z2);
}

bool IsometricUtils::floorsBetween(double, double, double, double, double, double) { return false; }

bool IsometricUtils::samePosition(const ActorPtr&, const ActorPtr&) { return false; }

bool IsometricUtils::sameTileonLevel(const ActorPtr&, double, double) { return false; }

bool IsometricUtils::sameTile(const ActorPtr&, double, double, double) { return false; }

// Neither actor is looked at, so null is accepted for both; the result is an empty list, not a
// null.
std::vector<IsometricUtils::ActorPtr> IsometricUtils::rayCastXY(double, double, double, double, const ActorPtr&,
                                                                const ActorPtr&) {
    return {};
}

std::vector<IsometricUtils::ActorPtr> IsometricUtils::rayCastXYZ(double, double, double, double, double, double,
                                                                 const ActorPtr&, const ActorPtr&) {
    return {};
}
