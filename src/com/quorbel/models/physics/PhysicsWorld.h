// The engine's Box2D world: the library's b2World with the engine's contact listener, filter
// and destruction listener, one static ground body, the screen-bound deactivation, pausing,
// recycling and the sliding motors, under the names the actor model and the engine call.
// Values reach the library only once checked: a non-finite number or a change to the world
// during its step would trip one of its assertions and end the program, so those calls are
// traced and skipped instead.
#pragma once

#include "com/quorbel/models/physics/B2ContactFilter.h"
#include "com/quorbel/models/physics/B2ContactListener.h"
#include "com/quorbel/models/physics/B2DestructionListener.h"
#include "com/quorbel/models/physics/BodyData.h"
#include "com/quorbel/models/physics/BodyDef.h"
#include "com/quorbel/models/physics/FixtureDef.h"
#include "com/quorbel/models/physics/JointData.h"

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
