// The engine's additions to the Box2D world, on the real library at the 10 ms step: records on
// the library's objects, the contact keys and routing, the group filter, ignore-gravity, the
// screen bounds, pausing, recycling, sliding motors and the checks before the library's own.
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/physics/FixtureData.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "com/quorbel/models/physics/PhysicsBody.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The whole file in a namespace of its own: the test build compiles it in one unit with other
// files, and its names and the namespaces it opens stay out of theirs.
namespace physicsworldtest {

namespace {

using com::quorbel::models::Actor;
using com::quorbel::models::GameModel;
using com::quorbel::models::Region;
using com::quorbel::models::Terrain;
using namespace com::quorbel::models::physics;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// The library world is declared before the wrapper, so the reference the wrapper takes is to a
// finished object, and the wrapper is torn down first. Gravity is +10 on y: down is positive, and
// heights above the floor are negative.
struct World : ::testing::Test {
    b2World library{b2Vec2(0, 10)};
    PhysicsWorld world{library};
    std::vector<std::shared_ptr<Actor>> actors;

    World() {
        // With sleeping allowed, a body at rest would doze off by itself, and the checks on
        // IsAwake could not tell that from a pause or a disabled body.
        library.SetAllowSleeping(false);
        // Every pair of groups passes the matrix here, so contacts form unless a group rule
        // refuses them. The filter test installs its own map.
        world.getContactFilter().collisionMap = [](std::int32_t, std::int32_t) { return true; };
    }

    // The vector shares ownership, so the raw pointer handed to a body stays valid to the end of
    // the test. Growth of the vector moves the shared pointers, not the actors.
    Actor* actor(std::int32_t ID) {
        auto a = std::make_shared<Actor>();
        a->ID = ID;
        actors.push_back(a);
        return a.get();
    }

    // A box of half-size h centred at (x, y), its extent set as the animation switch would.
    b2Body* box(double x, double y, b2BodyType type = b2_dynamicBody, Actor* owner = nullptr, double h = 0.5,
                std::int32_t group = GameModel::ACTOR_ID) {
        BodyDef def;
        def.def.type = type;
        def.def.position.Set(static_cast<float>(x), static_cast<float>(y));
        def.groupID = group;
        b2Body* body = world.createBody(def, owner);
        // A shape on the stack is enough, because the library clones it when the fixture is made.
        b2PolygonShape shape;
        shape.SetAsBox(static_cast<float>(h), static_cast<float>(h));
        FixtureDef fixture;
        fixture.def.shape = &shape;
        // With the default half-size 0.5 the area is 1, so density 1 gives a mass of 1. The motor
        // test relies on such easy numbers.
        fixture.def.density = 1;
        fixture.def.friction = 0.5f;
        // The fixture takes its group from the body, so the group argument of this helper decides
        // how the box is filtered.
        fixture.groupID = GameModel::INHERIT_ID;
        world.createFixture(body, fixture);
        // The extent is what the screen-bounds check works from. With h = 0.5 a box at x = 9.4
        // reaches from 8.9 to 9.9.
        PhysicsBody(body).setOrigin(-h, -h);
        PhysicsBody(body).setSize(2 * h, 2 * h);
        return body;
    }

    // The floor: a wide box on the ground body, its top at y = 0.
    void floor() {
        b2PolygonShape shape;
        // Half-height 0.5 around a centre at y = 0.5 covers y from 0 to 1, so a box of half-size
        // 0.5 rests with its centre at -0.5.
        shape.SetAsBox(50, 0.5f, b2Vec2(0, 0.5f), 0);
        FixtureDef def;
        def.def.shape = &shape;
        def.def.friction = 0.5f;
        def.groupID = GameModel::TERRAIN_ID;
        // The actor goes with the fixture, since this body is the world's own ground. With it, a
        // contact with the floor has an actor on both sides, which the pairwise check of keys
        // counts on.
        world.createFixture(world.getGround(), def, actor(1000));
    }

    // Each step is 10 ms, so n steps simulate n / 100 seconds.
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step();
    }
};

// ---- falling and resting ----

TEST_F(World, StackedBoxesFallOnTheGroundAndRestWithOneKeyPerContact) {
    floor();
    Actor* lower = actor(1);
    Actor* upper = actor(2);
    b2Body* a = box(0, -3, b2_dynamicBody, lower);
    b2Body* b = box(0, -6, b2_dynamicBody, upper);
    std::vector<std::pair<int, std::int64_t>> added;
    // The listener calls this once for each actor of a contact, so one contact leaves two
    // neighbouring entries with the same key.
    world.getContactListener().addContact = [&](Actor& who, b2Contact*, std::int64_t key) {
        added.emplace_back(who.ID, key);
    };
    // Three seconds is ample: the lower box falls 2.5 units in about 0.7 s and the upper one 4.5
    // units in about 0.95 s, which leaves two seconds to settle.
    steps(300);
    EXPECT_NEAR(a->GetPosition().y, -0.5, 0.05);
    EXPECT_NEAR(b->GetPosition().y, -1.5, 0.05);
    EXPECT_NEAR(a->GetLinearVelocity().Length(), 0, 0.05);
    EXPECT_NEAR(b->GetLinearVelocity().Length(), 0, 0.05);
    EXPECT_EQ(world.getContactListener().getContactCount(), 2u) << "floor-lower and lower-upper";
    // Each contact reaches its two actors under one key; keys never repeat.
    ASSERT_EQ(added.size() % 2, 0u);
    std::set<std::int64_t> keys;
    for (std::size_t i = 0; i < added.size(); i += 2) {
        EXPECT_EQ(added[i].second, added[i + 1].second);
        // insert reports false for a key already in the set, so a key given to a second contact
        // would fail here, even if the first contact had ended by then.
        EXPECT_TRUE(keys.insert(added[i].second).second);
    }
    for (b2ContactEdge* e = a->GetContactList(); e; e = e->next) {
        // The library also lists contacts whose bounding boxes merely overlap. Those have not
        // begun, so a key is asked for just the touching ones; an unknown contact gives -1.
        if (e->contact->IsTouching()) {
            EXPECT_GE(world.getContactListener().getKey(e->contact), 0);
        }
    }
}

// ---- the filter ----

TEST_F(World, TheFilterDecidesByGroupsAndTheMatrix) {
    // Each row gives the group of both bodies and both fixtures, what the matrix would answer, and
    // the expected result. Rows where matrix and result differ show a group rule overruling the
    // matrix: a region and an actor collide on a false, a region and terrain do not on a true.
    struct Case {
        const char* what;
        std::int32_t bodyA, fixtureA, bodyB, fixtureB;
        bool matrix;
        bool collide;
    };
    const std::int32_t I = GameModel::INHERIT_ID;
    const Case cases[] = {
        {"3 and 3, the matrix says yes", 3, 3, 3, 3, true, true},
        {"3 and 3, the matrix says no", 3, 3, 3, 3, false, false},
        {"a fixture of -1 never collides", 3, -1, 3, 3, true, false},
        {"nor on the other side", 3, 3, 3, -1, true, false},
        {"a region touches an actor", 3, -2, 3, 3, false, true},
        {"and another region", 3, -2, 3, -2, false, true},
        {"but not terrain", 3, -2, 3, 1, true, false},
        {"nor terrain on the other side", 3, 1, 3, -2, true, false},
        {"INHERIT_ID on a region body is a region fixture", -2, I, 3, 3, false, true},
        {"INHERIT_ID on a region body meets terrain", -2, I, 1, I, true, false},
        {"a group outside the matrix", 3, 12, 3, 3, true, false},
    };
    for (const Case& c : cases) {
        // The map knows groups 0 to 3 and says no to the rest, so group 12 is refused even though
        // its row has a true matrix. It is set anew for each row because the answer comes from
        // that row.
        world.getContactFilter().collisionMap = [&](std::int32_t a, std::int32_t b) {
            return a >= 0 && a < 4 && b >= 0 && b < 4 && c.matrix;
        };
        // Makes one fixture on a body of its own, so the body's group and the fixture's group can
        // be varied apart.
        auto make = [&](std::int32_t bodyGroup, std::int32_t fixtureGroup) {
            BodyDef def;
            def.groupID = bodyGroup;
            b2Body* body = world.createBody(def);
            b2CircleShape shape;
            shape.m_radius = 1;
            FixtureDef f;
            f.def.shape = &shape;
            f.groupID = fixtureGroup;
            return world.createFixture(body, f);
        };
        b2Fixture* a = make(c.bodyA, c.fixtureA);
        b2Fixture* b = make(c.bodyB, c.fixtureB);
        // The filter is asked directly and no step is run, so the result depends on the groups
        // alone and not on where the bodies lie.
        EXPECT_EQ(world.getContactFilter().shouldCollide(a, b), c.collide) << c.what;
        // The row's bodies go at once, so they do not pile up at the origin for the next row.
        world.destroyBody(a->GetBody());
        world.destroyBody(b->GetBody());
    }
}

// ---- contact routing ----

TEST_F(World, RegionContactsGoToTheRegionRoadOthersToTheOrdinaryOne) {
    auto region = std::make_shared<Region>();
    auto terrain = std::make_shared<Terrain>();
    region->ID = 10;
    terrain->ID = 11;
    std::vector<std::string> log;
    // Held by reference: the callbacks must be set on the world's own listener, the one that
    // receives the library's events.
    auto& l = world.getContactListener();
    l.addContact = [&](Actor& a, b2Contact*, std::int64_t) { log.push_back("add " + std::to_string(a.ID)); };
    l.removeContact = [&](Actor& a, b2Contact*, std::int64_t) { log.push_back("remove " + std::to_string(a.ID)); };
    l.addRegionContact = [&](Region& r, Actor& a, b2Contact*, std::int64_t) {
        log.push_back("region " + std::to_string(r.ID) + " add " + std::to_string(a.ID));
    };
    l.removeRegionContact = [&](Region& r, Actor& a, b2Contact*, std::int64_t) {
        log.push_back("region " + std::to_string(r.ID) + " remove " + std::to_string(a.ID));
    };
    // Without gravity the overlapping bodies are not pulled apart, so the log holds the begin and
    // end events the test causes itself.
    library.SetGravity(b2Vec2(0, 0));
    b2Body* r = box(0, 0, b2_staticBody, region.get(), 1, GameModel::REGION_ID);
    b2Body* mover = box(0, 0, b2_dynamicBody, actor(5));
    world.step();
    // A region contact gives a single entry naming both sides, not one for each actor, and the
    // ordinary callback stays silent.
    EXPECT_EQ(log, (std::vector<std::string>{"region 10 add 5"}));
    log.clear();
    // Destroying a body makes the library end its contacts, so the removal arrives during this
    // call with no step in between.
    world.destroyBody(mover);
    EXPECT_EQ(log, (std::vector<std::string>{"region 10 remove 5"}));
    log.clear();

    // A region and a terrain meet as two ordinary actors.
    b2Body* t = box(0, 0, b2_dynamicBody, terrain.get(), 1, GameModel::REGION_ID);
    // The body with the terrain actor has the region group, since a fixture of the terrain group
    // would be filtered out against a region. The filter goes by group, while the routing goes by
    // the kind of actor.
    world.step();
    ASSERT_EQ(log.size(), 2u);
    // Compared as a set, so the test does not depend on which of the two actors is told first.
    EXPECT_EQ(std::set<std::string>(log.begin(), log.end()), (std::set<std::string>{"add 10", "add 11"}));
    log.clear();

    // Ended by the engine itself, then by the library as the body goes: the second end is nothing.
    b2Contact* contact = t->GetContactList()->contact;
    // Ending the contact by hand sends the two removals and forgets the key, which is why getKey
    // gives -1 just after. The library still holds the contact and will report its end again.
    l.endContact(contact);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(l.getKey(contact), -1);
    world.destroyBody(t);
    EXPECT_EQ(log.size(), 2u) << "an unknown key ends nothing";
    // The region is a local that goes before the fixture's world, so the body pointing at it is
    // destroyed here; the terrain's body went just above.
    world.destroyBody(r);
}

// ---- gravity ----

TEST_F(World, IgnoringGravityKeepsTheVelocityAndClearingItFalls) {
    b2Body* body = box(0, 0);
    PhysicsBody handle(body);
    handle.setIgnoreGravity(true);
    handle.setLinearVelocity(2, -1);
    // Under normal gravity 50 steps would add 10 × 0.01 × 50 = 5 to the y speed, far from the -1
    // expected to remain.
    steps(50);
    EXPECT_TRUE(handle.isIgnoringGravity());
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().x, 2);
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().y, -1);
    EXPECT_FLOAT_EQ(body->GetGravityScale(), 0);
    handle.setIgnoreGravity(false);
    world.step();
    EXPECT_FLOAT_EQ(body->GetGravityScale(), 1);
    // One step of gravity adds 0.1, so the speed goes from -1 to about -0.9: still upwards, but
    // already changed.
    EXPECT_GT(body->GetLinearVelocity().y, -1);

    BodyDef def;
    def.def.type = b2_dynamicBody;
    def.ignoreGravity = true;
    EXPECT_TRUE(PhysicsBody(world.createBody(def)).isIgnoringGravity()) << "from the definition";
}

// ---- screen bounds ----

TEST_F(World, ABodyOutOfViewIsDisabledAtTheNextStepAndBackWhenInView) {
    library.SetGravity(b2Vec2(0, 0));
    world.setScreenBounds(0, 0, 10, 10);
    b2Body* mover = box(9.4, 5);
    b2Body* always = box(9.4, 6);
    b2Body* wall = box(30, 5, b2_staticBody);
    PhysicsBody(always).setAlwaysActive(true);
    // One unit a step stays below the library's limit of 2 units of movement in a step, so the
    // positions follow from the speed exactly enough to place each body against the edge.
    for (b2Body* b : {mover, always}) PhysicsBody(b).setLinearVelocity(100, 0);  // 1 unit a step

    world.step();  // at 10.4: its near edge 9.9 is still in view
    EXPECT_TRUE(mover->IsEnabled());
    world.step();  // at 11.4, wholly out: decided before the next step
    EXPECT_TRUE(mover->IsEnabled());
    EXPECT_FLOAT_EQ(mover->GetPosition().x, 11.4f);
    world.step();
    // At 11.4 the near edge is 10.9, past the right bound of 10. The check runs ahead of the
    // simulation, so the third step disables the body before moving it.
    EXPECT_FALSE(mover->IsEnabled());
    EXPECT_FALSE(mover->IsAwake());
    EXPECT_FLOAT_EQ(mover->GetPosition().x, 11.4f) << "not simulated";
    EXPECT_TRUE(always->IsEnabled());
    // Three steps of one unit bring it from 9.4 to about 12.4; had it been disabled along with the
    // other, it would have stopped at 11.4.
    EXPECT_GT(always->GetPosition().x, 12) << "always active, simulated anywhere";
    EXPECT_TRUE(wall->IsEnabled()) << "static bodies are left alone";

    world.setScreenBounds(10.9, 0, 20, 10);  // touches its near edge: closed comparison
    world.step();
    EXPECT_TRUE(mover->IsEnabled());
    // Coming back into view also wakes the body; a body that was enabled but still asleep would
    // not move.
    EXPECT_TRUE(mover->IsAwake());
    EXPECT_TRUE(always->IsEnabled());
}

TEST_F(World, WithoutScreenBoundsNothingIsDisabled) {
    b2Body* far = box(1e4, 1e4);
    steps(3);
    EXPECT_TRUE(far->IsEnabled());
    // The bounds are an optional that starts empty, and empty means no culling at all, not an
    // empty view.
    EXPECT_FALSE(world.getScreenBounds());
}

// ---- pausing ----

TEST_F(World, APausedBodyStaysPutKeepsItsContactsAndGetsItsVelocityBack) {
    floor();
    b2Body* paused = box(0, -0.5, b2_dynamicBody, actor(1));
    // The box starts exactly on the floor; a few steps let the contact begin, so there is
    // something to keep during the pause.
    steps(20);
    int removed = 0;
    // Set after the settling steps, so that removals during the pause are all it counts.
    world.getContactListener().removeContact = [&](Actor&, b2Contact*, std::int64_t) { ++removed; };
    const std::size_t contacts = world.getContactListener().getContactCount();
    ASSERT_GE(contacts, 1u);

    PhysicsBody handle(paused);
    // No step runs between setting the velocity and pausing, so (3, -2) is exactly what must be
    // saved. The library zeroes a body's velocity when it is put to sleep, and a second save would
    // therefore store zero.
    handle.setLinearVelocity(3, -2);
    handle.setPaused(true);
    handle.setPaused(true);  // twice: the saved velocity stays
    EXPECT_TRUE(handle.isPaused());
    EXPECT_FALSE(paused->IsAwake());
    const b2Vec2 at = paused->GetPosition();
    // A box dropped on it wakes it in the library; it goes back after each step.
    b2Body* dropped = box(0.2, -3, b2_dynamicBody, actor(2));
    // The dropped box falls 1.5 units in about 0.55 s, so it lands around step 55 and spends the
    // rest of the second pressing on the paused one.
    steps(100);
    EXPECT_EQ(paused->GetPosition(), at);
    EXPECT_FALSE(paused->IsAwake());
    EXPECT_LT(dropped->GetPosition().y, -1.2) << "the dropped box lands on it";
    // Pausing works through sleep. Disabling the body would make the library destroy its contacts
    // and report each as ended.
    EXPECT_EQ(removed, 0) << "its contacts stay";

    handle.setPaused(false);
    // Waking and the saved velocity are both back before a step has run.
    EXPECT_TRUE(paused->IsAwake());
    EXPECT_FLOAT_EQ(paused->GetLinearVelocity().x, 3);
    EXPECT_FLOAT_EQ(paused->GetLinearVelocity().y, -2);
}

TEST_F(World, APausedBodyBroughtBackIntoViewStaysAsleep) {
    library.SetGravity(b2Vec2(0, 0));
    world.setScreenBounds(0, 0, 10, 10);
    b2Body* body = box(20, 5);
    world.step();
    ASSERT_FALSE(body->IsEnabled());
    // The body is already disabled when it is paused, so the pause has to be remembered through
    // the later change of bounds.
    PhysicsBody(body).setPaused(true);
    world.setScreenBounds(15, 0, 25, 10);
    world.step();
    EXPECT_TRUE(body->IsEnabled());
    // The return into view enables the body but must not wake it as it does an unpaused one, or
    // the pause would end by a move of the camera.
    EXPECT_FALSE(body->IsAwake());
}

// ---- recycling ----

TEST_F(World, ARecycledBodyIsSkippedByTheWalksAndComesBackWithItsFixtures) {
    b2Body* kept = box(0, 0);
    b2Body* pooled = box(2, 0);
    EXPECT_EQ(world.getBodyCount(), 2u) << "the ground is not counted";
    world.recycleBody(pooled);
    EXPECT_TRUE(PhysicsBody(pooled).isRecycled());
    EXPECT_FALSE(pooled->IsEnabled());
    EXPECT_FALSE(pooled->IsAwake());
    EXPECT_EQ(world.getBodyCount(), 1u);
    std::vector<b2Body*> walked;
    world.forEachBody([&](b2Body* b) { walked.push_back(b); });
    EXPECT_EQ(walked, (std::vector<b2Body*>{kept}));

    // In view, the screen bounds do not bring it back; only reviving does.
    world.setScreenBounds(-10, -10, 10, 10);
    // Both boxes lie inside these bounds, so the check would enable the pooled one if it did not
    // pass over recycled bodies.
    steps(2);
    EXPECT_FALSE(pooled->IsEnabled());
    const b2Vec2 at = pooled->GetPosition();
    EXPECT_EQ(at, b2Vec2(2, 0));

    world.reviveBody(pooled);
    EXPECT_TRUE(pooled->IsEnabled());
    EXPECT_TRUE(pooled->IsAwake());
    // The fixtures stay attached during recycling, so reviving needs no new shapes.
    EXPECT_NE(pooled->GetFixtureList(), nullptr);
    EXPECT_EQ(world.getBodyCount(), 2u);
    world.step();
    // A single step from rest moves it by 10 × 0.01 × 0.01 = 0.001, which is enough for a strict
    // comparison.
    EXPECT_GT(pooled->GetPosition().y, 0) << "simulated again";
}

// ---- records and their lifetime ----

TEST_F(World, ADestroyedBodyTakesItsFixtureAndJointRecordsWithIt) {
    Actor* owner = actor(7);
    b2Body* a = box(0, 0, b2_dynamicBody, owner);
    b2Body* b = box(3, 0);
    b2CircleShape extra;
    extra.m_radius = 0.25f;
    FixtureDef f;
    f.def.shape = &extra;
    f.groupID = 2;
    b2Fixture* second = world.createFixture(a, f);
    ASSERT_NE(fixtureData(second), nullptr);
    EXPECT_EQ(fixtureData(second)->actor, owner) << "the body's actor, when none is given";
    world.destroyFixture(second);  // one fixture alone
    // Made again, so that the body has two fixtures when it is destroyed and both records have to
    // go.
    second = world.createFixture(a, f);
    EXPECT_EQ(bodyData(a)->actor, owner);

    b2DistanceJointDef stick;
    stick.Initialize(a, b, a->GetPosition(), b->GetPosition());
    JointData record;
    record.ID = 42;
    record.actor1 = 7;
    b2Joint* joint = world.createJoint(stick, record);
    ASSERT_NE(joint, nullptr);
    // The joint carries a copy of the record: the local one is changed and reused for later joints
    // below.
    EXPECT_EQ(jointData(joint)->ID, 42);

    std::vector<std::int32_t> gone;
    world.getDestructionListener().jointGone = [&](b2Joint*, const JointData& r) { gone.push_back(r.ID); };
    // The library destroys the body's joints along with it and tells the destruction listener,
    // which is how the joint's record reaches jointGone.
    world.destroyBody(a);  // ASan reports any record left behind
    EXPECT_EQ(gone, (std::vector<std::int32_t>{42}));
    EXPECT_EQ(library.GetJointCount(), 0);

    // A joint destroyed on its own, and the records still in the world when the wrapper goes.
    b2Body* c = box(6, 0);
    record.ID = 43;
    // The definition is built in place by a lambda called at once. For a joint destroyed
    // explicitly the library does not call its destruction listener, so the wrapper itself must
    // report 43.
    world.destroyJoint(world.createJoint([&] {
        b2DistanceJointDef d;
        d.Initialize(b, c, b->GetPosition(), c->GetPosition());
        return d;
    }(), record));
    EXPECT_EQ(gone, (std::vector<std::int32_t>{42, 43}));
    record.ID = 44;
    b2DistanceJointDef last;
    last.Initialize(b, c, b->GetPosition(), c->GetPosition());
    // Left alive on purpose of the case above: the wrapper's destructor has to release this record
    // and those of the remaining bodies.
    world.createJoint(last, record);
}

TEST(PhysicsWorldLife, TheWrapperGoesBeforeItsWorldAndLeavesItSteppable) {
    b2World library(b2Vec2(0, 10));
    b2Body* body;
    {
        // The inner scope ends the wrapper while the library's world, with its body and fixture,
        // lives on.
        PhysicsWorld world(library);
        BodyDef def;
        def.def.type = b2_dynamicBody;
        body = world.createBody(def);
        b2CircleShape shape;
        shape.m_radius = 1;
        FixtureDef fixture;
        fixture.def.shape = &shape;
        fixture.def.density = 1;
        EXPECT_NE(fixtureData(world.createFixture(body, fixture)), nullptr);
        EXPECT_NE(bodyData(body), nullptr);
    }
    // The wrapper clears the pointers to its records when it goes; the bodies and fixtures
    // themselves remain the library's.
    EXPECT_EQ(bodyData(body), nullptr);
    EXPECT_EQ(fixtureData(body->GetFixtureList()), nullptr);
    library.Step(0.01f, 3, 3);  // no listener of the wrapper is reached
    EXPECT_GT(body->GetPosition().y, 0);
}

// ---- sliding motor ----

TEST_F(World, ASlidingMotorReachesItsSpeedAlongTheAxis) {
    library.SetGravity(b2Vec2(0, 0));
    b2Body* base = box(0, 0, b2_staticBody);
    // Base and cart overlap fully, but bodies linked by a joint do not collide by default, so no
    // contact pushes against the motor.
    b2Body* cart = box(0, 0);
    b2WheelJointDef def;
    def.Initialize(base, cart, cart->GetPosition(), b2Vec2(1, 1));
    // No spring along the axis, so the motor alone sets the speed there.
    def.stiffness = 0;
    def.damping = 0;
    JointData record;
    record.ID = 1;
    // Motor on, speed 2, force cap 100. With mass 1 the cap allows a gain of 100 × 0.01 = 1 a
    // step, so the speed is reached within a few steps.
    record.motor = {true, 2, 100};
    b2Joint* joint = world.createJoint(def, record);
    ASSERT_NE(joint, nullptr);
    steps(100);
    const b2Vec2 v = cart->GetLinearVelocity();
    const float s = std::sqrt(0.5f);
    // The axis was given as (1, 1), and the speed is measured along its unit vector: at 2 the
    // velocity is about (1.414, 1.414), and 1.414 × 0.7071 × 2 = 2.
    EXPECT_NEAR(v.x * s + v.y * s, 2, 0.05) << "speed along the axis";
    EXPECT_NEAR(v.x * s - v.y * s, 0, 0.05) << "none across it";

    // The force cap: one step gains at most maxMotorForce × step / mass.
    jointData(joint)->motor = {true, 100, 1};
    const float before = b2Dot(cart->GetLinearVelocity(), b2Vec2(s, s));
    world.step();
    // The new motor values were written to the live record and apply from the next step. With a
    // cap of 1 and mass 1 the gain is 0.01, however far off the target of 100 is.
    EXPECT_NEAR(b2Dot(cart->GetLinearVelocity(), b2Vec2(s, s)) - before, 0.01 / cart->GetMass(), 1e-3);
}

// ---- bad values ----

TEST_F(World, BadValuesAndChangesDuringTheStepAreTracedAndSkipped) {
    testsupport::TraceRecorder trace;
    Actor* owner = actor(9);
    b2Body* body = box(0, 0, b2_dynamicBody, owner);
    PhysicsBody h(body);
    struct Case {
        const char* what;
        std::function<bool()> call;  // true when the call was taken
    };
    // Turns an edit of a sound definition into a call to test. The edit is captured by value
    // because the parameter is gone when the returned lambda runs.
    auto bodyWith = [&](std::function<void(b2BodyDef&)> edit) {
        return [&, edit] {
            BodyDef def;
            edit(def.def);
            return world.createBody(def, owner) != nullptr;
        };
    };
    auto fixtureWith = [&](std::function<void(b2FixtureDef&)> edit) {
        return [&, edit] {
            b2CircleShape shape;
            shape.m_radius = 1;
            FixtureDef def;
            def.def.shape = &shape;
            // The edit comes last, so a case can also take away the shape that was just set.
            edit(def.def);
            return world.createFixture(body, def) != nullptr;
        };
    };
    const Case cases[] = {
        {"a body at NaN", bodyWith([](b2BodyDef& d) { d.position.x = NAN; })},
        {"a body at an infinite angle", bodyWith([](b2BodyDef& d) { d.angle = INFINITY; })},
        {"a body with an infinite speed", bodyWith([](b2BodyDef& d) { d.linearVelocity.y = -INFINITY; })},
        {"a body with negative damping", bodyWith([](b2BodyDef& d) { d.linearDamping = -1; })},
        {"a fixture without a shape", fixtureWith([](b2FixtureDef& d) { d.shape = nullptr; })},
        {"a fixture of negative density", fixtureWith([](b2FixtureDef& d) { d.density = -1; })},
        {"a fixture of NaN friction", fixtureWith([](b2FixtureDef& d) { d.friction = NAN; })},
        {"setTransform to NaN", [&] { return h.setTransform(NaN, 0, 0); }},
        {"setTransform to an infinite angle", [&] { return h.setTransform(0, 0, Inf); }},
        {"setLinearVelocity infinite", [&] { return h.setLinearVelocity(Inf, 0); }},
        {"setAngularVelocity NaN", [&] { return h.setAngularVelocity(NaN); }},
        {"applyForce NaN", [&] { return h.applyForce(NaN, 0, 0, 0); }},
        {"applyForceToCenter infinite", [&] { return h.applyForceToCenter(0, -Inf); }},
        {"applyLinearImpulse at NaN", [&] { return h.applyLinearImpulse(1, 0, NaN, 0); }},
        {"applyTorque infinite", [&] { return h.applyTorque(Inf); }},
        {"negative linear damping", [&] { return h.setLinearDamping(-0.5); }},
        {"NaN angular damping", [&] { return h.setAngularDamping(NaN); }},
        {"a joint of one body", [&] {
             b2DistanceJointDef d;
             d.bodyA = d.bodyB = body;
             return world.createJoint(d, JointData{5, 9, 9, {}}) != nullptr;
         }},
        {"a joint without bodies", [&] { return world.createJoint(b2DistanceJointDef(), JointData{6, -1, -1, {}}) != nullptr; }},
    };
    // Each bad call must be refused and leave exactly one line, so neither a silent refusal nor a
    // double report passes.
    for (const Case& c : cases) {
        const std::size_t lines = trace.lines.size();
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(trace.lines.size(), lines + 1) << c.what;
    }
    // The lines name the culprit: the first comes from a body made for actor 9, the last from the
    // joint with ID 6.
    EXPECT_NE(trace.lines[0].find("actor 9"), std::string::npos) << trace.lines[0];
    EXPECT_NE(trace.lines.back().find("joint 6"), std::string::npos) << trace.lines.back();
    EXPECT_TRUE(std::isfinite(body->GetPosition().x));

    const std::size_t before = trace.lines.size();
    world.setScreenBounds(0, 0, NaN, 10);
    world.setScreenBounds(5, 0, 1, 10);
    // Neither the NaN nor the reversed range (left 5, right 1) is stored, so the bounds are still
    // empty.
    EXPECT_FALSE(world.getScreenBounds());
    EXPECT_EQ(trace.lines.size(), before + 2);

    // Changes from inside the step, where the library would abort: each refused.
    floor();
    // Its lower edge at -0.1 lies inside the first body, whose top is at -0.5, so a contact begins
    // as soon as the world steps.
    b2Body* faller = box(0, -0.6, b2_dynamicBody, actor(10));
    int inside = 0;
    world.getContactListener().addContact = [&](Actor& a, b2Contact*, std::int64_t) {
        // The callback also runs for the other actor of the contact and for contacts with the
        // floor; the attempts are made for the faller alone.
        if (a.ID != 10) return;
        ++inside;
        BodyDef def;
        EXPECT_EQ(world.createBody(def), nullptr);
        EXPECT_FALSE(PhysicsBody(faller).setTransform(0, -5, 0));
        EXPECT_FALSE(PhysicsBody(faller).setActive(false));
        world.destroyBody(faller);
        world.recycleBody(faller);
        world.destroyFixture(faller->GetFixtureList());
        // A step inside a step is refused like the other changes, so the callback does not
        // recurse.
        world.step();
    };
    const std::size_t atStep = trace.lines.size();
    steps(30);
    // The counts below hold for one round of attempts, so the test stops here if there was none or
    // more than one.
    ASSERT_EQ(inside, 1);
    // One line each for createBody, setTransform, setActive, destroyBody, recycleBody,
    // destroyFixture and the nested step: seven.
    EXPECT_EQ(trace.lines.size(), atStep + 7);
    // Each line names the source that refused, not the shared helper that wrote it.
    const std::vector<std::string> where(trace.files.begin() + std::ptrdiff_t(atStep), trace.files.end());
    EXPECT_EQ(where, (std::vector<std::string>{"PhysicsWorld.cpp", "PhysicsBody.cpp", "PhysicsBody.cpp",
                                               "PhysicsWorld.cpp", "PhysicsWorld.cpp", "PhysicsWorld.cpp",
                                               "PhysicsWorld.cpp"}));
    // The refused calls are dropped, not queued until the step ends: the faller still has its
    // fixture, is enabled and is not recycled.
    EXPECT_NE(faller->GetFixtureList(), nullptr);
    EXPECT_TRUE(faller->IsEnabled());
    EXPECT_FALSE(PhysicsBody(faller).isRecycled());
}

// ---- in the engine ----

TEST(PhysicsWorldInEngine, TheEngineMakesItsWorldThroughTheWrapperAndStepsIt) {
    testsupport::BareEngine t;
    auto& e = *t.engine;
    auto& s = com::quorbel::Engine::state();
    // The state is reached through a static call, so the camera is set explicitly; at 0 the left
    // bound depends on the padding alone.
    s.cameraX = 0;
    s.cameraY = 0;
    e.initPhysics();
    ASSERT_TRUE(e.physics);
    ASSERT_EQ(&e.physics->getWorld(), e.world.get());
    ASSERT_NE(e.physics->getGround(), nullptr);
    BodyDef def;
    def.def.type = b2_dynamicBody;
    def.def.position.Set(1e4f, 0);
    b2Body* far = e.physics->createBody(def);
    // One update of 10 ms sets the bounds from the camera and then steps, so the far body is
    // already disabled when it returns.
    e.update(10);
    ASSERT_TRUE(e.physics->getScreenBounds());
    // Screen units are divided by physicsScale to get world units, and the padding widens the view
    // to the left of the camera.
    EXPECT_FLOAT_EQ(e.physics->getScreenBounds()->lowerBound.x, static_cast<float>(-s.paddingLeft / s.physicsScale));
    EXPECT_FALSE(far->IsEnabled()) << "out of the view the step set";
    e.cleanup();
    // Cleanup releases the wrapper, so the body pointer taken above must not be used from here on.
    EXPECT_FALSE(e.physics);
}

}  // namespace

}  // namespace physicsworldtest
