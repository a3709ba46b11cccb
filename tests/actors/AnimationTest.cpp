// Animations: the frame grid, cutting a sheet from the game directory, unloading, the readable
// check, and the shared clock with its registration rules.
#include "ActorsTestSupport.h"
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"
#include "com/quorbel/Config.h"
#include "com/quorbel/models/Atlas.h"
#include "com/quorbel/models/GameModel.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

using actors_test::addAnim;
using actors_test::GameDir;
using actors_test::sheetId;
using com::quorbel::models::actor::Animation;
using com::quorbel::models::actor::Sprite;

namespace {

// The clock's list holds weak references. An entry whose animation is gone locks to null and so
// never matches a live one.
bool onClock(const std::shared_ptr<Animation>& a) {
    for (const auto& w : Animation::state().allAnimations) {
        if (w.lock() == a) return true;
    }
    return false;
}

// A game model without game data: no atlas is active unless a test adds one.
class AnimationTest : public ::testing::Test {
protected:
    // With no active atlas, constructing an animation loads nothing, so each test decides itself
    // when its sheet is read.
    void SetUp() override { com::quorbel::models::GameModel::makeEmpty(); }
};

}  // namespace

TEST_F(AnimationTest, FrameSizeTruncatesTowardZero) {
    Sprite sprite(12, 0, "Hero", 0, false);
    struct Case {
        int imgW, imgH, across, down, frameW, frameH;
    } cases[] = {
        {50, 40, 3, 4, 16, 10},
        {128, 32, 4, 1, 32, 32},
        {10, 10, 0, 0, 0, 0},  // no grid: no frame size, no division by zero
        {-7, 7, 2, -2, -3, -3},
    };
    for (const auto& c : cases) {
        auto a = addAnim(sprite, 1, 2, c.across, c.down, c.imgW, c.imgH);
        EXPECT_EQ(a->frameWidth, c.frameW) << c.imgW << "/" << c.across;
        EXPECT_EQ(a->frameHeight, c.frameH) << c.imgH << "/" << c.down;
    }
}

TEST_F(AnimationTest, StartsOnPlaceholdersUntilLoaded) {
    Sprite sprite(12, 0, "Hero", 0, false);
    auto a = addAnim(sprite, 3, 4, 2, 2, 20, 20);
    ASSERT_EQ(a->frames.size(), 4u);
    // The placeholder is one shared bitmap, so comparing pointers is enough to tell an unloaded
    // frame.
    for (const auto& f : a->frames) EXPECT_EQ(f, Animation::UNLOADED());
    EXPECT_EQ(Animation::UNLOADED()->getWidth(), 1);
    EXPECT_EQ(Animation::UNLOADED()->getHeight(), 1);
    EXPECT_FALSE(a->graphicsLoaded);

    // Without a parent: one placeholder whatever the count; never loads, never on the clock.
    auto lone = Animation::make(-1, "recyclingDefault", nullptr, nullptr, nullptr, true, true, 1, 1, 0, 0, {10}, 5, 1, 1);
    EXPECT_EQ(lone->frames.size(), 1u);
    lone->loadGraphics();
    EXPECT_FALSE(lone->graphicsLoaded);
    EXPECT_FALSE(onClock(lone));
    EXPECT_TRUE(lone->checkImageReadable());
}

TEST_F(AnimationTest, ImagePathNamesScaleSpriteAndAnimation) {
    com::quorbel::Engine::state().IMG_BASE = "2x";
    Sprite sprite(12, 0, "Hero", 0, false);
    EXPECT_EQ(addAnim(sprite, 3, 1, 1, 1, 8, 8)->imagePath(), "assets/graphics/2x/sprite-12-3.png");
}

// Frames row by row from the top-left; each frame takes its own cell's pixels.
TEST_F(AnimationTest, CutsTheSheetIntoFramesRowByRow) {
    GameDir dir;
    // 3 columns of 10 × 8, 2 rows: the colour tells the cell.
    dir.writePng(sheetId(5, 2), 30, 16, [](int x, int y) { return 0xFF000000u | ((x / 10) << 8) | (y / 8); });
    Sprite sprite(5, 0, "S", 0, true);
    // Five frames on a grid of six cells: the last cell stays unused, and the frame count, not the
    // grid, sets how many are cut.
    auto a = addAnim(sprite, 2, 5, 3, 2, 30, 16);
    a->loadGraphics();
    ASSERT_TRUE(a->graphicsLoaded);
    ASSERT_EQ(a->frames.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const auto& f = a->frames[static_cast<std::size_t>(i)];
        ASSERT_NE(f, Animation::UNLOADED()) << i;
        EXPECT_EQ(f->getWidth(), 10);
        EXPECT_EQ(f->getHeight(), 8);
        // Column in the green byte, row in the blue one: frame 4 is column 1, row 1, so its pixels
        // are 0xFF000101.
        EXPECT_EQ(f->getPixel32(0, 0), 0xFF000000u | ((i % 3) << 8) | (i / 3)) << i;
        // The opposite corner shows that the cut does not run into the neighbouring cell.
        EXPECT_EQ(f->getPixel32(9, 7), 0xFF000000u | ((i % 3) << 8) | (i / 3)) << i;
    }
    // Loaded once: a second call keeps the same frames.
    auto first = a->frames[0];
    a->loadGraphics();
    EXPECT_EQ(a->frames[0], first);
}

TEST_F(AnimationTest, OneFrameKeepsTheWholeSheet) {
    GameDir dir;
    dir.writeSheet(sheetId(5, 1), 40, 30);
    Sprite sprite(5, 0, "S", 0, true);
    // The 2 by 2 grid and the 20 by 20 size disagree with the 40 by 30 file on purpose: with one
    // frame neither is used to cut. It loops, yet a single frame has nothing to advance to and
    // stays off the clock.
    auto a = addAnim(sprite, 1, 1, 2, 2, 20, 20, true);
    EXPECT_FALSE(onClock(a));
    a->loadGraphics();
    ASSERT_TRUE(a->graphicsLoaded);
    EXPECT_EQ(a->frames[0]->getWidth(), 40);
    EXPECT_EQ(a->frames[0]->getHeight(), 30);
}

TEST_F(AnimationTest, FramesAreScaledAndTruncated) {
    GameDir dir;
    com::quorbel::Engine::state().IMG_BASE = "1.5x";
    com::quorbel::Engine::state().SCALE = 1.5;
    dir.writeSheet(sheetId(5, 4, "1.5x"), 50, 17);
    Sprite sprite(5, 0, "S", 0, true);
    // The frame size is truncated after scaling: 11 × 1.5 = 16.5 becomes 16. Three such columns
    // fit in the 50 pixels of the sheet.
    auto a = addAnim(sprite, 4, 3, 3, 1, 33, 11);  // frames of 11 × 11: 16.5 pixels scaled
    a->loadGraphics();
    ASSERT_TRUE(a->graphicsLoaded);
    EXPECT_EQ(a->frames[2]->getWidth(), 16);
    EXPECT_EQ(a->frames[2]->getHeight(), 16);
}

TEST_F(AnimationTest, MissingSheetStaysUnloadedAndTriesAgain) {
    GameDir dir;
    Sprite sprite(5, 0, "S", 0, true);
    auto a = addAnim(sprite, 6, 2, 2, 1, 20, 10);
    testsupport::TraceRecorder trace;
    // The file does not exist yet. A failed load must leave graphicsLoaded false, since a loaded
    // animation ignores further calls and could not pick up the sheet written below.
    a->loadGraphics();
    EXPECT_FALSE(a->graphicsLoaded);
    EXPECT_EQ(a->frames[1], Animation::UNLOADED());
    dir.writeSheet(sheetId(5, 6), 20, 10);
    a->loadGraphics();
    EXPECT_TRUE(a->graphicsLoaded);
    EXPECT_NE(a->frames[1], Animation::UNLOADED());
}

TEST_F(AnimationTest, UnloadDisposesFramesAndPutsPlaceholdersBack) {
    GameDir dir;
    dir.writeSheet(sheetId(5, 2), 20, 10);
    Sprite sprite(5, 0, "S", 0, true);
    auto a = addAnim(sprite, 2, 2, 2, 1, 20, 10);
    a->unloadGraphics();  // nothing loaded: nothing happens
    EXPECT_FALSE(a->graphicsLoaded);
    a->loadGraphics();
    // Held here because unloading takes it out of the list; the disposed bitmap can then still be
    // examined.
    auto frame = a->frames[0];
    a->unloadGraphics();
    EXPECT_FALSE(a->graphicsLoaded);
    EXPECT_FALSE(frame->isReadable());
    EXPECT_EQ(frame->getWidth(), 0);
    for (const auto& f : a->frames) EXPECT_EQ(f, Animation::UNLOADED());
    // Other animations show the same placeholder, so unloading one of them must not dispose it.
    EXPECT_TRUE(Animation::UNLOADED()->isReadable());
}

TEST_F(AnimationTest, ActiveAtlasLoadsAtConstruction) {
    GameDir dir;
    dir.writeSheet(sheetId(5, 2), 20, 10);
    auto& atlases = com::quorbel::models::GameModel::get().atlases;
    // Registered but inactive: knowing the atlas is not enough to load its sprites.
    atlases[4] = std::make_shared<com::quorbel::models::Atlas>(4, false, std::vector<int32_t>{5});
    Sprite sprite(5, 4, "S", 0, true);
    EXPECT_FALSE(addAnim(sprite, 2, 2, 2, 1, 20, 10)->graphicsLoaded);
    atlases[4]->active = true;
    // The check is made while the animation is constructed, so a new one is made after the atlas
    // becomes active.
    EXPECT_TRUE(addAnim(sprite, 2, 2, 2, 1, 20, 10)->graphicsLoaded);
}

// With images disposed, frames of a sprite that need not stay readable lose their pixels, and
// the readable check names the sprite itself.
TEST_F(AnimationTest, DisposedImagesAreUnreadableAndNameTheirSprite) {
    GameDir dir;
    dir.writeSheet(sheetId(5, 2), 20, 10);
    // Must be set before loading, because that is when the frames lose their pixels. The two
    // sprites read the same sheet and differ in their last argument, which for the first keeps the
    // pixels readable.
    com::quorbel::Config::state().disposeImages = true;
    Sprite kept(5, 0, "Kept", 0, true);
    auto readable = addAnim(kept, 2, 2, 2, 1, 20, 10);
    readable->loadGraphics();
    Sprite dropped(5, 0, "Hero", 0, false);
    auto unreadable = addAnim(dropped, 2, 2, 2, 1, 20, 10);
    unreadable->loadGraphics();

    // Created after both loads, so the lines it holds come from the readable checks alone.
    testsupport::TraceRecorder trace;
    EXPECT_TRUE(readable->checkImageReadable());
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_FALSE(unreadable->checkImageReadable());
    EXPECT_EQ(trace.lines, std::vector<std::string>{"Can't get actor image with disposeImages enabled: Hero"});
    // Unloading replaces the texture-only frames without disposing them.
    auto frame = unreadable->frames[0];
    unreadable->unloadGraphics();
    // A disposed frame would report width 0, as in the unload test above.
    EXPECT_EQ(frame->getWidth(), 10);
    EXPECT_EQ(unreadable->frames[0], Animation::UNLOADED());
}

TEST_F(AnimationTest, OnlyLoopingMultiFrameAnimationsJoinTheClock) {
    Sprite sprite(5, 0, "S", 0, false);
    // The last two arguments are looping and sync. The four cases show that looping and more than
    // one frame are both required, while sync makes no difference.
    EXPECT_TRUE(onClock(addAnim(sprite, 1, 2, 2, 1, 2, 1, true, false)));  // sync not needed
    EXPECT_TRUE(onClock(addAnim(sprite, 2, 3, 3, 1, 3, 1, true, true)));
    EXPECT_FALSE(onClock(addAnim(sprite, 3, 3, 3, 1, 3, 1, false, true)));
    EXPECT_FALSE(onClock(addAnim(sprite, 4, 1, 1, 1, 1, 1, true, true)));
    // The sprite's map keeps all four animations alive, so the count reflects registration and not
    // expired entries.
    EXPECT_EQ(Animation::state().allAnimations.size(), 2u);
    Animation::resetStatics();
    EXPECT_TRUE(Animation::state().allAnimations.empty());
    EXPECT_NE(Animation::UNLOADED(), nullptr);
}

// Each step: (elapsed, frame index after, timer after).
TEST_F(AnimationTest, SharedClockPassesAtMostOneFramePerUpdate) {
    struct Step {
        double elapsed;
        int frame;
        double timer;
    };
    // A frame is left when the timer exceeds its duration, which is then subtracted. In the first
    // case 35 > 10 gives frame 1 with 25 left, and updates of 0 ms work that down to 5 on frame 3;
    // 10 more make 15, which wraps to frame 0 with 5 left.
    struct Case {
        const char* name;
        bool looping;
        int frames;
        std::vector<int32_t> durations;
        std::vector<Step> steps;
    } cases[] = {
        {"35 ms on 10 ms frames catches up one frame at a time", true, 4, {10, 10, 10, 10},
         {{35, 1, 25}, {0, 2, 15}, {0, 3, 5}, {0, 3, 5}, {10, 0, 5}}},
        {"strictly greater: a full frame's time stays", true, 2, {10, 10}, {{10, 0, 10}, {0, 0, 10}, {1, 1, 1}}},
        {"0 ms frame: no advance on 0, one on any positive", true, 3, {0, 0, 0}, {{0, 0, 0}, {1, 1, 1}, {1, 2, 2}}},
        {"durations shorter than the frames: the rest last 0 ms", true, 3, {20}, {{25, 1, 5}, {1, 2, 6}, {1, 0, 7}}},
        {"not looping: stays on the last frame, the timer grows", false, 2, {10, 10},
         {{15, 1, 5}, {20, 1, 15}, {100, 1, 105}}},
    };
    for (const auto& c : cases) {
        // A new sprite and animation for each case, so that every clock starts at frame 0 with an
        // empty timer.
        Sprite sprite(5, 0, "S", 0, false);
        auto a = addAnim(sprite, 1, c.frames, c.frames, 1, c.frames, 1, c.looping, true, c.durations);
        for (const auto& s : c.steps) {
            // On the last frame of an animation that does not loop, the duration is still
            // subtracted: 5 + 20 = 25 leaves 15, and 100 more leave 105.
            a->update(s.elapsed);
            EXPECT_EQ(a->sharedFrameIndex, s.frame) << c.name << " after " << s.elapsed;
            EXPECT_DOUBLE_EQ(a->sharedTimer, s.timer) << c.name << " after " << s.elapsed;
        }
    }
}

TEST_F(AnimationTest, UpdateAllAdvancesRegisteredClocksAndForgetsDroppedSprites) {
    // Held by pointer so that the test can destroy it while its animation is still listed on the
    // clock.
    auto sprite = std::make_shared<Sprite>(5, 0, "S", 0, false);
    auto a = addAnim(*sprite, 1, 2, 2, 1, 2, 1, true, true, {10, 10});
    auto b = addAnim(*sprite, 2, 2, 2, 1, 2, 1, false, true, {10, 10});  // not on the clock
    // 15 ms exceed the 10 ms frame, so the registered clock moves on. The other has the same
    // durations but does not loop, and must stay at zero.
    Animation::updateAll(15);
    EXPECT_EQ(a->sharedFrameIndex, 1);
    EXPECT_EQ(b->sharedFrameIndex, 0);
    EXPECT_DOUBLE_EQ(b->sharedTimer, 0);

    // The test's own references have to go as well as the sprite, whose map holds the others; the
    // clock's weak entry then expires.
    a.reset();
    b.reset();
    sprite.reset();
    // Expired entries are skipped and removed during the update, so nothing has to unregister when
    // a sprite goes.
    Animation::updateAll(10);
    EXPECT_TRUE(Animation::state().allAnimations.empty());
}

// The engine's logic step runs the shared clocks.
TEST_F(AnimationTest, EngineStepAdvancesTheSharedClocks) {
    testsupport::BareEngine bare;
    Sprite sprite(5, 0, "S", 0, false);
    auto a = addAnim(sprite, 1, 3, 3, 1, 3, 1, true, true, {5, 5, 5});
    // 10 ms cover two frames of 5 ms, but one update passes only one: frame 1, with 5 ms left on
    // the timer.
    bare.engine->update(10);
    EXPECT_EQ(a->sharedFrameIndex, 1);
    EXPECT_DOUBLE_EQ(a->sharedTimer, 5);
}
