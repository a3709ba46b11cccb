// A source of audio frames read in order, with a seek: what a streamed sound decodes from.
// OggDecoder is the one the game uses; tools and tests may give their own to Sound::stream. Once a
// playback started, only the mixer's stream worker calls it, so read() may take its time.
#pragma once

#include <cstdint>

namespace platform::audio {

class PcmStream {
public:
    virtual ~PcmStream() = default;

    // 1 or 2; the frames read() delivers are interleaved in this many samples.
    virtual int channels() const = 0;
    virtual int rate() const = 0;
    // The length it claims, in frames at its own rate.
    virtual int64_t frames() const = 0;
    // Sample-exact; false when it failed.
    virtual bool seek(int64_t frame) = 0;
    // Up to `frames` frames into `out`: the count, 0 at the end, -1 on an error.
    virtual int read(float* out, int frames) = 0;
};

}  // namespace platform::audio
