// Decides when the next frame starts so the loop runs at the configured rate. The application's
// loop asks it after every frame; it never schedules a burst of frames to make up for lost time.
#pragma once

namespace platform::app {

class FramePacer {
public:
    // frameRate <= 0: no pacing (the next frame may start at once).
    explicit FramePacer(double frameRate = 65);

    // Keeps the schedule's phase: the next frame is due one new interval after this one began.
    void setFrameRate(double frameRate);
    double getFrameRate() const { return frameRate; }
    // Milliseconds between frame starts; 0 without pacing.
    double getInterval() const { return interval; }

    // The loop's first frame starts at `now`.
    void start(double now) {
        next = now;
        started = true;
    }
    // Called when a frame ends at time `now` (ms); returns when the next one should start.
    // When a frame ran late by less than one interval the schedule keeps its phase and the next
    // frame starts at once. When it ran later than that (a handler blocked, a stall, or vsync
    // pacing the loop slower than the rate) the schedule restarts from now: one frame follows
    // at once and none of the missed frames is run.
    double frameEnded(double now);

    // Forgets the schedule: without a start(), the next frameEnded counts from its own time.
    void reset() { started = false; }

private:
    double frameRate;
    double interval;
    // The start of the current frame, then (after frameEnded) of the next.
    double next = 0;
    bool started = false;
};

}  // namespace platform::app
