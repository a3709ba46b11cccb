// `PhysicsBody`: a body's flags, pausing, group and its checked forces and moves.
#include "com/quorbel/models/physics/PhysicsBody.h"

#include "com/quorbel/models/physics/FixtureData.h"
#include "com/quorbel/models/physics/PhysicsRefusals.h"

namespace com::quorbel::models::physics {

bool PhysicsBody::hasFlag(std::uint32_t flag) const {
    const BodyData* d = data();
    return d && (d->flags & flag) != 0;
}

void PhysicsBody::setFlag(std::uint32_t flag, bool on) {
    // With 128 set, turning 512 on gives 640 and turning it off gives 128 again; other bits stay
    // as they were.
    if (BodyData* d = data()) d->flags = on ? (d->flags | flag) : (d->flags & ~flag);
}

// Reads the world through the body, so callers test for a null body first.
bool PhysicsBody::refuseWhileLocked(const char* operation) const {
    if (!body->GetWorld()->IsLocked()) return false;
    detail::traceLocked(operation, detail::nameOf(body));
    return true;
}

bool PhysicsBody::refuseNonFinite(const char* operation, std::initializer_list<double> values) const {
    if (detail::finite(values)) return false;
    detail::traceNonFinite(operation, detail::nameOf(body));
    return true;
}

void PhysicsBody::setIgnoreGravity(bool flag) {
    if (!data()) return;
    setFlag(e_ignoreGravityFlag, flag);
    // The library reads the scale, the flag only records the choice. Turning gravity back on sets
    // the scale to 1, whatever scale the definition gave.
    body->SetGravityScale(flag ? 0.0f : 1.0f);
}

void PhysicsBody::setAlwaysActive(bool flag) { setFlag(e_alwaysActiveFlag, flag); }

void PhysicsBody::setPaused(bool flag) {
    BodyData* d = data();
    // Pausing twice must not save the sleeping body's zero velocities over the real ones.
    if (!d || isPaused() == flag) return;
    if (flag) {
        // Read before SetAwake(false), which sets the library's velocities to zero.
        d->savedLinearVelocity = body->GetLinearVelocity();
        d->savedAngularVelocity = body->GetAngularVelocity();
        setFlag(e_pausedFlag, true);
        body->SetAwake(false);
    } else {
        setFlag(e_pausedFlag, false);
        // Setting a velocity wakes a body only when it is not zero, so one that was paused at rest
        // needs this call to wake.
        body->SetAwake(true);
        body->SetLinearVelocity(d->savedLinearVelocity);
        body->SetAngularVelocity(d->savedAngularVelocity);
    }
}

void PhysicsBody::setFriction(double value) {
    if (!body || refuseNonFinite("setFriction", {value})) return;
    // Reaches the fixtures present now; one added later brings its own friction, and contacts that
    // already exist keep their mixed value.
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->SetFriction(static_cast<float>(value));
}

void PhysicsBody::setBounciness(double value) {
    if (!body || refuseNonFinite("setBounciness", {value})) return;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->SetRestitution(static_cast<float>(value));
}

bool PhysicsBody::setActive(bool flag) {
    // Enabling or disabling makes or destroys contacts and broad-phase proxies, which the library
    // forbids during its step.
    if (!body || refuseWhileLocked("setActive")) return false;
    body->SetEnabled(flag);
    return true;
}

bool PhysicsBody::isRecycled() const {
    const BodyData* d = data();
    return d && d->recycled;
}

std::int32_t PhysicsBody::getGroupID() const {
    const BodyData* d = data();
    return d ? d->groupID : GameModel::ACTOR_ID;
}

void PhysicsBody::setGroupID(std::int32_t groupID) {
    if (BodyData* d = data()) {
        // Fixtures marked INHERIT_ID take the new group through B2ContactFilter::groupOf; a
        // fixture with a group of its own keeps it, though it is refiltered too.
        d->groupID = groupID;
        // Existing contacts are filtered again at the next step.
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    }
}

void PhysicsBody::setOrigin(double x, double y) {
    BodyData* d = data();
    // The record is tested first, so a body without one is passed over without a trace.
    if (!d || refuseNonFinite("setOrigin", {x, y})) return;
    d->origin.Set(static_cast<float>(x), static_cast<float>(y));
}

void PhysicsBody::setSize(double width, double height) {
    BodyData* d = data();
    if (!d || refuseNonFinite("setSize", {width, height})) return;
    d->size.Set(static_cast<float>(width), static_cast<float>(height));
}

bool PhysicsBody::setTransform(double x, double y, double angle) {
    // The null test has to come first, because the two refusals use the body. The lock matters
    // here since moving a body updates the broad phase.
    if (!body || refuseNonFinite("setTransform", {x, y, angle}) || refuseWhileLocked("setTransform")) return false;
    body->SetTransform(b2Vec2(static_cast<float>(x), static_cast<float>(y)), static_cast<float>(angle));
    return true;
}

bool PhysicsBody::setLinearVelocity(double x, double y) {
    // No lock test: the library allows a velocity change during its step. True means the call was
    // not refused; a static body still ignores it.
    if (!body || refuseNonFinite("setLinearVelocity", {x, y})) return false;
    body->SetLinearVelocity(b2Vec2(static_cast<float>(x), static_cast<float>(y)));
    return true;
}

bool PhysicsBody::setAngularVelocity(double value) {
    if (!body || refuseNonFinite("setAngularVelocity", {value})) return false;
    body->SetAngularVelocity(static_cast<float>(value));
    return true;
}

bool PhysicsBody::applyForce(double fx, double fy, double px, double py) {
    if (!body || refuseNonFinite("applyForce", {fx, fy, px, py})) return false;
    // The point is in world coordinates, and a force off the centre of mass also turns the body:
    // (0, 5) applied 2 units to the right of the centre adds a torque of 10. The last argument
    // wakes a sleeping body.
    body->ApplyForce(b2Vec2(static_cast<float>(fx), static_cast<float>(fy)),
                     b2Vec2(static_cast<float>(px), static_cast<float>(py)), true);
    return true;
}

bool PhysicsBody::applyForceToCenter(double fx, double fy) {
    if (!body || refuseNonFinite("applyForceToCenter", {fx, fy})) return false;
    // Acts through the centre of mass, so it adds no torque.
    body->ApplyForceToCenter(b2Vec2(static_cast<float>(fx), static_cast<float>(fy)), true);
    return true;
}

bool PhysicsBody::applyLinearImpulse(double ix, double iy, double px, double py) {
    if (!body || refuseNonFinite("applyLinearImpulse", {ix, iy, px, py})) return false;
    // Changes the velocity at once instead of waiting for the step: an impulse of 6 on a mass of 3
    // adds 2 units a second.
    body->ApplyLinearImpulse(b2Vec2(static_cast<float>(ix), static_cast<float>(iy)),
                             b2Vec2(static_cast<float>(px), static_cast<float>(py)), true);
    return true;
}

bool PhysicsBody::applyTorque(double torque) {
    if (!body || refuseNonFinite("applyTorque", {torque})) return false;
    body->ApplyTorque(static_cast<float>(torque), true);
    return true;
}

bool PhysicsBody::setLinearDamping(double value) {
    if (!body || refuseNonFinite("setLinearDamping", {value})) return false;
    // Zero passes and means no damping. The library asserts on negative damping when a body is
    // created, and this keeps the same rule for later changes.
    if (value < 0) {
        TRACE("Physics: setLinearDamping of " + detail::nameOf(body) + " refused: damping " + std::to_string(value) +
              " is negative");
        return false;
    }
    body->SetLinearDamping(static_cast<float>(value));
    return true;
}

bool PhysicsBody::setAngularDamping(double value) {
    if (!body || refuseNonFinite("setAngularDamping", {value})) return false;
    // The same rule as for linear damping: zero is accepted, below zero is refused and the old
    // value stays.
    if (value < 0) {
        TRACE("Physics: setAngularDamping of " + detail::nameOf(body) + " refused: damping " + std::to_string(value) +
              " is negative");
        return false;
    }
    body->SetAngularDamping(static_cast<float>(value));
    return true;
}

}  // namespace com::quorbel::models::physics
