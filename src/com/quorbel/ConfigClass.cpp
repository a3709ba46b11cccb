// Config by name ("com.quorbel.Config"): the settings the scripting world reads and writes, one
// static field per row of the settings table whose kind converts to a script value, and the
// loading operations. Kept apart from Config.cpp, which reads the file.
#include "com/quorbel/Config.h"

#include "platform/core/ClassBuilder.h"

#include <type_traits>

namespace {

using com::quorbel::Config;
using com::quorbel::ConfigKind;

// Keys, scales and raw JSON have no script form yet; the tool replaces them through the file.
constexpr bool reachableByName(ConfigKind kind) {
    return kind != ConfigKind::Keys && kind != ConfigKind::Scales && kind != ConfigKind::Raw;
}

template <ConfigKind K, class F>
void setting(platform::core::ClassBuilder<Config>& c, const char* name, F* field) {
    if constexpr (reachableByName(K)) c.staticField(name, field);
}

void loadText(const std::string& text) { Config::loadFromString(text); }

}  // namespace

ORVINT_REGISTER_STATICS(Config, "com.quorbel.Config") {
    auto& s = Config::state();
#define ORVINT_CONFIG_BY_NAME(name, kind, start, action, range) setting<ConfigKind::kind>(c, #name, &s.name);
    ORVINT_CONFIG_SETTINGS(ORVINT_CONFIG_BY_NAME)
#undef ORVINT_CONFIG_BY_NAME
    c.staticMethod("load", &Config::load).staticMethod("loadFromString", &loadText);
}
