// The scene family of Script on a bare engine: the current scene and its sizes, scene IDs by name
// (first match in ID order, -1 and a trace for none), the scene change and reload reaching the
// engine, and the transition factories' values, by name as scripts call them.
#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"
#include "ScriptSweep.h"

#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/graphics/transitions/CrossfadeTransition.h"
#include "com/quorbel/graphics/transitions/FadeInTransition.h"
#include "com/quorbel/graphics/transitions/FadeOutTransition.h"
#include "com/quorbel/graphics/transitions/Transition.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Scene.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/DynamicConvert.h"
#include "platform/core/ScriptError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using com::quorbel::behavior::Script;
using com::quorbel::graphics::transitions::ColorFade;
using com::quorbel::graphics::transitions::CrossfadeTransition;
using com::quorbel::graphics::transitions::FadeInTransition;
using com::quorbel::graphics::transitions::FadeOutTransition;
using com::quorbel::graphics::transitions::Transition;
using com::quorbel::models::GameModel;
using com::quorbel::models::Scene;
using platform::core::Dynamic;
using platform::core::DynamicArray;

const platform::core::ClassInfo& scriptClass() {
    const auto* info = platform::core::ClassRegistry::find("com.quorbel.behavior.Script");
    EXPECT_NE(info, nullptr);
    return *info;
}

// A call by name, as a script makes it.
Dynamic call(const std::string& name, DynamicArray args = {}) { return scriptClass().callStatic(name, args); }

template <class T>
std::shared_ptr<T> callAs(const std::string& name, DynamicArray args = {}) {
    return call(name, std::move(args)).getObjectAs<T>();
}

TEST(ScenesNoEngine, WithoutAnEngineEveryCallGivesItsNeutralResult) {
    ASSERT_EQ(Script::engine(), nullptr);
    EXPECT_EQ(Script::getScene(), nullptr);
    EXPECT_EQ(Script::getCurrentScene(), -1);
    EXPECT_EQ(Script::getCurrentSceneName(), "");
    EXPECT_EQ(Script::getSceneWidth(), 0);
    EXPECT_EQ(Script::getSceneHeight(), 0);
    EXPECT_EQ(Script::getTileWidth(), 0);
    EXPECT_EQ(Script::getTileHeight(), 0);
    Script::switchScene(3, nullptr, nullptr);
    Script::reloadCurrentScene(nullptr, nullptr);
    // Nothing to picture: the cross-fade still exists and ends by its duration.
    auto crossfade = std::dynamic_pointer_cast<CrossfadeTransition>(Script::createCrossfadeTransition(1));
    ASSERT_NE(crossfade, nullptr);
    EXPECT_EQ(crossfade->oldImg, nullptr);
    // A slide has no layers to move: none is made, whether or not its class is built.
    EXPECT_EQ(Script::createSlideUpTransition(1), nullptr);
}

struct Scenes : ::testing::Test {
    testsupport::BareEngine bare{640, 320};
    com::quorbel::Engine& e = *bare.engine;
};

TEST_F(Scenes, TheCurrentSceneAndItsSizesByName) {
    EXPECT_EQ(call("getScene").getObjectAs<Scene>(), e.scene);
    EXPECT_EQ(call("getCurrentScene"), Dynamic(900));
    EXPECT_EQ(call("getCurrentSceneName"), Dynamic("Test"));
    EXPECT_EQ(call("getSceneWidth"), Dynamic(640));
    EXPECT_EQ(call("getSceneHeight"), Dynamic(320));
    e.scene->tileWidth = 32;
    e.scene->tileHeight = 8;
    EXPECT_EQ(call("getTileWidth"), Dynamic(32));
    EXPECT_EQ(call("getTileHeight"), Dynamic(8));
}

TEST_F(Scenes, SceneIDsByNameFirstMatchInIDOrderAndMinusOneForNone) {
    GameModel& model = GameModel::makeEmpty();
    const std::vector<std::pair<int, std::string>> list = {
        {0, "Boot"}, {3, "Title"}, {7, ""}, {12, "Title"}, {900, "Test"}, {40, "title"}};
    for (const auto& [id, name] : list) model.scenes[id] = std::make_shared<Scene>(id, name);

    struct Case {
        std::string name;
        int id;
    };
    const Case cases[] = {
        {"Boot", 0},     // scene 0 is a real scene, told apart from "none"
        {"Title", 3},    // two scenes of one name: the lower ID
        {"title", 40},   // case-sensitive
        {"Test", 900},   // the current scene's own name
        {"Nowhere", -1},
        {"", -1},        // a scene without a name never matches
        {"Title ", -1},
    };
    for (const auto& c : cases) {
        testsupport::TraceRecorder trace;
        EXPECT_EQ(call("getIDForScene", {Dynamic(c.name)}), Dynamic(c.id)) << '"' << c.name << '"';
        const std::string missing = "Scene with name " + c.name + " doesn't exist.";
        EXPECT_EQ(trace.count(missing), c.id == -1 ? 1 : 0) << '"' << c.name << '"';
    }
}

TEST_F(Scenes, SceneIDsByNameWithoutAGameModel) {
    GameModel::resetStatics();
    testsupport::TraceRecorder trace;
    EXPECT_EQ(Script::getIDForScene("Title"), -1);
    EXPECT_TRUE(trace.has("Scene with name Title doesn't exist."));
}

TEST_F(Scenes, SwitchSceneReachesTheEngineAndIsDroppedDuringATransition) {
    testsupport::TraceRecorder trace;
    call("switchScene", {Dynamic(5)});
    EXPECT_EQ(trace.count("Switching to scene 5"), 1);
    EXPECT_EQ(e.sceneToEnter, 5);
    ASSERT_NE(e.leave, nullptr);
    EXPECT_TRUE(e.leave->isComplete()) << "no leave transition: the old scene goes at once";
    ASSERT_NE(e.enter, nullptr);

    // The stand-in leave is active until the engine enters the scene: a second request waits.
    ASSERT_TRUE(e.isTransitioning());
    Script::switchScene(6, Script::createFadeOut(1), nullptr);
    EXPECT_EQ(e.sceneToEnter, 5);
    EXPECT_EQ(trace.count("Switching to scene 6"), 0);
}

TEST_F(Scenes, SwitchSceneIfPresentStaysWhenTheGameLacksTheScene) {
    GameModel& model = GameModel::makeEmpty();
    model.scenes[15] = std::make_shared<Scene>(15, "Title");
    {
        testsupport::TraceRecorder trace;
        EXPECT_EQ(call("switchSceneIfPresent", {Dynamic(16)}), Dynamic(false));
        EXPECT_EQ(trace.count("Scene 16 is not in the game data."), 1);
        EXPECT_EQ(trace.count("Switching to scene 16"), 0);
        EXPECT_EQ(e.leave, nullptr) << "nothing started: the current scene stays";
    }
    testsupport::TraceRecorder trace;
    EXPECT_TRUE(Script::switchSceneIfPresent(15));
    EXPECT_EQ(e.sceneToEnter, 15);

    GameModel::resetStatics();
    EXPECT_FALSE(Script::switchSceneIfPresent(15)) << "without game data no scene is present";
}

// A scene's own key out (to the console, a viewer): fades out and in of one length and colour,
// and only to a scene the game has.
TEST_F(Scenes, FadeToSceneFadesOutAndInWithOneLengthAndColour) {
    GameModel& model = GameModel::makeEmpty();
    model.scenes[6] = std::make_shared<Scene>(6, "Console");
    {
        testsupport::TraceRecorder trace;
        EXPECT_FALSE(Script::fadeToScene(16, 0.25, Dynamic(0)));
        EXPECT_EQ(trace.count("Scene 16 is not in the game data."), 1);
        EXPECT_EQ(e.leave, nullptr);
    }
    EXPECT_TRUE(Script::fadeToScene(6, 0.25, Dynamic(0)));
    EXPECT_EQ(e.sceneToEnter, 6);
    const auto out = std::dynamic_pointer_cast<FadeOutTransition>(e.leave);
    const auto in = std::dynamic_pointer_cast<FadeInTransition>(e.enter);
    ASSERT_NE(out, nullptr);
    ASSERT_NE(in, nullptr);
    EXPECT_DOUBLE_EQ(out->getDuration(), 0.25);
    EXPECT_DOUBLE_EQ(in->getDuration(), 0.25);
    EXPECT_EQ(out->color, 0u) << "the colour given, not the default";
    EXPECT_EQ(in->color, 0u);
}

TEST_F(Scenes, SwitchSceneHandsOverTheGivenTransitions) {
    const auto leave = Script::createFadeOut(0.5);
    const auto enter = Script::createFadeIn(0.5);
    Script::switchScene(8, leave, enter);
    EXPECT_EQ(e.leave, leave);
    EXPECT_EQ(e.enter, enter);
    EXPECT_EQ(e.sceneToEnter, 8);
}

TEST_F(Scenes, ReloadCurrentSceneSwitchesToTheSameID) {
    const auto leave = Script::createFadeOut(0.25);
    call("reloadCurrentScene", {Dynamic(leave)});
    EXPECT_EQ(e.sceneToEnter, 900);
    EXPECT_EQ(e.leave, leave);
}

TEST_F(Scenes, ReloadWithoutASceneDoesNothing) {
    e.scene = nullptr;
    testsupport::TraceRecorder trace;
    Script::reloadCurrentScene();
    EXPECT_EQ(e.leave, nullptr);
    EXPECT_EQ(trace.count("Switching to scene -1"), 0);
    EXPECT_EQ(trace.lines.size(), 1u) << "one line says why";
}

// The colour argument of the fades: omitted or null is opaque black, any number passes as ARGB.
TEST(ScenesFactories, FadeColoursAndDurations) {
    struct Case {
        const char* what;
        DynamicArray args;
        std::uint32_t color;
    };
    const Case cases[] = {
        {"no colour", {Dynamic(0.5)}, 0xFF000000u},
        {"null colour", {Dynamic(0.5), Dynamic()}, 0xFF000000u},
        {"0: transparent black", {Dynamic(0.5), Dynamic(0)}, 0x00000000u},
        {"opaque red as an int", {Dynamic(0.5), Dynamic(static_cast<std::int32_t>(0xFFFF0000u))}, 0xFFFF0000u},
        {"opaque red as a float", {Dynamic(0.5), Dynamic(4294901760.0)}, 0xFFFF0000u},
        {"half-transparent green", {Dynamic(0.5), Dynamic(0x8000FF00)}, 0x8000FF00u},
        {"not a number", {Dynamic(0.5), Dynamic("red")}, 0xFF000000u},
    };
    for (const auto& c : cases) {
        auto out = callAs<FadeOutTransition>("createFadeOut", c.args);
        auto in = callAs<FadeInTransition>("createFadeIn", c.args);
        ASSERT_NE(out, nullptr) << c.what;
        ASSERT_NE(in, nullptr) << c.what;
        EXPECT_EQ(out->color, c.color) << c.what;
        EXPECT_EQ(in->color, c.color) << c.what;
        EXPECT_DOUBLE_EQ(out->getDuration(), 0.5) << c.what;
        EXPECT_DOUBLE_EQ(in->getDuration(), 0.5) << c.what;
    }
    // Each call makes a new object.
    EXPECT_NE(Script::createFadeOut(1), Script::createFadeOut(1));
    // No duration by name is 0: complete at once.
    auto instant = callAs<Transition>("createFadeOut");
    ASSERT_NE(instant, nullptr);
    EXPECT_TRUE(instant->isComplete());
}

TEST_F(Scenes, CrossfadePicturesTheEngineRoot) {
    auto crossfade = callAs<CrossfadeTransition>("createCrossfadeTransition", {Dynamic(2)});
    ASSERT_NE(crossfade, nullptr);
    EXPECT_EQ(crossfade->oldImg.get(), static_cast<platform::display::DisplayObject*>(bare.root.get()));
    EXPECT_DOUBLE_EQ(crossfade->getDuration(), 2);
}

// The kinds built by later work: made by their class name once it is registered, until then null
// with a line naming the class, and a scene change with them still switches.
TEST_F(Scenes, TransitionKindsByClassNameOrNullUntilBuilt) {
    const std::string base = "com.quorbel.graphics.transitions.";
    const Dynamic black(static_cast<std::int32_t>(0xFF000000u));
    struct Case {
        const char* factory;
        std::string className;
        DynamicArray args;
        double duration;
        // Members the built class is expected to show, where it registers them by these names. A
        // slide reads its direction in the constructor only (the inherited one stays null); a
        // direction it does not know leaves it complete at once.
        std::vector<std::pair<std::string, Dynamic>> members;
    };
    const Case cases[] = {
        {"createSlideTransition", base + "SlideTransition", {Dynamic(1), Dynamic("up")}, 1,
         {{"direction", Dynamic()}, {"complete", Dynamic(false)}}},
        {"createSlideTransition", base + "SlideTransition", {Dynamic(1), Dynamic("sideways")}, 1,
         {{"complete", Dynamic(true)}}},
        {"createSlideUpTransition", base + "SlideTransition", {Dynamic(1)}, 1,
         {{"direction", Dynamic()}, {"complete", Dynamic(false)}}},
        {"createSlideDownTransition", base + "SlideTransition", {Dynamic(1)}, 1,
         {{"direction", Dynamic()}, {"complete", Dynamic(false)}}},
        {"createSlideLeftTransition", base + "SlideTransition", {Dynamic(1)}, 1,
         {{"direction", Dynamic()}, {"complete", Dynamic(false)}}},
        {"createSlideRightTransition", base + "SlideTransition", {Dynamic(1)}, 1,
         {{"direction", Dynamic()}, {"complete", Dynamic(false)}}},
        // The colour of a pixelize is ignored: both build pixel size 1 growing to 15.
        {"createPixelizeOut", base + "PixelizeTransition", {Dynamic(1), Dynamic(0xFFFF0000)}, 1,
         {{"beginPixelSize", Dynamic(1)}, {"endPixelSize", Dynamic(15)}}},
        {"createPixelizeOut", base + "PixelizeTransition", {Dynamic(1)}, 1,
         {{"beginPixelSize", Dynamic(1)}, {"endPixelSize", Dynamic(15)}}},
        {"createPixelizeIn", base + "PixelizeTransition", {Dynamic(1)}, 1,
         {{"beginPixelSize", Dynamic(15)}, {"endPixelSize", Dynamic(1)}}},
        {"createBubblesOut", base + "BubblesTransition", {Dynamic(2)}, 2,
         {{"direction", Dynamic("out")}, {"numBubbles", Dynamic(50)}, {"color", black}}},
        {"createBubblesIn", base + "BubblesTransition", {Dynamic(2), Dynamic(0)}, 2,
         {{"direction", Dynamic("in")}, {"numBubbles", Dynamic(50)}, {"color", Dynamic(0)}}},
        {"createBlindsOut", base + "BlindsTransition", {Dynamic(2)}, 2,
         {{"direction", Dynamic("out")}, {"numBlinds", Dynamic(10)}}},
        {"createBlindsIn", base + "BlindsTransition", {Dynamic(2)}, 2,
         {{"direction", Dynamic("in")}, {"numBlinds", Dynamic(10)}}},
        {"createRectangleOut", base + "RectangleTransition", {Dynamic(1)}, 1, {{"direction", Dynamic("out")}}},
        {"createRectangleIn", base + "RectangleTransition", {Dynamic(1)}, 1, {{"direction", Dynamic("in")}}},
        {"createCircleOut", base + "CircleTransition", {Dynamic(1)}, 1, {{"direction", Dynamic("out")}}},
        {"createCircleIn", base + "CircleTransition", {Dynamic(1)}, 1, {{"direction", Dynamic("in")}}},
    };
    for (const auto& c : cases) {
        testsupport::TraceRecorder trace;
        const Dynamic made = call(c.factory, c.args);
        if (const auto* info = platform::core::ClassRegistry::find(c.className)) {
            ASSERT_TRUE(made.isObject()) << c.factory;
            EXPECT_EQ(platform::core::classOf(made), info) << c.factory;
            auto transition = made.getObjectAs<Transition>();
            ASSERT_NE(transition, nullptr) << c.factory;
            EXPECT_DOUBLE_EQ(transition->getDuration(), c.duration) << c.factory;
            for (const auto& [member, value] : c.members) {
                if (!info->hasField(member)) continue;
                const Dynamic seen = platform::core::getMember(made, member);
                if (value.isNumber()) {
                    EXPECT_EQ(platform::core::fromDynamic<std::uint32_t>(seen),
                              platform::core::fromDynamic<std::uint32_t>(value))
                        << c.factory << " " << member;
                } else {
                    EXPECT_EQ(seen, value) << c.factory << " " << member;
                }
            }
        } else {
            EXPECT_TRUE(made.isNull()) << c.factory;
            EXPECT_EQ(trace.count("not built yet: " + c.className), 1) << c.factory;
        }
    }
}

TEST_F(Scenes, ASwitchWithAKindNotBuiltStillSwitches) {
    Script::switchScene(4, Script::createCircleOut(1), Script::createCircleIn(1));
    EXPECT_EQ(e.sceneToEnter, 4);
    ASSERT_NE(e.leave, nullptr);
    ASSERT_NE(e.enter, nullptr);
}

const std::vector<std::string> NAMES = {
    "getScene",
    "getCurrentScene",
    "getCurrentSceneName",
    "getIDForScene",
    "getSceneWidth",
    "getSceneHeight",
    "getTileWidth",
    "getTileHeight",
    "switchScene",
    "switchSceneIfPresent",
    "fadeToScene",
    "reloadCurrentScene",
    "createFadeOut",
    "createFadeIn",
    "createCrossfadeTransition",
    "createSlideTransition",
    "createSlideUpTransition",
    "createSlideDownTransition",
    "createSlideLeftTransition",
    "createSlideRightTransition",
    "createPixelizeOut",
    "createPixelizeIn",
    "createBubblesOut",
    "createBubblesIn",
    "createBlindsOut",
    "createBlindsIn",
    "createRectangleOut",
    "createRectangleIn",
    "createCircleOut",
    "createCircleIn",
};

using scripting_test::sweep;

TEST(ScenesSweep, EveryNameWithoutAnEngine) { sweep(NAMES); }

TEST(ScenesSweep, EveryNameOnABareEngine) {
    testsupport::BareEngine bare;
    sweep(NAMES);
    // Steps after the sweep: whatever it started (fades, shakes, switches) runs safely.
    for (int i = 0; i < 60; ++i) bare.engine->update(10);
}

}  // namespace
