/*
 * Implements the conversions, equality, text forms, copying and container access of the variant in
 * which script values travel. Most operations branch on kind(), which is the index of the stored
 * alternative. Containers sit behind shared pointers, so the const writers change what other
 * holders of the same container see. toString() is the common fallback: asNumber, asBoolean and
 * compareText use it for kinds that have no direct rule. Reads and writes on the wrong kind are
 * quietly null or ignored, while calling a non-function or growing an array too far raises a
 * ScriptError.
 */
#include "platform/core/Dynamic.h"

#include "platform/core/Function.h"
#include "platform/core/ScriptError.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <unordered_map>

namespace platform::core {

namespace {

// Text forms nest; a list that holds itself must still print.
constexpr int MAX_TEXT_DEPTH = 16;

// Made once and kept for the life of the process. Parsing with it keeps the point as decimal
// separator; under a locale with a decimal comma, plain strtod would read "1.5" as 1.
locale_t cLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Declared ahead because it and containerText call each other.
std::string toStringAt(const Dynamic& d, int depth);

// `depth` is the number of containers around this one. A list whose only element is itself prints
// sixteen opening brackets, then "...", then the closing ones. Strings inside are not quoted, so a
// list of "a,b" and a list of "a" and "b" both print as [a,b], and the text cannot be parsed back.
std::string containerText(const Dynamic& d, int depth) {
    if (depth >= MAX_TEXT_DEPTH) return "...";
    std::string out;
    if (auto a = d.getArray()) {
        out += '[';
        bool first = true;
        for (const auto& e : *a) {
            if (!first) out += ',';
            first = false;
            out += toStringAt(e, depth + 1);
        }
        out += ']';
    } else if (auto m = d.getMap()) {
        out += '{';
        bool first = true;
        for (const auto& [k, e] : *m) {
            if (!first) out += ", ";
            first = false;
            out += k;
            out += ": ";
            out += toStringAt(e, depth + 1);
        }
        out += '}';
    } else if (auto im = d.getIntMap()) {
        out += '{';
        bool first = true;
        for (const auto& [k, e] : *im) {
            if (!first) out += ", ";
            first = false;
            out += std::to_string(k);
            out += ": ";
            out += toStringAt(e, depth + 1);
        }
        out += '}';
    }
    return out;
}

// The depth matters only to containers, which pass it on increased by one for their elements.
std::string toStringAt(const Dynamic& d, int depth) {
    switch (d.kind()) {
    case Dynamic::Kind::Null: return "null";
    case Dynamic::Kind::Bool: return d.getBool() ? "true" : "false";
    case Dynamic::Kind::Int: return std::to_string(d.getInt());
    case Dynamic::Kind::Float: return numberToString(d.getFloat());
    case Dynamic::Kind::String: return d.getString();
    case Dynamic::Kind::Array:
    case Dynamic::Kind::Map:
    case Dynamic::Kind::IntMap: return containerText(d, depth);
    case Dynamic::Kind::Object: return d.objectPointer()->toString();
    case Dynamic::Kind::Function: return "<function>";
    }
    return "";
}

// Numeric value of a bool or number; callers check the kind first.
double numeric(const Dynamic& d) {
    switch (d.kind()) {
    case Dynamic::Kind::Bool: return d.getBool() ? 1.0 : 0.0;
    // A double holds any 32-bit integer exactly, so comparing an Int with a Float loses nothing.
    case Dynamic::Kind::Int: return d.getInt();
    case Dynamic::Kind::Float: return d.getFloat();
    // numberOrZero() relies on this branch for null, strings, containers, objects and functions.
    default: return 0.0;
    }
}

// The limits are tested before the cast because converting NaN or an out-of-range double to an
// integer is undefined. -3.9 gives -3 and 3e9 gives 2147483647.
std::int32_t truncateToInt(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (d <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(d);
}

// Stops at the first character that is not a digit: "-12px" gives -12, "3.9" gives 3, and text
// without leading digits gives 0.
std::int32_t leadingInteger(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::int64_t value = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        value = value * 10 + (s[i++] - '0');
        // Clamping at each digit also keeps the 64-bit value from overflowing on long input. The
        // bound is one above the largest int because the smallest int needs that magnitude:
        // "-2147483648" is kept exactly.
        if (value > 2147483648LL) value = 2147483648LL;  // saturate; the sign is applied below
    }
    if (negative) value = -value;
    // Only the positive side can still be out of range here: "2147483648" becomes 2147483647.
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

// `done` maps the address of each source container to its copy. Values other than containers are
// returned as they are, so objects and functions stay shared.
Dynamic copyWith(const Dynamic& d, std::unordered_map<const void*, Dynamic>& done) {
    const void* key = nullptr;
    if (auto a = d.getArray()) key = a.get();
    else if (auto m = d.getMap()) key = m.get();
    else if (auto im = d.getIntMap()) key = im.get();
    else return d;
    // Handing back the earlier copy preserves sharing: a list stored under two keys is still one
    // list in the result.
    if (auto it = done.find(key); it != done.end()) return it->second;

    if (auto a = d.getArray()) {
        auto copy = std::make_shared<DynamicArray>();
        // Entered before the elements are copied, so a list that holds itself finds its unfinished
        // copy. Entered afterwards, the recursion would not end.
        done.emplace(key, Dynamic(copy));
        copy->reserve(a->size());
        for (const auto& e : *a) copy->push_back(copyWith(e, done));
        return Dynamic(copy);
    }
    if (auto m = d.getMap()) {
        auto copy = std::make_shared<StringMap>();
        done.emplace(key, Dynamic(copy));
        for (const auto& [k, e] : *m) copy->set(k, copyWith(e, done));
        return Dynamic(copy);
    }
    // Other kinds have returned by now, so this is an int-keyed map.
    auto im = d.getIntMap();
    auto copy = std::make_shared<IntMap>();
    done.emplace(key, Dynamic(copy));
    for (const auto& [k, e] : *im) copy->set(k, copyWith(e, done));
    return Dynamic(copy);
}

}  // namespace

namespace {
double parseTerminated(const char* s) {
    char* end = nullptr;
    double d = strtod_l(s, &end, cLocale());
    // strtod leaves `end` at the start when it reads no number, even after skipping blanks, so ""
    // and "  " give NaN rather than 0. Text after a number is ignored: "12px" gives 12.
    return end == s ? std::numeric_limits<double>::quiet_NaN() : d;
}
}  // namespace

double parseNumberPrefix(std::string_view text) {
    return parseTerminated(std::string(text).c_str());  // strtod needs the terminating zero
}

// Finds the extent of the number by hand, then lets strtod convert just that piece. For " -1.5e+x"
// the scan keeps "-1.5", since no digit follows the exponent sign, and returns -1.5.
double parseDecimalPrefix(std::string_view text) {
    std::size_t i = 0;
    // Past the end this yields a zero character, which matches none of the tests below, so the
    // scan needs no further bounds checks.
    const auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    const std::size_t start = i;
    if (at(i) == '+' || at(i) == '-') ++i;
    // Counts digits on both sides of the point, so "5." and ".5" are numbers while "." and "-" are
    // NaN.
    std::size_t digits = 0;
    while (digit(at(i))) ++i, ++digits;
    if (at(i) == '.') {
        ++i;
        while (digit(at(i))) ++i, ++digits;
    }
    if (digits == 0) return std::numeric_limits<double>::quiet_NaN();
    if (at(i) == 'e' || at(i) == 'E') {
        // Looks ahead with a separate index; `i` moves over the exponent only once a digit is seen
        // in it.
        std::size_t k = i + 1;
        if (at(k) == '+' || at(k) == '-') ++k;
        if (digit(at(k))) {
            while (digit(at(k))) ++k;
            i = k;
        }
    }
    // Only the decimal form reaches strtod, so it cannot read hex or words past it.
    return parseTerminated(std::string(text.substr(start, i - start)).c_str());
}

double scriptNumber(const Dynamic& value) {
    switch (value.kind()) {
    case Dynamic::Kind::Null: return 0;
    case Dynamic::Kind::Bool: return value.getBool() ? 1 : 0;
    case Dynamic::Kind::Int: return value.getInt();
    case Dynamic::Kind::Float: return value.getFloat();
    case Dynamic::Kind::String: return parseDecimalPrefix(value.getString());
    // A list prints with a leading bracket, so even [5] gives NaN; an object whose text starts
    // with a number gives that number.
    default: return parseDecimalPrefix(value.toString());
    }
}

std::string numberToString(double d) {
    // Handled before to_chars, which would write "nan" and "inf" instead of the scripts' words.
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    // to_chars is "%.15g" in the C locale by definition, whatever locale the process runs in.
    char buf[32];
    // Fifteen digits hide binary rounding: 0.1 + 0.2 prints as "0.3". The longest result, with
    // sign, point and a three-digit exponent, has 22 characters, so the buffer cannot run out and
    // the error code is not looked at.
    auto end = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15).ptr;
    // to_chars writes no terminating zero; the end pointer gives the length.
    return std::string(buf, end);
}

Dynamic Dynamic::array(std::initializer_list<Dynamic> items) {
    return Dynamic(std::make_shared<DynamicArray>(items));
}

Dynamic Dynamic::array(DynamicArray items) { return Dynamic(std::make_shared<DynamicArray>(std::move(items))); }

Dynamic Dynamic::map() { return Dynamic(std::make_shared<StringMap>()); }

Dynamic Dynamic::map(std::initializer_list<std::pair<std::string, Dynamic>> items) {
    auto m = std::make_shared<StringMap>();
    for (const auto& [k, e] : items) m->set(k, e);
    return Dynamic(m);
}

Dynamic Dynamic::intMap() { return Dynamic(std::make_shared<IntMap>()); }

Dynamic Dynamic::function(NativeFunction fn) { return Dynamic(std::make_shared<Function>(std::move(fn))); }

const std::string& Dynamic::getString() const noexcept {
    // The getter returns a reference, so the fallback for other kinds must outlive the call.
    static const std::string empty;
    return isString() ? std::get<std::string>(v) : empty;
}

double Dynamic::asNumber() const {
    switch (kind()) {
    case Kind::Null: return 0.0;
    case Kind::Bool:
    case Kind::Int:
    case Kind::Float: return numeric(*this);
    // The stored string already ends in a zero, so it is parsed in place without the copy
    // parseNumberPrefix makes.
    case Kind::String: return parseTerminated(getString().c_str());
    default: return parseNumberPrefix(toString());
    }
}

bool Dynamic::asBoolean() const {
    switch (kind()) {
    case Kind::Null: return false;
    case Kind::Bool: return getBool();
    // Only 1 counts as true; 2 and -1 are false.
    case Kind::Int: return getInt() == 1;
    case Kind::Float: return getFloat() == 1.0;
    // An exact match: "1", "TRUE" and " true" are all false.
    case Kind::String: return getString() == "true";
    default: return toString() == "true";
    }
}

std::int32_t Dynamic::asInt() const {
    switch (kind()) {
    case Kind::Bool: return getBool() ? 1 : 0;
    case Kind::Int: return getInt();
    case Kind::Float: return truncateToInt(getFloat());
    case Kind::String: return leadingInteger(getString());
    // Null, containers, objects and functions end here; unlike asNumber, their text form is not
    // tried.
    default: return 0;
    }
}

// A string gives 0 even when it holds digits: "5" is 0 here but 5 through asNumber().
double Dynamic::numberOrZero() const noexcept { return numeric(*this); }

Dynamic Dynamic::defaultValue() const {
    switch (kind()) {
    case Kind::Bool: return Dynamic(false);
    case Kind::Int:
    // A Float's neutral value is the Int 0, so the kind changes, though it still compares equal to
    // 0.0.
    case Kind::Float: return Dynamic(0);
    case Kind::String: return Dynamic(std::string());
    default: return Dynamic();
    }
}

bool Dynamic::hasValue() const noexcept {
    switch (kind()) {
    case Kind::Null: return false;
    case Kind::String: return !getString().empty();
    // Zero, false and an empty container all count as having a value.
    default: return true;
    }
}

std::string Dynamic::toString() const { return toStringAt(*this, 0); }

bool operator==(const Dynamic& a, const Dynamic& b) {
    using K = Dynamic::Kind;
    const K ka = a.kind(), kb = b.kind();
    // Null equals only null, so it differs from 0, false and the empty string.
    if (ka == K::Null || kb == K::Null) return ka == kb;
    if (a.isPrimitive() && b.isPrimitive()) {
        if (ka == K::Int && kb == K::Int) return a.getInt() == b.getInt();
        // Mixed kinds meet as doubles, which makes true equal 1 and 1.0.
        return numeric(a) == numeric(b);
    }
    // A string against a number ends here. Below this line both kinds are the same, which the
    // std::get calls on `b` depend on.
    if (ka != kb) return false;
    switch (ka) {
    case K::String: return a.getString() == b.getString();
    case K::Array: return std::get<ArrayPtr>(a.v) == std::get<ArrayPtr>(b.v);
    case K::Map: return std::get<StringMapPtr>(a.v) == std::get<StringMapPtr>(b.v);
    case K::IntMap: return std::get<IntMapPtr>(a.v) == std::get<IntMapPtr>(b.v);
    case K::Object: return std::get<ObjectPtr>(a.v) == std::get<ObjectPtr>(b.v);
    // Compared through sameAs rather than by pointer, as two reads of one method can give separate
    // Function objects.
    case K::Function: return std::get<FunctionPtr>(a.v)->sameAs(*std::get<FunctionPtr>(b.v));
    default: return false;
    }
}

bool Dynamic::identical(const Dynamic& a, const Dynamic& b) {
    // Stricter than operator==: true, 1 and 1.0 are three different values here.
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case Kind::Null: return true;
    case Kind::Bool: return a.getBool() == b.getBool();
    case Kind::Int: return a.getInt() == b.getInt();
    case Kind::Float: {
        double x = a.getFloat(), y = b.getFloat();
        // Comparing bits lets a NaN match itself, which == never does, and tells 0.0 from -0.0,
        // which == does not.
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default: return a == b;
    }
}

int Dynamic::compareText(std::string_view a, std::string_view b) noexcept {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    // An empty view may have a null data pointer, which memcmp must not be given even for zero
    // bytes.
    int c = n ? std::memcmp(a.data(), b.data(), n) : 0;  // memcmp compares bytes as unsigned
    if (c != 0) return c < 0 ? -1 : 1;
    // With a common start the shorter text comes first: "ab" before "abc".
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

int Dynamic::compareText(const Dynamic& a, const Dynamic& b) {
    // Settled before any text is made, or null would be sorted as the word "null".
    if (a.isNull() || b.isNull()) return a.isNull() ? (b.isNull() ? 0 : -1) : 1;
    if (a.isString() && b.isString()) return compareText(std::string_view(a.getString()), b.getString());
    // Numbers compare as text here, so 10 sorts before 9. The temporary strings live until the
    // comparison returns.
    return compareText(std::string_view(a.toString()), b.toString());
}

Dynamic Dynamic::deepCopy() const {
    if (!isArray() && !isMap() && !isIntMap()) return *this;
    // Lives for one call only, so each deepCopy makes fresh containers.
    std::unordered_map<const void*, Dynamic> done;
    return copyWith(*this, done);
}

std::size_t Dynamic::size() const noexcept {
    switch (kind()) {
    case Kind::Array: return std::get<ArrayPtr>(v)->size();
    case Kind::Map: return std::get<StringMapPtr>(v)->size();
    case Kind::IntMap: return std::get<IntMapPtr>(v)->size();
    default: return 0;
    }
}

Dynamic Dynamic::get(std::size_t index) const {
    if (!isArray()) return Dynamic();
    const auto& a = *std::get<ArrayPtr>(v);
    // The element is returned by value; if it is a container, the result still refers to the same
    // one.
    return index < a.size() ? a[index] : Dynamic();
}

Dynamic Dynamic::get(std::string_view key) const {
    if (!isMap()) return Dynamic();
    const Dynamic* found = std::get<StringMapPtr>(v)->find(key);
    return found ? *found : Dynamic();
}

Dynamic Dynamic::getKey(std::int32_t key) const {
    if (!isIntMap()) return Dynamic();
    const Dynamic* found = std::get<IntMapPtr>(v)->find(key);
    return found ? *found : Dynamic();
}

// Const because only the shared array changes, not this handle. `value` is taken by value, so an
// element of this same array can be passed in although the resize may move its storage.
void Dynamic::set(std::size_t index, Dynamic value) const {
    if (!isArray()) return;
    auto& a = *std::get<ArrayPtr>(v);
    if (index >= a.size()) {
        // Subtracting cannot wrap, whereas adding to a huge index could. With length 10, index
        // 65545 is accepted and 65546 is refused, before the array is touched.
        if (index - a.size() >= MAX_GROWTH) {
            // Appended piece by piece: "literal" + std::to_string(...) trips g++ 12's false -Wrestrict.
            std::string message = "set: array index ";
            message.append(std::to_string(index)).append(" is outside 0..");
            message.append(std::to_string(a.size() + MAX_GROWTH - 1)).append(" (the length ");
            message.append(std::to_string(a.size())).append(" plus at most ").append(std::to_string(MAX_GROWTH));
            message.append(" new elements); push in order, or use an int-keyed map for sparse indices");
            throw ScriptError::text(std::move(message));
        }
        // The gap fills with nulls: setting index 5 in a list of two makes its length 6, with 2 to
        // 4 null.
        a.resize(index + 1);
    }
    a[index] = std::move(value);
}

void Dynamic::set(std::string_view key, Dynamic value) const {
    if (isMap()) std::get<StringMapPtr>(v)->set(key, std::move(value));
}

void Dynamic::setKey(std::int32_t key, Dynamic value) const {
    if (isIntMap()) std::get<IntMapPtr>(v)->set(key, std::move(value));
}

void Dynamic::push(Dynamic value) const {
    if (isArray()) std::get<ArrayPtr>(v)->push_back(std::move(value));
}

// Tells a missing key from one stored with null; get() returns null for both.
bool Dynamic::contains(std::string_view key) const { return isMap() && std::get<StringMapPtr>(v)->contains(key); }

Dynamic Dynamic::call(DynamicArray& args) const {
    // Tested first so that the script gets an error naming the value; std::get on another kind
    // would throw std::bad_variant_access.
    if (!isFunction()) throw ScriptError::text("Cannot call " + toString() + ": not a function");
    return std::get<FunctionPtr>(v)->call(args);
}

}  // namespace platform::core
