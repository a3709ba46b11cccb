// The sector camera: the projection of a sector's camera cell, the 22 glide positions, the frame
// by frame update handed to the engine's camera, the draw stacks swapped on a sector change, a
// glide restarted from the present position, an instant move ending a glide, and bad arguments.
#include "../actor/IsoActorFixture.h"
#include "../map/IsoMapFixture.h"
#include "../../support/TraceRecorder.h"

#include "com/quorbel/Engine.h"
#include "isometric/render/LayerDrawStack.h"
#include "isometric/render/MapDrawStack.h"
#include "isometric/render/VCamera.h"
#include "isometric/light/VLight.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using com::quorbel::Engine;

struct VCameraTest : ::testing::Test {
    // 20 rows, 4 levels, tiles of 32 and 16, no margins; two sectors, the second's camera cell
    // at (5, 3, 0).
    VCameraTest() {
        auto& e = Engine::state();
        e.limitCameraToScene = false;
        e.NO_PHYSICS = true;
        fx.bare.engine->loadCamera();
        OrvintIsometric::state().tileSize = 32;
        VCamera::resetStatics();
        fx.sector(1)->cameraX = 5;
        fx.sector(1)->cameraY = 3;
        fx.sector(1)->cameraZ = 0;
    }
    // Where the engine's camera actor was put last.
    double cameraX() const { return fx.bare.engine->camera->realX; }
    double cameraY() const { return fx.bare.engine->camera->realY; }
    bool shown(int sector) const {
        for (const auto& l : fx.drawStack(sector)->layers) {
            if (!l->getVisible()) return false;
        }
        return true;
    }
    // A glide of sx from 0 by dsx on a map that projects the origin to (0, 0) before offsets.
    void glideBy(int dsx) {
        fx.map->height = 0;
        fx.map->depth = 0;
        VCamera::setCameraPosition(0, 0, 0, dsx, -32, false);
    }

    isotest::IsoMapFixture fx{8, 20, 4, {4}};
    VCamera::State& cam = VCamera::state();
};

TEST_F(VCameraTest, ASectorsCameraCellProjectsWithTheTileDepthOffset) {
    VCamera::setCameraToSector(fx.sector(1), true);
    EXPECT_EQ(cam.gx, 160);
    EXPECT_EQ(cam.gy, 96);
    EXPECT_EQ(cam.gz, 0);
    EXPECT_EQ(cam.sx, 704);  // int(160 - 96 + 640)
    EXPECT_EQ(cam.sy, 240);  // int(64 + 128 - 0) + 32, plus 16
    EXPECT_EQ(cam.currentSector, fx.sector(1));
    EXPECT_EQ(MapDrawStack::state().currentSectorStack, fx.drawStack(1));
    // A jump: shown at the next update, once.
    EXPECT_TRUE(cam.updateCamera);
    EXPECT_FALSE(cam.movingCamera);
    VCamera::cameraUpdate();
    EXPECT_EQ(cameraX(), 704);
    EXPECT_EQ(cameraY(), 240);
    EXPECT_FALSE(cam.updateCamera);
}

TEST_F(VCameraTest, AGlideStoresTwentyTwoSquareRootEasedPositions) {
    const std::vector<std::int32_t> expected = {0,   45,  64,  79,  91,  102, 112, 121, 129, 137, 144,
                                                151, 158, 165, 171, 177, 183, 188, 194, 199, 204, 210};
    glideBy(210);
    EXPECT_EQ(cam.camera_xs, expected);
    EXPECT_EQ(cam.camera_ys, std::vector<std::int32_t>(22, 0));
    EXPECT_EQ(cam.sx, 210);  // the target, already
    EXPECT_TRUE(cam.movingCamera);
    EXPECT_EQ(cam.currentStep, 0);

    // Back to 0 and on to -210: the same values negated (truncation toward zero).
    cam.sx = 0;
    glideBy(-210);
    std::vector<std::int32_t> negated;
    for (auto v : expected) negated.push_back(-v);
    EXPECT_EQ(cam.camera_xs, negated);
}

TEST_F(VCameraTest, AGlidePlaysEntriesOneToTwentyOneThenTheEngineIsLeftAlone) {
    glideBy(210);
    for (int frame = 1; frame <= 21; ++frame) {
        VCamera::cameraUpdate();
        ASSERT_EQ(cameraX(), cam.camera_xs[std::size_t(frame)]) << frame;
        EXPECT_EQ(cam.movingCamera, frame < 21);
    }
    EXPECT_EQ(cameraX(), 210);
    EXPECT_FALSE(cam.updateCamera);
    // Idle: the engine's camera is not touched.
    fx.bare.engine->moveCamera(3, 4);
    VCamera::cameraUpdate();
    EXPECT_EQ(cameraX(), 3);
    EXPECT_EQ(cameraY(), 4);
}

TEST_F(VCameraTest, ChangingSectorSwapsTheDrawStackShown) {
    VCamera::setCameraToSector(fx.sector(0), true);
    VCamera::setCameraToSector(fx.sector(1), false);
    EXPECT_FALSE(shown(0));
    EXPECT_TRUE(shown(1));
    EXPECT_EQ(MapDrawStack::state().currentSectorStack, fx.drawStack(1));
}

TEST_F(VCameraTest, TheSameSectorIsShownAgainAndAGlidePlaysInPlace) {
    VCamera::setCameraToSector(fx.sector(1), true);
    VCamera::cameraUpdate();
    VCamera::setCameraToSector(fx.sector(1), false);
    EXPECT_TRUE(shown(1));
    EXPECT_EQ(cam.camera_xs, std::vector<std::int32_t>(22, 704));
    int frames = 0;
    while (cam.updateCamera) {
        VCamera::cameraUpdate();
        ++frames;
        EXPECT_EQ(cameraX(), 704);
        EXPECT_EQ(cameraY(), 240);
    }
    EXPECT_EQ(frames, 21);
}

TEST_F(VCameraTest, ANewGlideStartsFromThePresentPosition) {
    glideBy(210);
    for (int i = 0; i < 5; ++i) VCamera::cameraUpdate();
    EXPECT_EQ(cam.sx, 102);
    VCamera::setCameraPosition(0, 0, 0, 0, -32, false);
    EXPECT_EQ(cam.camera_xs.front(), 102);
    EXPECT_EQ(cam.camera_xs.back(), 0);
    EXPECT_EQ(cam.currentStep, 0);

    // With no update since the last glide was set, that glide's target is the present position.
    VCamera::setCameraPosition(0, 0, 0, 50, -32, false);
    EXPECT_EQ(cam.camera_xs.front(), 0);
    EXPECT_EQ(cam.camera_xs.back(), 50);
}

TEST_F(VCameraTest, AnInstantMoveEndsAGlideUnderWay) {
    glideBy(210);
    for (int i = 0; i < 3; ++i) VCamera::cameraUpdate();
    VCamera::setCameraPosition(0, 0, 0, -40, -32, true);
    EXPECT_FALSE(cam.movingCamera);
    VCamera::cameraUpdate();
    EXPECT_EQ(cameraX(), -40);
    // Nothing of the old glide plays afterwards.
    VCamera::cameraUpdate();
    VCamera::cameraUpdate();
    EXPECT_EQ(cameraX(), -40);
}

TEST_F(VCameraTest, BadArgumentsTraceAndLeaveTheCamera) {
    VCamera::setCameraToSector(fx.sector(0), true);
    testsupport::TraceRecorder traces;
    auto bare = std::make_shared<Sector>(9);  // no renderer, no map
    VCamera::setCameraToSector(nullptr, true);
    VCamera::setCameraToSector(bare, true);
    bare->renderer = std::make_shared<SectorRenderer>(bare);
    VCamera::setCameraToSector(bare, true);
    MapNode::state().currentMap = nullptr;
    VCamera::setCameraToSector(fx.sector(1), true);
    VCamera::setCameraPosition(1, 2, 3, 0, 0, false);
    // By name, an object of another class is no sector.
    isotest::callStatic("VCamera", "setCameraToSector", {platform::core::Dynamic(VLight::create()), true});
    EXPECT_EQ(traces.lines.size(), 6u);
    EXPECT_EQ(cam.currentSector, fx.sector(0));
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(cam.movingCamera);

    // A glide step or lists set by name never read outside the lists.
    cam.updateCamera = true;
    cam.movingCamera = true;
    cam.currentStep = 1000;
    VCamera::cameraUpdate();
    EXPECT_EQ(cam.sx, cam.camera_xs.back());
    EXPECT_FALSE(cam.movingCamera);
    cam.updateCamera = cam.movingCamera = true;
    cam.currentStep = -50;
    cam.camera_xs.clear();
    VCamera::cameraUpdate();
    EXPECT_TRUE(cam.movingCamera);
}

}  // namespace
