// A bare engine under load for the engine-step benchmark and the allocation test: 8 actor layers
// (the bare engine's own and 7 more), `listeners` update listeners that each add their step's
// elapsed time to a sum, and `tweens` tweens too long to finish. frame() is one logic step plus
// the drawing pass, as the frame loop runs them.
#pragma once

#include "EngineTestSupport.h"

#include "com/quorbel/Input.h"
#include "com/quorbel/utils/motion/TweenFloat.h"
#include "com/quorbel/utils/motion/TweenManager.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

struct EngineStepScene {
    static constexpr int LAYERS = 8;

    EngineStepScene(int listeners, int tweens) {
        using namespace com::quorbel;
        Engine& e = *bare.engine;
        for (int id = 1; id < LAYERS; ++id) {
            auto layer = std::make_shared<models::scene::Layer>(
                id, "layer " + std::to_string(id), id, 1.0, 1.0, 1.0, platform::display::BlendMode::NORMAL,
                std::make_shared<models::scene::TileLayer>(id, e.scene.get(), 30, 27));
            e.layers->set(id, layer);
            e.interactiveLayers->push(layer);
            e.master->addChild(layer);
        }
        for (int n = 0; n < listeners; ++n) {
            e.whenUpdatedListeners.push(platform::core::Dynamic::function([this](platform::core::DynamicArray& args) {
                sum += args[0].getFloat();
                return platform::core::Dynamic();
            }));
        }
        for (int n = 0; n < tweens; ++n) {
            auto t = std::make_shared<utils::motion::TweenFloat>();
            t->tween(0, 1, nullptr, 1000000000);
            held.push_back(t);
        }
    }

    // The tween manager is game-wide: the scene's tweens leave it with the scene.
    ~EngineStepScene() {
        for (const auto& t : held) com::quorbel::utils::motion::TweenManager::cancel(t);
    }
    EngineStepScene(const EngineStepScene&) = delete;
    EngineStepScene& operator=(const EngineStepScene&) = delete;

    void frame() {
        bare.engine->update(10);
        com::quorbel::Input::update();
        bare.engine->draw();
    }

    BareEngine bare;
    std::vector<com::quorbel::utils::motion::TweenFloatPtr> held;
    double sum = 0;
};

}  // namespace testsupport
