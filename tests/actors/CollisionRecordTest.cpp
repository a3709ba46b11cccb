// Collision records: the record and point pools, switchData, the response table and Box2D's
// pre-solve, and the actor's simple-mode bookkeeping: pairs made by moves, refreshed with their
// keys, marked stale, dropped, and dispatched to listeners.
#include "SimpleFixture.h"

#include "../support/StateReset.h"
#include "../support/TraceRecorder.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/CollisionPoint.h"
#include "com/quorbel/models/physics/BodyData.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace simplefixture;
using com::quorbel::models::actor::ActorType;
using com::quorbel::models::actor::CollisionPoint;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// ---- the record ----

TEST(Collision, ANewRecordIsEmpty) {
    // The record is built directly, not taken from the pool, so these are the values of a fresh
    // object and not what recycling leaves behind.
    Collision c;
    EXPECT_FALSE(c.thisFromTop || c.thisFromLeft || c.thisFromBottom || c.thisFromRight || c.otherFromTop ||
                 c.otherCollidedWithActor || c.useBounds || c.remove || c.solidCollision);
    EXPECT_TRUE(c.points.empty());
    EXPECT_TRUE(c.bounds.isEmpty());
    // The link is a weak pointer, so expired() holds both for a link never set and for one whose
    // partner has been destroyed.
    EXPECT_TRUE(c.linkedCollision.expired());
}

// Checks the mirror in two parts: first the sixteen flags one at a time, so that a crossed pair
// can't hide behind another, then which of the remaining fields are swapped, copied as they are or
// left out.
TEST(Collision, SwitchDataMirrorsTheSidesAndKindsAndLinksBoth) {
    auto a = std::make_shared<Actor>();
    auto b = std::make_shared<Actor>();
    auto src = std::make_shared<Collision>();
    // In the source record this/other and A/B name the actors in the same order. The mirror swaps
    // the first pair and keeps the second, so the two pairs can be told apart afterwards. The
    // record refers to its actors weakly, so the locals a and b keep them alive.
    src->thisActor = src->actorA = a;
    src->otherActor = src->actorB = b;
    // Each flag of this side set alone, then each of the other side: the mirror has it on its twin.
    bool Collision::*const thisFlags[] = {&Collision::thisFromTop,           &Collision::thisFromLeft,
                                          &Collision::thisFromBottom,        &Collision::thisFromRight,
                                          &Collision::thisCollidedWithActor, &Collision::thisCollidedWithTile,
                                          &Collision::thisCollidedWithSensor, &Collision::thisCollidedWithTerrain};
    bool Collision::*const otherFlags[] = {&Collision::otherFromTop,           &Collision::otherFromLeft,
                                           &Collision::otherFromBottom,        &Collision::otherFromRight,
                                           &Collision::otherCollidedWithActor, &Collision::otherCollidedWithTile,
                                           &Collision::otherCollidedWithSensor, &Collision::otherCollidedWithTerrain};
    // Eight flags on two sides make sixteen passes. With i = 0 and fromThis true, src has
    // thisFromTop alone, and the mirror must have otherFromTop set and its other fifteen flags
    // clear.
    for (std::size_t i = 0; i < 8; ++i) {
        for (bool fromThis : {true, false}) {
            SCOPED_TRACE(std::to_string(i) + (fromThis ? " this" : " other"));
            Collision blank;
            // The same source serves every pass, so all sixteen flags are cleared before one is
            // set. A flag left from the last pass would show up in the mirror as a second one.
            for (std::size_t j = 0; j < 8; ++j) (*src).*thisFlags[j] = (*src).*otherFlags[j] = false;
            (*src).*(fromThis ? thisFlags : otherFlags)[i] = true;
            auto c = std::make_shared<Collision>();
            // Each pass starts without a link, as a record does when it is mirrored for the first
            // time.
            src->linkedCollision.reset();
            src->switchData(c);
            for (std::size_t j = 0; j < 8; ++j) {
                EXPECT_EQ((*c).*otherFlags[j], fromThis && j == i);
                EXPECT_EQ((*c).*thisFlags[j], !fromThis && j == i);
            }
        }
    }
    auto c = std::make_shared<Collision>();
    src->maskA = std::make_shared<Mask>();
    src->groupA = 4;
    src->groupB = 5;
    src->useBounds = src->solidCollision = src->remove = true;
    src->bounds.setTo(1, 2, 3, 4);
    // A link to a live record is not replaced by switchData, so it is dropped here to let the new
    // mirror take the place checked below.
    src->linkedCollision.reset();
    EXPECT_EQ(src->switchData(c), c);
    EXPECT_EQ(c->thisActor.lock(), b);
    EXPECT_EQ(c->otherActor.lock(), a);
    EXPECT_EQ(c->actorA.lock(), a) << "A and B keep the order of the making";
    EXPECT_EQ(c->actorB.lock(), b);
    EXPECT_EQ(c->points, src->points) << "the same points";
    EXPECT_EQ(c->maskA, src->maskA);
    EXPECT_TRUE(c->useBounds && c->solidCollision);
    EXPECT_EQ(c->groupA, 4);
    EXPECT_EQ(c->groupB, 5);
    EXPECT_FALSE(c->remove) << "not copied";
    EXPECT_TRUE(c->bounds.isEmpty()) << "not copied";
    EXPECT_EQ(c->linkedCollision.lock(), src);
    EXPECT_EQ(src->linkedCollision.lock(), c);
    // A null target is a no-op: null comes back and the link made above stays.
    EXPECT_EQ(src->switchData(nullptr), nullptr);
    EXPECT_EQ(src->linkedCollision.lock(), c);
}

// The first live mirror keeps the record's link. A later copy points back at the record, but the
// record does not point at the copy, so a link need not be mutual: copy leads to record, and
// record leads to mirror.
TEST(Collision, AReversedCopyDoesNotTakeTheMirrorsPlace) {
    auto record = std::make_shared<Collision>();
    auto mirror = std::make_shared<Collision>();
    record->switchData(mirror);
    auto copy = std::make_shared<Collision>();
    record->switchData(copy);
    EXPECT_EQ(record->linkedCollision.lock(), mirror);
    EXPECT_EQ(copy->linkedCollision.lock(), record);
}

TEST(Collision, PoolsAreLastInFirstOut) {
    auto a = Collision::get();
    auto b = Collision::get();
    // Both records are in use at once, so the pool must not hand out the same object twice.
    EXPECT_NE(a, b);
    a->solidCollision = true;
    a->groupA = 9;
    Collision::recycle(a);
    Collision::recycle(b);
    // Null must not enter the pool. If it did, it would lie on top and be what the next get()
    // returns.
    Collision::recycle(nullptr);
    // a went back first and b last, so b lies on top and comes out first, then a.
    EXPECT_EQ(Collision::get(), b);
    EXPECT_EQ(Collision::get(), a);
    EXPECT_FALSE(a->solidCollision) << "recycling clears";
    EXPECT_EQ(a->groupA, 9) << "groups are kept: every filler sets them";

    // Points are pooled like records, but their four values are set by get(), so freeing has
    // nothing to clear.
    auto p = CollisionPoint::get(1, 2, 3, 4);
    CollisionPoint::free(p);
    EXPECT_EQ(p->x, 1) << "freeing does not reset";
    auto q = CollisionPoint::get(5, 6, 7, 8);
    // The freed point is reused as the same object with the new values, so a pointer kept after
    // free() sees another contact's numbers: p now reads 5, 6, 7, 8.
    EXPECT_EQ(q, p);
    EXPECT_EQ(q->normalY, 8);
    // The pool gave p away again as q, so a further get() must find or make a different point.
    EXPECT_NE(CollisionPoint::get(0, 0, 0, 0), p);
}

// The mirror has its own list holding pointers to the same point objects. Recycling it must empty
// that list alone, because the record may still be live and in need of its points.
TEST(Collision, RecyclingTheMirrorLeavesTheRecordsPoints) {
    auto record = std::make_shared<Collision>();
    auto mirror = std::make_shared<Collision>();
    record->points.push_back(CollisionPoint::get(1, 1, 0, 1));
    record->switchData(mirror);
    // The elements are pointers, so equality here means the same point objects and not merely
    // equal coordinates.
    EXPECT_EQ(mirror->points, record->points);
    Collision::recycle(mirror);
    EXPECT_EQ(record->points.size(), 1u);
    EXPECT_TRUE(mirror->points.empty());
}

TEST(Collision, ResponsesAreStoredBothWaysByGroup) {
    // The table goes by the group, not by the type's own number: this type is made with 1 but its
    // response is stored under 4, the groupID set on the next line.
    auto type = std::make_shared<ActorType>(1, 0, "T");
    type->groupID = 4;
    auto group = std::make_shared<Group>(6, "G");
    Collision::addResponse(type, group, "sensor");
    // A mask is neither an actor type nor a group, so its side of the pair is stored as -1. The
    // response is then found under -1 and 6 in either order.
    Collision::addResponse(std::make_shared<Mask>(), group, "bounce");
    // The answer is a pointer that is null for a pair without a response, so it is checked before
    // the table is dereferenced below.
    ASSERT_NE(Collision::getResponse(4, 6), nullptr);
    EXPECT_EQ(*Collision::getResponse(6, 4), "sensor");
    EXPECT_EQ(*Collision::getResponse(-1, 6), "bounce") << "neither a type nor a group is -1";
    EXPECT_EQ(*Collision::getResponse(6, -1), "bounce");
    // Groups 4 and 6 each have a response, but not 4 with itself: the lookup needs the exact pair
    // and does not fall back on one side.
    EXPECT_EQ(Collision::getResponse(4, 4), nullptr);
}

// Runs the hook on a real touching contact between groups 2 and 3. Only the text "sensor" switches
// the contact off; another text or no entry leaves it as the engine made it.
TEST(Collision, PreSolveDisablesSensorPairsOnly) {
    struct Case {
        const char* name;
        const char* response;
        bool enabled;
    };
    const Case cases[] = {{"sensor", "sensor", false}, {"another text", "bounce", true}, {"none", nullptr, true}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // The response table is shared state that outlives a pass, so it is reset. Otherwise the
        // last case, which adds nothing, could find the entry of the case before it.
        testsupport::resetAllStates();
        b2World world(b2Vec2(0, 0));
        com::quorbel::models::physics::BodyData dataA, dataB;
        dataA.groupID = 2;
        dataB.groupID = 3;
        b2Body* bodies[2];
        com::quorbel::models::physics::BodyData* data[2] = {&dataA, &dataB};
        for (int i = 0; i < 2; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            // The boxes have half-widths of 1 and centres 0.5 apart, so they cover -1 to 1 and
            // -0.5 to 1.5 and overlap from the start.
            def.position.Set(0.5f * static_cast<float>(i), 0);
            // Box2D stores just the pointer. The hook reaches the group numbers through it, so
            // each body must carry its own BodyData.
            def.userData.pointer = reinterpret_cast<uintptr_t>(data[i]);
            bodies[i] = world.CreateBody(&def);
            b2PolygonShape shape;
            shape.SetAsBox(1, 1);
            bodies[i]->CreateFixture(&shape, 1);
        }
        if (tc.response) {
            Collision::addResponse(std::make_shared<Group>(2, "a"), std::make_shared<Group>(3, "b"), tc.response);
        }
        // Contacts are created inside a step, so the list is empty until the world has been
        // stepped once.
        world.Step(0.01f, 3, 3);
        b2Contact* contact = world.GetContactList();
        ASSERT_NE(contact, nullptr);
        ASSERT_TRUE(contact->IsEnabled());
        // This world has no contact listener, so the flag is still untouched and the hook is
        // called by hand. It gets null for the old manifold, which the three cases do not need.
        Collision::preSolve(contact, nullptr);
        EXPECT_EQ(contact->IsEnabled(), tc.enabled);
    }
}

// Members can be read by their name as well as through the C++ type, and the class and its static
// get are found in the registry under their full names.
TEST(Collision, RecordsAreReachableByName) {
    auto c = std::make_shared<Collision>();
    c->thisFromLeft = true;
    auto a = std::make_shared<Actor>();
    c->otherActor = a;
    const Dynamic d(c);
    EXPECT_TRUE(platform::core::getMember(d, "thisFromLeft").asBoolean());
    // The weak reference comes out as the actor itself. One that was never set, as thisActor
    // below, reads as null.
    EXPECT_EQ(platform::core::getMember(d, "otherActor").getObjectAs<Actor>(), a);
    EXPECT_TRUE(platform::core::getMember(d, "thisActor").isNull());
    EXPECT_EQ(platform::core::getMember(d, "points").size(), 0u);
    const auto* cls = platform::core::ClassRegistry::find("com.quorbel.models.actor.Collision");
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->getStatic("get").isFunction());
    EXPECT_NE(platform::core::ClassRegistry::find("com.quorbel.models.actor.CollisionPoint"), nullptr);
}

// ---- the actor's records ----

using SimpleRecords = SimpleWorld;

TEST_F(SimpleRecords, AMoveLeavesALinkedPairAndARefreshKeepsTheKeys) {
    // The mover is 10 wide and centred on 100, so its right edge is at 105, one pixel short of the
    // wall at 106. A move of 3 must meet the wall.
    auto mover = box(0, 100, 100, 10, 10, {3});
    auto wall = wallAt(106);
    mover->moveActorBy(3, 0, false);
    auto first = records(*mover);
    ASSERT_EQ(first.size(), 1u);
    auto mirror = records(*wall);
    ASSERT_EQ(mirror.size(), 1u);
    EXPECT_EQ(first[0]->linkedCollision.lock(), mirror[0]);
    EXPECT_EQ(mirror[0]->linkedCollision.lock(), first[0]);
    EXPECT_EQ(first[0]->thisActor.lock(), mover);
    EXPECT_EQ(mirror[0]->thisActor.lock(), wall);
    // Both records name the mover as actorA because it made the contact. Only thisActor and
    // otherActor depend on whose record is being read.
    EXPECT_EQ(mirror[0]->actorA.lock(), mover);
    EXPECT_TRUE(first[0]->thisFromRight);
    EXPECT_TRUE(mirror[0]->thisFromLeft);
    EXPECT_TRUE(first[0]->useBounds);
    EXPECT_EQ(first[0]->bounds.x, 106);
    EXPECT_EQ(first[0]->maskA, mover->_mask);
    EXPECT_EQ(first[0]->maskB, wall->_mask);
    // The groups follow the A and B order too: 0 is the mover's group and 3 the wall's.
    EXPECT_EQ(first[0]->groupA, 0);
    EXPECT_EQ(first[0]->groupB, 3);
    // The end of a step drops stale records and keeps live ones, so both are still in their tables
    // when the second move meets the wall again.
    endStep(*mover);
    endStep(*wall);

    mover->moveActorBy(1, 0, false);
    auto second = records(*mover);
    // The contact is recognised as the known pair, so it stays under key 0. If it were taken for a
    // new one, a second record would appear under key 1.
    ASSERT_EQ(keys(*mover), std::vector<std::int32_t>{0});
    ASSERT_EQ(keys(*wall), std::vector<std::int32_t>{0});
    EXPECT_NE(second[0], first[0]) << "a fresher record replaces the old one";
    EXPECT_FALSE(second[0]->remove);
    EXPECT_EQ(records(*wall)[0], mirror[0]) << "the other side's record is refreshed in place";
    EXPECT_FALSE(mirror[0]->remove);
    // The mover's record was replaced by another object, so the wall's record, which stayed, must
    // be linked anew. Its old link would lead to a record already back in the pool.
    EXPECT_EQ(mirror[0]->linkedCollision.lock(), second[0]);
    // The pool is searched as a whole, so the check does not depend on where in it the old record
    // lies.
    const auto& pool = Collision::state().recycledCollisions;
    EXPECT_NE(std::find(pool.begin(), pool.end(), first[0]), pool.end()) << "the old record went back";
}

TEST_F(SimpleRecords, RestingOnTilesWhilePushingAWallOfTheSameLayerGivesTwoRecords) {
    // Cells are 16 pixels, so row 8 starts at y 128 and column 6 at x 96. The mover, 10 by 10 at
    // (80, 123), has its bottom at 128 and already rests on the floor.
    auto [layer, grid] = tiles(10, 10);
    grid->setRect(0, 8, 10, 1);  // floor from y 128
    grid->setRect(6, 0, 1, 8);   // wall from x 96
    auto mover = box(0, 80, 123, 10, 10, {1});
    for (int step = 0; step < 8; ++step) {
        mover->moveActorBy(2, 2, false);
        endStep(*mover);
    }
    // Eight steps ask for 16 pixels, but the right edge, starting at 85, meets the wall at 96
    // after 11, which puts the centre at 91. The later steps press against floor and wall
    // together.
    EXPECT_EQ(mover->realX, 91);
    EXPECT_EQ(mover->realY, 123);
    auto recs = records(*mover);
    ASSERT_EQ(recs.size(), 2u);
    // Floor and wall belong to one grid, so both records hold the same pair of masks. They can be
    // told apart only by their axis.
    EXPECT_EQ(recs[0]->maskB, recs[1]->maskB);
    EXPECT_TRUE(recs[0]->thisFromRight || recs[1]->thisFromRight);
    EXPECT_TRUE(recs[0]->thisFromBottom || recs[1]->thisFromBottom);
    // The layer holds a mirror for each of the two records, so neither contact overwrote the other
    // on that side.
    EXPECT_EQ(records(*layer).size(), 2u);
}

// Two contacts are the same when their masks match in either order. If the stored record is solid
// and one of its masks is a tile grid, the axis must match as well, which lets a floor and a wall
// of one layer have separate records.
TEST_F(SimpleRecords, AlreadyCollidedMatchesAPairOfMasksAndTilesPerAxis) {
    auto a = std::make_shared<Hitbox>();
    auto b = std::make_shared<Hitbox>();
    auto grid = std::make_shared<Grid>(32, 32, 16, 16);
    struct Case {
        const char* name;
        std::shared_ptr<Mask> oldA, oldB;
        bool oldSolid, oldHorizontal;
        std::shared_ptr<Mask> newA, newB;
        bool newHorizontal;
        bool match;
    };
    const Case cases[] = {
        {"same pair, non-solid, other axis", a, b, false, true, a, b, false, true},
        {"reversed pair", a, b, false, true, b, a, true, true},
        {"other masks", a, b, false, true, a, grid, true, false},
        {"solid without a tile grid, other axis", a, b, true, true, a, b, false, true},
        {"solid with a tile grid, other axis", a, grid, true, true, a, grid, false, false},
        {"solid with a tile grid, same axis", a, grid, true, false, grid, a, false, true},
    };
    // In the last case the stored record is vertical and so is the new contact, from the opposite
    // side and with the masks reversed. It still matches, because the axis is compared and not the
    // side.
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Actor actor;
        auto old = std::make_shared<Collision>();
        old->maskA = tc.oldA;
        old->maskB = tc.oldB;
        old->solidCollision = tc.oldSolid;
        (tc.oldHorizontal ? old->thisFromLeft : old->thisFromTop) = true;
        actor.addCollision(old);
        // This record is only looked up, never added. Its solidCollision stays false even in the
        // solid cases, so it is the stored record's flag that decides.
        Collision info;
        info.maskA = tc.newA;
        info.maskB = tc.newB;
        (tc.newHorizontal ? info.thisFromRight : info.thisFromBottom) = true;
        // The actor holds one record, under key 0, so a match returns 0. The answer for no match
        // is -1, which can't be confused with that key.
        EXPECT_EQ(actor.alreadyCollided(info), tc.match ? 0 : -1);
    }
}

TEST_F(SimpleRecords, DisposalDropsStaleRecordsAndLowersTheNextKey) {
    Actor actor;
    for (int i = 0; i < 4; ++i) {
        auto c = std::make_shared<Collision>();
        // Each record has a mask of its own, so no two of the four stand for the same pair.
        c->maskA = std::make_shared<Hitbox>();
        actor.addCollision(c);
    }
    ASSERT_EQ(actor.collisionsCount, 4);
    // Removing key 3 takes the highest key and removing key 1 leaves a gap, so both kinds of
    // removal are covered at once.
    actor.simpleCollisions.get(3)->remove = true;
    actor.simpleCollisions.get(1)->remove = true;
    actor.disposeRemovedCollisionInfo();
    EXPECT_EQ(keys(actor), (std::vector<std::int32_t>{0, 2}));
    // This is the next key to give out, not the number of records: two are left, but the highest
    // key is 2, so the next is 3. Counting records would give 2 and overwrite a live one.
    EXPECT_EQ(actor.collisionsCount, 3);
    // Clearing marks the records and the disposal after it takes them out. With no keys left,
    // numbering starts again at 0.
    actor.clearCollisionInfoList();
    actor.disposeRemovedCollisionInfo();
    EXPECT_TRUE(actor.simpleCollisions.empty());
    EXPECT_EQ(actor.collisionsCount, 0);
}

TEST_F(SimpleRecords, TheLiveRecordsReachTheListenersOnceAStep) {
    auto mover = box(0, 100, 100, 10, 10, {3});
    auto wall = wallAt(106);
    std::vector<std::shared_ptr<Collision>> heard;
    // The throwing listener comes first on purpose: the second is reached only if dispatch goes on
    // after the error.
    mover->collisionListeners.push(Dynamic::function([&](DynamicArray&) -> Dynamic { throw platform::core::ScriptError::text("boom"); }));
    mover->collisionListeners.push(Dynamic::function([&](DynamicArray& args) {
        heard.push_back(args[0].getObjectAs<Collision>());
        EXPECT_EQ(args[1], mover->collisionListeners) << "then the list";
        return Dynamic();
    }));
    testsupport::TraceRecorder trace;
    mover->handleCollisionsSimple();
    EXPECT_TRUE(heard.empty()) << "nothing recorded yet";

    mover->moveActorBy(3, 0, false);
    endStep(*mover);
    // One live record and one finished step give exactly one call.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0]->otherActor.lock(), wall);
    EXPECT_EQ(Actor::getLastCollidedActor(), wall.get());
    EXPECT_EQ(trace.lines.size(), 1u) << "a text error is traced and the next listener runs";

    // A step without a move reports the last contact again.
    endStep(*mover);
    EXPECT_EQ(heard.size(), 2u);
    // A move away marks it stale: nothing is reported and the record goes.
    mover->moveActorBy(-1, 0, false);
    endStep(*mover);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_TRUE(mover->simpleCollisions.empty());
    // Only the mover has ended its step. The wall's record is marked but stays in its table until
    // the wall's own step ends.
    ASSERT_EQ(records(*wall).size(), 1u);
    EXPECT_TRUE(records(*wall)[0]->remove) << "the mirror was marked too";
}

// The bookkeeping must not hang on there being listeners. If it did, a listener added later would
// be told of contacts long over.
TEST_F(SimpleRecords, WithoutListenersRecordsAreStillKeptMarkedAndDropped) {
    auto mover = box(0, 100, 100, 10, 10, {3});
    wallAt(106);
    mover->moveActorBy(3, 0, false);
    endStep(*mover);
    EXPECT_EQ(mover->simpleCollisions.size(), 1u);
    mover->moveActorBy(-3, 0, false);
    endStep(*mover);
    EXPECT_TRUE(mover->simpleCollisions.empty());
    // With the table empty the next key is back at 0.
    EXPECT_EQ(mover->collisionsCount, 0);
}

TEST_F(SimpleRecords, AContactWithADestroyedActorIsNotReported) {
    auto mover = box(0, 100, 100, 10, 10, {3});
    auto wall = wallAt(106);
    int calls = 0;
    mover->collisionListeners.push(Dynamic::function([&](DynamicArray&) {
        ++calls;
        return Dynamic();
    }));
    mover->moveActorBy(3, 0, false);
    // The wall is destroyed after the record is made and before it is dispatched, so the live
    // record alone must not be enough to report it.
    wall->destroy();
    endStep(*mover);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(mover->simpleCollisions.empty());

    mover->moveActorBy(-3, 0, false);
    auto gone = box(3, 111, 100);
    mover->moveActorBy(3, 0, false);
    // The group's list and the local pointer both let go of the actor, so by dispatch the record's
    // weak otherActor has expired and can't be followed.
    group(3)->list.clear();
    gone.reset();
    endStep(*mover);
    EXPECT_EQ(calls, 0) << "nor one with an actor that no longer exists";
}

// A record can outlive its partner in the other actor's table. Refreshing through the link alone
// would then update an object the wall no longer lists, so a new record must be added there.
TEST_F(SimpleRecords, ARecordTheOtherActorDroppedIsNotRevivedButMadeAgain) {
    auto mover = box(0, 100, 100, 10, 10, {3});
    auto wall = wallAt(106);
    mover->moveActorBy(3, 0, false);
    endStep(*mover);
    // The wall moves on its own axis and finds nothing: its record (and the mover's) go stale,
    // and the wall drops its own.
    wall->moveActorBy(0, 1, false);
    // Only the wall ends its step, so the mover still holds its stale record when it moves again.
    endStep(*wall);
    ASSERT_TRUE(wall->simpleCollisions.empty());
    mover->moveActorBy(1, 0, false);
    auto mine = records(*mover);
    auto theirs = records(*wall);
    ASSERT_EQ(mine.size(), 1u);
    ASSERT_EQ(theirs.size(), 1u) << "the wall hears of the contact again";
    EXPECT_FALSE(theirs[0]->remove);
    EXPECT_EQ(mine[0]->linkedCollision.lock(), theirs[0]);
}

TEST_F(SimpleRecords, ARegionFoundAmongTheActorsGetsNoRecord) {
    auto mover = box(0, 100, 100, 10, 10, {3});
    auto region = std::make_shared<com::quorbel::models::Region>();
    region->cacheWidth = region->cacheHeight = 10;
    auto mask = std::make_shared<Hitbox>(10, 10, 0, 0, false, GameModel::REGION_ID);
    region->set_shape(mask);
    region->HITBOX = mask;
    region->resetReal(111, 100);
    // The region joins group 3, which the mover tests, so the search does come upon it and the
    // missing record is not due to a missed group.
    group(3)->addChild(region);
    mover->moveActorBy(10, 0, false);
    // The region covers 106 to 116 and the mover ends covering 105 to 115. They overlap, yet the
    // full 10 pixels were travelled.
    EXPECT_EQ(mover->realX, 110);
    EXPECT_TRUE(mover->simpleCollisions.empty());
    EXPECT_TRUE(region->simpleCollisions.empty());
}

// ---- contacts where an actor stands (an actor placed without a sweep) ----

TEST_F(SimpleRecords, ContactsWhereAnActorStandsAreTakenWithoutMovingOrStoppingIt) {
    auto stander = box(0, 100, 100, 10, 10, {3});
    auto wall = wallAt(100);  // solid, over the stander's right half
    // Speeds other than zero are set so that a stop would be seen.
    stander->xSpeed = 5;
    stander->ySpeed = -2;
    stander->collideInPlace();
    EXPECT_EQ(stander->realX, 100);
    EXPECT_EQ(stander->realY, 100);
    EXPECT_EQ(stander->xSpeed, 5) << "a solid contact stops nothing: nothing moved";
    EXPECT_EQ(stander->ySpeed, -2);
    auto mine = records(*stander);
    auto theirs = records(*wall);
    ASSERT_EQ(mine.size(), 1u);
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(mine[0]->otherActor.lock(), wall);
    EXPECT_EQ(theirs[0]->otherActor.lock(), stander);
    EXPECT_EQ(mine[0]->linkedCollision.lock(), theirs[0]);
    EXPECT_FALSE(mine[0]->thisFromLeft || mine[0]->thisFromRight || mine[0]->thisFromTop || mine[0]->thisFromBottom)
        << "no move, no side";
    endStep(*stander);
    endStep(*wall);

    // Standing on: the same pair again, same keys, both live.
    stander->collideInPlace();
    // The second call finds the pair already recorded and refreshes it. A new record each step
    // would run the keys up for as long as the actor stands there.
    EXPECT_EQ(keys(*stander), std::vector<std::int32_t>{0});
    EXPECT_EQ(keys(*wall), std::vector<std::int32_t>{0});
    EXPECT_FALSE(records(*stander)[0]->remove);
    EXPECT_FALSE(records(*wall)[0]->remove);
    endStep(*stander);
    endStep(*wall);

    // The wall went: both records are stale and go at the end of the step.
    wall->resetReal(400, 100);
    stander->collideInPlace();
    // Each actor drops records from its own table alone, so both steps have to end before both
    // tables are empty.
    endStep(*stander);
    endStep(*wall);
    EXPECT_TRUE(stander->simpleCollisions.empty());
    EXPECT_TRUE(wall->simpleCollisions.empty());
}

// The groups a move would test, and nothing where there are none: a plain mask (an actor that
// never took an animation's shapes) or an empty mask list (an animation without shapes).
TEST_F(SimpleRecords, ContactsInPlaceSearchTheGroupsAMoveWouldTest) {
    struct Case {
        const char* name;
        bool plainMask;
        std::vector<std::int32_t> types;  // the HITBOX's collide types
        bool collidable;
        std::int32_t mode;
        std::size_t found;
    } cases[] = {
        {"hitbox with the group", false, {19}, true, 1, 1},
        {"hitbox without it", false, {3}, true, 1, 0},
        {"plain mask with the group", true, {19}, true, 1, 1},
        {"plain mask without types", true, {}, true, 1, 0},
        {"not collidable", false, {19}, false, 1, 0},
        {"minimal mode", false, {19}, true, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tile and the stander share the centre (100, 100), so they overlap in each case, and
        // what is found depends only on the groups, the collidable flag and the mode.
        auto tile = box(19, 100, 100, 8, 8, {}, false);
        auto stander = c.plainMask ? place(0, 100, 100, 16, 32, nullptr, c.types) : box(0, 100, 100, 16, 32, c.types);
        stander->collidable = c.collidable;
        stander->physicsMode = c.mode;
        stander->collideInPlace();
        EXPECT_EQ(records(*stander).size(), c.found);
        EXPECT_EQ(records(*tile).size(), c.found);
        EXPECT_EQ(stander->realX, 100);
        // Both are taken out of their groups, or the next case would also meet this tile and count
        // one too many.
        group(19)->removeChild(tile);
        group(0)->removeChild(stander);
    }
}

// An actor that may no longer collide finds nothing, but the call must still mark its earlier
// contacts stale. Returning before that would leave them live and reported each step.
TEST_F(SimpleRecords, AStanderNoLongerCollidableHasItsContactsEnd) {
    auto stander = box(0, 100, 100, 10, 10, {3});
    auto wall = wallAt(100);
    stander->collideInPlace();
    stander->collidable = false;
    stander->collideInPlace();
    endStep(*stander);
    endStep(*wall);
    EXPECT_TRUE(stander->simpleCollisions.empty());
    EXPECT_TRUE(wall->simpleCollisions.empty());
}

// Calls by name get loosely typed values, so each of these methods must refuse a number where it
// needs an object, with a script error.
TEST_F(SimpleRecords, ByNameRecordCallsRefuseOtherValues) {
    auto mover = box(0, 100, 100);
    const auto* cls = platform::core::ClassRegistry::find("com.quorbel.models.Actor");
    ASSERT_NE(cls, nullptr);
    for (const char* op : {"addCollision", "alreadyCollided", "fillCollisionInfo"}) {
        SCOPED_TRACE(op);
        DynamicArray args{Dynamic(3)};
        EXPECT_THROW(cls->callMethod(*mover, op, args), platform::core::ScriptError);
    }
    // The first argument is now a proper record, so it is the number in second place that has to
    // be refused.
    DynamicArray fill{Dynamic(std::make_shared<Collision>()), Dynamic(5), Dynamic(1), Dynamic(0)};
    EXPECT_THROW(cls->callMethod(*mover, "fillCollisionInfo", fill), platform::core::ScriptError);
}

}  // namespace
