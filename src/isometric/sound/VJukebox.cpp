#include "isometric/sound/VJukebox.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Sound.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/resource/VSound.h"
#include "isometric/sound/VSoundContainer.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <cmath>

using platform::core::Dynamic;
using platform::core::DynamicArray;
using Script = com::quorbel::behavior::Script;

namespace {

constexpr const char* VJUKEBOX_CLASS = "VJukebox";

bool inUse(std::int32_t channel) {
    const auto& marks = VJukebox::state().channelsInUse;
    return channel >= 0 && static_cast<std::size_t>(channel) < marks.size() && marks[static_cast<std::size_t>(channel)];
}

std::string textOf(const VJukebox::Track& sound) { return sound ? sound->toString() : std::string("null"); }

std::string listText(const std::vector<VJukebox::Track>& sounds) {
    std::string out = "[";
    for (std::size_t i = 0; i < sounds.size(); ++i) out += (i ? "," : "") + textOf(sounds[i]);
    return out + "]";
}

}  // namespace

VJukebox::State& VJukebox::state() {
    static State s;
    return s;
}

void VJukebox::resetStatics() { state() = State{}; }

void VJukebox::initialize() {
    auto& s = state();
    if (s.initialized) return;
    TRACE_CLASS(VJUKEBOX_CLASS, "Jukebox Initialized");
    s.channelsInUse.assign(static_cast<std::size_t>(s.NUM_CHANNELS), false);
    enableClock();
    s.initialized = true;
}

void VJukebox::enableClock() {
    com::quorbel::Engine* e = Script::engine();
    if (!e || !e->whenUpdatedListeners.isArray()) return;
    e->whenUpdatedListeners.push(Dynamic::function([](DynamicArray&) {
        VJukebox::update();
        return Dynamic();
    }));
}

void VJukebox::reset() {
    state().initialized = false;
    initialize();
}

void VJukebox::update() {
    // A release removes its container from the list: walk a copy so that every container of the
    // tick's start is counted down exactly once.
    const auto snapshot = state().channels;
    for (const auto& c : snapshot) {
        --c->repeatExpiry;
        --c->expiry;
        if (c->expiry < 0) c->done();
    }
}

std::int32_t VJukebox::nextChannel() {
    for (std::int32_t i = 0; i < state().NUM_CHANNELS; ++i) {
        if (!inUse(i)) return i;
    }
    return -1;
}

std::int32_t VJukebox::channelsAvailable() {
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < state().NUM_CHANNELS; ++i) n += !inUse(i);
    return n;
}

std::shared_ptr<VSoundContainer> VJukebox::playSFX(const Track& sound, double volume, double expiry,
                                                   double maxRepeats) {
    const std::int32_t channel = nextChannel();
    if (channel == -1) {
        TRACE_CLASS(VJUKEBOX_CLASS, "Could not playSFX( ) sfx " + textOf(sound) + " out of channels.");
        return nullptr;
    }
    double count = 0;
    for (const auto& c : state().channels) {
        if (c->track != sound) continue;
        if (c->repeatExpiry > 0) ++count;
        if (count > maxRepeats) return nullptr;
    }
    return VSoundContainer::start(sound, channel, volume, expiry, maxRepeats);
}

void VJukebox::multiPlaySFX(const std::vector<Track>& sounds, const std::vector<double>& volumes, double expiry,
                            double maxRepeats) {
    if (sounds.size() != volumes.size()) {
        IsoErrors::report("JB00", "Bad argument to multiPlaySFX( )");
        return;
    }
    if (static_cast<std::size_t>(channelsAvailable()) < sounds.size()) {
        TRACE_CLASS(VJUKEBOX_CLASS, "Could not multiPlaySFX( ) sfxs " + listText(sounds) + " insufficient channels.");
        return;
    }
    for (std::size_t i = 0; i < sounds.size(); ++i) playSFX(sounds[i], volumes[i], expiry, maxRepeats);
}

void VJukebox::playPairSFX(const Track& first, const Track& second, double mix, double expiry, double maxRepeats) {
    multiPlaySFX({first, second}, {mix, 1 - mix}, expiry, maxRepeats);
}

void VJukebox::setSFXVolume(double volume) {
    state().masterSFXVolume = volume;
    for (const auto& c : state().channels) Script::setVolumeForChannel(c->volume * volume, c->channel);
}

void VJukebox::setMusicVolume(double volume) {
    auto& s = state();
    s.masterMusicVolume = volume;
    Script::setVolumeForChannel(volume, s.musicChannelPrimary);
    Script::setVolumeForChannel(volume, s.musicChannelSecondary);
}

void VJukebox::playVSound(const std::shared_ptr<VSound>& sound, const std::vector<double>& volumes, double expiry,
                          double maxRepeats) {
    if (!sound) return;
    multiPlaySFX(sound->tracks, volumes, expiry, maxRepeats);
}

namespace {

// A static whose trailing arguments may be omitted or given as null: each then takes its default.
template <class Fn>
platform::core::NativeFunction nullDefaults(Fn* fn, DynamicArray defaults) {
    return [fn, defaults = std::move(defaults)](DynamicArray& args) {
        DynamicArray filled = args;
        if (filled.size() < defaults.size()) filled.resize(defaults.size());
        for (std::size_t i = 0; i < defaults.size(); ++i) {
            if (filled[i].isNull()) filled[i] = defaults[i];
        }
        return platform::core::detail::invokeConverted<typename platform::core::detail::Callable<Fn*>::Args>(fn,
                                                                                                           filled);
    };
}

}  // namespace

ORVINT_STATIC_STATE(VJukebox, "VJukebox");

ORVINT_REGISTER_STATICS(VJukebox, "VJukebox") {
    auto& s = VJukebox::state();
    const Dynamic none;
    c.staticField("NUM_CHANNELS", &s.NUM_CHANNELS)
        .staticField("musicChannelPrimary", &s.musicChannelPrimary)
        .staticField("musicChannelSecondary", &s.musicChannelSecondary)
        .staticField("channels", &s.channels)
        .staticProperty(
            "channelsInUse",
            [] {
                const auto& marks = VJukebox::state().channelsInUse;
                return std::vector<bool>(marks.begin(), marks.end());
            },
            nullptr)
        .staticField("masterSFXVolume", &s.masterSFXVolume)
        .staticField("masterMusicVolume", &s.masterMusicVolume)
        .staticField("initialized", &s.initialized)
        .staticMethod("initialize", &VJukebox::initialize)
        .staticMethod("enableClock", &VJukebox::enableClock)
        .staticMethod("reset", &VJukebox::reset)
        .staticMethod("update", &VJukebox::update)
        .staticMethod("nextChannel", &VJukebox::nextChannel)
        .staticMethod("channelsAvailable", &VJukebox::channelsAvailable)
        .staticMethod("setSFXVolume", &VJukebox::setSFXVolume)
        .staticMethod("setMusicVolume", &VJukebox::setMusicVolume)
        .rawStaticMethod("playSFX", nullDefaults(&VJukebox::playSFX, {none, 1.0, -1.0, 0.0}))
        .rawStaticMethod("playPairSFX", nullDefaults(&VJukebox::playPairSFX, {none, none, none, -1.0, 0.0}))
        .rawStaticMethod("playVSound", nullDefaults(&VJukebox::playVSound, {none, none, -1.0, 0.0}))
        .rawStaticMethod("playVSoundByName", nullDefaults(&VJukebox::playVSoundByName, {none, none, -1.0, 0.0}))
        .rawStaticMethod("distancePlay", nullDefaults(&VJukebox::distancePlay, {none, none, none, -1.0, 0.0}))
        .rawStaticMethod("playToPlayer", nullDefaults(&VJukebox::playToPlayer, {none, 0.0, 0.0, 0.0, -1.0, 0.0}))
        .rawStaticMethod("multiPlaySFX", [](DynamicArray& args) {
            // Absent lists are refused like unequal ones.
            if (args.size() < 2 || !args[0].isArray() || !args[1].isArray()) {
                IsoErrors::report("JB00", "Bad argument to multiPlaySFX( )");
                return Dynamic();
            }
            return nullDefaults(&VJukebox::multiPlaySFX, {Dynamic(), Dynamic(), -1.0, 0.0})(args);
        });
}
