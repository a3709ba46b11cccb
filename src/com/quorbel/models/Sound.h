// A sound resource: an effect, decoded whole while its atlas is active, or music, streamed from
// its file from the first play on. The engine's channels (SoundChannel) start its playbacks and
// watch their end; the sound itself only hands playbacks out. SoundReader builds it from its
// record; composite sounds of the game make their own (ID -1, `src` set by them).
#pragma once

#include "com/quorbel/models/Resource.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/core/Dynamic.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace com::quorbel::models {

class Sound : public Resource {
public:
    // Loads at once only for an atlas above 0 that is active: effects of atlas 0 or below load
    // with their atlas (Data::loadAtlas) or by an explicit loadGraphics. `ext` is ignored: every
    // file is "ogg".
    Sound(int ID, std::string name, bool streaming, bool looping, double panning, double volume,
          std::string ext, int atlasID);

    // Effect: decodes its file anew into `src` on every call (traced with the path when that
    // gives nothing). Music: nothing.
    void loadGraphics() override;
    // Effect: stops the channels playing it, closes and drops `src`. Music keeps its stream.
    void unloadGraphics() override;

    // A new stream over the music file; null (traced with the path) when it cannot be opened.
    std::shared_ptr<platform::audio::Sound> getStreamingSource();
    // Plays once from `position` ms (absent: 0). The channel number is not used. Without a source
    // it traces "Trying to play uninitialized sound: <name> - <ID>" and gives null.
    std::shared_ptr<platform::audio::SoundChannel> play(std::optional<int> channelNum = std::nullopt,
                                                        std::optional<double> position = std::nullopt);
    // The same with a repeat count of 100000000 (the channels loop by restarting instead).
    std::shared_ptr<platform::audio::SoundChannel> loop(std::optional<int> channelNum = std::nullopt,
                                                        std::optional<double> position = std::nullopt);
    // Stops every channel of the running engine whose current source is this sound's `src`.
    void stopInstances();

    // "assets/sfx/sound-<ID>.ogg" and "assets/music/sound-<ID>.ogg".
    std::string effectPath() const;
    std::string musicPath() const;

    static constexpr int LOOP_COUNT = 100000000;

    bool streaming;
    bool looping;   // the record's flag; the channel decides how a sound plays
    double panning; // the record's value, unscaled (50 stays 50)
    double volume;  // overwritten by the channel that starts it: its volume × masterVolume
    std::string ext;
    std::shared_ptr<platform::audio::Sound> src;

private:
    std::shared_ptr<platform::audio::SoundChannel> start(int loops, std::optional<double> position);
};

using SoundPtr = std::shared_ptr<Sound>;

// A script call's start position, for the sounds and their channels alike: a missing or null
// argument is absent; anything else is read as a number.
std::optional<double> optionalNumber(const platform::core::DynamicArray& args, std::size_t i);

}  // namespace com::quorbel::models
