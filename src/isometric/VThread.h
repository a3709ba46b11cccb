// One worker of the isometric engine's pool (VThreadPool): a system thread started per task it is
// handed, with its running and done flags under its own mutex. Made idle: constructing a VThread
// starts nothing. The flags are read from the main thread while the task runs on the worker.
#pragma once

#include "platform/core/Object.h"

#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class VThread : public platform::core::Object {
public:
    VThread() = default;
    // Joins a thread still running: the task's captures must not outlive it.
    ~VThread() override;
    VThread(const VThread&) = delete;
    VThread& operator=(const VThread&) = delete;

    // Starts a system thread running the task; `finished` runs on that thread after the flags are
    // set (the pool's wake-up). The caller joins the previous task first.
    void start(std::function<void()> task, std::function<void()> finished = {});
    // Waits for the system thread, if one was started.
    void join();
    bool isRunning();
    bool isDone();
    // The exception that escaped the last task, taken (null when none did).
    std::exception_ptr takeError();

private:
    std::mutex mutex;
    bool running = false;
    bool done = false;
    std::exception_ptr error;
    std::thread thread;
};
