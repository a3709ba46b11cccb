// Collision dispatch to the scene's collision listeners: by type pair, then by group pair (group
// ID + Actor::GROUP_OFFSET), each in the reported order and then reversed with a mirrored copy;
// one pair of actors at most once per logic step.
#include "com/quorbel/Engine.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/physics/BodyData.h"
#include "com/quorbel/models/physics/FixtureData.h"

namespace com::quorbel {

namespace {

using models::Actor;
using platform::core::Dynamic;

std::int32_t groupKeyOf(const ActorPtr& actor) { return (actor ? actor->getGroupID() : 0) + Actor::GROUP_OFFSET; }

// A fixture's group key: its own group, or for INHERIT_ID the group of the actor owning its body.
std::int32_t groupKeyOf(const b2Fixture* shape, const ActorPtr& actor) {
    if (!shape) return groupKeyOf(actor);
    const auto* fixture = models::physics::fixtureData(shape);
    if (!fixture) return groupKeyOf(actor);
    if (fixture->groupID != models::GameModel::INHERIT_ID) return fixture->groupID + Actor::GROUP_OFFSET;
    const auto* body = models::physics::bodyData(shape->GetBody());
    if (body && body->actor) return body->actor->getGroupID() + Actor::GROUP_OFFSET;
    return models::GameModel::INHERIT_ID + Actor::GROUP_OFFSET;
}

// The list under [first][second], or null.
Dynamic listenersOf(const Dynamic& listeners, std::int32_t first, std::int32_t second) {
    const auto outer = listeners.getIntMap();
    if (!outer) return Dynamic();
    const Dynamic* inner = outer->find(first);
    if (!inner || !inner->getIntMap()) return Dynamic();
    const Dynamic* list = inner->getIntMap()->find(second);
    return list ? *list : Dynamic();
}

// One pass over [first][second]; an entry its listeners left empty is pruned from its inner map.
void dispatch(const Dynamic& listeners, std::int32_t first, std::int32_t second, const CollisionPtr& record) {
    const Dynamic list = listenersOf(listeners, first, second);
    if (list.isNull()) return;
    Engine::invokeListeners2(list, Dynamic(record));
    if (list.size() == 0) {
        // The listeners may have replaced the maps: prune only the list that ran.
        const auto outer = listeners.getIntMap();
        const Dynamic* inner = outer ? outer->find(first) : nullptr;
        const auto innerMap = inner ? inner->getIntMap() : nullptr;
        if (!innerMap) return;
        const Dynamic* current = innerMap->find(second);
        if (current && current->getArray() == list.getArray()) {
            innerMap->remove(second);
        }
    }
}

CollisionPtr reversed(const CollisionPtr& record) { return record->switchData(models::actor::Collision::get()); }

// The pair table's entry of an actor, made empty when missing.
platform::core::IntMapPtr pairsOf(IntTablePtr<Dynamic>& pairs, std::int32_t ID) {
    Dynamic entry = pairs->get(ID);
    if (!entry.isIntMap()) {
        entry = Dynamic::intMap();
        pairs->set(ID, entry);
    }
    return entry.getIntMap();
}

}  // namespace

void Engine::handleCollision(const ActorPtr& actor, const CollisionPtr& event) {
    if (!actor || !event) return;
    const ActorPtr other = event->otherActor.lock();
    const ActorPtr self = event->thisActor.lock();
    const std::int32_t type1 = actor->typeID;
    const std::int32_t type2 = other ? other->typeID : -1;

    std::int32_t group1 = 0;
    std::int32_t group2 = 0;
    if (state().NO_PHYSICS) {
        group1 = groupKeyOf(self);
        group2 = groupKeyOf(other);
    } else {
        group1 = groupKeyOf(event->thisShape, self);
        group2 = groupKeyOf(event->otherShape, other);
    }

    // Keyed by the actors' IDs; a record without another actor pairs with ID -1 alone.
    const std::int32_t ID1 = actor->ID;
    const std::int32_t ID2 = other ? other->ID : -1;
    platform::core::IntMapPtr mine;
    platform::core::IntMapPtr theirs;
    if (collisionPairs) {
        mine = pairsOf(collisionPairs, ID1);
        theirs = pairsOf(collisionPairs, ID2);
        if (mine->contains(ID2) || theirs->contains(ID1)) return;
    }
    // Held for the whole dispatch: a listener may end the scene and drop the engine's map.
    const Dynamic listeners = collisionListeners;

    if (type1 >= 0 || type2 >= 0) {
        if (!event->otherCollidedWithTerrain) dispatch(listeners, type1, type2, event);
        if (type1 != type2 && !listenersOf(listeners, type2, type1).isNull()) {
            dispatch(listeners, type2, type1, reversed(event));
        }
    }
    if (group1 > 0 && group2 > 0) {
        dispatch(listeners, group1, group2, event);
        if (group1 != group2 && !listenersOf(listeners, group2, group1).isNull()) {
            dispatch(listeners, group2, group1, reversed(event));
        }
    }

    if (mine && theirs) {
        mine->set(ID2, Dynamic(false));
        theirs->set(ID1, Dynamic(false));
    }
}

}  // namespace com::quorbel
