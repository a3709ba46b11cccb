// The engine's logic step and drawing pass allocate nothing once the scene is up: 8 layers, 500
// update listeners and 500 running tweens, counted over steady frames after a warm-up.
#include "../support/AllocCounter.h"
#include "../support/EngineStepScene.h"

#include <gtest/gtest.h>

using orvint::test::AllocCounter;

TEST(EngineStepAllocTest, StepAndDrawOfABusySceneAllocateNothing) {
    testsupport::EngineStepScene scene(500, 500);
    for (int n = 0; n < 5; ++n) scene.frame();
    AllocCounter counter;
    for (int n = 0; n < 10; ++n) scene.frame();
    EXPECT_EQ(counter.count(), 0) << "allocations in 10 steady steps";
    EXPECT_DOUBLE_EQ(scene.sum, 15 * 500 * 10.0) << "every listener ran in every step";
}
