// One collision shape of an animation: a circle or polygon record and its fixture settings.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_ANIM_SHAPE_FIELDS(F) \
    F(DYNAMIC, shape, Shape, _) \
    F(FLOAT, density, Density, _) \
    F(FLOAT, friction, Friction, _) \
    F(INT, groupID, GroupID, _) \
    F(INT, id, Id, _) \
    F(STRING, name, Name, _) \
    F(FLOAT, restitution, Restitution, _) \
    F(BOOL, sensor, Sensor, _)

class MbsAnimShape : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsAnimShape, ::mbs::core::MbsObject, MBS_ANIM_SHAPE, MBS_ANIM_SHAPE_FIELDS)
};

}  // namespace com::quorbel::io::mbs
