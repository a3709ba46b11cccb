// Builds an actor type from its record: the body definition with the engine's fields, the
// behaviours attached to the type and how it takes part in physics, scaling and pausing. The
// game-data loader asks it for "MbsActorType" records; the scene model reuses its behaviour map.
#pragma once

#include "com/quorbel/io/AbstractReader.h"
#include "com/quorbel/io/mbs/MbsSnippet.h"
#include "platform/core/Dynamic.h"

#include <map>
#include <string>

namespace com::quorbel::io {

class ActorTypeReader : public AbstractReader {
public:
    bool accepts(const std::string& typeName) const override { return typeName == "MbsActorType"; }
    models::ResourcePtr read(::mbs::core::MbsObject& record) override;

    // Behaviour ID as decimal text -> attachment {"behaviorID", "values", "enabled"}: one per
    // enabled snippet, a later one of the same ID replacing the earlier. "list" and "map" values
    // become plain lists and maps; other values stay as decoded.
    static std::map<std::string, platform::core::Dynamic> readBehaviors(::mbs::io::MbsRecordList<mbs::MbsSnippet>& list);
    // One attachment with the given values (the event sheet's has none).
    static platform::core::Dynamic behaviorInstance(std::int32_t behaviorID,
                                                    platform::core::Dynamic values = platform::core::Dynamic::map());
    // A stored attribute value in its runtime form by its type name (compared exactly).
    static platform::core::Dynamic readAttribute(const std::string& type, const platform::core::Dynamic& stored);
};

}  // namespace com::quorbel::io
