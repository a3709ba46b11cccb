// Shared fixtures of the platform I/O tests: a scratch directory, a log capture and a bounded wait
// that drains the main-thread queue.
#pragma once

#include "platform/io/IoLog.h"
#include "platform/io/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "orvint-io-XXXXXX").string();
        char* made = ::mkdtemp(tmpl.data());
        if (!made) throw std::runtime_error("mkdtemp failed");
        path = made;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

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
