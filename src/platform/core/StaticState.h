// Engine-wide state behind one registry. Every class that keeps statics holds them in one private
// `State` struct and registers it here once, at namespace scope in its .cpp, beside
// ORVINT_REGISTER_CLASS. A game reload resets the registered classes in the reload order the
// program keeps (one table); tests reset every registered class between cases through the same
// walk, so neither can forget a class.
//
//   // Foo.h: private: struct State { int count = 0; }; static State& state();
//   //        public:  static void resetStatics();   // state() = State{}
//   ORVINT_STATIC_STATE(Foo, "Foo");                    // reset by a reload
//   ORVINT_STATIC_STATE_SURVIVING(Engine, "Engine");    // resetStatics keeps the marked survivors,
//                                                       // resetAllStatics clears them too (tests)
//   ORVINT_STATIC_STATE_PROCESS(Config, "Config");      // never reset by a reload (tests still do)
//
// A class whose state partly survives a reload keeps the survivors together at the end of its
// State and names them once, in resetStatics: resetKeeping(state(), &State::inFocus, ...).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::core {

class StaticStates {
public:
    using ResetFn = void (*)();

    enum class Lifetime {
        Reload,   // reset by a game reload, at its place in the reload order
        Process,  // survives every reload; only a test reset clears it
    };

    struct Entry {
        std::string_view name;  // the class's short name, as the reload order names it
        ResetFn reload;         // what a reload calls (null for Process lifetime)
        ResetFn all;            // back to start values, survivors included (tests)
        Lifetime lifetime;
    };

    // Called by the macros from static initialisers; a name registered twice throws Error.
    static bool add(Entry entry);

    static const std::vector<Entry>& entries();
    static const Entry* find(std::string_view name);

    // Every registered state back to its start values, in registration-independent name order.
    static void resetAll();

    // A game reload: resets each named class in the given order; names with no registered state
    // (classes not built, or without statics) are skipped.
    static void resetForReload(std::span<const std::string_view> order);

    // Registered Reload-lifetime names that `order` does not list (must be empty).
    static std::vector<std::string> missingFrom(std::span<const std::string_view> order);
};

// Puts `s` back to a fresh S except the named members, which keep their values (the survivors of
// a reload). The fresh state is built first, so a member's old value is destroyed only after the
// others have been replaced.
template <class S, class... M>
void resetKeeping(S& s, M S::*... kept) {
    S fresh;
    ((fresh.*kept = std::move(s.*kept)), ...);
    s = std::move(fresh);
}

}  // namespace platform::core

// __COUNTER__, not __LINE__: two files compiled as one unit may use the macros on the same line.
#define ORVINT_STATE_CAT2(a, b) a##b
#define ORVINT_STATE_CAT(a, b) ORVINT_STATE_CAT2(a, b)

#define ORVINT_STATIC_STATE(Type, Name)                                                    \
    [[maybe_unused]] static const bool ORVINT_STATE_CAT(orvintStaticState_, __COUNTER__) = \
        ::platform::core::StaticStates::add(                                               \
            {Name, &Type::resetStatics, &Type::resetStatics, ::platform::core::StaticStates::Lifetime::Reload})

#define ORVINT_STATIC_STATE_SURVIVING(Type, Name)                                          \
    [[maybe_unused]] static const bool ORVINT_STATE_CAT(orvintStaticState_, __COUNTER__) = \
        ::platform::core::StaticStates::add(                                               \
            {Name, &Type::resetStatics, &Type::resetAllStatics, ::platform::core::StaticStates::Lifetime::Reload})

#define ORVINT_STATIC_STATE_PROCESS(Type, Name)                                            \
    [[maybe_unused]] static const bool ORVINT_STATE_CAT(orvintStaticState_, __COUNTER__) = \
        ::platform::core::StaticStates::add(                                               \
            {Name, nullptr, &Type::resetStatics, ::platform::core::StaticStates::Lifetime::Process})
