// Simple-mode moves and mask queries: the destination probe, the pixel sweep, the flush snap on
// each axis, sensors, tile floors, and the four queries with their probe-and-restore.
#include "SimpleFixture.h"

#include "../support/TraceRecorder.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace simplefixture;

using SimpleMove = SimpleWorld;

// A 10 x 10 mover of group 0 at y 100 that tests group 3, and a wall of group 3 with its left edge
// at `wall` (or right edge at `wall` when moving left: the wall is then 10 wide, left of it).
struct WallCase {
    const char* name;
    double start;
    double distance;
    double wallEdge;
    bool sweepAlways;
    double expectedX;
    bool stopped;
};

TEST_F(SimpleMove, SweepsAPixelAtATimeAndStopsFlushAgainstAWall) {
    const WallCase cases[] = {
        // Probes at 101, 102 are free (the right edge reaches 107 = touching); the last 0.5 step
        // probes at 103 and hits: snapped to 107 - 5.
        {"2.5 right, hit on the half step", 100, 2.5, 107, false, 102, true},
        // The second whole step probes at 102: right edge 107 > 106.
        {"2.5 right, hit on the second step", 100, 2.5, 106, false, 101, true},
        {"fractional start, probes at ceil", 100.5, 2.5, 107, false, 102, true},
        // Moving left the wall's right edge is at 93: probes at 99, 98 free, floor(97.5) hits.
        {"2.5 left, snapped to the wall's right edge", 100, -2.5, 93, false, 98, true},
        {"free fractional move keeps the exact distance", 100.25, 2.5, 200, false, 102.75, false},
        {"free fractional move left", 100.25, -2.5, 0, false, 97.75, false},
        // sweepAlways walks even when the destination is free and finds nothing.
        {"sweepAlways without an obstacle", 100.25, 2.5, 200, true, 102.75, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        SimpleScene w;
        auto mover = w.box(0, tc.start, 100, 10, 10, {3});
        if (tc.distance > 0) {
            w.wallAt(tc.wallEdge);
        } else {
            w.wallAt(tc.wallEdge - 10);
        }
        mover->xSpeed = 7;
        mover->moveActorBy(tc.distance, 0, false, tc.sweepAlways);
        EXPECT_EQ(mover->realX, tc.expectedX);
        EXPECT_EQ(mover->colX, tc.expectedX - 5) << "the box follows the real position";
        EXPECT_EQ(mover->xSpeed, tc.stopped ? 0 : 7);
        EXPECT_EQ(mover->simpleCollisions.size(), tc.stopped ? 1u : 0u);
    }
}

TEST_F(SimpleMove, OnlyTheDestinationIsTestedUnlessSweepAlwaysIsSet) {
    // A 2-pixel wall from 106 to 108, wholly between the start (95..105) and the end (115..125).
    auto mover = box(0, 100, 100, 10, 10, {3});
    box(3, 107, 100, 2, 100);
    mover->moveActorBy(20, 0, false);
    EXPECT_EQ(mover->realX, 120);

    mover->resetReal(100, 100);
    mover->moveActorBy(20, 0, false, true);
    EXPECT_EQ(mover->realX, 101);
}

TEST_F(SimpleMove, DefaultArgumentsAndUncollidableActorsMoveWithoutAnyTest) {
    auto mover = box(0, 100, 100, 10, 10, {3});
    wallAt(106);
    mover->moveActorBy(2.5, 0);
    EXPECT_EQ(mover->realX, 102.5);
    EXPECT_EQ(mover->colX, 97.5);

    mover->resetReal(100, 100);
    mover->collidable = false;
    mover->moveActorBy(2.5, 0, false);
    EXPECT_EQ(mover->realX, 102.5);
    EXPECT_TRUE(mover->simpleCollisions.empty());
}

TEST_F(SimpleMove, TheVerticalPassRunsFromTheSnappedX) {
    auto mover = box(0, 100, 100, 10, 10, {3});
    auto wall = wallAt(106);
    // A floor whose top is at 107, under both the start and the snapped position.
    auto floor = box(3, 101, 112, 40, 10);
    mover->xSpeed = mover->ySpeed = 1;
    mover->moveActorBy(2.5, 3, false);
    EXPECT_EQ(mover->realX, 101);
    EXPECT_EQ(mover->realY, 102);
    EXPECT_EQ(mover->xSpeed, 0);
    EXPECT_EQ(mover->ySpeed, 0);
    auto recs = records(*mover);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0]->otherActor.lock(), wall);
    EXPECT_TRUE(recs[0]->thisFromRight);
    EXPECT_FALSE(recs[0]->thisFromBottom);
    EXPECT_EQ(recs[1]->otherActor.lock(), floor);
    EXPECT_TRUE(recs[1]->thisFromBottom);
    EXPECT_FALSE(recs[1]->thisFromRight);
}

TEST_F(SimpleMove, SensorsLeaveRecordsAndLetTheActorPass) {
    auto mover = box(0, 100, 100, 10, 10, {3});
    auto sensor = wallAt(106, false);
    mover->moveActorBy(10, 0, false);
    EXPECT_EQ(mover->realX, 110);
    auto recs = records(*mover);
    ASSERT_EQ(recs.size(), 1u) << "one record per pair of masks, refreshed at each step of the sweep";
    EXPECT_FALSE(recs[0]->solidCollision);
    EXPECT_TRUE(recs[0]->thisCollidedWithSensor);
    auto mirror = records(*sensor);
    ASSERT_EQ(mirror.size(), 1u);
    EXPECT_FALSE(mirror[0]->thisCollidedWithSensor) << "the sensor was touched by a solid mask";
    EXPECT_TRUE(mirror[0]->otherCollidedWithSensor);
}

TEST_F(SimpleMove, ResponsesOverrideSolidity) {
    struct Case {
        const char* name;
        const char* response;
        bool wallSolid;
        double expectedX;
        bool solid;
        bool sensorKind;
    };
    const Case cases[] = {
        {"sensor response lets a solid wall pass", "sensor", true, 110, false, true},
        {"another response makes a sensor wall solid", "bounce", false, 101, true, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        SimpleScene w;
        auto mover = w.box(0, 100, 100, 10, 10, {3});
        w.wallAt(106, tc.wallSolid);
        Collision::addResponse(w.group(0), w.group(3), tc.response);
        mover->moveActorBy(10, 0, false);
        EXPECT_EQ(mover->realX, tc.expectedX);
        auto recs = records(*mover);
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_EQ(recs[0]->solidCollision, tc.solid);
        EXPECT_EQ(recs[0]->thisCollidedWithSensor, tc.sensorKind);
        Collision::resetStatics();
    }
}

TEST_F(SimpleMove, AnActorStopsAtTheShapeItHit) {
    // Plain masks stand for the whole box; a lone hitbox for its own rectangle, wherever it sits
    // in its box. The other actor's box spans 96..116 here, its hitbox 106..116.
    enum Kind { Plain, Box, Offset };
    struct Case {
        const char* name;
        Kind mover;
        Kind other;
        double expectedX;
    };
    const Case cases[] = {
        {"plain mask into a plain mask", Plain, Plain, 91},
        {"hitbox into a plain mask", Box, Plain, 91},
        {"plain mask into an offset hitbox", Plain, Offset, 101},
        {"hitbox into an offset hitbox", Box, Offset, 101},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        SimpleScene w;
        auto maskOf = [](Kind k, std::int32_t width, std::int32_t group) -> std::shared_ptr<Mask> {
            if (k == Plain) return std::make_shared<Mask>();
            if (k == Box) return std::make_shared<Hitbox>(width, 100, 0, 0, true, group);
            return std::make_shared<Hitbox>(10, 100, 10, 0, true, group);
        };
        // The mover starts left of the other box (85..95) and moves 15: its right edge ends on
        // 96 or on 106.
        auto mover = w.place(0, 90, 100, 10, 10, maskOf(tc.mover, 10, 0), {3});
        w.place(3, 106, 100, 20, 100, maskOf(tc.other, 20, 3));
        mover->moveActorBy(15, 0, false);
        EXPECT_EQ(mover->realX, tc.expectedX);
        EXPECT_EQ(mover->xSpeed, 0);
    }
}

TEST_F(SimpleMove, AnOffsetHitboxIsSnappedByItsOwnEdge) {
    // The mover's hitbox covers x 4..8 of its 10-pixel box: its right edge meets the wall.
    auto mover = place(0, 100, 100, 10, 10, std::make_shared<Hitbox>(4, 10, 4, 0, true, 0), {3});
    wallAt(110);
    mover->moveActorBy(10, 0, false);
    // Hitbox right edge = colX + 8 = 110, so colX = 102 and realX = 107.
    EXPECT_EQ(mover->colX + 8, 110);
    EXPECT_EQ(mover->adjustByWidth(true), 5 - (10 - 8));
    EXPECT_EQ(mover->adjustByWidth(false), 5 - 4);
}

TEST_F(SimpleMove, GravityLandsFlushOnAGridFloorAndReportsTheTileEachStep) {
    auto [layer, grid] = tiles(10, 10);
    grid->setRect(0, 8, 10, 1);  // a floor from y 128
    auto mover = box(0, 40, 100, 10, 10, {1});
    int calls = 0;
    std::vector<bool> bottom, tile;
    mover->collisionListeners.push(platform::core::Dynamic::function([&](platform::core::DynamicArray& args) {
        ++calls;
        auto rec = args[0].getObjectAs<Collision>();
        bottom.push_back(rec->thisFromBottom);
        tile.push_back(rec->thisCollidedWithTile);
        return platform::core::Dynamic();
    }));
    std::vector<double> ys;
    for (int step = 0; step < 12; ++step) {
        mover->ySpeed = 4;
        mover->moveActorBy(0, 4, false);
        endStep(*mover);
        ys.push_back(mover->realY);
    }
    // 105 + 4k reaches the floor on the 6th step (bottom 129 > 128): snapped to 128 - 5.
    EXPECT_EQ(ys[4], 120);
    for (std::size_t i = 5; i < ys.size(); ++i) EXPECT_EQ(ys[i], 123) << "step " << i;
    EXPECT_EQ(mover->ySpeed, 0);
    EXPECT_EQ(calls, 7) << "one record a step from the landing on";
    for (int i = 0; i < calls; ++i) {
        EXPECT_TRUE(bottom[i]);
        EXPECT_TRUE(tile[i]);
    }
    EXPECT_EQ(keys(*mover), std::vector<std::int32_t>{0}) << "the contact keeps its key";
    auto mirror = records(*layer);
    ASSERT_EQ(mirror.size(), 1u);
    EXPECT_TRUE(mirror[0]->thisFromTop);
    EXPECT_TRUE(mirror[0]->thisCollidedWithTile);
}

TEST_F(SimpleMove, AZeroMoveReturnsAtOnceAndKeepsTheRecordsLive) {
    auto mover = box(0, 100, 100, 10, 10, {3});
    wallAt(106);
    mover->moveActorBy(3, 0, false);
    ASSERT_EQ(mover->simpleCollisions.size(), 1u);
    mover->moveActorBy(0, 0, false);
    EXPECT_FALSE(records(*mover)[0]->remove);
    mover->moveActorBy(0, -1, false);
    EXPECT_TRUE(records(*mover)[0]->remove) << "any other move marks the last records stale";
}

TEST_F(SimpleMove, BadDistancesAreTracedAndRefused) {
    testsupport::TraceRecorder trace;
    auto mover = box(0, 100, 100, 10, 10, {3});
    wallAt(106);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (auto [dx, dy] : {std::pair{nan, 0.0}, {0.0, inf}, {-inf, 1.0}}) {
        mover->moveActorBy(dx, dy, false);
        EXPECT_EQ(mover->realX, 100);
        EXPECT_EQ(mover->realY, 100);
    }
    EXPECT_EQ(trace.lines.size(), 3u);
    // A sweep of ten million pixels would take ten million steps.
    mover->moveActorBy(1e7, 0, false, true);
    EXPECT_EQ(mover->realX, 100);
    EXPECT_EQ(trace.lines.size(), 4u);
    // Without a test the far move is fine.
    mover->moveActorBy(1e7, 0);
    EXPECT_EQ(mover->realX, 100 + 1e7);
}

// ---- queries ----

using MaskQuery = SimpleWorld;

TEST_F(MaskQuery, CollideFindsTheFirstOfTheGroupNeverItselfAndRestoresThePosition) {
    auto me = box(3, 100, 100);
    auto first = box(3, 120, 100);
    auto second = box(3, 121, 100);
    EXPECT_EQ(me->collide(3, 100, 100), nullptr) << "never the asking actor";
    EXPECT_EQ(me->collide(3, 118, 100), first.get());
    EXPECT_EQ(me->colMask, first->_mask);
    EXPECT_EQ(me->realX, 100);
    EXPECT_EQ(me->colX, 95);
    EXPECT_EQ(me->collideWith(me.get(), 100, 100), me.get()) << "collideWith may answer itself";
    EXPECT_EQ(me->collideWith(second.get(), 118, 100), second.get());
    EXPECT_EQ(me->collideWith(second.get(), 100, 100), nullptr);
    EXPECT_EQ(me->collide(7, 118, 100), nullptr) << "a missing group is empty";
    EXPECT_EQ(me->collide(GameModel::INHERIT_ID, 118, 100), first.get()) << "-1000 is the asker's group";
}

TEST_F(MaskQuery, CollideTypesAnswersTheLastActorFoundAndSkipsRegions) {
    auto me = box(0, 100, 100);
    auto a = box(3, 108, 100);
    auto b = box(1, 92, 100);
    auto region = std::make_shared<com::quorbel::models::Region>();
    region->cacheWidth = region->cacheHeight = 50;
    region->resetReal(100, 100);
    group(GameModel::REGION_ID)->addChild(region);
    me->collidedList.clear();
    EXPECT_EQ(me->collideTypes({3, 1, GameModel::REGION_ID}, 100, 100), b.get());
    EXPECT_EQ(me->collidedList, (std::vector<Actor*>{a.get(), b.get()}));
    EXPECT_EQ(me->collideTypes({3}, 100, 100), nullptr) << "an actor already found is not found again";
    me->collidedList.clear();
    EXPECT_EQ(me->collideTypes({GameModel::REGION_ID}, 100, 100), nullptr);
}

TEST_F(MaskQuery, BoxesTouchingAreCandidatesAndTheMasksDecide) {
    auto me = place(3, 100, 100, 10, 10, nullptr);
    auto touching = place(3, 110, 100, 10, 10, nullptr);
    EXPECT_EQ(me->collide(3, 100, 100), touching.get()) << "two actors without masks: the boxes alone";
    EXPECT_EQ(me->colMask, nullptr);
    auto masked = box(3, 100, 100);
    masked->groupID = 0;
    EXPECT_EQ(masked->collide(3, 100, 100), me.get()) << "an actor without a mask is tested with its HITBOX";
    EXPECT_EQ(masked->collide(3, 90, 100), nullptr) << "touching boxes, masks apart";
}

TEST_F(MaskQuery, RecycledActorsAreSkippedExceptByCollideIntoWithAMask) {
    auto me = box(0, 100, 100);
    auto pooled = box(3, 105, 100);
    pooled->recycled = true;
    EXPECT_EQ(me->collide(3, 100, 100), nullptr);
    std::vector<Actor*> found;
    me->collideInto(3, 100, 100, found);
    EXPECT_EQ(found, std::vector<Actor*>{pooled.get()});
    auto bare = place(0, 100, 100, 10, 10, nullptr);
    found.clear();
    bare->collideInto(3, 100, 100, found);
    EXPECT_TRUE(found.empty());
}

TEST_F(MaskQuery, AFailingMaskTestStillRestoresThePosition) {
    auto me = box(0, 100, 100);
    box(3, 105, 100);
    me->_mask->assignTo(nullptr);
    EXPECT_THROW(me->collide(3, 104, 100), platform::core::ScriptError);
    EXPECT_EQ(me->realX, 100);
    EXPECT_EQ(me->colX, 95);
}

TEST_F(MaskQuery, SetShapeMovesTheMaskBetweenActors) {
    auto a = box(0, 100, 100);
    auto mask = a->_mask;
    EXPECT_EQ(mask->parent, a.get());
    auto other = std::make_shared<Hitbox>(5, 5);
    EXPECT_EQ(a->set_shape(other), other);
    EXPECT_EQ(mask->parent, nullptr);
    EXPECT_EQ(other->parent, a.get());
    EXPECT_EQ(a->set_shape(nullptr), nullptr);
    EXPECT_EQ(other->parent, nullptr);
}

TEST_F(MaskQuery, ByNameCallsCheckTheirArguments) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    auto me = box(0, 100, 100);
    auto target = box(3, 105, 100);
    const auto* cls = platform::core::ClassRegistry::find("com.quorbel.models.Actor");
    ASSERT_NE(cls, nullptr);
    auto call = [&](const char* name, DynamicArray args) { return cls->callMethod(*me, name, args); };
    EXPECT_EQ(call("collide", {3, 100, 100}).getObjectAs<Actor>(), target);
    EXPECT_EQ(call("collideTypes", {Dynamic::array({Dynamic(3)}), 100, 100}).getObjectAs<Actor>(), target);
    EXPECT_THROW(call("collideTypes", {3, 100, 100}), platform::core::ScriptError);
    EXPECT_THROW(call("set_shape", {12}), platform::core::ScriptError);
    EXPECT_THROW(call("collideInto", {3, 100, 100}), platform::core::ScriptError);
    Dynamic list = Dynamic::array();
    call("collideInto", {3, 100, 100, list});
    call("collideInto", {3, 100, 100, list});
    EXPECT_EQ(list.size(), 1u);
    call("moveActorBy", {2});
    EXPECT_EQ(me->realX, 102) << "by name the defaults skip collision";
}

}  // namespace

// An actor whose origin is its top-left corner (currOffset = minus half its size) stops flush
// too: the snap is measured from the origin, not from the centre.
TEST_F(SimpleMove, AnOriginAwayFromTheCentreStillStopsFlush) {
    struct Case {
        const char* name;
        double distance;
        bool horizontal;
        double expected;  // the real position afterwards: the top-left corner
    };
    const Case cases[] = {
        // The destinations overlap what is there, so the move sweeps.
        {"right into a wall at 120", 15, true, 110},
        {"left into a wall ending at 80", -25, true, 80},
        {"down onto a floor at 120", 15, false, 110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimpleScene w;
        auto mover = w.box(0, 105, 105, 10, 10, {3});
        mover->currOffset = {-5, -5};
        mover->resetReal(100, 100);  // top-left at (100, 100), the same box
        if (!c.horizontal) {
            w.box(3, 105, 125, 100, 10);
        } else if (c.distance > 0) {
            w.wallAt(120);
        } else {
            w.wallAt(70);
        }
        if (c.horizontal) {
            mover->moveActorBy(c.distance, 0, false);
            EXPECT_EQ(mover->realX, c.expected);
            EXPECT_EQ(mover->colX, c.expected);
        } else {
            mover->moveActorBy(0, c.distance, false);
            EXPECT_EQ(mover->realY, c.expected);
            EXPECT_EQ(mover->colY, c.expected);
        }
    }
}

// A placed actor that never moves is found where it was placed.
TEST_F(SimpleMove, APlacedActorThatNeverMovesCollidesWhereItStands) {
    auto floor = box(3, 0, 0, 100, 10);
    floor->currOffset = {-50, -5};
    floor->setLocation(0, 200);  // top-left at (0, 200)
    EXPECT_EQ(floor->colX, 0);
    EXPECT_EQ(floor->colY, 200);
    auto mover = box(0, 50, 180, 10, 10, {3});
    mover->moveActorBy(0, 30, false);
    EXPECT_EQ(mover->realY, 195) << "flush on the floor's top edge";
}
