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
#include "../map/IsoCellMapFixture.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

using com::quorbel::models::SoundPtr;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using Strings = std::vector<std::string>;

class Jukebox : public soundtest::SoundFixture {
protected:
    // The base fixture comes first because the engine used here belongs to it. The listener list
    // is replaced before initialize, which enters the clock in it; the other way round the clock
    // would be dropped and steps() would tick nothing. A step of 10 ms is what turns a 500 ms
    // sound into 51 steps in the tests below.
    void SetUp() override {
        SoundFixture::SetUp();
        DrawStack::resetErrors();
        com::quorbel::Engine::state().STEP_SIZE = 10;
        bare.engine->whenUpdatedListeners = Dynamic::array();
        VJukebox::initialize();
    }
    void TearDown() override {
        SoundFixture::TearDown();
    }
    double volumeOf(int ch) { return channel(ch).volume; }
    // Reaches a static member through the class registry with dynamic arguments, so the
    // conversions and defaults applied to calls by name are tested, not just the typed C++
    // signature.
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
        // The map becomes the global current map, from which the distance tests take tile size and
        // player. With 32 units a tile, a reach of 12 tiles is 384 units, the divisor in most of
        // the distances below.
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
    // The limit of 5 lets the same sound start three times; with the default of 0 the second and
    // third would be refused and 29 channels would remain.
    for (int i = 0; i < 3; ++i) VJukebox::playSFX(a, 1, -1, 5);
    EXPECT_EQ(VJukebox::channelsAvailable(), 27);
    VJukebox::reset();
    EXPECT_TRUE(trace.has("Jukebox Initialized"));
    EXPECT_EQ(VJukebox::channelsAvailable(), 30);
    EXPECT_EQ(VJukebox::state().channels.size(), 3u);
    // reset clears the channel marks but not the container list, so three containers of this sound
    // still count, and 3 is above the limit of 2 although all 30 channels are free.
    EXPECT_EQ(VJukebox::playSFX(a, 1, -1, 2), nullptr) << "old containers still count against the limit";
    EXPECT_EQ(bare.engine->whenUpdatedListeners.size(), 1u) << "the clock is listed once however often it starts";
}

TEST_F(Jukebox, AnOldContainerReleasedAfterResetLeavesTheNewHoldersMark) {
    // A track without data: released by the second tick.
    const auto old = VJukebox::playSFX(VSound::readTrack("gone"));
    ASSERT_EQ(old->channel, 0);
    // From here two containers name channel 0: the old one, still listed and about to expire, and
    // the new one that takes the freed channel. The old one's release may take away its own entry
    // but not the mark, or the next effect would cut into the new one.
    VJukebox::reset();
    const auto fresh = VJukebox::playSFX(sfx(2), 1, 80);
    ASSERT_EQ(fresh->channel, 0) << "reset freed channel 0 at once";
    steps(2);  // the old container's release
    EXPECT_EQ(VJukebox::state().channels.size(), 1u);
    EXPECT_TRUE(VJukebox::jukeboxHolds(0)) << "the new effect still holds channel 0";
    EXPECT_EQ(VJukebox::nextChannel(), 1);
    fresh->done();
    EXPECT_FALSE(VJukebox::jukeboxHolds(0));
}

// Each play uses a sound of its own, because the default limit of 0 would refuse a repeat long
// before the 30 channels run out. Freeing one in the middle then shows that the search starts
// again from the lowest free channel.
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
    // Recording starts after the bank is full, so the one line expected is the refusal.
    testsupport::TraceRecorder trace;
    EXPECT_EQ(VJukebox::playSFX(track), nullptr);
    EXPECT_EQ(trace.lines, Strings{"Could not playSFX( ) sfx -1,step.ogg out of channels."});
    VJukebox::state().channels[3]->done();
    const auto c = VJukebox::playSFX(track);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->channel, 3);
}

// A play is refused when the containers of the same sound still inside their window outnumber
// maxRepeats. With one running, a limit of 0 refuses and a limit of 1 accepts; with two running, a
// limit of 1 refuses as well.
TEST_F(Jukebox, RepeatLimit) {
    const auto s = sfx(1, 500), other = sfx(2, 500);
    ASSERT_TRUE(VJukebox::playSFX(s));
    EXPECT_EQ(VJukebox::playSFX(s), nullptr) << "inside the window with maxRepeats 0";
    EXPECT_TRUE(VJukebox::playSFX(other)) << "another sound is not counted";
    EXPECT_TRUE(VJukebox::playSFX(s, 1, -1, 1));
    EXPECT_EQ(VJukebox::playSFX(s, 1, -1, 1), nullptr);

    // Drops the containers of the first half, which would count against the limit below.
    // initialize has to follow, because the channel marks are absent until it has run.
    VJukebox::resetStatics();
    VJukebox::initialize();
    ASSERT_TRUE(VJukebox::playSFX(s, 1, 2));  // window 2, channel held for 51 steps
    steps(2);
    EXPECT_TRUE(VJukebox::playSFX(s)) << "the window is over, the channel still held";
    EXPECT_EQ(VJukebox::playSFX(s, 1, -1, -1), nullptr) << "a negative limit refuses while any container is there";
    EXPECT_TRUE(VJukebox::playSFX(other, 1, -1, -1));
}

// Two counts start with a sound: repeatExpiry, the window for the repeat limit, and expiry, how
// long the channel is held. L is 500 / 10 + 1 = 51. An expiry of -1 uses L for both; 20 shortens
// the window while the channel is held for L; 80 is longer than L and so sets both.
TEST_F(Jukebox, ExpiryCountsLogicSteps) {
    struct Case {
        double expiry;
        int repeat, held;
    };
    // A 500 ms sound at 10 ms a step gives L = 51.
    const Case cases[] = {{-1, 51, 51}, {20, 20, 51}, {80, 80, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expiry);
        // Both calls are needed between cases: clear drops the containers, which would otherwise
        // trip the repeat limit for the same sound, and reset frees the channel marks.
        VJukebox::state().channels.clear();
        VJukebox::reset();
        const auto box = VJukebox::playSFX(sfx(1, 500), 1, c.expiry);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->repeatExpiry, c.repeat);
        EXPECT_EQ(box->expiry, c.held);
        // Released by the (E + 1)-th tick.
        for (int i = 0; i < c.held; ++i) VJukebox::update();
        // After exactly c.held ticks the container is still listed; the next tick removes it and
        // frees its channel.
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

// Two adjacent entries leave the list in the same tick while a third stands behind them. If a
// removal made the walk skip the next entry, the second would survive or the third would miss a
// tick; two ticks must take it from 51 to 49.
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
    // A new list no longer holds the clock, so three engine steps leave the count at 48. The four
    // calls below each try to start the clock again, yet one step takes the count down by just
    // one, to 47.
    bare.engine->whenUpdatedListeners = Dynamic::array();  // a scene load
    steps(3);
    EXPECT_EQ(box->expiry, 48);
    VJukebox::enableClock();
    VJukebox::enableClock();
    VJukebox::initialize();
    VJukebox::reset();
    steps(1);
    EXPECT_EQ(box->expiry, 47) << "one tick a step, however often the clock was started";
    EXPECT_EQ(bare.engine->whenUpdatedListeners.size(), 1u);
}

TEST_F(Jukebox, VolumesAreClampedAtStartAndOnEveryMasterChange) {
    // The container keeps the 3 it was given and the clamp is applied to the channel alone. That
    // is why a master of 0.2 later gives 3 * 0.2 = 0.6 and not 0.2.
    const auto loud = VJukebox::playSFX(sfx(1), 3);
    EXPECT_EQ(volumeOf(loud->channel), 1);
    VJukebox::setSFXVolume(0.5);
    const auto half = VJukebox::playSFX(sfx(2), 0.5);
    EXPECT_EQ(volumeOf(half->channel), 0.25);
    struct Case {
        double master, half, loud;
    };
    // Container volumes 0.5 and 3 times the master, clamped to 0..1; NaN sets 0.
    const Case cases[] = {{2, 1, 1}, {0.2, 0.1, 0.6}, {-1, 0, 0}, {std::nan(""), 0, 0}, {0.5, 0.25, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.master);
        VJukebox::setSFXVolume(c.master);
        EXPECT_DOUBLE_EQ(volumeOf(half->channel), c.half);
        EXPECT_DOUBLE_EQ(volumeOf(loud->channel), c.loud);
    }
    // Channels 30 and 31 are the two music channels, just past the 30 effect channels, and both
    // follow the music master.
    VJukebox::setMusicVolume(0.3);
    EXPECT_EQ(volumeOf(30), 0.3);
    EXPECT_EQ(volumeOf(31), 0.3);
    EXPECT_EQ(volumeOf(half->channel), 0.25) << "effects keep theirs";
}

TEST_F(Jukebox, GroupsPlayAllOrNothing) {
    // Leaves two of the 30 channels free, one too few for the group of three. The refusal traces
    // one line and takes neither of the two.
    for (int i = 0; i < 28; ++i) VJukebox::playSFX(sfx(200 + i));
    const auto a = sfx(1), b = sfx(2), c = sfx(3);
    testsupport::TraceRecorder trace;
    VJukebox::multiPlaySFX({a, b, c}, {1, 1, 1});
    EXPECT_EQ(trace.lines, Strings{"Could not multiPlaySFX( ) sfxs [1,Tone,2,Tone,3,Tone] insufficient channels."});
    EXPECT_EQ(VJukebox::channelsAvailable(), 2);
    // Three sounds against two volumes is an argument error and is reported as JB00, unlike the
    // shortage of channels above, which is just traced.
    VJukebox::multiPlaySFX({a, b, c}, {1, 1});
    EXPECT_EQ(IsoErrors::state().errorStrings, Strings{"JB00: Bad argument to multiPlaySFX( )"});
    call("multiPlaySFX", {Dynamic(), Dynamic::array()});
    EXPECT_EQ(IsoErrors::state().errorCodes.size(), 2u) << "an absent list is refused alike";

    // The pair splits one unit of volume: the first sound gets 0.25 and the second 1 - 0.25 =
    // 0.75, on the last two free channels.
    VJukebox::playPairSFX(a, b, 0.25);
    EXPECT_EQ(volumeOf(28), 0.25);
    EXPECT_EQ(volumeOf(29), 0.75);
    // Two empty lists have equal lengths and need no channel, so no error is added even though the
    // bank is now full.
    VJukebox::multiPlaySFX({}, {});
    EXPECT_EQ(IsoErrors::state().errorCodes.size(), 2u);
}

TEST_F(Jukebox, ByNameNullArgumentsTakeTheirDefaults) {
    const auto s = sfx(1, 500);
    // The null volume becomes 1 and the null expiry becomes -1, which gives the sound's own length
    // of 51 steps. The same sound played again by name is refused and answers null.
    const auto box = call("playSFX", {Dynamic(s), Dynamic(), Dynamic()}).getObjectAs<VSoundContainer>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->volume, 1);
    EXPECT_EQ(box->expiry, 51);
    EXPECT_TRUE(call("playSFX", {Dynamic(s)}).isNull()) << "maxRepeats defaults to 0";
}

TEST_F(Jukebox, EveryMemberByNameTakesAnyValues) {
    mapWithPlayer();
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    auto vs = std::make_shared<VSound>("v");
    vs->addTrack(sfx(1), "a");
    ResourceHandler::state().sounds.push_back(vs);
    // One value of each kind a script may pass: absent, not a number, infinite, text, a list, two
    // sorts of object, and whole numbers below and above the channel range. Each is given to all
    // seven arguments at once.
    const DynamicArray oddities{Dynamic(), Dynamic(nan), Dynamic(inf), Dynamic(-inf), Dynamic("x"),
                                Dynamic::array(), Dynamic(vs), Dynamic(sfx(2)), Dynamic(-1), Dynamic(99)};
    const char* members[] = {"initialize",   "enableClock",    "reset",        "update",
                             "nextChannel",  "channelsAvailable", "setSFXVolume", "setMusicVolume",
                             "playSFX",      "multiPlaySFX",   "playPairSFX",  "playVSound",
                             "playVSoundByName", "distancePlay", "playToPlayer", "channelVolume",
                             "sfxMuted",     "claimBehaviourChannel", "releaseBehaviourChannel",
                             "clearBehaviourChannels", "behaviourHolds", "jukeboxHolds"};
    // State is not reset between members, so later calls also run on whatever the odd arguments of
    // earlier ones left behind, such as a NaN master volume.
    for (const char* m : members) {
        SCOPED_TRACE(m);
        EXPECT_NO_THROW(call(m, {}));
        for (const auto& v : oddities) EXPECT_NO_THROW(call(m, {v, v, v, v, v, v, v}));
    }
    EXPECT_LE(VJukebox::state().channelsInUse.size(), 32u) << "no mark past the engine's channels";
    for (const char* field : {"NUM_CHANNELS", "musicChannelPrimary", "musicChannelSecondary", "channels",
                              "channelsInUse", "masterSFXVolume", "masterMusicVolume", "initialized"}) {
        EXPECT_NO_THROW(platform::core::ClassRegistry::find("VJukebox")->getStatic(field)) << field;
    }
    VJukebox::resetStatics();
    EXPECT_TRUE(platform::core::ClassRegistry::find("VJukebox")->getStatic("channelsInUse").isNull())
        << "absent until initialize";
}

TEST_F(Jukebox, DistancePlayScalesByTheCurveAndTheFactor) {
    mapWithPlayer();
    auto s = std::make_shared<VSound>("s");
    s->addTrack(sfx(1), "a");
    s->addTrack(sfx(2), "b");
    // Makes the near curve a constant 0.8, so the first track plays at 0.8 * 0.5 = 0.4. The second
    // keeps the default curve, which is 1 at distance 0.
    s->a[0] = 0.8, s->b[0] = 0;
    s->volumefactors = {0.5, 2};
    VJukebox::distancePlay(s, 0, 12);
    EXPECT_DOUBLE_EQ(volumeOf(0), 0.4);
    EXPECT_DOUBLE_EQ(volumeOf(1), 1) << "1 x 2 is clamped at start";

    VJukebox::state().channels.clear();
    VJukebox::reset();
    // A constant far gain of 0.5 keeps both tracks audible at any x beyond 1. With the default far
    // curve they would be silent there, and the cut-off at x = 3 could not be told from silence.
    s->d = {0.5, 0.5};
    VJukebox::distancePlay(s, 3 * 32 * 12, 12);
    EXPECT_EQ(VJukebox::channelsAvailable(), 28) << "x exactly 3 still plays";
    // One unit past 3 * 32 * 12 = 1152. The limit of 5 rules out the repeat limit as the reason
    // why nothing starts, since both sounds are still inside their windows.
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
        double distance;
        int started;
        double volume;
    };
    // Straight distance less 256, over a reach of 12 tiles (384); beyond x = 1 the default far
    // curve is 0, and a silent track is left out.
    const Case cases[] = {{448, 1, 0.5}, {200, 1, 1}, {700, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        VJukebox::state().channels.clear();
        VJukebox::reset();
        VJukebox::playToPlayer(Dynamic(s), player->gx + c.distance, player->gy, player->gz, -1, 0);
        ASSERT_EQ(VJukebox::channelsAvailable(), 30 - c.started);
        if (c.started) {
            EXPECT_DOUBLE_EQ(volumeOf(0), c.volume);
        }
    }
    VJukebox::state().channels.clear();
    VJukebox::reset();
    VJukebox::playToPlayer(Dynamic(), 0, 0, 0);
    // Takes the player off the map but leaves the map current, so this call has a sound and a map
    // and lacks just the player.
    MapNode::state().currentMap->player.reset();
    VJukebox::playToPlayer(Dynamic(s), 0, 0, 0);
    EXPECT_EQ(VJukebox::channelsAvailable(), 30) << "nothing without a sound or a player";
}

TEST_F(Jukebox, SilentTracksHoldNoChannelAndNoWindow) {
    mapWithPlayer();
    auto s = std::make_shared<VSound>("chord");
    const auto near = sfx(1), far = sfx(2);
    s->addTrack(near, "near");
    s->addTrack(far, "far");
    s->d[1] = -1, s->e[1] = 1;  // the far track rises from x = 1
    // At x = 2 the far track's gain is -1 + 2 = 1 and the near track's default far curve is 0. The
    // silent track must be dropped before containers are made, or it would hold a channel and open
    // a repeat window.
    VJukebox::distancePlay(s, 2 * 384, 12);
    ASSERT_EQ(VJukebox::state().channels.size(), 1u) << "the near track is silent at x = 2";
    EXPECT_EQ(VJukebox::state().channels[0]->track, far);
    // At distance 0 both tracks have gain 1, but the far one is still inside the window of the
    // first play and is refused. One container is added, for the near track.
    VJukebox::distancePlay(s, 0, 12);
    ASSERT_EQ(VJukebox::state().channels.size(), 2u) << "the far play left the near track no window";
    EXPECT_EQ(VJukebox::state().channels[1]->track, near);

    // Puts the far track back on the default far curve, so at x = 1.5 both gains are 0.
    s->d[1] = 0, s->e[1] = 0;
    VJukebox::state().channels.clear();
    VJukebox::reset();
    VJukebox::distancePlay(s, 1.5 * 384, 12);
    EXPECT_EQ(VJukebox::channelsAvailable(), 30) << "every track silent: nothing";
    s->volumefactors = {0, -1};
    VJukebox::distancePlay(s, 0, 12);
    EXPECT_EQ(VJukebox::channelsAvailable(), 30) << "a factor of 0 or below is no volume either";
}

// x is distance / (reach * tile size), so a reach or tile size of 0 or below and a value that is
// not finite give no usable x. The play is then dropped without an error code, as the last check
// shows.
TEST_F(Jukebox, DistancePlayRefusesWhatItCannotMeasure) {
    mapWithPlayer();
    auto s = std::make_shared<VSound>("s");
    s->addTrack(sfx(1), "a");
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    struct Case {
        const char* what;
        double tileSize, distance, reach;
    };
    const Case cases[] = {{"reach 0", 32, 0, 0},      {"reach below 0", 32, 0, -12}, {"reach NaN", 32, 0, nan},
                          {"distance NaN", 32, nan, 12}, {"distance inf", 32, inf, 12}, {"distance -inf", 32, -inf, 12},
                          {"tile size 0", 0, 0, 12},   {"tile size below 0", -32, 0, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MapNode::state().currentMap->tileSize = static_cast<std::int32_t>(c.tileSize);
        VJukebox::distancePlay(s, c.distance, c.reach);
        EXPECT_EQ(VJukebox::channelsAvailable(), 30);
    }
    // The tile size is set back so that the next two calls fail for one reason each: first the
    // absent sound, then the absent map.
    MapNode::state().currentMap->tileSize = 32;
    VJukebox::distancePlay(nullptr, 0, 12);
    MapNode::state().currentMap.reset();
    VJukebox::distancePlay(s, 0, 12);
    EXPECT_EQ(VJukebox::channelsAvailable(), 30) << "nothing without a sound or a map";
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
}

// Between two different sectors the path cost replaces the straight distance. At 176 the straight
// way is 160 units, within eight tiles, and would give gain 1; the cost gives 768 / 384 = 2 and a
// gain of 0.5, so the result tells which measure was used.
TEST_F(Jukebox, ThePathCostBetweenSectorsAndNoReportOffTheMap) {
    // Two sectors of three 32-unit cells each; the way between them costs 768.
    isotest::CellMap m({{"......"}}, {{"000111"}}, 32, 32);
    MapNode::state().currentMap = m.map;
    const auto& sectors = m.map->sectors;
    ASSERT_EQ(sectors.size(), 2u);
    m.map->costMatrix = {{0, 768}, {768, 0}};
    auto player = VActor::create(nullptr, nullptr, nullptr, nullptr);
    player->gx = 16, player->gy = 16, player->gz = 0;
    m.map->player = player;
    auto s = std::make_shared<VSound>("s");
    s->addTrack(sfx(1), "a");
    s->e[0] = 0.25;  // far gain x / 4: 0.5 at x = 2
    struct Case {
        const char* what;
        double x;
        double volume;
    };
    // The point at 1000 has no sector, so the straight way counts: 984 - 256 = 728, over 384 about
    // 1.9, and a quarter of that is about 0.47. The point at -100 is 116 units away, less than
    // eight tiles, so x is 0.
    const Case cases[] = {
        {"other sector: cost 768 over 384 is x = 2", 176, 0.5},
        {"own sector: within eight tiles", 80, 1},
        {"off the map: no sector, cost -1, the straight distance decides", -100, 1},
        {"beyond the map's far end: far curve", 1000, 0.25 * (1000 - 16 - 256) / 384.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VJukebox::state().channels.clear();
        VJukebox::reset();
        VJukebox::playToPlayer(Dynamic(s), c.x, 16, 0);
        ASSERT_EQ(VJukebox::channelsAvailable(), 29);
        EXPECT_DOUBLE_EQ(volumeOf(0), c.volume);
    }
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty()) << "no MN36 for a point off the map";
}

TEST_F(Jukebox, ACompositeSoundNeedsAChannelForEveryAudibleTrack) {
    mapWithPlayer();
    for (int i = 0; i < 28; ++i) VJukebox::playSFX(sfx(200 + i));
    auto trio = std::make_shared<VSound>("trio");
    for (int i = 0; i < 3; ++i) trio->addTrack(sfx(10 + i), "t");
    testsupport::TraceRecorder trace;
    // The channels are counted before a track starts, so the refused play leaves no container and
    // no repeat window. That is why the same sounds can start a moment later.
    VJukebox::distancePlay(trio, 0, 12);
    EXPECT_EQ(VJukebox::channelsAvailable(), 2) << "three tracks, two channels: none plays";
    EXPECT_EQ(trace.lines.size(), 1u);
    trio->volumefactors[2] = 0;
    // A factor of 0 makes the third track silent, and silent tracks are left out before the count.
    // Two tracks remain for two free channels.
    VJukebox::distancePlay(trio, 0, 12);
    EXPECT_EQ(VJukebox::channelsAvailable(), 0) << "with one track silent the two others fit";
}

TEST_F(Jukebox, FixedVolumesNeedOnePerTrack) {
    auto s = std::make_shared<VSound>("named");
    s->addTrack(sfx(1), "a");
    ResourceHandler::state().sounds.push_back(s);
    VJukebox::playVSoundByName("named", {0.3});
    EXPECT_DOUBLE_EQ(volumeOf(0), 0.3);
    // An unknown name starts nothing and adds no error code. The single JB00 comes from the next
    // call, which gives two volumes for one track.
    VJukebox::playVSoundByName("other", {0.3});
    VJukebox::playVSound(s, {0.3, 0.2});
    EXPECT_EQ(IsoErrors::state().errorCodes, Strings{"JB00"});
    EXPECT_EQ(VJukebox::channelsAvailable(), 29);
}

// Two holders share one bank: the behaviour claims channels by number and the jukebox searches for
// free ones. A channel marked by either is skipped by the search, while jukeboxHolds and
// behaviourHolds each answer for their own side only.
TEST_F(Jukebox, EachJukeboxSkipsTheOthersChannels) {
    // The behaviour holds 0 and 2; the jukebox takes 1, then 3.
    VJukebox::claimBehaviourChannel(0);
    VJukebox::claimBehaviourChannel(2);
    EXPECT_EQ(VJukebox::channelsAvailable(), 28);
    EXPECT_EQ(VJukebox::playSFX(sfx(1))->channel, 1);
    EXPECT_EQ(VJukebox::playSFX(sfx(2))->channel, 3);
    EXPECT_TRUE(VJukebox::jukeboxHolds(1)) << "what the behaviour asks before it takes a channel";
    // By name the number is cut to a whole channel, so 3.7 asks about channel 3, which the second
    // effect holds.
    EXPECT_TRUE(call("jukeboxHolds", {Dynamic(3.7)}).asBoolean());
    EXPECT_FALSE(VJukebox::jukeboxHolds(0));
    EXPECT_TRUE(VJukebox::behaviourHolds(2));
    VJukebox::releaseBehaviourChannel(0);
    EXPECT_EQ(VJukebox::nextChannel(), 0);

    struct Case {
        const char* what;
        std::function<void()> act;
        bool heldAfter;
    };
    const Case cases[] = {
        {"cleared by the behaviour", [] { VJukebox::clearBehaviourChannels(); }, false},
        {"a scene load ends the behaviour's record",
         [this] { bare.engine->whenUpdatedListeners = Dynamic::array(); }, false},
        {"a jukebox reset keeps it", [] { VJukebox::reset(); }, true},
        {"a release of another channel keeps it", [] { VJukebox::releaseBehaviourChannel(9); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case claims channel 5 afresh, acts, and looks at the record; the clear at the end
        // keeps a claim that survived from reaching the next case.
        VJukebox::claimBehaviourChannel(5);
        c.act();
        EXPECT_EQ(VJukebox::behaviourHolds(5), c.heldAfter);
        VJukebox::clearBehaviourChannels();
    }

    // No channel outside the engine's 0..31 enters the record; by name NaN is channel 0.
    for (const std::int32_t bad : {-1, 32, 1 << 30}) VJukebox::claimBehaviourChannel(bad);
    EXPECT_EQ(VJukebox::state().behaviourChannels, 0u);
    EXPECT_FALSE(VJukebox::behaviourHolds(-1));
    EXPECT_FALSE(VJukebox::behaviourHolds(32));
    call("claimBehaviourChannel", {Dynamic(std::nan(""))});
    EXPECT_TRUE(call("behaviourHolds", {Dynamic(0)}).asBoolean());
}

// Muting sets the channel level to 0 and nothing else: the effect still takes a channel, runs for
// its 51 steps and blocks repeats, and its container keeps 0.8, from which the level can be worked
// out again after the mute ends.
TEST_F(Jukebox, UnderSFXMuteEffectsStartSilentButWhole) {
    bare.engine->setGameAttribute("SFX Mute", true);
    const auto s = sfx(1, 500);
    const auto box = VJukebox::playSFX(s, 0.8);
    ASSERT_TRUE(box);
    EXPECT_EQ(volumeOf(box->channel), 0);
    EXPECT_EQ(box->volume, 0.8) << "the entry keeps its own volume";
    EXPECT_EQ(box->expiry, 51);
    EXPECT_EQ(VJukebox::playSFX(s), nullptr) << "its repeat window holds";
    VJukebox::setSFXVolume(1);
    EXPECT_EQ(volumeOf(box->channel), 0) << "a master change does not unmute";
    VJukebox::setMusicVolume(0.6);
    EXPECT_EQ(volumeOf(30), 0.6) << "music is not an effect";

    bare.engine->setGameAttribute("SFX Mute", false);
    EXPECT_EQ(volumeOf(VJukebox::playSFX(sfx(2), 0.8)->channel), 0.8);
    // The effect started under the mute gets its level back through this call, which recomputes
    // 0.8 * 1 for its channel now that the attribute is off.
    VJukebox::setSFXVolume(1);
    EXPECT_EQ(volumeOf(box->channel), 0.8);
}

// The answer tells whether the group was let through, not whether each sound started. The last
// case answers true although the repeat limit refuses its second sound, so one of the two free
// channels is left over.
TEST_F(Jukebox, MultiPlaySFXAnswersWhetherItStartedTheGroup) {
    for (int i = 0; i < 28; ++i) VJukebox::playSFX(sfx(200 + i));
    const auto a = sfx(1), b = sfx(2), c = sfx(3);
    struct Case {
        const char* what;
        std::vector<SoundPtr> sounds;
        std::vector<double> volumes;
        bool started;
    };
    const Case cases[] = {
        {"lengths differ (JB00)", {a, b}, {1}, false},
        {"three sounds, two channels", {a, b, c}, {1, 1, 1}, false},
        {"two empty lists", {}, {}, true},
        {"a pair that fits", {a, a}, {1, 1}, true},  // the second is refused by the limit
    };
    // The cases share one jukebox and run in order: the three before the pair must take no
    // channel, or the pair would not find its two.
    for (const auto& k : cases) EXPECT_EQ(VJukebox::multiPlaySFX(k.sounds, k.volumes), k.started) << k.what;
    EXPECT_EQ(VJukebox::channelsAvailable(), 1);
    EXPECT_FALSE(call("multiPlaySFX", {Dynamic(), Dynamic::array()}).asBoolean()) << "an absent list";
    EXPECT_TRUE(call("multiPlaySFX", {Dynamic::array(), Dynamic::array()}).getBool());
    EXPECT_EQ(IsoErrors::state().errorCodes, (Strings{"JB00", "JB00"}));
}

TEST_F(Jukebox, ScriptNumbersAreCutToWholeStepsAndChannels) {
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double expiry;
        int repeat, held;
    };
    // A 500 ms sound: L = 51.
    const Case cases[] = {{"NaN expiry is 0", nan, 51, 51},
                          {"-inf expiry", -inf, 51, 51},
                          {"inf expiry saturates", inf, 2147483647, 2147483647},
                          {"20.9 is 20", 20.9, 20, 51}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VJukebox::state().channels.clear();
        VJukebox::reset();
        const auto box = call("playSFX", {Dynamic(sfx(1)), Dynamic(1), Dynamic(c.expiry)}).getObjectAs<VSoundContainer>();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->repeatExpiry, c.repeat);
        EXPECT_EQ(box->expiry, c.held);
    }

    // Repeats: NaN is 0, +inf no limit, -inf refuses any container of the sound.
    VJukebox::state().channels.clear();
    VJukebox::reset();
    const auto s = sfx(2);
    ASSERT_TRUE(VJukebox::playSFX(s));
    EXPECT_EQ(VJukebox::playSFX(s, 1, -1, nan), nullptr);
    // Accepted although one container is inside its window. Two now count against the limits
    // below, so 0.9, cut to 0, refuses.
    EXPECT_TRUE(VJukebox::playSFX(s, 1, -1, inf));
    EXPECT_EQ(VJukebox::playSFX(s, 1, -1, 0.9), nullptr) << "0.9 repeats are 0";
    EXPECT_EQ(VJukebox::playSFX(s, 1, -1, -inf), nullptr);

    // A container made by name names one of the engine's channels or starts nothing.
    testsupport::TraceRecorder trace;
    // Builds a container through the registry as a script would. Creation answers null when the
    // channel is refused, so the cast result doubles as the test for success.
    auto make = [](Dynamic channel) {
        DynamicArray args{Dynamic(VSound::readTrack("x")), channel};
        return std::dynamic_pointer_cast<VSoundContainer>(platform::core::ClassRegistry::create("VSoundContainer", args));
    };
    EXPECT_FALSE(make(Dynamic(40)));
    EXPECT_FALSE(make(Dynamic(-1)));
    // Too large for a 32-bit integer, so this covers the conversion as well as the range check.
    EXPECT_FALSE(make(Dynamic(1e12)));
    EXPECT_TRUE(trace.has("channel 40 is outside 0..31; nothing is started"));
    EXPECT_EQ(VJukebox::state().channelsInUse.size(), 30u) << "no mark past the engine's channels";
    const auto music = make(Dynamic(31));
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->isMusic());

    // A script that widens the bank still reaches no channel past 31.
    VJukebox::state().NUM_CHANNELS = 1000;
    EXPECT_LE(VJukebox::channelsAvailable(), 32);
    EXPECT_LE(VJukebox::nextChannel(), 31);
    VJukebox::reset();
    EXPECT_EQ(VJukebox::state().channelsInUse.size(), 32u) << "no marks past the engine's channels";
    VJukebox::setMusicVolume(nan);
    EXPECT_EQ(volumeOf(30), 0) << "no NaN reaches a channel";
}

}  // namespace
