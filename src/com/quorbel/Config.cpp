#include "com/quorbel/Config.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/graphics/ScaleMode.h"
#include "com/quorbel/models/PhysicsMode.h"
#include "platform/core/Trace.h"
#include "com/quorbel/utils/Utils.h"
#include "platform/core/Error.h"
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

void Config::setStaticFields() {
    const Value& d = data;
    landscape = toBool(member(d, "landscape"));
    autorotate = toBool(member(d, "autorotate"));
    scaleMode = graphics::ScaleMode::fromString(toText(member(d, "scaleMode")).value_or(""));
    stageWidth = toInt(member(d, "stageWidth"));
    stageHeight = toInt(member(d, "stageHeight"));
    initSceneID = toInt(member(d, "initSceneID"));
    physicsMode = models::PhysicsMode::fromString(toText(member(d, "physicsMode")).value_or(""));
    gameScale = toFloat(member(d, "gameScale"));
    forceHiResAssets = toBool(member(d, "forceHiResAssets"));
    antialias = toBool(member(d, "antialias"));
    pixelsnap = toBool(member(d, "pixelsnap"));
    startInFullScreen = toBool(member(d, "startInFullScreen"));
    disposeImages = toBool(member(d, "disposeImages"));
    const Value* k = member(d, "keys");
    keys = k ? asMap(*k) : std::map<std::string, Value>{};
    scales.clear();
    if (const Value* s = member(d, "scales"); s && s->is_array()) {
        for (const Value& e : *s) scales.push_back(graphics::Scale::fromString(toText(&e).value_or("")));
    }
    toolsetInterfaceHost = toText(member(d, "toolsetInterfaceHost"));
    const Value* port = member(d, "toolsetInterfacePort");
    toolsetInterfacePort = port ? *port : Value();
    const Value* build = member(d, "buildConfig");
    buildConfig = build ? *build : Value();
    adPositionBottom = toBool(member(d, "adPositionBottom"));
    testAds = toBool(member(d, "testAds"));
    releaseMode = toBool(member(d, "releaseMode"));
    useGciLogging = toBool(member(d, "useGciLogging"));
    showConsole = toBool(member(d, "showConsole"));
    debugDraw = toBool(member(d, "debugDraw"));
    disableBackButton = toBool(member(d, "disableBackButton"));
    const double timeout = toFloat(member(d, "toolsetInterfaceSyncTimeout"));
    toolsetInterfaceSyncTimeout = timeout > 0 ? timeout : DEFAULT_SYNC_TIMEOUT;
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

    const Value old = data;
    data = std::move(m);
    setStaticFields();
    if (old.is_null() || !reload) return;

    bool gameReload = false;
    bool screenReload = false;
    for (auto it = old.begin(); it != old.end(); ++it) {
        const std::string& k = it.key();
        const Value* now = member(data, k.c_str());
        const std::string before = textForm(&it.value());
        const std::string after = textForm(now);
        if (now && before == after) continue;
        TRACE_CLASS("Config", "value of " + k + " changed: " + before + " -> " + after);
        if (k == "debugDraw") {
            Engine::DEBUG_DRAW = debugDraw;
            if (actions.debugDrawChanged) actions.debugDrawChanged(debugDraw);
        } else if (k == "disposeImages" || k == "physicsMode") {
            gameReload = true;
        } else if (k == "antialias" || k == "forceHiResAssets" || k == "gameScale" || k == "scaleMode" ||
                   k == "scales" || k == "stageHeight" || k == "stageWidth") {
            screenReload = true;
        } else if (k == "keys") {
            Input::loadInputConfig();
        } else if (k == "releaseMode" || k == "useGciLogging") {
            if (actions.setupTracing) actions.setupTracing(!releaseMode);
        } else if (k == "showConsole") {
            if (actions.setStatsVisible) actions.setStatsVisible(showConsole);
        }
    }
    if (gameReload) {
        if (actions.reloadGame) actions.reloadGame();
    } else if (screenReload) {
        if (actions.reloadScreen) actions.reloadScreen();
    }
}

void Config::reset() {
    data = Value();
    setStaticFields();
    toolsetInterfaceSyncTimeout = DEFAULT_SYNC_TIMEOUT;
}

}  // namespace com::quorbel
