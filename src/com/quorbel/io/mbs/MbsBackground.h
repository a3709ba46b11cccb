// A background resource: still or animated picture behind a scene's actors, tiled or shown once.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsResource.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_BACKGROUND_FIELDS(F) \
    F(BOOL, readableImages, ReadableImages, _) \
    F(INT_LIST, durations, Durations, _) \
    F(INT, height, Height, _) \
    F(INT, numFrames, NumFrames, _) \
    F(BOOL, repeats, Repeats, _) \
    F(BOOL, resized, Resized, _) \
    F(INT, width, Width, _) \
    F(FLOAT, xParallaxFactor, XParallaxFactor, _) \
    F(FLOAT, xVelocity, XVelocity, _) \
    F(FLOAT, yParallaxFactor, YParallaxFactor, _) \
    F(FLOAT, yVelocity, YVelocity, _)

class MbsBackground : public MbsResource {
    MBS_RECORD(MbsBackground, MbsResource, MBS_BACKGROUND, MBS_BACKGROUND_FIELDS)
};

}  // namespace com::quorbel::io::mbs
