// Config: the settings table read from JSON; loadFromString parses, checks and sets, then
// reports and acts on the changes of a live reload. loadMap merges the file's members and its
// "config-" sections without recursion; screen sizes are refused, defaults and unknown members
// traced.
// Sections: conversion rules · merging sections · the checks of a load · loading
#include "com/quorbel/Config.h"

#include "com/quorbel/graphics/ScaleMode.h"
#include "com/quorbel/models/PhysicsMode.h"
#include "com/quorbel/utils/Utils.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace com::quorbel {

const std::map<std::string, std::string> Config::defines = {
    {"cpp", "1"}, {"desktop", "1"}, {"linux", "1"}, {"native", "1"}, {"sys", "1"},
};

// --- conversion rules ---

namespace {

using Value = Config::Value;
// ordered_map is a vector of members underneath; reaching it directly skips the linear search
// ordered_map does on every insertion and lookup by name.
using Members = Value::object_t::Container;

const Value* member(const Value& object, const char* name) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// A member holding null counts as absent: both read as the neutral value and compare equal.
const Value* present(const Value* v) { return v && !v->is_null() ? v : nullptr; }

// A value as a message shows it: its JSON text, cut short when long.
std::string seen(const Value* v) {
    if (!v) return "missing";
    std::string text = platform::io::Json::dump(*v);
    if (text.size() > 48) text = text.substr(0, 45) + "...";
    return text;
}

std::string shortNumber(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", d);
    return buf;
}

}  // namespace

bool Config::toBool(const Value* v) {
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number_integer()) return v->get<long long>() != 0;
    if (v->is_number_unsigned()) return v->get<unsigned long long>() != 0;
    if (v->is_number_float()) return std::trunc(v->get<double>()) != 0;
    return false;
}

int Config::toInt(const Value* v) {
    if (!v || !v->is_number()) return 0;
    const double d = std::trunc(v->get<double>());
    if (d >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (d <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

double Config::toFloat(const Value* v) {
    if (!v || !v->is_number()) return 0.0;
    return v->get<double>();
}

std::optional<std::string> Config::toText(const Value* v) {
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_string()) return v->get<std::string>();
    if (v->is_boolean()) return std::string(v->get<bool>() ? "true" : "false");
    if (v->is_number_integer()) return std::to_string(v->get<long long>());
    if (v->is_number_unsigned()) return std::to_string(v->get<unsigned long long>());
    if (v->is_number_float()) return platform::core::numberToString(v->get<double>());
    return platform::io::Json::dump(*v);
}

std::string Config::textForm(const Value* v) {
    if (!v) return "null";
    return toText(v).value_or("null");
}

// --- merging sections ---

namespace {

// Trace lines a load owes: values the rules turned into defaults, unknown members, sections
// that hold no object. Capped, so a file of forty thousand stray members costs a few lines.
class Notes {
public:
    static constexpr std::size_t MAX_LINES = 32;

    explicit Notes(std::string source) : source(std::move(source)) {}
    bool room() {
        if (lines.size() < MAX_LINES) return true;
        ++more;
        return false;
    }
    void add(const std::string& line) { lines.push_back(source + ": " + line); }
    void trace() const {
        for (const auto& line : lines) TRACE_CLASS("Config", line);
        if (more) {
            TRACE_CLASS("Config", source + ": " + std::to_string(more) + " more members ignored or read as defaults (only the first " +
                                      std::to_string(MAX_LINES) + " are listed)");
        }
    }

private:
    std::string source;
    std::vector<std::string> lines;
    std::size_t more = 0;
};

// loadMap without recursion, so a file of sections nested ten thousand deep cannot exhaust the
// stack: one cursor per open section, walked in file order, so a later member (top level or in
// an active section) replaces an earlier one of the same name in its first place. With `take`
// the winning values are moved out of `source` (the caller's own parse) instead of copied.
void merge(const Value& source, Value& target, Notes* notes, bool take = false) {
    if (!target.is_object()) target = Value::object();
    if (!source.is_object()) return;
    Members& out = target.get_ref<Value::object_t&>();

    // Each name once, in the order it first appears, with the value that wins. The views point
    // into `source` and `target`, neither of which changes until the copies at the end.
    struct Slot {
        std::string_view name;
        const Value* value;
    };
    std::vector<Slot> slots;
    std::unordered_map<std::string_view, std::size_t> index;
    slots.reserve(out.size());
    for (const auto& [name, value] : out) {
        index.emplace(name, slots.size());
        slots.push_back({name, nullptr});
    }
    const std::size_t kept = slots.size();

    struct Cursor {
        Value::const_iterator at, end;
    };
    std::vector<Cursor> open{{source.begin(), source.end()}};
    while (!open.empty()) {
        Cursor& c = open.back();
        if (c.at == c.end) {
            open.pop_back();
            continue;
        }
        const std::string& name = c.at.key();
        const Value& value = c.at.value();
        ++c.at;
        if (name.rfind("config-", 0) == 0) {
            if (!Config::defines.count(name.substr(7))) continue;
            if (value.is_object()) {
                open.push_back({value.begin(), value.end()});  // `c` is not used after this
            } else if (notes && notes->room()) {
                notes->add("section \"" + name + "\" is " + seen(&value) + "; expected an object of settings, so it adds none");
            }
            continue;
        }
        auto [it, fresh] = index.try_emplace(name, slots.size());
        if (fresh) {
            slots.push_back({name, &value});
        } else {
            slots[it->second].value = &value;
        }
    }

    // Each winning value is used once, so taking it leaves nothing that is read again.
    auto value = [take](const Value* v) { return take ? std::move(*const_cast<Value*>(v)) : *v; };
    for (std::size_t i = 0; i < kept; ++i) {
        if (slots[i].value) out[i].second = value(slots[i].value);
    }
    // Growing the vector copies the members already there (ordered_map's pairs have const keys
    // and so cannot move): one reservation, before any new member.
    out.reserve(slots.size());
    for (std::size_t i = kept; i < slots.size(); ++i) out.emplace_back(std::string(slots[i].name), value(slots[i].value));
}

}  // namespace

Config::Value& Config::loadMap(const Value& source, Value& target) {
    merge(source, target, nullptr);
    return target;
}

std::map<std::string, Config::Value> Config::asMap(const Value& source) {
    std::map<std::string, Value> out;
    if (!source.is_object()) return out;
    for (auto it = source.begin(); it != source.end(); ++it) out[it.key()] = it.value();
    return out;
}

// --- the checks of a load ---

namespace {

// One reader per kind: the file's member (null when missing) to the held value.
template <ConfigKind K>
typename ConfigHeld<K>::type readSetting(const Value* v);

template <> bool readSetting<ConfigKind::Bool>(const Value* v) { return Config::toBool(v); }
template <> int readSetting<ConfigKind::Int>(const Value* v) { return Config::toInt(v); }
template <> double readSetting<ConfigKind::Float>(const Value* v) { return Config::toFloat(v); }
template <> std::optional<std::string> readSetting<ConfigKind::Text>(const Value* v) { return Config::toText(v); }
template <> int readSetting<ConfigKind::ScaleMode>(const Value* v) {
    return graphics::ScaleMode::fromString(Config::toText(v).value_or(""));
}
template <> int readSetting<ConfigKind::PhysicsMode>(const Value* v) {
    return models::PhysicsMode::fromString(Config::toText(v).value_or(""));
}
template <> std::map<std::string, Value> readSetting<ConfigKind::Keys>(const Value* v) {
    return v ? Config::asMap(*v) : std::map<std::string, Value>{};
}
template <> std::vector<const graphics::Scale*> readSetting<ConfigKind::Scales>(const Value* v) {
    std::vector<const graphics::Scale*> out;
    if (v && v->is_array()) {
        for (const Value& e : *v) out.push_back(graphics::Scale::fromString(Config::toText(&e).value_or("")));
    }
    return out;
}
template <> Value readSetting<ConfigKind::Raw>(const Value* v) { return v ? *v : Value(); }

// One checker per kind: says so when the rules turn a present, non-null value into the default.
// The rules stay as they are; the line is the only difference.
void noteDefault(Notes& notes, const std::string& name, const Value* v, const std::string& expected,
                 const std::string& readsAs) {
    if (notes.room()) notes.add("\"" + name + "\" is " + seen(v) + "; expected " + expected + ", so it reads as " + readsAs);
}

std::string scaleModeNames() {
    std::string out;
    for (int m = graphics::ScaleMode::NO_SCALING; m <= graphics::ScaleMode::SCALE_TO_FIT_FULLSCREEN; ++m) {
        out += (out.empty() ? "" : ", ") + graphics::ScaleMode::toString(m);
    }
    return out;
}

// A number outside its setting's range is read by the rules all the same; the line says so.
void noteOutside(Notes& notes, const std::string& name, const Value* v, const ConfigRange& range) {
    if (notes.room()) notes.add("\"" + name + "\" is " + seen(v) + "; expected " + range.text() + "; " + range.fix);
}

template <ConfigKind K>
void checkSetting(Notes&, const char*, const Value*, const typename ConfigHeld<K>::type&, const ConfigRange&) {}

template <>
void checkSetting<ConfigKind::Bool>(Notes& notes, const char* name, const Value* v, const bool& held, const ConfigRange&) {
    if (!v->is_boolean() && !v->is_number()) noteDefault(notes, name, v, "true, false or a number", held ? "true" : "false");
}
template <>
void checkSetting<ConfigKind::Int>(Notes& notes, const char* name, const Value* v, const int& held, const ConfigRange& range) {
    if (!v->is_number()) {
        noteDefault(notes, name, v, "a number", std::to_string(held));
    } else if (const double d = std::trunc(v->get<double>());
               d > std::numeric_limits<int>::max() || d < std::numeric_limits<int>::min()) {
        noteDefault(notes, name, v, "a whole number in -2147483648..2147483647", std::to_string(held));
    } else if (!range.contains(d)) {
        noteOutside(notes, name, v, range);
    }
}
template <>
void checkSetting<ConfigKind::Float>(Notes& notes, const char* name, const Value* v, const double& held,
                                     const ConfigRange& range) {
    if (!v->is_number()) {
        noteDefault(notes, name, v, "a number", platform::core::numberToString(held));
    } else if (!range.contains(v->get<double>())) {
        noteOutside(notes, name, v, range);
    }
}
// Any value is taken unchanged; only a number is held to the range.
template <>
void checkSetting<ConfigKind::Raw>(Notes& notes, const char* name, const Value* v, const Value&, const ConfigRange& range) {
    if (v->is_number() && !range.contains(v->get<double>())) noteOutside(notes, name, v, range);
}
template <>
void checkSetting<ConfigKind::ScaleMode>(Notes& notes, const char* name, const Value* v, const int& held, const ConfigRange&) {
    const std::string text = Config::toText(v).value_or("");
    if (graphics::ScaleMode::toString(held) != text) {
        noteDefault(notes, name, v, "one of " + scaleModeNames(), graphics::ScaleMode::toString(held));
    }
}
template <>
void checkSetting<ConfigKind::PhysicsMode>(Notes& notes, const char* name, const Value* v, const int& held,
                                           const ConfigRange&) {
    // The digit 1 would otherwise select normal physics without a word.
    if (!models::PhysicsMode::isName(Config::toText(v).value_or(""))) {
        noteDefault(notes, name, v, "one of NORMAL_PHYSICS, SIMPLE_PHYSICS, MINIMAL_PHYSICS",
                    models::PhysicsMode::toString(held));
    }
}
template <>
void checkSetting<ConfigKind::Keys>(Notes& notes, const char* name, const Value* v, const std::map<std::string, Value>&,
                                    const ConfigRange&) {
    if (!v->is_object()) noteDefault(notes, name, v, "an object of control names to lists of key names", "no controls");
}
template <>
void checkSetting<ConfigKind::Scales>(Notes& notes, const char* name, const Value* v,
                                      const std::vector<const graphics::Scale*>& held, const ConfigRange&) {
    using graphics::Scale;
    // Built by appending: g++ 12 at -O3 warns a false -Wrestrict on "literal" + string.
    std::string words;
    for (const Scale* scale : {&Scale::_1X, &Scale::_1_5X, &Scale::_2X, &Scale::_3X, &Scale::_4X}) {
        if (!words.empty()) words += scale == &Scale::_4X ? " or " : ", ";
        words += '"';
        words += scale->toString();
        words += '"';
    }
    if (!v->is_array()) {
        noteDefault(notes, name, v, "a list of scale words " + words, "no scales");
        return;
    }
    for (std::size_t i = 0; i < v->size() && i < held.size(); ++i) {
        const Value& e = (*v)[i];
        if (held[i]->toString() != Config::toText(&e).value_or("")) {
            std::string element = name;
            element += '[';
            element += std::to_string(i);
            element += ']';
            std::string now = "\"";
            now += held[i]->toString();
            now += '"';
            noteDefault(notes, element, &e, words, now);
        }
    }
}

// Levenshtein distance, for "did you mean" on a misspelt setting (names are short).
std::size_t distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

constexpr std::string_view SETTING_NAMES[] = {
#define ORVINT_CONFIG_NAME(name, kind, start, action, range) #name,
    ORVINT_CONFIG_SETTINGS(ORVINT_CONFIG_NAME)
#undef ORVINT_CONFIG_NAME
};

bool isSetting(std::string_view name) {
    return std::find(std::begin(SETTING_NAMES), std::end(SETTING_NAMES), name) != std::end(SETTING_NAMES);
}

// The traced lines of a load, once the settings are set: defaults in table order, then unknown
// members in file order.
void noteMerged(const Config::State& s, Notes& notes) {
    const Value& data = s.data;
#define ORVINT_CONFIG_CHECK(name, kind, start, action, range) \
    if (const Value* v = present(member(data, #name))) checkSetting<ConfigKind::kind>(notes, #name, v, s.name, range);
    ORVINT_CONFIG_SETTINGS(ORVINT_CONFIG_CHECK)
#undef ORVINT_CONFIG_CHECK
    for (const auto& [name, value] : data.get_ref<const Value::object_t&>()) {
        if (isSetting(name) || !notes.room()) continue;
        std::string line = "\"" + name + "\" (" + seen(&value) + ") is not a setting; it stays in Config.data and is otherwise ignored";
        std::string_view nearest;
        std::size_t best = 3;  // at most two edits away
        for (std::string_view known : SETTING_NAMES) {
            if (const std::size_t d = distance(name, known); d < best) best = d, nearest = known;
        }
        if (!nearest.empty()) line += " (did you mean \"" + std::string(nearest) + "\"?)";
        notes.add(line);
    }
}

ConfigRange rangeOf(std::string_view name) {
#define ORVINT_CONFIG_RANGE(n, kind, start, action, range) \
    if (name == #n) return range;
    ORVINT_CONFIG_SETTINGS(ORVINT_CONFIG_RANGE)
#undef ORVINT_CONFIG_RANGE
    return ConfigRange::any();
}

// Sizes the screen is built from: a stage or window side that is not a positive number of pixels
// within the bound is refused before anything changes (a zero or infinite window, or a 4 GB stage).
void checkScreen(const Value& data, const std::string& source) {
    using platform::core::fail;
    int sides[2];
    const char* names[] = {"stageWidth", "stageHeight"};
    for (int i = 0; i < 2; ++i) {
        const Value* v = present(member(data, names[i]));
        sides[i] = Config::toInt(v);
        if (const ConfigRange range = rangeOf(names[i]); !v || !v->is_number() || !range.contains(sides[i])) {
            fail(source + ": \"" + names[i] + "\" is " + seen(v) + "; expected a whole number of pixels in " + range.text());
        }
    }
    const Value* g = present(member(data, "gameScale"));
    const double scale = Config::toFloat(g);
    const double low = 1.0 / std::min(sides[0], sides[1]);
    const double high = static_cast<double>(CONFIG_MAX_WINDOW_SIDE) / std::max(sides[0], sides[1]);
    const std::string hint = "; for a " + std::to_string(sides[0]) + " x " + std::to_string(sides[1]) + " stage use a gameScale from about " +
                             shortNumber(low) + " to " + shortNumber(high) + " (1: the window has the stage's size)";
    if (const ConfigRange range = rangeOf("gameScale"); !g || !g->is_number() || !range.contains(scale)) {
        fail(source + ": \"gameScale\" is " + seen(g) + "; expected a number " + range.text() + hint);
    }
    for (int i = 0; i < 2; ++i) {
        // The window side as the screen set-up computes it.
        const double side = std::trunc(sides[i] * scale);
        if (side < 1 || side > CONFIG_MAX_WINDOW_SIDE) {
            fail(source + ": \"gameScale\" " + seen(g) + " makes the window " + platform::core::numberToString(side) + " pixels " +
                 (i ? "high" : "wide") + "; expected 1.." + std::to_string(CONFIG_MAX_WINDOW_SIDE) + hint);
        }
    }
}

ConfigAction actionOf(const std::string& name) {
#define ORVINT_CONFIG_ACTION(n, kind, start, action, range) \
    if (name == #n) return ConfigAction::action;
    ORVINT_CONFIG_SETTINGS(ORVINT_CONFIG_ACTION)
#undef ORVINT_CONFIG_ACTION
    return ConfigAction::None;
}

}  // namespace

std::string ConfigRange::text() const {
    using platform::core::numberToString;
    if (!bounded) return "any number";
    if (!lowestExcluded) return numberToString(lowest) + ".." + numberToString(highest);
    if (highest == std::numeric_limits<double>::max()) return "above " + numberToString(lowest);
    return "above " + numberToString(lowest) + " up to " + numberToString(highest);
}

// --- loading ---

Config::State& Config::state() {
    static State s;
    return s;
}

void Config::setStaticFields() {
    State& s = state();
    const Value& d = s.data;
#define ORVINT_CONFIG_READ(name, kind, start, action, range) \
    s.name = readSetting<ConfigKind::kind>(member(d, #name));
    ORVINT_CONFIG_SETTINGS(ORVINT_CONFIG_READ)
#undef ORVINT_CONFIG_READ
    if (!(s.toolsetInterfaceSyncTimeout > 0)) s.toolsetInterfaceSyncTimeout = DEFAULT_SYNC_TIMEOUT;
    if (!(s.toolsetInterfacePauseTimeout > 0)) s.toolsetInterfacePauseTimeout = DEFAULT_PAUSE_TIMEOUT;
}

void Config::load() {
    // Utils.getConfigText reads a missing file as empty text; say so plainly instead of
    // reporting a JSON error about empty input.
    const auto path = platform::io::Files::gameDirectory() / FILE;
    if (!platform::io::Files::isFile(path)) {
        platform::core::fail(std::string(FILE) + ": the file is missing or cannot be read (looked for " + path.string() + ")");
    }
    loadFromString(utils::Utils::getConfigText(FILE), false);
}

void Config::loadFromString(const std::string& text, bool reload, const std::string& source) {
    // Everything that can fail happens before the old settings are touched.
    auto parsed = platform::io::Json::parse(text, true, source);
    Notes notes(source);
    Value m = Value::object();
    merge(parsed.value, m, &notes, true);
    checkScreen(m, source);

    State& s = state();
    const Value old = std::exchange(s.data, std::move(m));
    setStaticFields();
    noteMerged(s, notes);
    notes.trace();
    if (old.is_null() || !reload) return;

    // Compared first, acted on after: an action must not see the comparison half done.
    struct Change {
        std::string name, before, after;
    };
    std::vector<Change> changes;
    std::unordered_map<std::string_view, const Value*> now;
    now.reserve(s.data.size());
    for (const auto& [name, value] : s.data.get_ref<const Value::object_t&>()) now.emplace(name, &value);
    for (const auto& [name, value] : old.get_ref<const Value::object_t&>()) {
        const auto found = now.find(name);
        const Value* before = present(&value);
        const Value* after = present(found == now.end() ? nullptr : found->second);
        if (!before && !after) continue;
        std::string beforeText = textForm(before), afterText = textForm(after);
        if (before && after && beforeText == afterText) continue;
        if (name == SECRET_SETTING) beforeText = afterText = "(hidden)";
        changes.push_back({name, std::move(beforeText), std::move(afterText)});
    }

    bool gameReload = false;
    bool screenReload = false;
    for (const Change& c : changes) {
        TRACE_CLASS("Config", "value of " + c.name + " changed: " + c.before + " -> " + c.after);
        switch (actionOf(c.name)) {
            case ConfigAction::None: break;
            case ConfigAction::DebugDraw:
                if (s.actions.debugDrawChanged) s.actions.debugDrawChanged(s.debugDraw);
                break;
            case ConfigAction::ReloadGame: gameReload = true; break;
            case ConfigAction::ReloadScreen: screenReload = true; break;
            case ConfigAction::Keys:
                if (s.actions.keysChanged) s.actions.keysChanged();
                break;
            case ConfigAction::Tracing:
                if (s.actions.setupTracing) s.actions.setupTracing(!s.releaseMode);
                break;
            case ConfigAction::Stats:
                if (s.actions.setStatsVisible) s.actions.setStatsVisible(s.showConsole);
                break;
        }
    }
    if (gameReload) {
        if (s.actions.reloadGame) s.actions.reloadGame();
    } else if (screenReload) {
        if (s.actions.reloadScreen) s.actions.reloadScreen();
    }
}

void Config::resetStatics() { state() = State{}; }

ORVINT_STATIC_STATE_PROCESS(Config, "Config");

}  // namespace com::quorbel
