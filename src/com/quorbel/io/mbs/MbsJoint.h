// What every joint between two actors of a scene has: id, the two actors, whether they collide.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_JOINT_FIELDS(F) \
    F(INT, id, Id, _) \
    F(STRING, name, Name, _) \
    F(INT, actor1, Actor1, _) \
    F(INT, actor2, Actor2, _) \
    F(BOOL, collide, Collide, _)

class MbsJoint : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsJoint, ::mbs::core::MbsObject, MBS_JOINT, MBS_JOINT_FIELDS)
};

}  // namespace com::quorbel::io::mbs
