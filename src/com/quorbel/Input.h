// The engine's input hub, as far as start-up needs it: the table of named controls built from
// the configuration's "keys" (before the window opens, again on a live "keys" change and after a
// game reload), and the queries on it. Static state only. Main thread.
#pragma once

#include "com/quorbel/Control.h"

#include <map>
#include <string>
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
    // Registers the input listeners on the stage once.
    static void enable();
    // Ends a logic step for input: clears the one-step states, recomputes the mouse position.
    static void update();

    // Every static back to its start value (a game reload).
    static void resetStatics();

    struct State {
        std::map<std::string, ControlPtr> controlMap;
        std::map<int, ControlPtr> keyControlMap;
        // The mouse in scene pixels, and its button's one-step and held states.
        double mouseX = 0;
        double mouseY = 0;
        bool mousePressed = false;
        bool mouseReleased = false;
        bool mouseDown = false;
        bool enabled = false;
    };
    static State& state();
};

}  // namespace com::quorbel
