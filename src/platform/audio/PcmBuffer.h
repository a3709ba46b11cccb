// Decoded audio held in memory: interleaved 32-bit float samples, one or two channels.
// Sounds keep one per decoded file; the mixer plays them; the decoder and resampler make them.
#pragma once

#include <cstddef>
#include <vector>

namespace platform::audio {

struct PcmBuffer {
    int channels = 2;
    int rate = 44100;
    // channels samples per frame, frames one after the other.
    std::vector<float> samples;

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    double lengthMs() const { return rate > 0 ? static_cast<double>(frames()) * 1000.0 / rate : 0.0; }
};

// The same audio at another sample rate (SDL's audio stream converter). Channels are kept; the
// result has the source's duration, rounded to the nearest frame.
PcmBuffer resample(const PcmBuffer& source, int rate);

// Silent input frames to push through SDL's converter after the last real ones: it keeps that
// much back for its filter and does not give it out on flush.
int resamplerPadding(int fromRate, int toRate);

}  // namespace platform::audio
