// The scene behaviour "Jukebox": one-shot effects on the engine channels 0 to 30, each with a
// no-repeat window and a 50 ms clock that frees its channel; loudness by distance to the player;
// the music channel's track, its fade and the "Current Track" game attribute; the "Mute Music"
// and "Mute SFX" controls. Scripts reach it only by saying its blocks and events by name; the
// static VJukebox plays on the same channels and the two skip each other's (VJukebox's record).
#pragma once

#include "com/quorbel/behavior/SceneScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>
#include <string>

namespace com::quorbel::models {
class Sound;
}

namespace scripts {

class Design_406_406_Jukebox2 : public com::quorbel::behavior::SceneScript {
public:
    using Dyn = platform::core::Dynamic;
    using SoundPtr = std::shared_ptr<com::quorbel::models::Sound>;

    static constexpr std::int32_t EFFECT_CHANNELS = 31;  // channels 0 to 30
    static constexpr std::int32_t CLOCK_MS = 50;

    Design_406_406_Jukebox2(std::int32_t unused, com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    // ---- blocks ----
    void _customBlock_jb2_playsfx(const SoundPtr& sound);
    void _customBlock_play_sfx2(const SoundPtr& sound, double delay);
    void _customBlock_jb_sfx_distance2(const SoundPtr& sound, double delay, double x1, double y1, double z1, double x2,
                                       double y2, double z2);
    void _customBlock_jb_distancesfx3(const SoundPtr& sound, double delay, double x, double y, double z);
    void _customBlock_jb_playsfx4(const SoundPtr& sound, double delay, const Dyn& actor);
    void _customBlock_jb2_playmusic(const SoundPtr& sound);
    void _customBlock_jb2_fademusic(double time);
    bool _customBlock_check_can_play(const SoundPtr& sound);
    double _customBlock_jb_next_channel();

    // ---- events ----
    void _customEvent_CheckTrack();
    void _customEvent_JukeboxReset();
    void _customEvent_KetmurTrack();
    void _customEvent_SFX_playerwalk();

    // One tick of the effect clock: every entry ages 50 ms; one whose play time fell below 0
    // leaves and frees its channel.
    void clockTick();
    // The two mute controls' listeners: (pressed, released).
    void muteMusicPressed(bool pressed);
    void muteSFXPressed(bool pressed);
    // The music channel: floor of "Music Channel", 31 when that is outside 0 to 31.
    std::int32_t musicChannel() const;

    // ---- attributes (display names in the constructor's name map) ----
    Dyn _SFXPlaylist;
    double _NoRepeatDelay = 0.25;
    double _MusicChannel = 31;
    Dyn _AutoplayTrack;
    bool _PlayTrackonSceneLoad = false;
    Dyn _LastTrack;
    bool _TrackRequested = false;
    double _RefreshTrackRate = 3;
    bool _ForceRestart = false;
    bool _UseBackupTrack = false;
    Dyn _BackupTrack;
    bool _UsingBackupTrack = false;
    bool _LoopMusic = false;
    double _rnd = 0;
    bool _LoopOnce = false;
    double _MasterVolume = 0;
    double _Distance = 0;
    double _DistanceMultiplier = 0.2604;
    Dyn _Player;
    Dyn _SoundData;
    double _ch = 0;
    Dyn _Channels;
    double _y = 0;
    double _x = 0;
    double _z = 0;
    double _level = 0;

private:
    bool enabled() const;
    // Steps 1 to 3 of starting an effect: a free channel in `_ch` and no repeat inside its window.
    bool mayStart(const SoundPtr& sound);
    // Steps 5 to 7: volume, play, playlist entry, channel mark.
    void start(const SoundPtr& sound, double delay, double volume);
    void markChannel(std::int32_t channel, bool busy);
    bool channelMarked(std::int32_t channel) const;
    // The player's grid position; false without a living player.
    bool playerPosition(double& x, double& y, double& z);
};

}  // namespace scripts
