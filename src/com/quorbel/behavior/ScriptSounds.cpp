// The sound functions of the scripting API: resource look-ups and the engine's 32 numbered
// channels, driven one at a time or all together. No state of its own: everything lives in the
// channels and in SoundChannel's master volume.
#include "com/quorbel/Data.h"
#include "com/quorbel/behavior/ScriptRegistration.h"
#include "com/quorbel/models/Sound.h"
#include "com/quorbel/models/SoundChannel.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"

#include <cstddef>

namespace com::quorbel::behavior {

namespace {

constexpr const char* SCRIPT_SOUNDS_CLASS = "Script";

using models::SoundChannel;
using models::SoundPtr;

// The channel with that number; null outside 0 to 31, without an engine or for an empty entry.
SoundChannel* channelAt(std::int32_t channelNum) {
    Engine* e = Script::engine();
    if (!e || !e->channels || channelNum < 0 || channelNum >= Script::CHANNELS) return nullptr;
    const auto index = static_cast<std::size_t>(channelNum);
    if (index >= e->channels->size()) return nullptr;
    return e->channels->items[index].get();
}

template <class F>
void eachChannel(F&& f) {
    for (std::int32_t i = 0; i < Script::CHANNELS; ++i) {
        if (SoundChannel* ch = channelAt(i)) f(*ch);
    }
}

// The game data, read on first use as every resource look-up does; a game without readable data
// has no sounds (traced once per call instead of a low-level error escaping into the script).
Data* soundData(const char* operation) {
    if (Data::exists()) return &Data::get();
    try {
        return &Data::get();
    } catch (const platform::core::Error& e) {
        TRACE_CLASS(SCRIPT_SOUNDS_CLASS,
                    std::string(operation) + ": no game data (" + e.what() + "); no sound is found");
        return nullptr;
    }
}

// The first free channel takes the sound; a busy one (playing, looping or paused) is never cut.
void startOnFreeChannel(const SoundPtr& sound, bool loop) {
    if (!sound) return;
    for (std::int32_t i = 0; i < Script::CHANNELS; ++i) {
        SoundChannel* ch = channelAt(i);
        if (!ch || ch->currentSound) continue;
        if (loop) {
            ch->loopSound(sound);
        } else {
            ch->playSound(sound);
        }
        return;
    }
    // Without an engine there are no channels to be busy: nothing to report.
    if (!Script::engine()) return;
    TRACE(loop ? "No channels available to loop sound" : "No channels available to play sound");
}

}  // namespace

void Script::mute() {}

void Script::unmute() {}

SoundPtr Script::getSound(std::int32_t id) {
    Data* data = soundData("getSound");
    if (!data) return nullptr;
    return std::dynamic_pointer_cast<models::Sound>(data->resources.get(id));
}

SoundPtr Script::getSoundByName(const std::string& name) {
    Data* data = soundData("getSoundByName");
    if (!data) return nullptr;
    return std::dynamic_pointer_cast<models::Sound>(data->resourceMap.get(name));
}

void Script::playSound(const SoundPtr& sound) { startOnFreeChannel(sound, false); }

void Script::loopSound(const SoundPtr& sound) { startOnFreeChannel(sound, true); }

void Script::playSoundOnChannel(const SoundPtr& sound, std::int32_t channelNum) {
    if (SoundChannel* ch = channelAt(channelNum)) ch->playSound(sound);
}

void Script::loopSoundOnChannel(const SoundPtr& sound, std::int32_t channelNum) {
    if (SoundChannel* ch = channelAt(channelNum)) ch->loopSound(sound);
}

void Script::stopSoundOnChannel(std::int32_t channelNum) {
    if (SoundChannel* ch = channelAt(channelNum)) ch->stopSound();
}

void Script::pauseSoundOnChannel(std::int32_t channelNum) {
    if (SoundChannel* ch = channelAt(channelNum)) ch->setPause(true);
}

void Script::resumeSoundOnChannel(std::int32_t channelNum) {
    if (SoundChannel* ch = channelAt(channelNum)) ch->setPause(false);
}

void Script::setVolumeForChannel(double volume, std::int32_t channelNum) {
    if (SoundChannel* ch = channelAt(channelNum)) ch->setVolume(volume);
}

void Script::setPanningForChannel(double pan, std::int32_t channelNum) {
    if (SoundChannel* ch = channelAt(channelNum)) ch->setPanning(pan);
}

void Script::fadeInSoundOnChannel(std::int32_t channelNum, double time) {
    if (SoundChannel* ch = channelAt(channelNum)) ch->fadeInSound(time);
}

void Script::fadeOutSoundOnChannel(std::int32_t channelNum, double time) {
    if (SoundChannel* ch = channelAt(channelNum)) ch->fadeOutSound(time);
}

void Script::fadeSoundOnChannel(std::int32_t channelNum, double time, double volume) {
    // Scripts give the target in percent; channels work in fractions.
    if (SoundChannel* ch = channelAt(channelNum)) ch->fadeSound(time, volume / 100);
}

void Script::stopAllSounds() {
    eachChannel([](SoundChannel& ch) { ch.stopSound(); });
}

void Script::setVolumeForAllSounds(double volume) {
    SoundChannel::masterVolume() = volume;
    // Re-applying each channel's own volume makes every playing clip take the new product.
    eachChannel([](SoundChannel& ch) { ch.setVolume(ch.volume); });
}

void Script::fadeInForAllSounds(double time) {
    eachChannel([time](SoundChannel& ch) { ch.fadeInSound(time); });
}

void Script::fadeOutForAllSounds(double time) {
    eachChannel([time](SoundChannel& ch) { ch.fadeOutSound(time); });
}

void Script::fadeForAllSounds(double time, double volume) {
    const double target = volume / 100;
    eachChannel([time, target](SoundChannel& ch) { ch.fadeSound(time, target); });
}

double Script::getPositionForChannel(std::int32_t channelNum) {
    SoundChannel* ch = channelAt(channelNum);
    if (!ch || !ch->currentSound) return 0;
    // A paused playback is stopped: its own position no longer moves, the kept one is the truth.
    if (ch->paused) return ch->position;
    return ch->currentSound->position();
}

void Script::setPositionForChannel(std::int32_t channelNum, std::int32_t position) {
    SoundChannel* ch = channelAt(channelNum);
    if (!ch || !ch->currentSound) return;
    if (ch->paused) {
        // The next resume starts here.
        ch->position = position;
        return;
    }
    // A held playback (started without a clip) has nothing to restart.
    auto clip = std::dynamic_pointer_cast<models::Sound>(ch->currentClip);
    if (!clip) return;
    // The same clip goes on: a fade-out still holds it.
    const bool faded = ch->fadedOut;
    if (ch->looping) {
        ch->loopSound(clip, position);
    } else {
        ch->playSound(clip, position);
    }
    ch->fadedOut = faded;
}

double Script::getSoundLengthForChannel(std::int32_t channelNum) {
    SoundChannel* ch = channelAt(channelNum);
    if (!ch || !ch->currentSource) return 0;
    return ch->currentSource->length();
}

double Script::getSoundLength(const SoundPtr& sound) {
    if (!sound || !sound->src) return 0;
    return sound->src->length();
}

namespace registration {

void sounds(ScriptBuilder& c) {
    c.staticMethod("mute", &Script::mute)
        .staticMethod("unmute", &Script::unmute)
        .staticMethod("getSound", &Script::getSound)
        .staticMethod("getSoundByName", &Script::getSoundByName)
        .staticMethod("playSound", &Script::playSound)
        .staticMethod("loopSound", &Script::loopSound)
        .staticMethod("playSoundOnChannel", &Script::playSoundOnChannel)
        .staticMethod("loopSoundOnChannel", &Script::loopSoundOnChannel)
        .staticMethod("stopSoundOnChannel", &Script::stopSoundOnChannel)
        .staticMethod("pauseSoundOnChannel", &Script::pauseSoundOnChannel)
        .staticMethod("resumeSoundOnChannel", &Script::resumeSoundOnChannel)
        .staticMethod("setVolumeForChannel", &Script::setVolumeForChannel)
        .staticMethod("setPanningForChannel", &Script::setPanningForChannel)
        .staticMethod("fadeInSoundOnChannel", &Script::fadeInSoundOnChannel)
        .staticMethod("fadeOutSoundOnChannel", &Script::fadeOutSoundOnChannel)
        .staticMethod("fadeSoundOnChannel", &Script::fadeSoundOnChannel)
        .staticMethod("stopAllSounds", &Script::stopAllSounds)
        .staticMethod("setVolumeForAllSounds", &Script::setVolumeForAllSounds)
        .staticMethod("fadeInForAllSounds", &Script::fadeInForAllSounds)
        .staticMethod("fadeOutForAllSounds", &Script::fadeOutForAllSounds)
        .staticMethod("fadeForAllSounds", &Script::fadeForAllSounds)
        .staticMethod("getPositionForChannel", &Script::getPositionForChannel)
        .staticMethod("setPositionForChannel", &Script::setPositionForChannel)
        .staticMethod("getSoundLengthForChannel", &Script::getSoundLengthForChannel)
        .staticMethod("getSoundLength", &Script::getSoundLength);
}

}  // namespace registration

}  // namespace com::quorbel::behavior
