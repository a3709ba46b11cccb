// The sector draw stack's frame update as the walls meet it: nothing unless the camera shows its
// sector, the lights flag recasting (and the actor shadows in the same frame), a carried light
// asking again, redraws of the walls that are not current; and showing and hiding its layers.
#include "IsoWallFixture.h"

#include "isometric/LayerDrawStack.h"
#include "isometric/SectorDrawStack.h"
#include "isometric/VActor.h"
#include "isometric/VCamera.h"

#include <gtest/gtest.h>

namespace {

using isotest::WallWorld;

// A visible floor wall of light model 17 with one face, its sources composed, under a light.
struct Frame : ::testing::Test {
    Frame() {
        auto tp = WallWorld::tilePlane(17, {WallWorld::bitmap(32, 32, 0xFF808080u), WallWorld::bitmap(32, 32, 0xFFFFFFFFu)});
        floor = w.wall({w.plane(w.cell(0, 0, 0), {{{32, 32, 0}, {64, 32, 0}, {64, 64, 0}, {32, 64, 0}}}, tp)}, {0, 0, 1});
        floor->nodeType = VGraphNode::NODE_TYPE_FLOOR;
        floor->setVertices();
        w.sector->renderer->makeVisibleWalls();
        w.sector->renderer->constructWallFaces();
        auto l = std::make_shared<VLight>(48, 48, 40);
        w.sector->myLights.push_back(l);
        stack = std::make_shared<SectorDrawStack>(w.sector);
        w.sector->renderer->myDrawStack = stack;
        stack->makeLayers(2);
        VCamera::state().currentSector = w.sector;
    }
    ~Frame() override { w.sector->population.clear(); }
    WallWorld w;
    std::shared_ptr<Wall> floor;
    std::shared_ptr<SectorDrawStack> stack;
};

TEST_F(Frame, NothingHappensUnlessTheCameraShowsTheSector) {
    VCamera::state().currentSector = nullptr;
    stack->updateLightsFlag();
    stack->castActorShadowsFlag();
    stack->update();
    EXPECT_TRUE(stack->lights_need_updating);
    EXPECT_TRUE(stack->actor_shadows_need_casting);
    EXPECT_FALSE(floor->isCurrent);
    EXPECT_EQ(floor->wallFaces->front()->image_light, nullptr);
}

TEST_F(Frame, LightsFlagRecastsCastsTheActorShadowsAndRedraws) {
    stack->updateLightsFlag();
    stack->update();
    EXPECT_FALSE(stack->lights_need_updating);
    EXPECT_FALSE(stack->actor_shadows_need_casting);
    EXPECT_EQ(floor->illuminatedBy.size(), 1u);
    EXPECT_TRUE(floor->actor_shadows);  // the pass ran in the same frame
    EXPECT_TRUE(floor->isCurrent);
    ASSERT_NE(floor->wallFaces->front()->image_light, nullptr);

    // Current walls cost nothing: the lit image stays as it is.
    auto img = floor->wallFaces->front()->image_light;
    const auto version = img->getVersion();
    floor->isCurrent = true;
    floor->nodeType = VGraphNode::NODE_TYPE_WALL;
    floor->actor_shadows = false;
    stack->update();
    EXPECT_EQ(img->getVersion(), version);
}

TEST_F(Frame, ACarriedLightAsksForTheNextRecast) {
    auto actor = std::make_shared<VActor>(nullptr, nullptr, nullptr, nullptr);
    actor->gx = 40, actor->gy = 40, actor->gz = 20;
    actor->sector = w.sector;
    actor->light = std::make_shared<VLight>();
    w.sector->population.push_back(actor);
    stack->updateLightsFlag();
    stack->update();
    EXPECT_EQ(floor->illuminatedBy.size(), 2u);
    EXPECT_TRUE(stack->lights_need_updating);
}

TEST_F(Frame, ShownWhileTheCameraIsThere) {
    stack->hideMe();
    EXPECT_FALSE(stack->shown);
    for (const auto& l : stack->layers) EXPECT_FALSE(l->getVisible());
    stack->showMe();
    EXPECT_TRUE(stack->shown);
    for (const auto& l : stack->layers) EXPECT_TRUE(l->getVisible());
}

}  // namespace
