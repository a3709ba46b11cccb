// A polygon: its vertices in order.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsPoint.h"
#include "com/quorbel/io/mbs/MbsShape.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_POLYGON_FIELDS(F) \
    F(LIST, points, Points, MbsPoint)

class MbsPolygon : public MbsShape {
    MBS_RECORD(MbsPolygon, MbsShape, MBS_POLYGON, MBS_POLYGON_FIELDS)
};

}  // namespace com::quorbel::io::mbs
