/*
 * Checks how a window or full-screen size, a scale mode and a list of asset scales become the
 * asset scale, stretch, offset, logical size and mask of the game. The sizing cases call static
 * functions of Universal with plain values and need no stage. One case puts a Universal on a real
 * stage and reads the outcome from the trace and the Engine statics. That case and the tracing
 * cases work on process-wide state, so each loads its own Config first and puts Engine or Trace
 * values back at its end.
 */
#include "Universal.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/graphics/ScaleMode.h"
#include "platform/display/Stage.h"
#include "StartupTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using com::quorbel::Config;
using com::quorbel::Engine;
using com::quorbel::graphics::Scale;
using com::quorbel::graphics::ScaleMode;

namespace {

// With all of these listed the asset scale can follow the desired scale, 4 on a 1920 x 1080
// screen; rows with a shorter list are held to the largest scale they list.
const std::vector<const Scale*> ALL = {&Scale::_1X, &Scale::_1_5X, &Scale::_2X, &Scale::_3X, &Scale::_4X};

// One row: the input, then what computeScreen must return for it. scaleX and scaleY are the
// stretch left over after the asset scale: game scale 2 leaves a stretch of 2 with 1x assets, but
// 1 with 2x assets.
struct ScreenCase {
    const char* name;
    Universal::ScreenInput in;
    double scale;
    const char* imgBase;
    double scaleX, scaleY, x, y;
    double logicalWidth, logicalHeight;
    std::size_t maskBands;
};

// The full-screen size can be left at its default in windowed rows, whose results do not depend on
// it: there the stretch is gameScale over the asset scale, 1 / 4 = 0.25 in the hi-res row.
Universal::ScreenInput input(int w, int h, double gameScale, int mode, std::vector<const Scale*> scales,
                             bool fullScreen = false, unsigned fw = 1920, unsigned fh = 1080, bool hiRes = false) {
    Universal::ScreenInput in;
    in.stageWidth = w;
    in.stageHeight = h;
    in.gameScale = gameScale;
    in.scaleMode = mode;
    in.scales = std::move(scales);
    in.fullScreen = fullScreen;
    in.fullScreenWidth = fw;
    in.fullScreenHeight = fh;
    in.forceHiResAssets = hiRes;
    return in;
}

// The letterbox row traced: 4x assets make 240 x 216 into 960 x 864, the smaller of 1920 / 960 and
// 1080 / 864 is 1.25, and the 1200 pixels this covers leave (1920 - 1200) / 2 = 360 on each side.
// The fit row keeps the 1.25 but widens the logical width to 1920 / 4 / 1.25 = 384, so it has no
// offset and no bands.
TEST(UniversalScreen, TheScalingTable) {
    // Fill takes the larger ratio instead: 960 / 240 = 4 beats 432 / 216 = 2, so the height
    // becomes 864 and y is (432 - 864) / 2 = -216, cropping top and bottom alike. Stretch keeps
    // both ratios, 4 and 2.
    const ScreenCase cases[] = {
        {"480x432 at scale 1", input(480, 432, 1, ScaleMode::NO_SCALING, {&Scale::_1X}), 1, "1x", 1, 1, 0, 0, 480, 432, 0},
        {"240x216 at 2 with 2x assets", input(240, 216, 2, ScaleMode::SCALE_TO_FIT_LETTERBOX, {&Scale::_1X, &Scale::_2X}),
         2, "2x", 1, 1, 0, 0, 240, 216, 0},
        {"240x216 at 2 without 2x assets", input(240, 216, 2, ScaleMode::SCALE_TO_FIT_LETTERBOX, {&Scale::_1X}), 1, "1x",
         2, 2, 0, 0, 240, 216, 0},
        {"full screen letterbox", input(240, 216, 2, ScaleMode::SCALE_TO_FIT_LETTERBOX, ALL, true), 4, "4x", 1.25, 1.25,
         360, 0, 240, 216, 4},
        {"full screen fit", input(240, 216, 2, ScaleMode::SCALE_TO_FIT_FULLSCREEN, ALL, true), 4, "4x", 1.25, 1.25, 0, 0,
         384, 216, 0},
        // Desired 4 against 2x assets: scale 2; 1000 / 2 / 2 by 700 / 2 / 2 is whole.
        {"full screen mode, whole", input(240, 160, 1, ScaleMode::FULLSCREEN, {&Scale::_1X, &Scale::_2X}, true, 1000, 700),
         2, "2x", 2, 2, 0, 0, 250, 175, 0},
        // 250.25 x 175.25: truncated to 250 x 175 and the scale recomputed to fill the screen.
        {"full screen mode, fractional", input(240, 160, 1, ScaleMode::FULLSCREEN, {&Scale::_1X, &Scale::_2X}, true, 1001, 701),
         2, "2x", 1001.0 / 2 / 250, 701.0 / 2 / 175, 0, 0, 250, 175, 0},
        {"stretch", input(240, 216, 2, ScaleMode::STRETCH_TO_FIT, {&Scale::_1X}, true, 960, 432), 1, "1x", 4, 2, 0, 0, 240,
         216, 0},
        {"fill", input(240, 216, 2, ScaleMode::SCALE_TO_FIT_FILL, {&Scale::_1X}, true, 960, 432), 1, "1x", 4, 4, 0, -216,
         240, 216, 0},
        {"no scaling in full screen", input(480, 432, 1, ScaleMode::NO_SCALING, {&Scale::_1X}, true, 1920, 1080), 1, "1x",
         2, 2, 480, 108, 480, 432, 4},
        {"hi-res assets in a small window", input(240, 216, 1, ScaleMode::SCALE_TO_FIT_LETTERBOX, ALL, false, 1920, 1080, true),
         4, "4x", 0.25, 0.25, 0, 0, 240, 216, 0},
        {"no scales listed", input(240, 216, 2, ScaleMode::SCALE_TO_FIT_LETTERBOX, {}), 1, "1x", 2, 2, 0, 0, 240, 216, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = Universal::computeScreen(c.in);
        EXPECT_EQ(out.scale, c.scale);
        EXPECT_EQ(out.imgBase, c.imgBase);
        // Compared with a tolerance of a few units in the last place, because the fractional row
        // divides 1001 and 701 into values a double cannot hold exactly.
        EXPECT_DOUBLE_EQ(out.scaleX, c.scaleX);
        EXPECT_DOUBLE_EQ(out.scaleY, c.scaleY);
        EXPECT_DOUBLE_EQ(out.x, c.x);
        EXPECT_DOUBLE_EQ(out.y, c.y);
        EXPECT_DOUBLE_EQ(out.logicalWidth, c.logicalWidth);
        EXPECT_DOUBLE_EQ(out.logicalHeight, c.logicalHeight);
        // Only the count is checked here, 0 or 4; the case below checks where the side bands lie.
        EXPECT_EQ(out.mask.size(), c.maskBands);
    }
}

// The bands are given before the 1.25 stretch: 960 and 864 are 240 and 216 times the asset scale
// 4. The left band runs from -360 to 0 and the right one starts at 960, so both meet the game's
// edges without covering it.
TEST(UniversalScreen, LetterboxBandsCoverTheSides) {
    const auto out = Universal::computeScreen(input(240, 216, 2, ScaleMode::SCALE_TO_FIT_LETTERBOX, ALL, true));
    // Must stop the case on failure, since the lines below index into the mask.
    ASSERT_EQ(out.mask.size(), 4u);
    // Left and right bands of the 960 x 864 game (asset pixels) placed at x = 360.
    EXPECT_DOUBLE_EQ(out.mask[1].x, -360);
    EXPECT_DOUBLE_EQ(out.mask[1].width, 360);
    EXPECT_DOUBLE_EQ(out.mask[1].height, 864);
    EXPECT_DOUBLE_EQ(out.mask[2].x, 960);
    EXPECT_DOUBLE_EQ(out.mask[2].width, 360);
}

// The smaller of the two ratios is rounded down to a step of 1, 1.5, 2, 3 or 4. 1920 x 1080 gives
// 8 and 5, capped at 4; 359 / 240 is just under 1.5, so one missing pixel drops the result to 1.
TEST(UniversalScreen, DesiredScale) {
    EXPECT_EQ(Universal::getDesiredScale(1920, 1080, 240, 216), 4);
    EXPECT_EQ(Universal::getDesiredScale(720, 648, 240, 216), 3);
    EXPECT_EQ(Universal::getDesiredScale(360, 324, 240, 216), 1.5);
    EXPECT_EQ(Universal::getDesiredScale(359, 324, 240, 216), 1);
}

TEST(UniversalScreen, OnTheStageItTracesAndSetsTheEngineStatics) {
    Config::loadFromString(R"({"stageWidth": 240, "stageHeight": 216, "gameScale": 2, "scales": ["1x", "2x"],
        "scaleMode": "SCALE_TO_FIT_LETTERBOX"})",
                           false);
    // Has to exist before addChild, because attaching the root is what runs initScreen and writes
    // the lines checked below.
    startup_test::TraceRecorder trace;
    auto stage = std::make_shared<platform::display::Stage>(480, 432);
    auto root = std::make_shared<Universal>();
    stage->addChild(root);
    EXPECT_EQ(trace.lines.front(), "initScreen");
    EXPECT_EQ(trace.classes.front(), "Universal");
    for (const char* line : {"Game Width: 240", "Game Height: 216", "Game Scale: 2", "Window Width: 480",
                             "Window Height: 432", "Enabled Scales: [1x,2x]", "Scale Mode: SCALE_TO_FIT_LETTERBOX",
                             "Theoretical Scale: 2", "Asset Scale: 2x", "Logical Width: 240", "Logical Height: 216",
                             "Scale X: 1", "Scale Y: 1"}) {
        EXPECT_TRUE(trace.has(line)) << line;
    }
    EXPECT_EQ(Engine::state().SCALE, 2);
    EXPECT_EQ(Engine::state().IMG_BASE, "2x");
    EXPECT_EQ(Engine::state().stage, stage.get());
    // A second run starts from scale 1 at 0, 0 again: no accumulation.
    root->initScreen(false);
    EXPECT_EQ(root->getScaleX(), 1);
    EXPECT_EQ(root->getX(), 0);
    // The Engine statics outlive this case, and the stage pointer among them is a plain one that
    // would dangle once the local shared pointer goes.
    stage->removeChildren();
    Engine::state().SCALE = 1;
    Engine::state().IMG_BASE = "1x";
    Engine::state().stage = nullptr;
}

TEST(UniversalTracing, ReleaseModeSilencesUnlessEnabled) {
    Config::loadFromString(R"({"stageWidth": 1, "stageHeight": 1, "gameScale": 1, "releaseMode": true})", false);
    testing::internal::CaptureStdout();
    // Without a value the Config decides, and releaseMode silences the trace; the explicit true
    // further down overrides it.
    Universal::setupTracing(std::nullopt);
    TRACE_CLASS("Test", "hidden line");
    Universal::setupTracing(true);
    TRACE_CLASS("Test", "shown line");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("hidden line"), std::string::npos);
    EXPECT_NE(out.find("shown line"), std::string::npos);
    platform::core::Trace::restoreDefault();
    platform::core::Trace::setLogLevel(3);
}

TEST(UniversalTracing, KeepsTheHandlerInstalledBeforeTheFirstCall) {
    Config::loadFromString(R"({"stageWidth": 1, "stageHeight": 1, "gameScale": 1})", false);
    startup_test::TraceRecorder trace;  // installed before setupTracing, as a host's handler would be
    Universal::setupTracing(true);
    // The repeated call must not swap the recorder for another handler, even though it passes a
    // different argument.
    Universal::setupTracing(std::nullopt);
    TRACE_CLASS("Test", "to the earlier handler");
    EXPECT_TRUE(trace.has("to the earlier handler"));
    platform::core::Trace::setLogLevel(3);
}

// Fractions are cut off, so 960.9 gives 960 and 0.5 gives 0. Anything below 1 or above 16384,
// infinities and NaN give 0; converting such a value as 1e300 to int would be undefined, hence the
// range check ahead of the cast.
TEST(UniversalScreen, WindowSidesOutsideOneToTheLimitAreRefusedBeforeTheCast) {
    const std::pair<double, int> cases[] = {
        {480, 480},      {960.9, 960},   {1, 1},  {16384, 16384}, {0.5, 0}, {0, 0}, {-480, 0}, {16385, 0},
        {1e308 * 10, 0}, {-1e308 * 10, 0}, {std::nan(""), 0}, {1e300, 0},
    };
    for (const auto& [size, pixels] : cases) {
        SCOPED_TRACE(size);
        EXPECT_EQ(Universal::windowPixels(size), pixels);
    }
}

}  // namespace
