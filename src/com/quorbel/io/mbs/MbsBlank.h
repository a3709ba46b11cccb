// One blank (parameter) of a custom block.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_BLANK_FIELDS(F) \
    F(STRING, name, Name, _) \
    F(STRING, type, Type, _)

class MbsBlank : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsBlank, ::mbs::core::MbsObject, MBS_BLANK, MBS_BLANK_FIELDS)
};

}  // namespace com::quorbel::io::mbs
