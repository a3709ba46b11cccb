// The pixelize mosaic on the 480 x 432 screen: grid figures and sample points per block size, the
// plain copy at size 1, sizes below 1, a tween of 0 ms, the sizes over time, a sample beyond a
// fractional screen, the lifecycle and the class by name.
#include "TransitionsFixture.h"

#include "com/quorbel/graphics/transitions/PixelizeTransition.h"
#include "com/quorbel/utils/motion/TweenFloat.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace com::quorbel::graphics::transitions;
using platform::core::ClassRegistry;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::display::BitmapData;
using transitionstest::SlideScreen;
using transitionstest::step;

namespace {

// Every scene pixel tells where it is: opaque, never the white of a fresh mosaic.
std::uint32_t code(int x, int y) {
    return 0xFF000000u | (static_cast<std::uint32_t>(x) << 9) | static_cast<std::uint32_t>(y);
}

struct CodedScreen : SlideScreen {
    CodedScreen(int width = 480, int height = 432, double scale = 1.0) : SlideScreen(width, height, scale) {
        const int w = static_cast<int>(width * scale), h = static_cast<int>(height * scale);
        auto bd = std::make_shared<BitmapData>(w, h, true, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bd->setPixel32(x, y, code(x, y));
        engine->master->addChild(std::make_shared<platform::display::Bitmap>(bd));
    }
};

struct Sample {
    int x, y;    // a mosaic pixel
    int sx, sy;  // the scene pixel its block samples
};

struct GridCase {
    int p;
    int c, r, xOverflow, yOverflow, halfSize;
    double startX, startY;  // pixelRect's start, read back after the grid's walk is reset
    std::vector<Sample> samples;
};

TEST(PixelizeTransitionTest, GridFiguresAndSamplePointsPerBlockSize) {
    const std::vector<GridCase> cases = {
        // 15: rows 0-12 sample row 5, rows 13-27 row 20, the last block covers 418-431 (samples 425).
        {15, 32, 29, 0, 3, 7, 0, -1.5,
         {{0, 0, 7, 5}, {14, 12, 7, 5}, {15, 0, 22, 5}, {0, 13, 7, 20}, {0, 27, 7, 20}, {0, 28, 7, 35},
          {0, 418, 7, 425}, {479, 431, 472, 425}}},
        // 7: the first column covers 0-4 and samples column 1; the first row 0-5 samples row 2.
        {7, 69, 62, 3, 2, 3, -1.5, -1.0,
         {{0, 0, 1, 2}, {4, 5, 1, 2}, {5, 0, 8, 2}, {0, 6, 1, 9}, {479, 431, 477, 429}}},
        // 2: a block samples its bottom-right pixel; 3: its centre.
        {2, 240, 216, 0, 0, 1, 0, 0, {{0, 0, 1, 1}, {1, 1, 1, 1}, {2, 0, 3, 1}, {479, 431, 479, 431}}},
        {3, 160, 144, 0, 0, 1, 0, 0, {{0, 0, 1, 1}, {2, 2, 1, 1}, {3, 0, 4, 1}, {479, 431, 478, 430}}},
    };
    for (const GridCase& g : cases) {
        SCOPED_TRACE(g.p);
        CodedScreen screen;
        auto t = std::make_shared<PixelizeTransition>(1.0, g.p, g.p);
        t->start();
        t->draw(nullptr);
        EXPECT_EQ(t->c, g.c);
        EXPECT_EQ(t->r, g.r);
        EXPECT_EQ(t->xOverflow, g.xOverflow);
        EXPECT_EQ(t->yOverflow, g.yOverflow);
        EXPECT_EQ(t->halfSize, g.halfSize);
        EXPECT_EQ(t->pixelRect.x, g.startX) << "x back at the row start";
        EXPECT_EQ(t->pixelRect.y, g.startY + g.p * g.r) << "y one row past the last";
        EXPECT_EQ(t->pixelRect.width, g.p);
        const BitmapData& img = *t->displayImg;
        for (const Sample& s : g.samples) {
            EXPECT_EQ(img.getPixel32(s.x, s.y), code(s.sx, s.sy)) << s.x << "," << s.y;
        }
        // Every pixel is written: none keeps the white of the fresh mosaic.
        int white = 0;
        for (int y = 0; y < 432; ++y)
            for (int x = 0; x < 480; ++x) white += img.getPixel32(x, y) == 0xFFFFFFFFu;
        EXPECT_EQ(white, 0);
    }
}

// On the stage the mosaic is what shows, the HUD hidden under it.
TEST(PixelizeTransitionTest, OnTheStageTheMosaicCoversTheHud) {
    CodedScreen screen;
    platform::display::Stage stage(480, 432, 0x000000);
    stage.addChild(screen.root);
    auto hud = std::make_shared<platform::display::Shape>();
    hud->getGraphics()->beginFill(0x00FF00);
    hud->getGraphics()->drawRect(0, 0, 480, 432);
    hud->getGraphics()->endFill();
    screen.engine->hudLayer->addChild(hud);
    auto t = std::make_shared<PixelizeTransition>(1.0, 15, 15);
    t->start();
    t->draw(nullptr);
    stage.render();
    auto shot = stage.toBitmapData();
    for (auto [x, y, sx, sy] : {std::tuple{0, 0, 7, 5}, {14, 12, 7, 5}, {15, 13, 22, 20}, {479, 431, 472, 425}}) {
        EXPECT_EQ(shot->getPixel32(x, y), code(sx, sy)) << x << "," << y;
    }
}

TEST(PixelizeTransitionTest, SizeOneIsAPlainCopyAndSizesBelowOneAreTakenAsOne) {
    struct Case {
        const char* name;
        int begin, end, steps;
    };
    const Case cases[] = {
        {"tween value 1.9", 1, 2, 90},
        {"size 1 throughout", 1, 1, 0},
        {"sizes 0 and -5", 0, -5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CodedScreen screen;
        auto t = std::make_shared<PixelizeTransition>(1.0, c.begin, c.end);
        EXPECT_GE(t->beginPixelSize, 1);
        EXPECT_GE(t->endPixelSize, 1);
        t->start();
        step(*t, c.steps);
        t->draw(nullptr);
        int wrong = 0;
        for (int y = 0; y < 432; ++y)
            for (int x = 0; x < 480; ++x) wrong += t->displayImg->getPixel32(x, y) != code(x, y);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(t->c, 0) << "no grid was laid";
        EXPECT_EQ(t->srcImg->getPixel32(0, 0), 0xFFFFFFFFu) << "the source is not sampled";
    }
}

TEST(PixelizeTransitionTest, TheBlockSizeTruncatesTheTweenAndReachesTheEndOnlyInTheLastStep) {
    CodedScreen screen;
    auto t = std::make_shared<PixelizeTransition>(1.0, 1, 15);
    t->start();
    struct Expect {
        int steps;  // logic steps since start, in total
        int p;
    };
    int done = 0;
    for (Expect e : {Expect{0, 1}, {7, 1}, {8, 2}, {50, 8}, {99, 14}, {100, 15}}) {
        SCOPED_TRACE(e.steps);
        step(*t, e.steps - done);
        done = e.steps;
        t->draw(nullptr);
        const int p = e.p;
        if (p == 1) {
            EXPECT_EQ(t->displayImg->getPixel32(3, 3), code(3, 3));
        } else {
            EXPECT_EQ(t->pixelRect.width, p);
        }
        EXPECT_EQ(t->isComplete(), e.steps == 100);
    }
}

TEST(PixelizeTransitionTest, ASampleBeyondAFractionalScreenMakesItsBlockTransparent) {
    // 5 x 3 at scale 1.5: 7.5 x 4.5 device pixels, a 7 x 4 image; p = 2 gives 4 columns whose last
    // samples column 7, outside the image; the grid's last row likewise.
    CodedScreen screen(5, 3, 1.5);
    auto t = std::make_shared<PixelizeTransition>(1.0, 2, 2);
    t->start();
    t->draw(nullptr);
    EXPECT_EQ(t->c, 4);
    EXPECT_EQ(t->r, 3);
    EXPECT_EQ(t->xOverflow, 0);
    EXPECT_EQ(t->yOverflow, 1);
    EXPECT_EQ(t->displayImg->getWidth(), 7);
    EXPECT_EQ(t->displayImg->getHeight(), 4);
    EXPECT_EQ(t->displayImg->getPixel32(0, 0), code(1, 0)) << "rows from -0.5: the first samples row int(0.5)";
    EXPECT_EQ(t->displayImg->getPixel32(6, 0), 0u);
    EXPECT_EQ(t->displayImg->getPixel32(6, 3), 0u);
    EXPECT_EQ(t->displayImg->getPixel32(5, 3), 0u) << "the last row samples row 4, outside too";
    EXPECT_EQ(t->displayImg->getPixel32(4, 1), code(5, 2));
    EXPECT_EQ(t->displayImg->getPixel32(5, 2), code(5, 2));
}

TEST(PixelizeTransitionTest, LifecycleTinyDurationAndReplay) {
    CodedScreen screen;
    auto& layer = *screen.engine->transitionLayer;
    auto t = std::make_shared<PixelizeTransition>(0.0004, 1, 15);
    t->draw(nullptr);  // before start: nothing to draw into
    t->cleanup();
    t->start();
    EXPECT_TRUE(t->isComplete()) << "a 0 ms tween ends inside start";
    EXPECT_TRUE(t->isActive());
    ASSERT_EQ(layer.getNumChildren(), 1);
    EXPECT_EQ(layer.getChildAt(0), t->displayBitmap);
    EXPECT_EQ(t->displayImg->getPixel32(0, 0), 0xFFFFFFFFu) << "white until the first draw";
    EXPECT_FALSE(t->displayBitmap->getSmoothing());
    t->draw(nullptr);
    EXPECT_EQ(t->c, 32) << "the end size, 15";

    auto run = std::make_shared<PixelizeTransition>(0.1, 15, 1);
    run->start();
    step(*run, 5);
    run->start();  // over the unfinished run: one mosaic, and the old tween does not end it
    EXPECT_EQ(layer.getNumChildren(), 2);
    step(*run, 5);
    EXPECT_FALSE(run->isComplete());
    step(*run, 5);
    EXPECT_TRUE(run->isComplete());
    run->cleanup();
    run->cleanup();
    t->cleanup();
    EXPECT_EQ(layer.getNumChildren(), 0);
    t->draw(nullptr);  // after cleanup the images stay: drawing them is harmless
}

TEST(PixelizeTransitionTest, ScriptsMakeAndDriveThePixelizeByName) {
    CodedScreen screen;
    const char* name = "com.quorbel.graphics.transitions.PixelizeTransition";
    struct Case {
        DynamicArray args;
        int begin, end;
    };
    const std::vector<Case> cases = {
        {{Dynamic(0.05), Dynamic(1), Dynamic(15)}, 1, 15},
        {{Dynamic(0.05), Dynamic(15.9), Dynamic(1)}, 15, 1},
        {{Dynamic(0.05), Dynamic(), Dynamic("x")}, 1, 1},
        {{Dynamic(), Dynamic(), Dynamic()}, 1, 1},
        {{}, 1, 1},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.args.size());
        Dynamic t(ClassRegistry::create(name, c.args));
        ASSERT_TRUE(t.isObject());
        EXPECT_EQ(getMember(t, "beginPixelSize"), Dynamic(c.begin));
        EXPECT_EQ(getMember(t, "endPixelSize"), Dynamic(c.end));
        transitionstest::driveByName(screen, t);
    }
}

}  // namespace
