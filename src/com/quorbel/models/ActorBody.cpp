// The actor's Box2D body: making it, its shapes and scaling, mass, forces and impulses.
// Contents: helpers; body creation; velocity and angle; forces; properties and mass; shapes and
// fixtures; scaling; shape comparison and the fixture rebuild; registration by name.
//
// Every operation tests only whether `physicsMode` is 0: then it acts on the body, else on the
// actor's own speed and angle fields. Values are checked before the library sees them: its
// assertions would end the program.
#include "com/quorbel/models/Actor.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/physics/BodyData.h"
#include "com/quorbel/models/physics/BodyDef.h"
#include "com/quorbel/models/physics/FixtureData.h"
#include "com/quorbel/models/physics/FixtureDef.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "com/quorbel/models/physics/PhysicsBody.h"
#include "com/quorbel/utils/Utils.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace com::quorbel::models {

using physics::PhysicsBody;

namespace {

// Takes the actor's own engine first and the global one when it has none. The result is null when
// there is no engine or the engine has no physics world, so callers test it before use.
physics::PhysicsWorld* worldOf(const Actor& actor) {
    Engine* e = actor.engine ? actor.engine : Engine::get();
    return e && e->physics ? e->physics.get() : nullptr;
}

std::string who(const Actor& actor) { return "actor " + std::to_string(actor.ID); }

// A trace naming the actor and the operation when a value is not finite.
bool refused(const Actor& actor, const char* operation, std::initializer_list<double> values) {
    // One bad value is enough to refuse the whole operation, so callers pass their arguments
    // together and leave before they change anything. NaN and both infinities are caught here.
    for (double v : values) {
        if (!std::isfinite(v)) {
            TRACE(std::string(operation) + " of " + who(actor) + " refused: a value is not a finite number");
            return true;
        }
    }
    return false;
}

// Box2D locks its world during a step, and its structural calls assert while the lock is held. An
// actor without a body gives false, so a caller that goes on to use the body has to test for it
// separately.
bool worldLocked(const Actor& actor, const char* operation) {
    if (!actor.body || !actor.body->GetWorld()->IsLocked()) return false;
    TRACE(std::string(operation) + " of " + who(actor) +
          " refused: the world is in its step (make the change from a step listener instead)");
    return true;
}

// Only the pointer to the shape is stored, so the shape must outlive the createFixture call that
// takes this definition. Restitution is fixed at 0; friction and density narrow from double to
// float.
physics::FixtureDef makeFixtureDef(const b2Shape* shape, double friction, double density, bool sensor,
                                   std::int32_t groupID) {
    physics::FixtureDef fd;
    fd.def.shape = shape;
    fd.def.friction = static_cast<float>(friction);
    fd.def.density = static_cast<float>(density);
    fd.def.restitution = 0;
    fd.def.isSensor = sensor;
    fd.groupID = groupID;
    return fd;
}

// Null stands for three cases: the list gives no array, the index is past its end, or the element
// is not a fixture definition. Callers need just one test on the result.
std::shared_ptr<physics::FixtureDef> defAt(const Actor::Dyn& list, std::size_t i) {
    const auto items = list.getArray();
    return items && i < items->size() ? (*items)[i].getObjectAs<physics::FixtureDef>() : nullptr;
}

std::size_t lengthOf(const Actor::Dyn& list) {
    const auto items = list.getArray();
    return items ? items->size() : 0;
}

// Exact comparison of two shapes as the shape decisions need it.
bool sameShape(const b2Shape* a, const b2Shape* b) {
    // A null on either side counts as different, even when both are null.
    if (!a || !b || a->GetType() != b->GetType()) return false;
    if (a->GetType() == b2Shape::e_polygon) {
        const auto& p = static_cast<const b2PolygonShape&>(*a);
        const auto& q = static_cast<const b2PolygonShape&>(*b);
        // Vertices are compared in stored order with exact float equality. The same outline begun
        // at another vertex therefore counts as different, as does one that moved by a rounding
        // error.
        if (p.m_count != q.m_count) return false;
        for (std::int32_t i = 0; i < p.m_count; ++i) {
            if (p.m_vertices[i].x != q.m_vertices[i].x || p.m_vertices[i].y != q.m_vertices[i].y) return false;
        }
        return true;
    }
    if (a->GetType() == b2Shape::e_circle) {
        const auto& p = static_cast<const b2CircleShape&>(*a);
        const auto& q = static_cast<const b2CircleShape&>(*b);
        return p.m_radius == q.m_radius && p.m_p.x == q.m_p.x && p.m_p.y == q.m_p.y;
    }
    // Reached by two shapes of one type that is neither polygon nor circle, such as two edges.
    // They count as the same without a look at their points.
    return true;
}

}  // namespace

// ---- body creation ----

void Actor::initBody(std::int32_t group, bool isSensor, bool isStationary, bool isKinematic, bool canRotate,
                     const ShapeArg& shape) {
    // A second call is refused so that the first body is never replaced while the world still
    // holds it. When both reasons apply, the trace names the existing body.
    physics::PhysicsWorld* world = worldOf(*this);
    if (!world || body) {
        TRACE("initBody of " + who(*this) + " refused: " +
              (body ? "it has a body already" : "the engine has no physics world (initPhysics makes it)"));
        return;
    }
    auto def = std::make_shared<physics::BodyDef>();
    def->groupID = group;
    // The display position is in pixels and Box2D works in its own length unit, so both
    // coordinates are converted. The angle starts at 0 whatever the actor's own angle is.
    def->def.position.Set(static_cast<float>(Engine::toPhysicalUnits(DisplayObject::getX())),
                          static_cast<float>(Engine::toPhysicalUnits(DisplayObject::getY())));
    def->def.angle = 0;
    def->def.fixedRotation = !canRotate;
    def->def.allowSleep = false;
    // Stationary wins over kinematic: with both flags set the body is static. With neither it is
    // dynamic.
    def->def.type = isStationary ? b2_staticBody : isKinematic ? b2_kinematicBody : b2_dynamicBody;
    bodyDef = def;
    body = world->createBody(*def, this);
    if (!body) return;
    // A list makes one fixture per non-null piece under TERRAIN_ID and ignores isSensor. A single
    // shape gets INHERIT_ID and honours isSensor. An empty argument leaves a body without
    // fixtures, which is allowed.
    if (shape.isList) {
        // The pieces of a list are terrain, always solid.
        for (const auto& piece : shape.shapes) {
            if (!piece) continue;
            world->createFixture(body, makeFixtureDef(piece.get(), 1.0, 0.1, false, GameModel::TERRAIN_ID), this);
        }
    } else if (!shape.shapes.empty() && shape.shapes.front()) {
        world->createFixture(body, makeFixtureDef(shape.shapes.front().get(), 1.0, 0.1, isSensor,
                                                  GameModel::INHERIT_ID),
                             this);
    }
}

void Actor::initFromBody(const std::shared_ptr<physics::BodyDef>& def) {
    physics::PhysicsWorld* world = worldOf(*this);
    if (!def || !world || body) {
        TRACE("initFromBody of " + who(*this) + " refused: " +
              (!def    ? "the body definition is null"
               : body  ? "it has a body already"
                       : "the engine has no physics world (initPhysics makes it)"));
        return;
    }
    // The caller's definition is changed in place and then kept by shared pointer, not copied.
    // Anyone else who holds the same definition sees allowSleep turned off.
    def->def.allowSleep = false;
    bodyDef = def;
    body = world->createBody(*def, this);
    // The construction sets `md` from the definition; the mass calls and the rebuild use it.
    ownMassData = body != nullptr;
}

// ---- velocity and angle ----

double Actor::getXVelocity() {
    if (physicsMode == 0) return body ? body->GetLinearVelocity().x : 0;
    return xSpeed;
}

double Actor::getYVelocity() {
    if (physicsMode == 0) return body ? body->GetLinearVelocity().y : 0;
    return ySpeed;
}

void Actor::setXVelocity(double v) {
    if (refused(*this, "setXVelocity", {v})) return;
    if (physicsMode == 0) {
        if (!body) return;
        // Box2D sets both velocity components at once, so the other one is read back from the body
        // and passed through unchanged.
        PhysicsBody(body).setLinearVelocity(v, body->GetLinearVelocity().y);
        // Box2D's own velocity setter wakes a body only for a nonzero velocity. The explicit call
        // covers a velocity of 0 too.
        body->SetAwake(true);
    } else {
        xSpeed = v;
    }
}

void Actor::setYVelocity(double v) {
    if (refused(*this, "setYVelocity", {v})) return;
    if (physicsMode == 0) {
        if (!body) return;
        PhysicsBody(body).setLinearVelocity(body->GetLinearVelocity().x, v);
        body->SetAwake(true);
    } else {
        ySpeed = v;
    }
}

// The angle is in degrees. With angle 90 and speed 10 the x part is about 0 and the y part 10. The
// two setters check their values separately, and a NaN in either argument makes both refuse.
void Actor::setVelocity(double angle, double speed) {
    setXVelocity(speed * std::cos(angle * utils::Utils::RAD));
    setYVelocity(speed * std::sin(angle * utils::Utils::RAD));
}

void Actor::accelerateX(double dv) { setXVelocity(getXVelocity() + dv); }
void Actor::accelerateY(double dv) { setYVelocity(getYVelocity() + dv); }

// Adds a vector to the present velocity where setVelocity replaces it. From velocity (1, 2), angle
// 0 and speed 3 give (4, 2).
void Actor::accelerate(double angle, double speed) {
    setXVelocity(getXVelocity() + speed * std::cos(angle * utils::Utils::RAD));
    setYVelocity(getYVelocity() + speed * std::sin(angle * utils::Utils::RAD));
}

// Radians in both modes. The simple mode keeps realAngle in degrees, so it is converted here,
// while getAngleInDegrees converts on the body's side instead.
double Actor::getAngle() {
    if (physicsMode == 0) return body ? body->GetAngle() : 0;
    return realAngle * utils::Utils::RAD;
}

double Actor::getAngleInDegrees() {
    if (physicsMode == 0) return body ? body->GetAngle() * utils::Utils::DEG : 0;
    return realAngle;
}

void Actor::setAngle(double angle, bool inRadians) {
    if (refused(*this, "setAngle", {angle})) return;
    if (physicsMode == 0) {
        if (body) {
            // Box2D sets position and angle in a single call, so the present position is handed
            // back to keep the body in place. An angle of 90 with inRadians false reaches it as
            // about 1.571.
            PhysicsBody(body).setTransform(body->GetPosition().x, body->GetPosition().y,
                                           inRadians ? angle : angle * utils::Utils::RAD);
        }
    } else {
        realAngle = inRadians ? angle * utils::Utils::DEG : angle;
    }
    updateMatrix = true;
}

// Adds to the present angle where setAngle replaces it. The sum is not wrapped, so repeated turns
// can take the angle past a full circle in either mode.
void Actor::rotate(double angle, bool inRadians) {
    if (refused(*this, "rotate", {angle})) return;
    if (physicsMode == 0) {
        if (body) {
            PhysicsBody(body).setTransform(body->GetPosition().x, body->GetPosition().y,
                                           body->GetAngle() + (inRadians ? angle : angle * utils::Utils::RAD));
        }
    } else {
        realAngle += inRadians ? angle * utils::Utils::DEG : angle;
    }
}

// Radians in both modes. The field rSpeed is kept in degrees, so 180 there is returned as about
// 3.142, and the two setters below convert the other way.
double Actor::getAngularVelocity() {
    if (physicsMode == 0) return body ? body->GetAngularVelocity() : 0;
    return rSpeed * utils::Utils::RAD;
}

void Actor::setAngularVelocity(double w) {
    if (refused(*this, "setAngularVelocity", {w})) return;
    if (physicsMode == 0) {
        if (!body) return;
        PhysicsBody(body).setAngularVelocity(w);
        body->SetAwake(true);
    } else {
        rSpeed = w * utils::Utils::DEG;
    }
}

void Actor::changeAngularVelocity(double dw) {
    if (refused(*this, "changeAngularVelocity", {dw})) return;
    if (physicsMode == 0) {
        if (!body) return;
        // The new total is formed in double and handed over as an absolute value. The simple mode
        // adds the converted change straight to rSpeed.
        PhysicsBody(body).setAngularVelocity(body->GetAngularVelocity() + dw);
        body->SetAwake(true);
    } else {
        rSpeed += dw * utils::Utils::DEG;
    }
}

// ---- forces ----

void Actor::push(double dirX, double dirY, double magnitude) {
    // The direction gives no strength, since it is normalized: (3, 4) with magnitude 10 becomes
    // (6, 8). Doubling both direction parts changes nothing.
    if (refused(*this, "push", {dirX, dirY, magnitude})) return;
    if (physicsMode == 0) {
        // A zero direction has no unit vector, so it ends here and no force is applied.
        if (!body || (dirX == 0 && dirY == 0)) return;
        // The member dummy is a scratch vector that push and applyImpulse both overwrite. Its
        // value means nothing once the call is over.
        dummy.Set(static_cast<float>(dirX), static_cast<float>(dirY));
        dummy.Normalize();
        dummy *= static_cast<float>(magnitude);
        // Force through the world centre of mass moves the body without turning it. Another point
        // of attack would add torque.
        const b2Vec2& centre = body->GetWorldCenter();
        PhysicsBody(body).applyForce(dummy.x, dummy.y, centre.x, centre.y);
    } else {
        dummy.Set(static_cast<float>(dirX), static_cast<float>(dirY));
        // Box2D leaves a zero vector as it is when normalizing, so a zero direction adds nothing
        // to the speeds here and needs no test of its own.
        dummy.Normalize();
        // In the simple mode a force is a direct change of speed, cut to a hundredth. Direction
        // (3, 4) with magnitude 10 adds 0.06 to xSpeed and 0.08 to ySpeed, once per call.
        accelerateX(magnitude * dummy.x * 0.01);
        accelerateY(magnitude * dummy.y * 0.01);
    }
}

// Turns an angle in degrees into a unit direction and leaves the checks to push. A NaN or infinite
// angle gives NaN parts, which push refuses.
void Actor::pushInDirection(double angle, double magnitude) {
    push(std::cos(angle * utils::Utils::RAD), std::sin(angle * utils::Utils::RAD), magnitude);
}

// Works like push, but changes the velocity at once instead of over the next step. A body of mass
// 2 given magnitude 10 gains speed 5.
void Actor::applyImpulse(double dirX, double dirY, double magnitude) {
    if (refused(*this, "applyImpulse", {dirX, dirY, magnitude})) return;
    if (physicsMode == 0) {
        if (!body || (dirX == 0 && dirY == 0)) return;
        dummy.Set(static_cast<float>(dirX), static_cast<float>(dirY));
        dummy.Normalize();
        dummy *= static_cast<float>(magnitude);
        const b2Vec2& centre = body->GetWorldCenter();
        PhysicsBody(body).applyLinearImpulse(dummy.x, dummy.y, centre.x, centre.y);
    } else {
        dummy.Set(static_cast<float>(dirX), static_cast<float>(dirY));
        dummy.Normalize();
        // No hundredth here, unlike push: direction (3, 4) with magnitude 10 adds 6 and 8 to the
        // speeds. Mass plays no part in the simple mode.
        accelerateX(magnitude * dummy.x);
        accelerateY(magnitude * dummy.y);
    }
}

void Actor::applyImpulseInDirection(double angle, double magnitude) {
    applyImpulse(std::cos(angle * utils::Utils::RAD), std::sin(angle * utils::Utils::RAD), magnitude);
}

void Actor::applyTorque(double torque) {
    if (refused(*this, "applyTorque", {torque})) return;
    if (physicsMode == 0) {
        if (!body) return;
        PhysicsBody(body).applyTorque(torque);
        // A torque has no effect on a sleeping Box2D body, so the body is kept awake for the next
        // step.
        body->SetAwake(true);
    } else if (!fixedRotation) {
        // Subtracted and not converted: the simple road's own rule.
        rSpeed -= torque;
    }
}

// ---- properties and mass ----

double Actor::getPhysicsWidth() { return cacheWidth / Engine::state().physicsScale; }
double Actor::getPhysicsHeight() { return cacheHeight / Engine::state().physicsScale; }

void Actor::enableRotation() {
    if (physicsMode == 0) {
        // Changing this flag makes Box2D clear the spin and recompute the mass data, so the change
        // is held off while the world is in its step.
        if (body && !worldLocked(*this, "enableRotation")) body->SetFixedRotation(false);
    } else {
        fixedRotation = false;
    }
}

void Actor::disableRotation() {
    if (physicsMode == 0) {
        if (body && !worldLocked(*this, "disableRotation")) body->SetFixedRotation(true);
    } else {
        fixedRotation = true;
    }
}

void Actor::setIgnoreGravity(bool flag) {
    // The field is written in both modes, but ignoresGravity reads it only in the simple one. With
    // a body in physics mode, the body's own state is the answer.
    ignoreGravity = flag;
    if (physicsMode == 0 && body) PhysicsBody(body).setIgnoreGravity(flag);
}

bool Actor::ignoresGravity() {
    if (physicsMode == 0) return body && PhysicsBody(body).isIgnoringGravity();
    return ignoreGravity;
}

double Actor::getFriction() {
    if (physicsMode != 0 || !body || !body->GetFixtureList()) return 0;
    // The newest fixture speaks for the whole body, because Box2D puts new fixtures at the head of
    // its list. A body with mixed frictions reports just that one. getBounciness works the same
    // way.
    return body->GetFixtureList()->GetFriction();
}

double Actor::getBounciness() {
    if (physicsMode != 0 || !body || !body->GetFixtureList()) return 0;
    return body->GetFixtureList()->GetRestitution();
}

void Actor::setFriction(double f) {
    if (physicsMode == 0 && body) PhysicsBody(body).setFriction(f);
}

void Actor::setBounciness(double b) {
    if (physicsMode == 0 && body) PhysicsBody(body).setBounciness(b);
}

double Actor::getMass() {
    if (physicsMode != 0 || !body) return 0;
    // Once md is in use it holds the mass as it was asked for, which can differ from what Box2D
    // applied: it replaces a mass of 0 or less with 1.
    return ownMassData ? md.mass : body->GetMass();
}

double Actor::getAngularMass() {
    if (physicsMode != 0 || !body) return 0;
    return ownMassData ? md.I : body->GetInertia();
}

bool Actor::applyMassData(const char* operation) {
    // The library asserts when the inertia about the centre would not stay above 0.
    const float mass = md.mass > 0 ? md.mass : 1.0f;
    // md.I is measured about the body's origin, and Box2D subtracts mass times squared centre
    // distance to move it to the centre. With I 2, mass 4 and centre (1, 0) that leaves -2 and is
    // refused; with centre (0.5, 0) it leaves 1 and passes. The negated comparison also catches
    // NaN. Fixed rotation skips the test because the library then ignores the inertia.
    if (md.I > 0 && !body->IsFixedRotation() && !(md.I - mass * b2Dot(md.center, md.center) > 0)) {
        TRACE(std::string(operation) + " of " + who(*this) + " refused: rotational inertia " + std::to_string(md.I) +
              " is too small for mass " + std::to_string(mass) + " around this centre");
        return false;
    }
    body->SetMassData(&md);
    return true;
}

void Actor::setMass(double m) {
    if (physicsMode != 0 || !body || refused(*this, "setMass", {m}) || worldLocked(*this, "setMass")) return;
    // SetMassData takes mass, inertia and centre together. The first change therefore reads the
    // body's present values, so that altering the mass keeps the other two.
    if (!ownMassData) body->GetMassData(&md);
    const b2MassData before = md;
    md.mass = static_cast<float>(m);
    // A refusal puts md back, so the getters do not report a mass the body never received.
    if (!applyMassData("setMass")) md = before;
    // From now on the getters answer from md, and rebuildFixtures applies it again after it has
    // made new fixtures. This holds after a refusal too, with the restored values.
    ownMassData = true;
}

void Actor::setAngularMass(double i) {
    if (physicsMode != 0 || !body || refused(*this, "setAngularMass", {i}) || worldLocked(*this, "setAngularMass")) {
        return;
    }
    // Same pattern as setMass: fill md from the body once, change one member, and restore the copy
    // when applyMassData refuses.
    if (!ownMassData) body->GetMassData(&md);
    const b2MassData before = md;
    md.I = static_cast<float>(i);
    if (!applyMassData("setAngularMass")) md = before;
    ownMassData = true;
}

double Actor::getLinearDamping() { return physicsMode == 0 && body ? body->GetLinearDamping() : 0; }
double Actor::getAngularDamping() { return physicsMode == 0 && body ? body->GetAngularDamping() : 0; }

void Actor::setLinearDamping(double d) {
    if (physicsMode == 0 && body) PhysicsBody(body).setLinearDamping(d);
}

void Actor::setAngularDamping(double d) {
    if (physicsMode == 0 && body) PhysicsBody(body).setAngularDamping(d);
}

// ---- shapes and fixtures ----

void Actor::addVertex(std::vector<b2Vec2>& vertices, double x, double y) {
    // Moves a point measured from the top left of the cached image to one measured from its
    // middle, less currOffset, and then converts it. With cacheWidth 33 the half is floored to 16,
    // so x 20 with no offset becomes 4 before conversion.
    const double hx = std::floor(0.5 * cacheWidth);
    const double hy = std::floor(0.5 * cacheHeight);
    vertices.emplace_back(static_cast<float>(Engine::toPhysicalUnits(x - hx - currOffset.x)),
                          static_cast<float>(Engine::toPhysicalUnits(y - hy - currOffset.y)));
}

b2Fixture* Actor::createFixture(const b2Shape* shape) {
    physics::PhysicsWorld* world = worldOf(*this);
    if (!body || !world || !shape) return nullptr;
    physics::FixtureDef fd;
    fd.def.shape = shape;
    // The definition's mass acts as a density factor here: a mass of 5 gives density 0.5, and the
    // area of the shape then decides the real mass. Without a definition, density, friction and
    // restitution are all 0.
    fd.def.density = static_cast<float>(0.1 * (bodyDef ? bodyDef->mass : 0));
    fd.def.friction = static_cast<float>(bodyDef ? bodyDef->friction : 0);
    fd.def.restitution = static_cast<float>(bodyDef ? bodyDef->bounciness : 0);
    fd.def.isSensor = false;
    fd.groupID = GameModel::ACTOR_ID;
    // The record always names this actor: a fixture no actor owns would reach no contact table.
    return world->createFixture(body, fd, this);
}

void Actor::addPolygonalShape(const std::vector<b2Vec2>& vertices) {
    if (physicsMode != 0 || !body) return;
    const auto count = static_cast<std::int32_t>(vertices.size());
    std::string why;
    if (count <= b2_maxPolygonVertices) {
        b2PolygonShape polygon;
        if (!physics::setPolygon(polygon, vertices.data(), count, why)) {
            TRACE("addPolygonalShape of " + who(*this) + " skipped: " + why);
            return;
        }
        createFixture(&polygon);
        return;
    }
    // Larger convex outlines become a fan of pieces the library takes (at most 8 points each),
    // all sharing the first vertex.
    for (std::int32_t start = 1; start + 1 < count; start += b2_maxPolygonVertices - 2) {
        b2Vec2 piece[b2_maxPolygonVertices];
        piece[0] = vertices[0];
        std::int32_t n = 1;
        for (std::int32_t i = start; i < count && n < b2_maxPolygonVertices; ++i) piece[n++] = vertices[i];
        b2PolygonShape polygon;
        if (!physics::setPolygon(polygon, piece, n, why)) {
            TRACE("addPolygonalShape of " + who(*this) + ": a piece from point " + std::to_string(start) +
                  " skipped: " + why);
            // One bad piece does not stop the rest: the later pieces are still made, leaving a gap
            // where this one was.
            continue;
        }
        createFixture(&polygon);
    }
}

void Actor::addRectangularShape(double x, double y, double width, double height) {
    if (physicsMode != 0 || !body) return;
    if (refused(*this, "addRectangularShape", {x, y, width, height})) return;
    std::vector<b2Vec2> v;
    // Only the first corner goes through addVertex, which applies the shift to the middle. The
    // other three are built from it by adding the converted size, so the shift is not counted
    // twice.
    addVertex(v, x, y);
    const float w = static_cast<float>(Engine::toPhysicalUnits(width));
    const float h = static_cast<float>(Engine::toPhysicalUnits(height));
    const b2Vec2 p0 = v.front();
    b2Vec2 corners[4] = {p0, b2Vec2(p0.x + w, p0.y), b2Vec2(p0.x + w, p0.y + h), b2Vec2(p0.x, p0.y + h)};
    b2PolygonShape polygon;
    std::string why;
    if (!physics::setPolygon(polygon, corners, 4, why)) {
        TRACE("addRectangularShape of " + who(*this) + " skipped: " + why);
        return;
    }
    createFixture(&polygon);
}

void Actor::addCircularShape(double x, double y, double radius) {
    if (physicsMode != 0 || !body) return;
    if (refused(*this, "addCircularShape", {x, y, radius})) return;
    b2CircleShape circle;
    // The centre is converted but not shifted by half the image size or currOffset, so x and y
    // count from the body's origin. In addRectangularShape they count from the image's top left.
    circle.m_p.Set(static_cast<float>(Engine::toPhysicalUnits(x)), static_cast<float>(Engine::toPhysicalUnits(y)));
    circle.m_radius = static_cast<float>(Engine::toPhysicalUnits(radius));
    createFixture(&circle);
}

b2Fixture* Actor::getLastCreatedFixture() {
    if (physicsMode != 0 || !body) return nullptr;
    // Box2D inserts at the head of the list, so the head is the newest fixture. It is null while
    // the body has none.
    return body->GetFixtureList();
}

// ---- scaling ----

void Actor::scaleBody(double scaleX, double scaleY) {
    if (!body || refused(*this, "scaleBody", {scaleX, scaleY}) || worldLocked(*this, "scaleBody")) return;
    // A 0 in bodyScale would be a division by 0 below, and a 0 in the request would collapse the
    // shapes and leave nothing to scale back from.
    if (scaleX == 0 || scaleY == 0 || bodyScale.x == 0 || bodyScale.y == 0) {
        TRACE("scaleBody of " + who(*this) + " refused: scale (" + std::to_string(scaleX) + ", " +
              std::to_string(scaleY) + ") from (" + std::to_string(bodyScale.x) + ", " + std::to_string(bodyScale.y) +
              ") has a 0 factor");
        return;
    }
    std::vector<b2Fixture*> fixtures;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
    for (b2Fixture* f : fixtures) {
        b2Shape* shape = f->GetShape();
        // Scaling goes out from the body's local centre of mass, not its origin, so offsets are
        // taken from that point and added back afterwards.
        const b2Vec2 c = body->GetLocalCenter();
        if (shape->GetType() == b2Shape::e_circle) {
            auto* circle = static_cast<b2CircleShape*>(shape);
            const double fx = scaleX / bodyScale.x;
            const double fy = scaleY / bodyScale.y;
            const double px = (circle->m_p.x - c.x) * fx;
            const double py = (circle->m_p.y - c.y) * fy;
            // A circle cannot become an ellipse, so its radius follows the x ratio alone while its
            // centre moves by both. Going from (1, 1) to (2, 3) doubles the radius. The absolute
            // value keeps it positive when x is mirrored.
            const double radius = circle->m_radius * std::abs(fx);
            if (!(radius > 0) || !std::isfinite(radius) || !std::isfinite(px) || !std::isfinite(py)) {
                TRACE("scaleBody of " + who(*this) + ": a circle skipped: the scaled radius is not usable");
                continue;
            }
            circle->m_p.Set(static_cast<float>(c.x + px), static_cast<float>(c.y + py));
            circle->m_radius = static_cast<float>(radius);
        } else if (shape->GetType() == b2Shape::e_polygon) {
            auto* polygon = static_cast<b2PolygonShape*>(shape);
            // Mirroring is needed only when the sign changes. From -1 to -2 the shape is mirrored
            // already and just grows, which is why the sizes below use absolute values.
            const bool flipX = (bodyScale.x > 0 && scaleX < 0) || (bodyScale.x < 0 && scaleX > 0);
            const bool flipY = (bodyScale.y > 0 && scaleY < 0) || (bodyScale.y < 0 && scaleY > 0);
            std::vector<b2Vec2> points;
            for (std::int32_t i = 0; i < polygon->m_count; ++i) {
                double dx = (polygon->m_vertices[i].x - c.x) * (1 / std::abs(bodyScale.x)) * std::abs(scaleX);
                double dy = (polygon->m_vertices[i].y - c.y) * (1 / std::abs(bodyScale.y)) * std::abs(scaleY);
                if (flipX) dx = -dx;
                if (flipY) dy = -dy;
                points.emplace_back(static_cast<float>(c.x + dx), static_cast<float>(c.y + dy));
            }
            // Mirroring along one axis turns a counterclockwise outline clockwise, and Box2D
            // polygons are counterclockwise, so the order is reversed. Mirroring along both is a
            // half turn, which keeps the order.
            if (flipX != flipY) std::reverse(points.begin(), points.end());
            std::string why;
            if (!physics::setPolygon(*polygon, points.data(), static_cast<std::int32_t>(points.size()), why)) {
                TRACE("scaleBody of " + who(*this) + ": a polygon skipped: " + why);
            }
        }
    }
    // Recorded only after the loop, since every fixture is scaled by the ratio to the old value.
    bodyScale = {scaleX, scaleY};
    // The broad phase learns of the new sizes only when the body moves: move it onto itself.
    body->SetTransform(body->GetPosition(), body->GetAngle());
}

void Actor::updateBodyScale() {
    if (!autoScale || physicsMode != 0 || !body || !bodyDef || bodyDef->def.type == b2_staticBody) return;
    // A scale of 0 is passed over quietly, where scaleBody would write a trace on each call.
    if (realScaleX == 0 || realScaleY == 0) return;
    scaleBody(realScaleX, realScaleY);
}

// The factor applies to the shape's present size, so repeated calls multiply, and bodyScale is not
// touched. About centre (1, 1), factor 2 moves a vertex from (3, 1) to (5, 1). A circle changes
// its radius only and keeps its position.
void Actor::scaleShape(b2Shape* shape, const b2Vec2& centre, double factor) {
    if (!shape || !std::isfinite(factor)) return;
    if (shape->GetType() == b2Shape::e_circle) {
        auto* circle = static_cast<b2CircleShape*>(shape);
        const double radius = circle->m_radius * factor;
        // A factor of 0 or less ends here for circles. The negated comparison also stops a NaN
        // radius.
        if (!(radius > 0) || !std::isfinite(radius)) {
            TRACE("scaleShape refused: radius " + std::to_string(radius) + " is not above 0");
            return;
        }
        circle->m_radius = static_cast<float>(radius);
    } else if (shape->GetType() == b2Shape::e_polygon) {
        auto* polygon = static_cast<b2PolygonShape*>(shape);
        std::vector<b2Vec2> points;
        for (std::int32_t i = 0; i < polygon->m_count; ++i) {
            const b2Vec2 d = polygon->m_vertices[i] - centre;
            points.emplace_back(static_cast<float>(d.x * factor + centre.x), static_cast<float>(d.y * factor + centre.y));
        }
        std::string why;
        if (!physics::setPolygon(*polygon, points.data(), static_cast<std::int32_t>(points.size()), why)) {
            TRACE("scaleShape refused: " + why);
        }
    }
}

// ---- shape comparison and the fixture rebuild ----

bool Actor::defaultShapeChanged() {
    // Without a body to compare, the simple mode always reports a change.
    if (physicsMode != 0) return true;
    Dyn shapes;
    if (defaultAnim) {
        auto it = shapeMap.find(*defaultAnim);
        if (it != shapeMap.end()) shapes = it->second;
    }
    const b2Fixture* f = body ? body->GetFixtureList() : nullptr;
    if (f && f->GetShape()) {
        // A match is possible only for a default animation with exactly one shape, as just the
        // newest fixture is examined.
        if (!shapes.isArray() || lengthOf(shapes) != 1) return true;
        const auto d = defAt(shapes, 0);
        if (!d) return true;
        const physics::FixtureData* data = physics::fixtureData(f);
        // A fixture that carries no data of its own is treated as being in the ACTOR_ID group.
        if ((data ? data->groupID : GameModel::ACTOR_ID) != d->groupID) return true;
        if (f->IsSensor() != d->def.isSensor) return true;
        // Different classes differ; polygons and circles by value; two shapes of another class match.
        return !sameShape(f->GetShape(), d->def.shape);
    }
    // With no fixture to compare, the shape has changed exactly when the default animation brings
    // any.
    return lengthOf(shapes) > 0;
}

bool Actor::shapesDiffer(const Dyn& oldShapes, const Dyn& newShapes) {
    if (!oldShapes.isArray() || !newShapes.isArray()) return true;
    // Answers false, meaning equal, only for two lists of one matching shape each. Lists of
    // several pieces count as different without being compared, and so do two empty lists, which
    // fail on the null definitions below.
    if (lengthOf(oldShapes) != lengthOf(newShapes) || lengthOf(oldShapes) > 1) return true;
    const auto a = defAt(oldShapes, 0);
    const auto b = defAt(newShapes, 0);
    if (!a || !b) return true;
    if (a->def.isSensor != b->def.isSensor || a->groupID != b->groupID) return true;
    return !sameShape(a->def.shape, b->def.shape);
}

void Actor::rebuildFixtures(const Dyn& shapes, const platform::geom::Point& origin, double width, double height) {
    // Replaces all fixtures of the body with copies of the given definitions. The order matters:
    // contacts end while the old fixtures still exist, then the tables are emptied, the fixtures
    // exchanged, and region membership and mass restored last.
    physics::PhysicsWorld* world = worldOf(*this);
    if (physicsMode != 0 || !body || !world || worldLocked(*this, "rebuildFixtures")) return;
    if (refused(*this, "rebuildFixtures", {origin.x, origin.y, width, height})) return;

    // End every contact through the listener, so both actors' tables and the regions learn of it;
    // the library's own end of them later finds their keys gone.
    std::vector<Actor*> regions;
    for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
        const physics::BodyData* other = physics::bodyData(edge->other);
        // Touching regions are remembered before their contact is ended, so that the actor can be
        // added again at the end if it still overlaps them.
        if (other && dynamic_cast<Region*>(other->actor) && edge->contact->IsTouching()) {
            regions.push_back(other->actor);
        }
        world->getContactListener().endContact(edge->contact);
    }
    collisions.forEachValue([](CollisionRecord& record) {
        if (!record) return;
        // The points are handed back before the records go, and the list is cleared so that no
        // record keeps a pointer to a freed point.
        for (auto it = record->points.rbegin(); it != record->points.rend(); ++it) actor::CollisionPoint::free(*it);
        record->points.clear();
    });
    collisions.clear();
    simpleCollisions.clear();
    contacts.clear();
    regionContacts.clear();
    contactCount = collisionsCount = 0;

    std::vector<b2Fixture*> old;
    // Pointers are collected first because destroying a fixture unlinks it, and GetNext on it
    // would then read freed memory.
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) old.push_back(f);
    for (b2Fixture* f : old) world->destroyFixture(f);

    const double scale = Engine::state().SCALE;
    // The shift from the body's origin to the middle of the image. Width 80 at SCALE 2 with
    // origin.x 15 gives 40 * 0.5 - 15 = 5 before conversion.
    const b2Vec2 offset(static_cast<float>(Engine::toPhysicalUnits((width / scale) * 0.5 - origin.x)),
                        static_cast<float>(Engine::toPhysicalUnits((height / scale) * 0.5 - origin.y)));
    for (std::size_t i = 0, n = lengthOf(shapes); i < n; ++i) {
        const auto def = defAt(shapes, i);
        if (!def || !def->def.shape) continue;
        physics::FixtureDef fd;
        // A friction of DBL_MAX marks the pair as not set: the new definition then keeps its own
        // default friction and restitution.
        if (bodyDef && bodyDef->friction < DBL_MAX) {
            fd.def.friction = static_cast<float>(bodyDef->friction);
            fd.def.restitution = static_cast<float>(bodyDef->bounciness);
        }
        fd.def.density = def->def.density;
        fd.def.isSensor = def->def.isSensor;
        fd.groupID = def->groupID;
        // Set inside the loop, so a list without a usable shape leaves the body's origin as it
        // was.
        PhysicsBody(body).setOrigin(Engine::toPhysicalUnits(-origin.x), Engine::toPhysicalUnits(-origin.y));
        // The definitions are shared by every actor of the type: moved copies go to the body.
        b2PolygonShape polygon;
        b2CircleShape circle;
        if (def->def.shape->GetType() == b2Shape::e_polygon) {
            polygon = static_cast<const b2PolygonShape&>(*def->def.shape);
            // Moving a polygon changes its vertices and centroid but not its edge normals, so
            // those stay as copied.
            for (std::int32_t k = 0; k < polygon.m_count; ++k) polygon.m_vertices[k] += offset;
            polygon.m_centroid += offset;
            fd.def.shape = &polygon;
        } else if (def->def.shape->GetType() == b2Shape::e_circle) {
            circle = static_cast<const b2CircleShape&>(*def->def.shape);
            circle.m_p += offset;
            fd.def.shape = &circle;
        } else {
            // Other shape types are passed on without the offset.
            fd.def.shape = def->def.shape;
        }
        world->createFixture(body, fd, this);
    }

    // The new fixtures have their unscaled size, so the next scaleBody must take its ratio from 1.
    // With no fixtures the old value stays.
    if (body->GetFixtureList()) bodyScale = {1, 1};
    // A disabled body's fixtures have no broad-phase boxes (a recycled actor's, say): nothing to
    // test against the regions until it is enabled again.
    if (b2Fixture* first = body->IsEnabled() ? body->GetFixtureList() : nullptr) {
        // Bounding boxes of the first fixture on each side decide, not the exact shapes, so a near
        // miss at a corner can still count as an overlap.
        const b2AABB box = first->GetAABB(0);
        for (Actor* region : regions) {
            const b2Fixture* theirs = region->body ? region->body->GetFixtureList() : nullptr;
            if (!theirs || !b2TestOverlap(box, theirs->GetAABB(0))) continue;
            // The region is given a shared pointer. An actor that no shared pointer owns yields
            // null here and is not added.
            if (auto self = std::static_pointer_cast<Actor>(weak_from_this().lock())) {
                static_cast<Region*>(region)->addActor(self);  // only Regions were remembered
            }
        }
    }
    // Box2D recomputes the mass from the fixtures as they are removed and added, which overwrites
    // a mass set by hand. Putting md back has to come after the last fixture.
    if (ownMassData) applyMassData("rebuildFixtures");
}

// ---- registration by name ----

void Actor::describeBody(Builder& c) {
    // For setAngle and rotate the second argument is registered with a default of true, so a call
    // by name with the angle alone is read as radians. A method renamed in C++ must keep its
    // string here for callers by name to go on finding it.
    c.method("getXVelocity", &Actor::getXVelocity)
        .method("getYVelocity", &Actor::getYVelocity)
        .method("setXVelocity", &Actor::setXVelocity)
        .method("setYVelocity", &Actor::setYVelocity)
        .method("setVelocity", &Actor::setVelocity)
        .method("accelerateX", &Actor::accelerateX)
        .method("accelerateY", &Actor::accelerateY)
        .method("accelerate", &Actor::accelerate)
        .method("getAngle", &Actor::getAngle)
        .method("getAngleInDegrees", &Actor::getAngleInDegrees)
        .method("setAngle", &Actor::setAngle, {Dyn(), Dyn(true)})
        .method("rotate", &Actor::rotate, {Dyn(), Dyn(true)})
        .method("getAngularVelocity", &Actor::getAngularVelocity)
        .method("setAngularVelocity", &Actor::setAngularVelocity)
        .method("changeAngularVelocity", &Actor::changeAngularVelocity)
        .method("push", &Actor::push)
        .method("pushInDirection", &Actor::pushInDirection)
        .method("applyImpulse", &Actor::applyImpulse)
        .method("applyImpulseInDirection", &Actor::applyImpulseInDirection)
        .method("applyTorque", &Actor::applyTorque)
        .method("getPhysicsWidth", &Actor::getPhysicsWidth)
        .method("getPhysicsHeight", &Actor::getPhysicsHeight)
        .method("enableRotation", &Actor::enableRotation)
        .method("disableRotation", &Actor::disableRotation)
        .method("setIgnoreGravity", &Actor::setIgnoreGravity)
        .method("ignoresGravity", &Actor::ignoresGravity)
        .method("getFriction", &Actor::getFriction)
        .method("getBounciness", &Actor::getBounciness)
        .method("setFriction", &Actor::setFriction)
        .method("setBounciness", &Actor::setBounciness)
        .method("getMass", &Actor::getMass)
        .method("getAngularMass", &Actor::getAngularMass)
        .method("setMass", &Actor::setMass)
        .method("setAngularMass", &Actor::setAngularMass)
        .method("getLinearDamping", &Actor::getLinearDamping)
        .method("getAngularDamping", &Actor::getAngularDamping)
        .method("setLinearDamping", &Actor::setLinearDamping)
        .method("setAngularDamping", &Actor::setAngularDamping)
        .method("addRectangularShape", &Actor::addRectangularShape)
        .method("addCircularShape", &Actor::addCircularShape)
        .method("scaleBody", &Actor::scaleBody)
        .method("updateBodyScale", &Actor::updateBodyScale)
        .method("defaultShapeChanged", &Actor::defaultShapeChanged);
}

}  // namespace com::quorbel::models
