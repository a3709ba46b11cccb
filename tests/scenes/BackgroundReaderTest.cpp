// The background reader: which record type it accepts, and how a record's fields become an image
// or a scrolling background.
#include "BackgroundsTestSupport.h"

#include "com/quorbel/models/background/ImageBackground.h"
#include "com/quorbel/models/background/ScrollingBackground.h"
#include "mbs/io/MbsReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using backgrounds_test::BackgroundRecord;
using com::quorbel::io::BackgroundReader;
using com::quorbel::models::background::ImageBackground;
using com::quorbel::models::background::ScrollingBackground;

// The record written and read back as the game data loader sees it.
std::shared_ptr<ImageBackground> read(const BackgroundRecord& r) {
    using com::quorbel::io::mbs::MbsBackground;
    // Writer and reader take the same Typedefs, so the bytes are read with the layout they were
    // written in. The root has to be set before getBytes, since getRoot is what leads the reader
    // back to the record.
    mbs::io::MbsWriter w(com::quorbel::io::mbs::Typedefs::get());
    auto b = w.create<MbsBackground>();
    backgrounds_test::writeBackground(w, *b, r);
    w.setRoot(*b);
    mbs::io::MbsReader reader(com::quorbel::io::mbs::Typedefs::get(), false, true);
    reader.readData(w.getBytes());
    BackgroundReader reader2;
    // A result that is not an ImageBackground becomes null here, which is why the tests assert the
    // pointer before using it.
    return std::dynamic_pointer_cast<ImageBackground>(reader2.read(*reader.getRoot().getObjectAs<MbsBackground>()));
}

TEST(BackgroundReader, AcceptsExactlyTheBackgroundRecordType) {
    BackgroundReader reader;
    // The name must match whole and in exact case: a longer name, another casing and the empty
    // string are all refused.
    const std::pair<const char*, bool> cases[] = {{"MbsBackground", true},     {"mbsbackground", false},
                                                  {"MBSBACKGROUND", false},    {"MbsBackgroundX", false},
                                                  {"MbsImageBackground", false}, {"", false}};
    for (const auto& [name, accepted] : cases) EXPECT_EQ(reader.accepts(name), accepted) << name;
}

class BackgroundReads : public ::testing::Test {
protected:
    backgrounds_test::GameDir dir;  // atlases all inactive: nothing loads
};

TEST_F(BackgroundReads, TheVelocitiesChooseTheKind) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double xv, yv;
        bool scrolling;
    };
    // One non-zero axis is enough for a scrolling background. Negative zero equals zero, so it
    // stays a plain image; NaN differs from every number, zero included, so it counts as a
    // velocity.
    const Case cases[] = {{0, 0, false}, {0, 0.5, true}, {-3, 0, true}, {-0.0, -0.0, false}, {nan, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.xv) + "," + std::to_string(c.yv));
        auto bg = read({.id = 3, .xVelocity = c.xv, .yVelocity = c.yv});
        ASSERT_TRUE(bg);
        auto scrolling = std::dynamic_pointer_cast<ScrollingBackground>(bg);
        EXPECT_EQ(static_cast<bool>(scrolling), c.scrolling);
        // NaN is not equal even to itself, so EXPECT_EQ would fail on a correctly stored value;
        // for that case only the kind is checked.
        if (scrolling && !std::isnan(c.xv)) {
            EXPECT_EQ(scrolling->xVelocity, c.xv);
            EXPECT_EQ(scrolling->yVelocity, c.yv);
        }
    }
}

TEST_F(BackgroundReads, IdentityParallaxAndRepeatsGoToTheirFieldsForBothKinds) {
    // Velocity 0 builds an ImageBackground and 20 a ScrollingBackground, so both construction
    // paths are checked for passing on the same shared fields.
    for (double xv : {0.0, 20.0}) {
        SCOPED_TRACE(xv);
        auto bg = read({.id = 3010, .atlasID = 40, .name = "Clouds", .xVelocity = xv, .xParallax = 0.25,
                        .yParallax = 0.75, .repeats = true});
        ASSERT_TRUE(bg);
        EXPECT_EQ(bg->ID, 3010);
        EXPECT_EQ(bg->atlasID, 40);
        EXPECT_EQ(bg->name, "Clouds");
        EXPECT_EQ(bg->sID, "3010,Clouds");
        EXPECT_EQ(bg->parallaxX, 0.25);
        EXPECT_EQ(bg->parallaxY, 0.75);
        EXPECT_TRUE(bg->repeats);
        EXPECT_FALSE(bg->graphicsLoaded) << "atlas 40 is not active";
    }
}

TEST_F(BackgroundReads, NumFramesOnlyGatesTheDurationsList) {
    struct Case {
        int numFrames;
        std::vector<int> stored;
        std::vector<std::int32_t> durations;
    };
    // Any count above 0 lets the stored list through whole: a count of 2 keeps all three
    // durations, and it does not pad an empty list. A count of 0 or below drops the list.
    const Case cases[] = {
        {0, {100, 200}, {}},
        {2, {100, 200, 300}, {100, 200, 300}},
        {1, {}, {}},
        {-4, {50}, {}},
        {1, {105, -5}, {105, -5}},  // as stored: not brought down to 10 ms steps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.numFrames);
        auto bg = read({.id = 4, .numFrames = c.numFrames, .durations = c.stored});
        ASSERT_TRUE(bg);
        EXPECT_EQ(bg->durations, c.durations);
    }
}

TEST_F(BackgroundReads, ABackgroundOfAnActiveAtlasLoadsItsFramesAtOnce) {
    // The file and the active atlas have to come before read(), because the background loads its
    // frames while it is being built. Without durations it still gets one frame, number 0.
    dir.writeFrame(3011, 0, 720, 300, 0xFF3366CCu);
    backgrounds_test::activateAtlas(40);
    auto bg = read({.id = 3011, .atlasID = 40, .name = "Hills"});
    ASSERT_TRUE(bg);
    EXPECT_TRUE(bg->graphicsLoaded);
    ASSERT_EQ(bg->frames.size(), 1u);
    EXPECT_EQ(bg->img->getWidth(), 720);
}

}  // namespace
