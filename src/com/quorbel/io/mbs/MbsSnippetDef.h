// One behaviour definition: script class, kind, attribute definitions, blocks and events.
// Generated from the field table below (see mbs/core/MbsRecord.h); offsets are running sums.
#pragma once

#include "com/quorbel/io/mbs/MbsAttributeDef.h"
#include "com/quorbel/io/mbs/MbsBlock.h"
#include "com/quorbel/io/mbs/MbsEvent.h"
#include "mbs/core/MbsRecord.h"

namespace com::quorbel::io::mbs {

#define MBS_SNIPPET_DEF_FIELDS(F) \
    F(BOOL, attachedEvent, AttachedEvent, _) \
    F(INT, actorID, ActorID, _) \
    F(STRING, classname, Classname, _) \
    F(STRING, description, Description, _) \
    F(BOOL, design, Design, _) \
    F(INT, drawOrder, DrawOrder, _) \
    F(INT, id, Id, _) \
    F(STRING, name, Name, _) \
    F(STRING, packageName, PackageName, _) \
    F(INT, sceneID, SceneID, _) \
    F(STRING, type, Type, _) \
    F(LIST, attributes, Attributes, MbsAttributeDef) \
    F(LIST, blocks, Blocks, MbsBlock) \
    F(LIST, events, Events, MbsEvent)

class MbsSnippetDef : public ::mbs::core::MbsObject {
    MBS_RECORD(MbsSnippetDef, ::mbs::core::MbsObject, MBS_SNIPPET_DEF, MBS_SNIPPET_DEF_FIELDS)
};

}  // namespace com::quorbel::io::mbs
