// The actor behaviour that gives its actor a meta actor asset's behaviour settings: on "doLoad"
// the isometric engine copies the asset's attribute values onto the actor's behaviours and starts
// them with "Initialize".
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_204_204_LoadMeta : public com::quorbel::behavior::ActorScript {
public:
    Design_204_204_LoadMeta(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
    void _customEvent_doLoad();

    // The meta actor asset's name (the field carries the display name itself).
    std::string Asset;
};

}  // namespace scripts
