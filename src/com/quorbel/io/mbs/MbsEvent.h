// One event of a behaviour definition; nothing in the engine reads it.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_EVENT_FIELDS(F) \
    F(STRING, displayName, DisplayName, _) \
    F(BOOL, enabled, Enabled, _) \
    F(INT, id, Id, _) \
    F(STRING, name, Name, _) \
    F(INT, order, Order, _) \
    F(BOOL, repeats, Repeats, _)

class MbsEvent : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsEvent, ::mbs::core::MbsObject, MBS_EVENT, MBS_EVENT_FIELDS)
};

}  // namespace com::quorbel::io::mbs
