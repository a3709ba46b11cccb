// The mixer's stream worker: one thread that decodes every streamed playback ahead of the mix.
// Internal to the audio module: the Mixer owns one and registers each stream voice it starts;
// the streams wake it as the audio thread empties their rings.
//
// Threads: add() and waitUntilFilled() belong to the main thread; wake() may be called from any
// thread, the audio thread included, and never blocks. The worker holds its lock only to copy
// the list of streams, never while it reads a source.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

namespace platform::audio {

class Stream;

class StreamWorker {
public:
    StreamWorker() = default;
    // Stops the thread after the pass it is in.
    ~StreamWorker();
    StreamWorker(const StreamWorker&) = delete;
    StreamWorker& operator=(const StreamWorker&) = delete;

    // Starts filling `stream` (and the thread, the first time). The stream is dropped once
    // cancelled or produced to its end.
    void add(const std::shared_ptr<Stream>& stream);
    // Asks for a pass over every stream.
    void wake() noexcept;
    // Blocks until a pass that began after the call has filled every stream's ring or brought it
    // to its end: offline renders and tests, so that the next mix cannot underrun. Waits as long
    // as a source's read does.
    void waitUntilFilled();

private:
    void run();

    std::mutex mutex;
    std::condition_variable filled;
    // Guarded by mutex.
    std::vector<std::shared_ptr<Stream>> streams;
    uint64_t requested = 0;
    uint64_t served = 0;
    bool quit = false;

    // One release per wake-up at most: the flag is set by whoever releases and cleared by the
    // worker after it took the wake-up, so the semaphore never counts past one.
    std::atomic<bool> wakePending{false};
    std::binary_semaphore wakeUp{0};
    std::thread thread;
};

}  // namespace platform::audio
