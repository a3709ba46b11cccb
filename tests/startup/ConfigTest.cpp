// The engine configuration: conversion rules, settings from their members, "config-" sections,
// refusals naming the file (bad text, sizes, nesting), live reload (change lines, one reload,
// the actions), traced defaults and unknown members, large files, scale and mode names.
// Sections: reading settings · refusals and bounds · live reload · traced values, large files, names
#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/graphics/ScaleMode.h"
#include "platform/core/Error.h"
#include "platform/io/Json.h"
#include "StartupTestSupport.h"

#include <gtest/gtest.h>

using com::quorbel::Config;
using com::quorbel::graphics::Scale;

namespace {

// The smallest configuration the loader accepts, plus the members a test adds (a later member of
// the same name wins).
std::string configWith(const std::string& members) {
    // The three members here are the ones a load insists on; leave one out and it is refused.
    // Added members go after them, so a test overrides a base value by naming it again: with
    // `"gameScale": 2.5` added the text holds gameScale twice and reads as 2.5. The members must
    // form a valid list with no trailing comma. The bare text is 55 characters long, which the
    // column numbers expected for bad text rely on.
    return std::string(R"({"stageWidth": 480, "stageHeight": 432, "gameScale": 1)") + (members.empty() ? "" : ", " + members) + "}";
}

// Counts how often each reload action ran. The other three keep the argument of every call in
// order, so comparing a whole vector with `{false}` checks both the value passed and that there
// was just one call.
struct Calls {
    int reloadGame = 0;
    int reloadScreen = 0;
    std::vector<bool> tracing;
    std::vector<bool> stats;
    std::vector<bool> debugDraw;
};

// Installs recording actions before each test, so a test sees what a live reload asks of the
// engine without a game running. The loads themselves write into the static Config::state().
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        Config::state().actions.reloadGame = [this] { ++calls.reloadGame; };
        Config::state().actions.reloadScreen = [this] { ++calls.reloadScreen; };
        Config::state().actions.setupTracing = [this](bool e) { calls.tracing.push_back(e); };
        Config::state().actions.setStatsVisible = [this](bool v) { calls.stats.push_back(v); };
        Config::state().actions.debugDrawChanged = [this](bool v) { calls.debugDraw.push_back(v); };
        // This one is the real function and not a recorder: a reload that changes the keys reaches
        // Input, where a test can read the new key codes back.
        Config::state().actions.keysChanged = &com::quorbel::Input::loadInputConfig;
    }
    void TearDown() override {
        // The lambdas hold `this`, and the state outlives the fixture. Left in place, a later load
        // could call into a destroyed test object.
        Config::state().actions = {};
    }
    Calls calls;
};

// --- reading settings ---

TEST_F(ConfigTest, MissingMembersGiveTheNeutralValues) {
    // Apart from the three required members only an empty scale list is given, so every other
    // setting checked below shows what a missing member reads as.
    Config::loadFromString(configWith(R"("scales": [])"), false);
    EXPECT_FALSE(Config::state().landscape);
    EXPECT_FALSE(Config::state().antialias);
    EXPECT_FALSE(Config::state().releaseMode);
    EXPECT_EQ(Config::state().scaleMode, 0);
    EXPECT_EQ(Config::state().physicsMode, 0);
    EXPECT_EQ(Config::state().initSceneID, 0);
    EXPECT_TRUE(Config::state().keys.empty());
    EXPECT_TRUE(Config::state().scales.empty());
    // The host is an optional and the port stays a JSON value, so "not given" remains distinct
    // from an empty text or a port of 0.
    EXPECT_FALSE(Config::state().toolsetInterfaceHost.has_value());
    EXPECT_TRUE(Config::state().toolsetInterfacePort.is_null());
    EXPECT_TRUE(Config::state().buildConfig.is_null());
    // The exception among the numbers: a missing timeout takes its own default and does not read
    // as 0.
    EXPECT_EQ(Config::state().toolsetInterfaceSyncTimeout, Config::DEFAULT_SYNC_TIMEOUT);
}

// One JSON value and what each of the three conversions must make of it.
struct RuleCase {
    const char* json;
    bool asBool;
    int asInt;
    double asFloat;
};

// The conversions never fail; a value of the wrong kind gives false or 0. A number is cut toward
// zero before it is tested for truth: 0.5 becomes 0 and reads as false, while -1.9 becomes -1 and
// reads as true. The kinds do not cross over otherwise: `true` is 0 as a number, and the text "12"
// is not parsed into 12.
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
    // A null pointer is how a missing member reaches the conversions; it reads the same as a JSON
    // null.
    EXPECT_FALSE(Config::toBool(nullptr));
    EXPECT_EQ(Config::toInt(nullptr), 0);
}

TEST_F(ConfigTest, SettingsFromTheirMembers) {
    // Mixes good values with ones that need a rule: pixelsnap 0.5 cuts to 0 and so is false, the
    // text "true" is no boolean and reads as false, and 7.9 cuts to scene 7. The gameScale of 2.5
    // also replaces the 1 that configWith puts in front.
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
    // Scales are compared by address: a word resolves to one of the shared Scale constants and not
    // to a new object.
    EXPECT_EQ(Config::state().scales[0], &Scale::_2X);
    EXPECT_EQ(Config::state().scales[1], &Scale::_3X);
    // "5x" names no scale. It becomes 1x and keeps its place in the list, so the list stays as
    // long as the one in the file.
    EXPECT_EQ(Config::state().scales[2], &Scale::_1X);
    EXPECT_EQ(Config::state().toolsetInterfaceHost, "tool.local");
    EXPECT_EQ(Config::state().toolsetInterfacePort, 4242);
    EXPECT_EQ(Config::state().buildConfig.dump(), R"({"a":[1,2]})");
    // The entry "bad" holds a number where a list of key names belongs, yet it is kept here:
    // loading copies the object's members without checking them.
    ASSERT_EQ(Config::state().keys.size(), 2u);
    EXPECT_EQ(Config::state().keys["up"].dump(), R"(["UP","W"])");
    EXPECT_EQ(Config::state().data["unknownSetting"], 1);
}

// Names match exactly, case included, so "simple_physics" is as unknown as the empty text and both
// give mode 0, the same as NORMAL_PHYSICS.
TEST_F(ConfigTest, PhysicsModeNames) {
    const std::pair<const char*, int> cases[] = {
        {"NORMAL_PHYSICS", 0}, {"SIMPLE_PHYSICS", 1}, {"MINIMAL_PHYSICS", 2}, {"simple_physics", 0}, {"", 0}};
    for (const auto& [name, mode] : cases) {
        Config::loadFromString(configWith(std::string(R"("physicsMode": ")") + name + "\""), false);
        EXPECT_EQ(Config::state().physicsMode, mode) << name;
    }
}

// A section counts only if its own flag and those of all sections around it belong to the build.
// These expectations hold for a build with the linux and desktop flags: the width comes from
// config-linux and the scale of 3 from config-desktop inside it, while config-ios inside it adds
// nothing.
TEST_F(ConfigTest, SectionsApplyOnlyForTheBuildsFlags) {
    Config::loadFromString(configWith(R"("gameScale": 1,
        "config-linux": {"stageWidth": 640, "config-desktop": {"gameScale": 3}, "config-ios": {"antialias": true}},
        "config-android": {"stageHeight": 100, "config-linux": {"pixelsnap": true}})"),
                           false);
    EXPECT_EQ(Config::state().stageWidth, 640);
    EXPECT_EQ(Config::state().stageHeight, 432);
    EXPECT_DOUBLE_EQ(Config::state().gameScale, 3);
    EXPECT_FALSE(Config::state().antialias);
    // config-linux would apply by itself, but here it stands inside config-android, which is
    // skipped as a whole together with the height of 100.
    EXPECT_FALSE(Config::state().pixelsnap);
    // Sections are resolved: no "config-" member is left in the merged settings.
    for (auto it = Config::state().data.begin(); it != Config::state().data.end(); ++it) EXPECT_NE(it.key().rfind("config-", 0), 0u);
}

// --- refusals and bounds ---

// The smallest configuration with one member holding `depth` levels of arrays or objects (in
// "buildConfig"), or of sections for a flag this build has, the innermost setting initSceneID 3.
enum class Nest { Arrays, Objects, Sections };
// The levels are counted without the configuration's own object, so a text built with depth 256 is
// 257 levels deep in all. For sections the innermost object that holds initSceneID is itself a
// level, hence one wrapper fewer: depth 3 gives two `{"config-linux": ` wrappers around
// `{"initSceneID": 3}`. Depth must be at least 1 for sections, as `depth - 1` is unsigned and
// would wrap around at 0.
std::string nested(Nest kind, std::size_t depth) {
    const bool sections = kind == Nest::Sections;
    const std::string open = kind == Nest::Arrays ? "[" : sections ? R"({"config-linux": )" : R"({"a": )";
    const std::string close = kind == Nest::Arrays ? "]" : "}";
    const std::size_t opens = sections ? depth - 1 : depth;
    std::string value;
    // Reserves the whole length at once, with 32 characters to spare for the innermost value,
    // since the deepest texts repeat the wrappers about ten thousand times.
    value.reserve(opens * (open.size() + close.size()) + 32);
    for (std::size_t i = 0; i < opens; ++i) value += open;
    value += sections ? R"({"initSceneID": 3})" : "3";
    for (std::size_t i = 0; i < opens; ++i) value += close;
    return configWith((sections ? R"("config-linux": )" : R"("buildConfig": )") + value);
}

// Every refusal must come before anything is stored, so the settings of the last good load survive
// it. The window side is the stage side times gameScale, cut to a whole number: 480 x 34.2 gives
// 16416, over the limit, and 480 x 0.002 = 0.96 gives 0. At a scale of 0.0021 a width of 480 still
// makes 1 pixel, but a height of 400 makes 0.84 and so 0, which is why that case complains about
// the height.
TEST_F(ConfigTest, BadTextIsRefusedNamingTheFileAndLeavesTheSettings) {
    using namespace std::string_literals;
    // The bound counts the configuration's own object too, so `max` levels inside it are already
    // one too many.
    const std::size_t max = platform::io::Json::MAX_DEPTH;
    // `says` is searched for anywhere in the message, so a case may give just the telling part of
    // it.
    struct Case {
        std::string text;
        std::string says;  // part of the message after the file name
    } cases[] = {
        {"", "unexpected end of input"},
        {"{", "unexpected end of input"},
        {"{\"stageWidth\": 480,}", "unexpected '}'"},
        {"[1, 2]", "\"stageWidth\" is missing"},
        {configWith("") + " trailing", "\"trailing\" after the JSON value at line 1, column"},
        {configWith("") + "{}", "\"{}\" after the JSON value"},
        // The tokenizer takes a NUL for the end of the text: the rest must still be read.
        {configWith("") + "\0garbage"s, "a NUL byte after the JSON value at line 1, column 56"},
        {configWith("") + "\n\0"s, "a NUL byte after the JSON value at line 2, column 1"},
        {R"({"stageWidth": 480,)" + "\0"s + R"( "stageHeight": 432})", "a NUL byte at line 1, column 20"},
        {R"({"stageWidth": "48)" + "\0"s + R"(0"})", "a NUL byte at line 1, column 19"},
        // Nested deeper than the bound: arrays, objects and sections, at the bound and far past it.
        {nested(Nest::Arrays, max), "values nested deeper than 256 levels at line 1, column"},
        {nested(Nest::Arrays, 10000), "values nested deeper than 256 levels"},
        {nested(Nest::Objects, 10000), "values nested deeper than 256 levels"},
        {nested(Nest::Sections, 10000), "values nested deeper than 256 levels"},
        // Stage sides: whole pixels in 1..16384.
        {R"({"stageWidth": 0, "stageHeight": 432, "gameScale": 1})", "\"stageWidth\" is 0; expected a whole number of pixels in 1..16384"},
        {R"({"stageWidth": 480, "stageHeight": -2, "gameScale": 1})", "\"stageHeight\" is -2; expected"},
        {R"({"stageWidth": 480, "stageHeight": 0.5, "gameScale": 1})", "\"stageHeight\" is 0.5; expected"},
        {R"({"stageWidth": "480", "stageHeight": 432, "gameScale": 1})", "\"stageWidth\" is \"480\"; expected"},
        {R"({"stageWidth": null, "stageHeight": 432, "gameScale": 1})", "\"stageWidth\" is missing; expected"},
        {R"({"stageHeight": 432, "gameScale": 1})", "\"stageWidth\" is missing; expected"},
        {R"({"stageWidth": 32767, "stageHeight": 32767, "gameScale": 1})", "\"stageWidth\" is 32767; expected a whole number of pixels in 1..16384"},
        {R"({"stageWidth": 480, "stageHeight": 16385, "gameScale": 1})", "\"stageHeight\" is 16385; expected"},
        // The scale: a finite number above 0 ...
        {configWith(R"("gameScale": 0)"), "\"gameScale\" is 0; expected a number above 0; for a 480 x 432 stage use a gameScale from about 0.002315 to 34.13"},
        {configWith(R"("gameScale": -1)"), "\"gameScale\" is -1; expected a number above 0"},
        {configWith(R"("gameScale": "2")"), "\"gameScale\" is \"2\"; expected a number above 0"},
        {configWith(R"("gameScale": null)"), "\"gameScale\" is missing; expected a number above 0"},
        {R"({"stageWidth": 480, "stageHeight": 432})", "\"gameScale\" is missing; expected a number above 0"},
        // ... that makes a window of 1..16384 pixels a side.
        {configWith(R"("gameScale": 1e308)"), "\"gameScale\" 1e+308 makes the window Infinity pixels wide; expected 1..16384"},
        {configWith(R"("gameScale": 34.2)"), "\"gameScale\" 34.2 makes the window 16416 pixels wide"},
        {configWith(R"("gameScale": 0.002)"), "\"gameScale\" 0.002 makes the window 0 pixels wide"},
        {R"({"stageWidth": 480, "stageHeight": 400, "gameScale": 0.0021})", "makes the window 0 pixels high"},
        {R"({"stageWidth": 16384, "stageHeight": 16384, "gameScale": 1.0001})", "makes the window 16385 pixels wide"},
    };
    // A good load with a scale of 2 comes first. The texts below carry other scales, mostly the 1
    // from configWith, so a refused text that had been partly stored would show up as a changed
    // gameScale.
    Config::loadFromString(configWith(R"("gameScale": 2)"), false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        try {
            // Loaded as a live reload, so that the check on the reload counts means something: a
            // plain load would run no action anyway. The third argument is the name that must lead
            // the message.
            Config::loadFromString(c.text, true, "config/game-config.json");
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const platform::core::Error& e) {
            const std::string what = e.what();
            // rfind with position 0 can match only at the very start, so this tests for a prefix.
            EXPECT_EQ(what.rfind("config/game-config.json: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
        EXPECT_DOUBLE_EQ(Config::state().gameScale, 2);
        EXPECT_EQ(Config::state().stageWidth, 480);
        EXPECT_EQ(calls.reloadGame + calls.reloadScreen, 0);
    }
}

TEST_F(ConfigTest, SizesAndNestingAtTheBoundsAreTaken) {
    // With the configuration's own object, MAX_DEPTH - 1 levels inside it are the bound.
    const std::size_t inside = platform::io::Json::MAX_DEPTH - 1;
    const struct {
        std::string text;
        int width, height;
    } cases[] = {
        {R"({"stageWidth": 16384, "stageHeight": 16384, "gameScale": 1})", 16384, 16384},
        {R"({"stageWidth": 1, "stageHeight": 1, "gameScale": 16384})", 1, 1},
        {configWith(R"("gameScale": 34.1)"), 480, 432},  // a 16368 x 14731 window
        {R"({"stageWidth": 480, "stageHeight": 480, "gameScale": 0.0021})", 480, 480},  // 1 x 1
        {nested(Nest::Arrays, inside), 480, 432},
        {nested(Nest::Objects, inside), 480, 432},
        {nested(Nest::Sections, inside), 480, 432},
    };
    // The case with nested sections has to stay last, because the check after the loop reads the
    // initSceneID that it leaves in the state.
    for (const auto& c : cases) {
        // The nested texts run to thousands of characters, so only the start is shown when a case
        // fails.
        SCOPED_TRACE(c.text.substr(0, 80));
        EXPECT_NO_THROW(Config::loadFromString(c.text, false));
        EXPECT_EQ(Config::state().stageWidth, c.width);
        EXPECT_EQ(Config::state().stageHeight, c.height);
    }
    // The innermost of the nested sections applies.
    EXPECT_EQ(Config::state().initSceneID, 3);
}

TEST_F(ConfigTest, LoadMapWalksSectionsTenThousandDeepWithoutRecursion) {
    // Built in memory, past the parser's bound: loadMap itself must not recurse.
    Config::Value deep = Config::Value::object();
    // The innermost object. Each pass of the loop wraps what has been built so far in one more
    // config-linux section.
    deep["initSceneID"] = 9;
    for (int i = 0; i < 10000; ++i) {
        Config::Value outer = Config::Value::object();
        // Room first: ordered_map's vector copies its members when it grows, deeply and recursively.
        outer.get_ref<Config::Value::object_t&>().reserve(2);
        // Moved and not copied: copying the value would walk through all its levels recursively,
        // the very thing this test must avoid in its own setup.
        outer["config-linux"] = std::move(deep);
        // The section goes in before this member, and that order decides the merge. The three
        // names level0 to level2 recur at every third level, so the merged result stays small
        // while the values show which level won.
        outer["level" + std::to_string(i % 3)] = i;
        deep = std::move(outer);
    }
    Config::Value target;
    // The target starts as a null value, and loadMap fills it as an object.
    Config::loadMap(deep, target);
    EXPECT_EQ(target["initSceneID"], 9);
    // File order: a section merges where it stands, so each outer level's member comes after
    // the levels inside it and wins.
    EXPECT_EQ(target["level0"], 9999);
    // initSceneID and level0 to level2. The outermost pass has i = 9999, and 9999 % 3 is 0, so
    // that value ends up in level0.
    ASSERT_EQ(target.size(), 4u);
    // The innermost level is merged first, so its member heads the result although it lies
    // deepest.
    EXPECT_EQ(target.begin().key(), "initSceneID");
}

TEST_F(ConfigTest, LoadReadsTheGameDirectoryAndNamesAMissingFile) {
    // The directory holds no configuration yet, so the first load has to fail. The same directory
    // then gets the file, which shows that a failed load does not stand in the way of a later one.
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

// --- live reload ---

// A live reload: old text, new text, and what must come of it.
struct ReloadCase {
    // `name` only labels a failure. `lines` lists everything the reload may trace, in any order,
    // and the two counts say how often each reload action must run.
    const char* name;
    const char* oldMembers;
    const char* newMembers;
    std::vector<std::string> lines;
    int gameReloads;
    int screenReloads;
};

// However many settings change, at most one reload runs. In the first case two changes lead to a
// single game reload and no screen reload; in the second, two changes lead to a single screen
// reload. A change of toolsetInterfaceHost is reported but reloads nothing. Values are printed
// without quotes, which is why the text "null" giving way to a missing member reads as `null ->
// null`.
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
        // A member holding null reads as a missing one and compares equal to it.
        {"null, now absent", R"("physicsMode": null, "buildConfig": null)", "", {}, 0, 0},
        {"null, still null", R"("physicsMode": null)", R"("physicsMode": null)", {}, 0, 0},
        {"null to a value", R"("physicsMode": null)", R"("physicsMode": "SIMPLE_PHYSICS")",
         {"value of physicsMode changed: null -> SIMPLE_PHYSICS"}, 1, 0},
        {"a value to null", R"("disposeImages": true)", R"("disposeImages": null)",
         {"value of disposeImages changed: true -> null"}, 1, 0},
        // Text that reads "null" is a present value: against an absent one it differs.
        {"the text null, now absent", R"("toolsetInterfaceHost": "null")", "",
         {"value of toolsetInterfaceHost changed: null -> null"}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the counts of the case before must be cleared.
        calls = Calls{};
        // The actions are copied out before the reset and put back after it: each case starts from
        // fresh settings but still reports into `calls`.
        Config::Actions actions = Config::state().actions;
        Config::resetStatics();
        Config::state().actions = actions;
        Config::loadFromString(configWith(c.oldMembers), false);
        // Created after the old text is loaded, so it catches only what the reload traces.
        startup_test::TraceRecorder trace;
        Config::loadFromString(configWith(c.newMembers), true);
        // Both sides are sorted because the order of the change lines is left open. Sorting keeps
        // duplicates, so a change reported twice still fails.
        std::vector<std::string> sortedWant = c.lines, sortedGot = trace.lines;
        std::sort(sortedWant.begin(), sortedWant.end());
        std::sort(sortedGot.begin(), sortedGot.end());
        EXPECT_EQ(sortedGot, sortedWant);
        EXPECT_EQ(calls.reloadGame, c.gameReloads);
        EXPECT_EQ(calls.reloadScreen, c.screenReloads);
    }
}

TEST_F(ConfigTest, LiveReloadActsOnKeysTracingConsoleAndDebugDraw) {
    // The second text leaves showConsole out instead of setting it to false: a vanished member has
    // to switch the console off as well.
    Config::loadFromString(configWith(R"("keys": {"up": ["UP"]}, "showConsole": true, "releaseMode": false,
        "debugDraw": false)"),
                           false);
    // A plain load runs no actions, so Input is given the old keys by hand. Finding 87, the code
    // of W, afterwards shows that keysChanged replaced them.
    com::quorbel::Input::loadInputConfig();
    startup_test::TraceRecorder trace;
    Config::loadFromString(configWith(R"("keys": {"up": ["W"]}, "releaseMode": true, "debugDraw": true)"), true);
    ASSERT_NE(com::quorbel::Input::getKeys("up"), nullptr);
    EXPECT_EQ(*com::quorbel::Input::getKeys("up"), std::vector<int>{87});
    // Comparing the whole vector also checks that the action ran once only.
    EXPECT_EQ(calls.tracing, std::vector<bool>{false});
    EXPECT_EQ(calls.stats, std::vector<bool>{false});
    EXPECT_TRUE(trace.has("value of showConsole changed: true -> null"));
    EXPECT_EQ(calls.debugDraw, std::vector<bool>{true});
    // The engine hears of it through the action alone, and this one only records.
    EXPECT_FALSE(com::quorbel::Engine::state().DEBUG_DRAW);
    // None of these settings needs a reload; their own actions are enough.
    EXPECT_EQ(calls.reloadGame + calls.reloadScreen, 0);
}

// Uses the same change as the first live-reload case. With the reload flag off there are no change
// lines and no actions, but the new values are still stored.
TEST_F(ConfigTest, ALoadBeforeTheGameRunsChangesSilently) {
    Config::loadFromString(configWith(R"("gameScale": 1, "physicsMode": "NORMAL_PHYSICS")"), false);
    startup_test::TraceRecorder trace;
    Config::loadFromString(configWith(R"("gameScale": 2, "physicsMode": "SIMPLE_PHYSICS")"), false);
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(calls.reloadGame + calls.reloadScreen, 0);
    EXPECT_DOUBLE_EQ(Config::state().gameScale, 2);
}

// --- traced values, large files, names ---

// The rules stay: a value of the wrong kind still reads as the default, and unknown members
// stay in the data. Each such value is now traced once per load, naming the member, the value
// and what was expected.
TEST_F(ConfigTest, DefaultsAndUnknownMembersAreTraced) {
    // No file name is passed to the loads below, so this is the name that loadFromString puts in
    // by default.
    const std::string file = "config/game-config.json: ";
    // The lines are compared in order. Settings are reported in the loader's own order and not the
    // file's: landscape comes before debugDraw although the text has them the other way round.
    // Unknown members follow file order. The first case must trace nothing: null counts as
    // missing, a fraction is a valid number, and the contents of a section for another build are
    // not looked at.
    const struct {
        const char* members;
        std::vector<std::string> lines;  // after the file name
    } cases[] = {
        {R"("antialias": 1, "pixelsnap": false, "scaleMode": "NO_SCALING", "physicsMode": "MINIMAL_PHYSICS",
            "scales": ["1x", "4x"], "keys": {}, "initSceneID": 2.5, "toolsetInterfaceHost": 7, "buildConfig": "x",
            "config-ios": {"nonsense": 1}, "startInFullScreen": null)",
         {}},
        {R"("startInFullScreen": "true")",
         {R"("startInFullScreen" is "true"; expected true, false or a number, so it reads as false)"}},
        {R"("debugDraw": [1], "landscape": {"a": 1})",
         {R"("landscape" is {"a":1}; expected true, false or a number, so it reads as false)",
          R"("debugDraw" is [1]; expected true, false or a number, so it reads as false)"}},
        {R"("initSceneID": "6")", {R"("initSceneID" is "6"; expected a number, so it reads as 0)"}},
        {R"("initSceneID": 1e12)",
         {R"("initSceneID" is 1000000000000.0; expected a whole number in -2147483648..2147483647, so it reads as 2147483647)"}},
        // A number outside its setting's range keeps its value; only the screen's sizes are refused.
        {R"("toolsetInterfacePort": 70000, "initSceneID": -1, "toolsetInterfacePauseTimeout": -5)",
         {R"("initSceneID" is -1; expected 0..2147483647; give the id of a scene)",
          R"("toolsetInterfacePort" is 70000; expected -1..65535; give a TCP port, or -1 for no link)",
          R"("toolsetInterfacePauseTimeout" is -5; expected 0..86400; give the longest hold by the tool in seconds)"}},
        {R"("toolsetInterfaceSyncTimeout": "5")",
         {R"("toolsetInterfaceSyncTimeout" is "5"; expected a number, so it reads as 30)"}},
        {R"("scaleMode": "letterbox")",
         {R"("scaleMode" is "letterbox"; expected one of NO_SCALING, FULLSCREEN, STRETCH_TO_FIT, SCALE_TO_FIT_LETTERBOX, SCALE_TO_FIT_FILL, SCALE_TO_FIT_FULLSCREEN, so it reads as NO_SCALING)"}},
        {R"("scaleMode": 3)", {R"("scaleMode" is 3; expected one of NO_SCALING, FULLSCREEN, STRETCH_TO_FIT, SCALE_TO_FIT_LETTERBOX, SCALE_TO_FIT_FILL, SCALE_TO_FIT_FULLSCREEN, so it reads as NO_SCALING)"}},
        {R"("physicsMode": "simple_physics")",
         {R"("physicsMode" is "simple_physics"; expected one of NORMAL_PHYSICS, SIMPLE_PHYSICS, MINIMAL_PHYSICS, so it reads as NORMAL_PHYSICS)"}},
        {R"("keys": ["UP"])",
         {R"("keys" is ["UP"]; expected an object of control names to lists of key names, so it reads as no controls)"}},
        {R"("scales": "2x")",
         {R"("scales" is "2x"; expected a list of scale words "1x", "1.5x", "2x", "3x" or "4x", so it reads as no scales)"}},
        {R"("scales": ["2x", "5x", 2, "1x"])",
         {R"("scales[1]" is "5x"; expected "1x", "1.5x", "2x", "3x" or "4x", so it reads as "1x")",
          R"("scales[2]" is 2; expected "1x", "1.5x", "2x", "3x" or "4x", so it reads as "1x")"}},
        {R"("stageWidht": 640, "fps": 60, "buildconfig": {"long": "abcdefghijklmnopqrstuvwxyz0123456789"})",
         {R"("stageWidht" (640) is not a setting; it stays in Config.data and is otherwise ignored (did you mean "stageWidth"?))",
          R"("fps" (60) is not a setting; it stays in Config.data and is otherwise ignored)",
          R"("buildconfig" ({"long":"abcdefghijklmnopqrstuvwxyz0123456789"}) is not a setting; it stays in Config.data and is otherwise ignored (did you mean "buildConfig"?))"}},
        {R"("config-linux": 5, "config-desktop": {"config-sys": {"antialias": "yes"}})",
         {R"(section "config-linux" is 5; expected an object of settings, so it adds none)",
          R"("antialias" is "yes"; expected true, false or a number, so it reads as false)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.members);
        // The same text is loaded twice, first plainly and then as a live reload. The lines must
        // appear again on the second load even though no value has changed.
        for (bool reload : {false, true}) {
            startup_test::TraceRecorder trace;
            Config::loadFromString(configWith(c.members), reload);
            std::vector<std::string> want;
            for (const auto& line : c.lines) want.push_back(file + line);
            std::vector<std::string> got;
            for (const auto& line : trace.lines) {
                // Drops change lines, which the live-reload tests cover, and keeps the ones about
                // how values were read.
                if (line.rfind("value of ", 0) != 0) got.push_back(line);
            }
            EXPECT_EQ(got, want);
        }
    }
    // The rules themselves are unchanged.
    Config::loadFromString(configWith(R"("startInFullScreen": "true", "stageWidht": 640)"), false);
    EXPECT_FALSE(Config::state().startInFullScreen);
    EXPECT_EQ(Config::state().data["stageWidht"], 640);
    // Being outside the range only causes a line: -1 and 70000 are stored as they stand, neither
    // clamped nor replaced by a default.
    Config::loadFromString(configWith(R"("initSceneID": -1, "toolsetInterfacePort": 70000)"), false);
    EXPECT_EQ(Config::state().initSceneID, -1);
    EXPECT_EQ(Config::state().toolsetInterfacePort, 70000);
}

// Covers both the size and the order of a large file; finding members by a linear search would
// make it very slow, as each of the 40000 would be compared with those before it.
TEST_F(ConfigTest, FortyThousandMembersLoadInFileOrder) {
    std::string members;
    const int n = 40000;
    // Every entry ends in a comma, so the text is complete only once the last members are added
    // after the loop.
    for (int i = 0; i < n; ++i) members += "\"m" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    // A name given twice keeps its first place and takes its last value, here and through a section.
    members += R"("m7": "again", "config-linux": {"m8": "from the section", "antialias": true})";
    startup_test::TraceRecorder trace;
    Config::loadFromString(configWith(members), false);
    const auto& data = Config::state().data;
    // Three members from configWith, the n numbered ones, and antialias, which arrives through the
    // section. The second m7 and the m8 in the section replace existing members, and config-linux
    // itself is resolved, so none of them adds to the count.
    ASSERT_EQ(data.size(), 3u + n + 1u);
    auto it = data.begin();
    EXPECT_EQ(it.key(), "stageWidth");
    // Skips stageWidth, stageHeight and gameScale. Going n - 1 further must land on m39999, which
    // it would miss if the repeated m7 or m8 had moved to the end.
    std::advance(it, 3);
    EXPECT_EQ(it.key(), "m0");
    std::advance(it, n - 1);
    EXPECT_EQ(it.key(), "m39999");
    EXPECT_EQ(it.value(), 39999);
    EXPECT_EQ(data["m7"], "again");
    EXPECT_EQ(data["m8"], "from the section");
    EXPECT_TRUE(Config::state().antialias);
    // One line for each of the first 32 unknown members, then one that counts the rest.
    ASSERT_EQ(trace.lines.size(), 33u);
    // All 40000 numbered members are unknown, and 40000 - 32 = 39968. antialias is a setting and
    // is not counted.
    EXPECT_EQ(trace.lines.back(), "config/game-config.json: 39968 more members ignored or read as defaults (only the first 32 are listed)");

    // A live reload of the same text compares every member and finds no change.
    trace.lines.clear();
    Config::loadFromString(configWith(members), true);
    // Only change lines are counted, as the lines about unknown members come back with every load.
    EXPECT_EQ(std::count_if(trace.lines.begin(), trace.lines.end(), [](const std::string& l) { return l.rfind("value of ", 0) == 0; }), 0);
    // A second m39999 at the end overrides the first, so exactly this member changes from 39999 to
    // 0. It is no setting, yet its change is reported too.
    members += R"(, "m39999": 0)";
    trace.lines.clear();
    Config::loadFromString(configWith(members), true);
    EXPECT_TRUE(trace.has("value of m39999 changed: 39999 -> 0"));
}

TEST_F(ConfigTest, ScaleAndScaleModeNames) {
    using com::quorbel::graphics::ScaleMode;
    // Scale modes are plain integers. An unknown name gives 0, and a number outside the known ones
    // is named NO_SCALING, so neither direction fails.
    EXPECT_EQ(ScaleMode::fromString("SCALE_TO_FIT_LETTERBOX"), 3);
    EXPECT_EQ(ScaleMode::fromString("scale_to_fit_letterbox"), 0);
    EXPECT_EQ(ScaleMode::toString(5), "SCALE_TO_FIT_FULLSCREEN");
    EXPECT_EQ(ScaleMode::toString(7), "NO_SCALING");
    EXPECT_EQ(ScaleMode::toString(-1), "NO_SCALING");
    EXPECT_EQ(Scale::fromString("4x"), &Scale::_4X);
    EXPECT_EQ(Scale::fromString("1.5x"), &Scale::_1_5X);
    // Case counts here as well: "2X" is unknown and falls back to the 1x constant.
    EXPECT_EQ(Scale::fromString("2X"), &Scale::_1X);
    EXPECT_EQ(Scale::_1_5X.toString(), "1.5x");
    // A Scale can be made with any value, but one that matches no scale word has an empty name.
    EXPECT_EQ(Scale(2.5).toString(), "");
}

}  // namespace
