// Vertical physics of isometric engine actors: the gravity pass, landing on floors and ramps with
// the floor probe's reach, stopping under floors above (the ceiling placement), steps crossing
// several levels, actors outside the passes, and the height-overlap test.
#include "../actor/IsoActorFixture.h"

#include "isometric/world/IsometricPhysics.h"

#include <cmath>

using namespace isotest;

namespace {

// Cells of 32 pixels, levels of 16, 10 x 10 x 7, stacked in strips of 320: the cell (row 0,
// column 0) spans grid x and y 0..32.
struct ZPhysics : IsoEngine {
    ZPhysics() { IsometricFloor::initFloors(700); }

    // A raw isometric actor with z gravity landing on floors, its grid point at (gx, gy) on the
    // level strip of z, at height z moving at v.
    ActorPtr faller(double gx, double gy, double z, double v, double top = 16) {
        auto a = actorAt(0, 0);
        IsometricActor::makeIsometric(a, 0, nullptr, false);
        IsometricActor::setGridActorZ(a, z);
        IsometricActor::setGridActorX(a, gx);
        IsometricActor::setGridActorY(a, gy);
        a->zGravityEnabled = true;
        a->isZFloor = true;
        a->gridVelocityZ = v;
        a->zBoundMax = top;
        return a;
    }
    static void step() {
        IsometricPhysics::gravityIteration();
        IsometricPhysics::velocityIteration();
    }
};

TEST_F(ZPhysics, AFallingActorMovesByItsVelocityUntilItLandsOnTheFloorSurface) {
    IsometricFloor::setFloor(0, 0, 1, true);
    auto a = faller(16, 16, 20, -30);
    IsometricPhysics::velocityIteration();
    EXPECT_DOUBLE_EQ(a->gridZ, 17) << "not yet below the surface at 16";
    EXPECT_FALSE(a->onFloorBit);
    IsometricPhysics::velocityIteration();
    EXPECT_EQ(a->gridZ, 16);
    EXPECT_EQ(a->gridVelocityZ, 0);
    EXPECT_TRUE(a->onFloorBit && a->onFloorTemp);
    EXPECT_EQ(IsometricActor::gridActorX(a), 16) << "landed in its own strip";
}

TEST_F(ZPhysics, ARampRaisesTheLandingHeight) {
    IsometricFloor::setFloor(0, 0, 1, true);
    IsometricFloor::setSloped(0, 0, 1, true);
    IsometricFloor::setIntX(0, 0, 1, 0.5);
    auto a = faller(16, 16, 20, -30);
    IsometricPhysics::velocityIteration();
    EXPECT_EQ(a->gridZ, 24);
    EXPECT_TRUE(a->onFloorBit);
}

TEST_F(ZPhysics, TheFloorProbeReachesFourPixelsAlongXOrY) {
    // The floor cell (row 1, column 1) spans 32..64 on both axes. Engine positions are whole
    // pixels; the half pixels come from the origin.
    struct Case {
        double gx, gy, ox, oy;
        bool lands;
    };
    const Case cases[] = {{48, 48, 0, 0, true},      {28, 48, 0, 0, true},     {67, 48, 0, 0, true},
                          {48, 28, 0, 0, true},      {48, 67, 0, 0, true},     {28, 48, -0.5, 0, false},
                          {48, 68, 0, 0.5, false},   {29, 29, 0, 0, false},    {67, 67, 0, 0, false}};
    for (const auto& c : cases) {
        IsometricFloor::initFloors(700);
        IsometricFloor::setFloor(1, 1, 1, true);
        auto a = faller(c.gx, c.gy, 17, -30);
        a->ioriginX = c.ox;
        a->ioriginY = c.oy;
        const double gx = IsometricActor::gridActorX(a), gy = IsometricActor::gridActorY(a);
        IsometricPhysics::velocityIteration();
        EXPECT_EQ(a->onFloorBit, c.lands) << gx << "," << gy;
        EXPECT_EQ(a->gridZ, c.lands ? 16 : 14) << gx << "," << gy;
    }
}

TEST_F(ZPhysics, AFloorAboveStopsTheTopJustUnderIt) {
    IsometricFloor::setFloor(0, 0, 2, true);
    auto a = faller(16, 16, 20, 40, 10);
    IsometricPhysics::velocityIteration();
    EXPECT_NEAR(a->gridZ, 21.99, 1e-9);
    EXPECT_EQ(a->gridVelocityZ, 0);
    EXPECT_FALSE(a->onFloorBit);
    // Under the floor, with no upward speed, it rises no more.
    IsometricPhysics::velocityIteration();
    EXPECT_NEAR(a->gridZ, 21.99, 1e-9);
}

TEST_F(ZPhysics, ATallActorUnderAFloorNeverDropsBelowItsOwnLevel) {
    struct Case {
        double z, top, v, expected;
    };
    // Floors on levels 1 and 2 above the actor's level; the placement under the floor would put
    // the base below the level the actor stands in.
    const Case cases[] = {
        {20, 16, 40, 16},    // a default actor (top = tileDepth) jumping under the floor of level 2
        {20, 30, 40, 16},    // taller than a level
        {0.5, 16, 40, 0},    // the lowest pixel row of level 0
        {-10, 16, 300, -0.01}, // below level 0, stopped by the floor of level 1
    };
    for (const auto& c : cases) {
        IsometricFloor::initFloors(700);
        IsometricFloor::setFloor(0, 0, c.z < 16 ? 1 : 2, true);
        auto a = faller(16, 16, c.z, c.v, c.top);
        IsometricPhysics::velocityIteration();
        EXPECT_NEAR(a->gridZ, c.expected, 1e-9) << c.z << " top " << c.top;
        EXPECT_EQ(a->gridVelocityZ, 0);
        EXPECT_FALSE(a->onFloorBit);
    }
}

TEST_F(ZPhysics, AStepAcrossSeveralLevelsMeetsTheFirstFloorOnItsWay) {
    struct Case {
        const char* what;
        double z, v, top;
        std::vector<int> floors;
        double expected;
        bool onFloor;
    };
    const Case cases[] = {
        {"falls from level 3 through level 2 onto level 1", 50, -400, 16, {1}, 16, true},
        {"lands on level 2, the first floor crossed", 50, -400, 16, {1, 2}, 32, true},
        {"no floor: falls freely", 50, -400, 16, {}, 10, false},
        {"rises from level 0 under the floor of level 2", 5, 400, 10, {2}, 32 - 10.01, false},
        {"stops under level 1, the first floor above", 5, 400, 10, {1, 2}, 16 - 10.01, false},
    };
    for (const auto& c : cases) {
        IsometricFloor::initFloors(700);
        for (int level : c.floors) IsometricFloor::setFloor(0, 0, level, true);
        auto a = faller(16, 16, c.z, c.v, c.top);
        IsometricPhysics::velocityIteration();
        EXPECT_NEAR(a->gridZ, c.expected, 1e-9) << c.what;
        EXPECT_EQ(a->onFloorBit, c.onFloor) << c.what;
        EXPECT_EQ(IsometricActor::gridActorX(a), 16) << c.what << ": moved across strips with its level";
        EXPECT_EQ(a->getX(), std::floor(a->gridZ / 16) * 320 + 16) << c.what;
    }
}

TEST_F(ZPhysics, GravityPullsOnlyActorsWithZGravity) {
    auto a = faller(16, 16, 100, 0);
    auto still = faller(16, 16, 100, 5);
    still->zGravityEnabled = false;
    still->onFloorBit = true;
    still->onFloorTemp = true;
    step();
    EXPECT_EQ(a->gridVelocityZ, 0) << "gravity is 0 at start";

    IsometricPhysics::setIsometricGravity(1, 2, 60);
    EXPECT_EQ(IsometricPhysics::getGravityX(), 1);
    EXPECT_EQ(IsometricPhysics::getGravityY(), 2);
    step();
    EXPECT_DOUBLE_EQ(a->gridVelocityZ, -0.6);
    EXPECT_DOUBLE_EQ(a->gridZ, 100 - 0.06);
    EXPECT_EQ(still->gridZ, 100);
    EXPECT_EQ(still->gridVelocityZ, 5);
    EXPECT_TRUE(still->onFloorBit && still->onFloorTemp);
}

TEST_F(ZPhysics, AnActorThatDoesNotLandOnFloorsPassesThroughThemAcrossStrips) {
    IsometricFloor::setFloor(0, 0, 1, true);
    auto a = faller(16, 16, 17, -30);
    a->isZFloor = false;
    const double x0 = a->getX();
    IsometricPhysics::velocityIteration();
    EXPECT_DOUBLE_EQ(a->gridZ, 14);
    EXPECT_FALSE(a->onFloorBit);
    EXPECT_EQ(a->getX(), x0 - 320) << "from the strip of level 1 into that of level 0";
}

TEST_F(ZPhysics, AtRestWithoutGravityAnActorReadsOffTheFloor) {
    IsometricFloor::setFloor(0, 0, 1, true);
    auto a = faller(16, 16, 16, 0);
    a->onFloorBit = true;
    IsometricPhysics::velocityIteration();
    EXPECT_EQ(a->gridZ, 16);
    EXPECT_FALSE(a->onFloorBit) << "on a floor only in steps that pulled it onto one";
}

TEST_F(ZPhysics, HeightExtentsThatTouchOverlap) {
    auto a = actorAt(0, 0);
    auto b = actorAt(0, 0);
    a->zBoundMax = b->zBoundMax = 10;
    struct Case {
        double bz;
        bool overlap;
    };
    for (const auto& c : {Case{10, true}, Case{-10, true}, Case{10.01, false}, Case{-10.01, false}, Case{3, true}}) {
        b->gridZ = c.bz;
        EXPECT_EQ(IsometricPhysics::zzCollision(a, b), c.overlap) << c.bz;
        EXPECT_EQ(IsometricPhysics::zzCollision(b, a), c.overlap) << c.bz;
    }
    EXPECT_FALSE(IsometricPhysics::zzCollision(a, nullptr));
}

TEST_F(ZPhysics, AFallFarBeyondTheGridEndsAtOnce) {
    auto a = faller(16, 16, 1e12, -1e15);
    IsometricPhysics::velocityIteration();
    EXPECT_DOUBLE_EQ(a->gridZ, 1e12 - 1e14);
}

}  // namespace
