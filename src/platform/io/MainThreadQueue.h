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

}  // namespace platform::io
