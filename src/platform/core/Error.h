// The one exception type of low-level code: it carries the message text, and the call stack of
// the place that raised it (the entry point prints that stack before "Error : " and the message,
// then exits with -1).
#pragma once

#include <stdexcept>
#include <string>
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

}  // namespace platform::core
