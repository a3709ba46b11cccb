// Property-change tracking and number tweens of one script's attributes, both by field name.
//
// A script owns its tweens: they run while it lives and its end cancels them, so no tween writes
// into a script that is gone and none keeps one alive. Dropping a script (its behaviour replaced
// or its manager destroyed) cancels them too and empties its change listeners, whose callables
// may hold the script.
#include "com/quorbel/behavior/ActorScript.h"
#include "com/quorbel/behavior/ScriptRegistration.h"
#include "com/quorbel/event/ListenerWalk.h"
#include "com/quorbel/models/Actor.h"
#include "com/quorbel/utils/motion/EasingFunction.h"
#include "com/quorbel/utils/motion/TweenFloat.h"
#include "com/quorbel/utils/motion/TweenManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"
#include "platform/core/Trace.h"

#include <algorithm>

namespace com::quorbel::behavior {

namespace {

using platform::core::Dynamic;
using platform::core::DynamicArray;
using utils::motion::TweenFloat;
using utils::motion::TweenManager;

bool contains(const DynamicArray& items, const Dynamic& fn) {
    return std::any_of(items.begin(), items.end(), [&](const Dynamic& d) { return d == fn; });
}

void removeFirst(const Dynamic& list, const Dynamic& fn) {
    auto items = list.getArray();
    if (!items) return;
    auto it = std::find_if(items->begin(), items->end(), [&](const Dynamic& d) { return d == fn; });
    if (it != items->end()) items->erase(it);
}

// The script as a value for access by name: owned when a shared_ptr holds it, else by address.
Dynamic valueOf(Script* script) {
    platform::core::ObjectPtr held = script->weak_from_this().lock();
    return Dynamic(held ? held : platform::core::ObjectPtr(platform::core::ObjectPtr(), script));
}

}  // namespace

void Script::addPropertyChangeListener(const std::string& name, const Dyn& secondName, const Dyn& fn) {
    auto listFor = [this](const std::string& key) {
        Dyn& list = propertyChangeListeners[key];
        if (!list.isArray()) list = Dyn::array();
        return list;
    };
    const Dyn first = listFor(name);
    const bool two = !secondName.isNull();
    const std::string second = two ? (secondName.isString() ? secondName.getString() : secondName.toString()) : "";
    const Dyn other = two ? listFor(second) : Dyn();
    first.push(fn);
    if (two) {
        other.push(fn);
        equalityPairs.emplace_back(fn, std::make_pair(first, other));
    }
    if (auto* self = dynamic_cast<ActorScript*>(this)) {
        if (auto actor = self->getActor()) {
            actor->registerListener(first, fn);
            if (two) actor->registerListener(other, fn);
        }
    }
    checkProperties = true;
}

void Script::propertyChanged(const std::string& name, const Dyn& value) {
    if (!checkProperties) return;
    auto found = propertyChangeListeners.find(name);
    if (found == propertyChangeListeners.end()) return;
    // Our own reference: a callable may clear or replace the map while the walk runs.
    const Dyn list = found->second;
    const auto items = list.getArray();
    if (!items) return;
    event::walkListeners(*items, [&](const Dyn& fn) {
        DynamicArray args{value, list};
        // Errors of a callable are the caller's: they are not caught here.
        fn.call(args);
        if (contains(*items, fn)) return;
        auto pair = std::find_if(equalityPairs.begin(), equalityPairs.end(),
                                 [&](const auto& entry) { return entry.first == fn; });
        if (pair == equalityPairs.end()) return;
        const auto lists = pair->second;
        equalityPairs.erase(pair);
        if (!Dyn::identical(lists.first, list)) removeFirst(lists.first, fn);
        if (!Dyn::identical(lists.second, list)) removeFirst(lists.second, fn);
    });
}

void Script::tweenNumber(const std::string& name, double toValue, const Dyn& duration,
                         const std::shared_ptr<utils::motion::EasingFunction>& easing) {
    auto& slot = attributeTweens[name];
    if (!slot) slot = std::make_shared<TweenFloat>();
    const std::shared_ptr<TweenFloat> tween = slot;
    const std::weak_ptr<TweenFloat> weakTween = tween;

    // The script owns its tweens, so the update reaches it by address: its destructor (and its
    // dropping) cancels every tween it has, and a tween never outlives it in the running list.
    // Held for the call when a shared_ptr owns it, so a write that ends it finishes first.
    Script* self = this;
    tween->onUpdate = [self, name, weakTween] {
        auto running = weakTween.lock();
        if (!running) return;
        const Dyn target = valueOf(self);
        try {
            platform::core::setMember(target, name, Dyn(running->value));
        } catch (const std::exception& e) {
            auto text = platform::core::textOfError(e);
            if (!text) throw;
            // Every later step would fail alike: one line, and the tween ends here.
            TRACE("Could not tween attribute " + name + ": " + *text);
            TweenManager::cancel(running);
        }
    };

    const double start = platform::core::getMember(valueOf(this), name).asNumber();
    const double seconds = duration.isNull() ? 1.0 : duration.asNumber();
    const std::int32_t ms = std::max<std::int32_t>(0, platform::core::truncTo<std::int32_t>(seconds * 1000));
    tween->tween(start, toValue, easing, ms);
}

void Script::abortTweenNumber(const std::string& name) {
    auto it = attributeTweens.find(name);
    if (it == attributeTweens.end() || !it->second) return;
    TweenManager::cancel(it->second);
}

void Script::pauseTweens() {
    for (const auto& [name, tween] : attributeTweens) {
        if (tween) tween->paused = true;
    }
}

void Script::unpauseTweens() {
    for (const auto& [name, tween] : attributeTweens) {
        if (tween) tween->paused = false;
    }
}

void Script::dropTweensAndListeners() {
    auto tweens = std::move(attributeTweens);
    attributeTweens.clear();
    for (const auto& [name, tween] : tweens) {
        if (!tween) continue;
        TweenManager::cancel(tween);
        tween->onUpdate = nullptr;
    }
    propertyChangeListeners.clear();
    equalityPairs.clear();
}

namespace registration {

void properties(ScriptBuilder& c) {
    using platform::core::Dynamic;
    c.method("addPropertyChangeListener", &Script::addPropertyChangeListener)
        .method("propertyChanged", &Script::propertyChanged)
        .method("tweenNumber", &Script::tweenNumber, {Dynamic(), 0, 1.0, Dynamic()})
        .method("abortTweenNumber", &Script::abortTweenNumber)
        .method("pauseTweens", &Script::pauseTweens)
        .method("unpauseTweens", &Script::unpauseTweens)
        .method("dropTweensAndListeners", &Script::dropTweensAndListeners);
}

}  // namespace registration

}  // namespace com::quorbel::behavior
