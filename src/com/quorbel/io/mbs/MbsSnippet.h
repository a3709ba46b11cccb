// One behaviour attached to a scene, an actor type or a placed actor, with its attribute values.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsAttribute.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_SNIPPET_FIELDS(F) \
    F(BOOL, enabled, Enabled, _) \
    F(INT, id, Id, _) \
    F(LIST, properties, Properties, MbsAttribute)

class MbsSnippet : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsSnippet, ::mbs::core::MbsObject, MBS_SNIPPET, MBS_SNIPPET_FIELDS)
};

}  // namespace com::quorbel::io::mbs
