// One named control ("up", "action1"): the key codes and joystick inputs bound to it and its
// state in the current logic step. Input owns the controls; scripts ask Input about them by name.
#pragma once

#include "com/quorbel/JoystickButton.h"
#include "platform/core/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace com::quorbel {

class Control : public platform::core::Object {
public:
    explicit Control(std::string name) : name(std::move(name)) {}

    std::string name;
    std::vector<int> keys;
    std::vector<JoystickButtonPtr> buttons;
    // One-step flags: set by a press or release, cleared by the next Input::update.
    bool pressed = false;
    bool released = false;
    bool down = false;
    // 1 for a key, hat or button; the axis's absolute value for an axis; 0 when up.
    double pressure = 0;
};

using ControlPtr = std::shared_ptr<Control>;

}  // namespace com::quorbel
