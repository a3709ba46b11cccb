/*
 * Splits the mixer's rate into whole sample frames per loop turn by integer division, with the
 * remainder kept in carry.
 */
#include "platform/audio/FrameMix.h"

#include "platform/audio/Mixer.h"
#include "platform/core/Error.h"

#include <cmath>
#include <string>

namespace platform::audio {

FrameMix::FrameMix(int rate, double framesPerSecond) : rate(rate), milliFps(std::llround(framesPerSecond * 1000)) {
    if (rate <= 0 || !(milliFps > 0)) {
        core::fail("FrameMix: rate " + std::to_string(rate) + " and " + std::to_string(framesPerSecond) +
                   " frames a second must both be above 0");
    }
    // The carry stays below milliFps, so a share exceeds the plain quotient by at most one frame;
    // 2 is for stereo.
    scratch.resize(static_cast<std::size_t>(2 * (rate * std::int64_t(1000) / milliFps + 1)));
}

int FrameMix::nextShare() const { return static_cast<int>((carry + std::int64_t(rate) * 1000) / milliFps); }

int FrameMix::take() {
    // At 44100 and 65 fps the first turn takes 678 and carries 30000; the third takes 679.
    carry += std::int64_t(rate) * 1000;
    const int share = static_cast<int>(carry / milliFps);
    carry %= milliFps;
    return share;
}

int FrameMix::frame(Mixer& mixer) {
    const int share = take();
    if (share == 0) return 0;
    mixer.waitForStreams();
    mixer.mix(scratch.data(), share);
    return share;
}

}  // namespace platform::audio
