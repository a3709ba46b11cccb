// One tile of a tileset: collision shape, frames, durations and autotile settings.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_TILE_FIELDS(F) \
    F(INT, collision, Collision, _) \
    F(STRING, metadata, Metadata, _) \
    F(INT_LIST, durations, Durations, _) \
    F(INT, frames, Frames, _) \
    F(INT, id, Id, _) \
    F(INT, order, Order, _) \
    F(INT, autotile, Autotile, _) \
    F(INT_LIST, autotileMerge, AutotileMerge, _)

class MbsTile : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsTile, ::mbs::core::MbsObject, MBS_TILE, MBS_TILE_FIELDS)
};

}  // namespace com::quorbel::io::mbs
