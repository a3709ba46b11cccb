// The value given to one attribute of an attached behaviour.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_ATTRIBUTE_FIELDS(F) \
    F(INT, id, Id, _) \
    F(STRING, type, Type, _) \
    F(DYNAMIC, value, Value, _)

class MbsAttribute : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsAttribute, ::mbs::core::MbsObject, MBS_ATTRIBUTE, MBS_ATTRIBUTE_FIELDS)
};

}  // namespace com::quorbel::io::mbs
