// A scene layer: id, name, order, opacity, blend mode and scroll factors.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_LAYER_FIELDS(F) \
    F(INT, id, Id, _) \
    F(STRING, name, Name, _) \
    F(INT, order, Order, _) \
    F(INT, opacity, Opacity, _) \
    F(STRING, blendmode, Blendmode, _) \
    F(FLOAT, scrollFactorX, ScrollFactorX, _) \
    F(FLOAT, scrollFactorY, ScrollFactorY, _) \
    F(BOOL, visible, Visible, _) \
    F(BOOL, locked, Locked, _)

class MbsLayer : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsLayer, ::mbs::core::MbsObject, MBS_LAYER, MBS_LAYER_FIELDS)
};

}  // namespace com::quorbel::io::mbs
