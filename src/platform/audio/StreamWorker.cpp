/*
 * Keeps streamed sounds decoded ahead of playback on one background thread that sleeps on a
 * semaphore until woken. A pass drops finished streams and copies the list under the lock, then
 * fills the streams with the lock released. A caller that needs a completed pass takes a numbered
 * ticket and waits until the worker has served it.
 */
#include "platform/audio/StreamWorker.h"

#include "platform/audio/Stream.h"

#include <pthread.h>

namespace platform::audio {

StreamWorker::~StreamWorker() {
    if (!thread.joinable()) return;
    {
        std::lock_guard lock(mutex);
        quit = true;
    }
    wake();
    thread.join();
}

void StreamWorker::add(const std::shared_ptr<Stream>& stream) {
    stream->attach(this);
    {
        std::lock_guard lock(mutex);
        streams.push_back(stream);
        if (!thread.joinable()) thread = std::thread(&StreamWorker::run, this);
    }
    wake();
}

void StreamWorker::wake() noexcept {
    if (!wakePending.exchange(true, std::memory_order_acq_rel)) wakeUp.release();
}

void StreamWorker::waitUntilFilled() {
    std::unique_lock lock(mutex);
    // Without a thread no pass would ever raise served, so the wait below could not end.
    if (!thread.joinable()) return;
    const uint64_t ticket = ++requested;
    lock.unlock();
    wake();
    lock.lock();
    filled.wait(lock, [&] { return served >= ticket; });
}

void StreamWorker::run() {
    pthread_setname_np(pthread_self(), "orvint-stream");
    std::vector<std::shared_ptr<Stream>> pass;
    for (;;) {
        wakeUp.acquire();
        // Cleared before the pass: a stream emptied during it wakes the worker again.
        wakePending.store(false, std::memory_order_release);
        uint64_t ticket = 0;
        {
            std::lock_guard lock(mutex);
            if (quit) return;
            std::erase_if(streams, [](const std::shared_ptr<Stream>& s) { return s->isCancelled() || s->produced(); });
            pass = streams;
            // Read together with the list: if 3 is read here and request 4 arrives during the
            // pass, only 3 is marked served and 4 waits for the next pass.
            ticket = requested;
        }
        for (const auto& stream : pass) stream->fill();
        // The last reference to a stopped stream may be this one: its source closes here.
        pass.clear();
        {
            std::lock_guard lock(mutex);
            served = ticket;
        }
        filled.notify_all();
    }
}

}  // namespace platform::audio
