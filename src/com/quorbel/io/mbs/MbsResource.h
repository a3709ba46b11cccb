// The head of every resource record of the resource file: atlas, description, id and name.
// A plain MbsResource view placed on any resource record reads that record's head.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_RESOURCE_FIELDS(F) \
    F(INT, atlasID, AtlasID, _) \
    F(STRING, description, Description, _) \
    F(INT, id, Id, _) \
    F(STRING, name, Name, _)

class MbsResource : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsResource, ::mbs::core::MbsObject, MBS_RESOURCE, MBS_RESOURCE_FIELDS)
};

}  // namespace com::quorbel::io::mbs
