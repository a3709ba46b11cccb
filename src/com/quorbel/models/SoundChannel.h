// One of the engine's 32 numbered sound channels (Engine::channels, index = number): plays one
// sound resource at a time, once or looping, at its own volume × the engine-wide masterVolume and
// its own panning; pauses, resumes, stops and fades. The scripting API's sound functions drive
// it; a sound that unloads stops the channels playing it; the end of a play-once clip goes to
// Engine::soundFinished, which frees the channel and calls the listeners.
//
// States: free (no playback), playing once, looping, paused (the stopped playback kept,
// `position` holding where), held (a stopped playback kept after a start given no clip).
// Main thread: the end handlers run from Mixer::pump, the fade from the tween step.
#pragma once

#include "com/quorbel/models/Sound.h"
#include "com/quorbel/utils/motion/TweenFloat.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundTransform.h"
#include "platform/core/Object.h"
#include "platform/events/EventDispatcher.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace com::quorbel {
class Engine;
}

namespace com::quorbel::models {

class SoundChannel : public platform::core::Object {
public:
    SoundChannel(Engine* engine, std::int32_t channelNum);
    ~SoundChannel() override;
    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;

    // Stops what the channel holds and starts `clip` once from `position` ms (absent: 0) at
    // volume × masterVolume and the channel's pan, stored into the clip's `volume`. With no clip
    // it only stops: the stopped playback stays (held) and is returned. Null when the clip does
    // not start (the sound traced why); the channel is then free.
    std::shared_ptr<platform::audio::SoundChannel> playSound(const SoundPtr& clip,
                                                             std::optional<double> position = std::nullopt);
    // The same, restarted at every end and never reported.
    std::shared_ptr<platform::audio::SoundChannel> loopSound(const SoundPtr& clip,
                                                             std::optional<double> position = std::nullopt);
    // true: keeps the position and stops the playback (kept). false, when paused: plays the clip
    // again from there with the channel's present transform; a play-once clip then reports its
    // end as any other. Nothing without a playback.
    void setPause(bool pause);
    // Frees the channel: position 0, no source, no playback, not paused. The clip, looping, the
    // volume, the panning and a running fade stay.
    void stopSound();
    // Over trunc(time × 1000) ms, linearly from the channel's `volume` to 1, 0 or `volume`; each
    // step goes through setVolume, so the heard level (volume × masterVolume) never jumps. A
    // duration of 0 sets the end value at once. Nothing without a playback; the fade belongs to
    // the channel and outlives stopSound and new starts.
    void fadeInSound(double time);
    void fadeOutSound(double time);
    void fadeSound(double time, double volume);
    // Store the value; with a playback (paused or held too) apply it at once. Not clamped.
    void setVolume(double volume);
    void setPanning(double panning);

    // The fade's step: setVolume(tween value).
    void tweenUpdated();
    // "soundComplete" of a play-once clip: the report to the engine.
    void stopped();
    // "soundComplete" of a looping clip: starts it again from 0, unreported.
    void looped();

    // The engine's clean-up and shutdown: stopSound without a report, and the clip forgotten.
    void stop();

    static void resetStatics();
    static double& masterVolume() { return state().masterVolume; }
    static bool& muted() { return state().muted; }

    std::shared_ptr<platform::audio::Sound> currentSource;    // `src` of the clip last started
    std::shared_ptr<platform::audio::SoundChannel> currentSound;  // the playback, kept while paused
    // The clip of the last start given one: a Sound (an Object, as the engine's listener table
    // keys it); null when that clip did not start.
    platform::core::ObjectPtr currentClip;
    double volume = 1;
    double panning = 0;
    std::int32_t channelNum;
    bool looping = false;
    bool paused = false;
    // From a fade toward 0 of a playback until a fade toward another volume or a new clip's
    // start (a loop's own restart and a jump in position are not one): the clip plays on silent
    // by that fade, not by a mute, so an unmute must not lift it.
    bool fadedOut = false;
    double position = 0;  // ms, kept by a pause
    Engine* engine;       // non-owning: the engine owns its channels
    platform::audio::SoundTransform transform;
    std::shared_ptr<utils::motion::TweenFloat> tweenVolume;

    struct State {
        double masterVolume = 1;
        bool muted = false;  // kept for scripts; nothing reads it
    };
    static State& state();

private:
    SoundPtr clip() const { return std::dynamic_pointer_cast<Sound>(currentClip); }
    std::shared_ptr<platform::audio::SoundChannel> start(const SoundPtr& sound, std::optional<double> position,
                                                         bool loop);
    void fade(double time, double target);
    // Attached to the playback's "soundComplete"; one of the two at a time.
    void attach(bool loop);
    void detach();

    platform::events::Listener stoppedListener;
    platform::events::Listener loopedListener;
};

using SoundChannelPtr = std::shared_ptr<SoundChannel>;

}  // namespace com::quorbel::models
