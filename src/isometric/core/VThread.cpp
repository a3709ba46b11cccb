#include "isometric/core/VThread.h"

#include "platform/core/ClassBuilder.h"

#include <chrono>
#include <climits>
#include <utility>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// The system call itself, not std::atomic's wait and notify: a ring wakes only the workers a run
// has seats for, the same first ones each run (warm on their processors), and the library's
// wait spins and yields before it sleeps.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));

std::uint32_t* word(std::atomic<std::uint32_t>& a) { return reinterpret_cast<std::uint32_t*>(&a); }

void futexWait(std::atomic<std::uint32_t>& a, std::uint32_t seen, std::uint32_t bit) {
    // Returns at once when the word has moved on from `seen`; a spurious return is looked at again.
    ::syscall(SYS_futex, word(a), FUTEX_WAIT_BITSET_PRIVATE, seen, nullptr, nullptr, bit);
}

void futexWake(std::atomic<std::uint32_t>& a, std::uint32_t whom) {
    ::syscall(SYS_futex, word(a), FUTEX_WAKE_BITSET_PRIVATE, INT_MAX, nullptr, nullptr, whom);
}
}  // namespace

std::uint32_t VThread::Bell::first(std::int32_t n) {
    if (n <= 0) return 0;
    return n >= 32 ? EVERYONE : (1u << n) - 1;
}

void VThread::Bell::ring(std::uint32_t whom) {
    // A sleeper counts itself before it compares the word in the kernel, and the ring moves the
    // word before it reads the count: either the sleeper sees the new word, or the ring sees it.
    rings.fetch_add(1);
    if (whom != 0 && sleepers.load() > 0) futexWake(rings, whom);
}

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
    if (bell) bell->ring(bellBit);
    if (thread.joinable()) thread.join();
}

void VThread::listen(std::shared_ptr<Bell> b, std::int32_t index, std::function<void()> f) {
    std::lock_guard<std::mutex> lock(mutex);
    // The worker reads these without the lock: only a thread made after them may.
    if (thread.joinable()) return;
    bell = std::move(b);
    bellBit = 1u << (static_cast<std::uint32_t>(index) % 32u);
    onRing = std::move(f);
}

void VThread::listenUntilWoken() {
    constexpr auto SPIN = std::chrono::microseconds(4);
    for (;;) {
        // Read before the flags: a ring after them has moved the word, and the sleep returns.
        const std::uint32_t seen = bell->rings.load();
        if (wakeHint.load()) return;
        if (onRing) onRing();
        if (wakeHint.load()) return;
        // A ring that close (the next run of the same frame) is cheaper caught awake.
        bool moved = false;
        const auto until = std::chrono::steady_clock::now() + SPIN;
        while (!moved) {
            for (int k = 0; k < 16 && !moved; ++k) {
                moved = bell->rings.load(std::memory_order_acquire) != seen || wakeHint.load(std::memory_order_acquire);
#if defined(__x86_64__) || defined(__i386__)
                if (!moved) __builtin_ia32_pause();
#endif
            }
            if (std::chrono::steady_clock::now() >= until) break;
        }
        if (moved) continue;
        bell->sleepers.fetch_add(1);
        futexWait(bell->rings, seen, bellBit);
        bell->sleepers.fetch_sub(1);
    }
}

void VThread::loop() {
    for (;;) {
        std::function<void()> work, done_;
        if (bell) {
            listenUntilWoken();
        } else {
            spinUntil(wakeHint, true);
        }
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
        // A listener sleeps on the shared word, not on its condition: those of its bit wake, and
        // the others among them sleep again.
        if (bell) {
            bell->ring(bellBit);
        } else {
            changed.notify_all();
        }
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
