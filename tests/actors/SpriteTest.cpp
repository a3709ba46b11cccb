// Actor sprites: identity, the default frame size, loading through the animations, and reloads
// that refresh the live actors of the sprite.
#include "ActorsTestSupport.h"
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"
#include "platform/io/ByteArray.h"
#include "platform/io/MainThreadQueue.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

using actors_test::addAnim;
using actors_test::GameDir;
using actors_test::sheetId;
using com::quorbel::models::actor::ActorType;
using com::quorbel::models::actor::Animation;
using com::quorbel::models::actor::Sprite;

namespace {

class SpriteTest : public ::testing::Test {
protected:
    // Runs before each test body, so a test starts from an emptied game model and not from
    // whatever the previous one left there.
    void SetUp() override { com::quorbel::models::GameModel::makeEmpty(); }
};

// Records the reloads it is asked for.
class ReloadProbe : public com::quorbel::models::Actor {
public:
    // Overrides the actor's own reload and does not call it, so a probe needs no animations; the
    // order and the number of calls are kept in the list.
    void reloadAnimationGraphics(int animID) override { reloads.push_back(animID); }
    std::vector<int> reloads;
};

// Builds an actor and enters it in the engine's table under its own ID, which is how a sprite
// reload comes to see it. The defaults describe a live actor; each flag changes one condition, so
// a test can tell which one kept an actor from being refreshed.
std::shared_ptr<ReloadProbe> probe(testsupport::BareEngine& bare, int id, int spriteID, bool dead = false,
                                   bool recycled = false, bool typed = true) {
    auto a = std::make_shared<ReloadProbe>();
    a->ID = id;
    // An untyped probe gets no type here, so its spriteID argument goes unused. The type's ID is
    // 100 + id, for example 101 for actor 1, which keeps it distinct from the actor's ID and from
    // sprite 12.
    if (typed) {
        a->type = std::make_shared<ActorType>(100 + id, 0, "T");
        a->type->spriteID = spriteID;
    }
    a->dead = dead;
    a->recycled = recycled;
    bare.engine->allActors->set(id, a);
    return a;
}

}  // namespace

TEST_F(SpriteTest, IdentityIsIdCommaName) {
    Sprite s(12, 3, "Hero", 0, false);
    EXPECT_EQ(s.sID, "12,Hero");
    EXPECT_EQ(s.toString(), "12,Hero");
    EXPECT_TRUE(s.animations.empty());
}

// The size is the sheet's size divided by its columns and rows, as whole numbers: 100 over 3 gives
// 33 and 50 over 3 gives 16. Zero columns or rows must give 0, not a division by zero.
TEST_F(SpriteTest, WidthAndHeightAreOneFrameOfTheDefaultAnimation) {
    struct Case {
        const char* name;
        int defaultAnim, imgW, across, imgH, down, width, height;
    } cases[] = {
        {"even split", 7, 128, 4, 64, 2, 32, 32},
        {"truncated", 7, 100, 3, 50, 3, 33, 16},
        {"no columns or rows", 7, 100, 0, 50, 0, 0, 0},
        {"no such default animation", 8, 100, 4, 50, 2, 0, 0},
    };
    for (const auto& c : cases) {
        Sprite s(12, 0, "Hero", c.defaultAnim, false);
        // The animation is registered as 7 in every case, so a default of 8 finds nothing and the
        // size is 0 although the sheet itself is well formed.
        addAnim(s, 7, 1, c.across, c.down, c.imgW, c.imgH);
        EXPECT_EQ(s.get_width(), c.width) << c.name;
        EXPECT_EQ(s.get_height(), c.height) << c.name;
    }
}

TEST_F(SpriteTest, LoadAndUnloadReachEveryAnimationOnce) {
    GameDir dir;
    dir.writeSheet(sheetId(12, 1), 20, 10);
    dir.writeSheet(sheetId(12, 2), 20, 10);
    Sprite s(12, 0, "Hero", 1, true);
    Sprite empty(13, 0, "None", 1, true);
    // A sprite without animations has to accept both calls; there is nothing to compare, so
    // getting past these two lines is the whole check.
    empty.loadGraphics();
    empty.unloadGraphics();

    auto a = addAnim(s, 1, 2, 2, 1, 20, 10);
    auto b = addAnim(s, 2, 1, 1, 1, 20, 10);
    s.unloadGraphics();  // nothing loaded: nothing changes
    EXPECT_FALSE(a->graphicsLoaded);
    s.loadGraphics();
    ASSERT_TRUE(a->graphicsLoaded && b->graphicsLoaded);
    // Frames are compared by pointer: a second load that built new bitmaps would put a different
    // one in this slot, even with equal pixels.
    const auto frame = a->frames[0];
    s.loadGraphics();
    EXPECT_EQ(a->frames[0], frame);  // not loaded twice
    s.unloadGraphics();
    EXPECT_FALSE(a->graphicsLoaded || b->graphicsLoaded);
    // Unloading keeps the slot and puts the shared placeholder in it, so the frame list can still
    // be indexed afterwards.
    EXPECT_EQ(b->frames[0], Animation::UNLOADED());
}

TEST_F(SpriteTest, ReloadRefreshesLiveActorsOfTheSprite) {
    GameDir dir;
    dir.writeSheet(sheetId(12, 7), 20, 10);
    dir.writeSheet(sheetId(12, 8), 20, 10);
    testsupport::BareEngine bare;
    Sprite s(12, 0, "Hero", 7, true);
    auto seven = addAnim(s, 7, 2, 2, 1, 20, 10);
    auto eight = addAnim(s, 8, 2, 2, 1, 20, 10);
    s.loadGraphics();

    // Apart from its ID, each of the other four differs from this one in a single respect: dead,
    // recycled, a type with sprite 99, or no type at all.
    auto live = probe(bare, 1, 12);
    auto dead = probe(bare, 2, 12, true);
    auto recycled = probe(bare, 3, 12, false, true);
    auto other = probe(bare, 4, 99);
    auto untyped = probe(bare, 5, 12, false, false, false);

    // All: every animation unloaded then loaded afresh.
    const auto oldSeven = seven->frames[0], oldEight = eight->frames[0];
    // The -1 that stands for all animations is handed to the actors unchanged, once, and not as
    // one call for each animation.
    s.reloadGraphics(-1);
    EXPECT_TRUE(seven->graphicsLoaded && eight->graphicsLoaded);
    EXPECT_NE(seven->frames[0], oldSeven);
    EXPECT_NE(eight->frames[0], oldEight);
    EXPECT_EQ(live->reloads, std::vector<int>{-1});

    // One: only that animation, and its ID passed on.
    const auto keptEight = eight->frames[0], oldSeven2 = seven->frames[0];
    s.reloadGraphics(7);
    EXPECT_NE(seven->frames[0], oldSeven2);
    EXPECT_EQ(eight->frames[0], keptEight);
    // The list accumulates over both reloads, so this also proves that the second one made exactly
    // one further call.
    EXPECT_EQ(live->reloads, (std::vector<int>{-1, 7}));

    // Checked after both reloads, so neither the full one nor the single one may have reached
    // these actors.
    for (const auto& a : {dead, recycled, other, untyped}) EXPECT_TRUE(a->reloads.empty()) << a->ID;
}

// A stale file from the link: traced, nothing reloaded, no actor asked.
TEST_F(SpriteTest, ReloadOfAnUnknownAnimationTracesAndDoesNothing) {
    GameDir dir;
    dir.writeSheet(sheetId(12, 7), 20, 10);
    testsupport::BareEngine bare;
    Sprite s(12, 0, "Hero", 7, true);
    auto seven = addAnim(s, 7, 2, 2, 1, 20, 10);
    s.loadGraphics();
    const auto frame = seven->frames[0];
    auto live = probe(bare, 1, 12);
    // Started only now, so the exact comparison below covers the lines traced by the reload and
    // nothing from the setup.
    testsupport::TraceRecorder trace;
    s.reloadGraphics(9);
    EXPECT_EQ(trace.lines, std::vector<std::string>{"Sprite 12,Hero has no animation 9 to reload"});
    EXPECT_EQ(seven->frames[0], frame);
    EXPECT_TRUE(live->reloads.empty());
}

// Without an engine (the game data's scaled reload before a scene): the animations alone.
TEST_F(SpriteTest, ReloadWithoutAnEngineReloadsTheAnimations) {
    GameDir dir;
    dir.writeSheet(sheetId(12, 7), 20, 10);
    Sprite s(12, 0, "Hero", 7, true);
    auto seven = addAnim(s, 7, 2, 2, 1, 20, 10);
    // The graphics were not loaded beforehand, so this also shows that a reload from the unloaded
    // state ends up loaded.
    s.reloadGraphics(-1);
    EXPECT_TRUE(seven->graphicsLoaded);
}

// The link replaces a sheet and reloads: the replaced image is read, not consumed, so every later
// reload (and the one-frame animation that shows it whole) still finds its pixels.
TEST_F(SpriteTest, LinkReplacedSheetsSurviveRepeatedReloads) {
    GameDir dir;
    dir.writeSheet(sheetId(12, 1), 20, 10);
    dir.writeSheet(sheetId(12, 2), 20, 10);
    Sprite s(12, 0, "Hero", 1, true);
    // Two columns of a 20 x 10 sheet give frames of 10 x 10 that are cut out, while the animation
    // below has a single frame as large as its sheet. Both ways of making a frame are covered.
    auto cut = addAnim(s, 1, 2, 2, 1, 20, 10);
    auto whole = addAnim(s, 2, 1, 1, 1, 20, 10);
    s.loadGraphics();

    // Opaque red with alpha in the top byte, one value for each of the sheet's 200 pixels.
    const std::vector<uint32_t> red(20 * 10, 0xFFFF0000u);
    int done = 0;
    for (int id : {1, 2}) {
        platform::assets::Assets::updateAsset(sheetId(12, id), "IMAGE",
                                              platform::io::ByteArray::fromBytes(
                                                  platform::display::PngCodec::encode(red.data(), 20, 10)),
                                              [&] { ++done; });
    }
    // The test has no main loop, so it drains the main-thread queue itself until both completions
    // have arrived. The limit of 20 seconds turns a missing completion into a failed assertion
    // instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (done < 2 && std::chrono::steady_clock::now() < deadline) {
        platform::io::MainThreadQueue::drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(done, 2);
    // One round is not enough: a reload that used up the replaced image would still succeed the
    // first time and fail only on the second.
    for (int round = 0; round < 2; ++round) {
        s.reloadGraphics(-1);
        ASSERT_TRUE(cut->graphicsLoaded && whole->graphicsLoaded) << round;
        // The bottom right pixel of the second frame, which is (19, 9) on the sheet, so the cut
        // has to reach the sheet's far corner.
        EXPECT_EQ(cut->frames[1]->getPixel32(9, 9), 0xFFFF0000u) << round;
        EXPECT_EQ(whole->frames[0]->getWidth(), 20) << round;
        EXPECT_EQ(whole->frames[0]->getPixel32(0, 0), 0xFFFF0000u) << round;
    }
    // Replacements are kept by the asset store and not by this sprite, so without this a later
    // test using the same sheet IDs could be given the red images.
    platform::assets::Assets::clearReplacements();
}
