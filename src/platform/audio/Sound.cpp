/*
 * Builds sounds in two forms and starts their playbacks. A buffered sound keeps decoded audio that
 * its plays share; a streaming one keeps only a function that opens a new source for each play.
 * The factories end in fromPcm or the general stream(), which validate the audio and set the
 * length. play() then wraps the audio in a Voice at the mixer's rate and hands it to the shared
 * Mixer.
 */
#include "platform/audio/Sound.h"

#include "platform/audio/Mixer.h"
#include "platform/audio/OggDecoder.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/Stream.h"
#include "platform/audio/Voice.h"
#include "platform/core/Error.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {

Sound::Sound(Private, std::string name, bool streaming) : sourceName(std::move(name)), streaming(streaming) {}

std::shared_ptr<Sound> Sound::fromPcm(PcmBuffer buffer, const std::string& name) {
    if (buffer.channels < 1 || buffer.channels > 2 || buffer.rate <= 0)
        throw core::Error("Sound " + name + ": needs 1 or 2 channels and a positive rate");
    auto sound = std::make_shared<Sound>(Private{}, name, false);
    // Must come before the move below, which empties the buffer.
    sound->lengthMs = buffer.lengthMs();
    sound->pcm = std::make_shared<const PcmBuffer>(std::move(buffer));
    return sound;
}

std::shared_ptr<Sound> Sound::decode(std::span<const uint8_t> bytes, const std::string& name) {
    return decode(bytes.data(), bytes.size(), name);
}

std::shared_ptr<Sound> Sound::decode(const uint8_t* data, size_t size, const std::string& name) {
    return fromPcm(OggDecoder::decode(data, size, name), name);
}

std::shared_ptr<Sound> Sound::load(const std::string& path) { return fromPcm(OggDecoder::decodeFile(path), path); }

std::shared_ptr<Sound> Sound::stream(const std::string& path) {
    // The path is captured by value because the function is kept in the sound and called again
    // long after this call returns.
    return stream(path, [path]() -> std::unique_ptr<PcmStream> { return OggDecoder::openFile(path); });
}

std::shared_ptr<Sound> Sound::stream(const std::string& name, OpenStream open) {
    // This source serves only the checks and the length, and is dropped on return. Each play opens
    // its own, so playbacks do not share a read position.
    auto source = open();
    if (source == nullptr) throw core::Error("Sound " + name + ": the stream source did not open");
    if (source->channels() < 1 || source->channels() > 2 || source->rate() <= 0 || source->frames() < 0)
        throw core::Error("Sound " + name + ": a stream of " + std::to_string(source->channels()) + " channels at " +
                          std::to_string(source->rate()) + " Hz and " + std::to_string(source->frames()) +
                          " frames; it needs 1 or 2 channels, a positive rate and a length of 0 or more");
    auto sound = std::make_shared<Sound>(Private{}, name, true);
    sound->lengthMs = static_cast<double>(source->frames()) * 1000.0 / source->rate();
    sound->openStream = std::move(open);
    return sound;
}

std::shared_ptr<SoundChannel> Sound::play(double startMs, int loops, const SoundTransform* transform) {
    if (closed) return nullptr;
    Mixer& mixer = Mixer::shared();
    const int rate = mixer.rate();
    // NaN, infinite and negative offsets start from the beginning; one past the end is cut to
    // lengthMs below.
    if (!std::isfinite(startMs) || startMs < 0) startMs = 0;
    std::unique_ptr<Voice> voice;
    if (streaming) {
        // Opening the source and building the Stream, which seeks to the start frame, can both
        // throw.
        try {
            auto source = openStream();
            if (source == nullptr) return nullptr;
            // Counted at the source's own rate, since Stream seeks before it converts: 500 ms at
            // 22050 Hz is frame 11025.
            const auto start = static_cast<int64_t>(std::llround(std::min(startMs, lengthMs) * source->rate() / 1000.0));
            voice = Voice::fromStream(std::make_shared<Stream>(std::move(source), start, loops, rate), loops, rate);
        } catch (const core::Error&) {
            return nullptr;  // the file went away or changed since stream(): refuse this play
        }
    } else {
        std::shared_ptr<const PcmBuffer> source = pcm;
        if (source->rate != rate) {
            // The converted copy is kept for later plays and made again only if the mixer's rate
            // has changed since.
            if (converted == nullptr || converted->rate != rate)
                converted = std::make_shared<const PcmBuffer>(resample(*pcm, rate));
            source = converted;
        }
        // Counted at the mixer's rate, because the buffer is already converted: 500 ms at 44100 Hz
        // is frame 22050.
        const auto start = static_cast<int64_t>(std::llround(std::min(startMs, lengthMs) * rate / 1000.0));
        voice = Voice::fromBuffer(std::move(source), start, loops);
    }
    return mixer.start(std::move(voice), transform != nullptr ? *transform : SoundTransform());
}

void Sound::close() {
    // play() tests this flag before it touches the members cleared below; without that, it would
    // call an empty function or read through a null pcm.
    closed = true;
    openStream = nullptr;
    pcm.reset();
    converted.reset();
}

}  // namespace platform::audio
