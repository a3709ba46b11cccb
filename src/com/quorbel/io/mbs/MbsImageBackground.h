// A layer that shows a background resource.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsLayer.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_IMAGE_BACKGROUND_FIELDS(F) \
    F(INT, resourceID, ResourceID, _) \
    F(BOOL, customScroll, CustomScroll, _)

class MbsImageBackground : public MbsLayer {
    MBS_RECORD(MbsImageBackground, MbsLayer, MBS_IMAGE_BACKGROUND, MBS_IMAGE_BACKGROUND_FIELDS)
};

}  // namespace com::quorbel::io::mbs
