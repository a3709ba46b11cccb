// The probes' pixel checks on a small stage of its own: two squares overlapping inside a moved
// parent. Where both draw, the stage must show the one on top, whose own pixel (drawn alone
// through its place on the stage) is the stage's; the one below keeps its own colour there.
#include "scripts/enginetest/IsoProbeKit.h"

#include "com/quorbel/Engine.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/geom/Rectangle.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using scripts::enginetest::colour;
using scripts::enginetest::ownImage;
using scripts::enginetest::ownPixel;
using scripts::enginetest::shownOnStage;
using scripts::enginetest::stagePixel;

constexpr std::uint32_t BACK = 0xFF101418, RED = 0xFFC00000, BLUE = 0xFF0000C0;

class ProbePixels : public ::testing::Test {
protected:
    void SetUp() override {
        stage = std::make_shared<platform::display::Stage>(40, 30, BACK & 0xFFFFFF);
        parent = std::make_shared<platform::display::Sprite>();
        parent->setX(3);
        parent->setY(2);
        stage->addChild(parent);
        below = square(RED, 5, 5);
        above = square(BLUE, 10, 10);
        com::quorbel::Engine::state().stage = stage.get();
    }
    void TearDown() override { com::quorbel::Engine::state().stage = nullptr; }

    std::shared_ptr<platform::display::Bitmap> square(std::uint32_t argb, double x, double y) {
        auto b = std::make_shared<platform::display::Bitmap>(std::make_shared<platform::display::BitmapData>(10, 10, true, argb));
        b->setX(x);
        b->setY(y);
        parent->addChild(b);
        return b;
    }

    std::shared_ptr<platform::display::Stage> stage;
    std::shared_ptr<platform::display::Sprite> parent;
    std::shared_ptr<platform::display::Bitmap> below, above;
};

TEST_F(ProbePixels, TheStageShowsTheTopSquaresOwnPixelWhereBothDraw) {
    stage->render();
    // (16, 15) lies in both squares once the parent's move is added: red from (8, 7), blue from (13, 12).
    struct Point {
        int x, y;
        std::uint32_t stage, ownBelow, ownAbove;
    };
    const Point points[] = {
        {16, 15, BLUE, RED, BLUE},  // both: the top one shows
        {9, 8, RED, RED, 0},        // the red square's corner alone
        {22, 21, BLUE, 0, BLUE},    // the blue square's far corner alone
        {1, 1, BACK, 0, 0},         // neither
    };
    for (const auto& p : points) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        ASSERT_TRUE(stagePixel(p.x, p.y));
        EXPECT_EQ(colour(*stagePixel(p.x, p.y)), colour(p.stage));
        EXPECT_EQ(colour(ownPixel(*below, p.x, p.y)), colour(p.ownBelow));
        EXPECT_EQ(colour(ownPixel(*above, p.x, p.y)), colour(p.ownAbove));
    }
    // Drawn once over its stage bounds, read by stage point.
    const auto image = ownImage(*below, below->getBounds(stage.get()));
    EXPECT_EQ(image.x, 8);
    EXPECT_EQ(image.y, 7);
    EXPECT_EQ(colour(image.at(16, 15)), colour(RED));
    EXPECT_EQ(image.at(30, 25), 0u);
}

TEST_F(ProbePixels, OffTheStageOrHiddenIsNoPixel) {
    stage->render();
    EXPECT_FALSE(stagePixel(-1, 0));
    EXPECT_FALSE(stagePixel(40, 0));
    EXPECT_FALSE(stagePixel(0, 30));
    EXPECT_TRUE(shownOnStage(*above));
    parent->setVisible(false);
    EXPECT_FALSE(shownOnStage(*above));
    parent->removeChild(above);
    parent->setVisible(true);
    EXPECT_FALSE(shownOnStage(*above));
    com::quorbel::Engine::state().stage = nullptr;
    EXPECT_FALSE(stagePixel(1, 1));
}

}  // namespace
