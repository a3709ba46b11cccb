// Follows connected joysticks and gamepads: opens each (SDL's GameController API where a mapping
// is known, the raw joystick otherwise), numbers them, and turns SDL's joystick events into
// JoystickEvents on the Joystick. "joystickConnect"/"joystickDisconnect" go to this dispatcher.
// Application owns one and feeds it every SDL event.
#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/input/Joystick.h"

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace platform::input {

class Joysticks : public events::EventDispatcher {
public:
    // Opens every device already connected (no connect events: they precede any listener;
    // getConnected() enumerates them). SDL's joystick and game-controller subsystems must be up.
    Joysticks();
    ~Joysticks() override;

    // Adds gamepad mappings from a file in SDL's mapping-database format (gamecontrollerdb.txt),
    // beyond the database built into SDL. Returns how many were added; -1 when the file cannot
    // be read. Devices already open as raw joysticks are reopened as gamepads when now known.
    int loadMappings(const std::string& path);

    // The devices connected now, in order of connection.
    const std::vector<std::shared_ptr<Joystick>>& getConnected() const { return connected; }
    Joystick* find(int id) const;

    // Handles one SDL event; false when it is not a joystick or gamepad event.
    bool handle(const SDL_Event& event);

private:
    std::shared_ptr<Joystick> open(int deviceIndex);
    void disconnect(SDL_JoystickID instance);
    Joystick* byInstance(SDL_JoystickID instance) const;
    int freeId() const;
    void axis(Joystick& joystick, int index, double value);
    void button(Joystick& joystick, int index, bool down);
    void hat(Joystick& joystick, int index, int flags);

    std::vector<std::shared_ptr<Joystick>> connected;
};

}  // namespace platform::input
