// The behaviours attached to one owner (the scene or an actor), in attach order, with a cache by
// display name: enabling and disabling them, their attributes, and messages by name to all of
// them (`call`, a shout) or to one (`call2`, a say). The engine's scene lifecycle and the actor
// forward to it; scripts are reached by member name through the class registry.
//
// A destroyed manager holds nothing and answers as an empty one: no behaviour, null results.
// Main thread only; messages may nest, and a handler may destroy the manager mid-dispatch (the
// dispatch then stops before the next behaviour).
#pragma once

#include "com/quorbel/behavior/Behavior.h"
#include "platform/core/Dynamic.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::behavior {

class BehaviorManager : public platform::core::Object {
public:
    using Dyn = platform::core::Dynamic;

    std::vector<BehaviorPtr> behaviors;
    // Display name -> the behaviour added last under it.
    std::map<std::string, BehaviorPtr> cache;
    bool destroyed = false;

    // Enters it in the cache (replacing an earlier one of that name), then appends it. Ignored on
    // a destroyed manager and for null.
    void add(const BehaviorPtr& b);
    // Drops both containers and lets each script go (its tweens cancelled, its change listeners
    // emptied); the manager keeps answering as an empty one.
    void destroy();

    bool hasBehavior(const std::string& name) const;
    // Starts the script first when it never ran (`scriptInit` false); a text error from its
    // `init` is traced and the behaviour is enabled all the same.
    void enableBehavior(const std::string& name);
    void disableBehavior(const std::string& name);
    bool isBehaviorEnabled(const std::string& name) const;

    // Every behaviour gets a new script, in attach order; only enabled ones are started.
    void initScripts();

    // The script's field of that attribute (display names mapped by the script's
    // `toInternalName`); null with a warning when the behaviour or its script is missing.
    Dyn getAttribute(const std::string& behaviorName, const std::string& attributeName);
    // Writes the field named exactly as given, then tells the script (`propertyChanged`). A name
    // the script has no field of (a display name included) raises the class's text error and
    // nothing is told.
    void setAttribute(const std::string& behaviorName, const std::string& attributeName, const Dyn& value);

    // A shout: every enabled behaviour with a script, in attach order. The result is what the
    // last method that ran returned; null when none ran.
    Dyn call(const std::string& message, const Dyn& args);
    // A say: the named behaviour when it is enabled and has a script; null otherwise.
    Dyn call2(const std::string& behaviorName, const std::string& message, const Dyn& args);

private:
    BehaviorPtr find(const std::string& name) const;
};

using BehaviorManagerPtr = std::shared_ptr<BehaviorManager>;

}  // namespace com::quorbel::behavior
