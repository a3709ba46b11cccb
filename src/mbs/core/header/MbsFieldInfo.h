// A stored field description of a file's optional type table: name, type name, byte offset.
// Read only on the stored-type path of MbsReader.
#pragma once

#include "mbs/core/MbsRecord.h"

namespace mbs::core::header {

#define MBS_FIELD_INFO_FIELDS(F)           \
    F(STRING, name, Name, _)               \
    F(STRING, type, Type, _)               \
    F(INT, fieldAddress, FieldAddress, _)

class MbsFieldInfo : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsFieldInfo, ::mbs::core::MbsObject, MBS_FIELD_INFO, MBS_FIELD_INFO_FIELDS)
};

}  // namespace mbs::core::header
