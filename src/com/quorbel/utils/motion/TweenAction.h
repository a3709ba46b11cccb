// The callbacks a tween runs after each step and at its end (TweenObject's onUpdate and
// onComplete): any C++ callable or a script function.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Function.h"

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace com::quorbel::utils::motion {

// A tween callback without arguments: any C++ callable or a script function, held as one shared
// function object. Calling it keeps that object alive, so a callback may replace or clear itself
// (or drop the tween) while it runs; copying it never allocates.
class TweenAction {
public:
    TweenAction() = default;
    TweenAction(std::nullptr_t) noexcept {}
    TweenAction(platform::core::FunctionPtr fn) noexcept : fn(std::move(fn)) {}
    template <class F>
        requires(std::invocable<F&> && !std::is_convertible_v<F, platform::core::FunctionPtr> &&
                 !std::same_as<std::remove_cvref_t<F>, TweenAction>)
    TweenAction(F f) {
        if constexpr (std::is_pointer_v<F> || std::same_as<F, std::function<void()>>) {
            if (!f) return;
        }
        fn = std::make_shared<platform::core::Function>(
            [f = std::move(f)](platform::core::DynamicArray&) mutable {
                std::invoke(f);
                return platform::core::Dynamic();
            });
    }

    explicit operator bool() const noexcept { return static_cast<bool>(fn); }
    void operator()() const;
    // The function object itself (a script reads the field as this, with its identity).
    const platform::core::FunctionPtr& function() const noexcept { return fn; }

private:
    platform::core::FunctionPtr fn;
};

}  // namespace com::quorbel::utils::motion
