// The engine's settings, read from "config/game-config.json" at start (ApplicationMain.main) and
// again when the authoring-tool link delivers a new copy, which reports and applies each changed
// setting. Static state only; a game reload does not reset it. Main thread.
#pragma once

#include "com/quorbel/ConfigSettings.h"
#include "com/quorbel/graphics/Scale.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace com::quorbel {

// The C++ type a setting of each kind is held in.
template <ConfigKind K> struct ConfigHeld;
template <> struct ConfigHeld<ConfigKind::Bool> { using type = bool; };
template <> struct ConfigHeld<ConfigKind::Int> { using type = int; };
template <> struct ConfigHeld<ConfigKind::Float> { using type = double; };
template <> struct ConfigHeld<ConfigKind::Text> { using type = std::optional<std::string>; };
template <> struct ConfigHeld<ConfigKind::ScaleMode> { using type = int; };
template <> struct ConfigHeld<ConfigKind::PhysicsMode> { using type = int; };
// Control name -> its list of key names.
template <> struct ConfigHeld<ConfigKind::Keys> { using type = std::map<std::string, nlohmann::ordered_json>; };
// The shared Scale objects the game provides images for.
template <> struct ConfigHeld<ConfigKind::Scales> { using type = std::vector<const graphics::Scale*>; };
// Taken unchanged (toolsetInterfacePort: -1 or missing leaves the link off).
template <> struct ConfigHeld<ConfigKind::Raw> { using type = nlohmann::ordered_json; };


class Config {
public:
    // A setting's raw value as the file gives it (members keep file order).
    using Value = nlohmann::ordered_json;

    static constexpr const char* FILE = "config/game-config.json";

    // What a live change sets in motion. The start-up classes above the engine install these;
    // an empty one does nothing (no engine yet, say).
    struct Actions {
        std::function<void()> reloadGame;
        std::function<void()> reloadScreen;
        std::function<void(bool enable)> setupTracing;
        std::function<void(bool visible)> setStatsVisible;
        std::function<void(bool on)> debugDrawChanged;
        std::function<void()> keysChanged;
    };

    // Every engine-wide value of the class: one member per row of ORVINT_CONFIG_SETTINGS, at its
    // start value before the first load, then the merged file and the installed actions.
    struct State {
#define ORVINT_CONFIG_FIELD(name, kind, start, action, range) typename ConfigHeld<ConfigKind::kind>::type name = start;
        ORVINT_CONFIG_SETTINGS(ORVINT_CONFIG_FIELD)
#undef ORVINT_CONFIG_FIELD
        // The merged settings of the last load ("config-" sections resolved); null before the first.
        Value data;
        Actions actions;
    };
    static State& state();

    static constexpr double DEFAULT_SYNC_TIMEOUT = 30.0;
    static constexpr double DEFAULT_PAUSE_TIMEOUT = 300.0;
    // The one setting whose value no trace line shows.
    static constexpr const char* SECRET_SETTING = "toolsetInterfaceToken";
    // The build's flags, for "config-<flag>" sections.
    static const std::map<std::string, std::string> defines;

    // Reads FILE from the game directory. A missing file, text that is not one JSON value,
    // trailing content (a NUL byte too), values nested deeper than Json::MAX_DEPTH, or a stage
    // or window size outside 1..CONFIG_MAX_STAGE_SIDE / CONFIG_MAX_WINDOW_SIDE pixels (a
    // missing or non-positive gameScale included) raise core::Error naming the file.
    static void load();
    // Parses and sets every setting; with reload true and earlier settings, traces each changed
    // one and runs its action (a member holding null counts as absent). Nothing changes when it
    // raises. Each value the rules turn into a default, each other number outside its setting's
    // range (ConfigRange) and each unknown member is traced, with `source`, which also names the
    // text in errors.
    static void loadFromString(const std::string& text, bool reload = true, const std::string& source = FILE);
    // Later members replace earlier ones of the same name in their first place; active sections
    // merge where they stand. Linear in the members, and walks nested sections without recursion.
    static Value& loadMap(const Value& source, Value& target);
    static void setStaticFields();
    static std::map<std::string, Value> asMap(const Value& source);

    // The conversion rules of the settings.
    static bool toBool(const Value* v);
    static int toInt(const Value* v);
    static double toFloat(const Value* v);
    // Text unchanged, numbers and booleans as text; nullopt for a missing member.
    static std::optional<std::string> toText(const Value* v);
    // The text a change line prints and compares: "null" for a missing member.
    static std::string textForm(const Value* v);

    // Everything back to the start values, actions included. The settings survive a game
    // reload; only tests reset them (through the state registry).
    static void resetStatics();
};

}  // namespace com::quorbel
