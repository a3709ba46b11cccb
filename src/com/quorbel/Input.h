// The engine's input hub: the table of named controls built from the configuration's "keys"
// (before the window opens, again on a live "keys" change and after a game reload) and the
// queries on it; the stage's mouse and key events, turned into the one-step states the logic
// step reads and into calls of the engine's key listener lists. Static state only. Main thread.
#pragma once

#include "com/quorbel/Control.h"
#include "platform/core/Object.h"
#include "platform/events/EventDispatcher.h"
#include "platform/events/KeyboardEvent.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace com::quorbel {

class Input {
public:
    // For every entry of Config.keys: a new Control of that name with the codes of its key names,
    // replacing a control of the same name; each code maps to it. Nothing is cleared first.
    static void loadInputConfig();

    // The control's key list; null when no such control is defined.
    static const std::vector<int>* getKeys(const std::string& name);
    static ControlPtr getControl(const std::string& name);
    // The control bound to a key code, or null.
    static ControlPtr controlOfKey(int code);
    static bool check(const std::string& name);
    static bool pressed(const std::string& name);
    static bool released(const std::string& name);

    // Makes the named control, or clears the key mapping of an existing one, and maps each code.
    static void define(const std::string& name, const std::vector<int>& keyCodes);
    // Registers the mouse and key listeners on Engine's stage once (nothing while there is no
    // stage yet). A reset takes them off again.
    static void enable();
    // Ends a logic step for input: recomputes the mouse position in screen pixels from the last
    // stage position, clears the one-step pressed and released states of the controls and of
    // the mouse button.
    static void update();

    // A key event as the any-key listeners receive it (a copy: listeners may keep it).
    class KeyEvent : public platform::core::Object {
    public:
        explicit KeyEvent(const platform::events::KeyboardEvent& event) : event(event) {}
        platform::events::KeyboardEvent event;
    };

    // Every static back to its start value (a game reload).
    static void resetStatics();

    struct State {
        std::map<std::string, ControlPtr> controlMap;
        std::map<int, ControlPtr> keyControlMap;
        // The mouse in screen pixels (scene pixels times Engine's SCALE), and its button's one-step and held states.
        double mouseX = 0;
        double mouseY = 0;
        bool mousePressed = false;
        bool mouseReleased = false;
        bool mouseDown = false;
        bool enabled = false;
        // The pointer's last stage position, from the stage's mouse events.
        double stageMouseX = 0;
        double stageMouseY = 0;
        // Where enable() registered, to take the listeners off again if the stage still lives.
        std::weak_ptr<platform::core::Object> stage;
        std::vector<std::pair<const char*, platform::events::Listener>> listeners;
    };
    static State& state();
};

}  // namespace com::quorbel
