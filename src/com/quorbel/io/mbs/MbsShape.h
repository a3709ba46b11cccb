// The empty base of the geometry records; readers act only on the derived shapes.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_SHAPE_FIELDS(F)

class MbsShape : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsShape, ::mbs::core::MbsObject, MBS_SHAPE, MBS_SHAPE_FIELDS)
};

}  // namespace com::quorbel::io::mbs
