// Box2D contacts into the actors' tables and collision records, through the engine's own contact
// hooks, on the real library at the 10 ms step.
#include "BodyFixture.h"

#include "../support/TraceRecorder.h"

#include "com/quorbel/models/Region.h"

#include <cmath>

namespace {

using namespace body_test;
using com::quorbel::models::Region;

// Most tests here run with gravity, so boxes settle and press on the floor. The variant below has
// none, so bodies stay where they are put unless the test moves them.
struct Contacts : BodyWorld {};
struct ContactsWithoutGravity : BodyWorld {
    ContactsWithoutGravity() : BodyWorld(0) {}
};

// The floor: a static terrain actor 400 px wide whose top is at y = 0.
ActorPtr floorOf(BodyWorld& w, int ID = 100) { return w.box(ID, GameModel::TERRAIN_ID, 0, 16, 400, 32, true); }

TEST_F(Contacts, StackedBoxesGetARecordEachStepWithTheirSides) {
    ActorPtr ground = floorOf(*this);
    // A box is 32 pixels a side and y grows downwards, so centres at -16 and -48 stack the two
    // boxes on the floor's top at 0.
    ActorPtr lower = box(1, 3, 0, -16);
    ActorPtr upper = box(2, 3, 0, -48);
    step(200);  // settled
    // Listening starts after two seconds of settling, so records from the landing don't enter the
    // counts.
    auto lowerGot = listen(*lower);
    auto upperGot = listen(*upper);
    for (int s = 1; s <= 3; ++s) {
        step();
        ASSERT_EQ(upperGot->size(), static_cast<std::size_t>(s)) << "one contact, one record a step";
        // The lower box touches two things and hears 2, 4 and 6 records in total after steps 1, 2
        // and 3, while the upper one hears 1, 2 and 3.
        ASSERT_EQ(lowerGot->size(), static_cast<std::size_t>(2 * s)) << "the floor and the upper box";
    }
    const auto& u = upperGot->back();
    EXPECT_EQ(u->thisActor.lock(), upper);
    EXPECT_EQ(u->otherActor.lock(), lower);
    EXPECT_TRUE(u->thisFromBottom);
    EXPECT_FALSE(u->thisFromTop);
    EXPECT_TRUE(u->otherFromTop);
    EXPECT_EQ(u->points.size(), 2u);
    EXPECT_EQ(Actor::state().lastCollided, lower.get());
    bool sawUpper = false, sawFloor = false;
    // The order of the lower box's two records within a step is not fixed, so both are looked for.
    for (const auto& d : *lowerGot) {
        if (d->otherActor.lock() == upper) {
            sawUpper = true;
            EXPECT_TRUE(d->thisFromTop);
        }
        if (d->otherActor.lock() == ground) {
            sawFloor = true;
            EXPECT_TRUE(d->thisFromBottom);
        }
    }
    EXPECT_TRUE(sawUpper && sawFloor);
    // A record lasts as long as its contact: the same object each step, under the same key.
    EXPECT_EQ((*upperGot)[0], (*upperGot)[2]);
    EXPECT_EQ(upper->contactCount, 1);
    EXPECT_EQ(upper->collisionsCount, 1);
}

TEST_F(Contacts, ATileGroupActorAndAnActorSeeEachOthersKinds) {
    ActorPtr ground = floorOf(*this);
    ActorPtr crate = box(1, 3, 0, -16);
    auto crateGot = listen(*crate);
    auto groundGot = listen(*ground);
    step(20);
    ASSERT_FALSE(crateGot->empty());
    ASSERT_FALSE(groundGot->empty());
    const auto& c = crateGot->back();
    // The flag names the kind of thing this side ran into, not what it is itself: the crate hit a
    // tile group, and the other side hit an actor. The floor's record below has the two swapped.
    EXPECT_TRUE(c->thisCollidedWithTile);
    EXPECT_FALSE(c->thisCollidedWithActor);
    EXPECT_TRUE(c->otherCollidedWithActor);
    EXPECT_FALSE(c->otherCollidedWithTile);
    const auto& g = groundGot->back();
    EXPECT_TRUE(g->otherCollidedWithTile);
    EXPECT_TRUE(g->thisCollidedWithActor);
    EXPECT_FALSE(g->thisCollidedWithSensor);
}

TEST_F(ContactsWithoutGravity, TheFilterFollowsTheGroupsAndTheMatrix) {
    struct Case {
        const char* what;
        int groupA, groupB;
        bool matrix33;
        bool touch;
    };
    const Case cases[] = {
        {"3 and 3, the matrix says yes", 3, 3, true, true},
        {"3 and 3, the matrix says no", 3, 3, false, false},
        {"group -1 never", -1, 3, true, false},
        {"a region fixture touches an actor", -2, 3, false, true},
        {"and another region fixture", -2, -2, false, true},
        {"but not terrain", -2, 1, true, false},
    };
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The matrix entry decides for 3 against 3. The region cases run with it off and still
        // touch, since region fixtures do not go by it.
        GameModel::state().collisionMap[3][3] = c.matrix33;
        // Each pair far from the others.
        const double x = 1000.0 * id;
        // Each case uses two numbers, so x goes 1000, 3000, 5000 and so on. Within a pair the
        // centres are 20 apart and the boxes 32 wide, so they overlap by 12 and only the filter
        // can keep them apart.
        ActorPtr a = box(id, c.groupA, x, 0);
        ActorPtr b = box(id + 1, c.groupB, x + 20, 0);
        id += 2;
        step();
        EXPECT_EQ(a->contactCount, c.touch ? 1 : 0);
        EXPECT_EQ(b->contactCount, c.touch ? 1 : 0);
    }
}

TEST_F(Contacts, IgnoringGravityKeepsTheVelocity) {
    ActorPtr floating = box(1, 3, 0, 0);
    ActorPtr falling = box(2, 3, 500, 0);
    floating->setIgnoreGravity(true);
    EXPECT_TRUE(floating->ignoresGravity());
    // Both get the same sideways speed, which shows that ignoring gravity does not hold the body
    // still.
    floating->setXVelocity(2);
    falling->setXVelocity(2);
    step(50);
    EXPECT_FLOAT_EQ(floating->getXVelocity(), 2);
    EXPECT_FLOAT_EQ(floating->getYVelocity(), 0);
    EXPECT_GT(falling->getYVelocity(), 4);
    floating->setIgnoreGravity(false);
    step(10);
    EXPECT_GT(floating->getYVelocity(), 0.5);
}

TEST_F(ContactsWithoutGravity, AnActorOutOfViewIsSwitchedOffItsContactsEndAndItComesBack) {
    ActorPtr a = box(1, 3, 1000, 0);
    ActorPtr b = box(2, 3, 1020, 0);
    ActorPtr always = box(3, 3, 3000, 0);
    // This one stays enabled although it stands at 3000, outside both views set below.
    PhysicsBody(always->body).setAlwaysActive(true);
    step();
    ASSERT_EQ(a->contactCount, 1);
    auto got = listen(*a);
    engine.physics->setScreenBounds(0, 0, 48, 43.2);  // in view: pixels 0..480
    step();
    EXPECT_FALSE(a->body->IsEnabled());
    EXPECT_TRUE(always->body->IsEnabled());
    // Switching a body off ends its contacts in Box2D, and the actor's count and record table must
    // follow within the same step.
    EXPECT_EQ(a->contactCount, 0);
    EXPECT_EQ(a->collisionsCount, 0);
    EXPECT_TRUE(got->empty()) << "its contacts end before that step's records";
    // The bounds are in metres of 10 pixels, so the view now spans 950 to 1430 and takes in the
    // actor at 1000.
    engine.physics->setScreenBounds(95, -5, 143, 38.2);  // the camera reaches it
    step();
    EXPECT_TRUE(a->body->IsEnabled());
    EXPECT_EQ(a->contactCount, 1);
    EXPECT_TRUE(always->body->IsEnabled());
}

TEST_F(Contacts, APausedActorStaysStillKeepsItsContactsAndGetsItsVelocityBack) {
    ActorPtr ground = floorOf(*this);
    ActorPtr crate = box(1, 3, 0, -16);
    step(100);
    ASSERT_EQ(crate->contactCount, 1);
    crate->setXVelocity(3);
    PhysicsBody(crate->body).setPaused(true);
    // The position is read after pausing and compared exactly later: a paused body must not move
    // even by a rounding error.
    const b2Vec2 at = crate->body->GetPosition();
    step(30);
    EXPECT_EQ(crate->body->GetPosition(), at);
    EXPECT_EQ(crate->contactCount, 1);
    PhysicsBody(crate->body).setPaused(false);
    // The speed is checked before another step runs, so friction with the floor has had no chance
    // to lower it.
    EXPECT_NEAR(crate->getXVelocity(), 3, 1e-6);
}

// Real points lie on the lines x = 0 and y = 0 too: a ball dropping onto the floor at x = 0, and
// a ball rolling at y = 0 into a wall whose face is x = 0, get their points and their sides.
TEST(ContactPoints, PointsOnTheAxesKeepTheirSides) {
    struct Case {
        const char* what;
        bool wall;
        bool onXAxisLine;  // the point's x is 0 (else its y)
    };
    const Case cases[] = {{"a ball lands at x = 0", false, true}, {"a ball rolls at y = 0 into a wall", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // BodyWorld is a test fixture and can't be created without a TestBody, so an empty one is
        // supplied. Each case then gets a world of its own.
        struct World : BodyWorld {
            World() : BodyWorld(0) {}
            void TestBody() override {}
        } w;
        std::shared_ptr<Actor> ball;
        if (c.wall) {
            // The wall is 32 wide and centred on -16, so its right face lies on x = 0.
            w.box(100, GameModel::TERRAIN_ID, -16, 0, 32, 400, true);
            ball = w.ball(1, 3, 20, 0, 10);
            ball->setXVelocity(-3);
        } else {
            floorOf(w);
            ball = w.ball(1, 3, 0, -30, 10);
            ball->setYVelocity(3);
        }
        auto got = w.listen(*ball);
        // At 3 metres a second the ball would cover 30 pixels in these 100 steps, enough to close
        // either gap.
        w.step(100);
        ASSERT_FALSE(got->empty());
        const auto& d = got->front();
        // A circle touches a flat face in a single point, so that point alone has to give the
        // side.
        ASSERT_EQ(d->points.size(), 1u);
        EXPECT_EQ(c.onXAxisLine ? d->points[0]->x : d->points[0]->y, 0) << "the premise";
        EXPECT_EQ(c.wall ? d->thisFromLeft : d->thisFromBottom, true);
    }
}

TEST_F(Contacts, ARecycledActorLosesItsContactsAndComesBackWithItsFixtures) {
    ActorPtr ground = floorOf(*this);
    ActorPtr crate = box(1, 3, 0, -16);
    step(50);
    ASSERT_EQ(crate->contactCount, 1);
    ASSERT_EQ(crate->collisionsCount, 1);
    engine.physics->recycleBody(crate->body);
    // The contacts end within the recycling call, before any step, and on both sides: the floor
    // must not keep a record of an actor that is gone.
    EXPECT_EQ(crate->contactCount, 0);
    EXPECT_EQ(crate->collisionsCount, 0);
    EXPECT_EQ(ground->contactCount, 0);
    EXPECT_EQ(ground->collisionsCount, 0);
    step(5);
    EXPECT_EQ(crate->contactCount, 0);
    engine.physics->reviveBody(crate->body);
    // The fixtures must be back on the body, for without them it could not touch the floor again.
    ASSERT_NE(crate->body->GetFixtureList(), nullptr);
    step(2);
    EXPECT_EQ(crate->contactCount, 1);
}

TEST_F(Contacts, AnEndedContactGivesItsPointsBackAndLowersBothCounts) {
    ActorPtr ground = floorOf(*this);
    ActorPtr crate = box(1, 3, 0, -16);
    step(50);
    ASSERT_EQ(crate->collisions.size(), 1u);
    // Holding the record keeps it readable after it has left the actor's table.
    const auto record = crate->collisions.get(crate->collisions.largestKey(-1));
    ASSERT_EQ(record->points.size(), 2u);
    const auto pooled = CollisionPoint::state().freedCollisionPoints.size();
    crate->body->SetTransform(b2Vec2(0, -20), 0);  // lifted clear
    step();
    EXPECT_EQ(crate->contactCount, 0);
    EXPECT_EQ(crate->collisionsCount, 0);
    EXPECT_TRUE(record->points.empty());
    // This record returns its two points. The floor's record may return its own as well, so the
    // pool grows by at least two.
    EXPECT_GE(CollisionPoint::state().freedCollisionPoints.size(), pooled + 2);
}

TEST_F(ContactsWithoutGravity, APointTheContactLosesGoesBackToThePoolAtTheNextStep) {
    ActorPtr ground = floorOf(*this);
    // The box reaches 0.01 pixels into the floor, so it touches at once without gravity to press
    // it down.
    ActorPtr crate = box(1, 3, 0, -15.99);  // resting flat: two points
    step();
    ASSERT_EQ(crate->collisions.size(), 1u);
    const auto record = crate->collisions.get(crate->collisions.largestKey(-1));
    ASSERT_EQ(record->points.size(), 2u);
    const auto kept = record->points[0];
    // Tilted onto one corner, still touching.
    const double lowest = 1.6 * std::cos(0.1) + 1.6 * std::sin(0.1);
    crate->body->SetTransform(b2Vec2(0, static_cast<float>(-lowest + 0.001)), 0.1f);
    const auto pooled = CollisionPoint::state().freedCollisionPoints.size();
    step();
    ASSERT_EQ(crate->collisions.get(crate->collisions.largestKey(-1)), record) << "the same contact, the same record";
    EXPECT_EQ(record->points.size(), 1u);
    EXPECT_EQ(record->points[0], kept) << "the first point is refreshed in place";
    EXPECT_EQ(CollisionPoint::state().freedCollisionPoints.size(), pooled + 2) << "one from each side's record";
}

TEST_F(Contacts, ARecordIsDispatchedOnlyWhenBothActorsHandleCollisions) {
    ActorPtr ground = floorOf(*this);
    ActorPtr crate = box(1, 3, 0, -16);
    // Switching off just the floor is enough to silence the crate, since both actors of a pair
    // must handle collisions.
    ground->handlesCollisions = false;
    auto got = listen(*crate);
    step(20);
    EXPECT_TRUE(got->empty());
    EXPECT_EQ(crate->collisionsCount, 1) << "the record is kept";
    // The last collided actor is set along with the dispatch, so a record that is merely kept does
    // not change it.
    EXPECT_EQ(Actor::state().lastCollided, nullptr);
}

TEST_F(ContactsWithoutGravity, ASensorFixtureGetsKindsButNoPoints) {
    ActorPtr sensor = box(1, 3, 0, 0, 32, 32, false, true);
    ActorPtr other = box(2, 3, 10, 0);
    auto sensorGot = listen(*sensor);
    auto otherGot = listen(*other);
    // Box2D computes no contact points for a sensor, so the records carry the kinds but have
    // nothing to derive a side from.
    step();
    ASSERT_EQ(sensorGot->size(), 1u);
    ASSERT_EQ(otherGot->size(), 1u);
    EXPECT_TRUE(sensorGot->back()->otherCollidedWithSensor);
    EXPECT_TRUE(sensorGot->back()->points.empty());
    EXPECT_FALSE(sensorGot->back()->thisFromLeft || sensorGot->back()->thisFromRight);
    EXPECT_TRUE(otherGot->back()->thisCollidedWithSensor);
    EXPECT_TRUE(otherGot->back()->thisCollidedWithActor);
}

// ---- regions ----

TEST_F(ContactsWithoutGravity, RegionContactsGoToTheirOwnTableAndCountPerRegion) {
    auto region = std::make_shared<Region>();
    region->engine = &engine;
    region->ID = 50;
    region->cacheWidth = region->cacheHeight = 100;
    actors.push_back(region);
    Actor::ShapeArg shape;
    shape.shapes.push_back(Actor::createBox(100, 100));
    region->initBody(GameModel::REGION_ID, true, true, false, false, shape);
    ActorPtr visitor = box(1, 3, 0, 0, 20, 20);
    // Each fixture makes its own contact with the region, so this actor has two entries for one
    // region.
    visitor->addRectangularShape(0, 0, 10, 10);  // a second fixture inside the region
    step();
    EXPECT_EQ(visitor->regionContacts.size(), 2u);
    EXPECT_EQ(visitor->contactCount, 0) << "region contacts are not ordinary ones";
    EXPECT_TRUE(visitor->touchesRegion(region.get()));
    // Ending one contact leaves the other joining the actor to the region.
    auto [key, contact] = *visitor->regionContacts.begin();
    // The key and the contact were copied out of the table, so they stay valid while their entry
    // is taken away.
    visitor->removeRegionContact(contact, key);
    EXPECT_TRUE(visitor->touchesRegion(region.get()));
    // A hundred metres is 1000 pixels, far outside the region, so the remaining contact ends too
    // and the actor no longer counts as touching.
    visitor->body->SetTransform(b2Vec2(100, 0), 0);
    step();
    EXPECT_TRUE(visitor->regionContacts.empty());
    EXPECT_FALSE(visitor->touchesRegion(region.get()));
}

}  // namespace
