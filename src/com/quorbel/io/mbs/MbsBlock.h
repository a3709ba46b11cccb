// One block of a behaviour definition; nothing in the engine reads it.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_BLOCK_FIELDS(F) \
    F(STRING, type, Type, _) \
    F(INT, id, Id, _) \
    F(INT, blockID, BlockID, _)

class MbsBlock : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsBlock, ::mbs::core::MbsObject, MBS_BLOCK, MBS_BLOCK_FIELDS)
};

}  // namespace com::quorbel::io::mbs
