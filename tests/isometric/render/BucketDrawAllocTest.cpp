// A steady drawn frame of the bucket road allocates nothing once the scene is up: the pieces'
// images, the raw fills, the crate's faded overlays and the refiling of the moving crate all
// reuse what the first frames made.
#include "../../support/AllocCounter.h"
#include "../../support/BucketScene.h"
#include "isometric/core/IsoErrors.h"

#include <gtest/gtest.h>

using orvint::test::AllocCounter;

TEST(BucketDrawAlloc, SteadyFramesOfALitRoomAllocateNothing) {
    testsupport::BucketScene scene;
    for (int n = 0; n < 3; ++n) scene.frame();
    const auto& s = DrawStack::state();
    EXPECT_FALSE(scene.crate->lightUpdateFlag) << "the first frame lit the crate";
    EXPECT_EQ(s.population, 101) << "64 floor tiles, 32 wall pieces, the crate, 4 lamps";
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
    const auto fades = s.fades.size();
    EXPECT_GT(fades, 0u) << "the crate's overlays are faded copies";
    {
        AllocCounter counter;
        for (int n = 0; n < 10; ++n) scene.frame();
        EXPECT_EQ(counter.count(), 0) << "allocations in 10 steady frames";
    }
    EXPECT_EQ(s.fades.size(), fades);
    EXPECT_EQ(s.population, 101);
}
