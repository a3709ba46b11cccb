// The scene family of the scripting API: the current scene and its sizes, scene IDs by name, the
// scene change, and the factories of the transitions a change plays. No state of its own: the
// scene is the engine's, the scene list the game model's, the change Engine::switchScene.
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/EngineRoot.h"
#include "com/quorbel/behavior/ScriptRegistration.h"
#include "com/quorbel/graphics/transitions/CrossfadeTransition.h"
#include "com/quorbel/graphics/transitions/FadeInTransition.h"
#include "com/quorbel/graphics/transitions/FadeOutTransition.h"
#include "com/quorbel/graphics/transitions/Transition.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Scene.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Trace.h"

#include <cstdint>
#include <string>

namespace com::quorbel::behavior {

namespace {

using graphics::transitions::Transition;
using platform::core::Dynamic;
using platform::core::DynamicArray;

constexpr const char* SCRIPT_SCENES_CLASS = "com.quorbel.behavior.Script";
constexpr std::uint32_t OPAQUE_BLACK = 0xFF000000u;

const models::Scene* currentScene() {
    Engine* e = Script::engine();
    return e ? e->scene.get() : nullptr;
}

// A colour argument: any number passes unchanged (0 is transparent black); null, and any value
// that is no number, is the default.
std::uint32_t colorArg(const Dynamic& color) {
    return color.isNumber() ? platform::core::fromDynamic<std::uint32_t>(color) : OPAQUE_BLACK;
}

// The colour as the transition classes take it by name: the ARGB bits in a 32-bit int, so that
// a parameter of either signedness reads the same bits (a float would saturate a signed one).
Dynamic colorValue(std::uint32_t color) { return Dynamic(static_cast<std::int32_t>(color)); }

// The kinds built by later work are made by their registered class name; until one registers,
// a scene change still switches, without the effect. Only subclasses of Transition are made.
TransitionPtr makeByName(const std::string& className, DynamicArray args) {
    const platform::core::ClassInfo* info = platform::core::ClassRegistry::find(className);
    const platform::core::ClassInfo* base = platform::core::ClassRegistry::findByType(typeid(Transition));
    if (!info || !info->canCreate() || !info->isSubclassOf(base)) {
        TRACE_CLASS(SCRIPT_SCENES_CLASS, "not built yet: " + className);
        return nullptr;
    }
    return std::dynamic_pointer_cast<Transition>(info->create(args));
}

constexpr const char* SLIDE = "com.quorbel.graphics.transitions.SlideTransition";
constexpr const char* PIXELIZE = "com.quorbel.graphics.transitions.PixelizeTransition";
constexpr const char* BUBBLES = "com.quorbel.graphics.transitions.BubblesTransition";
constexpr const char* BLINDS = "com.quorbel.graphics.transitions.BlindsTransition";
constexpr const char* RECTANGLE = "com.quorbel.graphics.transitions.RectangleTransition";
constexpr const char* CIRCLE = "com.quorbel.graphics.transitions.CircleTransition";

TransitionPtr pixelize(double duration, std::int32_t beginPixelSize, std::int32_t endPixelSize) {
    return makeByName(PIXELIZE, {Dynamic(duration), Dynamic(beginPixelSize), Dynamic(endPixelSize)});
}

// The kinds made of (direction, duration, [count,] colour).
TransitionPtr directed(const char* className, const char* direction, double duration, const Dynamic& color) {
    return makeByName(className, {Dynamic(direction), Dynamic(duration), colorValue(colorArg(color))});
}
TransitionPtr counted(const char* className, const char* direction, double duration, std::int32_t count,
                      const Dynamic& color) {
    return makeByName(className,
                      {Dynamic(direction), Dynamic(duration), Dynamic(count), colorValue(colorArg(color))});
}

}  // namespace

ScenePtr Script::getScene() {
    Engine* e = engine();
    return e ? e->scene : nullptr;
}

std::int32_t Script::getCurrentScene() {
    const models::Scene* scene = currentScene();
    return scene ? scene->ID : -1;
}

std::string Script::getCurrentSceneName() {
    const models::Scene* scene = currentScene();
    return scene ? scene->name : std::string();
}

std::int32_t Script::getIDForScene(const std::string& sceneName) {
    // A model only exists once the game data is read; without one no scene has any name.
    if (auto& model = models::GameModel::state().instance; model && !sceneName.empty()) {
        for (const auto& [id, scene] : model->scenes) {
            if (scene && scene->name == sceneName) return scene->ID;
        }
    }
    // 0 is a real scene: "none" is the engine's -1, and the caller learns why.
    TRACE_CLASS(SCRIPT_SCENES_CLASS, "Scene with name " + sceneName + " doesn't exist.");
    return -1;
}

std::int32_t Script::getSceneWidth() {
    const models::Scene* scene = currentScene();
    return scene ? scene->sceneWidth : 0;
}

std::int32_t Script::getSceneHeight() {
    const models::Scene* scene = currentScene();
    return scene ? scene->sceneHeight : 0;
}

std::int32_t Script::getTileWidth() {
    const models::Scene* scene = currentScene();
    return scene ? scene->tileWidth : 0;
}

std::int32_t Script::getTileHeight() {
    const models::Scene* scene = currentScene();
    return scene ? scene->tileHeight : 0;
}

void Script::switchScene(std::int32_t sceneID, const TransitionPtr& leave, const TransitionPtr& enter) {
    if (Engine* e = engine()) e->switchScene(sceneID, leave, enter);
}

bool Script::switchSceneIfPresent(std::int32_t sceneID, const TransitionPtr& leave, const TransitionPtr& enter) {
    const auto& model = models::GameModel::state().instance;
    if (!model || !model->scenes.count(sceneID)) {
        TRACE_CLASS(SCRIPT_SCENES_CLASS, "Scene " + std::to_string(sceneID) + " is not in the game data.");
        return false;
    }
    switchScene(sceneID, leave, enter);
    return true;
}

void Script::reloadCurrentScene(const TransitionPtr& leave, const TransitionPtr& enter) {
    Engine* e = engine();
    if (!e) return;
    if (!e->scene) {
        TRACE_CLASS(SCRIPT_SCENES_CLASS,
                    "reloadCurrentScene: there is no current scene to reload; use switchScene with a scene ID");
        return;
    }
    e->switchScene(e->scene->ID, leave, enter);
}

bool Script::fadeToScene(std::int32_t sceneID, double seconds, const Dyn& color) {
    return switchSceneIfPresent(sceneID, createFadeOut(seconds, color), createFadeIn(seconds, color));
}

TransitionPtr Script::createFadeOut(double duration, const Dyn& color) {
    return std::make_shared<graphics::transitions::FadeOutTransition>(duration, colorArg(color));
}

TransitionPtr Script::createFadeIn(double duration, const Dyn& color) {
    return std::make_shared<graphics::transitions::FadeInTransition>(duration, colorArg(color));
}

TransitionPtr Script::createCrossfadeTransition(double duration) {
    Engine* e = engine();
    // Without an engine there is no root to picture: the fade then shows nothing and ends.
    platform::display::DisplayObjectPtr root;
    if (e && e->root) root = std::dynamic_pointer_cast<platform::display::DisplayObject>(e->root->weak_from_this().lock());
    return std::make_shared<graphics::transitions::CrossfadeTransition>(root, duration);
}

TransitionPtr Script::createSlideTransition(double duration, const std::string& direction) {
    Engine* e = engine();
    // A slide moves the engine's layers: with none there is nothing to move.
    if (!e || !e->master || !e->colorLayer) {
        TRACE_CLASS(SCRIPT_SCENES_CLASS,
                    "createSlideTransition: there is no engine whose scene could slide; no transition");
        return nullptr;
    }
    return makeByName(SLIDE, {Dynamic(e->master), Dynamic(e->colorLayer), Dynamic(duration), Dynamic(direction)});
}

TransitionPtr Script::createSlideUpTransition(double duration) { return createSlideTransition(duration, "up"); }
TransitionPtr Script::createSlideDownTransition(double duration) { return createSlideTransition(duration, "down"); }
TransitionPtr Script::createSlideLeftTransition(double duration) { return createSlideTransition(duration, "left"); }
TransitionPtr Script::createSlideRightTransition(double duration) { return createSlideTransition(duration, "right"); }

// The pixelize kinds take no colour: it is accepted for the scripts' sake and ignored.
TransitionPtr Script::createPixelizeOut(double duration, const Dyn& /*color*/) { return pixelize(duration, 1, 15); }
TransitionPtr Script::createPixelizeIn(double duration, const Dyn& /*color*/) { return pixelize(duration, 15, 1); }

TransitionPtr Script::createBubblesOut(double duration, const Dyn& color) {
    return counted(BUBBLES, Transition::OUT, duration, 50, color);
}
TransitionPtr Script::createBubblesIn(double duration, const Dyn& color) {
    return counted(BUBBLES, Transition::IN, duration, 50, color);
}
TransitionPtr Script::createBlindsOut(double duration, const Dyn& color) {
    return counted(BLINDS, Transition::OUT, duration, 10, color);
}
TransitionPtr Script::createBlindsIn(double duration, const Dyn& color) {
    return counted(BLINDS, Transition::IN, duration, 10, color);
}
TransitionPtr Script::createRectangleOut(double duration, const Dyn& color) {
    return directed(RECTANGLE, Transition::OUT, duration, color);
}
TransitionPtr Script::createRectangleIn(double duration, const Dyn& color) {
    return directed(RECTANGLE, Transition::IN, duration, color);
}
TransitionPtr Script::createCircleOut(double duration, const Dyn& color) {
    return directed(CIRCLE, Transition::OUT, duration, color);
}
TransitionPtr Script::createCircleIn(double duration, const Dyn& color) {
    return directed(CIRCLE, Transition::IN, duration, color);
}

namespace registration {

void scenes(ScriptBuilder& c) {
    c.staticMethod("getScene", &Script::getScene)
        .staticMethod("getCurrentScene", &Script::getCurrentScene)
        .staticMethod("getCurrentSceneName", &Script::getCurrentSceneName)
        .staticMethod("getIDForScene", &Script::getIDForScene)
        .staticMethod("getSceneWidth", &Script::getSceneWidth)
        .staticMethod("getSceneHeight", &Script::getSceneHeight)
        .staticMethod("getTileWidth", &Script::getTileWidth)
        .staticMethod("getTileHeight", &Script::getTileHeight)
        .staticMethod("switchScene", &Script::switchScene)
        .staticMethod("switchSceneIfPresent", &Script::switchSceneIfPresent)
        .staticMethod("fadeToScene", &Script::fadeToScene)
        .staticMethod("reloadCurrentScene", &Script::reloadCurrentScene)
        .staticMethod("createFadeOut", &Script::createFadeOut)
        .staticMethod("createFadeIn", &Script::createFadeIn)
        .staticMethod("createCrossfadeTransition", &Script::createCrossfadeTransition)
        .staticMethod("createSlideTransition", &Script::createSlideTransition)
        .staticMethod("createSlideUpTransition", &Script::createSlideUpTransition)
        .staticMethod("createSlideDownTransition", &Script::createSlideDownTransition)
        .staticMethod("createSlideLeftTransition", &Script::createSlideLeftTransition)
        .staticMethod("createSlideRightTransition", &Script::createSlideRightTransition)
        .staticMethod("createPixelizeOut", &Script::createPixelizeOut)
        .staticMethod("createPixelizeIn", &Script::createPixelizeIn)
        .staticMethod("createBubblesOut", &Script::createBubblesOut)
        .staticMethod("createBubblesIn", &Script::createBubblesIn)
        .staticMethod("createBlindsOut", &Script::createBlindsOut)
        .staticMethod("createBlindsIn", &Script::createBlindsIn)
        .staticMethod("createRectangleOut", &Script::createRectangleOut)
        .staticMethod("createRectangleIn", &Script::createRectangleIn)
        .staticMethod("createCircleOut", &Script::createCircleOut)
        .staticMethod("createCircleIn", &Script::createCircleIn);
}

}  // namespace registration

}  // namespace com::quorbel::behavior
