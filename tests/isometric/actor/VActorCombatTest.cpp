// VActor's facing and proximity questions, the spike and projectile damage handlers, and the
// player's way out through a map exit.
#include "com/quorbel/models/Actor.h"
#include "isometric/character/CharacterData.h"
#include "isometric/map/MapExit.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/Player.h"
#include "isometric/character/Projectile.h"
#include "isometric/actor/VAState.h"
#include "isometric/actor/VActor.h"
#include "isometric/world/World.h"
#include "../map/IsoMapFixture.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using isotest::IsoMapFixture;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// Each test builds a small map through IsoMapFixture, spawns actors on it and calls the VActor
// method directly, so no update loop or collision pass runs first. The damage tests share the
// Combat setup, which puts a player and its character data into the global Player::state(), where
// the handlers find the hit points they change. Results are read back from those hit points, from
// whether an actor's owner was recycled, and in the exit test from the arrival position saved in
// Player::state().
constexpr double RAD = std::numbers::pi / 180;

TEST(VActorFacing, TheHorizontalConeIsSixtyDegreesEachSideUnlessWidened) {
    IsoMapFixture f(10, 10, 2);
    auto me = f.spawn(160, 160, 0, IsoMapFixture::type(0));
    me->direction = 3;  // facing angle 0
    struct Case {
        double bearing, hfov;
        bool facing;
    };
    // The limit is inclusive: 60 passes and 61 fails. 300 is 60 degrees on the other side, so the
    // difference has to wrap around 360. An hfov of 0.5 does not let 90 in, while one of 90 does.
    const Case cases[] = {{60, 0, true}, {61, 0, false}, {300, 0, true}, {90, 0.5, false}, {90, 90, true}};
    for (const auto& c : cases) {
        auto t = f.spawn(160 + 50 * std::cos(c.bearing * RAD), 160 + 50 * std::sin(c.bearing * RAD), 0,
                         IsoMapFixture::type(0));
        // The exact position is written again after the spawn, so the bearing check to 1e-9
        // doesn't rest on how spawn treats fractions.
        t->gx = 160 + 50 * std::cos(c.bearing * RAD);
        t->gy = 160 + 50 * std::sin(c.bearing * RAD);
        EXPECT_NEAR(me->angle_to(t), c.bearing, 1e-9);
        EXPECT_EQ(me->is_facing_h(t, c.hfov), c.facing) << c.bearing << " " << c.hfov;
    }
    EXPECT_FALSE(me->is_facing_h(nullptr));
    me->turn_by(90);  // from facing angle 0 to 90: code 1
    EXPECT_EQ(me->direction, 1);
    EXPECT_EQ(me->facing_angle(), 90);
}

TEST(VActorFacing, TheElevationIsTakenToHalfATileDepthAboveTheTarget) {
    IsoMapFixture f(10, 10, 2);
    auto me = f.spawn(100, 100, 0, IsoMapFixture::type(0));
    // Half a tile depth is 8, so the elevation is atan(8 / 2) here and atan(8 / 20) for the far
    // actor. The default limit lies between the two, and 80 lets the near one in.
    auto near = f.spawn(102, 100, 0, IsoMapFixture::type(0));  // about 76 degrees
    auto far = f.spawn(120, 100, 0, IsoMapFixture::type(0));   // about 21.8 degrees
    EXPECT_FALSE(me->is_facing_v(near));
    EXPECT_TRUE(me->is_facing_v(far));
    EXPECT_TRUE(me->is_facing_v(near, 80));
}

TEST(VActorFacing, CloseMeansAStrictGapAndAnInclusiveHeight) {
    IsoMapFixture f(10, 10, 2);
    // Type 0 gives a footprint without radius, so the gap equals the distance between centres. One
    // tile is 32: 31.9 is close, exactly 32 is not.
    auto me = f.spawn(40, 40, 0, IsoMapFixture::type(0));
    auto a = f.spawn(71.9, 40, 0, IsoMapFixture::type(0));
    a->gx = 71.9;
    auto b = f.spawn(72, 40, 6, IsoMapFixture::type(0));
    EXPECT_NEAR(me->proximity_to(a), 31.9, 1e-9);
    EXPECT_TRUE(me->is_close_to(a, 1));
    EXPECT_FALSE(me->is_close_to(b, 1));
    // Only the gap changes, from 32 to 10, which shows that the refusal above came from the gap
    // and not from the height of 6.
    b->gx = 50;
    EXPECT_TRUE(me->is_close_to(b, 1));  // 6 = 0.375 tile depths of height passes
    b->gz = 6.5;
    EXPECT_FALSE(me->is_close_to(b, 1));
    // Overlapping footprints: the gap is 0 and the height decides.
    auto o1 = f.spawn(200, 200, 0);
    // The radii of 8 and 8 overlap at 4 apart. A height of 8, half a tile depth, still passes and
    // 8.5 does not.
    auto o2 = f.spawn(204, 200, 8);
    EXPECT_EQ(o1->proximity_to(o2), 0);
    EXPECT_TRUE(o1->is_close_to_object(o2));
    o2->gz = 8.5;
    EXPECT_FALSE(o1->is_close_to_object(o2));
}

// The fixture is declared first, so it exists before the constructor spawns into it and is
// destroyed after the actors and characters held here.
struct Combat {
    IsoMapFixture f{10, 10, 2};
    std::shared_ptr<VActor> player;
    std::shared_ptr<CharacterData> pc = std::make_shared<CharacterData>();

    Combat() {
        auto pt = IsoMapFixture::type();
        pt->player = true;
        player = f.spawn(100, 100, 0, pt);
        Player::state().vactor = player;
        pc->is_player = true;
        Player::state().charData = pc;
    }

    // A trap whose state is not idle.
    std::shared_ptr<VActor> trap(const char* handler) {
        auto t = IsoMapFixture::type();
        // Only the handler's name is stored; the tests call the handler themselves.
        t->onXYCollision = handler;
        auto va = f.spawn(110, 100, 0, t);
        va->idleState = std::make_shared<VAState>("idle");
        va->stateQueue.push_back(std::make_shared<VAState>("up"));
        return va;
    }

    std::shared_ptr<Mobile> mobileOf(const std::shared_ptr<VActor>& va, std::int32_t hp) {
        auto m = std::make_shared<Mobile>();
        m->name = "Rat";
        m->vactor = va;
        m->charData = std::make_shared<CharacterData>();
        m->charData->hp = hp;
        // The links run both ways, actor to mobile and character data to mobile, so a handler that
        // starts from the actor can reach the hit points and the owner.
        m->charData->owning_mobile = m;
        va->mob = m;
        mobiles.push_back(m);
        return m;
    }

    std::shared_ptr<Projectile> projectile(std::int32_t mean) {
        auto t = IsoMapFixture::type(0.1, 0.5);
        t->projectile = true;
        auto va = f.spawn(90, 100, 0, t);
        auto p = std::make_shared<Projectile>();
        p->vactor = va;
        p->mean = mean;
        p->displayName = "arrow";
        va->projectile = p;
        projectiles.push_back(p);
        return p;
    }

    // Holds what the helpers create until the test ends, whatever kind of link the actor keeps.
    std::vector<std::shared_ptr<Mobile>> mobiles;
    std::vector<std::shared_ptr<Projectile>> projectiles;
};

// The owner is held weakly, so one that is already gone counts as recycled too.
bool recycled(const std::shared_ptr<VActor>& va) {
    auto o = va->owner.lock();
    return !o || o->recycled;
}

TEST(VActorDamage, SpikesDoNothingWhileIdleOrToAnyoneButThePlayer) {
    Combat c;
    auto idle = c.f.spawn(110, 100, 0);
    idle->spikesInstaKill(c.player);
    idle->spikeDamage(c.player);
    EXPECT_EQ(c.pc->hp, 20);
    // This trap is active, so only the victim not being the player can stop the damage.
    auto t = c.trap("spikeskill");
    auto other = c.f.spawn(120, 120, 0);
    t->spikesInstaKill(other);
    EXPECT_EQ(c.pc->hp, 20);
    EXPECT_FALSE(recycled(c.player));
}

TEST(VActorDamage, SpikesKillThePlayerAndItsPointsReadZero) {
    Combat c;
    testsupport::TraceRecorder trace;
    auto t = c.trap("spikeskill");
    t->spikesInstaKill(c.player);
    EXPECT_EQ(c.pc->hp, 0);  // never below 0
    EXPECT_TRUE(recycled(c.player));
    EXPECT_TRUE(trace.has("Player killed."));
    EXPECT_FALSE(trace.has("TEMPORARILY PREVENTING PLAYER DEMISE"));
}

TEST(VActorDamage, SpikeDamageRollsTheTrapsStrikeAndHalvesItWithoutEnergy) {
    Combat c;
    auto t = c.trap("spikedamage");
    t->spikeDamage(c.player);  // a trap without character data does nothing
    EXPECT_EQ(c.pc->hp, 20);
    auto m = c.mobileOf(t, 10);
    m->charData->strikeMean = 5;  // no spread: the roll is the mean
    m->charData->en = 1;
    t->spikeDamage(c.player);
    EXPECT_EQ(c.pc->hp, 15);
    // Without energy the roll of 5 is halved and costs 2 whole points, 15 to 13.
    m->charData->en = 0;
    t->spikeDamage(c.player);
    EXPECT_EQ(c.pc->hp, 13);
}

TEST(VActorDamage, AProjectileIsRemovedAfterAHitOfNoDamageButPassesThoseWithoutData) {
    Combat c;
    auto victim = c.f.spawn(110, 140, 0);
    // A mean of 0 makes a hit that does no damage, so the removal below comes from the hit itself.
    auto p = c.projectile(0);
    p->vactor->projectileDamage(victim);  // no character data: passes on unharmed
    EXPECT_FALSE(recycled(p->vactor));
    auto m = c.mobileOf(victim, 10);
    p->vactor->projectileDamage(victim);
    EXPECT_TRUE(recycled(p->vactor));
    EXPECT_EQ(m->charData->hp, 10);
    EXPECT_FALSE(recycled(victim));
}

TEST(VActorDamage, AKilledCharacterIsRemovedBeforeTheProjectile) {
    Combat c;
    auto victim = c.f.spawn(110, 140, 0);
    auto m = c.mobileOf(victim, 1);
    auto p = c.projectile(5);
    std::vector<std::string> order;
    auto note = [&order](const char* who) {
        return Dynamic::function([&order, who](DynamicArray&) {
            order.push_back(who);
            return Dynamic();
        });
    };
    victim->owner.lock()->whenKilledListeners.push(note("npc"));
    p->vactor->owner.lock()->whenKilledListeners.push(note("projectile"));
    p->vactor->projectileDamage(victim);
    // 1 - 5 = -4: unlike the player's, these hit points are not held at 0.
    EXPECT_EQ(m->charData->hp, -4);
    // Stops the test here if a listener didn't run, before the entries are indexed.
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], "npc");
    EXPECT_EQ(order[1], "projectile");
}

TEST(VActorDamage, AProjectileBeyondTheHitPointsLeftKillsThePlayer) {
    Combat c;
    // 3 - 5 would be -2; the player's points stop at 0.
    c.pc->hp = 3;
    auto p = c.projectile(5);
    p->vactor->projectileDamage(c.player);
    EXPECT_EQ(c.pc->hp, 0);
    EXPECT_TRUE(recycled(c.player));
    EXPECT_TRUE(recycled(p->vactor));
}

TEST(VActorExit, ThePlayerBlockedInAnExitBoxArrivesAtTheTargetExitMovedOffItsSide) {
    IsoMapFixture f(6, 6, 2);
    World::initialize();
    auto target = std::make_shared<MapNode>("B");
    target->width = target->height = 8;
    target->depth = 2;
    target->tileSize = 32;
    target->tileDepth = 16;
    auto e = std::make_shared<MapExit>(5, 2, 0, 5, 3, 0);  // one row thick, on the map's last row
    e->map = f.map;
    auto t = std::make_shared<MapExit>(0, 4, 1, 0, 5, 1);
    // The target exit is reached only through this link; it is not registered in any sector.
    e->targetMap = target;
    e->targetExit = t;
    f.sector(0)->mapExits.push_back(e);
    auto pt = IsoMapFixture::type();
    pt->player = true;
    auto player = f.spawn(80, 176, 0, pt);
    Player::state().vactor = player;
    player->xy_move_by(0, 20, true);  // off the map: blocked
    const auto& p = Player::state();
    // The offset from the middle of one box is carried to the middle of the other. Columns 2 to 3
    // have their middle at x 96 and columns 4 to 5 at 160, so 80 becomes 144.
    EXPECT_DOUBLE_EQ(p.save_gx, 80 - 96 + 160);
    // Row 5 has its middle at 176 and row 0 at 16. The player left beyond the last row, so the
    // arrival moves back by 15.5, half a cell less half a pixel, to 0.5, still inside the target
    // map.
    EXPECT_DOUBLE_EQ(p.save_gy, 176 - 176 + 16 - 15.5);
    EXPECT_DOUBLE_EQ(p.save_gz, 16);
    EXPECT_EQ(World::currentWorld()->map, target);

    // Outside every exit box the player just stops.
    World::currentWorld()->map = nullptr;
    auto other = f.spawn(20, 176, 0, pt);
    other->xy_move_by(0, 20, true);
    EXPECT_EQ(other->gy, 176);
    EXPECT_EQ(World::currentWorld()->map, nullptr);
}

}  // namespace
