#include "com/quorbel/models/Sound.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/SoundChannel.h"
#include "com/quorbel/utils/Assets.h"
#include "com/quorbel/utils/KeyedTable.h"
#include "platform/assets/Assets.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"

namespace com::quorbel::models {

namespace {

constexpr const char* SOUND_CLASS = "Sound";

// The media this class reads, in one place: the engine's asset access by path (a replacement the
// authoring-tool link delivered first).
struct SoundMedia {
    // Decoded anew, outside the asset cache; null when missing or not Ogg Vorbis.
    static std::shared_ptr<platform::audio::Sound> effect(const std::string& path) {
        return utils::Assets::getSound(path, false);
    }
    // The file behind an asset id; nullopt when there is none (replacements have no file).
    static std::optional<std::string> file(const std::string& path) {
        std::string file = utils::Assets::getPath(path);
        if (file.empty()) return std::nullopt;
        return file;
    }
};

}  // namespace

Sound::Sound(int ID, std::string name, bool streaming, bool looping, double panning, double volume, std::string /*ext*/,
             int atlasID)
    : Resource(ID, std::move(name), atlasID), streaming(streaming), looping(looping), panning(panning),
      volume(volume), ext("ogg") {
    // Atlas 0 and below never load here, even when such an atlas is active.
    if (this->atlasID > 0 && isAtlasActive()) loadGraphics();
}

std::string Sound::effectPath() const { return "assets/sfx/sound-" + std::to_string(ID) + "." + ext; }

std::string Sound::musicPath() const { return "assets/music/sound-" + std::to_string(ID) + "." + ext; }

void Sound::loadGraphics() {
    if (streaming) return;
    const std::string path = effectPath();
    src = SoundMedia::effect(path);
    if (!src) {
        TRACE_CLASS(SOUND_CLASS,
                    "Sound " + sID + ": no effect loaded from " + path + "; it stays silent until loaded again");
    }
}

void Sound::unloadGraphics() {
    if (streaming) return;
    if (src) {
        stopInstances();
        src->close();
    }
    src = nullptr;
}

std::shared_ptr<platform::audio::Sound> Sound::getStreamingSource() {
    const std::string id = musicPath();
    const auto file = SoundMedia::file(id);
    if (!file) {
        TRACE_CLASS(SOUND_CLASS, "Sound " + sID + ": no music file " + id);
        return nullptr;
    }
    try {
        return platform::audio::Sound::stream(*file);
    } catch (const platform::core::Error& e) {
        TRACE_CLASS(SOUND_CLASS, "Sound " + sID + ": cannot stream " + *file + ": " + e.what());
        return nullptr;
    }
}

std::shared_ptr<platform::audio::SoundChannel> Sound::start(int loops, std::optional<double> position) {
    const double startMs = position.value_or(0);
    // A stream is made once and kept; a failed one is tried again at the next play.
    if (streaming && !src) src = getStreamingSource();
    if (!src) {
        TRACE_CLASS(SOUND_CLASS, "Trying to play uninitialized sound: " + name + " - " + std::to_string(ID));
        return nullptr;
    }
    return src->play(startMs, loops);
}

std::shared_ptr<platform::audio::SoundChannel> Sound::play(std::optional<int> /*channelNum*/,
                                                           std::optional<double> position) {
    return start(0, position);
}

std::shared_ptr<platform::audio::SoundChannel> Sound::loop(std::optional<int> /*channelNum*/,
                                                           std::optional<double> position) {
    return start(LOOP_COUNT, position);
}

void Sound::stopInstances() {
    Engine* engine = Engine::state().engine;
    if (!engine || !engine->channels || !src) return;
    // A copy: stopping a channel runs no user code, but the list is the engine's.
    const auto channels = engine->channels->items;
    for (const auto& channel : channels) {
        if (channel && channel->currentSource == src) channel->stopSound();
    }
}

std::optional<double> optionalNumber(const platform::core::DynamicArray& args, std::size_t i) {
    if (i >= args.size() || args[i].isNull()) return std::nullopt;
    return args[i].numberOrZero();
}

}  // namespace com::quorbel::models

using com::quorbel::models::optionalNumber;
using com::quorbel::models::Resource;
using com::quorbel::models::Sound;
using platform::core::Dynamic;
using platform::core::DynamicArray;

ORVINT_REGISTER_CLASS(Sound, "com.quorbel.models.Sound", Resource) {
    c.constructor<int, std::string, bool, bool, double, double, std::string, int>()
        .field("streaming", &Sound::streaming)
        .field("looping", &Sound::looping)
        .field("panning", &Sound::panning)
        .field("volume", &Sound::volume)
        .field("ext", &Sound::ext)
        .field("src", &Sound::src)
        .method("loadGraphics", &Sound::loadGraphics)
        .method("unloadGraphics", &Sound::unloadGraphics)
        .method("getStreamingSource", &Sound::getStreamingSource)
        .rawMethod("play",
                   [](Sound& self, DynamicArray& args) {
                       return Dynamic(self.play(std::nullopt, optionalNumber(args, 1)));
                   })
        .rawMethod("loop",
                   [](Sound& self, DynamicArray& args) {
                       return Dynamic(self.loop(std::nullopt, optionalNumber(args, 1)));
                   })
        .method("stopInstances", &Sound::stopInstances);
}
