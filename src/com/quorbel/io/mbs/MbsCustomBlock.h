// A custom block of the authoring tool, kept in the resource file; nothing in the engine reads it.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsBlank.h"
#include "com/quorbel/io/mbs/MbsResource.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_CUSTOM_BLOCK_FIELDS(F) \
    F(STRING, blocktag, Blocktag, _) \
    F(STRING, blocktype, Blocktype, _) \
    F(STRING, code, Code, _) \
    F(BOOL, global, Global, _) \
    F(STRING, gui, Gui, _) \
    F(STRING, message, Message, _) \
    F(STRING, returnType, ReturnType, _) \
    F(INT, snippetID, SnippetID, _) \
    F(LIST, blanks, Blanks, MbsBlank)

class MbsCustomBlock : public MbsResource {
    MBS_RECORD(MbsCustomBlock, MbsResource, MBS_CUSTOM_BLOCK, MBS_CUSTOM_BLOCK_FIELDS)
};

}  // namespace com::quorbel::io::mbs
