// A scene background of a vertical gradient between two colours.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_GRADIENT_BACKGROUND_FIELDS(F) \
    F(INT, color1, Color1, _) \
    F(INT, color2, Color2, _)

class MbsGradientBackground : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsGradientBackground, ::mbs::core::MbsObject, MBS_GRADIENT_BACKGROUND, MBS_GRADIENT_BACKGROUND_FIELDS)
};

}  // namespace com::quorbel::io::mbs
