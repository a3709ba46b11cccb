// Sections: the orbit · spike floors · the recyclers
// The trap and recycler behaviours on the enemies' bare engine, stepped 10 ms at a time, with the
// recording stand-ins of the HUD, the Jukebox and the game manager.
#include "EnemyFixture.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/Collision.h"
#include "isometric/actor/VActor.h"
#include "scripts/enemies/Design_378_378_DieinPit.h"
#include "scripts/enemies/Design_39_39_RotateAroundPoint.h"
#include "scripts/enemies/Design_408_408_ExplodeDebris.h"
#include "scripts/enemies/Design_409_409_Expires.h"
#include "scripts/enemies/Design_415_415_DieonLeaveScene.h"
#include "scripts/enemies/Design_417_417_SpikefloorBehavior.h"

#include <gtest/gtest.h>

#include <cmath>

namespace enemytest {
namespace {

using Orbit = scripts::Design_39_39_RotateAroundPoint;
using Strings = std::vector<std::string>;

// The ball and its orbit script are made together by orbit(), so a test can read the script's
// fields directly and still drive it through the ball's events. The values handed in replace the
// script's own defaults before it runs.
struct Traps : EnemyEngine {
    // Replaced by each orbit() call: events and recycling sent through it reach the latest ball
    // alone, while earlier balls stay in the scene.
    ActorPtr ball;
    std::shared_ptr<Orbit> orbit(double x, double y, const std::vector<std::pair<std::string, Dynamic>>& values = {}) {
        ball = place(monsterType, x, y);
        return attachScript<Orbit>(ball, "Rotate Around Point", "scripts.Design_39_39_RotateAroundPoint", values);
    }
    void setPlayer(const ActorPtr& p) { Script::setValueForScene("General Game Manager", "_Player", Dynamic(p)); }
    // Calls the listeners of self directly with a hand-made record, so no physical overlap is
    // needed. The listeners of other are not run, which makes the order of the two arguments
    // matter.
    void touch(const ActorPtr& self, const ActorPtr& other) {
        auto record = std::make_shared<com::quorbel::models::actor::Collision>();
        record->thisActor = self;
        record->otherActor = other;
        com::quorbel::Engine::invokeListeners2(self->collisionListeners, Dynamic(record));
    }
};

// --- the orbit ---

TEST_F(Traps, OrbitStandsStillUntilActivatedThenTurnsAQuarterIn900Steps) {
    // The ball starts 64 pixels to the right of the centre (164 - 100), at the same height, which
    // gives distance 64 and direction 0 on activation.
    auto o = orbit(164, 100, {{"CenterX", Dynamic(100)}, {"CenterY", Dynamic(100)}});
    steps(50);
    EXPECT_EQ(ball->getX(false), 164);
    ball->say("Rotate Around Point", "_customEvent_activate", Dynamic());
    EXPECT_EQ(o->_Distance, 64);
    EXPECT_EQ(o->_Direction, 0);
    // A quarter turn in 900 steps is 90 / 900 = 0.1 degree a step. The ball ends straight under
    // the centre in screen terms: x back at 100, y at 100 + 64 = 164.
    steps(900);
    EXPECT_NEAR(o->_Direction, M_PI / 2, 1e-9);
    EXPECT_NEAR(ball->getXCenter(), 100, 1e-6);
    EXPECT_NEAR(ball->getYCenter(), 164, 1e-6);
}

TEST_F(Traps, SpeedZeroStillPointsAwayAndFacingTurnsTheImage) {
    auto o =
        orbit(164, 100,
              {{"CenterX", Dynamic(100)}, {"CenterY", Dynamic(100)}, {"Speed", Dynamic(0)}, {"_Facing", Dynamic(90)}});
    // With speed 0 the direction stays 0, so the image angle comes from _Facing alone: 0 - 90
    // degrees, or -pi/2 in radians.
    ball->say("Rotate Around Point", "_customEvent_activate", Dynamic());
    steps(10);
    EXPECT_EQ(ball->getX(false), 164);
    EXPECT_NEAR(ball->getAngle(), -M_PI / 2, 1e-9);
}

TEST_F(Traps, AFreeRadiusFollowsAMovedCentreOnlyBeyondTheThreshold) {
    // The centre moves left by the shift. By 5 the distance stays 64 and the ball is carried along
    // to 164 - 5 = 159. By 15 the distance is taken anew, 164 - 85 = 79, and the ball stays at
    // 164. Speed 0 keeps the direction at 0, so only x can change.
    for (const auto& [shift, retaken] : {std::pair{5.0, false}, std::pair{15.0, true}}) {
        auto o = orbit(164, 100,
                       {{"CenterX", Dynamic(100)},
                        {"CenterY", Dynamic(100)},
                        {"Speed", Dynamic(0)},
                        {"_FixedRadius", Dynamic(false)}});
        ball->say("Rotate Around Point", "_customEvent_activate", Dynamic());
        // Moved after activation, because activation itself measures the distance from the centre
        // it finds.
        o->CenterX = 100 - shift;
        steps(1);
        EXPECT_EQ(o->_Distance, retaken ? 64 + shift : 64) << shift;
        EXPECT_NEAR(ball->getXCenter(), retaken ? 164 : 164 - shift, 1e-9) << shift;
    }
}

TEST_F(Traps, BurstsAlternateWithinReachAndNeverBeyond) {
    ActorPtr hero = place(playerType, 150, 100);
    setPlayer(hero);
    struct Case {
        double playerX, speed1;
        Strings speeds;
    };
    // The reach is measured between ball and player and includes its end: 228 - 164 = 64 still
    // bursts, 229 - 164 = 65 does not. The speeds are those read after each of three checks.
    const Case cases[] = {
        {150, 10, {"20", "10", "20"}},       // 50 pixels off: bursts every second check
        {164 + 64, 10, {"20", "10", "20"}},  // exactly the reach
        {164 + 65, 10, {"10", "10", "10"}},  // one pixel beyond
        {150, 30, {"30", "30", "30"}},       // speed 1 above speed 2: no burst
    };
    for (const auto& c : cases) {
        heard().clear();
        hero->setX(c.playerX, false, true);
        // TrapProbability 1 takes chance out of the checks, so the sequence of speeds is fixed.
        // Speed starts equal to Speed1; the burst speed of 20 is the script's default, as no
        // Speed2 is given.
        auto o = orbit(164, 100,
                       {{"CenterX", Dynamic(164)},
                        {"CenterY", Dynamic(0)},
                        {"TrapDistance", Dynamic(64)},
                        {"TrapProbability", Dynamic(1)},
                        {"Speed1", Dynamic(c.speed1)},
                        {"_ActivateSFX", Dynamic(8)},
                        {"Speed", Dynamic(c.speed1)}});
        ball->say("Rotate Around Point", "_customEvent_activate", Dynamic());
        Strings seen;
        for (int i = 0; i < 3; ++i) {
            // The checks alone: orbit steps between them would carry the ball off the measured reach.
            o->trapCheck();
            seen.push_back(platform::core::numberToString(o->Speed));
        }
        EXPECT_EQ(seen, c.speeds) << c.playerX;
        // Each 20 in the expected list is one burst and must bring one activation sound. Falling
        // back to speed 1 is silent, so the list 20, 10, 20 means two sounds.
        const size_t bursts = std::count(c.speeds.begin(), c.speeds.end(), "20");
        EXPECT_EQ(heard().of("jb_distancesfx3").size(), bursts) << c.playerX;
        ball->say("Rotate Around Point", "_customEvent_deactivate", Dynamic());
    }
}

TEST_F(Traps, NoTrapDistanceNeverChangesSpeedAndDeactivateStops) {
    // TrapDistance is left out, so 120 steps (1.2 seconds) must leave Speed at the 7 given here.
    auto o = orbit(164, 100, {{"CenterX", Dynamic(100)}, {"CenterY", Dynamic(100)}, {"Speed", Dynamic(7)}});
    ball->say("Rotate Around Point", "_customEvent_activate", Dynamic());
    steps(120);
    EXPECT_EQ(o->Speed, 7);
    ball->say("Rotate Around Point", "_customEvent_deactivate", Dynamic());
    const double x = ball->getX(false), y = ball->getY(false);
    steps(50);
    EXPECT_EQ(ball->getX(false), x);
    // Activated again, the orbit goes on from where the ball stopped. The tolerance of 0.2 leaves
    // room for the movement of the one step, but not for a jump to another point of the circle.
    ball->say("Rotate Around Point", "_customEvent_activate", Dynamic());
    steps(1);
    EXPECT_NEAR(ball->getX(false), x, 0.2);
    EXPECT_NEAR(ball->getY(false), y, 0.2);
}

TEST_F(Traps, RotationSoundPlaysWhileActiveEvenDisabled) {
    orbit(164, 100, {{"_RotateSound", Dynamic(12)}, {"_RotateSoundRepeat", Dynamic(0.5)}});
    // 600 ms is longer than the repeat time of 0.5 seconds, so silence here shows that an inactive
    // orbit does not play its sound.
    steps(60);
    EXPECT_TRUE(heard().of("jb_distancesfx3").empty());
    ball->say("Rotate Around Point", "_customEvent_activate", Dynamic());
    // Disabled only after activation: the orbit is still active, but its movement must stop while
    // the sound goes on.
    ball->behaviors->cache.at("Rotate Around Point")->enabled = false;
    const double x = ball->getX(false);
    // 50 steps are 500 ms, exactly one repeat time, hence exactly one sound.
    steps(50);
    EXPECT_EQ(heard().of("jb_distancesfx3").size(), 1u);
    EXPECT_EQ(ball->getX(false), x) << "a disabled orbit does not move";
}

TEST_F(Traps, KillPostRecyclesThePostWithTheBall) {
    ActorPtr post = place(monsterType, 10, 10);
    ActorPtr other = place(monsterType, 20, 10);
    auto o = orbit(164, 100, {{"_KillPost", Dynamic(true)}, {"Post", Dynamic(post)}});
    // Recycling the ball is what recycles the post; the post itself is never touched by the test.
    Script::recycleActor(ball);
    EXPECT_FALSE(post->isAlive());
    // The second orbit leaves _KillPost out, and its post must outlive the ball. From here on the
    // field holds the second ball.
    auto o2 = orbit(164, 100, {{"Post", Dynamic(other)}});
    Script::recycleActor(ball);
    EXPECT_TRUE(other->isAlive());
}

TEST_F(Traps, NonFiniteCentreIsSkippedAndTracedOnce) {
    auto o = orbit(164, 100, {{"CenterX", Dynamic(100)}, {"CenterY", Dynamic(100)}});
    ball->say("Rotate Around Point", "_customEvent_activate", Dynamic());
    // Written after activation, so the bad value first meets the step and not the measuring of the
    // distance. Over three steps the ball must keep its place and the trace must appear once, not
    // once a step.
    o->CenterX = std::nan("");
    steps(3);
    EXPECT_EQ(ball->getX(false), 164);
    EXPECT_EQ(tracedStarting("Rotate Around Point: non-finite orbit for "), 1);
}

// --- spike floors ---

TEST_F(Traps, SpikesKillAPlayerOnTheFloorWithinEightPixels) {
    // A player a VActor moves is no isometric actor: her floor is her VActor's contact of the
    // latest step, whatever the isometric flag says.
    enum class Floor { FLAG, VACTOR_GROUND, VACTOR_AIR };
    // A kill needs all of these at once: a player, on the floor, an enabled script and less than 8
    // pixels of distance.
    struct Case {
        double dx;
        bool onFloor, player, enabled;
        bool kills;
        // Rows that leave this out take the plain actor's floor flag and get no VActor.
        Floor floor = Floor::FLAG;
    };
    // 7.9 kills and 8 does not, so the limit itself is outside. The last two rows set the flag and
    // the VActor's contact against each other, and the contact must win both times.
    const Case cases[] = {
        {7.9, true, true, true, true},
        {8, true, true, true, false},
        {7.9, false, true, true, false},
        {0, true, false, true, false},
        {0, true, true, false, false},
        {7.9, false, true, true, true, Floor::VACTOR_GROUND},
        {7.9, true, true, true, false, Floor::VACTOR_AIR},
    };
    for (const auto& c : cases) {
        heard().clear();
        ActorPtr spikes = place(monsterType, 100, 100);
        auto s = attachScript<scripts::Design_417_417_SpikefloorBehavior>(spikes, "Spike Floor",
                                                                          "scripts.Design_417_417_SpikefloorBehavior");
        // Set after attaching, so the case checks a script that was set up and then switched off.
        spikes->behaviors->cache.at("Spike Floor")->enabled = c.enabled;
        ActorPtr victim = place(c.player ? playerType : monsterType, 100 + c.dx, 100);
        victim->onFloorBit = c.onFloor;
        if (c.floor != Floor::FLAG) {
            auto va = std::make_shared<VActor>(victim, nullptr, nullptr, nullptr);
            va->onGround_temp = c.floor == Floor::VACTOR_GROUND;
            // Her reach is taken at her grid point: the one her actor stands on here.
            va->gx = 100 + c.dx;
            va->gy = 100;
            victim->orvintData = va;
        }
        touch(spikes, victim);
        // A kill is recorded as one damage call of 999999; otherwise the list must be empty, so a
        // second call would fail the case too.
        EXPECT_EQ(heard().of("hud_dmgplayer"), c.kills ? Strings{"999999"} : Strings{}) << c.dx << c.onFloor;
        victim->orvintData = nullptr;
    }
}

// --- the recyclers ---

TEST_F(Traps, LeaveSceneArmsAfterFiftyMsAndTestsRowsAndStrips) {
    iso.gridWidth = 320;
    struct Case {
        double x, y;
        bool survives;
    };
    // Rows live from 1 to 191. Along x an actor dies on the strip borders 0, 320 and 640 but lives
    // one pixel beside them, as at 319 and 321. Left of the map, -3 dies as well.
    const Case cases[] = {
        {50, 0, false},   {50, 1, true}, {50, 191, true}, {50, 192, false}, {0, 50, false},  {320, 50, false},
        {640, 50, false}, {1, 50, true}, {319, 50, true}, {321, 50, true},  {-3, 50, false},
    };
    for (const auto& c : cases) {
        ActorPtr shot = place(monsterType, c.x, c.y);
        shot->makeAlwaysSimulate();  // off screen an actor is not updated
        auto s = attachScript<scripts::Design_415_415_DieonLeaveScene>(shot, "Die on Leave Scene",
                                                                       "scripts.Design_415_415_DieonLeaveScene");
        // 40 ms: even the actors on deadly positions must still live. The next two steps reach 60
        // ms, past the arming time.
        steps(4);
        EXPECT_TRUE(shot->isAlive()) << "unarmed " << c.x << "," << c.y;
        steps(2);
        EXPECT_EQ(shot->isAlive(), c.survives) << c.x << "," << c.y;
        if (c.x == -3) {
            // Left of the map the position keeps its sign, and the strip is rounded down to -1
            // rather than towards 0.
            EXPECT_EQ(s->_x, -3);
            EXPECT_EQ(s->_lv, -1);
        }
    }
}

TEST_F(Traps, LeaveSceneCrossesIntoTheNextStripAndSkipsWithoutAMap) {
    iso.gridWidth = 320;
    ActorPtr shot = place(monsterType, 318, 50);
    shot->makeAlwaysSimulate();
    attachScript<scripts::Design_415_415_DieonLeaveScene>(shot, "Die on Leave Scene",
                                                          "scripts.Design_415_415_DieonLeaveScene");
    steps(6);
    // From 318 to 323 the actor passes the border at 320 without standing on it at any step, so it
    // lives on in the second strip.
    shot->setX(323, false, true);
    steps(1);
    EXPECT_TRUE(shot->isAlive());
    // A width of 0 stands for no map. At -50 the armed script would otherwise recycle the actor.
    iso.gridWidth = 0;
    shot->setX(-50, false, true);
    steps(2);
    EXPECT_TRUE(shot->isAlive());
}

TEST_F(Traps, ExpiresAfterItsTimeInSteps) {
    // One second is 100 steps of 10 ms. A time of 0 still lets the actor live until the first
    // step.
    for (const auto& [seconds, stepsToLive] : {std::pair{1.0, 100}, std::pair{0.0, 1}}) {
        ActorPtr a = place(monsterType, 50, 50);
        attachScript<scripts::Design_409_409_Expires>(a, "Expires", "scripts.Design_409_409_Expires",
                                                      {{"_ExpireTime", Dynamic(seconds)}});
        // Stops one step short, 99 or 0 steps, so that the next single step marks the exact end.
        steps(stepsToLive - 1);
        EXPECT_TRUE(a->isAlive()) << seconds;
        steps(1);
        EXPECT_FALSE(a->isAlive()) << seconds;
    }
}

TEST_F(Traps, PitRecyclesBelowThirtyTwoAndSoundsOnlyForThePlayer) {
    struct Case {
        double z;
        bool player;
        bool survives;
        size_t sounds;
    };
    // A depth of exactly -32 is survived; half a pixel lower recycles player and monster alike,
    // but only the player is heard.
    const Case cases[] = {{-32, true, true, 0}, {-32.5, false, false, 0}, {-32.5, true, false, 1}};
    for (const auto& c : cases) {
        heard().clear();
        ActorPtr a = place(c.player ? playerType : monsterType, 50, 50);
        attachScript<scripts::Design_378_378_DieinPit>(a, "Die in Pit", "scripts.Design_378_378_DieinPit");
        a->gridZ = c.z;
        steps(1);
        EXPECT_EQ(a->isAlive(), c.survives) << c.z;
        EXPECT_EQ(heard().of("play_sfx2").size(), c.sounds) << c.z;
    }
}

TEST_F(Traps, ExplodeDebrisOnlyTraces) {
    ActorPtr a = place(monsterType, 50, 50);
    attachScript<scripts::Design_408_408_ExplodeDebris>(a, "Explode Debris", "scripts.Design_408_408_ExplodeDebris");
    // Unlike say, shout names no behaviour; the actor's script must pick the event up by its name
    // alone.
    a->shout("_customEvent_explode", Dynamic());
    EXPECT_EQ(trace.count("Explode Debris disabled"), 1);
    EXPECT_TRUE(a->isAlive());
}

}  // namespace
}  // namespace enemytest
