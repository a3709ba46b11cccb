// The engine's Box2D world: the library's b2World with the engine's contact listener, filter
// and destruction listener, one static ground body, the screen-bound deactivation, pausing,
// recycling and the sliding motors, under the names the actor model and the engine call.
// Values reach the library only once checked: a non-finite number or a change to the world
// during its step would trip one of its assertions and end the program, so those calls are
// traced and skipped instead.
#pragma once

#include "com/quorbel/models/physics/B2ContactListener.h"
#include "com/quorbel/models/physics/PhysicsData.h"

#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace com::quorbel::models::physics {

class PhysicsWorld;

// Why the library would trip one of its assertions on this shape (too few distinct points, no
// area, a non-finite or huge value, a radius of 0 or less), or empty when it takes it.
std::string shapeProblem(const b2Shape& shape);
// The library's Set (a convex hull of at most 8 points), refused with the reason in `why` and the
// shape left as it was when the points would trip one of its assertions.
bool setPolygon(b2PolygonShape& shape, const b2Vec2* points, std::int32_t count, std::string& why);

// Frees the records of the fixtures and joints that go with a body (or one by one).
class B2DestructionListener : public b2DestructionListener {
public:
    // Called with a joint's record just before the record is freed (the engine drops the
    // joint from its table).
    std::function<void(b2Joint* joint, const JointData& record)> jointGone;

    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;
};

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

class PhysicsWorld {
public:
    static constexpr float TIME_STEP = 0.01f;

    // Installs the listener, filter and destruction listener on the world and adds the ground
    // body. The world must outlive this wrapper.
    explicit PhysicsWorld(b2World& world);
    // Frees every record still hanging on the world's objects and takes its listeners off.
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    b2World& getWorld() { return world; }
    const b2World& getWorld() const { return world; }
    b2Body* getGround() const { return ground; }
    B2ContactListener& getContactListener() { return contactListener; }
    B2ContactFilter& getContactFilter() { return contactFilter; }
    B2DestructionListener& getDestructionListener() { return destructionListener; }

    // Null, traced, when the world is in its step, the definition holds a non-finite value or
    // the fixture's shape is one the library would refuse (shapeProblem).
    b2Body* createBody(const BodyDef& def, Actor* actor = nullptr);
    b2Fixture* createFixture(b2Body* body, const FixtureDef& def, Actor* actor = nullptr);
    b2Joint* createJoint(const b2JointDef& def, const JointData& record);
    // The body's fixtures and joints go with it, their records freed by the destruction listener.
    void destroyBody(b2Body* body);
    // The library's DestroyFixture tells no listener: fixtures go through here to free the record.
    void destroyFixture(b2Fixture* fixture);
    void destroyJoint(b2Joint* joint);

    // Recycled: disabled and asleep, still in the world's list; revived: enabled and awake.
    void recycleBody(b2Body* body);
    void reviveBody(b2Body* body);

    // Physics units. Until set, no body is deactivated for lying out of view.
    void setScreenBounds(const b2AABB& bounds);
    void setScreenBounds(double x1, double y1, double x2, double y2);
    std::optional<b2AABB> getScreenBounds() const { return screenBounds; }

    // The logic step's world step: screen bounds, sliding motors, the library's step, then the
    // paused bodies put back. Refused while the world is already stepping.
    void step(std::int32_t velocityIterations = 3, std::int32_t positionIterations = 3);

    // The bodies the engine simulates: not recycled, not the ground.
    void forEachBody(const std::function<void(b2Body*)>& fn);
    std::size_t getBodyCount() const;

    // The screen-bound rules alone (the step runs them first).
    void applyScreenBounds();
    void applySlidingMotors();

private:
    b2World& world;
    b2Body* ground = nullptr;
    B2ContactListener contactListener;
    B2ContactFilter contactFilter;
    B2DestructionListener destructionListener;
    std::optional<b2AABB> screenBounds;
};

}  // namespace com::quorbel::models::physics
