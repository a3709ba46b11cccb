/*
 * Changes a decoded buffer's sample rate in one pass through an SDL audio stream: real samples,
 * then silence, then a flush, and finally a read limited to the frames the duration calls for.
 */
#include "platform/audio/PcmBuffer.h"

#include "platform/core/Error.h"

#include <SDL.h>

#include <cmath>

namespace platform::audio {

PcmBuffer resample(const PcmBuffer& source, int rate) {
    PcmBuffer out;
    out.channels = source.channels;
    out.rate = rate;
    if (source.rate == rate || source.samples.empty()) {
        out.samples = source.samples;
        return out;
    }
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(source.channels), source.rate,
                                                 AUDIO_F32SYS, static_cast<Uint8>(source.channels), rate);
    if (stream == nullptr) throw core::Error(std::string("Sound rate conversion: ") + SDL_GetError());
    const size_t frames = source.frames();
    // 1000 frames going from 22050 to 44100 Hz give 2000. Output beyond that comes from the
    // padding and is never fetched.
    const auto expected = static_cast<size_t>(std::llround(static_cast<double>(frames) * rate / source.rate));
    std::vector<float> padding(static_cast<size_t>(resamplerPadding(source.rate, rate)) *
                               static_cast<size_t>(source.channels));
    if (SDL_AudioStreamPut(stream, source.samples.data(), static_cast<int>(source.samples.size() * sizeof(float))) != 0 ||
        SDL_AudioStreamPut(stream, padding.data(), static_cast<int>(padding.size() * sizeof(float))) != 0 ||
        SDL_AudioStreamFlush(stream) != 0) {
        SDL_FreeAudioStream(stream);
        throw core::Error(std::string("Sound rate conversion: ") + SDL_GetError());
    }
    out.samples.resize(expected * static_cast<size_t>(source.channels));
    int got = SDL_AudioStreamGet(stream, out.samples.data(), static_cast<int>(out.samples.size() * sizeof(float)));
    SDL_FreeAudioStream(stream);
    // SDL counts in bytes, so a short read trims the result instead of leaving zeros at its end.
    out.samples.resize(got > 0 ? static_cast<size_t>(got) / sizeof(float) : 0);
    return out;
}

// The division is on integers: 48000 to 44100 gives 512 * 2 + 64 = 1088 frames, and raising the
// rate gives 576.
int resamplerPadding(int fromRate, int toRate) { return 512 * (fromRate / toRate + 1) + 64; }

}  // namespace platform::audio
