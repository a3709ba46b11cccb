// The engine's sound channels: stop() ends a playback for good, with no completion afterwards.
#include "../support/EngineTestSupport.h"
#include "com/quorbel/models/SoundChannel.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Sound.h"
#include "platform/events/Event.h"

#include <gtest/gtest.h>

namespace {

using platform::audio::Mixer;
using platform::audio::Sound;

TEST(EngineSoundChannels, EachOfTheThirtyTwoStopsWithoutACompletion) {
    Mixer& mixer = Mixer::shared();
    // The mixer is shared by the whole process, so playbacks left from an earlier test would
    // otherwise still count in playingCount() at the end.
    mixer.stopAll();
    platform::audio::PcmBuffer pcm;
    pcm.samples.assign(2 * 441, 0.25f);  // 10 ms
    auto sound = Sound::fromPcm(pcm, "tick");
    testsupport::BareEngine bare;
    ASSERT_EQ(bare.engine->channels->size(), 32u);

    int completions = 0;
    auto count = platform::events::makeListener([&](platform::events::Event&) { ++completions; });
    for (std::size_t n = 0; n < 32; ++n) {
        auto& channel = *bare.engine->channels->items[n];
        EXPECT_EQ(channel.channelNum, static_cast<std::int32_t>(n));
        channel.currentSound = sound->play();
        ASSERT_NE(channel.currentSound, nullptr);
        channel.currentSound->addEventListener(platform::events::Event::SOUND_COMPLETE, count);
    }
    // One playback left to end by itself shows that completions do get through.
    auto control = sound->play();
    control->addEventListener(platform::events::Event::SOUND_COMPLETE, count);

    std::vector<std::shared_ptr<platform::audio::SoundChannel>> stopped;
    for (std::size_t n = 0; n < 32; ++n) {
        auto& channel = *bare.engine->channels->items[n];
        // Kept because stop() sets currentSound to null, and the playback itself is needed later
        // to ask whether it still plays.
        stopped.push_back(channel.currentSound);
        channel.stop();
        EXPECT_EQ(channel.currentSound, nullptr);
        EXPECT_EQ(channel.currentClip, nullptr);
        channel.stop();  // nothing left to stop
    }
    // 4410 frames of two samples each, ten times the 441 frames of the sound, so that whatever
    // still plays reaches its end within this one mix.
    std::vector<float> out(2 * 4410);
    mixer.mix(out.data(), 4410);
    mixer.pump();
    // The 32 stopped playbacks carry the same listener as the control, so one late completion from
    // them would make this 2. The count is read only after pump().
    EXPECT_EQ(completions, 1);
    for (const auto& playback : stopped) EXPECT_FALSE(playback->isPlaying());
    EXPECT_EQ(mixer.playingCount(), 0);
}

}  // namespace
