// A scene background of one colour (0xRRGGBB; -1 white, -2 transparent).
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_COLOR_BACKGROUND_FIELDS(F) \
    F(INT, color, Color, _)

class MbsColorBackground : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsColorBackground, ::mbs::core::MbsObject, MBS_COLOR_BACKGROUND, MBS_COLOR_BACKGROUND_FIELDS)
};

}  // namespace com::quorbel::io::mbs
