// Encodes interleaved PCM to Ogg Vorbis bytes with libvorbisenc. The content tools synthesise the
// game's sounds with it and the audio tests make their tones with it. Deterministic: the same
// samples and settings give the same bytes (the stream's serial number is a setting, not random).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform::audio {

class OggEncoder {
public:
    struct Settings {
        int channels = 2;
        int rate = 44100;
        // Vorbis variable-bit-rate quality, -0.1 (smallest) .. 1 (best).
        float quality = 0.5f;
        // The Ogg stream serial number written in every page.
        int32_t serial = 1;
    };

    // `samples` holds channels samples per frame; floats are -1..1. Throw core::Error for settings
    // the encoder cannot take or a sample count that is not a whole number of frames.
    static std::vector<uint8_t> encode(std::span<const float> samples, const Settings& settings);
    static std::vector<uint8_t> encode(std::span<const int16_t> samples, const Settings& settings);
};

}  // namespace platform::audio
