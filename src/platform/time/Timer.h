// The millisecond timer that the engine reads (frame time, start-up wait, creation times):
// milliseconds since the process started, as a double. Works before any window exists.
#pragma once

namespace platform::time {

class Clock;

class Timer {
public:
    // Milliseconds since the timer's origin (process start, or the last setClock).
    static double getTimer();
    // Replaces the time source (tests); nullptr restores the system clock. The origin moves to
    // the new clock's present time. Non-owning: the clock must outlive its use.
    static void setClock(Clock* clock);
    static Clock& clock();
};

}  // namespace platform::time
