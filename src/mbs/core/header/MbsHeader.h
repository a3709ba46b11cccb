// The record at address 0 of every record file: version, schema hash, the two table pointers and
// the root value. The reader checks it; the writer fills it.
#pragma once

#include "mbs/core/MbsRecord.h"

namespace mbs::core::header {

#define MBS_HEADER_FIELDS(F)                     \
    F(INT, version, Version, _)                  \
    F(INT, typeTableHash, TypeTableHash, _)      \
    F(INT, typeTablePointer, TypeTablePointer, _) \
    F(INT, stringTablePointer, StringTablePointer, _) \
    F(DYNAMIC, root, Root, _)

class MbsHeader : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsHeader, ::mbs::core::MbsObject, MBS_HEADER, MBS_HEADER_FIELDS)
};

}  // namespace mbs::core::header
