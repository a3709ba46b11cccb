// Two groups whose actors collide with each other.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_COLLISION_PAIR_FIELDS(F) \
    F(INT, group1, Group1, _) \
    F(INT, group2, Group2, _)

class MbsCollisionPair : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsCollisionPair, ::mbs::core::MbsObject, MBS_COLLISION_PAIR, MBS_COLLISION_PAIR_FIELDS)
};

}  // namespace com::quorbel::io::mbs
