// The actor behaviour "Die in Pit": recycles its actor once it sinks more than 32 pixels below the
// grid's ground, with the fall sound when the actor is the player.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_378_378_DieinPit : public com::quorbel::behavior::ActorScript {
public:
    static constexpr double PIT_DEPTH = -32;
    static constexpr std::int32_t FALL_SOUND = 779;
    static constexpr std::int32_t PLAYER_GROUP = 0;

    Design_378_378_DieinPit(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;
    void pitTest();
};

}  // namespace scripts
