// The NPC kind reader and the kind's construction: defaults, the reading order with its faults,
// strike spreads, flags, senses, the registry's refusals and the scaled sound copies.
#include "AssetReaderFixture.h"

#include "isometric/character/CharacterData.h"
#include "isometric/map/MapNode.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/ProjectileType.h"
#include "isometric/world/World.h"
#include "isometric/actor/VAStateAnimation.h"
#include "isometric/resource/VSound.h"

namespace {

using assettest::AssetReaders;
using Strings = std::vector<std::string>;

// Holds the attributes whose absence the reader reports as a fault, so a test built on it sees
// only the faults it adds itself.
constexpr const char* BASE = R"(name="rat" template="Guard" vatname="ratv" aihandler="AIPawn" states="walk,attack")";

// Puts the base attributes first, then the extra ones, then the children. XML forbids an attribute
// twice in one element, so a test that needs another name or other states must pass its own base
// instead of adding to extra.
std::string npc(const std::string& extra, const std::string& children = "", const char* base = BASE) {
    return std::string("<asset type=\"npc\" ") + base + " " + extra + ">" + children + "</asset>";
}

TEST_F(AssetReaders, NpcWithTheRequiredAttributesOnlyHasTheDefaults) {
    read(ResourceHandler::readNPC, npc(""));
    EXPECT_TRUE(codes().empty()) << ::testing::PrintToString(errors());
    const auto k = MobileIndexData::getMobileIndexData("rat");
    ASSERT_TRUE(k);
    EXPECT_EQ(k->displayName, "rat");
    // The attribute is only the text "Guard"; the field equals an entry of the fixture's types, so
    // the name has been resolved by the time the kind exists.
    EXPECT_EQ(k->template_, types[0]);
    EXPECT_EQ(k->vatname, "ratv");
    EXPECT_EQ(k->AIHandler, "AIPawn");
    EXPECT_EQ(k->states, (Strings{"walk", "attack"}));
    // The two lists pair up by position: level 1, difficulty 0, both maxima 20, armor 2, direction
    // 1, sound delay 500, and zero for the five strike values.
    EXPECT_EQ((std::vector<std::int32_t>{k->level, k->difficulty, k->maxHP, k->maxEN, k->armor, k->defaultdir,
                                         k->soundDelay, k->strikeMean, k->strikeCriticalStd, k->strikeMissStd,
                                         k->strikeDmgVsArmor, k->strikeMoves}),
              (std::vector<std::int32_t>{1, 0, 20, 20, 2, 1, 500, 0, 0, 0, 0, 0}));
    EXPECT_EQ((std::vector<double>{k->walk_speed, k->stunResist, k->angle_hfov, k->angle_vfov, k->hearingRange,
                                   k->strikeTime, k->shootProbability, k->raisingTime}),
              (std::vector<double>{0.375, 3.0, 80, 60, 2.0, 0, 0, 0}));
    EXPECT_TRUE(k->gravity);
    EXPECT_TRUE(k->movable);
    EXPECT_FALSE(k->shooter);
    EXPECT_FALSE(k->flag_sector_guard);
    EXPECT_EQ(k->defaultstate, "idle");
    // animdir is optional, and an unset one would not equal an empty text. A complete read
    // therefore stores "" when the attribute is absent.
    EXPECT_EQ(k->animdir, "");
    EXPECT_EQ(k->animations.size(), 0u);
    EXPECT_EQ(k->soundMap.size(), 0u);
    EXPECT_FALSE(k->shootProjectile);
}

TEST_F(AssetReaders, NpcAttributesReachTheirFields) {
    // The projectile type has to be read before the NPC that names it, since the name is looked up
    // during the NPC's own read and an unknown one ends the reader.
    read(ResourceHandler::readProjectileType, R"(<asset name="dart" template="Bolt" vatname="d"/>)");
    // Nearly every value differs from its default, so a field that was not reached would show up
    // in the comparisons.
    read(ResourceHandler::readNPC,
         npc(R"(displayname="Big Rat" level="3.7" difficulty="2" gravity="false" movable="TRUE" defaultstate="walk"
                defaultdir="6" hitpoints="40" enpoints="15" armor="-1.5" strikemean="6" strikedmgvsarmor="2"
                striketime="0.5" strikeanimtime="0.25" strikedelay="1.5" strikewarmup="0.4" strikemoves="3"
                stunresist="5" shoottime="1" shootanimtime="2" shootmindist="6" shootprob="0.3" shootdelay="4"
                projectile="dart" hfov="90" vfov="45" sounddelay="250" hearingrange="3.5" raisingtime="0.7"
                loweringtime="0.8" walkspeed="0.5" flags="guard,shooter")"));
    EXPECT_TRUE(codes().empty()) << ::testing::PrintToString(errors());
    const auto k = MobileIndexData::getMobileIndexData("rat");
    ASSERT_TRUE(k);
    EXPECT_EQ(k->displayName, "Big Rat");
    EXPECT_EQ(k->name, "rat");
    // Fractions are cut toward zero: level "3.7" gives 3 and armor "-1.5" gives -1, where rounding
    // down would give -2.
    EXPECT_EQ((std::vector<std::int32_t>{k->level, k->difficulty, k->defaultdir, k->maxHP, k->maxEN, k->armor,
                                         k->strikeMean, k->strikeDmgVsArmor, k->strikeMoves, k->soundDelay}),
              (std::vector<std::int32_t>{3, 2, 6, 40, 15, -1, 6, 2, 3, 250}));
    EXPECT_EQ((std::vector<double>{k->strikeTime, k->strikeAnimationTime, k->strikeDelay, k->strikeWarmup,
                                   k->stunResist, k->shootTime, k->shootAnimationTime, k->shootMinimumDistance,
                                   k->shootProbability, k->shootDelay, k->angle_hfov, k->angle_vfov, k->hearingRange,
                                   k->raisingTime, k->loweringTime, k->walk_speed}),
              (std::vector<double>{0.5, 0.25, 1.5, 0.4, 5, 1, 2, 6, 0.3, 4, 90, 45, 3.5, 0.7, 0.8, 0.5}));
    EXPECT_FALSE(k->gravity);
    EXPECT_FALSE(k->movable) << "only the exact text true is true";
    EXPECT_EQ(k->defaultstate, "walk");
    // The kind refers to the registered projectile type itself, not to a copy of it.
    EXPECT_EQ(k->shootProjectile, ResourceHandler::getProjectileTypeByName("dart"));
    EXPECT_TRUE(k->shooter);
    EXPECT_TRUE(k->flag_sector_guard);
}

TEST_F(AssetReaders, NpcStrikeSpreads) {
    struct Case {
        const char* attributes;
        std::int32_t critical, miss;
    };
    // strikestd fills both spreads, and a specific attribute then overrides its own side only.
    // With strikestd 4 and strikemissstd 2 the critical spread stays 4 and the miss spread becomes
    // 2. The last case shows that the specific ones work without strikestd.
    const Case cases[] = {{R"(strikestd="4")", 4, 4},
                          {R"(strikestd="4" strikemissstd="2")", 4, 2},
                          {R"(strikestd="4" strikecriticalstd="7")", 7, 4},
                          {R"(strikecriticalstd="1" strikemissstd="9")", 1, 9}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        // A fresh name for each case, k0 to k3, because kinds of one name are appended and the
        // lookup would keep returning the first.
        const std::string name = "k" + std::to_string(n++);
        // The base text is a temporary that lives until the end of this full expression, so the
        // pointer from c_str stays valid while npc copies it.
        read(ResourceHandler::readNPC,
             npc(c.attributes, "", ("name=\"" + name + "\" template=\"Guard\" vatname=\"v\" aihandler=\"none\" states=\"\"").c_str()));
        const auto k = MobileIndexData::getMobileIndexData(name);
        ASSERT_TRUE(k);
        EXPECT_EQ(k->strikeCriticalStd, c.critical);
        EXPECT_EQ(k->strikeMissStd, c.miss);
        EXPECT_EQ(k->states, Strings{""}) << "an empty list is one empty text";
    }
}

TEST_F(AssetReaders, NpcFlags) {
    struct Case {
        const char* flags;
        bool guard, shooter;
        const char* error;
    };
    // The list is split at commas without trimming. A trailing comma leaves an empty last piece
    // that is reported, and " shooter" with its space does not match, though the guard flag set
    // before it stays. A list whose first piece is empty sets nothing and reports nothing, so
    // ",guard" leaves both flags false.
    const Case cases[] = {
        {"guard,shooter", true, true, ""},
        {"shooter,", false, true, "RHEV: In file \"lib.xml\", no such flag \"\" configurable for NPC rat"},
        {"", false, false, ""},
        {",guard", false, false, ""},
        {"guard, shooter", true, false, "RHEV: In file \"lib.xml\", no such flag \" shooter\" configurable for NPC rat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // All cases use the name "rat", and the lookup returns the first of a name, so an earlier
        // kind would hide the one under test.
        MobileIndexData::state().registry.clear();
        DrawStack::resetErrors();
        // walkspeed serves as a probe: it is read after the flags, so its value tells whether the
        // reader got past them.
        read(ResourceHandler::readNPC, npc(std::string("flags=\"") + c.flags + "\" walkspeed=\"0.9\""));
        const auto k = MobileIndexData::getMobileIndexData("rat");
        ASSERT_TRUE(k);
        EXPECT_EQ(k->flag_sector_guard, c.guard);
        EXPECT_EQ(k->shooter, c.shooter);
        // An empty error text in the table means that no error is expected; its first character is
        // then the terminating zero.
        EXPECT_EQ(errors(), c.error[0] ? Strings{c.error} : Strings{});
        EXPECT_EQ(k->walk_speed, c.error[0] ? 0.375 : 0.9) << "a flag fault ends the reader";
    }
}

TEST_F(AssetReaders, NpcReadingOrderFaults) {
    struct Case {
        const char* xml;
        const char* error;
        bool registered;
    };
    // The cases fix the order of the checks: name, template, vatname, aihandler, projectile,
    // states. The third case lacks only the vatname, yet the kind is already registered, so
    // registration comes after the template and before the vatname. An unknown template is refused
    // at construction and leaves nothing registered.
    const Case cases[] = {
        {R"(<asset template="Guard"/>)", "RHCJ: In file \"lib.xml\", name not specified for NPC", false},
        {R"(<asset name="rat"/>)", "RHCM: In file \"lib.xml\", no template set for NPC rat", false},
        {R"(<asset name="rat" template="Guard" aihandler="x" states="a"/>)",
         "RHCN: In file \"lib.xml\", no vatname set for NPC rat", true},
        {R"(<asset name="rat" template="Guard" vatname="v" states="a"/>)",
         "RHDA: In file \"lib.xml\", no aihandler set for NPC rat", true},
        {R"(<asset name="rat" template="Guard" vatname="v" aihandler="x" hfov="10" projectile="later" states="a"/>)",
         "RHEW: In file \"lib.xml\", no projectile \"later\" for NPC rat", true},
        {R"(<asset name="rat" template="Guard" vatname="v" aihandler="x"/>)",
         "RHDD: In file \"lib.xml\", no states set for NPC rat", true},
        {R"(<asset name="rat" template="Nobody" vatname="v" aihandler="x" states="a"/>)",
         "MD01: MobIndexData rat cannot find template \"Nobody\"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        MobileIndexData::state().registry.clear();
        DrawStack::resetErrors();
        read(ResourceHandler::readNPC, c.xml);
        EXPECT_EQ(errors(), Strings{c.error});
        // Also covers the case without a name, where no kind "rat" can exist either.
        EXPECT_EQ(MobileIndexData::getMobileIndexData("rat") != nullptr, c.registered);
    }
    // The projectile case keeps the default senses and has no states.
    MobileIndexData::state().registry.clear();
    // Reads the case with the projectile "later" once more to look at the half-filled kind it
    // leaves.
    read(ResourceHandler::readNPC, cases[4].xml);
    const auto k = MobileIndexData::getMobileIndexData("rat");
    // hfov="10" stands before the projectile in the element, yet it is not applied: the reader
    // asks for attributes in its own order, not in that of the text.
    EXPECT_EQ(k->angle_hfov, 80);
    EXPECT_TRUE(k->states.empty());
    // The reader ended before it came to animdir, so the optional has no value, unlike the empty
    // text that a complete read stores.
    EXPECT_FALSE(k->animdir.has_value());
}

TEST_F(AssetReaders, NpcNamedTwiceIsAppendedAndTheFirstIsFound) {
    // The two levels differ so that the registry entry and the lookup result can be told apart.
    read(ResourceHandler::readNPC, npc(R"(level="2")"));
    read(ResourceHandler::readNPC, npc(R"(level="5")"));
    EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
    ASSERT_EQ(MobileIndexData::state().registry.size(), 2u);
    // The later kind is stored with its own values but stays behind the first, which the lookup by
    // name keeps returning.
    EXPECT_EQ(MobileIndexData::state().registry[1]->level, 5);
    EXPECT_EQ(MobileIndexData::getMobileIndexData("rat")->level, 2);
    EXPECT_FALSE(MobileIndexData::getMobileIndexData("Rat")) << "names are case-sensitive";
    EXPECT_FALSE(MobileIndexData::getMobileIndexData(""));
}

TEST_F(AssetReaders, NpcSoundsAreScaledCopies) {
    track("squeak");
    // The source sound has the factors 0.8 and, by default, 1, so the effect of a volume is
    // visible on two different numbers.
    read(ResourceHandler::readSound,
         R"(<asset name="Squeak"><track filename="squeak" volumefactor="0.8"/><track filename="squeak"/></asset>)");
    // The first "hurt" has a volume of 9 so that a leftover or a multiplied result would stand
    // out, and "die" gives no volume at all.
    read(ResourceHandler::readNPC, npc("", R"(<sound name="hurt" track="Squeak" volume="9"/>
                                              <sound name="hurt" track="Squeak" volume="0.5"/>
                                              <sound name="die" track="Squeak"/>)"));
    read(ResourceHandler::readNPC,
         npc("", R"(<sound name="hurt" track="Squeak" volume="1"/>)",
             R"(name="bat" template="Guard" vatname="v" aihandler="none" states="walk")"));
    EXPECT_TRUE(codes().empty()) << ::testing::PrintToString(errors());
    const auto shared = ResourceHandler::getSound("Squeak");
    const auto rat = MobileIndexData::getMobileIndexData("rat");
    const auto hurt = rat->soundMap.get("hurt").getObjectAs<VSound>();
    ASSERT_TRUE(hurt);
    EXPECT_NE(hurt, shared);
    // The volume multiplies each track's factor: 0.8 times 0.5 is 0.4, and 1 times 0.5 is 0.5.
    EXPECT_EQ(hurt->volumefactors, (std::vector<double>{0.4, 0.5})) << "the second of a name replaces the first";
    EXPECT_EQ(hurt->tracks, shared->tracks) << "the track sounds are shared";
    // Scaling touches only the copy. If it changed the registered sound, each further NPC using
    // that sound would start from already scaled factors.
    EXPECT_EQ(shared->volumefactors, (std::vector<double>{0.8, 1}));
    // Without a volume attribute the factors are copied unchanged, as with a volume of 1.
    EXPECT_EQ(rat->soundMap.get("die").getObjectAs<VSound>()->volumefactors, (std::vector<double>{0.8, 1}));
    const auto bat = MobileIndexData::getMobileIndexData("bat")->soundMap.get("hurt").getObjectAs<VSound>();
    EXPECT_NE(bat, hurt);
    // The second kind starts from the registered 0.8 and not from the 0.4 that the first kind made
    // of it.
    EXPECT_EQ(bat->volumefactors, (std::vector<double>{0.8, 1}));
}

TEST_F(AssetReaders, NpcChildFaults) {
    struct Case {
        const char* extra;
        const char* children;
        const char* error;
    };
    // The animation cases first omit the animdir and then, with it given, drop state, directions,
    // frames and times one at a time. A sound needs a name, then a track, and the track must name
    // a sound already registered.
    const Case cases[] = {
        {"", R"(<animation state="a" directions="2" frames="1" times="1"/>)",
         "RHEG: In file \"lib.xml\", no animdir set for NPC rat"},
        {R"(animdir="r/")", R"(<animation directions="2" frames="1" times="1"/>)",
         "RHEN: In file \"lib.xml\", no state declared for animation"},
        {R"(animdir="r/")", R"(<animation state="a" frames="1" times="1"/>)",
         "RHEO: In file \"lib.xml\", no directions declared for animation"},
        {R"(animdir="r/")", R"(<animation state="a" directions="2" times="1"/>)",
         "RHEP: In file \"lib.xml\", no frames declared for animation"},
        {R"(animdir="r/")", R"(<animation state="a" directions="2" frames="1"/>)",
         "RHEQ: In file \"lib.xml\", no times declared for animation"},
        {"", R"(<sound track="x"/>)", "RHEA: In file \"lib.xml\", no sound name declared for NPC \"rat\"."},
        {"", R"(<sound name="x"/>)", "RHEB: In file \"lib.xml\", no track declared for NPC \"rat\"."},
        {"", R"(<sound name="x" track="Nope"/>)", "RHE9: In file \"lib.xml\", no sound \"Nope\" for NPC rat."},
        {"", R"(<brain/>)", "RHE8: In file \"lib.xml\", no such element as \"brain\" for NPC \"rat\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.children);
        MobileIndexData::state().registry.clear();
        DrawStack::resetErrors();
        // The added unknown element would raise a second error if it were read, so a single error
        // proves that the reader stopped at the fault.
        read(ResourceHandler::readNPC, npc(c.extra, std::string(c.children) + R"(<unknown/>)"));
        EXPECT_EQ(errors(), Strings{c.error}) << "the children after a fault are not read";
        // A fault in a child does not take the kind back; it stays registered with what was read
        // before.
        ASSERT_TRUE(MobileIndexData::getMobileIndexData("rat"));
    }
}

// A mobile made by the map reader copies its kind and waits for the next world; one placed
// outside the map keeps the map but joins no list.
TEST_F(AssetReaders, MobileOfAKindCopiesItAndWaitsUnnumbered) {
    track("squeak");
    read(ResourceHandler::readSound, R"(<asset name="Squeak"><track filename="squeak"/></asset>)");
    // The values differ from the defaults, for example armor 4 against 2 and hfov 70 against 80,
    // so a match on the mobile can only come from the kind.
    read(ResourceHandler::readNPC, npc(R"(displayname="Big Rat" hitpoints="31" armor="4" strikemean="3" hfov="70"
                                          walkspeed="0.25" gravity="false")",
                                       R"(<sound name="hurt" track="Squeak"/>)"));
    const auto kind = MobileIndexData::getMobileIndexData("rat");
    const auto m = Mobile::create(kind, false);
    EXPECT_EQ(m->vnum, -1);
    // The new mobile is the only entry in this list, and its vnum of -1 shows that it has no
    // number yet.
    EXPECT_EQ(World::state().mob_registry_0, std::vector<std::shared_ptr<Mobile>>{m});
    EXPECT_EQ(m->name, "rat");
    EXPECT_EQ(m->displayName, "Big Rat");
    EXPECT_FALSE(m->gravity);
    EXPECT_EQ(m->angle_hfov, 70);
    EXPECT_EQ(m->walk_speed, 0.25);
    // Current hit points start at the kind's maximum, here 31 from the hitpoints attribute.
    EXPECT_EQ(m->charData->hp, 31);
    EXPECT_EQ(m->charData->armor, 4);
    EXPECT_EQ(m->charData->strikeMean, 3);
    // The character data points back to its mobile through a weak link that must be locked, so the
    // two do not keep each other alive.
    EXPECT_EQ(m->charData->owning_mobile.lock(), m);
    // The mobile shares the kind's sound object. The scaled copy is made once for the kind and not
    // again for each mobile.
    EXPECT_EQ(m->soundMap.get("hurt").getObjectAs<VSound>(), kind->soundMap.get("hurt").getObjectAs<VSound>());

    // The bare map has no node at 5, 5, so the placement below takes the null node path. This
    // local pointer also keeps the map alive to the end of the test.
    auto map = std::make_shared<MapNode>();
    m->putInMap(map, 5, 5, 0);
    EXPECT_EQ(errors().back(), "MB06: Mobile rat put into null node");
    // The link to the map is set in spite of the error, while the map's own list of mobiles stays
    // empty, so the two sides disagree until the mobile is pulled out.
    EXPECT_EQ(m->map.lock(), map);
    EXPECT_TRUE(map->mobiles.empty());
    m->pullFromMap();
    // The map itself still exists here, so the empty link is the work of pullFromMap, which copes
    // with a mobile that joined no list.
    EXPECT_FALSE(m->map.lock());
}

}  // namespace
