// Recognises swipes from mouse or touch drags and dispatches a GestureEvent "swipe" with the
// drag's velocity on its target (the engine's root display object). Attached to the stage it
// follows the mouse and touch events there; tests feed begin/move/end directly.
#pragma once

#include "platform/events/EventDispatcher.h"

#include <array>
#include <cstdint>

namespace platform::input {

class SwipeRecognizer {
public:
    struct Settings {
        // The drag must cover this many stage pixels within `window` ms before its release.
        double minDistance = 30;
        double window = 250;
    };

    // `target` receives the swipes; non-owning, it must outlive the recogniser.
    explicit SwipeRecognizer(events::EventDispatcher& target);
    SwipeRecognizer(events::EventDispatcher& target, Settings settings);
    ~SwipeRecognizer();
    SwipeRecognizer(const SwipeRecognizer&) = delete;
    SwipeRecognizer& operator=(const SwipeRecognizer&) = delete;

    // Follows "mouseDown/Move/Up" and "touchBegin/Move/End" on `source`, timed by the
    // millisecond timer. Attaching again moves it; detach() removes every listener.
    void attach(events::EventDispatcher& source);
    void detach();
    // Forgets the source without touching it: it is already gone, and with it the listeners.
    void abandon() { source = nullptr; }

    // One drag at a time: a second pointer going down during a drag is ignored. The mouse is
    // pointer -1. Times in ms.
    void begin(std::int64_t pointer, double x, double y, double time);
    void move(std::int64_t pointer, double x, double y, double time);
    // Ends the drag; dispatches a swipe when it was one.
    void end(std::int64_t pointer, double x, double y, double time);
    bool isTracking() const { return tracking; }

    static constexpr std::int64_t MOUSE = -1;

private:
    struct Sample {
        double x, y, time;
    };
    void add(double x, double y, double time);

    events::EventDispatcher& target;
    Settings settings;
    events::EventDispatcher* source = nullptr;
    std::array<events::Listener, 6> listeners;
    bool tracking = false;
    std::int64_t pointer = 0;
    // Recent positions, oldest first from `first`: enough for the window at one per 8 ms.
    static constexpr int SAMPLES = 64;
    std::array<Sample, SAMPLES> samples{};
    int first = 0;
    int count = 0;
};

}  // namespace platform::input
