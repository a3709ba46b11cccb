// A layer that holds actors and tiles.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsLayer.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_INTERACTIVE_LAYER_FIELDS(F) \
    F(INT, color, Color, _)

class MbsInteractiveLayer : public MbsLayer {
    MBS_RECORD(MbsInteractiveLayer, MbsLayer, MBS_INTERACTIVE_LAYER, MBS_INTERACTIVE_LAYER_FIELDS)
};

}  // namespace com::quorbel::io::mbs
