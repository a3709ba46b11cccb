// The sound-channel manager of the isometric engine (static): 30 effect channels (0..29) with one
// container per started effect, a repeat limit per sound, master volumes for effects and for the
// music channels 30 and 31, and a clock on the engine's per-step listeners that releases
// channels as effects expire. Composite sounds (VSound) play through multiPlaySFX, at fixed
// volumes or by their distance curves. The scene behaviour "Jukebox" plays on the same engine
// channels: it enters the channels it holds in the record below and skips the ones this class
// holds, so neither cuts the other's sounds. Main thread only.
#pragma once

#include "platform/core/Dynamic.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::models {
class Sound;
}
class VSound;
class VSoundContainer;

class VJukebox {
public:
    using Track = std::shared_ptr<com::quorbel::models::Sound>;

    struct State {
        std::int32_t NUM_CHANNELS = 30;
        std::int32_t musicChannelPrimary = 30;
        std::int32_t musicChannelSecondary = 31;
        // Every container still holding a channel, in start order.
        std::vector<std::shared_ptr<VSoundContainer>> channels;
        // One mark per effect channel; empty until initialize. A read past the end is free.
        std::vector<bool> channelsInUse;
        double masterSFXVolume = 1;
        double masterMusicVolume = 1;
        bool initialized = false;

        // The one clock callable: enableClock adds this very one, so a list that holds it
        // already is left alone (two entries would tick twice a step).
        platform::core::Dynamic clock;
        // Channels 0..31 the "Jukebox" behaviour holds, one bit each, and the per-step listener
        // list of the scene they were claimed in: a scene load ends the behaviour and so the
        // record, also when the next scene has no behaviour to clear it.
        std::uint32_t behaviourChannels = 0;
        std::weak_ptr<platform::core::DynamicArray> behaviourScene;
        // update's copy of `channels` and distancePlay's audible tracks, kept so that a busy
        // room's steps do not allocate.
        std::vector<std::shared_ptr<VSoundContainer>> tickScratch;
        std::vector<Track> playTracks;
        std::vector<double> playVolumes;
    };
    static State& state();
    static void resetStatics();

    // The first call traces "Jukebox Initialized", makes the 30 marks and starts the clock; later
    // calls do nothing until reset.
    static void initialize();
    // Adds the clock callback to the current scene's per-step listeners unless they hold it.
    static void enableClock();
    // Initializes again: every channel is free at once; started containers stay in the list.
    static void reset();
    // One clock tick: every container counts down; one below 0 is released.
    static void update();

    // The lowest effect channel that neither a container nor the behaviour holds, or -1.
    static std::int32_t nextChannel();
    static std::int32_t channelsAvailable();
    // A new container on the lowest free channel; null when none is free (traced) or the sound's
    // containers inside their repeat window exceed maxRepeats (silent).
    static std::shared_ptr<VSoundContainer> playSFX(const Track& sound, double volume = 1, double expiry = -1,
                                                    double maxRepeats = 0);
    // All sounds or none: JB00 for unequal lists; traced when too few channels are free. True when
    // the group was started (a single sound may still be refused by its repeat limit).
    static bool multiPlaySFX(const std::vector<Track>& sounds, const std::vector<double>& volumes, double expiry = -1,
                             double maxRepeats = 0);
    static void playPairSFX(const Track& first, const Track& second, double mix, double expiry = -1,
                            double maxRepeats = 0);
    // Master volumes: effects rescale every held channel, clamped to 0..1 (0 under "SFX Mute");
    // music sets 30 and 31.
    static void setSFXVolume(double volume);
    static void setMusicVolume(double volume);

    // The volume a channel is given: clamped to 0..1, NaN 0.
    static double channelVolume(double volume);
    // The game attribute "SFX Mute": effects of either jukebox start at volume 0 while it holds.
    static bool sfxMuted();

    // ---- the "Jukebox" behaviour's channels ----
    // It claims a channel when it starts an effect there and releases it when the entry leaves;
    // its init clears them all. Channels outside 0..31 are ignored.
    static void claimBehaviourChannel(std::int32_t channel);
    static void releaseBehaviourChannel(std::int32_t channel);
    static void clearBehaviourChannels();
    // Whether the behaviour holds the channel (in the current scene).
    static bool behaviourHolds(std::int32_t channel);
    // Whether one of this class's containers holds the channel: the behaviour skips such a one.
    static bool jukeboxHolds(std::int32_t channel);

    // ---- composite sounds ----
    // Fixed per-track volumes (one per track); nothing for a null sound or an unknown name.
    static void playVSound(const std::shared_ptr<VSound>& sound, const std::vector<double>& volumes,
                           double expiry = -1, double maxRepeats = 0);
    static void playVSoundByName(const std::string& name, const std::vector<double>& volumes, double expiry = -1,
                                 double maxRepeats = 0);
    // Every track at its curve's gain for distance / (tileSize x reach) times its volume factor;
    // tracks of volume 0 are left out, so a far play holds no channel and no repeat window.
    // Nothing beyond three reaches, without tracks, without a sound or a map, for a tile size or
    // reach not above 0 or a distance that is not finite.
    static void distancePlay(const std::shared_ptr<VSound>& sound, double distance, double reach, double expiry = -1,
                             double maxRepeats = 0);
    // As heard by the current map's player from the grid point (x, y, z): the straight distance
    // less eight tiles, or the sector path cost when larger, at a reach of 12 tiles. Nothing
    // without a sound or a player. A point off the map has no sector (looked up without a report).
    static void playToPlayer(const platform::core::Dynamic& vsound, double x, double y, double z, double expiry = -1,
                             double maxRepeats = 0);

};
