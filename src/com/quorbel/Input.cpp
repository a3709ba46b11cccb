// Sections: the control table · queries · pressing and releasing · keyboard · mouse, wheel, touch
// and swipe · joysticks · saved joystick maps · update, enable, reset · registration by name.
#include "com/quorbel/Input.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/Key.h"
#include "com/quorbel/utils/Utils.h"
#include "platform/app/Application.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/events/GestureEvent.h"
#include "platform/events/JoystickEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/input/Accelerometer.h"
#include "platform/input/InputTranslator.h"
#include "platform/input/Joystick.h"
#include "platform/input/Joysticks.h"
#include "platform/input/SwipeRecognizer.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace com::quorbel {

using platform::core::Dynamic;
using platform::events::Event;
using platform::events::JoystickEvent;
using platform::events::KeyboardEvent;
using platform::events::MouseEvent;
using platform::events::TouchEvent;

namespace {

constexpr const char* INPUT_CLASS = "Input";

// Devices have a few dozen inputs; a larger index (a script's stray number) would grow the state
// lists without bound.
constexpr int MAX_JOY_INDEX = 1023;

// True for 0 to 1023, while -1 and 1024 are traced and dropped. Handlers call it before they
// convert the index to an unsigned size and grow a list to index + 1.
bool joyIndexOk(const char* operation, int index) {
    if (index >= 0 && index <= MAX_JOY_INDEX) return true;
    TRACE_CLASS(INPUT_CLASS, std::string(operation) + ": index " + std::to_string(index) + " is outside 0.." +
                                 std::to_string(MAX_JOY_INDEX) + "; the event is ignored");
    return false;
}

Input::State& st() { return Input::state(); }

// Null for an unbound key. Using operator[] here would insert an empty entry and make the key look
// bound.
template <class M>
ControlPtr lookup(const M& map, const typename M::key_type& key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

// Takes off one occurrence only, and does nothing when there is none. A value listed twice needs
// two calls, which loadInputConfig relies on.
template <class T>
void removeFirst(std::vector<T>& list, const T& value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

// Key codes and joystick inputs bind to controls alike: each kind has its own list in a control
// and its own map from input to control, and the operations below serve both.
struct KeyBinding {
    using Id = int;
    using Item = int;
    static std::map<int, ControlPtr>& map() { return st().keyControlMap; }
    static std::vector<int>& list(Control& control) { return control.keys; }
    // A key code is its own list entry, so this is the identity; the joystick kind has to turn its
    // text into an object here.
    static int item(int code) { return code; }
    // The map's key for an entry of the list; null for an entry that has none.
    static const int* id(const int& code) { return &code; }
};

struct JoystickBinding {
    using Id = std::string;
    using Item = JoystickButtonPtr;
    static std::map<std::string, ControlPtr>& map() { return st().joyControlMap; }
    static std::vector<JoystickButtonPtr>& list(Control& control) { return control.buttons; }
    // One object per identifier, so the control's list finds it by identity.
    static JoystickButtonPtr item(const std::string& id) { return JoystickButton::fromID(id); }
    // A null button has no map key. unbindAll then just drops it from the list.
    static const std::string* id(const JoystickButtonPtr& button) { return button ? &button->id : nullptr; }
};

// Takes `item` off the control `id` is bound to, which is then recomputed; the map is left.
template <class Kind>
void takeFromPrevious(const typename Kind::Id& id, const typename Kind::Item& item) {
    // The control is recomputed at once: if this input alone held it, it is released now; if
    // another binding holds it, it stays down. The map still names the old control afterwards, so
    // the caller must overwrite or erase the entry.
    if (ControlPtr previous = lookup(Kind::map(), id)) {
        removeFirst(Kind::list(*previous), item);
        Input::controlStateUpdated(previous);
    }
}

// Binds `id` to `control` (recomputed), taking it from its previous control.
template <class Kind>
void bindInput(const typename Kind::Id& id, const ControlPtr& control) {
    // Taking the input off its previous control first means that binding it again to the same
    // control moves the entry and does not double it. A held input acts straight away: moving held
    // key 65 from one control to another releases the first and then presses the second.
    const typename Kind::Item item = Kind::item(id);
    takeFromPrevious<Kind>(id, item);
    Kind::list(*control).push_back(item);
    Input::controlStateUpdated(control);
    Kind::map()[id] = control;
}

template <class Kind>
void unbindInput(const typename Kind::Id& id) {
    takeFromPrevious<Kind>(id, Kind::item(id));
    Kind::map().erase(id);
}

// Every binding of the kind off `control`; the caller recomputes or releases it.
template <class Kind>
void unbindAll(Control& control) {
    // The id points into the last list entry, so the map entry is erased before that entry is
    // popped.
    auto& list = Kind::list(control);
    while (!list.empty()) {
        if (const auto* id = Kind::id(list.back())) Kind::map().erase(*id);
        list.pop_back();
    }
}

// Every binding of the kind off the named control, which is then recomputed; nothing for an
// undefined name.
template <class Kind>
void unbindAllFrom(const std::string& name) {
    const ControlPtr control = Input::getControl(name);
    if (!control) return;
    unbindAll<Kind>(*control);
    Input::controlStateUpdated(control);
}

// The list grows only as far as the highest code pressed so far, so a code past its end is a key
// that has not been down.
bool keyHeld(int code) {
    const auto& key = st().key;
    return code >= 0 && static_cast<std::size_t>(code) < key.size() && key[static_cast<std::size_t>(code)];
}

// A copy is walked: a listener may change the engine's list.
void callList(const Dynamic& list) {
    if (list.size() == 0) return;
    const Dynamic held = list;
    Engine::invokeListeners(held);
}

void callList(const Dynamic& list, const Dynamic& a) {
    if (list.size() == 0) return;
    const Dynamic held = list;
    Engine::invokeListeners2(held, a);
}

// The control's own key-state listeners, called at once when the step has already polled them.
void callKeyState(const Control& control, bool pressed, bool released) {
    // Before the poll this returns without calling anything, because the poll itself reports the
    // flags; calling here too would tell the listeners twice.
    Engine* engine = Engine::get();
    if (!engine || !engine->keyPollOccurred) return;
    const auto map = engine->whenKeyPressedListeners.getMap();
    if (!map) return;
    // Listeners are filed under the control's name. The list is copied because a listener may
    // change the table it came from.
    if (const Dynamic* list = map->find(control.name)) {
        const Dynamic held = *list;
        Engine::invokeListeners3(held, pressed, released);
    }
}

std::string deviceText(int device) { return std::to_string(device); }

// Device 0, button 3 gives "0, 3". These texts are keys of joyControlMap and are written to saved
// maps, so a change of format would orphan the bindings players have stored.
std::string buttonID(int device, int button) { return deviceText(device) + ", " + std::to_string(button); }

// Device 0, axis 1 gives "0, +axis 1" or "0, -axis 1". A side of 0 would read as minus, so callers
// test for it first.
std::string axisID(int device, int axis, int side) {
    return deviceText(device) + (side > 0 ? ", +axis " : ", -axis ") + std::to_string(axis);
}

// Hat axis 0 is horizontal (-1 left, +1 right), 1 vertical (-1 up, +1 down).
std::string hatID(int device, int hatAxis, int direction) {
    // Device 0 pushed left gives "0, left hat"; device 1 pushed down gives "1, down hat".
    // Direction 0 would read as left or up, so callers skip a centred hat.
    static const char* const words[2][2] = {{", left hat", ", right hat"}, {", up hat", ", down hat"}};
    return deviceText(device) + words[hatAxis][direction > 0 ? 1 : 0];
}

// The device's state maps, made on its first event when it never connected.
void ensureDevice(int device) {
    // Entries that exist are left as they are. All four maps are filled together because
    // controlStateUpdated takes a missing button entry to mean the whole device is unknown, its
    // axes and hats included.
    auto& s = st();
    s.joyAxisState.try_emplace(device);
    s.joyAxisPressure.try_emplace(device);
    s.joyHatState.try_emplace(device, std::array<int, 2>{0, 0});
    s.joyButtonState.try_emplace(device);
}

// Every input of the device that is held now let go, each release reported as a release.
void releaseHeldInputs(int device) {
    auto& s = st();
    if (auto it = s.joyButtonState.find(device); it != s.joyButtonState.end()) {
        for (std::size_t i = 0; i < it->second.size(); ++i) {
            if (!s.joyButtonState[device][i]) continue;
            // The state is cleared before joyRelease, which recomputes the control from it; the
            // other way round the button would still count as held and the control would stay
            // down.
            s.joyButtonState[device][i] = false;
            Input::joyRelease(buttonID(device, static_cast<int>(i)));
        }
    }
    if (auto it = s.joyAxisState.find(device); it != s.joyAxisState.end()) {
        for (std::size_t i = 0; i < it->second.size(); ++i) {
            // The side is read before it is zeroed because the identifier needs it: axis 2 at -1
            // is released as "-axis 2".
            const int side = s.joyAxisState[device][i];
            if (side == 0) continue;
            s.joyAxisState[device][i] = 0;
            if (i < s.joyAxisPressure[device].size()) s.joyAxisPressure[device][i] = 0;
            Input::joyRelease(axisID(device, static_cast<int>(i), side));
        }
    }
    if (auto it = s.joyHatState.find(device); it != s.joyHatState.end()) {
        for (int hatAxis = 0; hatAxis < 2; ++hatAxis) {
            const int direction = s.joyHatState[device][static_cast<std::size_t>(hatAxis)];
            if (direction == 0) continue;
            s.joyHatState[device][static_cast<std::size_t>(hatAxis)] = 0;
            Input::joyRelease(hatID(device, hatAxis, direction));
        }
    }
}

// Only looks, and changes nothing. A device without entries holds nothing.
bool heldDevicesInput(int device) {
    const auto& s = st();
    if (auto it = s.joyButtonState.find(device); it != s.joyButtonState.end()) {
        for (bool held : it->second) {
            if (held) return true;
        }
    }
    if (auto it = s.joyAxisState.find(device); it != s.joyAxisState.end()) {
        for (int side : it->second) {
            if (side != 0) return true;
        }
    }
    if (auto it = s.joyHatState.find(device); it != s.joyHatState.end()) {
        return it->second[0] != 0 || it->second[1] != 0;
    }
    return false;
}

// Listeners are taken off only while their dispatcher is alive. The subscription is emptied either
// way, so a second detach does nothing.
void detach(Input::Subscription& sub) {
    if (auto on = std::dynamic_pointer_cast<platform::events::EventDispatcher>(sub.on.lock())) {
        for (const auto& [type, listener] : sub.listeners) on->removeEventListener(type, listener);
    }
    sub = {};
}

}  // namespace

Input::State::State() = default;
// At the process's end the stage may be gone before these statics: the recogniser must not
// reach for it then.
Input::State::~State() {
    if (swipe && stage.on.expired()) swipe->abandon();
}
Input::State::State(State&&) noexcept = default;
Input::State& Input::State::operator=(State&&) noexcept = default;

// One object for the whole process, made on first use. resetStatics assigns a fresh value into it,
// so a reference from state() stays valid across a reset, though what it holds is replaced.
Input::State& Input::state() {
    static State s;
    return s;
}

// ---- The control table ----

void Input::loadInputConfig() {
    // This can run again during play. It takes back what the previous run bound, binds anew, and
    // recomputes the configured controls only at the end, so a held key that the configuration
    // keeps on the same control causes no release and press in between.
    State& s = state();
    std::set<ControlPtr> touched;
    // A code the previous load bound comes off its control unless something rebound it since.
    // Entries come off the map only after the walk: a code named twice is removed twice.
    std::vector<int> unbound;
    for (const auto& [code, control] : s.loadedKeys) {
        // A code that mapKey has since moved to another control belongs to that control now and is
        // left there.
        if (lookup(s.keyControlMap, code) != control) continue;
        removeFirst(control->keys, code);
        unbound.push_back(code);
        touched.insert(control);
    }
    for (int code : unbound) s.keyControlMap.erase(code);
    s.loadedKeys.clear();
    for (const auto& [name, value] : Config::state().keys) {
        // A control that already exists is reused, so pointers to it stay good and bindings made
        // by other means are kept.
        ControlPtr control = getControl(name);
        if (!control) {
            control = std::make_shared<Control>(name);
            s.controlMap[name] = control;
        }
        // Noted before the value is checked, so a control whose keys cannot be read is still
        // recomputed and let go if its old keys held it.
        touched.insert(control);
        if (!value.is_array()) {
            TRACE_CLASS(INPUT_CLASS, std::string("loadInputConfig: ") + Config::FILE + ": the keys of control \"" +
                                         name + "\" are " + value.dump() +
                                         ", not an array of key names; it gets no keys");
            continue;
        }
        for (const auto& element : value) {
            const std::string keyName = Config::toText(&element).value_or("");
            if (!element.is_string()) {
                TRACE_CLASS(INPUT_CLASS, std::string("loadInputConfig: ") + Config::FILE + ": control \"" + name +
                                             "\" names the key " + element.dump() + ", not text; read as \"" + keyName +
                                             "\"");
            }
            const int code = Key::keyFromName(keyName);
            if (code == 0) {
                TRACE_CLASS(INPUT_CLASS, std::string("loadInputConfig: ") + Config::FILE + ": control \"" + name +
                                             "\" names the unknown key \"" + keyName +
                                             "\"; it binds key code 0, which no key presses");
            }
            // A code named twice, under one control or two, ends with the last that names it.
            if (ControlPtr previous = lookup(s.keyControlMap, code); previous && previous != control) {
                removeFirst(previous->keys, code);
                touched.insert(previous);
            }
            // Code 32 named twice under one control leaves [32, 32] in its list and two entries in
            // loadedKeys, one for each removal at the next load.
            control->keys.push_back(code);
            s.keyControlMap[code] = control;
            s.loadedKeys.emplace_back(code, control);
        }
    }
    // As the engine's start leaves them: Shift and Control belong to the internal controls.
    if (Engine::state().started) {
        // This runs after the configured keys, so codes 16 and 17 end up here even if the
        // configuration names them. The control has to exist first, because mapKey refuses an
        // undefined name.
        for (const auto& [name, code] : {std::pair{Engine::state().INTERNAL_SHIFT, 16},
                                         std::pair{Engine::state().INTERNAL_CTRL, 17}}) {
            if (!getControl(name)) s.controlMap[name] = std::make_shared<Control>(name);
            mapKey(code, name);
        }
    }
    // Each touched control is recomputed once, from its final list of bindings, however many of
    // its keys moved.
    for (const ControlPtr& control : touched) controlStateUpdated(control);
}

// Defining a name again empties the existing control, joystick bindings included, and releases it
// if it was down. The object itself is kept. Codes bound to other controls are taken from them.
void Input::define(const std::string& name, const std::vector<int>& codes) {
    State& s = state();
    if (getControl(name)) {
        unmapControl(name);
    } else {
        s.controlMap[name] = std::make_shared<Control>(name);
    }
    for (int code : codes) mapKey(code, name);
}

void Input::mapKey(int code, const std::string& name) {
    const ControlPtr control = getControl(name);
    if (!control) {
        TRACE_CLASS(INPUT_CLASS, "mapKey: no control is named \"" + name + "\"; define it first (key code " +
                                     std::to_string(code) + " stays where it is)");
        return;
    }
    bindInput<KeyBinding>(code, control);
}

void Input::unmapKey(int code) { unbindInput<KeyBinding>(code); }

// The control stays defined and only loses its bindings. With nothing left to hold it, a control
// that is down is released directly, without recomputing.
void Input::unmapControl(const std::string& name) {
    const ControlPtr control = getControl(name);
    if (!control) return;
    unbindAll<KeyBinding>(*control);
    unbindAll<JoystickBinding>(*control);
    if (control->down) controlReleased(control);
}

void Input::unmapKeyboardFromControl(const std::string& name) { unbindAllFrom<KeyBinding>(name); }

ControlPtr Input::getControl(const std::string& name) { return lookup(state().controlMap, name); }

// Points at the control's own list, so later bindings show through it and it must not outlive the
// control. Null means an undefined name; a control without keys gives an empty list.
const std::vector<int>* Input::getKeys(const std::string& name) {
    auto c = getControl(name);
    return c ? &c->keys : nullptr;
}

ControlPtr Input::controlOfKey(int code) { return lookup(state().keyControlMap, code); }

ControlPtr Input::controlOfJoystickInput(const std::string& id) { return lookup(state().joyControlMap, id); }

// ---- Queries ----

bool Input::check(const std::string& name) {
    auto c = getControl(name);
    return c && c->down;
}

bool Input::pressed(const std::string& name) {
    auto c = getControl(name);
    return c && c->pressed;
}

// The pressed and released flags last until update() clears them. A control pressed and let go
// between two updates has both set while its down flag is already false, so check() alone would
// miss it.
bool Input::released(const std::string& name) {
    auto c = getControl(name);
    return c && c->released;
}

// Full pressure is 1 for keys, buttons and hats; an axis gives the size of its deflection. An
// undefined name gives 0.
double Input::getButtonPressure(const std::string& name) {
    auto c = getControl(name);
    return c ? c->pressure : 0.0;
}

// ---- Pressing and releasing ----

void Input::simulateKeyPress(const std::string& name) { controlPressed(getControl(name), 1); }

// A simulated press has no binding behind it. Any recompute of the control, such as one after a
// key of its own comes up, finds no input held and releases it as well.
void Input::simulateKeyRelease(const std::string& name) { controlReleased(getControl(name)); }

void Input::controlPressed(const ControlPtr& control, double pressure) {
    if (!control) return;
    // A control that is already down takes the new pressure but is not pressed again, so key
    // repeat or a second binding sets no new pressed flag and calls no key-state listener.
    if (control->down) {
        control->pressure = pressure;
        return;
    }
    control->down = true;
    control->pressure = pressure;
    control->pressed = true;
    // Queued so that update() clears the flag. The state is complete before the listeners run, so
    // a listener that queries the control sees it down.
    state().controlsToReset.push_back(control);
    callKeyState(*control, true, false);
}

// A release with no press before it is ignored and sets no flag. A control pressed and released in
// one step is queued twice, which only clears its flags twice.
void Input::controlReleased(const ControlPtr& control) {
    if (!control || !control->down) return;
    control->down = false;
    control->released = true;
    control->pressure = 0;
    state().controlsToReset.push_back(control);
    callKeyState(*control, false, true);
}

// Works out whether a control is held from its bindings and the recorded device state, then
// presses or releases it to match. Callers must update that state first. The strongest input
// counts: an axis at 0.4 alone gives 0.4, and with a key held as well the result is 1.
void Input::controlStateUpdated(const ControlPtr& control) {
    if (!control) return;
    const State& s = state();
    double pressure = 0;
    for (int code : control->keys) {
        if (keyHeld(code)) pressure = 1;
    }
    for (const JoystickButtonPtr& input : control->buttons) {
        if (!input) continue;
        const int device = input->part(JoystickButton::DEVICE);
        const auto buttons = s.joyButtonState.find(device);
        // The button map stands for the whole device here. ensureDevice and a connection fill it
        // along with the others, so a missing entry means a device not heard from.
        if (buttons == s.joyButtonState.end()) continue;
        // For a hat the index is its axis, 0 or 1; for hats and axes the direction is -1 or 1.
        const int index = input->part(2);
        const int direction = input->part(3);
        switch (input->part(JoystickButton::TYPE)) {
            case JoystickButton::HAT: {
                // A hat identifier without a known word has direction 0: it names no push, so a
                // centred hat must not hold its control.
                const auto hat = s.joyHatState.find(device);
                if (direction != 0 && index >= 0 && index < 2 && hat != s.joyHatState.end() &&
                    hat->second[static_cast<std::size_t>(index)] == direction) {
                    pressure = 1;
                }
                break;
            }
            case JoystickButton::BUTTON:
                // The button list grows only when a higher button goes down, so an index past its
                // end is a button not pressed yet.
                if (index >= 0 && static_cast<std::size_t>(index) < buttons->second.size() &&
                    buttons->second[static_cast<std::size_t>(index)]) {
                    pressure = 1;
                }
                break;
            case JoystickButton::AXIS: {
                const auto axes = s.joyAxisState.find(device);
                const auto values = s.joyAxisPressure.find(device);
                if (index < 0 || axes == s.joyAxisState.end()) break;
                const auto i = static_cast<std::size_t>(index);
                // The recorded side must match the bound one: a stick at -0.8 holds "-axis 1" and
                // leaves "+axis 1" alone.
                if (i < axes->second.size() && axes->second[i] == direction && direction != 0) {
                    const double value =
                        values != s.joyAxisPressure.end() && i < values->second.size() ? values->second[i] : 0.0;
                    pressure = std::max(pressure, std::abs(value));
                }
                break;
            }
            default: break;
        }
    }
    // When the held state does not change, this assignment is the only effect. With two keys bound
    // and both held, letting go of one still gives 1 and no release.
    control->pressure = pressure;
    if (pressure > 0 && !control->down) {
        controlPressed(control, pressure);
    } else if (pressure == 0 && control->down) {
        controlReleased(control);
    }
}

// ---- Keyboard ----

void Input::onKeyDown(const KeyboardEvent& event) {
    const int code = event.keyCode;
    // The upper bound also limits how far the list below can grow, since scripts can call this
    // handler with an event of their own.
    if (code < 0 || code > MAX_KEY_CODE) return;
    State& s = state();
    // Code 0 is no key: a character typed without one, or a key the platform has no code for.
    // It presses nothing, not even a control an unknown key name in the configuration bound to 0.
    if (code != 0 && !keyHeld(code)) {
        // Code 65 grows the list to 66 entries, with the new ones marked as not held.
        if (s.key.size() <= static_cast<std::size_t>(code)) s.key.resize(static_cast<std::size_t>(code) + 1, false);
        s.key[static_cast<std::size_t>(code)] = true;
        controlPressed(controlOfKey(code), 1);
    }
    // Every key-down, auto-repeats included.
    if (Engine* engine = Engine::get()) {
        // The size is tested here as well as in callList, so that no KeyEvent is allocated when
        // nobody listens.
        if (engine->whenAnyKeyPressedListeners.size() > 0) {
            callList(engine->whenAnyKeyPressedListeners, Dynamic(std::make_shared<KeyEvent>(event)));
        }
    }
}

void Input::onKeyUp(const KeyboardEvent& event) {
    const int code = event.keyCode;
    if (code < 0 || code > MAX_KEY_CODE) return;
    State& s = state();
    // The flag is cleared before the recompute, which reads it. For a key not recorded as held the
    // controls are left alone, but the any-key listeners below are still told.
    if (keyHeld(code)) {
        s.key[static_cast<std::size_t>(code)] = false;
        // Released only when no other binding still holds it.
        controlStateUpdated(controlOfKey(code));
    }
    if (Engine* engine = Engine::get()) {
        if (engine->whenAnyKeyReleasedListeners.size() > 0) {
            callList(engine->whenAnyKeyReleasedListeners, Dynamic(std::make_shared<KeyEvent>(event)));
        }
    }
}

// ---- Mouse, wheel, touch and swipe ----

namespace {
// One mouse button's held and one-step flags: a second down without an up is no new press.
void buttonDown(bool& down, bool& pressed) {
    if (down) return;
    down = true;
    pressed = true;
}
// Unlike a control's release, an up counts even when no down was seen.
void buttonUp(bool& down, bool& released) {
    down = false;
    released = true;
}
}  // namespace

void Input::onMouseDown() { buttonDown(state().mouseDown, state().mousePressed); }
void Input::onMouseUp() { buttonUp(state().mouseDown, state().mouseReleased); }
void Input::onRightMouseDown() { buttonDown(state().rightMouseDown, state().rightMousePressed); }
void Input::onRightMouseUp() { buttonUp(state().rightMouseDown, state().rightMouseReleased); }
void Input::onMiddleMouseDown() { buttonDown(state().middleMouseDown, state().middleMousePressed); }
void Input::onMiddleMouseUp() { buttonUp(state().middleMouseDown, state().middleMouseReleased); }

void Input::onMouseWheel(int delta) {
    state().mouseWheel = true;
    // The last wheel event of a step wins: deltas are replaced, not added up. update() sets the
    // value back to 0.
    state().mouseWheelDelta = delta;
}

void Input::onTouchBegin(const TouchEvent& event) {
    const Dynamic point(std::make_shared<TouchPoint>(event));
    // The listeners run before the bookkeeping, so during their call numTouches and
    // multiTouchPoints do not yet include this touch.
    if (Engine* engine = Engine::get()) callList(engine->whenMTStartListeners, point);
    State& s = state();
    if (s.multiTouchPoints.isMap()) s.multiTouchPoints.set(std::to_string(event.touchPointID), point);
    ++s.numTouches;
}

void Input::onTouchMove(const TouchEvent& event) {
    const Dynamic point(std::make_shared<TouchPoint>(event));
    if (Engine* engine = Engine::get()) callList(engine->whenMTDragListeners, point);
    State& s = state();
    // The newest point replaces the stored one under the same id. The count does not change on a
    // move.
    if (s.multiTouchPoints.isMap()) s.multiTouchPoints.set(std::to_string(event.touchPointID), point);
}

void Input::onTouchEnd(const TouchEvent& event) {
    const Dynamic point(std::make_shared<TouchPoint>(event));
    if (Engine* engine = Engine::get()) callList(engine->whenMTEndListeners, point);
    State& s = state();
    // An end whose begin was never seen (it came before enable, or the platform lost it) is no
    // touch in progress: counting it would leave numTouches below the touches really held.
    const std::string id = std::to_string(event.touchPointID);
    if (auto points = s.multiTouchPoints.getMap(); points && points->remove(id)) --s.numTouches;
}

void Input::onSwipe(double velocityX, double velocityY) {
    State& s = state();
    // The larger component decides, and a tie counts as vertical. Stage y grows downwards, so
    // (300, -400) becomes 2, up; 0 is left, 1 right and 3 down. The swipe is only recorded here:
    // update() turns it into a flag, and a second swipe before then replaces the first.
    if (std::abs(velocityY) >= std::abs(velocityX)) {
        s.swipeDirection = velocityY <= 0 ? 2 : 3;
    } else {
        s.swipeDirection = velocityX <= 0 ? 0 : 1;
    }
}

// ---- Joysticks ----

void Input::onJoystickConnected(platform::input::Joystick& joystick) {
    State& s = state();
    const int device = joystick.getId();
    TRACE_CLASS(INPUT_CLASS, "Connected Joystick: " + joystick.getName());
    // A connection under an id whose inputs are still held: those end first.
    if (heldDevicesInput(device)) releaseHeldInputs(device);
    // A negative axis count is taken as 0, and a huge one is cut to the 1024 entries that
    // joyIndexOk admits.
    const auto axes = static_cast<std::size_t>(std::clamp(joystick.getNumAxes(), 0, MAX_JOY_INDEX + 1));
    // The state starts centred for each connection, even when the device object is already
    // subscribed. Button entries are added as buttons go down.
    s.joyAxisState[device] = std::vector<int>(axes, 0);
    s.joyAxisPressure[device] = std::vector<double>(axes, 0.0);
    s.joyHatState[device] = {0, 0};
    s.joyButtonState[device] = {};
    // One subscription per device object: a second notice of the same object changes nothing.
    for (auto it = s.joystickEvents.begin(); it != s.joystickEvents.end();) {
        // Subscriptions whose device object no longer exists are dropped on the way through the
        // list.
        if (it->on.expired()) {
            it = s.joystickEvents.erase(it);
        } else if (it->on.lock().get() == &joystick) {
            return;
        } else {
            ++it;
        }
    }
    using platform::events::makeListener;
    Subscription sub;
    // A weak reference, so the subscription does not keep an unplugged device alive.
    sub.on = joystick.weak_from_this();
    sub.listeners = {
        {JoystickEvent::AXIS_MOVE, makeListener([](Event& e) {
             // The cast is unchecked: it rests on these listeners being registered for joystick
             // event types alone.
             auto& j = static_cast<JoystickEvent&>(e);
             onJoyAxisMove(j.device, j.index, j.value);
         })},
        {JoystickEvent::BUTTON_DOWN, makeListener([](Event& e) {
             auto& j = static_cast<JoystickEvent&>(e);
             onJoyButtonDown(j.device, j.index);
         })},
        {JoystickEvent::BUTTON_UP, makeListener([](Event& e) {
             auto& j = static_cast<JoystickEvent&>(e);
             onJoyButtonUp(j.device, j.index);
         })},
        {JoystickEvent::HAT_MOVE, makeListener([](Event& e) {
             auto& j = static_cast<JoystickEvent&>(e);
             onJoyHatMove(j.device, j.index, j.hat);
         })},
        {JoystickEvent::TRACKBALL_MOVE, makeListener([](Event& e) {
             auto& j = static_cast<JoystickEvent&>(e);
             onJoyBallMove(j.device, j.index, j.x, j.y);
         })},
        {JoystickEvent::DISCONNECT, makeListener([](Event& e) {
             auto& j = static_cast<JoystickEvent&>(e);
             onJoystickDisconnected(j.device, j.joystick ? j.joystick->getName() : std::string("Joystick"));
         })},
    };
    // The listener objects added here are the ones stored, because detach has to hand the same
    // objects back to remove them.
    for (const auto& [type, listener] : sub.listeners) joystick.addEventListener(type, listener);
    s.joystickEvents.push_back(std::move(sub));
}

// Bindings and state maps stay, so a device that returns under the same id drives its controls
// again.
void Input::onJoystickDisconnected(int device, const std::string& name) {
    // A device that is gone holds nothing: its held inputs would keep their controls down.
    releaseHeldInputs(device);
    TRACE_CLASS(INPUT_CLASS, "Disconnected Joystick: " + name);
}

void Input::onJoyAxisMove(int device, int axis, double value) {
    if (!joyIndexOk("onJoyAxisMove", axis)) return;
    State& s = state();
    ensureDevice(device);
    // A value that is not finite counts as centred, which lets go of whichever side was held.
    if (!std::isfinite(value)) value = 0;
    const double t = s.joySensitivity;
    // The threshold itself is still centre: with 0.12, a value of 0.12 gives 0, 0.13 gives 1 and
    // -0.5 gives -1.
    const int now = value < -t ? -1 : value > t ? 1 : 0;
    auto& states = s.joyAxisState[device];
    auto& values = s.joyAxisPressure[device];
    const auto i = static_cast<std::size_t>(axis);
    const int before = i < states.size() ? states[i] : 0;
    // The new state first: a release recomputes the control from it.
    if (states.size() <= i) states.resize(i + 1, 0);
    if (values.size() <= i) values.resize(i + 1, 0.0);
    states[i] = now;
    values[i] = value;
    // A stick thrown across the centre in one event changes both sides: from -0.8 to 0.6 it
    // releases "-axis" and then presses "+axis" at 0.6.
    if (now != before) {
        if (before != 0) joyRelease(axisID(device, axis, before));
        if (now != 0) joyPress(axisID(device, axis, now), std::abs(value));
    } else if (now != 0) {
        // Further movement on the same side only updates the pressure. No press is reported, or
        // the listeners would be called for each small motion.
        if (ControlPtr control = controlOfJoystickInput(axisID(device, axis, now))) control->pressure = std::abs(value);
    }
}

// The hat number is ignored, so a device has one hat state. Opposite bits together resolve to left
// and to up.
void Input::onJoyHatMove(int device, int /*hat*/, int position) {
    State& s = state();
    ensureDevice(device);
    const int x = (position & JoystickEvent::HAT_LEFT) ? -1 : (position & JoystickEvent::HAT_RIGHT) ? 1 : 0;
    const int y = (position & JoystickEvent::HAT_UP) ? -1 : (position & JoystickEvent::HAT_DOWN) ? 1 : 0;
    const std::array<int, 2> before = s.joyHatState[device];
    const std::array<int, 2> now = {x, y};
    // Each axis is compared by itself, so going from up to up and right presses "right hat" and
    // leaves "up hat" held.
    for (int hatAxis = 0; hatAxis < 2; ++hatAxis) {
        const auto h = static_cast<std::size_t>(hatAxis);
        if (now[h] == before[h]) continue;
        // Written before the release, which recomputes the control from this state.
        s.joyHatState[device][h] = now[h];
        if (before[h] != 0) joyRelease(hatID(device, hatAxis, before[h]));
        if (now[h] != 0) joyPress(hatID(device, hatAxis, now[h]), 1);
    }
    s.joyHatState[device] = now;
}

void Input::onJoyButtonDown(int device, int button) {
    if (!joyIndexOk("onJoyButtonDown", button)) return;
    State& s = state();
    ensureDevice(device);
    auto& buttons = s.joyButtonState[device];
    const auto i = static_cast<std::size_t>(button);
    // The list has to reach the button before it is marked, since a connection starts it empty.
    if (buttons.size() <= i) buttons.resize(i + 1, false);
    buttons[i] = true;
    joyPress(buttonID(device, button), 1);
}

void Input::onJoyButtonUp(int device, int button) {
    if (!joyIndexOk("onJoyButtonUp", button)) return;
    State& s = state();
    ensureDevice(device);
    auto& buttons = s.joyButtonState[device];
    const auto i = static_cast<std::size_t>(button);
    // A button past the end was not recorded as down, so there is nothing to clear, but the
    // release is still reported.
    if (i < buttons.size()) buttons[i] = false;
    joyRelease(buttonID(device, button));
}

// Trackball motion drives no control.
void Input::onJoyBallMove(int, int, double, double) {}

// The listeners receive the identifier, such as "0, 3", whether or not it is bound to a control.
void Input::joyPress(const std::string& id, double pressure) {
    controlPressed(controlOfJoystickInput(id), pressure);
    if (Engine* engine = Engine::get()) callList(engine->whenAnyGamepadPressedListeners, Dynamic(id));
}

// Callers clear the input's device state first. If it were still marked as held, the recompute
// would keep the control down.
void Input::joyRelease(const std::string& id) {
    // Released only when no other binding still holds it.
    controlStateUpdated(controlOfJoystickInput(id));
    if (Engine* engine = Engine::get()) callList(engine->whenAnyGamepadReleasedListeners, Dynamic(id));
}

void Input::mapJoystickButton(const std::string& id, const std::string& name) {
    const ControlPtr control = getControl(name);
    if (!control) {
        TRACE_CLASS(INPUT_CLASS, "mapJoystickButton: no control is named \"" + name + "\"; define it first (\"" + id +
                                     "\" stays where it is)");
        return;
    }
    bindInput<JoystickBinding>(id, control);
}

void Input::unmapJoystickButton(const std::string& id) { unbindInput<JoystickBinding>(id); }

void Input::unmapJoystickFromControl(const std::string& name) { unbindAllFrom<JoystickBinding>(name); }

// Takes effect at the next axis event; a side already recorded stays until the stick moves.
void Input::setJoySensitivity(double value) { state().joySensitivity = value; }

// ---- Saved joystick maps ----

namespace {

// Saving and loading share this prefix, and changing it would make maps saved earlier unreachable.
constexpr const char* STORE_PREFIX = "_jc-";

void recomputeAll() {
    // A copy: a key-state listener may define controls.
    std::vector<ControlPtr> controls;
    for (const auto& [name, control] : st().controlMap) controls.push_back(control);
    for (const ControlPtr& control : controls) Input::controlStateUpdated(control);
}

}  // namespace

// Each identifier is stored with the name of its control, for example "0, 3" with "jump". Loading
// therefore depends on a control of that name being defined by then.
void Input::saveJoystickConfig(const std::string& name) {
    auto bindings = Dynamic::map();
    for (const auto& [id, control] : state().joyControlMap) {
        if (control) bindings.set(id, control->name);
    }
    auto map = Dynamic::map();
    map.set("_joyControlMap", bindings);
    map.set("_joySensitivity", state().joySensitivity);
    utils::Utils::saveMap(map, STORE_PREFIX + name, nullptr);
}

// The lists and the map are emptied together, since each side must mirror the other. Keyboard
// bindings are not touched.
void Input::clearJoystickConfig() {
    State& s = state();
    for (auto& [name, control] : s.controlMap) {
        if (control) control->buttons.clear();
    }
    s.joyControlMap.clear();
    s.joySensitivity = DEFAULT_JOY_SENSITIVITY;
    // A control held only through a joystick input lets go now, not at its next event.
    recomputeAll();
}

void Input::loadJoystickConfig(const std::string& name) {
    // Clearing comes first, so an empty store leaves no joystick bindings and the default
    // sensitivity.
    clearJoystickConfig();
    const std::string storeName = STORE_PREFIX + name;
    auto map = Dynamic::map();
    // The callback holds the local map and store name by reference, so it has to run before this
    // function returns; the recompute at the end also counts on the bindings being in place.
    utils::Utils::loadMap(map, storeName, [&](bool) {
        if (map.size() == 0) return;
        State& s = state();
        if (auto bindings = map.get("_joyControlMap").getMap()) {
            for (const auto& [id, value] : *bindings) {
                if (!value.isString()) {
                    TRACE_CLASS(INPUT_CLASS, "loadJoystickConfig: store \"" + storeName + "\": \"" + id +
                                                 "\" maps to " + value.toString() + ", not a control name; skipped");
                    continue;
                }
                const ControlPtr control = getControl(value.getString());
                if (!control) {
                    TRACE_CLASS(INPUT_CLASS, "loadJoystickConfig: store \"" + storeName + "\": \"" + id +
                                                 "\" names the undefined control \"" + value.getString() +
                                                 "\"; skipped");
                    continue;
                }
                if (ControlPtr previous = controlOfJoystickInput(id)) {
                    removeFirst(previous->buttons, JoystickButton::fromID(id));
                }
                // Bound without a recompute for each entry. The single recomputeAll() at the end
                // presses a control whose button is already held.
                s.joyControlMap[id] = control;
                control->buttons.push_back(JoystickButton::fromID(id));
            }
        }
        // Without a usable threshold every jitter of a stick would press: the default stands.
        const Dynamic sensitivity = map.get("_joySensitivity");
        // A value that is not a number becomes -1, which fails the range test below. 1 is excluded
        // because an axis that ends at 1 could not go above it.
        const double t = sensitivity.isNumber() ? sensitivity.numberOrZero() : -1.0;
        if (std::isfinite(t) && t >= 0 && t < 1) {
            s.joySensitivity = t;
        } else {
            // A store with no sensitivity entry takes the default silently; only an unusable value
            // is traced.
            if (!sensitivity.isNull()) {
                TRACE_CLASS(INPUT_CLASS, "loadJoystickConfig: store \"" + storeName + "\": _joySensitivity " +
                                             sensitivity.toString() + " is not a number in [0, 1); 0.12 is used");
            }
            s.joySensitivity = DEFAULT_JOY_SENSITIVITY;
        }
    });
    recomputeAll();
}

// ---- Update, enable, reset ----

void Input::update() {
    // Ends one step and prepares the next. Presses, releases and the wheel delta gathered since
    // the last call are wiped here, so game code must read them before it. Swipe flags work the
    // other way: they are set here and last until the next call.
    State& s = state();
    Engine* engine = Engine::get();
    s.swipedLeft = s.swipedRight = s.swipedUp = s.swipedDown = false;
    if (s.swipeDirection >= 0 && s.swipeDirection <= 3) {
        // The array's order gives the direction numbers their meaning and must match onSwipe. The
        // range test above matters because scripts can write the direction directly.
        bool* flags[4] = {&s.swipedLeft, &s.swipedRight, &s.swipedUp, &s.swipedDown};
        *flags[s.swipeDirection] = true;
        // Cleared before the listeners run: a swipe they cause is the next step's.
        s.swipeDirection = -1;
        if (engine) callList(engine->whenSwipedListeners);
    }
    if (platform::input::Accelerometer::isSupported()) {
        platform::input::Accelerometer::read(s.accelX, s.accelY, s.accelZ);
    }
    samplePointer();
    // Only the one-step flags are cleared; down and pressure last until the input itself changes.
    while (!s.controlsToReset.empty()) {
        const ControlPtr control = s.controlsToReset.back();
        s.controlsToReset.pop_back();
        if (!control) continue;
        control->pressed = false;
        control->released = false;
    }
    s.mousePressed = s.mouseReleased = false;
    s.rightMousePressed = s.rightMouseReleased = false;
    s.middleMousePressed = s.middleMouseReleased = false;
    s.mouseWheelDelta = 0;
}

namespace {

// Keeps the raw stage position only. samplePointer turns it into scene coordinates, with the scale
// and offset that apply at that time.
void notePointer(const Event& e) {
    if (const auto* m = dynamic_cast<const MouseEvent*>(&e)) {
        st().stageMouseX = m->stageX;
        st().stageMouseY = m->stageY;
    }
}

}  // namespace

// Undoes the root's placement: a stage x of 500 with an offset of 100 and a scale of 2 gives 200.
// The scale and offset are the ones Engine::reloadScreen copies from the root.
void Input::samplePointer() {
    State& s = state();
    const auto& e = Engine::state();
    // Before the root has a scale (0) the stage position counts as it is.
    const double sx = e.screenScaleX != 0 && std::isfinite(e.screenScaleX) ? e.screenScaleX : 1.0;
    const double sy = e.screenScaleY != 0 && std::isfinite(e.screenScaleY) ? e.screenScaleY : 1.0;
    s.mouseX = (s.stageMouseX - e.screenOffsetX) / sx;
    s.mouseY = (s.stageMouseY - e.screenOffsetY) / sy;
}

void Input::enable() {
    State& s = state();
    if (s.enabled) return;
    // Without a stage nothing is attached and enabled stays false, so a later call can still
    // succeed.
    platform::display::Stage* stage = Engine::state().stage;
    if (!stage) return;
    using platform::events::makeListener;
    // Held weakly, so the clean-up code can tell whether the stage still exists before it touches
    // it.
    s.stage.on = stage->weak_from_this();
    auto mouse = [](void (*handler)()) {
        return makeListener([handler](Event& e) {
            notePointer(e);
            handler();
        });
    };
    // A press is taken where the pointer is as it goes down: a move that arrived in the same frame
    // would otherwise be sampled only after the step that handles the press.
    auto press = [](void (*handler)()) {
        // The order counts: record the position, convert it, then set the button flags, so that
        // code reacting to the press reads matching coordinates.
        return makeListener([handler](Event& e) {
            notePointer(e);
            samplePointer();
            handler();
        });
    };
    s.stage.listeners = {
        {KeyboardEvent::KEY_DOWN, makeListener([](Event& e) {
             if (const auto* k = dynamic_cast<const KeyboardEvent*>(&e)) onKeyDown(*k);
         })},
        {KeyboardEvent::KEY_UP, makeListener([](Event& e) {
             if (const auto* k = dynamic_cast<const KeyboardEvent*>(&e)) onKeyUp(*k);
         })},
        {MouseEvent::MOUSE_DOWN, press(&onMouseDown)},
        {MouseEvent::MOUSE_UP, mouse(&onMouseUp)},
        {MouseEvent::RIGHT_MOUSE_DOWN, press(&onRightMouseDown)},
        {MouseEvent::RIGHT_MOUSE_UP, mouse(&onRightMouseUp)},
        {MouseEvent::MIDDLE_MOUSE_DOWN, press(&onMiddleMouseDown)},
        {MouseEvent::MIDDLE_MOUSE_UP, mouse(&onMiddleMouseUp)},
        {MouseEvent::MOUSE_WHEEL, makeListener([](Event& e) {
             notePointer(e);
             if (const auto* m = dynamic_cast<const MouseEvent*>(&e)) onMouseWheel(m->delta);
         })},
        // The position is sampled by update(); motion only records where the pointer is.
        {MouseEvent::MOUSE_MOVE, makeListener([](Event& e) { notePointer(e); })},
    };
    // Without touch support no touch map is made and no touch listener is attached, which is why
    // the touch handlers test for the map.
    s.touchAttached = platform::input::InputTranslator::supportsTouch();
    if (s.touchAttached) {
        s.multiTouchPoints = Dynamic::map();
        auto touch = [](void (*handler)(const TouchEvent&)) {
            return makeListener([handler](Event& e) {
                if (const auto* t = dynamic_cast<const TouchEvent*>(&e)) handler(*t);
            });
        };
        s.stage.listeners.emplace_back(TouchEvent::TOUCH_BEGIN, touch(&onTouchBegin));
        s.stage.listeners.emplace_back(TouchEvent::TOUCH_MOVE, touch(&onTouchMove));
        s.stage.listeners.emplace_back(TouchEvent::TOUCH_END, touch(&onTouchEnd));
    }
    // Attached only once the list is complete, touch entries included, so the stored list matches
    // what detach has to remove.
    for (const auto& [type, listener] : s.stage.listeners) stage->addEventListener(type, listener);

    if (auto* app = platform::app::Application::current()) {
        s.joysticks = &app->getJoysticks();
        s.joystickConnect = makeListener([](Event& e) {
            auto& j = static_cast<JoystickEvent&>(e);
            if (j.joystick) onJoystickConnected(*j.joystick);
        });
        s.joysticks->addEventListener(JoystickEvent::CONNECT, s.joystickConnect);
        // A copy: a connection handler may not change the list, but a listener might.
        const auto connected = s.joysticks->getConnected();
        // Devices that were plugged in before the listener was added are taken up here. One
        // reported by both routes is subscribed only once, because onJoystickConnected recognises
        // the object.
        for (const auto& joystick : connected) {
            if (joystick) onJoystickConnected(*joystick);
        }
    }

    // Swipes arrive on a dispatcher of their own. The recogniser is handed a reference to it, so
    // it is kept in the state beside the recogniser.
    s.swipeTarget = std::make_shared<platform::events::EventDispatcher>();
    s.swipeListener = makeListener([](Event& e) {
        if (const auto* g = dynamic_cast<const platform::events::GestureEvent*>(&e)) {
            onSwipe(g->velocityX, g->velocityY);
        }
    });
    s.swipeTarget->addEventListener(platform::events::GestureEvent::SWIPE, s.swipeListener);
    s.swipe = std::make_unique<platform::input::SwipeRecognizer>(*s.swipeTarget);
    s.swipe->attach(*stage);

    s.swipeDirection = -1;
    s.swipedLeft = s.swipedRight = s.swipedUp = s.swipedDown = false;
    s.mouseX = s.mouseY = 0;
    s.accelX = s.accelY = s.accelZ = 0;
    s.numTouches = 0;
    // Set last, when everything is attached; from here on a further enable() returns at once.
    s.enabled = true;
}

void Input::resetStatics() {
    State& s = state();
    // The recogniser goes first, while the stage reference that says how to dispose of it is still
    // held. Once detach has run, that reference is empty.
    if (s.swipe) {
        // The recogniser's listeners sit on the stage: taken off only while it lives.
        if (s.stage.on.expired()) s.swipe->abandon();
        s.swipe.reset();
    }
    detach(s.stage);
    for (auto& sub : s.joystickEvents) detach(sub);
    // The application's joysticks, only while that application is still the current one.
    if (s.joysticks) {
        auto* app = platform::app::Application::current();
        // Only the address is compared until it matches, so a pointer left from an earlier
        // application is not followed.
        if (app && &app->getJoysticks() == s.joysticks) {
            s.joysticks->removeEventListener(JoystickEvent::CONNECT, s.joystickConnect);
        }
    }
    // Controls and bindings go too, and enabled is false again: input needs its controls defined
    // and enable() called before it works once more.
    s = State{};
}

}  // namespace com::quorbel

// ---- Registration by name ----

using com::quorbel::Control;
using com::quorbel::ControlPtr;
using com::quorbel::Input;
using platform::core::Dynamic;
using platform::core::DynamicArray;

ORVINT_STATIC_STATE(Input, "Input");

ORVINT_REGISTER_CLASS(Control, "com.quorbel.Control", platform::core::Object) {
    // A missing or null name gives a control with an empty name. Creating one here does not add it
    // to the control table; define does that.
    c.factory([](DynamicArray& args) {
         return std::make_shared<Control>(args.empty() || args[0].isNull() ? std::string() : args[0].toString());
     })
        .field("name", &Control::name)
        .field("keys", &Control::keys)
        .field("buttons", &Control::buttons)
        .field("pressed", &Control::pressed)
        .field("released", &Control::released)
        .field("down", &Control::down)
        .field("pressure", &Control::pressure);
}

// Scripts cannot construct one. They get it from the any-key listeners and can pass it back to
// onKeyDown or onKeyUp.
ORVINT_REGISTER_CLASS(Input::KeyEvent, "com.quorbel.Input.KeyEvent", platform::core::Object) {
    c.noFactory()
        .property("keyCode", [](Input::KeyEvent& k) { return k.event.keyCode; }, nullptr)
        .property("charCode", [](Input::KeyEvent& k) { return k.event.charCode; }, nullptr)
        .property("type", [](Input::KeyEvent& k) { return k.event.type; }, nullptr);
}

ORVINT_REGISTER_CLASS(Input::TouchPoint, "com.quorbel.Input.TouchPoint", platform::core::Object) {
    c.noFactory()
        .property("touchPointID", [](Input::TouchPoint& t) { return static_cast<double>(t.event.touchPointID); },
                  nullptr)
        .property("stageX", [](Input::TouchPoint& t) { return t.event.stageX; }, nullptr)
        .property("stageY", [](Input::TouchPoint& t) { return t.event.stageY; }, nullptr)
        .property("type", [](Input::TouchPoint& t) { return t.event.type; }, nullptr);
}

namespace {

// A missing argument and a null one both read as empty text, so the caller needs no check of its
// own.
std::string textArg(DynamicArray& args, std::size_t i) {
    return i < args.size() && !args[i].isNull() ? args[i].toString() : std::string();
}

// The map is built afresh while the controls in it are the engine's own: adding or removing
// entries binds nothing, but changing a control's fields does take effect.
Dynamic controlTable(const std::map<std::string, ControlPtr>& table) {
    auto map = Dynamic::map();
    for (const auto& [name, control] : table) map.set(name, Dynamic(control));
    return map;
}

// Gives each device a plain list of its values. It serves the growing button and axis lists and
// the fixed pair of hat axes alike.
template <class V>
Dynamic deviceTable(const std::map<int, V>& table) {
    auto map = Dynamic::intMap();
    for (const auto& [device, values] : table) {
        auto list = Dynamic::array();
        for (const auto& v : values) list.push(Dynamic(v));
        map.setKey(device, list);
    }
    return map;
}

}  // namespace

ORVINT_REGISTER_STATICS(Input, "com.quorbel.Input") {
    c.staticMethod("loadInputConfig", &Input::loadInputConfig)
        .staticMethod("define", &Input::define)
        .staticMethod("mapKey", &Input::mapKey)
        .staticMethod("unmapKey", &Input::unmapKey)
        .staticMethod("unmapControl", &Input::unmapControl)
        .staticMethod("unmapKeyboardFromControl", &Input::unmapKeyboardFromControl)
        .rawStaticMethod("getKeys",
                         [](DynamicArray& args) {
                             const auto* keys = Input::getKeys(textArg(args, 0));
                             // An undefined control gives null and a control without keys an empty
                             // list, so scripts can tell the two apart.
                             return keys ? platform::core::toDynamic(*keys) : Dynamic();
                         })
        .staticMethod("check", &Input::check)
        .staticMethod("pressed", &Input::pressed)
        .staticMethod("released", &Input::released)
        .staticMethod("getButtonPressure", &Input::getButtonPressure)
        .staticMethod("simulateKeyPress", &Input::simulateKeyPress)
        .staticMethod("simulateKeyRelease", &Input::simulateKeyRelease)
        .staticMethod("controlPressed", &Input::controlPressed)
        .staticMethod("controlReleased", &Input::controlReleased)
        .staticMethod("controlStateUpdated", &Input::controlStateUpdated)
        .rawStaticMethod("onKeyDown",
                         [](DynamicArray& args) {
                             // A missing argument or one of another type is ignored without a
                             // trace.
                             if (auto k = args.empty() ? nullptr : args[0].getObjectAs<Input::KeyEvent>()) {
                                 Input::onKeyDown(k->event);
                             }
                             return Dynamic();
                         })
        .rawStaticMethod("onKeyUp",
                         [](DynamicArray& args) {
                             if (auto k = args.empty() ? nullptr : args[0].getObjectAs<Input::KeyEvent>()) {
                                 Input::onKeyUp(k->event);
                             }
                             return Dynamic();
                         })
        .staticMethod("onMouseDown", &Input::onMouseDown)
        .staticMethod("onMouseUp", &Input::onMouseUp)
        .staticMethod("onRightMouseDown", &Input::onRightMouseDown)
        .staticMethod("onRightMouseUp", &Input::onRightMouseUp)
        .staticMethod("onMiddleMouseDown", &Input::onMiddleMouseDown)
        .staticMethod("onMiddleMouseUp", &Input::onMiddleMouseUp)
        .staticMethod("onMouseWheel", &Input::onMouseWheel)
        .staticMethod("onSwipe", &Input::onSwipe)
        .staticMethod("onJoyAxisMove", &Input::onJoyAxisMove)
        .staticMethod("onJoyHatMove", &Input::onJoyHatMove)
        .staticMethod("onJoyButtonDown", &Input::onJoyButtonDown)
        .staticMethod("onJoyButtonUp", &Input::onJoyButtonUp)
        .staticMethod("onJoyBallMove", &Input::onJoyBallMove)
        .staticMethod("joyPress", &Input::joyPress)
        .staticMethod("joyRelease", &Input::joyRelease)
        .staticMethod("mapJoystickButton", &Input::mapJoystickButton)
        .staticMethod("unmapJoystickButton", &Input::unmapJoystickButton)
        .staticMethod("unmapJoystickFromControl", &Input::unmapJoystickFromControl)
        .staticMethod("setJoySensitivity", &Input::setJoySensitivity)
        .staticMethod("saveJoystickConfig", &Input::saveJoystickConfig)
        .staticMethod("loadJoystickConfig", &Input::loadJoystickConfig)
        .staticMethod("clearJoystickConfig", &Input::clearJoystickConfig)
        .staticMethod("enableJoystick", &Input::enableJoystick)
        .staticMethod("update", &Input::update)
        .staticMethod("enable", &Input::enable)
        .staticMethod("resetStatics", &Input::resetStatics);

    // The statics: read through getters so a reset's fresh state is what scripts see.
#define ORVINT_INPUT_FIELD(name, member)                                                       \
    c.staticProperty(                                                                          \
        name, [] { return Input::state().member; },                                            \
        +[](decltype(Input::State::member) v) { Input::state().member = v; })
    // The setters store what they are given without checks, so code that reads these fields cannot
    // count on a range.
    ORVINT_INPUT_FIELD("mouseX", mouseX);
    ORVINT_INPUT_FIELD("mouseY", mouseY);
    ORVINT_INPUT_FIELD("mouseDown", mouseDown);
    ORVINT_INPUT_FIELD("mousePressed", mousePressed);
    ORVINT_INPUT_FIELD("mouseReleased", mouseReleased);
    ORVINT_INPUT_FIELD("rightMouseDown", rightMouseDown);
    ORVINT_INPUT_FIELD("rightMousePressed", rightMousePressed);
    ORVINT_INPUT_FIELD("rightMouseReleased", rightMouseReleased);
    ORVINT_INPUT_FIELD("middleMouseDown", middleMouseDown);
    ORVINT_INPUT_FIELD("middleMousePressed", middleMousePressed);
    ORVINT_INPUT_FIELD("middleMouseReleased", middleMouseReleased);
    ORVINT_INPUT_FIELD("mouseWheel", mouseWheel);
    ORVINT_INPUT_FIELD("mouseWheelDelta", mouseWheelDelta);
    ORVINT_INPUT_FIELD("numTouches", numTouches);
    ORVINT_INPUT_FIELD("swipedLeft", swipedLeft);
    ORVINT_INPUT_FIELD("swipedRight", swipedRight);
    ORVINT_INPUT_FIELD("swipedUp", swipedUp);
    ORVINT_INPUT_FIELD("swipedDown", swipedDown);
    ORVINT_INPUT_FIELD("_swipeDirection", swipeDirection);
    ORVINT_INPUT_FIELD("accelX", accelX);
    ORVINT_INPUT_FIELD("accelY", accelY);
    ORVINT_INPUT_FIELD("accelZ", accelZ);
    ORVINT_INPUT_FIELD("_joySensitivity", joySensitivity);
#undef ORVINT_INPUT_FIELD
    // These have no setter. The tables are rebuilt on each read, so a script sees a snapshot and
    // should read again after a change.
    c.staticProperty("_enabled", [] { return Input::state().enabled; }, nullptr)
        .staticProperty("multiTouchPoints", [] { return Input::state().multiTouchPoints; }, nullptr)
        .staticProperty("_controlMap", [] { return controlTable(Input::state().controlMap); }, nullptr)
        .staticProperty("_joyControlMap", [] { return controlTable(Input::state().joyControlMap); }, nullptr)
        .staticProperty(
            "_keyControlMap",
            [] {
                auto map = Dynamic::intMap();
                for (const auto& [code, control] : Input::state().keyControlMap) map.setKey(code, Dynamic(control));
                return map;
            },
            nullptr)
        .staticProperty("_key", [] { return platform::core::toDynamic(Input::state().key); }, nullptr)
        .staticProperty("_controlsToReset", [] { return platform::core::toDynamic(Input::state().controlsToReset); },
                        nullptr)
        .staticProperty("_joyAxisState", [] { return deviceTable(Input::state().joyAxisState); }, nullptr)
        .staticProperty("_joyAxisPressure", [] { return deviceTable(Input::state().joyAxisPressure); }, nullptr)
        .staticProperty("_joyHatState", [] { return deviceTable(Input::state().joyHatState); }, nullptr)
        .staticProperty("_joyButtonState", [] { return deviceTable(Input::state().joyButtonState); }, nullptr);
}
