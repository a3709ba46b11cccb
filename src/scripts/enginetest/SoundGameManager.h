// The sound test game's stand-in for the game's "General Game Manager": it holds only the
// attribute "_Player", the player's engine actor, which the "Jukebox" behaviour reads by name to
// measure an effect's distance. The probe sets it once the player stands on the map.
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>

namespace scripts::enginetest {

class SoundGameManager : public com::quorbel::behavior::SceneScript {
public:
    SoundGameManager(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override {}

    platform::core::Dynamic _Player;
};

}  // namespace scripts::enginetest
