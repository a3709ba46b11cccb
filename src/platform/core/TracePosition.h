// Where a trace line comes from, as the trace handlers get it: the file, line and function of
// the caller, the class it names, and whether it is a debug line.
#pragma once

#include <string>
#include <string_view>

namespace platform::core {

struct TracePosition {
    std::string_view file;      // as the compiler gave it (full path); see fileName()
    int line = 0;
    std::string_view function;  // the compiler's full signature; see methodName()
    std::string_view className; // explicit class name, or empty
    bool debug = false;         // a debug line (TRACE_DEBUG, debugLog)

    // The last path component of `file`.
    std::string_view fileName() const noexcept;
    // The bare function name out of the full signature ("void a::B::go(int)" -> "go").
    std::string methodName() const;
};

}  // namespace platform::core
