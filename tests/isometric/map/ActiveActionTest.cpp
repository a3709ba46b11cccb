// The message switch of active map actions, the sector messages an isometric actor sends when it
// crosses from one sector into another, and the fire-ball wall: its timing, its launch point and
// aim, its reports, and the walls that sector messages switch.
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/actor/VActorType.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/Projectile.h"
#include "isometric/character/ProjectileType.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/ActiveAction.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/render/DrawStack.h"
#include "isometric/resource/VSound.h"
#include "isometric/world/World.h"
#include "IsoMapFixture.h"

#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using isotest::IsoMapFixture;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using scripts::enginetest::IsoTestMap;

namespace {

TEST(ActiveActionMessages, TheActivateMessageStartsAndRestartsTheDeactivateOneStops) {
    struct Case {
        std::vector<const char*> heard;
        bool active;
        bool checkWaitDelay;
        int life;
    };
    const Case cases[] = {
        {{"go"}, true, true, 7},
        {{"go", "stop"}, false, false, 7},
        {{"other"}, false, false, 0},
        {{"GO"}, false, false, 0},  // exact text only
        {{"go", "other"}, true, true, 7},
    };
    for (const auto& c : cases) {
        ActiveAction a;
        a.activateMessage = "go";
        a.deactivateMessage = "stop";
        a.max_life = 7;
        a.delay = 3;
        for (const char* m : c.heard) a.hearMessage(m);
        EXPECT_EQ(a.active, c.active) << c.heard.back();
        EXPECT_EQ(a.checkWaitDelay, c.checkWaitDelay) << c.heard.back();
        EXPECT_EQ(a.life, c.life) << c.heard.back();
        EXPECT_EQ(a.delay, 3);  // the messages leave the shot delay alone
    }
    // A restart while active gives the life back in full.
    ActiveAction a;
    a.activateMessage = "go";
    a.max_life = 5;
    a.hearMessage("go");
    a.life = 1;
    a.hearMessage("go");
    EXPECT_EQ(a.life, 5);
    // Null messages match no text, the empty one included.
    ActiveAction none;
    none.hearMessage("");
    EXPECT_FALSE(none.active);
}

TEST(ActiveActionMessages, CrossingIntoASectorStartsItsActionsAndStopsThoseOfTheSectorLeft) {
    IsoMapFixture f(IsoTestMap::build("S", {{".1 .2 .2"}}));
    auto act = [&](int column) {
        auto cell = f.cell(0, column, 0);
        auto a = std::make_shared<ActiveAction>(cell);
        a->activateMessage = "enter-sector";
        a->deactivateMessage = "exit-sector";
        cell->activeActions.push_back(a);
        f.map->activeTiles.push_back(cell);
        return a;
    };
    auto first = act(0);
    auto second = act(1);
    auto third = act(2);
    f.map->activeTiles.push_back(f.cell(0, 1, 0));  // listed twice: hears twice
    auto va = f.spawn(16, 16, 0);
    ASSERT_NE(va, nullptr);
    first->active = true;
    second->max_life = 2;
    third->max_life = 4;

    va->set_gx(48);
    va->positionUpdate();
    EXPECT_FALSE(first->active);
    EXPECT_TRUE(second->active);
    EXPECT_TRUE(third->active);
    EXPECT_EQ(second->life, 2);

    // Within the sector nothing is said.
    second->life = 0;
    va->set_gx(80);
    va->positionUpdate();
    EXPECT_EQ(second->life, 0);

    va->set_gx(16);
    va->positionUpdate();
    EXPECT_TRUE(first->active);
    EXPECT_FALSE(second->active);
    EXPECT_FALSE(third->active);
}

TEST(ActiveActionMessages, AnActorWithoutMapOrSectorSaysNothing) {
    ActiveAction::playerEnteringSector(nullptr);
    auto va = std::make_shared<VActor>(nullptr, nullptr, nullptr, nullptr);
    ActiveAction::playerLeavingSector(va);
    SUCCEED();
}

// A world on a 10 x 10 x 3 map (tile size 32, depth 16) that knows the projectile type "fire"
// (velocity 2 tiles, so 64 grid pixels), with a wall special of the given parameters on a cell.
struct FireWallRig {
    IsoMapFixture f;
    std::shared_ptr<VActorType> vat = IsoMapFixture::type(0.1, 0.5, "FireVat");
    std::shared_ptr<ProjectileType> fire = std::make_shared<ProjectileType>("fire");

    explicit FireWallRig(std::vector<int> sectorColumns = {}) : f(10, 10, 3, std::move(sectorColumns)) {
        World::initialize();
        World::currentWorld()->map = f.map;
        vat->projectile = true;
        ResourceHandler::state().vActorTypes.push_back(vat);
        fire->template_ = std::make_shared<com::quorbel::models::actor::ActorType>(
            41, 0, "FireActor", 0, -1, com::quorbel::models::actor::ActorType::BehaviorValues{}, b2BodyDef{}, 1, false,
            true, false);
        fire->vatname = "FireVat";
        fire->velocity = 2;
        ResourceHandler::state().projectileTypes.push_back(fire);
        DrawStack::resetErrors();
    }
    ~FireWallRig() {
        for (auto p : std::vector(f.map->projectiles)) p->kill();
    }
    // The usual wall: launch point in the middle of the cell, type "fire", no sound, its
    // messages, life L, a shot every D + 1 steps, the angle, wait W.
    static DynamicArray params(int life, int d, int w, double angle = 0, const char* on = "go",
                               const char* off = "stop") {
        return {Dynamic(0.5), Dynamic(0.5), Dynamic(0), Dynamic("fire"), Dynamic(""), Dynamic(on),
                Dynamic(off), Dynamic(life), Dynamic(d), Dynamic(angle), Dynamic(w)};
    }
    std::shared_ptr<ActiveAction> wall(int r, int c, int l, DynamicArray parameters) {
        auto sp = std::make_shared<MapSpecial>();
        sp->name = "fbwall";
        sp->parameters = std::move(parameters);
        auto cell = f.cell(r, c, l);
        cell->addSpecial(sp);
        return cell->activeActions.back();
    }
    std::size_t shots() const { return f.map->projectiles.size(); }
};

// Runs of the action after its activation and the runs in which it shot, for a script of
// messages ("on", "off") and counts of runs.
TEST(FireWall, ShotsFallOnTheRunsTheWaitTheDelayAndTheLifeGive) {
    struct Case {
        const char* what;
        int life, d, w;
        std::vector<std::string> script;  // "on", "off" or a number of runs
        std::vector<int> shotRuns;
        bool activeAfter;
    };
    const Case cases[] = {
        {"no wait, no limit", -1, 150, 0, {"on", "400"}, {1, 152, 303}, true},
        {"a wait of 3", -1, 150, 3, {"on", "10"}, {4}, true},
        {"reactivated while waiting", -1, 150, 3, {"on", "2", "on", "10"}, {6}, true},
        {"life 1", 1, 150, 0, {"on", "10"}, {1}, false},
        {"life 300", 300, 150, 0, {"on", "400"}, {1, 152}, false},
        {"life after a wait", 2, 0, 2, {"on", "10"}, {3, 4}, false},
        {"off and on while firing", -1, 150, 2, {"on", "4", "off", "5", "on", "3"}, {3, 12}, true},
        {"every step", 0, 0, 0, {"on", "3"}, {1, 2, 3}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FireWallRig rig;
        auto a = rig.wall(4, 7, 0, FireWallRig::params(c.life, c.d, c.w));
        std::vector<int> shotRuns;
        int run = 0;
        for (const auto& step : c.script) {
            if (step == "on") {
                a->hearMessage("go");
            } else if (step == "off") {
                a->hearMessage("stop");
            } else {
                for (int i = std::stoi(step); i > 0; --i) {
                    ++run;
                    const auto before = rig.shots();
                    a->do_action();
                    if (rig.shots() > before) shotRuns.push_back(run);
                }
            }
        }
        EXPECT_EQ(shotRuns, c.shotRuns);
        EXPECT_EQ(a->active, c.activeAfter);
        EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
    }
}

TEST(FireWall, TheLaunchPointIsTheCellOffsetByRowColumnAndLevelAndTheAngleAims) {
    struct Case {
        double angle;
        double vx, vy;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case c : {Case{90, 0, 64}, Case{0, 64, 0}, Case{180, -64, 0}, Case{nan, 64, 0}, Case{inf, 64, 0}}) {
        SCOPED_TRACE(c.angle);
        FireWallRig rig;
        auto p = FireWallRig::params(-1, 10, 0, c.angle);
        p[0] = Dynamic(1.25);
        p[1] = Dynamic(0.5);
        p[2] = Dynamic(0.3);
        auto a = rig.wall(4, 7, 1, p);
        a->hearMessage("go");
        a->do_action();
        ASSERT_EQ(rig.shots(), 1u);
        const auto va = rig.f.map->projectiles[0]->vactor;
        EXPECT_NEAR(va->gx, 240, 1);
        EXPECT_NEAR(va->gy, 168, 1);
        EXPECT_EQ(va->gz, 16) << "on the floor of level 1, not at 20.8";
        EXPECT_NEAR(va->vx, c.vx, 1e-9);
        EXPECT_NEAR(va->vy, c.vy, 1e-9);
        EXPECT_EQ(va->vz, 0);
    }
}

TEST(FireWall, MissingTypeSoundOrParametersAreReportedAndABlockedPointIsSilent) {
    struct Case {
        const char* what;
        DynamicArray params;
        int runs;
        std::vector<std::string> errors;
        std::size_t shots;
    };
    auto with = [](std::size_t i, Dynamic v) {
        auto p = FireWallRig::params(-1, 1, 0);
        p[i] = std::move(v);
        return p;
    };
    auto three = FireWallRig::params(-1, 0, 0);
    three.resize(3);
    const Case cases[] = {
        {"unknown type", with(3, Dynamic("ice")), 3,
         {"AA01: Did not make projectile at 4,7,0 no type \"ice\"", "AA01: Did not make projectile at 4,7,0 no type \"ice\""},
         0},
        {"no type", with(3, Dynamic()), 1, {"AA01: Did not make projectile at 4,7,0 no type \"null\""}, 0},
        {"unknown sound", with(4, Dynamic("whoosh")), 1, {"AA03: Did not make projectile at 4,7,0 no sound whoosh"}, 1},
        {"empty sound", with(4, Dynamic("")), 1, {}, 1},
        {"missing sound", with(4, Dynamic()), 1, {}, 1},
        {"only 3 entries", three, 3,
         {"AA04: Parameters array length exceeded. Probably an outdated Ketmur5 map.",
          "AA01: Did not make projectile at 4,7,0 no type \"null\"",
          "AA01: Did not make projectile at 4,7,0 no type \"null\""},
         0},
        {"into the wall cell beside", with(1, Dynamic(1.5)), 3, {}, 0},
        {"off the map", with(0, Dynamic(-9)), 3, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FireWallRig rig;
        rig.f.cell(4, 8, 0)->nodeType = VGraphNode::NODE_TYPE_WALL;
        auto a = rig.wall(4, 7, 0, c.params);
        a->activateMessage = "go";  // the short list has none
        a->hearMessage("go");
        for (int i = 0; i < c.runs; ++i) a->do_action();
        EXPECT_EQ(IsoErrors::state().errorStrings, c.errors);
        EXPECT_EQ(rig.shots(), c.shots);
        EXPECT_TRUE(a->active);
    }
    // A sound the registry knows is played, with nothing to report.
    {
        FireWallRig rig;
        ResourceHandler::state().sounds.push_back(std::make_shared<VSound>("whoosh"));
        auto a = rig.wall(4, 7, 0, with(4, Dynamic("whoosh")));
        a->hearMessage("go");
        a->do_action();
        EXPECT_EQ(rig.shots(), 1u);
        EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
    }
    // A blocked point still counts the delay: D = 1 tries on runs 1 and 3 only.
    FireWallRig rig;
    rig.f.cell(4, 8, 0)->nodeType = VGraphNode::NODE_TYPE_WALL;
    auto a = rig.wall(4, 7, 0, with(1, Dynamic(1.5)));
    a->hearMessage("go");
    std::vector<int> delays;
    for (int i = 0; i < 4; ++i) {
        a->do_action();
        delays.push_back(a->delay);
    }
    EXPECT_EQ(delays, (std::vector<int>{1, 0, 1, 0}));
    // Hearing the activation again reports a short list again on its next run.
    auto shortWall = rig.wall(5, 5, 0, three);
    shortWall->activateMessage = "go";
    for (int i = 0; i < 2; ++i) {
        DrawStack::resetErrors();
        shortWall->hearMessage("go");
        shortWall->do_action();
        EXPECT_EQ(IsoErrors::state().errorCodes, std::vector<std::string>{"AA04"});
    }
}

// The sector messages reach walls from any actor that crosses: the player, a mobile or a
// projectile, the wall's own fire-balls among them.
TEST(FireWall, AnyActorCrossingIntoOrOutOfTheSectorSwitchesItsWalls) {
    FireWallRig rig({5});
    // In the east sector, shooting west into the other one, a shot every 1000 steps.
    auto a = rig.wall(4, 7, 0, FireWallRig::params(-1, 999, 0, 180, "enter-sector", "exit-sector"));
    auto walker = rig.f.spawn(48, 48, 0);
    ASSERT_TRUE(walker);
    walker->set_gx(200);
    walker->positionUpdate();
    ASSERT_EQ(walker->sector, rig.f.sector(1));
    EXPECT_TRUE(a->active);
    a->do_action();
    ASSERT_EQ(rig.shots(), 1u);
    // A new actor is made in its sector without crossing into it: the wall keeps its delay.
    EXPECT_FALSE(a->checkWaitDelay);
    a->do_action();
    EXPECT_EQ(rig.shots(), 1u);
    // A fire-ball flying out of the sector switches the wall off.
    const auto ball = rig.f.map->projectiles[0]->vactor;
    ball->set_gx(100);
    ball->positionUpdate();
    ASSERT_EQ(ball->sector, rig.f.sector(0));
    EXPECT_FALSE(a->active);
    a->do_action();
    EXPECT_EQ(rig.shots(), 1u);
}

// Two walls on one cell: the cell stands twice in the active list, so the world step runs each
// of its actions twice and each hears every sector message twice.
TEST(FireWall, TwoWallsOnACellRunTwiceEachInAWorldStep) {
    FireWallRig rig;
    auto first = rig.wall(4, 7, 0, FireWallRig::params(-1, 0, 5));
    auto second = rig.wall(4, 7, 0, FireWallRig::params(-1, 0, 7));
    ASSERT_EQ(rig.f.map->activeTiles.size(), 2u);
    for (const auto& a : rig.f.cell(4, 7, 0)->activeActions) a->hearMessage("go");
    // The first run of each reads its wait and counts one off; the second counts another.
    World::currentWorld()->update();
    EXPECT_EQ(first->waitDelay, 3) << "5, then two runs in one step";
    EXPECT_EQ(second->waitDelay, 5);
}

}  // namespace
