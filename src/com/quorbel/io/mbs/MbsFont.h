// A font resource of the resource file.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsResource.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_FONT_FIELDS(F) \
    F(STRING, alphabet, Alphabet, _) \
    F(BOOL, readableImages, ReadableImages, _) \
    F(INT, height, Height, _) \
    F(STRING, offsets, Offsets, _) \
    F(BOOL, prerendered, Prerendered, _) \
    F(INT, rowHeight, RowHeight, _)

class MbsFont : public MbsResource {
    MBS_RECORD(MbsFont, MbsResource, MBS_FONT, MBS_FONT_FIELDS)
};

}  // namespace com::quorbel::io::mbs
