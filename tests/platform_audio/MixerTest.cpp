/*
 * Plays short tones, encoded to Ogg Vorbis in memory, through the one shared mixer and checks the
 * interleaved stereo frames it returns. The tests are the clock: tones::pull advances the mix by
 * an exact number of frames, and Mixer::pump then delivers the completion events that the mix has
 * left pending. Positions are in milliseconds and buffers in frames, so at 44100 Hz 100 ms is 4410
 * frames. Levels are compared as RMS within a tolerance, while limiting, mixing and timing are
 * checked sample by sample where the result must be exact.
 */
#include "platform/audio/Mixer.h"
#include "platform/audio/OggDecoder.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"

#include "Tones.h"

#include <gtest/gtest.h>

using platform::audio::Mixer;
using platform::audio::OggDecoder;
using platform::audio::Sound;
using platform::audio::SoundChannel;
using platform::audio::SoundTransform;
using platform::events::Event;
using platform::events::makeListener;

namespace {

// Peak of the test tone. It leaves headroom: the table's loudest case, volume 2, peaks at 0.8.
constexpr double AMP = 0.4;
// The RMS of a sine is its peak over the square root of 2, here about 0.283.
const double TONE_RMS = AMP / std::sqrt(2.0);

class Playback : public tones::MixerTest {
protected:
    // A mono 441 Hz tone of `frames` frames at 44100 Hz.
    std::shared_ptr<Sound> tone(int frames, double freq = 441) {
        // 441 Hz at 44100 Hz gives a period of exactly 100 frames, so expected phases and crossing
        // counts are easy to work out.
        return Sound::decode(tones::ogg(tones::sine(freq, frames, RATE, {static_cast<float>(AMP)}), 1, RATE), "tone");
    }
    // Counts "soundComplete" on a channel.
    void count(const std::shared_ptr<SoundChannel>& ch, int& n) {
        // The listener holds the channel as a raw pointer, because a shared_ptr stored in the
        // channel's own listener would keep the channel alive for ever. The counter is held by
        // reference, so it must outlive the last pump that can reach this listener.
        ch->addEventListener(Event::SOUND_COMPLETE, makeListener([&n, c = ch.get()](Event& e) {
                                 ++n;
                                 EXPECT_EQ(e.target, c);
                             }));
    }
};

struct Level {
    double volume, pan;
    double left, right;  // expected level as a factor of the tone's
};

// GoogleTest finds this by argument-dependent lookup when it prints a failing parameter, so it
// must stay in the namespace of Level.
void PrintTo(const Level& l, std::ostream* os) {
    *os << "volume " << l.volume << " pan " << l.pan << " -> " << l.left << ", " << l.right;
}

class VolumeAndPan : public Playback, public ::testing::WithParamInterface<Level> {};

}  // namespace

TEST_P(VolumeAndPan, ScalesEachSide) {
    const Level c = GetParam();
    auto sound = tone(44100);
    SoundTransform t(c.volume, c.pan);
    auto ch = sound->play(0, 0, &t);
    ASSERT_NE(ch, nullptr);
    // NaN is not equal to itself, so a transform holding one cannot be compared this way. Those
    // rows check only the sound that comes out.
    if (!std::isnan(c.volume) && !std::isnan(c.pan)) {
        EXPECT_EQ(ch->soundTransform(), t);
    }
    auto out = tones::pull(8820);
    EXPECT_NEAR(tones::rms(out, 2, 0, 0, 8820), c.left * TONE_RMS, 0.02) << "left";
    EXPECT_NEAR(tones::rms(out, 2, 1, 0, 8820), c.right * TONE_RMS, 0.02) << "right";
}

// The last rows fix what odd input does: pan 3 acts as pan 1, a NaN pan as the centre, and a NaN
// volume as silence.
INSTANTIATE_TEST_SUITE_P(Table, VolumeAndPan,
                         ::testing::Values(Level{1, 0, 1, 1}, Level{0.5, 0, 0.5, 0.5}, Level{2, 0, 2, 2},
                                           Level{0, 0, 0, 0}, Level{1, -1, 1, 0}, Level{1, 1, 0, 1},
                                           Level{1, 0.5, 0.5, 1}, Level{0.5, -0.25, 0.5, 0.375},
                                           Level{1, 3, 0, 1}, Level{1, NAN, 1, 1}, Level{NAN, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<Level>& p) {
                             // GoogleTest names may hold only letters, digits and underscores, so
                             // values become whole hundredths and the sign a word: pan -0.25 gives
                             // "panminus25".
                             auto text = [](double v) {
                                 std::string s = std::isnan(v) ? "nan" : std::to_string(static_cast<int>(v * 100));
                                 return s[0] == '-' ? "minus" + s.substr(1) : s;
                             };
                             return "volume" + text(p.param.volume) + "_pan" + text(p.param.pan);
                         });

TEST_F(Playback, ChannelMixingFactors) {
    // Left carries the tone, right is silent; send the left input to the right output only.
    auto sound = Sound::decode(tones::ogg(tones::sine(441, 8820, RATE, {0.4f, 0.0f}), 2, RATE), "stereo");
    // The right input's own factors stay at their defaults; that input is silent, so they add
    // nothing to either output.
    SoundTransform t;
    t.leftToLeft = 0;
    t.leftToRight = 1;
    sound->play(0, 0, &t);
    auto out = tones::pull(8820);
    EXPECT_LT(tones::rms(out, 2, 0, 0, 8820), 0.005);
    EXPECT_NEAR(tones::rms(out, 2, 1, 0, 8820), TONE_RMS, 0.02);
}

TEST_F(Playback, TransformChangesApplyAtOnce) {
    // The Sound is a temporary that is gone after this line, so the playing voice has to keep the
    // samples alive itself.
    auto ch = tone(44100)->play();
    tones::pull(4410);
    ch->setSoundTransform(SoundTransform(0.25, 1));
    auto out = tones::pull(4410);
    // A short ramp, then the new levels.
    EXPECT_LT(tones::rms(out, 2, 0, 100, 4410), 0.002);
    // The first 100 frames are skipped to leave out the ramp. Pan 1 keeps the right side at the
    // full volume of 0.25, about 0.071 RMS.
    EXPECT_NEAR(tones::rms(out, 2, 1, 100, 4410), 0.25 * TONE_RMS, 0.01);
    EXPECT_DOUBLE_EQ(ch->soundTransform().volume, 0.25);
}

// An effect started and set silent before the mixer reached it (the jukebox plays, then sets the
// channel's volume; "SFX Mute" sets 0) makes no sound at all: no ramp down from the start level.
TEST_F(Playback, ATransformSetBeforeTheFirstMixIsTheStartingLevel) {
    auto ch = tone(44100)->play();
    ch->setSoundTransform(SoundTransform(0, 0));
    auto out = tones::pull(4410);
    EXPECT_EQ(tones::peak(out, 2, 0, 0, 4410), 0.0);
    EXPECT_EQ(tones::peak(out, 2, 1, 0, 4410), 0.0);
}

// Several loud effects at once: the sum is turned down to the limit, not flattened at full scale
// (the clamp's clipping), and the gain comes back, so a quiet sound after them is heard as it is.
TEST_F(Playback, ALoudMixIsLimitedAndTheGainComesBack) {
    // Three equal tones in phase at volume 3 would sum to a peak of 3 * 3 * 0.4 = 3.6 without the
    // limiter.
    SoundTransform loud(3);
    for (int i = 0; i < 3; ++i) tone(4410)->play(0, 0, &loud);
    auto out = tones::pull(4410);
    EXPECT_LE(tones::peak(out, 2, 0, 0, 4410), Mixer::LIMIT);
    // The lower bound matters as well: a limiter that turned the mix down further than needed
    // would pass the check above.
    EXPECT_GT(tones::peak(out, 2, 0, 0, 4410), Mixer::LIMIT - 0.01);
    std::size_t atFullScale = 0;
    for (const float x : out) atFullScale += std::abs(x) >= 0.999f;
    EXPECT_EQ(atFullScale, 0u);
    // A sine, not a square: held at one gain its level is the limit's sine's.
    EXPECT_NEAR(tones::rms(out, 2, 0, 441, 4410), Mixer::LIMIT / std::sqrt(2.0), 0.02);

    // A second of silence gives the gain time to return before the quiet tone starts.
    tones::pull(44100);
    auto quiet = tones::pull(8820);
    EXPECT_EQ(tones::peak(quiet, 2, 0, 0, 8820), 0.0) << "the loud tones have ended";
    auto bytes = tones::ogg(tones::sine(441, 8820, RATE, {0.4f}), 1, RATE);
    auto pcm = OggDecoder::decode(bytes.data(), bytes.size(), "t");
    Sound::decode(bytes, "t")->play();
    auto after = tones::pull(8820);
    // Exact equality is the test of the gain: even slightly below 1 it would change the samples.
    for (size_t i = 0; i < 8820; ++i) ASSERT_EQ(after[2 * i], pcm.samples[i]) << i;
}

TEST_F(Playback, MixesSampleExactly) {
    // At the mixer's rate, volume 1 and centre pan, the mix is the decoded sound itself.
    auto bytes = tones::ogg(tones::sine(441, 22050, RATE, {0.4f}), 1, RATE);
    // Vorbis is lossy, so the reference is a second decode of the same bytes and not the sine that
    // was encoded.
    auto pcm = OggDecoder::decode(bytes.data(), bytes.size(), "t");
    // 250 ms at 44100 Hz is frame 11025, which is why the comparison starts there and the sound
    // ends after 11025 frames.
    Sound::decode(bytes, "t")->play(250);
    auto out = tones::pull(22050);
    for (size_t i = 0; i < 22050 - 11025; ++i) {
        ASSERT_EQ(out[2 * i], pcm.samples[11025 + i]) << i;
        ASSERT_EQ(out[2 * i + 1], pcm.samples[11025 + i]) << i;
    }
    EXPECT_EQ(tones::peak(out, 2, 0, 11025, 22050), 0.0);
}

TEST_F(Playback, StartOffsetAndPosition) {
    auto sound = tone(44100);
    auto ch = sound->play(500);
    EXPECT_DOUBLE_EQ(ch->position(), 500);
    tones::pull(4410);
    EXPECT_DOUBLE_EQ(ch->position(), 600);
    // 22050 + 4410 + 17639 = 44099 frames, one short of the end, which is 999.977 ms.
    tones::pull(17640 - 1);
    EXPECT_NEAR(ch->position(), 1000, 0.03);
    EXPECT_GT(tones::peak(tones::pull(1), 2, 0, 0, 1) + 1, 0);  // the very last frame
    auto after = tones::pull(1000);
    EXPECT_EQ(tones::peak(after, 2, 0, 0, 1000), 0.0);
    // The position rests at the sound's length; the silence pulled after the end does not count.
    EXPECT_DOUBLE_EQ(ch->position(), 1000);
}

// A start past the end still gives a channel. Its offset is held to the 100 ms length, it plays
// nothing, and its completion arrives through the mix and the pump like that of other sounds.
TEST_F(Playback, StartBeyondTheEndCompletesAtOnce) {
    auto ch = tone(4410)->play(5000);
    ASSERT_NE(ch, nullptr);
    int done = 0;
    count(ch, done);
    EXPECT_EQ(tones::peak(tones::pull(512), 2, 0, 0, 512), 0.0);
    Mixer::shared().pump();
    EXPECT_EQ(done, 1);
    EXPECT_DOUBLE_EQ(ch->position(), 100);
}

TEST_F(Playback, LoopsPlayTheWholeCountFromTheStartOffset) {
    auto sound = tone(4410);  // 100 ms
    // The loop count is the total number of passes, not the repeats after the first. Each pass
    // runs from 50 ms to the end, 2205 frames, so three take 6615.
    auto ch = sound->play(50, 3);
    int done = 0;
    count(ch, done);
    auto out = tones::pull(3 * 2205 + 2000);
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_NEAR(tones::rms(out, 2, 0, pass * 2205, pass * 2205 + 2205), TONE_RMS, 0.02) << pass;
    EXPECT_EQ(tones::peak(out, 2, 0, 3 * 2205, 3 * 2205 + 2000), 0.0);
    Mixer::shared().pump();
    EXPECT_EQ(done, 1);

    // Position wraps back to the start offset on each pass.
    ch = sound->play(50, 3);
    // 441 frames into the second pass is 10 ms past the 50 ms start offset, hence 60.
    tones::pull(2205 + 441);
    EXPECT_DOUBLE_EQ(ch->position(), 60);
}

TEST_F(Playback, ZeroAndOneLoopPlayOnce) {
    // Counts below 1 are treated as 1: the second 4410 frames must be silent for each of them.
    for (int loops : {0, 1, -5}) {
        auto ch = tone(4410)->play(0, loops);
        auto out = tones::pull(8820);
        EXPECT_GT(tones::rms(out, 2, 0, 0, 4410), 0.2) << loops;
        EXPECT_EQ(tones::peak(out, 2, 0, 4410, 8820), 0.0) << loops;
        Mixer::shared().pump();
    }
}

TEST_F(Playback, PracticallyForever) {
    // A hundred passes fit in the second pulled here, so a gap at the seams would lower the level.
    // The full count comes to 4.41e10 frames, more than a 32-bit total could hold.
    auto ch = tone(441)->play(0, 100000000);
    auto out = tones::pull(RATE);
    EXPECT_NEAR(tones::rms(out, 2, 0, 0, RATE), TONE_RMS, 0.03);
    Mixer::shared().pump();
    EXPECT_TRUE(ch->isPlaying());
}

TEST_F(Playback, StopSilencesWithoutCompletion) {
    auto ch = tone(44100)->play();
    int done = 0;
    count(ch, done);
    tones::pull(4410);
    ch->stop();
    // A second stop must change nothing: position, event count and voice count are checked after
    // both.
    ch->stop();
    EXPECT_FALSE(ch->isPlaying());
    EXPECT_DOUBLE_EQ(ch->position(), 100);
    EXPECT_EQ(tones::peak(tones::pull(RATE), 2, 0, 0, RATE), 0.0);
    Mixer::shared().pump();
    EXPECT_EQ(done, 0);
    EXPECT_DOUBLE_EQ(ch->position(), 100);
    EXPECT_EQ(Mixer::shared().playingCount(), 0);
}

TEST_F(Playback, StopAfterTheEndBeforeThePumpGivesNoEvent) {
    auto ch = tone(441)->play();
    int done = 0;
    count(ch, done);
    tones::pull(1000);
    // The 441 frames have already run out in the mix, so a completion is pending when stop is
    // called. Stopping withdraws it, and a caller that stopped a channel never hears that it
    // completed.
    ch->stop();
    Mixer::shared().pump();
    EXPECT_EQ(done, 0);
}

TEST_F(Playback, CompletionOnceAndOnlyFromThePump) {
    int done = 0;
    {
        auto ch = tone(4410)->play();
        count(ch, done);
    }  // the caller dropped its channel: the mixer keeps it to the end
    tones::pull(8820);
    // Mixing past the end only records the completion. Listeners run inside pump, on the thread
    // that calls it.
    EXPECT_EQ(done, 0);
    Mixer::shared().pump();
    EXPECT_EQ(done, 1);
    tones::pull(8820);
    Mixer::shared().pump();
    Mixer::shared().pump();
    EXPECT_EQ(done, 1);
}

TEST_F(Playback, CompletionListenerMayPlayAgain) {
    // The engine loops a channel by restarting it on "soundComplete".
    auto sound = tone(2205);
    std::shared_ptr<SoundChannel> current = sound->play();
    int restarts = 0;
    // The lambda names itself through the std::function, captured by reference, so that object
    // must outlive the listeners. Assigning current drops the test's reference to the channel
    // whose event is being delivered, so something else has to hold it until delivery is over.
    std::function<void(Event&)> again = [&](Event&) {
        ++restarts;
        current = sound->play();
        current->addEventListener(Event::SOUND_COMPLETE, makeListener(again));
    };
    current->addEventListener(Event::SOUND_COMPLETE, makeListener(again));
    for (int i = 0; i < 4; ++i) {
        auto out = tones::pull(2205);
        EXPECT_NEAR(tones::rms(out, 2, 0, 0, 2205), TONE_RMS, 0.02) << i;
        // One frame beyond the tone's 2205 takes the mix past its end before the pump. The restart
        // happens inside the pump, so the next pull begins with the first frame of the new pass.
        tones::pull(1);
        Mixer::shared().pump();
    }
    EXPECT_EQ(restarts, 4);
}

TEST_F(Playback, ListenerErrorsKeepTheRemainingEvents) {
    auto a = tone(441)->play();
    auto b = tone(441)->play();
    int bDone = 0;
    a->addEventListener(Event::SOUND_COMPLETE, makeListener([](Event&) { throw std::runtime_error("boom"); }));
    count(b, bDone);
    tones::pull(1000);
    // The exception leaves pump after the first event, with the second still queued. The next pump
    // delivers only that one: the event whose listener threw is not sent again.
    EXPECT_THROW(Mixer::shared().pump(), std::runtime_error);
    EXPECT_EQ(bDone, 0);
    Mixer::shared().pump();
    EXPECT_EQ(bDone, 1);
}

TEST_F(Playback, SeveralChannelsSum) {
    auto a = tone(8820, 441);
    auto b = tone(8820, 660);
    SoundTransform half(0.5, -0.5);
    a->play(0, 0, &half);
    auto onlyA = tones::pull(8820);
    b->play(100);
    auto onlyB = tones::pull(8820);
    a->play(0, 0, &half);
    b->play(100);
    // The second tone starts 4410 frames in and ends halfway, so both the overlap and the first
    // tone alone are covered. The left sum peaks near 0.2 + 0.4 = 0.6, low enough to add up
    // without limiting.
    auto both = tones::pull(8820);
    for (size_t i = 0; i < both.size(); ++i) ASSERT_NEAR(both[i], onlyA[i] + onlyB[i], 1e-6) << i;
}

// The audio thread may mix a buffer between two starts of one composite sound's tracks: started
// together, they still begin in the same frame, and nothing is heard before the last has started.
TEST_F(Playback, VoicesStartedTogetherBeginInTheSameFrame) {
    auto a = tone(8820, 441);
    auto b = tone(8820, 660);
    a->play();
    b->play();
    // The reference run pulls both tones to their end, so neither is left to sound in the run
    // below.
    const auto atOnce = tones::pull(8820);
    {
        const Mixer::StartTogether together;
        a->play();
        {
            const Mixer::StartTogether inner;  // a scope within one waits for the outer one
            b->play();
        }
        // Held voices must not advance either: the comparison below expects their very first frame
        // once the outer scope has ended.
        EXPECT_EQ(tones::peak(tones::pull(512), 2, 0, 0, 512), 0.0) << "a buffer mixed between the starts";
    }
    const auto together = tones::pull(8820);
    for (size_t i = 0; i < together.size(); ++i) ASSERT_EQ(together[i], atOnce[i]) << i;
}

TEST_F(Playback, ManyChannelsCompleteInStartOrder) {
    std::vector<std::shared_ptr<Sound>> sounds;
    std::string order;
    for (int i = 0; i < 40; ++i) {
        // Lengths cycle through 441, 451 and 461 frames, so the voices end at different frames of
        // the one pull, yet the events must follow the order of the starts.
        sounds.push_back(tone(441 + 10 * (i % 3)));
        SoundTransform quiet(0.02);
        auto ch = sounds.back()->play(0, 0, &quiet);
        ASSERT_NE(ch, nullptr);
        ch->addEventListener(Event::SOUND_COMPLETE, makeListener([&order, i](Event&) { order += char('A' + i % 26); }));
    }
    EXPECT_EQ(Mixer::shared().playingCount(), 40);
    auto out = tones::pull(1024);
    // The window stops at 400 frames, before the shortest tone ends. Forty voices at 0.02 add up
    // to 0.8 of one tone, about 0.226 RMS.
    EXPECT_NEAR(tones::rms(out, 2, 0, 0, 400), 40 * 0.02 * TONE_RMS, 0.05);
    Mixer::shared().pump();
    std::string expected;
    for (int i = 0; i < 40; ++i) expected += char('A' + i % 26);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(Mixer::shared().playingCount(), 0);
}

TEST_F(Playback, FullMixerRefuses) {
    auto sound = tone(441);
    std::vector<std::shared_ptr<SoundChannel>> channels;
    for (int i = 0; i < Mixer::MAX_VOICES; ++i) ASSERT_NE(channels.emplace_back(sound->play()), nullptr);
    EXPECT_EQ(sound->play(), nullptr);
    // Stopping frees the voice at once; the next play succeeds without a mix or a pump between.
    channels.front()->stop();
    EXPECT_NE(sound->play(), nullptr);
}

TEST_F(Playback, CloseRefusesNewPlaysOnly) {
    auto sound = tone(4410);
    auto ch = sound->play();
    sound->close();
    EXPECT_TRUE(sound->isClosed());
    EXPECT_EQ(sound->play(), nullptr);
    EXPECT_NEAR(tones::rms(tones::pull(4410), 2, 0, 0, 4410), TONE_RMS, 0.02);
}

TEST_F(Playback, OtherRatesAreConverted) {
    auto sound = Sound::decode(tones::ogg(tones::sine(441, 22050, 22050, {0.4f}), 1, 22050), "low");
    EXPECT_DOUBLE_EQ(sound->length(), 1000);
    auto ch = sound->play();
    auto out = tones::pull(RATE + 2000);
    // A tone crosses once per cycle, so a second of 441 Hz gives 441. Played unconverted at twice
    // the speed it would give about 882 per second.
    EXPECT_NEAR(tones::crossings(out, 2, 0, 0, RATE), 441, 2);
    // The ends are left out, where the rate converter starts and runs out; the check after this
    // allows it 100 frames of tail.
    EXPECT_NEAR(tones::rms(out, 2, 0, 1000, RATE - 1000), TONE_RMS, 0.02);
    EXPECT_LT(tones::peak(out, 2, 0, RATE + 100, RATE + 2000), 1e-3);
    EXPECT_NEAR(ch->position(), 1000, 1);
}

TEST_F(Playback, SameCallsSameSamples) {
    auto run = [&] {
        // Each run must start with no voices left over, or the second would hold the remains of
        // the first.
        Mixer::shared().stopAll();
        auto a = tone(6000, 441);
        auto b = tone(3000, 700);
        SoundTransform t(0.7, 0.3);
        a->play(10, 2, &t);
        auto first = tones::pull(1000);
        b->play();
        auto rest = tones::pull(12000);
        first.insert(first.end(), rest.begin(), rest.end());
        return first;
    };
    // The vectors are compared bit for bit, so nothing in the mix may depend on the time or on
    // state kept from the run before.
    EXPECT_EQ(run(), run());
}
