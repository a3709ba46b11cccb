/*
 * Turns play, loop, pause and fade requests into successive platform playbacks, of which a channel
 * holds one at a time. Play-once and looping requests share one start routine, which silences the
 * old playback, asks the sound for a new one, applies volume and pan, then listens for its end.
 * That end either goes to the engine or leads back into the start routine for another round. Fade
 * steps and direct volume changes meet in setVolume, which multiplies by a master volume shared by
 * all channels. The end handlers must come off a playback before it is stopped or replaced.
 */
#include "com/quorbel/models/SoundChannel.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/utils/KeyedTable.h"
#include "com/quorbel/utils/motion/Easing.h"
#include "com/quorbel/utils/motion/TweenManager.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/events/Event.h"

#include <cmath>
#include <limits>

namespace com::quorbel::models {

using platform::events::Event;

SoundChannel::State& SoundChannel::state() {
    static State s;
    return s;
}

// Assigns into the existing object instead of replacing it, so the field addresses handed to the
// script registration stay valid after a reset.
void SoundChannel::resetStatics() { state() = State{}; }

SoundChannel::SoundChannel(Engine* engine, std::int32_t channelNum)
    : channelNum(channelNum), engine(engine), tweenVolume(std::make_shared<utils::motion::TweenFloat>()) {
    // The handlers hold the channel by address: the destructor takes them off its playback and
    // the fade out of the tween manager before the address goes.
    tweenVolume->onUpdate = [this] { tweenUpdated(); };
    // Both listeners are made once and kept, because detach has to pass the same objects that
    // attach added.
    stoppedListener = platform::events::makeListener([this](Event&) { stopped(); });
    loopedListener = platform::events::makeListener([this](Event&) { looped(); });
}

SoundChannel::~SoundChannel() {
    utils::motion::TweenManager::cancel(tweenVolume);
    if (currentSound) {
        detach();
        // Nobody could stop it once the channel is gone.
        currentSound->stop();
    }
}

void SoundChannel::attach(bool loop) {
    if (currentSound) currentSound->addEventListener(Event::SOUND_COMPLETE, loop ? loopedListener : stoppedListener);
}

void SoundChannel::detach() {
    if (!currentSound) return;
    // Both come off whichever was attached: looping is a public field and may have changed since
    // attach chose between them.
    currentSound->removeEventListener(Event::SOUND_COMPLETE, stoppedListener);
    currentSound->removeEventListener(Event::SOUND_COMPLETE, loopedListener);
}

std::shared_ptr<platform::audio::SoundChannel> SoundChannel::start(const SoundPtr& sound, std::optional<double> at,
                                                                   bool loop) {
    const double startMs = at.value_or(0);
    if (currentSound) {
        // Detaching comes before the stop, so a completion event from the old playback cannot be
        // taken for the end of the new clip.
        detach();
        currentSound->stop();
        paused = false;
    }
    if (!sound) {
        looping = loop;
        return currentSound;
    }
    // With volume 0.5 and masterVolume 0.8 the clip is given 0.4; the channel's own volume stays
    // 0.5.
    sound->volume = volume * masterVolume();
    currentClip = sound;
    // Always played once: a loop is this channel starting it again at each end.
    currentSound = sound->play(channelNum, startMs);
    if (!currentSound) {
        currentClip = nullptr;
        return nullptr;
    }
    // Volume and pan set while the channel had no playback were only stored, so both are applied
    // again now that there is one to receive them.
    setVolume(volume);
    setPanning(panning);
    attach(loop);
    // Read only after play, because a streaming sound creates its src during its first play.
    currentSource = sound->src;
    looping = loop;
    fadedOut = false;
    return currentSound;
}

std::shared_ptr<platform::audio::SoundChannel> SoundChannel::playSound(const SoundPtr& clip,
                                                                       std::optional<double> at) {
    return start(clip, at, false);
}

std::shared_ptr<platform::audio::SoundChannel> SoundChannel::loopSound(const SoundPtr& clip,
                                                                       std::optional<double> at) {
    return start(clip, at, true);
}

void SoundChannel::stopped() {
    detach();
    // The engine frees its own channel and tells the listeners; a channel that is not (or no
    // longer) one of its engine's frees itself, or it would stay busy for the free-channel search.
    const bool listed = engine && engine->channels && channelNum >= 0 &&
                        static_cast<std::size_t>(channelNum) < engine->channels->size() &&
                        engine->channels->items[static_cast<std::size_t>(channelNum)].get() == this;
    // The slot must hold this very object, not just exist: a channel made by a script with number
    // 3 is not listed while the engine's own channel sits at index 3.
    if (listed) {
        engine->soundFinished(channelNum);
    } else {
        currentSound = nullptr;
    }
}

void SoundChannel::looped() {
    detach();
    // A copy: the start replaces the channel's own clip pointer.
    const SoundPtr again = clip();
    // The restart clears fadedOut as for a new clip, so the flag is saved and put back to keep a
    // faded-out loop marked as such.
    const bool faded = fadedOut;
    loopSound(again);
    fadedOut = faded;
}

void SoundChannel::setPause(bool pause) {
    if (!currentSound) return;
    if (pause) {
        detach();
        position = currentSound->position();
        currentSound->stop();
        paused = true;
        return;
    }
    // A held playback is stopped but not paused, so unpausing does not revive it.
    if (!currentSource || !paused) return;
    const SoundPtr resumed = clip();
    // Resuming makes a new playback directly from the sound, not through start, so looping,
    // fadedOut and currentSource keep their values. A loop paused at 1500 ms continues from there,
    // and its next round begins at 0.
    currentSound = resumed ? resumed->play(channelNum, position) : nullptr;
    if (currentSound) {
        // What changed while paused applies now; the transform already holds it.
        currentSound->setSoundTransform(transform);
        attach(looping);
    }
    paused = false;
}

void SoundChannel::stopSound() {
    if (!currentSound) return;
    detach();
    currentSound->stop();
    position = 0;
    currentSource = nullptr;
    currentSound = nullptr;
    paused = false;
}

// The clip is forgotten even when there is no playback and stopSound returns early.
void SoundChannel::stop() {
    stopSound();
    currentClip = nullptr;
}

// masterVolume is read at the moment of the call, so a later change to it reaches this channel's
// transform only when setVolume runs again.
void SoundChannel::setVolume(double v) {
    volume = v;
    if (!currentSound) return;
    transform.volume = v * masterVolume();
    currentSound->setSoundTransform(transform);
}

void SoundChannel::setPanning(double p) {
    panning = p;
    if (!currentSound) return;
    transform.pan = p;
    currentSound->setSoundTransform(transform);
}

void SoundChannel::fade(double time, double target) {
    if (!currentSound) return;
    // Whole milliseconds toward zero; what no int holds (NaN, negative, huge) is clamped.
    const double ms = std::trunc(time * 1000);
    int duration = 0;
    if (ms >= static_cast<double>(std::numeric_limits<int>::max())) {
        duration = std::numeric_limits<int>::max();
    } else if (ms > 0) {
        duration = static_cast<int>(ms);
    }
    // From the channel's own volume, not the transform's (volume × masterVolume): every step is
    // multiplied by masterVolume again in setVolume.
    tweenVolume->tween(volume, target, utils::motion::Easing::linear, duration);
    // Set as soon as the fade begins, while the clip may still be audible.
    fadedOut = target == 0;
}

// The fade begins at the present volume, so a channel already at 1 has nothing to rise from.
void SoundChannel::fadeInSound(double time) { fade(time, 1); }

void SoundChannel::fadeOutSound(double time) { fade(time, 0); }

void SoundChannel::fadeSound(double time, double target) { fade(time, target); }

// Each step overwrites the channel's stored volume, which start does not reset: after a completed
// fade out, the next clip begins at 0 until the volume is raised.
void SoundChannel::tweenUpdated() { setVolume(tweenVolume->value); }

}  // namespace com::quorbel::models

using com::quorbel::models::optionalNumber;
using com::quorbel::models::Sound;
using com::quorbel::models::SoundChannel;
using platform::core::Dynamic;
using platform::core::DynamicArray;

ORVINT_STATIC_STATE(SoundChannel, "SoundChannel");

namespace {

// Without arguments the clip is null, which makes playSound and loopSound only stop what is
// playing.
com::quorbel::models::SoundPtr clipArg(const DynamicArray& args) {
    return args.empty() ? nullptr : args[0].getObjectAs<Sound>();
}

}  // namespace

ORVINT_REGISTER_CLASS(SoundChannel, "com.quorbel.models.SoundChannel", platform::core::Object) {
    auto& s = SoundChannel::state();
    c.factory([](DynamicArray& args) {
         auto engine = args.empty() ? nullptr : args[0].getObjectAs<com::quorbel::Engine>();
         // A missing channel number becomes 0, and a missing engine stays null, in which case the
         // channel frees itself when a clip ends.
         const auto num = args.size() < 2 ? 0 : platform::core::fromDynamic<std::int32_t>(args[1]);
         return std::make_shared<SoundChannel>(engine.get(), num);
     })
        .field("currentSource", &SoundChannel::currentSource)
        .field("currentSound", &SoundChannel::currentSound)
        .field("currentClip", &SoundChannel::currentClip)
        .field("volume", &SoundChannel::volume)
        .field("panning", &SoundChannel::panning)
        .field("channelNum", &SoundChannel::channelNum)
        .field("looping", &SoundChannel::looping)
        .field("paused", &SoundChannel::paused)
        .field("position", &SoundChannel::position)
        .property(
            "engine",
            [](SoundChannel& self) -> Dynamic {
                if (!self.engine) return Dynamic();
                // The channel holds a raw pointer, so a shared reference is obtained from the
                // engine itself; scripts see null if no shared pointer owns it.
                if (auto owned = self.engine->weak_from_this().lock()) return Dynamic(owned);
                return Dynamic();
            },
            nullptr)
        // The transform is a value: by name a map of its volume and pan, read only.
        .property(
            "transform",
            [](SoundChannel& self) {
                return Dynamic::map({{"volume", Dynamic(self.transform.volume)}, {"pan", Dynamic(self.transform.pan)}});
            },
            nullptr)
        .readOnly("tweenVolume", &SoundChannel::tweenVolume)
        .rawMethod("playSound",
                   [](SoundChannel& self, DynamicArray& args) {
                       return Dynamic(self.playSound(clipArg(args), optionalNumber(args, 1)));
                   })
        .rawMethod("loopSound",
                   [](SoundChannel& self, DynamicArray& args) {
                       return Dynamic(self.loopSound(clipArg(args), optionalNumber(args, 1)));
                   })
        .method("setPause", &SoundChannel::setPause)
        .method("stopSound", &SoundChannel::stopSound)
        .method("fadeInSound", &SoundChannel::fadeInSound)
        .method("fadeOutSound", &SoundChannel::fadeOutSound)
        .method("fadeSound", &SoundChannel::fadeSound)
        .method("setVolume", &SoundChannel::setVolume)
        .method("setPanning", &SoundChannel::setPanning)
        .method("tweenUpdated", &SoundChannel::tweenUpdated)
        .method("stopped", &SoundChannel::stopped)
        .method("looped", &SoundChannel::looped)
        .staticField("masterVolume", &s.masterVolume)
        .staticField("muted", &s.muted)
        .staticMethod("resetStatics", &SoundChannel::resetStatics);
}
