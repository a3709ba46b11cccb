// The isometric actor type, projectile type and player readers: attributes by exact name and
// kind, what a failure leaves registered, the shared animation child and the player's sounds.
#include "AssetReaderFixture.h"

#include "isometric/resource/ImageResource.h"
#include "isometric/character/ProjectileType.h"
#include "isometric/actor/VADirAnimation.h"
#include "isometric/actor/VADirFrame.h"
#include "isometric/actor/VAStateAnimation.h"
#include "isometric/actor/VActorType.h"
#include "isometric/resource/VSound.h"

namespace {

using assettest::AssetReaders;
using Strings = std::vector<std::string>;

// Several attributes land in fields of another name: vsm in useStateManager, object in vobject and
// stayonbottom in drawBottom. A flag is set by the exact text "true" and by nothing else, so
// "True", "1" and "yes" all read false.
TEST_F(AssetReaders, VActorTypeReadsEachAttributeByItsExactName) {
    // The width and height try the number reader: "1e0" gives 1, and " 2.5cm" gives 2.5 because
    // the leading blank is skipped and the text after the number is ignored.
    read(ResourceHandler::readVActorType,
         R"(<asset type="vactor" name="guard" originx="0.5" originy="1.5" offsetx="-2" offsety="3" radius="0.25"
                   depth="4" width="1e0" height=" 2.5cm" vsm="true" player="True" npc="true" projectile="1"
                   object="true" stayonbottom="yes" sensor="true" onxycollision="npcdamage" onzcollision=""/>)");
    read(ResourceHandler::readVActorType, R"(<asset type="vactor" name="bare" OriginX="3"/>)");
    const auto& list = ResourceHandler::state().vActorTypes;
    ASSERT_EQ(list.size(), 2u);
    const VActorType& g = *list[0];
    EXPECT_EQ(g.name, "guard");
    // Exact comparison of doubles is fine here, since values such as 0.25 and 1.5 have exact
    // binary forms.
    EXPECT_EQ((std::vector<double>{g.originX, g.originY, g.offsetX, g.offsetY, g.radius, g.depth, g.width, g.height}),
              (std::vector<double>{0.5, 1.5, -2, 3, 0.25, 4, 1, 2.5}));
    EXPECT_TRUE(g.useStateManager);
    EXPECT_FALSE(g.player) << "True is not true";
    EXPECT_TRUE(g.npc);
    EXPECT_FALSE(g.projectile) << "1 is not true";
    EXPECT_TRUE(g.vobject);
    EXPECT_FALSE(g.drawBottom);
    EXPECT_TRUE(g.sensor);
    EXPECT_EQ(g.onXYCollision, "npcdamage");
    EXPECT_EQ(g.onZCollision, "") << "a present attribute is stored even when empty";

    const VActorType& b = *list[1];
    EXPECT_EQ(b.originX, 0) << "names are case-sensitive";
    // The collision names are optional, so an attribute that was left out can be told from one
    // written as empty, as in the first type.
    EXPECT_FALSE(b.onXYCollision.has_value());
    // The misspelt OriginX is passed over without an error, so a wrong case in a library file
    // shows up only as a default value.
    EXPECT_TRUE(codes().empty());
}

// Registration does not look for duplicates; the lookup takes the first match, so radius 1 wins
// over radius 2. An asset without a name is reported and not registered, which is why the size
// stays 2 after three readings.
TEST_F(AssetReaders, VActorTypesOfOneNameAreBothRegisteredAndTheFirstIsFound) {
    read(ResourceHandler::readVActorType, R"(<asset name="twin" radius="1"/>)");
    read(ResourceHandler::readVActorType, R"(<asset name="twin" radius="2"/>)");
    read(ResourceHandler::readVActorType, R"(<asset radius="2"/>)");
    EXPECT_EQ(ResourceHandler::state().vActorTypes.size(), 2u);
    EXPECT_EQ(ResourceHandler::getVActorTypeByName("twin")->radius, 1);
    EXPECT_EQ(errors(), Strings{"RHAQ: In file \"lib.xml\", name not specified for vactor"});
}

TEST_F(AssetReaders, ProjectileReadsInOrderAndKeepsWhatCameBeforeAFailure) {
    track("zap");
    // The sound has to be registered before the projectiles are read, because explodesound is
    // looked up by name during the reading.
    read(ResourceHandler::readSound, R"(<asset type="sound" name="Zap"><track filename="zap"/></asset>)");
    struct Case {
        const char* xml;
        const char* error;  // "" for none
        std::int32_t mean, maxLife;
        double velocity;
        bool sound, vatname;
    };
    // The rows show the order of reading: mean, explodesound, maxlife, template, vatname. In the
    // third row mean becomes 4, then "Boom" fails, so maxlife 7 and velocity 9 are never taken and
    // the defaults 100 and 3.0 remain. In the fourth, maxlife 7 is already stored when the missing
    // template stops the reading, so vatname stays unset although it is given.
    const Case cases[] = {
        {R"(<asset name="p" template="Bolt" vatname="bolt" mean="5.9" criticalstd="-2.9" missstd="x" dmgvsarmor="1"
                   explodesound="Zap" maxlife="12.7" velocity="2.5" displayname="Arrow"/>)",
         "", 5, 12, 2.5, true, true},
        {R"(<asset name="p" template="Bolt"/>)",
         "RHE3: In file \"lib.xml\", no vatname \"\" found for projectile \"p\".", 0, 100, 3.0, false, false},
        {R"(<asset name="p" mean="4" explodesound="Boom" maxlife="7" velocity="9" template="Bolt" vatname="v"/>)",
         "RHE0: In file \"lib.xml\", sound \"Boom\" not found for projectile \"p\".", 4, 100, 3.0, false, false},
        {R"(<asset name="p" maxlife="7" vatname="v"/>)", "RHE1: In file \"lib.xml\", no template found for projectile \"p\".",
         0, 7, 3.0, false, false},
        {R"(<asset name="p" template="Arrow" vatname="v"/>)",
         "RHE2: In file \"lib.xml\", template \"Arrow\" not found for projectile \"p\".", 0, 100, 3.0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        // Each row uses the name "p" and is read back at index 0, so the types of earlier rows
        // have to go first, and so do their errors.
        ResourceHandler::state().projectileTypes.clear();
        DrawStack::resetErrors();
        read(ResourceHandler::readProjectileType, c.xml);
        ASSERT_EQ(ResourceHandler::state().projectileTypes.size(), 1u) << "registered before anything else is read";
        // The type is taken straight from the list because a failed reading still leaves it there,
        // half filled. A caller that finds a type by name can't conclude from this that its
        // reading succeeded.
        const ProjectileType& p = *ResourceHandler::state().projectileTypes[0];
        // An empty text has the terminator as its first character, so it selects the empty list of
        // errors.
        EXPECT_EQ(errors(), c.error[0] ? Strings{c.error} : Strings{});
        EXPECT_EQ(p.mean, c.mean);
        EXPECT_EQ(p.max_life_ticks, c.maxLife);
        EXPECT_EQ(p.velocity, c.velocity);
        EXPECT_EQ(p.explodeSound != nullptr, c.sound);
        EXPECT_EQ(p.vatname.has_value(), c.vatname);
    }
    // The full case once more, for the fields the table does not list.
    ResourceHandler::state().projectileTypes.clear();
    read(ResourceHandler::readProjectileType, cases[0].xml);
    const ProjectileType& p = *ResourceHandler::state().projectileTypes[0];
    EXPECT_EQ(p.displayName, "Arrow");
    // Whole-number fields drop the fraction toward zero: -2.9 becomes -2, where rounding down
    // would give -3. In the same way the table has 5.9 read as 5 and 12.7 as 12.
    EXPECT_EQ(p.criticalStd, -2);
    EXPECT_EQ(p.missStd, 0) << "a text without a number reads 0";
    EXPECT_EQ(p.dmgVsArmor, 1);
    // The template is resolved to a type the fixture already holds; the projectile refers to that
    // same object.
    EXPECT_EQ(p.template_, types[1]);
    EXPECT_EQ(p.explodeSound, ResourceHandler::getSound("Zap"));
}

// The second "p" has another vatname and velocity 1, so the values "a" and 3.0 below can only come
// from the first. The asset without a name adds just its error code.
TEST_F(AssetReaders, ProjectileDefaultsAndFirstOfANameWins) {
    read(ResourceHandler::readProjectileType, R"(<asset name="p" template="Bolt" vatname="a"/>)");
    read(ResourceHandler::readProjectileType, R"(<asset name="p" template="Bolt" vatname="b" velocity="1"/>)");
    read(ResourceHandler::readProjectileType, R"(<asset template="Bolt"/>)");
    EXPECT_EQ(codes(), Strings{"RHDZ"});
    const auto p = ResourceHandler::getProjectileTypeByName("p");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->vatname, "a");
    EXPECT_EQ(p->displayName, "projectile");
    EXPECT_EQ((std::vector<std::int32_t>{p->mean, p->criticalStd, p->missStd, p->dmgVsArmor}),
              (std::vector<std::int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(p->max_life_ticks, 100);
    EXPECT_EQ(p->velocity, 3.0);
}

TEST_F(AssetReaders, PlayerOverwritesTheStaticsItNames) {
    // This is a reference to the shared player state, so the checks after each reading see the new
    // values without fetching it again.
    auto& p = Player::state();
    // The display name goes to Consts and the rest to Player. Here hitpoints and enpoints fill the
    // starting values, their curr forms the current ones, exp fills curr_exp and earnedexp fills
    // perm_exp. Fractions of whole-number fields are dropped, so 30.9 gives 30 and -2.5 gives -2,
    // while jump and walkspeed keep theirs.
    read(ResourceHandler::readPlayerData,
         R"(<asset type="player" displayname="Mira" hitpoints="30.9" enpoints="25" currhitpoints="12" currenpoints="11"
                   currgold="7" exp="3" earnedexp="-2.5" jump="4.5" walkspeed="0.5" animdir="hero/"/>)");
    EXPECT_EQ(Consts::state().CHAR_NAME, "Mira");
    EXPECT_EQ((std::vector<std::int32_t>{p.start_hp, p.start_en, p.curr_hp, p.curr_en, p.gold, p.curr_exp, p.perm_exp}),
              (std::vector<std::int32_t>{30, 25, 12, 11, 7, 3, -2}));
    EXPECT_EQ(p.jump_vz, 4.5);
    EXPECT_EQ(p.WALK_SPEED, 0.5);
    EXPECT_EQ(p.animdir, "hero/");

    // A second reading names less: the rest stays, animdir is always written.
    read(ResourceHandler::readPlayerData, R"(<asset type="player" hitpoints="8"/>)");
    EXPECT_EQ(Consts::state().CHAR_NAME, "Mira");
    EXPECT_EQ(p.start_hp, 8);
    EXPECT_EQ(p.start_en, 25);
    EXPECT_EQ(p.animdir, "");
    EXPECT_TRUE(codes().empty());
}

TEST_F(AssetReaders, PlayerAnimationLoadsFramesPerDirectionUnderItsFolder) {
    // Each frame is a picture file of its own, named state, direction and frame index joined by
    // hyphens. No files are made for the codes 5, 0 and 12, which must be skipped without an
    // error.
    for (const char* f : {"walk-2-0", "walk-2-1", "walk-8-0", "walk-8-1", "run-4-0"}) {
        dir.writePng(std::string("assets/data/hero/") + f + ".png", 1, 1, [](int, int) { return 0xFF112233u; });
    }
    // The times match the frames by position, so with "5,6" the second frame has expiry 6 and not
    // the sum 11.
    read(ResourceHandler::readPlayerData, R"(<asset animdir="hero/">
        <animation state="walk" directions="2,8" frames="2" times="5,6"/>
        <animation state="run" directions="4,5,0,12" frames="1" times="3" loops="true"/></asset>)");
    EXPECT_TRUE(codes().empty()) << ::testing::PrintToString(errors());
    const auto walk = Player::state().animations.get("walk").getObjectAs<VAStateAnimation>();
    ASSERT_TRUE(walk);
    EXPECT_FALSE(walk->looping) << "loops absent is false, although a new animation loops";
    for (const int code : {2, 8}) {
        const auto frames = walk->directionArray(code);
        ASSERT_EQ(frames.size(), 2u) << code;
        // The image name is the animdir text followed directly by the file name, so the slash at
        // the end of "hero/" is needed.
        EXPECT_EQ(frames[0]->image->fileName, "hero/walk-" + std::to_string(code) + "-0.png");
        EXPECT_EQ(frames[1]->expiry, 6);
    }
    // A direction the element does not list gives an empty array, not a failure.
    EXPECT_TRUE(walk->directionArray(4).empty());
    const auto run = Player::state().animations.get("run").getObjectAs<VAStateAnimation>();
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->looping);
    EXPECT_EQ(run->directionArray(4).size(), 1u) << "codes naming no direction are skipped, the rest load";
    EXPECT_EQ(run->directionArray(1).size(), 0u);
}

// Children are handled in document order and the first fault ends the reading, but what earlier
// children stored stays.
TEST_F(AssetReaders, PlayerChildrenStopAtTheFirstFault) {
    track("step");
    read(ResourceHandler::readSound, R"(<asset name="Step"><track filename="step"/></asset>)");
    struct Case {
        const char* children;
        const char* error;
        bool soundStored;
    };
    // The first row stores "step", then fails at the animation for want of an animdir, so "after"
    // is never reached. In the last row the unknown element comes first, so even the valid sound
    // behind it is not stored.
    const Case cases[] = {
        {R"(<sound name="step" track="Step"/><animation state="walk" directions="2" frames="1" times="1"/><sound name="after" track="Step"/>)",
         "RHEI: In file \"lib.xml\", no animdir set for PLAYER", true},
        {R"(<sound track="Step"/>)", "RHED: In file \"lib.xml\", no sound name declared for PLAYER", false},
        {R"(<sound name="step"/>)", "RHEE: In file \"lib.xml\", no track declared for PLAYER", false},
        {R"(<sound name="step" track="Stomp"/>)", "RHEF: In file \"lib.xml\", no sound \"Stomp\" for PLAYER", false},
        {R"(<music/><sound name="step" track="Step"/>)", "RHEC: In file \"lib.xml\", no such element as \"music\" for PLAYER",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.children);
        // The sound map outlives a reading, so without a new one the "step" stored by the first
        // row would still be found in the later rows.
        Player::state().soundMap = platform::core::Dynamic::map();
        DrawStack::resetErrors();
        read(ResourceHandler::readPlayerData, std::string("<asset>") + c.children + "</asset>");
        EXPECT_EQ(errors(), Strings{c.error});
        EXPECT_EQ(Player::state().soundMap.contains("step"), c.soundStored);
        EXPECT_FALSE(Player::state().soundMap.contains("after"));
    }
    // The stored sound is the shared one, not a copy.
    EXPECT_EQ(Player::state().soundMap.size(), 0u);
    read(ResourceHandler::readPlayerData, R"(<asset><sound name="step" track="Step"/></asset>)");
    // Both sides are pointers, so this holds only if the map refers to the registered sound object
    // itself.
    EXPECT_EQ(Player::state().soundMap.get("step").getObjectAs<VSound>(), ResourceHandler::getSound("Step"));
}

TEST_F(AssetReaders, AnimationAttributesAreTestedInOrder) {
    struct Case {
        const char* attributes;
        const char* code;
        const char* what;
    };
    // Each row lacks the attribute it names. The second also lacks times, yet only directions is
    // reported, which shows the order of the tests and that the first gap ends them.
    const Case cases[] = {{R"(directions="2" frames="1" times="1")", "RHEJ", "state"},
                          {R"(state="a" frames="1")", "RHEK", "directions"},
                          {R"(state="a" directions="2" times="1")", "RHEL", "frames"},
                          {R"(state="a" directions="2" frames="1")", "RHEM", "times"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        DrawStack::resetErrors();
        // The unknown element behind the animation would add an error of its own if reading went
        // on, so the single expected line also shows that it stopped.
        read(ResourceHandler::readPlayerData,
             std::string(R"(<asset animdir="p/"><animation )") + c.attributes + R"(/><unknown/></asset>)");
        EXPECT_EQ(errors(),
                  Strings{std::string(c.code) + ": In file \"lib.xml\", no " + c.what + " declared for animation"});
        // Nothing is stored under the state name until all four attributes have been found.
        EXPECT_EQ(Player::state().animations.size(), 0u);
    }
    // A frame count that is not the number of times loads nothing for that direction.
    DrawStack::resetErrors();
    // Two frames against one time is found only when the direction is loaded, later than the
    // attribute tests. The animation "a" is therefore registered all the same, and code that finds
    // it can't take for granted that its directions hold frames.
    read(ResourceHandler::readPlayerData,
         R"(<asset animdir="p/"><animation state="a" directions="2" frames="2" times="1"/></asset>)");
    EXPECT_EQ(codes(), Strings{"VS00"});
    EXPECT_TRUE(Player::state().animations.contains("a"));
}

}  // namespace
