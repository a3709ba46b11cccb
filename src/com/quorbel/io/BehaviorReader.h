// Builds a behaviour template from its definition in the behaviour file: ID, display name, script
// class, kind, whether it is an event sheet, and its attributes with their default values (keyed
// by attribute ID as text, as an attachment's values are). The game-data loader calls it on a
// behaviour ID's first request. Static operations; no state.
#pragma once

#include "com/quorbel/behavior/Attribute.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/io/mbs/MbsAttributeDef.h"
#include "com/quorbel/io/mbs/MbsSnippetDef.h"

namespace com::quorbel::io {

class BehaviorReader {
public:
    // No owner, no engine, enabled and drawable; a later attribute of the same ID replaces the
    // earlier.
    static behavior::BehaviorPtr readBehavior(mbs::MbsSnippetDef& def);
    // Every attribute of an event sheet is hidden; otherwise the record says.
    static behavior::AttributePtr readAttribute(mbs::MbsAttributeDef& record, bool isEvent);
};

}  // namespace com::quorbel::io
