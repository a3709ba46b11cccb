#include "com/quorbel/behavior/BehaviorManager.h"

#include "com/quorbel/behavior/Script.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"
#include "platform/core/Trace.h"

#include <exception>

namespace com::quorbel::behavior {

namespace {

using platform::core::ClassInfo;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// The members a script is reached by. Every script class declares them through its base; a
// class that lacks one simply does not take part in that step.
using platform::core::hasMethod;

Dynamic callIfPresent(const Dynamic& script, const char* name, DynamicArray args = {}) {
    if (!hasMethod(script, name)) return {};
    return platform::core::callMember(script, name, args);
}

void forwardMessage(const Dynamic& script, const std::string& message) {
    callIfPresent(script, "forwardMessage", {Dynamic(message)});
}

// After a handler failed with a text error: its script hears of the message once more, and a
// second failure there ends nothing but this behaviour's turn.
void forwardAfterError(const Dynamic& script, const std::string& message) {
    try {
        forwardMessage(script, message);
    } catch (const std::exception& e) {
        auto text = platform::core::textOfError(e);
        if (!text) throw;
        TRACE(*text);
    }
}

DynamicArray argumentsOf(const Dynamic& args) {
    if (auto list = args.getArray()) return *list;
    return {};
}

// The field name of an attribute: the script's name map turns display names into field names
// and leaves every other name as it is.
std::string internalName(const Dynamic& script, const std::string& attributeName) {
    Dynamic mapped = callIfPresent(script, "toInternalName", {Dynamic(attributeName)});
    return mapped.isString() ? mapped.getString() : attributeName;
}

// The message's member of the script, called when it is callable; otherwise the script's
// forwardMessage hears of it. `ran` tells whether a method ran.
Dynamic deliver(const Dynamic& script, const std::string& message, const Dynamic& args, bool& ran) {
    ran = false;
    try {
        // A method of the script's class is called in place: binding it first, as a read of the
        // member does, would allocate on every message.
        platform::core::Object* obj = script.objectPointer();
        const platform::core::ClassInfo* cls = obj ? obj->getClass() : nullptr;
        if (cls && !cls->hasField(message) && cls->hasMethod(message)) {
            DynamicArray list = argumentsOf(args);
            Dynamic result = platform::core::callMember(script, message, list);
            ran = true;
            return result;
        }
        Dynamic member = platform::core::getMember(script, message);
        if (member.isFunction()) {
            DynamicArray list = argumentsOf(args);
            Dynamic result = member.call(list);
            ran = true;
            return result;
        }
        forwardMessage(script, message);
    } catch (const std::exception& e) {
        if (!platform::core::textOfError(e)) throw;
        ran = false;
        forwardAfterError(script, message);
    }
    return {};
}

}  // namespace

BehaviorPtr BehaviorManager::find(const std::string& name) const {
    auto it = cache.find(name);
    return it == cache.end() ? nullptr : it->second;
}

void BehaviorManager::add(const BehaviorPtr& b) {
    if (destroyed || !b) return;
    cache[b->name] = b;
    behaviors.push_back(b);
}

void BehaviorManager::destroy() {
    // Taken out first: a script let go here may be the one whose handler destroyed us.
    auto dropped = std::move(behaviors);
    behaviors.clear();
    cache.clear();
    destroyed = true;
    for (const auto& b : dropped) {
        if (!b) continue;
        if (auto script = std::dynamic_pointer_cast<Script>(b->script)) script->dropTweensAndListeners();
    }
}

bool BehaviorManager::hasBehavior(const std::string& name) const {
    return !cache.empty() && cache.find(name) != cache.end();
}

void BehaviorManager::enableBehavior(const std::string& name) {
    if (!hasBehavior(name)) return;
    BehaviorPtr b = find(name);
    if (b->script) {
        const Dynamic script(b->script);
        if (!platform::core::getMember(script, "scriptInit").asBoolean()) {
            try {
                callIfPresent(script, "init");
                const ClassInfo* cls = platform::core::classOf(script);
                if (cls && cls->hasField("scriptInit")) platform::core::setMember(script, "scriptInit", true);
            } catch (const std::exception& e) {
                auto text = platform::core::textOfError(e);
                if (!text) throw;
                TRACE("Error in when created for behavior: " + b->name);
                TRACE(*text);
            }
        }
    }
    b->enabled = true;
}

void BehaviorManager::disableBehavior(const std::string& name) {
    if (BehaviorPtr b = find(name)) b->enabled = false;
}

bool BehaviorManager::isBehaviorEnabled(const std::string& name) const {
    BehaviorPtr b = find(name);
    return b && b->enabled;
}

void BehaviorManager::initScripts() {
    const std::size_t count = behaviors.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A script's constructor or init may destroy the owner; its behaviours are not reached after.
        if (destroyed || i >= behaviors.size()) return;
        const BehaviorPtr b = behaviors[i];
        if (!b) continue;
        // By name: a behaviour class derived by registration may make its scripts its own way.
        DynamicArray args{Dynamic(!b->enabled)};
        platform::core::callMember(Dynamic(b), "initScript", args);
    }
}

Dynamic BehaviorManager::getAttribute(const std::string& behaviorName, const std::string& attributeName) {
    BehaviorPtr b = find(behaviorName);
    if (!b || !b->script) {
        TRACE("Warning: Behavior does not exist - " + behaviorName);
        return {};
    }
    const Dynamic script(b->script);
    return platform::core::getMember(script, internalName(script, attributeName));
}

void BehaviorManager::setAttribute(const std::string& behaviorName, const std::string& attributeName,
                                   const Dynamic& value) {
    BehaviorPtr b = find(behaviorName);
    if (!b || !b->script) {
        TRACE("Warning: Behavior does not exist - " + behaviorName);
        return;
    }
    const Dynamic script(b->script);
    // The name is the field's, as given: a display name is no field and the class refuses it.
    platform::core::setMember(script, attributeName, value);
    callIfPresent(script, "propertyChanged", {Dynamic(attributeName), value});
}

Dynamic BehaviorManager::call(const std::string& message, const Dynamic& args) {
    if (cache.empty()) return {};
    Dynamic result;
    const std::size_t count = behaviors.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (destroyed || i >= behaviors.size()) break;
        const BehaviorPtr b = behaviors[i];  // held: a handler may destroy the manager
        if (!b || !b->enabled || !b->script) continue;
        bool ran = false;
        Dynamic value = deliver(Dynamic(b->script), message, args, ran);
        if (ran) result = std::move(value);
    }
    return result;
}

Dynamic BehaviorManager::call2(const std::string& behaviorName, const std::string& message, const Dynamic& args) {
    if (cache.empty()) return {};
    BehaviorPtr b = find(behaviorName);
    if (!b || !b->enabled || !b->script) return {};
    bool ran = false;
    return deliver(Dynamic(b->script), message, args, ran);
}

}  // namespace com::quorbel::behavior

using com::quorbel::behavior::BehaviorManager;

ORVINT_REGISTER_CLASS(BehaviorManager, "com.quorbel.behavior.BehaviorManager", platform::core::Object) {
    using platform::core::Dynamic;
    c.constructor<>()
        .field("behaviors", &BehaviorManager::behaviors)
        .property(
            "cache",
            [](BehaviorManager& self) {
                Dynamic map = Dynamic::map();
                for (const auto& [name, b] : self.cache) map.set(name, Dynamic(b));
                return map;
            },
            nullptr)
        .method("add", &BehaviorManager::add)
        .method("destroy", &BehaviorManager::destroy)
        .method("hasBehavior", &BehaviorManager::hasBehavior)
        .method("enableBehavior", &BehaviorManager::enableBehavior)
        .method("disableBehavior", &BehaviorManager::disableBehavior)
        .method("isBehaviorEnabled", &BehaviorManager::isBehaviorEnabled)
        .method("initScripts", &BehaviorManager::initScripts)
        .method("getAttribute", &BehaviorManager::getAttribute)
        .method("setAttribute", &BehaviorManager::setAttribute)
        .method("call", &BehaviorManager::call)
        .method("call2", &BehaviorManager::call2);
}
