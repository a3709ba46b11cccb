// The caller's position as a default argument records it, for the trace lines and the errors
// that name where they were raised.
#pragma once

#include <cstdint>
#include <source_location>
#include <version>

namespace platform::core {

// The caller's position, captured by a default argument. Clang before 15 lacks the builtin that
// libstdc++'s std::source_location needs (the header then declares nothing), so those compilers
// (the fuzz build) get a type with the same members, filled by the older builtins; the function
// name is then the bare name rather than the full signature.
#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
class SourceLocation {
public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(), int line = __builtin_LINE(),
                                            const char* function = __builtin_FUNCTION()) noexcept {
        SourceLocation where;
        where.fileName = file;
        where.lineNumber = static_cast<std::uint_least32_t>(line);
        where.functionName = function;
        return where;
    }
    constexpr const char* file_name() const noexcept { return fileName; }
    constexpr const char* function_name() const noexcept { return functionName; }
    constexpr std::uint_least32_t line() const noexcept { return lineNumber; }
    constexpr std::uint_least32_t column() const noexcept { return 0; }

private:
    const char* fileName = "";
    const char* functionName = "";
    std::uint_least32_t lineNumber = 0;
};
#endif

}  // namespace platform::core
