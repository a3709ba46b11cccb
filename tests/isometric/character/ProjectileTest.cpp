// Projectiles: what they copy of their type, where makeProjectile starts them and when it makes
// none, their end through their actor with its explosion, and the damage roll with the player's
// guard.
#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/actor/VAState.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Player.h"
#include "isometric/character/Projectile.h"
#include "isometric/character/ProjectileType.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/map/MapNode.h"
#include "isometric/resource/VSound.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/sound/VSoundContainer.h"
#include "isometric/world/Statistic.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectData.h"
#include "isometric/world/World.h"
#include "platform/core/Random.h"
#include "../map/IsoMapFixture.h"
#include "../../scenes/SoundFixture.h"

#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using com::quorbel::models::actor::ActorType;
using isotest::IsoMapFixture;
using platform::core::Dynamic;

namespace {

// A world on the fixture's map and a projectile type whose isometric actor type is registered.
struct Shots {
    // Declared first, so the map exists before the constructor uses it and is still there when the
    // destructor kills the projectiles.
    IsoMapFixture f{6, 6, 3};
    std::shared_ptr<VActorType> vat = IsoMapFixture::type(0.1, 0.5, "PebbleVat");
    std::shared_ptr<ProjectileType> type = std::make_shared<ProjectileType>("Pebble");

    Shots() {
        World::initialize();
        // The world has to be created before it can be given the map, hence initialize() first.
        World::currentWorld()->map = f.map;
        vat->projectile = true;
        // makeProjectile finds the isometric type by name in this list, so the type's vatname
        // below must equal the name given to vat.
        ResourceHandler::state().vActorTypes.push_back(vat);
        type->template_ = std::make_shared<ActorType>(40, 0, "PebbleActor", 0, -1, ActorType::BehaviorValues{},
                                                      b2BodyDef{}, 1, false, true, false);
        type->vatname = "PebbleVat";
    }
    ~Shots() {
        // Iterates over a copy, because kill() takes the projectile out of the map's own list and
        // would invalidate the iterators. The copy's shared pointers also keep each projectile
        // alive during its call.
        for (auto p : std::vector(f.map->projectiles)) p->kill();
    }
};

TEST(Projectile, ANewOneCopiesItsTypeAndTakesItsSpeedFromTheMapsTileSize) {
    Shots s;
    // Only the type's name is set, so this pins the defaults a projectile ends up with: display
    // name "projectile", 100 ticks of life and no damage.
    const auto bare = std::make_shared<Projectile>(s.type);
    EXPECT_EQ(bare->index, s.type);
    EXPECT_EQ(bare->name, "Pebble");
    EXPECT_EQ(bare->displayName, "projectile");
    EXPECT_EQ(bare->life_ticks, 100);
    EXPECT_EQ(bare->mean + bare->criticalStd + bare->missStd + bare->dmgVsArmor, 0);
    EXPECT_EQ(bare->damage_to_hit_char(nullptr, bare->mean, bare->missStd, bare->criticalStd), 0)
        << "mean and spreads 0 make every roll 0";

    struct Case {
        std::int32_t tileSize;
        double expected;
    };
    for (const Case c : {Case{32, 96}, Case{16, 48}}) {
        // The speed is three tiles, 3 * 32 = 96 and 3 * 16 = 48. It is worked out in the
        // constructor, so the tile size has to be changed before the projectile is made.
        s.f.map->tileSize = c.tileSize;
        EXPECT_EQ(Projectile(s.type).velocity, c.expected) << c.tileSize;
    }
    // The values are copied at construction, so a new projectile is needed to see the changed
    // type.
    s.type->mean = 4;
    s.type->dmgVsArmor = -2;
    s.type->displayName = "pebble";
    const Projectile copied(s.type);
    EXPECT_EQ(copied.mean, 4);
    EXPECT_EQ(copied.dmgVsArmor, -2);
    EXPECT_EQ(copied.displayName, "pebble");
}

// Tile size 32, depth 16: the footprint is centred on the point, the level's floor is the height.
TEST(Projectile, MakeProjectileCentresTheFootprintOnTheFloorOfTheLevel) {
    Shots s;
    // Two tiles are 64 pixels, so centring them on x = 100 puts the left edge at 100 - 32 = 68.
    // The origin one tile in brings gx back to 68 + 32 = 100.
    s.vat->width = 2;
    s.vat->originX = 1;
    // The engine actor stands at the shifted point, 68, and the actor's origin is one tile in.
    struct Case {
        double gx, gy, gz;
        double startX, startZ;
    };
    // The height drops to the floor of its level: 20.8 / 16 is 1.3, level 1, so the shot starts at
    // 16. In the last row 100.7 - 32 = 68.7 becomes 68, and the fraction is gone from gx.
    const Case cases[] = {
        {100, 90, 0, 100, 0},
        {100, 90, 20.8, 100, 16},
        {100.7, 90, 0, 100, 0},  // the engine actor's position is whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gz);
        auto va = Projectile::makeProjectile(s.type, c.gx, c.gy, c.gz);
        ASSERT_TRUE(va);
        // The actor refers to its projectile only weakly, while the projectile points back at the
        // actor directly. The map's projectile list, checked below, holds the projectile too.
        auto p = va->projectile.lock();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->vactor, va);
        EXPECT_EQ(p->actor, va->owner.lock());
        EXPECT_EQ(va->gx, c.startX);
        EXPECT_EQ(va->gy, 90);
        EXPECT_EQ(va->gz, c.startZ);
        EXPECT_FALSE(va->gravity);
        EXPECT_TRUE(va->movable);
        EXPECT_TRUE(va->isProjectile);
        EXPECT_EQ(va->vx + va->vy + va->vz, 0) << "the shooter gives the velocity";
        EXPECT_EQ(s.f.map->projectiles.back(), p);
    }
    EXPECT_EQ(s.f.map->projectiles.size(), 3u);
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty());

    // Killing it lets the world go of it.
    auto first = s.f.map->projectiles.front();
    // The local shared pointer keeps the projectile alive after the map has dropped it, which is
    // what allows the second kill() below.
    first->kill();
    EXPECT_EQ(s.f.map->projectiles.size(), 2u);
    first->kill();  // its actor is gone already: nothing more
    EXPECT_EQ(s.f.map->projectiles.size(), 2u);
}

TEST(Projectile, MakeProjectileMakesNothingWhereItMayNotFly) {
    Shots s;
    // The point (80, 80) used below lies in this cell, since 80 / 32 = 2.5. Only level 0 is
    // walled, so the shot at height 99 is refused for its height, 99 / 16 being level 6, and not
    // for the wall.
    s.f.cell(2, 2, 0)->nodeType = VGraphNode::NODE_TYPE_WALL;
    // Remembered to show that the place is checked before anything is created. A refusal after
    // that would leave an engine actor behind without a projectile.
    const auto lastBefore = com::quorbel::behavior::Script::getLastCreatedActor();
    struct Case {
        const char* what;
        double gx, gy, gz;
    };
    const Case cases[] = {{"wall cell", 80, 80, 0}, {"off the map", -40, 80, 0}, {"above the top", 80, 80, 99}};
    for (const auto& c : cases) EXPECT_FALSE(Projectile::makeProjectile(s.type, c.gx, c.gy, c.gz)) << c.what;
    EXPECT_EQ(com::quorbel::behavior::Script::getLastCreatedActor(), lastBefore) << "no engine actor made";
    EXPECT_TRUE(s.f.map->projectiles.empty());
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty());

    // The missing isometric actor type is found before its size is needed.
    s.type->vatname = "Nope";
    // This is the same wall cell that was refused silently above. The PR00 message therefore also
    // shows that the type is looked up before the cell is checked.
    EXPECT_FALSE(Projectile::makeProjectile(s.type, 80, 80, 0));
    EXPECT_EQ(IsoErrors::state().errorStrings,
              (std::vector<std::string>{"PR00: Could not makeVActor (null,Nope) vat not found."}));
    // A null type is answered with null as well, and nothing is added to the map.
    EXPECT_FALSE(Projectile::makeProjectile(nullptr, 80, 80, 0));
    EXPECT_TRUE(s.f.map->projectiles.empty());
}

TEST(Projectile, WithoutAnActorUpdateReportsAndKillDoesNothing) {
    Projectile p;
    p.name = "bolt";
    p.kill();
    p.update();
    // Exactly one message, so kill() without an actor is silent and only update() reports it.
    EXPECT_EQ(IsoErrors::state().errorStrings, (std::vector<std::string>{"PR01: Projectile bolt null vactor"}));
}

// --- the damage roll ---

void reseedDraws(std::uint64_t seed) {
    // Seeding covers only the generator. The statics of IsometricUtils are reset too, so that
    // nothing kept from earlier draws makes two rolls from the same seed differ.
    platform::core::Random::seed(seed);
    IsometricUtils::resetAllStatics();
}

// The plain roll of the rule with shift s, from the seed the call under test starts from.
std::int32_t plainRoll(double mean, double spread, double s, std::uint64_t seed) {
    // Reseeds twice: once for its own draw and once afterwards, so that the call under test
    // repeats the same draw. No other draw may come between this function and that call.
    reseedDraws(seed);
    const auto d = static_cast<std::int32_t>(std::trunc(IsometricUtils::pnSkewRandomNormal(mean, spread, spread, s)));
    reseedDraws(seed);
    // The roll is cut towards zero and then floored at 0, so 5.9 counts as 5 and a negative roll
    // does no harm instead of healing.
    return std::max(0, d);
}

TEST(ProjectileDamage, TheArmourSumShiftsTheRollOnlyDownward) {
    const Projectile p;
    auto target = std::make_shared<CharacterData>();
    struct Case {
        int armor;
        double modifier, shift;
    };
    // The shift is the armour plus the modifier, but never more than 0: 2 - 1 = 1 gives 0, and -3
    // + 1 gives -2.
    const Case cases[] = {{2, -1, 0}, {0, -2, -2}, {-3, 1, -2}, {5, 0, 0}};
    for (const auto& c : cases) {
        target->armor = c.armor;
        const auto expected = plainRoll(20, 1, c.shift, 11);
        EXPECT_EQ(p.damage_to_hit_char(target, 20, 1, 1, c.modifier), expected) << c.armor << " " << c.modifier;
    }
    // No target: the modifier is the shift, and the result is never below 0.
    const auto expected = plainRoll(20, 1, -3, 12);
    EXPECT_EQ(p.damage_to_hit_char(nullptr, 20, 1, 1, -3), expected);
    // With both spreads 0 the roll is the mean itself, so -5 shows the floor at 0 without
    // depending on the seed.
    EXPECT_EQ(p.damage_to_hit_char(nullptr, -5, 0, 0), 0);
}

// The player at (160, 160); the projectile 40 pixels away at a bearing. A block skill far beyond
// any draw makes every guard roll succeed, so each case has one answer.
struct Guarded {
    // Must stay ahead of player, whose initializer spawns from this fixture; members are
    // initialized in the order they are declared.
    IsoMapFixture f{10, 10, 2};
    std::shared_ptr<VActor> player = f.spawn(160, 160, 0);
    std::shared_ptr<CharacterData> pc = std::make_shared<CharacterData>();
    Projectile p;

    Guarded() {
        player->idleState = std::make_shared<VAState>("idle");
        // The guard works on the global player state, so both the actor and its character are put
        // there. The character alone, passed to the damage call, would not tell where the player
        // stands or faces.
        Player::state().vactor = player;
        pc->is_player = true;
        Player::state().charData = pc;
    }
    void at(double bearing) {
        // Degrees to radians, with acos(-1) as pi. Bearing 0 puts the projectile at (200, 160).
        const double r = bearing * std::acos(-1) / 180;
        p.vactor = f.spawn(160 + 40 * std::cos(r), 160 + 40 * std::sin(r), 0);
        // The position is set again with its fraction. Whole pixels would turn the bearing of 59.9
        // into about 59.5 and blur the cases next to the 60 degree limit.
        p.vactor->gx = 160 + 40 * std::cos(r);
        p.vactor->gy = 160 + 40 * std::sin(r);
    }
    // Equips the player with an item carrying the given statistics. A shield is entered twice, in
    // the inventory and as the player's current shield.
    void carry(const char* name, const char* type, std::vector<std::pair<const char*, double>> stats) {
        auto d = std::make_shared<VObjectData>(name);
        d->typename_ = type;
        for (auto& [n, v] : stats) d->statistics.push_back(std::make_shared<Statistic>(n, Dynamic(v)));
        auto o = std::make_shared<VObject>(d);
        o->equipped = true;
        Player::state().inventory.push_back(o);
        if (std::string(type) == "shield") Player::state().shield = o;
    }
    void state(const char* name) {
        // Idle is represented by an empty queue, with idleState set in the constructor; any other
        // state is queued by its name.
        player->stateQueue.clear();
        if (std::string(name) != "idle") player->stateQueue.push_back(std::make_shared<VAState>(name));
    }
};

TEST(ProjectileDamage, ThePlayerFacingItBlocksWhileIdleAndParriesWhileAttacking) {
    enum Outcome { PLAIN, BLOCKED, PARRIED };
    struct Case {
        const char* what;
        int direction;
        double bearing;
        const char* state;
        bool shield, weapon;
        // What a successful block takes off the damage.
        double blockHp;
        Outcome outcome;
    };
    // Direction 3 faces bearing 0, and the guard covers 60 degrees to either side. Direction 6
    // faces 315, and against 10 the difference must wrap round to 55; a plain subtraction would
    // give 305 and miss the block.
    const Case cases[] = {
        {"in front", 3, 0, "idle", true, false, 3, BLOCKED},
        {"just inside the cone", 3, 59.9, "idle", true, false, 3, BLOCKED},
        {"beyond 60 degrees", 3, 61, "idle", true, false, 3, PLAIN},
        {"across 0: 315 against 10", 6, 10, "idle", true, false, 3, BLOCKED},
        {"a block never goes below 0", 3, 0, "idle", true, false, 100, BLOCKED},
        {"attacking: the parry, not the shield", 3, 0, "attack", true, true, 3, PARRIED},
        {"attacking without a parry skill", 3, 0, "attack", true, false, 3, PLAIN},
        {"idle without a shield", 3, 0, "idle", false, true, 3, PLAIN},
        {"hurt: no guard", 3, 0, "dmg", true, true, 3, PLAIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Guarded g;
        g.player->direction = c.direction;
        g.at(c.bearing);
        g.state(c.state);
        // Shield and weapon each need both the item's statistic and the character's skill, so a
        // case without the item also lacks the skill.
        if (c.shield) {
            g.carry("Buckler", "shield", {{"Shield Block Projectile HP", c.blockHp}, {"Shield Block Projectile Z Modifier", 100}});
            g.pc->setSkill("Projectile Shield Block", 10);
        }
        if (c.weapon) {
            g.carry("Sword", "weapon", {{"Parry Z", 100}});
            g.pc->setSkill("Parry", 10);
        }
        // Computed after all the setup, so that the seed is fresh when the damage call starts. The
        // damage also has to be drawn before any guard roll, or the blocked result would not be
        // this roll less blockHp.
        const auto plain = plainRoll(6, 1, 0, 5);
        // A roll of 0 would make plain, blocked and parried look alike.
        ASSERT_GT(plain, 0);
        // A block subtracts its points and stops at 0, so 100 points leave nothing. A parry takes
        // all the damage, whatever the roll.
        const std::int32_t expected = c.outcome == PLAIN     ? plain
                                      : c.outcome == BLOCKED ? std::max(0, plain - std::int32_t(c.blockHp))
                                                             : 0;
        EXPECT_EQ(g.p.damage_to_hit_char(g.pc, 6, 1, 1), expected);
        // A character that is not the player has no guard.
        auto other = std::make_shared<CharacterData>();
        // Rolled again because the guarded call has used up draws since the last seeding.
        const auto unguarded = plainRoll(6, 1, 0, 5);
        EXPECT_EQ(g.p.damage_to_hit_char(other, 6, 1, 1), unguarded);
        // The player state is global and outlives Guarded, so gear left here would guard the next
        // case as well.
        Player::state().inventory.clear();
        Player::state().shield = nullptr;
    }
}

}  // namespace

namespace {

// The jukebox with a player at the origin of a map of tile size 32, as the sound tests have it.
class ProjectileSound : public soundtest::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        com::quorbel::Engine::state().STEP_SIZE = 10;
        // The step size and an empty listener array are in place before the jukebox is
        // initialized.
        bare.engine->whenUpdatedListeners = Dynamic::array();
        VJukebox::initialize();
        auto map = std::make_shared<MapNode>();
        map->tileSize = 32;
        MapNode::state().currentMap = map;
        player = VActor::create(nullptr, nullptr, nullptr, nullptr);
        map->player = player;  // the map holds it weakly
    }
    // Holds the actor for the whole test, since the map's weak pointer alone would not keep it
    // alive.
    std::shared_ptr<VActor> player;
};

TEST_F(ProjectileSound, KillPlaysTheExplosionWhereTheProjectileEnds) {
    auto sound = std::make_shared<VSound>("boom");
    sound->addTrack(effect(1, 500), "a");
    // Kept in a local because an actor refers to its owner weakly, as the lock() on owner in the
    // earlier test shows.
    auto owner = std::make_shared<com::quorbel::models::Actor>();
    Projectile p;
    p.explodeSound = sound;
    p.vactor = VActor::create(owner, nullptr, nullptr, nullptr);
    p.vactor->gx = 448;  // 448 - 256 over a reach of 384: half volume
    p.kill();
    // Each sound takes one channel, so 29 free shows that kill() started exactly one. It stops the
    // test otherwise, because back() needs a channel in use.
    ASSERT_EQ(VJukebox::channelsAvailable(), 29);
    const auto played = VJukebox::state().channels.back();
    // The distance of 192 beyond 256 is half of the reach: 1 - 192 / 384 = 0.5.
    EXPECT_DOUBLE_EQ(channel(played->channel).volume, 0.5);
    // The same sound played to the player by hand with expiry 50 and 2 repeats.
    VJukebox::playToPlayer(Dynamic(sound), 448, 0, 0, 50, 2);
    ASSERT_EQ(VJukebox::channelsAvailable(), 28);
    const auto byHand = VJukebox::state().channels.back();
    // Compared with a sound started by hand instead of a fixed number. No engine step runs between
    // the two, so equal settings give equal expiries.
    EXPECT_EQ(played->expiry, byHand->expiry);
    EXPECT_EQ(played->maxRepeats, byHand->maxRepeats);
    // Fixes the actual number too, since the comparison above would also hold if both channels
    // ignored the argument.
    EXPECT_EQ(played->maxRepeats, 2);
}

}  // namespace
