// A bare engine on a stage of its own, a game directory holding the stick images and the mouse as
// the input (touch support forced off unless a test asks for it).
#pragma once

#include "../support/EngineTestSupport.h"
#include "../support/GameDir.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/models/Joystick.h"
#include "platform/assets/PlatformDecoders.h"
#include "platform/display/PngCodec.h"
#include "platform/display/Stage.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TouchEvent.h"
#include "platform/input/InputTranslator.h"
#include "platform/io/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace joystick_test {

using com::quorbel::Engine;
using com::quorbel::models::Joystick;
using com::quorbel::models::JoystickPtr;
using platform::events::MouseEvent;
using platform::events::TouchEvent;

class JoystickFixture : public ::testing::Test {
protected:
    JoystickFixture() {
        platform::input::InputTranslator::forceTouchSupport(false);
        Engine::state().stage = stage.get();
        Engine::state().SCALE = 1;
        // A ring of radius 20 and a knob 20 wide: the travel is 10.
        writeImage("assets/data/outer-joystick.png", 40, 40);
        writeImage("assets/data/inner-joystick.png", 20, 20);
    }
    ~JoystickFixture() override {
        Engine::state().stage = nullptr;
        platform::input::InputTranslator::forceTouchSupport(std::nullopt);
    }

    void writeImage(const std::string& id, int width, int height) const {
        dir.writePng(id, width, height, [](int, int) { return 0xFF808080u; });
    }

    void mouse(const char* type, double x, double y) {
        MouseEvent e(type, x, y);
        stage->dispatchEvent(e);
    }
    void touch(const char* type, std::int64_t id, double x, double y) {
        TouchEvent e(type, id, x, y);
        stage->dispatchEvent(e);
    }

    testsupport::GameDir dir{"orvint-joystick", false};
    std::shared_ptr<platform::display::Stage> stage = std::make_shared<platform::display::Stage>(480, 432);
    testsupport::BareEngine bare;
};

}  // namespace joystick_test
