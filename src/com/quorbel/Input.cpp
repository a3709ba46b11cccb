#include "com/quorbel/Input.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Engine.h"
#include "com/quorbel/Key.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"
#include "platform/display/Stage.h"
#include "platform/events/MouseEvent.h"

#include <cmath>

namespace com::quorbel {

Input::State& Input::state() {
    static State s;
    return s;
}

void Input::loadInputConfig() {
    State& s = state();
    for (const auto& [name, value] : Config::state().keys) {
        auto control = std::make_shared<Control>(name);
        if (value.is_array()) {
            for (const auto& keyName : value) {
                control->keys.push_back(keyName.is_string() ? Key::keyFromName(keyName.get<std::string>()) : 0);
            }
        }
        s.controlMap[name] = control;
        for (int code : control->keys) s.keyControlMap[code] = control;
    }
}

ControlPtr Input::getControl(const std::string& name) {
    auto& m = state().controlMap;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

const std::vector<int>* Input::getKeys(const std::string& name) {
    auto c = getControl(name);
    return c ? &c->keys : nullptr;
}

ControlPtr Input::controlOfKey(int code) {
    auto& m = state().keyControlMap;
    auto it = m.find(code);
    return it == m.end() ? nullptr : it->second;
}

bool Input::check(const std::string& name) {
    auto c = getControl(name);
    return c && c->down;
}

bool Input::pressed(const std::string& name) {
    auto c = getControl(name);
    return c && c->pressed;
}

bool Input::released(const std::string& name) {
    auto c = getControl(name);
    return c && c->released;
}

void Input::resetStatics() {
    State& s = state();
    if (auto stage = std::dynamic_pointer_cast<platform::events::EventDispatcher>(s.stage.lock())) {
        for (const auto& [type, listener] : s.listeners) stage->removeEventListener(type, listener);
    }
    s = State{};
}

void Input::define(const std::string& name, const std::vector<int>& keyCodes) {
    State& s = state();
    ControlPtr control = getControl(name);
    if (control) {
        for (int code : control->keys) {
            auto it = s.keyControlMap.find(code);
            if (it != s.keyControlMap.end() && it->second == control) s.keyControlMap.erase(it);
        }
    } else {
        control = std::make_shared<Control>(name);
        s.controlMap[name] = control;
    }
    control->keys = keyCodes;
    for (int code : keyCodes) s.keyControlMap[code] = control;
}

namespace {

using platform::events::Event;
using platform::events::KeyboardEvent;
using platform::events::MouseEvent;

void notePointer(const Event& e) {
    if (const auto* m = dynamic_cast<const MouseEvent*>(&e)) {
        Input::state().stageMouseX = m->stageX;
        Input::state().stageMouseY = m->stageY;
    }
}

// A control's own list in the engine's key-state listeners, called while a step polls keys.
void callControlList(const ControlPtr& control, bool pressed, bool released) {
    Engine* engine = Engine::get();
    if (!control || !engine || !engine->keyPollOccurred) return;
    const auto map = engine->whenKeyPressedListeners.getMap();
    if (!map) return;
    if (const platform::core::Dynamic* list = map->find(control->name)) {
        const platform::core::Dynamic held = *list;
        Engine::invokeListeners3(held, pressed, released);
    }
}

void keyChanged(const Event& e, bool down) {
    const auto* k = dynamic_cast<const KeyboardEvent*>(&e);
    if (!k) return;
    const ControlPtr control = Input::controlOfKey(k->keyCode);
    if (control && control->down != down) {
        control->down = down;
        if (down) {
            control->pressed = true;
        } else {
            control->released = true;
        }
        callControlList(control, down, !down);
    }
    Engine* engine = Engine::get();
    if (!engine) return;
    const platform::core::Dynamic& list =
        down ? engine->whenAnyKeyPressedListeners : engine->whenAnyKeyReleasedListeners;
    if (list.size() == 0) return;
    const platform::core::Dynamic held = list;
    Engine::invokeListeners2(held, platform::core::Dynamic(std::make_shared<Input::KeyEvent>(*k)));
}

}  // namespace

void Input::enable() {
    State& s = state();
    if (s.enabled) return;
    platform::display::Stage* stage = Engine::state().stage;
    if (!stage) return;
    s.enabled = true;
    s.stage = stage->weak_from_this();
    using platform::events::makeListener;
    s.listeners = {
        {MouseEvent::MOUSE_DOWN, makeListener([](Event& e) {
             notePointer(e);
             state().mousePressed = true;
             state().mouseDown = true;
         })},
        {MouseEvent::MOUSE_UP, makeListener([](Event& e) {
             notePointer(e);
             state().mouseReleased = true;
             state().mouseDown = false;
         })},
        {MouseEvent::MOUSE_MOVE, makeListener([](Event& e) { notePointer(e); })},
        {KeyboardEvent::KEY_DOWN, makeListener([](Event& e) { keyChanged(e, true); })},
        {KeyboardEvent::KEY_UP, makeListener([](Event& e) { keyChanged(e, false); })},
    };
    for (const auto& [type, listener] : s.listeners) stage->addEventListener(type, listener);
}

void Input::update() {
    State& s = state();
    const auto& e = Engine::state();
    // Before the root has a scale (0) the stage position counts as it is.
    const double sx = e.screenScaleX != 0 && std::isfinite(e.screenScaleX) ? e.screenScaleX : 1.0;
    const double sy = e.screenScaleY != 0 && std::isfinite(e.screenScaleY) ? e.screenScaleY : 1.0;
    s.mouseX = (s.stageMouseX - e.screenOffsetX) / sx;
    s.mouseY = (s.stageMouseY - e.screenOffsetY) / sy;
    for (auto& [name, control] : s.controlMap) {
        if (!control) continue;
        control->pressed = false;
        control->released = false;
    }
    s.mousePressed = false;
    s.mouseReleased = false;
}

}  // namespace com::quorbel

using com::quorbel::Input;

ORVINT_STATIC_STATE(Input, "Input");

ORVINT_REGISTER_STATICS(Input, "com.quorbel.Input") {
    c.staticMethod("loadInputConfig", &Input::loadInputConfig)
        .staticMethod("check", &Input::check)
        .staticMethod("pressed", &Input::pressed)
        .staticMethod("released", &Input::released)
        .staticMethod("resetStatics", &Input::resetStatics);
}
