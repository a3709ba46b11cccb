// One playback of a Sound: its live position, its transform, stop(), and "soundComplete" when it
// reaches its natural end (dispatched on the main thread from Mixer::pump, never after stop()).
// Sound::play makes them; the engine's sound channels hold them. Main thread only.
#pragma once

#include "platform/audio/SoundTransform.h"
#include "platform/events/EventDispatcher.h"

#include <memory>

namespace platform::audio {

class Mixer;
class Voice;

class SoundChannel : public events::EventDispatcher {
public:
    ~SoundChannel() override;

    // Milliseconds into the sound, live while it plays: the start offset plus what was mixed,
    // back to the start offset at each loop. Frozen by stop() and at the end (then the length).
    double position() const;
    void stop();
    // True from play until stop() or the end has been handed over by Mixer::pump.
    bool isPlaying() const { return playing; }

    const SoundTransform& soundTransform() const { return transform; }
    // Applies at once, from the next mixed frames.
    void setSoundTransform(const SoundTransform& transform);

private:
    friend class Mixer;
    SoundChannel(Mixer& mixer, std::unique_ptr<Voice> voice, const SoundTransform& transform);
    // Out of the mix: drop the audio data, keep the position.
    void ended();

    Mixer* mixer;  // non-owning; the mixer outlives every channel it plays
    std::unique_ptr<Voice> voice;
    SoundTransform transform;
    bool playing = true;
};

}  // namespace platform::audio
