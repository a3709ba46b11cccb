// The time source of the frame loop and of the millisecond timer. The system clock reads the
// monotonic clock and sleeps on it; tests install a manual clock so pacing runs without waiting.
#pragma once

namespace platform::time {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds on a monotonic scale (the origin is the clock's own).
    virtual double now() = 0;
    // Returns at (or just after) the given time; at once when it has passed.
    virtual void sleepUntil(double ms) = 0;

    // The monotonic clock with an absolute-time sleep: no drift, no spinning.
    static Clock& system();
};

}  // namespace platform::time
