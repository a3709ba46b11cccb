// The actor's body: creation, the two roads of the velocity, angle and force operations, shapes,
// scaling, mass, the shape comparison and the fixture rebuild, and values the library must not see.
#include "BodyFixture.h"

#include "../support/TraceRecorder.h"

#include "com/quorbel/models/physics/BodyData.h"
#include "com/quorbel/models/physics/BodyDef.h"
#include "com/quorbel/models/physics/FixtureData.h"
#include "com/quorbel/models/physics/FixtureDef.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

using namespace body_test;
using com::quorbel::models::physics::FixtureDef;
using com::quorbel::models::physics::fixtureData;
using Dyn = platform::core::Dynamic;

// These literals part from M_PI / 180 and 180 / M_PI after the thirteenth significant digit.
// EXPECT_DOUBLE_EQ allows four units in the last place, so rebuilding them from M_PI would fail
// the checks on setAngle(1) and setAngularVelocity(1), which expect exactly DEG.
constexpr double RAD = 0.01745329251994278;
constexpr double DEG = 57.29577951308402;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// The tests count on a world in which an untouched body stays at rest: the push of no direction
// further down expects a velocity of exactly (0, 0) after a step.
struct Body : BodyWorld {
    Body() : BodyWorld(0) {}
};

// The cast is unchecked, so the fixture must hold a polygon; callers with mixed shapes test the
// type first. The result is a copy, which lets a test keep the vertices from before a scaling and
// compare them afterwards.
std::vector<b2Vec2> verticesOf(const b2Fixture* f) {
    const auto* p = static_cast<const b2PolygonShape*>(f->GetShape());
    return {p->m_vertices, p->m_vertices + p->m_count};
}

// Compares without regard to order, because Box2D may reorder a polygon's points when it builds
// the hull. Both lists come by value: b is used up as points are matched.
bool sameSet(std::vector<b2Vec2> a, std::vector<b2Vec2> b, float tol = 1e-5f) {
    if (a.size() != b.size()) return false;
    for (const b2Vec2& v : a) {
        auto it = std::find_if(b.begin(), b.end(), [&](const b2Vec2& w) { return (v - w).Length() < tol; });
        if (it == b.end()) return false;
        // A matched point is taken out so that it can serve only once. Without this {p, p} would
        // equal {p, q}, since both copies of p would find the same partner.
        b.erase(it);
    }
    return true;
}

// ---- the simple road: the actor's own fields ----

TEST_F(Body, WithoutABodyTheOperationsActOnTheActorsOwnFields) {
    // Each case pairs one operation with a check of the plain fields it must change. Both lambdas
    // take the actor as an argument, so the loop can hand every case a fresh one and no speed or
    // angle carries over.
    struct Case {
        const char* what;
        std::function<void(Actor&)> call;
        std::function<void(const Actor&)> check;
    };
    // Directions are normalised before use: applyImpulse(0, 2, 50) gives a ySpeed of 50, not 100.
    // push scales the same strength by a hundredth, so 50 becomes 0.5, and a direction of (0, 0)
    // adds nothing instead of dividing by a zero length.
    const Case cases[] = {
        {"setAngle in degrees", [](Actor& a) { a.setAngle(90, false); },
         [](const Actor& a) {
             EXPECT_EQ(a.realAngle, 90);
             EXPECT_TRUE(a.updateMatrix);
         }},
        {"setAngle takes radians by default", [](Actor& a) { a.setAngle(1); },
         [](const Actor& a) { EXPECT_DOUBLE_EQ(a.realAngle, DEG); }},
        {"rotate leaves updateMatrix alone", [](Actor& a) { a.rotate(10, false); },
         [](const Actor& a) {
             EXPECT_EQ(a.realAngle, 10);
             EXPECT_FALSE(a.updateMatrix);
         }},
        {"push adds a hundredth", [](Actor& a) { a.push(1, 0, 50); }, [](const Actor& a) { EXPECT_DOUBLE_EQ(a.xSpeed, 0.5); }},
        {"push of no direction", [](Actor& a) { a.push(0, 0, 50); },
         [](const Actor& a) { EXPECT_EQ(a.xSpeed + a.ySpeed, 0); }},
        {"applyImpulse adds the whole", [](Actor& a) { a.applyImpulse(0, 2, 50); },
         [](const Actor& a) { EXPECT_DOUBLE_EQ(a.ySpeed, 50); }},
        {"applyTorque subtracts", [](Actor& a) { a.applyTorque(5); }, [](const Actor& a) { EXPECT_EQ(a.rSpeed, -5); }},
        {"applyTorque without rotation", [](Actor& a) { a.disableRotation(), a.applyTorque(5); },
         [](const Actor& a) { EXPECT_EQ(a.rSpeed, 0); }},
        {"angular velocity in radians", [](Actor& a) { a.setAngularVelocity(1); },
         [](const Actor& a) { EXPECT_DOUBLE_EQ(a.rSpeed, DEG); }},
        {"setVelocity", [](Actor& a) { a.setVelocity(90, 2); },
         [](const Actor& a) {
             // The cosine of a right angle is not exactly 0 in floating point: with the RAD above,
             // 2 * cos(90 * RAD) is about 9e-14. The sine rounds to 1, so the y part can be
             // compared closely.
             EXPECT_NEAR(a.xSpeed, 0, 1e-12);
             EXPECT_DOUBLE_EQ(a.ySpeed, 2);
         }},
        {"accelerate", [](Actor& a) { a.xSpeed = 1, a.accelerate(0, 2); },
         [](const Actor& a) { EXPECT_DOUBLE_EQ(a.xSpeed, 3); }},
        {"ignore gravity", [](Actor& a) { a.setIgnoreGravity(true); }, [](const Actor& a) { EXPECT_TRUE(a.ignoreGravity); }},
        {"shapes make nothing", [](Actor& a) { a.addRectangularShape(0, 0, 10, 10), a.addCircularShape(0, 0, 5); },
         [](const Actor& a) { EXPECT_EQ(a.body, nullptr); }},
    };
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ActorPtr a = bareActor(id++, 3, 0, 0, 32, 32, 1);
        // A new actor starts with updateMatrix true. Clearing it first is what lets the cases tell
        // setAngle, which raises the flag, from rotate, which leaves it alone.
        a->updateMatrix = false;
        c.call(*a);
        c.check(*a);
        // With no body to ask, mass, friction and linear damping answer 0 whatever the case has
        // just done.
        EXPECT_EQ(a->getMass() + a->getFriction() + a->getLinearDamping(), 0);
    }
    ActorPtr a = bareActor(99, 3, 0, 0, 32, 32, 2);
    a->realAngle = 90;
    EXPECT_DOUBLE_EQ(a->getAngle(), 90 * RAD);
    EXPECT_EQ(a->getAngleInDegrees(), 90);
    std::vector<b2Vec2> v;
    // The point counts from the top left of the 32 by 32 image: half the size comes off and the
    // rest is divided by ten, so (16, 16) becomes ((16 - 16) / 10, (16 - 16) / 10) = (0, 0).
    a->addVertex(v, 16, 16);
    ASSERT_EQ(v.size(), 1u) << "addVertex works in every mode";
    EXPECT_EQ(v[0], b2Vec2(0, 0));
}

// ---- the normal road: the body ----

TEST_F(Body, InitBodyMakesTheBodyFromTheShapeArgument) {
    ActorPtr one = box(1, 3, 100, 50, 32, 32, false, true);
    ASSERT_NE(one->body, nullptr);
    // Positions are given in pixels and kept in physics units of ten pixels, so (100, 50) lands at
    // (10, 5).
    EXPECT_EQ(one->body->GetPosition(), b2Vec2(10, 5));
    EXPECT_EQ(one->body->GetType(), b2_dynamicBody);
    EXPECT_FALSE(one->body->IsSleepingAllowed());
    EXPECT_TRUE(one->body->IsFixedRotation());
    const b2Fixture* f = one->body->GetFixtureList();
    EXPECT_TRUE(f->IsSensor());
    // The fixture holds only the inherit marker, while the real group, 3, stands in the definition
    // checked below. Code that reads a fixture's group must be ready for the marker.
    EXPECT_EQ(fixtureData(f)->groupID, GameModel::INHERIT_ID);
    EXPECT_EQ(fixtureData(f)->actor, one.get());
    EXPECT_FLOAT_EQ(f->GetFriction(), 1);
    EXPECT_FLOAT_EQ(f->GetDensity(), 0.1f);
    ASSERT_NE(one->bodyDef, nullptr);
    EXPECT_EQ(one->bodyDef->groupID, 3);

    // A list: every piece solid and terrain, whatever isSensor says.
    ActorPtr list = bareActor(2, 3, 0, 0);
    Actor::ShapeArg shapes;
    shapes.isList = true;
    shapes.shapes = {Actor::createBox(10, 10), Actor::createBox(20, 20)};
    // After the group come the sensor, stationary, kinematic and rotation flags. The sensor flag
    // and group 7 are passed on purpose, to show that the fixtures of a list take neither.
    list->initBody(7, true, true, false, true, shapes);
    EXPECT_EQ(list->body->GetType(), b2_staticBody);
    int n = 0;
    for (const b2Fixture* g = list->body->GetFixtureList(); g; g = g->GetNext(), ++n) {
        EXPECT_FALSE(g->IsSensor());
        EXPECT_EQ(fixtureData(g)->groupID, GameModel::TERRAIN_ID);
    }
    EXPECT_EQ(n, 2);

    ActorPtr kinematic = bareActor(3, 3, 0, 0);
    Actor::ShapeArg s;
    s.shapes = {Actor::createBox(10, 10)};
    // Not stationary but kinematic gives a kinematic body, and the last flag set to true leaves
    // its rotation free, the reverse of the first box.
    kinematic->initBody(3, false, false, true, true, s);
    EXPECT_EQ(kinematic->body->GetType(), b2_kinematicBody);
    EXPECT_FALSE(kinematic->body->IsFixedRotation());
}

TEST_F(Body, InitFromBodyKeepsTheDefinitionAndForbidsSleep) {
    ActorPtr a = bareActor(1, 3, 0, 0);
    auto def = std::make_shared<com::quorbel::models::physics::BodyDef>();
    def->def.type = b2_dynamicBody;
    def->def.position.Set(3, 4);
    def->groupID = 2;
    a->initFromBody(def);
    ASSERT_NE(a->body, nullptr);
    // The actor keeps the very definition it was given, not a copy, so a later change to def would
    // show through bodyDef.
    EXPECT_EQ(a->bodyDef, def);
    // Nothing here touches allowSleep, which Box2D sets to true by default, so the ban on sleeping
    // has to come from initFromBody.
    EXPECT_FALSE(a->body->IsSleepingAllowed());
    EXPECT_EQ(PhysicsBody(a->body).getGroupID(), 2);
    EXPECT_EQ(com::quorbel::models::physics::bodyData(a->body)->actor, a.get());
}

TEST_F(Body, TheBodyRoadSetsTheBodyAndWakesIt) {
    ActorPtr a = box(1, 3, 0, 0);
    a->setAngle(90, false);
    EXPECT_FLOAT_EQ(a->body->GetAngle(), static_cast<float>(90 * RAD));
    EXPECT_EQ(a->body->GetPosition(), b2Vec2(0, 0)) << "the angle keeps the position";
    // Box2D stores the angle as a float in radians. Turning it back into degrees multiplies the
    // rounding error by about 57, hence the wider tolerance.
    EXPECT_NEAR(a->getAngleInDegrees(), 90, 1e-4);
    a->rotate(0.5);
    EXPECT_FLOAT_EQ(a->body->GetAngle(), static_cast<float>(90 * RAD + 0.5));

    // Putting a body to sleep in Box2D also zeroes its velocities, so the (2, -1) expected below
    // comes only from the two setters. A setter that failed to wake the body would leave it out of
    // the next step.
    a->body->SetAwake(false);
    a->setXVelocity(2);
    EXPECT_TRUE(a->body->IsAwake());
    a->setYVelocity(-1);
    EXPECT_EQ(a->body->GetLinearVelocity(), b2Vec2(2, -1));
    a->accelerateX(1);
    EXPECT_FLOAT_EQ(a->getXVelocity(), 3);
    a->changeAngularVelocity(0.25);
    EXPECT_FLOAT_EQ(a->getAngularVelocity(), 0.25f);

    // A zero direction applies no force; a real one pushes along its direction only.
    ActorPtr still = box(2, 3, 500, 0);
    // This box stands 50 units away from the first one, so no contact can alter its velocity. A
    // push is a force and shows only after a step, which is why step() follows each one.
    still->push(0, 0, 50);
    step();
    EXPECT_EQ(still->body->GetLinearVelocity(), b2Vec2(0, 0));
    still->push(0, 3, 50);
    step();
    EXPECT_EQ(still->body->GetLinearVelocity().x, 0);
    EXPECT_GT(still->body->GetLinearVelocity().y, 0);
    // An impulse changes the velocity at once, without a step, by strength over mass. For a 3.2 by
    // 3.2 box of density 0.1 the mass is 1.024 and the change about 0.977.
    const float before = still->getYVelocity();
    still->applyImpulse(0, 1, 1);
    EXPECT_NEAR(still->getYVelocity() - before, 1 / still->body->GetMass(), 1e-4);
}

TEST_F(Body, PropertiesAndMassGoThroughTheBody) {
    ActorPtr a = box(1, 3, 0, 0);
    a->setFriction(0.3);
    a->setBounciness(0.6);
    EXPECT_FLOAT_EQ(a->getFriction(), 0.3f);
    EXPECT_FLOAT_EQ(a->getBounciness(), 0.6f);
    a->setLinearDamping(2);
    a->setAngularDamping(3);
    EXPECT_FLOAT_EQ(a->getLinearDamping(), 2);
    EXPECT_FLOAT_EQ(a->getAngularDamping(), 3);
    // An initBody actor's mass calls start from the body's own mass data.
    EXPECT_FLOAT_EQ(a->getMass(), a->body->GetMass());
    EXPECT_GT(a->getMass(), 0);
    // The mass is set directly, not worked out from density and area, and both the body and the
    // actor's getter must then report it.
    a->setMass(5);
    EXPECT_FLOAT_EQ(a->body->GetMass(), 5);
    EXPECT_FLOAT_EQ(a->getMass(), 5);
    a->enableRotation();
    EXPECT_FALSE(a->body->IsFixedRotation());
    a->disableRotation();
    EXPECT_TRUE(a->body->IsFixedRotation());
    // The physics width is the pixel width over ten: 32 gives 3.2.
    EXPECT_DOUBLE_EQ(a->getPhysicsWidth(), 3.2);
    EXPECT_EQ(a->getBody(), a->body);
}

// Rectangles are given by their top left in the image. In a 32 by 32 image, one at (0, 0) of full
// size runs from (0 - 16) / 10 = -1.6 to 1.6, and one at (16, 16) of size 8 from 0 to 0.8. A
// circle's point is used as its centre, unshifted.
TEST_F(Body, ShapesArePlacedFromTheImagesTopLeft) {
    ActorPtr a = box(1, 3, 0, 0);
    a->addCircularShape(0, 0, 10);
    const auto* circle = static_cast<const b2CircleShape*>(a->getLastCreatedFixture()->GetShape());
    EXPECT_EQ(circle->m_p, b2Vec2(0, 0)) << "circles take no half-size correction";
    EXPECT_FLOAT_EQ(circle->m_radius, 1);
    a->addRectangularShape(0, 0, 32, 32);
    // Box2D puts a new fixture at the head of the body's list, so the last created one changes
    // with every shape added. Keep the pointer if an earlier fixture is still needed.
    const b2Fixture* first = a->getLastCreatedFixture();
    EXPECT_TRUE(sameSet(verticesOf(first), {{-1.6f, -1.6f}, {1.6f, -1.6f}, {1.6f, 1.6f}, {-1.6f, 1.6f}}));
    a->addRectangularShape(16, 16, 8, 8);
    EXPECT_NE(a->getLastCreatedFixture(), first) << "the last created comes first";
    EXPECT_TRUE(sameSet(verticesOf(a->getLastCreatedFixture()), {{0, 0}, {0.8f, 0}, {0.8f, 0.8f}, {0, 0.8f}}));
    EXPECT_EQ(fixtureData(a->getLastCreatedFixture())->actor, a.get());

    // An outline of more than 8 points becomes pieces the library takes.
    std::vector<b2Vec2> ring;
    // Twelve points, 30 degrees apart, on a circle of radius 2. Box2D polygons hold at most 8
    // vertices. One cut adds two shared vertices, 14 in all, which fit into two pieces, the
    // difference expected below.
    for (int i = 0; i < 12; ++i) {
        ring.emplace_back(static_cast<float>(2 * std::cos(i * M_PI / 6)), static_cast<float>(2 * std::sin(i * M_PI / 6)));
    }
    int before = 0, after = 0;
    for (const b2Fixture* f = a->body->GetFixtureList(); f; f = f->GetNext()) ++before;
    a->addPolygonalShape(ring);
    for (const b2Fixture* f = a->body->GetFixtureList(); f; f = f->GetNext()) ++after;
    EXPECT_EQ(after - before, 2);
}

// The triangle's centroid is (0, -1/3), and mirroring maps x to 2 * 0 - x, so (2, -1) goes to (-2,
// -1). Mirroring y as well maps 1 to -2/3 - 1 = -5/3. A symmetric box would look the same after
// either and prove nothing.
TEST_F(Body, ScaleBodyMirrorsAndStretchesAroundTheLocalCentre) {
    ActorPtr a = bareActor(1, 3, 0, 0);
    auto triangle = std::make_shared<b2PolygonShape>();
    const b2Vec2 pts[3] = {{-1, -1}, {2, -1}, {-1, 1}};
    triangle->Set(pts, 3);
    Actor::ShapeArg s;
    s.shapes = {triangle};
    a->initBody(3, false, false, false, true, s);
    const b2Vec2 c = a->body->GetLocalCenter();
    const auto original = verticesOf(a->body->GetFixtureList());
    a->scaleBody(-1, 1);
    std::vector<b2Vec2> mirrored;
    for (const b2Vec2& v : original) mirrored.emplace_back(2 * c.x - v.x, v.y);
    EXPECT_TRUE(sameSet(verticesOf(a->body->GetFixtureList()), mirrored));
    EXPECT_EQ(a->bodyScale.x, -1);
    // scaleBody takes the scale to reach, not a factor on top of the present one: after -1, a call
    // with 1 undoes the mirroring and restores the first vertices.
    a->scaleBody(1, 1);
    EXPECT_TRUE(sameSet(verticesOf(a->body->GetFixtureList()), original));
    a->scaleBody(-1, -1);
    std::vector<b2Vec2> both;
    for (const b2Vec2& v : original) both.emplace_back(2 * c.x - v.x, 2 * c.y - v.y);
    EXPECT_TRUE(sameSet(verticesOf(a->body->GetFixtureList()), both));

    ActorPtr round = ball(2, 3, 0, 0, 10);
    // The same pointer is read again after scaling, so this relies on scaleBody changing a circle
    // inside its fixture; a replaced fixture would leave the pointer dangling. From radius 1 and
    // centre (0.5, 0.5), factors (2, 3) give radius 2 and centre (1, 1.5).
    auto* circle = static_cast<b2CircleShape*>(round->body->GetFixtureList()->GetShape());
    circle->m_p.Set(0.5f, 0.5f);  // off the local centre (0, 0): the mass data were made before
    round->scaleBody(2, 3);
    EXPECT_FLOAT_EQ(circle->m_radius, 2) << "only the x factor counts";
    EXPECT_FLOAT_EQ(circle->m_p.x, 1);
    EXPECT_FLOAT_EQ(circle->m_p.y, 1.5f);
}

// The centres lie 3 units apart and the half widths add up to 1 + 1 = 2, so nothing touches.
// Doubling one gives 2 + 1 = 3: the edges just meet, and the thin skin Box2D keeps around polygons
// makes that a contact. Neither body moves, so the new size alone has to bring the pair together.
TEST_F(Body, AScaledBodyMeetsWhatItNowReachesAtTheNextStep) {
    ActorPtr a = box(1, 3, 0, 0, 20, 20);
    ActorPtr b = box(2, 3, 30, 0, 20, 20);
    step();
    ASSERT_EQ(a->contactCount, 0);
    a->scaleBody(2, 2);
    step();
    EXPECT_EQ(a->contactCount, 1);
}

TEST_F(Body, UpdateBodyScaleFollowsTheActorsScaleOnlyWhenItMay) {
    struct Case {
        const char* what;
        bool stationary, autoScale;
        double sx;
        bool scales;
    };
    const Case cases[] = {
        {"a dynamic body follows", false, true, 2, true},
        {"not a static one", true, true, 2, false},
        {"nor without autoScale", false, false, 2, false},
        {"nor at a scale of 0", false, true, 0, false},
    };
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each box stands 100 pixels from the one before, so bodies left in the world by earlier
        // cases do not touch it even when doubled to 40 pixels.
        ActorPtr a = box(id, 3, 100.0 * id, 0, 20, 20, c.stationary);
        ++id;
        a->autoScale = c.autoScale;
        a->realScaleX = c.sx;
        // The y scale is valid in every case, so in the last one only the x scale of 0 can be what
        // holds the body back.
        a->realScaleY = 2;
        a->updateBodyScale();
        EXPECT_EQ(a->bodyScale.x, c.scales ? 2 : 1);
    }
}

// ---- shape comparison and the rebuild ----

Dyn defs(std::initializer_list<std::shared_ptr<b2Shape>> shapes, int group = 3, bool sensor = false) {
    auto list = Dyn::array();
    for (const auto& s : shapes) {
        auto d = std::make_shared<FixtureDef>();
        // Box2D's definition holds only a raw pointer to the shape. ownedShape keeps the shape
        // alive as long as the definition, even after the caller has dropped its own pointer.
        d->ownedShape = s;
        d->def.shape = s.get();
        d->def.density = 1;
        d->def.isSensor = sensor;
        d->groupID = group;
        list.push(Dyn(std::static_pointer_cast<platform::core::Object>(d)));
    }
    return list;
}

// The radius is in physics units, unlike addCircularShape, which takes pixels.
std::shared_ptr<b2Shape> circleOf(float r) {
    auto c = std::make_shared<b2CircleShape>();
    c->m_radius = r;
    return c;
}

// Two lists count as the same only when each holds one shape and the group, sensor flag, shape
// class and size all agree. Anything else counts as different, even two empty lists or two
// identical pairs, so "differ" does not prove that the shapes are unlike.
TEST(ShapeDecision, TwoShapeListsDifferUnlessOneEqualShapeEach) {
    const auto box = Actor::createBox(32, 32);
    struct Case {
        const char* what;
        Dyn a, b;
        bool differ;
    };
    const Case cases[] = {
        {"two equal boxes", defs({box}), defs({Actor::createBox(32, 32)}), false},
        {"two equal circles", defs({circleOf(1)}), defs({circleOf(1)}), false},
        {"a missing list", Dyn(), defs({box}), true},
        {"two boxes each", defs({box, box}), defs({box, box}), true},
        {"empty lists", defs({}), defs({}), true},
        {"another group", defs({box}), defs({box}, 2), true},
        {"a sensor", defs({box}), defs({box}, 3, true), true},
        {"another class", defs({box}), defs({circleOf(1)}), true},
        {"another size", defs({box}), defs({Actor::createBox(32, 30)}), true},
        {"another radius", defs({circleOf(1)}), defs({circleOf(2)}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Actor::shapesDiffer(c.a, c.b), c.differ);
    }
}

TEST_F(Body, DefaultShapeChangedComparesTheDefaultAnimationWithTheBody) {
    ActorPtr bodiless = bareActor(1, 3, 0, 0);
    bodiless->defaultAnim = "idle";
    EXPECT_FALSE(bodiless->defaultShapeChanged()) << "no body and no shapes";
    bodiless->shapeMap["idle"] = defs({Actor::createBox(32, 32)});
    EXPECT_TRUE(bodiless->defaultShapeChanged());
    bodiless->physicsMode = 1;
    EXPECT_TRUE(bodiless->defaultShapeChanged()) << "simple physics always";

    ActorPtr a = box(2, 3, 0, 0);
    a->defaultAnim = "idle";
    // The box's own fixture carries the inherit marker, so the list must carry it too. The groups
    // are compared as stored: a plain 3 counts as different although the body itself is in group
    // 3.
    a->shapeMap["idle"] = defs({Actor::createBox(32, 32)}, GameModel::INHERIT_ID);
    EXPECT_FALSE(a->defaultShapeChanged());
    a->shapeMap["idle"] = defs({Actor::createBox(32, 32)}, 3);
    EXPECT_TRUE(a->defaultShapeChanged()) << "the group differs";
    a->shapeMap["idle"] = defs({Actor::createBox(32, 32)}, GameModel::INHERIT_ID);
    a->scaleBody(2, 2);
    EXPECT_TRUE(a->defaultShapeChanged()) << "a rescaled body no longer matches";
}

// The boxes start 2 units apart with half widths of 1.6, so they overlap and the first step gives
// each one collision for the rebuild to end.
TEST_F(Body, TheRebuildEndsContactsEmptiesTheTablesAndMovesTheCopies) {
    ActorPtr a = box(1, 3, 0, 0);
    ActorPtr b = box(2, 3, 20, 0);
    step();
    ASSERT_EQ(a->collisionsCount, 1);
    ASSERT_EQ(b->collisionsCount, 1);
    const auto shared = Actor::createBox(10, 10);
    const Dyn shapes = defs({shared, circleOf(0.5f)});
    // A 40 by 20 frame with its origin at (10, 10): the frame's centre lies 1 unit right of it.
    a->rebuildFixtures(shapes, {10, 10}, 40, 20);
    // Checked before any further step: the old contacts must end during the rebuild itself, while
    // the fixtures they name are being removed.
    EXPECT_EQ(a->contactCount + a->collisionsCount, 0);
    EXPECT_TRUE(a->contacts.empty() && a->collisions.empty());
    EXPECT_EQ(b->contactCount, 0) << "the other actor's side ended too";
    EXPECT_EQ(b->collisionsCount, 0);
    int n = 0;
    for (const b2Fixture* f = a->body->GetFixtureList(); f; f = f->GetNext(), ++n) {
        if (f->GetType() == b2Shape::e_circle) {
            EXPECT_EQ(static_cast<const b2CircleShape*>(f->GetShape())->m_p, b2Vec2(1, 0));
        } else {
            // The 10 pixel box reaches 0.5 to each side of its centre, and the shift of (1, 0)
            // moves its x range from -0.5..0.5 to 0.5..1.5.
            EXPECT_TRUE(sameSet(verticesOf(f), {{0.5f, -0.5f}, {1.5f, -0.5f}, {1.5f, 0.5f}, {0.5f, 0.5f}}));
        }
        EXPECT_EQ(fixtureData(f)->actor, a.get());
    }
    EXPECT_EQ(n, 2);
    const auto* original = static_cast<const b2PolygonShape*>(shared.get());
    EXPECT_FLOAT_EQ(original->m_centroid.x, 0) << "the shared definitions stay as they are";
    // The body remembers the frame's origin negated and in physics units: (10, 10) becomes (-1,
    // -1). This is not the shift of (1, 0) given to the shapes.
    EXPECT_EQ(PhysicsBody(a->body).data()->origin, b2Vec2(-1, -1));
    step();
    EXPECT_EQ(a->contactCount, 2) << "both new fixtures meet b again";
}

// ---- values the library must not see ----

TEST_F(Body, BadValuesAreTracedAndSkipped) {
    // All cases share this actor, so each refused call must leave it fit for the next one. The
    // checks after the loop would show a bad value that slipped through in any of them.
    ActorPtr a = box(1, 3, 0, 0);
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"a NaN velocity", [&] { a->setXVelocity(NaN); }},
        {"an infinite angle", [&] { a->setAngle(Inf); }},
        {"an infinite push", [&] { a->push(1, 0, Inf); }},
        {"a NaN torque", [&] { a->applyTorque(NaN); }},
        {"a negative damping", [&] { a->setLinearDamping(-1); }},
        {"a NaN mass", [&] { a->setMass(NaN); }},
        {"an inertia below the centre's share", [&] {
             // With mass 1 and the centre at (1, 1), the centre's share of the inertia is 1 * (1 +
             // 1) = 2. Box2D subtracts that share and needs a positive rest, which 0.001 cannot
             // give. Rotation is enabled first because a body of fixed rotation skips that sum.
             a->enableRotation();
             a->setMass(1);
             a->md.center.Set(1, 1);
             a->setAngularMass(0.001);
         }},
        {"a polygon of two distinct points", [&] { a->addPolygonalShape({{0, 0}, {1, 1}, {0, 0}}); }},
        {"a polygon on one line", [&] { a->addPolygonalShape({{0, 0}, {1, 1}, {2, 2}}); }},
        {"a rectangle without width", [&] { a->addRectangularShape(0, 0, 0, 10); }},
        {"a circle of radius 0", [&] { a->addCircularShape(0, 0, 0); }},
        {"a circle at NaN", [&] { a->addCircularShape(NaN, 0, 3); }},
        {"a scale of 0", [&] { a->scaleBody(0, 1); }},
        {"a second body", [&] {
             Actor::ShapeArg again;
             again.shapes = {Actor::createBox(8, 8)};
             a->initBody(3, false, false, false, false, again);
         }},
        {"a NaN scale", [&] { a->scaleBody(NaN, 1); }},
    };
    const b2Vec2 velocity = a->body->GetLinearVelocity();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new recorder for each case lets the count below mean one line per refused call, with
        // nothing left over from the case before.
        testsupport::TraceRecorder trace;
        int before = 0, after = 0;
        for (const b2Fixture* f = a->body->GetFixtureList(); f; f = f->GetNext()) ++before;
        c.call();
        for (const b2Fixture* f = a->body->GetFixtureList(); f; f = f->GetNext()) ++after;
        ASSERT_EQ(trace.lines.size(), 1u);
        EXPECT_NE(trace.lines[0].find("actor 1"), std::string::npos) << trace.lines[0];
        EXPECT_EQ(before, after);
    }
    EXPECT_EQ(a->body->GetLinearVelocity(), velocity);
    EXPECT_EQ(a->bodyScale.x, 1);
    step(5);  // the world still steps
    EXPECT_TRUE(std::isfinite(a->body->GetPosition().x));

    // Simple actors refuse non-finite values too.
    ActorPtr simple = bareActor(2, 3, 0, 0, 32, 32, 1);
    testsupport::TraceRecorder trace;
    simple->setYVelocity(Inf);
    EXPECT_EQ(simple->ySpeed, 0);
    EXPECT_EQ(trace.lines.size(), 1u);
}

// The engine exists but initPhysics was not called, so there is no world to make a body in. The
// actor stays in normal physics with a null body, and the later calls must cope with that.
TEST(BodyWithoutWorld, InitBodyWithoutAPhysicsWorldIsTraced) {
    testsupport::BareEngine bare;
    auto a = std::make_shared<Actor>();
    a->engine = bare.engine.get();
    a->ID = 7;
    testsupport::TraceRecorder trace;
    Actor::ShapeArg s;
    s.shapes = {Actor::createBox(10, 10)};
    a->initBody(3, false, false, false, false, s);
    EXPECT_EQ(a->body, nullptr);
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_NE(trace.lines[0].find("actor 7"), std::string::npos);
    // A normal-physics actor without a body answers as an empty one.
    a->setXVelocity(3);
    a->push(1, 0, 1);
    EXPECT_EQ(a->getXVelocity(), 0);
    EXPECT_EQ(a->getMass(), 0);
}

}  // namespace
