#include "isometric/core/VThread.h"

#include "platform/core/ClassBuilder.h"

#include <chrono>
#include <utility>

bool VThread::spinUntil(const std::atomic<bool>& ready, bool value) {
    // By the clock, not by a count of pauses: a pause lasts from a few to over a hundred cycles
    // depending on the processor.
    constexpr auto SPIN = std::chrono::microseconds(4);
    const auto until = std::chrono::steady_clock::now() + SPIN;
    for (;;) {
        for (int k = 0; k < 16; ++k) {
            if (ready.load(std::memory_order_acquire) == value) return true;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        if (std::chrono::steady_clock::now() >= until) return ready.load(std::memory_order_acquire) == value;
    }
}

VThread::~VThread() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
        wakeHint.store(true, std::memory_order_release);
    }
    changed.notify_all();
    if (thread.joinable()) thread.join();
}

void VThread::loop() {
    for (;;) {
        std::function<void()> work, done_;
        spinUntil(wakeHint, true);
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [this] { return pending || stopping; });
            if (!pending) return;
            pending = false;
            wakeHint.store(stopping, std::memory_order_release);
            work = std::move(task);
            done_ = std::move(finished);
        }
        std::exception_ptr escaped;
        try {
            if (work) work();
        } catch (...) {
            escaped = std::current_exception();
        }
        // Dropped here, on the worker: the captures go before the task counts as finished.
        work = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex);
            error = escaped;
            running = false;
            done = true;
        }
        changed.notify_all();
        // After the flags: the pool's wake-up must see this thread free.
        if (done_) done_();
        done_ = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex);
            busy = false;
            busyHint.store(false, std::memory_order_release);
        }
        changed.notify_all();
    }
}

void VThread::prepare() {
    std::lock_guard<std::mutex> lock(mutex);
    if (thread.joinable() || stopping) return;
    try {
        thread = std::thread([this] { loop(); });
    } catch (...) {
        // No system thread now: start tries again and reports it with its task.
    }
}

void VThread::start(std::function<void()> t, std::function<void()> f) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        running = true;
        busy = true;
        busyHint.store(true, std::memory_order_release);
        done = false;
        error = nullptr;
        task = std::move(t);
        finished = std::move(f);
        pending = true;
        wakeHint.store(true, std::memory_order_release);
    }
    if (thread.joinable()) {
        changed.notify_all();
        return;
    }
    try {
        thread = std::thread([this] { loop(); });
    } catch (...) {
        // No system thread could be made: the task counts as failed, not as running forever.
        std::lock_guard<std::mutex> lock(mutex);
        error = std::current_exception();
        pending = false;
        task = nullptr;
        finished = nullptr;
        running = false;
        busy = false;
        busyHint.store(false, std::memory_order_release);
        wakeHint.store(false, std::memory_order_release);
        done = true;
    }
}

void VThread::join() {
    spinUntil(busyHint, false);
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return !busy; });
}

bool VThread::isRunning() {
    std::lock_guard<std::mutex> lock(mutex);
    return running;
}

bool VThread::isDone() {
    std::lock_guard<std::mutex> lock(mutex);
    return done;
}

std::exception_ptr VThread::takeError() {
    std::lock_guard<std::mutex> lock(mutex);
    return std::exchange(error, nullptr);
}

ORVINT_REGISTER_CLASS(VThread, "VThread", platform::core::Object) {
    c.noFactory();
    c.method("isRunning", &VThread::isRunning).method("isDone", &VThread::isDone);
}
