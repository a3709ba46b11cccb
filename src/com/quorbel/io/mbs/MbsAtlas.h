// An atlas: resources whose graphics load and unload together.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_ATLAS_FIELDS(F) \
    F(INT, id, Id, _) \
    F(STRING, name, Name, _) \
    F(INT_LIST, members, Members, _) \
    F(BOOL, allScenes, AllScenes, _)

class MbsAtlas : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsAtlas, ::mbs::core::MbsObject, MBS_ATLAS, MBS_ATLAS_FIELDS)
};

}  // namespace com::quorbel::io::mbs
