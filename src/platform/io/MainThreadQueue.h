// Hands results of worker threads (preloaded assets, decoded images, HTTP responses) back to the
// main thread. Workers post; the frame loop calls drain() once per frame, before "enterFrame", so
// completion events fire on the main thread between frames. Code that waits without a frame loop
// (start-up, tests) calls drain() itself.
#pragma once

#include <functional>

namespace platform::io {

class MainThreadQueue {
public:
    using Task = std::function<void()>;

    // Any thread.
    static void post(Task task);
    // Main thread: runs every task posted before the call, in order. Tasks posted meanwhile wait
    // for the next drain. A task that throws is reported and the rest still run. Returns the number
    // of tasks run.
    static int drain();
    static bool empty();
};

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
