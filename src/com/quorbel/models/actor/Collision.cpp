/*
 * Fills, mirrors and pools contact records, and keeps the table of responses between groups. A
 * record comes from `get`, is filled by its user, can be written out from the other actor's side
 * by `switchData`, and goes back through `recycle`, which clears it so that `get` can hand it out
 * as it is. Apart from that cycle, `addResponse` fills the table that `getResponse` reads and
 * `preSolve` consults for a Box2D contact. Pool and table share one static state, so resetting it
 * drops both.
 */
#include "com/quorbel/models/actor/Collision.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/models/collision/Mask.h"
#include "com/quorbel/models/physics/BodyData.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"

#include <box2d/box2d.h>

#include <utility>

namespace com::quorbel::models::actor {

// Built on the first call, so code that runs during static initialisation can already use it.
// Nothing here locks it.
Collision::State& Collision::state() {
    static State s;
    return s;
}

// Frees the pooled records and the response strings, so a pointer got from `getResponse` must not
// be kept across this call.
void Collision::resetStatics() { state() = State{}; }

Collision::Collision() { clear(); }

// Dropping `points` releases only this record's references: the points do not go back to their own
// pool here. `groupA` and `groupB` keep their old values, so whoever fills a pooled record has to
// set them.
void Collision::clear() {
    points.clear();
    thisFromTop = thisFromLeft = thisFromBottom = thisFromRight = false;
    thisCollidedWithActor = thisCollidedWithTile = thisCollidedWithSensor = thisCollidedWithTerrain = false;
    otherFromTop = otherFromLeft = otherFromBottom = otherFromRight = false;
    otherCollidedWithActor = otherCollidedWithTile = otherCollidedWithSensor = otherCollidedWithTerrain = false;
    useBounds = remove = solidCollision = false;
    thisActor.reset();
    otherActor.reset();
    thisShape = otherShape = nullptr;
    actorA.reset();
    actorB.reset();
    maskA.reset();
    maskB.reset();
    linkedCollision.reset();
    bounds.setEmpty();
}

// Swaps the two sides: if this record has `thisFromTop` and `otherFromBottom` set, c ends up with
// `otherFromTop` and `thisFromBottom`. `bounds` and `remove` are not written, so c keeps its own.
CollisionPtr Collision::switchData(const CollisionPtr& c) {
    if (!c) return c;
    Collision& o = *c;
    o.thisActor = otherActor;
    o.thisShape = otherShape;
    o.thisFromTop = otherFromTop;
    o.thisFromLeft = otherFromLeft;
    o.thisFromBottom = otherFromBottom;
    o.thisFromRight = otherFromRight;
    o.thisCollidedWithActor = otherCollidedWithActor;
    o.thisCollidedWithTile = otherCollidedWithTile;
    o.thisCollidedWithSensor = otherCollidedWithSensor;
    o.thisCollidedWithTerrain = otherCollidedWithTerrain;
    o.otherActor = thisActor;
    o.otherShape = thisShape;
    o.otherFromTop = thisFromTop;
    o.otherFromLeft = thisFromLeft;
    o.otherFromBottom = thisFromBottom;
    o.otherFromRight = thisFromRight;
    o.otherCollidedWithActor = thisCollidedWithActor;
    o.otherCollidedWithTile = thisCollidedWithTile;
    o.otherCollidedWithSensor = thisCollidedWithSensor;
    o.otherCollidedWithTerrain = thisCollidedWithTerrain;
    // From here on the values do not depend on the side, so they are copied straight across: A
    // stays A in both records.
    o.actorA = actorA;
    o.actorB = actorB;
    o.points = points;
    o.useBounds = useBounds;
    o.maskA = maskA;
    o.maskB = maskB;
    o.solidCollision = solidCollision;
    o.groupA = groupA;
    o.groupB = groupB;
    // Example: record R fills mirror M, so M links to R and R, having no link yet, links to M. A
    // later copy T taken from R links to R, but R still points to M. Were the link overwritten
    // each time, R would lose its mirror as soon as T was made. The lock gives null if no
    // shared_ptr owns this record, and c is then left without a link.
    o.linkedCollision = std::static_pointer_cast<Collision>(weak_from_this().lock());
    if (linkedCollision.expired()) linkedCollision = c;
    return c;
}

CollisionPtr Collision::get() {
    auto& pool = state().recycledCollisions;
    if (pool.empty()) return std::make_shared<Collision>();
    // Moving out leaves a null slot at the back, which `pop_back` then removes. No clearing is
    // needed here, as both `recycle` and the constructor have done it.
    CollisionPtr c = std::move(pool.back());
    pool.pop_back();
    return c;
}

void Collision::recycle(const CollisionPtr& c) {
    if (!c) return;
    // Clearing before pooling lets go of the masks and points at once, instead of holding them
    // until the record is used again. The pool owns the record, so weak links to it held elsewhere
    // do not expire through recycling.
    c->clear();
    state().recycledCollisions.push_back(c);
}

namespace {

// The two kinds keep their group number in different fields, hence the two casts. Null fails both
// and gives -1, so all objects of other kinds share the key -1.
std::int32_t groupOf(const platform::core::ObjectPtr& o) {
    if (auto type = std::dynamic_pointer_cast<ActorType>(o)) return type->groupID;
    if (auto group = std::dynamic_pointer_cast<Group>(o)) return group->ID;
    return -1;
}

}  // namespace

void Collision::addResponse(const platform::core::ObjectPtr& first, const platform::core::ObjectPtr& second,
                            const std::string& response) {
    const std::int32_t a = groupOf(first);
    const std::int32_t b = groupOf(second);
    auto& table = state().collisionResponses;
    // Adding groups 3 and 5 writes `table[3][5]` and `table[5][3]`, which lets a reader look up
    // either order once. A second call for the same pair replaces the first response.
    table[a][b] = response;
    table[b][a] = response;
}

const std::string* Collision::getResponse(std::int32_t group1, std::int32_t group2) {
    // Uses `find` rather than `[]`, which would insert an empty row or response for each pair
    // asked about. The pointer returned refers to the string inside the table, so a later
    // `addResponse` for that pair changes what it reads.
    const auto& table = state().collisionResponses;
    auto outer = table.find(group1);
    if (outer == table.end()) return nullptr;
    auto inner = outer->second.find(group2);
    return inner == outer->second.end() ? nullptr : &inner->second;
}

void Collision::preSolve(b2Contact* contact, const b2Manifold* /*oldManifold*/) {
    // With no responses stored there is nothing to look up, so the contact is left alone before
    // any body is examined.
    if (!contact || state().collisionResponses.empty()) return;
    const auto* a = physics::bodyData(contact->GetFixtureA()->GetBody());
    const auto* b = physics::bodyData(contact->GetFixtureB()->GetBody());
    if (!a || !b) return;
    const std::string* response = getResponse(a->groupID, b->groupID);
    // Box2D enables a contact again at each update, so the disabling lasts for one step and has to
    // be repeated by this callback while the bodies touch.
    if (response && *response == SENSOR) contact->SetEnabled(false);
}

}  // namespace com::quorbel::models::actor

namespace {

using com::quorbel::models::actor::Collision;
using platform::core::Dynamic;

// Taking the member as a template argument gives each weak actor field its own plain getter. The
// lock turns a reference to a destroyed actor into null.
template <Collision::ActorRef Collision::*M>
Dynamic actorOf(Collision& c) {
    return Dynamic((c.*M).lock());
}

}  // namespace

ORVINT_STATIC_STATE(Collision, "Collision");

ORVINT_REGISTER_CLASS(Collision, "com.quorbel.models.actor.Collision", platform::core::Object) {
    c.field("thisFromTop", &Collision::thisFromTop)
        .field("thisFromLeft", &Collision::thisFromLeft)
        .field("thisFromBottom", &Collision::thisFromBottom)
        .field("thisFromRight", &Collision::thisFromRight)
        .field("thisCollidedWithActor", &Collision::thisCollidedWithActor)
        .field("thisCollidedWithTile", &Collision::thisCollidedWithTile)
        .field("thisCollidedWithSensor", &Collision::thisCollidedWithSensor)
        .field("thisCollidedWithTerrain", &Collision::thisCollidedWithTerrain)
        .field("otherFromTop", &Collision::otherFromTop)
        .field("otherFromLeft", &Collision::otherFromLeft)
        .field("otherFromBottom", &Collision::otherFromBottom)
        .field("otherFromRight", &Collision::otherFromRight)
        .field("otherCollidedWithActor", &Collision::otherCollidedWithActor)
        .field("otherCollidedWithTile", &Collision::otherCollidedWithTile)
        .field("otherCollidedWithSensor", &Collision::otherCollidedWithSensor)
        .field("otherCollidedWithTerrain", &Collision::otherCollidedWithTerrain)
        .property(
            "points", [](Collision& r) { return platform::core::toDynamic(r.points); }, nullptr)
        .property("thisActor", &actorOf<&Collision::thisActor>, nullptr)
        .property("otherActor", &actorOf<&Collision::otherActor>, nullptr)
        .property("actorA", &actorOf<&Collision::actorA>, nullptr)
        .property("actorB", &actorOf<&Collision::actorB>, nullptr)
        .field("maskA", &Collision::maskA)
        .field("maskB", &Collision::maskB)
        .field("groupA", &Collision::groupA)
        .field("groupB", &Collision::groupB)
        .property(
            "bounds",
            [](Collision& r) {
                // Each read builds a new map from the four numbers, so a script that changes the
                // map does not change the record.
                return Dynamic::map({{"x", r.bounds.x},
                                     {"y", r.bounds.y},
                                     {"width", r.bounds.width},
                                     {"height", r.bounds.height}});
            },
            nullptr)
        .field("useBounds", &Collision::useBounds)
        .field("remove", &Collision::remove)
        .field("solidCollision", &Collision::solidCollision)
        .property(
            "linkedCollision", [](Collision& r) { return Dynamic(r.linkedCollision.lock()); }, nullptr)
        .method("clear", &Collision::clear)
        .method("switchData", &Collision::switchData)
        .staticMethod("get", &Collision::get)
        .staticMethod("recycle", &Collision::recycle)
        .staticMethod("addResponse", &Collision::addResponse)
        .staticMethod("resetStatics", &Collision::resetStatics);
}
