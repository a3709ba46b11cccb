// IsometricActor: its collisions. The z-filtered collision listeners: the engine's planar
// collisions of an actor become a named behaviour event when the other actor matches and the two
// overlap in height.
#include "isometric/world/IsometricActor.h"

#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Collision.h"
#include "com/quorbel/models/actor/Group.h"
#include "isometric/world/IsometricPhysics.h"
#include "isometric/geom/IsometricUtils.h"
#include "platform/core/Trace.h"

#include <functional>

using com::quorbel::models::Actor;
using com::quorbel::models::actor::Collision;
using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// The listener sits in the actor's own list, so it holds the actor and what it matches weakly
// (a group holds its actors).
void addZListener(const IsometricActor::ActorPtr& actor, std::function<bool(const Actor& other)> matches,
                  const std::string& eventName, const std::string& behaviorName) {
    std::weak_ptr<Actor> held = actor;
    // Event "hit" is said as "_customEvent_hit", the same prefix that setDataFromMeta2 puts before
    // the event it shouts.
    const std::string message = "_customEvent_" + eventName;
    auto listener = Dynamic::function([held, matches = std::move(matches), message, behaviorName](DynamicArray& args) {
        auto self = held.lock();
        // With no arguments, or a first one that holds no Collision, record is null; other then
        // stays null too, and the test below ends the call.
        auto record = args.empty() ? nullptr : args[0].getObjectAs<Collision>();
        auto other = record ? record->otherActor.lock() : nullptr;
        // The null tests come first because matches takes a reference. The match comes before the
        // height test, so zzCollision runs for wanted actors alone.
        if (!self || !other || !matches(*other)) return Dynamic();
        // The event goes to the named behaviour of the listening actor; this listener tells the
        // other actor nothing.
        if (IsometricPhysics::zzCollision(self, other)) self->say(behaviorName, message, Dynamic());
        return Dynamic();
    });
    IsometricUtils::addCollisionListener(actor, listener);
}

}  // namespace

void IsometricActor::zCollisionListenerAC(const ActorPtr& actor, const ActorPtr& other, const std::string& eventName,
                                          const std::string& behaviorName) {
    if (!present(actor, "zCollisionListenerAC") || !present(other, "zCollisionListenerAC")) return;
    std::weak_ptr<Actor> wanted = other;
    // The wanted actor is known by its address. Once it is gone, lock gives null, which equals no
    // live actor's address, so the listener stays but no longer matches.
    addZListener(
        actor, [wanted](const Actor& o) { return wanted.lock().get() == &o; }, eventName, behaviorName);
}

void IsometricActor::zCollisionListenerAT(const ActorPtr& actor, const ActorTypePtr& type, const std::string& eventName,
                                          const std::string& behaviorName) {
    if (!present(actor, "zCollisionListenerAT")) return;
    if (!type) {
        TRACE_CLASS("IsometricActor", "zCollisionListenerAT: no actor type; nothing done");
        return;
    }
    std::weak_ptr<com::quorbel::models::actor::ActorType> wanted = type;
    addZListener(
        actor, [wanted](const Actor& o) {
            // The test of w is needed: once the type is gone w is null, and a plain comparison
            // would match an actor whose getType gives null.
            auto w = wanted.lock();
            return w && o.getType() == w;
        }, eventName, behaviorName);
}

void IsometricActor::zCollisionListenerAG(const ActorPtr& actor, const GroupPtr& group, const std::string& eventName,
                                          const std::string& behaviorName) {
    if (!present(actor, "zCollisionListenerAG")) return;
    if (!group) {
        TRACE_CLASS("IsometricActor", "zCollisionListenerAG: no group; nothing done");
        return;
    }
    std::weak_ptr<com::quorbel::models::actor::Group> wanted = group;
    addZListener(
        actor, [wanted](const Actor& o) {
            // The group is asked for at the moment of the collision, so an actor that has changed
            // groups since the registration is judged by its present one.
            auto w = wanted.lock();
            return w && o.getGroup() == w;
        }, eventName, behaviorName);
}
