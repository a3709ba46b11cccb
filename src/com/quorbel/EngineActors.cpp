// The scene's actor registry: creation from a placement or a type, the placed and the deferred
// actors of a scene, removal, recycling into per-type pools and revival, layer moves and depth
// order, and the lookups by ID, type and group.
//
// Every actor made here joins its type's pool list for the rest of the scene; recycling parks it
// (off screen, off its layer, its body disabled and asleep, out of `allActors`) and revival takes
// the oldest parked one back. Created, died and killed listeners may create, recycle or remove
// actors themselves: the lists they could change are walked by index or swapped out first.
#include "com/quorbel/Engine.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/behavior/TimedTask.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/ActorInstance.h"
#include "com/quorbel/models/DeferredActor.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "com/quorbel/models/actor/Sprite.h"
#include "com/quorbel/models/physics/PhysicsWorld.h"
#include "com/quorbel/models/physics/PhysicsBody.h"
#include "com/quorbel/models/scene/Layer.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"
#include "platform/core/Trace.h"
#include "platform/time/Timer.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace com::quorbel {

namespace {

// Builds actors through one path: createActorOfType fills in a placement and hands it to
// createActor, which loadActors also feeds with the scene's own placements, and a request for a
// recycled actor ends there when none is parked. An actor is then reachable through several
// tables: by ID, by type, by pool, through its group and through its layer. Recycling takes it out
// of the ID table and the layer but leaves the type and pool lists alone, so the `recycled` flag
// tells parked entries from live ones. Removal also takes it out of its group and type list and
// destroys it.
constexpr const char* ENGINE_ACTORS_CLASS = "Engine";
// The element ID that asks for a fresh actor ID.
constexpr std::int32_t NEW_ACTOR_ID = 100000000;
// Where a recycled actor is parked, in scene pixels.
constexpr double PARKED = 1000000;
constexpr double DEG_TO_RAD = 0.01745329251994278;

using models::Actor;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// Gives null for a null layer and for one that is not an actor layer. Callers lean on that:
// moveActorToLayer ignores a null layer, and nextActorLayer steps past it.
LayerPtr actorLayerOf(const RegularLayerPtr& layer) { return std::dynamic_pointer_cast<models::scene::Layer>(layer); }

template <class T>
ListPtr<T> listIn(const IntTablePtr<ListPtr<T>>& table, std::int32_t key) {
    // A missing list is stored in the table before it is returned, so what the caller pushes stays
    // there. Read-only lookups such as getActorsOfType do not go through here and add no entries.
    ListPtr<T> list = table->get(key);
    if (!list) {
        list = std::make_shared<utils::ObjectList<T>>();
        table->set(key, list);
    }
    return list;
}

// Types and groups are keys of the same table. A null key is accepted because a group lookup may
// find nothing, and then no listener runs.
void invokeKeyed(const ObjectKeyedListenersPtr& table, const platform::core::ObjectPtr& key, const ActorPtr& actor) {
    if (!table || !key) return;
    const Dynamic list = table->get(key);
    if (!list.isNull()) Engine::invokeListeners2(list, Dynamic(actor));
}

// An x or y that truncates to a 32-bit int: finite and within its range.
bool fitsInt(double v) {
    // The bounds are one past the int limits and exclusive because truncation drops the fraction:
    // 2147483647.9 passes and becomes 2147483647, while 2147483648 is refused. A double holds both
    // bounds exactly.
    return std::isfinite(v) && v > static_cast<double>(std::numeric_limits<std::int32_t>::min()) - 1 &&
           v < static_cast<double>(std::numeric_limits<std::int32_t>::max()) + 1;
}

}  // namespace

// ---- creation ----

ActorPtr Engine::createActor(const ActorInstancePtr& placement, bool /*ignored*/) {
    if (!placement || !placement->actorType) {
        TRACE_CLASS(ENGINE_ACTORS_CLASS,
                    "createActor: the placement has no actor type" +
                        (placement ? " (element " + std::to_string(placement->elementID) + ")" : std::string()) +
                        "; no actor made");
        return nullptr;
    }
    const ActorTypePtr& type = placement->actorType;
    auto& s = state();

    Actor::SpritePtr sprite;
    // A negative sprite ID means the type has no sprite. An ID without a resource also leaves the
    // sprite null and the actor is still made; only a resource of another kind throws.
    if (type->spriteID >= 0) {
        const models::ResourcePtr resource = Data::get().resources.get(type->spriteID);
        sprite = std::dynamic_pointer_cast<models::actor::Sprite>(resource);
        if (resource && !sprite) {
            throw platform::core::ScriptError::text("createActor: actor type " + std::to_string(type->ID) + " (" +
                                                    type->name + ") names sprite " + std::to_string(type->spriteID) +
                                                    ", which is a resource of another kind");
        }
    }

    Actor::Args args;
    args.x = placement->x;
    args.y = placement->y;
    args.layerID = placement->layerID;
    args.width = -1;
    args.height = -1;
    args.sprite = sprite;
    if (placement->behaviorValues) args.behaviorValues = Dynamic(placement->behaviorValues);
    args.actorType = type;
    // With physics switched off the actor gets no body definition at all, which is why revival
    // tests `bodyDef` before reading it.
    if (!s.NO_PHYSICS) {
        // A copy: the construction writes the group into it. The reader's definition carries the
        // type's material and mass values too.
        auto def = type->physicsBodyDef ? std::make_shared<models::physics::BodyDef>(*type->physicsBodyDef)
                                        : std::make_shared<models::physics::BodyDef>();
        if (!type->physicsBodyDef) def->def = type->bodyDef;
        // The group comes from the placement, not from the type, so a placed actor may belong to
        // another group than its type's default.
        def->groupID = placement->groupID;
        def->ignoreGravity = type->ignoreGravity;
        args.bodyDef = def;
    }
    args.autoScale = type->autoScale;
    args.ignoreGravity = type->ignoreGravity;
    args.physicsMode = type->physicsMode;
    auto actor = std::make_shared<Actor>(this, placement->elementID, placement->groupID, args);
    actor->completeConstruction();

    const double angle = placement->angle;
    if (angle != 0) {
        if (actor->currOffset.x == 0 && actor->currOffset.y == 0) {
            actor->setAngle(angle, false);
        } else {
            // Turned about its centre: the origin moves there for the turn and back after it.
            const auto ox = static_cast<std::int32_t>(actor->currOrigin.x);
            const auto oy = static_cast<std::int32_t>(actor->currOrigin.y);
            // The centre is cut to whole pixels: a cached width of 33 gives 16.5, passed as 16.
            actor->setOriginPoint(static_cast<std::int32_t>(actor->cacheWidth * 0.5),
                                  static_cast<std::int32_t>(actor->cacheHeight * 0.5));
            actor->setAngle(angle, false);
            actor->setOriginPoint(ox, oy);
        }
    }

    if (placement->scaleX != 1 || placement->scaleY != 1) {
        const auto cx = static_cast<std::int32_t>(actor->cacheWidth * 0.5);
        const auto cy = static_cast<std::int32_t>(actor->cacheHeight * 0.5);
        // The turn comes first because this step uses the same angle to rotate the correction into
        // scene axes.
        if (actor->currOrigin.x != cx || actor->currOrigin.y != cy) {
            // An off-centre origin: the scale about the centre moves the origin, so the actor
            // moves by that offset, turned with it.
            const double sn = std::sin(angle * DEG_TO_RAD);
            const double cs = std::cos(angle * DEG_TO_RAD);
            // Example: an origin 20 left of the centre, currOffset.x of -20 and scaleX 2 give dx =
            // -40 + 20 = -20. With dy 0, at angle 0 the actor moves 20 left; at 90 degrees the
            // same dx lands on y and moves it by -20 there.
            const double dx = (actor->currOrigin.x - cx) * placement->scaleX - actor->currOffset.x;
            const double dy = (actor->currOrigin.y - cy) * placement->scaleY - actor->currOffset.y;
            actor->setX(actor->getX() + dx * cs - dy * sn);
            actor->setY(actor->getY() + dx * sn + dy * cs);
        }
        actor->growTo(placement->scaleX, placement->scaleY, 0);
    }

    actor->setName(type->name);

    if (recycledActorsOfType) listIn(recycledActorsOfType, type->ID)->push(actor);
    // An actor with physics mode 2 does not join its group's children, and a group ID the game
    // data lacks is passed over without an error.
    if (type->physicsMode != 2 && groups) {
        if (const GroupPtr group = groups->get(placement->groupID)) group->addChild(actor);
    }

    // A fresh ID is one above the highest so far, and a placed ID raises that mark. With nextID at
    // 7 a fresh actor gets 8; a placed element 12 then moves nextID to 12, and the next fresh
    // actor gets 13. The ID must be final before the actor enters `allActors` below.
    if (placement->elementID == NEW_ACTOR_ID) {
        ++nextID;
        actor->ID = nextID;
    } else {
        actor->ID = placement->elementID;
        nextID = std::max(nextID, actor->ID);
    }
    if (allActors) allActors->set(actor->ID, actor);

    actor->internalUpdate(0, false);
    actor->updateDrawingMatrix();

    // Type ID -1 is kept out of this table, and removeActor makes the same exception. The pool
    // list above has no such test.
    if (type->ID != -1 && actorsOfType) listIn(actorsOfType, type->ID)->push(actor);
    // Set before the scripts are initialised, so a script or created listener that makes another
    // actor replaces this value.
    behavior::Script::state().lastCreatedActor = actor;
    return actor;
}

ActorPtr Engine::createActorOfType(const ActorTypePtr& type, double x, double y, std::int32_t layerID) {
    if (!type) {
        TRACE_CLASS(ENGINE_ACTORS_CLASS, "Tried to create actor with null or invalid type.");
        return nullptr;
    }
    // Checked before an actor is made, so a refused position leaves no trace in the tables or the
    // ID count.
    if (!fitsInt(x) || !fitsInt(y)) {
        TRACE_CLASS(ENGINE_ACTORS_CLASS, "createActorOfType: position (" + std::to_string(x) + ", " +
                                             std::to_string(y) + ") of a " + type->name +
                                             " is not a finite number within the int range; no actor made");
        return nullptr;
    }
    auto placement = std::make_shared<models::ActorInstance>();
    placement->elementID = NEW_ACTOR_ID;
    // Truncation goes toward zero: 10.9 becomes 10 and -3.7 becomes -3.
    placement->x = std::trunc(x);
    placement->y = std::trunc(y);
    placement->scaleX = placement->scaleY = 1;
    placement->layerID = layerID;
    placement->angle = 0;
    placement->groupID = type->groupID;
    placement->actorID = type->ID;
    placement->actorType = type;
    placement->isCustomized = false;

    ActorPtr actor = createActor(placement);
    if (!actor) return nullptr;
    // Scripts come before the created listeners, so a listener meets an actor whose scripts are
    // set up. The group is looked up last and is therefore the one the actor is in after its
    // scripts and the type's listeners have run.
    actor->initScripts();
    invokeKeyed(whenTypeGroupCreatedListeners, type, actor);
    if (groups) invokeKeyed(whenTypeGroupCreatedListeners, groups->get(actor->getGroupID()), actor);
    return actor;
}

// The type and position are not checked here. createActorOfType does that when the queue is worked
// off, and a bad record then makes no actor.
void Engine::createActorInNextScene(const ActorTypePtr& type, double x, double y, std::int32_t layerID) {
    if (!actorsToCreateInNextScene) actorsToCreateInNextScene = std::make_shared<utils::ObjectList<DeferredActorPtr>>();
    actorsToCreateInNextScene->push(std::make_shared<models::DeferredActor>(type, x, y, layerID));
}

void Engine::loadActors() {
    actorsToCreate = std::make_shared<utils::ObjectList<ActorPtr>>();
    if (!scene || !scene->actors) return;
    // Held: a created actor's construction may not drop the list, but a listener could.
    const auto created = actorsToCreate;
    scene->actors->forEachValue([&](ActorInstancePtr& placement) {
        // This path calls neither initScripts nor the created listeners, unlike createActorOfType;
        // the list collects the actors made so far. A placement that yields no actor is left out.
        if (ActorPtr actor = createActor(placement)) created->push(actor);
    });
}

void Engine::loadDeferredActors() {
    // Swapped out first: an actor made here that asks for one in the next scene gets it there,
    // not dropped with this list.
    const auto queued = actorsToCreateInNextScene;
    actorsToCreateInNextScene = std::make_shared<utils::ObjectList<DeferredActorPtr>>();
    if (!queued) return;
    for (const auto& record : queued->items) {
        if (!record) continue;
        // Assigned again after the call because scripts and listeners run inside it may have
        // created other actors. A record that made none leaves null here.
        behavior::Script::state().lastCreatedActor = createActorOfType(record->type, record->x, record->y, record->layer);
    }
}

// ---- removal and recycling ----

void Engine::removeActor(const ActorPtr& actor) {
    if (!actor) return;
    // The entry goes only if it still is this actor. Another actor may hold the same ID by now,
    // and a recycled one has already left the table.
    if (allActors && allActors->get(actor->ID) == actor) allActors->remove(actor->ID);
    removeActorFromLayer(actor, actor->getLayer());
    // A group the game data does not define has nothing to leave.
    if (groups) {
        if (const GroupPtr group = groups->get(actor->getGroupID())) group->removeChild(actor);
    }
    actor->destroy();
    // Only the type list is cleaned here. The pool list is left as it is, so optimizePool takes
    // its entry out itself before calling this method.
    if (actor->type && actor->typeID != -1 && actorsOfType) {
        if (const auto list = actorsOfType->get(actor->typeID)) list->removeFirst(actor);
    }
}

void Engine::recycleActor(const ActorPtr& actor) {
    if (!actor || actor->recycled) return;
    // The flag is set only after the listeners: a killed listener that recycles the actor would
    // otherwise come back here for ever. The actors in this call are skipped.
    if (std::find(recyclingNow.begin(), recyclingNow.end(), actor.get()) != recyclingNow.end()) return;
    recyclingNow.push_back(actor.get());
    struct Leave {
        std::vector<const Actor*>& list;
        const Actor* who;
        // Runs on each way out, including the early return after the listeners and an exception
        // from one of them. Without it the actor would stay listed and later calls to recycle it
        // would return at once.
        ~Leave() { std::erase(list, who); }
    } leave{recyclingNow, actor.get()};

    // Both listener lists are fetched before any listener runs. A killed listener that moves the
    // actor to another group therefore does not change whose listeners hear of this death.
    const Dynamic typeDied =
        whenTypeGroupDiesListeners && actor->type ? whenTypeGroupDiesListeners->get(actor->type) : Dynamic();
    const GroupPtr group = groups ? groups->get(actor->getGroupID()) : nullptr;
    const Dynamic groupDied = whenTypeGroupDiesListeners && group ? whenTypeGroupDiesListeners->get(group) : Dynamic();

    invokeListeners(actor->whenKilledListeners);
    if (!typeDied.isNull()) invokeListeners2(typeDied, Dynamic(actor));
    if (!groupDied.isNull()) invokeListeners2(groupDied, Dynamic(actor));
    // A listener may have recycled or removed it already.
    if (actor->recycled || actor->destroyed) return;

    if (actor->isHUD) actor->unanchorFromScreen();
    if (actor->alwaysSimulate) actor->makeSometimesSimulate(false);

    actor->firstMove = false;
    actor->setXY(PARKED, PARKED, false, true);
    actor->colX = actor->colY = PARKED;
    // From here on the flag itself turns away further calls for this actor, even once the entry in
    // `recyclingNow` is gone.
    actor->recycled = true;
    actor->killLeaveScreen = false;
    actor->lastScreenState = actor->lastSceneState = false;

    actor->cancelTweens();
    actor->clearFilters();
    actor->setBlendMode(platform::display::BlendMode::NORMAL);
    actor->setAlpha(1);
    actor->realScaleX = actor->realScaleY = 1;
    actor->switchToDefaultAnimation();
    actor->disableActorDrawing();
    actor->removeAttachedImages();

    // Only physics mode 0 uses the Box2D body; for the other modes the body steps below are
    // skipped.
    b2Body* body = actor->physicsMode == 0 ? actor->body : nullptr;
    if (body && physics) {
        // Each contact ends as the world would end it, so no actor or region keeps a record.
        for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
            physics->getContactListener().endContact(edge->contact);
        }
    }

    // The listeners are still attached while the contacts end above. They go now so that the next
    // life of the actor does not inherit them.
    actor->removeAllListeners();
    actor->resetListeners();
    // Leaving the layer matters for revival too: moveActorToLayer does nothing for an actor
    // already on the target layer, so it would not be added to the container again.
    removeActorFromLayer(actor, actor->getLayer());

    if (body && physics) {
        physics->recycleBody(body);
        // Puts back the type's own bullet setting, whatever was set on the body during this life.
        body->SetBullet(actor->type && actor->type->bodyDef.bullet);
    }

    actor->xSpeed = actor->ySpeed = actor->rSpeed = 0;
    actor->continuousCollision = false;

    if (tasks) {
        // Collected first because removeTask may change the list being walked. A task whose actor
        // is gone locks to null and does not match.
        std::vector<TimedTaskPtr> own;
        for (const auto& task : tasks->items) {
            if (task && task->hasActor && task->actor.lock() == actor) own.push_back(task);
        }
        for (const auto& task : own) removeTask(task);
    }
    // The actor keeps its ID while parked, but getActor no longer finds it. Revival enters it
    // again under the same ID.
    if (allActors && allActors->get(actor->ID) == actor) allActors->remove(actor->ID);
}

ActorPtr Engine::getRecycledActorOfTypeOnLayer(const ActorTypePtr& type, double x, double y, std::int32_t layerID) {
    if (!type) {
        TRACE_CLASS(ENGINE_ACTORS_CLASS, "Tried to create actor with null or invalid type.");
        return nullptr;
    }
    if (!fitsInt(x) || !fitsInt(y)) {
        TRACE_CLASS(ENGINE_ACTORS_CLASS, "getRecycledActorOfTypeOnLayer: position (" + std::to_string(x) + ", " +
                                             std::to_string(y) + ") of a " + type->name +
                                             " is not a finite number within the int range; no actor made");
        return nullptr;
    }
    ActorPtr actor;
    if (recycledActorsOfType) {
        const auto pool = listIn(recycledActorsOfType, type->ID);
        // The pool holds live actors as well, so the flag decides. Entries are in creation order,
        // and the first parked one from the front is taken.
        for (const auto& entry : pool->items) {
            if (entry && entry->recycled) {
                actor = entry;
                break;
            }
        }
    }
    // The creation path runs the scripts and created listeners itself, so nothing below may run
    // for a new actor.
    if (!actor) return createActorOfType(type, x, y, layerID);

    actor->createTime = platform::time::Timer::getTimer();
    if (allActors) allActors->set(actor->ID, actor);
    // `recycled` is cleared before any script or listener runs; otherwise one that asks for
    // another actor of this type could be handed this same one.
    actor->dead = actor->dying = actor->recycled = actor->killLeaveScreen = false;
    actor->switchToDefaultAnimation();
    actor->enableAllBehaviors();
    b2Body* body = actor->physicsMode == 0 ? actor->body : nullptr;
    if (body && physics) physics->reviveBody(body);
    // A new map rather than a cleared one: values from the earlier life are gone for this actor,
    // while a holder of the old map keeps its contents.
    actor->registry = Dynamic::map();
    actor->enableActorDrawing();
    actor->setXY(x, y, false, true);
    if (actor->physicsMode == 0) {
        actor->colX = x;
        actor->colY = y;
    }
    actor->setAngle(0, false);
    actor->setIgnoreGravity(actor->defaultGravity);
    actor->setAlpha(1);
    actor->realScaleX = actor->realScaleY = 1;
    // Recycling set this to false, so it is taken again from the actor's own body definition.
    if (actor->bodyDef) actor->continuousCollision = actor->bodyDef->def.bullet;
    actor->updateDrawingMatrix();
    // Recycling took the actor off its layer. If the ID leads to no actor layer, the null is
    // ignored and the actor stays without one.
    moveActorToLayer(actor, actorLayerOf(getLayerById(layerID)));
    // Scripts start only after position, body and layer are restored, and the listeners follow in
    // the same order as for a new actor.
    actor->initScripts();
    invokeKeyed(whenTypeGroupCreatedListeners, type, actor);
    if (groups) invokeKeyed(whenTypeGroupCreatedListeners, groups->get(actor->getGroupID()), actor);
    return actor;
}

ActorPtr Engine::getRecycledActorOfType(const ActorTypePtr& type, double x, double y, std::int32_t which) {
    const LayerPtr layer = getLayerByOrder(which);
    ActorPtr actor = getRecycledActorOfTypeOnLayer(type, x, y, layer ? layer->ID : -1);
    // An actor that appears while the engine is paused is paused too, so that it does not run
    // ahead of the others. Its matrix is brought up to date first.
    if (actor && state().paused) {
        actor->updateDrawingMatrix();
        actor->pause();
    }
    return actor;
}

ListPtr<ActorPtr> Engine::getRecycledActorsOfType(const ActorTypePtr& type) {
    if (!type || !recycledActorsOfType) return nullptr;
    // This is the pool itself, not a copy, with live and parked actors mixed. A type without a
    // pool gives null, where getActorsOfType gives an empty list.
    return recycledActorsOfType->get(type->ID);
}

ListPtr<ActorPtr> Engine::getActorsOfType(const ActorTypePtr& type) {
    if (!type) {
        TRACE_CLASS(ENGINE_ACTORS_CLASS, "Error: getActorsOfType was passed a null type");
        return std::make_shared<utils::ObjectList<ActorPtr>>();
    }
    // A known type gives the engine's own list, which changes as actors come and go and can
    // include parked ones. The empty list for an unknown type is not stored, so adding to it has
    // no effect on the engine.
    ListPtr<ActorPtr> list = actorsOfType ? actorsOfType->get(type->ID) : nullptr;
    return list ? list : std::make_shared<utils::ObjectList<ActorPtr>>();
}

ActorPtr Engine::getActor(std::int32_t ID) { return allActors ? allActors->get(ID) : nullptr; }

void Engine::optimizePool() {
    if (!recycledActorsOfType) return;
    recycledActorsOfType->forEachValue([this](ListPtr<ActorPtr>& pool) {
        if (!pool) return;
        // Collected first because removeFirst changes the list being walked. Live actors stay in
        // the pool, so they can still be recycled later.
        std::vector<ActorPtr> parked;
        for (const auto& actor : pool->items) {
            if (actor && actor->recycled) parked.push_back(actor);
        }
        for (const auto& actor : parked) {
            pool->removeFirst(actor);
            removeActor(actor);
        }
    });
}

// ---- layers and depth order ----

void Engine::moveActorToLayer(const ActorPtr& actor, const LayerPtr& layer) {
    if (!actor || !layer) return;
    const LayerPtr current = actor->getLayer();
    if (current == layer) return;
    // The matrix is marked for an update on a first layer or when the scroll factors differ;
    // between layers that scroll alike it is not needed for the move.
    if (!current || current->scrollFactorX != layer->scrollFactorX || current->scrollFactorY != layer->scrollFactorY) {
        actor->updateMatrix = true;
    }
    // The current layer cannot be the HUD layer here, since equal layers returned above. The
    // removal below therefore does not undo these settings.
    if (layer == hudLayer) {
        if (actor->physicsMode == 0 && actor->body) models::physics::PhysicsBody(actor->body).setAlwaysActive(true);
        actor->isHUD = true;
        actor->cachedLayer = current;
    }
    if (current) removeActorFromLayer(actor, current);
    layer->actorContainer->addChild(actor);
    actor->layer = layer;
}

void Engine::removeActorFromLayer(const ActorPtr& actor, const LayerPtr& layer) {
    // A layer the actor is not on changes nothing, so a stale layer argument cannot detach it from
    // its real one.
    if (!actor || !layer || actor->getLayer() != layer) return;
    if (layer == hudLayer) {
        if (actor->physicsMode == 0 && actor->body) {
            // Returns to the actor's own setting instead of plain false: one that is marked to be
            // simulated everywhere stays active after leaving the HUD.
            models::physics::PhysicsBody(actor->body).setAlwaysActive(actor->alwaysSimulate);
        }
        actor->isHUD = false;
        actor->cachedLayer.reset();
    }
    if (layer->actorContainer->getChildIndex(actor.get()) >= 0) {
        layer->actorContainer->removeChild(actor);
        actor->layer.reset();
    }
}

void Engine::sendToBack(const ActorPtr& actor) {
    // Moves between layers only. An actor already on the bottom layer keeps its place among the
    // others there, and a HUD actor stays on the HUD.
    if (actor && !actor->isHUD) moveActorToLayer(actor, bottomLayer);
}

void Engine::bringToFront(const ActorPtr& actor) {
    if (actor && !actor->isHUD) moveActorToLayer(actor, topLayer);
}

namespace {

// The nearest actor layer from the actor's order in steps of `step`, skipping background layers;
// null at the first order without a layer.
LayerPtr nextActorLayer(const Engine& engine, const ActorPtr& actor, std::int32_t step) {
    const LayerPtr current = actor->getLayer();
    if (!current || !engine.layersToDraw) return nullptr;
    // Starts one step away, so the actor's own layer is not returned. From order 2 with step -1, a
    // background at 1 is skipped and an actor layer at 0 is the result.
    for (std::int32_t order = current->order + step;; order += step) {
        if (!engine.layersToDraw->has(order)) return nullptr;
        if (LayerPtr layer = actorLayerOf(engine.layersToDraw->get(order))) return layer;
    }
}

}  // namespace

void Engine::sendBackward(const ActorPtr& actor) {
    if (!actor || actor->isHUD) return;
    // No layer found means there is none further back before a gap or the end of the orders, and
    // the actor stays where it is.
    if (const LayerPtr layer = nextActorLayer(*this, actor, -1)) moveActorToLayer(actor, layer);
}

void Engine::bringForward(const ActorPtr& actor) {
    if (!actor || actor->isHUD) return;
    if (const LayerPtr layer = nextActorLayer(*this, actor, 1)) moveActorToLayer(actor, layer);
}

// ---- groups ----

GroupPtr Engine::getGroup(std::int32_t ID, const ActorPtr& actor) {
    if (!groups) return nullptr;
    // -1000 stands for the given actor's own group. Without an actor it is looked up like any
    // other ID.
    if (ID == -1000 && actor) return groups->get(actor->getGroupID());
    return groups->get(ID);
}

GroupPtr Engine::getGroupByName(const std::string& name) {
    if (reverseGroups && reverseGroups->has(name)) return reverseGroups->get(name);
    // An unknown name yields group 3, not null, so a caller cannot tell from the result that the
    // name was missing.
    return groups ? groups->get(3) : nullptr;
}

}  // namespace com::quorbel
