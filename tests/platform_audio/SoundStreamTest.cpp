#include "platform/audio/Mixer.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"

#include "platform/core/Error.h"

#include "GatedSource.h"
#include "Tones.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

using platform::audio::Mixer;
using platform::audio::PcmStream;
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

namespace {

// Mixes straight through, the way the device's callback does: no waiting for the worker.
std::vector<float> mixNow(int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    Mixer::shared().mix(out.data(), frames);
    return out;
}

// Whether frames [from, to) of the mix hold the gated source's frames from `first` on.
::testing::AssertionResult holdsSource(const std::vector<float>& out, size_t from, size_t to, int64_t first) {
    for (size_t i = from; i < to; ++i) {
        const float want = tones::GatedSource::sample(first + static_cast<int64_t>(i - from));
        if (out[2 * i] != want || out[2 * i + 1] != want)
            return ::testing::AssertionFailure() << "frame " << i << ": " << out[2 * i] << " instead of " << want;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// The source stalls (a slow disk) after 3000 frames: the mix goes on without it, silent for that
// stream, counts one underrun however long the stall, and the stream resumes where it stopped.
TEST_F(Streaming, AStalledSourcePlaysSilenceCountsOnceAndResumes) {
    auto gate = std::make_shared<tones::Gate>();
    gate->allow(3000);
    auto ch = tones::GatedSource::sound(gate, 10000, RATE)->play();
    ASSERT_NE(ch, nullptr);
    int done = 0;
    ch->addEventListener(Event::SOUND_COMPLETE, makeListener([&](Event&) { ++done; }));
    gate->waitUntilBlocked();  // the worker published 3000 frames and waits inside read()

    Mixer& mixer = Mixer::shared();
    const uint64_t before = mixer.underruns();
    // Returning at all shows the mix does not wait: the source cannot move until the gate opens.
    auto out = mixNow(4096);
    EXPECT_TRUE(holdsSource(out, 0, 3000, 0));
    EXPECT_EQ(tones::peak(out, 2, 0, 3000, 4096), 0.0);
    EXPECT_EQ(mixer.underruns(), before + 1);
    EXPECT_DOUBLE_EQ(ch->position(), 3000 * 1000.0 / RATE) << "the position counts only what played";

    out = mixNow(2048);
    EXPECT_EQ(tones::peak(out, 2, 0, 0, 2048), 0.0);
    EXPECT_EQ(mixer.underruns(), before + 1) << "one stall counts once";
    mixer.pump();
    EXPECT_TRUE(ch->isPlaying());
    EXPECT_EQ(done, 0);

    gate->open();
    mixer.waitForStreams();
    out = mixNow(7000);
    EXPECT_TRUE(holdsSource(out, 0, 7000, 3000));
    mixNow(1024);
    mixer.pump();
    EXPECT_EQ(done, 1);
    EXPECT_DOUBLE_EQ(ch->position(), 10000 * 1000.0 / RATE);
    EXPECT_EQ(mixer.underruns(), before + 1);
}

// A first read that takes its time delays the start; that is not an underrun.
TEST_F(Streaming, ASlowFirstReadStartsLateWithoutAnUnderrun) {
    auto gate = std::make_shared<tones::Gate>();
    auto ch = tones::GatedSource::sound(gate, 5000, RATE)->play();
    gate->waitUntilBlocked();
    const uint64_t before = Mixer::shared().underruns();
    EXPECT_EQ(tones::peak(mixNow(2048), 2, 0, 0, 2048), 0.0);
    EXPECT_DOUBLE_EQ(ch->position(), 0);
    gate->open();
    Mixer::shared().waitForStreams();
    EXPECT_TRUE(holdsSource(mixNow(2048), 0, 2048, 0));
    EXPECT_EQ(Mixer::shared().underruns(), before);
}

// stop() while the worker is stuck in the source's read returns at once; the worker closes the
// source when the read comes back.
TEST_F(Streaming, StopDuringAStalledReadDoesNotWaitForIt) {
    auto gate = std::make_shared<tones::Gate>();
    gate->allow(100);
    auto sound = tones::GatedSource::sound(gate, 50000, RATE);
    auto a = sound->play();
    auto b = sound->play(0, 3);
    gate->waitUntilBlocked();
    EXPECT_EQ(gate->sourcesAlive(), 2);
    a->stop();
    Mixer::shared().stopAll();
    EXPECT_FALSE(b->isPlaying());
    mixNow(1024);
    gate->open();
    Mixer::shared().waitForStreams();
    EXPECT_EQ(gate->sourcesAlive(), 0);
}

namespace {

// A source that claims frames and reads none, or throws: the stream ends, the loops do not spin.
struct BrokenSource : PcmStream {
    bool throws;
    explicit BrokenSource(bool throws) : throws(throws) {}
    int channels() const override { return 2; }
    int rate() const override { return 44100; }
    int64_t frames() const override { return 1000; }
    bool seek(int64_t) override { return true; }
    int read(float*, int) override {
        if (throws) throw std::runtime_error("device gone");
        return 0;
    }
};

}  // namespace

TEST_F(Streaming, ASourceThatGivesNothingEndsEvenWhenLoopingForever) {
    for (bool throws : {false, true}) {
        auto s = Sound::stream("broken", [throws] { return std::make_unique<BrokenSource>(throws); });
        auto ch = s->play(0, 100000000);
        ASSERT_NE(ch, nullptr);
        int done = 0;
        ch->addEventListener(Event::SOUND_COMPLETE, makeListener([&](Event&) { ++done; }));
        EXPECT_EQ(tones::peak(tones::pull(2048), 2, 0, 0, 2048), 0.0) << throws;
        Mixer::shared().pump();
        EXPECT_EQ(done, 1) << throws;
    }
}

namespace {

struct Shape : PcmStream {
    int ch, hz;
    int64_t length;
    Shape(int ch, int hz, int64_t length) : ch(ch), hz(hz), length(length) {}
    int channels() const override { return ch; }
    int rate() const override { return hz; }
    int64_t frames() const override { return length; }
    bool seek(int64_t) override { return true; }
    int read(float*, int) override { return 0; }
};

}  // namespace

TEST_F(Streaming, SourcesOfAShapeTheMixerCannotPlayAreRefused) {
    struct Case {
        int channels, rate;
        int64_t frames;
    };
    for (const Case c : {Case{0, 44100, 10}, Case{3, 44100, 10}, Case{2, 0, 10}, Case{1, -5, 10}, Case{1, 44100, -1}}) {
        try {
            Sound::stream("odd", [c] { return std::make_unique<Shape>(c.channels, c.rate, c.frames); });
            ADD_FAILURE() << c.channels << " channels at " << c.rate << " Hz accepted";
        } catch (const platform::core::Error& e) {
            EXPECT_NE(std::string(e.what()).find("it needs 1 or 2 channels"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(Sound::stream("none", [] { return std::unique_ptr<PcmStream>(); }), platform::core::Error);
}
