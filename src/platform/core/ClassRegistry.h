// The registry of classes by full dotted name ("com.quorbel.Engine", "scripts.SceneEvents_6"):
// creation by name, fields read and written by name, methods and statics called by name, the
// exact class of an object and instance-of tests. Behaviour creation, message dispatch and the
// facades reached by name use it; each class registers itself in its own .cpp:
//
//   ORVINT_REGISTER_CLASS(com::quorbel::Foo, "com.quorbel.Foo", platform::core::Object) {
//       c.constructor<int, std::shared_ptr<Actor>>()
//           .field("speed", &Foo::speed)
//           .method("go", &Foo::go)
//           .staticField("count", &Foo::count)
//           .staticMethod("make", &Foo::make);
//   }
//
// Values cross by the conversions of FromDynamic: a number field given a non-number stores 0, an
// object field given an object of another class stores null, a missing argument is null (0 for
// numbers, nullopt for std::optional parameters, whose function then applies its own default;
// or the value given by position in the defaults list of method()/staticMethod()).
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "platform/core/Object.h"
#include "platform/core/OrderedMap.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::core {

class ClassRegistry;
class ClassObject;

// ---------------------------------------------------------------------------------------------
// Conversions between Dynamic and the C++ types of fields, parameters and results.

template <class T>
struct IsSharedObject : std::false_type {};
template <class T>
struct IsSharedObject<std::shared_ptr<T>> : std::bool_constant<std::is_base_of_v<Object, T>> {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
T fromDynamic(const Dynamic& d);

namespace detail {
template <class I>
I toIntegral(const Dynamic& d) {
    if (d.isInt()) return static_cast<I>(d.getInt());
    if (d.isBool()) return static_cast<I>(d.getBool() ? 1 : 0);
    if (!d.isFloat()) return I(0);
    double x = std::trunc(d.getFloat());
    if (std::isnan(x)) return I(0);
    if constexpr (std::is_signed_v<I>) {
        if (x >= 9.2233720368547758e18) return std::numeric_limits<I>::max();
        if (x <= -9.2233720368547758e18) return std::numeric_limits<I>::min();
        auto wide = static_cast<long long>(x);
        if (wide > static_cast<long long>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
        if (wide < static_cast<long long>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
        return static_cast<I>(wide);
    } else {
        // Unsigned targets (colours) wrap as a 32-bit int does.
        if (x >= 9.2233720368547758e18 || x <= -9.2233720368547758e18) return I(0);
        return static_cast<I>(static_cast<long long>(x));
    }
}
}  // namespace detail

// Dynamic -> T, total: every value converts to something.
template <class T>
T fromDynamic(const Dynamic& d) {
    if constexpr (std::is_same_v<T, Dynamic>) {
        return d;
    } else if constexpr (std::is_same_v<T, bool>) {
        // A truth value from a number: null, 0 and NaN are false; other kinds are false too.
        if (d.isBool()) return d.getBool();
        if (d.isNumber()) {
            double x = d.numberOrZero();
            return x != 0.0 && !std::isnan(x);
        }
        return false;
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<T>(detail::toIntegral<std::underlying_type_t<T>>(d));
    } else if constexpr (std::is_integral_v<T>) {
        return detail::toIntegral<T>(d);
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(d.numberOrZero());
    } else if constexpr (std::is_same_v<T, std::string>) {
        return d.isNull() ? std::string() : d.toString();
    } else if constexpr (IsSharedObject<T>::value) {
        return d.template getObjectAs<typename T::element_type>();
    } else if constexpr (std::is_same_v<T, ArrayPtr>) {
        return d.getArray();
    } else if constexpr (std::is_same_v<T, StringMapPtr>) {
        return d.getMap();
    } else if constexpr (std::is_same_v<T, IntMapPtr>) {
        return d.getIntMap();
    } else if constexpr (std::is_same_v<T, FunctionPtr>) {
        return d.getFunction();
    } else if constexpr (IsOptional<T>::value) {
        if (d.isNull()) return std::nullopt;
        return fromDynamic<typename T::value_type>(d);
    } else if constexpr (IsVector<T>::value) {
        T out;
        if (auto a = d.getArray()) {
            out.reserve(a->size());
            for (const auto& e : *a) out.push_back(fromDynamic<typename T::value_type>(e));
        }
        return out;
    } else {
        static_assert(sizeof(T) == 0, "no conversion from Dynamic to this type");
    }
}

// T -> Dynamic.
template <class T>
Dynamic toDynamic(const T& value) {
    if constexpr (std::is_enum_v<T>) {
        return Dynamic(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (IsOptional<T>::value) {
        return value ? toDynamic(*value) : Dynamic();
    } else if constexpr (IsVector<T>::value && !std::is_same_v<T, DynamicArray>) {
        DynamicArray items;
        items.reserve(value.size());
        for (const auto& e : value) items.push_back(toDynamic(e));
        return Dynamic::array(std::move(items));
    } else if constexpr (std::is_same_v<T, DynamicArray>) {
        return Dynamic::array(value);
    } else {
        return Dynamic(value);
    }
}

// ---------------------------------------------------------------------------------------------

class ClassInfo {
public:
    using Factory = std::function<ObjectPtr(DynamicArray& args)>;
    using Getter = std::function<Dynamic(Object& self)>;
    using Setter = std::function<void(Object& self, const Dynamic& value)>;
    using Method = std::function<Dynamic(Object& self, DynamicArray& args)>;
    using StaticGetter = std::function<Dynamic()>;
    using StaticSetter = std::function<void(const Dynamic& value)>;

    ClassInfo(std::string name, const std::type_info& type, const std::type_info* parentType,
              ClassRegistry* registry);
    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

    // The full dotted name, and the part after its last dot.
    const std::string& name() const noexcept { return fullName; }
    std::string_view shortName() const noexcept;
    const std::type_info& type() const noexcept { return cppType; }
    // The registered parent class; null for a class that derives from Object directly.
    const ClassInfo* parent() const;
    // This class or one of its ancestors is `other`.
    bool isSubclassOf(const ClassInfo& other) const;
    bool isSubclassOf(const ClassInfo* other) const { return other && isSubclassOf(*other); }

    // A new instance from the argument list. A class without a factory raises a text ScriptError.
    bool canCreate() const noexcept { return static_cast<bool>(factory); }
    ObjectPtr create(DynamicArray& args) const;
    ObjectPtr create() const;

    // Instance members, searched in this class and then its ancestors. `self` must be an object of
    // this class or of a class derived from it (an Error otherwise).
    bool hasField(std::string_view member) const { return findField(member) != nullptr; }
    bool hasMethod(std::string_view member) const { return findMethod(member) != nullptr; }
    // A field's value, or the method bound to self, or null when the class has no such member.
    Dynamic getMember(Object& self, std::string_view member) const;
    // Raises a text ScriptError naming the field when the class has no writable field of that name.
    void setField(Object& self, std::string_view field, const Dynamic& value) const;
    // Raises a text ScriptError when the class has no such method.
    Dynamic callMethod(Object& self, std::string_view method, DynamicArray& args) const;

    // Static members of this class alone (statics are not inherited by name).
    bool hasStatic(std::string_view member) const;
    // A static field's value or a static method as a callable; null when absent.
    Dynamic getStatic(std::string_view member) const;
    // Raises a text ScriptError for an unknown name, a method name or a read-only field.
    void setStatic(std::string_view member, const Dynamic& value) const;
    Dynamic callStatic(std::string_view member, DynamicArray& args) const;

    // Names of this class's own members, in registration order.
    std::vector<std::string> fieldNames() const { return fields.keys(); }
    std::vector<std::string> methodNames() const { return methods.keys(); }
    std::vector<std::string> staticNames() const;

    // The class as an object, so that a Dynamic can hold it: member access on it reaches statics.
    // Made on first use (main thread).
    std::shared_ptr<ClassObject> handle() const;

    // --- registration (ClassBuilder calls these) ---
    void setFactory(Factory f) { factory = std::move(f); }
    void addField(std::string member, Getter get, Setter set);
    void addMethod(std::string member, Method call);
    void addStaticField(std::string member, StaticGetter get, StaticSetter set);
    void addStaticMethod(std::string member, NativeFunction call);
    const std::vector<std::string>& problems() const noexcept { return faults; }
    const std::type_info* parentCppType() const noexcept { return parentType; }

private:
    struct FieldEntry {
        Getter get;
        Setter set;  // empty: read-only
    };
    struct MethodEntry {
        std::string name;
        Method call;
    };
    struct StaticEntry {
        StaticGetter get;
        StaticSetter set;     // empty: read-only (or a method)
        FunctionPtr function; // set for a static method; one object, so two reads are equal
    };

    // Access by name on any value (below) has found the object's class already.
    friend Dynamic getMember(const Dynamic& target, std::string_view member);
    friend void setMember(const Dynamic& target, std::string_view member, const Dynamic& value);
    friend Dynamic callMember(const Dynamic& target, std::string_view member, DynamicArray& args);
    Dynamic getMemberOf(Object& self, std::string_view member) const;
    void setFieldOf(Object& self, std::string_view field, const Dynamic& value) const;
    Dynamic callMethodOf(Object& self, std::string_view method, DynamicArray& args) const;

    const FieldEntry* findField(std::string_view member) const;
    const std::shared_ptr<MethodEntry>* findMethod(std::string_view member) const;
    void checkSelf(const Object& self) const;
    void noteDuplicate(std::string_view member);

    std::string fullName;
    const std::type_info& cppType;
    const std::type_info* parentType;
    ClassRegistry* registry;
    // Written once on first use; atomic so lookups from worker threads stay race-free.
    mutable std::atomic<const ClassInfo*> parentInfo{nullptr};
    Factory factory;
    OrderedMap<std::string, FieldEntry> fields;
    // Shared so a bound method's identity key (the entry's address) never moves.
    OrderedMap<std::string, std::shared_ptr<MethodEntry>> methods;
    OrderedMap<std::string, StaticEntry> statics;
    std::vector<std::string> faults;
    mutable std::shared_ptr<ClassObject> classObject;
};

// A class held as a value (a class handle): reading, writing and calling members of it by name
// reach the class's statics.
class ClassObject : public Object {
public:
    explicit ClassObject(const ClassInfo& info) : info(info) {}
    const ClassInfo& classInfo() const noexcept { return info; }
    const ClassInfo* getClass() const override { return nullptr; }
    std::string toString() const override { return info.name(); }

private:
    const ClassInfo& info;
};

class ClassRegistry {
public:
    ClassRegistry() = default;
    ClassRegistry(const ClassRegistry&) = delete;
    ClassRegistry& operator=(const ClassRegistry&) = delete;

    // The registry every ORVINT_REGISTER_CLASS fills (built on first use, so static initialisers
    // of any file may register into it).
    static ClassRegistry& global();

    // Takes the class in. A second class of the same name or C++ type is kept out and reported by
    // problems(); the first stays.
    ClassInfo& add(std::unique_ptr<ClassInfo> info);
    const ClassInfo* byName(std::string_view name) const;
    const ClassInfo* byType(const std::type_info& type) const;
    // Duplicate names or types, parents nobody registered, members registered twice.
    std::vector<std::string> problems() const;
    std::size_t size() const noexcept { return classes.size(); }

    // --- the global registry ---
    static const ClassInfo* find(std::string_view name) { return global().byName(name); }
    static const ClassInfo* findByType(const std::type_info& type) { return global().byType(type); }
    template <class T>
    static const ClassInfo& of() {
        if (const ClassInfo* c = findByType(typeid(T))) return *c;
        throw Error(std::string("Class not registered: ") + typeid(T).name());
    }
    // An instance of the named class; null when no class has that name.
    static ObjectPtr create(std::string_view name, DynamicArray& args);
    // The start-up check: raises an Error listing every problem of the global registry.
    static void check();

private:
    std::vector<std::unique_ptr<ClassInfo>> classes;
    std::vector<std::unique_ptr<ClassInfo>> rejected;
    std::unordered_map<std::string, ClassInfo*, detail::StringHash, std::equal_to<>> names;
    std::unordered_map<std::type_index, ClassInfo*> types;
    // Most look-ups find the very type_info object that registered, without hashing its name.
    std::unordered_map<const std::type_info*, ClassInfo*> typeObjects;
    std::vector<std::string> duplicates;
};

// ---------------------------------------------------------------------------------------------
// Access by name on any value: objects of registered classes, class handles (statics) and
// string-keyed maps (entries).

// A field value or bound method; null for an unknown member, a null target or any other value.
Dynamic getMember(const Dynamic& target, std::string_view member);
// Raises a text ScriptError naming the member when the target has no such writable field.
void setMember(const Dynamic& target, std::string_view member, const Dynamic& value);
// Calls a method (or a function stored in a field or map entry). Raises a text ScriptError for an
// unknown name or a null target.
Dynamic callMember(const Dynamic& target, std::string_view member, DynamicArray& args);
// The exact class of an object; null for other values and unregistered classes.
const ClassInfo* classOf(const Dynamic& value);
// The full dotted class name of an object; "" when it has none.
std::string classNameOf(const Dynamic& value);
// The value is an object of the class or of a class derived from it.
bool isInstanceOf(const Dynamic& value, const ClassInfo* cls);
template <class T>
bool isInstanceOf(const Dynamic& value) {
    return isInstanceOf(value, ClassRegistry::findByType(typeid(T)));
}

// ---------------------------------------------------------------------------------------------
// Declarative registration.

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

    ClassInfo& classInfo() noexcept { return info; }

private:
    ClassInfo& info;
};

// A static object of this type registers T under `name` with the nearest registered base class
// Base (platform::core::Object when there is none), then lets `describe` fill in its members.
// Default-constructible classes get a factory that ignores the arguments unless describe sets one.
template <class T, class Base>
class ClassRegistration {
public:
    ClassRegistration(const char* name, void (*describe)(ClassBuilder<T>&),
                      ClassRegistry& registry = ClassRegistry::global()) {
        static_assert(std::is_base_of_v<Object, T>, "registered classes derive from platform::core::Object");
        static_assert(std::is_base_of_v<Base, T>, "the parent class must be a base of the class");
        const std::type_info* parent = std::is_same_v<Base, Object> ? nullptr : &typeid(Base);
        auto owned = std::make_unique<ClassInfo>(name, typeid(T), parent, &registry);
        ClassBuilder<T> builder(*owned);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            owned->setFactory([](DynamicArray&) -> ObjectPtr { return std::make_shared<T>(); });
        }
        if (describe) describe(builder);
        registry.add(std::move(owned));
    }
};

}  // namespace platform::core

#define ORVINT_CLASS_CAT2(a, b) a##b
#define ORVINT_CLASS_CAT(a, b) ORVINT_CLASS_CAT2(a, b)

// Registers Type under the dotted Name with parent class Base; the braces that follow describe the
// members through the builder `c`. Use at namespace scope in the class's .cpp.
#define ORVINT_REGISTER_CLASS(Type, Name, Base)                                                          \
    static void ORVINT_CLASS_CAT(orvintDescribeClass_, __LINE__)(::platform::core::ClassBuilder<Type> & c); \
    static const ::platform::core::ClassRegistration<Type, Base> ORVINT_CLASS_CAT(orvintClassRegistration_, \
                                                                                  __LINE__)(                \
        Name, &ORVINT_CLASS_CAT(orvintDescribeClass_, __LINE__));                                          \
    static void ORVINT_CLASS_CAT(orvintDescribeClass_, __LINE__)([[maybe_unused]] ::platform::core::ClassBuilder<Type> & c)
