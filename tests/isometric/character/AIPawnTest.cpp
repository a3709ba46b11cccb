// The pawn brain: its idle scans, the "playerAt" shout and the "goto" with its permanent
// "hunt-scan", a goto's point truncated and walked to, the shooter's choice, and a pawn made by
// its mobile that scans, finds the player in contact and strikes.
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/AIPawn.h"
#include "isometric/character/AITask.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/MobileIndexData.h"
#include "isometric/character/Player.h"
#include "isometric/world/World.h"
#include "../map/IsoMapFixture.h"

#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using com::quorbel::models::actor::ActorType;
using platform::core::Dynamic;

namespace {

constexpr int T = isotest::IsoMapFixture::TS;

// The constructor runs one update so that each test starts with a live brain. That update may
// already have queued work, which is why tests that count tasks clear the queue first.
struct Pawn : ::testing::Test {
    Pawn() {
        com::quorbel::Engine::state().NO_PHYSICS = true;
        World::initialize();
        kind->name = "Grunt";
        kind->template_ = std::make_shared<ActorType>(30, 0, "GruntActor", 0, -1, ActorType::BehaviorValues{},
                                                      b2BodyDef{}, 1, false, true, false);
        kind->vatname = "GruntVat";
        kind->AIHandler = "AIPawn";
        kind->states = {"walk", "attack", "damage", "shoot"};
        kind->strikeMoves = 1;
        auto vat = isotest::IsoMapFixture::type(0, 1, "GruntVat");
        vat->npc = true;
        // This entry carries the same name as kind->vatname, so the two strings have to change
        // together.
        ResourceHandler::state().vActorTypes.push_back(vat);
        mob = Mobile::create(kind, true);
        mob->putInMap(fix.map, 2, 1, 0);
        mob->enable();
        mob->update();  // makes the brain
        // The cast gives null if the mobile made another kind of brain. A constructor cannot hold
        // a fatal assertion, so the first test checks the pointer instead.
        brain = std::dynamic_pointer_cast<AIPawn>(mob->brain);
        // The distances in the tests are measured from (80, 80): a player at x = 150 stands 70
        // pixels ahead.
        mob->vactor->gx = mob->vactor->gy = 80;
        mob->vactor->direction = 3;  // facing 0 degrees
    }
    ~Pawn() override {
        mob->disable();
        // The player state is shared and outlives the fixture, so the actor set by playerAt would
        // otherwise still be there for the next test.
        Player::state().vactor = nullptr;
    }
    // Registers the actor both as the map's player and in the shared player state. The returned
    // pointer lets a test move the player afterwards.
    std::shared_ptr<VActor> playerAt(double x, double y) {
        auto p = fix.spawn(x, y, 0, isotest::IsoMapFixture::type(0, 1, "P"));
        fix.map->player = p;
        Player::state().vactor = p;
        return p;
    }
    // Lists waiting tasks in queue order. A task that has become brain->currentTask is held
    // separately, so tests that care about it must look there too.
    std::vector<std::string> queued() const {
        std::vector<std::string> out;
        for (const auto& t : brain->queue) out.push_back(t->event);
        return out;
    }

    // Declared first and so destroyed last: the mobile and brain pointers below are released while
    // the map still exists.
    isotest::IsoMapFixture fix;
    std::shared_ptr<MobileIndexData> kind = std::make_shared<MobileIndexData>();
    std::shared_ptr<Mobile> mob;
    std::shared_ptr<AIPawn> brain;
};

TEST_F(Pawn, IdleScansOnlyOnTheCurrentMapAndOneAtATime) {
    ASSERT_TRUE(brain);
    EXPECT_EQ(brain->progIdentifier(), "pawn");
    brain->queue.clear();
    brain->do_thought(nullptr);
    ASSERT_EQ(queued(), (std::vector<std::string>{"scan"}));
    // The delay is checked as a range with both ends included, not as one fixed value.
    EXPECT_GE(brain->queue[0]->delay, 25);
    EXPECT_LE(brain->queue[0]->delay, 35);
    brain->do_thought(nullptr);  // the scan is not ready: still one
    EXPECT_EQ(queued().size(), 1u);

    brain->queue.clear();
    auto other = std::make_shared<MapNode>("Elsewhere");
    auto keep = MapNode::state().currentMap;
    // The pawn stays on the fixture's map while another becomes current. The old map is put back
    // before the check, so a failure cannot leave the wrong one in place.
    MapNode::state().currentMap = other;
    brain->do_thought(nullptr);
    MapNode::state().currentMap = keep;
    EXPECT_TRUE(queued().empty());
}

TEST_F(Pawn, PlayerAtSendsItThereAfterAPauseWithAPermanentHuntScan) {
    brain->queue.clear();
    // Two values are too few and a null has none, so neither shout queues anything.
    brain->hear("playerAt", 0, Dynamic::array({Dynamic(1), Dynamic(2)}));
    brain->hear("playerAt", 0, Dynamic());
    EXPECT_TRUE(queued().empty());
    // The fourth value is dropped: the queued task ends up with three parameters, without the 99.
    brain->hear("playerAt", 0, Dynamic::array({Dynamic(10), Dynamic(20), Dynamic(0), Dynamic(99)}));
    brain->hear("playerAt", 0, Dynamic::array({Dynamic(50), Dynamic(60), Dynamic(0)}));
    ASSERT_EQ(queued(), (std::vector<std::string>{"goto"}));
    const auto& go = brain->queue[0];
    EXPECT_EQ(go->parameters.size(), 3u);
    EXPECT_EQ(go->parameters.get(std::size_t(0)).numberOrZero(), 10);  // the first point is kept
    // Two countdown steps from a pause of 200 leave 198.
    EXPECT_EQ(go->delay, 198);  // each of the two thinks visited it once
    ASSERT_EQ(go->queue.size(), 1u);
    EXPECT_EQ(go->queue[0]->event, "hunt-scan");
    EXPECT_TRUE(go->queue[0]->permanent);
    // The original delay is what a permanent task is rearmed with, so it stays at 10 however far
    // the running delay has counted.
    EXPECT_EQ(go->queue[0]->original_delay, 10);
    // With 198 thoughts still to wait, the task gets the waiting score.
    EXPECT_EQ(go->scorePriority(), AITask::WAITING_SCORE);
}

TEST_F(Pawn, AGotoWalksStraightToItsTruncatedPointWhenThePlayerIsInView) {
    playerAt(150, 80);
    // 100.9 tells truncation from rounding, which would give 101. The handler is called directly,
    // so no queue or delay is involved.
    auto go = std::make_shared<AITask>(brain, "goto", 0, Dynamic(), Dynamic(), Dynamic(),
                                       Dynamic::array({Dynamic(100.9), Dynamic(40.2), Dynamic(0.0)}));
    brain->thoughtHandler(go);
    EXPECT_TRUE(brain->success);
    EXPECT_EQ(brain->memory.get("target_gx").numberOrZero(), 100);
    EXPECT_EQ(brain->memory.get("target_gy").numberOrZero(), 40);

    // Parameters too short: nothing at all.
    brain->forget("target_gx");
    // target_gx was forgotten just before, so finding it again could only be the work of this
    // call. Two values are one short of the three needed.
    go->parameters = Dynamic::array({Dynamic(1), Dynamic(2)});
    brain->thoughtHandler(go);
    EXPECT_FALSE(brain->success);
    EXPECT_FALSE(brain->knows("target_gx"));
}

TEST_F(Pawn, AShooterShootsWithinRangeAndChasesOtherwise) {
    auto target = playerAt(150, 80);
    brain->remember("targetVA", Dynamic(target));
    kind->shooter = true;
    // Despite its name this is the farthest distance for a shot. The pawn is at x = 80, so 240 is
    // exactly 160 away and still shoots, while 241 chases.
    kind->shootMinimumDistance = 5;  // 160 pixels
    struct Case {
        double probability, x;
        const char* expected;
    };
    // Probabilities of 1 and 0 take chance out of the choice, so each row has one possible
    // outcome.
    const Case cases[] = {{1, 150, "shoot"}, {1, 80 + 160, "shoot"}, {1, 80 + 161, "goto"}, {0, 150, "goto"}};
    for (const auto& c : cases) {
        brain->queue.clear();
        // A "goto" left current by the third case would otherwise let the fourth pass without
        // doing anything.
        brain->currentTask = nullptr;
        kind->shootProbability = c.probability;
        target->gx = c.x;
        brain->thoughtHandler(std::make_shared<AITask>(brain, "gotoPlayer", 0, Dynamic(), Dynamic(), Dynamic(), Dynamic()));
        // think has run the queue: a handled "shoot" or a "goto" current or queued.
        const bool shot = mob->vactor->getStateName() == "shoot";
        const bool going = (brain->currentTask && brain->currentTask->event == "goto") || queued() == std::vector<std::string>{"goto"};
        EXPECT_EQ(std::string(shot ? "shoot" : going ? "goto" : "?"), c.expected) << c.probability << " " << c.x;
        // Without the reset, "shoot" from the second case would still be read as the result of the
        // third.
        mob->vactor->forceState("idle", 0, true);
    }
}

TEST_F(Pawn, AScanFindsThePlayerInContactAndStrikes) {
    playerAt(90, 80);
    mob->charData->en = 5;
    brain->queue.clear();
    // An idle scan waits at most 35 thoughts, so 40 updates are enough for it to come due. The
    // loop stops at the strike, before the state can move on.
    for (int i = 0; i < 40 && mob->vactor->getStateName() != "attack"; ++i) mob->update();
    EXPECT_EQ(mob->vactor->getStateName(), "attack");
    // The scan stores its find under the same key that the shooter test fills by hand.
    EXPECT_TRUE(brain->knows("targetVA"));
}

// Both calls have to return normally; the only result checked is that success ends up false.
TEST_F(Pawn, UnknownEventsAndNullParentsAreSpokenNotFatal) {
    brain->thoughtHandler(std::make_shared<AITask>(brain, "dance", 0, Dynamic(), Dynamic(), Dynamic(), Dynamic()));
    brain->contemplate(nullptr, nullptr, Dynamic(), Dynamic(), Dynamic(), Dynamic());
    EXPECT_FALSE(brain->success);
}

}  // namespace
