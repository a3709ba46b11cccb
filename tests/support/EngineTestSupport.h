// A root display object for engine tests and a bare engine on it with a hand-made scene: no game
// data, no stage, no window. Suites that drive the engine's lifecycle on real game data build a
// test game instead (tests/data/content/<name>/).
#pragma once

#include "com/quorbel/Engine.h"
#include "com/quorbel/EngineRoot.h"
#include "com/quorbel/models/Scene.h"
#include "com/quorbel/models/scene/Layer.h"
#include "com/quorbel/utils/KeyedTable.h"
#include "com/quorbel/utils/ObjectList.h"

#include <functional>
#include <memory>
#include <optional>

namespace testsupport {

// Records the screen set-ups the engine asks for; the logical size and the scale it leaves, the
// first scene and whether the run is headless are the test's to set.
class TestRoot : public com::quorbel::EngineRoot {
public:
    void initScreen(bool fullScreen) override {
        ++initScreenCalls;
        lastFullScreen = fullScreen;
        if (onInitScreen) onInitScreen(fullScreen);
    }
    double getLogicalWidth() const override { return logicalWidth; }
    double getLogicalHeight() const override { return logicalHeight; }
    platform::display::ShapePtr getMaskLayer() const override { return mask; }
    platform::app::Window* getWindow() const override { return window; }
    int firstScene() const override { return scene ? *scene : EngineRoot::firstScene(); }
    bool firstSceneAsked() const override { return sceneAsked; }
    bool isHeadless() const override { return headless; }

    double logicalWidth = 480;
    double logicalHeight = 432;
    platform::display::ShapePtr mask = std::make_shared<platform::display::Shape>();
    platform::app::Window* window = nullptr;
    // The first scene; none: the configured one.
    std::optional<int> scene;
    // Whether a person asked for `scene` (as --scene does).
    bool sceneAsked = false;
    bool headless = false;
    int initScreenCalls = 0;
    bool lastFullScreen = false;
    std::function<void(bool)> onInitScreen;
};

// A bare engine (Engine::Bare) whose scene is made in the test: fresh per-scene tables, a scene of
// the given size and one actor layer "default" (ID 0) in `layers`, `interactiveLayers`, as
// `topLayer`, `bottomLayer` and `middleLayer` and as the only child of `master`.
struct BareEngine {
    explicit BareEngine(int sceneWidth = 480, int sceneHeight = 432) {
        root = std::make_shared<TestRoot>();
        engine = std::make_shared<com::quorbel::Engine>(root.get(), com::quorbel::Engine::Bare{});
        engine->makeSceneTables();
        auto scene = std::make_shared<com::quorbel::models::Scene>(900, "Test");
        scene->sceneWidth = sceneWidth;
        scene->sceneHeight = sceneHeight;
        scene->tileWidth = 16;
        scene->tileHeight = 16;
        engine->scene = scene;
        auto layer = std::make_shared<com::quorbel::models::scene::Layer>(
            0, "default", 0, 1.0, 1.0, 1.0, platform::display::BlendMode::NORMAL,
            std::make_shared<com::quorbel::models::scene::TileLayer>(0, scene.get(), sceneWidth / 16,
                                                                      sceneHeight / 16));
        engine->layers = std::make_shared<com::quorbel::utils::IntTable<com::quorbel::RegularLayerPtr>>();
        engine->layers->set(0, layer);
        scene->layers = engine->layers;
        engine->layersByName = std::make_shared<com::quorbel::utils::StringTable<com::quorbel::RegularLayerPtr>>();
        engine->layersByName->set("default", layer);
        engine->layersToDraw = std::make_shared<com::quorbel::utils::IntTable<com::quorbel::RegularLayerPtr>>();
        engine->layersToDraw->set(0, layer);
        engine->interactiveLayers = std::make_shared<com::quorbel::utils::ObjectList<com::quorbel::LayerPtr>>();
        engine->interactiveLayers->push(layer);
        engine->backgroundLayers =
            std::make_shared<com::quorbel::utils::ObjectList<com::quorbel::BackgroundLayerPtr>>();
        engine->topLayer = engine->bottomLayer = engine->middleLayer = layer;
        engine->master->addChild(layer);
        engine->actorsPerLayer->set(0, layer->actorContainer);
        engine->sceneInitialized = true;
    }
    ~BareEngine() {
        engine.reset();
        root.reset();
    }
    std::shared_ptr<TestRoot> root;
    std::shared_ptr<com::quorbel::Engine> engine;
};

}  // namespace testsupport
