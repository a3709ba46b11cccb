// The engine's settings, written once: name, kind of value, start value, and what a live change
// of it sets in motion. `Config` declares and reads its fields from this table, the content
// build checks "config.toml" against it; a new setting is one line here.
//
//   #define X(name, kind, start, action) ...
//   ORVINT_CONFIG_SETTINGS(X)
//   #undef X
//
// kind (ConfigKind):  Bool, Int, Float, Text (optional text), ScaleMode and PhysicsMode (enum
//                     words, stored as the enum's int), Keys (control -> key names), Scales (list
//                     of scale words), Raw (any JSON value, taken unchanged)
// start:              the value before the first load (a missing member reads by the kind's rules)
// action (ConfigAction): None, DebugDraw, ReloadGame, ReloadScreen, Keys, Tracing, Stats
#pragma once

namespace com::quorbel {

enum class ConfigKind { Bool, Int, Float, Text, ScaleMode, PhysicsMode, Keys, Scales, Raw };
enum class ConfigAction { None, DebugDraw, ReloadGame, ReloadScreen, Keys, Tracing, Stats };

// The largest stage side and the largest window side (stage side x gameScale, truncated) a
// configuration may ask for, in pixels; a load refuses more, and so does the content build.
// 16384 x 16384 is 2^28 pixels, the bound the image loaders keep too.
inline constexpr int CONFIG_MAX_STAGE_SIDE = 16384;
inline constexpr int CONFIG_MAX_WINDOW_SIDE = 16384;

}  // namespace com::quorbel

// clang-format off
#define ORVINT_CONFIG_SETTINGS(X)                                                    \
    X(landscape,                   Bool,        false, None)                          \
    X(autorotate,                  Bool,        false, None)                          \
    X(scaleMode,                   ScaleMode,   0,     ReloadScreen)                  \
    X(stageWidth,                  Int,         0,     ReloadScreen)                  \
    X(stageHeight,                 Int,         0,     ReloadScreen)                  \
    X(initSceneID,                 Int,         0,     None)                          \
    X(physicsMode,                 PhysicsMode, 0,     ReloadGame)                    \
    X(gameScale,                   Float,       0.0,   ReloadScreen)                  \
    X(forceHiResAssets,            Bool,        false, ReloadScreen)                  \
    X(antialias,                   Bool,        false, ReloadScreen)                  \
    X(pixelsnap,                   Bool,        false, None)                          \
    X(startInFullScreen,           Bool,        false, None)                          \
    X(disposeImages,               Bool,        false, ReloadGame)                    \
    X(keys,                        Keys,        {},    Keys)                          \
    X(scales,                      Scales,      {},    ReloadScreen)                  \
    X(toolsetInterfaceHost,        Text,        {},    None)                          \
    X(toolsetInterfacePort,        Raw,         {},    None)                          \
    X(buildConfig,                 Raw,         {},    None)                          \
    X(adPositionBottom,            Bool,        false, None)                          \
    X(testAds,                     Bool,        false, None)                          \
    X(releaseMode,                 Bool,        false, Tracing)                       \
    X(useGciLogging,               Bool,        false, Tracing)                       \
    X(showConsole,                 Bool,        false, Stats)                         \
    X(debugDraw,                   Bool,        false, DebugDraw)                     \
    X(disableBackButton,           Bool,        false, None)                          \
    X(toolsetInterfaceSyncTimeout, Float,       30.0,  None)                          \
    X(toolsetInterfaceToken,       Text,        {},    None)                          \
    X(toolsetInterfaceAllowScripts, Bool,       false, None)                          \
    X(toolsetInterfacePauseTimeout, Float,      300.0, None)                          \
    X(statusPageURL,               Text,        {},    None)
// clang-format on
