// The spike trap: its settings from the "spikes" special, the four states driven by raise and
// lower commands and by timers in whole milliseconds, timers of an older command that do nothing,
// the automatic lower, and the player watch's strict edge.
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/character/AISpikeTrap.h"
#include "isometric/character/AITask.h"
#include "isometric/character/Mobile.h"
#include "isometric/character/MobileIndexData.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/MapSpecial.h"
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

// T scales the player watch's edge along x and D the one along z, so the cases follow the
// fixture's sizes.
constexpr int T = isotest::IsoMapFixture::TS;
constexpr int D = isotest::IsoMapFixture::TD;

// The constructor prepares only the kind. Each test calls make itself, because the special must be
// on the mobile before its first update creates the brain.
struct SpikeTrap : ::testing::Test {
    SpikeTrap() {
        com::quorbel::Engine::state().NO_PHYSICS = true;
        World::initialize();
        kind->name = "Spikes";
        kind->template_ = std::make_shared<ActorType>(30, 0, "SpikesActor", 0, -1, ActorType::BehaviorValues{},
                                                      b2BodyDef{}, 1, false, true, false);
        kind->vatname = "SpikesVat";
        kind->AIHandler = "AISpikeTrap";
        kind->states = {"raising", "raised", "lowering"};
        // 1.0625 s is 1062.5 ms, so the half millisecond shows that timers use whole ones. The
        // lowering takes 500 ms.
        kind->raisingTime = 1.0625;
        kind->loweringTime = 0.5;
        auto vat = isotest::IsoMapFixture::type(0, 1, "SpikesVat");
        vat->npc = true;
        ResourceHandler::state().vActorTypes.push_back(vat);
    }
    ~SpikeTrap() override {
        // The trap is null if a test ends before calling make.
        if (trap) trap->disable();
    }
    // A trap with a "spikes" special of these parameters (none: no special), its brain made.
    void make(std::optional<platform::core::DynamicArray> parameters) {
        trap = Mobile::create(kind, true);
        if (parameters) {
            auto special = std::make_shared<MapSpecial>();
            special->name = "spikes";
            special->parameters = *parameters;
            trap->mapSpecials.push_back(special);
        }
        trap->putInMap(fix.map, 2, 2, 0);
        trap->enable();
        trap->update();
        brain = std::dynamic_pointer_cast<AISpikeTrap>(trap->brain);
        // A fatal assertion needs a void function, and it leaves only make, not the test that
        // called it.
        ASSERT_TRUE(brain);
        trap->vactor->gx = trap->vactor->gy = 80;
    }
    // Timers run on the engine's clock, not on trap->update(). Time moves in steps of 10 ms, so a
    // count that is not a multiple of 10 is rounded up.
    void steps(int ms) {
        for (int t = 0; t < ms; t += 10) fix.bare.engine->update(10);
    }
    std::string state() const { return trap->vactor->getStateName(); }

    isotest::IsoMapFixture fix;
    std::shared_ptr<MobileIndexData> kind = std::make_shared<MobileIndexData>();
    std::shared_ptr<Mobile> trap;
    std::shared_ptr<AISpikeTrap> brain;
};

TEST_F(SpikeTrap, SettingsComeFromTheSpikesSpecial) {
    // The parameters are, in order, the raise command, the lower command and the seconds until the
    // automatic lower. "playernear" in first place turns on the player watch.
    make(platform::core::DynamicArray{Dynamic("playernear"), Dynamic("down"), Dynamic(2)});
    EXPECT_EQ(brain->progIdentifier(), "spiketrap");
    EXPECT_TRUE(brain->watchForPlayer);
    EXPECT_EQ(brain->lowerFlag, "down");
    EXPECT_EQ(brain->auto_lower_time, 2);
    ASSERT_TRUE(brain->raiseTask && brain->lowerTask);
    EXPECT_EQ(brain->raiseTask->scorePriority(), 100);
}

TEST_F(SpikeTrap, WithoutASpecialItKeepsItsDefaults) {
    make(std::nullopt);
    EXPECT_FALSE(brain->watchForPlayer);
    EXPECT_EQ(brain->raiseFlag, "");
    // The command tasks are built even when no special configures them.
    EXPECT_TRUE(brain->lowerTask);
    brain->hear("up", 0, Dynamic());
    EXPECT_EQ(state(), "idle");
}

TEST_F(SpikeTrap, RaisedAfterTheRaisingTimeInWholeMilliseconds) {
    make(platform::core::DynamicArray{Dynamic("up"), Dynamic("down"), Dynamic(0)});
    brain->hear("up", 0, Dynamic());
    EXPECT_EQ(state(), "raising");
    // 1060 ms falls short of 1062, so the change first shows at the next step, 1070.
    steps(1060);
    EXPECT_EQ(state(), "raising");  // 1.0625 s: 1062 ms
    steps(10);
    EXPECT_EQ(state(), "raised");
    brain->hear("up", 0, Dynamic());  // raised: nothing
    EXPECT_EQ(state(), "raised");
    // An automatic lower time of 0 means none, so the trap stays up until it is told to go down.
    steps(3000);
    EXPECT_EQ(state(), "raised");  // no automatic lower
    brain->hear("down", 0, Dynamic());
    EXPECT_EQ(state(), "lowering");
    // The fiftieth step lands exactly on 500 ms, and a timer fires when its time is reached, not
    // only once it is passed.
    steps(500);
    EXPECT_EQ(state(), "idle");
    brain->hear("down", 0, Dynamic());  // idle: nothing
    EXPECT_EQ(state(), "idle");
}

TEST_F(SpikeTrap, ATimerOfAnOlderCommandDoesNothing) {
    make(platform::core::DynamicArray{Dynamic("up"), Dynamic("down"), Dynamic(0)});
    // Lowered during "raising": the raise's "raised" timer must not lift it mid-lowering.
    brain->hear("up", 0, Dynamic());
    steps(200);
    brain->hear("down", 0, Dynamic());
    EXPECT_EQ(state(), "lowering");
    std::vector<std::string> seen;
    // The older raise has 862 ms left here, while the lowering ends after 500. A timer still in
    // force would therefore add "raised" after "idle", and 1500 ms is long enough to see it.
    for (int t = 0; t < 1500; t += 10) {
        steps(10);
        // Only changes are recorded, so the list is the sequence of states without their lengths.
        if (seen.empty() || seen.back() != state()) seen.push_back(state());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"lowering", "idle"}));

    // Raised again during "lowering": the lower's "idle" timer must not drop it mid-rise.
    brain->hear("up", 0, Dynamic());
    // 1100 ms is past the 1062 needed, so the second lower starts from a fully raised trap.
    steps(1100);
    brain->hear("down", 0, Dynamic());
    steps(100);
    brain->hear("up", 0, Dynamic());
    seen.clear();
    // The older lower has 400 ms left and the new raise needs 1062. A stale timer would show as
    // "idle" between the two expected states.
    for (int t = 0; t < 1500; t += 10) {
        steps(10);
        if (seen.empty() || seen.back() != state()) seen.push_back(state());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"raising", "raised"}));
}

TEST_F(SpikeTrap, TheAutomaticLowerCountsFromTheStartOfTheRaise) {
    make(platform::core::DynamicArray{Dynamic("up"), Dynamic("down"), Dynamic(2)});
    brain->hear("up", 0, Dynamic());
    // The limit is 2000 ms after the command. Counted from the end of the raise it would be 3062,
    // and the trap would still be up at 2010.
    steps(1990);
    EXPECT_EQ(state(), "raised");
    steps(20);
    trap->update();  // the lower command is thought at once; the update is harmless
    EXPECT_EQ(state(), "lowering");
}

TEST_F(SpikeTrap, ThePlayerWatchRaisesAnIdleTrapWithinTheStrictEdge) {
    make(platform::core::DynamicArray{Dynamic("playernear"), Dynamic("down"), Dynamic(0)});
    struct Case {
        double dx, dz;
        bool raises;
    };
    // The two edges differ: exactly 0.375 * T along x is already outside, while exactly 0.375 * D
    // along z is still inside. 0.375 is exact in binary, so no rounding blurs the edge cases.
    const Case cases[] = {{0.375 * T - 0.01, 0, true}, {0.375 * T, 0, false}, {0, 0.375 * D, true}, {0, 0.375 * D + 0.01, false}};
    for (const auto& c : cases) {
        // The watch raises only an idle trap, so a "raising" left by the previous case would spoil
        // the next.
        trap->vactor->forceState("idle", 0, true);
        auto p = fix.spawn(80 + c.dx, 80, c.dz, isotest::IsoMapFixture::type(0, 1, "P"));
        // The position is written again after the spawn because differences of 0.01 decide the
        // result.
        p->gx = 80 + c.dx;
        p->gy = 80;
        p->gz = c.dz;
        fix.map->player = p;
        // Runs one pass of the watch directly. The raise takes effect within the call, so the
        // state can be read straight after it.
        brain->standardInternal();
        EXPECT_EQ(state() == "raising", c.raises) << c.dx << "," << c.dz;
    }
}

}  // namespace
