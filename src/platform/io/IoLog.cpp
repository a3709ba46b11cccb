#include "platform/io/IoLog.h"

#include <cstdio>
#include <mutex>

namespace platform::io {

namespace {

// Never destroyed: worker threads may still report while the process's statics are torn down.
std::mutex& sinkMutex() {
    static auto* m = new std::mutex;
    return *m;
}

LogSink& currentSink() {
    static auto* sink = new LogSink;
    return *sink;
}

}  // namespace

void ioLog(std::string_view message, std::source_location where) {
    LogSink sink;
    {
        std::lock_guard lock(sinkMutex());
        sink = currentSink();
    }
    if (sink) {
        sink(std::string(message), where);
        return;
    }
    std::printf("%.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stdout);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace platform::io
