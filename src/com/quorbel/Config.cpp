#include "com/quorbel/Config.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/graphics/ScaleMode.h"
#include "com/quorbel/models/PhysicsMode.h"
#include "platform/core/Trace.h"
#include "com/quorbel/utils/Utils.h"
#include "platform/core/Error.h"
#include "platform/core/StaticState.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace com::quorbel {

const std::map<std::string, std::string> Config::defines = {
    {"cpp", "1"}, {"desktop", "1"}, {"linux", "1"}, {"native", "1"}, {"sys", "1"},
};

namespace {

const Config::Value* member(const Config::Value& object, const char* name) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

std::string numberText(double d) {
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", d);
        return buf;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", d);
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
    if (v->is_number_float()) return numberText(v->get<double>());
    return platform::io::Json::dump(*v);
}

std::string Config::textForm(const Value* v) {
    if (!v) return "null";
    return toText(v).value_or("null");
}

Config::Value& Config::loadMap(const Value& source, Value& target) {
    if (!target.is_object()) target = Value::object();
    if (!source.is_object()) return target;
    for (auto it = source.begin(); it != source.end(); ++it) {
        const std::string& name = it.key();
        if (name.rfind("config-", 0) == 0) {
            if (defines.count(name.substr(7))) loadMap(it.value(), target);
            continue;
        }
        target[name] = it.value();
    }
    return target;
}

std::map<std::string, Config::Value> Config::asMap(const Value& source) {
    std::map<std::string, Value> out;
    if (!source.is_object()) return out;
    for (auto it = source.begin(); it != source.end(); ++it) out[it.key()] = it.value();
    return out;
}

namespace {

// One reader per kind: the file's member (null when missing) to the held value.
template <ConfigKind K>
typename ConfigHeld<K>::type readSetting(const Config::Value* v);

template <> bool readSetting<ConfigKind::Bool>(const Config::Value* v) { return Config::toBool(v); }
template <> int readSetting<ConfigKind::Int>(const Config::Value* v) { return Config::toInt(v); }
template <> double readSetting<ConfigKind::Float>(const Config::Value* v) { return Config::toFloat(v); }
template <> std::optional<std::string> readSetting<ConfigKind::Text>(const Config::Value* v) { return Config::toText(v); }
template <> int readSetting<ConfigKind::ScaleMode>(const Config::Value* v) {
    return graphics::ScaleMode::fromString(Config::toText(v).value_or(""));
}
template <> int readSetting<ConfigKind::PhysicsMode>(const Config::Value* v) {
    return models::PhysicsMode::fromString(Config::toText(v).value_or(""));
}
template <> std::map<std::string, Config::Value> readSetting<ConfigKind::Keys>(const Config::Value* v) {
    return v ? Config::asMap(*v) : std::map<std::string, Config::Value>{};
}
template <> std::vector<const graphics::Scale*> readSetting<ConfigKind::Scales>(const Config::Value* v) {
    std::vector<const graphics::Scale*> out;
    if (v && v->is_array()) {
        for (const Config::Value& e : *v) out.push_back(graphics::Scale::fromString(Config::toText(&e).value_or("")));
    }
    return out;
}
template <> Config::Value readSetting<ConfigKind::Raw>(const Config::Value* v) { return v ? *v : Config::Value(); }

ConfigAction actionOf(const std::string& name) {
#define ORVINT_CONFIG_ACTION(n, kind, start, action) \
    if (name == #n) return ConfigAction::action;
    ORVINT_CONFIG_SETTINGS(ORVINT_CONFIG_ACTION)
#undef ORVINT_CONFIG_ACTION
    return ConfigAction::None;
}

}  // namespace

Config::State& Config::state() {
    static State s;
    return s;
}

void Config::setStaticFields() {
    State& s = state();
    const Value& d = s.data;
#define ORVINT_CONFIG_READ(name, kind, start, action) \
    s.name = readSetting<ConfigKind::kind>(member(d, #name));
    ORVINT_CONFIG_SETTINGS(ORVINT_CONFIG_READ)
#undef ORVINT_CONFIG_READ
    if (!(s.toolsetInterfaceSyncTimeout > 0)) s.toolsetInterfaceSyncTimeout = DEFAULT_SYNC_TIMEOUT;
}

void Config::load() {
    // Utils.getConfigText reads a missing file as empty text; say so plainly instead of
    // reporting a JSON error about empty input.
    const auto path = platform::io::Files::gameDirectory() / FILE;
    if (!platform::io::Files::isFile(path)) {
        throw platform::core::Error(std::string(FILE) + ": the file is missing or cannot be read (looked for " +
                                    path.string() + ")");
    }
    loadFromString(utils::Utils::getConfigText(FILE), false);
}

void Config::loadFromString(const std::string& text, bool reload, const std::string& source) {
    // Everything that can fail happens before the old settings are touched.
    const auto parsed = platform::io::Json::parse(text, true, source);
    Value m = Value::object();
    loadMap(parsed.value, m);
    for (const char* dimension : {"stageWidth", "stageHeight"}) {
        const Value* v = member(m, dimension);
        if (toInt(v) <= 0) {
            throw platform::core::Error(source + ": \"" + dimension +
                                        "\" must be a positive whole number of pixels, not " + textForm(v));
        }
    }

    State& s = state();
    const Value old = s.data;
    s.data = std::move(m);
    setStaticFields();
    if (old.is_null() || !reload) return;

    bool gameReload = false;
    bool screenReload = false;
    for (auto it = old.begin(); it != old.end(); ++it) {
        const std::string& k = it.key();
        const Value* now = member(s.data, k.c_str());
        const std::string before = textForm(&it.value());
        const std::string after = textForm(now);
        if (now && before == after) continue;
        TRACE_CLASS("Config", "value of " + k + " changed: " + before + " -> " + after);
        switch (actionOf(k)) {
            case ConfigAction::None: break;
            case ConfigAction::DebugDraw:
                Engine::DEBUG_DRAW = s.debugDraw;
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

void Config::reset() {
    Actions kept = std::move(state().actions);
    state() = State{};
    state().actions = std::move(kept);
}

ORVINT_STATIC_STATE_PROCESS(Config, "Config");

}  // namespace com::quorbel
