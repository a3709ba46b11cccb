// A hinge joint: a pivot with optional angle limits and a motor.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsJoint.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_HINGE_JOINT_FIELDS(F) \
    F(BOOL, limit, Limit, _) \
    F(BOOL, motor, Motor, _) \
    F(FLOAT, lower, Lower, _) \
    F(FLOAT, upper, Upper, _) \
    F(FLOAT, torque, Torque, _) \
    F(FLOAT, speed, Speed, _)

class MbsHingeJoint : public MbsJoint {
    MBS_RECORD(MbsHingeJoint, MbsJoint, MBS_HINGE_JOINT, MBS_HINGE_JOINT_FIELDS)
};

}  // namespace com::quorbel::io::mbs
