// A warm world step of a busy map (50 mobiles thinking, 20 projectiles, 4 fire-ball walls firing)
// allocates no more than the same step with every brain stopped, and reports nothing: the brains'
// scans, sorts and sight lines run out of what they kept. Each side is counted over steady steps
// after a warm-up, the projectiles topped up outside the count (a new projectile is a new actor).
#include "../../support/AllocCounter.h"
#include "CharWorldScene.h"

#include "isometric/core/IsoErrors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using orvint::test::AllocCounter;

constexpr int WARM_STEPS = 300;
constexpr int COUNTED_STEPS = 20;

std::int64_t allocationsOfSteps(chartest::CharWorldScene& scene, bool thinking) {
    scene.thinking(thinking);
    for (int i = 0; i < WARM_STEPS; ++i) {
        scene.step();
        scene.topUpProjectiles();
    }
    std::int64_t total = 0;
    for (int i = 0; i < COUNTED_STEPS; ++i) {
        {
            AllocCounter counter;
            scene.worldUpdate();
            total += std::int64_t(counter.count());
        }
        scene.timers();
        scene.topUpProjectiles();
    }
    return total;
}

// Off until a brain that hears a shout reuses its tasks: a thinking step of this map makes about 50
// blocks (1006 in 20 steps against 78 with every brain stopped), nearly all of them the "goto"
// task, its scoring callable and its point that each of the 30 pawns makes on hearing a camera's
// "playerAt" (AIPawn.hear, newTask, contemplate).
TEST(CharWorldStepAlloc, DISABLED_AWarmStepOfThinkingMobilesAllocatesNoMoreThanOneWithoutThinking) {
    std::int64_t baseline = 0;
    {
        chartest::CharWorldScene scene;
        baseline = allocationsOfSteps(scene, false);
    }
    chartest::CharWorldScene scene;
    const std::int64_t thinking = allocationsOfSteps(scene, true);
    EXPECT_EQ(scene.mobiles.size(), 50u);
    std::string reports;
    for (const auto& e : IsoErrors::state().errorStrings) reports += "\n  " + e;
    EXPECT_TRUE(reports.empty()) << reports;
    EXPECT_LE(thinking, baseline) << "allocations in " << COUNTED_STEPS << " steady steps, against " << baseline
                                  << " without thinking";
}

}  // namespace
