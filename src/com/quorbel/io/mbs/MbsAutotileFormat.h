// An autotile format: frame grid, corner arrangements and the arrangement per neighbour state.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsCorners.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_AUTOTILE_FORMAT_FIELDS(F) \
    F(INT, id, Id, _) \
    F(STRING, name, Name, _) \
    F(INT, across, Across, _) \
    F(INT, down, Down, _) \
    F(LIST, corners, Corners, MbsCorners) \
    F(INT_LIST, flags, Flags, _)

class MbsAutotileFormat : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsAutotileFormat, ::mbs::core::MbsObject, MBS_AUTOTILE_FORMAT, MBS_AUTOTILE_FORMAT_FIELDS)
};

}  // namespace com::quorbel::io::mbs
