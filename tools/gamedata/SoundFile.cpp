/*
 * Passes mono samples to the Vorbis encoder with a fixed channel count and quality, and returns
 * the encoded bytes as a string.
 */
#include "SoundFile.h"

#include "platform/audio/OggEncoder.h"

namespace gamedata {

std::string encodeOgg(const Samples& samples, int32_t soundId) {
    platform::audio::OggEncoder::Settings settings;
    settings.channels = 1;
    settings.rate = samples.rate;
    settings.quality = 0.4f;
    settings.serial = soundId;
    std::vector<uint8_t> bytes = platform::audio::OggEncoder::encode(samples.mono, settings);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace gamedata
