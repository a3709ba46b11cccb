// The engine's sound channels against the real mixer: what is heard (levels of the mixed
// samples), when an end is reported, pause and resume, loops, fades, the held state.
#include "SoundFixture.h"

#include "../support/TraceRecorder.h"
#include "com/quorbel/utils/motion/TweenManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Dynamic.h"

#include <gtest/gtest.h>

using com::quorbel::models::Sound;
using com::quorbel::models::SoundChannel;
using com::quorbel::utils::motion::TweenManager;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using soundtest::TONE_RMS;

namespace {

class SoundChannelTest : public soundtest::SoundFixture {
protected:
    // Counts the engine's listeners for a clip and for a channel number.
    void listen(const com::quorbel::models::SoundPtr& clip, int channelNum) {
        // Sound listeners are keyed by the clip and channel listeners by the channel number. Both
        // entries hold an array of functions, and the two counters show separately that an end
        // reached both. The lambdas capture this, so they may run only while the test object
        // exists.
        auto& e = *bare.engine;
        e.soundListeners->set(clip, Dynamic::array({Dynamic::function([this](DynamicArray&) {
                                  ++soundEnds;
                                  return Dynamic();
                              })}));
        e.channelListeners.setKey(channelNum, Dynamic::array({Dynamic::function([this](DynamicArray&) {
                                      ++channelEnds;
                                      return Dynamic();
                                  })}));
    }
    int soundEnds = 0;
    int channelEnds = 0;
};

}  // namespace

TEST_F(SoundChannelTest, HeardLevelIsChannelVolumeTimesMasterVolume) {
    struct Case {
        double master, volumeBefore, heard;
    };
    // The expected level is the product of the two volumes: in the first row 0.8 * 0.5 = 0.4.
    for (const Case c : {Case{0.5, 0.8, 0.4}, Case{1, 0.3, 0.3}, Case{0.5, 0.3, 0.15}, Case{1, 1, 1}}) {
        SCOPED_TRACE("master " + std::to_string(c.master) + " volume " + std::to_string(c.volumeBefore));
        SoundChannel::masterVolume() = c.master;
        auto clip = effect(12, 300);
        // All rows use the same channel, so the stopSound at the end of the loop is what makes the
        // channel free again for the check before the next playSound.
        SoundChannel& ch = channel(2);
        ch.setVolume(c.volumeBefore);
        EXPECT_EQ(ch.currentSound, nullptr) << "a free channel only keeps the value";
        auto playback = ch.playSound(clip);
        ASSERT_NE(playback, nullptr);
        EXPECT_DOUBLE_EQ(clip->volume, c.heard) << "the clip records what it plays at";
        EXPECT_DOUBLE_EQ(playback->soundTransform().volume, c.heard);
        EXPECT_EQ(ch.currentSource, clip->src);
        EXPECT_FALSE(ch.looping);
        // The 200 ms measured lie inside the 300 ms clip, so no silence lowers the level. With a
        // full-volume level of about 0.283, the first row expects about 0.4 * 0.283 = 0.113.
        EXPECT_NEAR(level(run(200), 0, 200), c.heard * TONE_RMS, 0.01);
        ch.stopSound();
    }
}

TEST_F(SoundChannelTest, PanningReachesThePlayback) {
    // Measured after a short settling time: the mixer ramps transform changes.
    auto clip = effect(12, 600);
    SoundChannel& ch = channel(0);
    ch.setPanning(1);
    ch.playSound(clip);
    auto mix = run(200);
    // The mix holds two interleaved sides, 0 for left and 1 for right. The first 50 ms are skipped
    // for the ramp. The clip lasts 600 ms, so it also covers the second 200 ms run after the
    // panning is reversed.
    EXPECT_NEAR(tones::rms(mix, 2, 0, soundtest::frames(50), soundtest::frames(200)), 0, 0.005) << "full right: the left is silent";
    EXPECT_NEAR(tones::rms(mix, 2, 1, soundtest::frames(50), soundtest::frames(200)), TONE_RMS, 0.01);
    ch.setPanning(-1);
    mix = run(200);
    EXPECT_NEAR(tones::rms(mix, 2, 1, soundtest::frames(50), soundtest::frames(200)), 0, 0.005)
        << "applied to the running playback";
}

TEST_F(SoundChannelTest, PlayOnceReportsItsEndOnceAlsoAfterAResume) {
    struct Case {
        const char* name;
        double pauseAtMs;  // 0: never paused
    };
    for (const Case c : {Case{"straight", 0}, Case{"paused and resumed", 200}}) {
        SCOPED_TRACE(c.name);
        // The counters belong to the fixture and would carry the first row's end into the second.
        soundEnds = channelEnds = 0;
        auto clip = effect(12, 500);
        SoundChannel& ch = channel(3);
        listen(clip, 3);
        ASSERT_NE(ch.playSound(clip), nullptr);
        double played = 0;
        if (c.pauseAtMs > 0) {
            run(c.pauseAtMs);
            played = c.pauseAtMs;
            ch.setPause(true);
            EXPECT_TRUE(ch.paused);
            EXPECT_NE(ch.currentSound, nullptr) << "a paused channel keeps its playback";
            // These 300 ms must not count towards the clip: if its position moved on during the
            // pause, the end would come before the 450 ms check below.
            EXPECT_NEAR(level(run(300), 0, 300), 0, 1e-6) << "silent while paused";
            EXPECT_EQ(soundEnds, 0);
            ch.setPause(false);
            EXPECT_FALSE(ch.paused);
        }
        // Time already heard is subtracted, so both rows stand at 450 of 500 ms here: the second
        // row as 200 + 250. The next 100 ms then cross the end in both.
        run(450 - played);
        EXPECT_EQ(soundEnds, 0) << "not yet at the end";
        EXPECT_NE(ch.currentSound, nullptr);
        run(100);
        EXPECT_EQ(soundEnds, 1);
        EXPECT_EQ(channelEnds, 1);
        EXPECT_EQ(ch.currentSound, nullptr) << "the channel is free";
        EXPECT_EQ(ch.currentClip, clip) << "the clip stays for the listeners";
        // The run goes on for longer than the whole clip, so a restart or a second report would
        // show up in the counters.
        run(600);
        EXPECT_EQ(soundEnds, 1) << "reported once";
        EXPECT_EQ(channelEnds, 1);
    }
}

TEST_F(SoundChannelTest, PauseKeepsThePositionAndResumesThereWithTheNewVolume) {
    SoundChannel::masterVolume() = 0.5;
    auto clip = effect(12, 2000);
    SoundChannel& ch = channel(4);
    ch.playSound(clip);
    run(1200);
    ch.setPause(true);
    EXPECT_NEAR(ch.position, 1200, 1);
    // The volume changes during the pause, and the playback takes 0.5 * 0.5 = 0.25 at once. The
    // level measured after the resume shows that it is kept.
    ch.setVolume(0.5);
    EXPECT_DOUBLE_EQ(ch.currentSound->soundTransform().volume, 0.25) << "a paused playback takes the value too";
    ch.setPause(false);
    ASSERT_NE(ch.currentSound, nullptr);
    EXPECT_NEAR(ch.currentSound->position(), 1200, 1);
    // From 1200 this goes to 1900, which leaves 100 ms of the clip. The 150 ms run below therefore
    // reaches the end, which a restart from 0 would not: it would stand at 850.
    auto mix = run(700);
    EXPECT_NEAR(level(mix, 0, 700), 0.25 * TONE_RMS, 0.01);
    // 800 ms were left: the rest of the clip, not the whole of it.
    listen(clip, 4);
    run(150);
    EXPECT_EQ(soundEnds, 1);
    EXPECT_EQ(ch.currentSound, nullptr);
}

TEST_F(SoundChannelTest, StopOnAPausedChannelClearsPauseAndPosition) {
    auto clip = effect(12, 1000);
    SoundChannel& ch = channel(1);
    ch.playSound(clip);
    run(300);
    ch.setPause(true);
    ch.stopSound();
    EXPECT_FALSE(ch.paused);
    EXPECT_EQ(ch.position, 0);
    EXPECT_EQ(ch.currentSound, nullptr);
    EXPECT_EQ(ch.currentSource, nullptr);
    EXPECT_EQ(ch.currentClip, clip) << "the clip stays";
    // currentClip is still set after the stop, so a resume must depend on the pause state and not
    // on whether the channel has a clip.
    ch.setPause(false);
    EXPECT_EQ(ch.currentSound, nullptr) << "nothing to resume";
}

TEST_F(SoundChannelTest, LoopsRestartSilentlyAndNeverReport) {
    auto clip = effect(12, 200);
    SoundChannel& ch = channel(5);
    listen(clip, 5);
    ASSERT_NE(ch.loopSound(clip), nullptr);
    EXPECT_TRUE(ch.looping);
    // 600 ms are three passes of the 200 ms clip. Pulling 50 ms at a time delivers pending end
    // events between the pieces, so an end reported at any of the restarts would be counted.
    for (int i = 0; i < 12; ++i) run(50);
    EXPECT_EQ(soundEnds, 0);
    EXPECT_EQ(channelEnds, 0);
    ASSERT_NE(ch.currentSound, nullptr);
    EXPECT_TRUE(ch.currentSound->isPlaying());
    EXPECT_LT(ch.currentSound->position(), 200) << "started again from 0";
    EXPECT_NEAR(level(run(100), 0, 100), TONE_RMS, 0.02) << "still heard";
    // Paused and resumed, a loop keeps looping.
    ch.setPause(true);
    ch.setPause(false);
    // Another 400 ms is two more passes, enough to show that the resumed playback still loops and
    // does not run out once.
    for (int i = 0; i < 8; ++i) run(50);
    EXPECT_EQ(soundEnds, 0);
    EXPECT_TRUE(ch.currentSound->isPlaying());
}

TEST_F(SoundChannelTest, LoopSoundOnAPausedChannelEndsThePause) {
    auto first = effect(12, 1000);
    auto second = effect(13, 1000);
    SoundChannel& ch = channel(6);
    ch.playSound(first);
    run(300);
    ch.setPause(true);
    // Starting a new clip replaces the paused one and clears the pause together with it. Otherwise
    // the later setPause(false) could bring back the first clip at its 300 ms.
    auto playback = ch.loopSound(second);
    ASSERT_NE(playback, nullptr);
    EXPECT_FALSE(ch.paused);
    ch.setPause(false);
    EXPECT_EQ(ch.currentSound, playback) << "the later resume does nothing";
    // No mix has been pulled since loopSound, so the new playback must still stand at its start
    // and not at the position remembered from the first clip.
    EXPECT_LT(playback->position(), 1);
}

TEST_F(SoundChannelTest, NoClipStopsAndHoldsThePlayback) {
    auto clip = effect(12, 1000);
    SoundChannel& ch = channel(7);
    auto playback = ch.playSound(clip);
    run(100);
    // A null clip silences the channel without freeing it: currentSound keeps pointing to the
    // stopped playback, so a non-null currentSound does not mean that something is heard. It takes
    // stopSound to clear it.
    auto held = ch.playSound(nullptr);
    EXPECT_EQ(held, playback) << "the stopped playback comes back";
    EXPECT_EQ(ch.currentSound, playback) << "held, not free";
    EXPECT_FALSE(playback->isPlaying());
    EXPECT_FALSE(ch.paused);
    EXPECT_NEAR(level(run(100), 0, 100), 0, 1e-6);
    ch.stopSound();
    EXPECT_EQ(ch.currentSound, nullptr);
    EXPECT_EQ(ch.playSound(nullptr), nullptr) << "nothing to hold on a free channel";
}

TEST_F(SoundChannelTest, AClipThatCannotStartLeavesTheChannelFree) {
    auto playing = effect(12, 1000);
    // Atlas 0 prevents loading at construction and loadGraphics is not called, so this clip has no
    // source to play.
    auto unloaded = std::make_shared<Sound>(14, "Hit", false, false, 0, 100, "ogg", 0);
    SoundChannel& ch = channel(8);
    ch.playSound(playing);
    testsupport::TraceRecorder trace;
    EXPECT_EQ(ch.playSound(unloaded), nullptr);
    EXPECT_TRUE(trace.has("Trying to play uninitialized sound: Hit - 14"));
    EXPECT_EQ(ch.currentSound, nullptr);
    // A failed start clears the clip as well, unlike stopSound or a normal end, which leave
    // currentClip in place. The previous playback is stopped even though nothing takes over.
    EXPECT_EQ(ch.currentClip, nullptr);
    EXPECT_NEAR(level(run(100), 0, 100), 0, 1e-6) << "the old playback was stopped";
}

TEST_F(SoundChannelTest, FadesGoThroughTheChannelVolume) {
    struct Case {
        const char* name;
        double master, volume;
        std::function<void(SoundChannel&)> start;
        double end;
    };
    const std::vector<Case> cases = {
        {"fade out at master 1", 1, 0.8, [](SoundChannel& c) { c.fadeOutSound(1); }, 0},
        {"fade out at master 0.5: no jump at the first step", 0.5, 0.8, [](SoundChannel& c) { c.fadeOutSound(1); }, 0},
        {"fade in at master 0.5", 0.5, 0.2, [](SoundChannel& c) { c.fadeInSound(1); }, 1},
        {"fade to 0.6", 0.25, 0.2, [](SoundChannel& c) { c.fadeSound(1, 0.6); }, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tweens are static state shared by all rows, so they are reset before a new fade
        // starts.
        TweenManager::resetStatics();
        SoundChannel::masterVolume() = c.master;
        auto clip = effect(12, 3000);
        SoundChannel& ch = channel(9);
        ch.setVolume(c.volume);
        ch.playSound(clip);
        c.start(ch);
        double heard = c.volume * c.master;
        for (int step = 1; step <= 100; ++step) {
            // Only the tween clock moves here: 100 updates of 10 ms make the fade's one second. No
            // mix is pulled, so the clip does not advance and cannot end during the loop.
            TweenManager::update(10);
            const double now = ch.currentSound->soundTransform().volume;
            // The fade runs on the channel volume and the master is applied afterwards. For 0.8 to
            // 0 at master 0.5, step 1 gives 0.5 * (0.8 - 0.008) = 0.396.
            const double expected = c.master * (c.volume + (c.end - c.volume) * step / 100.0);
            ASSERT_NEAR(now, expected, 1e-9) << "step " << step;
            // This bounds the change per step, in that row 0.8 * 0.5 / 100 = 0.004. A fade that
            // began at the channel volume without the master would jump from 0.4 towards 0.8 and
            // fail at step 1.
            ASSERT_LE(std::abs(now - heard), std::abs(c.end - c.volume) * c.master / 100 + 1e-9) << "step " << step;
            heard = now;
        }
        EXPECT_DOUBLE_EQ(ch.volume, c.end) << "ends exactly at its end value";
        EXPECT_TRUE(ch.currentSound->isPlaying()) << "a fade never stops the playback";
        ch.stopSound();
    }
}

TEST_F(SoundChannelTest, AFadeTooShortForAMillisecondSetsTheVolumeAtOnce) {
    SoundChannel::masterVolume() = 0.5;
    auto clip = effect(12, 1000);
    SoundChannel& ch = channel(10);
    ch.playSound(clip);
    // 0.0004 s is 0.4 ms, less than one millisecond of tween time. The value has to be there
    // without any TweenManager::update: 0.2 on the channel, 0.2 * 0.5 = 0.1 on the playback.
    ch.fadeSound(0.0004, 0.2);
    EXPECT_DOUBLE_EQ(ch.volume, 0.2);
    EXPECT_DOUBLE_EQ(ch.currentSound->soundTransform().volume, 0.1);
    EXPECT_NEAR(level(run(100), 0, 100), 0.1 * TONE_RMS, 0.01);
}

TEST_F(SoundChannelTest, FadesOnAFreeChannelDoNothing) {
    SoundChannel& ch = channel(11);
    // On a playing channel a negative or NaN duration sets the end value at once. On a free one
    // even that is skipped, so the volume stays 1.
    for (double t : {2.0, 0.0, -1.0, std::nan("")}) {
        ch.fadeOutSound(t);
        ch.fadeInSound(t);
        ch.fadeSound(t, 0.5);
    }
    EXPECT_FALSE(ch.tweenVolume->active);
    EXPECT_EQ(ch.volume, 1);
}

TEST_F(SoundChannelTest, AFadeOutlivesAStopAndSetsTheNextClip) {
    auto clip = effect(12, 3000);
    SoundChannel& ch = channel(12);
    ch.playSound(clip);
    ch.fadeOutSound(1);
    for (int i = 0; i < 50; ++i) TweenManager::update(10);
    // stopSound ends the playback but not the tween, which belongs to the channel's volume. The
    // fade is halfway here, at 0.5, and the remaining 50 updates take the next playback down to 0.
    ch.stopSound();
    ch.playSound(clip);
    EXPECT_NEAR(ch.currentSound->soundTransform().volume, 0.5, 1e-9) << "the new start takes the faded volume";
    for (int i = 0; i < 50; ++i) TweenManager::update(10);
    EXPECT_DOUBLE_EQ(ch.currentSound->soundTransform().volume, 0);
}

TEST_F(SoundChannelTest, ANegativeOrNaNDurationSetsTheEndValueAtOnce) {
    auto clip = effect(12, 1000);
    SoundChannel& ch = channel(13);
    ch.playSound(clip);
    ch.fadeSound(-3, 0.3);
    EXPECT_DOUBLE_EQ(ch.volume, 0.3);
    // NaN makes every ordered comparison false, so a test for durations of zero or less would not
    // catch it. It must still take the immediate path and not start a tween.
    ch.fadeSound(std::nan(""), 0.7);
    EXPECT_DOUBLE_EQ(ch.volume, 0.7);
}

TEST_F(SoundChannelTest, EngineShutdownSilencesItsChannels) {
    auto clip = effect(12, 1000);
    SoundChannel& ch = channel(14);
    // A loop would not end by itself, so the empty mixer below can be put down to the shutdown.
    // The clip is released too, which stopSound alone does not do.
    ch.loopSound(clip);
    bare.engine->shutdown();
    EXPECT_EQ(ch.currentSound, nullptr);
    EXPECT_EQ(ch.currentClip, nullptr);
    EXPECT_EQ(platform::audio::Mixer::shared().playingCount(), 0);
}

TEST_F(SoundChannelTest, ReachableByName) {
    using platform::core::callMember;
    using platform::core::getMember;
    auto clip = effect(12, 1000);
    const Dynamic ch(bare.engine->channels->items[15]);
    // Script-style calls pass their arguments as an array of Dynamic values. The calls and reads
    // below go through member names given as strings, so renaming a member breaks them at run time
    // and not at compile time.
    DynamicArray args{Dynamic(clip), Dynamic(100.0)};
    EXPECT_FALSE(callMember(ch, "playSound", args).isNull());
    EXPECT_EQ(getMember(ch, "channelNum").getInt(), 15);
    EXPECT_EQ(getMember(ch, "currentClip").getObject(), clip);
    DynamicArray half{Dynamic(0.5)};
    callMember(ch, "setVolume", half);
    EXPECT_DOUBLE_EQ(getMember(ch, "transform").get("volume").numberOrZero(), 0.5);
    const auto* cls = platform::core::ClassRegistry::find("com.quorbel.models.SoundChannel");
    ASSERT_NE(cls, nullptr);
    EXPECT_DOUBLE_EQ(cls->getStatic("masterVolume").numberOrZero(), 1);
}
