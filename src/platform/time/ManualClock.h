// A clock that moves only when told to, for tests and the headless runs that pace frames
// without waiting.
#pragma once

#include "platform/time/Clock.h"

namespace platform::time {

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
