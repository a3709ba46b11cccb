// The physics world's contact listener and filter, wired to the actors, the regions and the
// game's collision matrix.
#include "com/quorbel/Engine.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"

namespace com::quorbel {

namespace {

using models::Actor;
using models::Region;

ActorPtr shared(Actor& actor) { return std::static_pointer_cast<Actor>(actor.weak_from_this().lock()); }

}  // namespace

void Engine::installContactHooks() {
    if (!physics) return;
    auto& listener = physics->getContactListener();
    listener.addContact = [](Actor& actor, b2Contact* contact, std::int64_t key) { actor.addContact(contact, key); };
    listener.removeContact = [](Actor& actor, b2Contact* contact, std::int64_t key) {
        actor.removeContact(contact, key);
    };
    listener.addRegionContact = [](Region& region, Actor& actor, b2Contact* contact, std::int64_t key) {
        if (ActorPtr visitor = shared(actor)) region.addActor(visitor);
        actor.addRegionContact(contact, key);
    };
    // The actor leaves the region with its last contact there; a recycled one with its first.
    listener.removeRegionContact = [](Region& region, Actor& actor, b2Contact* contact, std::int64_t key) {
        actor.removeRegionContact(contact, key);
        if (actor.touchesRegion(&region) && !actor.recycled) return;
        if (ActorPtr visitor = shared(actor)) region.removeActor(visitor);
    };
    listener.preSolveHook = [](b2Contact* contact, const b2Manifold* oldManifold) {
        models::actor::Collision::preSolve(contact, oldManifold);
    };
    physics->getContactFilter().collisionMap = [](std::int32_t a, std::int32_t b) {
        return models::GameModel::groupsCollide(a, b);
    };
}

}  // namespace com::quorbel
