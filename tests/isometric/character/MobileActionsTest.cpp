// A mobile's actions: walking to a point and arriving, the moving flags that keep it from being
// braked, the reach of a blow, closing in, the shot's wind-up, damage and its timed return to
// "idle", the shot's launch, and timed steps that come due after the mobile was disabled.
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/actor/VAState.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/AIHandler.h"
#include "isometric/character/AITask.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/MobileIndexData.h"
#include "isometric/character/Player.h"
#include "isometric/character/Projectile.h"
#include "isometric/character/ProjectileType.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/geom/VCircle.h"
#include "isometric/geom/VCylinder.h"
#include "isometric/ui/VPrompt.h"
#include "isometric/world/World.h"
#include "../map/IsoMapFixture.h"
#include "../../support/TraceRecorder.h"

#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using com::quorbel::models::actor::ActorType;
using platform::core::Dynamic;

namespace {

// A brain that takes each ready task and records its event.
class RecordingBrain : public AIHandler {
public:
    using AIHandler::AIHandler;
    std::vector<std::string> handled;
    void do_thought(std::shared_ptr<AITask>) override {
        if (auto t = nextTaskFromQueue()) handled.push_back(t->event);
    }
    void initialize() override {}
};

struct MobileActions : ::testing::Test {
    MobileActions() {
        com::quorbel::Engine::state().NO_PHYSICS = true;
        World::initialize();
        kind->name = "Rat";
        kind->displayName = "the rat";
        kind->template_ = std::make_shared<ActorType>(30, 0, "RatActor", 0, -1, ActorType::BehaviorValues{}, b2BodyDef{},
                                                      1, false, true, false);
        kind->vatname = "RatVat";
        kind->AIHandler = "none";
        kind->states = {"walk", "attack", "damage", "shoot"};
        kind->strikeMoves = 3;
        kind->shootDelay = 0.5;
        auto vat = isotest::IsoMapFixture::type(0.25, 1, "RatVat");
        vat->npc = true;
        ResourceHandler::state().vActorTypes.push_back(vat);
        mob = Mobile::create(kind, true);
        mob->putInMap(fix.map, 2, 2, 0);
        mob->enable();
        brain = std::make_shared<RecordingBrain>(mob);
        mob->brain = brain;
        mob->vactor->gx = 80;
        mob->vactor->gy = 80;
    }
    ~MobileActions() override { mob->disable(); }

    void steps(int ms) {
        for (int t = 0; t < ms; t += 10) fix.bare.engine->update(10);
    }
    std::string stateName() const { return mob->vactor ? mob->vactor->getStateName() : "none"; }

    isotest::IsoMapFixture fix;
    std::shared_ptr<MobileIndexData> kind = std::make_shared<MobileIndexData>();
    std::shared_ptr<Mobile> mob;
    std::shared_ptr<RecordingBrain> brain;
};

TEST_F(MobileActions, WalkingArrivesWithinAPixel) {
    struct Case {
        double dx;
        bool arrived;
    };
    for (const Case c : {Case{0.5, true}, Case{1.0, false}}) {
        brain->handled.clear();
        mob->vactor->vx = mob->vactor->vy = 0;
        mob->vactor->do_jump_to = false;
        mob->startWalkingTo(80 + c.dx, 80);
        EXPECT_EQ(stateName(), "walk");
        EXPECT_EQ(brain->handled, c.arrived ? std::vector<std::string>{"arrived"} : std::vector<std::string>{})
            << c.dx;
        EXPECT_EQ(mob->vactor->do_jump_to, c.arrived) << c.dx;
        EXPECT_EQ(mob->vactor->vx > 0, !c.arrived) << c.dx;
        EXPECT_TRUE(mob->in_moving_state_temp);
    }
}

TEST_F(MobileActions, OneStepAfterTheLastWalkingStepTheMobileIsBraked) {
    mob->vactor->movable = false;
    mob->startWalkingTo(200, 80);
    mob->update();
    EXPECT_TRUE(mob->in_moving_state);
    const double vx = mob->vactor->vx;
    EXPECT_GT(vx, 0);
    mob->update();  // no walking step in between
    EXPECT_FALSE(mob->in_moving_state);
    EXPECT_LT(mob->vactor->vx, vx);
}

TEST_F(MobileActions, WalkScanOnlyWithATarget) {
    mob->scan_on_frame_while_walking();
    EXPECT_TRUE(brain->handled.empty());
    brain->remember("targetVA", Dynamic(mob->vactor));
    mob->scan_on_frame_while_walking();
    EXPECT_EQ(brain->handled, (std::vector<std::string>{"walkscan"}));
}

TEST_F(MobileActions, ReachIsThreeEighthsOfATileBetweenTheCylinderEdges) {
    auto at = [](double gx, double gz) {
        auto a = std::make_shared<VActor>(nullptr, nullptr, std::make_shared<VCylinder>(std::make_shared<VCircle>(0, 0, 5), 0),
                                          nullptr);
        a->gx = gx;
        a->gz = gz;
        return a;
    };
    // Radii 5 and 5: the edges are 6 pixels nearer than the centres; 32 × 0.375 = 12, 16 × 0.375 = 6.
    struct Case {
        double gx, gz;
        bool reach;
    };
    const Case cases[] = {{17.9, 0, true}, {18.0, 0, false}, {0, 6, true}, {0, 6.5, false}};
    auto m = at(0, 0);
    for (const auto& c : cases) EXPECT_EQ(Mobile::inReach(*m, *at(c.gx, c.gz)), c.reach) << c.gx << "," << c.gz;
}

TEST_F(MobileActions, ClosingInNeedsMovePointsATargetAndReach) {
    brain->remember("targetVA", Dynamic(mob->vactor));  // itself: distance 0, in reach
    mob->charData->en = 2;
    mob->do_walk_and_strike();
    EXPECT_EQ(stateName(), "idle");
    mob->charData->en = 3;
    mob->do_walk_and_strike();
    EXPECT_EQ(stateName(), "attack");

    mob->end_strike();
    brain->remember("targetVA", Dynamic("not an actor"));
    mob->do_stand_and_strike();
    EXPECT_EQ(stateName(), "idle");
}

// One number, at least 65, counts the world steps of the stun and the milliseconds of "dmg"; a
// running stun is never shortened.
TEST_F(MobileActions, DamageShowsForMaxOfStunAnd65Milliseconds) {
    struct Case {
        double stun;
        std::int32_t runningStun;
        int stillAt, idleAt;
        std::int32_t stunAfter;
    };
    const Case cases[] = {{0, 0, 60, 70, 65},
                          {200, 0, 190, 210, 200},
                          {std::nan(""), 0, 60, 70, 65},
                          {100, 300, 90, 110, 300}};
    for (const auto& c : cases) {
        mob->charData->stunTimer = c.runningStun;
        mob->start_damage(c.stun);
        EXPECT_EQ(stateName(), "dmg");
        EXPECT_EQ(mob->charData->stunTimer, c.stunAfter) << c.stun;
        steps(c.stillAt);
        EXPECT_EQ(stateName(), "dmg") << c.stun;
        steps(c.idleAt - c.stillAt);
        EXPECT_EQ(stateName(), "idle") << c.stun;
    }
}

TEST_F(MobileActions, AShotWindsUpAndMayShootAgainAfterItsDelay) {
    mob->shootToward(80, 80, 48);
    EXPECT_EQ(stateName(), "shoot");
    EXPECT_TRUE(brain->knows("no_shoot"));
    EXPECT_EQ(brain->recall("shoot_gz").getFloat(), 48.0);
    steps(410);
    // No projectile type: MB15 when the wind-up ends, and the mobile stays in "shoot".
    EXPECT_EQ(IsoErrors::state().errorStrings, (std::vector<std::string>{"MB15: null ProjectileType Rat"}));
    EXPECT_EQ(stateName(), "shoot");
    steps(100);
    EXPECT_FALSE(brain->knows("no_shoot"));
}

// The pebble's footprint is half a tile (16 pixels) wide with its origin at its centre, so a
// shot starts 16 pixels along the line of fire, and its speed is 3 tiles.
struct Pebbles : MobileActions {
    Pebbles() {
        World::currentWorld()->map = fix.map;
        auto vat = isotest::IsoMapFixture::type(0.1, 0.5, "PebbleVat");
        vat->width = 0.5;
        vat->originX = 0.25;
        vat->projectile = true;
        ResourceHandler::state().vActorTypes.push_back(vat);
        pebble->template_ = std::make_shared<ActorType>(31, 0, "PebbleActor", 0, -1, ActorType::BehaviorValues{},
                                                        b2BodyDef{}, 1, false, true, false);
        pebble->vatname = "PebbleVat";
        kind->shootProjectile = pebble;
        mob->charData->strikeTime = 0.2;
    }
    ~Pebbles() override {
        for (auto p : std::vector(fix.map->projectiles)) p->kill();
    }
    std::shared_ptr<ProjectileType> pebble = std::make_shared<ProjectileType>("Pebble");
};

TEST_F(Pebbles, AShotLaunchesAlongTheLineOfFireAndTheMobileReturnsToIdle) {
    struct Case {
        const char* what;
        double tx, ty, tz;
        double sx, sy, sz;
        double vx, vy, vz;
    };
    const Case cases[] = {
        {"along x", 180, 80, 0, 96, 80, 0, 96, 0, 0},
        {"along y", 80, 180, 0, 80, 96, 0, 0, 96, 0},
        {"straight above: one width up, the floor of level 1", 80, 80, 48, 80, 80, 16, 0, 0, 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = fix.map->projectiles.size();
        mob->shootToward(c.tx, c.ty, c.tz);
        steps(400);
        ASSERT_EQ(fix.map->projectiles.size(), before + 1);
        const auto& shot = fix.map->projectiles.back()->vactor;
        EXPECT_EQ(shot->gx, c.sx);
        EXPECT_EQ(shot->gy, c.sy);
        EXPECT_EQ(shot->gz, c.sz);
        EXPECT_DOUBLE_EQ(shot->vx, c.vx);
        EXPECT_DOUBLE_EQ(shot->vy, c.vy);
        EXPECT_DOUBLE_EQ(shot->vz, c.vz);
        EXPECT_EQ(stateName(), "shoot");
        steps(200);
        EXPECT_EQ(stateName(), "idle");
        steps(500);  // the shot's delay runs out
    }
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
}

TEST_F(Pebbles, AShotWithoutDirectionLaunchesNothingButEnds) {
    for (const double x : {80.0, std::nan(""), double(INFINITY)}) {
        SCOPED_TRACE(x);
        mob->shootToward(x, 80, 0);
        steps(400);
        EXPECT_TRUE(fix.map->projectiles.empty());
        EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
        steps(200);
        EXPECT_EQ(stateName(), "idle");
        steps(500);
    }
}

TEST_F(Pebbles, AProjectileTypeWithoutItsActorTypeReportsAndTheMobileStaysInShoot) {
    pebble->vatname = "Nope";
    mob->shootToward(180, 80, 0);
    steps(1000);
    EXPECT_TRUE(fix.map->projectiles.empty());
    EXPECT_EQ(IsoErrors::state().errorStrings, (std::vector<std::string>{"PR00: Could not makeVActor (null,Nope) vat not found."}));
    EXPECT_EQ(stateName(), "shoot");
}

TEST_F(MobileActions, TimedStepsAfterDisableDoNothing) {
    mob->charData->en = 3;
    brain->remember("targetVA", Dynamic(mob->vactor));
    mob->do_walk_and_strike();
    mob->start_damage(100);
    mob->shootToward(0, 0, 0);
    auto engineActor = mob->actor;  // the scene keeps the engine actor after a change of map
    mob->disable();
    steps(1000);
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
    EXPECT_FALSE(mob->vactor);

    // Without an actor the orders that need one say so; the others do nothing.
    mob->startWalkingTo(1, 1);
    mob->setDirectionToPoint(1, 1);
    mob->stop_walk();
    mob->do_strike();
    EXPECT_EQ(IsoErrors::state().errorStrings,
              (std::vector<std::string>{"MB11: Cannot startWalkingTo no vactor  Rat", "MB10: setDirectionToPoint no vactor Rat"}));
}

// The blow: a player in front within reach takes the strike roll (spreads 0: the mean), halved when
// the mobile is exhausted and again when it lacks the moves; every blow that reached the tests
// costs the moves.
struct Blow : MobileActions {
    Blow() {
        mob->vactor->direction = 3;  // facing 0 degrees, along grid x
        mob->charData->strikeMean = 7;
        player.vactor = fix.spawn(90, 80, 0);
        player.charData = std::make_shared<CharacterData>();
        player.charData->is_player = true;
        player.charData->hp = 20;
        player.charData->armor = 0;
    }
    void strikeNow() {
        mob->vactor->forceState("attack", 0, true);
        mob->do_strike();
    }
    Player::State& player = Player::state();
};

TEST_F(Blow, DamageHalvedForExhaustionAndLackOfMoves) {
    struct Case {
        std::int32_t en, moves, hpAfter, enAfter;
    };
    // 7 at en 5; 7 → 3 → 1 at en 0 with moves 2 (en after: -2).
    const Case cases[] = {{5, 3, 13, 2}, {0, 2, 19, 0 - 2}, {1, 2, 17, -1}};
    for (const auto& c : cases) {
        player.charData->hp = 20;
        mob->charData->en = c.en;
        mob->charData->strikeMoves = c.moves;
        player.vactor->vx = 0;
        strikeNow();
        EXPECT_EQ(player.charData->hp, c.hpAfter) << c.en << "/" << c.moves;
        EXPECT_EQ(mob->charData->en, c.enAfter) << c.en << "/" << c.moves;
        EXPECT_GT(player.vactor->vx, 0);  // knocked back along +x
    }
}

TEST_F(Blow, APlayerBehindIsNeverHitButTheBlowCosts) {
    player.vactor->gx = 70;
    mob->charData->en = 5;
    strikeNow();
    EXPECT_EQ(player.charData->hp, 20);
    EXPECT_EQ(mob->charData->en, 2);
}

TEST_F(Blow, AStateChangedDuringTheWarmUpVoidsTheBlow) {
    mob->charData->en = 5;
    brain->remember("targetVA", Dynamic(player.vactor));
    mob->do_walk_and_strike();
    EXPECT_EQ(stateName(), "attack");
    mob->start_damage();
    steps(410);
    EXPECT_EQ(player.charData->hp, 20);
    EXPECT_EQ(mob->charData->en, 5);
}

// A blow beyond the hit points left holds the player at 0; the next one kills: the prompt names the
// mobile, the player's actor is killed and the brains forget their target.
TEST_F(Blow, ABlowAtNoHitPointsLeftKills) {
    testsupport::TraceRecorder trace;
    player.vactor->isPlayer = true;  // its killing clears the player
    player.charData->hp = 3;
    mob->charData->en = 5;
    brain->remember("targetVA", Dynamic(player.vactor));
    auto engineActor = player.vactor->owner.lock();
    ASSERT_TRUE(engineActor && engineActor->orvintData);
    strikeNow();
    EXPECT_EQ(player.charData->hp, 0);
    EXPECT_GT(player.vactor->vx, 0);  // survived: knocked back
    EXPECT_FALSE(trace.has("Player killed."));
    EXPECT_TRUE(brain->knows("targetVA"));

    mob->charData->en = 5;
    strikeNow();
    EXPECT_EQ(player.charData->hp, 0);
    EXPECT_EQ(trace.count("Player killed."), 1);
    ASSERT_FALSE(VPrompt::get_prompt().empty());
    EXPECT_EQ(VPrompt::get_prompt().back()->text, "Tobren has been KILLED by Rat");
    EXPECT_FALSE(engineActor->orvintData);  // the actor was killed: its isometric actor let go
    EXPECT_FALSE(player.vactor);
    EXPECT_FALSE(brain->knows("targetVA"));
    EXPECT_EQ(mob->charData->en, 2);  // the killing blow costs its moves too
}

}  // namespace
