// The isometric engine's set-up for a scene (engineInitialize), the start of a game and the error
// report: the statics a set-up leaves, the enlarged scene, the refused set-ups that keep the
// previous one, and the error lists of the draw stack.
#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/world/IsometricActor.h"
#include "isometric/world/IsometricFloor.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/world/World.h"
#include "platform/core/ClassRegistry.h"
#include "../../support/EngineTestSupport.h"
#include "../../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// A bare engine whose scene is w x h with square tiles of `tile` pixels (or w x h tiles).
struct IsoScene {
    // The tile size goes into the scene before any set-up runs, because a tileSize argument of 0
    // is taken from there. The error log is static and is emptied here so that a test can count
    // its own reports from zero.
    IsoScene(int w, int h, int tileW, int tileH) : bare(w, h) {
        bare.engine->scene->tileWidth = tileW;
        bare.engine->scene->tileHeight = tileH;
        DrawStack::resetErrors();
    }
    com::quorbel::models::Scene& scene() { return *bare.engine->scene; }
    testsupport::BareEngine bare;
};

TEST(OrvintIsometricSetUp, StackedSceneGivesOneStripPerLevelAndIsEnlarged) {
    IsoScene iso(960, 256, 32, 32);
    testsupport::TraceRecorder trace;
    // The enlarged scene size checked below includes the screen, so its numbers hold only for a
    // 480 x 432 screen.
    ASSERT_EQ(com::quorbel::Engine::state().screenWidth, 480);
    ASSERT_EQ(com::quorbel::Engine::state().screenHeight, 432);
    // A leftover entry, there to show that the set-up empties the registry.
    IsometricActor::state().isometricRegistry.push_back(nullptr);

    // The arguments are grid depth, tile depth, conversion mode and tile size. Mode 0 stacks the
    // levels side by side in the scene: 48 / 16 = 3 levels, each a strip 960 / 3 = 320 wide, which
    // gives 320 / 32 = 10 columns and 256 / 32 = 8 rows.
    OrvintIsometric::engineInitialize(48, 16, 0, 0);

    const auto& s = OrvintIsometric::state();
    EXPECT_EQ(s.tileSize, 32);  // 0: the scene's tile height
    EXPECT_EQ(s.tileDepth, 16);
    EXPECT_EQ(s.gridDepth, 48);
    EXPECT_EQ(s.nLevels, 3);
    EXPECT_EQ(s.gridWidth, 320);  // 960 / 3 levels
    EXPECT_EQ(s.gridHeight, 256);
    EXPECT_EQ(s.nRows, 8);
    EXPECT_EQ(s.nColumns, 10);
    // The grid's origin is shifted right by the grid height (256) and down by the grid depth (48).
    EXPECT_EQ(s.startX, 256);
    EXPECT_EQ(s.startY, 48);
    EXPECT_EQ(s.conversionMode, 0);
    // Tile size over tile depth: 32 / 16.
    EXPECT_DOUBLE_EQ(s.drawRatio, 2.0);
    EXPECT_EQ(s.bucketDivisor, 8);
    // Width gridWidth + startX + screen = 320 + 256 + 480; height (256 + 320) / 2 + 48 + 432.
    EXPECT_EQ(iso.scene().sceneWidth, 1056);
    EXPECT_EQ(iso.scene().sceneHeight, 768);
    // The engine keeps its own copy of the scene size, which must follow the scene's.
    EXPECT_EQ(com::quorbel::Engine::state().sceneWidth, 1056);
    EXPECT_EQ(com::quorbel::Engine::state().sceneHeight, 768);
    EXPECT_TRUE(trace.has("Stacked Map"));
    EXPECT_TRUE(trace.has("Initialize Floors"));
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
    EXPECT_TRUE(IsometricActor::state().isometricRegistry.empty());
    EXPECT_EQ(IsometricFloor::state().floorTiles.size(), 240u);  // 3 levels x 8 rows x 10 columns
}

// Mode 1 does not divide the width by the levels, so gridWidth is the full 4000 and not a third of
// it. The scene still grows, since the room the grid needs exceeds both its width and its height.
TEST(OrvintIsometricSetUp, LayerModeTakesTheWholeSceneAndALargeSceneStays) {
    IsoScene iso(4000, 2000, 32, 32);
    testsupport::TraceRecorder trace;
    OrvintIsometric::engineInitialize(48, 16, 1, 0);
    const auto& s = OrvintIsometric::state();
    EXPECT_EQ(s.conversionMode, 1);
    EXPECT_EQ(s.gridWidth, 4000);
    EXPECT_EQ(s.nColumns, 125);
    // 2000 / 32 is 62.5; the part row at the bottom is cut off.
    EXPECT_EQ(s.nRows, 62);
    EXPECT_EQ(s.startX, 2000);
    EXPECT_TRUE(trace.has("Layer Map"));
    EXPECT_FALSE(trace.has("Stacked Map"));
    // 4000 + 2000 + 480 > 4000: wider; (2000 + 4000) / 2 + 48 + 432 = 3480 > 2000: higher.
    EXPECT_EQ(iso.scene().sceneWidth, 6480);
    EXPECT_EQ(iso.scene().sceneHeight, 3480);
}

// The argument 16 replaces the scene's 32 throughout: 320 / 16 = 20 columns, 256 / 16 = 16 rows
// and a draw ratio of 16 / 16 = 1.
TEST(OrvintIsometricSetUp, AnExplicitTileSizeWinsOverTheScenes) {
    IsoScene iso(960, 256, 32, 32);
    OrvintIsometric::engineInitialize(48, 16, 0, 16);
    EXPECT_EQ(OrvintIsometric::state().tileSize, 16);
    EXPECT_EQ(OrvintIsometric::state().nColumns, 20);
    EXPECT_EQ(OrvintIsometric::state().nRows, 16);
    EXPECT_DOUBLE_EQ(OrvintIsometric::state().drawRatio, 1.0);
}

TEST(OrvintIsometricSetUp, NonSquareTilesAreRefusedAndChangeNothing) {
    IsoScene iso(960, 256, 32, 16);
    OrvintIsometric::engineInitialize(48, 16, 0, 0);
    const auto& s = OrvintIsometric::state();
    EXPECT_EQ(s.tileSize, 32);  // start values
    EXPECT_EQ(s.gridWidth, 320);
    // Tile size 32 and grid width 320 are also what the stacked set-up above gives; the 7 levels
    // and startX of 320 are what tell the start values from its 3 and 256.
    EXPECT_EQ(s.nLevels, 7);
    EXPECT_EQ(s.startX, 320);
    EXPECT_EQ(iso.scene().sceneWidth, 960);
    ASSERT_EQ(IsoErrors::state().errorStrings.size(), 1u);
    EXPECT_EQ(IsoErrors::state().errorStrings[0], "OI01: Orvint Isometric only supports square tile bases.");
}

TEST(OrvintIsometricSetUp, BadArgumentsReportTheirValueAndKeepThePreviousSetUp) {
    // The arguments are Dynamic so that a case can pass null, NaN or infinity, which the typed int
    // calls in the other tests do not.
    struct Case {
        int sceneW, sceneH, tile;
        Dynamic gridDepth, tileDepth, mode, tileSize;
        const char* message;
    };
    // NaN ends up as 0 in the report. Infinity is held to 2147483647, as the last case shows: that
    // many levels x 960 columns x 256 rows = 527765581086720 cells.
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {960, 256, 32, 48, 16, 0, -1, "engineInitialize: bad tileSize -1."},
        {960, 256, 0, 48, 16, 0, 0, "engineInitialize: bad tileSize 0."},  // no scene tile height
        {960, 256, 32, 48, 0, 0, 0, "engineInitialize: bad tileDepth 0."},
        {960, 256, 32, 48, -16, 0, 0, "engineInitialize: bad tileDepth -16."},
        {960, 256, 32, 8, 16, 0, 0, "engineInitialize: bad gridDepth 8."},  // under one level
        {960, 256, 32, nan, 16, 0, 0, "engineInitialize: bad gridDepth 0."},
        {960, 256, 32, 640, 16, 0, 0, "engineInitialize: bad sceneWidth 960."},  // 40 strips of 24
        {960, 256, 32, 48, 16, 1, 300, "engineInitialize: bad sceneHeight 256."},
        {960, 256, 32, Dynamic(), Dynamic(), Dynamic(), Dynamic(), "engineInitialize: bad tileDepth 0."},
        {960, 256, 32, inf, 16, 0, 0, "engineInitialize: bad sceneWidth 960."},  // 2^31 / 16 levels
        {960, 256, 32, inf, 1, 1, 1, "engineInitialize: bad cell count 527765581086720."},
    };
    const auto* info = platform::core::ClassRegistry::find("OrvintIsometric");
    ASSERT_NE(info, nullptr);
    for (const auto& c : cases) {
        IsoScene iso(c.sceneW, c.sceneH, c.tile, c.tile);
        // A good set-up first: the refused one must leave it in place.
        OrvintIsometric::engineInitialize(32, 16, 0, 32);
        ASSERT_TRUE(IsoErrors::state().errorCodes.empty()) << c.message;
        // A copy, not a reference, so the refused call cannot change what it is compared with.
        const auto before = OrvintIsometric::state();
        // Back to the case's scene (the set-up above enlarged it).
        iso.scene().sceneWidth = c.sceneW;
        iso.scene().sceneHeight = c.sceneH;

        // Same order as engineInitialize takes them. The call goes by name, so the conversion from
        // Dynamic is tested along with the checks.
        DynamicArray args{c.gridDepth, c.tileDepth, c.mode, c.tileSize};
        info->callStatic("engineInitialize", args);

        // The first check that fails ends the set-up. With all four arguments null both depths are
        // 0, yet the tile depth alone is reported. With tile size 300 the width still holds 960 /
        // 300 = 3 columns, but 256 / 300 gives no row, so the height is named.
        ASSERT_EQ(IsoErrors::state().errorCodes.size(), 1u) << c.message;
        EXPECT_EQ(IsoErrors::state().errorCodes[0], "OI02");
        EXPECT_EQ(IsoErrors::state().errorStrings[0], std::string("OI02: ") + c.message);
        const auto& s = OrvintIsometric::state();
        EXPECT_EQ(s.tileSize, before.tileSize) << c.message;
        EXPECT_EQ(s.tileDepth, before.tileDepth) << c.message;
        EXPECT_EQ(s.gridDepth, before.gridDepth) << c.message;
        EXPECT_EQ(s.gridWidth, before.gridWidth) << c.message;
        EXPECT_EQ(s.nLevels, before.nLevels) << c.message;
        EXPECT_EQ(s.conversionMode, before.conversionMode) << c.message;
        // Still the case's own width: a refused set-up does not enlarge the scene either.
        EXPECT_EQ(iso.scene().sceneWidth, c.sceneW) << c.message;
        EXPECT_EQ(IsometricFloor::state().floorTiles.size(), 2u * 8 * 15) << c.message;  // 2 levels, 8 rows, 15 columns
    }
}

TEST(OrvintIsometricSetUp, WithoutAnEngineTheSetUpIsRefused) {
    DrawStack::resetErrors();
    // The explicit tile size of 32 gets past the tile check, so the missing scene shows up as a
    // width of 0.
    OrvintIsometric::engineInitialize(48, 16, 0, 32);
    ASSERT_EQ(IsoErrors::state().errorStrings.size(), 1u);
    EXPECT_EQ(IsoErrors::state().errorStrings[0], "OI02: engineInitialize: bad sceneWidth 0.");
    EXPECT_EQ(OrvintIsometric::state().gridWidth, 320);
}

TEST(OrvintIsometricErrors, TheFirstErrorSetsTheStateAndLaterOnesAppend) {
    DrawStack::resetErrors();
    testsupport::TraceRecorder trace;
    OrvintIsometric::orvintError("XX01", "first");
    // The third argument does not appear in the stored message.
    OrvintIsometric::orvintError("XX02", "second", Dynamic(7));
    const auto& d = IsoErrors::state();
    EXPECT_TRUE(d.errorState);
    EXPECT_EQ(d.errorString, "XX01: first");
    ASSERT_EQ(d.errorStrings.size(), 2u);
    EXPECT_EQ(d.errorStrings[1], "XX02: second");
    ASSERT_EQ(d.errorCodes.size(), 2u);
    EXPECT_EQ(d.errorCodes[0], "XX01");
    EXPECT_EQ(d.errorCodes[1], "XX02");
    EXPECT_TRUE(trace.has("OrvintEngine Error XX01: first"));
    EXPECT_TRUE(trace.has("OrvintEngine Error XX02: second"));

    // The reset also clears the first-error state, so the next error sets errorString again
    // instead of just being appended.
    DrawStack::resetErrors();
    OrvintIsometric::orvintError("XX03", "after the reset");
    EXPECT_EQ(IsoErrors::state().errorString, "XX03: after the reset");
}

TEST(OrvintIsometricGame, AnUnknownGameHasNoStartMapAndDoesNotBegin) {
    DrawStack::resetErrors();
    // An unknown name gives an empty string and an OI05 report, whereas beginGame below returns
    // false and reports nothing.
    EXPECT_EQ(OrvintIsometric::getStartMap("Nope"), "");
    ASSERT_EQ(IsoErrors::state().errorStrings.size(), 1u);
    EXPECT_EQ(IsoErrors::state().errorStrings[0], "OI05: Game \"Nope\" not defined.");

    // Clears the OI05 entry, so the empty list checked below speaks for beginGame alone.
    DrawStack::resetErrors();
    auto before = World::currentWorld();
    EXPECT_FALSE(OrvintIsometric::beginGame("Nope"));
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty());  // no report for a missing definition
    EXPECT_EQ(OrvintIsometric::state().game, nullptr);
    // The world is made anew before the look-up.
    EXPECT_NE(World::currentWorld(), nullptr);
    // A failed start therefore still replaces the current world; a caller cannot count on the old
    // one being in place after false.
    EXPECT_NE(World::currentWorld(), before);
}

}  // namespace
