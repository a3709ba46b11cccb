// The user's kill: SIGTERM and SIGINT ask the frame loop to quit, and a process whose
// loop does not come round within a second (a frame stuck in long work) ends of the signal all
// the same. A second signal ends it at once. Application installs it in place of SDL's handlers,
// which only queue a quit event that a stuck frame never reads.
#pragma once

namespace platform::app {

class QuitSignals {
public:
    // Seconds the loop has to notice a signal before the process ends of it.
    static constexpr unsigned GRACE_SECONDS = 1;

    // Installs the handlers (once; later calls do nothing until uninstall).
    static void install();
    // Puts the previous handlers back and cancels a pending end.
    static void uninstall();
    // The signal received since install, or 0.
    static int received();
    // The loop has noticed the signal and is ending: the pending end is cancelled.
    static void noticed();
};

}  // namespace platform::app
