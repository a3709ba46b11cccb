// libFuzzer target for Ogg Vorbis bytes from outside (the asset library, the authoring-tool link):
// the whole decode the asset library's sound hook runs (Sound::decode), a play of the result
// through the mixer, and the same bytes streamed through the stream worker with a start offset,
// loops and rate conversion. A decoding error (core::Error) is the expected outcome for bad input;
// a crash, a sanitizer report, a hang or another exception is a bug. Kept inputs that once hit
// something live in tests/data/fuzz/ogg_decode/, named by what they hit.
#include "platform/audio/Mixer.h"
#include "platform/audio/OggDecoder.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/core/Error.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace platform::audio;

void mixSome(Mixer& mixer) {
    static std::vector<float> out(2 * 4096);
    mixer.mix(out.data(), 4096);
}

void decodeAndPlay(const uint8_t* data, size_t size) {
    Mixer& mixer = Mixer::shared();
    try {
        auto sound = Sound::decode(data, size, "fuzz.ogg");
        if (auto channel = sound->play(sound->length() / 3, 2)) {
            mixSome(mixer);
            (void)channel->position();
        }
    } catch (const platform::core::Error&) {
    }
    mixer.pump();
    mixer.stopAll();
}

void streamAndPlay(const uint8_t* data, size_t size) {
    Mixer& mixer = Mixer::shared();
    try {
        auto sound = Sound::stream("fuzz.ogg", [data, size]() -> std::unique_ptr<PcmStream> {
            return OggDecoder::openMemory(data, size, "fuzz.ogg");
        });
        if (auto channel = sound->play(sound->length() / 2, 3)) {
            mixer.waitForStreams();
            mixSome(mixer);
        }
    } catch (const platform::core::Error&) {
    }
    mixer.stopAll();
    // The worker drops the stream (and its decoder over `data`) before this returns.
    mixer.waitForStreams();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Headless and pulled by hand: the rate is fixed so that other rates are converted.
    static const bool ready = [] {
        Mixer::shared().setRate(44100);
        return true;
    }();
    (void)ready;
    decodeAndPlay(data, size);
    streamAndPlay(data, size);
    return 0;
}
