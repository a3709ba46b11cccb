// The mixer pulled by the frame loop instead of a device: each loop turn takes its share of the
// rate (rate / frames a second, the remainder carried to the next turn, so 65 turns of a 65 fps
// loop hold exactly one second) after waiting for the mixer's streams. Sounds then play and
// complete by the loop's frames, the same on every machine and build: a headless run on the frame
// clock mixes this way and drops the samples, and WavCapture keeps them. Main thread; the mixer
// has no device while it is pulled.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::audio {

class Mixer;

class FrameMix {
public:
    // Throws core::Error unless the rate and the frames a second are both above 0.
    FrameMix(int rate, double framesPerSecond);

    // One loop turn: this turn's share of the mix, waited for and mixed into samples(); the
    // number of sample frames mixed (0 mixes nothing and does not wait).
    int frame(Mixer& mixer);
    // One loop turn whose share is not wanted: the carry moves on as frame() would move it.
    void skip() { take(); }
    // Interleaved stereo, the last frame()'s share.
    const float* samples() const { return scratch.data(); }

    // Sample frames the next turn takes.
    int nextShare() const;

private:
    int take();

    int rate;
    // The loop's rate in thousandths of a frame per second: the share stays whole arithmetic.
    std::int64_t milliFps;
    std::int64_t carry = 0;
    std::vector<float> scratch;
};

}  // namespace platform::audio
