// The player's shot: the refusals in their order and what they leave unspent, the aim over the
// shown sector's mobiles, the projectile's start and velocity, the ammunition, move points and
// end of the attack, the trace lines, and PL11, PL12 (which now ends the attack).
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/MobileIndexData.h"
#include "isometric/character/Player.h"
#include "isometric/character/Projectile.h"
#include "isometric/character/ProjectileType.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/VGraphNode.h"
#include "isometric/ui/VPrompt.h"
#include "isometric/world/Statistic.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectData.h"
#include "isometric/world/World.h"
#include "../map/IsoMapFixture.h"
#include "../../support/TraceRecorder.h"

#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using com::quorbel::models::actor::ActorType;
using platform::core::Dynamic;
using Strings = std::vector<std::string>;

namespace {

// A map of two sectors (columns 0-2 shown by the camera, 3-5 not), the player at (48, 48) in the
// first, a bow firing "Arrow" projectiles (a footprint of 16 x 16 pixels, 3 tiles = 96 pixels a
// step) for 2 move points, two arrows carried.
struct PlayerShot : ::testing::Test {
    PlayerShot() {
        com::quorbel::Engine::state().NO_PHYSICS = true;
        World::initialize();
        World::currentWorld()->map = fix.map;
        Player::initialize();
        pva = fix.spawn(48, 48, 0);
        pva->isPlayer = true;
        pva->direction = 3;
        Player::state().vactor = pva;
        fix.map->player = pva;
        Player::makeStates(pva);
        pc = Player::state().charData;
        pc->en = pc->max_en = 20;

        auto arrowVat = isotest::IsoMapFixture::type(0.1, 0.5, "ArrowVat");
        arrowVat->width = arrowVat->height = 0.5;
        arrowVat->originX = 0.25;  // tile widths: 8 pixels
        arrowVat->originY = 0.5;   // tile depths: 8 pixels
        arrowVat->projectile = true;
        ResourceHandler::state().vActorTypes.push_back(arrowVat);
        arrowType->template_ = std::make_shared<ActorType>(31, 0, "ArrowActor", 0, -1, ActorType::BehaviorValues{},
                                                           b2BodyDef{}, 1, false, true, false);
        arrowType->vatname = "ArrowVat";
        ResourceHandler::state().projectileTypes.push_back(arrowType);

        kind->name = "Rat";
        kind->template_ = std::make_shared<ActorType>(30, 0, "RatActor", 0, -1, ActorType::BehaviorValues{}, b2BodyDef{},
                                                      1, false, true, false);
        kind->vatname = "RatVat";
        kind->AIHandler = "none";
        kind->states = {"walk"};
        auto vat = isotest::IsoMapFixture::type(0.25, 1, "RatVat");
        vat->npc = true;
        ResourceHandler::state().vActorTypes.push_back(vat);

        ammo->typename_ = "ammo";
        addArrow();
        addArrow();

        auto bowData = std::make_shared<VObjectData>("Bow");
        bowData->typename_ = "weapon";
        bowData->subtypename = "shoot";
        for (auto& [n, v] : std::vector<std::pair<const char*, Dynamic>>{{"Skill", Dynamic("Archery")},
                                                                         {"SkillLevel", Dynamic(0)},
                                                                         {"Ammo", Dynamic("Arrow")},
                                                                         {"Move Points", Dynamic(2)},
                                                                         {"ProjectileType", Dynamic("Arrow")},
                                                                         {"Attack Time", Dynamic(0.3)},
                                                                         {"FiringSound", Dynamic()}}) {
            bowData->statistics.push_back(std::make_shared<Statistic>(n, v));
        }
        bow = Player::addInventoryByData(bowData);
        Player::equipObject(bow, true);
    }
    ~PlayerShot() override {
        for (auto p : std::vector(fix.map->projectiles)) p->kill();
        for (auto& m : std::vector(fix.map->mobiles)) m->disable();
    }

    // A mobile put in the cell's sector, standing at that bearing and distance from the player.
    std::shared_ptr<Mobile> mobileAt(double degrees, double distance, int row = 1, int col = 1) {
        auto m = Mobile::create(kind, true);
        m->putInMap(fix.map, row, col, 0);
        m->enable();
        const double r = degrees * std::numbers::pi / 180;
        m->vactor->gx = pva->gx + distance * std::cos(r);
        m->vactor->gy = pva->gy + distance * std::sin(r);
        return m;
    }

    void addArrow() { Player::addInventoryByData(ammo); }
    void shoot() {
        pva->forceState("attack", 0, true);
        Player::do_shoot();
    }
    void steps(int ms) {
        for (int t = 0; t < ms; t += 10) fix.bare.engine->update(10);
    }
    std::shared_ptr<VActor> lastShot() const {
        return fix.map->projectiles.empty() ? nullptr : fix.map->projectiles.back()->vactor;
    }
    // The shot's direction as a unit vector of its velocity.
    static std::pair<double, double> heading(const VActor& shot) {
        const double v = std::hypot(shot.vx, shot.vy);
        return {shot.vx / v, shot.vy / v};
    }
    static std::string lastPrompt() {
        const auto& p = VPrompt::get_prompt();
        return p.empty() ? std::string() : p.back()->text;
    }

    isotest::IsoMapFixture fix{6, 6, 3, {3}};
    std::shared_ptr<VActor> pva;
    std::shared_ptr<CharacterData> pc;
    std::shared_ptr<ProjectileType> arrowType = std::make_shared<ProjectileType>("Arrow");
    std::shared_ptr<MobileIndexData> kind = std::make_shared<MobileIndexData>();
    std::shared_ptr<VObjectData> ammo = std::make_shared<VObjectData>("Arrow");
    std::shared_ptr<VObject> bow;
};

TEST_F(PlayerShot, AShotTracesItsStepsSpendsAndEndsTheAttack) {
    testsupport::TraceRecorder trace;
    shoot();
    // Along +x from (48, 48): the start is one footprint width on, half a level up.
    const Strings expected{"1000", "1001", "1002", "1003", "1004", "1005", "1006", "1007 56,40,8",
                           "STILL GETTING INTO AN UNOCCUPIABLE NODE??", "1008"};
    Strings shotLines;
    for (const auto& l : trace.lines) {
        if (l.rfind("10", 0) == 0 || l.rfind("STILL", 0) == 0) shotLines.push_back(l);
    }
    EXPECT_EQ(shotLines, expected);
    auto shot = lastShot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->gx, 64);
    EXPECT_EQ(shot->gy, 48);
    EXPECT_DOUBLE_EQ(shot->vx, 96);
    EXPECT_DOUBLE_EQ(shot->vy, 0);
    EXPECT_EQ(shot->vz, 0);
    EXPECT_EQ(Player::countInventoryByName("Arrow"), 1);
    EXPECT_EQ(pc->en, 18);
    EXPECT_EQ(pva->getStateName(), "attack");
    steps(290);
    EXPECT_EQ(pva->getStateName(), "attack");
    steps(20);
    EXPECT_EQ(pva->getStateName(), "idle");
    EXPECT_TRUE(IsoErrors::state().errorStrings.empty());
}

TEST_F(PlayerShot, TheAimTakesTheShownSectorsMobileNearestTheFacing) {
    struct Case {
        const char* what;
        int direction;
        std::vector<std::pair<double, double>> mobiles;  // bearing, distance
        double headingDegrees;
    };
    const Case cases[] = {
        {"facing 315: 330 and 300 tie at 15 off, the first is the target", 6, {{330, 40}, {300, 40}}, 330},
        {"the nearer in angle wins over the first", 6, {{300, 40}, {320, 40}}, 320},
        {"24 degrees off is not aimed at: along the facing", 3, {{24, 40}}, 0},
        {"a target straight along +x at any distance", 3, {{0, 100}}, 0},
        {"23 degrees off is aimed at", 3, {{23, 40}}, 23},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pc->en = 20;
        addArrow();
        std::vector<std::shared_ptr<Mobile>> placed;
        for (const auto& [bearing, distance] : c.mobiles) placed.push_back(mobileAt(bearing, distance));
        pva->direction = c.direction;
        shoot();
        auto shot = lastShot();
        ASSERT_TRUE(shot);
        const auto [ux, uy] = heading(*shot);
        const double r = c.headingDegrees * std::numbers::pi / 180;
        EXPECT_NEAR(ux, std::cos(r), 1e-9);
        EXPECT_NEAR(uy, std::sin(r), 1e-9);
        for (auto& m : placed) {
            m->disable();
            m->pullFromMap();
        }
        for (auto p : std::vector(fix.map->projectiles)) p->kill();
    }
}

// Facing code 1 without a target: one footprint height along +y, and the velocity's x is v times
// cos 90 degrees, a tiny positive number, not 0.
TEST_F(PlayerShot, WithoutATargetTheShotFliesAlongTheFacing) {
    pva->direction = 1;
    shoot();
    auto shot = lastShot();
    ASSERT_TRUE(shot);
    EXPECT_NEAR(shot->gx, 48, 1e-9);
    EXPECT_EQ(shot->gy, 64);
    EXPECT_EQ(shot->vx, 96 * std::cos(std::numbers::pi / 2));
    EXPECT_GT(shot->vx, 0);
    EXPECT_EQ(shot->vy, 96);
}

TEST_F(PlayerShot, MobilesOutsideTheShownSectorAreNeverAimedAt) {
    // Straight ahead but in the second sector; the one 20 degrees off is in the shown one.
    auto far = mobileAt(0, 80, 1, 4);
    auto near = mobileAt(20, 40);
    shoot();
    auto shot = lastShot();
    ASSERT_TRUE(shot);
    const auto [ux, uy] = heading(*shot);
    EXPECT_NEAR(std::atan2(uy, ux) * 180 / std::numbers::pi, 20, 1e-9);
}

// Each refusal turns the player idle at once and spends neither ammunition nor move points; the
// checks run in the order skill, ammunition, move points.
TEST_F(PlayerShot, RefusalsLeaveEverythingUnspent) {
    struct Case {
        const char* what;
        int skillLevelNeeded, playerSkill, arrows, en;
        const char* prompt;
    };
    const Case cases[] = {
        {"skill level 2 against 1", 2, 1, 2, 20, "Don't know how"},
        {"no ammunition", 0, 0, 0, 20, "No ammunition"},
        {"too tired", 0, 0, 2, 1, "You are too tired"},
        {"no ammunition and tired", 0, 0, 0, 1, "No ammunition"},
        {"skill level 2 against 2 shoots", 2, 2, 2, 20, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VPrompt::resetStatics();
        bow->setStatistic("SkillLevel", Dynamic(c.skillLevelNeeded));
        pc->setSkill("Archery", c.playerSkill);
        while (Player::hasInventoryByName("Arrow")) Player::removeInventoryByName("Arrow");
        for (int i = 0; i < c.arrows; ++i) addArrow();
        pc->en = c.en;
        const auto before = fix.map->projectiles.size();
        shoot();
        EXPECT_EQ(lastPrompt(), c.prompt);
        const bool fired = *c.prompt == 0;
        EXPECT_EQ(pva->getStateName(), fired ? "attack" : "idle");
        EXPECT_EQ(fix.map->projectiles.size(), before + (fired ? 1 : 0));
        EXPECT_EQ(Player::countInventoryByName("Arrow"), c.arrows - (fired ? 1 : 0));
        EXPECT_EQ(pc->en, c.en - (fired ? 2 : 0));
    }
}

TEST_F(PlayerShot, TheLastArrowIsSpentAndTheNextShotHasNone) {
    shoot();
    shoot();
    EXPECT_EQ(fix.map->projectiles.size(), 2u);
    EXPECT_EQ(Player::countInventoryByName("Arrow"), 0);
    shoot();
    EXPECT_EQ(lastPrompt(), "No ammunition");
    EXPECT_EQ(fix.map->projectiles.size(), 2u);
}

// A start outside the map or in a wall cell, or a projectile type without its actor type: idle
// at once, nothing spent.
TEST_F(PlayerShot, AStartInNoFreeCellTurnsThePlayerIdle) {
    struct Case {
        const char* what;
        double gx;
        int direction;
        int cellType;
        const char* vatname;
    };
    const Case cases[] = {
        {"off the map's left edge", 8, 7, VGraphNode::NODE_TYPE_AIR, "ArrowVat"},
        {"into a wall cell", 48, 3, VGraphNode::NODE_TYPE_WALL, "ArrowVat"},
        {"no actor type for the projectile", 48, 3, VGraphNode::NODE_TYPE_AIR, "Nope"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pva->gx = c.gx;
        pva->direction = c.direction;
        fix.cell(1, 2, 0)->nodeType = c.cellType;
        arrowType->vatname = c.vatname;
        shoot();
        EXPECT_EQ(pva->getStateName(), "idle");
        EXPECT_TRUE(fix.map->projectiles.empty());
        EXPECT_EQ(Player::countInventoryByName("Arrow"), 2);
        EXPECT_EQ(pc->en, 20);
        fix.cell(1, 2, 0)->nodeType = VGraphNode::NODE_TYPE_FLOOR;
    }
    EXPECT_TRUE(IsoErrors::state().errorStrings.empty());
}

TEST_F(PlayerShot, ReportsAndRefusalsBeforeTheAim) {
    // PL11 without an actor, after the first trace line.
    testsupport::TraceRecorder trace;
    Player::state().vactor = nullptr;
    Player::do_shoot();
    Player::state().vactor = pva;
    EXPECT_EQ(IsoErrors::state().errorStrings, Strings{"PL11: Player no VActor."});
    EXPECT_TRUE(trace.has("1000"));
    EXPECT_FALSE(trace.has("1001"));
    IsoErrors::reset();

    // An unknown projectile type: PL12, and the player is idle again (left in "attack" it could
    // never act again); nothing spent.
    bow->setStatistic("ProjectileType", Dynamic("Boulder"));
    shoot();
    EXPECT_EQ(IsoErrors::state().errorStrings, Strings{"PL12: No projectile with name Boulder"});
    EXPECT_EQ(pva->getStateName(), "idle");
    EXPECT_EQ(Player::countInventoryByName("Arrow"), 2);
    EXPECT_EQ(pc->en, 20);
    IsoErrors::reset();

    // Outside "attack": nothing, the state kept.
    bow->setStatistic("ProjectileType", Dynamic("Arrow"));
    pva->forceState("walk", 0, true);
    Player::do_shoot();
    EXPECT_EQ(pva->getStateName(), "walk");
    EXPECT_TRUE(fix.map->projectiles.empty());

    // A striking weapon: idle and the prompt; no weapon: idle, silently.
    Player::unequipObject(bow);
    auto club = std::make_shared<VObjectData>("Club");
    club->typename_ = "weapon";
    club->subtypename = "strike";
    Player::equipObject(Player::addInventoryByData(club), true);
    shoot();
    EXPECT_EQ(pva->getStateName(), "idle");
    EXPECT_EQ(lastPrompt(), "Can't shoot with this!");
    Player::zapInventory();
    VPrompt::resetStatics();
    shoot();
    EXPECT_EQ(pva->getStateName(), "idle");
    EXPECT_TRUE(VPrompt::get_prompt().empty());
    EXPECT_TRUE(IsoErrors::state().errorStrings.empty());
}

}  // namespace
