// The facade's frame: the error queue and its one-line summary, the thousand kept reports, the
// world's dimensions, the six variables by name and the lifecycle calls without a game.
#include "FacadeCalls.h"
#include "../map/IsoMapFixture.h"
#include "../../support/EngineTestSupport.h"
#include "../../support/TraceRecorder.h"

#include "com/quorbel/Engine.h"
#include "isometric/OrvintEngine.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/core/VThreadPool.h"
#include "isometric/world/World.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::core::Dynamic;
using platform::core::DynamicArray;
using Strings = std::vector<std::string>;

// Looks the class up in the registry by its string name, so the tests that take it go through the
// name lookup and its value conversions instead of the C++ members. The result of find is
// dereferenced at once, so the class must already be registered under exactly this name.
const platform::core::ClassInfo& facade() { return *platform::core::ClassRegistry::find("OrvintEngine"); }

using facadetest::byName;

// The error queue is static and outlives a single test, hence the reset first. After it the code
// line is an empty text, and both flag readers agree with the empty list.
TEST(OrvintEngineErrors, NothingQueuedReadsEmptyAndFalse) {
    OrvintEngine::resetErrors();
    EXPECT_EQ(OrvintEngine::errorCodes(), "");
    EXPECT_TRUE(OrvintEngine::errors().empty());
    EXPECT_FALSE(OrvintEngine::errorState());
    EXPECT_FALSE(OrvintEngine::hasErrors());
}

// The line keeps arrival order and repeats, so FD08 queued twice shows twice. Exactly four codes
// get no suffix; with seven, four are shown and 7 - 4 = 3 are counted.
TEST(OrvintEngineErrors, TheCodeLineShowsFourCodesAndCountsTheRest) {
    struct Case {
        Strings codes;
        std::string line;
    };
    const Case cases[] = {
        {{"FD01"}, "FD01"},
        {{"FD08", "FD08", "FD05", "FD01"}, "FD08 FD08 FD05 FD01"},
        {{"FD08", "FD08", "FD05", "FD01", "FD02"}, "FD08 FD08 FD05 FD01 ... (1 more)"},
        {{"FD08", "FD08", "FD05", "FD01", "FD02", "FD03", "FD04"}, "FD08 FD08 FD05 FD01 ... (3 more)"},
    };
    for (const auto& c : cases) {
        OrvintEngine::resetErrors();
        for (const auto& code : c.codes) OrvintEngine::userError(code, "m");
        EXPECT_EQ(OrvintEngine::errorCodes(), c.line);
        EXPECT_EQ(byName("errorCodes").toString(), c.line);
    }
}

TEST(OrvintEngineErrors, PastAThousandReportsAreTracedAndCountedNotKept) {
    OrvintEngine::resetErrors();
    for (int i = 0; i < 1000; ++i) OrvintEngine::userError("XX01", "kept " + std::to_string(i));
    testsupport::TraceRecorder trace;
    OrvintEngine::userError("XX02", "the 1001st");
    EXPECT_TRUE(trace.has("OrvintEngine Error XX02: the 1001st"));
    const auto list = OrvintEngine::errors();
    // An assertion that stops the test, because back() on an empty list would be undefined. The
    // last kept entry is number 999, counted from zero, so the newest report is the one dropped
    // and no older one makes room for it.
    ASSERT_EQ(list.size(), 1000u);
    EXPECT_EQ(list.back(), "XX01: kept 999");
    // 1001 reports less the four shown gives 997. Counting the kept list alone would give 996, so
    // the total has to be tracked apart from the list's size.
    EXPECT_EQ(OrvintEngine::errorCodes(), "XX01 XX01 XX01 XX01 ... (997 more)");
}

TEST(OrvintEngineErrors, AUserErrorIsQueuedAsGiven) {
    OrvintEngine::resetErrors();
    OrvintEngine::userError("LD00", "Player not found.");
    EXPECT_TRUE(OrvintEngine::errorState());
    EXPECT_EQ(OrvintEngine::errors(), Strings{"LD00: Player not found."});
    // The bare code is stored beside the joined "code: message" text, which lets the summary line
    // be built without taking the texts apart.
    EXPECT_EQ(IsoErrors::state().errorCodes, Strings{"LD00"});
    // Scripts pass their behaviour's name as the code too; it is kept unchanged.
    OrvintEngine::userError("Door Behavior", "stuck");
    EXPECT_EQ(OrvintEngine::errors().back(), "Door Behavior: stuck");
}

TEST(OrvintEngineErrors, ReadingTheListKeepsTheFlagAndAResetStartsANewList) {
    OrvintEngine::resetErrors();
    OrvintEngine::userError("AB01", "one");
    // Holds the list as it was before the reset. The checks after the reset still find one entry
    // in it, so a script may keep a list it has read while the queue starts over.
    const Dynamic before = byName("errors");
    EXPECT_TRUE(OrvintEngine::hasErrors()) << "reading the list clears nothing";
    OrvintEngine::resetErrors();
    EXPECT_FALSE(OrvintEngine::hasErrors());
    EXPECT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].toString(), "AB01: one");
    EXPECT_EQ(byName("errors").size(), 0u);
}

// Kinds 0 to 2 are the grid's sizes, and kinds 3 to 5 the same sizes in tiles: 320 / 32 = 10, 256
// / 32 = 8 and 112 / 16 = 7. Depth divides by the tile's own depth, not by tileSize. An unknown
// kind gives -1, and a tile has an answer for kinds 0 to 2 only.
TEST(OrvintEngineDimensions, KindsOfTheGridAndOfATile) {
    auto& iso = OrvintIsometric::state();
    iso.gridWidth = 320;
    iso.gridHeight = 256;
    iso.gridDepth = 112;
    iso.tileSize = 32;
    iso.tileDepth = 16;
    struct Case {
        int kind;
        int dimension;
        int tile;
    };
    const Case cases[] = {
        {0, 320, 32}, {1, 256, 32}, {2, 112, 16}, {3, 10, -1}, {4, 8, -1}, {5, 7, -1}, {7, -1, -1}, {-1, -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OrvintEngine::getDimension(c.kind), c.dimension) << c.kind;
        EXPECT_EQ(OrvintEngine::getTileDimension(c.kind), c.tile) << c.kind;
    }
}

// Kind 6 needs an engine with a width, so it is tested apart from the table above: 1000 / 320 =
// 3.125, which gives 3.
TEST(OrvintEngineDimensions, StripsAcrossTheSceneAreCutTowardZero) {
    testsupport::BareEngine bare(1000, 256);
    OrvintIsometric::state().gridWidth = 320;
    EXPECT_EQ(OrvintEngine::getDimension(6), 3);
}

TEST(OrvintEngineVariables, ReadAndWrittenByNameWithTheirConversions) {
    const auto& f = facade();
    auto pool = f.getStatic("tp").getObjectAs<VThreadPool>();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->maxThreads, 8);
    EXPECT_TRUE(pool->tasks.empty());
    // A value of the wrong type is no error: it leaves the variable null, whatever it held before.
    f.setStatic("tp", Dynamic("a text"));
    EXPECT_EQ(OrvintEngine::state().tp, nullptr);
    f.setStatic("memused", Dynamic(12.0));
    EXPECT_EQ(f.getStatic("memused").numberOrZero(), 12.0);
    f.setStatic("memused", Dynamic());
    EXPECT_EQ(OrvintEngine::state().memused, 0.0);
    // The pool read earlier serves here as an object of another class than the bitmap this
    // variable takes.
    f.setStatic("DLit", Dynamic(pool));
    EXPECT_EQ(OrvintEngine::state().DLit, nullptr) << "only a bitmap is kept";
    auto image = std::make_shared<platform::display::BitmapData>(2, 2);
    f.setStatic("DLit", Dynamic(image));
    EXPECT_EQ(OrvintEngine::state().DLit, image);
    for (const char* counter : {"r17calls", "current_wall_id", "current_sub_id"}) {
        // The counters are whole numbers, so 7.9 is cut to 7 and not rounded to 8, and null
        // becomes 0.
        f.setStatic(counter, Dynamic(7.9));
        EXPECT_EQ(f.getStatic(counter), Dynamic(7)) << counter;
        f.setStatic(counter, Dynamic());
        EXPECT_EQ(f.getStatic(counter), Dynamic(0)) << counter;
    }
}

// Reading an unknown name quietly gives null, while writing or calling one throws. errorCodes does
// exist, but as an operation, so assigning to it is refused too.
TEST(OrvintEngineVariables, AnUnknownNameIsNotFoundAndAnOperationCannotBeWritten) {
    const auto& f = facade();
    EXPECT_FALSE(f.hasStatic("noSuchMember"));
    EXPECT_TRUE(f.getStatic("noSuchMember").isNull());
    EXPECT_ANY_THROW(f.setStatic("noSuchMember", Dynamic(1)));
    EXPECT_ANY_THROW(f.setStatic("errorCodes", Dynamic(1)));
    DynamicArray none;
    EXPECT_ANY_THROW(f.callStatic("noSuchMember", none));
}

TEST(OrvintEngineLifecycle, WithoutAGameTheStepsDoNothing) {
    testsupport::TraceRecorder trace;
    OrvintEngine::bootup();
    EXPECT_TRUE(trace.has("It's Alive!"));
    EXPECT_FALSE(OrvintEngine::errorState()) << "the brains started: no FD06";
    // The steps below do nothing only while no world is current, so the test stops here if an
    // earlier one left a world behind.
    ASSERT_EQ(World::state().currentWorld, nullptr);
    OrvintEngine::worldUpdate();
    OrvintEngine::gravityIteration();
    OrvintEngine::velocityIteration();
    EXPECT_EQ(OrvintEngine::currentMap(), nullptr);
    EXPECT_FALSE(OrvintEngine::beginGame("No Such Game"));
    EXPECT_FALSE(OrvintEngine::errorState()) << "an unknown game is refused without a report";
    EXPECT_EQ(OrvintEngine::getStartMap("No Such Game"), "");
    // The flag was still clear after beginGame, so this single report comes from getStartMap: the
    // two calls treat the same unknown name differently.
    EXPECT_EQ(IsoErrors::state().errorCodes, Strings{"OI05"});
}

// A played map holds itself through its actors (the sectors hold them, each holds the map): the
// reboot's restart, which forgets every map, lets go of them, or each reboot kept the last game's maps.
TEST(OrvintEngineLifecycle, ARestartFreesTheMapsItForgetsThoughTheirActorsHoldThem) {
    isotest::IsoMapFixture f;
    auto va = f.spawn(40, 40, 0);
    ASSERT_TRUE(va);
    ASSERT_EQ(va->map, f.map);
    ResourceHandler::state().maps.push_back(f.map);
    const std::weak_ptr<MapNode> weak = f.map;
    // From here to the camera's sector, the test drops its own references and the static ones. One
    // left standing would keep the map alive after the restart and fail the last check for the
    // wrong reason.
    va = nullptr;
    f.owners.clear();
    f.map = nullptr;
    MapNode::state().currentMap = nullptr;
    VCamera::state().currentSector = nullptr;
    // Without this check the final one could pass for nothing, with the map already gone before
    // the restart ran.
    ASSERT_FALSE(weak.expired()) << "held by the loader and by its own actor";
    OrvintEngine::restart();
    EXPECT_TRUE(weak.expired());
}

}  // namespace
