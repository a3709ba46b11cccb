// The behaviours attached to one owner (the scene or an actor), in attachment order, with a cache
// by name. Here only what the engine's scene lifecycle and messages call; the behaviour runtime
// completes it.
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
    std::vector<BehaviorPtr> behaviors;
    std::map<std::string, BehaviorPtr> cache;
    bool destroyed = false;

    void add(const BehaviorPtr& b) {
        cache[b->name] = b;
        behaviors.push_back(b);
    }
    // Messages to every behaviour or to the named one; null when none answers.
    platform::core::Dynamic call(const std::string& /*message*/, const platform::core::Dynamic& /*args*/) {
        return {};
    }
    platform::core::Dynamic call2(const std::string& /*behaviorName*/, const std::string& /*message*/,
                                  const platform::core::Dynamic& /*args*/) {
        return {};
    }
    platform::core::Dynamic getAttribute(const std::string& /*behaviorName*/, const std::string& /*attributeName*/) {
        return {};
    }
    void setAttribute(const std::string& /*behaviorName*/, const std::string& /*attributeName*/,
                      const platform::core::Dynamic& /*value*/) {}
    void initScripts() {}
    void destroy() {
        behaviors.clear();
        cache.clear();
        destroyed = true;
    }
};

using BehaviorManagerPtr = std::shared_ptr<BehaviorManager>;

}  // namespace com::quorbel::behavior
