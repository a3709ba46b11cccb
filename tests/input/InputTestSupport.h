// A bare engine with a stage of its own and Input enabled on it: the tests dispatch the stage's
// key, mouse and touch events and read the controls, the statics and what the engine's listener
// lists were called with.
#pragma once

#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "platform/core/Dynamic.h"
#include "platform/display/Stage.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TouchEvent.h"
#include "../support/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace input_test {

using Log = std::vector<std::string>;
using com::quorbel::Engine;
using com::quorbel::Input;
using platform::core::Dynamic;
using platform::core::DynamicArray;

// A listener that writes `name` and the text forms of its arguments (the list left out).
inline Dynamic logger(Log& log, std::string name) {
    return Dynamic::function([&log, name](DynamicArray& args) {
        std::string line = name;
        for (std::size_t i = 0; i + 1 < args.size(); ++i) {
            const Dynamic& a = args[i];
            if (auto k = a.getObjectAs<Input::KeyEvent>()) {
                line += " " + std::to_string(k->event.keyCode);
            } else if (auto t = a.getObjectAs<Input::TouchPoint>()) {
                line += " #" + std::to_string(t->event.touchPointID);
            } else {
                line += " " + a.toString();
            }
        }
        log.push_back(line);
        return Dynamic();
    });
}

struct InputFixture : ::testing::Test {
    testsupport::BareEngine bare;
    Engine& e = *bare.engine;
    std::shared_ptr<platform::display::Stage> stage = std::make_shared<platform::display::Stage>(64, 48);
    Log log;

    InputFixture() {
        Engine::state().stage = stage.get();
        Input::enable();
    }
    void key(const char* type, int code) {
        platform::events::KeyboardEvent event(type, code);
        stage->dispatchEvent(event);
    }
    void down(int code) { key(platform::events::KeyboardEvent::KEY_DOWN, code); }
    void up(int code) { key(platform::events::KeyboardEvent::KEY_UP, code); }
    void mouse(const char* type, double x = 0, double y = 0, int delta = 0) {
        platform::events::MouseEvent event(type, x, y);
        event.delta = delta;
        stage->dispatchEvent(event);
    }
    // The control's state as "pressed released down pressure", e.g. "P-D 1".
    static std::string flags(const std::string& name) {
        auto c = Input::getControl(name);
        if (!c) return "undefined";
        std::string s;
        s += c->pressed ? "P" : "-";
        s += c->released ? "R" : "-";
        s += c->down ? "D" : "-";
        std::string p = std::to_string(c->pressure);
        while (p.size() > 1 && p.back() == '0') p.pop_back();
        if (!p.empty() && p.back() == '.') p.pop_back();
        return s + " " + p;
    }
    void listenKeyState(const std::string& name) {
        auto list = e.whenKeyPressedListeners.get(name);
        if (!list.isArray()) {
            list = Dynamic::array();
            e.whenKeyPressedListeners.set(name, list);
        }
        list.push(logger(log, name));
        e.hasKeyPressedListeners = true;
    }
};

}  // namespace input_test
