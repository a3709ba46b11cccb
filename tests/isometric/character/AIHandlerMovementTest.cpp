// A brain's movement over a map of two sectors joined by one doorway cell: paths inside a sector
// and through the doorway to a goal in the other, followed by huntCheck step by step; stale sector
// steps of an earlier journey forgotten by a new path; the arrival tests; the choice of strike.
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/AIHandler.h"
#include "isometric/character/AITask.h"
#include "isometric/character/CharacterData.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/MobileIndexData.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/Doorway.h"
#include "isometric/nav/GAStep.h"
#include "isometric/nav/GenNode.h"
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

// T is the edge of a cell in map units, 32 here, so (c + 0.5) * T is the middle of column c: 0.5 *
// T = 16 and 2.5 * T = 80.
constexpr int T = isotest::IsoMapFixture::TS;

// The base do_thought and thoughtHandler each report an error code. Empty bodies keep the error
// list clean for the tests that expect it to be empty, and they leave queued tasks in the queue to
// be counted.
class QuietBrain : public AIHandler {
public:
    using AIHandler::AIHandler;
    void do_thought(std::shared_ptr<AITask>) override {}
    void thoughtHandler(std::shared_ptr<AITask>) override {}
};

// Builds the map from the bottom up: cells into sectors, paths inside the sectors, doorways, then
// the graph between sectors. Only then does it make a mobile with a brain, standing in cell (2,
// 0). The tests call the brain's movement methods directly instead of running the world.
struct Movement : ::testing::Test {
    Movement() {
        com::quorbel::Engine::state().NO_PHYSICS = true;
        World::initialize();
        // Sector 1: columns 0-2, sector 2: columns 3-5; the doorway is cell (2, 2) of sector 1.
        for (int r = 0; r < 6; ++r) {
            // The fixture counts sectors from 0, so sector(0) is the "sector 1" of the comment
            // above.
            for (int c = 0; c < 6; ++c) fix.sector(c < 3 ? 0 : 1)->myNodes.push_back(fix.cell(r, c, 0));
        }
        fix.map->buildInSectorGraph();
        // Each direction has its own doorway, held by the sector it leaves. This one sits in
        // column 2 and leads right, while its partner sits in column 3 and leads back. The min and
        // max bounds include their ends, so equal values mean a single cell.
        auto d = std::make_shared<Doorway>(fix.sector(0), fix.sector(1));
        d->min_row = d->max_row = 2;
        d->min_col = d->max_col = 2;
        d->min_lvl = d->max_lvl = 0;
        fix.sector(0)->doorways.push_back(d);
        auto back = std::make_shared<Doorway>(fix.sector(1), fix.sector(0));
        back->min_row = back->max_row = 2;
        back->min_col = back->max_col = 3;
        back->min_lvl = back->max_lvl = 0;
        fix.sector(1)->doorways.push_back(back);
        // Both doorway lists are filled before the sector graph is built and linked. Nothing in
        // the fixture rebuilds them later, so a test that adds a doorway must repeat these calls
        // itself.
        fix.map->buildSectorGraph();
        fix.sector(0)->linkDoorways();
        fix.sector(1)->linkDoorways();

        kind->name = "Grunt";
        kind->template_ = std::make_shared<ActorType>(30, 0, "GruntActor", 0, -1, ActorType::BehaviorValues{},
                                                      b2BodyDef{}, 1, false, true, false);
        kind->vatname = "GruntVat";
        kind->states = {"walk", "attack", "damage"};
        auto vat = isotest::IsoMapFixture::type(0, 1, "GruntVat");
        vat->npc = true;
        // Registered before Mobile::create runs, under the same name that kind->vatname holds.
        ResourceHandler::state().vActorTypes.push_back(vat);
        mob = Mobile::create(kind, true);
        mob->putInMap(fix.map, 2, 0, 0);
        mob->enable();
        brain = std::make_shared<QuietBrain>(mob);
        mob->brain = brain;
        // Cell (2, 0) again, now as a point. putInMap takes row, column, level, but moveTo takes x
        // first, so the column comes before the row here.
        moveTo(0.5 * T, 2.5 * T);
        // huntCheck answers true at once when there is no current task, so without this one
        // follow() would stop after its first step.
        brain->currentTask = std::make_shared<AITask>(brain, "goto", 0, Dynamic(), Dynamic(), Dynamic(), Dynamic());
    }
    ~Movement() override { mob->disable(); }

    // Puts the mobile onto a point at once, re-homed in its cell and sector.
    void moveTo(double x, double y) {
        // The last position moves along with the current one, so the jump leaves no difference
        // between the two when positionUpdate runs.
        mob->vactor->gx = mob->vactor->last_gx = x;
        mob->vactor->gy = mob->vactor->last_gy = y;
        mob->vactor->positionUpdate();
    }
    // Walks the path as huntCheck hands it out: each target reached at once. The cells visited.
    std::vector<std::pair<int, int>> follow(int limit = 20) {
        std::vector<std::pair<int, int>> cells;
        // The limit ends the walk even if huntCheck never reports arrival, so a broken path gives
        // a failed check instead of a hang.
        for (int i = 0; i < limit; ++i) {
            const double x = brain->memory.get("target_gx").numberOrZero(), y = brain->memory.get("target_gy").numberOrZero();
            moveTo(x, y);
            // Stored as (row, column), so y goes first: x = 144, y = 80 becomes (2, 4). The cell
            // is noted before huntCheck is asked, which is why the goal itself is the last entry.
            cells.emplace_back(int(y) / T, int(x) / T);
            if (brain->huntCheck()) break;
        }
        return cells;
    }

    // Declared first, so the map is built before the mobile and the brain and outlives the
    // fixture's pointers to them.
    isotest::IsoMapFixture fix{6, 6, 3, {3}};
    std::shared_ptr<MobileIndexData> kind = std::make_shared<MobileIndexData>();
    std::shared_ptr<Mobile> mob;
    std::shared_ptr<QuietBrain> brain;
};

TEST_F(Movement, APathToTheOwnCellFailsAndRemembersNothing) {
    // The goal is the cell the mobile already stands in. The failure must leave neither a path nor
    // a target that a later huntCheck could follow.
    EXPECT_FALSE(brain->setPathTo(0.5 * T, 2.5 * T, 0, nullptr));
    EXPECT_FALSE(brain->knows("stepPath"));
    EXPECT_FALSE(brain->knows("target_gx"));
}

TEST_F(Movement, ANeighbourInTheSectorIsOneWalkThenDone) {
    ASSERT_TRUE(brain->setPathTo(1.5 * T, 2.5 * T, 0, nullptr));
    // The only step has already become the target, so no further step is left on the path.
    EXPECT_EQ(brain->memory.get("stepPath").size(), 0u);
    EXPECT_EQ(brain->memory.get("target_gx").numberOrZero(), 1.5 * T);
    EXPECT_EQ(mob->vactor->getStateName(), "walk");
    EXPECT_FALSE(brain->huntCheck());  // not there yet
    moveTo(1.5 * T, 2.5 * T);
    EXPECT_TRUE(brain->huntCheck());
}

TEST_F(Movement, AGoalInTheNextSectorGoesThroughTheDoorwayAndOneCellBeyond) {
    ASSERT_TRUE(brain->setPathTo(4.5 * T, 2.5 * T, 0, nullptr));
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
    const auto cells = follow();
    // From column 0 the way must touch at least columns 2, 3 and 4 of row 2.
    ASSERT_GE(cells.size(), 3u);
    EXPECT_EQ(cells.back(), std::make_pair(2, 4));
    EXPECT_NE(std::find(cells.begin(), cells.end(), std::make_pair(2, 2)), cells.end());  // the doorway
    EXPECT_NE(std::find(cells.begin(), cells.end(), std::make_pair(2, 3)), cells.end());  // one beyond
    EXPECT_EQ(mob->sector.lock(), fix.sector(1));
    // The goal node kept for the leg inside a sector has to be gone once the journey is over.
    EXPECT_FALSE(brain->knows("inSectorGoalnode"));
}

TEST_F(Movement, ANewPathForgetsTheSectorStepsOfAnEarlierOne) {
    // A journey to the other sector, abandoned at once.
    ASSERT_TRUE(brain->setPathTo(4.5 * T, 2.5 * T, 0, nullptr));
    // Plants a step into the second sector, so the remembered sector path is certainly not empty.
    // If the next setPathTo kept it, the walk could be led through the doorway instead of ending
    // in (0, 0).
    brain->memory.get("sectorPath").push(Dynamic(std::make_shared<GAStep>(fix.sector(1)->sectorGraphNode, "", 1)));
    ASSERT_TRUE(brain->setPathTo(0.5 * T, 0.5 * T, 0, nullptr));
    const auto cells = follow();
    EXPECT_EQ(cells.back(), std::make_pair(0, 0));
    EXPECT_EQ(mob->sector.lock(), fix.sector(0));
    EXPECT_FALSE(brain->knows("sectorPath"));
}

TEST_F(Movement, HuntCheckAndArrivalTests) {
    brain->remember("stepPath", Dynamic::array({}));
    brain->currentTask = nullptr;
    EXPECT_TRUE(brain->huntCheck());  // no current task: done, whatever the path

    EXPECT_FALSE(brain->isAtTargetCoords());
    // The mobile stands at x = 16. A target at 16.9 still counts as reached, while one at 17, a
    // full unit away, does not.
    brain->remember("target_gx", Dynamic(0.5 * T + 0.9));
    brain->remember("target_gy", Dynamic(2.5 * T));
    EXPECT_TRUE(brain->isAtTargetCoords());
    brain->remember("target_gx", Dynamic(0.5 * T + 1));
    EXPECT_FALSE(brain->isAtTargetCoords());

    auto at = std::make_shared<AITask>(brain, "x", 0, Dynamic(), Dynamic(), Dynamic(),
                                       Dynamic::array({Dynamic(16.7), Dynamic(80.2)}));
    EXPECT_TRUE(brain->isAtTaskCoords(at));  // truncated to (16, 80)
    // A task without parameters names no point, so the answer is false, not an error.
    at->parameters = Dynamic();
    EXPECT_FALSE(brain->isAtTaskCoords(at));
}

TEST_F(Movement, OffTheMapOrWithoutACellThereIsNoPath) {
    // One goal lies left of the map and the other far past its 6 columns. Both are refused by the
    // return value alone, with no error code.
    EXPECT_FALSE(brain->setPathTo(-5, 10, 0, nullptr));
    EXPECT_FALSE(brain->setPathTo(40 * T, 10, 0, nullptr));
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
}

TEST_F(Movement, TheStrikeFollowsTheState) {
    mob->charData->en = 10;
    brain->remember("targetVA", Dynamic(mob->vactor));
    mob->vactor->forceState("dmg", 0, true);
    // A speed other than zero, so the check below can tell that the strike stopped the mobile. In
    // the "dmg" state the strike does that and leaves the state alone, while from "idle" it starts
    // the attack.
    mob->vactor->vx = 3;
    brain->strikePlayer();
    EXPECT_EQ(mob->vactor->getStateName(), "dmg");
    EXPECT_EQ(mob->vactor->vx, 0);
    mob->vactor->forceState("idle", 0, true);
    brain->strikePlayer();
    EXPECT_EQ(mob->vactor->getStateName(), "attack");
}

TEST_F(Movement, GoToOneElevenQueuesOneGotoTask) {
    brain->goToOneEleven();
    // The second call must add nothing, as an equal task already waits in the queue.
    brain->goToOneEleven();
    ASSERT_EQ(brain->queue.size(), 1u);
    EXPECT_EQ(brain->queue[0]->event, "goto");
    EXPECT_EQ(brain->queue[0]->original_delay, 100);
    // While its delay of 100 is still running, the task scores the fixed waiting value.
    EXPECT_EQ(brain->queue[0]->scorePriority(), AITask::WAITING_SCORE);
}

}  // namespace
