// A bare engine on the 480 x 432 screen at scale 1 for the slide and pixelize tests, with solid
// scenes to put into its master layer and the transition layer read back as pixels.
#pragma once

#include "../support/EngineTestSupport.h"

#include "com/quorbel/graphics/transitions/Transition.h"
#include "com/quorbel/utils/motion/TweenManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace transitionstest {

struct SlideScreen : testsupport::BareEngine {
    explicit SlideScreen(int width = 480, int height = 432, double scale = 1.0) {
        auto& s = com::quorbel::Engine::state();
        s.SCALE = scale;
        s.screenWidth = width;
        s.screenHeight = height;
    }

    // Replaces what the master layer shows with one solid rectangle of the given colour.
    platform::display::ShapePtr showScene(std::uint32_t rgb, double w = 480, double h = 432) {
        if (scene) engine->master->removeChild(scene);
        scene = std::make_shared<platform::display::Shape>();
        scene->getGraphics()->beginFill(rgb);
        scene->getGraphics()->drawRect(0, 0, w, h);
        scene->getGraphics()->endFill();
        engine->master->addChild(scene);
        return scene;
    }

    // The transition layer in a transparent bitmap of the screen's size.
    std::shared_ptr<platform::display::BitmapData> layerPixels(int w = 480, int h = 432) {
        auto bd = std::make_shared<platform::display::BitmapData>(w, h, true, 0);
        bd->draw(*engine->transitionLayer);
        return bd;
    }

    platform::display::ShapePtr scene;
};

// One logic step as the engine runs it: tweens first, the transition's update near the end.
inline void step(com::quorbel::graphics::transitions::Transition& t, int count = 1) {
    for (int i = 0; i < count; ++i) {
        com::quorbel::utils::motion::TweenManager::update(10);
        t.update(10.0);
    }
}

// A transition made by name, run as a script drives it through the registered operations: reset
// and start (one object in the transition layer), five 10 ms steps, draws and an update with null
// and with no argument, then cleanup (the layer empty again). The run must be complete by then, so
// give it a duration of 0.05 s or less.
inline void driveByName(testsupport::BareEngine& screen, const platform::core::Dynamic& t) {
    using platform::core::Dynamic;
    using platform::core::DynamicArray;
    DynamicArray none;
    DynamicArray nullArg{Dynamic()};
    DynamicArray ten{Dynamic(10.0)};
    callMember(t, "reset", none);
    callMember(t, "start", none);
    EXPECT_EQ(screen.engine->transitionLayer->getNumChildren(), 1);
    for (int i = 0; i < 5; ++i) {
        com::quorbel::utils::motion::TweenManager::update(10);
        callMember(t, "update", ten);
    }
    callMember(t, "draw", nullArg);
    callMember(t, "draw", none);
    callMember(t, "update", none);
    EXPECT_TRUE(callMember(t, "isComplete", none).getBool());
    callMember(t, "cleanup", none);
    EXPECT_EQ(screen.engine->transitionLayer->getNumChildren(), 0);
}

}  // namespace transitionstest
