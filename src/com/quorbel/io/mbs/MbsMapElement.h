// One named value: a game attribute or an entry of a map value.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_MAP_ELEMENT_FIELDS(F) \
    F(STRING, key, Key, _) \
    F(DYNAMIC, value, Value, _)

class MbsMapElement : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsMapElement, ::mbs::core::MbsObject, MBS_MAP_ELEMENT, MBS_MAP_ELEMENT_FIELDS)
};

}  // namespace com::quorbel::io::mbs
