// Process services: the call stack as text (printed for an error that escapes to the entry
// point), ending the process at once, and the memory figure of the statistics overlay and the
// isometric facade. Called by the entry point, the scripting API and the overlay.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace platform::core {

class Process {
public:
    // The current call stack as text, one frame a line, innermost first, without this call and
    // the `skip` frames below it.
    static std::string stackTrace(int skip = 0);
    // Raw return addresses of the current call stack (cheap; symbolise later with formatStack).
    static std::vector<void*> captureStack(int skip = 0);
    // One line per frame: "#3 com::quorbel::Engine::begin() + 0x1c [bin/orvint]".
    static std::string formatStack(const std::vector<void*>& frames);

    // What the entry point prints for an error that escaped: the call stack recorded where an
    // Error was raised (none for other exceptions), then "Error : " + its text and a line feed.
    static std::string escapedErrorReport(const std::exception& e);
    // The one reporter of escaped errors: prints that report to standard output and flushes it.
    static void reportEscapedError(const std::exception& e);

    // Ends the process at once with the status: standard output and error are flushed first, but
    // no destructor, atexit handler or other clean-up runs.
    [[noreturn]] static void exitGame(int status = 0);
    // The same ending without the hook: for the program's own end, once it has closed down.
    [[noreturn]] static void exitNow(int status);
    // Tests put a hook in place of the ending: exitGame calls it first. It should throw to unwind
    // the caller; when it returns, the process still ends. An empty hook restores the default.
    static void setExitHook(std::function<void(int status)> hook);

    // Bytes of memory in use (resident set, from /proc/self/statm); 0 when it cannot be read.
    static std::int64_t memoryBytes();
    // The same as a 32-bit count, saturated, as the scripting world reads it.
    static std::uint32_t memoryFigure();
};

}  // namespace platform::core
