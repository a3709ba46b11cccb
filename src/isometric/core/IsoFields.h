// Registration helpers shared by the isometric classes: back-references held weakly still read
// and write by name as the object they name (null once it is gone), and fields and methods that
// name a class of a higher area cross through IsoLink, so the registering file needs only its
// declaration. Used by each class's registration in its own .cpp.
#pragma once

#include "isometric/core/IsoLink.h"
#include "isometric/core/WeakLink.h"
#include "platform/core/ClassBuilder.h"

#include <cstddef>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace isometric_fields {

// A weak_ptr member of T reached by name as the object it names.
template <class T, class F, class C>
void weakField(platform::core::ClassBuilder<T>& c, const char* name, std::weak_ptr<F> C::*member) {
    c.classInfo().addField(
        name,
        [member](platform::core::Object& o) { return platform::core::Dynamic((static_cast<T&>(o).*member).lock()); },
        [member](platform::core::Object& o, const platform::core::Dynamic& v) {
            static_cast<T&>(o).*member = v.getObjectAs<F>();
        });
}

// A list of weak back-references reached by name as a new array of the live ones (null for gone).
template <class T, class F, class C>
void weakListField(platform::core::ClassBuilder<T>& c, const char* name, std::vector<std::weak_ptr<F>> C::*member) {
    c.classInfo().addField(
        name,
        [member](platform::core::Object& o) {
            platform::core::DynamicArray items;
            for (const auto& w : static_cast<T&>(o).*member) items.emplace_back(w.lock());
            return platform::core::Dynamic::array(std::move(items));
        },
        [member](platform::core::Object& o, const platform::core::Dynamic& v) {
            auto& list = static_cast<T&>(o).*member;
            list.clear();
            if (auto a = v.getArray()) {
                for (const auto& e : *a) list.push_back(e.getObjectAs<F>());
            }
        });
}

// A member or parameter type as a script value and back, the way DynamicConvert.h converts it,
// but with every object pointer going through IsoLink: shared and weak pointers, WeakLinks and
// lists of them. Other types convert as DynamicConvert.h converts them.
template <class V>
struct Linked {
    static platform::core::Dynamic to(const V& value) { return platform::core::toDynamic(value); }
    static V from(const platform::core::Dynamic& value) { return platform::core::fromDynamic<V>(value); }
};
template <class X>
struct Linked<std::shared_ptr<X>> {
    static platform::core::Dynamic to(const std::shared_ptr<X>& p) { return IsoLink<X>::up(p); }
    static std::shared_ptr<X> from(const platform::core::Dynamic& value) { return IsoLink<X>::down(value); }
};
template <class X>
struct Linked<std::weak_ptr<X>> {
    static platform::core::Dynamic to(const std::weak_ptr<X>& p) { return IsoLink<X>::up(p.lock()); }
    static std::weak_ptr<X> from(const platform::core::Dynamic& value) { return IsoLink<X>::down(value); }
};
template <class X>
struct Linked<WeakLink<X>> {
    static platform::core::Dynamic to(const WeakLink<X>& p) { return IsoLink<X>::up(p.lock()); }
    static WeakLink<X> from(const platform::core::Dynamic& value) { return IsoLink<X>::down(value); }
};
// Lists of links: an array of the elements, null for gone ones; anything but an array reads empty.
template <class P>
struct LinkedList {
    static platform::core::Dynamic to(const std::vector<P>& list) {
        platform::core::DynamicArray items;
        items.reserve(list.size());
        for (const auto& e : list) items.push_back(Linked<P>::to(e));
        return platform::core::Dynamic::array(std::move(items));
    }
    static std::vector<P> from(const platform::core::Dynamic& value) {
        std::vector<P> out;
        if (auto a = value.getArray()) {
            out.reserve(a->size());
            for (const auto& e : *a) out.push_back(Linked<P>::from(e));
        }
        return out;
    }
};
template <class X>
struct Linked<std::vector<std::shared_ptr<X>>> : LinkedList<std::shared_ptr<X>> {};
template <class X>
struct Linked<std::vector<std::weak_ptr<X>>> : LinkedList<std::weak_ptr<X>> {};
template <class X>
struct Linked<std::vector<WeakLink<X>>> : LinkedList<WeakLink<X>> {};

// A data member whose type names a class the registering file only declares.
template <class T, class F, class C>
void linkField(platform::core::ClassBuilder<T>& c, const char* name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    c.classInfo().addField(
        name, [member](platform::core::Object& o) { return Linked<F>::to(static_cast<T&>(o).*member); },
        [member](platform::core::Object& o, const platform::core::Dynamic& v) {
            static_cast<T&>(o).*member = Linked<F>::from(v);
        });
}

// A static variable whose type names a class the registering file only declares.
template <class T, class F>
void linkStaticField(platform::core::ClassBuilder<T>& c, const char* name, F* variable) {
    c.classInfo().addStaticField(
        name, [variable] { return Linked<F>::to(*variable); },
        [variable](const platform::core::Dynamic& v) { *variable = Linked<F>::from(v); });
}

namespace detail {
// Calls f with the arguments converted by Linked (a missing one reads as null), and converts its
// result back the same way: ClassBuilder::method's rules, through IsoLink.
template <class R, class... A, class F, std::size_t... I>
platform::core::Dynamic callLinked(platform::core::DynamicArray& args, F&& f, std::index_sequence<I...>) {
    static const platform::core::Dynamic none;
    std::tuple<platform::core::detail::Stored<A>...> converted{
        Linked<platform::core::detail::Stored<A>>::from(I < args.size() ? args[I] : none)...};
    if constexpr (std::is_void_v<R>) {
        std::apply(f, converted);
        return platform::core::Dynamic();
    } else {
        return Linked<std::remove_cvref_t<R>>::to(std::apply(f, converted));
    }
}
template <class T, class R, class... A, class M>
void addLinkedMethod(platform::core::ClassBuilder<T>& c, const char* name, M fn) {
    c.classInfo().addMethod(name, [fn](platform::core::Object& self, platform::core::DynamicArray& args) {
        T& obj = static_cast<T&>(self);
        return callLinked<R, A...>(
            args, [&](auto&... a) -> decltype(auto) { return (obj.*fn)(a...); }, std::index_sequence_for<A...>{});
    });
}
}  // namespace detail

// A static function whose parameters or result name a class the registering file only declares.
template <class T, class R, class... A>
void linkStaticMethod(platform::core::ClassBuilder<T>& c, const char* name, R (*fn)(A...)) {
    c.classInfo().addStaticMethod(name, [fn](platform::core::DynamicArray& args) {
        return detail::callLinked<R, A...>(args, fn, std::index_sequence_for<A...>{});
    });
}

// A member function whose parameters or result name a class the registering file only declares.
template <class T, class R, class C, class... A>
void linkMethod(platform::core::ClassBuilder<T>& c, const char* name, R (C::*fn)(A...)) {
    static_assert(std::is_base_of_v<C, T>);
    detail::addLinkedMethod<T, R, A...>(c, name, fn);
}
template <class T, class R, class C, class... A>
void linkMethod(platform::core::ClassBuilder<T>& c, const char* name, R (C::*fn)(A...) const) {
    static_assert(std::is_base_of_v<C, T>);
    detail::addLinkedMethod<T, R, A...>(c, name, fn);
}

}  // namespace isometric_fields

namespace isometric_fields {

// Argument i of a by-name call as a T, or null when it is missing, null or of another class.
template <class T>
T* objectArg(platform::core::DynamicArray& args, std::size_t i) {
    return i < args.size() ? dynamic_cast<T*>(args[i].objectPointer()) : nullptr;
}
// Argument i as a number, 0 when missing or null.
inline double numberArg(const platform::core::DynamicArray& args, std::size_t i) {
    return i < args.size() ? args[i].numberOrZero() : 0.0;
}

}  // namespace isometric_fields

#include <string>

namespace isometric_fields {

// A member that is game behaviour of a later part of the isometric engine: traces
// "not built yet: " and its name once per process run, so a frame loop does not flood the log.
void notBuiltYet(const std::string& name);

}  // namespace isometric_fields
