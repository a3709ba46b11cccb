// The actor family of the scripting API: creating, recycling and finding actors, actor types and
// groups; making, finding, testing and removing regions; the few physics settings a script may
// touch. A thin layer over the engine's actor, region and unit operations: they trace the
// content faults; this layer adds the neutral results when there is no engine or scene, and
// checks every number before Box2D sees it.
#include "com/quorbel/behavior/Script.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/behavior/ScriptRegistration.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/models/scene/layers/RegularLayer.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"

#include <box2d/box2d.h>

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::behavior {

namespace {

using platform::core::Dynamic;
using platform::core::DynamicArray;

constexpr const char* SCRIPT_ACTORS_CLASS = "Script";

// The game data, or null (traced) when it cannot be read: the lookups then find nothing.
Data* gameData(const char* operation) {
    // Data::get() may throw platform::core::Error, and catching it here lets each lookup test one
    // pointer instead. Any other kind of exception still passes through to the caller. The pointer
    // is borrowed and must not be deleted.
    try {
        return &Data::get();
    } catch (const platform::core::Error& e) {
        TRACE_CLASS(SCRIPT_ACTORS_CLASS,
                    std::string(operation) + ": the game data cannot be read (" + e.what() + "); nothing found");
        return nullptr;
    }
}

// A number Box2D can take as a float: finite and within the float range.
bool fitsFloat(double v) { return std::isfinite(v) && std::fabs(v) <= static_cast<double>(FLT_MAX); }

// Region positions and sizes become ints in simple collision and floats on the physics world:
// they must be finite and within the int range.
bool refuseRegion(const char* operation, std::initializer_list<double> values) {
    std::string text;
    bool ok = true;
    // The loop runs to the end even after a bad value, so the trace shows the whole argument list
    // and not just the first offender.
    for (double v : values) {
        // The bound is strict: 2147483646.5 passes, while 2147483647 and -2147483648 are both
        // refused. A NaN or an infinity already fails isfinite.
        ok = ok && std::isfinite(v) && std::fabs(v) < 2147483647.0;
        text += (text.empty() ? "" : ", ") + platform::core::numberToString(v);
    }
    if (ok) return false;
    TRACE_CLASS(SCRIPT_ACTORS_CLASS, std::string(operation) + "(" + text +
                                         ") is refused: give finite pixel values within the int range; no region made");
    return true;
}

// Null covers three cases: no engine, physics switched off, or an engine that holds no world yet.
// Callers need just one test. The engine keeps ownership of the world.
b2World* worldOf(Engine* e) { return e && !Engine::state().NO_PHYSICS ? e->world.get() : nullptr; }

// The actor's body when it runs on the physics world and has one.
b2Body* bodyOf(const ActorPtr& actor) {
    // The null test has to come first, as the rest reads through the actor. A destroyed actor
    // yields null even if its body pointer is still set, so callers never touch that body.
    return actor && actor->physicsMode == 0 && !actor->destroyed ? actor->body : nullptr;
}

}  // namespace

// ---- actors ----

ActorPtr Script::createActor(const ActorTypePtr& type, double x, double y, std::int32_t layerID) {
    Engine* e = engine();
    if (!e) return nullptr;
    ActorPtr actor = e->createActorOfType(type, x, y, layerID);
    // Whatever the engine returns is recorded, null included, so getLastCreatedActor then reports
    // null rather than an older actor. With no engine the early return leaves the earlier record
    // in place.
    state().lastCreatedActor = actor;
    return actor;
}

ActorPtr Script::createRecycledActor(const ActorTypePtr& type, double x, double y, std::int32_t layerPosition) {
    Engine* e = engine();
    if (!e) return nullptr;
    ActorPtr actor = e->getRecycledActorOfType(type, x, y, layerPosition);
    state().lastCreatedActor = actor;
    return actor;
}

ActorPtr Script::createRecycledActorOnLayer(const ActorTypePtr& type, double x, double y,
                                            const RegularLayerPtr& layer) {
    Engine* e = engine();
    if (!e) return nullptr;
    if (!layer) {
        TRACE_CLASS(SCRIPT_ACTORS_CLASS,
                    "createRecycledActorOnLayer: the layer is null; no actor made (give a layer of the scene, "
                    "or use createRecycledActor with FRONT, MIDDLE or BACK)");
        // The record is cleared as well, so a script that ignores the result and asks
        // getLastCreatedActor does not go on to work with an actor from an earlier call.
        state().lastCreatedActor = nullptr;
        return nullptr;
    }
    // The engine takes the layer by its ID here, which is why a null layer has to be turned away
    // before this line.
    ActorPtr actor = e->getRecycledActorOfTypeOnLayer(type, x, y, layer->ID);
    state().lastCreatedActor = actor;
    return actor;
}

void Script::recycleActor(const ActorPtr& actor) {
    if (Engine* e = engine()) e->recycleActor(actor);
}

// Nothing is returned and the last created actor is not updated here, so a script cannot pick up
// the new actor through getLastCreatedActor after this call.
void Script::createActorInNextScene(const ActorTypePtr& type, double x, double y, std::int32_t layerID) {
    if (Engine* e = engine()) e->createActorInNextScene(type, x, y, layerID);
}

ActorPtr Script::getLastCreatedActor() { return state().lastCreatedActor; }

ActorPtr Script::getActor(std::int32_t actorID) {
    Engine* e = engine();
    return e ? e->getActor(actorID) : nullptr;
}

ListPtr<ActorPtr> Script::getActorsOfType(const ActorTypePtr& type) {
    if (Engine* e = engine()) return e->getActorsOfType(type);
    // Without an engine the caller gets a fresh empty list rather than null, so it can be walked
    // without a test.
    return std::make_shared<utils::ObjectList<ActorPtr>>();
}

ActorTypePtr Script::getActorType(std::int32_t typeID) {
    Data* data = gameData("getActorType");
    // The resource table holds more than actor types. The cast gives null when the ID belongs to
    // another kind of resource, the same answer as for unreadable game data.
    return data ? std::dynamic_pointer_cast<models::actor::ActorType>(data->resources.get(typeID)) : nullptr;
}

ActorTypePtr Script::getActorTypeByName(const std::string& typeName) {
    Data* data = gameData("getActorTypeByName");
    // This looks in the table keyed by name, where getActorType uses the one keyed by ID. A name
    // that belongs to another kind of resource also gives null.
    return data ? std::dynamic_pointer_cast<models::actor::ActorType>(data->resourceMap.get(typeName)) : nullptr;
}

std::vector<ActorTypePtr> Script::getAllActorTypes() {
    Data* data = gameData("getAllActorTypes");
    return data ? data->getAllActorTypes() : std::vector<ActorTypePtr>{};
}

// ---- groups ----

GroupPtr Script::getActorGroup(std::int32_t groupID) {
    Engine* e = engine();
    return e ? e->getGroup(groupID, nullptr) : nullptr;
}

GroupPtr Script::getGroupByName(const std::string& groupName) {
    Engine* e = engine();
    return e ? e->getGroupByName(groupName) : nullptr;
}

// ---- regions ----

RegionPtr Script::createBoxRegion(double x, double y, double width, double height) {
    Engine* e = engine();
    if (!e) return nullptr;
    RegionPtr region =
        refuseRegion("createBoxRegion", {x, y, width, height}) ? nullptr : e->createBoxRegion(x, y, width, height);
    // A refused region is stored as null too, so getLastCreatedRegion matches the result of the
    // latest call that found an engine.
    state().lastCreatedRegion = region;
    return region;
}

// The doubled radius is what gets checked: a radius of 1.5e9 fits an int, but its square would be
// 3e9 wide, so it is refused. The engine still receives the plain radius.
RegionPtr Script::createCircularRegion(double x, double y, double radius) {
    Engine* e = engine();
    if (!e) return nullptr;
    // The simple-collision square is twice the radius.
    RegionPtr region = refuseRegion("createCircularRegion", {x, y, 2 * radius})
                           ? nullptr
                           : e->createCircularRegion(x, y, radius);
    state().lastCreatedRegion = region;
    return region;
}

RegionPtr Script::getLastCreatedRegion() { return state().lastCreatedRegion; }

RegionPtr Script::getRegion(std::int32_t regionID) {
    Engine* e = engine();
    return e ? e->getRegion(regionID) : nullptr;
}

void Script::removeRegion(std::int32_t regionID) {
    if (Engine* e = engine()) e->removeRegion(regionID);
}

bool Script::isInRegion(const ActorPtr& actor, const RegionPtr& region) {
    Engine* e = engine();
    if (!e) {
        TRACE_CLASS(SCRIPT_ACTORS_CLASS, "Region does not exist.");
        return false;
    }
    return e->isInRegion(actor, region);
}

std::vector<RegionPtr> Script::getAllRegions() {
    std::vector<RegionPtr> out;
    Engine* e = engine();
    if (!e || !e->regions) return out;
    out.reserve(e->regions->size());
    // The regions are copied into a separate vector, so a script may create or remove regions
    // while it walks the result without disturbing that walk.
    for (const auto& [id, region] : *e->regions) out.push_back(region);
    return out;
}

std::vector<ActorPtr> Script::getActorsInRegion(const RegionPtr& region) {
    std::vector<ActorPtr> out;
    Engine* e = engine();
    if (!e || !region) return out;
    const auto contained = region->getContainedActors();
    if (!contained) return out;
    // The region holds actor IDs, not actors, so each one is looked up in the engine again. The
    // result may therefore be shorter than the region's own table.
    for (const auto& [key, actorID] : *contained) {
        // An actor that died or was recycled since the region's last update is left out.
        if (ActorPtr actor = e->getActor(actorID)) out.push_back(std::move(actor));
    }
    return out;
}

// ---- physics ----

void Script::setGravity(double x, double y) {
    Engine* e = engine();
    if (!e) return;
    // Both numbers are checked before either is stored, so a bad y cannot leave a new x behind. A
    // value like 1e39 is finite as a double but beyond the float range, about 3.4e38, and is
    // refused.
    if (!fitsFloat(x) || !fitsFloat(y)) {
        TRACE_CLASS(SCRIPT_ACTORS_CLASS, "setGravity(" + platform::core::numberToString(x) + ", " +
                                             platform::core::numberToString(y) +
                                             ") is refused: give finite numbers; the gravity is unchanged");
        return;
    }
    // The engine's copy is set even when there is no physics world, and getGravity falls back on
    // it in that case.
    e->gravityX = x;
    e->gravityY = y;
    if (b2World* world = worldOf(e)) world->SetGravity(b2Vec2(static_cast<float>(x), static_cast<float>(y)));
}

// The reference points at one vector in the shared script state, which the next call overwrites;
// copy it to keep a value. Writing to it does not change the gravity, as data only flows from the
// world or engine into it.
b2Vec2& Script::getGravity() {
    auto& s = state();
    Engine* e = engine();
    if (b2World* world = worldOf(e)) {
        // The world's own value wins when there is one. It has been through float, so a gravity
        // set as 0.1 comes back as roughly 0.100000001. With no engine at all the vector keeps
        // what it last held.
        s.dummyVec = world->GetGravity();
    } else if (e) {
        s.dummyVec.Set(static_cast<float>(e->gravityX), static_cast<float>(e->gravityY));
    }
    return s.dummyVec;
}

void Script::enableContinuousCollisions() {
    if (b2World* world = worldOf(engine())) world->SetContinuousPhysics(true);
}

double Script::toPhysicalUnits(double value) { return Engine::toPhysicalUnits(value); }

double Script::toPixelUnits(double value) { return Engine::toPixelUnits(value); }

void Script::makeActorNotPassThroughTerrain(const ActorPtr& actor) {
    Engine* e = engine();
    if (!e) return;
    // With physics off there are no bodies to mark, so the choice is kept as a flag on the actor,
    // and just for those in physics mode 1.
    if (Engine::state().NO_PHYSICS) {
        if (actor && actor->physicsMode == 1) actor->continuousCollision = true;
        return;
    }
    // Two switches work together: the world setting enables Box2D's continuous step for the whole
    // world, and the bullet flag below extends it for this body to collisions with other moving
    // bodies.
    if (e->world) e->world->SetContinuousPhysics(true);
    if (b2Body* body = bodyOf(actor)) body->SetBullet(true);
}

void Script::makeActorPassThroughTerrain(const ActorPtr& actor) {
    Engine* e = engine();
    if (!e) return;
    if (Engine::state().NO_PHYSICS) {
        if (actor && actor->physicsMode == 1) actor->continuousCollision = false;
        return;
    }
    b2Body* body = bodyOf(actor);
    // An actor without a usable body leaves the world setting untouched as well.
    if (!body) return;
    // The flag must be cleared before the scan below. Otherwise this actor would be found as a
    // bullet itself and the world setting would never be switched off.
    body->SetBullet(false);
    if (e->allActors) {
        // The world setting is shared, so one remaining bullet is enough to keep it on. With
        // actors A and B both marked, releasing A returns here because of B; releasing B
        // afterwards finds none and reaches the last line.
        for (const auto& [id, other] : *e->allActors) {
            if (const b2Body* b = bodyOf(other); b && b->IsBullet()) return;
        }
    }
    if (e->world) e->world->SetContinuousPhysics(false);
}

namespace registration {

void actors(ScriptBuilder& c) {
    // The strings are the names these functions are reached by, so renaming a C++ method is
    // harmless while changing its string breaks callers by name.
    c.staticMethod("createActor", &Script::createActor)
        .staticMethod("createRecycledActor", &Script::createRecycledActor)
        .staticMethod("createRecycledActorOnLayer", &Script::createRecycledActorOnLayer)
        .staticMethod("recycleActor", &Script::recycleActor)
        .staticMethod("createActorInNextScene", &Script::createActorInNextScene)
        .staticMethod("getLastCreatedActor", &Script::getLastCreatedActor)
        .staticMethod("getActor", &Script::getActor)
        // By name a list of the actors: the engine's own list is a native container.
        .rawStaticMethod("getActorsOfType",
                         [](DynamicArray& args) {
                             // A call without arguments converts an empty Dynamic instead of
                             // reading past the end of the array.
                             const auto type = platform::core::fromDynamic<ActorTypePtr>(
                                 args.empty() ? Dynamic() : args[0]);
                             const auto list = Script::getActorsOfType(type);
                             DynamicArray items;
                             if (list) {
                                 items.reserve(list->size());
                                 // The actors are copied into a new array, so changes a script
                                 // makes to it do not reach the engine's list.
                                 for (const auto& actor : list->items) items.emplace_back(actor);
                             }
                             return Dynamic::array(std::move(items));
                         })
        .staticMethod("getActorType", &Script::getActorType)
        .staticMethod("getActorTypeByName", &Script::getActorTypeByName)
        .staticMethod("getAllActorTypes", &Script::getAllActorTypes)
        .staticMethod("getActorGroup", &Script::getActorGroup)
        .staticMethod("getGroupByName", &Script::getGroupByName)
        .staticMethod("createBoxRegion", &Script::createBoxRegion)
        .staticMethod("createCircularRegion", &Script::createCircularRegion)
        .staticMethod("getLastCreatedRegion", &Script::getLastCreatedRegion)
        .staticMethod("getRegion", &Script::getRegion)
        .staticMethod("removeRegion", &Script::removeRegion)
        .staticMethod("isInRegion", &Script::isInRegion)
        .staticMethod("getAllRegions", &Script::getAllRegions)
        .staticMethod("getActorsInRegion", &Script::getActorsInRegion)
        .staticMethod("setGravity", &Script::setGravity)
        // Box2D's vectors have no value by name: the gravity comes as a map with x and y.
        .rawStaticMethod("getGravity",
                         [](DynamicArray&) {
                             // The reference is read at once, before another call can overwrite
                             // the shared vector. The map holds copies, so changing its x or y
                             // leaves the gravity alone; setGravity is the way to do that.
                             const b2Vec2& g = Script::getGravity();
                             Dynamic out = Dynamic::map();
                             out.getMap()->set("x", Dynamic(static_cast<double>(g.x)));
                             out.getMap()->set("y", Dynamic(static_cast<double>(g.y)));
                             return out;
                         })
        .staticMethod("enableContinuousCollisions", &Script::enableContinuousCollisions)
        .staticMethod("toPhysicalUnits", &Script::toPhysicalUnits)
        .staticMethod("toPixelUnits", &Script::toPixelUnits)
        .staticMethod("makeActorNotPassThroughTerrain", &Script::makeActorNotPassThroughTerrain)
        .staticMethod("makeActorPassThroughTerrain", &Script::makeActorPassThroughTerrain);
}

}  // namespace registration

}  // namespace com::quorbel::behavior
