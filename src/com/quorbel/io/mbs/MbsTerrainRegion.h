// A terrain region: a region that is solid terrain of a collision group.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsRegion.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_TERRAIN_REGION_FIELDS(F) \
    F(INT, groupID, GroupID, _)

class MbsTerrainRegion : public MbsRegion {
    MBS_RECORD(MbsTerrainRegion, MbsRegion, MBS_TERRAIN_REGION, MBS_TERRAIN_REGION_FIELDS)
};

}  // namespace com::quorbel::io::mbs
