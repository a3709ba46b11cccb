#include "com/quorbel/Input.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/Key.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/StaticState.h"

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

void Input::resetStatics() { state() = State{}; }

void Input::define(const std::string& name, const std::vector<int>& keyCodes) {
    (void)name;
    (void)keyCodes;
}

void Input::enable() { state().enabled = true; }

void Input::update() {
    auto& s = state();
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
