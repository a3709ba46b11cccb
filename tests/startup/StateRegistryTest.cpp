// The engine-wide state registry as the start-up classes use it: the reload order covers every
// class with reload state, a reload keeps exactly the survivors, and the statics the scripting
// world reads by name reach the same values the code reads.
#include "ApplicationMain.h"
#include "Universal.h"
#include "com/quorbel/Config.h"
#include "com/quorbel/Data.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/utils/ToolsetInterface.h"
#include "platform/core/ClassObject.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/StaticState.h"
#include "StartupTestSupport.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

using com::quorbel::Config;
using com::quorbel::Data;
using com::quorbel::Engine;
using com::quorbel::utils::ToolsetInterface;
using platform::core::ClassRegistry;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::StaticStates;

namespace {

// The start only checks class names and parents; the members of every class the program
// registers are checked here, each class described.
TEST(StateRegistry, EveryClassOfTheProgramDescribesItselfWithoutAProblem) {
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
    // problems themselves.
    EXPECT_EQ(ClassRegistry::global().problems(), std::vector<std::string>{});
}

TEST(StateRegistry, TheReloadOrderNamesEveryClassWithReloadState) {
    EXPECT_EQ(StaticStates::missingFrom(ApplicationMain::RELOAD_ORDER), std::vector<std::string>{});
    // And the check does catch a class left out of an order.
    std::vector<std::string_view> withoutInput;
    // Builds the same order with one name left out. Without this second half, a missingFrom() that
    // returned an empty list for everything would pass.
    for (std::string_view name : ApplicationMain::RELOAD_ORDER) {
        if (name != "Input") withoutInput.push_back(name);
    }
    EXPECT_EQ(StaticStates::missingFrom(withoutInput), std::vector<std::string>{"Input"});
}

TEST(StateRegistry, EveryStartUpClassRegistersItsStateOnce) {
    for (const char* name : {"ApplicationMain", "Universal", "Config", "ToolsetInterface", "Data", "Input", "Engine"}) {
        SCOPED_TRACE(name);
        // An ASSERT, because the lines after the loop go through the pointer that find() returns.
        ASSERT_NE(StaticStates::find(name), nullptr);
    }
    // State with the Process lifetime outlives a reload. That is why the stage width and the
    // logical width set in the reload test further down are still there after it.
    EXPECT_EQ(StaticStates::find("Config")->lifetime, StaticStates::Lifetime::Process);
    EXPECT_EQ(StaticStates::find("Universal")->lifetime, StaticStates::Lifetime::Process);
    EXPECT_EQ(StaticStates::find("ApplicationMain")->lifetime, StaticStates::Lifetime::Process);
}

// A reload resets only part of the engine's state. SCALE, IMG_BASE, screenScaleX and DEBUG_DRAW go
// back to their defaults, while limitCameraToScene, inFocus, DOODAD and isIPhoneXR keep what was
// set here.
TEST(StateRegistry, AReloadResetsTheEngineButKeepsItsSurvivors) {
    auto& e = Engine::state();
    e.SCALE = 2, e.IMG_BASE = "2x", e.screenScaleX = 3, e.DEBUG_DRAW = true;
    e.limitCameraToScene = false, e.inFocus = false, e.DOODAD = "d", e.isIPhoneXR = true;
    StaticStates::resetForReload(ApplicationMain::RELOAD_ORDER);
    EXPECT_EQ(e.SCALE, 1.0);
    EXPECT_EQ(e.IMG_BASE, "");
    EXPECT_EQ(e.screenScaleX, 0.0);
    EXPECT_FALSE(e.DEBUG_DRAW);
    // False is the value set above and not the default, which is true as the check after
    // resetAll() shows. So this proves that the flag survived and was not reset.
    EXPECT_FALSE(e.limitCameraToScene);
    EXPECT_FALSE(e.inFocus);
    EXPECT_EQ(e.DOODAD, "d");
    EXPECT_TRUE(e.isIPhoneXR);
    // The test reset clears the survivors too.
    StaticStates::resetAll();
    EXPECT_TRUE(e.limitCameraToScene);
    EXPECT_EQ(e.DOODAD, "");
}

// The line runs through the middle of the link's state: its connection flags and hooks stay, or
// the tool would be cut off by each reload, but the asset listeners go, since they were added by
// the game that is being replaced.
TEST(StateRegistry, AReloadKeepsTheLinkAndTheDataBuildersButNotWhatBelongsToTheGame) {
    auto& link = ToolsetInterface::state();
    link.ready = link.connected = true;
    // An empty lambda is enough, as the test only asks whether the hook is still set and never
    // calls it.
    link.hooks.reloadGame = [] {};
    ToolsetInterface::addAssetUpdatedListener("a", std::make_shared<std::function<void(const std::string&)>>());
    Data::state().readerFactory = [] { return std::vector<std::shared_ptr<com::quorbel::io::AbstractReader>>{}; };
    Config::state().stageWidth = 320;
    Universal::state().logicalWidth = 200;

    StaticStates::resetForReload(ApplicationMain::RELOAD_ORDER);
    EXPECT_TRUE(link.ready);
    EXPECT_TRUE(link.connected);
    EXPECT_TRUE(link.hooks.reloadGame);
    EXPECT_TRUE(link.assetUpdatedListeners.empty());
    EXPECT_TRUE(Data::state().readerFactory);
    EXPECT_EQ(Config::state().stageWidth, 320);
    EXPECT_EQ(Universal::state().logicalWidth, 200);
}

// An ASSERT can't be used in a function that returns a value, so an unknown class is recorded as a
// failure and a null Dynamic is returned in place of going through the null pointer.
Dynamic classHandle(const char* name) {
    const auto* info = ClassRegistry::find(name);
    EXPECT_NE(info, nullptr) << name;
    return info ? Dynamic(info->handle()) : Dynamic();
}

// Works in both directions: a value set in the code is read by name, and one set by name is read
// in the code. A registry that held copies would pass one direction at most.
TEST(StateRegistry, StaticsReadByNameAreTheCodesOwnValues) {
    Engine::state().SCALE = 1.5;
    EXPECT_EQ(getMember(classHandle("com.quorbel.Engine"), "SCALE").getFloat(), 1.5);
    setMember(classHandle("com.quorbel.Engine"), "IMG_BASE", Dynamic("3x"));
    EXPECT_EQ(Engine::state().IMG_BASE, "3x");

    // A remote script holds the game through the link's class.
    setMember(classHandle("com.quorbel.utils.ToolsetInterface"), "paused", Dynamic(true));
    EXPECT_TRUE(ToolsetInterface::state().paused);

    Config::state().stageWidth = 480;
    EXPECT_EQ(getMember(classHandle("com.quorbel.Config"), "stageWidth").getInt(), 480);
    // The integer 2 set by name arrives as 2.0, so a script needn't care whether a field is held
    // as a whole number or a fraction.
    setMember(classHandle("com.quorbel.Config"), "gameScale", Dynamic(2));
    EXPECT_EQ(Config::state().gameScale, 2.0);
    // A host that was not configured reads as null.
    EXPECT_TRUE(getMember(classHandle("com.quorbel.Config"), "toolsetInterfaceHost").isNull());

    Universal::state().windowWidth = 960;
    EXPECT_EQ(getMember(classHandle("Universal"), "windowWidth").getFloat(), 960);
}

// Two tables, one for constants and one for static methods, go through the same lookup by name
// that scripts use. The numbers are fixed here on purpose: a script that holds 3 for
// SCALE_TO_FIT_LETTERBOX or 99 for NUMPAD_3 would break if they changed.
TEST(StateRegistry, TheLandedClassesAnswerByName) {
    struct Case {
        const char* cls;
        const char* member;
        Dynamic expected;
    };
    const Case constants[] = {
        {"com.quorbel.Key", "UP", Dynamic(38)},
        {"com.quorbel.Key", "SPACE", Dynamic(32)},
        {"com.quorbel.graphics.ScaleMode", "SCALE_TO_FIT_LETTERBOX", Dynamic(3)},
        {"com.quorbel.graphics.Scale", "_1_5X", Dynamic(1.5)},
    };
    for (const auto& c : constants) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.member);
        EXPECT_TRUE(getMember(classHandle(c.cls), c.member) == c.expected);
    }
    struct Call {
        const char* cls;
        const char* method;
        DynamicArray args;
        Dynamic expected;
    };
    const Call calls[] = {
        {"com.quorbel.Key", "keyFromName", {Dynamic("NUMPAD_3")}, Dynamic(99)},
        {"com.quorbel.graphics.ScaleMode", "fromString", {Dynamic("FULLSCREEN")}, Dynamic(1)},
        {"com.quorbel.graphics.ScaleMode", "toString", {Dynamic(5)}, Dynamic("SCALE_TO_FIT_FULLSCREEN")},
        {"com.quorbel.graphics.Scale", "fromString", {Dynamic("2x")}, Dynamic(2.0)},
        {"com.quorbel.Input", "check", {Dynamic("up")}, Dynamic(false)},
        {"com.quorbel.Data", "exists", {}, Dynamic(false)},
        {"com.quorbel.utils.Utils", "getConfigText", {Dynamic("../outside.txt")}, Dynamic("")},
    };
    // Records what the calls trace while the table runs.
    startup_test::TraceRecorder trace;
    for (const auto& c : calls) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.method);
        DynamicArray args = c.args;
        EXPECT_TRUE(callMember(classHandle(c.cls), c.method, args) == c.expected);
    }
    // Only the presence of the method is checked, since calling it would start a real reload in
    // the middle of the test.
    EXPECT_TRUE(ClassRegistry::find("ApplicationMain")->hasStatic("reloadGame"));
}

}  // namespace
