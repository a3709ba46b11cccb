// Errors, in two kinds. A content fault the system survives (a missing resource, a damaged
// record, a setting out of range) is traced with the caller's position and the caller goes on
// with the neutral value: `return contentFault("Data", "no resource " + id, nullptr);`. A
// low-level fault (a broken invariant, input that cannot be read at all) throws Error, which
// carries the message and the call stack of the place that raised it: `fail("...")`. An Error
// that escapes to the entry point is printed once, by Process::reportEscapedError.
#pragma once

#include "platform/core/Trace.h"
#include "platform/core/SourceLocation.h"

#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::core {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message);

    // The raw return addresses captured when the error was made; stackText() symbolises them.
    const std::vector<void*>& callStack() const noexcept { return frames; }
    std::string stackText() const;

private:
    std::vector<void*> frames;
};

// Traces `message` under `className` with the caller's position and returns `neutral`.
template <class T>
T contentFault(std::string_view className, const std::string& message, T neutral,
               SourceLocation where = SourceLocation::current()) {
    traceFrom(className, Dynamic(message), where);
    return neutral;
}

// The same for a caller that goes on with nothing: `return contentFault("Engine", "...");`.
inline void contentFault(std::string_view className, const std::string& message,
                         SourceLocation where = SourceLocation::current()) {
    traceFrom(className, Dynamic(message), where);
}

// Throws Error(message).
[[noreturn]] void fail(const std::string& message);

}  // namespace platform::core
