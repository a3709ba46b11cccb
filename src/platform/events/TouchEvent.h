// A finger touching, moving on or leaving the window, dispatched on the stage by the input
// translator. Positions are stage coordinates; touchPointID stays the same for one touch.
#pragma once

#include "platform/events/Event.h"

#include <cstdint>

namespace platform::events {

class TouchEvent : public Event {
public:
    static constexpr const char* TOUCH_BEGIN = "touchBegin";
    static constexpr const char* TOUCH_MOVE = "touchMove";
    static constexpr const char* TOUCH_END = "touchEnd";

    explicit TouchEvent(std::string type, std::int64_t touchPointID = 0, double stageX = 0, double stageY = 0)
        : Event(std::move(type)), touchPointID(touchPointID), stageX(stageX), stageY(stageY),
          localX(stageX), localY(stageY) {}

    std::int64_t touchPointID = 0;
    double stageX = 0;
    double stageY = 0;
    double localX = 0;
    double localY = 0;
    double pressure = 0;
    // The first finger down of a gesture.
    bool isPrimaryTouchPoint = false;
};

}  // namespace platform::events
