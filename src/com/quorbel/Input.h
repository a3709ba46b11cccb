// The engine's input hub: the table of named controls built from the configuration's "keys"
// (before the window opens, again on a live "keys" change and after a game reload), bound to key
// codes and joystick inputs, and the queries on it; the stage's key, mouse, wheel and touch events,
// swipes and joystick events, turned into the one-step states the logic step reads and into calls
// of the engine's listener lists. Static state only. Main thread.
//
// A control goes down and up only through controlPressed / controlReleased; a key-up or a
// joystick release recomputes the control from all its bindings (controlStateUpdated), so a
// control held by two inputs is released when the last of them lets go.
#pragma once

#include "com/quorbel/Control.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"
#include "platform/events/EventDispatcher.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/TouchEvent.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::events {
class GestureEvent;
class MouseEvent;
}  // namespace platform::events

namespace platform::input {
class Joystick;
class Joysticks;
class SwipeRecognizer;
}  // namespace platform::input

namespace com::quorbel {

class Input {
public:
    // Key codes above this (the platform's 7001 + scancode for keys it has no code for) and
    // below 0 are ignored by the keyboard road.
    static constexpr int MAX_KEY_CODE = 7000;
    static constexpr double DEFAULT_JOY_SENSITIVITY = 0.12;

    // ---- Control table ----
    // For every entry of Config.keys: the control of that name (kept when it exists, made
    // otherwise) bound to the codes of its key names. Codes the previous load bound are unbound
    // first, and every control whose bindings changed is recomputed, so a live change neither
    // leaves a dropped key pressing a control nor a control held by a removed key. Once the
    // engine has begun, 16 and 17 go back to the internal controls as at its start.
    static void loadInputConfig();
    // Makes the control, or clears every binding of an existing one (releasing it), then maps
    // each code.
    static void define(const std::string& name, const std::vector<int>& codes);
    // Binds a code to a defined control, taking it from its previous control; both are
    // recomputed. An undefined name is traced and changes nothing.
    static void mapKey(int code, const std::string& name);
    static void unmapKey(int code);
    // Every key and joystick binding off the control; released when it was down.
    static void unmapControl(const std::string& name);
    // Every key binding off the control, which is then recomputed.
    static void unmapKeyboardFromControl(const std::string& name);

    // The control's key list itself; null when no such control is defined.
    static const std::vector<int>* getKeys(const std::string& name);
    static ControlPtr getControl(const std::string& name);
    // The control bound to a key code, or to a joystick identifier; null when unbound.
    static ControlPtr controlOfKey(int code);
    static ControlPtr controlOfJoystickInput(const std::string& id);

    // ---- Queries (false or 0 for an undefined name) ----
    static bool check(const std::string& name);
    static bool pressed(const std::string& name);
    static bool released(const std::string& name);
    static double getButtonPressure(const std::string& name);

    // ---- Pressing and releasing ----
    static void simulateKeyPress(const std::string& name);
    static void simulateKeyRelease(const std::string& name);
    static void controlPressed(const ControlPtr& control, double pressure);
    static void controlReleased(const ControlPtr& control);
    // The control's pressure from its held keys and joystick inputs; pressed or released to match.
    static void controlStateUpdated(const ControlPtr& control);

    // ---- Platform events ----
    static void onKeyDown(const platform::events::KeyboardEvent& event);
    static void onKeyUp(const platform::events::KeyboardEvent& event);
    static void onMouseDown();
    static void onMouseUp();
    static void onRightMouseDown();
    static void onRightMouseUp();
    static void onMiddleMouseDown();
    static void onMiddleMouseUp();
    static void onMouseWheel(int delta);
    static void onTouchBegin(const platform::events::TouchEvent& event);
    static void onTouchMove(const platform::events::TouchEvent& event);
    static void onTouchEnd(const platform::events::TouchEvent& event);
    // From the swipe's velocity: mostly vertical (ties included) up or down, else left or right.
    static void onSwipe(double velocityX, double velocityY);

    // ---- Joysticks (device ids as platform::input::Joystick::getId) ----
    // Fresh state for the device (held inputs of an earlier connection under the id released
    // first) and a subscription to its events.
    static void onJoystickConnected(platform::input::Joystick& joystick);
    // Every held input of the device let go (released through joyRelease), then traced.
    static void onJoystickDisconnected(int device, const std::string& name);
    static void onJoyAxisMove(int device, int axis, double value);
    // `position`: the platform's hat flags (JoystickEvent::HAT_*).
    static void onJoyHatMove(int device, int hat, int position);
    static void onJoyButtonDown(int device, int button);
    static void onJoyButtonUp(int device, int button);
    static void onJoyBallMove(int device, int ball, double x, double y);
    static void joyPress(const std::string& id, double pressure);
    static void joyRelease(const std::string& id);
    static void mapJoystickButton(const std::string& id, const std::string& name);
    static void unmapJoystickButton(const std::string& id);
    static void unmapJoystickFromControl(const std::string& name);
    static void setJoySensitivity(double value);
    // The bindings and the threshold in the store "_jc-" + name.
    static void saveJoystickConfig(const std::string& name);
    // Clears, then binds what the store holds: entries naming an undefined control or not text
    // are skipped and traced; a threshold that is absent or not in [0, 1) reads 0.12. Every
    // control is recomputed afterwards.
    static void loadJoystickConfig(const std::string& name);
    static void clearJoystickConfig();
    static void enableJoystick() {}

    // Ends a logic step for input: swipe flags, accelerometer, mouse position, then the one-step
    // flags of the controls, the mouse buttons and the wheel.
    static void update();
    // The pointer's last stage position in the root's pixels, into mouseX and mouseY: by update()
    // and as a button goes down.
    static void samplePointer();
    // Attaches the platform listeners once (nothing while there is no stage yet).
    static void enable();
    // Detaches everything enable() attached, then every static back to its start value.
    static void resetStatics();

    // A key event as the any-key listeners receive it (a copy: listeners may keep it).
    class KeyEvent : public platform::core::Object {
    public:
        explicit KeyEvent(const platform::events::KeyboardEvent& event) : event(event) {}
        platform::events::KeyboardEvent event;
    };
    // A touch event as the multi-touch listeners and multiTouchPoints hold it.
    class TouchPoint : public platform::core::Object {
    public:
        explicit TouchPoint(const platform::events::TouchEvent& event) : event(event) {}
        platform::events::TouchEvent event;
    };

    struct Subscription {
        std::weak_ptr<platform::core::Object> on;
        std::vector<std::pair<const char*, platform::events::Listener>> listeners;
    };

    struct State {
        std::map<std::string, ControlPtr> controlMap;
        std::map<int, ControlPtr> keyControlMap;
        std::map<std::string, ControlPtr> joyControlMap;
        std::vector<bool> key;
        std::vector<ControlPtr> controlsToReset;
        bool enabled = false;
        // The codes the last configuration load bound, each with its control.
        std::vector<std::pair<int, ControlPtr>> loadedKeys;

        // The mouse in the root's pixels (scene pixels times Engine's SCALE), sampled by update() and
        // by a button press (samplePointer).
        double mouseX = 0;
        double mouseY = 0;
        bool mouseDown = false;
        bool mousePressed = false;
        bool mouseReleased = false;
        bool rightMouseDown = false;
        bool rightMousePressed = false;
        bool rightMouseReleased = false;
        bool middleMouseDown = false;
        bool middleMousePressed = false;
        bool middleMouseReleased = false;
        bool mouseWheel = false;
        int mouseWheelDelta = 0;
        // Touch point id as decimal text -> its last TouchPoint; null without touch support.
        platform::core::Dynamic multiTouchPoints;
        int numTouches = 0;
        bool swipedLeft = false;
        bool swipedRight = false;
        bool swipedUp = false;
        bool swipedDown = false;
        // The last swipe since update(): -1 none, 0 left, 1 right, 2 up, 3 down.
        int swipeDirection = -1;
        double accelX = 0;
        double accelY = 0;
        double accelZ = 0;
        // The pointer's last stage position, from the stage's mouse events.
        double stageMouseX = 0;
        double stageMouseY = 0;

        double joySensitivity = DEFAULT_JOY_SENSITIVITY;
        std::map<int, std::vector<int>> joyAxisState;
        std::map<int, std::vector<double>> joyAxisPressure;
        std::map<int, std::array<int, 2>> joyHatState;
        std::map<int, std::vector<bool>> joyButtonState;

        // What enable() attached, to take off again while its owner still lives.
        Subscription stage;
        bool touchAttached = false;
        platform::input::Joysticks* joysticks = nullptr;  // non-owning: the application's
        platform::events::Listener joystickConnect;
        std::vector<Subscription> joystickEvents;
        // Swipes are recognised from the stage's drags and reported to a dispatcher of ours.
        std::shared_ptr<platform::events::EventDispatcher> swipeTarget;
        platform::events::Listener swipeListener;
        std::unique_ptr<platform::input::SwipeRecognizer> swipe;

        State();
        ~State();
        State(State&&) noexcept;
        State& operator=(State&&) noexcept;
    };
    static State& state();
};

}  // namespace com::quorbel
