// A tile's collision polygon, named by its id.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsPoint.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_COLLISION_SHAPE_FIELDS(F) \
    F(INT, id, Id, _) \
    F(LIST, points, Points, MbsPoint)

class MbsCollisionShape : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsCollisionShape, ::mbs::core::MbsObject, MBS_COLLISION_SHAPE, MBS_COLLISION_SHAPE_FIELDS)
};

}  // namespace com::quorbel::io::mbs
