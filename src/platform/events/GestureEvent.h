// A swipe recognised from a mouse or touch drag by platform::input::SwipeRecognizer. The velocity
// is in stage pixels per second; only its direction and relative size matter to the input code.
#pragma once

#include "platform/events/Event.h"

namespace platform::events {

class GestureEvent : public Event {
public:
    static constexpr const char* SWIPE = "swipe";

    explicit GestureEvent(std::string type, double velocityX = 0, double velocityY = 0)
        : Event(std::move(type)), velocityX(velocityX), velocityY(velocityY) {}

    double velocityX = 0;
    double velocityY = 0;
    // Where the drag started, in stage coordinates.
    double stageX = 0;
    double stageY = 0;
};

}  // namespace platform::events
