// The world's contact listener: gives each contact its key and routes its beginning and end to
// the actors and regions whose fixtures touch. The actor model fills the hooks; until it does,
// only the keys are kept.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace com::quorbel::models {
class Actor;
class Region;
}  // namespace com::quorbel::models

namespace com::quorbel::models::physics {

class B2ContactListener : public b2ContactListener {
public:
    using ContactHook = std::function<void(Actor& actor, b2Contact* contact, std::int64_t key)>;
    using RegionHook = std::function<void(Region& region, Actor& actor, b2Contact* contact, std::int64_t key)>;

    // Hooks into the actor's collision handling. Ordinary contacts reach `addContact` and
    // `removeContact` for fixture A's actor, then fixture B's. A region touching an actor that is
    // neither a region nor a terrain reaches `addRegionContact` (the region's addActor, then the
    // actor's region table) and `removeRegionContact` (the actor's region table, and the region's
    // removeActor when no other contact keeps the actor in).
    ContactHook addContact;
    ContactHook removeContact;
    RegionHook addRegionContact;
    RegionHook removeRegionContact;
    std::function<void(b2Contact* contact, const b2Manifold* oldManifold)> preSolveHook;

    void beginContact(b2Contact* contact);
    // Also called by the actor model for each contact of a body it rebuilds or destroys; a
    // contact whose key is already gone is ignored, so the library's own later end is harmless.
    void endContact(b2Contact* contact);
    void preSolve(b2Contact* contact, const b2Manifold* oldManifold);
    void postSolve(b2Contact* /*contact*/, const b2ContactImpulse* /*impulse*/) {}

    // The key of a live contact, or -1.
    std::int64_t getKey(const b2Contact* contact) const;
    std::size_t getContactCount() const { return keys.size(); }
    // Forgets every key, as when the world's bodies are all gone.
    void clearKeys() { keys.clear(); }

    void BeginContact(b2Contact* contact) override { beginContact(contact); }
    void EndContact(b2Contact* contact) override { endContact(contact); }
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override { preSolve(contact, oldManifold); }
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override { postSolve(contact, impulse); }

    struct State {
        std::int64_t KEY_LOCK = 0;  // only grows: keys are unique within a run
    };
    static State& state();
    static void resetStatics();

private:
    std::unordered_map<const b2Contact*, std::int64_t> keys;
};

}  // namespace com::quorbel::models::physics
