// Joystick and gamepad input, dispatched on the platform::input::Joystick it concerns; "connect"
// and "disconnect" also go to platform::input::Joysticks. Axis values are normalised to -1..1.
#pragma once

#include "platform/events/Event.h"

namespace platform::input {
class Joystick;
}

namespace platform::events {

class JoystickEvent : public Event {
public:
    static constexpr const char* CONNECT = "joystickConnect";
    static constexpr const char* DISCONNECT = "joystickDisconnect";
    static constexpr const char* AXIS_MOVE = "axisMove";
    static constexpr const char* BUTTON_DOWN = "buttonDown";
    static constexpr const char* BUTTON_UP = "buttonUp";
    static constexpr const char* HAT_MOVE = "hatMove";
    static constexpr const char* TRACKBALL_MOVE = "trackballMove";

    // Hat flags; a diagonal sets two of them.
    static constexpr int HAT_CENTERED = 0;
    static constexpr int HAT_UP = 1;
    static constexpr int HAT_RIGHT = 2;
    static constexpr int HAT_DOWN = 4;
    static constexpr int HAT_LEFT = 8;

    explicit JoystickEvent(std::string type, input::Joystick* joystick = nullptr, int device = 0)
        : Event(std::move(type)), joystick(joystick), device(device) {}

    // Non-owning; valid while the event is dispatched.
    input::Joystick* joystick = nullptr;
    // The device id (see Joystick::getId).
    int device = 0;
    // The axis, button, hat or trackball number.
    int index = 0;
    // Axis position, -1..1 (triggers 0..1).
    double value = 0;
    // Trackball motion since the last event.
    double x = 0;
    double y = 0;
    int hat = HAT_CENTERED;

    bool hatUp() const { return (hat & HAT_UP) != 0; }
    bool hatDown() const { return (hat & HAT_DOWN) != 0; }
    bool hatLeft() const { return (hat & HAT_LEFT) != 0; }
    bool hatRight() const { return (hat & HAT_RIGHT) != 0; }
};

}  // namespace platform::events
