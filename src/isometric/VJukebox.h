// The sound-channel manager of the isometric engine (static). This file holds the distance sound
// the actors play; the channels and the mixing rules come with the sound work.
#pragma once

#include "platform/core/Dynamic.h"

#include <cstdint>

class VJukebox {
public:
    // Plays the sound as the player hears it from the grid point (x, y, z); nothing without a
    // player or a sound.
    static void playToPlayer(const platform::core::Dynamic& vsound, double x, double y, double z,
                             std::int32_t expiry = -1, std::int32_t maxRepeats = 0);
};
