/*
 * Keeps a list of open devices and routes each SDL event to its device by instance ID. Added and
 * removed events change the list and are announced on this dispatcher, a removal first on the
 * device itself; axis, button, hat and ball events go out on the Joystick alone. SDL reports an
 * open gamepad through both its joystick and its controller events, so raw events are acted on
 * only for devices without a controller handle, and controller events only for devices with one.
 * Without that split each gamepad input would arrive twice.
 */
#include "platform/input/Joysticks.h"

#include "platform/core/Trace.h"
#include "platform/events/JoystickEvent.h"

#include <algorithm>

namespace platform::input {

using events::JoystickEvent;

namespace {

// Gives 0 for a button that is not on the D-pad, which handle() uses to tell hat changes from
// ordinary buttons.
int dpadFlag(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return JoystickEvent::HAT_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return JoystickEvent::HAT_DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return JoystickEvent::HAT_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return JoystickEvent::HAT_RIGHT;
        default: return 0;
    }
}

}  // namespace

Joysticks::Joysticks() {
    // With these event states off, SDL would queue no input events for the devices and they would
    // have to be polled.
    SDL_GameControllerEventState(SDL_ENABLE);
    SDL_JoystickEventState(SDL_ENABLE);
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) open(i);
}

Joysticks::~Joysticks() {
    // Others may still share a Joystick; closing it here releases the SDL handle now and makes its
    // isConnected() false. Its destructor then finds null handles and does nothing.
    for (auto& j : connected) j->close();
}

// The search ends at the first gap: with 0 and 2 connected it returns 1.
int Joysticks::freeId() const {
    for (int id = 0;; ++id) {
        if (!find(id)) return id;
    }
}

Joystick* Joysticks::find(int id) const {
    for (const auto& j : connected) {
        if (j->id == id) return j.get();
    }
    return nullptr;
}

Joystick* Joysticks::byInstance(SDL_JoystickID instance) const {
    for (const auto& j : connected) {
        if (j->instance == instance) return j.get();
    }
    return nullptr;
}

std::shared_ptr<Joystick> Joysticks::open(int deviceIndex) {
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // An invalid index gives a negative ID. SDL also queues added events for devices present at
    // start-up, which the constructor has already opened; the second test keeps those from being
    // listed twice.
    if (instance < 0 || byInstance(instance)) return nullptr;
    // The constructor is private and open to this class as a friend, so std::make_shared could not
    // call it.
    auto j = std::shared_ptr<Joystick>(new Joystick());
    if (SDL_IsGameController(deviceIndex)) {
        j->controller = SDL_GameControllerOpen(deviceIndex);
        if (j->controller) j->joystick = SDL_GameControllerGetJoystick(j->controller);
    }
    // Reached when no mapping is known or the controller could not be opened; the raw joystick is
    // the fallback.
    if (!j->joystick) {
        if (j->controller) {
            SDL_GameControllerClose(j->controller);
            j->controller = nullptr;
        }
        j->joystick = SDL_JoystickOpen(deviceIndex);
    }
    if (!j->joystick) {
        core::log(2, "Cannot open joystick " + std::to_string(deviceIndex) + ": " + SDL_GetError());
        return nullptr;
    }
    j->instance = SDL_JoystickInstanceID(j->joystick);
    // Chosen before the push below: once listed, the new entry's default id of 0 would itself
    // count as taken.
    j->id = freeId();
    const char* name = j->controller ? SDL_GameControllerName(j->controller) : SDL_JoystickName(j->joystick);
    // SDL may return null for the name, and a std::string must not be built from null.
    j->name = name ? name : "Joystick";
    char guid[64] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(j->joystick), guid, sizeof guid);
    j->guid = guid;
    if (j->controller) {
        // These are the sizes of SDL's standard layout, not what the pad physically has, so some
        // numbers may never send an event.
        j->numAxes = SDL_CONTROLLER_AXIS_MAX;
        j->numButtons = SDL_CONTROLLER_BUTTON_MAX;
        j->numHats = 1;
        j->numBalls = 0;
    } else {
        // SDL's counts are negative on failure; such a device is listed with 0.
        j->numAxes = std::max(0, SDL_JoystickNumAxes(j->joystick));
        j->numButtons = std::max(0, SDL_JoystickNumButtons(j->joystick));
        j->numHats = std::max(0, SDL_JoystickNumHats(j->joystick));
        j->numBalls = std::max(0, SDL_JoystickNumBalls(j->joystick));
    }
    connected.push_back(j);
    return j;
}

int Joysticks::loadMappings(const std::string& path) {
    const int added = SDL_GameControllerAddMappingsFromFile(path.c_str());
    if (added < 0) return -1;
    // A raw joystick that just got a mapping: reopen it as a gamepad under the same number.
    for (auto& j : connected) {
        if (j->controller || !j->joystick) continue;
        // Opening needs a device index, which shifts as devices come and go, so the current one is
        // looked up by instance ID.
        const int count = SDL_NumJoysticks();
        for (int i = 0; i < count; ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) != j->instance || !SDL_IsGameController(i)) continue;
            SDL_GameController* pad = SDL_GameControllerOpen(i);
            if (!pad) break;
            // The pad is opened first: if that fails the raw handle stays in use, and SDL's
            // reference count keeps the device open across the swap. The instance ID and number
            // stay the same, and no connect event is sent.
            SDL_JoystickClose(j->joystick);
            j->controller = pad;
            j->joystick = SDL_GameControllerGetJoystick(pad);
            const char* name = SDL_GameControllerName(pad);
            if (name) j->name = name;
            j->numAxes = SDL_CONTROLLER_AXIS_MAX;
            j->numButtons = SDL_CONTROLLER_BUTTON_MAX;
            j->numHats = 1;
            j->numBalls = 0;
            break;
        }
    }
    return added;
}

void Joysticks::disconnect(SDL_JoystickID instance) {
    auto it = std::find_if(connected.begin(), connected.end(),
                           [&](const std::shared_ptr<Joystick>& j) { return j->instance == instance; });
    // A removal for a device that was never opened, or is already gone, is ignored.
    if (it == connected.end()) return;
    // Keep it alive through both dispatches; listeners may drop their references.
    std::shared_ptr<Joystick> j = *it;
    // Erased and closed before the dispatches, so listeners see a list without the device, its
    // number free and isConnected() false.
    connected.erase(it);
    j->close();
    JoystickEvent onDevice(JoystickEvent::DISCONNECT, j.get(), j->id);
    j->dispatchEvent(onDevice);
    JoystickEvent onAll(JoystickEvent::DISCONNECT, j.get(), j->id);
    dispatchEvent(onAll);
}

void Joysticks::axis(Joystick& j, int index, double value) {
    JoystickEvent event(JoystickEvent::AXIS_MOVE, &j, j.id);
    event.index = index;
    event.value = value;
    j.dispatchEvent(event);
}

void Joysticks::button(Joystick& j, int index, bool down) {
    JoystickEvent event(down ? JoystickEvent::BUTTON_DOWN : JoystickEvent::BUTTON_UP, &j, j.id);
    event.index = index;
    event.value = down ? 1 : 0;
    j.dispatchEvent(event);
}

void Joysticks::hat(Joystick& j, int index, int flags) {
    JoystickEvent event(JoystickEvent::HAT_MOVE, &j, j.id);
    event.index = index;
    event.hat = flags;
    j.dispatchEvent(event);
}

// A known event type returns true even when no open device matches it.
bool Joysticks::handle(const SDL_Event& e) {
    switch (e.type) {
        // Here which is a device index; in the other events read below it is an instance ID.
        case SDL_JOYDEVICEADDED: {
            // Gamepads announce themselves twice (as joystick and as controller): this one decides.
            auto j = open(e.jdevice.which);
            if (j) {
                JoystickEvent event(JoystickEvent::CONNECT, j.get(), j->id);
                dispatchEvent(event);
            }
            return true;
        }
        case SDL_JOYDEVICEREMOVED:
            disconnect(e.jdevice.which);
            return true;
        // Gamepads also raise the joystick events above, so acting on added or removed here would
        // handle a device twice.
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEREMAPPED:
            return true;
        case SDL_JOYAXISMOTION: {
            Joystick* j = byInstance(e.jaxis.which);
            if (j && !j->controller) axis(*j, e.jaxis.axis, Joystick::normaliseAxis(e.jaxis.value));
            return true;
        }
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP: {
            Joystick* j = byInstance(e.jbutton.which);
            if (j && !j->controller) button(*j, e.jbutton.button, e.type == SDL_JOYBUTTONDOWN);
            return true;
        }
        case SDL_JOYHATMOTION: {
            Joystick* j = byInstance(e.jhat.which);
            // SDL's hat flags are ours.
            if (j && !j->controller) hat(*j, e.jhat.hat, e.jhat.value);
            return true;
        }
        case SDL_JOYBALLMOTION: {
            Joystick* j = byInstance(e.jball.which);
            if (j && !j->controller) {
                JoystickEvent event(JoystickEvent::TRACKBALL_MOVE, j, j->id);
                event.index = e.jball.ball;
                event.x = e.jball.xrel;
                event.y = e.jball.yrel;
                j->dispatchEvent(event);
            }
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Joystick* j = byInstance(e.caxis.which);
            if (j && j->controller) {
                // SDL reports triggers from 0 to 32767 and sticks over the full signed range, so a
                // half-pulled trigger gives about 0.5.
                const bool trigger = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
                                     e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
                axis(*j, e.caxis.axis,
                     trigger ? Joystick::normaliseTrigger(e.caxis.value) : Joystick::normaliseAxis(e.caxis.value));
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Joystick* j = byInstance(e.cbutton.which);
            if (!j || !j->controller) return true;
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (const int flag = dpadFlag(e.cbutton.button)) {
                // The D-pad arrives as four separate buttons and is merged into one set of flags.
                // With up held, pressing right gives up and right together; releasing up then
                // leaves right.
                const int flags = down ? (j->dpad | flag) : (j->dpad & ~flag);
                // Only a real change is sent, so a repeated press or a release without a press
                // stays silent.
                if (flags != j->dpad) {
                    j->dpad = flags;
                    hat(*j, 0, flags);
                }
            } else {
                button(*j, e.cbutton.button, down);
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace platform::input
