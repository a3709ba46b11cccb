// One actor placed in a scene: type, position, layer, rotation, scale and own behaviours.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsSnippet.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_ACTOR_INSTANCE_FIELDS(F) \
    F(FLOAT, angle, Angle, _) \
    F(INT, aid, Aid, _) \
    F(BOOL, customized, Customized, _) \
    F(INT, groupID, GroupID, _) \
    F(INT, id, Id, _) \
    F(STRING, name, Name, _) \
    F(FLOAT, scaleX, ScaleX, _) \
    F(FLOAT, scaleY, ScaleY, _) \
    F(INT, x, X, _) \
    F(INT, y, Y, _) \
    F(INT, z, Z, _) \
    F(LIST, snippets, Snippets, MbsSnippet)

class MbsActorInstance : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsActorInstance, ::mbs::core::MbsObject, MBS_ACTOR_INSTANCE, MBS_ACTOR_INSTANCE_FIELDS)
};

}  // namespace com::quorbel::io::mbs
