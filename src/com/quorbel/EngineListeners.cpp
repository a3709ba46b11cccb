// Listener lists, messages to the scene's behaviours, game attributes.
//
// A pass over a list keeps no cursor inside the list: scripts change listener lists with their
// own array operations, so after each call the pass works out from the list itself how many
// elements at or before its position went (see nextIndex). Steady passes read two slots per call
// and allocate nothing: the argument vectors come from a pool kept per nesting depth.
#include "com/quorbel/Engine.h"

#include "com/quorbel/behavior/BehaviorManager.h"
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

// Where a pass goes on after the call at `index`, given the listener called (`called`) and the
// element that stood after it before the call (`next`, null when it was the last).
//
// Only removals at or before the index move the pass, back by one each; appends and removals
// after it leave it. `r` is that count. The called listener still in place, or found earlier,
// bounds r from below (it sits at index - r unless that match is a duplicate); a listener no
// longer found at or before the index was itself removed (r >= 1). The element that stood after
// it then decides: the first match searched downward from index + 1 - rmin is where the unvisited
// part begins. Without such an element (it was the last, or went too) r is the lower bound.
// With duplicates, a removed occurrence counts as the earliest one, as a list's "remove the first
// equal element" does.
std::size_t nextIndex(const DynamicArray& items, std::size_t index, const Dynamic& called, const Dynamic& next,
                      bool hadNext) {
    const std::size_t n = items.size();
    if (n == 0) return 0;
    // The last match at or below `from`, or n when there is none.
    auto matchDownFrom = [&](std::size_t from, const Dynamic& value) {
        for (std::size_t k = from < n ? from + 1 : n; k-- > 0;) {
            if (Dynamic::identical(items[k], value)) return k;
        }
        return n;
    };
    const std::size_t q = matchDownFrom(index, called);
    const std::size_t rmin = q < n ? index - q : 1;
    if (hadNext) {
        const std::size_t p = matchDownFrom(index + 1 - rmin, next);
        if (p < n) return p;
    }
    return index + 1 - rmin;
}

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
    const DynamicArray& items = *held;
    std::size_t index = 0;
    while (index < items.size()) {
        // Held for the call: the listener may remove itself and so drop the list's reference.
        const Dynamic listener = items[index];
        const bool hadNext = index + 1 < items.size();
        const Dynamic next = hadNext ? items[index + 1] : Dynamic();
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
        index = nextIndex(items, index, listener, next, hadNext);
    }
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
