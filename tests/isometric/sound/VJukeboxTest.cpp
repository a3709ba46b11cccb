// The jukebox's effect channels and clock, and composite sounds played at fixed volumes, by
// distance curves and as the player hears them: channels taken lowest first, the repeat limit,
// expiry counts, volume clamping, all-or-nothing groups and the curves' gains.
#include "../../scenes/SoundFixture.h"
#include "../../support/TraceRecorder.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/MapNode.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/actor/VActor.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/resource/VSound.h"
#include "isometric/sound/VSoundContainer.h"
#include "platform/core/ClassRegistry.h"

namespace {

using com::quorbel::models::SoundPtr;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Strings = std::vector<std::string>;

class Jukebox : public soundtest::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        VJukebox::resetStatics();
        ResourceHandler::resetStatics();
        MapNode::resetStatics();
        DrawStack::resetErrors();
        com::quorbel::Engine::state().STEP_SIZE = 10;
        bare.engine->whenUpdatedListeners = Dynamic::array();
        VJukebox::initialize();
    }
    void TearDown() override {
        VJukebox::resetStatics();
        MapNode::resetStatics();
        SoundFixture::TearDown();
    }
    double volumeOf(int ch) { return channel(ch).volume; }
    static Dynamic call(const char* name, DynamicArray args) {
        return platform::core::ClassRegistry::find("VJukebox")->callStatic(name, args);
    }
    // Engine steps: the clock's listeners run once each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) com::quorbel::Engine::invokeListeners2(bare.engine->whenUpdatedListeners, Dynamic(10));
    }
    // A sound of that many ms (id picks the file).
    SoundPtr sfx(int id, double ms = 500) { return effect(id, ms); }
    // A map of tile size 32 whose player stands at the origin.
    std::shared_ptr<VActor> mapWithPlayer() {
        auto map = std::make_shared<MapNode>();
        map->tileSize = 32;
        MapNode::state().currentMap = map;
        auto player = VActor::create(nullptr, nullptr, nullptr, nullptr);
        map->player = player;
        return player;
    }
};

TEST_F(Jukebox, InitializeOnceThenResetFreesEveryChannelButKeepsContainers) {
    testsupport::TraceRecorder trace;
    VJukebox::initialize();
    EXPECT_TRUE(trace.lines.empty()) << "a second initialize does nothing";
    EXPECT_EQ(bare.engine->whenUpdatedListeners.size(), 1u);
    const auto a = sfx(1);
    for (int i = 0; i < 3; ++i) VJukebox::playSFX(a, 1, -1, 5);
    EXPECT_EQ(VJukebox::channelsAvailable(), 27);
    VJukebox::reset();
    EXPECT_TRUE(trace.has("Jukebox Initialized"));
    EXPECT_EQ(VJukebox::channelsAvailable(), 30);
    EXPECT_EQ(VJukebox::state().channels.size(), 3u);
    EXPECT_EQ(VJukebox::playSFX(a, 1, -1, 2), nullptr) << "old containers still count against the limit";
    EXPECT_EQ(bare.engine->whenUpdatedListeners.size(), 2u) << "every clock start adds a callback";
}

TEST_F(Jukebox, ChannelsAreTakenLowestFirstUntilNoneIsFree) {
    std::vector<SoundPtr> sounds;
    for (int i = 0; i < 30; ++i) {
        sounds.push_back(sfx(100 + i));
        const auto c = VJukebox::playSFX(sounds.back());
        ASSERT_TRUE(c);
        EXPECT_EQ(c->channel, i);
    }
    EXPECT_EQ(VJukebox::nextChannel(), -1);
    EXPECT_EQ(VJukebox::channelsAvailable(), 0);
    auto track = VSound::readTrack("step");
    testsupport::TraceRecorder trace;
    EXPECT_EQ(VJukebox::playSFX(track), nullptr);
    EXPECT_EQ(trace.lines, Strings{"Could not playSFX( ) sfx -1,step.ogg out of channels."});
    VJukebox::state().channels[3]->done();
    const auto c = VJukebox::playSFX(track);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->channel, 3);
}

TEST_F(Jukebox, RepeatLimit) {
    const auto s = sfx(1, 500), other = sfx(2, 500);
    ASSERT_TRUE(VJukebox::playSFX(s));
    EXPECT_EQ(VJukebox::playSFX(s), nullptr) << "inside the window with maxRepeats 0";
    EXPECT_TRUE(VJukebox::playSFX(other)) << "another sound is not counted";
    EXPECT_TRUE(VJukebox::playSFX(s, 1, -1, 1));
    EXPECT_EQ(VJukebox::playSFX(s, 1, -1, 1), nullptr);

    VJukebox::resetStatics();
    VJukebox::initialize();
    ASSERT_TRUE(VJukebox::playSFX(s, 1, 2));  // window 2, channel held for 51 steps
    steps(2);
    EXPECT_TRUE(VJukebox::playSFX(s)) << "the window is over, the channel still held";
    EXPECT_EQ(VJukebox::playSFX(s, 1, -1, -1), nullptr) << "a negative limit refuses while any container is there";
    EXPECT_TRUE(VJukebox::playSFX(other, 1, -1, -1));
}

TEST_F(Jukebox, ExpiryCountsLogicSteps) {
    struct Case {
        double expiry;
        int repeat, held;
    };
    // A 500 ms sound at 10 ms a step gives L = 51.
    const Case cases[] = {{-1, 51, 51}, {20, 20, 51}, {80, 80, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expiry);
        VJukebox::state().channels.clear();
        VJukebox::reset();
        const auto box = VJukebox::playSFX(sfx(1, 500), 1, c.expiry);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->repeatExpiry, c.repeat);
        EXPECT_EQ(box->expiry, c.held);
        // Released by the (E + 1)-th tick.
        for (int i = 0; i < c.held; ++i) VJukebox::update();
        EXPECT_EQ(VJukebox::state().channels.size(), 1u);
        VJukebox::update();
        EXPECT_TRUE(VJukebox::state().channels.empty());
        EXPECT_EQ(VJukebox::channelsAvailable(), 30);
    }
    // A track without data has length 0: L = 1, released by the second tick.
    VJukebox::playSFX(VSound::readTrack("nothing"));
    VJukebox::update();
    EXPECT_EQ(VJukebox::state().channels.size(), 1u);
    VJukebox::update();
    EXPECT_TRUE(VJukebox::state().channels.empty());
}

TEST_F(Jukebox, ReleasingNeighboursInOneTickCountsEveryContainer) {
    // Tracks without data: held for one step, released by the second tick.
    const auto a = VSound::readTrack("a"), b = VSound::readTrack("b"), c = sfx(3, 500);
    VJukebox::playSFX(a);
    VJukebox::playSFX(b);
    const auto last = VJukebox::playSFX(c);
    VJukebox::update();
    VJukebox::update();
    EXPECT_EQ(VJukebox::state().channels.size(), 1u);
    EXPECT_EQ(last->expiry, 49);
}

TEST_F(Jukebox, TheClockRunsOnlyWhileListedOnTheScene) {
    const auto box = VJukebox::playSFX(sfx(1));
    steps(3);
    EXPECT_EQ(box->expiry, 48);
    bare.engine->whenUpdatedListeners = Dynamic::array();  // a scene load
    steps(3);
    EXPECT_EQ(box->expiry, 48);
    VJukebox::enableClock();
    VJukebox::enableClock();
    steps(1);
    EXPECT_EQ(box->expiry, 46) << "two callbacks count twice a step";
}

TEST_F(Jukebox, VolumesAreClampedAtStartOnly) {
    const auto loud = VJukebox::playSFX(sfx(1), 3);
    EXPECT_EQ(volumeOf(loud->channel), 1);
    VJukebox::setSFXVolume(0.5);
    const auto half = VJukebox::playSFX(sfx(2), 0.5);
    EXPECT_EQ(volumeOf(half->channel), 0.25);
    VJukebox::setSFXVolume(2);
    EXPECT_EQ(volumeOf(half->channel), 1);
    EXPECT_EQ(volumeOf(loud->channel), 6);
    VJukebox::setMusicVolume(0.3);
    EXPECT_EQ(volumeOf(30), 0.3);
    EXPECT_EQ(volumeOf(31), 0.3);
    EXPECT_EQ(volumeOf(half->channel), 1);
}

TEST_F(Jukebox, GroupsPlayAllOrNothing) {
    for (int i = 0; i < 28; ++i) VJukebox::playSFX(sfx(200 + i));
    const auto a = sfx(1), b = sfx(2), c = sfx(3);
    testsupport::TraceRecorder trace;
    VJukebox::multiPlaySFX({a, b, c}, {1, 1, 1});
    EXPECT_EQ(trace.lines, Strings{"Could not multiPlaySFX( ) sfxs [1,Tone,2,Tone,3,Tone] insufficient channels."});
    EXPECT_EQ(VJukebox::channelsAvailable(), 2);
    VJukebox::multiPlaySFX({a, b, c}, {1, 1});
    EXPECT_EQ(IsoErrors::state().errorStrings, Strings{"JB00: Bad argument to multiPlaySFX( )"});
    call("multiPlaySFX", {Dynamic(), Dynamic::array()});
    EXPECT_EQ(IsoErrors::state().errorCodes.size(), 2u) << "an absent list is refused alike";

    VJukebox::playPairSFX(a, b, 0.25);
    EXPECT_EQ(volumeOf(28), 0.25);
    EXPECT_EQ(volumeOf(29), 0.75);
    VJukebox::multiPlaySFX({}, {});
    EXPECT_EQ(IsoErrors::state().errorCodes.size(), 2u);
}

TEST_F(Jukebox, ByNameNullArgumentsTakeTheirDefaults) {
    const auto s = sfx(1, 500);
    const auto box = call("playSFX", {Dynamic(s), Dynamic(), Dynamic()}).getObjectAs<VSoundContainer>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->volume, 1);
    EXPECT_EQ(box->expiry, 51);
    EXPECT_TRUE(call("playSFX", {Dynamic(s)}).isNull()) << "maxRepeats defaults to 0";
}

TEST_F(Jukebox, CurveGains) {
    VSound s("s");
    s.addTrack(nullptr, "a");
    s.addTrack(nullptr, "b");
    s.a[1] = 2, s.b[1] = 0, s.d[1] = -1, s.e[1] = 1;
    struct Case {
        double x, first, second;
    };
    const Case cases[] = {{0, 1, 1}, {0.25, 0.75, 1}, {1, 0, 1}, {1.5, 0, 0.5}, {2, 0, 1}, {3, 0, 1}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(s.gain(0, c.x), c.first) << c.x;
        EXPECT_DOUBLE_EQ(s.gain(1, c.x), c.second) << c.x;
    }
    EXPECT_EQ(s.gain(5, 0), 0) << "missing entries read 0";
}

TEST_F(Jukebox, DistancePlayScalesByTheCurveAndTheFactor) {
    mapWithPlayer();
    auto s = std::make_shared<VSound>("s");
    s->addTrack(sfx(1), "a");
    s->addTrack(sfx(2), "b");
    s->a[0] = 0.8, s->b[0] = 0;
    s->volumefactors = {0.5, 2};
    VJukebox::distancePlay(s, 0, 12);
    EXPECT_DOUBLE_EQ(volumeOf(0), 0.4);
    EXPECT_DOUBLE_EQ(volumeOf(1), 1) << "1 x 2 is clamped at start";

    VJukebox::state().channels.clear();
    VJukebox::reset();
    s->d = {0.5, 0.5};
    VJukebox::distancePlay(s, 3 * 32 * 12, 12);
    EXPECT_EQ(VJukebox::channelsAvailable(), 28) << "x exactly 3 still plays";
    VJukebox::distancePlay(s, 3 * 32 * 12 + 1, 12, -1, 5);
    EXPECT_EQ(VJukebox::channelsAvailable(), 28) << "beyond three reaches nothing starts";
    VJukebox::distancePlay(std::make_shared<VSound>("empty"), 0, 12);
    EXPECT_EQ(VJukebox::channelsAvailable(), 28);
}

TEST_F(Jukebox, PlayToPlayerCountsEightTilesAsNothing) {
    auto player = mapWithPlayer();
    auto s = std::make_shared<VSound>("s");
    s->addTrack(sfx(1), "a");
    struct Case {
        double distance, volume;
    };
    // Straight distance less 256, over a reach of 12 tiles (384).
    const Case cases[] = {{448, 0.5}, {200, 1}, {700, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        VJukebox::state().channels.clear();
        VJukebox::reset();
        VJukebox::playToPlayer(Dynamic(s), player->gx + c.distance, player->gy, player->gz, -1, 0);
        ASSERT_EQ(VJukebox::channelsAvailable(), 29);
        EXPECT_DOUBLE_EQ(volumeOf(0), c.volume);
    }
    VJukebox::state().channels.clear();
    VJukebox::reset();
    VJukebox::playToPlayer(Dynamic(), 0, 0, 0);
    MapNode::state().currentMap->player.reset();
    VJukebox::playToPlayer(Dynamic(s), 0, 0, 0);
    EXPECT_EQ(VJukebox::channelsAvailable(), 30) << "nothing without a sound or a player";
}

TEST_F(Jukebox, VolumeCopyScalesACopy) {
    auto s = std::make_shared<VSound>("s");
    s->library = "lib.xml";
    s->addTrack(sfx(1), "a");
    s->addTrack(sfx(2), "b");
    s->volumefactors[1] = 0.8;
    const auto copy = VSound::volumeCopy(s, 0.5);
    EXPECT_EQ(copy->volumefactors, (std::vector<double>{0.5, 0.4}));
    EXPECT_EQ(s->volumefactors, (std::vector<double>{1, 0.8}));
    EXPECT_EQ(copy->tracks, s->tracks);
    EXPECT_EQ(copy->resources, s->resources);
    EXPECT_FALSE(copy->library.has_value());
    EXPECT_EQ(VSound::volumeCopy(nullptr, 2), nullptr);
}

TEST_F(Jukebox, FixedVolumesNeedOnePerTrack) {
    auto s = std::make_shared<VSound>("named");
    s->addTrack(sfx(1), "a");
    ResourceHandler::state().sounds.push_back(s);
    VJukebox::playVSoundByName("named", {0.3});
    EXPECT_DOUBLE_EQ(volumeOf(0), 0.3);
    VJukebox::playVSoundByName("other", {0.3});
    VJukebox::playVSound(s, {0.3, 0.2});
    EXPECT_EQ(IsoErrors::state().errorCodes, Strings{"JB00"});
    EXPECT_EQ(VJukebox::channelsAvailable(), 29);
}

}  // namespace
