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

// A clock that moves only when told to: sleeping jumps straight to the wake-up time.
class ManualClock : public Clock {
public:
    explicit ManualClock(double start = 0) : time(start) {}
    double now() override { return time; }
    void sleepUntil(double ms) override {
        ++sleeps;
        if (ms > time) {
            slept += ms - time;
            time = ms;
        }
    }
    void advance(double ms) { time += ms; }

    double time;
    int sleeps = 0;
    double slept = 0;
};

}  // namespace platform::time
