// Declarative registration of a class with the class registry: ClassBuilder adds members whose
// values cross by the conversions of DynamicConvert.h; ORVINT_REGISTER_CLASS registers a class
// derived from Object, ORVINT_REGISTER_STATICS a class of statics only. Use the macros at namespace
// scope in the class's own .cpp (see ClassRegistry.h for an example).
#pragma once

#include "platform/core/ClassRegistration.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/StaticClassRegistration.h"

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace platform::core {

namespace detail {
// How a parameter's converted value is held during a call: a string_view parameter views a
// std::string that lives as long as the call.
template <class A>
using Stored = std::conditional_t<std::is_same_v<std::remove_cvref_t<A>, std::string_view>, std::string,
                                  std::remove_cvref_t<A>>;

template <class M>
struct Callable;
template <class R, class C, class... A>
struct Callable<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    using Args = std::tuple<Stored<A>...>;
};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) const> : Callable<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) noexcept> : Callable<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) const noexcept> : Callable<R (C::*)(A...)> {};
template <class R, class... A>
struct Callable<R (*)(A...)> {
    using Result = R;
    using Args = std::tuple<Stored<A>...>;
};
template <class R, class... A>
struct Callable<R (*)(A...) noexcept> : Callable<R (*)(A...)> {};

template <class Tuple, std::size_t... I>
Tuple convertArgs(DynamicArray& args, std::index_sequence<I...>) {
    static const Dynamic none;
    return Tuple{fromDynamic<std::tuple_element_t<I, Tuple>>(I < args.size() ? args[I] : none)...};
}
template <class Tuple>
Tuple convertArgs(DynamicArray& args) {
    return convertArgs<Tuple>(args, std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

// Calls f with the converted arguments; the converted values live in a tuple so that parameters
// taken by non-const reference bind to them.
template <class Args, class F>
Dynamic invokeConverted(F&& f, DynamicArray& args) {
    Args converted = convertArgs<Args>(args);
    using R = decltype(std::apply(f, converted));
    if constexpr (std::is_void_v<R>) {
        std::apply(f, converted);
        return Dynamic();
    } else {
        return toDynamic(std::apply(f, converted));
    }
}
}  // namespace detail

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info(info) {}

    // Creation from the argument list, converted to the given parameter types.
    template <class... A>
    ClassBuilder& constructor() {
        info.setFactory([](DynamicArray& args) -> ObjectPtr {
            return detail::invokeConverted<std::tuple<detail::Stored<A>...>>(
                       [](auto&... a) { return ObjectPtr(std::make_shared<T>(a...)); }, args)
                .getObject();
        });
        return *this;
    }
    ClassBuilder& factory(std::function<std::shared_ptr<T>(DynamicArray& args)> make) {
        info.setFactory([make = std::move(make)](DynamicArray& args) -> ObjectPtr { return make(args); });
        return *this;
    }
    // For classes that must not be created by name.
    ClassBuilder& noFactory() {
        info.setFactory(nullptr);
        return *this;
    }

    // A data member of T or of one of its bases.
    template <class F, class C>
    ClassBuilder& field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info.addField(
            std::move(name), [member](Object& self) { return toDynamic(static_cast<T&>(self).*member); },
            [member](Object& self, const Dynamic& v) { static_cast<T&>(self).*member = fromDynamic<F>(v); });
        return *this;
    }
    template <class F, class C>
    ClassBuilder& readOnly(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info.addField(
            std::move(name), [member](Object& self) { return toDynamic(static_cast<T&>(self).*member); }, nullptr);
        return *this;
    }
    // A field made of a getter and a setter (member functions or callables taking T&); pass
    // nullptr as the setter for a read-only one.
    template <class G, class S>
    ClassBuilder& property(std::string name, G getter, S setter) {
        ClassInfo::Setter set;
        if constexpr (!std::is_null_pointer_v<S>) {
            set = [setter](Object& self, const Dynamic& v) {
                DynamicArray args{v};
                detail::invokeConverted<typename detail::Callable<S>::Args>(
                    [&](auto&... a) { (static_cast<T&>(self).*setter)(a...); }, args);
            };
        }
        info.addField(
            std::move(name), [getter](Object& self) { return toDynamic(std::invoke(getter, static_cast<T&>(self))); },
            std::move(set));
        return *this;
    }

    // A member function of T or of one of its bases; arguments converted to its parameter types.
    template <class M>
        requires std::is_member_function_pointer_v<M>
    ClassBuilder& method(std::string name, M fn) {
        using Traits = detail::Callable<M>;
        static_assert(std::is_base_of_v<typename Traits::Class, T>);
        info.addMethod(std::move(name), [fn](Object& self, DynamicArray& args) {
            T& obj = static_cast<T&>(self);
            return detail::invokeConverted<typename Traits::Args>(
                [&](auto&... a) -> decltype(auto) { return (obj.*fn)(a...); }, args);
        });
        return *this;
    }
    // The same with defaults by position: when a call passes fewer arguments than `defaults`
    // holds, the missing ones are taken from it (`method("play", &Foo::play, {0, 0, -1, 0})`).
    template <class M>
        requires std::is_member_function_pointer_v<M>
    ClassBuilder& method(std::string name, M fn, DynamicArray defaults) {
        using Traits = detail::Callable<M>;
        static_assert(std::is_base_of_v<typename Traits::Class, T>);
        info.addMethod(std::move(name), [fn, defaults = std::move(defaults)](Object& self, DynamicArray& args) {
            T& obj = static_cast<T&>(self);
            auto call = [&](DynamicArray& a) {
                return detail::invokeConverted<typename Traits::Args>(
                    [&](auto&... v) -> decltype(auto) { return (obj.*fn)(v...); }, a);
            };
            if (args.size() >= defaults.size()) return call(args);
            DynamicArray filled = args;
            filled.insert(filled.end(), defaults.begin() + static_cast<std::ptrdiff_t>(args.size()), defaults.end());
            return call(filled);
        });
        return *this;
    }
    // A method that takes the raw argument list (variadic ones, or ones that look at the kinds).
    ClassBuilder& rawMethod(std::string name, std::function<Dynamic(T& self, DynamicArray& args)> fn) {
        info.addMethod(std::move(name),
                       [fn = std::move(fn)](Object& self, DynamicArray& args) { return fn(static_cast<T&>(self), args); });
        return *this;
    }

    template <class F>
    ClassBuilder& staticField(std::string name, F* variable) {
        info.addStaticField(
            std::move(name), [variable] { return toDynamic(*variable); },
            [variable](const Dynamic& v) { *variable = fromDynamic<F>(v); });
        return *this;
    }
    template <class F>
    ClassBuilder& staticReadOnly(std::string name, const F* variable) {
        info.addStaticField(std::move(name), [variable] { return toDynamic(*variable); }, nullptr);
        return *this;
    }
    template <class G, class S>
    ClassBuilder& staticProperty(std::string name, G getter, S setter) {
        ClassInfo::StaticSetter set;
        if constexpr (!std::is_null_pointer_v<S>) {
            set = [setter](const Dynamic& v) {
                DynamicArray args{v};
                detail::invokeConverted<typename detail::Callable<S>::Args>(setter, args);
            };
        }
        info.addStaticField(std::move(name), [getter] { return toDynamic(getter()); }, std::move(set));
        return *this;
    }
    template <class Fn>
        requires std::is_function_v<Fn>
    ClassBuilder& staticMethod(std::string name, Fn* fn) {
        info.addStaticMethod(std::move(name), [fn](DynamicArray& args) {
            return detail::invokeConverted<typename detail::Callable<Fn*>::Args>(fn, args);
        });
        return *this;
    }
    template <class Fn>
        requires std::is_function_v<Fn>
    ClassBuilder& staticMethod(std::string name, Fn* fn, DynamicArray defaults) {
        info.addStaticMethod(std::move(name), [fn, defaults = std::move(defaults)](DynamicArray& args) {
            using Args = typename detail::Callable<Fn*>::Args;
            if (args.size() >= defaults.size()) return detail::invokeConverted<Args>(fn, args);
            DynamicArray filled = args;
            filled.insert(filled.end(), defaults.begin() + static_cast<std::ptrdiff_t>(args.size()), defaults.end());
            return detail::invokeConverted<Args>(fn, filled);
        });
        return *this;
    }
    ClassBuilder& rawStaticMethod(std::string name, NativeFunction fn) {
        info.addStaticMethod(std::move(name), std::move(fn));
        return *this;
    }

    // Marks a member registered above as deprecated, with what to use instead.
    ClassBuilder& deprecated(std::string name, std::string note) {
        info.setNote(std::move(name), std::move(note), true);
        return *this;
    }
    ClassBuilder& note(std::string name, std::string text) {
        info.setNote(std::move(name), std::move(text));
        return *this;
    }

    ClassInfo& classInfo() noexcept { return info; }

private:
    ClassInfo& info;
};

}  // namespace platform::core

#define ORVINT_CLASS_CAT2(a, b) a##b
#define ORVINT_CLASS_CAT(a, b) ORVINT_CLASS_CAT2(a, b)

// Registers Type under the dotted Name with parent class Base; the braces that follow describe the
// members through the builder `c`. Use at namespace scope in the class's .cpp.
#define ORVINT_REGISTER_CLASS(Type, Name, Base) ORVINT_REGISTER_CLASS_N(Type, Name, Base, __COUNTER__)

// Registers the static-only class Type under the dotted Name; the braces that follow describe its
// statics through the builder `c` (staticField, staticProperty, staticMethod...).
#define ORVINT_REGISTER_STATICS(Type, Name) ORVINT_REGISTER_STATICS_N(Type, Name, __COUNTER__)

// The statics are numbered by __COUNTER__, not __LINE__: two files compiled as one unit may
// register on the same line. N is expanded once, so a registration's three names agree.
#define ORVINT_REGISTER_CLASS_N(Type, Name, Base, N)                                                            \
    static void ORVINT_CLASS_CAT(orvintDescribeClass_, N)(::platform::core::ClassBuilder<Type> & c);            \
    static const ::platform::core::ClassRegistration<Type, Base> ORVINT_CLASS_CAT(orvintClassRegistration_, N)( \
        Name, &ORVINT_CLASS_CAT(orvintDescribeClass_, N));                                                      \
    static void ORVINT_CLASS_CAT(orvintDescribeClass_, N)([[maybe_unused]] ::platform::core::ClassBuilder<Type> & c)

#define ORVINT_REGISTER_STATICS_N(Type, Name, N)                                                                  \
    static void ORVINT_CLASS_CAT(orvintDescribeStatics_, N)(::platform::core::ClassBuilder<Type> & c);            \
    static const ::platform::core::StaticClassRegistration<Type> ORVINT_CLASS_CAT(orvintStaticsRegistration_, N)( \
        Name, &ORVINT_CLASS_CAT(orvintDescribeStatics_, N));                                                      \
    static void ORVINT_CLASS_CAT(orvintDescribeStatics_, N)([[maybe_unused]] ::platform::core::ClassBuilder<Type> & c)
