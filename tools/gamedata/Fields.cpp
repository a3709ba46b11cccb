/*
 * Turns parsed TOML nodes into plain values and throws SourceError at the first mismatch. The
 * typed reads go through Fields::node, which records the key before looking it up; finish() then
 * compares that record with the table, so it has to run after the last read. Outside the required
 * reads, an absent key gives a fallback, an empty result or a null pointer, while a present key of
 * the wrong type is an error. Elements of arrays and nested tables extend the key path, so a
 * message can point at one element. A Fields object holds a pointer to its table, which must
 * outlive it.
 */
#include "Fields.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace gamedata {

namespace {

std::string describe(const toml::node& node) {
    switch (node.type()) {
        case toml::node_type::table: return "a table";
        case toml::node_type::array: return "an array";
        case toml::node_type::string: return "a string";
        case toml::node_type::integer: return "an integer";
        case toml::node_type::floating_point: return "a float";
        case toml::node_type::boolean: return "a boolean";
        // TOML's dates, times and date-times share one phrase, because none of the typed reads
        // accepts them.
        default: return "a date or time";
    }
}

}  // namespace

// The what() text joins the parts, as in "files.toml:12: file[0].path: message"; with an empty key
// the "key: " part is left out. The position and the bare message are also kept apart, for callers
// that format them differently.
SourceError::SourceError(const Where& w, const std::string& m)
    : std::runtime_error(w.file + ":" + std::to_string(w.line) + ": " +
                         (w.key.empty() ? std::string() : w.key + ": ") + m),
      where(w), message(m) {}

void fail(const Where& where, const std::string& message) { throw SourceError(where, message); }

int lineOf(const toml::node& node) { return static_cast<int>(node.source().begin.line); }

Fields::Fields(const toml::table& table, std::string file, std::string path)
    : table_(&table), file_(std::move(file)), path_(std::move(path)) {}

// At the root, where the path is empty, "name" stays "name"; under "sprite[2]" it becomes
// "sprite[2].name".
std::string Fields::keyPath(const std::string& key) const {
    return path_.empty() ? key : path_ + "." + key;
}

// Does not mark the key as read: a key that is only tested here is still reported by finish().
bool Fields::has(const std::string& key) const { return table_->contains(key); }

Where Fields::where() const { return Where{file_, lineOf(*table_), path_}; }

// Looks the key up directly rather than through node(), so working out a position never counts as
// reading the key.
Where Fields::where(const std::string& key) const {
    const toml::node* n = table_->get(key);
    return Where{file_, n ? lineOf(*n) : lineOf(*table_), keyPath(key)};
}

const toml::node* Fields::node(const std::string& key) {
    // Marking a key that is absent does no harm, since finish() walks the table's own keys and not
    // this set.
    used_.insert(key);
    return table_->get(key);
}

int32_t Fields::integer(const std::string& key, int32_t fallback) {
    const toml::node* n = node(key);
    if (!n) return fallback;
    // The exact read does no conversion, so 3.0, "3" and true are all refused where an integer is
    // expected.
    auto v = n->value_exact<int64_t>();
    if (!v) fail(where(key), "expected an integer, found " + describe(*n));
    // TOML integers have 64 bits. The range is tested before the cast, which would otherwise
    // change the value silently: 2147483648 is refused, 2147483647 passes.
    if (*v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max())
        fail(where(key), "integer " + std::to_string(*v) + " does not fit in 32 bits");
    return static_cast<int32_t>(*v);
}

int32_t Fields::requiredInteger(const std::string& key) {
    if (!has(key)) fail(where(key), "missing required integer");
    // The fallback 0 is never returned, because the line above has already thrown for an absent
    // key.
    return integer(key, 0);
}

float Fields::number(const std::string& key, float fallback) {
    const toml::node* n = node(key);
    if (!n) return fallback;
    // An exact read as double refuses integers, so they are tried first; this lets a source write
    // 2 as well as 2.0.
    if (auto i = n->value_exact<int64_t>()) return static_cast<float>(*i);
    auto d = n->value_exact<double>();
    if (!d) fail(where(key), "expected a number, found " + describe(*n));
    // TOML has literals for inf and nan, which would otherwise pass as ordinary floats.
    if (!std::isfinite(*d)) fail(where(key), "expected a finite number");
    return static_cast<float>(*d);
}

bool Fields::boolean(const std::string& key, bool fallback) {
    const toml::node* n = node(key);
    if (!n) return fallback;
    auto v = n->value_exact<bool>();
    if (!v) fail(where(key), "expected a boolean, found " + describe(*n));
    return *v;
}

std::string Fields::string(const std::string& key, const std::string& fallback) {
    const toml::node* n = node(key);
    if (!n) return fallback;
    auto v = n->value_exact<std::string>();
    if (!v) fail(where(key), "expected a string, found " + describe(*n));
    return *v;
}

std::string Fields::requiredString(const std::string& key) {
    if (!has(key)) fail(where(key), "missing required string");
    // Only presence is required: a key set to an empty string is accepted and returned as it is.
    return string(key, "");
}

namespace {

// The TOML type decides the kind of reference: a string sets byName and the name, an integer sets
// only the id. So "12" in quotes is a name, while 12 is an id.
Ref refOf(const toml::node& n, const Where& w) {
    Ref r;
    r.where = w;
    if (auto s = n.value_exact<std::string>()) {
        r.byName = true;
        r.name = *s;
        if (r.name.empty()) fail(w, "a reference by name needs a non-empty name");
    } else if (auto i = n.value_exact<int64_t>()) {
        if (*i < std::numeric_limits<int32_t>::min() || *i > std::numeric_limits<int32_t>::max())
            fail(w, "id does not fit in 32 bits");
        r.id = static_cast<int32_t>(*i);
    } else {
        fail(w, "expected a name or an id, found " + describe(n));
    }
    return r;
}

}  // namespace

Ref Fields::ref(const std::string& key) {
    const toml::node* n = node(key);
    if (!n) return Ref{};
    return refOf(*n, where(key));
}

std::vector<Ref> Fields::refs(const std::string& key) {
    std::vector<Ref> out;
    const toml::node* n = node(key);
    if (!n) return out;
    const toml::array* a = n->as_array();
    if (!a) fail(where(key), "expected an array of names or ids, found " + describe(*n));
    for (size_t k = 0; k < a->size(); ++k) {
        const toml::node& e = *a->get(k);
        // Each element gets its own line and an indexed path, so a fault in the third entry of a
        // list spread over several lines is reported there, with "[2]" after the key.
        out.push_back(refOf(e, Where{file_, lineOf(e), keyPath(key) + "[" + std::to_string(k) + "]"}));
    }
    return out;
}

// An absent key and an empty array both give an empty list; a caller that must tell them apart has
// to ask has().
std::vector<int32_t> Fields::integers(const std::string& key) {
    std::vector<int32_t> out;
    const toml::node* n = node(key);
    if (!n) return out;
    const toml::array* a = n->as_array();
    if (!a) fail(where(key), "expected an array of integers, found " + describe(*n));
    for (size_t k = 0; k < a->size(); ++k) {
        auto v = a->get(k)->value_exact<int64_t>();
        Where w{file_, lineOf(*a->get(k)), keyPath(key) + "[" + std::to_string(k) + "]"};
        if (!v) fail(w, "expected an integer, found " + describe(*a->get(k)));
        if (*v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max())
            fail(w, "integer does not fit in 32 bits");
        out.push_back(static_cast<int32_t>(*v));
    }
    return out;
}

namespace {

float coordinate(const toml::node& n, const Where& w) {
    if (auto i = n.value_exact<int64_t>()) return static_cast<float>(*i);
    if (auto d = n.value_exact<double>()) {
        if (!std::isfinite(*d)) fail(w, "expected a finite number");
        return static_cast<float>(*d);
    }
    // No return follows because fail() is declared noreturn; if it could return, control would run
    // off the end of a function that must give a float.
    fail(w, "expected a number, found " + describe(n));
}

Point pointOf(const toml::node& n, const Where& w) {
    const toml::array* a = n.as_array();
    // The null test comes first, so a node that is not an array gets the same message as an array
    // of the wrong length. The two coordinates may differ in type, as in [3, 4.5].
    if (!a || a->size() != 2) fail(w, "expected a pair [x, y]");
    return Point{coordinate(*a->get(0), w), coordinate(*a->get(1), w)};
}

}  // namespace

Point Fields::point(const std::string& key, Point fallback) {
    const toml::node* n = node(key);
    if (!n) return fallback;
    return pointOf(*n, where(key));
}

std::vector<Point> Fields::points(const std::string& key) {
    std::vector<Point> out;
    const toml::node* n = node(key);
    if (!n) return out;
    const toml::array* a = n->as_array();
    if (!a) fail(where(key), "expected an array of [x, y] pairs, found " + describe(*n));
    for (size_t k = 0; k < a->size(); ++k)
        out.push_back(pointOf(*a->get(k), Where{file_, lineOf(*a->get(k)),
                                                keyPath(key) + "[" + std::to_string(k) + "]"}));
    return out;
}

Value valueOf(const toml::node& n, const Where& w) {
    if (auto b = n.value_exact<bool>()) return Value::boolean(*b);
    if (auto i = n.value_exact<int64_t>()) {
        // Record integers have 32 bits, so a larger one is an error here and is not turned into a
        // float.
        if (*i < std::numeric_limits<int32_t>::min() || *i > std::numeric_limits<int32_t>::max())
            fail(w, "integer does not fit in 32 bits");
        return Value::integer(static_cast<int32_t>(*i));
    }
    if (auto d = n.value_exact<double>()) {
        if (!std::isfinite(*d)) fail(w, "expected a finite number");
        return Value::real(*d);
    }
    if (auto s = n.value_exact<std::string>()) return Value::text(*s);
    if (const toml::array* a = n.as_array()) {
        Value v;
        // Lists and maps are built by recursion, each level adding to the key path: in data = { a
        // = [1, inf] } the fault is reported at "data.a[1]".
        v.kind = Value::Kind::List;
        for (size_t k = 0; k < a->size(); ++k)
            v.list.push_back(valueOf(*a->get(k), Where{w.file, lineOf(*a->get(k)),
                                                       w.key + "[" + std::to_string(k) + "]"}));
        return v;
    }
    if (const toml::table* t = n.as_table()) {
        Value v;
        v.kind = Value::Kind::Map;
        for (auto&& [k, e] : *t)
            v.map.emplace_back(std::string(k.str()),
                               valueOf(e, Where{w.file, lineOf(e), w.key + "." + std::string(k.str())}));
        return v;
    }
    fail(w, "dates and times are not values of the game data");
}

Value Fields::value(const std::string& key) {
    const toml::node* n = node(key);
    if (!n) return Value{};
    return valueOf(*n, where(key));
}

// Returns a pointer into the parsed table, or null when the key is absent. Only this key is marked
// as read; the elements are left for the caller to check.
const toml::array* Fields::array(const std::string& key) {
    const toml::node* n = node(key);
    if (!n) return nullptr;
    const toml::array* a = n->as_array();
    if (!a) fail(where(key), "expected an array, found " + describe(*n));
    return a;
}

const toml::table* Fields::table(const std::string& key) {
    const toml::node* n = node(key);
    if (!n) return nullptr;
    const toml::table* t = n->as_table();
    if (!t) fail(where(key), "expected a table, found " + describe(*n));
    return t;
}

std::vector<Fields> Fields::tables(const std::string& key) {
    std::vector<Fields> out;
    const toml::array* a = array(key);
    if (!a) return out;
    for (size_t k = 0; k < a->size(); ++k) {
        const toml::node& e = *a->get(k);
        std::string p = keyPath(key) + "[" + std::to_string(k) + "]";
        const toml::table* t = e.as_table();
        if (!t) fail(Where{file_, lineOf(e), p}, "expected a table, found " + describe(e));
        // Each element gets a Fields with its own empty set of read keys, so finish() on the
        // parent does not look inside it and has to be called on each element too.
        out.emplace_back(*t, file_, p);
    }
    return out;
}

std::string Fields::colour(const std::string& key, const std::string& fallback) {
    // The fallback goes through the same test as a value from the source, so it must be a
    // well-formed colour itself.
    std::string c = string(key, fallback);
    bool ok = (c.size() == 7 || c.size() == 9) && c[0] == '#';
    // Starts after the '#' and stops at the first character that is not a hex digit. The cast to
    // unsigned char is needed because std::isxdigit is undefined for negative values, which bytes
    // above 127 can be.
    for (size_t k = 1; ok && k < c.size(); ++k) ok = std::isxdigit(static_cast<unsigned char>(c[k]));
    if (!ok) fail(where(key), "expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + c + "\"");
    // Lower case gives each colour one spelling: "#FFAA00" and "#ffaa00" come out the same.
    for (char& ch : c) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return c;
}

void Fields::finish() const {
    for (auto&& [k, n] : *table_) {
        std::string key(k.str());
        // Throws at the first key that was not read, so several typos in one table show up one run
        // at a time.
        if (!used_.count(key)) fail(Where{file_, lineOf(n), keyPath(key)}, "unknown key");
    }
}

toml::table parseFile(const std::string& root, const std::string& relative) {
    std::string path = root + "/" + relative;
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(Where{relative, 0, ""}, "cannot open the file");
    std::stringstream text;
    // For an empty file this sets the stream's fail state, but the text is still "", which parses
    // as an empty table.
    text << in.rdbuf();
    try {
        return toml::parse(text.str(), relative);
    } catch (const toml::parse_error& e) {
        // The parser's own exception is converted here, so callers handle syntax errors and
        // content faults alike as SourceError.
        fail(Where{relative, static_cast<int>(e.source().begin.line), ""},
             std::string(e.description()));
    }
}

}  // namespace gamedata
