// The one exception type of low-level code: it carries the message text.
// The entry point prints "Error : " and the message, then exits with -1.
#pragma once

#include <stdexcept>
#include <string>

namespace platform::core {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace platform::core
