/*
 * Normalises raw axis and trigger readings and releases the SDL handle.
 */
#include "platform/input/Joystick.h"

namespace platform::input {

double Joystick::normaliseAxis(Sint16 raw) {
    // -32768 / 32767 would fall just below -1.
    if (raw <= -32767) return -1.0;
    return static_cast<double>(raw) / 32767.0;
}

double Joystick::normaliseTrigger(Sint16 raw) {
    if (raw <= 0) return 0.0;
    return static_cast<double>(raw) / 32767.0;
}

void Joystick::close() {
    // The controller owns its joystick handle, so only one of the two is closed.
    if (controller) {
        SDL_GameControllerClose(controller);
    } else if (joystick) {
        SDL_JoystickClose(joystick);
    }
    controller = nullptr;
    joystick = nullptr;
}

Joystick::~Joystick() { close(); }

}  // namespace platform::input
