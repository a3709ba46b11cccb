// Shared fixtures of the platform I/O tests: a log capture and a bounded wait that drains the
// main-thread queue (the scratch directory is the shared TempDir).
#pragma once

#include "../support/TempDir.h"
#include "platform/io/IoLog.h"
#include "platform/io/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// Collects ioLog lines for the life of the object.
class LogCapture {
public:
    LogCapture() {
        previous = platform::io::setLogSink([this](const std::string& m, const std::source_location&) {
            std::lock_guard lock(mutex);
            lines.push_back(m);
        });
    }
    ~LogCapture() { platform::io::setLogSink(previous); }
    std::vector<std::string> all() {
        std::lock_guard lock(mutex);
        return lines;
    }
    bool contains(const std::string& part) {
        std::lock_guard lock(mutex);
        for (auto& l : lines) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }

private:
    std::mutex mutex;
    std::vector<std::string> lines;
    platform::io::LogSink previous;
};

// Drains the main-thread queue (and runs `step`) until pred holds; gives up after a generous
// bound so a broken build fails instead of hanging. Not a timing check.
template <class Pred, class Step>
bool pumpUntil(Pred pred, Step step) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        platform::io::MainThreadQueue::drain();
        step();
        if (pred()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

template <class Pred>
bool pumpUntil(Pred pred) {
    return pumpUntil(pred, [] {});
}

}  // namespace testsupport
