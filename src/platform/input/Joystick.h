// One connected joystick or gamepad. Joysticks opens it and dispatches its axis, button, hat and
// trackball events on it (JoystickEvent); listeners hold their own Listener handles to remove.
#pragma once

#include "platform/events/EventDispatcher.h"

#include <SDL.h>

#include <string>

namespace platform::input {

class Joystick : public events::EventDispatcher {
public:
    // SDL's range of a stick axis, normalised to -1..1 (both ends reach exactly -1 and 1).
    static double normaliseAxis(Sint16 raw);
    // A gamepad trigger rests at 0 and reaches 1.
    static double normaliseTrigger(Sint16 raw);

    // The device number: the lowest free number when the device connected (0 for the first),
    // so a pad plugged in again gets its number back and saved bindings still name it.
    int getId() const { return id; }
    const std::string& getName() const { return name; }
    const std::string& getGUID() const { return guid; }
    int getNumAxes() const { return numAxes; }
    int getNumButtons() const { return numButtons; }
    int getNumHats() const { return numHats; }
    int getNumBalls() const { return numBalls; }
    // Opened through SDL's GameController API (a mapping is known): standard axis and button
    // numbers, the D-pad reported as hat 0.
    bool isGameController() const { return controller != nullptr; }
    bool isConnected() const { return joystick != nullptr; }
    SDL_JoystickID getInstanceID() const { return instance; }

    ~Joystick() override;

private:
    friend class Joysticks;
    Joystick() = default;
    void close();

    int id = 0;
    std::string name;
    std::string guid;
    int numAxes = 0;
    int numButtons = 0;
    int numHats = 0;
    int numBalls = 0;
    SDL_JoystickID instance = -1;
    SDL_Joystick* joystick = nullptr;
    SDL_GameController* controller = nullptr;
    // The controller's D-pad as hat flags.
    int dpad = 0;
};

}  // namespace platform::input
