// A sound resource: an effect or a music track.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsResource.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_MUSIC_FIELDS(F) \
    F(BOOL, loop, Loop, _) \
    F(INT, pan, Pan, _) \
    F(BOOL, stream, Stream, _) \
    F(STRING, type, Type, _) \
    F(INT, volume, Volume, _)

class MbsMusic : public MbsResource {
    MBS_RECORD(MbsMusic, MbsResource, MBS_MUSIC, MBS_MUSIC_FIELDS)
};

}  // namespace com::quorbel::io::mbs
