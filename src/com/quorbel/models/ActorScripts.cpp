// The actor's behaviours, its value registry and its listener lists.
//
// The record of registered listeners: `allListenerReferences` lists every listener list that one
// of this actor's scripts added to (the engine's, another actor's or its own), each once, and
// `allListeners` holds under that list's index the callables added to it, in order. Death and
// recycling take exactly those callables out again; what other scripts added stays.
#include "com/quorbel/models/Actor.h"

#include "com/quorbel/behavior/BehaviorManager.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"
#include "platform/core/Trace.h"

#include <exception>

namespace com::quorbel::models {

using platform::core::Dynamic;
using platform::core::DynamicArray;

namespace {

// Empties a list in place: other actors' records hold it by identity.
void empty(const Dynamic& list) {
    if (auto items = list.getArray()) items->clear();
}

}  // namespace

// ---- behaviours and messages ----

void Actor::addBehavior(const std::shared_ptr<behavior::Behavior>& b) {
    if (behaviors) behaviors->add(b);
}

bool Actor::hasBehavior(const std::string& name) { return behaviors && behaviors->hasBehavior(name); }

void Actor::enableBehavior(const std::string& name) {
    if (behaviors) behaviors->enableBehavior(name);
}

void Actor::disableBehavior(const std::string& name) {
    if (behaviors) behaviors->disableBehavior(name);
}

bool Actor::isBehaviorEnabled(const std::string& name) { return behaviors && behaviors->isBehaviorEnabled(name); }

void Actor::enableAllBehaviors() {
    if (!behaviors) return;
    for (const auto& b : behaviors->behaviors) {
        if (b) b->enabled = true;
    }
}

Dynamic Actor::getValue(const std::string& behaviorName, const std::string& attributeName) {
    return behaviors ? behaviors->getAttribute(behaviorName, attributeName) : Dynamic();
}

void Actor::setValue(const std::string& behaviorName, const std::string& attributeName, const Dynamic& value) {
    if (behaviors) behaviors->setAttribute(behaviorName, attributeName, value);
}

Dynamic Actor::shout(const std::string& msg, const Dynamic& args) {
    return behaviors ? behaviors->call(msg, args) : Dynamic();
}

Dynamic Actor::say(const std::string& behaviorName, const std::string& msg, const Dynamic& args) {
    return behaviors ? behaviors->call2(behaviorName, msg, args) : Dynamic();
}

// ---- actor values ----

void Actor::setActorValue(const std::string& name, const Dynamic& value) {
    if (registry.isMap()) registry.set(name, value);
}

Dynamic Actor::getActorValue(const std::string& name) { return registry.isMap() ? registry.get(name) : Dynamic(); }

Dynamic Actor::hasActorValue(const std::string& name) {
    if (!registry.isMap()) return {};
    return !registry.get(name).isNull();
}

// ---- listeners ----

void Actor::registerListener(const ListenerList& list, const Dynamic& listener) {
    // A destroyed actor records nothing: it will never die again to take the listener out.
    auto refs = allListenerReferences.getArray();
    if (!refs || !allListeners.isIntMap() || !list.isArray()) return;
    std::size_t index = refs->size();
    for (std::size_t i = 0; i < refs->size(); ++i) {
        if (Dynamic::identical((*refs)[i], list)) {
            index = i;
            break;
        }
    }
    const auto key = static_cast<std::int32_t>(index);
    Dynamic record;
    if (index == refs->size()) {
        // A new list gets a new record: one left under this index before the references were
        // emptied is stale.
        refs->push_back(list);
    } else {
        record = allListeners.getKey(key);
    }
    if (!record.isArray()) {
        record = Dynamic::array();
        allListeners.setKey(key, record);
    }
    record.push(listener);
}

void Actor::removeAllListeners() {
    auto refs = allListenerReferences.getArray();
    if (!refs) return;
    for (std::size_t i = 0; i < refs->size(); ++i) {
        auto target = (*refs)[i].getArray();
        auto record = allListeners.getKey(static_cast<std::int32_t>(i)).getArray();
        if (!target || !record) continue;
        for (const Dynamic& f : *record) {
            for (std::size_t k = target->size(); k-- > 0;) {
                if ((*target)[k] == f) target->erase(target->begin() + static_cast<std::ptrdiff_t>(k));
            }
        }
    }
    refs->clear();
}

void Actor::resetListeners() {
    if (auto records = allListeners.getIntMap()) records->clear();
    empty(allListenerReferences);
    empty(whenUpdatedListeners);
    empty(whenDrawingListeners);
    empty(whenKilledListeners);
    empty(mouseOverListeners);
    empty(positionListeners);
    empty(collisionListeners);
    positionListenerCount = 0;
    collisionListenerCount = 0;
}

void Actor::initScripts() {
    if (destroyed) return;
    if (physicsMode == 2) {
        handlesCollisions = false;
        return;
    }
    handlesCollisions = true;
    if (behaviors) behaviors->initScripts();

    // Our own reference: a listener may replace the field. The index moves on only while the
    // called listener is still in the list, so one that removes itself does not skip the next.
    const Dynamic list = whenCreatedListeners;
    const auto items = list.getArray();
    if (!items) return;
    std::size_t i = 0;
    while (i < items->size()) {
        const Dynamic f = (*items)[i];
        DynamicArray args{list};
        try {
            f.call(args);
        } catch (const std::exception& e) {
            auto text = platform::core::textOfError(e);
            if (!text) throw;
            TRACE_CLASS("Actor", *text);
            ++i;
            continue;
        }
        bool stillThere = false;
        for (const Dynamic& g : *items) {
            if (Dynamic::identical(g, f)) {
                stillThere = true;
                break;
            }
        }
        if (stillThere) ++i;
    }
}

void Actor::describeScripts(Builder& c) {
    c.field("behaviors", &Actor::behaviors)
        .field("registry", &Actor::registry)
        .field("allListeners", &Actor::allListeners)
        .field("allListenerReferences", &Actor::allListenerReferences)
        .field("whenCreatedListeners", &Actor::whenCreatedListeners)
        .field("whenUpdatedListeners", &Actor::whenUpdatedListeners)
        .field("whenDrawingListeners", &Actor::whenDrawingListeners)
        .field("whenKilledListeners", &Actor::whenKilledListeners)
        .field("mouseOverListeners", &Actor::mouseOverListeners)
        .field("positionListeners", &Actor::positionListeners)
        .field("collisionListeners", &Actor::collisionListeners)
        .field("positionListenerCount", &Actor::positionListenerCount)
        .field("collisionListenerCount", &Actor::collisionListenerCount)
        .method("addBehavior", &Actor::addBehavior)
        .method("hasBehavior", &Actor::hasBehavior)
        .method("enableBehavior", &Actor::enableBehavior)
        .method("disableBehavior", &Actor::disableBehavior)
        .method("isBehaviorEnabled", &Actor::isBehaviorEnabled)
        .method("enableAllBehaviors", &Actor::enableAllBehaviors)
        .method("getValue", &Actor::getValue)
        .method("setValue", &Actor::setValue)
        .method("shout", &Actor::shout, {Dynamic(""), Dynamic()})
        .method("say", &Actor::say, {Dynamic(""), Dynamic(""), Dynamic()})
        .method("setActorValue", &Actor::setActorValue)
        .method("getActorValue", &Actor::getActorValue)
        .method("hasActorValue", &Actor::hasActorValue)
        .method("registerListener", &Actor::registerListener)
        .method("removeAllListeners", &Actor::removeAllListeners)
        .method("resetListeners", &Actor::resetListeners)
        .method("initScripts", &Actor::initScripts);
}

}  // namespace com::quorbel::models
