// One named control ("up", "action1"): the key codes bound to it and its state in the current
// logic step. Input owns the controls; scripts ask Input about them by name.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace com::quorbel {

class Control {
public:
    explicit Control(std::string name) : name(std::move(name)) {}

    std::string name;
    std::vector<int> keys;
    bool pressed = false;
    bool released = false;
    bool down = false;
    double pressure = 0;
};

using ControlPtr = std::shared_ptr<Control>;

}  // namespace com::quorbel
