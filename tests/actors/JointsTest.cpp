// The engine's joints on the real library at the 10 ms step: units, the registry and its IDs,
// the four creators with their defaults and anchors, the scene's joint definitions, springs and
// the sliding motor under load, joints that go with their body, and refused values.
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "com/quorbel/models/scene/JointDef.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace {

using com::quorbel::ActorPtr;
using com::quorbel::Engine;
using com::quorbel::models::Actor;
using com::quorbel::models::scene::JointDef;
using namespace com::quorbel::models::physics;

constexpr double jointNaN = std::numeric_limits<double>::quiet_NaN();

// Gives each test its own engine with a physics world. Bodies are placed in physics units, while
// the joint calls take pixels for points, limits and slide speeds, at 10 pixels to a unit.
struct Joints : ::testing::Test {
    testsupport::BareEngine bare;
    // Must stay below `bare`: members are initialised in the order they are declared, and this
    // reference is taken from the engine that `bare` holds.
    Engine& e = *bare.engine;

    Joints() { e.initPhysics(); }

    // A box of half-size h (physics units) centred at (x, y).
    b2Body* box(double x, double y, b2BodyType type = b2_dynamicBody, Actor* owner = nullptr, double h = 0.5) {
        BodyDef def;
        def.def.type = type;
        def.def.position.Set(static_cast<float>(x), static_cast<float>(y));
        b2Body* body = e.physics->createBody(def, owner);
        b2PolygonShape shape;
        shape.SetAsBox(static_cast<float>(h), static_cast<float>(h));
        FixtureDef fixture;
        fixture.def.shape = &shape;
        // The default box is 1 by 1, so a density of 1 gives a mass of 1. The load test further
        // down counts on that mass for its stretch.
        fixture.def.density = 1;
        e.physics->createFixture(body, fixture, owner);
        return body;
    }

    // An actor of the scene with that ID, holding `body` (which may be null).
    ActorPtr actor(std::int32_t ID, b2Body* body = nullptr) {
        auto a = std::make_shared<Actor>();
        a->ID = ID;
        a->body = body;
        // Links the body back to its actor, so that the lookup works in both directions. If two
        // actors are given the same body, the later call wins this link.
        if (body) bodyData(body)->actor = a.get();
        e.allActors->set(ID, a);
        return a;
    }

    // Files the definition under its own ID, where loadJoints finds it. Nothing is built until
    // loadJoints runs.
    void addDef(const std::shared_ptr<JointDef>& def) {
        e.scene->joints.getIntMap()->set(def->ID, platform::core::Dynamic(def));
    }

    // Runs `before` ahead of each step, for forces that must be renewed. The default is an empty
    // function, which would throw if called, hence the test in the loop.
    void steps(int n, const std::function<void()>& before = {}) {
        for (int i = 0; i < n; ++i) {
            if (before) before();
            e.physics->step();
        }
    }
};

TEST(JointUnits, ConvertByThePhysicsScale) {
    EXPECT_DOUBLE_EQ(Engine::toPhysicalUnits(25), 2.5);
    EXPECT_DOUBLE_EQ(Engine::toPixelUnits(2.5), 25);
    b2Vec2 v(30, -10);
    b2Vec2& same = Engine::vToPhysicalUnits(v);
    // The vector is converted in place and handed back by reference, so a caller who still needs
    // the pixel values has to pass a copy.
    EXPECT_EQ(&same, &v);
    EXPECT_FLOAT_EQ(v.x, 3);
    EXPECT_FLOAT_EQ(v.y, -1);
    Engine::vToPixelUnits(v);
    EXPECT_FLOAT_EQ(v.x, 30);
    EXPECT_FLOAT_EQ(v.y, -10);
}

TEST_F(Joints, GlobalSleepingSwitchesTheWorld) {
    e.enableGlobalSleeping();
    EXPECT_TRUE(e.world->GetAllowSleeping());
    e.disableGlobalSleeping();
    EXPECT_FALSE(e.world->GetAllowSleeping());
}

// ---- registry ----

TEST_F(Joints, SceneIDsTwoAndFourThenTheNextIsFive) {
    EXPECT_EQ(e.nextJointID(), 0);
    actor(1, box(0, 0));
    actor(2, box(3, 0));
    actor(3, box(0, 4));
    // Leaves a gap at 3 on purpose: the next ID has to be one past the highest in the table, 4 + 1
    // = 5, and not the first free number.
    for (int id : {2, 4}) {
        auto def = std::make_shared<JointDef>(e_distanceJoint);
        def->ID = id;
        def->actor1 = 1;
        def->actor2 = id == 2 ? 2 : 3;
        addDef(def);
    }
    e.loadJoints();
    ASSERT_NE(e.getJoint(2), nullptr);
    ASSERT_NE(e.getJoint(4), nullptr);
    EXPECT_EQ(jointData(e.getJoint(4))->ID, 4);
    EXPECT_EQ(e.nextJointID(), 5);
    EXPECT_EQ(e.getJoint(3), nullptr);

    // No ID is given here, so the joint takes the next one. The two pairs of zeros are the anchor
    // offsets on each body.
    b2Joint* custom = e.createCustomStickJoint(e.getActor(2)->body, 0, 0, e.getActor(3)->body, 0, 0);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(jointData(custom)->ID, 5);
    EXPECT_EQ(e.getJoint(5), custom);

    // addJoint numbers a joint whatever ID it had.
    jointData(custom)->ID = 77;
    // The highest ID filed is 5, so the joint becomes 6; the 77 written into its data has no
    // influence on the count.
    e.addJoint(custom);
    EXPECT_EQ(jointData(custom)->ID, 6);
    EXPECT_EQ(e.getJoint(6), custom);
}

TEST_F(Joints, AGivenIDReplacesWhatIsFiledThere) {
    b2Body* a = box(0, 0);
    b2Body* b = box(2, 0);
    b2Body* c = box(4, 0);
    // Both sticks ask for ID 9. The table holds one joint per ID, and a lookup gives the one filed
    // last.
    b2Joint* first = e.createStickJoint(a, b, 9);
    b2Joint* second = e.createStickJoint(b, c, 9);
    EXPECT_EQ(e.getJoint(9), second);
    EXPECT_NE(first, second);
    EXPECT_EQ(jointData(second)->ID, 9);
}

TEST_F(Joints, DestroyJointTakesItOutOfTheTableAndTheWorld) {
    b2Joint* joint = e.createStickJoint(box(0, 0), box(2, 0));
    ASSERT_EQ(e.getJoint(0), joint);
    e.destroyJoint(joint);
    EXPECT_EQ(e.getJoint(0), nullptr);
    // Checked beside the table, because an entry could vanish from one while the joint lives on in
    // the other.
    EXPECT_EQ(e.world->GetJointCount(), 0);
}

TEST_F(Joints, AJointGoneWithItsBodyGivesNull) {
    testsupport::TraceRecorder trace;
    b2Body* a = box(0, 0);
    b2Body* b = box(2, 0);
    b2Joint* joint = e.createHingeJoint(a, b, nullptr, 3);
    ASSERT_NE(joint, nullptr);
    // The script state keeps its own pointer to the joint. It has to be cleared along with the
    // table entry, or scripts would go on using a joint that no longer exists.
    com::quorbel::behavior::Script::state().lastCreatedJoint = joint;
    // Box2D destroys the joints attached to a body together with that body, so the engine has to
    // drop its records without a call to destroyJoint.
    e.physics->destroyBody(a);
    EXPECT_EQ(e.getJoint(3), nullptr);
    EXPECT_EQ(com::quorbel::behavior::Script::state().lastCreatedJoint, nullptr);
    // With joint 3 gone the table is empty again, and numbering starts over at 0 instead of going
    // on at 4.
    EXPECT_EQ(e.nextJointID(), 0);
    // The stale pointer is never handed to the library again.
    e.destroyJoint(joint);
    EXPECT_EQ(e.world->GetJointCount(), 0);
    EXPECT_FALSE(trace.lines.empty());
}

// ---- creators ----

TEST_F(Joints, AStickBetweenTwoDynamicBodiesJoinsTheirCentres) {
    b2Body* a = box(1, 2);
    b2Body* b = box(4, 6);
    // From (1, 2) to (4, 6) is 3 across and 4 down, so the stick's length must be 5. The bodies
    // were placed in physics units, so no scaling enters.
    auto* joint = static_cast<b2DistanceJoint*>(e.createStickJoint(a, b));
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->GetType(), e_distanceJoint);
    EXPECT_NEAR(joint->GetAnchorA().x, 1, 1e-6);
    EXPECT_NEAR(joint->GetAnchorB().y, 6, 1e-6);
    EXPECT_NEAR(joint->GetLength(), 5, 1e-5);
    // The rigid stick comes from equal minimum and maximum lengths. With a stiffness of 0 no
    // spring acts, and only these limits hold the distance.
    EXPECT_NEAR(joint->GetMinLength(), 5, 1e-5) << "rigid";
    EXPECT_NEAR(joint->GetMaxLength(), 5, 1e-5);
    EXPECT_EQ(joint->GetStiffness(), 0);
    EXPECT_EQ(joint->GetDamping(), 0);
    EXPECT_FALSE(joint->GetCollideConnected());
    EXPECT_EQ(e.getJoint(0), joint);
}

TEST_F(Joints, AStaticActorBodyAnchorsAtHalfItsExtent) {
    auto wall = std::make_shared<Actor>();
    // The size is in pixels: half of 40 by 20 is 20 by 10, which gives the local anchor (2, 1) in
    // physics units. The dynamic body on the other end still anchors at its centre.
    wall->cacheWidth = 40;
    wall->cacheHeight = 20;
    b2Body* a = box(10, 10, b2_staticBody, wall.get());
    b2Body* b = box(20, 10);
    auto* joint = static_cast<b2DistanceJoint*>(e.createStickJoint(a, b));
    ASSERT_NE(joint, nullptr);
    EXPECT_NEAR(joint->GetLocalAnchorA().x, 2, 1e-6);
    EXPECT_NEAR(joint->GetLocalAnchorA().y, 1, 1e-6);
    EXPECT_NEAR(joint->GetLocalAnchorB().x, 0, 1e-6);
    // A static body without an actor holds at its centre.
    auto* plain = static_cast<b2DistanceJoint*>(e.createStickJoint(box(0, 0, b2_staticBody), b));
    EXPECT_NEAR(plain->GetLocalAnchorA().x, 0, 1e-6);
}

TEST_F(Joints, AHingeOfOneBodyHoldsToTheGroundAtItsCentreOfMass) {
    b2Body* a = box(3, 4);
    // Taken before the joint is made, so that the last check can show the creator left the centre
    // of mass alone.
    const b2Vec2 centre = a->GetLocalCenter();
    auto* joint = static_cast<b2RevoluteJoint*>(e.createHingeJoint(a, nullptr, nullptr));
    ASSERT_NE(joint, nullptr);
    // A null second body stands for the world's ground body, which becomes body B. Its anchor is
    // then the place in the world where the first body was.
    EXPECT_EQ(joint->GetBodyB(), e.physics->getGround());
    EXPECT_NEAR(joint->GetAnchorA().x, 3, 1e-6);
    EXPECT_NEAR(joint->GetAnchorB().y, 4, 1e-6);
    EXPECT_FALSE(joint->IsLimitEnabled());
    EXPECT_FALSE(joint->IsMotorEnabled());
    EXPECT_EQ(a->GetLocalCenter(), centre);
}

TEST_F(Joints, AHingePointIsInPixelsFromTheFirstBody) {
    b2Body* a = box(0, 0);
    b2Body* b = box(5, 0);
    b2Vec2 point(15, 0);
    auto* joint = static_cast<b2RevoluteJoint*>(e.createHingeJoint(a, b, &point));
    ASSERT_NE(joint, nullptr);
    EXPECT_NEAR(joint->GetLocalAnchorA().x, 1.5, 1e-6);
    // The hinge point lies 1.5 units from a, which stands at 0. Since b stands at 5, the same
    // point is 1.5 - 5 = -3.5 from b.
    EXPECT_NEAR(joint->GetLocalAnchorB().x, -3.5, 1e-6) << "the same point seen from b";
    EXPECT_FLOAT_EQ(point.x, 15) << "the caller's vector is left as given";
}

TEST_F(Joints, ASlideOfOneBodyRunsAlongXFromItsWorldCentre) {
    b2Body* a = box(3, 4);
    // A null second body means the ground, as for the hinge, and a null direction means the axis
    // (1, 0).
    auto* joint = static_cast<b2WheelJoint*>(e.createSlidingJoint(a, nullptr, nullptr));
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->GetType(), e_wheelJoint);
    EXPECT_EQ(joint->GetBodyB(), e.physics->getGround());
    EXPECT_NEAR(joint->GetAnchorA().x, 3, 1e-6);
    EXPECT_NEAR(joint->GetAnchorA().y, 4, 1e-6);
    EXPECT_NEAR(joint->GetLocalAxisA().x, 1, 1e-6);
    EXPECT_NEAR(joint->GetLocalAxisA().y, 0, 1e-6);
    // Box2D's wheel joint can have a spring along its axis. A stiffness of 0 switches it off, so
    // the body slides freely instead of being pulled back.
    EXPECT_EQ(joint->GetStiffness(), 0);
    EXPECT_FALSE(joint->IsMotorEnabled()) << "the slide's motor is the engine's own";
}

// ---- scene definitions ----

TEST_F(Joints, SceneRecordsTakeTheirValuesAndUnits) {
    actor(1, box(0, 0));
    actor(2, box(5, 0));
    auto hinge = std::make_shared<JointDef>(e_revoluteJoint);
    // For a hinge, -1 as the second actor means the ground. A stick with -1 is skipped instead, as
    // the test of failing definitions shows.
    hinge->ID = 1, hinge->actor1 = 1, hinge->actor2 = -1;
    hinge->enableMotor = true, hinge->motorSpeed = 2, hinge->maxMotorTorque = 10;
    auto slide = std::make_shared<JointDef>(e_wheelJoint);
    slide->ID = 2, slide->actor1 = 1, slide->actor2 = 2;
    slide->enableLimit = slide->enableMotor = true;
    // The limits and the speed are in pixels, so -50..50 becomes -5..5 and 30 becomes 3. The force
    // is passed on unscaled and stays 100.
    slide->lowerTranslation = -50, slide->upperTranslation = 50, slide->motorSpeed = 30, slide->maxMotorForce = 100;
    // Given with length 2 on purpose: the joint must end up with the axis (0, 1), whatever the
    // length in the definition.
    slide->localAxisA = b2Vec2(0, 2);
    auto stick = std::make_shared<JointDef>(e_distanceJoint);
    stick->ID = 3, stick->actor1 = 1, stick->actor2 = 2, stick->dampingRatio = 0.5, stick->frequencyHz = 4;
    stick->collideConnected = true;
    // A pulley is a valid Box2D type that loadJoints does not build. It must be passed over
    // without stopping the other three, which the count of 3 confirms.
    auto other = std::make_shared<JointDef>(e_pulleyJoint);
    other->ID = 4, other->actor1 = 1, other->actor2 = 2;
    for (const auto& d : {hinge, slide, stick, other}) addDef(d);
    e.loadJoints();

    auto* h = static_cast<b2RevoluteJoint*>(e.getJoint(1));
    ASSERT_NE(h, nullptr);
    EXPECT_FLOAT_EQ(h->GetMotorSpeed(), -2) << "a scene's hinge turns the other way";
    EXPECT_EQ(h->GetBodyB(), e.physics->getGround());
    EXPECT_NEAR(h->GetLocalAnchorA().x, 0, 1e-6);

    auto* s = static_cast<b2WheelJoint*>(e.getJoint(2));
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->GetLowerLimit(), -5);
    EXPECT_FLOAT_EQ(s->GetUpperLimit(), 5);
    // The slide's motor values are read from the joint's data and not from the Box2D joint,
    // because the engine drives this motor itself.
    EXPECT_FLOAT_EQ(jointData(s)->motor.motorSpeed, 3);
    EXPECT_FLOAT_EQ(jointData(s)->motor.maxMotorForce, 100);
    EXPECT_TRUE(jointData(s)->motor.enabled);
    EXPECT_NEAR(s->GetLocalAxisA().y, 1, 1e-6) << "made a unit vector";

    auto* k = static_cast<b2DistanceJoint*>(e.getJoint(3));
    ASSERT_NE(k, nullptr);
    float stiffness = 0, damping = 0;
    // Box2D works with stiffness and damping, not hertz and ratio, and the conversion depends on
    // the masses. The expected values are therefore computed from the same two bodies.
    b2LinearStiffness(stiffness, damping, 4, 0.5f, e.getActor(1)->body, e.getActor(2)->body);
    EXPECT_FLOAT_EQ(k->GetStiffness(), stiffness) << "4 hertz";
    EXPECT_FLOAT_EQ(k->GetDamping(), damping) << "damping ratio 0.5";
    EXPECT_TRUE(k->GetCollideConnected());

    EXPECT_EQ(e.getJoint(4), nullptr) << "other kinds are skipped";
    EXPECT_EQ(e.world->GetJointCount(), 3);
}

TEST_F(Joints, SceneJointsThatCannotBeMadeAreSkippedWithTheirID) {
    testsupport::TraceRecorder trace;
    // Actors 3 and 4 hold this one body, so joint 13 names two different actors and still joins a
    // body to itself.
    b2Body* shared = box(0, 0);
    actor(1, box(2, 0));
    actor(2);  // no body
    actor(3, shared);
    actor(4, shared);
    struct Case {
        std::int32_t ID, one, two;
        const char* expected;
    };
    // Covers a missing second actor, a missing first one, an actor without a body, two actors
    // sharing a body, and -1. For a stick, -1 is simply an actor that does not exist.
    const Case cases[] = {
        {10, 1, 99, "loadJoints: joint 10 names actor 99, which does not exist; the joint is skipped"},
        {11, 98, 1, "loadJoints: joint 11 names actor 98, which does not exist; the joint is skipped"},
        {12, 1, 2, "loadJoints: joint 12 names actor 2, which has no body; the joint is skipped"},
        {13, 3, 4, "loadJoints: joint 13 joins a body to itself; the joint is skipped"},
        {14, 1, -1, "loadJoints: joint 14 names actor -1, which does not exist; the joint is skipped"},
    };
    for (const auto& c : cases) {
        auto def = std::make_shared<JointDef>(e_distanceJoint);
        def->ID = c.ID, def->actor1 = c.one, def->actor2 = c.two;
        addDef(def);
    }
    // One call handles all five definitions, so each message also proves that the failures before
    // it did not end the loading.
    e.loadJoints();
    for (const auto& c : cases) {
        EXPECT_TRUE(trace.has(c.expected)) << c.expected;
        EXPECT_EQ(e.getJoint(c.ID), nullptr) << c.ID;
    }
    EXPECT_EQ(e.world->GetJointCount(), 0);
}

TEST_F(Joints, WithoutPhysicsLoadJointsDoesNothing) {
    // Set after the fixture has made the world, so that bodies and a usable definition are all
    // present. Only the flag can then explain the count of 0.
    Engine::state().NO_PHYSICS = true;
    actor(1, box(0, 0));
    actor(2, box(2, 0));
    auto def = std::make_shared<JointDef>(e_distanceJoint);
    def->ID = 0, def->actor1 = 1, def->actor2 = 2;
    addDef(def);
    e.loadJoints();
    EXPECT_EQ(e.world->GetJointCount(), 0);
}

// ---- under load ----

TEST_F(Joints, ASpringStickStretchesUnderLoadARigidOneDoesNot) {
    // The stretch is measured beyond the rest length of 5, with bounds on both sides. The sprung
    // case must give way but not too far, and the rigid one may move by no more than 0.02 either
    // way.
    struct Case {
        double damping, frequency;
        double minStretch, maxStretch;
    };
    // A pull of 100 on a mass of 1 against k = m (2 pi 4)^2: about 0.16 units.
    const Case cases[] = {{0.5, 4, 0.1, 0.3}, {0, 0, -0.02, 0.02}};
    for (const auto& c : cases) {
        b2Body* anchor = box(0, 0, b2_staticBody);
        b2Body* load = box(0, 5);
        // An ID of -1 asks for the next free one. A damping and frequency of 0 make the stick
        // rigid, while 0.5 and 4 turn it into a spring.
        b2Joint* joint = e.createStickJoint(anchor, load, -1, false, c.damping, c.frequency);
        ASSERT_NE(joint, nullptr);
        // The force is applied anew on each step because Box2D by default clears forces after
        // stepping. At 10 ms a step, 300 steps are 3 seconds, long enough for the damped spring to
        // settle.
        steps(300, [&] { load->ApplyForceToCenter(b2Vec2(0, 100), true); });
        const double stretch = (load->GetPosition() - anchor->GetPosition()).Length() - 5;
        EXPECT_GT(stretch, c.minStretch) << c.frequency << " Hz";
        EXPECT_LT(stretch, c.maxStretch) << c.frequency << " Hz";
        // The joint goes before its bodies, so destroyJoint receives one that is still alive. The
        // next case then starts with none of these bodies left in the world.
        e.destroyJoint(joint);
        e.physics->destroyBody(anchor);
        e.physics->destroyBody(load);
    }
}

TEST_F(Joints, ASlideMotorReachesItsSpeedAlongItsAxis) {
    b2Body* base = box(0, 0, b2_staticBody);
    b2Body* cart = box(0, 0);
    // Has length 5, so the axis is (0.6, 0.8). Those are the factors used in the two checks on the
    // velocity.
    const b2Vec2 direction(3, 4);
    // 50 pixels a second: 5 units.
    b2Joint* joint = e.createSlidingJoint(base, cart, &direction, -1, false, false, true, 0, 0, 1000, 50);
    ASSERT_NE(joint, nullptr);
    // One second of simulation. A force of up to 1000 on a mass of 1 needs about 5 ms to reach 5
    // units a second, so the speed has long been steady.
    steps(100);
    const b2Vec2 v = cart->GetLinearVelocity();
    EXPECT_NEAR(v.x * 0.6 + v.y * 0.8, 5, 0.05) << "along the axis";
    // Projects the velocity on (0.8, -0.6), at right angles to the axis. Any drift off the slide
    // would show here.
    EXPECT_NEAR(v.x * 0.8 - v.y * 0.6, 0, 0.05) << "none across it";
}

// ---- refused values ----

TEST_F(Joints, BadValuesAreRefusedWithATraceAndNoJoint) {
    testsupport::TraceRecorder trace;
    b2Body* a = box(0, 0);
    b2Body* b = box(2, 0);
    const b2Vec2 zero(0, 0);
    const b2Vec2 nanPoint(static_cast<float>(jointNaN), 0);
    // Holds a function instead of a finished joint, so that the creator runs inside the loop,
    // between the two readings of the trace.
    struct Case {
        const char* what;
        std::function<b2Joint*()> make;
    };
    // Each call has one bad value and is otherwise usable, so a refusal can be put down to that
    // value. The cases cover missing or repeated bodies, non-finite and negative numbers, limits
    // with the lower above the upper, and an axis without a direction.
    const Case cases[] = {
        {"a stick without a second body", [&] { return e.createStickJoint(a, nullptr); }},
        {"a stick of one body to itself", [&] { return e.createStickJoint(a, a); }},
        {"a stick with negative damping", [&] { return e.createStickJoint(a, b, -1, false, -0.5, 4); }},
        {"a stick with a NaN frequency", [&] { return e.createStickJoint(a, b, -1, false, 0, jointNaN); }},
        {"a custom stick at NaN", [&] { return e.createCustomStickJoint(a, jointNaN, 0, b, 0, 0); }},
        {"a hinge without a first body", [&] { return e.createHingeJoint(nullptr, b, nullptr); }},
        {"a hinge at a NaN point", [&] { return e.createHingeJoint(a, b, &nanPoint); }},
        {"a hinge limit upside down",
         [&] { return e.createHingeJoint(a, b, nullptr, -1, false, true, false, 1, -1); }},
        {"a slide along (0, 0)", [&] { return e.createSlidingJoint(a, b, &zero); }},
        {"a slide limit upside down",
         [&] { return e.createSlidingJoint(a, b, nullptr, -1, false, true, false, 10, -10); }},
        {"a slide with a negative motor force",
         [&] { return e.createSlidingJoint(a, b, nullptr, -1, false, false, true, 0, 0, -5, 1); }},
        {"a slide with an infinite speed",
         [&] {
             return e.createSlidingJoint(a, b, nullptr, -1, false, false, true, 0, 0, 5,
                                         std::numeric_limits<double>::infinity());
         }},
    };
    for (const auto& c : cases) {
        // Counted anew for each case, since a line left by an earlier refusal would otherwise hide
        // a silent one.
        const auto before = trace.lines.size();
        EXPECT_EQ(c.make(), nullptr) << c.what;
        EXPECT_GT(trace.lines.size(), before) << c.what;
    }
    EXPECT_EQ(e.world->GetJointCount(), 0);
    // A refused joint must not use up an ID either, so the first joint made after this would still
    // get 0.
    EXPECT_EQ(e.nextJointID(), 0);
}

// Uses no fixture, because the fixture's constructor would already have made the world.
TEST(JointsWithoutWorld, CreatorsAndLookupsGiveNull) {
    testsupport::TraceRecorder trace;
    testsupport::BareEngine bare;
    Engine& e = *bare.engine;
    // Supplies real, non-null bodies while the engine has no world, so the null result cannot come
    // from a missing body.
    b2World other(b2Vec2(0, 0));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* a = other.CreateBody(&def);
    b2Body* b = other.CreateBody(&def);
    EXPECT_EQ(e.createStickJoint(a, b), nullptr);
    EXPECT_EQ(e.getJoint(0), nullptr);
    e.enableGlobalSleeping();
    // None of these calls may fail without a world, and a null joint is accepted as well.
    e.destroyJoint(nullptr);
    e.loadJoints();
    // With a world, a body of another world is refused too.
    e.initPhysics();
    EXPECT_EQ(e.createHingeJoint(a, b, nullptr), nullptr);
    EXPECT_EQ(other.GetJointCount(), 0);
}

}  // namespace
