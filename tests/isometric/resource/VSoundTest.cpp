// Composite sounds: the two gain curves and their clamping, a track read from the data folder,
// copies that share the track sounds, and scaled copies.
#include "../../scenes/SoundFixture.h"

#include "com/quorbel/behavior/Script.h"
#include "isometric/resource/VSound.h"

#include <cmath>
#include <limits>

namespace {

using Script = com::quorbel::behavior::Script;

class VSoundTest : public soundtest::SoundFixture {};

// A track's gain is a + b * x up to and including x = 1 and d + e * x beyond it, clamped to 0..1.
// Track 1 at x = 1.5 gives -1 + 1.5 = 0.5; track 0 at x = -1 gives 1 + 1 = 2, cut to 1.
TEST_F(VSoundTest, CurveGains) {
    VSound s("s");
    s.addTrack(nullptr, "a");
    s.addTrack(nullptr, "b");
    s.addTrack(nullptr, "c");
    s.a[1] = 2, s.b[1] = 0, s.d[1] = -1, s.e[1] = 1;
    // NaN times 0 is still NaN, so this track reads 0 even at x = 0, where an ordinary b would
    // drop out.
    s.b[2] = std::nan("");
    const double nan = std::nan(""), eps = 1e-9;
    struct Case {
        double x, defaults, clamped, withNaN;
    };
    // Track 0: 1 - x, then 0. Track 1: 2 clamped to 1, then x - 1 clamped. Track 2: a NaN
    // coefficient near, the default far curve: NaN counts 0.
    const Case cases[] = {{0, 1, 1, 0},         {0.25, 0.75, 1, 0}, {1, 0, 1, 0},       {1.5, 0, 0.5, 0},
                          {2, 0, 1, 0},         {3, 0, 1, 0},       {3 + eps, 0, 1, 0}, {-1, 1, 1, 0},
                          {nan, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_DOUBLE_EQ(s.gain(0, c.x), c.defaults);
        EXPECT_DOUBLE_EQ(s.gain(1, c.x), c.clamped);
        EXPECT_DOUBLE_EQ(s.gain(2, c.x), c.withNaN);
    }
    EXPECT_EQ(s.gain(5, 0), 0) << "missing entries read 0";
}

TEST_F(VSoundTest, ReadTrackLoadsTheDataFolderAndAlwaysAnswersASound) {
    dir.tone("assets/data/step.ogg", 100);
    const auto step = VSound::readTrack("step");
    ASSERT_TRUE(step);
    EXPECT_EQ(step->toString(), "-1,step.ogg");
    EXPECT_TRUE(step->src) << "loaded";
    EXPECT_NEAR(Script::getSoundLength(step), 100, 1);
    // A name without a file, one that climbs out of the data folder and an absolute path all give
    // a sound object whose src is empty, not a null pointer, so a caller tests src to learn
    // whether anything was loaded.
    for (const char* name : {"missing", "../step", "/etc/passwd"}) {
        const auto none = VSound::readTrack(name);
        ASSERT_TRUE(none) << name;
        EXPECT_FALSE(none->src) << name << ": a track without data";
    }
}

TEST_F(VSoundTest, CopiesShareTracksAndLeaveTheLibrary) {
    auto s = std::make_shared<VSound>("s");
    s->library = "lib.xml";
    s->addTrack(VSound::readTrack("a"), "a");
    s->addTrack(VSound::readTrack("b"), "b");
    s->volumefactors[1] = 0.8;
    s->f[1] = 0.3;
    const auto copy = s->copy();
    EXPECT_EQ(copy->name, "s");
    EXPECT_EQ(copy->tracks, s->tracks) << "the same sound objects";
    EXPECT_EQ(copy->f, s->f);
    EXPECT_FALSE(copy->library.has_value());
    copy->a[0] = 5;
    EXPECT_EQ(s->a[0], 1) << "the lists are the copy's own";

    const auto scaled = VSound::volumeCopy(s, 0.5);
    // Each factor is multiplied by the argument: 1 * 0.5 = 0.5 and 0.8 * 0.5 = 0.4. Halving a
    // double is exact here, so plain equality holds. The source's factors are checked next, since
    // a shared list would show the scaled numbers there too.
    EXPECT_EQ(scaled->volumefactors, (std::vector<double>{0.5, 0.4}));
    EXPECT_EQ(s->volumefactors, (std::vector<double>{1, 0.8}));
    EXPECT_EQ(scaled->resources, s->resources);
    EXPECT_FALSE(scaled->library.has_value());
    EXPECT_EQ(VSound::volumeCopy(nullptr, 2), nullptr);
}

}  // namespace
