// One attribute a behaviour definition declares, with its type name and default value.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_ATTRIBUTE_DEF_FIELDS(F) \
    F(STRING, type, Type, _) \
    F(DYNAMIC, defaultValue, DefaultValue, _) \
    F(STRING, description, Description, _) \
    F(STRING, dropdown, Dropdown, _) \
    F(STRING, fullname, Fullname, _) \
    F(BOOL, hidden, Hidden, _) \
    F(INT, id, Id, _) \
    F(STRING, name, Name, _) \
    F(INT, order, Order, _)

class MbsAttributeDef : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsAttributeDef, ::mbs::core::MbsObject, MBS_ATTRIBUTE_DEF, MBS_ATTRIBUTE_DEF_FIELDS)
};

}  // namespace com::quorbel::io::mbs
