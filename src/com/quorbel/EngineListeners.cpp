// Listener lists, messages to the scene's behaviours, game attributes.
//
// A pass over a list follows event::walkListeners, which settles changes a listener makes to the
// list it is called from. Steady passes allocate nothing: the argument vectors come from a pool
// kept per nesting depth.
#include "com/quorbel/Engine.h"

#include "com/quorbel/behavior/BehaviorManager.h"
#include "com/quorbel/event/ListenerWalk.h"
#include "platform/core/ScriptError.h"
#include "platform/core/Trace.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <vector>

namespace com::quorbel {

namespace {

using platform::core::Dynamic;
using platform::core::DynamicArray;

// The argument vectors of nested passes, one per depth, reused: a pass clears its own when it
// ends, so no list or argument outlives it here. Scratch storage only, nothing to reset.
struct ArgPool {
    std::vector<std::unique_ptr<DynamicArray>> byDepth;
    std::size_t depth = 0;
};

ArgPool& argPool() {
    static ArgPool pool;
    return pool;
}

class ArgScope {
public:
    ArgScope() : pool(argPool()) {
        if (pool.depth == pool.byDepth.size()) pool.byDepth.push_back(std::make_unique<DynamicArray>());
        args = pool.byDepth[pool.depth].get();
        ++pool.depth;
        args->clear();
    }
    ~ArgScope() {
        args->clear();
        --pool.depth;
    }
    ArgScope(const ArgScope&) = delete;
    ArgScope& operator=(const ArgScope&) = delete;
    DynamicArray& get() { return *args; }

private:
    ArgPool& pool;
    DynamicArray* args;
};

// The loop behind every member of the family. `events` (count `eventCount`, may be null) are the
// caller's originals: they are put back before each call, so a listener that writes into its
// argument vector does not change what the next one receives.
void runPass(const Dynamic& caller, DynamicArray& args, const Dynamic* const* events, std::size_t eventCount) {
    // Our own reference: the caller's may be an engine field that a listener replaces (a scene
    // left from inside a listener), and the pass stays on the list it started with.
    const Dynamic list = caller;
    const platform::core::ArrayPtr held = list.getArray();
    if (!held) return;
    const std::size_t argCount = args.size();
    if (argCount == 0) return;
    event::walkListeners(*held, [&](const Dynamic& listener) {
        if (args.size() != argCount) args.resize(argCount);
        for (std::size_t k = 0; k < eventCount; ++k) args[k] = *events[k];
        args[argCount - 1] = list;
        try {
            listener.call(args);
        } catch (const std::exception& e) {
            auto text = platform::core::textOfError(e);
            if (!text) throw;
            TRACE(*text);
        }
    });
}

void invokeWith(const Dynamic& list, std::initializer_list<const Dynamic*> events) {
    if (!list.isArray()) return;
    ArgScope scope;
    DynamicArray& args = scope.get();
    for (const Dynamic* e : events) args.push_back(*e);
    args.push_back(list);
    runPass(list, args, events.begin(), events.size());
}

}  // namespace

void Engine::invokeListeners(const Dyn& list) { invokeWith(list, {}); }

void Engine::invokeListeners2(const Dyn& list, const Dyn& a) { invokeWith(list, {&a}); }

void Engine::invokeListeners3(const Dyn& list, const Dyn& a, const Dyn& b) { invokeWith(list, {&a, &b}); }

void Engine::invokeListeners4(const Dyn& list, const Dyn& a, const Dyn& b, const Dyn& c) {
    invokeWith(list, {&a, &b, &c});
}

void Engine::invokeListeners5(const Dyn& list, const Dyn& a, const Dyn& b, const Dyn& c, const Dyn& d) {
    invokeWith(list, {&a, &b, &c, &d});
}

void Engine::invokeListeners6(const Dyn& list, const Dyn& a, const Dyn& b, const Dyn& c, const Dyn& d,
                              const Dyn& e) {
    invokeWith(list, {&a, &b, &c, &d, &e});
}

void Engine::invokeListenersWith(const Dyn& list, platform::core::DynamicArray& args) {
    if (!list.isArray()) return;
    if (args.empty()) args.emplace_back();
    args.back() = list;
    runPass(list, args, nullptr, 0);
}

// The scene's behaviour manager answers; between scenes there is none and nothing answers.
Engine::Dyn Engine::say(const std::string& behaviorName, const std::string& message, const Dyn& args) {
    return behaviors ? behaviors->call2(behaviorName, message, args) : Dyn();
}

Engine::Dyn Engine::shout(const std::string& message, const Dyn& args) {
    return behaviors ? behaviors->call(message, args) : Dyn();
}

Engine::Dyn Engine::getValue(const std::string& behaviorName, const std::string& attributeName) {
    return behaviors ? behaviors->getAttribute(behaviorName, attributeName) : Dyn();
}

void Engine::setValue(const std::string& behaviorName, const std::string& attributeName, const Dyn& value) {
    if (behaviors) behaviors->setAttribute(behaviorName, attributeName, value);
}

void Engine::setGameAttribute(const std::string& name, const Dyn& value) { gameAttributes.set(name, value); }

Engine::Dyn Engine::getGameAttribute(const std::string& name) const { return gameAttributes.get(name); }

}  // namespace com::quorbel
