// The tiled, wrapping picture of repeating and scrolling backgrounds: automatic scrolling and its
// wrap, parallax and the fold of far-off positions, stop and start, and the nine copies over one
// bitmap data.
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/scene/ScrollingBitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using com::quorbel::models::scene::ScrollingBitmap;
using platform::display::BitmapData;

// Width and height differ by default, so a result that mixed up the two axes would not match.
std::shared_ptr<BitmapData> picture(int w = 100, int h = 50) { return std::make_shared<BitmapData>(w, h); }

class ScrollingBitmaps : public ::testing::Test {
protected:
    // SCALE is shared engine state and multiplies the scroll step. It is set back to 1 here
    // because one of the tests changes it to 2.
    void SetUp() override { com::quorbel::Engine::state().SCALE = 1; }

    // Copy n's position relative to image1, in picture widths and heights.
    static void expectGrid(const ScrollingBitmap& s) {
        // Copies are numbered from 1 but OFFSETS is indexed from 0, hence n - 1. The ASSERT leaves
        // this helper before a missing copy is dereferenced.
        for (int n = 1; n <= 9; ++n) {
            const auto& c = s.copy(n);
            ASSERT_TRUE(c) << n;
            EXPECT_EQ(c->getX(), s.image1->getX() + ScrollingBitmap::OFFSETS[n - 1][0] * s.cacheWidth) << n;
            EXPECT_EQ(c->getY(), s.image1->getY() + ScrollingBitmap::OFFSETS[n - 1][1] * s.cacheHeight) << n;
        }
    }
};

TEST_F(ScrollingBitmaps, NineCopiesOfOneBitmapDataInNumberOrder) {
    auto img = picture();
    ScrollingBitmap s(img, 0, 0);
    ASSERT_EQ(s.getNumChildren(), 9);
    for (int n = 1; n <= 9; ++n) {
        EXPECT_EQ(s.getChildAt(n - 1), s.copy(n)) << n;
        EXPECT_EQ(s.copy(n)->getBitmapData(), img) << "no pixels are copied";
    }
    EXPECT_EQ(s.cacheWidth, 100);
    EXPECT_EQ(s.cacheHeight, 50);
    expectGrid(s);
    EXPECT_TRUE(s.running);
    EXPECT_FALSE(s.scrolling);
    EXPECT_FALSE(s.parallax);
    EXPECT_EQ(s.backgroundID, 0);

    // The last argument turns repetition off: image1 is then the single child, and image2 stays
    // null.
    ScrollingBitmap alone(img, 30, 0, 0, 0, 12, false);
    EXPECT_EQ(alone.getNumChildren(), 1);
    EXPECT_FALSE(alone.image2);
    EXPECT_EQ(alone.backgroundID, 12);
}

TEST_F(ScrollingBitmaps, FlagsFollowTheFactorsAndVelocitiesWithNaNAsNonZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double xv, yv, px, py;
        bool scrolling, parallax;
    };
    // The flags ask whether a value differs from zero. NaN compares unequal to 0 and so sets its
    // flag, while -0.0 compares equal and leaves it clear.
    const Case cases[] = {{0, 0, 0, 0, false, false}, {0, 0.5, 0, 0, true, false}, {0, 0, 0, -1, false, true},
                          {nan, 0, 0, nan, true, true}, {-0.0, 0, -0.0, 0, false, false}};
    for (const auto& c : cases) {
        ScrollingBitmap s(picture(), c.xv, c.yv, c.px, c.py);
        EXPECT_EQ(s.scrolling, c.scrolling) << c.xv << "," << c.yv;
        EXPECT_EQ(s.parallax, c.parallax) << c.px << "," << c.py;
    }
}

TEST_F(ScrollingBitmaps, AutomaticScrollWrapsOnThe34thUpdateAtThirtyAWay) {
    for (double velocity : {30.0, -30.0}) {
        SCOPED_TRACE(velocity);
        ScrollingBitmap s(picture(), velocity, 0);
        // A velocity of 30 moves 30 / 10 = 3 pixels per update at scale 1, so 33 updates reach 99,
        // still inside the width of 100.
        for (int i = 1; i <= 33; ++i) s.update(0, 0, 10);
        EXPECT_DOUBLE_EQ(s.xP, velocity > 0 ? 99 : -99);
        EXPECT_EQ(s.image1->getX(), velocity > 0 ? 99 : -99);
        EXPECT_EQ(s.image2->getX(), s.image1->getX() - 100);
        EXPECT_EQ(s.image3->getX(), s.image1->getX() + 100);
        EXPECT_EQ(s.curStep, 0) << "every scrolling update places and leaves the step at 0";
        // The wrap sets the offset to 0 and drops the excess: 102 does not become 2.
        s.update(0, 0, 10);  // 102 > 100 (or -102 < -100)
        EXPECT_EQ(s.xP, 0);
        EXPECT_EQ(s.image1->getX(), 0);
        expectGrid(s);
    }
}

TEST_F(ScrollingBitmaps, OffsetsExactlyAtThePictureSizeAreNotWrappedAndPositionsAreFloored) {
    ScrollingBitmap s(picture(), 0, 0);
    // The constructor got zero velocities and left the flag off. It has to be raised by hand for
    // the velocities set below to take effect.
    s.scrolling = true;
    s.xP = 100 - 3;
    s.xVelocity = 30;
    // The step does not depend on the third argument: even with 0 the offset goes from 97 to 100.
    // The wrap needs more than 100, so it stays there.
    s.update(0, 0, 0);
    EXPECT_EQ(s.xP, 100);
    EXPECT_EQ(s.image1->getX(), 100);

    // -3.5 + 1 gives -2.5. The offset keeps its fraction and the copy gets the floor, -3, where
    // truncation would give -2.
    s.xP = -2.5 - 1;
    s.xVelocity = 10;  // +1 per step
    s.update(0, 0, 0);
    EXPECT_EQ(s.xP, -2.5);
    EXPECT_EQ(s.image1->getX(), -3) << "floor(-2.5)";
}

TEST_F(ScrollingBitmaps, VelocityIsTenthsOfScreenPixelsPerStepAtTheAssetScale) {
    com::quorbel::Engine::state().SCALE = 2;
    ScrollingBitmap s(picture(), 5, -10);
    s.update(0, 0, 10);
    // 5 / 10 * 2 = 1 to the right, and -10 / 10 * 2 = -2 upwards.
    EXPECT_EQ(s.xP, 1);
    EXPECT_EQ(s.yP, -2);
}

TEST_F(ScrollingBitmaps, WithoutRepetitionTheOffsetGrowsUnboundedAndOnlyImage1Moves) {
    ScrollingBitmap s(picture(), 300, 0, 0, 0, 0, false);
    // Ten steps of 30 make 300, three picture widths, and no wrap takes place because there are no
    // neighbours to cover the gap.
    for (int i = 0; i < 10; ++i) s.update(0, 0, 10);
    EXPECT_EQ(s.xP, 300);
    EXPECT_EQ(s.image1->getX(), 300);
    s.xPos = -250;
    s.resetPositions();
    EXPECT_EQ(s.image1->getX(), -250) << "nothing is folded";
}

// Parallax only: the camera position times the factor, truncated and negated, folded into
// (-W, 0] when left of -W and, mended, into [0, W) when right of +W so the screen stays covered.
TEST_F(ScrollingBitmaps, ParallaxPositionsFollowTheCameraAndFoldFarOffOnes) {
    struct Case {
        double factor, cameraX;
        double image1;
    };
    const Case cases[] = {
        {0.5, 250, -25},   // -125 folded to -25
        {0.5, 199, -99},   // -trunc(99.5) = -99, inside (-W, 0]
        {1, -100, 100},    // exactly +W: not folded
        {1, -130, 30},     // 130 > W: folded to 30 (mended)
        {-1, 250, 50},     // a negative factor: 250 folded to 50
        {1, 100, -100},    // exactly -W: not folded
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.factor) + " x " + std::to_string(c.cameraX));
        ScrollingBitmap s(picture(), 0, 0, c.factor, 0);
        s.update(c.cameraX, 0, 10);
        EXPECT_EQ(s.image1->getX(), c.image1);
        expectGrid(s);
        // The strip from 0 to W is covered by the three columns.
        EXPECT_LE(s.image2->getX(), 0);
        // The tightest cases are the unfolded ones: at image1 = 100 the left copy starts exactly
        // at 0, and at -100 the right copy does.
        EXPECT_GE(s.image3->getX() + s.cacheWidth, 100);
    }
}

TEST_F(ScrollingBitmaps, ParallaxWithScrollingAddsTheOffsetAndAStoppedOneFollowsTheCameraOnly) {
    ScrollingBitmap s(picture(), 30, 0, 0.5, 0);
    s.update(100, 0, 10);  // -50 + floor(3)
    EXPECT_EQ(s.image1->getX(), -47);
    s.stop();
    // The stopped update still applies the camera but neither adds the offset nor advances it.
    // After the restart xP goes from 3 to 6, which gives -50 + 6 = -44.
    s.update(100, 0, 10);
    EXPECT_EQ(s.image1->getX(), -50) << "placed without the offset";
    EXPECT_EQ(s.xP, 3) << "the offset is kept";
    s.start();
    s.update(100, 0, 10);
    EXPECT_EQ(s.image1->getX(), -44);
}

TEST_F(ScrollingBitmaps, StopFreezesTheCopiesAndStartContinuesFromTheKeptOffset) {
    ScrollingBitmap s(picture(), 30, 0);
    for (int i = 0; i < 5; ++i) s.update(0, 0, 10);
    EXPECT_EQ(s.image1->getX(), 15);
    s.stop();
    // Without parallax a stopped bitmap is not placed at all, so the copies keep 15 instead of
    // falling back to a position without the offset.
    for (int i = 0; i < 5; ++i) s.update(0, 0, 10);
    EXPECT_EQ(s.image1->getX(), 15) << "the copies stay";
    EXPECT_EQ(s.xP, 15);
    EXPECT_EQ(s.xPos, 15);
    s.start();
    s.update(0, 0, 10);
    EXPECT_EQ(s.image1->getX(), 18);
}

TEST_F(ScrollingBitmaps, NeitherScrollingNorParallaxZeroesThePositionButPlacesNothing) {
    ScrollingBitmap s(picture(), 0, 0);
    // 7 is a marker: any placement would overwrite it. The camera at 300 has no effect because
    // both factors are 0.
    s.image1->setX(7);
    s.xPos = 40;
    s.update(300, 300, 10);
    EXPECT_EQ(s.xPos, 0);
    EXPECT_EQ(s.image1->getX(), 7);
}

TEST_F(ScrollingBitmaps, NonFinitePositionsNeverReachTheCopies) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN counts as non-zero, so this bitmap does scroll and its offset becomes NaN. The copy must
    // keep its last finite position, here the initial 0.
    ScrollingBitmap scrolling(picture(), nan, 0);
    scrolling.update(0, 0, 10);
    EXPECT_EQ(scrolling.image1->getX(), 0);
    ScrollingBitmap following(picture(), 0, 0, nan, 0);
    following.update(100, 0, 10);
    EXPECT_EQ(following.image1->getX(), 0);
    // A bitmap without a picture has no size to fold by.
    ScrollingBitmap empty(nullptr, 0, 0, 1, 1);
    empty.update(250, 250, 10);
    EXPECT_EQ(empty.image1->getX(), -250);
}

}  // namespace
