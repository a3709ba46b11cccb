#include "platform/audio/SoundChannel.h"

#include "platform/audio/Mixer.h"
#include "platform/audio/Voice.h"

namespace platform::audio {

SoundChannel::SoundChannel(Mixer& mixer, std::unique_ptr<Voice> voice, const SoundTransform& transform)
    : mixer(&mixer), voice(std::move(voice)), transform(transform) {
    this->voice->setTransform(transform);
    this->voice->applyNow();
}

SoundChannel::~SoundChannel() = default;

double SoundChannel::position() const { return voice->positionMs(); }

void SoundChannel::stop() {
    if (!playing) return;
    // The mixer's reference may be the last one: keep this alive until we are done.
    std::shared_ptr<SoundChannel> kept = mixer->remove(this);
    ended();
}

void SoundChannel::ended() {
    playing = false;
    voice->releaseSource();
}

void SoundChannel::setSoundTransform(const SoundTransform& t) {
    transform = t;
    voice->setTransform(t);
}

}  // namespace platform::audio
