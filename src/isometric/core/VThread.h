// One worker of the isometric engine's pool (VThreadPool): a system thread started with the first
// task it is handed, which then waits for the next one until the record is destroyed; its running
// and done flags under its own mutex. Made idle: constructing a VThread starts nothing. The flags
// are read from the main thread while the task runs on the worker. Waiting (for the next task, or
// in join) first looks at an atomic copy of the flag for a few tens of microseconds, then sleeps.
#pragma once

#include "platform/core/Object.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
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
    std::thread thread;
};
