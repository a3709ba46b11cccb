// The death hook of the characters test game's player, an actor behaviour on the player's engine
// actor type: when that actor is killed (the player's isometric actor is gone for good) it traces
// "KillPlayer" with the epitaph the map's saved flag gave it, and goes to scene 101, "Fallen".
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>

namespace scripts::enginetest {

class CharDeathHook : public com::quorbel::behavior::ActorScript {
public:
    CharDeathHook(std::int32_t unused, const com::quorbel::ActorPtr& actor, com::quorbel::Engine* engine);

    void init() override;
    void killed();

    static constexpr std::int32_t FALLEN_SCENE = 101;

    platform::core::Dynamic _Epitaph;
};

}  // namespace scripts::enginetest
