#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/graphics/ScaleMode.h"
#include "platform/core/Error.h"
#include "StartupTestSupport.h"

#include <gtest/gtest.h>

using com::quorbel::Config;
using com::quorbel::graphics::Scale;

namespace {

// The smallest configuration the loader accepts, plus the members a test adds.
std::string configWith(const std::string& members) {
    return std::string(R"({"stageWidth": 480, "stageHeight": 432)") + (members.empty() ? "" : ", " + members) + "}";
}

struct Calls {
    int reloadGame = 0;
    int reloadScreen = 0;
    std::vector<bool> tracing;
    std::vector<bool> stats;
    std::vector<bool> debugDraw;
};

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        Config::reset();
        com::quorbel::Input::resetStatics();
        Config::state().actions.reloadGame = [this] { ++calls.reloadGame; };
        Config::state().actions.reloadScreen = [this] { ++calls.reloadScreen; };
        Config::state().actions.setupTracing = [this](bool e) { calls.tracing.push_back(e); };
        Config::state().actions.setStatsVisible = [this](bool v) { calls.stats.push_back(v); };
        Config::state().actions.debugDrawChanged = [this](bool v) { calls.debugDraw.push_back(v); };
        Config::state().actions.keysChanged = &com::quorbel::Input::loadInputConfig;
    }
    void TearDown() override {
        Config::state().actions = {};
        Config::reset();
        com::quorbel::Input::resetStatics();
    }
    Calls calls;
};

TEST_F(ConfigTest, MissingMembersGiveTheNeutralValues) {
    Config::loadFromString(configWith(R"("scales": [])"), false);
    EXPECT_FALSE(Config::state().landscape);
    EXPECT_FALSE(Config::state().antialias);
    EXPECT_FALSE(Config::state().releaseMode);
    EXPECT_EQ(Config::state().scaleMode, 0);
    EXPECT_EQ(Config::state().physicsMode, 0);
    EXPECT_EQ(Config::state().initSceneID, 0);
    EXPECT_EQ(Config::state().gameScale, 0.0);
    EXPECT_TRUE(Config::state().keys.empty());
    EXPECT_TRUE(Config::state().scales.empty());
    EXPECT_FALSE(Config::state().toolsetInterfaceHost.has_value());
    EXPECT_TRUE(Config::state().toolsetInterfacePort.is_null());
    EXPECT_TRUE(Config::state().buildConfig.is_null());
    EXPECT_EQ(Config::state().toolsetInterfaceSyncTimeout, Config::DEFAULT_SYNC_TIMEOUT);
}

struct RuleCase {
    const char* json;
    bool asBool;
    int asInt;
    double asFloat;
};

TEST_F(ConfigTest, ValueRules) {
    const RuleCase cases[] = {
        {"true", true, 0, 0.0},   {"false", false, 0, 0.0}, {"1", true, 1, 1.0},     {"0", false, 0, 0.0},
        {"0.5", false, 0, 0.5},   {"-1.9", true, -1, -1.9}, {"2.7", true, 2, 2.7},   {"\"true\"", false, 0, 0.0},
        {"\"12\"", false, 0, 0.0}, {"null", false, 0, 0.0}, {"[1]", false, 0, 0.0}, {"{\"a\": 1}", false, 0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto v = Config::Value::parse(c.json);
        EXPECT_EQ(Config::toBool(&v), c.asBool);
        EXPECT_EQ(Config::toInt(&v), c.asInt);
        EXPECT_DOUBLE_EQ(Config::toFloat(&v), c.asFloat);
    }
    EXPECT_FALSE(Config::toBool(nullptr));
    EXPECT_EQ(Config::toInt(nullptr), 0);
}

TEST_F(ConfigTest, SettingsFromTheirMembers) {
    Config::loadFromString(configWith(R"("antialias": 1, "pixelsnap": 0.5, "startInFullScreen": "true",
        "gameScale": 2.5, "initSceneID": 7.9, "scaleMode": "SCALE_TO_FIT_LETTERBOX", "physicsMode": "SIMPLE_PHYSICS",
        "scales": ["2x", "3x", "5x"], "toolsetInterfaceHost": "tool.local", "toolsetInterfacePort": 4242,
        "buildConfig": {"a": [1, 2]}, "keys": {"up": ["UP", "W"], "bad": 3}, "unknownSetting": 1)"),
                           false);
    EXPECT_TRUE(Config::state().antialias);
    EXPECT_FALSE(Config::state().pixelsnap);
    EXPECT_FALSE(Config::state().startInFullScreen);
    EXPECT_DOUBLE_EQ(Config::state().gameScale, 2.5);
    EXPECT_EQ(Config::state().initSceneID, 7);
    EXPECT_EQ(Config::state().scaleMode, com::quorbel::graphics::ScaleMode::SCALE_TO_FIT_LETTERBOX);
    EXPECT_EQ(Config::state().physicsMode, 1);
    ASSERT_EQ(Config::state().scales.size(), 3u);
    EXPECT_EQ(Config::state().scales[0], &Scale::_2X);
    EXPECT_EQ(Config::state().scales[1], &Scale::_3X);
    EXPECT_EQ(Config::state().scales[2], &Scale::_1X);
    EXPECT_EQ(Config::state().toolsetInterfaceHost, "tool.local");
    EXPECT_EQ(Config::state().toolsetInterfacePort, 4242);
    EXPECT_EQ(Config::state().buildConfig.dump(), R"({"a":[1,2]})");
    ASSERT_EQ(Config::state().keys.size(), 2u);
    EXPECT_EQ(Config::state().keys["up"].dump(), R"(["UP","W"])");
    EXPECT_EQ(Config::state().data["unknownSetting"], 1);
}

TEST_F(ConfigTest, PhysicsModeNames) {
    const std::pair<const char*, int> cases[] = {
        {"NORMAL_PHYSICS", 0}, {"SIMPLE_PHYSICS", 1}, {"MINIMAL_PHYSICS", 2}, {"simple_physics", 0}, {"", 0}};
    for (const auto& [name, mode] : cases) {
        Config::loadFromString(configWith(std::string(R"("physicsMode": ")") + name + "\""), false);
        EXPECT_EQ(Config::state().physicsMode, mode) << name;
    }
}

TEST_F(ConfigTest, SectionsApplyOnlyForTheBuildsFlags) {
    Config::loadFromString(configWith(R"("gameScale": 1,
        "config-linux": {"stageWidth": 640, "config-desktop": {"gameScale": 3}, "config-ios": {"antialias": true}},
        "config-android": {"stageHeight": 100, "config-linux": {"pixelsnap": true}})"),
                           false);
    EXPECT_EQ(Config::state().stageWidth, 640);
    EXPECT_EQ(Config::state().stageHeight, 432);
    EXPECT_DOUBLE_EQ(Config::state().gameScale, 3);
    EXPECT_FALSE(Config::state().antialias);
    EXPECT_FALSE(Config::state().pixelsnap);
    // Sections are resolved: no "config-" member is left in the merged settings.
    for (auto it = Config::state().data.begin(); it != Config::state().data.end(); ++it) EXPECT_NE(it.key().rfind("config-", 0), 0u);
}

TEST_F(ConfigTest, BadTextIsRefusedAndLeavesTheSettings) {
    Config::loadFromString(configWith(R"("gameScale": 2)"), false);
    const char* bad[] = {"", "{", "{\"stageWidth\": 480,}", R"({"stageWidth": 480, "stageHeight": 432} trailing)",
                         R"({"stageWidth": 480, "stageHeight": 432}{})", R"({"stageWidth": 0, "stageHeight": 432})",
                         R"({"stageWidth": 480, "stageHeight": -2})", R"({"stageWidth": "480", "stageHeight": 432})",
                         R"({"stageHeight": 432})", "[1, 2]"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        try {
            Config::loadFromString(text, true, "config/game-config.json");
            ADD_FAILURE() << "accepted";
        } catch (const platform::core::Error& e) {
            EXPECT_NE(std::string(e.what()).find("config/game-config.json"), std::string::npos) << e.what();
        }
        EXPECT_DOUBLE_EQ(Config::state().gameScale, 2);
        EXPECT_EQ(Config::state().stageWidth, 480);
    }
}

TEST_F(ConfigTest, LoadReadsTheGameDirectoryAndNamesAMissingFile) {
    startup_test::TempGameDir dir;
    try {
        Config::load();
        ADD_FAILURE() << "a missing file was accepted";
    } catch (const platform::core::Error& e) {
        EXPECT_NE(std::string(e.what()).find("config/game-config.json"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos);
    }
    dir.write("config/game-config.json", configWith(R"("initSceneID": 6)"));
    Config::load();
    EXPECT_EQ(Config::state().initSceneID, 6);
}

// A live reload: old text, new text, and what must come of it.
struct ReloadCase {
    const char* name;
    const char* oldMembers;
    const char* newMembers;
    std::vector<std::string> lines;
    int gameReloads;
    int screenReloads;
};

TEST_F(ConfigTest, LiveReloadReportsChangesAndRunsOneReload) {
    const ReloadCase cases[] = {
        {"game scale and physics mode", R"("gameScale": 1, "physicsMode": "NORMAL_PHYSICS")",
         R"("gameScale": 2, "physicsMode": "SIMPLE_PHYSICS")",
         {"value of gameScale changed: 1 -> 2", "value of physicsMode changed: NORMAL_PHYSICS -> SIMPLE_PHYSICS"}, 1, 0},
        {"scale mode and width", R"("scaleMode": "NO_SCALING")", R"("scaleMode": "FULLSCREEN", "stageWidth": 240)",
         {"value of stageWidth changed: 480 -> 240", "value of scaleMode changed: NO_SCALING -> FULLSCREEN"}, 0, 1},
        {"same text", R"("gameScale": 1.5, "keys": {"up": ["UP"]})", R"("gameScale": 1.5, "keys": {"up": ["UP"]})", {}, 0, 0},
        {"a new member is silent", R"("gameScale": 1)", R"("gameScale": 1, "antialias": true)", {}, 0, 0},
        {"a vanished member", R"("disposeImages": false)", "", {"value of disposeImages changed: false -> null"}, 1, 0},
        {"scales", R"("scales": ["1x"])", R"("scales": ["1x", "2x"])",
         {R"(value of scales changed: ["1x"] -> ["1x","2x"])"}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls = Calls{};
        Config::reset();
        Config::loadFromString(configWith(c.oldMembers), false);
        startup_test::TraceRecorder trace;
        Config::loadFromString(configWith(c.newMembers), true);
        std::vector<std::string> sortedWant = c.lines, sortedGot = trace.lines;
        std::sort(sortedWant.begin(), sortedWant.end());
        std::sort(sortedGot.begin(), sortedGot.end());
        EXPECT_EQ(sortedGot, sortedWant);
        EXPECT_EQ(calls.reloadGame, c.gameReloads);
        EXPECT_EQ(calls.reloadScreen, c.screenReloads);
    }
}

TEST_F(ConfigTest, LiveReloadActsOnKeysTracingConsoleAndDebugDraw) {
    Config::loadFromString(configWith(R"("keys": {"up": ["UP"]}, "showConsole": true, "releaseMode": false,
        "debugDraw": false)"),
                           false);
    com::quorbel::Input::loadInputConfig();
    startup_test::TraceRecorder trace;
    Config::loadFromString(configWith(R"("keys": {"up": ["W"]}, "releaseMode": true, "debugDraw": true)"), true);
    ASSERT_NE(com::quorbel::Input::getKeys("up"), nullptr);
    EXPECT_EQ(*com::quorbel::Input::getKeys("up"), std::vector<int>{87});
    EXPECT_EQ(calls.tracing, std::vector<bool>{false});
    EXPECT_EQ(calls.stats, std::vector<bool>{false});
    EXPECT_TRUE(trace.has("value of showConsole changed: true -> null"));
    EXPECT_EQ(calls.debugDraw, std::vector<bool>{true});
    EXPECT_TRUE(com::quorbel::Engine::DEBUG_DRAW);
    EXPECT_EQ(calls.reloadGame + calls.reloadScreen, 0);
    com::quorbel::Engine::DEBUG_DRAW = false;
}

TEST_F(ConfigTest, ALoadBeforeTheGameRunsChangesSilently) {
    Config::loadFromString(configWith(R"("gameScale": 1, "physicsMode": "NORMAL_PHYSICS")"), false);
    startup_test::TraceRecorder trace;
    Config::loadFromString(configWith(R"("gameScale": 2, "physicsMode": "SIMPLE_PHYSICS")"), false);
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(calls.reloadGame + calls.reloadScreen, 0);
    EXPECT_DOUBLE_EQ(Config::state().gameScale, 2);
}

TEST_F(ConfigTest, ScaleAndScaleModeNames) {
    using com::quorbel::graphics::ScaleMode;
    EXPECT_EQ(ScaleMode::fromString("SCALE_TO_FIT_LETTERBOX"), 3);
    EXPECT_EQ(ScaleMode::fromString("scale_to_fit_letterbox"), 0);
    EXPECT_EQ(ScaleMode::toString(5), "SCALE_TO_FIT_FULLSCREEN");
    EXPECT_EQ(ScaleMode::toString(7), "NO_SCALING");
    EXPECT_EQ(ScaleMode::toString(-1), "NO_SCALING");
    EXPECT_EQ(Scale::fromString("4x"), &Scale::_4X);
    EXPECT_EQ(Scale::fromString("1.5x"), &Scale::_1_5X);
    EXPECT_EQ(Scale::fromString("2X"), &Scale::_1X);
    EXPECT_EQ(Scale::_1_5X.toString(), "1.5x");
    EXPECT_EQ(Scale(2.5).toString(), "");
}

}  // namespace
