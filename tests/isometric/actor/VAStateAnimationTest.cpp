// Directional frame animations: direction slots, loading frames from tiny PNG files of a
// temporary game directory (VS00, missing and refused names), and playback tick by tick.
#include "../../support/GameDir.h"
#include "../../support/TraceRecorder.h"

#include "com/quorbel/Engine.h"
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/resource/ImageResource.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/actor/VADirAnimation.h"
#include "isometric/actor/VADirFrame.h"
#include "isometric/actor/VAStateAnimation.h"
#include "platform/assets/PlatformDecoders.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"
#include "platform/io/Files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// This returns the live shared list, so a call made after a reset or another load sees the current
// texts.
const std::vector<std::string>& errorTexts() { return IsoErrors::state().errorStrings; }

// A fresh game directory while it lives; frames are 1x1 PNGs.
struct AnimGameDir : testsupport::GameDir {
    AnimGameDir() : testsupport::GameDir("orvint-vastateanim", false) {}
    // Every pixel has the same colour, so a test can give each file its own and recognise it again
    // after loading.
    void writePng(const std::string& id, std::uint32_t argb = 0xFF336699u) const {
        testsupport::GameDir::writePng(id, 1, 1, [argb](int, int) { return argb; });
    }
};

// Codes 1 to 4 take slots 0 to 3, and 6 to 9 take slots 4 to 7, closing the gap at 5. Codes 0 and
// 5 give -1, which callers must check before using it as an index. Anything beyond the digits,
// such as 10 or -3, falls back to slot 0 and so shares the frames of code 1.
TEST(VAStateAnimation, CodesMapToSlotsAndCodesOutsideTheKeypadToSlotZero) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {{1, 0},  {2, 1},  {3, 2},  {4, 3}, {6, 4}, {7, 5},
                                                           {8, 6},  {9, 7},  {0, -1}, {5, -1}, {10, 0}, {-3, 0}};
    for (auto [code, slot] : cases) EXPECT_EQ(VAStateAnimation::slotOf(code), slot) << code;
    VAStateAnimation a("walk");
    EXPECT_EQ(a.directions.size(), 8u);
    EXPECT_TRUE(a.looping);
    EXPECT_FALSE(a.is_playing);
}

struct AnimationFiles : ::testing::Test {
    // Errors collect in state shared by the whole program, so each test starts by emptying it.
    AnimationFiles() { DrawStack::resetErrors(); }
    AnimGameDir dir;
};

TEST_F(AnimationFiles, FramesAreNamedFromIndexZeroUnderTheDataFolder) {
    // Each file gets a colour that ends in its index, so the pixel check below proves which file
    // went into which frame.
    for (int i = 0; i < 3; ++i) dir.writePng("assets/data/iso/walk-2-" + std::to_string(i) + ".png", 0xFF000000u + i);
    VAStateAnimation a("walk");
    // The path is built from the data folder, the prefix, the animation's name, the direction and
    // the index: assets/data/ + iso/ + walk-2-0.png. The resource's fileName leaves the data
    // folder out.
    a.loadFrames("iso/", 2, {4, 5, 6}, 3);
    EXPECT_TRUE(errorTexts().empty());
    const auto frames = a.directionArray(2);
    ASSERT_EQ(frames.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const auto& f = frames[static_cast<std::size_t>(i)];
        EXPECT_EQ(f->expiry, 4 + i);
        ASSERT_TRUE(f->image);
        EXPECT_EQ(f->image->fileName, "iso/walk-2-" + std::to_string(i) + ".png");
        ASSERT_TRUE(f->image->image);
        EXPECT_EQ(f->image->image->getPixel32(0, 0), 0xFF000000u + i);
    }
    EXPECT_TRUE(a.directionArray(1).empty()) << "other directions stay empty";

    // Another state's animation with the same files shares the registered images; a second
    // load of a direction appends.
    VAStateAnimation b("walk");
    b.loadFrames("iso/", 2, {1}, 1);
    // The pointers are compared, not the pixels: both animations must hold the very same image
    // object.
    EXPECT_EQ(b.directionFrame(2, 0)->image, frames[0]->image);
    // File numbering starts at zero again for each load, so this reads walk-2-0.png once more but
    // puts its frame at index 3, behind the three already there.
    a.loadFrames("iso/", 2, {9}, 1);
    ASSERT_EQ(a.directionArray(2).size(), 4u);
    EXPECT_EQ(a.directionFrame(2, 3)->expiry, 9);
}

// The count must equal the number of expiries. Three expiries against 2 and one against -1 are
// each reported once, and nothing is added. The first file exists, so a partial load would show up
// as a frame.
TEST_F(AnimationFiles, ACountOtherThanTheExpiriesReportsVS00AndLoadsNothing) {
    dir.writePng("assets/data/walk-1-0.png");
    VAStateAnimation a("walk");
    a.loadFrames("", 1, {1, 1, 1}, 2);
    a.loadFrames("", 1, {1}, -1);
    EXPECT_EQ(errorTexts(), (std::vector<std::string>{"VS00: Frame expiry array length mismatch.",
                                                      "VS00: Frame expiry array length mismatch."}));
    EXPECT_TRUE(a.directionArray(1).empty());
    DrawStack::resetErrors();
    // Zero frames with no expiries is a match, so it loads nothing without an error.
    a.loadFrames("", 1, {}, 0);
    EXPECT_TRUE(errorTexts().empty());
    EXPECT_TRUE(a.directionArray(1).empty());
}

TEST_F(AnimationFiles, AMissingOrRefusedFileIsReportedByTheResourceAndStillGivesAFrame) {
    // The refused names point at a file that exists: the platform must not read it.
    dir.writePng("secret/walk-3-0.png");
    struct Case {
        std::string prefix;
    };
    // The first folder does not exist. The other two climb out of the data folder:
    // assets/data/../../secret/ and assets/data/iso/../../../secret/ both lead to the existing
    // secret/ folder, so an RH05 there comes from the refusal and not from a missing file.
    for (const Case& c : {Case{"nothere/"}, Case{"../../secret/"}, Case{"iso/../../../secret/"}}) {
        DrawStack::resetErrors();
        VAStateAnimation a("walk");
        a.loadFrames(c.prefix, 3, {2}, 1);
        ASSERT_EQ(IsoErrors::state().errorCodes, (std::vector<std::string>{"RH05"})) << c.prefix;
        // The frame is added even though loading failed, with a resource that has no bitmap. Code
        // that draws a frame must therefore check the inner image too.
        const auto f = a.directionFrame(3, 0);
        ASSERT_TRUE(f && f->image) << c.prefix;
        EXPECT_FALSE(f->image->image) << c.prefix;
    }
}

// Codes 5 and 0 have no slot, so loadFrames returns without touching a direction or reporting an
// error. The file for code 5 exists, which rules out a missing file as the reason.
TEST_F(AnimationFiles, ACodeWithoutASlotLoadsNothing) {
    dir.writePng("assets/data/walk-5-0.png");
    VAStateAnimation a("walk");
    a.loadFrames("", 5, {1}, 1);
    a.loadFrames("", 0, {1}, 1);
    EXPECT_TRUE(errorTexts().empty());
    for (const auto& d : a.directions) EXPECT_TRUE(d->frames.empty());
}

// ---- playback, on frames made by hand ----

std::shared_ptr<VAStateAnimation> withFrames(std::int32_t direction, const std::vector<std::int32_t>& expiries,
                                             bool looping) {
    auto a = std::make_shared<VAStateAnimation>("walk");
    a->looping = looping;
    // The direction must have a slot: -1 for code 0 or 5 would turn into a huge index here.
    const auto slot = static_cast<std::size_t>(VAStateAnimation::slotOf(direction));
    for (auto e : expiries) a->directions[slot]->addFrame(std::make_shared<ImageResource>(), e);
    return a;
}

TEST(VAStateAnimationPlayback, ALoopingAnimationAdvancesWhenEachFramesTicksRunOut) {
    // play(true) rewinds to frame 0 and loads its 2 ticks. The updates count 2 to 1, then to 0,
    // which moves to frame 1 with 1 tick; the next reaches 0 again and wraps to frame 0. update
    // returns true just when the frame changes.
    auto a = withFrames(2, {2, 1}, true);
    a->setDirection(2);
    a->play(true);
    EXPECT_EQ(a->current_frame, 0);
    EXPECT_EQ(a->expiry_ticks, 2);
    struct Tick {
        bool changed;
        std::int32_t frame;
    };
    const Tick ticks[] = {{false, 0}, {true, 1}, {true, 0}, {false, 0}, {true, 1}};
    for (const auto& t : ticks) {
        EXPECT_EQ(a->update(), t.changed);
        EXPECT_EQ(a->current_frame, t.frame);
    }
}

// The first update moves to the last frame. After that the countdown runs to zero and below
// without a change, while is_playing stays true, so callers can't use that flag to learn that the
// animation has ended.
TEST(VAStateAnimationPlayback, WithoutLoopingTheLastFrameIsHeld) {
    auto a = withFrames(4, {1, 1}, false);
    a->setDirection(4);
    a->play(true);
    EXPECT_TRUE(a->update());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(a->update());
    EXPECT_EQ(a->current_frame, 1);
    EXPECT_TRUE(a->is_playing);
    a->play(false);
    EXPECT_FALSE(a->update()) << "the countdown is already below zero";
    // Only play(true) rewinds: it returns to frame 0 with 1 tick, so the next update advances
    // again. play(false) resumed with the spent countdown and stayed on the held frame.
    a->play(true);
    EXPECT_TRUE(a->update());
}

// A frame advances when the countdown arrives at zero from above. Starting from 0 it goes below
// zero and never arrives there, so an expiry of 0 holds the frame until setFrame loads another
// one's ticks.
TEST(VAStateAnimationPlayback, ZeroExpiryHoldsUntilSetFrame) {
    auto a = withFrames(1, {0, 3}, true);
    a->setDirection(1);
    a->play(true);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(a->update());
    a->setFrame(1);
    EXPECT_EQ(a->expiry_ticks, 3);
    // Counting down from the smallest 32-bit value would overflow, which is undefined for signed
    // integers, so update has to leave it as it is.
    a->expiry_ticks = std::numeric_limits<std::int32_t>::min();
    a->current_frame = 0;
    EXPECT_FALSE(a->update()) << "a countdown at its floor stays there";
    EXPECT_EQ(a->expiry_ticks, std::numeric_limits<std::int32_t>::min());
}

// Traced: 3 ticks fall to 2, stop freezes them there, and play(false) goes on to 1 and then 0,
// which moves to frame 1 with 1 tick. Switching to direction 8 keeps both index and countdown, so
// the next update wraps to frame 0 of the new list and takes its 5 ticks.
TEST(VAStateAnimationPlayback, StopKeepsTheCountdownAndAnotherDirectionKeepsTheIndex) {
    auto a = withFrames(6, {3, 1}, true);
    // These frames have no image at all, since playback needs nothing but their expiries.
    for (auto e : {5, 5}) a->directions[static_cast<std::size_t>(VAStateAnimation::slotOf(8))]->addFrame(nullptr, e);
    a->setDirection(6);
    a->play(true);
    EXPECT_FALSE(a->update());
    a->stop();
    EXPECT_FALSE(a->update());
    EXPECT_EQ(a->expiry_ticks, 2);
    a->play(false);
    EXPECT_FALSE(a->update());
    EXPECT_TRUE(a->update());
    EXPECT_EQ(a->current_frame, 1);
    a->setDirection(8);
    EXPECT_EQ(a->current_frame, 1);
    EXPECT_EQ(a->expiry_ticks, 1);
    EXPECT_TRUE(a->update()) << "the advance reads the new direction's list";
    EXPECT_EQ(a->current_frame, 0);
    EXPECT_EQ(a->expiry_ticks, 5);
}

TEST(VAStateAnimationPlayback, CodesWithoutSlotsEmptyDirectionsAndIndicesOutsideAreIgnored) {
    auto a = withFrames(3, {2}, true);
    // An index past the end, a negative index and a code without a slot each give null instead of
    // reading outside the list.
    EXPECT_EQ(a->directionFrame(3, 1), nullptr);
    EXPECT_EQ(a->directionFrame(3, -1), nullptr);
    EXPECT_EQ(a->directionFrame(5, 0), nullptr);
    EXPECT_TRUE(a->directionArray(0).empty());
    ASSERT_NE(a->directionFrame(3, 0), nullptr);

    a->play(true);  // direction 0 at creation: no slot
    EXPECT_TRUE(a->is_playing);
    EXPECT_FALSE(a->update());
    EXPECT_EQ(a->expiry_ticks, 0);
    a->setDirection(3);
    // Code 5 has no slot, so the call is ignored and direction 3 stays current.
    a->setDirection(5);
    EXPECT_EQ(a->current_dir, 3);
    // The direction has a single frame, so index 4 is refused and the current index is kept.
    a->setFrame(4);
    EXPECT_EQ(a->current_frame, 0);
    // Code 9 has a slot but no frames, a different case from a code without one; update must cope
    // with an empty list.
    a->setDirection(9);  // empty
    EXPECT_FALSE(a->update());
    // The field can be written directly, bypassing the check in setFrame, so update has to test
    // the index against the list itself.
    a->current_frame = 7;  // outside the list, set by name
    a->setDirection(3);
    EXPECT_FALSE(a->update());
}

}  // namespace
