// A full engine (constructor, begin, loadScene) on a game model made in the test: scenes put into
// GameModel by hand, the game data's reading and atlas calls replaced by recorders, a stage for
// the engine's handlers and the test clock.
#pragma once

#include "../support/EngineTestSupport.h"
#include "../support/TraceRecorder.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/EngineData.h"
#include "com/quorbel/graphics/transitions/Transition.h"
#include "com/quorbel/models/GameModel.h"
#include "com/quorbel/models/Scene.h"
#include "platform/display/Stage.h"
#include "platform/time/Clock.h"
#include "platform/time/ManualClock.h"
#include "platform/time/Timer.h"

#include <memory>
#include <string>
#include <vector>

namespace enginetest {

// A scene made in the test: there is no file to read, its fields are the test's.
class HandMadeScene : public com::quorbel::models::Scene {
public:
    using Scene::Scene;
    void load() override {}
};

struct EngineGame {
    EngineGame() {
        com::quorbel::models::GameModel::makeEmpty();
        platform::time::Timer::setClock(&clock);
        com::quorbel::Engine::state().stage = &stage;
        auto& data = com::quorbel::EngineData::state();
        data.loadGame = [this] { ++gameLoads; };
        data.loadAtlas = [this](std::int32_t id) { atlasCalls.push_back("Load Atlas: " + std::to_string(id)); };
        data.unloadAtlas = [this](std::int32_t id) { atlasCalls.push_back("Unload Atlas: " + std::to_string(id)); };
        com::quorbel::Config::state().initSceneID = 900;
        addScene(900, 480, 432);
        addScene(901, 100, 40);
    }
    ~EngineGame() {
        engine.reset();
        platform::time::Timer::setClock(nullptr);
    }

    com::quorbel::ScenePtr addScene(std::int32_t id, std::int32_t width, std::int32_t height,
                                    std::vector<std::int32_t> atlases = {}, bool retains = false) {
        auto scene = std::make_shared<HandMadeScene>(id, "Scene " + std::to_string(id));
        scene->sceneWidth = width;
        scene->sceneHeight = height;
        scene->tileWidth = scene->tileHeight = 16;
        scene->atlases = std::move(atlases);
        scene->retainsAtlases = retains;
        com::quorbel::models::GameModel::get().scenes[id] = scene;
        return scene;
    }

    com::quorbel::Engine& start() {
        engine = std::make_shared<com::quorbel::Engine>(root.get());
        return *engine;
    }

    // The frame handler's part of a switch: a finished leave transition hands over to the next
    // scene; then a finished enter transition is dropped.
    void frame() {
        auto& e = *engine;
        if (e.leave && e.leave->isComplete()) {
            e.leave->deactivate();
            e.enterScene();
        } else if (!e.leave && e.enter && e.enter->isComplete()) {
            e.enter->deactivate();
            e.enter->cleanup();
            e.enter = nullptr;
        }
    }

    platform::time::ManualClock clock{1000};
    platform::display::Stage stage{480, 432};
    std::shared_ptr<testsupport::TestRoot> root = std::make_shared<testsupport::TestRoot>();
    std::vector<std::string> atlasCalls;
    int gameLoads = 0;
    std::shared_ptr<com::quorbel::Engine> engine;
};

// A transition the test finishes by hand; it records its calls in a shared log.
class ScriptedTransition : public com::quorbel::graphics::transitions::Transition {
public:
    ScriptedTransition(std::string name, double duration, std::vector<std::string>& log)
        : Transition(duration), name(std::move(name)), log(log) {}
    void start() override {
        active = true;
        log.push_back(name + ".start");
    }
    void cleanup() override { log.push_back(name + ".cleanup"); }
    void finish() { complete = true; }

    std::string name;
    std::vector<std::string>& log;
};

}  // namespace enginetest
