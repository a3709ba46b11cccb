// A stick joint: keeps two actors at their starting distance.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsJoint.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_STICK_JOINT_FIELDS(F) \
    F(FLOAT, damping, Damping, _) \
    F(FLOAT, frequency, Frequency, _)

class MbsStickJoint : public MbsJoint {
    MBS_RECORD(MbsStickJoint, MbsJoint, MBS_STICK_JOINT, MBS_STICK_JOINT_FIELDS)
};

}  // namespace com::quorbel::io::mbs
