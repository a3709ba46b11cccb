#include "platform/io/IoLog.h"

#include "platform/core/Trace.h"
#include "platform/core/SourceLocation.h"
#include "platform/core/TracePosition.h"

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

// The default sink: one trace line at the reporting caller's position.
void traceLine(std::string message, const core::SourceLocation& where) {
    core::Trace::write(core::Dynamic(std::move(message)),
                       core::TracePosition{where.file_name(), static_cast<int>(where.line()), where.function_name(), {}, false});
}

}  // namespace

void ioLog(std::string_view message, core::SourceLocation where) {
    LogSink sink;
    {
        std::lock_guard lock(sinkMutex());
        sink = currentSink();
    }
    if (sink) {
        sink(std::string(message), where);
        return;
    }
    traceLine(std::string(message), where);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace platform::io
