/*
 * Runs one task at a time on a system thread and reports through flags guarded by a mutex. The
 * worker runs the task, keeps an escaped exception, sets the flags and then calls `finished`. join
 * must come before the next start, even after isDone turns true, since assigning over a joinable
 * std::thread ends the program.
 */
#include "isometric/VThread.h"

#include "platform/core/ClassBuilder.h"

VThread::~VThread() { join(); }

void VThread::start(std::function<void()> task, std::function<void()> finished) {
    {
        // The flags are set before the thread exists, so a quick task's results cannot be
        // overwritten.
        std::lock_guard<std::mutex> lock(mutex);
        running = true;
        done = false;
        error = nullptr;
    }
    try {
        thread = std::thread([this, task = std::move(task), finished = std::move(finished)] {
            std::exception_ptr escaped;
            try {
                if (task) task();
            } catch (...) {
                // An exception leaving a thread's function would end the program, so it is kept
                // for takeError.
                escaped = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                error = escaped;
                running = false;
                done = true;
            }
            // After the flags: the pool's wake-up must see this thread free.
            if (finished) finished();
        });
    } catch (...) {
        // No system thread could be made: the task counts as failed, not as running forever.
        std::lock_guard<std::mutex> lock(mutex);
        error = std::current_exception();
        running = false;
        done = true;
    }
}

void VThread::join() {
    if (thread.joinable()) thread.join();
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
