// Sections: helpers · construction and init · channels and the playlist · effects · music · muting ·
// registration
#include "scripts/iso/Design_406_406_Jukebox2.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Sound.h"
#include "com/quorbel/models/SoundChannel.h"
#include "com/quorbel/utils/motion/TweenManager.h"
#include "isometric/core/ByNameCall.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/world/IsometricActor.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <cmath>

namespace scripts {

using com::quorbel::behavior::Script;
using com::quorbel::models::Actor;
using com::quorbel::models::Sound;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// --- helpers ---

namespace {

const std::string NAME = "Jukebox";
// Bounds the valid music channels and the loops of the mute controls. It is one more than
// EFFECT_CHANNELS, so the search for a free effect channel does not reach channel 31.
constexpr std::int32_t ENGINE_CHANNELS = 32;
constexpr std::int32_t FOOTSTEP_SOUND = 801;

// Playlist entry positions.
enum Entry : std::size_t { SOUND = 0, NO_REPEAT_MS = 1, PLAY_MS = 2, CHANNEL = 3 };

// Whether the track on the channel was faded out (the title's, when the game began): it plays on
// silent, and lifting it would bring that scene's music into one that has none.
bool fadedOut(std::int32_t channel) {
    const auto* e = Script::engine();
    // The sign is tested before the cast to an unsigned index. A channel that does not exist
    // counts as not faded out, and so does one without a current sound.
    if (!e || !e->channels || channel < 0 || static_cast<std::size_t>(channel) >= e->channels->size()) return false;
    const auto& ch = e->channels->items[static_cast<std::size_t>(channel)];
    return ch && ch->currentSound && ch->fadedOut;
}

// The music channel's volume under "Music Mute" (given): 0 when muted or faded out, else 1.
double musicVolume(bool muted, std::int32_t channel) { return muted || fadedOut(channel) ? 0 : 1; }

// Ends a fade still running on the channel where its volume now stands. A mute pressed while the
// title's tune faded out set the volume to 0, and the fade's next step raised it again: the tune
// went on fading, heard, for the rest of its second and a half.
void endFade(std::int32_t channel) {
    const auto* e = Script::engine();
    if (!e || !e->channels || channel < 0 || static_cast<std::size_t>(channel) >= e->channels->size()) return;
    if (const auto& ch = e->channels->items[static_cast<std::size_t>(channel)]) {
        com::quorbel::utils::motion::TweenManager::cancel(ch->tweenVolume);
    }
}

// Null becomes the text "null", so tracks can be compared as text without a null test, and two
// null values compare equal.
std::string textOf(const Dynamic& value) { return value.isNull() ? std::string("null") : value.toString(); }
std::string textOf(const Design_406_406_Jukebox2::SoundPtr& sound) {
    return sound ? sound->toString() : std::string("null");
}

bool attributeFlag(const char* name) { return Script::asBoolean(Script::getGameAttribute(name)); }

// Message arguments: a value that is not a sound (or an actor) is null, a missing or null number 0.
Design_406_406_Jukebox2::SoundPtr soundArg(const DynamicArray& args, std::size_t i) {
    return i < args.size() ? args[i].getObjectAs<Sound>() : nullptr;
}
double numberArg(const DynamicArray& args, std::size_t i) {
    return i < args.size() && !args[i].isNull() ? Script::asNumber(args[i]) : 0.0;
}

// The facade's grid position of the actor on that axis, or the isometric actor's own before the
// facade registers it.
double gridPosition(std::int32_t axis, const std::shared_ptr<Actor>& actor) {
    // The result is read only when the call by name succeeded. Otherwise the switch below answers,
    // taking any axis other than 0 and 1 as z.
    Dynamic result;
    if (isometric_fields::callStaticByName("OrvintEngine", "gridActorPosition", {Dynamic(axis), Dynamic(actor)},
                                           &result)) {
        return result.numberOrZero();
    }
    switch (axis) {
        case 0: return IsometricActor::gridActorX(actor);
        case 1: return IsometricActor::gridActorY(actor);
        default: return IsometricActor::gridActorZ(actor);
    }
}

// The script's callables hold it weakly: the engine's lists must not keep a scene's script alive.
template <class F>
Dynamic bound(const std::shared_ptr<Design_406_406_Jukebox2>& self, F fn) {
    std::weak_ptr<Design_406_406_Jukebox2> weak = self;
    return Dynamic::function([weak, fn](DynamicArray& args) {
        // The locked pointer owns the script for the length of the call, so it cannot be destroyed
        // while fn runs.
        if (auto me = weak.lock()) fn(*me, args);
        return Dynamic();
    });
}

}  // namespace

// --- construction and init ---

Design_406_406_Jukebox2::Design_406_406_Jukebox2(std::int32_t unused, com::quorbel::Engine* engine)
    : SceneScript(unused, engine) {
    // Built once and shared by all instances. Each second name must stay equal to a field name in
    // the registration at the end of the file.
    static const std::pair<const char*, const char*> NAMES[] = {
        {"SFX Playlist", "_SFXPlaylist"},   {"No Repeat Delay", "_NoRepeatDelay"},
        {"Music Channel", "_MusicChannel"}, {"Autoplay Track", "_AutoplayTrack"},
        {"Play Track on Scene Load", "_PlayTrackonSceneLoad"},
        {"Last Track", "_LastTrack"},       {"Track Requested", "_TrackRequested"},
        {"Refresh Track Rate", "_RefreshTrackRate"},
        {"Force Restart", "_ForceRestart"}, {"Use Backup Track", "_UseBackupTrack"},
        {"Backup Track", "_BackupTrack"},   {"Using Backup Track", "_UsingBackupTrack"},
        {"Loop Music", "_LoopMusic"},       {"rnd", "_rnd"},
        {"Loop Once", "_LoopOnce"},         {"Master Volume", "_MasterVolume"},
        {"Distance", "_Distance"},          {"Distance Multiplier", "_DistanceMultiplier"},
        {"Player", "_Player"},              {"Sound Data", "_SoundData"},
        {"ch", "_ch"},                      {"Channels", "_Channels"},
        {"y", "_y"},                        {"x", "_x"},
        {"z", "_z"},                        {"level", "_level"},
    };
    for (const auto& [display, field] : NAMES) nameMap[display] = field;
}

void Design_406_406_Jukebox2::init() {
    // A percentage: the effect blocks divide it by 100, so 100 gives volume 1. Any value the field
    // held before init is overwritten.
    _MasterVolume = 100;
    _SFXPlaylist = Dynamic::array();
    _Channels = Dynamic::array(DynamicArray(EFFECT_CHANNELS, Dynamic(false)));
    // A new scene starts with every mark free, also in the record VJukebox skips.
    VJukebox::clearBehaviourChannels();
    // Written as a negated range test so that NaN, which fails both comparisons, is caught too. A
    // fraction such as 30.5 passes and is floored to 30 by musicChannel.
    if (!(_MusicChannel >= 0 && _MusicChannel < ENGINE_CHANNELS)) {
        TRACE(NAME + ": \"Music Channel\" " + platform::core::numberToString(_MusicChannel) +
              " is outside 0..31; channel 31 is used.");
        _MusicChannel = ENGINE_CHANNELS - 1;
    }
    const std::int32_t music = musicChannel();
    // Position 0 is taken as "no track is playing". This must come before "Current Track" is read
    // further down, because the text "restart" then stands in place of the name of a track that
    // has ended.
    if (Script::getPositionForChannel(music) == 0) Script::setGameAttribute("Current Track", Dynamic("restart"));

    auto self = std::static_pointer_cast<Design_406_406_Jukebox2>(shared_from_this());
    if (_LoopMusic) {
        // After a fade the channel stays at volume 0: the track would play silent without this.
        Script::setVolumeForChannel(attributeFlag("Music Mute") ? 0 : 1, music);
        const auto track = _AutoplayTrack.getObjectAs<Sound>();
        // With "Loop Once" the track is played a single time; otherwise it loops.
        if (_LoopOnce) {
            Script::playSoundOnChannel(track, music);
        } else {
            Script::loopSoundOnChannel(track, music);
        }
    } else {
        // This branch starts no sound. It only notes whether the track named in "Current Track" is
        // one of this scene's two, so that CheckTrack later acts on its end. If both tracks have
        // the same text, the backup counts as the one in use.
        if (_PlayTrackonSceneLoad) {
            const std::string current = textOf(Script::getGameAttribute("Current Track"));
            const bool backup = current == textOf(_BackupTrack);
            if (current == textOf(_AutoplayTrack) || backup) {
                _TrackRequested = true;
                _LastTrack = _AutoplayTrack;
                _UsingBackupTrack = backup;
            }
        }
        // The rate is in seconds and the timer takes whole milliseconds: the default 3 gives 3000.
        // A rate of 0 or below sets up no check at all.
        if (_RefreshTrackRate > 0) {
            runPeriodically(std::trunc(1000 * _RefreshTrackRate), Dynamic::function([](DynamicArray&) {
                                // The check is said to the scene by name, so this callable
                                // captures nothing and needs no weak pointer.
                                Script::sayToScene(NAME, "_customEvent_CheckTrack", Dynamic::array());
                                return Dynamic();
                            }));
        }
    }
    // A "Loop Music" scene keeps its mutes and its effect clock: without them its effects never
    // freed a channel and the controls did nothing.
    addKeyStateListener("Mute Music", bound(self, [](Design_406_406_Jukebox2& me, DynamicArray& args) {
                            // The first argument is the pressed state; a call without arguments
                            // counts as not pressed.
                            me.muteMusicPressed(!args.empty() && args[0].asBoolean());
                        }));
    addKeyStateListener("Mute SFX", bound(self, [](Design_406_406_Jukebox2& me, DynamicArray& args) {
                            me.muteSFXPressed(!args.empty() && args[0].asBoolean());
                        }));
    // The period must stay the same CLOCK_MS that clockTick subtracts, or entries would age at the
    // wrong speed. While the behaviour is disabled no tick runs, so windows and play times stand
    // still and their channels stay marked.
    runPeriodically(CLOCK_MS, bound(self, [](Design_406_406_Jukebox2& me, DynamicArray&) {
                        if (me.enabled()) me.clockTick();
                    }));
}

void Design_406_406_Jukebox2::forwardMessage(const std::string&) {}

bool Design_406_406_Jukebox2::enabled() const {
    const auto behavior = getWrapper();
    // Without a wrapper the script counts as enabled.
    return !behavior || behavior->enabled;
}

std::int32_t Design_406_406_Jukebox2::musicChannel() const {
    // The range is tested again here because the field is registered by name and may change after
    // init. Callers can therefore use the result as a channel number without a test of their own.
    if (!(_MusicChannel >= 0 && _MusicChannel < ENGINE_CHANNELS)) return ENGINE_CHANNELS - 1;
    return static_cast<std::int32_t>(std::floor(_MusicChannel));
}

// --- channels and the playlist ---

bool Design_406_406_Jukebox2::channelMarked(std::int32_t channel) const {
    // A missing list or a channel outside it reads as free.
    const auto marks = _Channels.getArray();
    return marks && channel >= 0 && static_cast<std::size_t>(channel) < marks->size() &&
           (*marks)[static_cast<std::size_t>(channel)].asBoolean();
}

// Keeps two records in step: this script's own marks and the one VJukebox consults. Changing only
// one of them would let the two players disagree about which channels are taken.
void Design_406_406_Jukebox2::markChannel(std::int32_t channel, bool busy) {
    if (const auto marks = _Channels.getArray(); marks && channel >= 0 && static_cast<std::size_t>(channel) < marks->size()) {
        (*marks)[static_cast<std::size_t>(channel)] = Dynamic(busy);
    }
    if (busy) {
        VJukebox::claimBehaviourChannel(channel);
    } else {
        VJukebox::releaseBehaviourChannel(channel);
    }
}

// Returns the lowest channel that is neither marked here nor held by VJukebox, or -1 when there is
// none. With 0 and 1 marked and 2 held by VJukebox, the answer is 3. It reserves nothing: the
// channel is taken only when start marks it.
double Design_406_406_Jukebox2::_customBlock_jb_next_channel() {
    const auto list = _SFXPlaylist.getArray();
    // Each started effect adds one playlist entry, so 31 entries mean that no channel is left and
    // the search can be skipped.
    if (list && list->size() > EFFECT_CHANNELS - 1) return -1;
    for (std::int32_t c = 0; c < EFFECT_CHANNELS; ++c) {
        if (!channelMarked(c) && !VJukebox::jukeboxHolds(c)) return c;
    }
    return -1;
}

// Refuses a sound while a playlist entry for the same Sound object has window time left. A delay
// of 0.25 s is stored as 250 ms and reaches 0 on the fifth tick, after which the sound may start
// again. The window lives in the entry, so it also ends when the entry leaves the playlist.
bool Design_406_406_Jukebox2::_customBlock_check_can_play(const SoundPtr& sound) {
    const auto list = _SFXPlaylist.getArray();
    if (!list) return true;
    for (const Dynamic& entry : *list) {
        const auto e = entry.getArray();
        // Entries too short to hold a window are passed over, since scripts can reach the playlist
        // field by name.
        if (!e || e->size() <= NO_REPEAT_MS) continue;
        if ((*e)[SOUND].getObjectAs<Sound>() == sound && (*e)[NO_REPEAT_MS].numberOrZero() > 0) return false;
    }
    return true;
}

bool Design_406_406_Jukebox2::mayStart(const SoundPtr& sound) {
    // The channel found is left in _ch, where start picks it up; -1 means none.
    _ch = _customBlock_jb_next_channel();
    // The free-channel test comes first: a repeat while every channel is busy is logged too.
    if (_ch < 0) {
        TRACE("No available channels for SFX " + textOf(sound));
        return false;
    }
    return _customBlock_check_can_play(sound);
}

// Call this only directly after mayStart returned true, because it uses the channel left in _ch
// without testing it. The delay is in seconds and the volume is a fraction where 1 is full.
void Design_406_406_Jukebox2::start(const SoundPtr& sound, double delay, double volume) {
    const auto channel = static_cast<std::int32_t>(_ch);
    // Under "SFX Mute" the effect starts silent but holds its channel and window as usual.
    Script::setVolumeForChannel(attributeFlag("SFX Mute") ? 0 : volume, channel);
    Script::playSoundOnChannel(sound, channel);
    // The order must match the Entry positions: sound, window in milliseconds, play time, channel.
    // The delay is converted here, so 0.5 s is stored as 500. The clock counts the sound's length
    // down in milliseconds as well.
    _SoundData = Dynamic::array({Dynamic(sound), Dynamic(1000 * delay), Dynamic(Script::getSoundLength(sound)),
                                 Dynamic(_ch)});
    // Replaces a playlist field that no longer holds an array, so the push below has a list to add
    // to.
    if (!_SFXPlaylist.isArray()) _SFXPlaylist = Dynamic::array();
    _SFXPlaylist.push(_SoundData);
    markChannel(channel, true);
}

void Design_406_406_Jukebox2::clockTick() {
    const auto list = _SFXPlaylist.getArray();
    if (!list) return;
    // Only the entry at hand can leave during the walk, so each entry of the tick's start is aged
    // exactly once, and nothing is copied.
    std::size_t i = 0;
    while (i < list->size()) {
        const auto e = (*list)[i].getArray();
        // An entry without all four values is neither aged nor removed, but the index must still
        // advance or the loop would not end.
        if (!e || e->size() <= CHANNEL) {
            ++i;
            continue;
        }
        (*e)[NO_REPEAT_MS] = Dynamic((*e)[NO_REPEAT_MS].numberOrZero() - CLOCK_MS);
        const double left = (*e)[PLAY_MS].numberOrZero() - CLOCK_MS;
        (*e)[PLAY_MS] = Dynamic(left);
        // The test is strictly below 0, so an effect of 100 ms goes 50, 0, -50 and gives up its
        // channel on the third tick, not the second.
        if (left < 0) {
            // The channel is read out before the entry is erased. The erase moves the next entry
            // to index i, which is why i does not advance in this branch.
            const double channel = std::floor((*e)[CHANNEL].numberOrZero());
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            markChannel(platform::core::truncTo<std::int32_t>(channel), false);
        } else {
            ++i;
        }
    }
}

// --- effects ---

void Design_406_406_Jukebox2::_customBlock_jb2_playsfx(const SoundPtr& sound) {
    if (mayStart(sound)) start(sound, _NoRepeatDelay, _MasterVolume / 100);
}

// Same as jb2_playsfx, except that the caller gives the no-repeat window in seconds instead of
// taking "No Repeat Delay".
void Design_406_406_Jukebox2::_customBlock_play_sfx2(const SoundPtr& sound, double delay) {
    if (mayStart(sound)) start(sound, delay, _MasterVolume / 100);
}

void Design_406_406_Jukebox2::_customBlock_jb_sfx_distance2(const SoundPtr& sound, double delay, double x1, double y1,
                                                            double z1, double x2, double y2, double z2) {
    // Tested first, so a refused effect leaves _Distance as it was.
    if (!mayStart(sound)) return;
    _Distance = std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2) + (z1 - z2) * (z1 - z2));
    // Works on a scale of 0 to 100 that is divided down when the effect starts. With master volume
    // 100, multiplier 0.2604 and distance 100, this is 100 - 26.04 = 73.96, so the effect plays at
    // 0.7396. From a distance of about 384 it falls to 0 or below and is clamped; the effect then
    // starts silent but still holds its channel and window.
    const double v = (_MasterVolume / 100) * (100 - _Distance * _DistanceMultiplier);
    // No upper clamp: a negative multiplier makes a near effect louder than full.
    start(sound, delay, v < 0 ? 0 : v / 100);
}

// Looks the player up afresh on each call and refreshes _Player, which becomes null when none is
// found. On false the three outputs are left untouched, so callers must not use them.
bool Design_406_406_Jukebox2::playerPosition(double& x, double& y, double& z) {
    const auto player = Script::getValueForScene("General Game Manager", "_Player").getObjectAs<Actor>();
    _Player = player ? Dynamic(player) : Dynamic();
    if (!player || !player->isAlive()) return false;
    x = gridPosition(0, player);
    y = gridPosition(1, player);
    z = gridPosition(2, player);
    return true;
}

void Design_406_406_Jukebox2::_customBlock_jb_distancesfx3(const SoundPtr& sound, double delay, double x, double y,
                                                           double z) {
    // Without a living player there is nothing to measure from, so the effect is dropped before a
    // channel is even looked for.
    double px = 0, py = 0, pz = 0;
    if (playerPosition(px, py, pz)) _customBlock_jb_sfx_distance2(sound, delay, x, y, z, px, py, pz);
}

void Design_406_406_Jukebox2::_customBlock_jb_playsfx4(const SoundPtr& sound, double delay, const Dyn& source) {
    const auto actor = source.getObjectAs<Actor>();
    double px = 0, py = 0, pz = 0;
    // The source is tested first: if it is not an actor, the player is not looked up and _Player
    // keeps its value.
    if (!actor || !playerPosition(px, py, pz)) return;
    if (IsometricActor::isIsometric(actor)) {
        _x = gridPosition(0, actor);
        _y = gridPosition(1, actor);
        _z = gridPosition(2, actor);
    } else {
        // A plain actor of a scene whose levels lie side by side, one grid width each.
        const auto& iso = OrvintIsometric::state();
        const double width = iso.gridWidth;
        const double sceneX = actor->getX(true);
        _y = actor->getY(true);
        // With a grid width of 640, a scene x of 1500 gives level 2, z of two tile depths and x =
        // 1500 - 1280 = 220. The floor keeps x inside the grid on the negative side too: -10 gives
        // level -1 and x 630. A width of 0 would divide by zero, so the level is then 0 and x
        // stays the scene x.
        _level = width > 0 ? std::floor(sceneX / width) : 0;
        _z = iso.tileDepth * _level;
        // Needs the level computed above, so the order of these lines matters.
        _x = sceneX - width * _level;
    }
    _customBlock_jb_sfx_distance2(sound, delay, _x, _y, _z, px, py, pz);
}

void Design_406_406_Jukebox2::_customEvent_SFX_playerwalk() {
    // The half-second window limits how often steps sound: 500 ms take ten ticks to run out, so
    // walk events that arrive sooner are ignored while the entry is still listed.
    _customBlock_play_sfx2(Script::getSound(FOOTSTEP_SOUND), 0.5);
}

// --- music ---

void Design_406_406_Jukebox2::_customBlock_jb2_playmusic(const SoundPtr&) {}

void Design_406_406_Jukebox2::_customBlock_jb2_fademusic(double time) {
    Script::fadeOutSoundOnChannel(musicChannel(), time);
}

// Said by the timer from init. It acts only when a track was requested and the music channel
// stands at position 0, which is taken as the track having ended. It starts nothing itself: it
// either switches the backup flag over or writes "restart" into "Current Track".
void Design_406_406_Jukebox2::_customEvent_CheckTrack() {
    if (!_TrackRequested || Script::getPositionForChannel(musicChannel()) != 0) return;
    if (_UseBackupTrack) {
        _UsingBackupTrack = !_UsingBackupTrack;
    } else {
        Script::setGameAttribute("Current Track", Dynamic("restart"));
    }
}

// Starts no sound. It makes sure "Current Track" says "restart" when the music channel stands at
// position 0, and otherwise only logs the position.
void Design_406_406_Jukebox2::_customEvent_KetmurTrack() {
    TRACE(std::string("KetmurTrack"));
    const double position = Script::getPositionForChannel(musicChannel());
    if (position == 0 || textOf(Script::getGameAttribute("Current Track")) == "restart") {
        TRACE(std::string("restart"));
        Script::setGameAttribute("Current Track", Dynamic("restart"));
    } else {
        TRACE(Dynamic(position));
    }
}

// --- muting ---

void Design_406_406_Jukebox2::muteMusicPressed(bool pressed) {
    // The listener also hears the key's release, which must not toggle the mute back.
    if (!pressed || !enabled()) return;
    const bool muted = !attributeFlag("Music Mute");
    Script::setGameAttribute("Music Mute", Dynamic(muted));
    // Only muting ends a fade. When the mute is lifted, musicVolume still gives 0 for a track that
    // was faded out, so it stays silent.
    if (muted) endFade(musicChannel());
    Script::setVolumeForChannel(musicVolume(muted, musicChannel()), musicChannel());
}

void Design_406_406_Jukebox2::muteSFXPressed(bool pressed) {
    if (!pressed || !enabled()) return;
    const bool muted = !attributeFlag("SFX Mute");
    Script::setGameAttribute("SFX Mute", Dynamic(muted));
    const std::int32_t music = musicChannel();
    // Runs over all 32 channels rather than the effect channels alone, so channel 31 is covered
    // when the music has been given a lower one. The music channel is left out because it has its
    // own mute.
    for (std::int32_t c = 0; c < ENGINE_CHANNELS; ++c) {
        if (c != music) Script::setVolumeForChannel(muted ? 0 : 1, c);
    }
}

// Applies the two stored mute states to the channels again without toggling them. It stops no
// sound, and the playlist and the channel marks stay as they are.
void Design_406_406_Jukebox2::_customEvent_JukeboxReset() {
    const std::int32_t music = musicChannel();
    Script::setVolumeForChannel(musicVolume(attributeFlag("Music Mute"), music), music);
    const double effects = attributeFlag("SFX Mute") ? 0 : 1;
    for (std::int32_t c = 0; c < ENGINE_CHANNELS; ++c) {
        if (c != music) Script::setVolumeForChannel(effects, c);
    }
}

}  // namespace scripts

// --- registration ---

using scripts::Design_406_406_Jukebox2;

ORVINT_REGISTER_CLASS(Design_406_406_Jukebox2, "scripts.Design_406_406_Jukebox2",
                      com::quorbel::behavior::SceneScript) {
    using J = Design_406_406_Jukebox2;
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    // init calls shared_from_this, so the object must be owned by a shared pointer from the start,
    // as make_shared ensures.
    c.factory([](DynamicArray&) { return std::make_shared<J>(0, nullptr); });
    // These strings are what the constructor's name map points to, so a renamed field has to
    // change in both places.
    c.field("_SFXPlaylist", &J::_SFXPlaylist)
        .field("_NoRepeatDelay", &J::_NoRepeatDelay)
        .field("_MusicChannel", &J::_MusicChannel)
        .field("_AutoplayTrack", &J::_AutoplayTrack)
        .field("_PlayTrackonSceneLoad", &J::_PlayTrackonSceneLoad)
        .field("_LastTrack", &J::_LastTrack)
        .field("_TrackRequested", &J::_TrackRequested)
        .field("_RefreshTrackRate", &J::_RefreshTrackRate)
        .field("_ForceRestart", &J::_ForceRestart)
        .field("_UseBackupTrack", &J::_UseBackupTrack)
        .field("_BackupTrack", &J::_BackupTrack)
        .field("_UsingBackupTrack", &J::_UsingBackupTrack)
        .field("_LoopMusic", &J::_LoopMusic)
        .field("_rnd", &J::_rnd)
        .field("_LoopOnce", &J::_LoopOnce)
        .field("_MasterVolume", &J::_MasterVolume)
        .field("_Distance", &J::_Distance)
        .field("_DistanceMultiplier", &J::_DistanceMultiplier)
        .field("_Player", &J::_Player)
        .field("_SoundData", &J::_SoundData)
        .field("_ch", &J::_ch)
        .field("_Channels", &J::_Channels)
        .field("_y", &J::_y)
        .field("_x", &J::_x)
        .field("_z", &J::_z)
        .field("_level", &J::_level);
    // Every block and event takes its arguments as the scripts say them, each converted alone.
    using scripts::numberArg;
    using scripts::soundArg;
    // The argument positions below follow the parameter order of each block. Arguments beyond
    // those read are ignored.
    c.rawMethod("_customBlock_jb2_playsfx",
                [](J& j, DynamicArray& a) {
                    j._customBlock_jb2_playsfx(soundArg(a, 0));
                    return Dynamic();
                })
        .rawMethod("_customBlock_play_sfx2",
                   [](J& j, DynamicArray& a) {
                       j._customBlock_play_sfx2(soundArg(a, 0), numberArg(a, 1));
                       return Dynamic();
                   })
        .rawMethod("_customBlock_jb_sfx_distance2",
                   [](J& j, DynamicArray& a) {
                       // Argument 0 is the sound, 1 the delay, 2 to 4 the first point and 5 to 7
                       // the second. A missing coordinate becomes 0, so a shorter call measures
                       // against the origin on that axis.
                       j._customBlock_jb_sfx_distance2(soundArg(a, 0), numberArg(a, 1), numberArg(a, 2), numberArg(a, 3),
                                                       numberArg(a, 4), numberArg(a, 5), numberArg(a, 6),
                                                       numberArg(a, 7));
                       return Dynamic();
                   })
        .rawMethod("_customBlock_jb_distancesfx3",
                   [](J& j, DynamicArray& a) {
                       j._customBlock_jb_distancesfx3(soundArg(a, 0), numberArg(a, 1), numberArg(a, 2), numberArg(a, 3),
                                                      numberArg(a, 4));
                       return Dynamic();
                   })
        .rawMethod("_customBlock_jb_playsfx4",
                   [](J& j, DynamicArray& a) {
                       // The third argument is handed on unconverted, because the block itself
                       // tests whether it is an actor. If it is absent, null is passed and nothing
                       // plays.
                       j._customBlock_jb_playsfx4(soundArg(a, 0), numberArg(a, 1), a.size() > 2 ? a[2] : Dynamic());
                       return Dynamic();
                   })
        .rawMethod("_customBlock_jb2_playmusic",
                   [](J& j, DynamicArray& a) {
                       j._customBlock_jb2_playmusic(soundArg(a, 0));
                       return Dynamic();
                   })
        .rawMethod("_customBlock_jb2_fademusic",
                   [](J& j, DynamicArray& a) {
                       j._customBlock_jb2_fademusic(numberArg(a, 0));
                       return Dynamic();
                   })
        .rawMethod("_customBlock_check_can_play",
                   [](J& j, DynamicArray& a) { return Dynamic(j._customBlock_check_can_play(soundArg(a, 0))); })
        .rawMethod("_customBlock_jb_next_channel",
                   [](J& j, DynamicArray&) { return Dynamic(j._customBlock_jb_next_channel()); })
        .method("_customEvent_CheckTrack", &J::_customEvent_CheckTrack)
        .method("_customEvent_JukeboxReset", &J::_customEvent_JukeboxReset)
        .method("_customEvent_KetmurTrack", &J::_customEvent_KetmurTrack)
        .method("_customEvent_SFX_playerwalk", &J::_customEvent_SFX_playerwalk);
}
