// A region of a scene: id, name, position and a circle or polygon shape.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_REGION_FIELDS(F) \
    F(INT, color, Color, _) \
    F(INT, id, Id, _) \
    F(STRING, name, Name, _) \
    F(DYNAMIC, shape, Shape, _) \
    F(INT, x, X, _) \
    F(INT, y, Y, _)

class MbsRegion : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsRegion, ::mbs::core::MbsObject, MBS_REGION, MBS_REGION_FIELDS)
};

}  // namespace com::quorbel::io::mbs
