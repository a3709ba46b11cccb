/*
 * Numbers each contact as it begins and passes its beginning and end to the hooks. Both go through
 * one routing function, so a contact is taken back by the counterpart of the hook that received
 * it. The key table belongs to the listener, while the counter behind it is static and shared by
 * all listeners.
 */
#include "com/quorbel/models/physics/B2ContactListener.h"

#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/physics/BodyData.h"
#include "com/quorbel/models/physics/FixtureData.h"
#include "platform/core/StaticState.h"

namespace com::quorbel::models::physics {

namespace {

Actor* actorOf(const b2Fixture* fixture) {
    const FixtureData* data = fixtureData(fixture);
    return data ? data->actor : nullptr;
}

bool isRegion(Actor* a) { return dynamic_cast<Region*>(a) != nullptr; }
bool isTerrain(Actor* a) { return dynamic_cast<Terrain*>(a) != nullptr; }

}  // namespace

B2ContactListener::State& B2ContactListener::state() {
    static State s;
    return s;
}

void B2ContactListener::resetStatics() { state() = State{}; }

ORVINT_STATIC_STATE_PROCESS(B2ContactListener, "B2ContactListener");

std::int64_t B2ContactListener::getKey(const b2Contact* contact) const {
    // -1 cannot clash with a real key, since the counter starts at 0 and grows.
    const auto it = keys.find(contact);
    return it == keys.end() ? -1 : it->second;
}

namespace {
// Where a contact goes: a region meeting anything but a region or a terrain takes it on the region
// road, everything else (two regions, a region and a terrain, two actors) meets as two ordinary
// actors. Beginning and ending take the same road.
template <class RegionHook, class ActorHook>
void route(b2Contact* contact, std::int64_t key, const RegionHook& regionHook, const ActorHook& actorHook) {
    Actor* a = actorOf(contact->GetFixtureA());
    Actor* b = actorOf(contact->GetFixtureB());
    // Without two actors no hook is called, but the contact still has its key.
    if (!a || !b) return;
    const bool regionA = isRegion(a);
    const bool regionB = isRegion(b);
    if (regionA && !regionB && !isTerrain(b)) {
        if (regionHook) regionHook(static_cast<Region&>(*a), *b, contact, key);
        return;
    }
    if (regionB && !regionA && !isTerrain(a)) {
        if (regionHook) regionHook(static_cast<Region&>(*b), *a, contact, key);
        return;
    }
    if (actorHook) {
        actorHook(*a, contact, key);
        actorHook(*b, contact, key);
    }
}
}  // namespace

void B2ContactListener::beginContact(b2Contact* contact) {
    if (!contact) return;
    const std::int64_t key = state().KEY_LOCK++;
    // Stored before routing, so a hook can already ask getKey for this contact.
    keys[contact] = key;
    route(contact, key, addRegionContact, addContact);
}

void B2ContactListener::endContact(b2Contact* contact) {
    const auto it = keys.find(contact);
    if (it == keys.end()) return;
    const std::int64_t key = it->second;
    // Erased before routing: a hook that ends the same contact again finds no key and returns, so
    // the removal is not reported twice.
    keys.erase(it);
    route(contact, key, removeRegionContact, removeContact);
}

void B2ContactListener::preSolve(b2Contact* contact, const b2Manifold* oldManifold) {
    if (preSolveHook) preSolveHook(contact, oldManifold);
}

}  // namespace com::quorbel::models::physics
