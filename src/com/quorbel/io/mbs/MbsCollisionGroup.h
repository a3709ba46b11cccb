// An actor group: id and name.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_COLLISION_GROUP_FIELDS(F) \
    F(INT, id, Id, _) \
    F(STRING, name, Name, _)

class MbsCollisionGroup : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsCollisionGroup, ::mbs::core::MbsObject, MBS_COLLISION_GROUP, MBS_COLLISION_GROUP_FIELDS)
};

}  // namespace com::quorbel::io::mbs
