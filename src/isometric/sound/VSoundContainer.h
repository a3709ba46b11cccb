// One effect the jukebox started: the sound, the channel it holds, and the two countdowns (until
// the channel is released, until it stops counting against the repeat limit). Owned by
// VJukebox's channel list from its start until its release.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>

namespace com::quorbel::models {
class Sound;
}

class VSoundContainer : public platform::core::Object {
public:
    using Track = std::shared_ptr<com::quorbel::models::Sound>;

    VSoundContainer() = default;
    // Starts the sound on the channel and enters the container in the jukebox's list; use start.
    VSoundContainer(Track track, std::int32_t channel, double volume = 1, double expiry = -1, double maxRepeats = 0);
    // Makes and starts a container (the list holds it once it is a shared object); a channel
    // outside the engine's 0..31 starts nothing (traced) and gives null.
    static std::shared_ptr<VSoundContainer> start(const Track& track, std::int32_t channel, double volume = 1,
                                                  double expiry = -1, double maxRepeats = 0);

    // ---- fields, in declaration order ----
    Track track;
    std::int32_t channel = 0;
    std::int32_t expiry = 0;        // logic steps until the channel is released
    std::int32_t repeatExpiry = 0;  // logic steps it still counts against the repeat limit
    double volume = 1;
    std::int32_t maxRepeats = 0;

    // Releases the channel and leaves the jukebox's list; the sound plays on.
    void done();
    bool isMusic() const { return channel == 30 || channel == 31; }
};
