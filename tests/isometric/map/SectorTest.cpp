// The sector's wall lighting: every wall takes part in list order, and the actor-shadow pass
// clears its actors' recast marks.
#include "../light/IsoWallFixture.h"

#include "isometric/actor/VActor.h"

#include <gtest/gtest.h>

namespace {

using isotest::WallWorld;

// Two floor tiles lie side by side, spanning x 32 to 64 and 64 to 96, with the light at (48, 48,
// 40) above the first. Both must be lit, so the pass cannot stop at the nearest wall.
TEST(SectorLighting, EveryWallCastsAndTheActorPassClearsTheActorsMarks) {
    WallWorld w;
    auto light = std::make_shared<VLight>(48, 48, 40);
    w.sector->myLights.push_back(light);
    std::vector<std::shared_ptr<Wall>> floors;
    for (int c = 0; c < 2; ++c) {
        const double x = 32 + 32.0 * c;
        auto f = w.wall({w.plane(w.cell(0, c, 0), {{{x, 32, 0}, {x + 32, 32, 0}, {x + 32, 64, 0}, {x, 64, 0}}}, nullptr)},
                        {0, 0, 1});
        f->visible = true;
        f->nodeType = VGraphNode::NODE_TYPE_FLOOR;
        floors.push_back(f);
    }
    w.sector->castShadows();
    for (const auto& f : floors) EXPECT_EQ(f->illuminatedBy.size(), 1u);
    // The marks are set by hand so that the recast has something to clear on every floor.
    for (const auto& f : floors) f->isCurrent = true;
    w.sector->reCastShadows();
    for (const auto& f : floors) EXPECT_FALSE(f->isCurrent);

    auto actor = std::make_shared<VActor>(nullptr, nullptr, nullptr, nullptr);
    // Set beforehand for the same reason: the actor pass must reset it, and it also flags both
    // floors as having actor shadows.
    actor->recastMe = true;
    w.sector->population.push_back(actor);
    w.sector->castActorShadows();
    EXPECT_FALSE(actor->recastMe);
    for (const auto& f : floors) EXPECT_TRUE(f->actor_shadows);
    w.sector->population.clear();
}

}  // namespace
