// The one value type of the scripting world: attribute values, game attributes, message
// arguments, listener lists, saved data. Everything reached by name (ClassRegistry) travels as it.
//
//   kinds       null, bool, int (32-bit), float (double), string (UTF-8), array, string-keyed map,
//               int-keyed map, object (shared_ptr<Object>), function (callable)
//   semantics   scalars and strings are values; arrays, maps, objects and functions are shared
//               references (two Dynamics naming one list see the same list)
//   equality    operator== is the scripting world's value equality: numbers and bools compare
//               numerically (true == 1 == 1.0), strings by text, a string never equals a number,
//               everything else by identity; a bound method equals another read of the same
//               method of the same object
//   text form   toString(): "null", "true", "false", ints in decimal, floats as "%.15g"
//   conversions asNumber(), asBoolean(), asInt(): see each function
#pragma once

#include "platform/core/Object.h"
#include "platform/core/OrderedMap.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace platform::core {

class Dynamic;
class Function;

using DynamicArray = std::vector<Dynamic>;
using StringMap = OrderedMap<std::string, Dynamic>;
using IntMap = OrderedMap<std::int32_t, Dynamic>;
using ArrayPtr = std::shared_ptr<DynamicArray>;
using StringMapPtr = std::shared_ptr<StringMap>;
using IntMapPtr = std::shared_ptr<IntMap>;
using FunctionPtr = std::shared_ptr<Function>;
using ObjectPtr = std::shared_ptr<Object>;

// What a callable does: it receives the argument list (which it may read past its end: missing
// arguments are the caller's business) and returns a value, null for none.
using NativeFunction = std::function<Dynamic(DynamicArray& args)>;

class Dynamic {
public:
    enum class Kind : std::uint8_t { Null, Bool, Int, Float, String, Array, Map, IntMap, Object, Function };

    Dynamic() noexcept = default;
    Dynamic(std::nullptr_t) noexcept {}
    Dynamic(bool b) noexcept : v(b) {}
    // Integers of 32 bits or less become Int (unsigned ones wrap, as ARGB colours do); wider ones
    // become Int when they fit and Float otherwise.
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
    Dynamic(T i) noexcept {
        if constexpr (sizeof(T) <= 4) {
            v = static_cast<std::int32_t>(i);
        } else if (fitsInt(i)) {
            v = static_cast<std::int32_t>(i);
        } else {
            v = static_cast<double>(i);
        }
    }
    Dynamic(double d) noexcept : v(d) {}
    Dynamic(float f) noexcept : v(static_cast<double>(f)) {}
    Dynamic(const char* s) {
        if (s) v = std::string(s);
    }
    Dynamic(std::string s) noexcept : v(std::move(s)) {}
    Dynamic(std::string_view s) : v(std::string(s)) {}
    Dynamic(ArrayPtr a) noexcept { if (a) v = std::move(a); }
    Dynamic(StringMapPtr m) noexcept { if (m) v = std::move(m); }
    Dynamic(IntMapPtr m) noexcept { if (m) v = std::move(m); }
    Dynamic(FunctionPtr f) noexcept { if (f) v = std::move(f); }
    // Any object pointer: a null pointer is the null value.
    template <class T>
        requires std::is_base_of_v<Object, T>
    Dynamic(std::shared_ptr<T> o) noexcept {
        if (o) v = ObjectPtr(std::move(o));
    }

    // Containers and callables. Each call makes a new one (with its own identity).
    static Dynamic array(std::initializer_list<Dynamic> items = {});
    static Dynamic array(DynamicArray items);
    static Dynamic map();
    static Dynamic map(std::initializer_list<std::pair<std::string, Dynamic>> items);
    static Dynamic intMap();
    static Dynamic function(NativeFunction fn);

    Kind kind() const noexcept { return static_cast<Kind>(v.index()); }
    bool isNull() const noexcept { return kind() == Kind::Null; }
    bool isBool() const noexcept { return kind() == Kind::Bool; }
    bool isInt() const noexcept { return kind() == Kind::Int; }
    bool isFloat() const noexcept { return kind() == Kind::Float; }
    // Int or Float (a bool is not a number here, though it compares like one).
    bool isNumber() const noexcept { return isInt() || isFloat(); }
    bool isString() const noexcept { return kind() == Kind::String; }
    bool isArray() const noexcept { return kind() == Kind::Array; }
    bool isMap() const noexcept { return kind() == Kind::Map; }
    bool isIntMap() const noexcept { return kind() == Kind::IntMap; }
    bool isObject() const noexcept { return kind() == Kind::Object; }
    bool isFunction() const noexcept { return kind() == Kind::Function; }
    // True for a bool, an int or a float.
    bool isPrimitive() const noexcept { return isBool() || isNumber(); }

    // Typed getters: the stored value, or the neutral value (false, 0, "", null) for another kind.
    bool getBool() const noexcept { return isBool() ? std::get<bool>(v) : false; }
    std::int32_t getInt() const noexcept { return isInt() ? std::get<std::int32_t>(v) : 0; }
    double getFloat() const noexcept { return isFloat() ? std::get<double>(v) : 0.0; }
    const std::string& getString() const noexcept;
    ArrayPtr getArray() const noexcept { return isArray() ? std::get<ArrayPtr>(v) : nullptr; }
    StringMapPtr getMap() const noexcept { return isMap() ? std::get<StringMapPtr>(v) : nullptr; }
    IntMapPtr getIntMap() const noexcept { return isIntMap() ? std::get<IntMapPtr>(v) : nullptr; }
    ObjectPtr getObject() const noexcept { return isObject() ? std::get<ObjectPtr>(v) : nullptr; }
    FunctionPtr getFunction() const noexcept { return isFunction() ? std::get<FunctionPtr>(v) : nullptr; }
    // The object when it is a T (or derives from it), else null.
    template <class T>
    std::shared_ptr<T> getObjectAs() const noexcept {
        return isObject() ? std::dynamic_pointer_cast<T>(std::get<ObjectPtr>(v)) : nullptr;
    }
    // The raw object pointer without touching the reference count (null for other kinds).
    Object* objectPointer() const noexcept { return isObject() ? std::get<ObjectPtr>(v).get() : nullptr; }

    // Conversions of the scripting API.
    // Null 0; a number its value; a bool 1 or 0; a string the number read from its start as
    // strtod reads it in the C locale (NaN when none can be read); anything else the number read
    // from its text form.
    double asNumber() const;
    // True for true, for a number equal to 1, and for a value whose text form is exactly "true".
    bool asBoolean() const;
    // A number cut toward zero (NaN 0, saturated to 32 bits); a bool 1 or 0; a string its leading
    // decimal integer (blanks, sign, digits; 0 when there is none); anything else 0.
    std::int32_t asInt() const;
    // The number value of a numeric value (bools count 1 or 0); 0 for everything else. This is
    // what a numeric field or argument receives.
    double numberOrZero() const noexcept;
    // The neutral value of this value's kind: false, 0, "" or null.
    Dynamic defaultValue() const;
    // True for every bool and number, for a non-empty string, and for anything else not null.
    bool hasValue() const noexcept;

    // The text form. Arrays print as "[a,b]", maps as "{k: v, ...}", objects as Object::toString.
    std::string toString() const;

    // Value equality (see the header comment). NaN equals nothing, itself included.
    friend bool operator==(const Dynamic& a, const Dynamic& b);
    // Same object, same container, or the same scalar bits: what a list search by identity wants.
    static bool identical(const Dynamic& a, const Dynamic& b);

    // Byte-wise unsigned comparison as strcmp does, of the text forms; a null sorts before every
    // non-null value and two nulls are equal. Negative, 0 or positive.
    static int compareText(const Dynamic& a, const Dynamic& b);
    static int compareText(std::string_view a, std::string_view b) noexcept;

    // A copy in which arrays and maps are copied recursively; objects, functions and scalars are
    // shared. A container that appears twice (or inside itself) is copied once.
    Dynamic deepCopy() const;

    // Containers. size() is 0 for anything that is not a container; reads outside give null;
    // writes to a value of another kind do nothing.
    static constexpr std::size_t MAX_GROWTH = 65536;
    std::size_t size() const noexcept;
    Dynamic get(std::size_t index) const;             // array element
    Dynamic get(std::string_view key) const;          // string-keyed map entry
    Dynamic getKey(std::int32_t key) const;           // int-keyed map entry
    // Grows the array with nulls when needed, by at most MAX_GROWTH elements: an index beyond
    // size() + MAX_GROWTH raises a text ScriptError naming it (a stray 1e9 would ask for 16 GB).
    void set(std::size_t index, Dynamic value) const;
    void set(std::string_view key, Dynamic value) const;
    void setKey(std::int32_t key, Dynamic value) const;
    void push(Dynamic value) const;
    bool contains(std::string_view key) const;
    Dynamic operator[](std::size_t index) const { return get(index); }
    Dynamic operator[](std::string_view key) const { return get(key); }

    // Calls a function value. A value that is not a function raises a text ScriptError.
    Dynamic call(DynamicArray& args) const;
    template <class... A>
    Dynamic operator()(A&&... a) const {
        DynamicArray args{Dynamic(std::forward<A>(a))...};
        return call(args);
    }

private:
    template <class T>
    static constexpr bool fitsInt(T i) noexcept {
        if constexpr (std::is_signed_v<T>) {
            return i >= INT32_MIN && i <= INT32_MAX;
        } else {
            return i <= static_cast<std::uint64_t>(INT32_MAX);
        }
    }

    // The order matches Kind.
    std::variant<std::monostate, bool, std::int32_t, double, std::string, ArrayPtr, StringMapPtr, IntMapPtr,
                 ObjectPtr, FunctionPtr>
        v;
};

// strtod in the C locale: the number at the start of the text (after white space), NaN when there
// is none.
double parseNumberPrefix(std::string_view text);
// The game scripts' reading of a text as a number: the leading decimal number only (white space,
// sign, digits, a fraction, an exponent), NaN when there is none. Unlike strtod it reads no hex
// and no words: "20x" is 20, "0x10" is 0, "inf" and "nan" are NaN. Overflow gives +-infinity.
double parseDecimalPrefix(std::string_view text);
// The game scripts' number value of any value: null 0, a number itself, a bool 1 or 0, a text its
// leading decimal number (NaN when it has none), anything else its text form read the same way.
double scriptNumber(const Dynamic& value);
// The text form of a number, the one number-to-text of the system: "%.15g" in the C locale (so
// integral values below 1e15 print without a point: "3", "-0", "123456789012345"; then "1e+15"),
// with "NaN", "Infinity" and "-Infinity". The process locale never changes it.
std::string numberToString(double d);

}  // namespace platform::core
