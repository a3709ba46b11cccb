// The scene behaviour "Jukebox" on a bare engine with its 32 channels and the mixer pulled by hand:
// effect channels and their 50 ms clock, no-repeat windows, the distance volume, the source of a
// plain actor in a side-by-side scene, the mute controls, "Loop Music", the track checks, and the
// channel record it shares with VJukebox. Everything is said to it by name, as the scripts do.
#include "../scenes/BackgroundsTestSupport.h"
#include "../scenes/SoundFixture.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/behavior/Behavior.h"
#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/behavior/SceneScript.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/sound/VJukebox.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ClassRegistry.h"
#include "scripts/iso/Design_406_406_Jukebox2.h"

#include <gtest/gtest.h>

#include <cmath>

namespace jukeboxtest {

// The stand-in for the game manager, which holds the player.
class Manager : public com::quorbel::behavior::SceneScript {
public:
    platform::core::Dynamic _Player;
};

}  // namespace jukeboxtest

ORVINT_REGISTER_CLASS(jukeboxtest::Manager, "tests.jukebox.Manager", com::quorbel::behavior::SceneScript) {
    c.field("_Player", &jukeboxtest::Manager::_Player);
}

namespace {

using com::quorbel::behavior::Behavior;
using com::quorbel::behavior::BehaviorManager;
using com::quorbel::behavior::Script;
using com::quorbel::models::Actor;
using com::quorbel::models::SoundPtr;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Jukebox = scripts::Design_406_406_Jukebox2;
using Strings = std::vector<std::string>;

class JukeboxBehavior : public soundtest::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        bare.engine->behaviors = std::make_shared<BehaviorManager>();
        VJukebox::initialize();
    }

    // The behaviour attached to the scene as "Jukebox", its fields given these values as the game
    // data's would be (after construction, before init), then started.
    std::shared_ptr<Jukebox> attach(const std::vector<std::pair<std::string, Dynamic>>& values = {}) {
        auto b = std::make_shared<Behavior>(Dynamic(bare.engine), bare.engine.get(), 406, "Jukebox",
                                            "scripts.Design_406_406_Jukebox2", true, false, Behavior::Attributes{},
                                            "scene", false);
        bare.engine->behaviors->add(b);
        b->initScript(true);
        auto j = std::dynamic_pointer_cast<Jukebox>(b->script);
        EXPECT_TRUE(j);
        if (!j) return j;
        const auto* info = platform::core::ClassRegistry::findByType(typeid(*j));
        for (const auto& [field, value] : values) info->setField(*j, field, value);
        j->init();
        return j;
    }
    // A living player for the distance blocks, at the scene's origin.
    std::shared_ptr<Actor> player() {
        auto b = std::make_shared<Behavior>(Dynamic(bare.engine), bare.engine.get(), 1, "General Game Manager",
                                            "tests.jukebox.Manager", true, false, Behavior::Attributes{}, "scene",
                                            false);
        bare.engine->behaviors->add(b);
        b->initScript(true);
        auto actor = std::make_shared<Actor>();
        std::dynamic_pointer_cast<jukeboxtest::Manager>(b->script)->_Player = Dynamic(actor);
        return actor;
    }
    static Dynamic say(const std::string& message, DynamicArray args = {}) {
        return Script::sayToScene("Jukebox", message, Dynamic::array(std::move(args)));
    }
    // Engine steps of 10 ms: the timed tasks run inside them.
    void ms(int n) {
        for (int i = 0; i < n / 10; ++i) bare.engine->update(10);
    }
    // A control pressed (and let go in a later poll).
    void press(const std::string& control) {
        const Dynamic list = bare.engine->whenKeyPressedListeners.get(control);
        com::quorbel::Engine::invokeListeners3(list, Dynamic(true), Dynamic(false));
        com::quorbel::Engine::invokeListeners3(list, Dynamic(false), Dynamic(true));
    }
    static std::size_t entries(const Jukebox& j) { return j._SFXPlaylist.getArray()->size(); }
    static bool marked(const Jukebox& j, int c) { return (*j._Channels.getArray())[static_cast<std::size_t>(c)].asBoolean(); }
    static Dynamic game(const char* name) { return Script::getGameAttribute(name); }
    // Which sound each channel plays (null when none).
    SoundPtr playing(int c) {
        auto& ch = channel(c);
        return ch.currentSound ? std::dynamic_pointer_cast<com::quorbel::models::Sound>(ch.currentClip) : nullptr;
    }

    testsupport::TraceRecorder trace;
};

TEST_F(JukeboxBehavior, InitSetsItsStateAndEveryAttributeHasItsDisplayName) {
    auto j = attach({{"_MasterVolume", Dynamic(40)}, {"_NoRepeatDelay", Dynamic(0.5)}});
    EXPECT_EQ(j->_MasterVolume, 100) << "whatever the game data gave";
    EXPECT_EQ(j->_NoRepeatDelay, 0.5);
    EXPECT_EQ(entries(*j), 0u);
    ASSERT_EQ(j->_Channels.getArray()->size(), 31u);
    EXPECT_EQ(game("Current Track"), Dynamic("restart")) << "the music channel is silent";
    const std::pair<const char*, const char*> names[] = {
        {"SFX Playlist", "_SFXPlaylist"}, {"No Repeat Delay", "_NoRepeatDelay"}, {"Music Channel", "_MusicChannel"},
        {"Autoplay Track", "_AutoplayTrack"}, {"Play Track on Scene Load", "_PlayTrackonSceneLoad"},
        {"Last Track", "_LastTrack"}, {"Track Requested", "_TrackRequested"},
        {"Refresh Track Rate", "_RefreshTrackRate"}, {"Force Restart", "_ForceRestart"},
        {"Use Backup Track", "_UseBackupTrack"}, {"Backup Track", "_BackupTrack"},
        {"Using Backup Track", "_UsingBackupTrack"}, {"Loop Music", "_LoopMusic"}, {"rnd", "_rnd"},
        {"Loop Once", "_LoopOnce"}, {"Master Volume", "_MasterVolume"}, {"Distance", "_Distance"},
        {"Distance Multiplier", "_DistanceMultiplier"}, {"Player", "_Player"}, {"Sound Data", "_SoundData"},
        {"ch", "_ch"}, {"Channels", "_Channels"}, {"y", "_y"}, {"x", "_x"}, {"z", "_z"}, {"level", "_level"},
    };
    for (const auto& [display, field] : names) {
        SCOPED_TRACE(display);
        EXPECT_EQ(j->toInternalName(display), field);
        EXPECT_EQ(Script::getValueForScene("Jukebox", display), Script::getValueForScene("Jukebox", field));
    }
    EXPECT_EQ(Script::getValueForScene("Jukebox", "Distance Multiplier"), Dynamic(0.2604));
    EXPECT_EQ(Script::getValueForScene("Jukebox", "Refresh Track Rate"), Dynamic(3.0));
}

TEST_F(JukeboxBehavior, ThirtyOneEffectsFillTheChannelsAndTheThirtySecondIsLogged) {
    auto j = attach();
    std::vector<SoundPtr> sounds;
    for (int i = 0; i < 32; ++i) sounds.push_back(effect(100 + i, 2000));
    for (int i = 0; i < 31; ++i) say("_customBlock_jb2_playsfx", {Dynamic(sounds[i])});
    for (int i = 0; i < 31; ++i) EXPECT_EQ(playing(i), sounds[i]) << i;
    EXPECT_EQ(say("_customBlock_jb_next_channel"), Dynamic(-1.0));
    trace.lines.clear();
    say("_customBlock_jb2_playsfx", {Dynamic(sounds[31])});
    EXPECT_EQ(trace.lines, Strings{"No available channels for SFX " + sounds[31]->toString()});
    EXPECT_EQ(entries(*j), 31u);
    say("_customBlock_jb2_playsfx", {Dynamic()});
    EXPECT_EQ(trace.lines.back(), "No available channels for SFX null");
    EXPECT_EQ(VJukebox::nextChannel(), -1) << "VJukebox skips the behaviour's channels";
}

TEST_F(JukeboxBehavior, EachJukeboxSkipsTheOthersChannels) {
    auto j = attach();
    const auto a = effect(1, 2000), b = effect(2, 2000), c = effect(3, 2000);
    ASSERT_TRUE(VJukebox::playSFX(a));
    ASSERT_TRUE(VJukebox::playSFX(b));
    say("_customBlock_jb2_playsfx", {Dynamic(c)});
    EXPECT_EQ(j->_ch, 2) << "channels 0 and 1 are VJukebox's";
    EXPECT_EQ(playing(0), a);
    EXPECT_EQ(VJukebox::nextChannel(), 3);
    ms(2100);
    EXPECT_FALSE(marked(*j, 2)) << "the clock freed it";
    EXPECT_EQ(VJukebox::nextChannel(), 0);

    // A new scene's behaviour claims the record; the old instance no longer changes it.
    auto old = j;
    say("_customBlock_jb2_playsfx", {Dynamic(c)});
    bare.engine->behaviors = std::make_shared<BehaviorManager>();
    auto fresh = attach();
    EXPECT_FALSE(VJukebox::behaviourHolds(0));
    say("_customBlock_jb2_playsfx", {Dynamic(a)});
    old.reset();
    EXPECT_TRUE(VJukebox::behaviourHolds(0)) << "the previous scene's instance leaves the new record alone";
}

TEST_F(JukeboxBehavior, NoRepeatWindowAndTheLowestFreeChannel) {
    auto j = attach();
    const auto s = effect(1, 1000), other = effect(2, 1000);
    say("_customBlock_jb2_playsfx", {Dynamic(s)});
    ms(100);
    say("_customBlock_jb2_playsfx", {Dynamic(s)});
    EXPECT_EQ(entries(*j), 1u) << "0.1 s later the window of 0.25 s holds";
    EXPECT_EQ(say("_customBlock_check_can_play", {Dynamic(s)}), Dynamic(false));
    say("_customBlock_play_sfx2", {Dynamic(other), Dynamic(0)});
    say("_customBlock_play_sfx2", {Dynamic(other), Dynamic(0)});
    EXPECT_EQ(entries(*j), 3u) << "a delay of 0 never blocks";
    ms(150);
    say("_customBlock_jb2_playsfx", {Dynamic(s)});
    ASSERT_EQ(entries(*j), 4u) << "0.25 s after the first start it plays again";
    EXPECT_EQ(j->_ch, 3);
    const auto entry = (*j->_SFXPlaylist.getArray())[0].getArray();
    EXPECT_EQ((*entry)[0], Dynamic(s));
    EXPECT_EQ((*entry)[1].numberOrZero(), 0) << "250 less five ticks";
    EXPECT_EQ((*entry)[2].numberOrZero(), 750);
    EXPECT_EQ((*entry)[3].numberOrZero(), 0);
}

TEST_F(JukeboxBehavior, AFootstepLeavesAtTheThirdTickAndChannelsAreReused) {
    const auto step = effect(801, 100), longer = effect(2, 1000);
    backgrounds_test::GameDir data;
    data.writeGameData({});
    com::quorbel::Data::get().resources.map[801] = step;
    auto j = attach();
    say("_customEvent_SFX_playerwalk");
    say("_customBlock_play_sfx2", {Dynamic(longer), Dynamic(0)});
    EXPECT_EQ(playing(0), step);
    ms(100);
    say("_customEvent_SFX_playerwalk");
    EXPECT_EQ(entries(*j), 2u) << "after two ticks (play time 0) the entry is still there";
    ms(50);
    EXPECT_EQ(entries(*j), 1u) << "the third tick takes it out";
    EXPECT_FALSE(marked(*j, 0));
    say("_customEvent_SFX_playerwalk");
    EXPECT_EQ(entries(*j), 2u) << "free again well before 500 ms";
    EXPECT_EQ(j->_ch, 0) << "the freed channel 0 again; channel 1 plays on";
    EXPECT_EQ(playing(1), longer);
    say("_customEvent_SFX_elsewhere");
    EXPECT_EQ(entries(*j), 2u) << "only playerwalk is answered";
}

TEST_F(JukeboxBehavior, AMissingSoundHoldsItsChannelUntilTheNextTick) {
    auto j = attach();
    Script::playSoundOnChannel(effect(7, 2000), 0);
    say("_customBlock_jb2_playsfx", {Dynamic("not a sound")});
    ASSERT_EQ(entries(*j), 1u) << "a value that is no sound is a missing sound, which takes a channel";
    EXPECT_EQ(j->_ch, 0);
    EXPECT_EQ(level(run(50), 0, 50), 0) << "what the channel played is stopped";
    ms(50);
    EXPECT_EQ(entries(*j), 0u) << "its play time is 0: the first tick frees the channel";
    EXPECT_FALSE(marked(*j, 0));
}

TEST_F(JukeboxBehavior, DistanceVolume) {
    auto j = attach();
    struct Case {
        double distance, volume;
    };
    const Case cases[] = {{0, 1}, {100, 0.7396}, {384.03, 0}, {1000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        const auto s = effect(10 + static_cast<int>(c.distance), 500);
        // The distance lies along all three axes.
        const double d = c.distance / std::sqrt(3.0);
        say("_customBlock_jb_sfx_distance2", {Dynamic(s), Dynamic(0), 5, 6, 7, Dynamic(5 + d), Dynamic(6 + d), Dynamic(7 + d)});
        EXPECT_NEAR(channel(static_cast<int>(j->_ch)).volume, c.volume, 1e-9);
        EXPECT_NEAR(j->_Distance, c.distance, 1e-9);
    }
    // A negative multiplier is not clamped above.
    j->_DistanceMultiplier = -0.5;
    say("_customBlock_jb_sfx_distance2", {Dynamic(effect(9, 500)), Dynamic(0), 0, 0, 0, 100, 0, 0});
    EXPECT_NEAR(channel(static_cast<int>(j->_ch)).volume, 1.5, 1e-9);
}

TEST_F(JukeboxBehavior, APlainActorStandsInItsLevelStrip) {
    auto j = attach();
    const double W = OrvintIsometric::state().gridWidth, depth = OrvintIsometric::state().tileDepth;
    auto source = std::make_shared<Actor>();
    source->setXY(2.5 * W, 40);
    const auto s = effect(1, 500);
    say("_customBlock_jb_playsfx4", {Dynamic(s), Dynamic(0), Dynamic(source)});
    EXPECT_EQ(entries(*j), 0u) << "without a player nothing plays";
    player();
    say("_customBlock_jb_playsfx4", {Dynamic(s), Dynamic(0), Dynamic(source)});
    EXPECT_EQ(j->_level, 2);
    EXPECT_EQ(j->_x, 0.5 * W);
    EXPECT_EQ(j->_y, 40);
    EXPECT_EQ(j->_z, 2 * depth);
    ASSERT_EQ(entries(*j), 1u);
    EXPECT_NEAR(j->_Distance, std::sqrt(0.25 * W * W + 40 * 40 + 4 * depth * depth), 1e-9);
    say("_customBlock_jb_playsfx4", {Dynamic(effect(2, 500)), Dynamic(0), Dynamic("not an actor")});
    say("_customBlock_jb_distancesfx3", {Dynamic(effect(3, 500)), Dynamic(0), 30, 40, 0});
    EXPECT_EQ(entries(*j), 2u);
    EXPECT_NEAR(j->_Distance, 50, 1e-9) << "from the grid point to the player at the origin";
}

TEST_F(JukeboxBehavior, MuteControls) {
    auto j = attach();
    for (int c = 0; c < 32; ++c) Script::setVolumeForChannel(0.5, c);
    press("Mute Music");
    EXPECT_EQ(game("Music Mute"), Dynamic(true)) << "missing counts as false: the first press mutes";
    EXPECT_EQ(channel(31).volume, 0);
    EXPECT_EQ(channel(0).volume, 0.5);
    press("Mute Music");
    EXPECT_EQ(game("Music Mute"), Dynamic(false));
    EXPECT_EQ(channel(31).volume, 1);

    Script::setVolumeForChannel(0.3, 31);
    press("Mute SFX");
    EXPECT_EQ(game("SFX Mute"), Dynamic(true));
    for (int c = 0; c < 31; ++c) EXPECT_EQ(channel(c).volume, 0) << c;
    EXPECT_EQ(channel(31).volume, 0.3) << "the music channel is spared";
    // An effect started under the mute starts silent and still holds its channel and window.
    const auto s = effect(1, 500);
    say("_customBlock_jb2_playsfx", {Dynamic(s)});
    EXPECT_EQ(channel(0).volume, 0);
    EXPECT_EQ(playing(0), s);
    EXPECT_EQ(say("_customBlock_check_can_play", {Dynamic(s)}), Dynamic(false));
    press("Mute SFX");
    EXPECT_EQ(channel(5).volume, 1);

    // JukeboxReset re-applies both without negating them.
    Script::setGameAttribute("Music Mute", Dynamic(true));
    Script::setVolumeForChannel(0.7, 3);
    say("_customEvent_JukeboxReset");
    EXPECT_EQ(channel(31).volume, 0);
    EXPECT_EQ(channel(3).volume, 1);

    // A disabled behaviour ignores the controls and its clock stands still.
    bare.engine->behaviors->disableBehavior("Jukebox");
    press("Mute Music");
    EXPECT_EQ(game("Music Mute"), Dynamic(true));
    ms(1000);
    EXPECT_EQ(entries(*j), 1u);
}

// The title fades its looping track out as the game begins; the track plays on silent into the
// rooms, which have no music. Muting and unmuting there must not bring it back, nor must a reset;
// a track started afresh is lifted again.
TEST_F(JukeboxBehavior, AnUnmuteLeavesATrackTheFadeSilencedSilent) {
    const auto track = effect(50, 120);
    attach({{"_LoopMusic", Dynamic(true)}, {"_AutoplayTrack", Dynamic(track)}});
    say("_customBlock_jb2_fademusic", {Dynamic(0.05)});
    for (int i = 0; i < 10; ++i) bare.engine->update(10);
    run(300);  // past the track's end: the loop's own restart keeps it faded
    ASSERT_EQ(playing(31), track);
    ASSERT_EQ(channel(31).volume, 0);

    bare.engine->behaviors = std::make_shared<BehaviorManager>();
    attach();
    press("Mute Music");
    EXPECT_EQ(game("Music Mute"), Dynamic(true));
    EXPECT_EQ(channel(31).volume, 0);
    press("Mute Music");
    EXPECT_EQ(game("Music Mute"), Dynamic(false));
    EXPECT_EQ(channel(31).volume, 0) << "the faded track stays silent";
    say("_customEvent_JukeboxReset");
    EXPECT_EQ(channel(31).volume, 0);
    Script::setPositionForChannel(31, 10);
    press("Mute Music");
    press("Mute Music");
    EXPECT_EQ(channel(31).volume, 0) << "a jump in the same track is no new start";

    // The title again: its track starts anew and is heard, and the mutes lift it once more.
    bare.engine->behaviors = std::make_shared<BehaviorManager>();
    attach({{"_LoopMusic", Dynamic(true)}, {"_AutoplayTrack", Dynamic(track)}});
    EXPECT_EQ(channel(31).volume, 1);
    press("Mute Music");
    press("Mute Music");
    EXPECT_EQ(channel(31).volume, 1);
}

// Mute Music pressed while the title's track is still fading out silences it there and then: the
// fade's later steps raised the volume again, and the tune went on, heard, to the fade's end. Let
// go again before the fade would have ended, the faded track stays silent.
TEST_F(JukeboxBehavior, AMuteDuringTheTracksFadeSilencesItAtOnce) {
    const auto track = effect(50, 5000);
    attach({{"_LoopMusic", Dynamic(true)}, {"_AutoplayTrack", Dynamic(track)}});
    say("_customBlock_jb2_fademusic", {Dynamic(1.5)});
    ms(300);
    ASSERT_GT(channel(31).volume, 0.5) << "the fade is under way";
    press("Mute Music");
    EXPECT_EQ(channel(31).volume, 0);
    ms(300);
    EXPECT_EQ(channel(31).volume, 0) << "the fade's next steps leave it silent";
    press("Mute Music");
    EXPECT_EQ(game("Music Mute"), Dynamic(false));
    EXPECT_EQ(channel(31).volume, 0) << "the faded track stays silent";
    ms(1500);
    EXPECT_EQ(playing(31), track);
    EXPECT_EQ(channel(31).volume, 0);
}

TEST_F(JukeboxBehavior, MusicChannelNamedByTheGameData) {
    auto j = attach({{"_MusicChannel", Dynamic(4)}});
    Script::setVolumeForChannel(0.3, 4);
    press("Mute SFX");
    EXPECT_EQ(channel(4).volume, 0.3);
    EXPECT_EQ(channel(31).volume, 0);
    // Effects still use 0 to 30, the music channel among them.
    for (int i = 0; i < 5; ++i) say("_customBlock_play_sfx2", {Dynamic(effect(i + 1, 500)), Dynamic(0)});
    EXPECT_EQ(j->_ch, 4);

    bare.engine->behaviors = std::make_shared<BehaviorManager>();
    trace.lines.clear();
    auto wrong = attach({{"_MusicChannel", Dynamic(40)}});
    EXPECT_EQ(wrong->musicChannel(), 31);
    EXPECT_EQ(trace.lines, Strings{"Jukebox: \"Music Channel\" 40 is outside 0..31; channel 31 is used."});
}

TEST_F(JukeboxBehavior, LoopMusicStartsTheTrackAndKeepsTheClockAndTheMutes) {
    const auto track = effect(50, 400), s = effect(1, 100);
    Script::setVolumeForChannel(0, 31);  // as a fade of the previous scene leaves it
    auto j = attach({{"_LoopMusic", Dynamic(true)}, {"_AutoplayTrack", Dynamic(track)}});
    EXPECT_EQ(playing(31), track);
    EXPECT_TRUE(channel(31).looping);
    EXPECT_EQ(channel(31).volume, 1) << "the channel is set before the track starts";
    say("_customBlock_jb2_playsfx", {Dynamic(s)});
    ms(150);
    EXPECT_EQ(entries(*j), 0u) << "effects age and leave";
    say("_customBlock_jb2_playsfx", {Dynamic(s)});
    EXPECT_EQ(entries(*j), 1u) << "and may play again";
    press("Mute Music");
    EXPECT_EQ(channel(31).volume, 0);
    EXPECT_FALSE(j->_TrackRequested);

    // Once, under "Music Mute": played, not looped, and silent.
    bare.engine->behaviors = std::make_shared<BehaviorManager>();
    attach({{"_LoopMusic", Dynamic(true)}, {"_LoopOnce", Dynamic(true)}, {"_AutoplayTrack", Dynamic(track)}});
    EXPECT_EQ(playing(31), track);
    EXPECT_FALSE(channel(31).looping);
    EXPECT_EQ(channel(31).volume, 0);
}

TEST_F(JukeboxBehavior, TrackChecks) {
    const auto track = effect(50, 2000), backup = effect(51, 2000);
    // A silent music channel asks for a restart at once, and "restart" names neither track.
    Script::setGameAttribute("Current Track", Dynamic(backup->toString()));
    auto silent = attach({{"_PlayTrackonSceneLoad", Dynamic(true)}, {"_AutoplayTrack", Dynamic(track)}});
    EXPECT_EQ(game("Current Track"), Dynamic("restart"));
    EXPECT_FALSE(silent->_TrackRequested);

    bare.engine->behaviors = std::make_shared<BehaviorManager>();
    Script::loopSoundOnChannel(backup, 31);
    run(100);
    Script::setGameAttribute("Current Track", Dynamic(backup->toString()));
    auto j = attach({{"_PlayTrackonSceneLoad", Dynamic(true)},
                     {"_AutoplayTrack", Dynamic(track)},
                     {"_BackupTrack", Dynamic(backup)},
                     {"_UseBackupTrack", Dynamic(true)},
                     {"_RefreshTrackRate", Dynamic(0.1)}});
    EXPECT_TRUE(j->_TrackRequested);
    EXPECT_EQ(j->_LastTrack, Dynamic(track));
    EXPECT_TRUE(j->_UsingBackupTrack);
    // The refresh task says CheckTrack every 100 ms; it acts once the channel has fallen silent.
    ms(100);
    EXPECT_TRUE(j->_UsingBackupTrack);
    Script::stopSoundOnChannel(31);
    ms(100);
    EXPECT_FALSE(j->_UsingBackupTrack);
    ms(100);
    EXPECT_TRUE(j->_UsingBackupTrack);
    j->_UseBackupTrack = false;
    Script::setGameAttribute("Current Track", Dynamic("x"));
    say("_customEvent_CheckTrack");
    EXPECT_EQ(game("Current Track"), Dynamic("restart"));
    say("_customBlock_jb2_playmusic", {Dynamic(track)});
    EXPECT_EQ(playing(31), nullptr) << "jb2_playmusic has no effect";
}

TEST_F(JukeboxBehavior, KetmurTrackLines) {
    const auto track = effect(50, 2000);
    attach();
    Script::setGameAttribute("Current Track", Dynamic("x"));
    trace.lines.clear();
    say("_customEvent_KetmurTrack");
    EXPECT_EQ(trace.lines, (Strings{"KetmurTrack", "restart"}));
    EXPECT_EQ(game("Current Track"), Dynamic("restart"));

    Script::loopSoundOnChannel(track, 31);
    run(200);
    Script::setGameAttribute("Current Track", Dynamic("x"));
    trace.lines.clear();
    say("_customEvent_KetmurTrack");
    const double p = Script::getPositionForChannel(31);
    ASSERT_GT(p, 0);
    EXPECT_EQ(trace.lines, (Strings{"KetmurTrack", platform::core::numberToString(p)}));
    EXPECT_EQ(game("Current Track"), Dynamic("x"));

    // The fade works on the music channel and leaves the track playing.
    say("_customBlock_jb2_fademusic", {Dynamic(0.1)});
    for (int i = 0; i < 20; ++i) bare.engine->update(10);
    EXPECT_EQ(channel(31).volume, 0);
    EXPECT_EQ(playing(31), track);
}

}  // namespace
