// The engine's settings, written once: name, kind of value, start value, what a live change of it
// sets in motion, and the numbers it may take. `Config` declares, reads and checks its fields from
// this table, the content build checks "config.toml" against it; a new setting is one line here.
//
//   #define X(name, kind, start, action, range) ...
//   ORVINT_CONFIG_SETTINGS(X)
//   #undef X
//
// kind (ConfigKind):  Bool, Int, Float, Text (optional text), ScaleMode and PhysicsMode (enum
//                     words, stored as the enum's int), Keys (control -> key names), Scales (list
//                     of scale words), Raw (any JSON value, taken unchanged)
// start:              the value before the first load (a missing member reads by the kind's rules)
// action (ConfigAction): None, DebugDraw, ReloadGame, ReloadScreen, Keys, Tracing, Stats
// range (ConfigRange):   ConfigRange::any(), or the bounds of a number and what to write instead
#pragma once

#include <cmath>
#include <limits>
#include <string>

namespace com::quorbel {

enum class ConfigKind { Bool, Int, Float, Text, ScaleMode, PhysicsMode, Keys, Scales, Raw };
enum class ConfigAction { None, DebugDraw, ReloadGame, ReloadScreen, Keys, Tracing, Stats };

// The largest stage side and the largest window side (stage side x gameScale, truncated) a
// configuration may ask for, in pixels; a load refuses more, and so does the content build.
// 16384 x 16384 is 2^28 pixels, the bound the image loaders keep too.
inline constexpr int CONFIG_MAX_STAGE_SIDE = 16384;
inline constexpr int CONFIG_MAX_WINDOW_SIDE = 16384;

// The numbers a setting may take. The content build refuses a number outside. The engine refuses
// a load whose value is missing, no number or outside when the setting is `forScreen` (there is
// no screen to build without it); for the others it traces the value and reads it by its rule.
struct ConfigRange {
    bool bounded = false;
    double lowest = 0;
    double highest = 0;
    bool lowestExcluded = false;
    bool forScreen = false;
    // What to write instead, for the messages ("give the stage width in pixels").
    const char* fix = "";

    static constexpr ConfigRange any() { return {}; }
    // lowest..highest, both included.
    static constexpr ConfigRange closed(double lowest, double highest, const char* fix) {
        return {true, lowest, highest, false, false, fix};
    }
    // Any finite number above `lowest`.
    static constexpr ConfigRange above(double lowest, const char* fix) {
        return {true, lowest, std::numeric_limits<double>::max(), true, false, fix};
    }
    // The same, and needed to build the screen.
    static constexpr ConfigRange screen(ConfigRange range) {
        range.forScreen = true;
        return range;
    }

    // True for every number of an unbounded setting; NaN and the infinities are outside any bound.
    bool contains(double v) const {
        if (!bounded) return true;
        if (!std::isfinite(v) || v > highest) return false;
        return lowestExcluded ? v > lowest : v >= lowest;
    }
    // "1..16384", "above 0", for messages.
    std::string text() const;
};

}  // namespace com::quorbel

// A window side is stage side x gameScale, so gameScale has no bound of its own beyond "above 0":
// the window sides' bound, checked with the stage size, is the one that holds it.
// clang-format off
#define ORVINT_CONFIG_SETTINGS(X)                                                                              \
    X(landscape,                    Bool,        false, None,         ConfigRange::any())                       \
    X(autorotate,                   Bool,        false, None,         ConfigRange::any())                       \
    X(scaleMode,                    ScaleMode,   0,     ReloadScreen, ConfigRange::any())                       \
    X(stageWidth,                   Int,         0,     ReloadScreen, ConfigRange::screen(ConfigRange::closed(  \
        1, CONFIG_MAX_STAGE_SIDE, "give the stage width in pixels")))                                          \
    X(stageHeight,                  Int,         0,     ReloadScreen, ConfigRange::screen(ConfigRange::closed(  \
        1, CONFIG_MAX_STAGE_SIDE, "give the stage height in pixels")))                                         \
    X(initSceneID,                  Int,         0,     None,         ConfigRange::closed(                      \
        0, 2147483647, "give the id of a scene"))                                                              \
    X(physicsMode,                  PhysicsMode, 0,     ReloadGame,   ConfigRange::any())                       \
    X(gameScale,                    Float,       0.0,   ReloadScreen, ConfigRange::screen(ConfigRange::above(   \
        0, "give the window's scale of the stage, e.g. 1.0 or 2.0")))                                          \
    X(forceHiResAssets,             Bool,        false, ReloadScreen, ConfigRange::any())                       \
    X(antialias,                    Bool,        false, ReloadScreen, ConfigRange::any())                       \
    X(pixelsnap,                    Bool,        false, None,         ConfigRange::any())                       \
    X(startInFullScreen,            Bool,        false, None,         ConfigRange::any())                       \
    X(disposeImages,                Bool,        false, ReloadGame,   ConfigRange::any())                       \
    X(keys,                         Keys,        {},    Keys,         ConfigRange::any())                       \
    X(scales,                       Scales,      {},    ReloadScreen, ConfigRange::any())                       \
    X(toolsetInterfaceHost,         Text,        {},    None,         ConfigRange::any())                       \
    X(toolsetInterfacePort,         Raw,         {},    None,         ConfigRange::closed(                      \
        -1, 65535, "give a TCP port, or -1 for no link"))                                                      \
    X(buildConfig,                  Raw,         {},    None,         ConfigRange::any())                       \
    X(adPositionBottom,             Bool,        false, None,         ConfigRange::any())                       \
    X(testAds,                      Bool,        false, None,         ConfigRange::any())                       \
    X(releaseMode,                  Bool,        false, Tracing,      ConfigRange::any())                       \
    X(useGciLogging,                Bool,        false, Tracing,      ConfigRange::any())                       \
    X(showConsole,                  Bool,        false, Stats,        ConfigRange::any())                       \
    X(debugDraw,                    Bool,        false, DebugDraw,    ConfigRange::any())                       \
    X(disableBackButton,            Bool,        false, None,         ConfigRange::any())                       \
    X(toolsetInterfaceSyncTimeout,  Float,       30.0,  None,         ConfigRange::closed(                      \
        0, 86400, "give the wait for the link in seconds"))                                                    \
    X(toolsetInterfaceToken,        Text,        {},    None,         ConfigRange::any())                       \
    X(toolsetInterfaceAllowScripts, Bool,        false, None,         ConfigRange::any())                       \
    X(toolsetInterfacePauseTimeout, Float,       300.0, None,         ConfigRange::closed(                      \
        0, 86400, "give the longest hold by the tool in seconds"))                                             \
    X(statusPageURL,                Text,        {},    None,         ConfigRange::any())
// clang-format on
