// One worker of the isometric engine's pool (VThreadPool): a system thread started with the first
// task it is handed, which then waits for the next one until the record is destroyed; its running
// and done flags under its own mutex. Made idle: constructing a VThread starts nothing. The flags
// are read from the main thread while the task runs on the worker. Waiting (for the next task, or
// in join) first looks at an atomic copy of the flag for a few microseconds, then sleeps. A worker
// may listen to a bell its pool's other workers share: idle, it sleeps on the bell's word, so one
// system call wakes as many of them as a shared run asks for.
#pragma once

#include "platform/core/Object.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class VThread : public platform::core::Object {
public:
    VThread() = default;
    // Stops the waiting thread (after the task it runs, if any): the task's captures must not
    // outlive it.
    ~VThread() override;
    VThread(const VThread&) = delete;
    VThread& operator=(const VThread&) = delete;

    // The word idle listeners sleep on, each with its own bit (its place in the pool, modulo 32). A
    // ring moves the word on, then wakes the sleepers whose bit is in `whom` (none woken in the
    // kernel when nobody sleeps).
    struct Bell {
        std::atomic<std::uint32_t> rings{0};
        std::atomic<std::int32_t> sleepers{0};
        void ring(std::uint32_t whom);
        static constexpr std::uint32_t EVERYONE = ~0u;
        // The bits of the listeners 0 .. n-1.
        static std::uint32_t first(std::int32_t n);
    };
    // Makes the idle worker sleep on `bell` under the bit of its place `index` and call `onRing`
    // on its own thread each time it wakes there with no task of its own (a ring meant for
    // another listener of the same bit included, so `onRing` must be cheap when there is nothing
    // for it). Before the first start or prepare only.
    void listen(std::shared_ptr<Bell> bell, std::int32_t index, std::function<void()> onRing);

    // Hands the task to the worker (starting its system thread on the first call); `finished` runs
    // on that thread after the flags are set (the pool's wake-up). The caller joins the previous
    // task first.
    void start(std::function<void()> task, std::function<void()> finished = {});
    // Starts the system thread with nothing to do, so a later start makes no thread (and
    // allocates nothing).
    void prepare();
    // Waits until the task handed last has finished.
    void join();
    bool isRunning();
    bool isDone();
    // The exception that escaped the last task, taken (null when none did).
    std::exception_ptr takeError();

private:
    void loop();
    // Looks at `ready` for a few microseconds by the clock (SPIN) before the caller sleeps on the
    // condition: a hand-over that close is cheaper caught awake. Longer waits sleep, since on a
    // busy machine a spinning worker takes the core the work needs. True when it held.
    static bool spinUntil(const std::atomic<bool>& ready, bool value);
    // Idle on the bell until a task or the stop is handed over, answering its rings meanwhile.
    void listenUntilWoken();

    std::mutex mutex;
    std::condition_variable changed;
    bool running = false;
    bool done = false;
    bool pending = false;
    // Until the task and its `finished` have both returned (join waits for this, so nothing the
    // caller lends them is still in use).
    bool busy = false;
    bool stopping = false;
    // Copies of `pending || stopping` and `busy`, written under the mutex, read without it by the
    // short spins; the mutex still decides.
    std::atomic<bool> wakeHint{false};
    std::atomic<bool> busyHint{false};
    std::function<void()> task;
    std::function<void()> finished;
    std::exception_ptr error;
    std::shared_ptr<Bell> bell;
    std::uint32_t bellBit = 0;
    std::function<void()> onRing;
    std::thread thread;
};
