/*
 * Passes trace lines with their position to the one installed handler. The free functions build
 * the position, log and debugLog first drop lines outside the log level, and they all end in emit,
 * as Trace::write does. The handler, the level and the debug switch share one static state, where
 * a mutex guards the handler and the other two are atomic.
 */
#include "platform/core/Trace.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

namespace platform::core {

namespace {

// The handler is swapped under the lock and called outside it, so a handler may itself trace
// (or replace the handler) and worker threads may trace while the main thread swaps it.
struct TraceState {
    std::mutex lock;
    // Shared ownership lets the copy taken by emit keep a running handler alive while another
    // thread, or the handler itself, installs a new one.
    std::shared_ptr<const TraceHandler> handler =
        std::make_shared<const TraceHandler>(&Trace::defaultHandler);
    std::atomic<int> level{3};
    std::atomic<bool> debugShown{false};
};

TraceState& traceState() {
    static TraceState s;
    return s;
}

void emit(const Dynamic& value, const TracePosition& position) {
    std::shared_ptr<const TraceHandler> handler;
    {
        std::lock_guard<std::mutex> guard(traceState().lock);
        handler = traceState().handler;
    }
    // An empty function is how silence is stored; calling it would throw std::bad_function_call.
    if (handler && *handler) (*handler)(value, position);
}

// The position holds views, not copies, so className must outlive the handler's call; a handler
// that keeps the position for later has to copy the texts.
TracePosition positionOf(const SourceLocation& where, std::string_view className, bool debug = false) {
    return TracePosition{where.file_name(), static_cast<int>(where.line()), where.function_name(), className, debug};
}

}  // namespace

void Trace::setHandler(TraceHandler handler) {
    auto next = std::make_shared<const TraceHandler>(std::move(handler));
    std::lock_guard<std::mutex> guard(traceState().lock);
    traceState().handler = std::move(next);
}

TraceHandler Trace::handler() {
    std::lock_guard<std::mutex> guard(traceState().lock);
    return traceState().handler ? *traceState().handler : TraceHandler();
}

void Trace::silence() { setHandler(nullptr); }

void Trace::restoreDefault() { setHandler(&Trace::defaultHandler); }

std::string Trace::format(const Dynamic& value, const TracePosition& position) {
    std::string line(position.fileName());
    line += ':';
    line += std::to_string(position.line);
    line += ": ";
    line += value.toString();
    return line;
}

void Trace::defaultHandler(const Dynamic& value, const TracePosition& position) {
    if (position.debug && !debugShown()) return;
    std::string line = format(value, position);
    line += '\n';
    // The line feed is already in the string, so the whole line goes out in one call and lines
    // from several threads do not mix within it.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

// Out-of-range levels are pulled to the nearest end: 9 becomes 5 and -1 becomes 0, which stops
// every line of log and debugLog.
void Trace::setLogLevel(int level) { traceState().level = std::clamp(level, 0, 5); }

void Trace::setDebugShown(bool shown) { traceState().debugShown = shown; }

bool Trace::debugShown() { return traceState().debugShown; }

int Trace::logLevel() { return traceState().level; }

void Trace::write(const Dynamic& value, const TracePosition& position) { emit(value, position); }

void trace(const Dynamic& value, SourceLocation where) { emit(value, positionOf(where, {})); }

void traceFrom(std::string_view className, const Dynamic& value, SourceLocation where) {
    emit(value, positionOf(where, className));
}

void log(int level, const Dynamic& value, SourceLocation where) {
    // At the starting level of 3, lines of level 1 to 3 pass and 4 and 5 are dropped. A line's own
    // level of 0 or less is dropped at any setting.
    if (level <= 0 || level > Trace::logLevel()) return;
    emit(value, positionOf(where, {}));
}

void debugFrom(std::string_view className, const Dynamic& value, SourceLocation where) {
    emit(value, positionOf(where, className, true));
}

void debugLog(int level, const Dynamic& value, SourceLocation where) {
    if (level <= 0 || level > Trace::logLevel()) return;
    emit(value, positionOf(where, {}, true));
}

}  // namespace platform::core
