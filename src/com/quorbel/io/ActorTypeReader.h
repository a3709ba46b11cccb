// Builds an actor type from its record: the body definition with the engine's fields, the
// behaviours attached to the type and how it takes part in physics, scaling and pausing. The
// game-data loader asks it for "MbsActorType" records; the scene model reuses its behaviour map.
#pragma once

#include "com/quorbel/io/AbstractReader.h"
#include "platform/core/Dynamic.h"

#include <map>
#include <string>

namespace com::quorbel::io {

class ActorTypeReader : public AbstractReader {
public:
    bool accepts(const std::string& typeName) const override { return typeName == "MbsActorType"; }
    models::ResourcePtr read(::mbs::core::MbsObject& record) override;

};

}  // namespace com::quorbel::io
