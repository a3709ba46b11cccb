// A stored type description of a file's optional type table: name, parent name, field list, size.
// Read only on the stored-type path of MbsReader.
#pragma once

#include "mbs/core/MbsRecord.h"

namespace mbs::core::header {

#define MBS_TYPE_INFO_FIELDS(F)              \
    F(STRING, name, Name, _)                 \
    F(STRING, parent, Parent, _)             \
    F(INT, fieldsPointer, FieldsPointer, _)  \
    F(INT, size, Size, _)

class MbsTypeInfo : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsTypeInfo, ::mbs::core::MbsObject, MBS_TYPE_INFO, MBS_TYPE_INFO_FIELDS)
};

}  // namespace mbs::core::header
