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
    if (handler && *handler) (*handler)(value, position);
}

TracePosition positionOf(const SourceLocation& where, std::string_view className, bool debug = false) {
    return TracePosition{where.file_name(), static_cast<int>(where.line()), where.function_name(), className, debug};
}

}  // namespace

std::string_view TracePosition::fileName() const noexcept {
    auto slash = file.find_last_of('/');
    return slash == std::string_view::npos ? file : file.substr(slash + 1);
}

std::string TracePosition::methodName() const {
    std::string_view f = function;
    // Cut the parameter list (the first '(' not inside a template argument), then keep what
    // follows the last "::" or blank.
    int depth = 0;
    std::size_t end = f.size();
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] == '<') ++depth;
        else if (f[i] == '>') --depth;
        else if (f[i] == '(' && depth == 0) {
            end = i;
            break;
        }
    }
    f = f.substr(0, end);
    std::size_t start = 0;
    if (auto colons = f.rfind("::"); colons != std::string_view::npos) start = colons + 2;
    else if (auto blank = f.rfind(' '); blank != std::string_view::npos) start = blank + 1;
    return std::string(f.substr(start));
}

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
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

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
