/*
 * Implements the system clock on CLOCK_MONOTONIC, converting between milliseconds in a double and
 * the seconds and nanoseconds of a timespec.
 */
#include "platform/time/Clock.h"

#include <cerrno>
#include <cmath>
#include <ctime>

namespace platform::time {

namespace {

class SystemClock : public Clock {
public:
    double now() override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1.0e6;
    }

    void sleepUntil(double ms) override {
        if (ms <= now()) return;
        timespec until{};
        double seconds = std::floor(ms / 1000.0);
        until.tv_sec = static_cast<time_t>(seconds);
        // The part below a whole second: 2500.25 ms gives 2 s and 500250000 ns.
        until.tv_nsec = static_cast<long>((ms - seconds * 1000.0) * 1.0e6);
        // clock_nanosleep rejects a tv_nsec of 10^9 or more with EINVAL, which would end the loop
        // below without sleeping.
        if (until.tv_nsec >= 1000000000L) {
            until.tv_sec += 1;
            until.tv_nsec -= 1000000000L;
        }
        // Absolute time: a signal that interrupts the sleep resumes it without drifting.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
    }
};

}  // namespace

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

}  // namespace platform::time
