// A point in pixels; embedded inline in circles, wireframes and autotile corners.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_POINT_FIELDS(F) \
    F(FLOAT, x, X, _) \
    F(FLOAT, y, Y, _)

class MbsPoint : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsPoint, ::mbs::core::MbsObject, MBS_POINT, MBS_POINT_FIELDS)
};

}  // namespace com::quorbel::io::mbs
