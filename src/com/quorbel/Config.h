// The engine's settings, read from "config/game-config.json" at start (ApplicationMain.main) and
// again when the authoring-tool link delivers a new copy, which reports and applies each changed
// setting. Static state only; a game reload does not reset it. Main thread.
#pragma once

#include "com/quorbel/graphics/Scale.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace com::quorbel {

class Config {
public:
    // A setting's raw value as the file gives it (members keep file order).
    using Value = nlohmann::ordered_json;

    static constexpr const char* FILE = "config/game-config.json";

    // The settings, in declaration order. Before the first load: false, 0, 0.0, null.
    static inline bool landscape = false;
    static inline bool autorotate = false;
    static inline int scaleMode = 0;
    static inline int stageWidth = 0;
    static inline int stageHeight = 0;
    static inline int initSceneID = 0;
    static inline int physicsMode = 0;
    static inline double gameScale = 0.0;
    static inline bool forceHiResAssets = false;
    static inline bool antialias = false;
    static inline bool pixelsnap = false;
    static inline bool startInFullScreen = false;
    static inline bool disposeImages = false;
    // Control name -> its list of key names.
    static inline std::map<std::string, Value> keys;
    // The shared Scale objects the game provides images for.
    static inline std::vector<const graphics::Scale*> scales;
    static inline std::optional<std::string> toolsetInterfaceHost;
    // Taken unchanged; -1 (or missing) leaves the link off.
    static inline Value toolsetInterfacePort;
    static inline Value buildConfig;
    static inline bool adPositionBottom = false;
    static inline bool testAds = false;
    static inline bool releaseMode = false;
    static inline bool useGciLogging = false;
    static inline bool showConsole = false;
    static inline bool debugDraw = false;
    static inline bool disableBackButton = false;
    // Seconds a connected authoring tool may take to report its assets ready before start-up
    // goes on without it; a missing or non-positive value gives the default.
    static inline double toolsetInterfaceSyncTimeout = 30.0;
    static constexpr double DEFAULT_SYNC_TIMEOUT = 30.0;

    // The merged settings of the last load ("config-" sections resolved); null before the first.
    static inline Value data;
    // The build's flags, for "config-<flag>" sections.
    static const std::map<std::string, std::string> defines;

    // What a live change sets in motion. The start-up classes above the engine install these;
    // an empty one does nothing (no engine yet, say).
    struct Actions {
        std::function<void()> reloadGame;
        std::function<void()> reloadScreen;
        std::function<void(bool enable)> setupTracing;
        std::function<void(bool visible)> setStatsVisible;
        std::function<void(bool on)> debugDrawChanged;
    };
    static inline Actions actions;

    // Reads FILE from the game directory. A missing file, text that is not one JSON object-or-
    // value, trailing content or a bad stage size raise core::Error naming the file.
    static void load();
    // Parses and sets every setting; with reload true and earlier settings, traces each changed
    // one and runs its action. Nothing changes when it raises. `source` names the text in errors.
    static void loadFromString(const std::string& text, bool reload = true, const std::string& source = FILE);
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

    // Back to the state before the first load (tests).
    static void reset();
};

}  // namespace com::quorbel
