// The start-up hook of a non-player character: it keeps updating off screen and its behaviours
// hear "Ready" in its first logic step; "InitializeStateManager" is accepted and changes nothing.
#pragma once

#include <cstdint>
#include <string>

#include "com/quorbel/behavior/ActorScript.h"

namespace scripts {

class Design_722_722_NPC : public com::quorbel::behavior::ActorScript {
public:
    Design_722_722_NPC(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
    void _customEvent_InitializeStateManager();
};

}  // namespace scripts
