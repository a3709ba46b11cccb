// Listener registration: which list each add...Listener call appends to, under which key, and the
// record an actor-bound script leaves with its actor so that its registrations go with it.
#include "com/quorbel/behavior/ActorScript.h"
#include "com/quorbel/behavior/ScriptRegistration.h"
#include "com/quorbel/event/EventMaster.h"
#include "com/quorbel/event/NativeListener.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/models/Region.h"
#include "com/quorbel/models/Sound.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "com/quorbel/models/actor/Group.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/Trace.h"

namespace com::quorbel::behavior {

namespace {

using Dyn = platform::core::Dynamic;

// The calling script's own actor; null for a scene script or when the actor is gone.
ActorPtr ownActor(const Script& script) {
    // The script's class decides: only an ActorScript can have an actor of its own, and even then
    // getActor may give null.
    const auto* actorScript = dynamic_cast<const ActorScript*>(&script);
    return actorScript ? actorScript->getActor() : nullptr;
}

// Appends fn and records it with the registering script's actor. A list that is not there (the
// engine between scenes, a destroyed actor) takes nothing. True when fn went in.
bool append(const Script& script, const Dyn& list, const Dyn& fn) {
    // Callers may pass a null value straight from listUnder; it fails this test, so they need no
    // check of their own.
    if (!list.isArray()) return false;
    // The Dyn is a handle to a shared array, so a push through this reference also shows in the
    // engine's or actor's list.
    list.push(fn);
    // The record goes to the actor of the calling script, not to the object being listened to. A
    // scene script has none and leaves no record.
    if (auto actor = ownActor(script)) actor->registerListener(list, fn);
    return true;
}

// The list under `key` of an int-keyed map of lists, made when absent; null when there is no map.
Dyn listUnder(const Dyn& map, std::int32_t key) {
    if (!map.isIntMap()) return {};
    // A key that was never used gives something that is not an array, which is the signal to make
    // the list.
    Dyn list = map.getKey(key);
    if (!list.isArray()) {
        list = Dyn::array();
        // Stored before it is returned, so that what append pushes afterwards lands in the list
        // the map holds.
        map.setKey(key, list);
    }
    return list;
}

// The counterpart for tables keyed by an object, such as a sound, an actor type or a group. It
// follows the same rule: no table gives null, and a missing list is made and stored.
Dyn listUnder(const ObjectKeyedListenersPtr& table, const platform::core::ObjectPtr& key) {
    if (!table) return {};
    Dyn list = table->get(key);
    if (!list.isArray()) {
        list = Dyn::array();
        table->set(key, list);
    }
    return list;
}

// Only traces; the callers then return without registering anything. The message names the script
// so its author can find the call.
void traceNullTarget(const Script& script, const char* what) {
    TRACE("Error in " + script.wrapperName() + ": Cannot add listener function to null " + what + ".");
}

// dynamic_cast on a null pointer gives null, so a missing object fails here just like one of an
// unrelated class.
bool isTypeOrGroup(const platform::core::ObjectPtr& object) {
    return dynamic_cast<models::actor::ActorType*>(object.get()) || dynamic_cast<models::actor::Group*>(object.get());
}

// One of the engine's scene-wide lists; nothing without an engine.
template <ListenerList Engine::*List>
void appendToEngineList(const Script& script, const Dyn& fn) {
    // The list is picked by a member pointer given as a template argument, so each add method
    // below names its list once and shares the null check.
    if (Engine* e = Script::engine()) append(script, e->*List, fn);
}

// The actor's list; for a null actor the own actor's (an ActorScript) or the scene's. An actor
// script whose actor is gone has no list to join.
void appendToActorOrScene(const Script& script, const ActorPtr& actor, ListenerList models::Actor::*actorList,
                          ListenerList Engine::*sceneList, const Dyn& fn) {
    // An actor that is given always wins, even when the caller is a scene script or belongs to
    // another actor.
    if (actor) {
        append(script, (*actor).*actorList, fn);
    } else if (dynamic_cast<const ActorScript*>(&script)) {
        // An actor script without an actor must not fall through to the scene's list, where its
        // function would be called for the whole scene.
        if (auto own = ownActor(script)) {
            append(script, (*own).*actorList, fn);
        } else {
            traceNullTarget(script, "actor");
        }
    } else if (Engine* e = Script::engine()) {
        append(script, e->*sceneList, fn);
    }
}

void appendNative(std::int32_t serviceType, std::int32_t eventType, const Dyn& fn) {
    Engine* e = Script::engine();
    if (!e) return;
    // All native services share one list. The service and event numbers are stored with the
    // function so that entries can be told apart.
    e->nativeListeners.push(Dyn(std::make_shared<event::NativeListener>(serviceType, eventType, fn)));
}

}  // namespace

void Script::addWhenCreatedListener(const ActorPtr& actor, const Dyn& fn) {
    // No fallback here: unlike addWhenUpdatedListener, a null actor does not stand for the
    // script's own one.
    if (!actor) return traceNullTarget(*this, "actor");
    append(*this, actor->whenCreatedListeners, fn);
}

void Script::addWhenKilledListener(const ActorPtr& actor, const Dyn& fn) {
    if (!actor) return traceNullTarget(*this, "actor");
    append(*this, actor->whenKilledListeners, fn);
}

void Script::addWhenUpdatedListener(const ActorPtr& actor, const Dyn& fn) {
    // A null actor is allowed and means the script's own actor, or the scene when a scene script
    // calls.
    appendToActorOrScene(*this, actor, &models::Actor::whenUpdatedListeners, &Engine::whenUpdatedListeners, fn);
}

void Script::addWhenDrawingListener(const ActorPtr& actor, const Dyn& fn) {
    appendToActorOrScene(*this, actor, &models::Actor::whenDrawingListeners, &Engine::whenDrawingListeners, fn);
}

void Script::addActorEntersRegionListener(const RegionPtr& region, const Dyn& fn) {
    // The list belongs to the region, while append makes the record with the calling script's
    // actor.
    if (!region) return traceNullTarget(*this, "region");
    append(*this, region->whenActorEntersListeners, fn);
}

void Script::addActorExitsRegionListener(const RegionPtr& region, const Dyn& fn) {
    if (!region) return traceNullTarget(*this, "region");
    append(*this, region->whenActorExitsListeners, fn);
}

void Script::addActorPositionListener(const ActorPtr& actor, const Dyn& fn) {
    if (!actor) return traceNullTarget(*this, "actor");
    // The count goes up only when the function really went into the list, so the two do not drift
    // apart.
    if (append(*this, actor->positionListeners, fn)) actor->positionListenerCount += 1;
}

void Script::addActorTypeGroupPositionListener(std::int32_t key, const Dyn& fn) {
    // A missing engine or a missing map both end quietly; otherwise the first listener for a key
    // makes its list.
    if (Engine* e = engine()) append(*this, listUnder(e->typeGroupPositionListeners, key), fn);
}

void Script::addSwipeListener(const Dyn& fn) { appendToEngineList<&Engine::whenSwipedListeners>(*this, fn); }

void Script::addKeyStateListener(const std::string& controlName, const Dyn& fn) {
    Engine* e = engine();
    // This map is keyed by control name, so it is tested as a string map, and listUnder, which
    // takes int keys, cannot serve it.
    if (!e || !e->whenKeyPressedListeners.isMap()) return;
    Dyn list = e->whenKeyPressedListeners.get(controlName);
    if (!list.isArray()) {
        list = Dyn::array();
        // The new list is put into the map first; append below then pushes through the same
        // handle.
        e->whenKeyPressedListeners.set(controlName, list);
    }
    // Raised on every successful lookup, not just for the first control, which is harmless as it
    // is only ever set to true here.
    e->hasKeyPressedListeners = true;
    append(*this, list, fn);
}

void Script::addAnyKeyPressedListener(const Dyn& fn) {
    appendToEngineList<&Engine::whenAnyKeyPressedListeners>(*this, fn);
}

void Script::addAnyKeyReleasedListener(const Dyn& fn) {
    appendToEngineList<&Engine::whenAnyKeyReleasedListeners>(*this, fn);
}

void Script::addAnyGamepadPressedListener(const Dyn& fn) {
    appendToEngineList<&Engine::whenAnyGamepadPressedListeners>(*this, fn);
}

void Script::addAnyGamepadReleasedListener(const Dyn& fn) {
    appendToEngineList<&Engine::whenAnyGamepadReleasedListeners>(*this, fn);
}

void Script::addMousePressedListener(const Dyn& fn) {
    appendToEngineList<&Engine::whenMousePressedListeners>(*this, fn);
}

void Script::addMouseReleasedListener(const Dyn& fn) {
    appendToEngineList<&Engine::whenMouseReleasedListeners>(*this, fn);
}

void Script::addMouseMovedListener(const Dyn& fn) { appendToEngineList<&Engine::whenMouseMovedListeners>(*this, fn); }

void Script::addMouseDraggedListener(const Dyn& fn) {
    appendToEngineList<&Engine::whenMouseDraggedListeners>(*this, fn);
}

void Script::addMouseOverActorListener(const ActorPtr& actor, const Dyn& fn) {
    if (!actor) return traceNullTarget(*this, "actor");
    append(*this, actor->mouseOverListeners, fn);
}

void Script::addCollisionListener(const ActorPtr& actor, const Dyn& fn) {
    if (!actor) return traceNullTarget(*this, "actor");
    // Here the count belongs to the actor being listened to; addSceneCollisionListener counts on
    // the calling script's own actor instead.
    if (append(*this, actor->collisionListeners, fn)) actor->collisionListenerCount += 1;
}

void Script::addSceneCollisionListener(std::int32_t keyA, std::int32_t keyB, const Dyn& fn) {
    Engine* e = engine();
    if (!e || !e->collisionListeners.isIntMap()) return;
    // Both keys get an inner map: an actor asks for its own keys before it handles a contact.
    const Dyn& outer = e->collisionListeners;
    // Gets or makes the map for one key and stores it at once, so a later call with the same key
    // finds the same map.
    auto innerMap = [&](std::int32_t key) {
        Dyn map = outer.getKey(key);
        if (!map.isIntMap()) {
            map = Dyn::intMap();
            outer.setKey(key, map);
        }
        return map;
    };
    // With keys 3 and 7 the function goes under 3 and then 7, while 7 only gets a map of its own,
    // possibly empty. With equal keys the second call finds the map just made.
    const Dyn byA = innerMap(keyA);
    innerMap(keyB);
    // When nothing was added the count below must stay as it is.
    if (!append(*this, listUnder(byA, keyB), fn)) return;
    if (auto own = ownActor(*this)) own->collisionListenerCount += 1;
}

void Script::addWhenTypeGroupCreatedListener(const platform::core::ObjectPtr& typeOrGroup, const Dyn& fn) {
    // The trace speaks of null, but an object that is neither an actor type nor a group ends up
    // here too.
    if (!isTypeOrGroup(typeOrGroup)) return traceNullTarget(*this, "actor type or group");
    if (Engine* e = engine()) append(*this, listUnder(e->whenTypeGroupCreatedListeners, typeOrGroup), fn);
}

void Script::addWhenTypeGroupKilledListener(const platform::core::ObjectPtr& typeOrGroup, const Dyn& fn) {
    if (!isTypeOrGroup(typeOrGroup)) return traceNullTarget(*this, "actor type or group");
    // The killed listeners live in the table named for dying; the key is the type or group object
    // itself.
    if (Engine* e = engine()) append(*this, listUnder(e->whenTypeGroupDiesListeners, typeOrGroup), fn);
}

void Script::addSoundListener(const Dyn& target, const Dyn& fn) {
    // A sound object is tried first and has its own table; only when the target is not one is it
    // read as a channel number.
    if (auto sound = target.getObjectAs<models::Sound>()) {
        if (Engine* e = engine()) append(*this, listUnder(e->soundListeners, sound), fn);
        return;
    }
    // A missing sound must not turn into channel 0: only a number names a channel.
    if (!target.isNumber()) return traceNullTarget(*this, "sound");
    // Fractions are cut before the range check: 2.9 means channel 2, and -0.5 becomes 0 and is
    // accepted.
    const auto channel = platform::core::truncTo<std::int32_t>(target.numberOrZero());
    // Checked before listUnder runs, as that would otherwise make a list for a channel that does
    // not exist.
    if (channel < 0 || channel >= CHANNELS) {
        TRACE("Error in " + wrapperName() + ": Cannot add listener function to channel " + std::to_string(channel) +
              "; channels are 0 to " + std::to_string(CHANNELS - 1) + ".");
        return;
    }
    if (Engine* e = engine()) append(*this, listUnder(e->channelListeners, channel), fn);
}

void Script::addFocusChangeListener(const Dyn& fn) {
    appendToEngineList<&Engine::whenFocusChangedListeners>(*this, fn);
}

void Script::addPauseListener(const Dyn& fn) { appendToEngineList<&Engine::whenPausedListeners>(*this, fn); }

void Script::addFullscreenListener(const Dyn& fn) { appendToEngineList<&Engine::fullscreenListeners>(*this, fn); }

void Script::addGameScaleListener(const Dyn& fn) { appendToEngineList<&Engine::gameScaleListeners>(*this, fn); }

void Script::addScreenSizeListener(const Dyn& fn) { appendToEngineList<&Engine::screenSizeListeners>(*this, fn); }

void Script::addMobileKeyboardListener(std::int32_t type, const Dyn& fn) {
    // The service is fixed here, and the caller's type is passed on as the event type within it.
    appendNative(event::EventMaster::TYPE_KEYBOARD, type, fn);
}

void Script::addMobileAdListener(std::int32_t type, const Dyn& fn) {
    appendNative(event::EventMaster::TYPE_ADS, type, fn);
}

void Script::addGameCenterListener(std::int32_t type, const Dyn& fn) {
    appendNative(event::EventMaster::TYPE_GAMECENTER, type, fn);
}

void Script::addMultiTouchStartListener(const Dyn& /*fn*/) {}
void Script::addMultiTouchMoveListener(const Dyn& /*fn*/) {}
void Script::addMultiTouchEndListener(const Dyn& /*fn*/) {}

namespace registration {

void listeners(ScriptBuilder& c) {
    // Registered as instance methods, not static ones, because append needs to know which script
    // is calling in order to leave the record with its actor.
    c.method("addWhenCreatedListener", &Script::addWhenCreatedListener)
        .method("addWhenKilledListener", &Script::addWhenKilledListener)
        .method("addWhenUpdatedListener", &Script::addWhenUpdatedListener)
        .method("addWhenDrawingListener", &Script::addWhenDrawingListener)
        .method("addActorEntersRegionListener", &Script::addActorEntersRegionListener)
        .method("addActorExitsRegionListener", &Script::addActorExitsRegionListener)
        .method("addActorPositionListener", &Script::addActorPositionListener)
        .method("addActorTypeGroupPositionListener", &Script::addActorTypeGroupPositionListener)
        .method("addSwipeListener", &Script::addSwipeListener)
        .method("addKeyStateListener", &Script::addKeyStateListener)
        .method("addAnyKeyPressedListener", &Script::addAnyKeyPressedListener)
        .method("addAnyKeyReleasedListener", &Script::addAnyKeyReleasedListener)
        .method("addAnyGamepadPressedListener", &Script::addAnyGamepadPressedListener)
        .method("addAnyGamepadReleasedListener", &Script::addAnyGamepadReleasedListener)
        .method("addMousePressedListener", &Script::addMousePressedListener)
        .method("addMouseReleasedListener", &Script::addMouseReleasedListener)
        .method("addMouseMovedListener", &Script::addMouseMovedListener)
        .method("addMouseDraggedListener", &Script::addMouseDraggedListener)
        .method("addMouseOverActorListener", &Script::addMouseOverActorListener)
        .method("addCollisionListener", &Script::addCollisionListener)
        .method("addSceneCollisionListener", &Script::addSceneCollisionListener)
        .method("addWhenTypeGroupCreatedListener", &Script::addWhenTypeGroupCreatedListener)
        .method("addWhenTypeGroupKilledListener", &Script::addWhenTypeGroupKilledListener)
        .method("addSoundListener", &Script::addSoundListener)
        .method("addFocusChangeListener", &Script::addFocusChangeListener)
        .method("addPauseListener", &Script::addPauseListener)
        .method("addFullscreenListener", &Script::addFullscreenListener)
        .method("addGameScaleListener", &Script::addGameScaleListener)
        .method("addScreenSizeListener", &Script::addScreenSizeListener)
        .method("addMobileKeyboardListener", &Script::addMobileKeyboardListener)
        .method("addMobileAdListener", &Script::addMobileAdListener)
        .method("addGameCenterListener", &Script::addGameCenterListener)
        .method("addMultiTouchStartListener", &Script::addMultiTouchStartListener)
        .method("addMultiTouchMoveListener", &Script::addMultiTouchMoveListener)
        .method("addMultiTouchEndListener", &Script::addMultiTouchEndListener);
}

}  // namespace registration

}  // namespace com::quorbel::behavior
