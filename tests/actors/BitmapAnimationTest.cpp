// Frame animation: the frame clock and its carry-over, the shared clock, frame jumps, per-object
// durations, the filtered-frame cache, the image on show, and drawing into a context, on frames
// made here as bitmaps.
#include "../support/TraceRecorder.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/graphics/BitmapAnimation.h"
#include "com/quorbel/graphics/G.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/Animation.h"
#include "com/quorbel/models/actor/Sprite.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using com::quorbel::Config;
using com::quorbel::Engine;
using com::quorbel::graphics::BitmapAnimation;
using com::quorbel::graphics::G;
using com::quorbel::models::actor::Animation;
using com::quorbel::models::actor::AnimationPtr;
using com::quorbel::models::actor::Sprite;
using platform::display::BitmapData;
using platform::display::ColorMatrixFilter;
using platform::display::Graphics;
using Op = Graphics::Op;

// Frame i is filled with colour(i), so the bitmap on show tells the frame.
std::uint32_t colour(int i) { return 0xFF102030u + static_cast<std::uint32_t>(i) * 0x010101u; }

// Keeps a Sprite and builds animation models into it. The BitmapAnimation objects are locals of
// the tests, so they are gone before the sprite that their models point to.
class BitmapAnimationTest : public ::testing::Test {
protected:
    // Runs before each test body, so the GameModel is empty by the time a test makes its first
    // animation.
    void SetUp() override { com::quorbel::models::GameModel::makeEmpty(); }

    // A model of `frames` frames of w × h pixels in one row, each frame its own bitmap.
    AnimationPtr model(int frames, std::vector<std::int32_t> durations, bool looping, bool sync = false, int w = 2,
                       int h = 2) {
        // The sheet is w × frames wide, cut into `frames` columns and one row: model(4, ...)
        // describes a sheet of 8 × 2 pixels. The durations go in at the length the test gives,
        // which lets a test have more frames than durations. The id is the number of animations
        // already in the sprite, so a second model in a test gets its own entry.
        auto a = Animation::make(static_cast<std::int32_t>(sprite.animations.size()), "walk", &sprite, nullptr, nullptr,
                                 looping, sync, w * frames, h, 0, 0, std::move(durations), frames, frames, 1);
        // Written by index, so make must already have given a->frames at least `frames` entries.
        for (int i = 0; i < frames; ++i) a->frames[static_cast<std::size_t>(i)] = std::make_shared<BitmapData>(w, h, true, colour(i));
        sprite.animations[a->animID] = a;
        return a;
    }
    // Finds the frame from the top-left pixel, which is enough because a frame has one colour
    // throughout. Gives -1 when no image is shown and -2 when the pixel matches none of the first
    // 64 colours, as after a filter. Those 64 are distinct: the largest channel value is 0x30 + 63
    // = 0x6F, so no channel carries into the next.
    static int shownFrame(BitmapAnimation& b) {
        const auto& img = b.getBitmapData();
        if (!img) return -1;
        for (int i = 0; i < 64; ++i) {
            if (img->getPixel32(0, 0) == colour(i)) return i;
        }
        return -2;
    }

    // The models keep the address of this sprite, and its name turns up in the trace message about
    // unreadable images.
    Sprite sprite{7, 0, "Hero", 0, true};
};

TEST_F(BitmapAnimationTest, FramesChangeOnlyPastTheirDurationAndCarryTheRest) {
    // Frames of 100 ms in steps of 10: the 11th step passes 100 (strictly greater), and the 10 ms
    // over carry, so each later change comes 10 steps after the one before.
    BitmapAnimation b(model(4, {100, 100, 100, 100}, true));
    std::vector<int> changes;
    int last = 0;
    // Forty steps end with exactly 100 ms on frame 3, which is not past its duration. A 41st step
    // would take the looping animation back to frame 0 and add a fourth change.
    for (int step = 1; step <= 40; ++step) {
        b.update(10);
        // The comma keeps both assignments under the if: the step is noted and the new frame
        // becomes the one to compare with.
        if (b.getCurrentFrame() != last) changes.push_back(step), last = b.getCurrentFrame();
    }
    EXPECT_EQ(changes, (std::vector<int>{11, 21, 31}));
    EXPECT_EQ(shownFrame(b), 3);
}

TEST_F(BitmapAnimationTest, ALongStepIsCaughtUpOneFramePerUpdate) {
    BitmapAnimation b(model(12, std::vector<std::int32_t>(12, 100), true));
    // One update passes one frame at most: 1000 is above 100, so frame 1 comes up and 1000 - 100 =
    // 900 ms stay in the timer.
    b.update(1000);
    EXPECT_EQ(b.getCurrentFrame(), 1);
    EXPECT_DOUBLE_EQ(b.timer, 900);
    std::vector<int> frames;
    for (int i = 0; i < 10; ++i) {
        // An update of 0 adds no time but still compares the timer with the duration, so the
        // carried time is spent here.
        b.update(0);
        frames.push_back(b.getCurrentFrame());
    }
    // 900 ms carried: eight more frames pass (800, ..., 100 left), then 100 is not above 100.
    EXPECT_EQ(frames, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 9, 9}));
    EXPECT_DOUBLE_EQ(b.timer, 100);
}

TEST_F(BitmapAnimationTest, ANonLoopingAnimationStopsOnItsLastFrameUntilReset) {
    BitmapAnimation b(model(3, {10, 10, 10}, false));
    EXPECT_FALSE(b.isFinished());
    // The first two updates pass frames 0 and 1 (11, then 1 + 11 = 12, both above 10). The others
    // find the last frame with nowhere to go, so the frame must stay 2 and not wrap.
    for (int i = 0; i < 10; ++i) b.update(11);
    EXPECT_EQ(b.getCurrentFrame(), 2);
    EXPECT_TRUE(b.isFinished());
    EXPECT_EQ(shownFrame(b), 2);
    // A reset has to undo four things together: the frame, the finished flag, the image on show
    // and the time left in the timer.
    b.reset();
    EXPECT_EQ(b.getCurrentFrame(), 0);
    EXPECT_FALSE(b.isFinished());
    EXPECT_EQ(shownFrame(b), 0);
    EXPECT_DOUBLE_EQ(b.timer, 0);

    // A looping one goes round.
    BitmapAnimation loop(model(3, {10, 10, 10}, true));
    // The timer reads 11, 12 and 13 before the three comparisons, each above 10, so the frames go
    // 1, 2 and back to 0.
    for (int i = 0; i < 3; ++i) loop.update(11);
    EXPECT_EQ(loop.getCurrentFrame(), 0);
    EXPECT_FALSE(loop.isFinished());

    // At most one frame: finished from the start.
    EXPECT_TRUE(BitmapAnimation(model(1, {10}, false)).isFinished());
}

TEST_F(BitmapAnimationTest, DurationsShorterThanTheFramesCountAsZero) {
    // Three bitmaps but one duration. The animation counts one frame, so 11 ms, though above 10,
    // cannot lead to the second bitmap.
    BitmapAnimation b(model(3, {10}, true));
    b.update(11);
    EXPECT_EQ(b.getCurrentFrame(), 0) << "numFrames is the duration list's length";
    EXPECT_EQ(b.getNumFrames(), 1);

    // A zero inside the list is a real duration: the first update leaves 11 - 10 = 1 ms on frame
    // 1, and that 1 ms is already enough to pass it.
    BitmapAnimation zero(model(3, {10, 0, 10}, true));
    zero.update(11);
    EXPECT_EQ(zero.getCurrentFrame(), 1);
    zero.update(0);  // 1 ms carried: above 0
    EXPECT_EQ(zero.getCurrentFrame(), 2);
    // With no time carried the comparison is 0 against 0, and it is strict, so a frame of 0 ms
    // still stays until some time has gone by.
    BitmapAnimation still(model(2, {0, 0}, true));
    still.update(0);
    EXPECT_EQ(still.getCurrentFrame(), 0) << "0 is not above a 0 ms frame";
}

TEST_F(BitmapAnimationTest, SetFrameOutsideTheFramesShowsFrameZeroAndRestartsTiming) {
    // Frames 0 to 3 exist, so -1 and 4 are the nearest indices outside on either side and 100 is
    // one far beyond.
    auto m = model(4, {50, 50, 50, 50}, false);
    struct Case {
        int from, to, expected;
    } cases[] = {{2, -1, 0}, {2, 4, 0}, {0, 3, 3}, {1, 1, 1}, {3, 100, 0}};
    for (const auto& c : cases) {
        // A new animation for each row, so no timer or flag is left over from the row before.
        BitmapAnimation b(m);
        b.setFrame(c.from);
        // 20 ms is below the 50 ms of the frame, so it stays in the timer without a frame change.
        // A timer of 0 afterwards then proves that setFrame restarted it.
        b.update(20);
        // Set by hand so that the flag has something to be cleared from, even in the row {1, 1,
        // 1}, where the frame does not change. The row {0, 3, 3} shows that a jump to the last
        // frame does not itself finish a non-looping animation.
        b.finished = true;
        b.setFrame(c.to);
        EXPECT_EQ(b.getCurrentFrame(), c.expected) << c.to;
        EXPECT_EQ(shownFrame(b), c.expected) << c.to;
        EXPECT_DOUBLE_EQ(b.timer, 0) << c.to;
        EXPECT_FALSE(b.isFinished()) << c.to;
    }
}

TEST_F(BitmapAnimationTest, PrivateDurationsLeaveTheModelAndOtherActorsAlone) {
    auto m = model(3, {100, 100, 100}, true);
    BitmapAnimation one(m), other(m);
    // The addresses are compared, not the contents: equal lists would also pass if the animation
    // had made its own copy.
    EXPECT_EQ(&one.getFrameDurations(), &m->durations) << "shared with the model until a change";
    // The first change makes the private copy and then writes to it, so the model and `other` keep
    // 100 for frame 0.
    one.setFrameDuration(0, 50);
    EXPECT_TRUE(one.individualDurations);
    EXPECT_EQ(one.getFrameDurations(), (std::vector<std::int32_t>{50, 100, 100}));
    EXPECT_EQ(m->durations, (std::vector<std::int32_t>{100, 100, 100}));
    EXPECT_EQ(&other.getFrameDurations(), &m->durations);
    // Both get 60 ms. That is above the private 50 ms, which `one` passes on its sixth step (50 is
    // not above 50), and below the 100 ms that `other` still reads from the model.
    for (int i = 0; i < 6; ++i) one.update(10), other.update(10);
    EXPECT_EQ(one.getCurrentFrame(), 1);
    EXPECT_EQ(other.getCurrentFrame(), 0);

    // Through the shared list before any copy: every animation of the model sees the change.
    BitmapAnimation third(m);
    // getFrameDurations hands out the list itself, so a write through it before a private copy
    // exists lands in the model. setFrameDuration is the way to change one object alone.
    other.getFrameDurations()[0] = 5;
    EXPECT_EQ(third.getFrameDurations()[0], 5);

    // An index out of range changes nothing but still makes the copy.
    BitmapAnimation fourth(m);
    fourth.setFrameDuration(7, 1);
    EXPECT_TRUE(fourth.individualDurations);
    EXPECT_NE(&fourth.getFrameDurations(), &m->durations);
    EXPECT_EQ(fourth.getFrameDurations(), m->durations);

    // Sets every entry of the private copy. The model still shows the 5 written through `other`
    // above, and no 30.
    fourth.setFrameDurations(30);
    EXPECT_EQ(fourth.getFrameDurations(), (std::vector<std::int32_t>{30, 30, 30}));
    EXPECT_EQ(m->durations, (std::vector<std::int32_t>{5, 100, 100}));
}

TEST_F(BitmapAnimationTest, SyncedLoopingAnimationsFollowTheSharedClock) {
    auto m = model(3, {10, 10, 10}, true, true);
    BitmapAnimation one(m), other(m);
    // On its own clock with 1000 ms frames, `one` would stay on frame 0 for all the 44 ms below,
    // so agreement with the shared index cannot come from its own timer.
    one.setFrameDurations(1000);  // ignored: the shared clock decides
    for (int step = 0; step < 4; ++step) {
        // The shared clock moves first and the objects then read it. Their own update(11) must not
        // add the time a second time, which the comparison with sharedTimer checks.
        Animation::updateAll(11);
        one.update(11);
        other.update(11);
        EXPECT_EQ(one.getCurrentFrame(), m->sharedFrameIndex);
        EXPECT_EQ(other.getCurrentFrame(), m->sharedFrameIndex);
        EXPECT_EQ(shownFrame(one), m->sharedFrameIndex);
        EXPECT_DOUBLE_EQ(one.timer, m->sharedTimer);
    }
    // A jump holds only until the next update.
    one.setFrame(2);
    // No time passes, yet the update takes the frame from the model again, so the jump to 2 is
    // overwritten.
    one.update(0);
    EXPECT_EQ(one.getCurrentFrame(), m->sharedFrameIndex);

    // Synced but not looping: its own clock.
    auto lone = model(3, {10, 10, 10}, false, true);
    BitmapAnimation own(lone);
    // There is no updateAll before this, so the move to frame 1 can only come from the object's
    // own timer, 11 being above 10.
    own.update(11);
    EXPECT_EQ(own.getCurrentFrame(), 1);
}

TEST_F(BitmapAnimationTest, ASharedClockPastTheDurationListShowsTheModelFrameFiltered) {
    // The model advances over its 3 frames, the object knows only one duration: no cache slot for
    // the later frames, each still filtered when shown.
    auto m = model(3, {10}, true, true);
    BitmapAnimation b(m);
    // A filter made without a matrix leaves colours as they are, so the pixel still tells the
    // frame while the bitmap's address tells that it went through the filter.
    b.set_filter(std::make_shared<std::vector<platform::display::BitmapFilterPtr>>(
        std::vector<platform::display::BitmapFilterPtr>{std::make_shared<ColorMatrixFilter>()}));
    // Set directly, to put the shared index beyond the object's single duration without running
    // the clock.
    m->sharedFrameIndex = 2;
    b.update(0);
    EXPECT_EQ(b.getCurrentFrame(), 2);
    ASSERT_TRUE(b.getBitmapData());
    EXPECT_NE(b.getBitmapData(), m->frames[2]);
    EXPECT_EQ(b.getBitmapData()->getPixel32(0, 0), colour(2));
}

// R and B swapped; then R raised by 0x40: the order of a list shows in the result.
std::shared_ptr<ColorMatrixFilter> swapRB() {
    // Four rows of five numbers give the new R, G, B and A. In a row come the weights of the old
    // R, G, B and A, then an amount to add. The first row takes R from B, the third takes B from
    // R.
    return std::make_shared<ColorMatrixFilter>(std::initializer_list<double>{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0});
}
std::shared_ptr<ColorMatrixFilter> raiseR() {
    // The fifth number of the first row is the amount added to R, on the 0 to 255 scale: 0x30
    // becomes 0x70.
    return std::make_shared<ColorMatrixFilter>(std::initializer_list<double>{1, 0, 0, 0, 0x40, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0});
}
// Gives the list as a shared pointer, so a test can pass the very same list to set_filter twice.
BitmapAnimation::FilterList filters(std::vector<platform::display::BitmapFilterPtr> list) {
    return std::make_shared<std::vector<platform::display::BitmapFilterPtr>>(std::move(list));
}

TEST_F(BitmapAnimationTest, FiltersApplyInOrderAndEachFrameIsFilteredOnce) {
    auto m = model(2, {10, 10}, true);
    BitmapAnimation b(m);
    EXPECT_EQ(b.getBitmapData(), m->frames[0]) << "no filter: the model's own bitmap";

    // The order matters to the result: raising R first would give 0xFF502030 and then, swapped,
    // 0xFF302050 instead of 0xFF702010.
    const auto list = filters({swapRB(), raiseR()});
    b.set_filter(list);
    // Held as a shared pointer of its own, so the bitmap lives on after a cache drop and the
    // address comparisons below cannot meet a reused address.
    const auto first = b.getBitmapData();
    ASSERT_NE(first, m->frames[0]);
    // 0xFF102030: swapped 0xFF302010, then R + 0x40.
    EXPECT_EQ(first->getPixel32(0, 0), 0xFF702010u);
    EXPECT_EQ(m->frames[0]->getPixel32(0, 0), colour(0)) << "the model's frame is untouched";
    EXPECT_FALSE(b.frames[1]) << "other frames wait until shown";

    // 11 ms is above 10, so frame 1 comes up and is filtered on this first showing: 0xFF112131 is
    // swapped to 0xFF312111 and R becomes 0x71.
    b.update(11);
    const auto second = b.getBitmapData();
    EXPECT_EQ(second->getPixel32(0, 0), 0xFF712111u);
    b.update(11);
    EXPECT_EQ(b.getBitmapData(), first) << "shown again: not filtered again";
    b.update(11);
    EXPECT_EQ(b.getBitmapData(), second);

    // The same list again drops the cache; the frame on show is filtered anew at once.
    b.set_filter(list);
    EXPECT_NE(b.getBitmapData(), second);
    EXPECT_EQ(b.getBitmapData()->getPixel32(0, 0), 0xFF712111u);
    // The whole cache was dropped, not just the frame on show: frame 0 waits again until it is
    // shown.
    EXPECT_FALSE(b.frames[0]);

    // With no filter the animation goes back to the model's bitmap itself, without a copy.
    b.set_filter(nullptr);
    EXPECT_EQ(b.getBitmapData(), m->frames[1]);

    // An empty list still gives a copy: the display layer's default fill, opaque white.
    b.set_filter(filters({}));
    EXPECT_EQ(b.getBitmapData()->getPixel32(0, 0), 0xFFFFFFFFu);
}

TEST_F(BitmapAnimationTest, CreationCentresTheFrameAtTheScaleAndFramesUpdatedRecentres) {
    // Scale and smoothing are read when the animation is made, so both must be set before that.
    Engine::state().SCALE = 1.5;
    Config::state().antialias = true;
    auto m = model(2, {10, 10}, true, false, 11, 6);
    BitmapAnimation b(m);
    // Half the frame at the scale, to the left and up: 11 × 0.5 × 1.5 = 8.25 and 6 × 0.5 × 1.5 =
    // 4.5.
    EXPECT_DOUBLE_EQ(b.getX(), -11 * 0.5 * 1.5);
    EXPECT_DOUBLE_EQ(b.getY(), -6 * 0.5 * 1.5);
    EXPECT_TRUE(b.getSmoothing());
    EXPECT_EQ(b.getBitmapData(), m->frames[0]);

    b.setFrame(1);
    Engine::state().SCALE = 2;
    Config::state().antialias = false;
    auto replaced = std::make_shared<BitmapData>(22, 12, true, 0xFF00FF00u);
    // The replacement goes into the model, and framesUpdated must follow for the object to take up
    // the bitmap, scale and smoothing together. The new position is 11 × 0.5 × 2 = 11 and 6 × 0.5
    // × 2 = 6, which is also half of the 22 × 12 bitmap.
    m->frames[1] = replaced;
    b.framesUpdated();
    EXPECT_DOUBLE_EQ(b.getX(), -11.0);
    EXPECT_DOUBLE_EQ(b.getY(), -6.0);
    EXPECT_EQ(b.getBitmapData(), replaced);
    EXPECT_FALSE(b.getSmoothing());

    // No model, no frames: nothing shown, nothing advances.
    BitmapAnimation empty(nullptr);
    empty.update(100);
    empty.setFrame(3);
    EXPECT_EQ(empty.getCurrentFrame(), 0);
    EXPECT_FALSE(empty.getBitmapData());
}

TEST_F(BitmapAnimationTest, UnreadableFramesUnderDisposeImagesGiveThePlaceholder) {
    auto m = model(2, {10, 10}, true);
    BitmapAnimation b(m);
    EXPECT_EQ(b.getCurrentImage(), m->frames[0]);
    for (auto& f : m->frames) f->setReadable(false);
    EXPECT_EQ(b.getCurrentImage(), m->frames[0]) << "disposeImages off: the frame itself";

    // The frames are the same unreadable ones as in the check before, so this switch alone changes
    // the answer.
    Config::state().disposeImages = true;
    // Must exist before the call whose message it is to catch.
    testsupport::TraceRecorder trace;
    EXPECT_EQ(b.getCurrentImage(), Animation::UNLOADED());
    EXPECT_TRUE(trace.has("Can't get actor image with disposeImages enabled: Hero"));

    Graphics surface;
    G g;
    g.graphics = &surface;
    // The surface stays empty, so the placeholder is not drawn in place of the unreadable frame.
    b.draw(g, 0, 0, 0, 1);
    EXPECT_TRUE(surface.isEmpty());
}

// ---- drawing into a context ----

struct Drawn {
    // Stays null when the surface did not hold the expected three commands, so callers can assert
    // on it.
    std::shared_ptr<BitmapData> bitmap;
    platform::geom::Matrix matrix;
    bool repeat = false, smooth = false;
    // x, y, width and height, in the order of the RECT command.
    double rect[4] = {0, 0, 0, 0};
};

// The one bitmap-filled rectangle a draw leaves on the surface.
Drawn onlyFill(const Graphics& surface) {
    Drawn d;
    const auto& cmds = surface.getCommands();
    EXPECT_EQ(cmds.size(), 3u);
    // EXPECT_EQ records a failure but goes on, and the ASSERT forms cannot be used in a function
    // that returns a value. This return keeps the indexing below inside the list.
    if (cmds.size() != 3u) return d;
    EXPECT_EQ(cmds[0].op, Op::BEGIN_BITMAP_FILL);
    EXPECT_EQ(cmds[1].op, Op::RECT);
    EXPECT_EQ(cmds[2].op, Op::END_FILL);
    // The fill command carries an index into a separate table of bitmap fills; at() throws if the
    // index is out of range.
    const auto& fill = surface.getBitmapFills().at(static_cast<std::size_t>(cmds[0].index));
    d.bitmap = fill.bitmap;
    d.matrix = fill.matrix;
    d.repeat = fill.repeat;
    d.smooth = fill.smooth;
    for (int i = 0; i < 4; ++i) d.rect[i] = cmds[1].v[i];
    return d;
}

TEST_F(BitmapAnimationTest, DrawFillsTheFrameRectangleAtTheTargetPoint) {
    auto m = model(1, {10}, false, false, 4, 3);
    BitmapAnimation b(m);
    // A camera away from the origin tells the cases apart: actor mode gives (-74, -36), the others
    // (26, 14).
    Engine::state().cameraX = 100;
    Engine::state().cameraY = 50;
    auto hud = std::make_shared<com::quorbel::models::Actor>();
    hud->isHUD = true;
    auto plain = std::make_shared<com::quorbel::models::Actor>();

    struct Case {
        const char* name;
        bool actorMode;
        std::shared_ptr<com::quorbel::models::Actor> actor;
        double px, py;  // origin (20, 10) + (3, 2) × scale 2, less the camera where it applies
    } cases[] = {
        {"screen mode", false, nullptr, 26, 14},
        {"actor mode", true, plain, 26 - 100, 14 - 50},
        {"HUD actor", true, hud, 26, 14},
        {"actor mode without an actor", true, nullptr, 26 - 100, 14 - 50},
    };
    for (const auto& c : cases) {
        Graphics surface;
        G g;
        g.graphics = &surface;
        g.x = 20, g.y = 10, g.scaleX = g.scaleY = 2;
        g.drawActor = c.actorMode;
        g.actor = c.actor;
        b.draw(g, 3, 2, 0, 0.25);  // the alpha argument plays no part
        const Drawn d = onlyFill(surface);
        EXPECT_EQ(d.bitmap, m->frames[0]) << c.name << ": at opacity 1 the frame itself";
        EXPECT_TRUE(d.repeat) << c.name;
        EXPECT_FALSE(d.smooth) << c.name;
        EXPECT_DOUBLE_EQ(d.rect[0], c.px) << c.name;
        EXPECT_DOUBLE_EQ(d.rect[1], c.py) << c.name;
        // The size stays 4 × 3 although the context's scale is 2: the scale moves the target point
        // but does not enlarge the frame.
        EXPECT_DOUBLE_EQ(d.rect[2], 4) << c.name;
        EXPECT_DOUBLE_EQ(d.rect[3], 3) << c.name;
        // The fill is moved to the same point as the rectangle. Without that shift the repeating
        // bitmap would start at the surface's origin and the rectangle would show it out of step.
        EXPECT_EQ(d.matrix, platform::geom::Matrix(1, 0, 0, 1, c.px, c.py)) << c.name;
        EXPECT_DOUBLE_EQ(g.point.x, c.px) << c.name;
    }
}

TEST_F(BitmapAnimationTest, DrawAtAnOpacityFadesACopy) {
    auto m = model(1, {10}, false, false, 2, 1);
    BitmapAnimation b(m);
    struct Case {
        double alpha;
        std::uint32_t a;  // int(alpha × 255)
    } cases[] = {{0.5, 127}, {0.1, 25}, {0, 0}, {1.7, 255}, {-1, 0}};
    for (const auto& c : cases) {
        Graphics surface;
        G g;
        g.graphics = &surface;
        // The opacity comes from the context. It is cut to the range 0 to 1 and the product loses
        // its fraction: 0.5 × 255 = 127.5 gives 127, while 1.7 gives 255 and -1 gives 0.
        g.alpha = c.alpha;
        b.draw(g, 0, 0, 0, 1);
        const Drawn d = onlyFill(surface);
        ASSERT_TRUE(d.bitmap);
        // Holds for 1.7 as well: an opacity other than exactly 1 takes the copying path, even when
        // the copy ends up opaque.
        EXPECT_NE(d.bitmap, m->frames[0]) << c.alpha;
        EXPECT_EQ(d.bitmap->getPixel32(0, 0) >> 24, c.a) << c.alpha;
        // A pixel of alpha 0 shows no colour, so its colour is left unchecked.
        if (c.a > 0) {
            EXPECT_EQ(d.bitmap->getPixel32(0, 0) & 0xFFFFFF, colour(0) & 0xFFFFFF) << c.alpha;
        }
        // The model's frame is shared by its animations, so fading must not touch it.
        EXPECT_EQ(m->frames[0]->getPixel32(0, 0), colour(0));
    }
}

TEST_F(BitmapAnimationTest, ATurnedDrawShowsTheWholeTurnedFrame) {
    Config::state().antialias = true;
    auto m = model(1, {10}, false, false, 4, 2);
    BitmapAnimation b(m);
    Engine::state().cameraX = 30;
    auto plain = std::make_shared<com::quorbel::models::Actor>();
    // A quarter turn, a small turn the other way and a half turn, so that sine and cosine take
    // both signs between them.
    for (double angle : {M_PI / 2, -M_PI / 6, M_PI}) {
        Graphics surface;
        G g;
        g.graphics = &surface;
        g.x = 40, g.y = 40;
        g.drawActor = true;
        g.actor = plain;
        b.draw(g, 5, 0, angle, 1);
        const Drawn d = onlyFill(surface);
        ASSERT_TRUE(d.bitmap);
        // A copy with a transparent border of one pixel, turned about its top-left at the point.
        EXPECT_EQ(d.bitmap->getWidth(), 6);
        EXPECT_EQ(d.bitmap->getHeight(), 4);
        EXPECT_EQ(d.bitmap->getPixel32(0, 0), 0u);
        EXPECT_EQ(d.bitmap->getPixel32(1, 1), colour(0));
        EXPECT_FALSE(d.repeat);
        EXPECT_TRUE(d.smooth);
        // x is 40 + 5 less the camera's 30; y stays 40, which relies on cameraY being 0.
        const double px = 45 - 30, py = 40;
        EXPECT_NEAR(d.matrix.tx, px, 1e-9);
        EXPECT_NEAR(d.matrix.ty, py, 1e-9);
        EXPECT_NEAR(d.matrix.a, std::cos(angle), 1e-12);
        EXPECT_NEAR(d.matrix.b, std::sin(angle), 1e-12);
        // The box that bounds the turned copy, in whole pixels, around every corner of the frame.
        EXPECT_LE(d.rect[2], std::ceil(std::abs(6 * std::cos(angle)) + std::abs(4 * std::sin(angle))) + 1);
        // The 1 on top leaves room for rounding outward at both edges, while still failing a
        // rectangle much larger than needed.
        EXPECT_LE(d.rect[3], std::ceil(std::abs(6 * std::sin(angle)) + std::abs(4 * std::cos(angle))) + 1);
        // The corners of the 4 × 2 frame inside its border, in the copy's own pixels: from (1, 1)
        // to (5, 3).
        for (auto corner : {platform::geom::Point(1, 1), platform::geom::Point(5, 1), platform::geom::Point(1, 3),
                            platform::geom::Point(5, 3)}) {
            // The fill matrix takes a pixel of the copy to the surface, so a corner outside the
            // rectangle would be cut off.
            const auto p = d.matrix.transformPoint(corner);
            EXPECT_GE(p.x, d.rect[0]) << angle;
            EXPECT_LE(p.x, d.rect[0] + d.rect[2]) << angle;
            EXPECT_GE(p.y, d.rect[1]) << angle;
            EXPECT_LE(p.y, d.rect[1] + d.rect[3]) << angle;
        }
    }
}

TEST_F(BitmapAnimationTest, DrawRefusesWhatItCannotPlace) {
    auto m = model(1, {10}, false);
    BitmapAnimation b(m);
    testsupport::TraceRecorder trace;
    Graphics surface;
    G g;
    b.draw(g, 0, 0, 0, 1);  // no surface: nothing, no fault
    g.graphics = &surface;
    b.draw(g, NAN, 0, 0, 1);
    b.draw(g, 0, 0, INFINITY, 1);
    EXPECT_TRUE(surface.isEmpty());
    // One line each for the NaN position and the infinite angle. The draw without a surface adds
    // none.
    EXPECT_EQ(trace.lines.size(), 2u);
    // A missing bitmap and one without pixels go straight to drawImage, and neither may leave a
    // command.
    g.drawImage(nullptr, 0, 0);
    g.drawImage(std::make_shared<BitmapData>(0, 0), 0, 0);
    EXPECT_TRUE(surface.isEmpty());
}

// Takes the arguments by value, so a test can write them as a braced list and callMember still
// gets a named array.
platform::core::Dynamic call(const platform::core::Dynamic& self, std::string_view name,
                             platform::core::DynamicArray args = {}) {
    return platform::core::callMember(self, name, args);
}

TEST_F(BitmapAnimationTest, ReachableByNameWithItsFilterChecked) {
    const auto* info = platform::core::ClassRegistry::find(BitmapAnimation::CLASS_NAME);
    ASSERT_TRUE(info);
    auto m = model(2, {10, 10}, true);
    // The constructor's arguments as a script would pass them: the model is the first.
    platform::core::DynamicArray args{platform::core::Dynamic(m)};
    auto object = info->create(args);
    auto b = std::dynamic_pointer_cast<BitmapAnimation>(object);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->model, m);
    platform::core::Dynamic self(object);
    EXPECT_EQ(call(self, "getNumFrames").asInt(), 2);
    call(self, "setFrame", {1});
    EXPECT_EQ(platform::core::getMember(self, "frameIndex").asInt(), 1);
    EXPECT_EQ(call(self, "getFrameDurations").getArray()->size(), 2u);
    // The contents are checked too: an array is accepted as such, but a number in it is not a
    // filter.
    EXPECT_THROW(call(self, "set_filter", {platform::core::Dynamic::array({1})}), platform::core::ScriptError);
    EXPECT_THROW(call(self, "set_filter", {"sepia"}), platform::core::ScriptError);
    // An empty array is a filter list without entries, while the null value below removes the
    // filter altogether.
    call(self, "set_filter", {platform::core::Dynamic::array()});
    EXPECT_TRUE(b->get_filter());
    call(self, "set_filter", {platform::core::Dynamic()});
    EXPECT_FALSE(b->get_filter());
    platform::core::DynamicArray none;
    // The model argument is required when creating by name, even though C++ code may pass nullptr
    // for it.
    EXPECT_THROW(info->create(none), platform::core::ScriptError);
}

}  // namespace
