// `PhysicsWorld`: the engine's Box2D world, and the shape checks that guard the library's asserts.
// Sections: shape checks · construction · objects · recycling · screen bounds · sliding motors · the step
#include "com/quorbel/models/physics/PhysicsWorld.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/physics/FixtureData.h"
#include "com/quorbel/models/physics/PhysicsBody.h"
#include "com/quorbel/models/physics/PhysicsRefusals.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace com::quorbel::models::physics {

// --- shape checks ---

namespace {

// The library's own do-nothing listener and filter, put back when the wrapper goes.
b2ContactListener& plainListener() {
    // Static, because the b2World keeps a bare pointer to it after the wrapper is gone.
    static b2ContactListener listener;
    return listener;
}
b2ContactFilter& plainFilter() {
    static b2ContactFilter filter;
    return filter;
}

// Coordinates beyond this many physics units overflow the library's single-precision sums.
constexpr double MAX_COORDINATE = 1e6;
// Below this the library's centroid and mass computations assert (their epsilon, with a margin).
constexpr double MIN_AREA = 100 * b2_epsilon;

bool usable(const b2Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::abs(v.x) <= MAX_COORDINATE &&
           std::abs(v.y) <= MAX_COORDINATE;
}

// The points welded as the library welds them, then their convex hull's area (monotone chain,
// collinear points dropped). Empty `why` when the library's Set takes them.
std::string polygonProblem(const b2Vec2* points, std::int32_t count) {
    // Tested before the points are read, since the library asserts on the count and holds its
    // vertices in a fixed array.
    if (count < 3 || count > b2_maxPolygonVertices) {
        return "the polygon has " + std::to_string(count) + " points; it needs 3 to " +
               std::to_string(b2_maxPolygonVertices) + " (split larger ones)";
    }
    std::vector<b2Vec2> kept;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!usable(points[i])) return "point " + std::to_string(i) + " is not a finite number of reasonable size";
        // Both sides are squared, which avoids a root. With the library's default slop of 0.005, a
        // point nearer than 0.0025 to one already kept is dropped.
        const bool unique = std::none_of(kept.begin(), kept.end(), [&](const b2Vec2& k) {
            return b2DistanceSquared(k, points[i]) < (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
        });
        if (unique) kept.push_back(points[i]);
    }
    if (kept.size() < 3) return "the polygon has " + std::to_string(kept.size()) + " distinct points; it needs 3";
    // The chain needs its points from left to right, with equal x ordered by y.
    std::sort(kept.begin(), kept.end(), [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Twice the signed area of the triangle o, a, b, positive for a left turn: (0,0), (1,0), (1,1)
    // gives 1. The work is in double because float products would blur thin shapes.
    const auto cross = [](const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
        return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
               (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
    };
    // Room for both chains: the lower adds at most one entry per point and the upper one fewer.
    std::vector<b2Vec2> hull(2 * kept.size());
    std::size_t k = 0;
    // The lower chain, left to right. A last point that makes a right turn or lies on the line is
    // popped before the next is added.
    for (std::size_t i = 0; i < kept.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], kept[i]) <= 0) --k;
        hull[k++] = kept[i];
    }
    // The upper chain, right to left, starting from the point before the rightmost. The limit t
    // keeps the pops from reaching into the finished lower chain.
    for (std::size_t i = kept.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], kept[i - 1]) <= 0) --k;
        hull[k++] = kept[i - 1];
    }
    // The walk ends where it began, so the last entry repeats the first and is not counted. For
    // (0,0), (1,0), (2,0) the middle point is popped both ways, k ends at 3 and n is 2.
    const std::size_t n = k > 0 ? k - 1 : 0;
    if (n < 3) return "the polygon's points lie on one line: it has no area";
    double twice = 0;
    // A fan of triangles from hull[0]; the first and last terms are zero. A unit square adds 1 and
    // 1, so twice is 2 and the area 1.
    for (std::size_t i = 0; i < n; ++i) twice += cross(hull[0], hull[i], hull[(i + 1) % n]);
    if (0.5 * twice < MIN_AREA) return "the polygon's area " + std::to_string(0.5 * twice) + " is too small";
    return {};
}

}  // namespace

// Returns an empty string when the shape may be used, otherwise words that createFixture puts in
// its trace. It changes nothing in the shape.
std::string shapeProblem(const b2Shape& shape) {
    switch (shape.GetType()) {
        case b2Shape::e_circle: {
            const auto& c = static_cast<const b2CircleShape&>(shape);
            // Only the upper size of the radius is limited here; zero and negative radii get their
            // own message below.
            if (!usable(c.m_p) || !std::isfinite(c.m_radius) || c.m_radius > MAX_COORDINATE) {
                return "the circle holds a value that is not a finite number of reasonable size";
            }
            if (!(c.m_radius > 0)) return "the circle's radius " + std::to_string(c.m_radius) + " is not above 0";
            return {};
        }
        case b2Shape::e_polygon: {
            // A polygon shape that was never set has a count of 0 and is refused here by its
            // count.
            const auto& p = static_cast<const b2PolygonShape&>(shape);
            return polygonProblem(p.m_vertices, p.m_count);
        }
        case b2Shape::e_edge: {
            const auto& e = static_cast<const b2EdgeShape&>(shape);
            // The outer two are the neighbouring vertices the library uses for smooth collision,
            // so they are checked with the ends.
            if (!usable(e.m_vertex0) || !usable(e.m_vertex1) || !usable(e.m_vertex2) || !usable(e.m_vertex3)) {
                return "the edge holds a value that is not a finite number of reasonable size";
            }
            // Ends exactly one slop apart are refused too, because the comparison includes
            // equality.
            if (b2DistanceSquared(e.m_vertex1, e.m_vertex2) <= b2_linearSlop * b2_linearSlop) {
                return "the edge's two ends are one point";
            }
            return {};
        }
        case b2Shape::e_chain: {
            const auto& c = static_cast<const b2ChainShape&>(shape);
            if (c.m_count < 2 || !c.m_vertices) return "the chain has fewer than 2 points";
            for (std::int32_t i = 0; i < c.m_count; ++i) {
                if (!usable(c.m_vertices[i])) return "chain point " + std::to_string(i) + " is not a finite number";
            }
            return {};
        }
        default:
            return "the shape is of no kind the library knows";
    }
}

// On refusal the shape keeps its former contents and `why` says what is wrong; on success `why` is
// emptied. Set is reached only with points that passed, since it asserts on bad ones.
bool setPolygon(b2PolygonShape& shape, const b2Vec2* points, std::int32_t count, std::string& why) {
    why = points ? polygonProblem(points, count) : std::string("the polygon has no points");
    if (!why.empty()) return false;
    shape.Set(points, count);
    return true;
}

// --- construction ---

PhysicsWorld::PhysicsWorld(b2World& world) : world(world) {
    // The library keeps bare pointers to these members, so the wrapper has to stay at its address
    // until the destructor takes them out again.
    world.SetContactListener(&contactListener);
    world.SetContactFilter(&contactFilter);
    world.SetDestructionListener(&destructionListener);
    b2BodyDef def;
    def.type = b2_staticBody;
    // Made directly in the library, so it carries no record. The walks and the body count leave it
    // out by comparing against this pointer.
    ground = world.CreateBody(&def);
}

PhysicsWorld::~PhysicsWorld() {
    // The b2World is only referenced and can live on, so the records are freed here and the
    // pointers cleared; a later lookup then finds null instead of freed memory. jointGone is not
    // called on this path.
    for (b2Joint* j = world.GetJointList(); j; j = j->GetNext()) {
        delete jointData(j);
        j->GetUserData().pointer = 0;
    }
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            delete fixtureData(f);
            f->GetUserData().pointer = 0;
        }
        delete bodyData(b);
        b->GetUserData().pointer = 0;
    }
    // The listeners are members about to be destroyed, so the world must stop pointing at them.
    // The library accepts a null destruction listener.
    world.SetContactListener(&plainListener());
    world.SetContactFilter(&plainFilter());
    world.SetDestructionListener(nullptr);
}

// --- objects ---

b2Body* PhysicsWorld::createBody(const BodyDef& def, Actor* actor) {
    const b2BodyDef& d = def.def;
    if (world.IsLocked()) {
        detail::traceLocked("createBody", detail::nameOf(actor));
        return nullptr;
    }
    // The library's body constructor asserts on values that are not finite, so they are turned
    // away with a trace first.
    if (!detail::finite({d.position.x, d.position.y, d.angle, d.linearVelocity.x, d.linearVelocity.y, d.angularVelocity,
                 d.linearDamping, d.angularDamping, d.gravityScale})) {
        detail::traceNonFinite("createBody", detail::nameOf(actor));
        return nullptr;
    }
    if (d.linearDamping < 0 || d.angularDamping < 0) {
        TRACE("Physics: createBody of " + detail::nameOf(actor) + " refused: a damping is negative");
        return nullptr;
    }
    // Allocated after the last refusal, so no early return leaves a record without an owner.
    auto* data = new BodyData();
    data->actor = actor;
    data->groupID = def.groupID;
    // A copy, so the caller's definition keeps its own user data and can serve for several bodies,
    // each with its own record.
    b2BodyDef copy = d;
    copy.userData.pointer = reinterpret_cast<std::uintptr_t>(data);
    b2Body* body = world.CreateBody(&copy);
    // Comes after the record is attached, since setIgnoreGravity does nothing without one.
    // Otherwise the definition's gravity scale stands.
    if (def.ignoreGravity) PhysicsBody(body).setIgnoreGravity(true);
    return body;
}

b2Fixture* PhysicsWorld::createFixture(b2Body* body, const FixtureDef& def, Actor* actor) {
    if (!body) return nullptr;
    const b2FixtureDef& d = def.def;
    // Without an actor given, the fixture takes its body's. If that is null too, the contact
    // listener keeps keys for its contacts but calls no hook.
    if (!actor) {
        if (const BodyData* owner = bodyData(body)) actor = owner->actor;
    }
    if (world.IsLocked()) {
        detail::traceLocked("createFixture", detail::nameOf(actor));
        return nullptr;
    }
    if (!d.shape) {
        TRACE("Physics: createFixture of " + detail::nameOf(actor) + " refused: the fixture has no shape");
        return nullptr;
    }
    if (const std::string why = shapeProblem(*d.shape); !why.empty()) {
        TRACE("Physics: createFixture of " + detail::nameOf(actor) + " refused: " + why);
        return nullptr;
    }
    if (!detail::finite({d.friction, d.restitution, d.density})) {
        detail::traceNonFinite("createFixture", detail::nameOf(actor));
        return nullptr;
    }
    // Zero is allowed: such a fixture adds no mass.
    if (d.density < 0) {
        TRACE("Physics: createFixture of " + detail::nameOf(actor) + " refused: density " + std::to_string(d.density) +
              " is negative");
        return nullptr;
    }
    auto* data = new FixtureData{actor, def.groupID};
    b2FixtureDef copy = d;
    copy.userData.pointer = reinterpret_cast<std::uintptr_t>(data);
    // The library clones the shape, so the caller's may go after this call. A density above 0 also
    // makes the body compute its mass again.
    return body->CreateFixture(&copy);
}

b2Joint* PhysicsWorld::createJoint(const b2JointDef& def, const JointData& record) {
    const std::string who = "joint " + std::to_string(record.ID);
    if (world.IsLocked()) {
        detail::traceLocked("createJoint", who);
        return nullptr;
    }
    if (!def.bodyA || !def.bodyB) {
        TRACE("Physics: createJoint of " + who + " refused: it needs two bodies");
        return nullptr;
    }
    // The library asserts that a joint's two bodies differ.
    if (def.bodyA == def.bodyB) {
        TRACE("Physics: createJoint of " + who + " refused: its two bodies are one");
        return nullptr;
    }
    if (!detail::finite({record.motor.motorSpeed, record.motor.maxMotorForce})) {
        detail::traceNonFinite("createJoint", who);
        return nullptr;
    }
    b2Joint* joint = world.CreateJoint(&def);
    // The joint gets its own heap copy of the record, so the caller's can be a temporary. It is
    // freed in destroyJoint, by the destruction listener or in the destructor.
    if (joint) joint->GetUserData().pointer = reinterpret_cast<std::uintptr_t>(new JointData(record));
    return joint;
}

void PhysicsWorld::destroyBody(b2Body* body) {
    if (!body) return;
    if (world.IsLocked()) {
        detail::traceLocked("destroyBody", detail::nameOf(body));
        return;
    }
    BodyData* data = bodyData(body);
    // Cleared so that later comparisons do not use the address of a destroyed body.
    if (body == ground) ground = nullptr;
    // Joints and fixtures are reported to the destruction listener, which frees their records, and
    // touching contacts end during this call. The body's record is deleted afterwards, so hooks
    // that run meanwhile can still read it.
    world.DestroyBody(body);
    delete data;
}

void PhysicsWorld::destroyFixture(b2Fixture* fixture) {
    if (!fixture) return;
    if (world.IsLocked()) {
        detail::traceLocked("destroyFixture", detail::nameOf(fixture->GetBody()));
        return;
    }
    // The library reports only the fixtures that go with a body: this one is freed here.
    FixtureData* data = fixtureData(fixture);
    // Touching contacts end inside this call and the listener looks up the actor through the
    // record, so the record is deleted only afterwards.
    fixture->GetBody()->DestroyFixture(fixture);
    delete data;
}

void PhysicsWorld::destroyJoint(b2Joint* joint) {
    if (!joint) return;
    if (world.IsLocked()) {
        const JointData* data = jointData(joint);
        detail::traceLocked("destroyJoint", "joint " + std::to_string(data ? data->ID : -1));
        return;
    }
    // The library reports only the joints that go with a body: this one is freed here.
    JointData* data = jointData(joint);
    // Called while joint and record both still exist, as SayGoodbye does for a joint that goes
    // with its body.
    if (data && destructionListener.jointGone) destructionListener.jointGone(joint, *data);
    world.DestroyJoint(joint);
    delete data;
}

// --- recycling ---

void PhysicsWorld::recycleBody(b2Body* body) {
    BodyData* data = bodyData(body);
    if (!data) return;
    if (world.IsLocked()) {
        detail::traceLocked("recycleBody", detail::nameOf(body));
        return;
    }
    // Set before the body is disabled, so hooks run by its ending contacts already see it as
    // recycled.
    data->recycled = true;
    // In this order: ending the body's contacts wakes it.
    body->SetEnabled(false);
    body->SetAwake(false);
}

void PhysicsWorld::reviveBody(b2Body* body) {
    BodyData* data = bodyData(body);
    if (!data) return;
    if (world.IsLocked()) {
        detail::traceLocked("reviveBody", detail::nameOf(body));
        return;
    }
    data->recycled = false;
    body->SetEnabled(true);
    // A body paused before it was recycled stays asleep, and its saved velocities wait in the
    // record for setPaused(false).
    if (!(data->flags & e_pausedFlag)) body->SetAwake(true);
}

void PhysicsWorld::forEachBody(const std::function<void(b2Body*)>& fn) {
    for (b2Body* b = world.GetBodyList(); b;) {
        // Read first: the call may destroy the body.
        b2Body* next = b->GetNext();
        const BodyData* data = bodyData(b);
        // The call may destroy the body it is given but not the following one, whose pointer is
        // already held. Bodies it creates go to the head of the list and are not visited in this
        // walk.
        if (b != ground && !(data && data->recycled)) fn(b);
        b = next;
    }
}

// Leaves out what forEachBody leaves out, but counts bodies that the screen bounds have disabled.
// It walks the list on each call.
std::size_t PhysicsWorld::getBodyCount() const {
    std::size_t n = 0;
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        const BodyData* data = bodyData(b);
        if (b != ground && !(data && data->recycled)) ++n;
    }
    return n;
}

// --- screen bounds ---

void PhysicsWorld::setScreenBounds(const b2AABB& bounds) {
    // Equal corners pass, so a box without width or height is accepted; infinite bounds are not.
    if (!detail::finite({bounds.lowerBound.x, bounds.lowerBound.y, bounds.upperBound.x, bounds.upperBound.y}) ||
        bounds.lowerBound.x > bounds.upperBound.x || bounds.lowerBound.y > bounds.upperBound.y) {
        TRACE("Physics: setScreenBounds refused: (" + std::to_string(bounds.lowerBound.x) + ", " +
              std::to_string(bounds.lowerBound.y) + ") to (" + std::to_string(bounds.upperBound.x) + ", " +
              std::to_string(bounds.upperBound.y) + ") is not a box; the last bounds stay");
        return;
    }
    screenBounds = bounds;
}

// The first corner has to be the lower one: (10, 0) to (0, 5) is refused because 10 is above 0,
// not swapped.
void PhysicsWorld::setScreenBounds(double x1, double y1, double x2, double y2) {
    b2AABB box;
    box.lowerBound.Set(static_cast<float>(x1), static_cast<float>(y1));
    box.upperBound.Set(static_cast<float>(x2), static_cast<float>(y2));
    setScreenBounds(box);
}

void PhysicsWorld::applyScreenBounds() {
    // Until bounds have been set, no body is switched on or off here.
    if (!screenBounds || world.IsLocked()) return;
    const b2Vec2 lower = screenBounds->lowerBound;
    const b2Vec2 upper = screenBounds->upperBound;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        BodyData* data = bodyData(b);
        if (b == ground || !data || data->recycled) continue;
        const bool alwaysActive = (data->flags & e_alwaysActiveFlag) != 0;
        const bool paused = (data->flags & e_pausedFlag) != 0;
        // The extent is an upright box and ignores the body's angle. Position (100, 50), origin
        // (-10, -10) and size (20, 20) give near (90, 40) and far (110, 60).
        const b2Vec2 near = b->GetPosition() + data->origin;
        const b2Vec2 far = near + data->size;
        // Applies to a body disabled for other reasons as well: one turned off through
        // setActive(false) is enabled again once it overlaps the bounds, unless it is marked
        // always active.
        if (!b->IsEnabled() && !alwaysActive) {
            const bool overlaps = lower.x <= far.x && near.x <= upper.x && lower.y <= far.y && near.y <= upper.y;
            if (overlaps) {
                b->SetEnabled(true);
                // A paused body comes back as it left: asleep.
                if (!paused) b->SetAwake(true);
            }
        }
        // Sleeping, paused and static bodies are not switched off when outside. A body enabled
        // just above goes through this test as well.
        if (!b->IsAwake() || !b->IsEnabled() || paused || b->GetType() == b2_staticBody) continue;
        if (!alwaysActive) {
            // The exact opposite of the overlap test, so a body on the border is not switched back
            // and forth: with lower.x 0 and far.x 0 it overlaps and is not outside.
            const bool outside = far.x < lower.x || far.y < lower.y || near.x > upper.x || near.y > upper.y;
            if (outside) {
                // In this order: ending the body's contacts wakes it.
                b->SetEnabled(false);
                b->SetAwake(false);
            }
        }
    }
}

// --- sliding motors ---

void PhysicsWorld::applySlidingMotors() {
    for (b2Joint* j = world.GetJointList(); j; j = j->GetNext()) {
        const JointData* data = jointData(j);
        // Only wheel joints are driven here, as the axis is read from b2WheelJoint.
        if (!data || !data->motor.enabled || j->GetType() != e_wheelJoint) continue;
        b2Body* a = j->GetBodyA();
        b2Body* b = j->GetBodyB();
        if (!a->IsEnabled() || !b->IsEnabled()) continue;
        // A paused body stands as if immovable.
        auto inverseMass = [](const b2Body* body) {
            const BodyData* d = bodyData(body);
            if (d && (d->flags & e_pausedFlag)) return 0.0f;
            return body->GetType() == b2_dynamicBody && body->GetMass() > 0 ? 1.0f / body->GetMass() : 0.0f;
        };
        const float invA = inverseMass(a);
        const float invB = inverseMass(b);
        // Neither side can move, and the division below would be by zero.
        if (invA + invB <= 0) continue;
        // The definition's axis is kept as given, not made a unit vector.
        b2Vec2 axis = a->GetWorldVector(static_cast<b2WheelJoint*>(j)->GetLocalAxisA());
        // Normalize returns the former length, so (0, 3) becomes (0, 1) with 3 returned; an axis
        // of almost no length gives no direction and is skipped.
        if (axis.Normalize() < b2_epsilon) continue;
        const float speed = b2Dot(b->GetLinearVelocity() - a->GetLinearVelocity(), axis);
        const float cap = data->motor.maxMotorForce * TIME_STEP;
        // The impulse that would reach the motor speed in one go, held within the cap. Two masses
        // of 2 give inverses adding to 1; with motor speed 10 and speed 4 the impulse is 6, and a
        // cap of 5 cuts it to 5, which brings the speed to 9.
        const float impulse = std::clamp((data->motor.motorSpeed - speed) / (invA + invB), -cap, cap);
        // Applying even a zero impulse would wake sleeping bodies, so a joint already at its speed
        // is left alone.
        if (impulse == 0) continue;
        // Equal and opposite impulses keep the pair's momentum. A side with inverse mass 0 gets
        // none, so a paused body is not woken here.
        if (invA > 0) a->ApplyLinearImpulseToCenter(-impulse * axis, true);
        if (invB > 0) b->ApplyLinearImpulseToCenter(impulse * axis, true);
    }
}

// --- the step ---

void PhysicsWorld::step(std::int32_t velocityIterations, std::int32_t positionIterations) {
    // Reached when a contact hook calls back into step, since hooks run while the world is locked.
    if (world.IsLocked()) {
        TRACE("Physics: step refused: the world is already in its step");
        return;
    }
    // Bounds come before motors, so a joint whose body has just been disabled gets no impulse and
    // one whose bodies are enabled again is driven in this same step.
    applyScreenBounds();
    applySlidingMotors();
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        // Taken afresh before each step, so a paused body moved by setTransform between steps
        // keeps its new place.
        if (BodyData* data = bodyData(b); data && (data->flags & e_pausedFlag)) data->pausedTransform = b->GetTransform();
    }
    world.Step(TIME_STEP, velocityIterations, positionIterations);
    // The library wakes a paused body that something touches or pulls: it goes back, asleep.
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        BodyData* data = bodyData(b);
        if (!data || !(data->flags & e_pausedFlag) || !b->IsAwake()) continue;
        // Allowed here because the world is unlocked again after Step. The angle is worked out
        // from the rotation and so lies between minus and plus pi.
        b->SetTransform(data->pausedTransform.p, data->pausedTransform.q.GetAngle());
        // Also clears the velocities and forces the step gave the body; those saved in the record
        // are not touched.
        b->SetAwake(false);
    }
}

}  // namespace com::quorbel::models::physics
