// A region's polygon with the size of the region's box.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsPolygon.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_POLY_REGION_FIELDS(F) \
    F(INT, width, Width, _) \
    F(INT, height, Height, _)

class MbsPolyRegion : public MbsPolygon {
    MBS_RECORD(MbsPolyRegion, MbsPolygon, MBS_POLY_REGION, MBS_POLY_REGION_FIELDS)
};

}  // namespace com::quorbel::io::mbs
