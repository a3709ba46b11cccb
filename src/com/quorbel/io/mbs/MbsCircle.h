// A circle: the top-left corner of its bounding square and its radius.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsPoint.h"
#include "com/quorbel/io/mbs/MbsShape.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_CIRCLE_FIELDS(F) \
    F(INLINE, position, Position, MbsPoint) \
    F(FLOAT, radius, Radius, _)

class MbsCircle : public MbsShape {
    MBS_RECORD(MbsCircle, MbsShape, MBS_CIRCLE, MBS_CIRCLE_FIELDS)
};

}  // namespace com::quorbel::io::mbs
