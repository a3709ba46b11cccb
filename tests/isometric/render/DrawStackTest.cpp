// The bucket draw stack's state: the bucket index, the grid set-up, the camera and view box
// clamps, planned camera moves, camera sectors, shown sectors and what they make visible, the
// sector map, the error lists; and the wall passes over the triangle grid.
#include "BucketFixture.h"

#include "../../support/TraceRecorder.h"

#include "isometric/core/IsoErrors.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/Sector.h"
#include "platform/core/ClassRegistry.h"

#include <cmath>
#include <limits>

using namespace isotest;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

using D = DrawStack;
constexpr double stackNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Returns the one shared state by reference, so a test can write a field directly to set a
// starting point and then read what the draw stack's own functions did to it.
D::State& ds() { return D::state(); }

// ---- bucket index ----

TEST(DrawStackBuckets, TheIndexTruncatesEachQuotientAndTheSafeIndexClamps) {
    // The three quotients are cut to whole numbers one by one and then added to the offset. In the
    // second row, adding first would give 1.875 + 1.875 + 1.9375 = 5.6875, so 5 instead of 3. The
    // raw index may fall below 0 or reach 14000; the safe one is held to 0..13999.
    struct Case {
        int x, y, z, offset, index, safe;
    } cases[] = {
        {0, 0, 0, 5, 5, 5},
        {15, 15, 31, 0, 3, 3},  // 15/8 = 1.875 twice, 31 * 0.5 / 8 = 1.9375: 1 + 1 + 1
        {16, 0, 32, 0, 4, 4},
        {-9, 0, 0, 0, -1, 0},  // toward zero: -1.125 gives -1
        {-7, 0, 0, 0, 0, 0},
        {0, 0, 0, -3, -3, 0},
        {0, 0, 0, 14000, 14000, 13999},
        {8 * 14000, 0, 0, 0, 14000, 13999},
        {0, 0, 0, 13999, 13999, 13999},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(D::bucketIndex(c.x, c.y, c.z, c.offset), c.index) << c.x << "," << c.y << "," << c.z << "+" << c.offset;
        EXPECT_EQ(D::safeBucketIndex(c.x, c.y, c.z, c.offset), c.safe) << c.x << "," << c.y << "," << c.z;
    }
}

// ---- grid set-up ----

TEST_F(BucketFixture, InitDrawStackPreparesBucketsTrianglesAndASquareViewFromTheScreenWidth) {
    testsupport::TraceRecorder trace;
    // Everything from here to the call is set to a value the set-up has to change, so the checks
    // below cannot pass on a state that was already right. Buckets 3 and 11 lie on either side of
    // the stack size 10.
    ds().buckets[3].push_back(actorAt(0, 0));
    ds().buckets[11].push_back(actorAt(0, 0));
    ds().visibleSectors.assign(D::MAX_SECTOR, false);
    ds().cameraX = 64;
    ds().movingCamera = true;
    ds().updateLights = true;
    D::initDrawStack(10, 4, 6);
    EXPECT_TRUE(ds().buckets[3].empty());
    EXPECT_EQ(ds().buckets[11].size(), 1u) << "buckets 0..stackSize only";
    EXPECT_EQ(ds().stackSize, 10);
    // The triangle grid holds rows times columns, 4 * 6 = 24 cells.
    EXPECT_EQ(ds().triangleSize, 24);
    EXPECT_EQ(ds().tBucketRows, 4);
    EXPECT_EQ(ds().tBucketColumns, 6);
    EXPECT_EQ(std::count(ds().visibleSectors.begin(), ds().visibleSectors.end(), true), D::MAX_SECTOR);
    EXPECT_EQ(ds().cameraX, 0);
    EXPECT_FALSE(ds().movingCamera);
    EXPECT_FALSE(ds().updateLights);
    // Screen 160 wide: 80 x 80 x gridDepth 112; 10 + 10 + 7 buckets.
    EXPECT_EQ(ds().viewWidth, 80);
    EXPECT_EQ(ds().viewHeight, 80);
    EXPECT_EQ(ds().viewDepth, 112);
    EXPECT_EQ(ds().viewBuckets, 27);
    EXPECT_EQ(ds().minBucket, 0);
    // The end of the range is the first bucket plus the bucket count, 0 + 27, since the camera was
    // put back to 0.
    EXPECT_EQ(ds().maxBucket, 27);
    EXPECT_TRUE(trace.has("Draw stack size is 10 buckets."));
    EXPECT_TRUE(trace.has("Draw stack B size is 24 triangles. Dim:4,6"));
    EXPECT_TRUE(trace.has("View box: 80 x 80 x 112"));
    EXPECT_TRUE(trace.has("View buckets: 27"));
    EXPECT_TRUE(errorCodes().empty());
}

// Both limits exclude the array length itself: a stack of exactly 14000 is refused, and so is 100
// * 140 = 14000 triangles. A refused call must leave the earlier set-up as it was, which the
// unchanged stack size 200 shows.
TEST_F(BucketFixture, InitDrawStackRefusesGridsTheArraysCannotHold) {
    struct Case {
        int stack, rows, columns;
        const char* code;
        const char* message;
        int stackAfter;
    } cases[] = {
        {14000, 1, 1, "DS02", "DS02: Could not initialize a sufficiently large draw stack. 14000/14000", 200},
        {10, 100, 140, "DS03", "DS03: Could not initialize a sufficiently large draw stack B. 14000/14000", 200},
        // The product in 64 bits: it does not wrap to a small grid.
        {10, 65536, 65536, "DS03", "DS03: Could not initialize a sufficiently large draw stack B. 4294967296/14000", 200},
    };
    for (const auto& c : cases) {
        // Errors pile up from call to call, so the lists are emptied first; otherwise the exact
        // one-code comparison would fail from the second row on.
        D::resetErrors();
        D::initDrawStack(c.stack, c.rows, c.columns);
        EXPECT_EQ(errorCodes(), std::vector<std::string>{c.code});
        EXPECT_EQ(lastError(), c.message);
        EXPECT_EQ(ds().stackSize, c.stackAfter) << "nothing prepared";
    }
    testsupport::TraceRecorder trace;
    D::resetErrors();
    // The product of -2 and -3 is 6, which would pass a check of the size alone, so the signs of
    // the sides have to be looked at too. This refusal goes to the trace and adds no error code.
    D::initDrawStack(10, -2, -3);
    EXPECT_TRUE(errorCodes().empty());
    EXPECT_TRUE(trace.has("initDrawStack: the triangle grid -2 x -3 has a negative side; nothing prepared"));
    EXPECT_EQ(ds().triangleSize, 0);
}

// ---- view box and camera ----

TEST_F(BucketFixture, ViewAndCameraSettersClampToTheGrid) {
    // gridWidth 320, gridHeight 320, gridDepth 112.
    struct Case {
        const char* what;
        // A pointer to the setter and a pointer to the state member let one loop cover setters
        // that store into different fields.
        void (*set)(std::int32_t);
        int value;
        std::int32_t D::State::*field;
        // The view sides are held to at least 1, not 0, and at most to the grid's own side.
        int stored;
    } cases[] = {
        {"width 0", &D::setViewWidth, 0, &D::State::viewWidth, 1},
        {"width -3", &D::setViewWidth, -3, &D::State::viewWidth, 1},
        {"width 10000", &D::setViewWidth, 10000, &D::State::viewWidth, 320},
        {"height 200", &D::setViewHeight, 200, &D::State::viewHeight, 200},
        {"depth 500", &D::setViewDepth, 500, &D::State::viewDepth, 112},
        {"depth 0", &D::setViewDepth, 0, &D::State::viewDepth, 1},
    };
    for (const auto& c : cases) {
        c.set(c.value);
        EXPECT_EQ(ds().*c.field, c.stored) << c.what;
    }
    EXPECT_EQ(iso.startY, 1) << "the depth moves the grid origin's scene y";

    // The camera may go from 0 to grid side minus view side. With this view that is 0..160 in x
    // (320 - 160), 0..0 in y (320 - 320) and 0..64 in z (112 - 48), which gives the stored values
    // below.
    D::setViewWidth(160);
    D::setViewHeight(320);
    D::setViewDepth(48);
    struct Move {
        const char* what;
        void (*set)(std::int32_t);
        int value;
        std::int32_t D::State::*field;
        int stored;
    } moves[] = {
        {"x -50", &D::setCameraX, -50, &D::State::cameraX, 0},
        {"x 1000", &D::setCameraX, 1000, &D::State::cameraX, 160},
        {"x 100", &D::setCameraX, 100, &D::State::cameraX, 100},
        {"y anywhere with the view as tall as the grid", &D::setCameraY, 77, &D::State::cameraY, 0},
        {"z 80", &D::setCameraZ, 80, &D::State::cameraZ, 64},
        {"z int min", &D::setCameraZ, std::numeric_limits<std::int32_t>::min(), &D::State::cameraZ, 0},
    };
    for (const auto& c : moves) {
        c.set(c.value);
        EXPECT_EQ(ds().*c.field, c.stored) << c.what;
    }
    // The bucket range follows: camera (100, 0, 0) gives 12; the view 20 + 40 + 3 buckets.
    EXPECT_EQ(ds().minBucket, 12);
    EXPECT_EQ(ds().viewBuckets, 63);
    EXPECT_EQ(ds().maxBucket, 75);
    // A view as big as the grid leaves the camera nowhere to go.
    D::setViewWidth(320);
    D::setCameraX(50);
    EXPECT_EQ(ds().cameraX, 0);
    // maxBucket stays inside the array whatever the camera and view.
    iso.bucketDivisor = 1;
    iso.drawRatio = 1000;
    D::setViewWidth(320);
    D::setViewHeight(320);
    D::setCameraX(0);
    EXPECT_EQ(ds().maxBucket, D::MBSL - 1);
    EXPECT_TRUE(errorCodes().empty()) << "the range guard never fires on clamped values";
}

// A script passes doubles, and in C++ converting NaN or a value such as 1e300 straight to a 32-bit
// integer is undefined. The numbers therefore have to be saturated first and then meet the
// setter's own clamp: 1e300 ends at the grid width 320, negative infinity at 0, and 31.9 is cut to
// 31.
TEST_F(BucketFixture, ByNameNumbersReachTheSettersSaturated) {
    const auto* info = platform::core::ClassRegistry::find("DrawStack");
    // An assertion rather than an expectation, because the pointer is used right after it and the
    // test must end here if the class is not registered.
    ASSERT_NE(info, nullptr);
    struct Case {
        const char* operation;
        Dynamic value;
        const char* field;
        int stored;
    } cases[] = {
        {"setViewWidth", Dynamic(stackNaN), "viewWidth", 1},
        {"setViewWidth", Dynamic(1e300), "viewWidth", 320},
        {"setCameraX", Dynamic(-Inf), "cameraX", 0},
        {"setCameraX", Dynamic(stackNaN), "cameraX", 0},
        {"setViewDepth", Dynamic(31.9), "viewDepth", 31},
    };
    for (const auto& c : cases) {
        DynamicArray args{c.value};
        info->callStatic(c.operation, args);
        EXPECT_EQ(info->getStatic(c.field).numberOrZero(), c.stored) << c.operation << " " << c.value.toString();
    }
    // The fixed arrays keep their length when a script replaces them.
    info->setStatic("visibleSectors", Dynamic::array({Dynamic(true)}));
    // Code that uses a sector id as an index relies on this length, so an assigned list of one
    // entry must not shorten the array. The same holds for the two bucket arrays below, which are
    // given empty lists.
    EXPECT_EQ(ds().visibleSectors.size(), std::size_t(D::MAX_SECTOR));
    info->setStatic("buckets", Dynamic::array(DynamicArray{}));
    EXPECT_EQ(ds().buckets.size(), std::size_t(D::MBSL));
    info->setStatic("tBuckets", Dynamic::array(DynamicArray{}));
    EXPECT_EQ(ds().tBuckets.size(), std::size_t(D::MBSL));
}

// ---- planned camera moves ----

TEST_F(BucketFixture, CameraMovesPlanEasedStepsOrMoveAtOnce) {
    // This view leaves the camera 0..160 in x and y and 0..64 in z, so the target (120, 60, 30) is
    // reached without clamping and the checks see the move alone.
    D::setViewWidth(160);
    D::setViewHeight(160);
    D::setViewDepth(48);
    // A planned move has int(seconds * 60) steps, at least 1 and at most 3600, so an hour is cut
    // from 216000 steps to 3600. Times under 0.01 s, and those that are not finite, move the
    // camera at once.
    struct Case {
        const char* what;
        double seconds;
        bool planned;
        int frames;
    } cases[] = {
        {"0.005 s", 0.005, false, 0},
        {"0 s", 0, false, 0},
        {"-1 s", -1, false, 0},
        {"NaN s", stackNaN, false, 0},
        {"infinite s", Inf, false, 0},
        {"0.01 s: int(max(1, 0.6)) steps", 0.01, true, 1},
        {"1 s", 1.0, true, 60},
        {"2.5 s", 2.5, true, 150},
        {"an hour: capped", 3600, true, 3600},
    };
    for (const auto& c : cases) {
        // The camera goes back to the origin for each row, because the planned positions and xDir
        // are measured from where the camera stands at the call.
        ds().cameraX = ds().cameraY = ds().cameraZ = 0;
        ds().movingCamera = false;
        ds().frames = 0;
        D::moveCameraToXYZ(120, 60, 30, c.seconds);
        EXPECT_EQ(ds().movingCamera, c.planned) << c.what;
        if (!c.planned) {
            EXPECT_EQ(ds().cameraX, 120) << c.what;
            EXPECT_EQ(ds().cameraY, 60) << c.what;
            EXPECT_EQ(ds().cameraZ, 30) << c.what;
            EXPECT_EQ(ds().frames, 0) << c.what;
            continue;
        }
        EXPECT_EQ(ds().cameraX, 0) << c.what << ": nothing moves before a drawn frame";
        EXPECT_EQ(ds().frames, c.frames) << c.what;
        EXPECT_EQ(ds().frame, 0);
        // Asserted because back() on an empty vector, in the next check, would be undefined
        // behaviour.
        ASSERT_EQ(ds().cameraPositions.size(), std::size_t(c.frames)) << c.what;
        // The last step has to be the exact target; a rounding loss there would leave the camera
        // short of it for good.
        EXPECT_EQ(ds().cameraPositions.back(), (std::vector<std::int32_t>{120, 60, 30})) << c.what;
        // xDir and zDir hold the whole way to go, not the way per step.
        EXPECT_DOUBLE_EQ(ds().xDir, 120);
        EXPECT_DOUBLE_EQ(ds().zDir, 30);
    }
    // Step 1 of 60 is already (1/60)^0.7 of the way, about 5.7%.
    D::moveCameraToXYZ(0, 0, 0, 0);
    D::moveCameraToXYZ(100, 0, 0, 1.0);
    EXPECT_EQ(ds().cameraPositions[0][0], std::int32_t(std::pow(1.0 / 60, 0.7) * 100));
    // 0.0569 * 100 is 5.69, cut to 5. Even steps would give 100 / 60, cut to 1, so this value
    // tells the eased curve from a straight one.
    EXPECT_EQ(ds().cameraPositions[0][0], 5);
    // A move at once ends the planned one; a new planned one replaces it.
    D::moveCameraToXYZ(10, 10, 0, 0);
    EXPECT_FALSE(ds().movingCamera);
    EXPECT_TRUE(ds().cameraPositions.empty());
    EXPECT_EQ(ds().cameraX, 10);
    D::moveCameraToXYZ(40, 10, 0, 0.5);
    // 0.5 s * 60 = 30 steps. The 30 in the next check is a distance, 40 - 10, and only happens to
    // be the same number.
    EXPECT_EQ(ds().frames, 30);
    EXPECT_DOUBLE_EQ(ds().xDir, 30) << "from the camera at the call";
}

// The distance is the straight line from the camera to the target, here the root of 30 * 30 + 40 *
// 40, so 50. Divided by the speed it gives the seconds, and the step rules are those of a timed
// move: 50 / 100 = 0.5 s, 30 steps. At speed 1e-6 it would take 50 million seconds, hence the cap.
TEST_F(BucketFixture, MovesBySpeedTakeDistanceOverSpeedAndMoveAtOnceWithoutASpeed) {
    D::setViewWidth(160);
    D::setViewHeight(160);
    D::setViewDepth(48);
    struct Case {
        const char* what;
        double speed;
        bool planned;
        int frames;
    } cases[] = {
        {"100 px/s over 50 px: 0.5 s", 100, true, 30},
        {"speed 0", 0, false, 0},
        {"negative speed", -10, false, 0},
        {"NaN speed", stackNaN, false, 0},
        {"infinite speed", Inf, false, 0},
        {"a crawl: capped", 1e-6, true, 3600},
    };
    for (const auto& c : cases) {
        ds().cameraX = 0, ds().cameraY = 0, ds().cameraZ = 0;
        ds().movingCamera = false;
        D::moveCameraToXYZ2(30, 40, 0, c.speed);
        EXPECT_EQ(ds().movingCamera, c.planned) << c.what;
        // The frame count is compared for planned moves alone, since it is not set back between
        // the rows.
        if (c.planned) {
            EXPECT_EQ(ds().frames, c.frames) << c.what;
        } else {
            EXPECT_EQ(ds().cameraX, 30) << c.what;
            EXPECT_EQ(ds().cameraY, 40) << c.what;
        }
    }
}

// ---- camera sectors ----

TEST_F(BucketFixture, CameraSectorsComeFromTheCurrentMapOrAreReported) {
    D::setViewWidth(64);
    D::setViewHeight(64);
    D::setViewDepth(32);
    // Each getter has its own pair of error codes, one for a missing map and one for a missing
    // sector, so a code names both the cause and the axis.
    struct Case {
        const char* what;
        double (*get)(std::int32_t);
        const char* noMap;
        const char* noSector;
    } getters[] = {
        {"x", &D::getCameraSectorX, "DS12", "DS13"},
        {"y", &D::getCameraSectorY, "DS14", "DS15"},
        {"z", &D::getCameraSectorZ, "DS16", "DS17"},
    };
    for (const auto& c : getters) {
        D::resetErrors();
        // No map has been assigned yet at this point; the getters must return 0 and report it
        // instead of reaching through an empty map pointer.
        EXPECT_EQ(c.get(7), 0) << c.what;
        EXPECT_EQ(errorCodes(), std::vector<std::string>{c.noMap});
        EXPECT_EQ(lastError(), std::string(c.noMap) + ": No map defined.");
    }
    D::resetErrors();
    D::setCameraSector(7, 0);
    EXPECT_EQ(lastError(), "DS10: No map defined.");
    EXPECT_EQ(ds().cameraSector, 0);

    auto map = std::make_shared<MapNode>("Hall");
    auto sector = std::make_shared<Sector>(7);
    sector->cameraX = 2, sector->cameraY = 3, sector->cameraZ = 1;
    map->addSector(sector);
    ds().currentMap = map;
    const double expected[] = {2, 3, 1};
    // The index ties the two tables together, so the expected values must stay in the order x, y,
    // z of the getters.
    for (std::size_t i = 0; i < 3; ++i) {
        D::resetErrors();
        EXPECT_EQ(getters[i].get(7), expected[i]) << getters[i].what;
        EXPECT_TRUE(errorCodes().empty());
        // 0 is also a possible sector position, so the result alone does not show a failed lookup;
        // the error list does.
        EXPECT_EQ(getters[i].get(8), 0) << getters[i].what;
        EXPECT_EQ(lastError(), std::string(getters[i].noSector) + ": No sector \"8\".");
    }
    D::resetErrors();
    D::setCameraSector(8, 0);
    EXPECT_EQ(lastError(), "DS11: No sector \"8\".");
    EXPECT_EQ(ds().cameraSector, 0) << "unchanged";
    D::setCameraSector(7, 0);
    EXPECT_EQ(ds().cameraSector, 7);
    // Sector positions are counted in cells and turned into pixels: 2 * 32 = 64, 3 * 32 = 96 and,
    // for the height, 1 * 16 = 16. The view set at the top leaves room for all three without
    // clamping.
    EXPECT_EQ(ds().cameraX, 64);
    EXPECT_EQ(ds().cameraY, 96);
    EXPECT_EQ(ds().cameraZ, 16);
    // The second argument is the time in seconds. The camera already stands on this target, and a
    // move is planned all the same.
    D::setCameraSector(7, 1);
    EXPECT_TRUE(ds().movingCamera) << "over time, as a planned move";
}

// ---- shown sectors ----

TEST_F(BucketFixture, ShowingAndHidingSectorsChangesTheFlagsOrReportsTheId) {
    // The XOR calls set every flag whatever was there before: showXORSector shows all but the one
    // given, 99 of 100, and hideXORSector shows just that one. The other two change a single flag,
    // so the loop first brings all flags to the opposite state.
    struct Case {
        const char* what;
        void (*op)(std::int32_t);
        int sector;
        int shownCount;
        bool sectorShown;
    } cases[] = {
        {"showXORSector 3", &D::showXORSector, 3, 99, false},
        {"hideXORSector 3", &D::hideXORSector, 3, 1, true},
        {"showSector 5 after hiding all", &D::showSector, 5, 1, true},
        {"hideSector 0 after showing all", &D::hideSector, 0, 99, false},
    };
    for (const auto& c : cases) {
        if (c.op == &D::showSector) D::hideAllSectors();
        if (c.op == &D::hideSector) D::showAllSectors();
        // Cleared after the preparing calls, which set it as well, so that a true value below can
        // only come from the operation under test.
        D::state().updateLights = false;
        c.op(c.sector);
        EXPECT_EQ(std::count(ds().visibleSectors.begin(), ds().visibleSectors.end(), true), c.shownCount) << c.what;
        EXPECT_EQ(ds().visibleSectors[std::size_t(c.sector)], c.sectorShown) << c.what;
        EXPECT_TRUE(ds().updateLights) << c.what << ": ends with updateSector";
    }
    struct Bad {
        void (*op)(std::int32_t);
        int sector;
        const char* text;
    } bad[] = {
        {&D::showSector, 100, "DS06: Invalid sector in showSector. 100/100"},
        {&D::showSector, -1, "DS06: Invalid sector in showSector. -1/100"},
        {&D::hideSector, 100, "DS07: Invalid sector in hideSector. 100/100"},
        {&D::showXORSector, -5, "DS08: Invalid sector in showXORSector. -5/100"},
        {&D::hideXORSector, 250, "DS09: Invalid sector in hideXORSector. 250/100"},
    };
    // All flags are set, so a refused hide call that still cleared something would lower the count
    // from 100. Valid ids are 0..99.
    D::showAllSectors();
    for (const auto& c : bad) {
        D::resetErrors();
        D::state().updateLights = false;
        c.op(c.sector);
        EXPECT_EQ(lastError(), c.text);
        EXPECT_EQ(std::count(ds().visibleSectors.begin(), ds().visibleSectors.end(), true), 100) << c.text;
        EXPECT_FALSE(ds().updateLights) << c.text << ": no updateSector";
    }
}

// An actor's visibility, redraw flag and lit faces are each worked out from the sectors that are
// both loaded and shown. The pieces are set up so that just one of them passes every one of these
// tests and the others each miss in a different way.
TEST_F(BucketFixture, UpdateSectorMakesVisibleRedrawsAndLightsFromTheShownSectors) {
    ds().MAX_SECTOR_LOADED = 4;
    auto inTwo = piece(1, 32, 0, 0);
    auto inThree = piece(1, 64, 0, 0);
    auto nowhere = piece(1, 96, 0, 0);
    auto beyond = piece(1, 128, 0, 0);
    IsometricActor::setSectorData(inTwo, {2});
    // Sector 9 is above the loaded maximum of 4 and must not matter; belonging to one shown
    // sector, 3, is enough to be visible.
    IsometricActor::setSectorData(inThree, {3, 9});
    IsometricActor::setSectorData(beyond, {5});  // above MAX_SECTOR_LOADED
    IsometricActor::setSectorRedrawFlag(inThree, 3, true);
    IsometricActor::setSectorRedrawFlag(inTwo, 3, true);  // a flag of a sector it is not in
    auto wall2 = inTwo->imageActor.lock();
    auto wall3 = inThree->imageActor.lock();
    IsometricActor::setSectorFace(wall3, 1, 3, true);  // plane 1 is the XZ face
    // Sector 4 is within the loaded range but hidden, so this face mark must not light the wall.
    IsometricActor::setSectorFace(wall2, 1, 4, true);
    // Set lit beforehand, so the expected false shows that the update also switches faces off, not
    // just on.
    wall2->XZLit = true;
    nowhere->lightUpdateFlag = false;

    // Leaves 3 as the one shown sector and runs the update that the table below describes.
    D::hideXORSector(3);
    struct Case {
        const char* what;
        ActorPtr actor;
        bool visible, redraw, faceLit;
    } cases[] = {
        {"in the shown sector 3", inThree, true, true, true},
        {"in hidden sector 2", inTwo, false, false, false},
        {"in no sector: its flag stays", nowhere, true, false, false},
        {"in sector 5 above the loaded maximum", beyond, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actor->sectorVisible, c.visible) << c.what;
        EXPECT_EQ(c.actor->redrawFlag, c.redraw) << c.what;
        EXPECT_EQ(c.actor->imageActor.lock()->XZLit, c.faceLit) << c.what;
        EXPECT_TRUE(c.actor->lightUpdateFlag) << c.what << ": every registered actor is flagged";
    }
    EXPECT_TRUE(ds().updateLights);
    // A MAX_SECTOR_LOADED written past the sector slots reads no further than they go.
    ds().MAX_SECTOR_LOADED = 5000;
    D::showAllSectors();
    EXPECT_TRUE(beyond->sectorVisible);
}

// ---- sector map ----

TEST_F(BucketFixture, TheSectorMapMakesMissingEntriesAndReadsEmptyWhereNothingWasMarked) {
    testsupport::TraceRecorder trace;
    EXPECT_TRUE(D::sectorArray(1, 1, 1).empty());
    // A cell without marks shares no sector with anything, not even with itself.
    EXPECT_FALSE(IsometricUtils::sameSector(1, 1, 1, 1, 1, 1));
    D::setSectorArray(2, 3, 1, {0, 4, 150, -2});
    // The list is only as long as the highest marked id needs: id 4 gives five entries. The ids
    // 150 and -2 are outside 0..99 and are dropped without stopping the others.
    EXPECT_EQ(D::sectorArray(2, 3, 1), (std::vector<bool>{true, false, false, false, true}));
    EXPECT_TRUE(trace.has("DEBUG: [true,false,false,false,true]"));
    EXPECT_TRUE(D::sectorArray(2, 3, 0).empty()) << "the level below was made, its cells were not";
    EXPECT_TRUE(D::sectorArray(0, 0, 1).empty());
    struct Case {
        int row, column, level;
        const char* line;
    } cases[] = {
        {-1, 0, 0, "setSectorArray: cell (row -1, column 0, level 0) is outside 0..39, 0..39, 0..27; nothing marked"},
        {0, 40, 0, "setSectorArray: cell (row 0, column 40, level 0) is outside 0..39, 0..39, 0..27; nothing marked"},
        {0, 0, 1 << 30,
         "setSectorArray: cell (row 0, column 0, level 1073741824) is outside 0..39, 0..39, 0..27; nothing marked"},
    };
    for (const auto& c : cases) {
        D::setSectorArray(c.row, c.column, c.level, {1});
        EXPECT_TRUE(trace.has(c.line)) << c.line << " got " << trace.lines.back();
    }
    // The map grows by level, and marking level 1 needs the entries 0 and 1. A larger size would
    // mean that the refused level 1073741824 had been made before its range was checked.
    EXPECT_LE(ds().sectorMap.size(), 2u);
    D::sectorMapReset();
    EXPECT_EQ(D::sectorArray(2, 3, 1).size(), 5u) << "the reset leaves the map as it is";
}

// ---- errors ----

TEST_F(BucketFixture, TheFirstErrorStaysTheErrorStringAndAResetEmptiesTheLists) {
    // The stored text is the code, a colon and the message. Later errors are added to both lists,
    // but the single error string keeps the first, which is usually the cause of the rest.
    OrvintIsometric::orvintError("AB01", "first");
    OrvintIsometric::orvintError("AB02", "second");
    EXPECT_TRUE(IsoErrors::state().errorState);
    EXPECT_EQ(IsoErrors::state().errorString, "AB01: first");
    EXPECT_EQ(IsoErrors::state().errorStrings, (std::vector<std::string>{"AB01: first", "AB02: second"}));
    EXPECT_EQ(IsoErrors::state().errorCodes, (std::vector<std::string>{"AB01", "AB02"}));
    // Fetched before the reset, so the last check can show that emptying the lists does not reach
    // a list a script already holds.
    const auto handedOut = platform::core::ClassRegistry::find("DrawStack")->getStatic("errorStrings");
    D::resetErrors();
    EXPECT_FALSE(IsoErrors::state().errorState);
    EXPECT_EQ(IsoErrors::state().errorString, "");
    EXPECT_TRUE(IsoErrors::state().errorStrings.empty());
    EXPECT_TRUE(IsoErrors::state().errorCodes.empty());
    EXPECT_EQ(handedOut.getArray()->size(), 2u) << "a list handed out earlier keeps its entries";
}

// ---- wall passes ----

TEST(DrawStackTriangles, RowAndColumnOfEachPlane) {
    // These tests run without the fixture, so the two grid sizes the formulas depend on are set
    // here.
    auto& iso = OrvintIsometric::state();
    iso.nLevels = 3;
    iso.nRows = 10;
    struct Case {
        double row, column, level;
        // The figures follow from row 2, column 5, 10 rows and 3 levels: the triangle row is 4 * 3
        // + 2 + 5 = 19 and the triangle column is 5 + (10 - 1 - 2) = 12. Plane 2 lies one column
        // further right, and a plane other than 0, 1 or 2 gives 0 for both.
        int plane, offset, r, c;
    } cases[] = {
        {2, 5, 0, 0, 0, 19, 12},
        {2, 5, 0, 1, 0, 19, 12},
        {2, 5, 0, 2, 0, 19, 13},
        {2, 5, 1, 0, 0, 15, 12},  // one level up is four rows up
        {2.9, 5.9, 0.9, 0, 0, 19, 12},  // truncated
        {2, 5, 0, 0, 3, 19, 15},  // the floor's offset moves the column
        {2, 5, 0, 1, 3, 16, 12},  // the walls' the row
        {2, 5, 0, 3, 0, 0, 0},
        {2, 5, 0, -1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(D::tBucketRow(c.row, c.column, c.level, c.plane, c.offset), c.r) << c.plane << " " << c.level;
        EXPECT_EQ(D::tBucketCol(c.row, c.column, c.level, c.plane, c.offset), c.c) << c.plane << " " << c.level;
    }
}

// Gives the wall tests a triangle grid of 40 by 40 cells without running the full set-up. The size
// and both sides must agree, and slot() depends on the 40 columns as its row stride.
struct WallPasses : BucketFixture {
    WallPasses() {
        iso.nLevels = 3;
        iso.nRows = 10;
        ds().triangleSize = 40 * 40;
        ds().tBucketRows = 40;
        ds().tBucketColumns = 40;
    }
    static int slot(int c, int r) { return c + r * 40; }
    // Cells hold the image actors, not the pieces that own them, so the image has to be passed in.
    static bool filedAt(const ActorPtr& image, int c, int r) {
        const auto& cell = DrawStack::state().tBuckets[std::size_t(slot(c, r))];
        return std::find(cell.begin(), cell.end(), image) != cell.end();
    }
    // Counts over every cell, repeats included. Together with filedAt it shows that an image is in
    // the expected cells and nowhere else, and in none of them twice.
    static int filings(const ActorPtr& image) {
        int n = 0;
        for (const auto& cell : DrawStack::state().tBuckets) n += int(std::count(cell.begin(), cell.end(), image));
        return n;
    }
};

// A floor covers two neighbouring cells of one row, and a wall covers four cells of one column,
// going up from its foot. The position (160, 64) divided by the cell side 32 gives column 5 and
// row 2, and height 16 is one level, four triangle rows higher.
TEST_F(WallPasses, PiecesFileIntoTheCellsTheirFaceCovers) {
    // Row 2, column 5: grid (160, 64).
    auto floor = piece(2, 160, 64, 0);
    auto wall = piece(1, 160, 64, 0);
    auto wall2 = piece(1, 160, 64, 0);
    wall2->imageActor.lock()->plane = 2;
    auto upper = piece(2, 160, 64, 16);
    for (const auto& a : {floor, wall, wall2, upper}) IsometricActor::setSectorData(a, {4});
    D::preOptimizeWalls(4);
    struct Case {
        const char* what;
        ActorPtr owner;
        std::vector<std::pair<int, int>> cells;
    } cases[] = {
        {"floor", floor, {{12, 19}, {13, 19}}},
        {"plane-1 wall", wall, {{12, 19}, {12, 18}, {12, 17}, {12, 16}}},
        {"plane-2 wall", wall2, {{13, 19}, {13, 18}, {13, 17}, {13, 16}}},
        {"floor a level up", upper, {{12, 15}, {13, 15}}},
    };
    for (const auto& c : cases) {
        const auto image = c.owner->imageActor.lock();
        for (const auto& [col, row] : c.cells) EXPECT_TRUE(filedAt(image, col, row)) << c.what << " " << col << "," << row;
        EXPECT_EQ(filings(image), int(c.cells.size())) << c.what;
        // Besides filing, the pass records for sector 4 that this face is seen and that the owner
        // needs a redraw; these are the marks the sector update reads later.
        EXPECT_TRUE(IsometricActor::hasSectorFace(image, image->plane, 4)) << c.what;
        EXPECT_TRUE(IsometricActor::getSectorRedrawFlag(c.owner, 4)) << c.what;
    }
    // The next pass starts from empty cells.
    D::preOptimizeWalls(5);
    EXPECT_EQ(filings(floor->imageActor.lock()), 0);
}

TEST_F(WallPasses, CellsOutsideTheGridArePassedOver) {
    // The limit is on the flat index, 800 here: cell (12, 19) is 12 + 19 * 40 = 772 and fits,
    // while (11, 20) is 811 and is left out. A piece partly outside keeps its other cells and
    // causes no error.
    ds().triangleSize = 20 * 40;  // rows 0..19
    auto edge = piece(1, 160, 64, 0);  // cells (12, 16..19)
    auto below = piece(1, 160, 96, 0);  // row 3: cells (11, 17..20): row 20 is beyond
    auto left = piece(1, 0, 288, 0);  // row 9, column 0, plane 2: cells (1, 21..18): rows 21 and 20 are beyond
    left->imageActor.lock()->plane = 2;
    for (const auto& a : {edge, below, left}) IsometricActor::setSectorData(a, {0});
    D::preOptimizeWalls(0);
    EXPECT_EQ(filings(edge->imageActor.lock()), 4);
    EXPECT_EQ(filings(below->imageActor.lock()), 3);
    EXPECT_EQ(filings(left->imageActor.lock()), 2);
    EXPECT_TRUE(errorCodes().empty());
}

// The redraw flag comes from the piece's sector list alone, while the face mark needs the piece to
// be found in a cell. With both sizes at 0 nothing is filed, which separates the two.
TEST_F(WallPasses, PreOptimizeMarksItsSectorEvenWithoutBucketsOrTriangles) {
    auto a = piece(2, 160, 64, 0);
    auto other = piece(2, 32, 32, 0);
    IsometricActor::setSectorData(a, {7});
    IsometricActor::setSectorData(other, {6});
    ds().triangleSize = 0;
    ds().stackSize = 0;
    D::preOptimizeWalls(7);
    EXPECT_TRUE(IsometricActor::getSectorRedrawFlag(a, 7));
    EXPECT_FALSE(IsometricActor::getSectorRedrawFlag(other, 7));
    EXPECT_FALSE(IsometricActor::hasSectorFace(a->imageActor.lock(), 0, 7)) << "nothing filed, nothing marked";
    testsupport::TraceRecorder trace;
    D::preOptimizeWalls(100);
    D::preOptimizeWalls(-1);
    EXPECT_TRUE(trace.has("preOptimizeWalls: sector 100 is outside 0..99; nothing done"));
    EXPECT_TRUE(trace.has("preOptimizeWalls: sector -1 is outside 0..99; nothing done"));
}

// Unlike the pass for one sector, this one picks its pieces by sectorVisible and changes the lit
// faces and the redraw flag directly.
TEST_F(WallPasses, OptimizeWallsLightsTheFacesOfTheShownPieces) {
    auto shownPiece = piece(1, 160, 64, 0);
    auto hidden = piece(1, 64, 64, 0);
    hidden->sectorVisible = false;
    // Both flags start opposite to what a pass over every piece would leave, so a hidden piece
    // that was touched, or a shown one that was skipped, would be noticed.
    shownPiece->imageActor.lock()->XZLit = false;
    hidden->imageActor.lock()->XZLit = true;
    D::optimizeWalls();
    EXPECT_TRUE(shownPiece->imageActor.lock()->XZLit);
    EXPECT_TRUE(shownPiece->redrawFlag);
    EXPECT_TRUE(hidden->imageActor.lock()->XZLit) << "left as it was";
    EXPECT_FALSE(hidden->redrawFlag);
    EXPECT_EQ(filings(shownPiece->imageActor.lock()), 4);

    // With no piece shown it only traces and empties the cells.
    shownPiece->sectorVisible = false;
    // Created after the first pass, so the exact comparison below covers the lines of the second
    // one alone.
    testsupport::TraceRecorder trace;
    D::optimizeWalls();
    EXPECT_EQ(trace.lines, std::vector<std::string>{"Optimize Walls"});
    EXPECT_EQ(filings(shownPiece->imageActor.lock()), 0);
}

// Pieces are taken in bucket order, so the bad one sits between a piece already filed and one not
// yet reached. That makes it visible where the pass stops.
TEST_F(WallPasses, APieceOnNoFacePlaneStopsEitherPass) {
    auto first = piece(2, 32, 0, 0);  // bucket 4
    auto bad = piece(1, 64, 0, 0);    // bucket 8
    auto later = piece(2, 96, 0, 0);  // bucket 12
    bad->setName("Crate");
    bad->imageActor.lock()->plane = 3;
    for (const auto& a : {first, bad, later}) IsometricActor::setSectorData(a, {1});
    // One pass chooses pieces by sector data and the other by this flag, so both are set for all
    // three pieces.
    for (const auto& a : {first, bad, later}) a->sectorVisible = true;
    first->imageActor.lock()->XYLit = true;
    struct Case {
        const char* what;
        void (*pass)();
        const char* text;
    } cases[] = {
        {"preOptimizeWalls", [] { DrawStack::preOptimizeWalls(1); },
         "DS18: Depth buffer error: No plane for \"[Actor "},
        {"optimizeWalls", &DrawStack::optimizeWalls, "DS05: Depth buffer error: No plane for \"[Actor "},
    };
    for (const auto& c : cases) {
        D::resetErrors();
        c.pass();
        ASSERT_EQ(errorCodes().size(), 1u) << c.what;
        EXPECT_EQ(lastError(), std::string(c.text) + std::to_string(bad->ID) + ",Crate]\" in " + c.what);
        // Still 2 after the second pass and not 4, because each pass empties the cells before it
        // files.
        EXPECT_EQ(filings(first->imageActor.lock()), 2) << c.what << ": filed so far stays filed";
        EXPECT_EQ(filings(later->imageActor.lock()), 0) << c.what << ": later pieces unfiled";
        EXPECT_FALSE(IsometricActor::hasSectorFace(first->imageActor.lock(), 0, 1)) << c.what << ": nothing marked";
    }
    // Faces are set unlit before the filing and lit again after it, so a pass that stops in
    // between leaves them dark.
    EXPECT_FALSE(first->imageActor.lock()->XYLit) << "the face set unlit before the stop stays unlit";
}

}  // namespace
