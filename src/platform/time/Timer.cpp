#include "platform/time/Timer.h"

#include "platform/time/Clock.h"

namespace platform::time {

namespace {

struct TimerState {
    Clock* clock = &Clock::system();
    double origin = Clock::system().now();
};

TimerState& timerState() {
    static TimerState s;
    return s;
}

// Fixes the origin at start-up rather than at the first reading.
const bool started = (timerState(), true);

}  // namespace

double Timer::getTimer() {
    TimerState& s = timerState();
    return s.clock->now() - s.origin;
}

void Timer::setClock(Clock* clock) {
    TimerState& s = timerState();
    s.clock = clock ? clock : &Clock::system();
    s.origin = s.clock->now();
}

Clock& Timer::clock() { return *timerState().clock; }

}  // namespace platform::time
