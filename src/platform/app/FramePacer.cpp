/*
 * Advances a due time by one interval per frame and drops any backlog above one interval.
 */
#include "platform/app/FramePacer.h"

namespace platform::app {

FramePacer::FramePacer(double frameRate) : frameRate(0), interval(0) { setFrameRate(frameRate); }

void FramePacer::setFrameRate(double rate) {
    frameRate = rate > 0 ? rate : 0;
    interval = frameRate > 0 ? 1000.0 / frameRate : 0;
}

double FramePacer::frameEnded(double now) {
    if (interval <= 0) return now;
    if (!started) start(now);
    next += interval;
    // With interval 10 and start 0, a frame ending at 18 keeps 10; one ending at 25 is 15 late, so
    // next becomes 25.
    if (now - next > interval) next = now;
    return next;
}

}  // namespace platform::app
