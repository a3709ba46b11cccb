// The player's death hook: when its actor is killed it leaves the remains (actor type 1019) where
// the player was and tells the scene "KillPlayer", which the HUD turns into the loss of a life.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_379_379_WhenKilled : public com::quorbel::behavior::ActorScript {
public:
    static constexpr std::int32_t REMAINS_TYPE = 1019;

    Design_379_379_WhenKilled(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                              com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    // The when-killed listener's work; nothing while the behaviour is disabled.
    void killed();
};

}  // namespace scripts
