/*
 * Keeps the class's static values in one State object, hands out mobile numbers and registers the
 * class by name. Instance and static registries stand side by side: `mob_registry` and
 * `obj_registry` belong to a World object, while the `_0` ones live in the shared State.
 * Registration binds to that State's members, so state() must go on returning the same object.
 */
#include "isometric/World.h"

#include "isometric/MapNode.h"
#include "isometric/Mobile.h"
#include "isometric/Projectile.h"
#include "isometric/VObject.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"

// Built on the first call, so it exists however early the registration code asks for it.
World::State& World::state() {
    static State s;
    return s;
}

// Assigns over the existing object instead of making another, so the member addresses given to
// staticField stay valid.
void World::resetStatics() { state() = State{}; }

void World::initialize() {}
void World::registerMobile(const std::shared_ptr<Mobile>&) {}
void World::registerMobile_0(const std::shared_ptr<Mobile>&) {}
void World::registerObject(const std::shared_ptr<VObject>&) {}
void World::registerObject_0(const std::shared_ptr<VObject>&) {}
// Returns the number held now and then advances it: with nextMobVNUM at 5 the caller gets 5 and
// the next caller 6.
std::int32_t World::getNextMobVNUM() { return nextMobVNUM++; }
void World::unregisterMobile(const std::shared_ptr<Mobile>&) {}
void World::registerProjectile(const std::shared_ptr<Projectile>&) {}
void World::unregisterProjectile(const std::shared_ptr<Projectile>&) {}
void World::setMap(const std::shared_ptr<MapNode>&) {}
void World::changeMap(const std::shared_ptr<MapNode>&, double, double, double) {}
void World::update() {}
void World::globalUpdate() {}

ORVINT_STATIC_STATE(World, "World");

ORVINT_REGISTER_CLASS(World, "World", platform::core::Object) {
    // The static fields below are registered by address inside this State.
    auto& s = World::state();
    c.field("mob_registry", &World::mob_registry)
        .field("obj_registry", &World::obj_registry)
        .field("map", &World::map)
        .field("nextMobVNUM", &World::nextMobVNUM)
        .method("registerMobile", &World::registerMobile)
        .method("registerObject", &World::registerObject)
        .method("getNextMobVNUM", &World::getNextMobVNUM)
        .method("unregisterMobile", &World::unregisterMobile)
        .method("registerProjectile", &World::registerProjectile)
        .method("unregisterProjectile", &World::unregisterProjectile)
        .method("setMap", &World::setMap)
        .method("changeMap", &World::changeMap)
        .method("update", &World::update)
        .staticField("currentWorld", &s.currentWorld)
        .staticField("mob_registry_0", &s.mob_registry_0)
        .staticField("obj_registry_0", &s.obj_registry_0)
        .staticMethod("initialize", &World::initialize)
        .staticMethod("registerMobile_0", &World::registerMobile_0)
        .staticMethod("registerObject_0", &World::registerObject_0)
        .staticMethod("globalUpdate", &World::globalUpdate);
}
