// A key going down or up, dispatched on the stage by the input translator. Key codes are the
// display layer's codes (see platform::input::KeyCodes); auto-repeats arrive as more key-downs.
#pragma once

#include "platform/events/Event.h"

namespace platform::events {

class KeyboardEvent : public Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    // Where the key sits, for keys that exist twice (Shift, Control, Enter, digits on the pad).
    enum Location { STANDARD = 0, LEFT = 1, RIGHT = 2, NUM_PAD = 3 };

    explicit KeyboardEvent(std::string type, int keyCode = 0, int charCode = 0)
        : Event(std::move(type)), keyCode(keyCode), charCode(charCode) {}

    int keyCode = 0;
    // The typed character (Shift and the layout applied), 0 when the key types none.
    int charCode = 0;
    int keyLocation = STANDARD;
    bool shiftKey = false;
    bool ctrlKey = false;
    bool altKey = false;
    bool commandKey = false;
    // True for the platform's auto-repeated key-downs of a held key.
    bool repeat = false;
};

}  // namespace platform::events
