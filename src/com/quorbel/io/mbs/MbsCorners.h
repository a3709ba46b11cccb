// One arrangement of the four quarter pieces of an autotile cell.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsPoint.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_CORNERS_FIELDS(F) \
    F(INLINE, topLeft, TopLeft, MbsPoint) \
    F(INLINE, topRight, TopRight, MbsPoint) \
    F(INLINE, bottomLeft, BottomLeft, MbsPoint) \
    F(INLINE, bottomRight, BottomRight, MbsPoint)

class MbsCorners : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsCorners, ::mbs::core::MbsObject, MBS_CORNERS, MBS_CORNERS_FIELDS)
};

}  // namespace com::quorbel::io::mbs
