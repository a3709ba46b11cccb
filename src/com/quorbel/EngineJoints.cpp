// Physics units, world switches and joints: the scene's joint registry, the four creators and the
// loading of a scene's joint definitions. Every value is checked before the library sees it (its
// assertions end the program); a refused joint is traced with its ID and gives null.
#include "com/quorbel/Engine.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "com/quorbel/models/scene/JointDef.h"
#include "platform/core/Trace.h"

#include <box2d/box2d.h>

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <string>

namespace com::quorbel {

namespace {

constexpr const char* ENGINE_JOINTS_CLASS = "Engine";

using models::physics::JointData;
using models::physics::bodyData;
using models::physics::jointData;

// False as soon as one value is NaN or infinite. The creators run this before their range checks,
// because a comparison with NaN is false and would let it pass a test such as lower > upper.
bool finite(std::initializer_list<double> values) {
    for (double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// -1 stands for a joint that has no number yet, so the trace calls it "new joint" instead of
// printing -1.
std::string jointName(std::int32_t ID) { return ID == -1 ? std::string("new joint") : "joint " + std::to_string(ID); }

// Traces one line, for example "createStickJoint of joint 7 refused: it needs two bodies"; the
// caller still has to return null itself.
void refuse(const char* operation, std::int32_t ID, const std::string& why) {
    TRACE_CLASS(ENGINE_JOINTS_CLASS, std::string(operation) + " of " + jointName(ID) + " refused: " + why);
}

// The two bodies a joint needs, distinct and in this engine's world.
bool checkBodies(const char* operation, std::int32_t ID, const b2Body* one, const b2Body* two, const b2World* world) {
    // The order matters: the null tests come before GetWorld is called on the bodies, and a
    // missing world is reported as such rather than as a body from another world.
    if (!world) {
        refuse(operation, ID, "physics is off (no world)");
        return false;
    }
    if (!one || !two) {
        refuse(operation, ID, "it needs two bodies");
        return false;
    }
    // Box2D asserts that a joint's two bodies differ, so this has to be caught before a definition
    // reaches it.
    if (one == two) {
        refuse(operation, ID, "its two bodies are one");
        return false;
    }
    if (one->GetWorld() != world || two->GetWorld() != world) {
        refuse(operation, ID, "a body belongs to another world");
        return false;
    }
    return true;
}

// Where a stick or a slide holds a body, in its own coordinates: a static body of an actor at
// half the actor's extent, any other at its centre of mass.
b2Vec2 localAnchor(const b2Body* body) {
    const auto* data = bodyData(body);
    if (body->GetType() == b2_staticBody && data && data->actor) {
        models::Actor* actor = data->actor;
        // An actor of 40 x 20 pixels at a physicsScale of 10 is held at (2, 1) in body
        // coordinates.
        return b2Vec2(static_cast<float>(Engine::toPhysicalUnits(actor->getWidth()) * 0.5),
                      static_cast<float>(Engine::toPhysicalUnits(actor->getHeight()) * 0.5));
    }
    return body->GetLocalCenter();
}

}  // namespace

// physicsScale is the number of pixels per physics unit: at 10, 25 pixels are 2.5 units and back.
// It is a divisor here, so it must not be 0.
double Engine::toPhysicalUnits(double value) { return value / state().physicsScale; }
double Engine::toPixelUnits(double value) { return value * state().physicsScale; }
// The vector versions change their argument in place and return the same reference. Pass a copy
// when the original has to keep its units, as createHingeJoint does with the caller's point.
b2Vec2& Engine::vToPhysicalUnits(b2Vec2& v) {
    v.x = static_cast<float>(v.x / state().physicsScale);
    v.y = static_cast<float>(v.y / state().physicsScale);
    return v;
}
b2Vec2& Engine::vToPixelUnits(b2Vec2& v) {
    v.x = static_cast<float>(v.x * state().physicsScale);
    v.y = static_cast<float>(v.y * state().physicsScale);
    return v;
}

void Engine::enableGlobalSleeping() {
    if (world) world->SetAllowSleeping(true);
}
// Besides stopping bodies from falling asleep, Box2D wakes those already sleeping when this is
// switched off.
void Engine::disableGlobalSleeping() {
    if (world) world->SetAllowSleeping(false);
}
double Engine::getPhysicalWidth() const { return physicalWidth; }
double Engine::getPhysicalHeight() const { return physicalHeight; }

// ---- registry ----

std::int32_t Engine::nextJointID() const { return joints ? joints->largestKey(-1) + 1 : 0; }

namespace {

// Files the joint under `ID` and writes the ID into its record.
void fileJoint(Engine& engine, b2Joint* joint, std::int32_t ID) {
    // The record and the table have to agree on the ID: destroyJoint and the jointGone hook look
    // the joint up by the number in its record.
    if (JointData* data = jointData(joint)) data->ID = ID;
    engine.joints->set(ID, joint);
}

// A creator's registration: -1 numbers it, any other ID replaces what is filed there.
void registerJoint(Engine& engine, b2Joint* joint, std::int32_t ID) {
    // Without a registry the joint still exists in the world and is returned to the caller, but
    // cannot be found by ID.
    if (!engine.joints) return;
    if (ID == -1) {
        engine.addJoint(joint);
    } else {
        // A joint filed earlier under this ID is only displaced, not destroyed; it stays in the
        // world and its record keeps the same number.
        fileJoint(engine, joint, ID);
    }
}

}  // namespace

void Engine::addJoint(b2Joint* joint) {
    if (!joint || !joints) return;
    // The number is one above the largest in use, so gaps are not refilled: after 0, 3 and 7 comes
    // 8, and an empty registry starts at 0.
    fileJoint(*this, joint, nextJointID());
}

b2Joint* Engine::getJoint(std::int32_t ID) { return joints ? joints->get(ID) : nullptr; }

void Engine::destroyJoint(b2Joint* joint) {
    if (!joint || !physics) return;
    // A joint that went with its body is freed memory: only a pointer found in the world's list
    // may be read or handed to the library.
    b2Joint* found = world->GetJointList();
    while (found && found != joint) found = found->GetNext();
    if (!found) {
        TRACE_CLASS(ENGINE_JOINTS_CLASS,
                    "destroyJoint: the joint is not in the world (destroyed already, or with its body); "
                    "nothing done");
        return;
    }
    // The record is read before the joint is destroyed, since it cannot be relied on afterwards.
    // The entry goes only if it still holds this joint, because a later one may have been filed
    // under the same ID.
    const JointData* data = jointData(joint);
    if (data && joints && joints->get(data->ID) == joint) joints->remove(data->ID);
    physics->destroyJoint(joint);
}

// Covers joints that disappear without destroyJoint being called, as when Box2D removes them along
// with a body. The registry entry and the script's last created joint are cleared so that neither
// keeps a dangling pointer. The hook captures this engine, so it must not be called after the
// engine is gone.
void Engine::installJointHooks() {
    if (!physics) return;
    physics->getDestructionListener().jointGone = [this](b2Joint* joint, const JointData& record) {
        // Compares the pointer as well as the ID, so a newer joint that took over the number keeps
        // its entry.
        if (joints && joints->get(record.ID) == joint) joints->remove(record.ID);
        auto& script = behavior::Script::state();
        if (script.lastCreatedJoint == joint) script.lastCreatedJoint = nullptr;
    };
}

// ---- creators ----

b2Joint* Engine::createStickJoint(b2Body* one, b2Body* two, std::int32_t jointID, bool collide, double damping,
                                  double frequency) {
    // Joins two bodies at their localAnchor points, as a rigid rod when frequency is 0 and as a
    // spring otherwise. Neither body defaults to the ground: a null one is refused.
    const char* op = "createStickJoint";
    if (!checkBodies(op, jointID, one, two, world.get()) || !physics) return nullptr;
    if (!finite({damping, frequency}) || damping < 0 || frequency < 0) {
        refuse(op, jointID,
               "damping " + std::to_string(damping) + " and frequency " + std::to_string(frequency) +
                   " must be finite numbers of 0 or more");
        return nullptr;
    }
    const b2Vec2 anchorOne = one->GetWorldPoint(localAnchor(one));
    // Initialize takes world points and makes their present distance the rest length, so the
    // bodies should be in position before the joint is made.
    const b2Vec2 anchorTwo = two->GetWorldPoint(localAnchor(two));
    b2DistanceJointDef def;
    def.Initialize(one, two, anchorOne, anchorTwo);
    def.collideConnected = collide;
    if (frequency > 0) {
        // A spring around the rest length; frequency 0 keeps Initialize's rigid rod.
        b2LinearStiffness(def.stiffness, def.damping, static_cast<float>(frequency), static_cast<float>(damping), one,
                          two);
        // Initialize sets both limits to the rest length, and Box2D treats equal limits as a rigid
        // rod whatever the stiffness. Widening them is what lets the spring move.
        def.minLength = 0;
        def.maxLength = FLT_MAX;
    }
    JointData record;
    // This may still be -1; registerJoint then has the real number written into the joint's own
    // record.
    record.ID = jointID;
    b2Joint* joint = physics->createJoint(def, record);
    if (joint) registerJoint(*this, joint, jointID);
    return joint;
}

b2Joint* Engine::createCustomStickJoint(b2Body* one, double x1, double y1, b2Body* two, double x2, double y2) {
    // The anchors are pixel offsets in each body's own coordinates, not scene positions. The
    // result is a rigid rod that gets the next free number, and the two bodies do not collide with
    // each other, which is the definition's default.
    const char* op = "createCustomStickJoint";
    if (!checkBodies(op, -1, one, two, world.get()) || !physics) return nullptr;
    if (!finite({x1, y1, x2, y2})) {
        refuse(op, -1, "an anchor is not a finite number");
        return nullptr;
    }
    const b2Vec2 localOne(static_cast<float>(toPhysicalUnits(x1)), static_cast<float>(toPhysicalUnits(y1)));
    const b2Vec2 localTwo(static_cast<float>(toPhysicalUnits(x2)), static_cast<float>(toPhysicalUnits(y2)));
    b2DistanceJointDef def;
    def.Initialize(one, two, one->GetWorldPoint(localOne), two->GetWorldPoint(localTwo));
    b2Joint* joint = physics->createJoint(def, JointData{});
    if (joint) addJoint(joint);
    return joint;
}

b2Joint* Engine::createHingeJoint(b2Body* one, b2Body* two, const b2Vec2* point, std::int32_t jointID, bool collide,
                                  bool limit, bool motor, double lower, double upper, double torque, double speed) {
    const char* op = "createHingeJoint";
    // A null second body means the world's ground, which pins the first body to the scene. This
    // has to come before checkBodies, which refuses a null.
    if (!two && physics) two = physics->getGround();
    if (!checkBodies(op, jointID, one, two, world.get()) || !physics) return nullptr;
    if (!finite({lower, upper, torque, speed}) || (point && !finite({point->x, point->y}))) {
        refuse(op, jointID, "a value is not a finite number");
        return nullptr;
    }
    // Equal angles are accepted and lock the hinge. With the limit off the order is not checked,
    // since the library does not apply the range.
    if (limit && lower > upper) {
        refuse(op, jointID, "lower angle " + std::to_string(lower) + " is above upper angle " + std::to_string(upper));
        return nullptr;
    }
    if (motor && torque < 0) {
        refuse(op, jointID, "motor torque " + std::to_string(torque) + " is negative");
        return nullptr;
    }
    // The caller's point is read, not changed: a script's vector keeps its pixels.
    b2Vec2 anchorA = one->GetLocalCenter();
    // The point is in pixels in body one's own coordinates; without one the hinge sits at that
    // body's centre of mass, which is already in physics units.
    if (point) {
        anchorA = *point;
        vToPhysicalUnits(anchorA);
    }
    b2RevoluteJointDef def;
    def.bodyA = one;
    def.bodyB = two;
    def.localAnchorA = anchorA;
    // Both anchors name the same world point at creation, so the joint starts without pulling the
    // bodies together.
    def.localAnchorB = two->GetLocalPoint(one->GetWorldPoint(anchorA));
    def.collideConnected = collide;
    def.enableLimit = limit;
    // Angles are radians and pass through unscaled, as do torque and speed. The reference angle
    // stays at its default of 0, so limits count from equal body angles, not from the pose at
    // creation.
    def.lowerAngle = static_cast<float>(lower);
    def.upperAngle = static_cast<float>(upper);
    def.enableMotor = motor;
    def.maxMotorTorque = static_cast<float>(torque);
    def.motorSpeed = static_cast<float>(speed);
    JointData record;
    record.ID = jointID;
    b2Joint* joint = physics->createJoint(def, record);
    if (joint) registerJoint(*this, joint, jointID);
    return joint;
}

b2Joint* Engine::createSlidingJoint(b2Body* one, b2Body* two, const b2Vec2* direction, std::int32_t jointID,
                                    bool collide, bool limit, bool motor, double lower, double upper, double force,
                                    double speed) {
    const char* op = "createSlidingJoint";
    if (!two && physics) two = physics->getGround();
    if (!checkBodies(op, jointID, one, two, world.get()) || !physics) return nullptr;
    // A copy, because Normalize below writes to it and the caller's vector must stay as it was.
    // Without a direction the slide is horizontal.
    b2Vec2 axis = direction ? *direction : b2Vec2(1, 0);
    if (!finite({lower, upper, force, speed, axis.x, axis.y})) {
        refuse(op, jointID, "a value is not a finite number");
        return nullptr;
    }
    // Normalize returns the length from before scaling: (3, 4) gives 5 and leaves (0.6, 0.8),
    // while a vector too short to have a direction gives 0 and is refused.
    if (axis.Normalize() < b2_epsilon) {
        refuse(op, jointID, "the direction (0, 0) has no axis; give a vector such as (1, 0)");
        return nullptr;
    }
    if (limit && lower > upper) {
        refuse(op, jointID,
               "lower translation " + std::to_string(lower) + " is above upper translation " + std::to_string(upper));
        return nullptr;
    }
    if (motor && force < 0) {
        refuse(op, jointID, "motor force " + std::to_string(force) + " is negative");
        return nullptr;
    }
    // Only the first body decides the anchor. A static actor uses the middle of its extent, as in
    // localAnchor; any other body uses its centre of mass, here already as a world point.
    const b2Vec2 anchor = one->GetType() == b2_staticBody && bodyData(one) && bodyData(one)->actor
                              ? one->GetWorldPoint(localAnchor(one))
                              : one->GetWorldCenter();
    b2WheelJointDef def;
    def.Initialize(one, two, anchor, axis);
    // A plain slide: no suspension spring, and the library's wheel motor (a rotation) stays off.
    def.stiffness = 0;
    def.damping = 0;
    def.collideConnected = collide;
    def.enableLimit = limit;
    // Limits arrive in pixels, unlike a hinge's angles: -30 to 30 at a physicsScale of 10 becomes
    // -3 to 3.
    def.lowerTranslation = static_cast<float>(toPhysicalUnits(lower));
    def.upperTranslation = static_cast<float>(toPhysicalUnits(upper));
    JointData record;
    record.ID = jointID;
    // The motor settings travel in the joint's record instead of the definition. Speed is
    // converted from pixels to physics units, while the force is passed on unscaled.
    record.motor.enabled = motor;
    record.motor.maxMotorForce = static_cast<float>(force);
    record.motor.motorSpeed = static_cast<float>(toPhysicalUnits(speed));
    b2Joint* joint = physics->createJoint(def, record);
    if (joint) registerJoint(*this, joint, jointID);
    return joint;
}

// ---- loading ----

void Engine::loadJoints() {
    if (state().NO_PHYSICS || !physics || !scene) return;
    const auto defs = scene->joints.getIntMap();
    if (!defs) return;
    using models::scene::JointDef;

    // The body of an actor named by a definition; null (traced) when there is none to join.
    auto bodyOf = [this](const JointDef& def, std::int32_t actorID) -> b2Body* {
        // An actor can exist without a body, so both are tested, and the trace says which was
        // missing.
        ActorPtr actor = getActor(actorID);
        if (actor && actor->body) return actor->body;
        TRACE_CLASS(ENGINE_JOINTS_CLASS,
                    "loadJoints: joint " + std::to_string(def.ID) + " names actor " + std::to_string(actorID) +
                        (actor ? ", which has no body" : ", which does not exist") + "; the joint is skipped");
        return nullptr;
    };
    // A hinge or slide without a second actor holds to the ground.
    auto secondBody = [&](const JointDef& def) -> b2Body* {
        // Only -1 means the ground; an ID that names no usable actor still gives null, so a bad
        // reference is not silently pinned to the scene.
        return def.actor2 == -1 ? physics->getGround() : bodyOf(def, def.actor2);
    };

    // The creators file each joint under its definition's ID (-1 numbers it once).
    for (const auto& entry : *defs) {
        const auto def = entry.second.getObjectAs<JointDef>();
        if (!def) continue;
        // Other joint types are passed over without a trace.
        if (def->type != e_distanceJoint && def->type != e_revoluteJoint && def->type != e_wheelJoint &&
            def->type != e_prismaticJoint) {
            continue;
        }
        b2Body* one = bodyOf(*def, def->actor1);
        if (!one) continue;
        // A stick needs a second actor, so -1 is not turned into the ground for it and goes
        // through the ordinary lookup.
        b2Body* two = def->type == e_distanceJoint ? bodyOf(*def, def->actor2) : secondBody(*def);
        if (!two) continue;
        // The creators refuse this too; catching it here lets the trace say that it came from the
        // scene's data.
        if (one == two) {
            TRACE_CLASS(ENGINE_JOINTS_CLASS, "loadJoints: joint " + std::to_string(def->ID) +
                                                 " joins a body to itself; the joint is skipped");
            continue;
        }
        switch (def->type) {
            case e_distanceJoint:
                createStickJoint(one, two, def->ID, def->collideConnected, def->dampingRatio, def->frequencyHz);
                break;
            case e_revoluteJoint: {
                b2Vec2 point = one->GetLocalCenter();
                // createHingeJoint expects pixels and divides by physicsScale, so the centre is
                // scaled up first: 1.5 units become 15 pixels at a scale of 10 and return to 1.5.
                // The point is a copy, so the body's own centre is not touched.
                vToPixelUnits(point);
                // The stored motor speed is negated on its way in, so a definition with speed 2
                // makes a hinge with motorSpeed -2. Scripts calling the creator directly do not
                // get this flip.
                createHingeJoint(one, two, &point, def->ID, def->collideConnected, def->enableLimit,
                                         def->enableMotor, def->lowerAngle, def->upperAngle, def->maxMotorTorque,
                                         -def->motorSpeed);
                break;
            }
            default:
                // Wheel and prismatic definitions both end up here and become the same kind of
                // slide. The axis is passed by address but only copied, so the scene's definition
                // stays unchanged for a later load.
                createSlidingJoint(one, two, &def->localAxisA, def->ID, def->collideConnected, def->enableLimit,
                                           def->enableMotor, def->lowerTranslation, def->upperTranslation,
                                           def->maxMotorForce, def->motorSpeed);
                break;
        }
    }
}

}  // namespace com::quorbel
