// The shape wipes, driven step by step as the engine does (tweens first, then update) on a
// 480 x 432 screen at scale 1, read back from the colour, master and transition layers.
//   [rectangle] [circle]  window sizes, cover colour, case-sensitive directions
//   [bubbles]             grid layout per screen and count, counts that give no grid
//   [blinds]              strip positions per direction, counts of 0 or less
//   [common]              scales, 0 ms tweens, cleanup, restarts, by-name calls with nulls
//   [engine]              whole switches through the engine
#include "../engine/EngineGame.h"
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/graphics/transitions/BlindsTransition.h"
#include "com/quorbel/graphics/transitions/BubblesTransition.h"
#include "com/quorbel/graphics/transitions/CircleTransition.h"
#include "com/quorbel/graphics/transitions/RectangleTransition.h"
#include "com/quorbel/utils/motion/TweenFloat.h"
#include "com/quorbel/utils/motion/TweenFloat2.h"
#include "com/quorbel/utils/motion/TweenManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Random.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace com::quorbel::graphics::transitions;
using com::quorbel::Engine;
using com::quorbel::utils::motion::TweenManager;
using platform::core::ClassRegistry;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::display::BitmapData;

namespace {

constexpr std::uint32_t SCENE = 0xFF00FF00u;  // what the master layer shows
// Opaque ARGB, the form getPixel32 returns. Tests pass either this value or 0x00FF0000 as the
// cover colour and expect to read this one back in both cases.
constexpr std::uint32_t RED = 0xFFFF0000u;

// One step is 10 ms of tween time followed by 10 ms of transition time, so a 1.0 s transition is
// at half time after 50 steps and finished after 100. The tween manager is advanced through a
// static call, so a step also moves tweens that belong to other transitions still running.
void step(Transition& t, int count = 1) {
    for (int i = 0; i < count; ++i) {
        TweenManager::update(10);
        t.update(10.0);
    }
}

// A bare engine whose screen is width x height at scale 1, the master layer painted green over
// the whole screen and the colour layer blue (hidden below it).
struct Screen : testsupport::BareEngine {
    // Build this before any transition under test, because the transitions read the screen size
    // and scale from the engine state, some of them already in their constructors. The halves use
    // integer division, so 481 x 433 gives (240, 216), the same centre as 480 x 432.
    explicit Screen(int width = 480, int height = 432) : BareEngine(width, height), width(width), height(height) {
        auto& s = Engine::state();
        s.SCALE = 1;
        s.screenWidth = width;
        s.screenHeight = height;
        s.screenWidthHalf = width / 2;
        s.screenHeightHalf = height / 2;
        auto& bg = *engine->colorLayer->getGraphics();
        bg.clear();
        bg.beginFill(0x0000FF);
        bg.drawRect(0, 0, width, height);
        bg.endFill();
        scene = std::make_shared<platform::display::Shape>();
        // The fill takes a plain RGB value, so the alpha byte of SCENE is masked off. Read back
        // from the bitmap, the pixel is opaque again and equals SCENE.
        scene->getGraphics()->beginFill(SCENE & 0xFFFFFF);
        scene->getGraphics()->drawRect(0, 0, width, height);
        scene->getGraphics()->endFill();
        engine->master->addChild(scene);
    }
    // The picture as the window shows it: colour layer, master layer, then the transitions.
    std::shared_ptr<BitmapData> screen() {
        // Each call composes a new bitmap, back to front, over full transparency. A picture
        // fetched earlier is therefore a snapshot, and the tests must fetch again after a draw to
        // see its effect.
        auto bd = std::make_shared<BitmapData>(width, height, true, 0);
        bd->draw(*engine->colorLayer);
        bd->draw(*engine->master);
        bd->draw(*engine->transitionLayer);
        return bd;
    }
    // Number of shapes mounted on the transition layer. The tests use it to show that start adds
    // exactly one and that cleanup takes it off again.
    int layerChildren() { return engine->transitionLayer->getNumChildren(); }
    int width, height;
    platform::display::ShapePtr scene;
};

// --- [rectangle] [circle] ---------------------------------------------------------------------

TEST(RectangleTransitionTest, SizesPerDirectionAndCaseSensitiveDirections) {
    Screen screen;
    struct Case {
        std::optional<std::string> direction;
        int beginW, beginH, endW, endH;
        bool invalid;
    };
    // "in" opens a window from nothing to the full screen and "out" closes it again. Anything
    // else, including a wrong case, an empty string or no direction at all, leaves all four sizes
    // at 0 and the transition already complete.
    const Case cases[] = {{"in", 0, 0, 480, 432, false},
                          {"out", 480, 432, 0, 0, false},
                          {"IN", 0, 0, 0, 0, true},
                          {"", 0, 0, 0, 0, true},
                          {std::nullopt, 0, 0, 0, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction.value_or("null"));
        // The recorder has to exist before the transition, because the message about a bad
        // direction is traced from the constructor. A fresh one per case keeps an earlier case's
        // message from satisfying a later check.
        testsupport::TraceRecorder trace;
        auto t = std::make_shared<RectangleTransition>(c.direction, 1.0, RED);
        EXPECT_EQ(t->beginWidth, c.beginW);
        EXPECT_EQ(t->beginHeight, c.beginH);
        EXPECT_EQ(t->endWidth, c.endW);
        EXPECT_EQ(t->endHeight, c.endH);
        EXPECT_EQ(t->isComplete(), c.invalid);
        EXPECT_EQ(trace.has("Invalid transition direction: " + c.direction.value_or("null")), c.invalid);
    }
}

TEST(RectangleTransitionTest, InCoversBeforeTheFirstDrawAndOpensFromTheCentre) {
    Screen screen;
    auto t = std::make_shared<RectangleTransition>("in", 1.0, 0x00FF0000u);
    // The picture below is taken with no draw in between, so the full cover must come from start
    // itself. Otherwise the new scene would flash up uncovered for a moment.
    t->start();
    EXPECT_TRUE(t->isActive());
    EXPECT_EQ(screen.layerChildren(), 1);
    auto px = screen.screen();
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {240, 216}, {479, 431}}) {
        EXPECT_EQ(px->getPixel32(x, y), RED) << "opaque red though the alpha byte is 0: " << x << "," << y;
    }
    step(*t, 50);
    // Null is enough as the target here, since the wipe paints its own shape on the transition
    // layer and that is where the pixels are read.
    t->draw(nullptr);
    // Half of 480 x 432, so the tween runs linearly. Centred on (240, 216), the window covers x
    // from 240 - 120 = 120 to 359 and y from 216 - 108 = 108 to 323. The probes below sit on the
    // outermost pixels inside and the first ones outside.
    EXPECT_DOUBLE_EQ(t->size->value1, 240);
    EXPECT_DOUBLE_EQ(t->size->value2, 216);
    px = screen.screen();
    EXPECT_EQ(px->getPixel32(240, 216), SCENE);
    EXPECT_EQ(px->getPixel32(120, 108), SCENE);
    EXPECT_EQ(px->getPixel32(359, 323), SCENE);
    EXPECT_EQ(px->getPixel32(119, 216), RED);
    EXPECT_EQ(px->getPixel32(360, 216), RED);
    EXPECT_EQ(px->getPixel32(240, 107), RED);
    EXPECT_EQ(px->getPixel32(240, 324), RED);
    step(*t, 50);
    EXPECT_TRUE(t->isComplete());
    t->draw(nullptr);
    px = screen.screen();
    EXPECT_EQ(px->getPixel32(0, 0), SCENE);
    EXPECT_EQ(px->getPixel32(479, 431), SCENE);
}

TEST(RectangleTransitionTest, OutShowsTheSceneFirstAndClosesToTheColour) {
    Screen screen;
    auto t = std::make_shared<RectangleTransition>("out", 1.0, RED);
    t->start();
    EXPECT_EQ(screen.screen()->getPixel32(0, 0), SCENE) << "nothing covered before the first draw";
    t->draw(nullptr);
    EXPECT_EQ(screen.screen()->getPixel32(0, 0), SCENE) << "the whole scene in the first frame";
    // At half time the closing window has the same bounds as the opening one, so (120, 108) is its
    // top left pixel, and one pixel further left or up already shows the colour.
    step(*t, 50);
    t->draw(nullptr);
    auto px = screen.screen();
    EXPECT_EQ(px->getPixel32(120, 108), SCENE);
    EXPECT_EQ(px->getPixel32(119, 108), RED);
    EXPECT_EQ(px->getPixel32(120, 107), RED);
    step(*t, 50);
    t->draw(nullptr);
    px = screen.screen();
    // The centre is the last place to be covered, so it would reveal a window that stops short of
    // size 0.
    EXPECT_EQ(px->getPixel32(240, 216), RED) << "a window of size 0 leaves only the colour";
    EXPECT_TRUE(t->isComplete());
}

TEST(RectangleTransitionTest, TheWindowFollowsTheLiveScene) {
    Screen screen;
    auto t = std::make_shared<RectangleTransition>("out", 1.0, RED);
    t->start();
    t->draw(nullptr);
    // The scene is repainted yellow after the wipe has started and drawn once. Yellow at the
    // centre afterwards shows that the window lets the current master layer through and not a
    // picture taken at the start. After one step the window is still about 475 pixels wide, so the
    // centre lies well inside it.
    auto& g = *screen.scene->getGraphics();
    g.clear();
    g.beginFill(0xFFFF00);
    g.drawRect(0, 0, 480, 432);
    g.endFill();
    step(*t);
    t->draw(nullptr);
    EXPECT_EQ(screen.screen()->getPixel32(240, 216), 0xFFFFFF00u);
}

TEST(CircleTransitionTest, RadiiPerDirectionAndBadDirections) {
    Screen screen;
    struct Case {
        std::optional<std::string> direction;
        int begin, end;
        bool invalid;
    };
    // The radius must reach the screen corners from the centre: the square root of 240 x 240 + 216
    // x 216 is about 322.9, rounded up to 323. Rounding down would leave slivers of colour in the
    // corners.
    const Case cases[] = {{"in", 0, 323, false},
                          {"out", 323, 0, false},
                          {"Out", 0, 0, true},
                          {"through", 0, 0, true},
                          {std::nullopt, 0, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction.value_or("null"));
        testsupport::TraceRecorder trace;
        // No colour is passed, so this also checks the constructor's default, opaque black.
        auto t = std::make_shared<CircleTransition>(c.direction, 1.0);
        EXPECT_EQ(t->beginRadius, c.begin);
        EXPECT_EQ(t->endRadius, c.end);
        EXPECT_EQ(t->color, 0xFF000000u);
        EXPECT_EQ(t->isComplete(), c.invalid);
        EXPECT_EQ(trace.has("Invalid transition direction: " + c.direction.value_or("null")), c.invalid);
    }
}

TEST(CircleTransitionTest, InGrowsAWindowAroundTheWholePixelCentre) {
    Screen screen(481, 433);  // odd sizes: the centre is the engine's half size, (240, 216)
    auto t = std::make_shared<CircleTransition>("in", 1.0, RED);
    EXPECT_EQ(t->endRadius, 323);
    t->start();
    EXPECT_EQ(screen.screen()->getPixel32(240, 216), RED) << "covered before the first draw";
    step(*t, 50);
    t->draw(nullptr);
    // Half of the end radius 323. The probes at 158 and 165 pixels from the centre lie about three
    // pixels inside and outside this edge, clear of pixels that the curve cuts through.
    EXPECT_DOUBLE_EQ(t->radius->value, 161.5);
    auto px = screen.screen();
    EXPECT_EQ(px->getPixel32(240, 216), SCENE);
    EXPECT_EQ(px->getPixel32(240 + 158, 216), SCENE);
    EXPECT_EQ(px->getPixel32(240 + 165, 216), RED);
    EXPECT_EQ(px->getPixel32(0, 0), RED);
    step(*t, 50);
    t->draw(nullptr);
    px = screen.screen();
    EXPECT_TRUE(t->isComplete());
    EXPECT_EQ(px->getPixel32(0, 0), SCENE) << "radius 323 reaches the corners";
    EXPECT_EQ(px->getPixel32(479, 431), SCENE);
}

// Device pixels are the logical screen times the asset scale, truncated where they become sizes.
TEST(ShapeTransitionsTest, SizesFollowTheAssetScale) {
    struct Case {
        double scale;
        int width, height;  // int(480 x scale), int(432 x scale)
        int radius;         // ceil of the distance to (240 x scale, 216 x scale)
        double slot;        // 480 x scale / 10
    };
    // The scale 0.3 separates the rounding rules: 432 x 0.3 = 129.6 is cut to 129, the radius of
    // about 96.9 is rounded up to 97, and the blind slot keeps its fraction at 14.4.
    for (const Case& c : {Case{1.5, 720, 648, 485, 72}, Case{3, 1440, 1296, 969, 144}, Case{0.3, 144, 129, 97, 14.4}}) {
        SCOPED_TRACE(c.scale);
        Screen screen;
        // Set after the screen is built, which resets the scale to 1, and before the transitions,
        // which take it over when they are constructed or started. The logical screen stays at 480
        // x 432.
        Engine::state().SCALE = c.scale;
        auto rect = std::make_shared<RectangleTransition>("in", 1.0, RED);
        EXPECT_EQ(rect->endWidth, c.width);
        EXPECT_EQ(rect->endHeight, c.height);
        EXPECT_EQ(std::make_shared<CircleTransition>("out", 1.0)->beginRadius, c.radius);
        EXPECT_DOUBLE_EQ(std::make_shared<BlindsTransition>("out", 1.0, 10, RED)->endBlindWidth, c.slot);
        auto bubbles = std::make_shared<BubblesTransition>("in", 1.0);
        // The bubbles' pixel sizes and bitmap are checked after start, while the sizes of the
        // other three are already checked on the freshly constructed object.
        bubbles->start();
        EXPECT_EQ(bubbles->screenWidth, c.width);
        EXPECT_EQ(bubbles->screenHeight, c.height);
        EXPECT_EQ(bubbles->drawBitmap->getWidth(), c.width);
    }
}

// --- [bubbles] --------------------------------------------------------------------------------

TEST(BubblesTransitionTest, GridPerScreenAndCount) {
    struct Case {
        int width, height, count;
        int rows, columns;
        double cell, firstX, endRadius;
    };
    // The cells are square, as high as the screen divided by the rows, and the columns are what
    // fits across: 432 / 6 = 72, and 480 holds 6 of those with 48 pixels left, so the grid starts
    // at x = 24. The end radius is the cell's diagonal rounded up, 101.8 to 102, enough to fill
    // the cell from any point in it. The count is a target and not a promise: 50 gives 36 bubbles
    // here and 48 on 640 x 480.
    const Case cases[] = {
        {480, 432, 50, 6, 6, 72, 24, 102},
        {480, 432, 10, 3, 3, 144, 24, 204},
        {640, 480, 50, 6, 8, 80, 0, 114},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " with " + std::to_string(c.count));
        Screen screen(c.width, c.height);
        // A fixed seed makes the random centres the same on each run, so a failure can be
        // repeated. The checks themselves only rely on the permitted range.
        platform::core::Random::seed(7);
        auto t = std::make_shared<BubblesTransition>("out", 1.0, c.count);
        t->start();
        // Stops the test on a wrong size, since the loop below derives each bubble's row and
        // column from its index.
        ASSERT_EQ(t->bubblePositions.size(), static_cast<std::size_t>(c.rows * c.columns));
        EXPECT_DOUBLE_EQ(t->bubbleRect.width, c.cell);
        EXPECT_DOUBLE_EQ(t->bubbleRect.height, c.cell);
        EXPECT_DOUBLE_EQ(t->beginRadius, 0);
        EXPECT_DOUBLE_EQ(t->endRadius, c.endRadius);
        EXPECT_EQ(t->screenWidth, c.width);
        EXPECT_EQ(t->screenHeight, c.height);
        // Row by row, left to right; each centre a whole offset of 0 to the cell size in its cell.
        for (std::size_t i = 0; i < t->bubblePositions.size(); ++i) {
            const auto& p = t->bubblePositions[i];
            // The remainder gives the column and the quotient the row. With 6 columns of 72
            // pixels, index 8 is column 2 in row 1, so its cell begins at x = 24 + 144 = 168 and y
            // = 72. The grid has no vertical margin in these cases.
            const double cellX = c.firstX + static_cast<double>(i % c.columns) * c.cell;
            const double cellY = static_cast<double>(i / c.columns) * c.cell;
            const double dx = p.x - cellX, dy = p.y - cellY;
            EXPECT_GE(dx, 0) << i;
            EXPECT_LE(dx, c.cell) << i;
            EXPECT_GE(dy, 0) << i;
            EXPECT_LE(dy, c.cell) << i;
            // The cell origins in the table are whole numbers, so a fraction here could only come
            // from the random offset.
            EXPECT_EQ(dx, std::floor(dx)) << i;
            EXPECT_EQ(dy, std::floor(dy)) << i;
        }
    }
}

TEST(BubblesTransitionTest, CountsThatGiveNoRowsLayOutNothing) {
    // On this screen even a count of 1 is too small to give a row. The smallest 32-bit integer is
    // included because it has no positive counterpart, so negating it would overflow.
    for (int count : {1, 0, -5, std::numeric_limits<std::int32_t>::min()}) {
        SCOPED_TRACE(count);
        Screen screen;
        for (const char* direction : {"in", "out"}) {
            auto t = std::make_shared<BubblesTransition>(direction, 1.0, count, RED);
            t->start();
            EXPECT_TRUE(t->bubblePositions.empty());
            EXPECT_EQ(t->endRadius, 0);
            // With no rows, a cell size found by division would be infinite, and tweening from or
            // to such a value can yield NaN. Both radii have to stay plain zeros, before and
            // during the run.
            EXPECT_FALSE(std::isnan(t->radius->value));
            step(*t, 50);
            t->draw(nullptr);
            EXPECT_FALSE(std::isnan(t->radius->value));
            const std::uint32_t centre = screen.screen()->getPixel32(240, 216);
            // The bubbles are holes in the cover for "in" and spots of colour for "out". With none
            // of them, the cover stays closed in the first case and the scene stays untouched in
            // the second, yet the tween still runs its full time and completes.
            EXPECT_EQ(centre, std::string(direction) == "in" ? RED : SCENE);
            step(*t, 50);
            EXPECT_TRUE(t->isComplete());
            // Both directions share one screen, so the red cover left by "in" has to go before
            // "out" is read back.
            t->cleanup();
        }
    }
}

TEST(BubblesTransitionTest, AHugeCountKeepsCellsOfAPixelAtLeast) {
    Screen screen(48, 40);
    auto t = std::make_shared<BubblesTransition>("out", 1.0, std::numeric_limits<std::int32_t>::max());
    t->start();
    // Cells of at least one pixel limit the grid to 48 x 40 = 1920 positions. Without that floor
    // the count would ask for about two billion of them.
    EXPECT_LE(t->bubblePositions.size(), 48u * 40u);
    EXPECT_GE(t->bubbleRect.width, 1.0);
}

TEST(BubblesTransitionTest, PixelsPerDirection) {
    Screen screen;
    platform::core::Random::seed(3);
    auto in = std::make_shared<BubblesTransition>("in", 1.0, 50, 0x00FF0000u);
    in->start();
    EXPECT_EQ(screen.screen()->getPixel32(240, 216), RED) << "IN covers before the first draw, opaque";
    step(*in, 100);
    in->draw(nullptr);
    // At the end every grid cell shows the scene through its bubble.
    auto px = screen.screen();
    // The grid covers x from 24 to 455 and the full height, and the 24 pixel margins at the sides
    // are left out because no bubble is bound to reach them. A stride of 17 shares no factor with
    // the cell size of 72, so the samples fall on varying places within the cells.
    for (int y = 0; y < 432; y += 17) {
        for (int x = 24; x < 456; x += 17) EXPECT_EQ(px->getPixel32(x, y), SCENE) << x << "," << y;
    }
    // Takes the first shape off the layer, so that the pictures below show the "out" wipe alone.
    in->cleanup();

    auto out = std::make_shared<BubblesTransition>("out", 1.0, 50, RED);
    out->start();
    out->draw(nullptr);
    EXPECT_EQ(screen.screen()->getPixel32(240, 216), SCENE) << "OUT starts with bubbles of radius 0";
    step(*out, 100);
    out->draw(nullptr);
    px = screen.screen();
    for (int y = 0; y < 432; y += 17) {
        for (int x = 24; x < 456; x += 17) EXPECT_EQ(px->getPixel32(x, y), RED) << x << "," << y;
    }
}

TEST(BubblesTransitionTest, BadDirectionTracesAndIsComplete) {
    Screen screen;
    testsupport::TraceRecorder trace;
    auto t = std::make_shared<BubblesTransition>("Out", 1.0);
    EXPECT_TRUE(trace.has("Invalid transition direction: Out"));
    EXPECT_TRUE(t->isComplete());
    // Played anyway (a leave transition is reset and started): the shape stays empty.
    t->reset();
    t->start();
    step(*t, 50);
    t->draw(nullptr);
    // The scene at half time shows that an invalid direction gives neither the cover of "in" nor
    // the spots of "out".
    EXPECT_EQ(screen.screen()->getPixel32(240, 216), SCENE);
}

// --- [blinds] ---------------------------------------------------------------------------------

TEST(BlindsTransitionTest, StripsAtHalfTimePerDirection) {
    struct Case {
        const char* direction;
        int stripStart;  // offset of each strip within its 48-pixel slot
    };
    // A slot is 480 / 10 = 48 pixels wide, so the strips are 24 wide at half time. For "in" they
    // shrink towards the right edge of the slot, and for "out" they grow from its left edge.
    for (const Case& c : {Case{"in", 24}, Case{"out", 0}}) {
        SCOPED_TRACE(c.direction);
        Screen screen;
        auto t = std::make_shared<BlindsTransition>(c.direction, 1.0, 10, RED);
        t->start();
        step(*t, 50);
        t->draw(nullptr);
        EXPECT_DOUBLE_EQ(t->blindWidth->value, 24);
        auto px = screen.screen();
        for (int k = 0; k < 10; ++k) {
            // The gap is the other half of the slot. For k = 1, "in" has its strip at 72 to 95 and
            // its gap at 48 to 71, and "out" has them the other way round. The first and last
            // pixel of each half are probed, on the top and bottom row, so the strips must also
            // span the full height.
            const int strip = 48 * k + c.stripStart, gap = 48 * k + 24 - c.stripStart;
            for (int y : {0, 431}) {
                EXPECT_EQ(px->getPixel32(strip, y), RED) << k;
                EXPECT_EQ(px->getPixel32(strip + 23, y), RED) << k;
                EXPECT_EQ(px->getPixel32(gap, y), SCENE) << k;
                EXPECT_EQ(px->getPixel32(gap + 23, y), SCENE) << k;
            }
        }
    }
}

TEST(BlindsTransitionTest, InCoversAtOnceAndOpensFully) {
    Screen screen;
    auto t = std::make_shared<BlindsTransition>("in", 1.0, 10, 0x00FF0000u);
    EXPECT_DOUBLE_EQ(t->beginBlindWidth, 48);
    EXPECT_DOUBLE_EQ(t->endBlindWidth, 0);
    t->start();
    // At the start each strip fills its 48 pixel slot, so the strips touch and form a closed cover
    // without any draw.
    EXPECT_EQ(screen.screen()->getPixel32(240, 216), RED);
    step(*t, 100);
    t->draw(nullptr);
    EXPECT_TRUE(t->isComplete());
    EXPECT_EQ(screen.screen()->getPixel32(240, 216), SCENE);
}

TEST(BlindsTransitionTest, BadDirectionTracesAndIsComplete) {
    Screen screen;
    testsupport::TraceRecorder trace;
    auto t = std::make_shared<BlindsTransition>("Out", 1.0, 10, RED);
    EXPECT_TRUE(trace.has("Invalid transition direction: Out"));
    EXPECT_TRUE(t->isComplete());
    EXPECT_DOUBLE_EQ(t->beginBlindWidth, 0);
    EXPECT_DOUBLE_EQ(t->endBlindWidth, 0);
}

TEST(BlindsTransitionTest, CountsOfZeroOrLessDrawNoStrips) {
    // A count of 0 would divide the screen width by zero and a negative one would give a negative
    // slot. The checks below ask for a finite width and a scene left uncovered at both corners.
    for (int count : {0, -3, std::numeric_limits<std::int32_t>::min()}) {
        SCOPED_TRACE(count);
        Screen screen;
        auto t = std::make_shared<BlindsTransition>("out", 1.0, count, RED);
        EXPECT_FALSE(std::isinf(t->endBlindWidth));
        EXPECT_FALSE(std::isnan(t->endBlindWidth));
        t->start();
        step(*t, 50);
        t->draw(nullptr);
        EXPECT_TRUE(t->graphics->isEmpty() || screen.screen()->getPixel32(0, 0) == SCENE);
        EXPECT_EQ(screen.screen()->getPixel32(0, 0), SCENE);
        EXPECT_EQ(screen.screen()->getPixel32(479, 431), SCENE);
    }
}

TEST(BlindsTransitionTest, MoreBlindsThanPixelColumnsAreOnePerColumn) {
    Screen screen(48, 40);
    testsupport::TraceRecorder trace;
    auto t = std::make_shared<BlindsTransition>("out", 1.0, std::numeric_limits<std::int32_t>::max(), RED);
    // The count is cut to the 48 pixel columns, which makes each slot one pixel wide. The cut is
    // reported by a trace, whose wording is left open here.
    EXPECT_EQ(t->numBlinds, 48);
    EXPECT_FALSE(trace.lines.empty());
    t->start();
    step(*t, 100);
    t->draw(nullptr);
    // The bottom right pixel belongs to the last of the 48 slots, so it is red only if the strips
    // add up to the whole width.
    EXPECT_EQ(screen.screen()->getPixel32(47, 39), RED) << "full slots cover the screen";
}

// --- [common] ---------------------------------------------------------------------------------

using Factory = std::function<TransitionPtr(const char* direction, double duration)>;

// One row per wipe, so that the common tests can run the same steps on each of them without
// knowing its class.
struct Kind {
    const char* name;
    Factory make;
    // The shape is held in a member of the concrete class, hence an accessor per kind. It casts
    // without a check, so pass it only a transition that the same row's make has built.
    std::function<platform::display::ShapePtr(const TransitionPtr&)> shape;
};

const std::vector<Kind>& kinds() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid. A
    // new wipe added here is picked up by the tests that loop over the kinds.
    static const std::vector<Kind> all = {
        {"rectangle", [](const char* d, double s) { return std::make_shared<RectangleTransition>(d, s, RED); },
         [](const TransitionPtr& t) { return std::static_pointer_cast<RectangleTransition>(t)->rect; }},
        {"circle", [](const char* d, double s) { return std::make_shared<CircleTransition>(d, s, RED); },
         [](const TransitionPtr& t) { return std::static_pointer_cast<CircleTransition>(t)->s; }},
        {"bubbles", [](const char* d, double s) { return std::make_shared<BubblesTransition>(d, s, 50, RED); },
         [](const TransitionPtr& t) { return std::static_pointer_cast<BubblesTransition>(t)->rect; }},
        {"blinds", [](const char* d, double s) { return std::make_shared<BlindsTransition>(d, s, 10, RED); },
         [](const TransitionPtr& t) { return std::static_pointer_cast<BlindsTransition>(t)->rect; }},
    };
    return all;
}

TEST(ShapeTransitionsTest, ShortDurationsCompleteInStartAndNegativeOnesAtTheFirstStep) {
    for (const Kind& k : kinds()) {
        for (const char* direction : {"in", "out"}) {
            SCOPED_TRACE(std::string(k.name) + " " + direction);
            Screen screen;
            // 0.0004 s is 0.4 ms, which comes to 0 whole milliseconds for the tween.
            auto quick = k.make(direction, 0.0004);
            quick->start();
            EXPECT_TRUE(quick->isComplete()) << "a 0 ms tween ends inside start";
            quick->draw(nullptr);
            // A negative duration does not count as finished at once: start leaves the transition
            // running, and the first 10 ms step ends it.
            auto negative = k.make(direction, -1);
            negative->start();
            EXPECT_FALSE(negative->isComplete());
            step(*negative);
            EXPECT_TRUE(negative->isComplete());
        }
    }
}

TEST(ShapeTransitionsTest, CleanupTakesTheShapeAwayAndARestartLeavesOneShape) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        Screen screen;
        auto t = k.make("in", 1.0);
        t->cleanup();  // before any start: nothing to do
        t->start();
        step(*t, 30);
        // The restart comes 300 ms into a run of 1000 ms. After 80 more steps the second run
        // stands at 800 ms, while the first would have ended 100 ms ago. If its tween were still
        // alive, it would have marked the transition complete by then.
        t->start();  // over an unfinished run
        EXPECT_EQ(screen.layerChildren(), 1);
        step(*t, 80);
        EXPECT_FALSE(t->isComplete()) << "the first run's tween must not end the second";
        // These 20 steps bring the second run to its own 1000 ms.
        step(*t, 20);
        EXPECT_TRUE(t->isComplete());
        t->cleanup();
        EXPECT_EQ(screen.layerChildren(), 0);
        EXPECT_EQ(k.shape(t), nullptr);
        // A repeated cleanup must be harmless, since the shape is already gone and its pointer is
        // null.
        t->cleanup();
        t->draw(nullptr);  // after cleanup: no shape, nothing drawn
    }
}

TEST(ShapeTransitionsTest, WithoutAnEngineTheyRunUnseen) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        // No Screen is created in this test, so there is no engine layer to hold a shape. The
        // tween has to run to its end all the same: 0.05 s is 5 steps of 10 ms.
        auto t = k.make("out", 0.05);
        t->start();
        t->draw(nullptr);
        step(*t, 5);
        EXPECT_TRUE(t->isComplete());
        t->cleanup();
    }
}

// A screen size below 0 (a script's bad setting) gives empty pictures, not a failed start.
TEST(ShapeTransitionsTest, ANegativeScreenRunsWithEmptyPictures) {
    Screen screen;
    // Changed after the screen has been set up with valid sizes and before the transitions are
    // made, so only they get to see the negative width.
    Engine::state().screenWidth = -8;
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        for (const char* direction : {"in", "out"}) {
            auto t = k.make(direction, 0.05);
            ASSERT_NO_THROW(t->start());
            t->draw(nullptr);
            step(*t, 5);
            EXPECT_TRUE(t->isComplete());
            t->cleanup();
            EXPECT_EQ(screen.layerChildren(), 0);
        }
    }
}

TEST(ShapeTransitionsTest, ByNameWithNullsAndMissingArguments) {
    Screen screen;
    const char* names[] = {"RectangleTransition", "CircleTransition", "BubblesTransition", "BlindsTransition"};
    // No arguments, nothing but nulls, lists that end early, and values out of range such as a NaN
    // duration or 1e300. The third argument is the count for bubbles and blinds but the colour for
    // rectangle and circle, so the last two lists test a different parameter depending on the
    // class.
    const std::vector<DynamicArray> argLists = {
        {},
        {Dynamic(), Dynamic(), Dynamic(), Dynamic()},
        {Dynamic("in")},
        {Dynamic("out"), Dynamic(0.5), Dynamic(), Dynamic()},
        {Dynamic("in"), Dynamic(std::nan("")), Dynamic(1e300), Dynamic(-1)},
    };
    for (const char* name : names) {
        const auto* info = ClassRegistry::find(std::string("com.quorbel.graphics.transitions.") + name);
        ASSERT_NE(info, nullptr) << name;
        for (std::size_t i = 0; i < argLists.size(); ++i) {
            SCOPED_TRACE(std::string(name) + " args " + std::to_string(i));
            DynamicArray args = argLists[i];
            auto t = std::dynamic_pointer_cast<Transition>(info->create(args));
            ASSERT_NE(t, nullptr);
            // The operations and every registered member through the registry, with nulls.
            const Dynamic self(std::static_pointer_cast<platform::core::Object>(t));
            // The order follows a transition's life, with a second draw to repeat painting on a
            // shape that has been drawn before. Nothing is compared in this loop: it passes when
            // no call throws or crashes.
            for (const char* op : {"start", "update", "draw", "draw", "cleanup"}) {
                DynamicArray nulls{Dynamic(), Dynamic()};
                platform::core::callMember(self, op, nulls);
                step(*t);
            }
            // Read after cleanup, so members that have been released must still be readable by
            // name.
            for (const auto& member : info->fieldNames()) platform::core::getMember(self, member);
        }
    }
}

// One reader serves the factories: a missing argument and a null read alike, as no direction,
// duration 0, the kind's count and opaque black.
TEST(ShapeTransitionsTest, ByNameMissingAndNullArgumentsReadAsDefaults) {
    Screen screen;
    testsupport::TraceRecorder trace;
    struct Case {
        const char* name;
        DynamicArray args;
        std::int32_t count;  // -1: the kind has none
    };
    const std::vector<Case> cases = {
        {"BubblesTransition", {}, 50},
        {"BubblesTransition", {Dynamic(), Dynamic(), Dynamic(), Dynamic()}, 50},
        {"BlindsTransition", {}, 10},
        {"BlindsTransition", {Dynamic(), Dynamic(), Dynamic(), Dynamic()}, 10},
        {"RectangleTransition", {Dynamic(), Dynamic()}, -1},
        {"CircleTransition", {Dynamic()}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(c.args.size()) + " arguments");
        DynamicArray args = c.args;
        auto t = std::dynamic_pointer_cast<Transition>(
            ClassRegistry::find(std::string("com.quorbel.graphics.transitions.") + c.name)->create(args));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->direction, std::nullopt);
        EXPECT_EQ(t->getDuration(), 0.0);
        const Dynamic self(std::static_pointer_cast<platform::core::Object>(t));
        // A colour travels through the registry as a signed 32-bit integer, so opaque black
        // appears as -16777216. The cast gives the expected value the same type.
        EXPECT_EQ(platform::core::getMember(self, "color"), Dynamic(static_cast<std::int32_t>(0xFF000000u)));
        if (c.count >= 0) {
            const char* field = std::string(c.name) == "BubblesTransition" ? "numBubbles" : "numBlinds";
            EXPECT_EQ(platform::core::getMember(self, field), Dynamic(c.count));
        }
    }
    // Any other value names the direction by its text (and is then invalid).
    DynamicArray numbered{Dynamic(5), Dynamic(1.0)};
    auto rect = std::dynamic_pointer_cast<RectangleTransition>(
        ClassRegistry::find("com.quorbel.graphics.transitions.RectangleTransition")->create(numbered));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->direction, std::optional<std::string>("5"));
    EXPECT_TRUE(rect->isComplete());
}

TEST(ShapeTransitionsTest, ByNameTakesTheFactoryArguments) {
    Screen screen;
    // Bubbles and blinds share this argument order: direction, duration, count, colour. The colour
    // is cast because its top bit does not fit a positive 32-bit integer.
    DynamicArray args{Dynamic("out"), Dynamic(2.0), Dynamic(10), Dynamic(static_cast<std::int32_t>(0xFF112233u))};
    auto bubbles = std::dynamic_pointer_cast<BubblesTransition>(
        ClassRegistry::find("com.quorbel.graphics.transitions.BubblesTransition")->create(args));
    ASSERT_NE(bubbles, nullptr);
    EXPECT_EQ(bubbles->numBubbles, 10);
    EXPECT_EQ(bubbles->color, 0xFF112233u);
    EXPECT_EQ(bubbles->getDuration(), 2.0);
    auto blinds = std::dynamic_pointer_cast<BlindsTransition>(
        ClassRegistry::find("com.quorbel.graphics.transitions.BlindsTransition")->create(args));
    ASSERT_NE(blinds, nullptr);
    EXPECT_EQ(blinds->numBlinds, 10);
    EXPECT_EQ(blinds->color, 0xFF112233u);
    // Rectangle and circle have no count, so the colour moves up to third place.
    DynamicArray three{Dynamic("in"), Dynamic(1.5), Dynamic(static_cast<std::int32_t>(0xFF445566u))};
    auto rect = std::dynamic_pointer_cast<RectangleTransition>(
        ClassRegistry::find("com.quorbel.graphics.transitions.RectangleTransition")->create(three));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->color, 0xFF445566u);
    EXPECT_EQ(rect->direction, std::optional<std::string>("in"));
    auto circle = std::dynamic_pointer_cast<CircleTransition>(
        ClassRegistry::find("com.quorbel.graphics.transitions.CircleTransition")->create(three));
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->color, 0xFF445566u);
    // 323 is the end radius for "in" only, as "out" ends at 0, so this also proves that the
    // direction arrived.
    EXPECT_EQ(circle->endRadius, 323);
}

}  // namespace

// --- [engine] ---------------------------------------------------------------------------------

namespace {

// A whole switch through the engine: the leave wipe closes, the enter wipe is started over the
// old scene before the leave shape goes, and each shape leaves the transition layer with its
// transition.
TEST(ShapeTransitionsEngineTest, AWipeOutThenAWipeInHandOverCleanly) {
    enginetest::EngineGame game;
    Engine& e = game.start();
    auto leave = std::make_shared<RectangleTransition>("out", 0.1, RED);
    auto enter = std::make_shared<BlindsTransition>("in", 0.1, 10, RED);
    e.switchScene(901, leave, enter);
    ASSERT_EQ(e.transitionLayer->getNumChildren(), 1);
    EXPECT_EQ(e.transitionLayer->getChildAt(0), leave->rect);
    // Ten updates of 10 ms are exactly the 0.1 s of the leave wipe, so it is complete before the
    // next frame, in which the scenes are swapped.
    for (int i = 0; i < 10; ++i) e.update(10);
    e.draw();
    EXPECT_TRUE(leave->isComplete());
    game.frame();
    EXPECT_EQ(e.scene->ID, 901);
    EXPECT_EQ(leave->rect, nullptr);
    // The count is 1 and not 2 because the leave shape has been removed by now, and the child that
    // remains is the enter wipe's. This is what keeps the new scene covered across the swap.
    ASSERT_EQ(e.transitionLayer->getNumChildren(), 1);
    EXPECT_EQ(e.transitionLayer->getChildAt(0), enter->rect);
    for (int i = 0; i < 10; ++i) e.update(10);
    e.draw();
    EXPECT_TRUE(enter->isComplete());
    game.frame();
    // The engine lets go of a finished enter transition, and its shape goes from the layer with
    // it.
    EXPECT_EQ(e.enter, nullptr);
    EXPECT_EQ(e.transitionLayer->getNumChildren(), 0);
}

// A wipe with a bad direction is complete when handed over as the enter transition: never
// started, it shows nothing, and the switch still ends.
TEST(ShapeTransitionsEngineTest, ABadEnterDirectionIsNeverStarted) {
    enginetest::EngineGame game;
    Engine& e = game.start();
    testsupport::TraceRecorder trace;
    auto enter = std::make_shared<CircleTransition>("IN", 0.1, RED);
    EXPECT_TRUE(trace.has("Invalid transition direction: IN"));
    // With no leave transition there is nothing to wait for, so a single frame is enough to reach
    // the new scene.
    e.switchScene(901, nullptr, enter);
    game.frame();
    EXPECT_EQ(e.scene->ID, 901);
    EXPECT_EQ(enter->s, nullptr);
    // The second frame lets the engine drop the enter transition, which was complete from the
    // start, so the switch ends without any time having to pass for the wipe.
    game.frame();
    EXPECT_EQ(e.enter, nullptr);
    EXPECT_FALSE(e.isTransitioning());
}

}  // namespace
