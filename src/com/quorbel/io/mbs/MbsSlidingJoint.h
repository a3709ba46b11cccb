// A sliding joint: a slide along an axis with optional limits and a motor.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsJoint.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_SLIDING_JOINT_FIELDS(F) \
    F(BOOL, limit, Limit, _) \
    F(BOOL, motor, Motor, _) \
    F(FLOAT, lower, Lower, _) \
    F(FLOAT, upper, Upper, _) \
    F(FLOAT, force, Force, _) \
    F(FLOAT, speed, Speed, _) \
    F(FLOAT, x, X, _) \
    F(FLOAT, y, Y, _)

class MbsSlidingJoint : public MbsJoint {
    MBS_RECORD(MbsSlidingJoint, MbsJoint, MBS_SLIDING_JOINT, MBS_SLIDING_JOINT_FIELDS)
};

}  // namespace com::quorbel::io::mbs
