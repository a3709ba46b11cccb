// The record of one contact between two actors, as seen from one of them: what collision
// listeners receive, the actor's own and the scene's. The mask road of simple physics keeps linked
// pairs of records (one in each actor's table) and takes them from a pool; the Box2D road makes
// one per contact. Also the static response table ("sensor" lets two groups pass through each
// other in both roads). Main thread only.
#pragma once

#include "com/quorbel/models/actor/CollisionPoint.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class b2Contact;
class b2Fixture;
struct b2Manifold;

namespace com::quorbel::models {
class Actor;
namespace collision {
class Mask;
}
}  // namespace com::quorbel::models

namespace com::quorbel::models::actor {

class Collision;
using CollisionPtr = std::shared_ptr<Collision>;

class Collision : public platform::core::Object {
public:
    static constexpr std::string_view CLASS_NAME = "com.quorbel.models.actor.Collision";
    static constexpr std::string_view SENSOR = "sensor";

    using ActorRef = std::weak_ptr<Actor>;
    using MaskPtr = std::shared_ptr<collision::Mask>;

    Collision();

    // Side flags: where each actor was touched; kind flags: what touched it.
    bool thisFromTop = false;
    bool thisFromLeft = false;
    bool thisFromBottom = false;
    bool thisFromRight = false;
    bool thisCollidedWithActor = false;
    bool thisCollidedWithTile = false;
    bool thisCollidedWithSensor = false;
    bool thisCollidedWithTerrain = false;
    bool otherFromTop = false;
    bool otherFromLeft = false;
    bool otherFromBottom = false;
    bool otherFromRight = false;
    bool otherCollidedWithActor = false;
    bool otherCollidedWithTile = false;
    bool otherCollidedWithSensor = false;
    bool otherCollidedWithTerrain = false;
    // The mirror gets a copy of the list (the same point objects): a record recycled or emptied
    // later leaves the other's list as it was.
    std::vector<CollisionPointPtr> points;
    // Weak: records outlive neither actor in any useful way, and an actor's own records must not
    // keep it alive. A record of a destroyed actor reads null here.
    ActorRef thisActor;
    ActorRef otherActor;
    b2Fixture* thisShape = nullptr;  // non-owning; Box2D road only
    b2Fixture* otherShape = nullptr;
    // The pair in the order the record was made (A found the contact); a mirror keeps them.
    ActorRef actorA;
    ActorRef actorB;
    MaskPtr maskA;
    MaskPtr maskB;
    std::int32_t groupA = 0;
    std::int32_t groupB = 0;
    platform::geom::Rectangle bounds;  // the other mask's rectangle at the contact
    bool useBounds = false;
    bool remove = false;  // stale: not dispatched, dropped at the end of the step
    bool solidCollision = false;
    // The same contact seen from the other actor. Weak: the pair would otherwise keep itself alive.
    std::weak_ptr<Collision> linkedCollision;

    // Every flag false, every reference null, `points` empty, `bounds` empty; groups kept.
    void clear();
    // Writes this record as seen from the other actor into c and links c to this; returns c
    // (null: nothing). This record is linked back to c only when it has no live link yet, so a
    // reversed copy taken for a listener does not take the place of the mirror in the other
    // actor's table.
    CollisionPtr switchData(const CollisionPtr& c);

    // The pool, last in first out, unbounded.
    static CollisionPtr get();
    // Cleared, then pooled; a record is recycled once, by its owner. Null is ignored.
    static void recycle(const CollisionPtr& c);

    // The response between the groups of two objects (an actor type's `groupID`, a group's `ID`,
    // anything else -1), stored both ways.
    static void addResponse(const platform::core::ObjectPtr& first, const platform::core::ObjectPtr& second,
                            const std::string& response);
    // The response stored for (group1, group2), or null.
    static const std::string* getResponse(std::int32_t group1, std::int32_t group2);
    // Box2D's pre-solve: a "sensor" response between the bodies' groups disables the contact for
    // this solve. Only the (A, B) direction is looked up.
    static void preSolve(b2Contact* contact, const b2Manifold* oldManifold);

    struct State {
        std::vector<CollisionPtr> recycledCollisions;
        std::map<std::int32_t, std::map<std::int32_t, std::string>> collisionResponses;
    };
    static State& state();
    static void resetStatics();
};

}  // namespace com::quorbel::models::actor
