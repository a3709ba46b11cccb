// One animation of a sprite: frame grid, durations, origin, flags and collision shapes.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsAnimShape.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_ANIMATION_FIELDS(F) \
    F(INT, across, Across, _) \
    F(INT, down, Down, _) \
    F(INT_LIST, durations, Durations, _) \
    F(INT, height, Height, _) \
    F(INT, id, Id, _) \
    F(BOOL, loop, Loop, _) \
    F(STRING, name, Name, _) \
    F(INT, numFrames, NumFrames, _) \
    F(INT, originX, OriginX, _) \
    F(INT, originY, OriginY, _) \
    F(BOOL, sync, Sync, _) \
    F(INT, version, Version, _) \
    F(INT, width, Width, _) \
    F(LIST, shapes, Shapes, MbsAnimShape)

class MbsAnimation : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsAnimation, ::mbs::core::MbsObject, MBS_ANIMATION, MBS_ANIMATION_FIELDS)
};

}  // namespace com::quorbel::io::mbs
