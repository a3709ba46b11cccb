// The facade's isometric actor calls: the grid position's strip taken from the engine x alone,
// axes outside their range, the start values of a new isometric actor by type, the image-type
// faults FD01, FD02 and FD04, touching z extents, re-bucketing by origin, by-name defaults, and a
// null or wrong-class actor doing nothing with one line naming the member.
#include "FacadeCalls.h"
#include "../actor/IsoActorFixture.h"

#include "../../support/TraceRecorder.h"

#include "isometric/OrvintEngine.h"
#include "isometric/ui/VPrompt.h"

using namespace isotest;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using E = OrvintEngine;
using Strings = std::vector<std::string>;

namespace {

using facadetest::byName;

// A grid width of 320 fixes the strip arithmetic that the cases below write out. madeIsometric
// places an actor in engine coordinates first and then makes it isometric with the fixture's image
// type.
struct FacadeActors : IsoEngine {
    FacadeActors() { iso.gridWidth = 320; }
    ActorPtr madeIsometric(int type, double x = 0, double y = 0) {
        auto a = actorAt(x, y);
        E::makeActorIsometric(a, type, imageType, false);
        return a;
    }
};

// The engine x is taken as a whole pixel, its strip is found from that, the origin is added and
// the strip's width taken off. For 650.4 that is 650, strip 2, and 650 + 16 - 640 = 26.
TEST_F(FacadeActors, TheGridXTakesOffTheStripOfTheWholePixelEngineX) {
    struct Case {
        double engineX, originX, gridX;
    };
    // The second row would give 335.6 if the fraction were kept, as 639.6 lies in strip 1. The
    // third would give 90 if the origin were added first, as 410 lies in strip 1.
    const Case cases[] = {
        {650.4, 16, 26},   // 650 + 16 - 2 x 320
        {639.6, 16, 16},   // counts as 640: strip 2, not 1
        {10, 400, 410},    // the origin is added after the strip is found
    };
    for (const auto& c : cases) {
        auto a = actorAt(c.engineX, 30);
        a->ioriginX = c.originX;
        a->ioriginY = 5;
        a->gridZ = 48;
        EXPECT_DOUBLE_EQ(E::gridActorPosition(0, a), c.gridX) << c.engineX;
        // The y has no strip: 30 + 5 = 35. The z is the stored gridZ, with no origin added.
        EXPECT_DOUBLE_EQ(E::gridActorPosition(1, a), 35) << c.engineX;
        EXPECT_DOUBLE_EQ(E::gridActorPosition(2, a), 48) << c.engineX;
    }
}

TEST_F(FacadeActors, AxesOutsideTheirRangeReadZeroAndWriteNothing) {
    auto a = madeIsometric(0, 40, 40);
    // One axis gets a velocity other than 0, so the check after the out-of-range writes can tell
    // an untouched 3 from a plain default.
    E::setActorVelocity(0, a, 3);
    const double x = E::gridActorPosition(0, a), y = E::gridActorPosition(1, a), z = E::gridActorPosition(2, a);
    EXPECT_EQ(E::gridActorPosition(3, a), 0);
    EXPECT_EQ(E::gridActorVelocity(-1, a), 0);
    EXPECT_EQ(E::getIsometricGravity(5), 0);
    E::setActorPosition(3, a, 10);
    E::setActorVelocity(3, a, 10);
    EXPECT_EQ(E::gridActorPosition(0, a), x);
    EXPECT_EQ(E::gridActorPosition(1, a), y);
    EXPECT_EQ(E::gridActorPosition(2, a), z);
    for (int axis : {0, 1, 2}) EXPECT_EQ(E::gridActorVelocity(axis, a), axis == 0 ? 3 : 0) << axis;
    // The offset axes are numbered 1 and 2, not 0 to 2 like the position axes, so here 0 is the
    // number outside the range.
    const int xOffset = E::getOffset(1, a), yOffset = E::getOffset(2, a);
    EXPECT_EQ(E::getOffset(0, a), 0);
    E::setOffset(0, 5, a);
    EXPECT_EQ(E::getOffset(1, a), xOffset);
    EXPECT_EQ(E::getOffset(2, a), yOffset);
}

TEST_F(FacadeActors, ANewIsometricActorReadsTheStartValuesOfItsType) {
    struct Case {
        int type;
        int xOffset, yOffset;
    };
    // Type 0 is shifted on both axes, type 1 on y alone and type 2 on x alone. Both values of the
    // flag are tried and must give the same start values.
    const Case cases[] = {{0, 32, -16}, {1, 0, -16}, {2, 32, 0}};
    for (const auto& c : cases) {
        for (bool flag : {true, false}) {
            IsometricFloor::initFloors(700);
            auto a = actorAt(70, 40);
            E::makeActorIsometric(a, c.type, imageType, flag);
            EXPECT_TRUE(E::isIsometric(a));
            EXPECT_EQ(E::zMinBound(a), 0);
            EXPECT_EQ(E::zMaxBound(a), 16) << "the tile depth";
            EXPECT_EQ(E::getOriginX(a), 0);
            EXPECT_EQ(E::getOriginY(a), 0);
            EXPECT_FALSE(E::zGravity(a));
            EXPECT_FALSE(E::zFloor(a));
            EXPECT_FALSE(E::isOnFloor(a));
            EXPECT_FALSE(E::isLightBlocker(a));
            EXPECT_EQ(E::getDrawStackOffset(a), 0);
            EXPECT_EQ(E::getOffset(1, a), c.xOffset) << c.type << " flag " << flag;
            EXPECT_EQ(E::getOffset(2, a), c.yOffset) << c.type << " flag " << flag;
            EXPECT_NE(E::getImageActor(a), nullptr);
        }
    }
}

TEST_F(FacadeActors, ANullImageTypeIsTheFacadesOwnFaultAndChangesNothing) {
    auto a = actorAt(0, 0);
    // The null type is refused before the actor is touched, so it is still not isometric, and the
    // same actor can be made isometric by the valid call that follows.
    E::makeActorIsometric(a, 0, nullptr, true);
    EXPECT_FALSE(E::isIsometric(a));
    EXPECT_EQ(errorCodes(), Strings{"FD01"});
    EXPECT_EQ(lastError(), "FD01: makeActorIsometric: Null AT");

    E::makeActorIsometric(a, 0, imageType, true);
    // A second image is put in place first, so the refused null below has something it could have
    // removed.
    E::setImageActor2(a, imageType2);
    const auto image = E::getImageActor(a), second = E::getImageActor2(a);
    ASSERT_NE(second, nullptr);
    E::setImageActor(a, nullptr);
    E::setImageActor2(a, nullptr);
    // The codes are not reset in this test, so the list shows the three refusals in the order they
    // happened and that the valid calls between them added none.
    EXPECT_EQ(errorCodes(), (Strings{"FD01", "FD02", "FD04"}));
    EXPECT_EQ(IsoErrors::state().errorStrings[1], "FD02: setImageActor: Null AT");
    EXPECT_EQ(lastError(), "FD04: setImageActor2: Null AT");
    EXPECT_EQ(E::getImageActor(a), image);
    EXPECT_EQ(E::getImageActor2(a), second) << "the facade cannot switch a second image off";
    // By name a value of another class is a null type too.
    byName("makeActorIsometric", {Dynamic(actorAt(0, 0)), 0, Dynamic(std::make_shared<VPrompt>()), true});
    // The prompt object is not an image type, so it is turned into a null one and meets the same
    // refusal as a plain null.
    EXPECT_EQ(errorCodes().back(), "FD01");
}

TEST_F(FacadeActors, ExtentsThatTouchCollide) {
    auto a = madeIsometric(0), b = madeIsometric(0);
    a->gridZ = 0;
    b->gridZ = 16;  // a's extent ends at 16, where b's begins
    EXPECT_TRUE(E::zzCollision(a, b));
    // The extent of a ends at 0 + 16 = 16, so a start at 16.5 leaves a gap of 0.5.
    b->gridZ = 16.5;
    EXPECT_FALSE(E::zzCollision(a, b));
}

TEST_F(FacadeActors, ANewOriginReBucketsWallAndFloorPiecesAtOnce) {
    IsometricFloor::initFloors(700);
    auto wall = madeIsometric(1), floor = madeIsometric(2), free = madeIsometric(0);
    // With x at 80 the wall's bucket is 10, and adding 80 on y brings it to 20, so x and y count
    // alike. The free actor stores its origin but keeps UNFILED.
    for (const auto& a : {wall, floor, free}) E::setOriginX(a, 80);
    EXPECT_EQ(wall->bucket, 10);
    EXPECT_EQ(floor->bucket, 10);
    EXPECT_EQ(free->bucket, IsometricActor::UNFILED) << "a free actor is re-bucketed by the draw stack, not here";
    EXPECT_EQ(E::getOriginX(free), 80);
    E::setOriginY(wall, 80);
    EXPECT_EQ(wall->bucket, 20);
}

TEST_F(FacadeActors, ByNameAMissingValueIsZeroAndAMissingFlagFalse) {
    auto a = madeIsometric(0, 100, 100);
    E::setVisibility(a, true);
    // The value is left out, so the x goes from 100 to 0. The flag left out below likewise turns a
    // visibility of true into false.
    byName("setActorPosition", {0, Dynamic(a)});
    EXPECT_EQ(E::gridActorPosition(0, a), 0);
    byName("setVisibility", {Dynamic(a)});
    EXPECT_FALSE(a->visibility);
    // A number serves as a flag by name, and 1.0 counts as true.
    byName("setZGravity", {Dynamic(a), 1.0});
    EXPECT_TRUE(E::zGravity(a));
    EXPECT_EQ(byName("gridActorPosition", {1.9, Dynamic(a)}), Dynamic(100.0)) << "axis 1.9 is 1";
}

TEST_F(FacadeActors, ANullOrForeignActorDoesNothingAndTracesTheMemberOnce) {
    // The result is what the member gives when it does nothing: false, zero, an empty string, or
    // null for calls that return an object or nothing.
    struct Case {
        const char* member;
        DynamicArray args;
        Dynamic result;
    };
    const Dynamic foreign(std::make_shared<VPrompt>());
    // The calls that take two objects get one good actor, so a single bad argument is enough to
    // stop them.
    auto live = madeIsometric(0);
    const Case cases[] = {
        {"isIsometric", {Dynamic()}, false},
        {"gridActorPosition", {0, foreign}, 0.0},
        {"setActorPosition", {1, Dynamic(), 5}, Dynamic()},
        {"zMaxBound", {foreign}, 0.0},
        {"getOffset", {1, Dynamic()}, 0},
        {"getImageActorAnimation", {foreign}, ""},
        {"getImageActor", {Dynamic()}, Dynamic()},
        {"zzCollision", {Dynamic(live), foreign}, false},
        {"newZCollisionListenerAT", {Dynamic(live), Dynamic(), "Hit", "Probe"}, Dynamic()},
        {"setOriginX", {Dynamic(), 80}, Dynamic()},
    };
    for (const auto& c : cases) {
        // A recorder per case makes the count of one line belong to that call alone.
        testsupport::TraceRecorder trace;
        Dynamic got;
        EXPECT_NO_THROW(got = byName(c.member, c.args)) << c.member;
        // Comparing kinds as well as values keeps a whole 0 apart from a fractional 0.0.
        EXPECT_EQ(got.kind(), c.result.kind()) << c.member;
        EXPECT_TRUE(got == c.result || got.isNull()) << c.member;
        ASSERT_EQ(trace.lines.size(), 1u) << c.member;
        // rfind with position 0 can match at the start of the line only, so this tests for the
        // prefix.
        EXPECT_EQ(trace.lines[0].rfind(std::string(c.member) + ": ", 0), 0u) << trace.lines[0];
    }
    EXPECT_TRUE(errorCodes().empty()) << "an untested argument is not an engine error";
}

TEST_F(FacadeActors, WithoutFloorCollisionAFallingActorPassesTheFloor) {
    IsometricFloor::initFloors(700);
    // The floor lies at level 1, and with a tile depth of 16 its height is 16. The actor is put at
    // exactly that z, so the first step would pull it below the floor.
    E::setFloor(0, 0, 1, true);
    E::setIsometricGravity(0, 0, 600);  // a pull of 6 a step
    auto a = madeIsometric(0);
    E::setActorPosition(2, a, 16);
    E::setActorPosition(0, a, 16);
    E::setActorPosition(1, a, 16);
    E::setZGravity(a, true);
    E::setZFloor(a, true);
    E::gravityIteration();
    E::velocityIteration();
    EXPECT_TRUE(E::isOnFloor(a));
    EXPECT_EQ(E::gridActorPosition(2, a), 16);
    // The same two calls are run again with the floor flag off. Gravity is still on, so the actor
    // sinks below 16 and no longer counts as on the floor.
    E::setZFloor(a, false);
    E::gravityIteration();
    E::velocityIteration();
    EXPECT_FALSE(E::isOnFloor(a));
    EXPECT_LT(E::gridActorPosition(2, a), 16);
}

TEST_F(FacadeActors, FloorCellsOfTheScenesGrid) {
    IsometricFloor::initFloors(700);
    E::setFloor(1, 2, 0, true);
    EXPECT_TRUE(E::getFloor(1, 2, 0));
    EXPECT_FALSE(E::getFloor(1, 3, 0));
    EXPECT_FALSE(E::getFloor(-1, 0, 0)) << "outside the grid";
    E::setSlopeX(-1, 0, 0, 2);  // outside: nothing
    // The point x = 68, y = 36 lies 4 units inside column 2, row 1, the cell set above. The facade
    // must answer just as the floor class does.
    EXPECT_EQ(E::firstFloorBelow(2 * 32 + 4, 32 + 4, 10), IsometricFloor::firstFloorBelow(68, 36, 10));
}

}  // namespace
