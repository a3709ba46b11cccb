// The player's blow: who is in reach, in front and not too steep; the roll's mean by the
// player's move points and its armour shift; damage, the labels, stun and knock-back; death with
// experience, also of two mobiles at once; the refusals and the move points spent either way.
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/MobileIndexData.h"
#include "isometric/character/Player.h"
#include "isometric/core/Consts.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/geom/VCircle.h"
#include "isometric/geom/VCylinder.h"
#include "isometric/resource/VSound.h"
#include "isometric/sound/VJukebox.h"
#include "isometric/sound/VSoundContainer.h"
#include "isometric/ui/VLabel.h"
#include "isometric/ui/VPrompt.h"
#include "isometric/world/Statistic.h"
#include "isometric/world/VObject.h"
#include "isometric/world/VObjectData.h"
#include "isometric/world/World.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Random.h"
#include "../map/IsoMapFixture.h"
#include "../../scenes/SoundFixture.h"

#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using com::quorbel::models::actor::ActorType;
using platform::core::Dynamic;
using Strings = std::vector<std::string>;

namespace {

// The player at (96, 96) facing code 3 (0 degrees, along +x), mobiles placed by their offset from
// it. Both cylinders have radius 8 on 32-pixel tiles of 16-pixel levels, so the centres reach
// each other below 32 x 0.5178571428571428 + 0.6 x 8 x 2 = 26.17 pixels. The weapon's roll has no
// spread: its damage is the mean.
struct PlayerStrike : ::testing::Test {
    PlayerStrike() {
        com::quorbel::Engine::state().NO_PHYSICS = true;
        World::initialize();
        Player::initialize();
        pva = fix.spawn(96, 96, 0);
        pva->isPlayer = true;
        pva->direction = 3;
        Player::state().vactor = pva;
        fix.map->player = pva;
        Player::makeStates(pva);
        pc = Player::state().charData;
        pc->en = pc->max_en = 20;

        kind->name = "Rat";
        kind->template_ = std::make_shared<ActorType>(30, 0, "RatActor", 0, -1, ActorType::BehaviorValues{}, b2BodyDef{},
                                                      1, false, true, false);
        kind->vatname = "RatVat";
        kind->AIHandler = "none";
        kind->states = {"walk", "attack", "damage"};
        auto vat = isotest::IsoMapFixture::type(0.25, 1, "RatVat");
        vat->npc = true;
        ResourceHandler::state().vActorTypes.push_back(vat);
    }
    ~PlayerStrike() override {
        for (auto& m : std::vector(fix.map->mobiles)) m->disable();
    }

    // A mobile of 50 hit points on the map, at that offset from the player.
    std::shared_ptr<Mobile> mobile(double dx, double dy, double dz = 0, std::int32_t hp = 50) {
        auto m = Mobile::create(kind, true);
        m->putInMap(fix.map, 3, 3, 0);
        m->enable();
        m->vactor->gx = pva->gx + dx;
        m->vactor->gy = pva->gy + dy;
        m->vactor->gz = dz;
        m->charData->hp = hp;
        m->charData->max_hp = 50;
        m->charData->armor = 0;
        return m;
    }
    // A mobile at that bearing and distance.
    std::shared_ptr<Mobile> mobileAt(double degrees, double distance) {
        const double r = degrees * std::numbers::pi / 180;
        return mobile(distance * std::cos(r), distance * std::sin(r));
    }

    // The equipped weapon: a striking one of those statistics (name, value).
    std::shared_ptr<VObject> weapon(std::vector<std::pair<const char*, Dynamic>> stats, const char* subtype = "strike") {
        auto d = std::make_shared<VObjectData>("Club");
        d->typename_ = "weapon";
        d->subtypename = subtype;
        for (auto& [n, v] : stats) d->statistics.push_back(std::make_shared<Statistic>(n, v));
        auto w = Player::addInventoryByData(d);
        Player::equipObject(w, true);
        return w;
    }
    // Every statistic of the blow: damage `mean` without spread, no stun, 3 move points.
    std::shared_ptr<VObject> club(double mean = 5, double attackTime = 0.2) {
        return weapon({{"Damage Mean", Dynamic(mean)},
                       {"Damage Low STD", Dynamic(0)},
                       {"Damage High STD", Dynamic(0)},
                       {"Damage vs Armor", Dynamic(0)},
                       {"Attack Time", Dynamic(attackTime)},
                       {"Move Points", Dynamic(3)},
                       {"Stunning Z", Dynamic(1e9)},
                       {"Stunning Damage", Dynamic(0)}});
    }
    static void setStat(const std::shared_ptr<VObject>& w, const char* name, const Dynamic& v) { w->setStatistic(name, v); }

    void strike() {
        pva->forceState("attack", 0, true);
        Player::do_strike();
    }
    void steps(int ms) {
        for (int t = 0; t < ms; t += 10) fix.bare.engine->update(10);
    }
    static Strings labels() {
        Strings out;
        for (const auto& l : VLabel::state().messages) out.push_back(l->text);
        return out;
    }

    isotest::IsoMapFixture fix;
    std::shared_ptr<VActor> pva;
    std::shared_ptr<CharacterData> pc;
    std::shared_ptr<MobileIndexData> kind = std::make_shared<MobileIndexData>();
};

TEST_F(PlayerStrike, ReachConeAndElevationChooseTheTargets) {
    club();
    struct Case {
        const char* what;
        double dx, dy, dz;
        int direction;
        bool struck;
    };
    const double d59 = 59 * std::numbers::pi / 180, d61 = 61 * std::numbers::pi / 180;
    const double d350 = 350 * std::numbers::pi / 180;
    const Case cases[] = {
        {"centres 26.1 apart: in reach", 26.1, 0, 0, 3, true},
        {"centres 26.2 apart: out of reach", 26.2, 0, 0, 3, false},
        {"straight behind", -20, 0, 0, 3, false},
        {"59 degrees off the facing", 20 * std::cos(d59), 20 * std::sin(d59), 0, 3, true},
        {"61 degrees off the facing", 20 * std::cos(d61), 20 * std::sin(d61), 0, 3, false},
        {"bearing 350 against facing 0: 10 degrees off", 20 * std::cos(d350), 20 * std::sin(d350), 0, 3, true},
        {"facing code 1 (90 degrees) toward +y", 0, 20, 0, 1, true},
        {"a code outside 0..9 faces 0", 20, 0, 0, 12, true},
        {"4 pixels off: 63.4 degrees up to the mid-height", 4, 0, 0, 3, false},
        {"5 pixels off: 58 degrees", 5, 0, 0, 3, true},
        {"6 pixels higher: within 16 x 0.375", 20, 0, 6, 3, true},
        {"6.5 pixels higher: above it", 20, 0, 6.5, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pva->direction = c.direction;
        pc->en = 20;
        auto m = mobile(c.dx, c.dy, c.dz);
        strike();
        EXPECT_EQ(m->charData->hp, c.struck ? 45 : 50);
        m->disable();
        m->pullFromMap();
    }
}

// Every mobile in reach takes its own roll, not only the nearest; the order is the map's.
TEST_F(PlayerStrike, EveryReachableMobileIsStruck) {
    club();
    auto a = mobile(20, 0), b = mobile(15, 5), behind = mobile(-15, 0);
    strike();
    EXPECT_EQ(a->charData->hp, 45);
    EXPECT_EQ(b->charData->hp, 45);
    EXPECT_EQ(behind->charData->hp, 50);
    EXPECT_EQ(labels(), (Strings{"-5", "[45]", "-5", "[45]"}));
}

TEST_F(PlayerStrike, MovePointsScaleTheMeanAndArmourShiftsTheRoll) {
    auto w = club(8);
    auto m = mobile(20, 0);
    struct Case {
        std::int32_t en, hpAfter;
    };
    // 8 at full points; halved below a quarter of max_en (3 < 5); quartered at 0 and the result
    // halved again: trunc(2) / 2 = 1.
    for (const Case c : {Case{20, 42}, Case{5, 42}, Case{3, 46}, Case{0, 49}}) {
        pc->en = c.en;
        m->charData->hp = 50;
        strike();
        EXPECT_EQ(m->charData->hp, c.hpAfter) << c.en;
        EXPECT_EQ(pc->en, c.en - 3) << "the blow's move points";
    }

    // With a spread of 1 each way the roll is mean + shift + z: a seeded z shows the shift, a
    // quarter of a negative armour sum.
    setStat(w, "Damage Low STD", Dynamic(1));
    setStat(w, "Damage High STD", Dynamic(1));
    struct Shift {
        std::int32_t armor;
        double shift;
    };
    for (const Shift c : {Shift{-4, -1}, Shift{2, 0}}) {
        pc->en = 20;
        m->charData->hp = 50;
        m->charData->armor = c.armor;
        platform::core::Random::seed(11);
        IsometricUtils::resetAllStatics();
        const auto expected = std::max(0, std::int32_t(std::trunc(IsometricUtils::pnSkewRandomNormal(8, 1, 1, c.shift))));
        platform::core::Random::seed(11);
        IsometricUtils::resetAllStatics();
        strike();
        EXPECT_EQ(m->charData->hp, 50 - expected) << c.armor;
    }
}

// Damage 9 pushes by 3 x 3 + 10 = 19 along the line from the player, after the damage state
// stopped the mobile.
TEST_F(PlayerStrike, ASurvivingTargetIsKnockedBackAndShowsItsHitPoints) {
    club(9);
    struct Case {
        double dx, dy, vx, vy;
    };
    for (const Case c : {Case{20, 0, 19, 0}, Case{12, 16, 19 * 0.6, 19 * 0.8}}) {
        VLabel::state().messages.clear();
        auto m = mobile(c.dx, c.dy);
        m->vactor->vx = 5;
        strike();
        EXPECT_NEAR(m->vactor->vx, c.vx, 1e-9);
        EXPECT_NEAR(m->vactor->vy, c.vy, 1e-9);
        EXPECT_EQ(m->vactor->getStateName(), "dmg");
        EXPECT_EQ(labels(), (Strings{"-9", "[41]"}));
        EXPECT_EQ(m->vactor->hpmsg, VLabel::state().messages.back());
        m->disable();
        m->pullFromMap();
    }
}

TEST_F(PlayerStrike, ARollOfZeroShowsZeroAndTheHitPoints) {
    club(0);
    auto m = mobile(20, 0);
    strike();
    EXPECT_EQ(m->charData->hp, 50);
    EXPECT_EQ(labels(), (Strings{"0", "[50]"}));
    EXPECT_EQ(m->vactor->getStateName(), "idle");
}

// Forced, a mobile lives while its hit points stay at 0 or above; at 0 it is still a target.
TEST_F(PlayerStrike, AHitBelowZeroKillsAndGivesExperience) {
    club(5);
    struct Case {
        std::int32_t hp;
        bool dies;
    };
    const double perKill = std::trunc(Consts::npcExpTable[1] * Consts::npcExpMultiplier[std::size_t(kind->difficulty)]);
    for (const Case c : {Case{5, false}, Case{0, true}}) {
        SCOPED_TRACE(c.hp);
        pc->experience = 0;
        auto m = mobile(20, 0, 0, c.hp);
        strike();
        EXPECT_EQ(m->charData->hp, c.hp - 5);
        EXPECT_EQ(!m->vactor, c.dies);
        EXPECT_EQ(m->map.lock() == nullptr, c.dies) << "pulled from the map";
        EXPECT_EQ(pc->experience, c.dies ? perKill : 0);
        if (!c.dies) {
            EXPECT_EQ(m->vactor->getStateName(), "dmg");
            m->disable();
            m->pullFromMap();
        }
    }
}

// The kills change the map's list while the blow walks it: each mobile is struck once and both die.
TEST_F(PlayerStrike, OneBlowKillsTwoMobiles) {
    club(5);
    auto a = mobile(20, 0, 0, 2), b = mobile(18, 4, 0, 3), c = mobile(16, -4);
    strike();
    EXPECT_FALSE(a->vactor);
    EXPECT_FALSE(b->vactor);
    EXPECT_EQ(a->charData->hp, -3);
    EXPECT_EQ(b->charData->hp, -2);
    EXPECT_EQ(c->charData->hp, 45) << "the one after the two dead is struck too";
    ASSERT_EQ(fix.map->mobiles.size(), 1u);
    EXPECT_EQ(fix.map->mobiles[0], c);
    EXPECT_EQ(World::currentWorld()->mob_registry.size(), 1u);
    const double perKill = std::trunc(Consts::npcExpTable[1] * Consts::npcExpMultiplier[std::size_t(kind->difficulty)]);
    EXPECT_EQ(pc->experience, 2 * perKill);
    EXPECT_EQ(pc->en, 17);
}

// A death's listeners may take another target away before its turn: it is skipped, not struck.
TEST_F(PlayerStrike, ATargetTakenAwayByAnEarlierDeathIsSkipped) {
    club(5);
    auto first = mobile(20, 0, 0, 0), second = mobile(18, 4);
    IsometricUtils::addWhenKilledListener(first->actor, Dynamic::function([second](platform::core::DynamicArray&) {
                                              second->pullFromMap();
                                              return Dynamic();
                                          }));
    strike();
    EXPECT_FALSE(first->vactor);
    EXPECT_EQ(second->charData->hp, 50);
    EXPECT_TRUE(fix.map->mobiles.empty());
}

// The stun needs a roll z at or above "Stunning Z" and a normal draw beating the stun resistance;
// its length is a tenth of "Stunning Damage" (as world steps; 65 is the damage state's floor).
TEST_F(PlayerStrike, StunNeedsTheRollsZAndBeatsTheResistance) {
    auto w = club(5);
    auto m = mobile(20, 0);
    struct Case {
        const char* what;
        double stunZ, resist;
        std::int32_t stunDamage;
        bool long_;
    };
    const Case cases[] = {
        {"every z, no resistance", -1e9, -1, 30000, true},
        {"a Stunning Z above any z", 1e9, -1, 30000, false},
        {"a Stunning Z that is not a number", std::numeric_limits<double>::quiet_NaN(), -1, 30000, false},
        {"a resistance no draw beats", -1e9, 1e9, 30000, false},
        {"Stunning Damage 0: a stun of 0", -1e9, -1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::core::Random::seed(3);
        IsometricUtils::resetAllStatics();
        setStat(w, "Stunning Z", Dynamic(c.stunZ));
        setStat(w, "Stunning Damage", Dynamic(c.stunDamage));
        m->charData->stunResist = c.resist;
        m->charData->stunTimer = 0;
        m->charData->hp = 50;
        strike();
        if (c.long_) {
            EXPECT_GT(m->charData->stunTimer, 65);
        } else {
            EXPECT_EQ(m->charData->stunTimer, 65);
        }
    }
}

// A blow that hits nobody still costs its move points, and the attack ends after "Attack Time";
// times that are not numbers or huge pass the saturating cut.
TEST_F(PlayerStrike, TheAttackEndsAfterItsTimeAndCostsHitOrMiss) {
    struct Case {
        double attackTime;
        int stillAt, idleAt;
    };
    const Case cases[] = {{0.2, 190, 210},
                          {std::numeric_limits<double>::quiet_NaN(), 0, 10},
                          {-1, 0, 10},
                          {1e300, 1000, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attackTime);
        Player::zapInventory();
        club(5, c.attackTime);
        pc->en = 20;
        strike();
        EXPECT_EQ(pc->en, 17);
        steps(c.stillAt);
        EXPECT_EQ(pva->getStateName(), "attack");
        steps(c.idleAt - c.stillAt);
        if (c.attackTime < 1e300) {
            EXPECT_EQ(pva->getStateName(), "idle");
        }
    }
    EXPECT_TRUE(IsoErrors::state().errorStrings.empty());
}

TEST_F(PlayerStrike, RefusalsAndReports) {
    auto m = mobile(20, 0);
    // Without an actor: PL04 and nothing else.
    Player::state().vactor = nullptr;
    Player::do_strike();
    Player::state().vactor = pva;
    EXPECT_EQ(IsoErrors::state().errorStrings, Strings{"PL04: Player no VActor."});
    IsoErrors::reset();

    // No weapon: idle, silently.
    strike();
    EXPECT_EQ(pva->getStateName(), "idle");
    EXPECT_TRUE(VPrompt::get_prompt().empty());

    // A shooting weapon through the facade while attacking: idle and the prompt line.
    weapon({}, "shoot");
    pva->forceState("attack", 0, true);
    platform::core::DynamicArray none;
    platform::core::ClassRegistry::find("OrvintEngine")->callStatic("do_strike", none);
    EXPECT_EQ(pva->getStateName(), "idle");
    ASSERT_EQ(VPrompt::get_prompt().size(), 1u);
    EXPECT_EQ(VPrompt::get_prompt().back()->text, "Can't strike with this!");

    // Outside "attack" nothing happens: no roll, no cost, the state kept.
    Player::zapInventory();
    club();
    pva->forceState("walk", 0, true);
    Player::do_strike();
    EXPECT_EQ(pva->getStateName(), "walk");
    EXPECT_EQ(m->charData->hp, 50);
    EXPECT_EQ(pc->en, 20);
    EXPECT_TRUE(IsoErrors::state().errorStrings.empty());

    // A weapon without its statistics: each is OB82 once, in the blow's order, and counts 0.
    Player::zapInventory();
    weapon({});
    strike();
    const std::string ob = "OB82: getStatisticValue: Object \"Club\" has no statistic: ";
    EXPECT_EQ(IsoErrors::state().errorStrings,
              (Strings{ob + "Damage Mean", ob + "Damage Low STD", ob + "Damage High STD", ob + "Damage vs Armor",
                       ob + "Attack Time", ob + "Move Points", ob + "Stunning Z", ob + "Stunning Damage"}));
    EXPECT_EQ(m->charData->hp, 50);
    EXPECT_EQ(labels(), (Strings{"0", "[50]"}));
}

// The hit-point label: one per enemy, renewed by each blow; never below 0.
TEST_F(PlayerStrike, TheHitPointLabelIsRenewedNotStacked) {
    auto m = mobile(20, 0);
    auto first = VLabel::mob_hp_message(-3, m->actor, m->vactor, nullptr);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, "[0]");
    EXPECT_EQ(first->type, VLabel::MSG_TYPE_ENHPS);
    EXPECT_EQ(first->expiry, 125);
    EXPECT_EQ(first->vactor.lock(), m->vactor);
    EXPECT_EQ(first->v_sx, 0);
    EXPECT_EQ(first->v_sy, 0);
    EXPECT_EQ(first->sx, std::trunc(m->actor->getScreenX() + m->actor->getWidth() / 2));
    EXPECT_EQ(first->sy, std::trunc(m->actor->getScreenY() - 4));
    first->expiry = 3;
    auto second = VLabel::mob_hp_message(12, m->actor, m->vactor, first);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->text, "[12]");
    EXPECT_EQ(second->expiry, 125);
    EXPECT_EQ(VLabel::state().messages.size(), 1u);

    // By name the call takes the mobile and keeps the label in its actor's hpmsg.
    m->vactor->hpmsg = nullptr;
    VLabel::state().messages.clear();
    auto cls = platform::core::ClassRegistry::find("VLabel");
    ASSERT_TRUE(cls);
    platform::core::DynamicArray args{Dynamic(m)};
    cls->callStatic("mob_hp_message", args);
    ASSERT_TRUE(m->vactor->hpmsg);
    EXPECT_EQ(m->vactor->hpmsg->text, "[50]");
    platform::core::DynamicArray bad{Dynamic("not a mobile")};
    cls->callStatic("mob_hp_message", bad);
    EXPECT_EQ(VLabel::state().messages.size(), 1u);

    // A killed enemy takes its label with it.
    m->vactor->killMe();
    EXPECT_TRUE(VLabel::state().messages.empty());
}

}  // namespace

namespace {

// The sounds of a blow come from the struck mobile's sound map, chosen by the damage: above half
// its max_hp "struck_crit", else "struck_norm", "struck_zero" for no damage, "die" for a kill.
// The jukebox plays on the mixer here, and actors are bare records on a map of 32-pixel tiles.
class PlayerStrikeSound : public soundtest::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        com::quorbel::Engine::state().STEP_SIZE = 10;
        bare.engine->whenUpdatedListeners = Dynamic::array();
        VJukebox::initialize();
        map->tileSize = 32;
        map->tileDepth = 16;
        MapNode::state().currentMap = map;
        Player::initialize();
        pva = actorAt(96);
        pva->isPlayer = true;
        pva->direction = 3;
        Player::state().vactor = pva;
        map->player = pva;
        Player::makeStates(pva);
        pva->forceState("attack", 0, true);
        auto d = std::make_shared<VObjectData>("Club");
        d->typename_ = "weapon";
        d->subtypename = "strike";
        for (const char* n : {"Damage Low STD", "Damage High STD", "Damage vs Armor", "Attack Time", "Move Points",
                              "Stunning Damage"}) {
            d->statistics.push_back(std::make_shared<Statistic>(n, Dynamic(0)));
        }
        d->statistics.push_back(std::make_shared<Statistic>("Stunning Z", Dynamic(1e9)));
        d->statistics.push_back(std::make_shared<Statistic>("Damage Mean", Dynamic(0)));
        club = Player::addInventoryByData(d);
        Player::equipObject(club, true);

        mob = std::make_shared<Mobile>();
        mob->vactor = actorAt(116);
        mob->vactor->mob = mob;
        mob->charData = std::make_shared<CharacterData>();
        mob->charData->max_hp = 20;
        mob->map = map;
        map->mobiles.push_back(mob);
        int id = 1;
        for (const char* n : {"struck_norm", "struck_crit", "struck_zero", "die"}) {
            auto s = std::make_shared<VSound>(n);
            s->addTrack(effect(id++, 500), n);
            mob->soundMap.set(n, Dynamic(s));
            sounds.push_back(s);
        }
    }
    void TearDown() override {
        // The map holds its mobiles, whose actors hold the map.
        map->mobiles.clear();
        for (auto& va : {pva, mob->vactor}) {
            if (va) va->map = nullptr;
        }
        SoundFixture::TearDown();
    }
    std::shared_ptr<VActor> actorAt(double gx) {
        auto va = VActor::create(nullptr, nullptr, std::make_shared<VCylinder>(std::make_shared<VCircle>(gx, 96, 8), 16),
                                 nullptr);
        va->map = map;
        va->gx = gx;
        va->gy = 96;
        return va;
    }
    // The name of the sound the newest channel plays.
    std::string lastSound() const {
        const auto& channels = VJukebox::state().channels;
        if (channels.empty()) return "none";
        for (const auto& s : sounds) {
            if (s->tracks[0] == channels.back()->track) return s->name;
        }
        return "other";
    }

    std::shared_ptr<MapNode> map = std::make_shared<MapNode>();
    std::shared_ptr<VActor> pva;
    std::shared_ptr<VObject> club;
    std::shared_ptr<Mobile> mob;
    std::vector<std::shared_ptr<VSound>> sounds;
};

TEST_F(PlayerStrikeSound, TheDamageChoosesTheSound) {
    struct Case {
        double mean;
        std::int32_t hp;
        const char* sound;
    };
    const Case cases[] = {{11, 50, "struck_crit"}, {10, 50, "struck_norm"}, {0, 50, "struck_zero"}, {5, 2, "die"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sound);
        club->setStatistic("Damage Mean", Dynamic(c.mean));
        mob->charData->hp = c.hp;
        pva->forceState("attack", 0, true);
        Player::do_strike();
        EXPECT_EQ(lastSound(), c.sound);
        EXPECT_EQ(VJukebox::state().channels.back()->maxRepeats, 1);
    }
}

}  // namespace
