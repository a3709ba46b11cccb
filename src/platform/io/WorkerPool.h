// The worker threads that blocking work runs on (file reads, decoding, HTTP); what they make
// comes back to the main thread through MainThreadQueue.
#pragma once

#include <functional>

namespace platform::io {

// A small pool of worker threads for blocking work (file reads, decoding, HTTP). It grows up to a
// fixed number of threads and is stopped and joined when the process ends normally (the game
// ends through finishRunning instead, without joining its idle workers).
class WorkerPool {
public:
    static void submit(std::function<void()> task);
    // True once the process is ending: long tasks (HTTP transfers) give up.
    static bool stopping();
    // Main thread: blocks until every task submitted so far, and every task those submit, has
    // finished. A headless run on the frame clock waits so each frame, so that what workers read
    // lands in the same frame on every machine.
    static void waitIdle();
    // Main thread, at the program's end, which then ends the process without joining the workers:
    // drops the tasks not yet started (as destroying the pool does) and returns once the running
    // ones, and what they submit meanwhile, have finished, so a write in progress completes.
    // stopping() is true meanwhile, so long transfers give up.
    static void finishRunning();
};

}  // namespace platform::io
