// tone: plays sound on the audio device, to check a machine's audio and the game's Ogg files.
//   tone              a generated two-second chord, encoded and decoded through our own code
//   tone FILE.ogg...  each file in turn, streamed
#include "platform/audio/Mixer.h"
#include "platform/audio/OggEncoder.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/core/Error.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace platform::audio;

namespace {

std::shared_ptr<Sound> chord() {
    const int rate = 44100;
    const int frames = 2 * rate;
    std::vector<float> samples(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double fade = std::min(1.0, std::min(t, 2.0 - t) * 20);
        samples[2 * i] = static_cast<float>(0.2 * fade * (std::sin(2 * M_PI * 440 * t) + std::sin(2 * M_PI * 554.37 * t)));
        samples[2 * i + 1] = static_cast<float>(0.2 * fade * (std::sin(2 * M_PI * 440 * t) + std::sin(2 * M_PI * 659.25 * t)));
    }
    OggEncoder::Settings settings;
    settings.rate = rate;
    return Sound::decode(OggEncoder::encode(samples, settings), "chord");
}

bool playToEnd(const std::shared_ptr<Sound>& sound) {
    auto channel = sound->play();
    if (channel == nullptr) return false;
    std::printf("%s: %.0f ms\n", sound->name().c_str(), sound->length());
    while (channel->isPlaying()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        Mixer::shared().pump();
    }
    return true;
}

constexpr const char* USAGE =
    "usage: tone              play a generated two-second chord on the sound device\n"
    "       tone FILE.ogg...  play each Ogg file in turn\n";

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        // A switch is no sound file: refused before the device opens.
        if (arg.rfind("-", 0) == 0) {
            std::fprintf(stderr, "tone: unknown switch \"%s\"\n%s", arg.c_str(), USAGE);
            return 2;
        }
    }
    try {
        Mixer& mixer = Mixer::shared();
        mixer.open();
        // Without a device the mixer has traced why.
        std::printf("mixing at %d Hz%s\n", mixer.rate(), mixer.isSilent() ? ", silently" : "");
        bool ok = true;
        if (argc < 2) ok = playToEnd(chord());
        for (int i = 1; i < argc; ++i) ok = playToEnd(Sound::stream(argv[i])) && ok;
        mixer.close();
        return ok ? 0 : 1;
    } catch (const platform::core::Error& e) {
        std::fprintf(stderr, "Error : %s\n", e.what());
        return 1;
    }
}
