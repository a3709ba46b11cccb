#include "platform/audio/Mixer.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"

#include "Tones.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::audio::Mixer;
using platform::audio::Sound;
using platform::audio::SoundChannel;
using platform::events::Event;
using platform::events::makeListener;

namespace {

class Streaming : public tones::MixerTest {
protected:
    std::string file(const std::string& name, int frames, int rate, std::vector<float> amps = {0.4f, 0.2f}) {
        const int ch = static_cast<int>(amps.size());
        return temp(name, tones::ogg(tones::sine(441, frames, rate, amps), ch, rate));
    }
    std::vector<float> playAndPull(const std::shared_ptr<Sound>& s, int frames, double start = 0, int loops = 0) {
        Mixer::shared().stopAll();
        auto ch = s->play(start, loops);
        EXPECT_NE(ch, nullptr);
        return tones::pull(frames);
    }
};

}  // namespace

TEST_F(Streaming, StreamSoundsLikeTheWholeDecode) {
    auto path = file("music.ogg", 30000, RATE);
    auto streamed = Sound::stream(path);
    EXPECT_TRUE(streamed->isStreaming());
    EXPECT_DOUBLE_EQ(streamed->length(), 30000 * 1000.0 / RATE);
    auto whole = Sound::load(path);
    // Offsets and loops too: the decoder seeks sample-exactly.
    struct Case {
        double start;
        int loops;
    };
    for (const Case c : {Case{0, 0}, Case{250, 0}, Case{100, 3}, Case{600, 2}, Case{900, 2}}) {
        auto a = playAndPull(streamed, 100000, c.start, c.loops);
        auto b = playAndPull(whole, 100000, c.start, c.loops);
        ASSERT_EQ(a, b) << c.start << " " << c.loops;
        EXPECT_EQ(tones::rms(a, 2, 0, 0, 1000) > 0.1, c.start < streamed->length()) << c.start;
    }
}

TEST_F(Streaming, PositionAndCompletion) {
    auto s = Sound::stream(file("pos.ogg", 22050, RATE, {0.4f}));
    auto ch = s->play(200);
    int done = 0;
    ch->addEventListener(Event::SOUND_COMPLETE, makeListener([&](Event&) { ++done; }));
    EXPECT_DOUBLE_EQ(ch->position(), 200);
    tones::pull(4410);
    EXPECT_DOUBLE_EQ(ch->position(), 300);
    tones::pull(RATE);
    EXPECT_DOUBLE_EQ(ch->position(), 500);
    Mixer::shared().pump();
    Mixer::shared().pump();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(ch->isPlaying());
}

TEST_F(Streaming, SeveralStreamsOfOneFileAtOnce) {
    auto s = Sound::stream(file("twice.ogg", 8820, RATE));
    auto one = playAndPull(s, 8820);
    Mixer::shared().stopAll();
    auto a = s->play();
    auto b = s->play();
    auto two = tones::pull(8820);
    for (size_t i = 0; i < two.size(); ++i) ASSERT_NEAR(two[i], 2 * one[i], 1e-6) << i;
}

TEST_F(Streaming, OtherRatesAreConverted) {
    auto s = Sound::stream(file("low.ogg", 11025, 22050, {0.4f}));
    auto ch = s->play(0, 2);
    auto out = tones::pull(RATE + 4000);
    // Two passes of half a second: a continuous 441 Hz tone for one second, then silence.
    EXPECT_NEAR(tones::crossings(out, 2, 0, 0, RATE), 441, 2);
    EXPECT_NEAR(tones::rms(out, 2, 0, 500, RATE - 500), 0.4 / std::sqrt(2.0), 0.02);
    EXPECT_LT(tones::peak(out, 2, 0, RATE + 100, RATE + 4000), 1e-3);
    EXPECT_DOUBLE_EQ(ch->position(), 500);
    // The same as the whole decode converted at once.
    auto whole = Sound::load(tempFiles.back());
    Mixer::shared().stopAll();
    whole->play(0, 2);
    auto ref = tones::pull(RATE + 4000);
    double diff = 0;
    for (size_t i = 0; i < ref.size(); ++i) diff = std::max(diff, std::abs(static_cast<double>(ref[i] - out[i])));
    EXPECT_LT(diff, 0.01);
}

TEST_F(Streaming, FileGoneSincePlaysNothing) {
    auto path = file("gone.ogg", 4410, RATE);
    auto s = Sound::stream(path);
    auto playing = s->play();
    std::filesystem::remove(path);
    EXPECT_EQ(s->play(), nullptr);
    // The running stream keeps its open file.
    EXPECT_GT(tones::rms(tones::pull(4410), 2, 0, 0, 4410), 0.1);
}

TEST_F(Streaming, CloseRefusesNewPlays) {
    auto s = Sound::stream(file("closed.ogg", 4410, RATE));
    s->close();
    EXPECT_EQ(s->play(), nullptr);
}
