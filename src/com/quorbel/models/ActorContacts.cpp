// Box2D contacts of an actor turned into collision records and dispatched.
// The world's contact hooks fill the tables during the world step; handleCollisions, from the
// actor's own step later in the same logic step, makes one record per contact (kept while the
// contact lasts, its points refreshed each step) and hands each to the listeners.
#include "com/quorbel/models/Actor.h"

#include "platform/core/ClassBuilder.h"

#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/physics/FixtureData.h"

#include <box2d/box2d.h>

namespace com::quorbel::models {

namespace {

using actor::CollisionPoint;

// Null when the fixture carries no data, so callers have to cope with a contact side that belongs
// to no actor.
Actor* actorOf(const b2Fixture* fixture) {
    const physics::FixtureData* data = physics::fixtureData(fixture);
    return data ? data->actor : nullptr;
}

// Goes through the weak self reference, so an actor that no shared pointer owns any more gives
// null instead of a second owner. The cast is needed because the self reference may be typed on a
// base class.
ActorPtr shared(Actor* actor) {
    return actor ? std::static_pointer_cast<Actor>(actor->weak_from_this().lock()) : nullptr;
}

// Records hold their actors weakly.
Actor* rawOf(const std::weak_ptr<Actor>& a) { return a.lock().get(); }

// Hands the points back last to first and then empties the list, so the record keeps no pointer to
// a freed point.
void freePoints(actor::Collision& record) {
    for (auto it = record.points.rbegin(); it != record.points.rend(); ++it) CollisionPoint::free(*it);
    record.points.clear();
}

// The side flags of one point, seen from `thisBody` and from `otherBody` (independently).
void applySides(actor::Collision& d, const b2Body* bodyA, const b2Body* bodyB, const b2Body* thisBody,
                const b2Body* otherBody, double nx, double ny) {
    // Box2D's world normal points from body A to body B, and y grows downwards here. With this
    // body as A, a normal of (0, 1) means the other body lies below, so thisFromBottom is set; as
    // B the same normal sets thisFromTop, hence the mirrored signs in the second branch. A zero
    // component sets nothing, and a slanted normal such as (0.6, 0.8) sets both right and bottom
    // for A.
    if (bodyA == thisBody) {
        if (ny > 0) d.thisFromBottom = true;
        if (ny < 0) d.thisFromTop = true;
        if (nx < 0) d.thisFromLeft = true;
        if (nx > 0) d.thisFromRight = true;
    } else if (bodyB == thisBody) {
        if (ny < 0) d.thisFromBottom = true;
        if (ny > 0) d.thisFromTop = true;
        if (nx > 0) d.thisFromLeft = true;
        if (nx < 0) d.thisFromRight = true;
    }
    // The null test keeps an absent other body from matching. For the normal (0, 1) with this body
    // as A, the other body is B and gets otherFromTop, the counterpart of thisFromBottom.
    if (otherBody && bodyA == otherBody) {
        if (ny > 0) d.otherFromBottom = true;
        if (ny < 0) d.otherFromTop = true;
        if (nx < 0) d.otherFromLeft = true;
        if (nx > 0) d.otherFromRight = true;
    } else if (otherBody && bodyB == otherBody) {
        if (ny < 0) d.otherFromBottom = true;
        if (ny > 0) d.otherFromTop = true;
        if (nx > 0) d.otherFromLeft = true;
        if (nx < 0) d.otherFromRight = true;
    }
}

// The flags cross over: what `other` is decides the thisCollidedWith flags, and what `self` is
// decides the otherCollidedWith ones. They are only raised, never lowered, so the record must be
// new.
void applyKinds(actor::Collision& d, const Actor& self, const Actor* other, const b2Fixture* thisShape,
                const b2Fixture* otherShape) {
    if (other) {
        // An ordinary actor is one that is in neither the terrain nor the region group and is no
        // terrain region. The tests below are separate, so a terrain region in the terrain group
        // raises both the terrain and the tile flag.
        if (other->groupID != GameModel::TERRAIN_ID && other->groupID != GameModel::REGION_ID &&
            !other->isTerrainRegion) {
            d.thisCollidedWithActor = true;
        }
        if (other->isTerrainRegion) d.thisCollidedWithTerrain = true;
        if (other->groupID == GameModel::TERRAIN_ID) d.thisCollidedWithTile = true;
    }
    if (self.groupID != GameModel::TERRAIN_ID && self.groupID != GameModel::REGION_ID && !self.isTerrainRegion) {
        d.otherCollidedWithActor = true;
    }
    if (self.isTerrainRegion) d.otherCollidedWithTerrain = true;
    if (self.groupID == GameModel::TERRAIN_ID) d.otherCollidedWithTile = true;
    if (otherShape && otherShape->IsSensor()) d.thisCollidedWithSensor = true;
    if (thisShape && thisShape->IsSensor()) d.otherCollidedWithSensor = true;
}

// The shared manifold, emptied first: a contact without points must not show the last one's.
b2WorldManifold& readManifold(b2Contact* contact, std::int32_t& pointCount) {
    // One manifold is shared through the actor state, so the returned reference holds its values
    // only until the next call; read the points out before asking for another contact.
    b2WorldManifold& m = Actor::state().manifold;
    m = Actor::emptyManifold();
    contact->GetWorldManifold(&m);
    // Keeps later loops inside the manifold's fixed array of points.
    pointCount = std::min<std::int32_t>(contact->GetManifold()->pointCount, b2_maxManifoldPoints);
    return m;
}

}  // namespace

// Expects a key not yet in the table: the count rises on every call, while removeContact lowers it
// once per key removed.
void Actor::addContact(b2Contact* contact, std::int64_t key) {
    contacts.set(key, contact);
    ++contactCount;
}

void Actor::removeContact(b2Contact*, std::int64_t key) {
    if (collisions.has(key)) {
        // The copied pointer keeps the record alive after it leaves the table, so its points can
        // still be freed. A listener that held on to the record finds its point list empty from
        // here on.
        const CollisionRecord record = collisions.get(key);
        collisions.remove(key);
        --collisionsCount;
        if (record) freePoints(*record);
    }
    // Lowers the count only if the key was filed, so removing an unknown key changes nothing.
    if (contacts.remove(key)) --contactCount;
}

// Region contacts live in their own table, which handleCollisions does not walk; they make no
// records and serve touchesRegion.
void Actor::addRegionContact(b2Contact* contact, std::int64_t key) { regionContacts.set(key, contact); }

void Actor::removeRegionContact(b2Contact*, std::int64_t key) { regionContacts.remove(key); }

bool Actor::touchesRegion(const Actor* region) const {
    for (const auto [key, contact] : regionContacts) {
        // Either fixture may be the region's, as the order of A and B does not tell which side is
        // this actor.
        if (contact && (actorOf(contact->GetFixtureA()) == region || actorOf(contact->GetFixtureB()) == region)) {
            return true;
        }
    }
    return false;
}

void Actor::handleCollisions() {
    if (contactCount > 0) {
        contacts.forEach([this](std::int64_t key, b2Contact* contact) {
            if (!contact) return;
            std::int32_t count = 0;
            // A contact that already has a record only gets its points renewed; the side and kind
            // flags stay as they were set when the record was made. Existing points are
            // overwritten in place, and new ones are taken only when the count grows, say from 1
            // to 2.
            if (CollisionRecord d = collisions.get(key)) {
                const b2WorldManifold& m = readManifold(contact, count);
                std::size_t n = 0;
                for (std::int32_t i = 0; i < count; ++i, ++n) {
                    const b2Vec2& p = m.points[i];
                    if (n < d->points.size()) {
                        auto& cp = *d->points[n];
                        cp.x = p.x, cp.y = p.y, cp.normalX = m.normal.x, cp.normalY = m.normal.y;
                    } else {
                        d->points.push_back(CollisionPoint::get(p.x, p.y, m.normal.x, m.normal.y));
                    }
                }
                // Drops what is left over when the contact has fewer points than before: going
                // from 2 to 1 leaves n at 1 and frees the second point.
                while (d->points.size() > n) {
                    CollisionPoint::free(d->points.back());
                    d->points.pop_back();
                }
                return;
            }
            b2Fixture* fixtureA = contact->GetFixtureA();
            b2Fixture* fixtureB = contact->GetFixtureB();
            Actor* a1 = actorOf(fixtureA);
            Actor* a2 = actorOf(fixtureB);
            // Takes for granted that this actor owns one side: if it is not A, it is treated as B
            // and A becomes the other.
            const bool thisIsA = a1 == this;
            Actor* other = thisIsA ? a2 : a1;
            b2Fixture* thisShape = thisIsA ? fixtureA : fixtureB;
            b2Fixture* otherShape = thisIsA ? fixtureB : fixtureA;

            auto d = std::make_shared<actor::Collision>();
            d->thisActor = shared(this);
            d->otherActor = shared(other);
            d->thisShape = thisShape;
            d->otherShape = otherShape;
            d->actorA = shared(a1);
            d->actorB = shared(a2);
            const b2WorldManifold& m = readManifold(contact, count);
            collisions.set(key, d);
            ++collisionsCount;

            const b2Body* thisBody = getBody();
            const b2Body* otherBody = other ? other->getBody() : nullptr;
            // Points lying on x = 0 or y = 0 are real points: the first pointCount slots are used.
            if (!thisShape->IsSensor()) {
                for (std::int32_t i = 0; i < count; ++i) {
                    d->points.push_back(CollisionPoint::get(m.points[i].x, m.points[i].y, m.normal.x, m.normal.y));
                    applySides(*d, fixtureA->GetBody(), fixtureB->GetBody(), thisBody, otherBody, m.normal.x,
                               m.normal.y);
                }
            }
            // Kinds once on every new record, sensors and point-less contacts included.
            applyKinds(*d, *this, other, thisShape, otherShape);
        });
    }
    // Dispatch waits until the first pass is over, so each listener meets records that are already
    // up to date for this step.
    if (collisionsCount > 0) {
        collisions.forEach([this](std::int64_t, CollisionRecord& d) {
            if (!d) return;
            Actor* self = rawOf(d->thisActor);
            Actor* other = rawOf(d->otherActor);
            // Both actors must still be alive and both must handle collisions. Otherwise the
            // record is merely passed over, and stays filed until its contact is removed.
            if (!self || !other || !self->handlesCollisions || !other->handlesCollisions) return;
            // Set ahead of the calls so that listeners can already read it. The actor's own
            // listeners run before the engine is told.
            state().lastCollided = other;
            const Dyn record(std::static_pointer_cast<platform::core::Object>(d));
            Engine::invokeListeners2(collisionListeners, record);
            Engine* e = engine ? engine : Engine::get();
            if (e) e->handleCollision(shared(this), d);
        });
    }
}

void Actor::describeContacts(Builder& c) { c.method("handleCollisions", &Actor::handleCollisions); }

}  // namespace com::quorbel::models
