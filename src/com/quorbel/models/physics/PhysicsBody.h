// A Box2D body with the engine's operations (flags, pausing, group, checked forces and moves),
// which the actor model and the world wrapper hand out.
#pragma once

#include "com/quorbel/models/physics/BodyData.h"

#include <box2d/box2d.h>
#include <cstdint>
#include <initializer_list>

namespace com::quorbel::models::physics {

// A body with the engine's operations; a handle, copied freely, never owning. Every operation
// on a null body or a body without a record does nothing and reads as the neutral value.
class PhysicsBody {
public:
    explicit PhysicsBody(b2Body* body) : body(body) {}
    b2Body* get() const { return body; }
    BodyData* data() const { return bodyData(body); }

    void setIgnoreGravity(bool flag);
    bool isIgnoringGravity() const { return hasFlag(e_ignoreGravityFlag); }
    void setAlwaysActive(bool flag);
    bool isAlwaysActive() const { return hasFlag(e_alwaysActiveFlag); }
    // Paused: the velocities go to the record and the body sleeps (its contacts stay);
    // unpaused: they come back and it wakes.
    void setPaused(bool flag);
    bool isPaused() const { return hasFlag(e_pausedFlag); }
    void setFriction(double value);
    void setBounciness(double value);
    bool setActive(bool flag);  // SetEnabled; false when refused
    bool isActive() const { return body && body->IsEnabled(); }
    bool isRecycled() const;
    std::int32_t getGroupID() const;
    void setGroupID(std::int32_t groupID);
    void setOrigin(double x, double y);
    void setSize(double width, double height);

    // Checked forms of the library's calls; false (and a trace) when refused.
    bool setTransform(double x, double y, double angle);
    bool setLinearVelocity(double x, double y);
    bool setAngularVelocity(double value);
    bool applyForce(double fx, double fy, double px, double py);
    bool applyForceToCenter(double fx, double fy);
    bool applyLinearImpulse(double ix, double iy, double px, double py);
    bool applyTorque(double torque);
    bool setLinearDamping(double value);
    bool setAngularDamping(double value);

    double getX() const { return body ? body->GetPosition().x : 0; }
    double getY() const { return body ? body->GetPosition().y : 0; }
    double getAngle() const { return body ? body->GetAngle() : 0; }
    double getLinearVelocityX() const { return body ? body->GetLinearVelocity().x : 0; }
    double getLinearVelocityY() const { return body ? body->GetLinearVelocity().y : 0; }
    double getAngularVelocity() const { return body ? body->GetAngularVelocity() : 0; }

private:
    bool hasFlag(std::uint32_t flag) const;
    void setFlag(std::uint32_t flag, bool on);
    // A trace naming the body's actor and the call, when the world is in its step.
    bool refuseWhileLocked(const char* operation) const;
    bool refuseNonFinite(const char* operation, std::initializer_list<double> values) const;

    b2Body* body;
};

}  // namespace com::quorbel::models::physics
