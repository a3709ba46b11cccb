// The sound-channel manager of the isometric engine (static): 30 effect channels (0..29) with one
// container per started effect, a repeat limit per sound, master volumes for effects and for the
// music channels 30 and 31, and a clock on the engine's per-step listeners that releases
// channels as effects expire. Composite sounds (VSound) play through multiPlaySFX, at fixed
// volumes or by their distance curves. Main thread only.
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
        // The "Jukebox" behaviour's busy channels, so neither jukebox cuts the other's effects;
        // kept for the behaviour instance of `sceneOwner` (its scene) alone.
        std::vector<bool> sceneChannels;
        const void* sceneOwner = nullptr;
    };
    static State& state();
    static void resetStatics();

    // The first call traces "Jukebox Initialized", makes the 30 marks and starts the clock; later
    // calls do nothing until reset.
    static void initialize();
    // Appends one more clock callback to the current scene's per-step listeners.
    static void enableClock();
    // Initializes again: every channel is free at once; started containers stay in the list.
    static void reset();
    // One clock tick: every container counts down; one below 0 is released.
    static void update();

    // The lowest free effect channel, or -1.
    static std::int32_t nextChannel();
    static std::int32_t channelsAvailable();
    // A new container on the lowest free channel; null when none is free (traced) or the sound's
    // containers inside their repeat window exceed maxRepeats (silent).
    static std::shared_ptr<VSoundContainer> playSFX(const Track& sound, double volume = 1, double expiry = -1,
                                                    double maxRepeats = 0);
    // All sounds or none: JB00 for unequal lists; traced when too few channels are free.
    static void multiPlaySFX(const std::vector<Track>& sounds, const std::vector<double>& volumes, double expiry = -1,
                             double maxRepeats = 0);
    static void playPairSFX(const Track& first, const Track& second, double mix, double expiry = -1,
                            double maxRepeats = 0);
    // Master volumes: effects rescale every held channel (unclamped); music sets 30 and 31.
    static void setSFXVolume(double volume);
    static void setMusicVolume(double volume);

    // ---- composite sounds ----
    // Fixed per-track volumes (one per track); nothing for a null sound or an unknown name.
    static void playVSound(const std::shared_ptr<VSound>& sound, const std::vector<double>& volumes,
                           double expiry = -1, double maxRepeats = 0);
    static void playVSoundByName(const std::string& name, const std::vector<double>& volumes, double expiry = -1,
                                 double maxRepeats = 0);
    // Every track at its curve's gain for distance / (tileSize x reach) times its volume factor;
    // nothing beyond three reaches or without tracks.
    static void distancePlay(const std::shared_ptr<VSound>& sound, double distance, double reach, double expiry = -1,
                             double maxRepeats = 0);
    // As heard by the current map's player from the grid point (x, y, z): the straight distance
    // less eight tiles, or the sector path cost when larger, at a reach of 12 tiles. Nothing
    // without a sound or a player.
    static void playToPlayer(const platform::core::Dynamic& vsound, double x, double y, double z, double expiry = -1,
                             double maxRepeats = 0);

    // ---- the channel record shared with the scene's "Jukebox" behaviour ----
    // nextChannel and channelsAvailable skip the channels the behaviour holds; the behaviour skips
    // those marked in channelsInUse. A behaviour's init claims the record (all free); marks and
    // releases of an instance that no longer owns it (the previous scene's) change nothing.
    static void claimSceneChannels(const void* owner);
    static void markSceneChannel(const void* owner, std::int32_t channel, bool busy);
    static void releaseSceneChannels(const void* owner);
    static bool sceneHolds(std::int32_t channel);
};
