// An actor sprite: its default animation and the list of its animations.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsAnimation.h"
#include "com/quorbel/io/mbs/MbsResource.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_SPRITE_FIELDS(F) \
    F(INT, defaultAnimation, DefaultAnimation, _) \
    F(BOOL, readableImages, ReadableImages, _) \
    F(INT, height, Height, _) \
    F(INT, width, Width, _) \
    F(LIST, animations, Animations, MbsAnimation)

class MbsSprite : public MbsResource {
    MBS_RECORD(MbsSprite, MbsResource, MBS_SPRITE, MBS_SPRITE_FIELDS)
};

}  // namespace com::quorbel::io::mbs
