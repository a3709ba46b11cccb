/*
 * Hands out the engine's effect channels to sounds, sets their volumes and frees them as they
 * expire. A play ends in playSFX, which takes the lowest channel free in two records, the
 * container marks and the behaviour's bit mask, and passes it to VSoundContainer. Groups go
 * through multiPlaySFX, which first checks that there is room for all. Everything is kept in one
 * static State. Expiry depends on update being called from the engine's listener list, so a new
 * list needs enableClock again before containers count down.
 */
#include "isometric/sound/VJukebox.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Sound.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/resource/VSound.h"
#include "isometric/sound/VSoundContainer.h"
#include "platform/audio/Mixer.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>

using platform::core::Dynamic;
using platform::core::DynamicArray;
using Script = com::quorbel::behavior::Script;

namespace {

constexpr const char* VJUKEBOX_CLASS = "VJukebox";

// The engine has channels 0..31 and no more: a script that widens NUM_CHANNELS reaches no further.
constexpr std::int32_t ENGINE_CHANNELS = 32;

// A NUM_CHANNELS of 40 counts as 32 and a negative one as 0. The upper bound also keeps the scans'
// shifts within the 32 bits of the mask.
std::int32_t effectChannels() { return std::clamp(VJukebox::state().NUM_CHANNELS, 0, ENGINE_CHANNELS); }

platform::core::ArrayPtr sceneListeners() {
    com::quorbel::Engine* e = Script::engine();
    // The list's identity stands for the scene: the behaviour's record is compared with this
    // pointer. Without an engine it is null.
    return e ? e->whenUpdatedListeners.getArray() : nullptr;
}

// The behaviour's channels, empty once its scene has gone (then the record is dropped too).
std::uint32_t behaviourMask(VJukebox::State& s) {
    // A weak pointer does not keep the old scene's list alive, and once that list is gone lock()
    // gives null. A raw address could match a new list made in the same place.
    if (s.behaviourChannels != 0 && s.behaviourScene.lock() != sceneListeners()) s.behaviourChannels = 0;
    return s.behaviourChannels;
}

// One bit per effect channel either jukebox holds: the channel scans read the state once, as
// every play asks them.
std::uint32_t takenMask() {
    auto& s = VJukebox::state();
    std::uint32_t mask = behaviourMask(s);
    const std::size_t n = std::min<std::size_t>(s.channelsInUse.size(), ENGINE_CHANNELS);
    // With marks on 0, 1 and 3 and the behaviour on 2, the mask is binary 1111 and nextChannel
    // answers 4.
    for (std::size_t i = 0; i < n; ++i) mask |= std::uint32_t(s.channelsInUse[i]) << i;
    return mask;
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

// Assigned over in place, because the registration below has handed out the addresses of the
// fields.
void VJukebox::resetStatics() { state() = State{}; }

void VJukebox::initialize() {
    auto& s = state();
    // Without this return a second call would clear the marks of channels still in use.
    if (s.initialized) return;
    TRACE_CLASS(VJUKEBOX_CLASS, "Jukebox Initialized");
    // A bank widened by a script still has no mark past the engine's channels.
    s.channelsInUse.assign(static_cast<std::size_t>(effectChannels()), false);
    enableClock();
    // Set even when there was no listener list to join; the clock then starts with a later
    // enableClock.
    s.initialized = true;
}

void VJukebox::enableClock() {
    const auto listeners = sceneListeners();
    if (!listeners) return;
    auto& s = state();
    if (!s.clock.isFunction()) {
        s.clock = Dynamic::function([](DynamicArray&) {
            VJukebox::update();
            return Dynamic();
        });
    }
    if (std::any_of(listeners->begin(), listeners->end(), [&](const Dynamic& d) { return d == s.clock; })) return;
    listeners->push_back(s.clock);
}

void VJukebox::reset() {
    // With the flag cleared, initialize gets past its guard and wipes the marks. The behaviour's
    // bits are not touched, so channels it holds stay taken.
    state().initialized = false;
    initialize();
}

void VJukebox::update() {
    // A release removes its container from the list: walk a copy so that every container of the
    // tick's start is counted down exactly once.
    auto& s = state();
    auto& snapshot = s.tickScratch;
    // The copy shares ownership, so a container that done() takes out of `channels` stays alive
    // until the clear below.
    snapshot = s.channels;
    for (const auto& c : snapshot) {
        --c->repeatExpiry;
        --c->expiry;
        // Tested after the decrement: an expiry standing at 2 goes to 1, 0 and then -1, so the
        // third tick releases the container.
        if (c->expiry < 0) c->done();
    }
    // The copies go now: a released container should not outlive its tick.
    snapshot.clear();
}

std::int32_t VJukebox::nextChannel() {
    const std::uint32_t taken = takenMask();
    const std::int32_t n = effectChannels();
    for (std::int32_t i = 0; i < n; ++i) {
        if (!((taken >> i) & 1u)) return i;
    }
    return -1;
}

std::int32_t VJukebox::channelsAvailable() {
    const std::uint32_t taken = takenMask();
    const std::int32_t n = effectChannels();
    std::int32_t free = 0;
    for (std::int32_t i = 0; i < n; ++i) free += !((taken >> i) & 1u);
    return free;
}

bool VJukebox::jukeboxHolds(std::int32_t channel) {
    const auto& marks = state().channelsInUse;
    // The bounds are tested before the mark is read: ahead of initialize the marks are empty and
    // no channel counts as held.
    return channel >= 0 && static_cast<std::size_t>(channel) < marks.size() && marks[static_cast<std::size_t>(channel)];
}

// Comparisons with NaN are false, so the test `volume > 0` sends NaN to 0 along with negative
// values; 1.5 becomes 1.
double VJukebox::channelVolume(double volume) { return volume > 0 ? std::min(volume, 1.0) : 0.0; }

bool VJukebox::sfxMuted() {
    com::quorbel::Engine* e = Script::engine();
    // Without an engine nothing counts as muted. The attribute is read at each call, so no copy of
    // it can go stale.
    return e && e->getGameAttribute("SFX Mute").asBoolean();
}

// --- the behaviour's channels ---

bool VJukebox::behaviourHolds(std::int32_t channel) {
    // This check also guards the shift below, which is undefined for a negative count or one of 32
    // and more.
    if (channel < 0 || channel >= ENGINE_CHANNELS) return false;
    return (behaviourMask(state()) >> channel) & 1u;
}

void VJukebox::claimBehaviourChannel(std::int32_t channel) {
    if (channel < 0 || channel >= ENGINE_CHANNELS) return;
    auto& s = state();
    const auto scene = sceneListeners();
    // Must come before the new scene is recorded: afterwards the old scene's bits would pass for
    // claims made in this one.
    if (s.behaviourScene.lock() != scene) s.behaviourChannels = 0;
    s.behaviourScene = scene;
    s.behaviourChannels |= 1u << channel;
}

void VJukebox::releaseBehaviourChannel(std::int32_t channel) {
    if (channel < 0 || channel >= ENGINE_CHANNELS) return;
    // No scene check is needed: bits left from an earlier scene are dropped when behaviourMask
    // next reads them.
    state().behaviourChannels &= ~(1u << channel);
}

void VJukebox::clearBehaviourChannels() {
    auto& s = state();
    s.behaviourChannels = 0;
    s.behaviourScene.reset();
}

std::shared_ptr<VSoundContainer> VJukebox::playSFX(const Track& sound, double volume, double expiry,
                                                   double maxRepeats) {
    const std::int32_t channel = nextChannel();
    if (channel == -1) {
        TRACE_CLASS(VJUKEBOX_CLASS, "Could not playSFX( ) sfx " + textOf(sound) + " out of channels.");
        return nullptr;
    }
    // Repeats count whole: NaN is 0 and infinities saturate, as every number from a script.
    const std::int32_t limit = platform::core::truncTo<std::int32_t>(maxRepeats);
    std::int32_t count = 0;
    for (const auto& c : state().channels) {
        // Tracks match by object, not by file name. Copies of a VSound share their tracks and so
        // count against the same limit.
        if (c->track != sound) continue;
        if (c->repeatExpiry > 0) ++count;
        // Strictly greater, so a limit of 2 lets a third play start beside two in their window and
        // refuses a fourth. With limit 0 a single one in its window refuses. A negative limit
        // refuses as soon as a container of the same track is listed, even past its window.
        if (count > limit) return nullptr;
    }
    return VSoundContainer::start(sound, channel, volume, expiry, maxRepeats);
}

bool VJukebox::multiPlaySFX(const std::vector<Track>& sounds, const std::vector<double>& volumes, double expiry,
                            double maxRepeats) {
    if (sounds.size() != volumes.size()) {
        IsoErrors::report("JB00", "Bad argument to multiPlaySFX( )");
        return false;
    }
    // The room is checked for the whole group before the first start: four sounds with three free
    // channels start none rather than three. An empty group passes and counts as started.
    if (static_cast<std::size_t>(channelsAvailable()) < sounds.size()) {
        TRACE_CLASS(VJUKEBOX_CLASS, "Could not multiPlaySFX( ) sfxs " + listText(sounds) + " insufficient channels.");
        return false;
    }
    // The audio thread may mix between two of the starts; the tracks still begin in one frame.
    const platform::audio::Mixer::StartTogether together;
    // A null from playSFX is passed over, so a track refused by its repeat limit does not hold
    // back the ones after it.
    for (std::size_t i = 0; i < sounds.size(); ++i) playSFX(sounds[i], volumes[i], expiry, maxRepeats);
    return true;
}

void VJukebox::playPairSFX(const Track& first, const Track& second, double mix, double expiry, double maxRepeats) {
    // A mix of 0.3 plays the first at 0.3 and the second at 0.7. Outside 0..1 one of the two
    // volumes turns negative.
    multiPlaySFX({first, second}, {mix, 1 - mix}, expiry, maxRepeats);
}

void VJukebox::setSFXVolume(double volume) {
    state().masterSFXVolume = volume;
    // Under "SFX Mute" the held effects stay silent: a master change must not unmute them.
    const bool muted = sfxMuted();
    for (const auto& c : state().channels) {
        // Worked out from the container's own volume, not from the last result, so changes do not
        // add up: 0.8 goes to 0.4 at master 0.5 and back to 0.8 at master 1. Containers that count
        // as music keep their volume under the mute.
        Script::setVolumeForChannel(muted && !c->isMusic() ? 0.0 : channelVolume(c->volume * volume), c->channel);
    }
}

void VJukebox::setMusicVolume(double volume) {
    auto& s = state();
    // The master keeps the value as given, even NaN; the replacement below concerns just what the
    // channels receive.
    s.masterMusicVolume = volume;
    // Unclamped, as the music channels always were; only NaN, which would reach the mix, is 0.
    const double v = std::isnan(volume) ? 0.0 : volume;
    Script::setVolumeForChannel(v, s.musicChannelPrimary);
    Script::setVolumeForChannel(v, s.musicChannelSecondary);
}

void VJukebox::playVSound(const std::shared_ptr<VSound>& sound, const std::vector<double>& volumes, double expiry,
                          double maxRepeats) {
    if (!sound) return;
    // The volumes are used as passed: the sound's own curves and volume factors play no part here.
    // A list that does not match the tracks in length ends in the JB00 report.
    multiPlaySFX(sound->tracks, volumes, expiry, maxRepeats);
}

namespace {

// A static whose trailing arguments may be omitted or given as null: each then takes its default.
template <class Fn>
platform::core::NativeFunction nullDefaults(Fn* fn, DynamicArray defaults) {
    return [fn, defaults = std::move(defaults)](DynamicArray& args) {
        // Filled in on a copy, so the caller's array keeps its length and its nulls.
        DynamicArray filled = args;
        if (filled.size() < defaults.size()) filled.resize(defaults.size());
        for (std::size_t i = 0; i < defaults.size(); ++i) {
            // A default that is itself null leaves the argument null for the conversion below. A
            // playSFX call with just a sound becomes (sound, 1, -1, 0).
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
    // Marks, in the default lists below, an argument that has no default of its own.
    const Dynamic none;
    c.staticField("NUM_CHANNELS", &s.NUM_CHANNELS)
        .staticField("musicChannelPrimary", &s.musicChannelPrimary)
        .staticField("musicChannelSecondary", &s.musicChannelSecondary)
        .staticField("channels", &s.channels)
        .staticProperty(
            "channelsInUse",
            // Absent (null) until initialize makes the marks.
            []() -> Dynamic {
                const auto& marks = VJukebox::state().channelsInUse;
                // Marks made while NUM_CHANNELS was 0 are empty as well and also read as null.
                if (marks.empty()) return Dynamic();
                // Scripts get a copy, so writing to the array they receive frees or takes no
                // channel.
                return platform::core::toDynamic(std::vector<bool>(marks.begin(), marks.end()));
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
        .staticMethod("channelVolume", &VJukebox::channelVolume)
        .staticMethod("sfxMuted", &VJukebox::sfxMuted)
        .staticMethod("claimBehaviourChannel", &VJukebox::claimBehaviourChannel)
        .staticMethod("releaseBehaviourChannel", &VJukebox::releaseBehaviourChannel)
        .staticMethod("clearBehaviourChannels", &VJukebox::clearBehaviourChannels)
        .staticMethod("behaviourHolds", &VJukebox::behaviourHolds)
        .staticMethod("jukeboxHolds", &VJukebox::jukeboxHolds)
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
                return Dynamic(false);
            }
            // Both lists are known to be arrays here, so the defaults matter for the last two
            // arguments: a call with two becomes one with four, ending in -1 and 0.
            return nullDefaults(&VJukebox::multiPlaySFX, {Dynamic(), Dynamic(), -1.0, 0.0})(args);
        });
}
