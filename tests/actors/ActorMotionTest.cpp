// The actor's logic step, positions, setters in the three physics modes, smooth drawn motion,
// following and moving to a point; a real Box2D world for normal physics.
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "platform/core/ClassRegistry.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// The whole file in a namespace of its own: the test build compiles it in one unit with other
// files, and its names and the namespaces it opens stay out of theirs.
namespace actormotiontest {

namespace {

using com::quorbel::Engine;
using com::quorbel::models::Actor;
using com::quorbel::models::GameModel;
using platform::core::Dynamic;
using platform::core::DynamicArray;
namespace physics = com::quorbel::models::physics;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double RAD_TO_DEG = 57.29577951308402;

struct Motion : ::testing::Test {
    testsupport::BareEngine bare;
    Engine* e = bare.engine.get();

    // The sizes go straight into the cached fields after creation. With the default size 0 the top
    // left and the centre fall on one point, so a test can read realX without allowing for half a
    // width.
    std::shared_ptr<Actor> make(std::int32_t physicsMode, double width = 0, double height = 0) {
        Actor::Args args;
        args.physicsMode = physicsMode;
        auto a = Actor::create(e, next++, GameModel::ACTOR_ID, args);
        a->cacheWidth = width;
        a->cacheHeight = height;
        return a;
    }

    // A normal-physics actor carried by a dynamic body at (x, y) physics units.
    std::shared_ptr<Actor> withBody(double x, double y, double width = 20, double height = 20) {
        if (!e->physics) e->initPhysics();
        auto a = make(0, width, height);
        physics::BodyDef def;
        def.def.type = b2_dynamicBody;
        def.def.position.Set(static_cast<float>(x), static_cast<float>(y));
        a->body = e->physics->createBody(def, a.get());
        b2PolygonShape box;
        // Box2D wants half extents in physics units, and 10 px make one unit. A width of 20 px
        // gives 20 / 20 = 1, a box 2 units wide.
        box.SetAsBox(static_cast<float>(width / 20), static_cast<float>(height / 20));
        physics::FixtureDef fixture;
        // The definition only points at the local box. That is enough because Box2D clones the
        // shape when it creates the fixture; box has to live until then.
        fixture.def.shape = &box;
        fixture.def.density = 1;
        e->physics->createFixture(a->body, fixture, a.get());
        return a;
    }

    std::int32_t next = 1;
};

// --- [step] -----------------------------------------------------------------------------------

TEST_F(Motion, TheStepSkipsGatedActors) {
    struct Case {
        const char* what;
        bool Actor::*flag;
        // Handed to innerUpdate as its second argument. True leaves out HUD and always-simulated
        // actors, and false steps them too, as the paired rows below show.
        bool ordinaryOnly;
        bool moves;
    };
    const Case cases[] = {{"paused", &Actor::paused, false, false},
                          {"camera", &Actor::isCamera, false, false},
                          {"dying", &Actor::dying, false, false},
                          {"dead", &Actor::dead, false, false},
                          {"destroyed", &Actor::destroyed, false, false},
                          {"HUD, ordinary only", &Actor::isHUD, true, false},
                          {"HUD, engine step", &Actor::isHUD, false, true},
                          {"always simulated, ordinary only", &Actor::alwaysSimulate, true, false},
                          {"always simulated, engine step", &Actor::alwaysSimulate, false, true},
                          {"ordinary actor, ordinary only", &Actor::drawActor, true, true}};
    for (const auto& c : cases) {
        for (std::int32_t mode : {1, 2}) {
            auto a = make(mode);
            (*a).*c.flag = true;
            a->xSpeed = 10;
            a->innerUpdate(10, c.ordinaryOnly);
            EXPECT_EQ(a->realX != 0, c.moves) << c.what << ", mode " << mode;
            // lastX holds -1000 until a step records the position, so this also catches a step
            // that ran but moved nothing.
            EXPECT_EQ(a->lastX != -1000, c.moves) << c.what << ", mode " << mode;
        }
    }
}

// update passes over a HUD actor just as innerUpdate does with ordinaryOnly true. A speed of 10
// over 10 ms moves 10 * 10 / 100 = 1 px.
TEST_F(Motion, UpdateIsTheScriptsEntryAndLeavesEngineSteppedActorsAlone) {
    auto hud = make(2);
    hud->isHUD = true;
    hud->xSpeed = 10;
    hud->update(10);
    EXPECT_EQ(hud->realX, 0);
    hud->innerUpdate(10, false);
    EXPECT_DOUBLE_EQ(hud->realX, 1);
    auto plain = make(2);
    plain->xSpeed = 10;
    plain->update(10);
    EXPECT_DOUBLE_EQ(plain->realX, 1);
}

TEST_F(Motion, GravitySpeedsAndTurningPerMode) {
    e->gravityX = 5;
    e->gravityY = 10;
    struct Case {
        const char* what;
        std::int32_t mode;
        bool ignoreGravity;
        bool hud;
        double xSpeed, ySpeed;  // after one 10 ms step, from 1 and 0
    };
    // Gravity adds gravity * ms / 1000 to the speed: 1 + 5 * 10 / 1000 = 1.05 across and 10 * 10 /
    // 1000 = 0.1 down. Of these rows only the plain simple one gets it.
    const Case cases[] = {{"simple", 1, false, false, 1.05, 0.1},
                          {"simple, ignoring gravity", 1, true, false, 1, 0},
                          {"simple HUD", 1, false, true, 1, 0},
                          {"minimal", 2, false, false, 1, 0}};
    for (const auto& c : cases) {
        auto a = make(c.mode);
        a->ignoreGravity = c.ignoreGravity;
        a->isHUD = c.hud;
        a->xSpeed = 1;
        a->rSpeed = 100;
        a->innerUpdate(10, false);
        EXPECT_DOUBLE_EQ(a->xSpeed, c.xSpeed) << c.what;
        EXPECT_DOUBLE_EQ(a->ySpeed, c.ySpeed) << c.what;
        // The move uses the speeds after gravity: 0.1 px a step for a speed of 1.
        EXPECT_DOUBLE_EQ(a->realX, c.xSpeed * 0.1) << c.what;
        EXPECT_DOUBLE_EQ(a->realY, c.ySpeed * 0.1) << c.what;
        // Turning is the same in all four rows: rSpeed counts degrees a second, so 100 over 10 ms
        // is 1 degree.
        EXPECT_DOUBLE_EQ(a->realAngle, 1) << c.what;
    }
}

TEST_F(Motion, FixedRotationZeroesTheAngleEveryStep) {
    for (std::int32_t mode : {1, 2}) {
        auto a = make(mode);
        a->fixedRotation = true;
        a->realAngle = 30;
        a->rSpeed = 50;
        a->internalUpdate(10, true);
        EXPECT_EQ(a->realAngle, 0) << mode;
        EXPECT_EQ(a->rSpeed, 0) << mode;
    }
}

// The collision box gets values that a 10 px actor at 0 would not have; a recomputed colX would be
// 0 - 5 = -5. If 123 and 45 survive, the step left the box alone.
TEST_F(Motion, StillActorsAreNotMovedAndTheirCollisionBoxStays) {
    auto a = make(1, 10, 10);
    a->colX = 123;
    a->colY = 45;
    a->internalUpdate(10, true);
    EXPECT_EQ(a->colX, 123);
    EXPECT_EQ(a->colY, 45);
}

// A NaN or infinite speed would spoil the position for good once added, so the step zeroes it
// before it reaches realX or realAngle. Each bad speed traces one line, hence two.
TEST_F(Motion, NonFiniteSpeedsAreTracedAndStopped) {
    testsupport::TraceRecorder trace;
    auto a = make(2);
    a->xSpeed = NaN;
    a->rSpeed = std::numeric_limits<double>::infinity();
    a->internalUpdate(10, true);
    EXPECT_EQ(a->realX, 0);
    EXPECT_EQ(a->realAngle, 0);
    EXPECT_EQ(a->xSpeed, 0);
    EXPECT_EQ(a->rSpeed, 0);
    EXPECT_EQ(trace.lines.size(), 2u);
}

TEST_F(Motion, UpdateListenersRunInNormalAndSimplePhysicsOnly) {
    for (std::int32_t mode : {0, 1, 2}) {
        auto a = make(mode);
        std::vector<double> seen;
        Dynamic list = a->whenUpdatedListeners;
        list.getArray()->push_back(Dynamic::function([&](DynamicArray& args) {
            seen.push_back(args[0].numberOrZero());
            // The listener gets the elapsed milliseconds and then the list it is in, as the same
            // array and not a copy.
            EXPECT_TRUE(args[1].getArray() == list.getArray());
            return Dynamic();
        }));
        a->innerUpdate(10, false);
        EXPECT_EQ(seen, mode == 2 ? std::vector<double>{} : std::vector<double>{10}) << mode;
    }
}

TEST_F(Motion, AListenerThatDestroysTheActorEndsItsStep) {
    auto a = make(1);
    a->positionListenerCount = 0;
    a->whenUpdatedListeners.getArray()->push_back(Dynamic::function([&](DynamicArray&) {
        a->destroyed = true;
        return Dynamic();
    }));
    a->innerUpdate(10, false);
    // The speed is set only now, after the listener has raised destroyed, so the second step is
    // the one that would carry the actor to 1 px if it were not skipped.
    a->xSpeed = 10;
    a->innerUpdate(10, false);
    EXPECT_EQ(a->realX, 0);
}

TEST_F(Motion, TheDirtyTestMarksMovesTurnsAndScales) {
    auto a = make(2);
    a->internalUpdate(0, false);  // the engine's first call records the last-step values
    EXPECT_TRUE(a->updateMatrix);
    EXPECT_EQ(a->lastX, 0);
    a->updateMatrix = false;
    a->internalUpdate(10, true);
    EXPECT_FALSE(a->updateMatrix);
    struct Case {
        const char* what;
        double Actor::*field;
    };
    // Each row shifts one field by 0.5 while the speeds stay 0, so the mark has to come from
    // comparing with the values the step before recorded.
    const Case cases[] = {{"x", &Actor::realX}, {"y", &Actor::realY}, {"angle", &Actor::realAngle},
                          {"scale x", &Actor::realScaleX}, {"scale y", &Actor::realScaleY}};
    for (const auto& c : cases) {
        a->updateMatrix = false;
        (*a).*c.field += 0.5;
        a->internalUpdate(10, true);
        EXPECT_TRUE(a->updateMatrix) << c.what;
    }
    EXPECT_EQ(a->lastScale, platform::geom::Point(1.5, 1.5));
}

// innerUpdate already turns paused actors away, so this calls internalUpdate itself to show that
// it has its own check. lastX at -1000 proves that not even the last position was recorded.
TEST_F(Motion, APausedActorDoesNothingEvenWhenCalledDirectly) {
    auto a = make(2);
    a->paused = true;
    a->xSpeed = 10;
    a->updateMatrix = false;
    a->internalUpdate(10, true);
    EXPECT_EQ(a->realX, 0);
    EXPECT_EQ(a->lastX, -1000);
    EXPECT_FALSE(a->updateMatrix);
}

// A body at (3, 4) turned by 0.5 radians reads as (30, 40) px and about 28.65 degrees. The
// collision box starts half a size back, at 30 - 10 = 20 and 40 - 5 = 35. Box2D keeps floats,
// hence the tolerances.
TEST_F(Motion, NormalPhysicsReadsTheBodyBack) {
    auto a = withBody(3, 4, 20, 10);
    a->body->SetTransform(b2Vec2(3, 4), 0.5f);
    a->internalUpdate(0, false);
    EXPECT_NEAR(a->realX, 30, 1e-5);
    EXPECT_NEAR(a->realY, 40, 1e-5);
    EXPECT_NEAR(a->realAngle, 0.5 * RAD_TO_DEG, 1e-4);
    EXPECT_NEAR(a->colX, 20, 1e-5);
    EXPECT_NEAR(a->colY, 35, 1e-5);
    EXPECT_EQ(a->lastX, a->realX);
}

// --- [position] -------------------------------------------------------------------------------

TEST_F(Motion, LeftEdgeAndCentreInSimplePhysics) {
    struct Case {
        double realX, width, offsetX;
        double whole, exact, centre;
    };
    // The left edge is realX minus the half width rounded down, minus the offset: 10.4 - 2 = 8.4
    // for a width of 5. The whole value rounds halves up, so 10.5 gives 11 and -2.5 gives -2. The
    // centre ignores the width but not the offset: 10 - 3 = 7.
    const Case cases[] = {{10.5, 0, 0, 11, 10.5, 10.5},
                          {10, 5, 0, 8, 8, 10},
                          {10.4, 5, 0, 8, 8.4, 10.4},
                          {10, 20, 3, -3, -3, 7},
                          {-2.5, 0, 0, -2, -2.5, -2.5}};
    for (const auto& c : cases) {
        auto a = make(1, c.width, c.width);
        a->realX = a->realY = c.realX;
        a->currOffset = {c.offsetX, c.offsetX};
        EXPECT_DOUBLE_EQ(a->getX(), c.whole) << c.realX << " w " << c.width;
        EXPECT_DOUBLE_EQ(a->getX(false), c.exact) << c.realX << " w " << c.width;
        EXPECT_DOUBLE_EQ(a->getY(false), c.exact) << c.realX << " w " << c.width;
        EXPECT_DOUBLE_EQ(a->getXCenter(), c.centre) << c.realX << " w " << c.width;
        EXPECT_DOUBLE_EQ(a->getYCenter(), c.centre) << c.realX << " w " << c.width;
    }
}

TEST_F(Motion, ScreenCoordinatesFollowTheCameraExceptOnTheHUD) {
    Engine::state().cameraX = 100;
    Engine::state().cameraY = 40;
    Engine::state().SCALE = 2;
    auto a = make(2, 10, 10);
    a->realX = 80;
    a->realY = 60;
    // The camera is in scaled pixels and is divided by SCALE first: the left edge 80 - 5 = 75,
    // less 100 / 2 = 50, is 25. Setting runs the sum backwards, so screen x 0 lands on 50.
    EXPECT_EQ(a->getScreenX(), 75 - 50);
    EXPECT_EQ(a->getScreenY(), 55 - 20);
    a->setScreenX(0);
    EXPECT_EQ(a->getX(), 50);
    a->isHUD = true;
    EXPECT_EQ(a->getScreenX(), a->getX(true));
    a->setScreenY(7);
    EXPECT_EQ(a->getY(), 7);
}

TEST_F(Motion, NormalPhysicsGettersReadTheBody) {
    auto a = withBody(5, 2, 20, 10);
    EXPECT_EQ(a->getX(), 40);
    EXPECT_EQ(a->getY(), 15);
    EXPECT_EQ(a->getXCenter(), 50);
    EXPECT_EQ(a->getYCenter(), 20);
    EXPECT_EQ(a->realX, 0);  // until the step reads the body back
}

// --- [setters] --------------------------------------------------------------------------------

TEST_F(Motion, SettersPutTheTopLeftThereInEveryMode) {
    for (std::int32_t mode : {0, 1, 2}) {
        auto a = mode == 0 ? withBody(0, 0, 20, 10) : make(mode, 20, 10);
        a->setX(50);
        EXPECT_EQ(a->getX(), 50) << mode;
        a->setY(-30);
        EXPECT_EQ(a->getY(), -30) << mode;
        // In normal physics x 7 is stored as the centre (7 + 10) / 10 = 1.7 units, which a float
        // cannot hold exactly. getX rounds to whole pixels, so the exact comparison still holds.
        a->setXY(7, 8);
        EXPECT_EQ(a->getX(), 7) << mode;
        EXPECT_EQ(a->getY(), 8) << mode;
        a->setXCenter(100);
        EXPECT_EQ(a->getXCenter(), 100) << mode;
        a->setYCenter(100);
        EXPECT_EQ(a->getYCenter(), 100) << mode;
        a->updateMatrix = false;
        a->setX(1);
        EXPECT_TRUE(a->updateMatrix) << mode;
    }
}

TEST_F(Motion, NormalPhysicsSettersWriteTheBodyNotTheRealValues) {
    auto a = withBody(1, 1, 20, 20);
    a->body->SetLinearVelocity(b2Vec2(3, 4));
    a->realX = 10;
    a->setX(50);
    EXPECT_EQ(a->realX, 10);
    EXPECT_FLOAT_EQ(a->body->GetPosition().x, 6);
    EXPECT_FLOAT_EQ(a->body->GetPosition().y, 1);
    EXPECT_FLOAT_EQ(a->body->GetLinearVelocity().x, 3);
    // The second argument true also stops the body, along both axes although only y is being set.
    // Top 0 plus half a height, 10 px, gives 1 unit.
    a->setY(0, true);
    EXPECT_FLOAT_EQ(a->body->GetPosition().x, 6);
    EXPECT_FLOAT_EQ(a->body->GetPosition().y, 1);
    EXPECT_FLOAT_EQ(a->body->GetLinearVelocity().x, 0);
    EXPECT_FLOAT_EQ(a->body->GetLinearVelocity().y, 0);
    a->internalUpdate(0, false);
    EXPECT_FLOAT_EQ(static_cast<float>(a->realX), 60);
}

// Setting and reading are not symmetric for a region: setX(100) puts the body at 10 units with no
// half width added, while getX still takes it off, 100 - 15 = 85. Either region flag alone is
// enough.
TEST_F(Motion, ARegionInNormalPhysicsIsPlacedByItsCentre) {
    auto a = withBody(0, 0, 30, 30);
    a->isRegion = true;
    a->setX(100);
    EXPECT_FLOAT_EQ(a->body->GetPosition().x, 10);
    EXPECT_EQ(a->getX(), 85);
    a->isRegion = false;
    a->isTerrainRegion = true;
    a->setY(40);
    EXPECT_FLOAT_EQ(a->body->GetPosition().y, 4);
    EXPECT_EQ(a->getY(), 25);
}

TEST_F(Motion, SnapOnSetPutsTheDrawnPositionOnTheRealOne) {
    auto a = make(2, 10, 10);
    a->snapOnSet = true;
    a->setXY(20, 30);
    EXPECT_EQ(a->drawX, 25);
    EXPECT_EQ(a->drawY, 35);
}

TEST_F(Motion, SetLocationPlacesTheTopLeft) {
    for (std::int32_t mode : {1, 2}) {
        auto a = make(mode, 10, 6);
        a->setLocation(40, 50);
        EXPECT_EQ(a->realX, 45) << mode;
        EXPECT_EQ(a->realY, 53) << mode;
        EXPECT_EQ(a->colX, 40) << mode;
    }
}

TEST_F(Motion, BadValuesAndDestroyedActorsChangeNothing) {
    testsupport::TraceRecorder trace;
    auto a = make(2, 10, 10);
    a->setX(NaN);
    // One bad coordinate rejects the pair, so the good x of 1 is not written either. Each of the
    // four rejected calls traces one line.
    a->setXY(1, NaN);
    a->setLocation(NaN, 0);
    a->moveActorTowards(1, 1, NaN);
    EXPECT_EQ(a->realX, 0);
    EXPECT_EQ(a->realY, 0);
    EXPECT_EQ(trace.lines.size(), 4u);
    a->destroyed = true;
    a->setX(50);
    a->moveActorTo(5, 5);
    a->follow(make(2));
    EXPECT_EQ(a->realX, 0);
    auto bodied = withBody(0, 0);
    bodied->setX(NaN);
    EXPECT_FLOAT_EQ(bodied->body->GetPosition().x, 0);
}

// --- [smooth] ---------------------------------------------------------------------------------

TEST_F(Motion, SmoothMotionClosesAShareOfTheGapNeverLessThanMinMove) {
    struct Case {
        double gap, drawnAfter;
    };
    // A rebuild covers 0.33 of the gap, but at least 3 px and not past the target: 10 gives 3.3, 5
    // gives 3 instead of 1.65, and 2 closes whole. A gap of 100000 is jumped at once.
    const Case cases[] = {{10, 3.3}, {5, 3}, {2, 2}, {100000, 100000}, {3, 3}, {-10, -3.3}, {-5, -3}, {-1, -1}};
    for (const auto& c : cases) {
        auto a = make(2);
        a->enableSmoothMotion();
        a->advanceSmoothMotion();  // the first rebuild puts the drawn position on the real one
        EXPECT_TRUE(a->firstMove);
        EXPECT_EQ(a->drawX, 0);
        a->realX = c.gap;
        a->realY = -c.gap;
        a->advanceSmoothMotion();
        EXPECT_NEAR(a->drawX, c.drawnAfter, 1e-12) << c.gap;
        EXPECT_NEAR(a->drawY, -c.drawnAfter, 1e-12) << c.gap;
        EXPECT_EQ(a->moveXDistance, c.gap);
        EXPECT_EQ(a->moveYDistance, -c.gap);
    }
}

TEST_F(Motion, TheFirstSmoothRebuildSnapsAndWithoutSmoothMotionNothingMoves) {
    auto a = make(2);
    a->realX = 500;
    // While smooth motion is off, the call changes nothing and does not use up the first rebuild.
    // So after enabling, the drawn position jumps to 500 rather than to 500 * 0.33 = 165.
    a->advanceSmoothMotion();
    EXPECT_EQ(a->drawX, 0);
    EXPECT_FALSE(a->firstMove);
    a->enableSmoothMotion();
    a->advanceSmoothMotion();
    EXPECT_EQ(a->drawX, 500);
}

// --- [following] ------------------------------------------------------------------------------

TEST_F(Motion, FollowingPutsTheOriginOnTheOthersCentre) {
    auto leader = make(1, 10, 10);
    leader->realX = 40;
    leader->realY = 20;
    auto a = make(1, 4, 4);
    a->follow(leader);
    EXPECT_EQ(a->realX, 40);
    EXPECT_EQ(a->realY, 20);
    a->followWithOffset(leader, 5, -5);
    EXPECT_EQ(a->realX, 45);
    EXPECT_EQ(a->realY, 15);
    a->follow(nullptr);
    a->followWithOffset(nullptr, 1, 1);
    EXPECT_EQ(a->realX, 45);
}

TEST_F(Motion, FollowingInNormalPhysicsMovesOnlyTheFollower) {
    auto leader = withBody(4, 6);
    auto a = withBody(0, 0);
    // Repeated because the offset must be added to the leader's position afresh each time. 10 and
    // 20 px are 1 and 2 units, so the follower stays at (5, 8); adding into the leader's stored
    // position would have taken its x from 4 to 7.
    for (int i = 0; i < 3; ++i) a->followWithOffset(leader, 10, 20);
    EXPECT_FLOAT_EQ(leader->body->GetPosition().x, 4);
    EXPECT_FLOAT_EQ(leader->body->GetPosition().y, 6);
    EXPECT_FLOAT_EQ(a->body->GetPosition().x, 5);
    EXPECT_FLOAT_EQ(a->body->GetPosition().y, 8);
    a->follow(leader);
    EXPECT_FLOAT_EQ(a->body->GetPosition().x, 4);
    EXPECT_FLOAT_EQ(a->body->GetPosition().y, 6);
}

TEST_F(Motion, MovingTowardsAlwaysGoesTheDistance) {
    struct Case {
        double tx, ty, distance, x, y;
    };
    // The direction is scaled to length 1 and multiplied by the distance, so the target may be
    // passed: (3, 4) by 10 gives (0.6, 0.8) * 10 = (6, 8). A target on the actor itself has no
    // direction and moves nothing; a negative distance backs away.
    const Case cases[] = {{0, 0, 5, 0, 0}, {2, 0, 5, 5, 0}, {0, 10, 5, 0, 5}, {3, 4, 10, 6, 8}, {2, 0, -1, -1, 0}};
    for (const auto& c : cases) {
        auto a = make(2);
        a->moveActorTowards(c.tx, c.ty, c.distance);
        EXPECT_NEAR(a->realX, c.x, 1e-12) << c.tx << "," << c.ty << " by " << c.distance;
        EXPECT_NEAR(a->realY, c.y, 1e-12) << c.tx << "," << c.ty << " by " << c.distance;
    }
    auto a = make(2);
    a->realX = 3;
    a->moveActorTo(-7, 9);
    EXPECT_EQ(a->realX, -7);
    EXPECT_EQ(a->realY, 9);
}

TEST_F(Motion, MethodsByNameTakeTheirDefaults) {
    auto a = make(2, 10, 10);
    a->realX = 10.4;
    DynamicArray none;
    EXPECT_EQ(platform::core::callMember(Dynamic(a), "getX", none), Dynamic(5.0));
    DynamicArray exact{false};
    EXPECT_NEAR(platform::core::callMember(Dynamic(a), "getX", exact).numberOrZero(), 5.4, 1e-12);
    DynamicArray one{20};
    platform::core::callMember(Dynamic(a), "setX", one);
    EXPECT_EQ(a->getX(), 20);
    DynamicArray towards{35, 0, 4};
    // setX(20) left realX at 25 and realY is still 0, so the way to (35, 0) is level and 25 + 4 =
    // 29.
    platform::core::callMember(Dynamic(a), "moveActorTowards", towards);
    EXPECT_EQ(a->realX, 29);
}

}  // namespace

}  // namespace actormotiontest
