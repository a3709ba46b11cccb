// A mobile's life on a map: its unique name, enabling on the current map with each fault that
// stops it, the brain made at its first update (MB12 and MB09 said once), braking when it did not
// walk, disabling that keeps brain and ticks, its specials by name, the type's values in its
// character data, and the move-point refresh and the stun in its step.
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/actor/VAState.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/AIHandler.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/MobileIndexData.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/MapSpecial.h"
#include "isometric/map/MetaActor.h"
#include "isometric/map/PlaceNode.h"
#include "isometric/world/World.h"
#include "../map/IsoMapFixture.h"

#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using com::quorbel::models::actor::ActorType;

namespace {

// Takes a mobile through creating, placing, enabling, updating and disabling on a test map and
// checks its actors, brain, errors and character data on the way. The constructor turns physics
// off, initializes the world and registers the "RatVat" actor type that `kind` refers to, so a
// test can change `kind` before it makes a mobile. placed() creates a mobile and puts it on the
// map but leaves enabling to the test. It also notes the mobile in `made`, which the destructor
// walks to disable each one while the map is still there.
struct MobileLife : ::testing::Test {
    MobileLife() {
        com::quorbel::Engine::state().NO_PHYSICS = true;
        World::initialize();
        kind->name = "Rat";
        kind->template_ = std::make_shared<ActorType>(30, 0, "RatActor", 0, -1, ActorType::BehaviorValues{}, b2BodyDef{},
                                                      1, false, true, false);
        kind->vatname = "RatVat";
        kind->AIHandler = "none";
        kind->states = {"walk", "attack"};
        auto vat = isotest::IsoMapFixture::type(0.25, 1, "RatVat");
        vat->npc = true;
        ResourceHandler::state().vActorTypes.push_back(vat);
    }
    ~MobileLife() override {
        // The actors hold the map's sectors; let them go before the map.
        for (auto& m : made) m->disable();
    }

    std::shared_ptr<Mobile> placed(int r = 2, int c = 2, int l = 0) {
        auto m = Mobile::create(kind, true);
        m->putInMap(fix.map, r, c, l);
        made.push_back(m);
        return m;
    }
    std::vector<std::string> codes() const { return IsoErrors::state().errorCodes; }

    isotest::IsoMapFixture fix;
    std::shared_ptr<MobileIndexData> kind = std::make_shared<MobileIndexData>();
    std::vector<std::shared_ptr<Mobile>> made;
};

TEST_F(MobileLife, UniqueNameNeedsANumber) {
    auto waiting = Mobile::create(kind, false);
    // Created with false, the mobile has no number yet: the name falls back to the suffix ".ERR"
    // and MB07 is reported, with no exception.
    EXPECT_EQ(waiting->uniqueName(), "Rat.ERR");
    EXPECT_EQ(IsoErrors::state().errorStrings,
              (std::vector<std::string>{"MB07: Mobile Rat call to uniqueName( ) but Mobile not initialized"}));
    auto m = placed();
    EXPECT_EQ(m->uniqueName(), "Rat." + std::to_string(m->vnum));
    // Zero is a valid number; a negative one, such as the -1 in EnableStopsAtEachFault, counts as
    // not initialized.
    EXPECT_GE(m->vnum, 0);
}

TEST_F(MobileLife, EnableMakesBothActorsAndTheFirstUpdateTheBrain) {
    auto m = placed(2, 3, 0);
    m->enable();
    // The streamed front() is evaluated only when the expectation fails, and then the list has an
    // entry, so an empty list is no problem here.
    EXPECT_TRUE(codes().empty()) << IsoErrors::state().errorStrings.front();
    ASSERT_TRUE(m->actor);
    ASSERT_TRUE(m->vactor);
    EXPECT_EQ(m->vactor->mob.lock(), m);
    EXPECT_EQ(m->vactor->idleState->name, "idle");
    // The two states named in `kind`; "idle" is held apart in idleState and does not count here.
    ASSERT_EQ(m->vactor->states.size(), 2u);
    EXPECT_EQ(m->brain, nullptr);
    m->update();
    ASSERT_TRUE(m->brain);
    EXPECT_EQ(m->brain->progIdentifier(), "nullbrain");
    // The brain refers back to its mobile through a weak pointer, as the isometric actor does
    // through `mob`, so neither keeps the mobile alive.
    EXPECT_EQ(m->brain->owner.lock(), m);
    m->update();  // thinks without effect
    EXPECT_TRUE(codes().empty());

    // Disabled and enabled again: the same brain, the ticks go on.
    auto brain = m->brain;
    m->disable();
    EXPECT_FALSE(m->vactor);
    EXPECT_FALSE(m->actor);
    m->update();
    // Two updates while enabled and this one while disabled: a step without actors still counts.
    EXPECT_EQ(m->ticks, 3);
    m->enable();
    m->update();
    EXPECT_EQ(m->brain, brain);
    EXPECT_EQ(m->ticks, 4);
}

TEST_F(MobileLife, EnableStopsAtEachFault) {
    struct Case {
        const char* what;
        // Runs between placed() and enable(), so each row spoils one thing in a mobile that could
        // otherwise be enabled.
        std::function<void(MobileLife&, Mobile&)> arrange;
        // Empty for the last row, whose text is checked in two pieces after the loop.
        std::string error;
        // True where the engine actor already exists when the fault stops enabling. That is the
        // MB04 row alone, so the flag also tells which code to expect.
        bool actor;
    };
    const Case cases[] = {
        {"no number", [](MobileLife&, Mobile& m) { m.vnum = -1; }, "MB00: Mobile Rat no vnum or not initialized", false},
        {"not the current map",
         [](MobileLife&, Mobile&) { MapNode::state().currentMap = std::make_shared<MapNode>("Other"); },
         "MB01: Mobile Rat cannot enable( ) not in MapNode.currentMap", false},
        {"no cell", [](MobileLife&, Mobile& m) { m.node.reset(); }, "MB06: Mobile Rat put into null node", false},
        {"no template", [](MobileLife& f, Mobile&) { f.kind->template_ = nullptr; },
         "MB08: Mobile Rat no actor type for template", false},
        {"placement without event",
         [](MobileLife&, Mobile& m) { m.pNode = std::make_shared<PlaceNode>(std::make_shared<MetaActor>()); },
         "MB02: No event for \"RatActor\".", false},
        {"no isometric actor type", [](MobileLife& f, Mobile&) { f.kind->vatname = "Missing"; }, "", true},
    };
    for (const auto& c : cases) {
        // Clears the previous row's error, so that the size of 1 and index 0 below speak of this
        // row.
        IsoErrors::reset();
        auto keep = MapNode::state().currentMap;
        auto m = placed();
        c.arrange(*this, *m);
        m->enable();
        // The current map is shared state. It is put back before the ASSERT, which leaves the test
        // on failure and would otherwise skip this.
        MapNode::state().currentMap = keep;
        ASSERT_EQ(IsoErrors::state().errorStrings.size(), 1u) << c.what;
        if (!c.error.empty()) {
            EXPECT_EQ(IsoErrors::state().errorStrings[0], c.error) << c.what;
        }
        EXPECT_EQ(codes()[0] == "MB04", c.actor) << c.what;
        EXPECT_EQ(bool(m->actor), c.actor) << c.what;
        EXPECT_FALSE(m->vactor) << c.what;
        // Two rows change `kind` itself, which all rows share, so the template and type name are
        // restored for the next one.
        kind->template_ = std::make_shared<ActorType>(30, 0, "RatActor", 0, -1, ActorType::BehaviorValues{},
                                                      b2BodyDef{}, 1, false, true, false);
        kind->vatname = "RatVat";
    }
    // The errors are reset at the top of each round, so this is the last row's message; that row
    // has to stay last. The middle of the text is left unchecked.
    EXPECT_NE(IsoErrors::state().errorStrings[0].find(") vat not found."), std::string::npos);
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(IsoErrors::state().errorStrings[0].rfind("MB04: Could not makeVActor (", 0), 0u);
}

TEST_F(MobileLife, AnUnknownBrainIsReportedOnceAndRetriedSilently) {
    kind->AIHandler = "aipawn";
    auto m = placed();
    m->enable();
    for (int i = 0; i < 5; ++i) m->update();
    // Five updates without a brain give one MB12 and one MB09, in that order; the later failures
    // add nothing.
    EXPECT_EQ(codes(), (std::vector<std::string>{"MB12", "MB09"}));
    EXPECT_EQ(IsoErrors::state().errorStrings[0], "MB12: Mobile Rat no such AI Handler \"aipawn\"");
    EXPECT_EQ(IsoErrors::state().errorStrings[1], "MB09: No brain. Rat");
    EXPECT_FALSE(m->brain);

    // A second mobile of the kind says it once more for itself.
    auto other = placed(3, 3, 0);
    other->enable();
    other->update();
    // The errors were not reset, so these are the first mobile's two and two more from the other's
    // single update. Saying it once is tracked for each mobile, not for the type.
    EXPECT_EQ(codes().size(), 4u);
}

TEST_F(MobileLife, AMobileThatDidNotWalkIsBraked) {
    struct Case {
        double vx, vy;
        bool walked;
        double expectVx;
    };
    const Case cases[] = {
        {0.2, 0.0, false, 0.0},        // slow: stopped outright
        {0.3, 0.4, false, 0.3 * 0.7},  // speed 0.5: slowed
        {0.3, 0.4, true, 0.3},         // a walking step ran: not braked
    };
    for (const auto& c : cases) {
        auto m = placed();
        m->enable();
        m->vactor->movable = false;  // the velocity stays for the test to read
        m->vactor->vx = c.vx;
        m->vactor->vy = c.vy;
        // Set by hand in place of a real walking step.
        m->in_moving_state_temp = c.walked;
        m->update();
        EXPECT_DOUBLE_EQ(m->vactor->vx, c.expectVx) << c.vx << "," << c.vy << " walked " << c.walked;
        // update() passes the temporary flag on to in_moving_state and clears it, so one walking
        // step holds off the brake for one update; the next update brakes unless another step has
        // set the flag again.
        EXPECT_EQ(m->in_moving_state, c.walked);
        EXPECT_FALSE(m->in_moving_state_temp);
    }
}

TEST_F(MobileLife, SpecialsByName) {
    auto m = placed();
    auto a = std::make_shared<MapSpecial>(), b = std::make_shared<MapSpecial>(), b2 = std::make_shared<MapSpecial>();
    a->name = "sensor";
    b->name = "spikes";
    b2->name = "spikes";
    m->mapSpecials = {a, b, b2};
    // With two specials of the same name, the one earlier in the list is returned.
    EXPECT_EQ(m->getSpecialByName("spikes"), b);
    EXPECT_EQ(m->getSpecialByName("fbwall"), nullptr);
}

// The character data is filled from the type: every strike and stun value, the level in all five
// attributes, and the type's points as both current and maximum.
TEST_F(MobileLife, TheTypesValuesFillTheCharacterData) {
    // All fourteen values set here differ from one another, so a field filled from the wrong
    // source shows up as a mismatch.
    kind->level = 4;
    kind->maxHP = 30;
    kind->maxEN = 12;
    kind->armor = -3;
    kind->strikeMean = 5;
    kind->strikeCriticalStd = 2;
    kind->strikeMissStd = 1;
    kind->strikeDmgVsArmor = -2;
    kind->strikeTime = 0.75;
    kind->strikeAnimationTime = 0.5;
    kind->strikeDelay = 0.25;
    kind->strikeWarmup = 1.5;
    kind->strikeMoves = 3;
    kind->stunResist = 6.5;
    const auto& cd = *Mobile::create(kind, false)->charData;
    EXPECT_EQ(cd.level, 4);
    for (auto stat : {cd.stat_str, cd.stat_int, cd.stat_wis, cd.stat_dex, cd.stat_con}) EXPECT_EQ(stat, 4);
    EXPECT_EQ(cd.hp, 30);
    EXPECT_EQ(cd.max_hp, 30);
    EXPECT_EQ(cd.en, 12);
    EXPECT_EQ(cd.max_en, 12);
    EXPECT_EQ(cd.armor, -3);
    EXPECT_EQ(cd.strikeMean, 5);
    EXPECT_EQ(cd.strikeCriticalStd, 2);
    EXPECT_EQ(cd.strikeMissStd, 1);
    EXPECT_EQ(cd.strikeDmgVsArmor, -2);
    EXPECT_EQ(cd.strikeTime, 0.75);
    EXPECT_EQ(cd.strikeAnimationTime, 0.5);
    EXPECT_EQ(cd.strikeDelay, 0.25);
    EXPECT_EQ(cd.strikeWarmup, 1.5);
    EXPECT_EQ(cd.strikeMoves, 3);
    EXPECT_EQ(cd.stunResist, 6.5);
    // These last two are not set on the type above. The interval of 25 is what
    // MovePointsComeBackEveryRefreshInterval counts on.
    EXPECT_EQ(cd.en_refresh, 25);
    EXPECT_EQ(cd.stunTimer, 0);
}

// Every 25th step a mobile below its maximum gains one move point, whether enabled or not.
TEST_F(MobileLife, MovePointsComeBackEveryRefreshInterval) {
    auto m = placed();
    auto& cd = *m->charData;
    cd.en = 18;
    std::vector<std::int32_t> gainedAt;
    // Eighty steps run past step 75, where a third point would come if the maximum did not stop
    // it: 18 becomes 19 at step 25 and 20 at step 50.
    for (int step = 1; step <= 80; ++step) {
        const auto before = cd.en;
        m->update();
        if (cd.en != before) gainedAt.push_back(m->ticks);
    }
    EXPECT_EQ(gainedAt, (std::vector<std::int32_t>{25, 50}));  // the second reaches the maximum
    EXPECT_EQ(cd.en, cd.max_en);
}

// A brain that counts its thoughts.
class CountingBrain : public AIHandler {
public:
    using AIHandler::AIHandler;
    int thoughts = 0;
    // Ignores the task, so the count tells how often update() let the brain think, whatever is
    // queued.
    void do_thought(std::shared_ptr<AITask>) override { ++thoughts; }
    void initialize() override {}
};

TEST_F(MobileLife, AStunnedMobilesBrainRestsOneStepPerCount) {
    auto m = placed();
    m->enable();
    auto brain = std::make_shared<CountingBrain>(m);
    // Put in place before the first update, which would otherwise make a brain from `kind`;
    // update() keeps one that is already there.
    m->brain = brain;
    m->charData->stunTimer = 3;
    // The stun goes 3, 2, 1, 0 over these updates. The one that brings it to 0 still rests the
    // brain, so the first thought comes with the fourth update.
    for (int i = 0; i < 3; ++i) m->update();
    EXPECT_EQ(brain->thoughts, 0);
    EXPECT_EQ(m->charData->stunTimer, 0);
    m->update();
    EXPECT_EQ(brain->thoughts, 1);
}

}  // namespace
