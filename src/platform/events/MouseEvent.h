// Mouse buttons, motion and wheel, dispatched on the stage by the input translator. Positions are
// stage coordinates: window pixels mapped through the window's drawing scale.
#pragma once

#include "platform/events/Event.h"

namespace platform::events {

class MouseEvent : public Event {
public:
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* RIGHT_MOUSE_DOWN = "rightMouseDown";
    static constexpr const char* RIGHT_MOUSE_UP = "rightMouseUp";
    static constexpr const char* MIDDLE_MOUSE_DOWN = "middleMouseDown";
    static constexpr const char* MIDDLE_MOUSE_UP = "middleMouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";

    explicit MouseEvent(std::string type, double stageX = 0, double stageY = 0)
        : Event(std::move(type)), stageX(stageX), stageY(stageY), localX(stageX), localY(stageY) {}

    double stageX = 0;
    double stageY = 0;
    // Relative to the target; the stage's own coordinates unless a display object re-targets it.
    double localX = 0;
    double localY = 0;
    // Wheel notches, positive away from the user; 0 for other events.
    int delta = 0;
    // The left button is held (after this event).
    bool buttonDown = false;
    int clickCount = 0;
    bool shiftKey = false;
    bool ctrlKey = false;
    bool altKey = false;
    bool commandKey = false;
};

}  // namespace platform::events
