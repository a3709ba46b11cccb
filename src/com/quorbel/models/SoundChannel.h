// One of the engine's 32 sound channels: what plays on it, and the report to the engine when it
// ends. Here what the engine's start, clean-up and sound completion use; the sound model
// completes it (playing, volume, panning).
#pragma once

#include "com/quorbel/Engine.h"
#include "platform/audio/SoundChannel.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>

namespace com::quorbel::models {

class SoundChannel : public platform::core::Object {
public:
    SoundChannel(Engine* engine, std::int32_t channelNum) : engine(engine), channelNum(channelNum) {}

    // Stops what plays, without a completion report.
    void stop() {
        if (currentSound) currentSound->stop();
        currentSound = nullptr;
        currentClip = nullptr;
    }
    // The playback ended by itself.
    void stopped() {
        if (engine) engine->soundFinished(channelNum);
    }

    static void resetStatics() {}

    Engine* engine;  // non-owning: the engine owns its channels
    std::int32_t channelNum;
    std::shared_ptr<platform::audio::SoundChannel> currentSound;
    platform::core::ObjectPtr currentClip;
};

}  // namespace com::quorbel::models
