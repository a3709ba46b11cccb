// The scripting API's sound functions against the engine's 32 channels and the real mixer (pulled
// by hand, no device): which channel the free-channel calls take, pause and position, the units of
// volumes and fades, the master volume, lengths, the resource look-ups, and channel numbers and
// arguments that reach no channel.
#include "../scenes/BackgroundsTestSupport.h"
#include "../scenes/SoundFixture.h"
#include "../support/TraceRecorder.h"
#include "com/quorbel/Data.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/utils/motion/TweenManager.h"
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using com::quorbel::behavior::Script;
using com::quorbel::models::Sound;
using com::quorbel::models::SoundChannel;
using com::quorbel::models::SoundPtr;
using com::quorbel::utils::motion::TweenManager;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// Drives the sound calls of Script and checks them on the engine's channels and in the audio the
// mixer gives out. The base fixture makes clips, hands out channels and pulls audio, and a test
// acts through Script directly or by name through call(), then reads the channel's fields or
// busy(). Time runs on two separate clocks: run() moves playback on, while fades move only with
// TweenManager::update, so a test has to advance the one it depends on. Channels and the master
// volume outlive a single call, so the order of steps inside a test matters.
class SoundsApi : public soundtest::SoundFixture {
protected:
    // Goes through the class registry, so arguments are converted as they are for a script call.
    // Taking the array by value lets a test write a braced list, and the default is a call with no
    // arguments.
    static Dynamic call(const char* name, DynamicArray args = {}) {
        return platform::core::ClassRegistry::of<Script>().callStatic(name, args);
    }
    // Which clip each channel holds a playback of (null for a free one).
    std::vector<SoundPtr> busy() {
        // A snapshot in channel order, so index 3 is channel 3 and two snapshots can be compared
        // with ==.
        std::vector<SoundPtr> out;
        for (int i = 0; i < Script::CHANNELS; ++i) {
            auto& ch = channel(i);
            // currentClip alone would not do: it stays set after a clip has played to its end, so
            // currentSound decides whether the channel is busy.
            out.push_back(ch.currentSound ? std::dynamic_pointer_cast<Sound>(ch.currentClip) : nullptr);
        }
        return out;
    }
};

TEST_F(SoundsApi, PlayAndLoopTakeTheLowestFreeChannel) {
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loopSound" : "playSound");
        // The first pass leaves sounds on channels 0 to 3; without this the second pass would not
        // start with every channel free.
        Script::stopAllSounds();
        auto busyClip = effect(12, 2000);
        auto clip = effect(13, 2000, "Ping");
        // Occupies channels 0, 1 and 2, which leaves 3 as the lowest free one for the first
        // start().
        for (int i = 0; i < 3; ++i) Script::playSoundOnChannel(busyClip, i);
        const auto start = [&] { loop ? Script::loopSound(clip) : Script::playSound(clip); };
        start();
        EXPECT_EQ(busy()[3], clip) << "channels 0 to 2 are busy";
        EXPECT_EQ(channel(3).looping, loop);
        // Channels 1 and 4 to 31 are now free, so the next start() must go back to 1 and not carry
        // on after 3.
        Script::stopSoundOnChannel(1);
        start();
        EXPECT_EQ(busy()[1], clip) << "the freed channel is the lowest free one";
        EXPECT_EQ(busy()[4], nullptr);

        // Channel 0 is paused and 2 is stopped. If a paused channel counted as free, start() would
        // take 0 and replace busyClip there; it must take 2.
        Script::pauseSoundOnChannel(0);
        Script::stopSoundOnChannel(2);
        start();
        EXPECT_EQ(busy()[0], busyClip) << "a paused channel stays busy";
        EXPECT_EQ(busy()[2], clip);
    }
}

TEST_F(SoundsApi, WithAllChannelsBusyTheCallIsTracedOnceAndChangesNothing) {
    auto clip = effect(12, 2000);
    auto late = effect(13, 2000, "Late");
    // Each call takes one more free channel, so as many calls as there are channels fill them all.
    for (int i = 0; i < Script::CHANNELS; ++i) Script::playSound(clip);
    const auto before = busy();
    // Fatal on purpose: with one channel still free the next calls would start a sound, and the
    // checks below would mean nothing.
    for (const auto& c : before) ASSERT_EQ(c, clip);
    testsupport::TraceRecorder trace;
    Script::playSound(late);
    EXPECT_EQ(trace.lines, std::vector<std::string>{"No channels available to play sound"});
    Script::loopSound(late);
    EXPECT_EQ(trace.count("No channels available to loop sound"), 1);
    // One line from each of the two calls, so neither reports once per channel it tried.
    EXPECT_EQ(trace.lines.size(), 2u);
    EXPECT_EQ(busy(), before);
    // A refused loopSound must not leave a looping mark on a channel that is playing its clip
    // once.
    for (int i = 0; i < Script::CHANNELS; ++i) EXPECT_FALSE(channel(i).looping) << i;
}

TEST_F(SoundsApi, ANullSoundTouchesNoChannel) {
    testsupport::TraceRecorder trace;
    Script::playSound(nullptr);
    Script::loopSound(nullptr);
    EXPECT_TRUE(trace.lines.empty());
    for (const auto& c : busy()) EXPECT_EQ(c, nullptr);
    // busy() also gives null for a channel that has a clip but no playback, so the clip itself is
    // checked as well.
    EXPECT_EQ(channel(0).currentClip, nullptr);
    EXPECT_EQ(Script::getSoundLength(nullptr), 0);
    EXPECT_EQ(Script::getSoundLength(std::make_shared<Sound>(40, "Unloaded", false, false, 0, 100, "ogg", 0)), 0)
        << "its data is not loaded";
}

TEST_F(SoundsApi, APausedChannelKeepsItsPositionAndANewOneTakesEffectAtResume) {
    auto clip = effect(12, 2000);
    Script::playSoundOnChannel(clip, 5);
    run(300);
    EXPECT_NEAR(Script::getPositionForChannel(5), 300, 1);
    Script::pauseSoundOnChannel(5);
    // Time passes in the mixer, but the position must stay at 300 and not go on to 700.
    run(400);
    EXPECT_NEAR(Script::getPositionForChannel(5), 300, 1) << "the kept position while nothing sounds";

    Script::setPositionForChannel(5, 1200);
    EXPECT_TRUE(channel(5).paused) << "setting the position does not start playback";
    EXPECT_NEAR(level(run(200), 0, 200), 0, 1e-6);
    // Compared exactly, unlike the live positions: while paused the channel gives back the number
    // that was set.
    EXPECT_EQ(Script::getPositionForChannel(5), 1200);
    Script::resumeSoundOnChannel(5);
    EXPECT_FALSE(channel(5).paused);
    EXPECT_NEAR(channel(5).currentSound->position(), 1200, 1);
    // 1200 plus the 100 ms pulled here is 1300, so the position comes from the running playback
    // again.
    run(100);
    EXPECT_NEAR(Script::getPositionForChannel(5), 1300, 1) << "live again";
}

TEST_F(SoundsApi, SettingThePositionRestartsTheClipTheWayItWasStarted) {
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        auto clip = effect(12, 2000);
        SoundChannel& ch = channel(7);
        // Volume and panning are set away from their defaults of 1 and 0, so a restart that forgot
        // to apply them would show below.
        ch.setVolume(0.6);
        ch.setPanning(-0.5);
        loop ? Script::loopSoundOnChannel(clip, 7) : Script::playSoundOnChannel(clip, 7);
        run(100);
        // Keeps hold of the first playback, since the channel refers to a new one after the
        // position is set.
        const auto old = ch.currentSound;
        Script::setPositionForChannel(7, 1500);
        EXPECT_NE(ch.currentSound, old);
        EXPECT_FALSE(old->isPlaying()) << "the old playback is stopped";
        EXPECT_EQ(ch.looping, loop);
        EXPECT_NEAR(Script::getPositionForChannel(7), 1500, 1);
        EXPECT_DOUBLE_EQ(ch.currentSound->soundTransform().volume, 0.6);
        EXPECT_DOUBLE_EQ(ch.currentSound->soundTransform().pan, -0.5);
        // 2000 - 1500 leaves 500 ms, and 600 are pulled. A clip played once has ended and freed
        // the channel, while a looping one has wrapped round and still sounds.
        run(600);
        EXPECT_EQ(ch.currentSound != nullptr, loop) << "500 ms were left of the clip";
        Script::stopSoundOnChannel(7);
    }
}

TEST_F(SoundsApi, FadeTargetsArePercentagesAndVolumesFractions) {
    auto clip = effect(12, 3000);
    Script::playSoundOnChannel(clip, 4);
    // The time is in seconds and the target in percent: 2.0 is 2000 ms and 50 is a volume of 0.5.
    // Half way from 1 to 0.5 is 0.75.
    Script::fadeSoundOnChannel(4, 2.0, 50);
    TweenManager::update(1000);
    EXPECT_NEAR(channel(4).volume, 0.75, 1e-9) << "half way over 2000 ms";
    TweenManager::update(1000);
    EXPECT_DOUBLE_EQ(channel(4).volume, 0.5);

    Script::playSoundOnChannel(clip, 6);
    Script::setVolumeForChannel(0.5, 6);
    EXPECT_DOUBLE_EQ(channel(6).volume, 0.5) << "value first, channel second";
    EXPECT_DOUBLE_EQ(channel(6).currentSound->soundTransform().volume, 0.5);
    EXPECT_DOUBLE_EQ(channel(0).volume, 1) << "channel 0 untouched";
    // No audio was pulled before this, so both playbacks of the clip start together and their
    // waves line up. That is why the two halves add up to the full level of one tone.
    EXPECT_NEAR(level(run(200), 50, 200), (0.5 + 0.5) * soundtest::TONE_RMS, 0.02) << "both heard at half";

    // The value comes first here too. Swapped arguments would change channel 1 and leave channel 6
    // in the middle.
    Script::setPanningForChannel(1, 6);
    EXPECT_DOUBLE_EQ(channel(6).panning, 1);
    EXPECT_DOUBLE_EQ(channel(4).panning, 0);

    Script::fadeOutSoundOnChannel(6, 0.5);
    TweenManager::update(500);
    EXPECT_DOUBLE_EQ(channel(6).volume, 0);
    // Fading in starts from the 0 reached above and aims at 1, so 250 of the 500 ms give 0.5.
    Script::fadeInSoundOnChannel(6, 0.5);
    TweenManager::update(250);
    EXPECT_NEAR(channel(6).volume, 0.5, 1e-9);
}

TEST_F(SoundsApi, TheMasterVolumeScalesWhatPlaysAndWhatStartsLater) {
    auto clip = effect(12, 2000);
    SoundChannel& ch = channel(3);
    ch.setVolume(0.8);
    Script::playSoundOnChannel(clip, 3);
    // What is heard is the channel's volume times the master volume: 0.8 x 0.5 = 0.4. Only the
    // playback's transform changes, so the channel's own 0.8 is still there for later changes.
    Script::setVolumeForAllSounds(0.5);
    EXPECT_DOUBLE_EQ(SoundChannel::masterVolume(), 0.5);
    EXPECT_DOUBLE_EQ(ch.volume, 0.8) << "the channel's own volume stays";
    EXPECT_DOUBLE_EQ(ch.currentSound->soundTransform().volume, 0.4);
    EXPECT_NEAR(level(run(200), 50, 200), 0.4 * soundtest::TONE_RMS, 0.01);

    // Started after the master volume was set, this playback must pick it up at once: 0.6 x 0.5 =
    // 0.3.
    channel(9).setVolume(0.6);
    Script::playSoundOnChannel(clip, 9);
    EXPECT_DOUBLE_EQ(channel(9).currentSound->soundTransform().volume, 0.3);
    // Channel 0 is the lowest free one and has its own volume of 1, so the master volume is all
    // that is left: 0.5.
    Script::playSound(clip);
    EXPECT_DOUBLE_EQ(channel(0).currentSound->soundTransform().volume, 0.5);
}

TEST_F(SoundsApi, TheAllChannelCallsReachEveryChannelThatHasASound) {
    auto clip = effect(12, 3000);
    // The first channel, one in the middle and the last, so a loop that stops short at either end
    // is noticed.
    for (int i : {0, 15, 31}) Script::playSoundOnChannel(clip, i);
    channel(20).setVolume(0.7);  // free: fades leave it alone

    Script::fadeForAllSounds(1.0, 40);
    TweenManager::update(1000);
    for (int i : {0, 15, 31}) EXPECT_DOUBLE_EQ(channel(i).volume, 0.4) << i;
    EXPECT_DOUBLE_EQ(channel(20).volume, 0.7);

    Script::fadeOutForAllSounds(0.2);
    TweenManager::update(200);
    for (int i : {0, 15, 31}) EXPECT_DOUBLE_EQ(channel(i).volume, 0) << i;
    // Fading in goes up to 1, not back to the 0.4 the channels had before they were faded out.
    Script::fadeInForAllSounds(0.2);
    TweenManager::update(200);
    for (int i : {0, 15, 31}) EXPECT_DOUBLE_EQ(channel(i).volume, 1) << i;
    EXPECT_DOUBLE_EQ(channel(20).volume, 0.7);

    Script::stopAllSounds();
    for (const auto& c : busy()) EXPECT_EQ(c, nullptr);
}

TEST_F(SoundsApi, LengthsFollowTheLoadedData) {
    auto clip = effect(12, 300);
    EXPECT_EQ(Script::getSoundLengthForChannel(8), 0) << "never played";
    EXPECT_NEAR(Script::getSoundLength(clip), 300, 1);
    Script::playSoundOnChannel(clip, 8);
    EXPECT_NEAR(Script::getSoundLengthForChannel(8), 300, 1);
    // 400 ms run past the end of the 300 ms clip, so the channel frees itself without a stop.
    run(400);
    ASSERT_EQ(channel(8).currentSound, nullptr) << "it ended";
    EXPECT_NEAR(Script::getSoundLengthForChannel(8), 300, 1) << "the source survives the end";
    EXPECT_EQ(Script::getPositionForChannel(8), 0) << "a free channel has no position";
    Script::stopSoundOnChannel(8);
    EXPECT_NEAR(Script::getSoundLengthForChannel(8), 300, 1) << "a stop finds no clip current: nothing to clear";
    // Played again so that this time the stop comes while the clip is current. That clears the
    // clip, and the length falls to 0.
    Script::playSoundOnChannel(clip, 8);
    Script::stopSoundOnChannel(8);
    EXPECT_EQ(Script::getSoundLengthForChannel(8), 0) << "stopped while current";
    // Despite its name this drops the sound's loaded data, which the length is worked out from.
    clip->unloadGraphics();
    EXPECT_EQ(Script::getSoundLength(clip), 0);
}

TEST_F(SoundsApi, MuteAndUnmuteChangeNoVolume) {
    auto clip = effect(12, 2000);
    Script::playSoundOnChannel(clip, 2);
    Script::setVolumeForChannel(0.3, 2);
    // The volume fields are read while muted; audio is pulled only after unmute, where the level
    // must match the 0.3 set before.
    Script::mute();
    EXPECT_DOUBLE_EQ(channel(2).currentSound->soundTransform().volume, 0.3);
    EXPECT_DOUBLE_EQ(SoundChannel::masterVolume(), 1);
    Script::unmute();
    EXPECT_DOUBLE_EQ(channel(2).volume, 0.3);
    EXPECT_NEAR(level(run(200), 50, 200), 0.3 * soundtest::TONE_RMS, 0.01);
}

// A number outside 0 to 31 (the registry's int conversion saturates, so huge values land here
// too) reaches no channel and changes nothing.
TEST_F(SoundsApi, ChannelNumbersOutsideTheChannelsReachNothing) {
    auto clip = effect(12, 2000);
    // The two end channels are the ones a number forced into range would hit: -1 would become 0,
    // and 32 would become 31.
    Script::playSoundOnChannel(clip, 0);
    Script::playSoundOnChannel(clip, 31);
    // One below the range, one past it, and values far outside on both sides. 1e12 does not fit an
    // int and becomes the largest one.
    for (const Dynamic& n :
         {Dynamic(-1), Dynamic(32), Dynamic(1e12), Dynamic(-1e12), Dynamic(std::numeric_limits<int>::min())}) {
        SCOPED_TRACE(n.toString());
        // The arguments differ from what channels 0 and 31 hold: volume 0.2 against 1, panning 1
        // against 0, position 500 against the start. A call that reached either of them would
        // therefore show in the checks.
        call("playSoundOnChannel", {Dynamic(clip), n});
        call("loopSoundOnChannel", {Dynamic(clip), n});
        call("pauseSoundOnChannel", {n});
        call("resumeSoundOnChannel", {n});
        call("setVolumeForChannel", {Dynamic(0.2), n});
        call("setPanningForChannel", {Dynamic(1), n});
        // A time of 0 lets a fade act at once, so a stray one would be seen without updating the
        // tweens.
        call("fadeInSoundOnChannel", {n, Dynamic(0)});
        call("fadeOutSoundOnChannel", {n, Dynamic(0)});
        call("fadeSoundOnChannel", {n, Dynamic(0), Dynamic(10)});
        call("setPositionForChannel", {n, Dynamic(500)});
        call("stopSoundOnChannel", {n});
        EXPECT_EQ(call("getPositionForChannel", {n}).numberOrZero(), 0);
        EXPECT_EQ(call("getSoundLengthForChannel", {n}).numberOrZero(), 0);
        for (int i : {0, 31}) {
            EXPECT_EQ(busy()[static_cast<std::size_t>(i)], clip) << i;
            EXPECT_FALSE(channel(i).paused) << i;
            EXPECT_DOUBLE_EQ(channel(i).volume, 1) << i;
            EXPECT_DOUBLE_EQ(channel(i).panning, 0) << i;
            EXPECT_LT(channel(i).currentSound->position(), 100) << i;
        }
        // Channel 1 is the lowest free one, so a play call with a bad number did not fall back to
        // picking a free channel.
        EXPECT_EQ(busy()[1], nullptr);
    }
}

TEST_F(SoundsApi, ByNameMissingNumbersAreZeroAndWrongKindsNull) {
    auto clip = effect(12, 2000);
    call("playSoundOnChannel", {Dynamic(clip)});
    EXPECT_EQ(busy()[0], clip) << "a missing channel number is channel 0";
    // The volume comes first, so it is the channel number that is missing, and it becomes 0.
    call("setVolumeForChannel", {Dynamic(0.25)});
    EXPECT_DOUBLE_EQ(channel(0).volume, 0.25);
    call("fadeSoundOnChannel", {Dynamic(0)});
    EXPECT_DOUBLE_EQ(channel(0).volume, 0) << "no time and no target: volume 0 at once";

    testsupport::TraceRecorder trace;
    call("playSound", {Dynamic("Tone")});
    // An object of another class, and not merely a wrong basic type, must also become a null
    // sound.
    call("playSound", {Dynamic(std::make_shared<SoundChannel>(bare.engine.get(), 40))});
    call("loopSound");
    // Channel 0 still holds its clip, though at volume 0, so a sound started by mistake would land
    // on channel 1.
    EXPECT_EQ(busy()[1], nullptr) << "not a sound: null, nothing starts";
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(call("getSoundLength", {Dynamic(3)}).numberOrZero(), 0);
    EXPECT_NEAR(call("getSoundLength", {Dynamic(clip)}).numberOrZero(), 2000, 1);
    EXPECT_TRUE(call("mute").isNull());
}

TEST_F(SoundsApi, WithoutAnEngineEveryCallGivesItsNeutralResult) {
    auto clip = effect(12, 2000);
    Script::playSoundOnChannel(clip, 0);
    // Script reaches the channels through this pointer. The engine itself lives on in the fixture,
    // with the clip still on channel 0.
    Script::state().engine = nullptr;
    testsupport::TraceRecorder trace;
    Script::playSound(clip);
    Script::loopSound(clip);
    Script::stopAllSounds();
    Script::fadeForAllSounds(1, 50);
    Script::setVolumeForAllSounds(0.5);
    Script::setPositionForChannel(0, 100);
    EXPECT_EQ(Script::getPositionForChannel(0), 0);
    // The clip on channel 0 is 2000 ms long, so 0 shows that the channel was not looked up.
    EXPECT_EQ(Script::getSoundLengthForChannel(0), 0);
    EXPECT_TRUE(trace.lines.empty());
    Script::state().engine = bare.engine.get();
    // stopAllSounds would have emptied channel 0, and playSound or loopSound would have filled
    // channel 1.
    EXPECT_EQ(busy()[0], clip) << "the engine's channels were not reached";
    EXPECT_EQ(busy()[1], nullptr);
}

// Look-ups go through the game data: a sound by ID or name; another kind of resource gives null,
// a name or ID of no resource at all gives null after the data's own message.
TEST_F(SoundsApi, LookUpsGiveSoundsOnly) {
    backgrounds_test::GameDir data;
    data.writeGameData({{.id = 7, .name = "Sky"}});
    auto& d = com::quorbel::Data::get();
    auto beep = std::make_shared<Sound>(5, "Beep", false, false, 0, 100, "ogg", 0);
    // The sound goes into both maps: the look-up by ID and the look-up by name each need their own
    // entry.
    d.resources.map[5] = beep;
    d.resourceMap.map["Beep"] = beep;

    EXPECT_EQ(Script::getSound(5), beep);
    EXPECT_EQ(Script::getSoundByName("Beep"), beep);
    EXPECT_EQ(call("getSound", {Dynamic(5.9)}).getObjectAs<Sound>(), beep) << "the ID truncated";
    testsupport::TraceRecorder trace;
    EXPECT_EQ(Script::getSound(7), nullptr) << "a background";
    EXPECT_EQ(Script::getSoundByName("Sky"), nullptr);
    // A resource of the wrong kind is passed over silently; only the two look-ups that follow,
    // which find no resource at all, leave a message.
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(Script::getSound(99), nullptr);
    EXPECT_EQ(Script::getSoundByName("Nothing"), nullptr);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"Error: resource with id 99 doesn't exist.",
                                                     "Resource with name Nothing doesn't exist."}));
}

TEST_F(SoundsApi, LookUpsWithoutGameDataAreTracedAndNull) {
    com::quorbel::Data::resetStatics();
    testsupport::TraceRecorder trace;
    EXPECT_EQ(Script::getSound(5), nullptr);
    EXPECT_EQ(call("getSoundByName", {Dynamic("Beep")}).isNull(), true);
    bool named = false;
    // rfind with position 0 tests whether the line starts with the text, so the rest of the
    // message is left open.
    for (const auto& l : trace.lines) named |= l.rfind("getSoundByName: no game data", 0) == 0;
    EXPECT_TRUE(named);
}

}  // namespace
